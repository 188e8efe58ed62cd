#pragma once
// The finance key file's protection: the access code of a user and a password, the file's
// byte scrambling, and the password dialog.
//
// The access code is "pbkdf2-sha256:<iterations>:<64 hex digits>": PBKDF2-HMAC-SHA256 of the
// password (UTF-8) with the word of the setting Groszownik\SlowoKoduDostepu, a unit separator
// and the user (UTF-8) as its salt. The file keeps the code in the clear, so it is only as
// strong as the password; the scrambling after it is the file's format, not a protection.
#include <QDialog>
#include <QString>
#include <cstdint>

#include "base/QmvStream.h"

class QLabel;
class QLineEdit;
class TqmvColorButton;
class TqmvHtmlLabel;

namespace groszownik {

// The key of the scrambling: one byte from the code's characters; 0 for the empty code.
uint8_t HashKey(const QString& Code);
// Every byte from the stream's position to its end plus (Hash) or minus (Unhash) the key,
// modulo 256. The position does not move; an empty code changes nothing.
void HashStream(tQmvStream& Stream, const QString& Code);
void UnhashStream(tQmvStream& Stream, const QString& Code);

// The word mixed into every access code: the setting, or the program's own word when the
// setting is missing or empty.
QString SlowoKoduDostepu();
inline constexpr int IteracjeKoduDostepu = 600000;

// The password dialog "Hasło dostępu do pliku". For a check only the user and one password
// are asked (no repetition, no "Usuń ochronę hasłem"); for a new password also the
// repetition, and the button that removes the protection (modal result 3).
class TeHash : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrUsun = 3;
    explicit TeHash(bool nowe, QWidget* parent = nullptr);
    ~TeHash() override;

    TqmvHtmlLabel* lbInfo;
    TqmvHtmlLabel* lbOstrzezenie;
    QLabel* lbUser;
    QLabel* lbHaslo;
    QLabel* lbHaslo2;
    QLineEdit* eUser;
    QLineEdit* eHaslo1;
    QLineEdit* eHaslo2;
    TqmvColorButton* bOK;
    TqmvColorButton* bAnuluj;
    TqmvColorButton* bUsun;

    // OK only with a user, a password and, when it is asked, the same password again.
    void eUserChange();
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_nowe;
};

// Where the dialog keeps the user's name: HKCU "Software\QMV\Konto\Hash", "eUser.Text".
inline const QString KluczHasla = QStringLiteral("Software\\QMV\\Konto\\Hash");

// The dialog for a new password: on OK the code of the pair given, on "Usuń ochronę hasłem" the
// empty code (the file open to everyone); false (code untouched) when cancelled.
bool NoweHaslo(QString& Code, QWidget* parent = nullptr);

}  // namespace groszownik
