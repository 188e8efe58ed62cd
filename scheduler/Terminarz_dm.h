#pragma once
// The planner's data: the entry class, the sort order of entries, the day filter every view of
// the plan goes through, the one-line mini-HTML description of an entry, a read-only loader
// of the entries file, and the owner of the entries and contacts lists with their files
// (TTerminarz), which loads, sorts and saves them and tells its views of each change.
//
// Both files are generic-list files: int16 count, count, 0; per item its class id (4053 an
// entry, 4021 a contact) and its data; then the sorted-flag byte.
#include <QObject>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/QmvGenericList.h"
#include "base/SysDate.h"

namespace zapamietak {

// Kinds of entry.
enum TRodzajWpisu : int32_t { rwNotatka = 0, rwZadanie = 1, rwKasa = 2 };

// "luźna notatka", "zadanie", "kasa".
inline constexpr int RodzajeWpisowCount = 3;
inline constexpr QStringView NazwyRodzajowWpisu[RodzajeWpisowCount] = {u"luźna notatka", u"zadanie", u"kasa"};
// Repeat modes in index order: "jednorazowe" .. "co miesiąc". Stored and shown only.
inline constexpr int SposobyPowtarzaniaCount = 14;
inline constexpr QStringView SposobyPowtarzania[SposobyPowtarzaniaCount] = {
    u"jednorazowe",         u"codziennie",           u"od poniedziałku do piątku", u"od poniedziałku do soboty",
    u"od wtorku do piątku", u"od wtorku do soboty",  u"w soboty",                  u"w soboty i niedziele",
    u"w niedziele",         u"w niedziele i święta", u"co tydzień",                u"co dwa tygodnie",
    u"co trzy tygodnie",    u"co miesiąc",
};

class TTerminarzItem : public tQmvGenericItem {
    QMV_CLASS(TTerminarzItem, tQmvGenericItem)
    // A new entry of that kind, created now.
    explicit TTerminarzItem(int32_t rodzaj = rwNotatka);

    QMV_TEXT_SLOT(Co, 0)
    QMV_TEXT_SLOT(Kto, 1)
    QMV_TEXT_SLOT(Email, 2)
    QMV_TEXT_SLOT(WWW, 3)
    QMV_TEXT_SLOT(Telefon, 4)
    QMV_TEXT_SLOT(Faks, 5)
    QMV_TEXT_SLOT(Gdzie, 6)
    QMV_TEXT_SLOT(Komentarz, 7)
    QMV_NUMBER_SLOT(Rodzaj, 0)
    QMV_NUMBER_SLOT(SposobPowtarzania, 4)
    // Below 0 money to pay out, above 0 money coming in.
    QMV_AMOUNT_SLOT(Kwota, 0)
    QMV_FLAG_SLOT(Wazne, 0)
    QMV_FLAG_SLOT(Zrobione, 1)
    QMV_FLAG_SLOT(Powtarzaj, 2)
    QMV_FLAG_SLOT(Przypomnij, 3)
    QMV_FLAG_SLOT(Pilne, 4)
    QMV_DATE_SLOT(DataCzas, 0)
    // A fraction of a day; 0 = none.
    QMV_DATE_SLOT(CzasTrwania, 1)
    QMV_DATE_SLOT(Utworzono, 2)

    // The moment of the next reminder; kept in memory only.
    TDateTime PrzypomnijO = 0;
};

// Sort order: DataCzas, then Rodzaj, then Utworzono (earlier or smaller first); 0 when
// either is absent or all three are equal.
int PorownajWpisy(const TTerminarzItem* a, const TTerminarzItem* b);
// The same for a list's Sort (entries that are no TTerminarzItem count as absent).
int PorownajWpisy(QmvPersistent* a, QmvPersistent* b);

// What the day filter lets through.
struct TFiltrWpisow {
    // Groups: an entry passes when it is in at least one chosen group.
    bool Notatki = false;
    bool Zadania = false;
    bool KasaZaplacona = false;  // cash paid out (Kwota < 0, done)
    bool Wplywy = false;         // income (Kwota > 0), done or not
    bool DoZaplaty = false;      // cash still to pay (Kwota < 0, not done)
    // Whole day the entries must fall on; 0 lets every day through.
    TDateTime Data = 0;
    // Attributes: each state of an entry must be chosen.
    bool Wazne = false;
    bool NieWazne = false;
    bool Pilne = false;
    bool NiePilne = false;
    bool Zrobione = false;
    bool NieZrobione = false;
};

// Whether one entry passes the filter.
bool WpisPasuje(const TTerminarzItem& wpis, const TFiltrWpisow& filtr);
// The entries of a list that pass, in list order (borrowed from the list).
std::vector<TTerminarzItem*> WpisyPasujace(const tQmvGenericLIst& lista, const TFiltrWpisow& filtr);
// Fills the scratch list TempList with the entries of ListaTerminarza that pass, in list
// order, and returns their number. TempList borrows them; its content holds until the next
// call by anyone. 0, touching nothing, when the entries list does not exist.
int FiltrujWpisyDnia(const TFiltrWpisow& filtr);

// The entry's one-line description in mini-HTML. MaxLen below 5 shortens nothing. The
// entry's texts are written as entities where they would be markup.
void OpisWpisuHtml(const TTerminarzItem* entry, int MaxLen, QString& S);
QString OpisWpisuHtml(const TTerminarzItem& entry, int MaxLen);

// Texts the start-up shows on the splash window.
inline constexpr QStringView TekstRejestrujeBazy = u"Rejestruję bazy danych...";
inline constexpr QStringView TekstOdczytujeDzienniki = u"Odczytuję dzienniki i raporty...";
inline constexpr QStringView TekstOdczytujeKontakty = u"Odczytuję kontakty...";

// Registers TTerminarzItem (4053). Runs once; later calls do nothing.
void RegisterTerminarzTypes();
// Reads an entries file for a program that only shows entries: registers the classes it
// needs and returns the list, which is the caller's. A damaged or missing file raises its
// error. The planner's own lists are not touched; nothing is offered or written.
std::unique_ptr<tQmvGenericLIst> WczytajWpisyDoOdczytu(const QString& plik);

// The planner's entries and contacts with their files: the one owner that loads, sorts and
// saves them and tells its views (the plan, the reminders) what changed. The planner's
// controller holds the program's one (Terminarz()).
class TTerminarz : public QObject {
    Q_OBJECT
public:
    explicit TTerminarz(QObject* parent = nullptr);
    ~TTerminarz() override;

    // The entries (kind 23, "Dane Terminarza.dat") and the contacts (kind 24, "Kontakty
    // Terminarza.dat", tQmvItem parties, saved back unchanged), and the paths of their files.
    std::unique_ptr<tQmvGenericLIst> ListaTerminarza;
    std::unique_ptr<tQmvGenericLIst> KontaktyTerminarza;
    QString PlikTerminarza;
    QString PlikKontaktowTerminarza;

    // Registers the classes the lists hold (the list classes, the party item and the entry)
    // and loads both lists through the locator; a missing file is offered to be made.
    // splashText, when given, shows the start-up texts.
    void InicjujTerminarz(const std::function<void(const QString&)>& splashText = {});
    // Frees both lists and forgets their paths.
    void ZwolnijTerminarz();
    // Saves both lists to their files (with their backup copies), the save cursor up meanwhile.
    void ZapiszTerminarz();
    // The entries in their order (PorownajWpisy).
    void PosortujWpisy();
    // The day filter over the entries (FiltrujWpisyDnia).
    int FiltrujWpisyDnia(const TFiltrWpisow& filtr);

    // An accepted new entry joins the entries (the list is made when missing), which are
    // sorted; then as ZapiszZmiane. Returns the entry, now the list's.
    TTerminarzItem* DodajWpis(std::unique_ptr<TTerminarzItem> wpis);
    // An accepted change of an entry: the entries sorted; then as ZapiszZmiane.
    void ZmienWpis(TTerminarzItem* wpis);
    // Takes an entry out of the list without freeing it or saving; true when it was there.
    bool WyjmijWpis(TTerminarzItem* wpis);
    // Every change of the entries ends here: their file saved once (with its backup copy,
    // the save cursor up meanwhile), then WpisyZmienione (wpis: the entry added or changed,
    // nullptr when none or one went). The contacts, which nothing changes, are not written.
    void ZapiszZmiane(TTerminarzItem* wpis = nullptr);
    // Empties the entries list and reads its file again; the entries it held go to przejmij
    // (which frees them when their last holder lets go). Then WpisyWczytane (also when there
    // is no list to read).
    void WczytajPonownie(const std::function<void(QmvPersistent*)>& przejmij);

signals:
    // A change was saved.
    void WpisyZmienione(zapamietak::TTerminarzItem* wpis);
    // The entries were read from their file again.
    void WpisyWczytane();
};

// The program's planner entries.
TTerminarz& Terminarz();

// The routines of the planner's data on Terminarz().
void InicjujTerminarz(const std::function<void(const QString&)>& splashText = {});
void ZwolnijTerminarz();
void ZapiszTerminarz();

}  // namespace zapamietak
