#pragma once
// The user's personal data: fourteen fields kept under the current user's
// "Software\QMV\Dane użytkownika" (one text value per field, named by its label), and the
// two-column grid that shows and edits them.
#include <QStringList>
#include <QTableWidget>

namespace dokumenty {

// The labels, in row order; each is also the name of its value.
inline constexpr int UserDataCount = 14;
inline constexpr QStringView UserDataValueNames[UserDataCount] = {
    u"Imię", u"Nazwisko", u"Firma", u"Adres", u"Kod",  u"Miasto",      u"E-mail",
    u"WWW",  u"Telefon",  u"Faks",  u"Bank",  u"Numer konta", u"NIP", u"Regon",
};
inline const QString UserDataRegKey = QStringLiteral("Software\\QMV\\Dane użytkownika");

// The fourteen values as stored (a missing key or value reads as empty; a number as its
// decimal text).
QStringList WczytajDaneUzytkownika();
// Writes the fourteen values as texts (the key is made when missing; a value that cannot be
// written is skipped, the others are still written).
void ZapiszDaneUzytkownika(const QStringList& wartosci);
// Whether the first name and surname hold at least 3 characters, the address at least 6
// and the town at least 4 (tested in that order).
bool DaneUzytkownikaKompletne(const QStringList& wartosci);
// The message when they are not.
inline constexpr QStringView TekstBrakDanychUzytkownika =
    u"Musisz podać wszystkie dane poprawnie!\r\nWymagane są: imię, nazwisko, adres i miasto!";

// The grid: labels in the fixed first column, values in the second; 15 rows (the last one
// empty). Enter moves to the cell below.
class TqmvUserInfo : public QTableWidget {
    Q_OBJECT
public:
    explicit TqmvUserInfo(QWidget* parent = nullptr);

    // The value of a row (0..14).
    QString Wartosc(int row) const;
    void UstawWartosc(int row, const QString& value);
    QStringList Wartosci() const;

    // Adds Format(format, [label, value]) for rows 0..13 ("%s:   <b>%s</b>").
    virtual void AddToStrings(const QString& format, QStringList& lines) const;
    // True when the data is complete; else shows the plain message box and gives false.
    virtual bool CheckData();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Enter in an editor: the value is taken and the cell below becomes current.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void ustawSzerokosci();
};

// The grid loaded from the settings store, saving every edit it accepts and again when it is
// destroyed.
class TqmvUserData : public TqmvUserInfo {
    Q_OBJECT
public:
    explicit TqmvUserData(QWidget* parent = nullptr);
    ~TqmvUserData() override;

    void LoadData();
    void SaveData();

protected:
    // The grid's acceptance of an edited cell.
    void commitData(QWidget* editor) override;
};

}  // namespace dokumenty
