#pragma once
// The entry editor: one planner entry created or changed in a modal window. The values of the
// form, the end-time box, the list of names offered for "Kto:" and the fixed texts are plain
// code below; the window only binds them to its controls.
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/DataFileKinds.h"
#include "base/DsystemFormat.h"
#include "base/QmvList.h"
#include "base/SysDate.h"
#include "controls/TypedValueEdit.h"
#include "scheduler/Terminarz_dm.h"

class QCheckBox;
class QLabel;
class QToolButton;
class TCurrencyEdit;
class TqmvHTMLComboBox;
class TqmvHtmlLabel;
class TqmvLuCombo;
class TqmvLuEdit;
class TqmvColorButton;
class TqmvClickableLabel;

namespace zapamietak {

class TMonthCalendar;

// ---- the form's values --------------------------------------------------------------------

struct TPolaNotatki {
    TDateTime Data = 0;       // whole day
    int Czas = 0;             // HHMM
    int CzasTrwania = 0;      // HHMM
    int Rodzaj = rwNotatka;
    QString Co, Kto, Gdzie, Komentarz, Email, WWW, Telefon, Faks;
    TMoney Kwota = 0;         // 1/10,000 zł
    bool Wazne = false, Pilne = false, Zrobione = false, Przypomnij = false, Powtarzaj = false;
    int SposobPowtarzania = 0;
    bool operator==(const TPolaNotatki&) const = default;
};

TPolaNotatki PolaZWpisu(const TTerminarzItem& wpis);
// What OK stores: the day plus the time, the duration, the amount, texts and flags. Nothing
// is checked.
void PolaDoWpisu(const TPolaNotatki& pola, TTerminarzItem& wpis);
// The end box: start plus duration as HHMM (past midnight: the time on the next day).
int KoniecGGMM(int czas, int czasTrwania);

// Which boxes matter for a kind (white) and which do not (the form's colour).
struct TPolaRodzaju {
    bool Czas, CzasTrwania, Kwota;
};
// false when the index is no kind (nothing changes then).
bool PolaRodzaju(int rodzaj, TPolaRodzaju& pola);

// The items of the kind box.
inline const QStringList PozycjeRodzaju = {QStringLiteral("luźna notatka</b> czyli zwykły tekst"),
                                           QStringLiteral("zadanie</b> plany i wykonane zadania"),
                                           QStringLiteral("kasa</b> pieniądze, wydatki, rachunki")};

// Where the editor finds the lists it offers: the dictionaries (string lists by data-file
// kind) and the party lists (users, contractors). What is not loaded gives nullptr.
struct TZrodlaNotatki {
    std::function<const TStringList*(TDataFileKind)> Slownik;
    std::function<const tQmvList*(TDataFileKind)> ListaStron;
};
TZrodlaNotatki& ZrodlaNotatki();
// What the planner loads at start: the finance program's dictionaries (14, 15, 16, 19, 20)
// that slownikGroszownika gives, the document lists' payment titles (17, 18) and their users
// and contractors.
TZrodlaNotatki ZrodlaZapamietaka(std::function<const TStringList*(TDataFileKind)> slownikGroszownika);

// The names offered for "Kto:", sorted, each once (the first of names equal without regard to
// case wins): the lines of the dictionaries of kinds 16, 15 and 14, then the parties of the
// planner's contacts, of the users (3) and of the contractors (2) with the party beside.
// Built in TempStrings, which is left unsorted and accepting duplicates.
std::vector<std::pair<QString, QmvPersistent*>> NazwyKto();
// The fixed texts: the lines of the dictionaries 17, 18, 20 and 19, sorted (duplicates stay).
QStringList StaleTeksty();
// The line chosen in the pick dialog (starting at Current when the list has it); empty when
// none was chosen.
QString PickStringFromList(const QStringList& list, const QString& Caption, const QString& Title,
                           const QString& Current);
// The mail address for "mailto:": trimmed; empty when it holds what could add headers or
// attachments (?, &, line breaks, blanks) or no "@".
QString AdresPocztyDoOtwarcia(const QString& adres);

// The fixed texts of the window.
inline const QString TekstSlownikiPuste = QStringLiteral("Wszystkie słowniki są puste.");
inline const QString NazwaAplikacjiTelefonu = QStringLiteral("Notesownik Plus - Zapamietak");

// ---- boxes --------------------------------------------------------------------------------

// A time as HHMM shown "09:05". A typed time that is none ("25:99", "12:75", "8a") is not
// taken: the end of the typing tells why and the edit goes back to the value it had before.
class TCzasEdit : public TTypedSpin<QSpinBox> {
    Q_OBJECT
public:
    explicit TCzasEdit(QWidget* parent = nullptr);

    // Why a typed text cannot be taken ("" when it can), without the field.
    static QString Odmowa(const QString& text);
    QString Refusal(const QString& text) const override { return RefusalInField(FieldName(), Odmowa(text)); }

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
};

// ---- the window ---------------------------------------------------------------------------

class TeNotatka : public QDialog {
    Q_OBJECT
public:
    explicit TeNotatka(QWidget* parent = nullptr);

    TTerminarzItem* Wpis = nullptr;

    TMonthCalendar* deData;
    TCzasEdit* ceCzas;
    TCzasEdit* ceCzasTrwania;
    TCzasEdit* ceKoniec;
    TqmvHTMLComboBox* cbRodzaj;
    TqmvLuCombo* cbCo;
    TqmvLuCombo* cbKto;
    TqmvLuCombo* cbGdzie;
    TqmvLuEdit* eKomentarz;
    QLineEdit* eEmail;
    QLineEdit* eWWW;
    QLineEdit* eTelefon;
    QLineEdit* eFaks;
    QToolButton* bEmail;
    QToolButton* bWWW;
    QToolButton* bTelefon;
    QToolButton* bFaks;
    TCurrencyEdit* ceKwota;
    QCheckBox* cbWazne;
    QCheckBox* cbPilne;
    QCheckBox* cbZrobione;
    QCheckBox* cbPrzypomnij;
    QCheckBox* cbPowtarzaj;
    TqmvHTMLComboBox* cbJakPowtarzac;
    TqmvHtmlLabel* lbDzisiaj;
    TqmvClickableLabel* lbCo;
    TqmvClickableLabel* lbGdzie;
    TqmvClickableLabel* lbKomentarz;
    TqmvColorButton* bOK;
    TqmvColorButton* bAnuluj;

    // The form's steps, callable from tests.
    void FormShow();
    void RodzajChange();
    void CzasChange();
    void DataChange();
    void KtoChange();
    void StalyTekstClick();
    void bOKClick();
    void eTelefonButtonClick();
    void eWWWButtonClick();
    void eEmailButtonClick();
    // The values the form holds now.
    TPolaNotatki Pola() const;
    // The program ends with nobody to answer: a changed entry whose values are valid is taken
    // as OK takes it, otherwise nothing is (see EndKeepingTyped).
    Q_INVOKABLE void endKeepingTyped();

protected:
    void showEvent(QShowEvent*) override;

private:
    void setBoxColor(QWidget* box, bool white);
    bool m_filling = false;
    bool m_shown = false;
    // What the form showed once filled: the values and the fields' texts.
    TPolaNotatki m_polaPokazane;
    QStringList m_tekstyPokazane;
};

// The editor alone, which adds and saves nothing. A new entry of the kind for the day (now
// when 0): the entry when OK took it, nullptr when cancelled.
std::unique_ptr<TTerminarzItem> EdytujNowyWpis(int Rodzaj, TDateTime Data, QWidget* parent = nullptr);
// An entry changed in place: true when OK took the change; Cancel leaves it as it was.
bool EdytujIstniejacyWpis(TTerminarzItem* Wpis, QWidget* parent = nullptr);

// The editor, then an accepted entry goes to the planner's entries (Terminarz()), which sort
// and save it once and tell their views; a cancelled edit changes and saves nothing. True on
// OK.
bool NowyWpis(int Rodzaj, TDateTime Data, QWidget* parent = nullptr);
bool EdytujWpis(TTerminarzItem* Wpis, QWidget* parent = nullptr);

}  // namespace zapamietak
