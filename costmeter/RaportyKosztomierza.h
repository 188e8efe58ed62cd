#pragma once
// What the connection reports window shows, without the window: the reports of a period,
// one row each or one row per group of equal key, the totals row, the cost of each day for
// the chart, the summary line, deleting reports and the rows to print.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/DsystemFormat.h"
#include "base/SysDate.h"
#include "costmeter/chart/ChartTypes.h"
#include "platform/QmvColors.h"

namespace kosztomierz {

class ChartModel;
class TRaportItem;

// ---- periods (the item index of cbJakiOkres) -------------------------------------------------
enum TOkresRaportow : int {
    orRok = 0,                  // today - 365 .. today
    orMiesiac = 1,              // today - 30 .. today
    orOkresRachunku = 2,        // the billing month that holds today
    orPoprzedniOkresRachunku = 3,
    orMiesiacKalendarzowy = 4,  // this calendar month
    orTydzien = 5,              // Monday .. Sunday of this week
    orWczorajIDzis = 6,
    orDzis = 7,
    orWszystkie = 8,            // every report: from 30 December 1899; so is any other index
};
QStringList NazwyOkresowRaportow();

struct TOkres {
    TDateTime Od = 0;  // whole days, both included
    TDateTime Do = 0;
    bool operator==(const TOkres&) const = default;
};

// The first day of the bill that begins in a month: the day PoczatekMiesiaca of that month;
// when the month lacks it (or it is no day at all), the first day of the month after.
TDateTime PoczatekRachunku(int Rok, int Miesiac, int PoczatekMiesiaca);
// The last day of the billing month Wstecz months before the one that holds Dzis (0: that
// one): the day before the next bill begins. Consecutive billing months share that day: the
// one ending there and the next, which begins with it.
TDateTime KoniecOkresuRozliczeniowego(TDateTime Dzis, int PoczatekMiesiaca, int Wstecz = 0);
TOkres OkresRaportow(int Indeks, TDateTime Dzis, int PoczatekMiesiaca);

// ---- grouping keys (the item index of cbJakiRaport) ------------------------------------------
enum TRodzajRaportu : int {
    rrPozycja = 0,
    rrDzien = 1,
    rrTydzien = 2,
    rrMiesiac = 3,
    rrPolaczenie = 4,
    rrTelefon = 5,
    rrCzasTrwania = 6,
    rrKoszt = 7,
    rrImpulsy = 8,
    rrTaryfa = 9,
    rrTransfer = 10,
};
inline constexpr int LiczbaRodzajowRaportu = 11;
QStringList NazwyRodzajowRaportu();
// The key of a report; Pozycja is its place in the reports list (the key of any other kind).
QString KluczGrupowania(int Rodzaj, const TRaportItem& Raport, int Pozycja);

// ---- the chart (the item index of cbJakiWykres) ----------------------------------------------
QStringList NazwyWykresow();
// The chart kind of an index with the series' colour and line width; another index leaves the
// kind as it is.
void UstawRodzajWykresu(ChartModel& Wykres, int Indeks, TColor Kolor);
// The hint of a point: "series CR LF label: value zł"; empty for no point.
void PodpowiedzWykresu(const ChartModel& Wykres, int ASeries, int APoint, int ALegend, QString& Hint);

// ---- the view --------------------------------------------------------------------------------
inline constexpr int LiczbaKolumnRaportu = 10;
QStringList TytulyKolumnRaportu();
// The texts of the print.
inline const QString kTytulWydruku = QStringLiteral("Raport Kosztomierza");

// A row of the grid: a report of the list, or a group of reports that the view owns. The
// bytes are summed in 64 bits (a report's slots hold 32).
struct TWierszRaportu {
    TRaportItem* Raport = nullptr;
    int64_t Odebrano = 0;
    int64_t Wyslano = 0;
    std::vector<TRaportItem*> Skladowe;  // a group's reports of the list
};

class TWidokRaportow {
public:
    TWidokRaportow();
    ~TWidokRaportow();
    TWidokRaportow(const TWidokRaportow&) = delete;
    TWidokRaportow& operator=(const TWidokRaportow&) = delete;

    // What the combos chose.
    int Okres = orMiesiac;
    int Rodzaj = rrDzien;
    bool Scalaj = false;

    // Rebuilds everything from the reports list for the day Dzis.
    void Odswiez(TDateTime Dzis);

    TOkres Zakres;
    // Rows 1..n of the grid.
    const std::vector<TWierszRaportu>& Wiersze() const { return m_wiersze; }
    // The grid's rows: the titles, the rows, the totals.
    int LiczbaWierszy() const { return int(m_wiersze.size()) + 2; }
    QString Komorka(int Wiersz, int Kolumna) const;
    const std::array<QString, LiczbaKolumnRaportu>& Sumy() const { return m_sumy; }
    QString Podsumowanie;
    // How many connections the rows stand for (a group counts its reports).
    int Polaczen = 0;
    int64_t Odebrano = 0;
    int64_t Wyslano = 0;
    TMoney Koszt = 0;

    // One point per day of the period (the last MaxCount days of a longer one).
    TDateTime PierwszyDzienWykresu = 0;
    std::vector<double> KosztyDni;  // zł
    bool WykresWidoczny() const { return KosztyDni.size() >= 2; }
    // Fills the chart's one series (labels and values) in one update.
    void WypelnijWykres(ChartModel& Wykres, TColor Kolor) const;

    // The report of a grid row, when the row holds one of the list (not the titles, the
    // totals or a group).
    TRaportItem* RaportWiersza(int Wiersz) const;
    // The reports of the list a grid row stands for: its report, or a group's reports.
    std::vector<TRaportItem*> RaportyWiersza(int Wiersz) const;
    // Deletes the reports of a row (one, or a group's) after a question that only an explicit
    // yes confirms, and rebuilds the view for the day Dzis: rows, totals, chart and summary.
    // True when they were deleted. The list is saved with the next save of all lists.
    bool UsunRaport(int Wiersz, TDateTime Dzis);
    // Deletes every report after the same kind of question, saves all lists and rebuilds.
    bool UsunWszystkie(TDateTime Dzis);

    // The rows to print: every grid row, titles and totals included, its cells joined by "|";
    // a "|" in a cell becomes "¦" and markup characters become entities, so a name cannot
    // shift the columns or set the print's tags.
    QStringList WierszeWydruku() const;
    // "Raport Kosztomierza na <day> (<period>, <kind>)".
    static QString NaglowekWydruku(TDateTime Dzis, const QString& OkresTekst, const QString& RodzajTekst);

private:
    QString komorkaWiersza(const TWierszRaportu& w, int kolumna) const;
    void policzSumy();

    std::vector<TWierszRaportu> m_wiersze;
    std::vector<std::unique_ptr<TRaportItem>> m_grupy;
    std::array<QString, LiczbaKolumnRaportu> m_sumy;
    mutable std::vector<std::array<QString, LiczbaKolumnRaportu>> m_komorki;
    mutable std::vector<bool> m_gotowe;
};

// What the print of the reports needs, for the table printing of the print engine.
struct TWydrukRaportu {
    QStringList Wiersze;  // FirstRowHeader, LastRowTotals
    QString Title = kTytulWydruku;
    QString Header = QStringLiteral("<titlefont>Raport Kosztomierza");
    QString Footer;
    QString Caption;
    int StretchColumn = 5;
    QList<int> KeepColumns{1, 2, 3, 6};
    int Inset = 5;
    int RowGap = 0;
};
TWydrukRaportu WydrukRaportu(const TWidokRaportow& Widok, TDateTime Dzis, const QString& OkresTekst,
                             const QString& RodzajTekst);
// Prints the table through the print engine (a cancelled printer dialog raises
// "Przerwano drukowanie."). DrukowanieRaportowDostepne: whether the print command is enabled.
bool DrukowanieRaportowDostepne();
void DrukujRaport(const TWydrukRaportu& Wydruk);

}  // namespace kosztomierz
