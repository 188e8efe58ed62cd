/*
 * Builds the table, totals, chart data and printout of the connection reports for a chosen period.
 * Odswiez does the main work: it works out the period, picks the reports that fall in it, gives
 * each a text key, sorts by that key, optionally merges equal keys into groups, and then has the
 * totals counted. Cells are turned into text only when Komorka first asks for them. The rows hold
 * plain pointers to the reports in the list, so the deleting methods clear the rows before
 * removing reports and call Odswiez afterwards.
 */
#include "costmeter/RaportyKosztomierza.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "base/DsystemDates.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvEndpoints.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "costmeter/DialupItems.h"
#include "costmeter/KosztomierzLog.h"
#include "costmeter/TaryfyInternetowe.h"
#include "costmeter/chart/ChartModel.h"
#include "costmeter/dm_kosztomat.h"
#include "documents/dprinter_drawtabele.h"

namespace kosztomierz {

namespace {

// Drops the time of day and leaves the day number, so days can be compared and used as indexes.
int dzien(TDateTime t) { return int(std::trunc(t)); }

// The month a number of months after (or before) a month.
void przesunMiesiac(int& rok, int& miesiac, int o) {
    // Counts months from year 0, which makes crossing a year plain division: January 2024 moved by
    // -1 is 24287, giving year 2023 and month 12. The total must not become negative, or the
    // remainder would give no valid month.
    int m = rok * 12 + (miesiac - 1) + o;
    rok = m / 12;
    miesiac = m % 12 + 1;
}

// A cell of the print: no "|" (the cell separator) and no markup of its own.
QString bezpiecznaKomorka(const QString& s) {
    QString out = s;
    // A broken bar takes its place, because WierszeWydruku joins the cells with "|" and a stray
    // one would shift the columns after it.
    out.replace(u'|', QChar(0x00A6));
    return TekstZewnetrznyNaHtml(out);
}

}  // namespace

// ---- periods

QStringList NazwyOkresowRaportow() {
    // The order follows the cases of OkresRaportow, with the last name falling to its default;
    // change the two together.
    return {QStringLiteral("ostatni rok"),          QStringLiteral("ostatnie 30 dni"),
            QStringLiteral("ten okres rachunku"),   QStringLiteral("poprzedni okres rachunku"),
            QStringLiteral("ten miesiąc"),          QStringLiteral("ten tydzień"),
            QStringLiteral("wczoraj i dziś"),       QStringLiteral("dziś"),
            QStringLiteral("wszystkie")};
}

// When the month lacks the day, the bill starts on the first of the next month: day 31 in April
// gives 1 May, and day 30 in February gives 1 March. A day outside 1 to 31 is treated the same
// way.
TDateTime PoczatekRachunku(int Rok, int Miesiac, int PoczatekMiesiaca) {
    TDateTime t = 0;
    if (PoczatekMiesiaca >= 1 && PoczatekMiesiaca <= 31 && TryEncodeDate(Rok, Miesiac, PoczatekMiesiaca, t)) return t;
    return OstatniDzienMiesiaca(EncodeDate(Rok, Miesiac, 1)) + 1;
}

// Returns the last day of the bill that holds Dzis, or of the one Wstecz bills earlier. With bills
// starting on the 15th and Dzis on 10 May, the next start is 15 May, so Wstecz 0 gives 14 May and
// Wstecz 1 gives 14 April.
TDateTime KoniecOkresuRozliczeniowego(TDateTime Dzis, int PoczatekMiesiaca, int Wstecz) {
    const TDateTime dzis = dzien(Dzis);
    int rok, miesiac, d;
    DecodeDate(dzis, rok, miesiac, d);
    // The bill that holds today began last month or this month; the next one begins this
    // month or the next. The days of bills only grow from month to month.
    int r = rok, m = miesiac;
    // Last month's bill starts no later than the 1st of this month, so the loop below moves
    // forward at least once, and at most twice, since next month's bill cannot start by today.
    przesunMiesiac(r, m, -1);
    while (PoczatekRachunku(r, m, PoczatekMiesiaca) <= dzis) przesunMiesiac(r, m, 1);
    // (r, m): the month whose bill begins after today.
    przesunMiesiac(r, m, -Wstecz);
    return PoczatekRachunku(r, m, PoczatekMiesiaca) - 1;
}

// Both ends belong to the period, as Odswiez compares whole days. The calendar month and the week
// may end after today; their coming days show as zero cost in the chart.
TOkres OkresRaportow(int Indeks, TDateTime Dzis, int PoczatekMiesiaca) {
    const TDateTime dzis = dzien(Dzis);
    switch (Indeks) {
    case orRok: return {dzis - 365, dzis};
    case orMiesiac: return {dzis - 30, dzis};
    case orOkresRachunku:
        return {KoniecOkresuRozliczeniowego(dzis, PoczatekMiesiaca, 1), KoniecOkresuRozliczeniowego(dzis, PoczatekMiesiaca)};
    case orPoprzedniOkresRachunku:
        return {KoniecOkresuRozliczeniowego(dzis, PoczatekMiesiaca, 2),
                KoniecOkresuRozliczeniowego(dzis, PoczatekMiesiaca, 1)};
    case orMiesiacKalendarzowy: return {PierwszyDzienMiesiaca(dzis), OstatniDzienMiesiaca(dzis)};
    case orTydzien: {
        const TDateTime poniedzialek = PoczatekTygodnia(dzis);
        return {poniedzialek, poniedzialek + 6};
    }
    case orWczorajIDzis: return {dzis - 1, dzis};
    case orDzis: return {dzis, dzis};
    // The period for all reports starts at day 0 of the date count; Odswiez then limits the chart
    // to its last days.
    default: return {0, dzis};
    }
}

// ---- keys

QStringList NazwyRodzajowRaportu() {
    // In the order of the cases of KluczGrupowania, except that the first name has no case of its
    // own and falls to the default.
    return {QStringLiteral("kolejne połączenia"), QStringLiteral("według dni"),
            QStringLiteral("według tygodni"),     QStringLiteral("według miesięcy"),
            QStringLiteral("według połączeń"),    QStringLiteral("według numerów"),
            QStringLiteral("według czasu"),       QStringLiteral("według kosztu"),
            QStringLiteral("według impulsów"),    QStringLiteral("według taryf"),
            QStringLiteral("według transferu")};
}

// The key serves both for sorting and for merging: reports go into one group exactly when their
// keys, after case folding in Odswiez, are the same text. Whatever a key rounds away therefore no
// longer separates two reports.
QString KluczGrupowania(int Rodzaj, const TRaportItem& Raport, int Pozycja) {
    switch (Rodzaj) {
    case rrDzien: return DataKrotka(dzien(Raport.Start()));
    case rrTydzien: return DataKrotka(PoczatekTygodnia(Raport.Start()));
    case rrMiesiac: return DataKrotka(PierwszyDzienMiesiaca(Raport.Start()));
    case rrPolaczenie: return Raport.Polaczenie();
    case rrTelefon: return Raport.Telefon();
    case rrCzasTrwania:
        // A day and more keeps its hours ("25:00:00" is no "01:00:00").
        return Raport.CzasTrwania() < 1 ? FormatDateTime(u"hh:mm:ss", Raport.CzasTrwania())
                                        : CzasTaryfowyTekst(Raport.CzasTrwania());
    // Padding to a fixed width makes text order agree with the order of amounts, so 9 zł comes
    // before 10 zł. Two decimals also merge near amounts: 12345 and 12349 units both read as 1.23
    // zł.
    case rrKoszt: return Formatuj(u"%12.02f", {double(Raport.Koszt()) / JednostekNaZloty});
    case rrImpulsy: return QString::number(Raport.Impulsy());
    case rrTaryfa: return Raport.Taryfa();
    case rrTransfer: return Formatuj(u"%12.02f", {double(Raport.Odebrano() + Raport.Wyslano())});
    // The position in the list is different for each report, so merging by this key gives groups
    // of one.
    default: return QString::number(Pozycja);
    }
}

// ---- the chart

QStringList NazwyWykresow() {
    return {QStringLiteral("linia"),   QStringLiteral("słupki"), QStringLiteral("schodki"),
            QStringLiteral("obszar"),  QStringLiteral("kołowy"), QStringLiteral("pierścień")};
}

// An index outside the list leaves the kind of chart as it was, but the colour and line width are
// still set.
void UstawRodzajWykresu(ChartModel& Wykres, int Indeks, TColor Kolor) {
    switch (Indeks) {
    case 0:
        Wykres.SetKind(ckLine);
        // The plain line and the stairs share the kind ckLine and differ only in this option, so
        // it must be cleared here; otherwise a line chosen after stairs would stay stepped.
        Wykres.SetOptions(Wykres.Options().Without(coLineStair));
        break;
    case 1: Wykres.SetKind(ckBar); break;
    case 2:
        Wykres.SetKind(ckLine);
        Wykres.SetOptions(Wykres.Options().With(coLineStair));
        break;
    case 3: Wykres.SetKind(ckArea); break;
    case 4: Wykres.SetKind(ckPie); break;
    case 5: Wykres.SetKind(ckDoughnut); break;
    default: break;
    }
    Wykres.SetSeriesColor(1, Kolor);
    // Asks the chart for its kind instead of looking at Indeks, so the width is right for an
    // unknown index too.
    Wykres.SetLineWidth(Wykres.Kind() == ckLine ? 3 : 1);
}

// Three zeros leave Hint as the caller passed it, while point -1 empties it. A series without a
// point or legend entry gives its name alone; the rest adds the label and value of the point.
void PodpowiedzWykresu(const ChartModel& Wykres, int ASeries, int APoint, int ALegend, QString& Hint) {
    if (ASeries == 0 && APoint == 0 && ALegend == 0) return;
    if (APoint == -1) {
        Hint.clear();
        return;
    }
    if (APoint == 0 && ALegend == 0) {
        Hint = Wykres.GetSeriesName(ASeries);
        return;
    }
    Hint = Formatuj(QString(QStringLiteral("%s") + CRLF + QStringLiteral("%s: %2f zł")),
                    {Wykres.GetSeriesName(ASeries), Wykres.GetPointLabel(APoint), Wykres.GetValue(ASeries, APoint)});
}

// ---- the view

QStringList TytulyKolumnRaportu() {
    // The column numbers here are the ones used in komorkaWiersza and for m_sumy. Komorka indexes
    // this list directly, so it needs an entry for every column, including the last one with no
    // title.
    return {QStringLiteral("Data"),    QStringLiteral("Godz."),      QStringLiteral("Czas"),
            QStringLiteral("Koszt"),   QStringLiteral("Koszt 1 MB"), QStringLiteral("Połączenie"),
            QStringLiteral("Telefon"), QStringLiteral("Transfer"),   QStringLiteral("Taryfa"),
            QString()};
}

TWidokRaportow::TWidokRaportow() = default;
TWidokRaportow::~TWidokRaportow() = default;

// Rebuilds everything from ListaRaportow, so it has to run again after a change to the list,
// Okres, Rodzaj or Scalaj. Row numbers and group pointers taken before the call no longer hold
// after it.
void TWidokRaportow::Odswiez(TDateTime Dzis) {
    int poczatekMiesiaca = 1;
    try {
        if (TUstawieniaKosztomierza* u = Ustawienia()) poczatekMiesiaca = u->PoczatekMiesiaca();
    } catch (const QmvError& e) {
        qCWarning(lcKosztomierz) << "reports: no settings record, bills begin on the 1st:" << e.message();
    }
    Zakres = OkresRaportow(Okres, Dzis, poczatekMiesiaca);
    const int od = dzien(Zakres.Od), do_ = dzien(Zakres.Do);

    // The chart: the cost of each day (the last MaxCount days of a longer period).
    const int dni = std::max(0, do_ - od + 1);
    const int punkty = std::min(dni, ChartModel::MaxCount);
    // With do_ at day 1000 and 3 points, the chart covers days 998, 999 and 1000.
    const int pierwszy = do_ - punkty + 1;
    PierwszyDzienWykresu = pierwszy;
    // Summed as TMoney and divided into złoty only at the end, so adding many reports brings no
    // floating-point drift.
    std::vector<TMoney> koszty(size_t(punkty), 0);

    // The reports of the period with their keys, in list order.
    struct Wybrany {
        QString klucz;
        TRaportItem* raport;
    };
    std::vector<Wybrany> wybrane;
    QHash<int, QString> kluczeDni;  // the day keys repeat: made once per day
    // The cache of keys relies on these three kinds taking the key from the start day alone. A
    // kind whose key depends on anything else must not be added here, or reports of one day would
    // all get the first one's key.
    const bool kluczDnia = Rodzaj == rrDzien || Rodzaj == rrTydzien || Rodzaj == rrMiesiac;
    if (ListaRaportow) {
        const auto& wpisy = ListaRaportow->Entries();
        wybrane.reserve(wpisy.size());
        for (size_t i = 0; i < wpisy.size(); ++i) {
            auto* r = dynamic_cast<TRaportItem*>(wpisy[i]);
            if (!r) continue;
            const int d = dzien(r->Start());
            if (d < od || d > do_) continue;
            // Days before the first chart point still reach the table and totals, only not the
            // chart. The check against do_ above keeps the index below punkty.
            if (d >= pierwszy) koszty[size_t(d - pierwszy)] += r->Koszt();
            QString klucz;
            if (kluczDnia) {
                auto it = kluczeDni.find(d);
                // Folded before storing, so names that differ only in letter case merge, and the
                // sort can compare the texts as they are.
                if (it == kluczeDni.end()) it = kluczeDni.insert(d, KluczGrupowania(Rodzaj, *r, int(i)).toCaseFolded());
                klucz = *it;
            } else {
                klucz = KluczGrupowania(Rodzaj, *r, int(i)).toCaseFolded();
            }
            wybrane.push_back({std::move(klucz), r});
        }
    }
    KosztyDni.assign(koszty.size(), 0);
    for (size_t k = 0; k < koszty.size(); ++k) KosztyDni[k] = double(koszty[k]) / JednostekNaZloty;

    // Text order of the keys without regard to letter case; equal keys keep the list order.
    std::stable_sort(wybrane.begin(), wybrane.end(),
                     [](const Wybrany& a, const Wybrany& b) { return QStringView(a.klucz).compare(b.klucz) < 0; });

    // The groups of the previous view go only after nothing refers to them.
    std::vector<std::unique_ptr<TRaportItem>> stareGrupy;
    stareGrupy.swap(m_grupy);
    m_wiersze.clear();
    if (Scalaj) {
        // Each new key opens a group at the front, so the groups come in reverse key order.
        const QString* poprzedni = nullptr;
        for (const Wybrany& w : wybrane) {
            // Sorting has put equal keys side by side, so comparing with the previous key is
            // enough. poprzedni points into wybrane, which must not change while this loop runs.
            if (m_grupy.empty() || !poprzedni || w.klucz != *poprzedni) {
                auto g = std::make_unique<TRaportItem>();
                // The group takes its descriptive fields, such as the start and the tariff, from
                // its first report in list order. The sums are then zeroed, because that first
                // report is added below like the others.
                g->AssignFrom(w.raport);
                g->SetScalony(true);
                g->SetScalonych(0);
                g->SetOdebrano(0);
                g->SetWyslano(0);
                g->SetImpulsy(0);
                g->SetKoszt(0);
                g->SetCzasTrwania(0);
                g->SetCzasTaryfowy(0);
                // The row takes the raw pointer before the unique_ptr moves into m_grupy; the move
                // does not relocate the object, so the pointer stays good as long as m_grupy owns
                // it.
                m_wiersze.push_back({g.get(), 0, 0, {}});
                m_grupy.push_back(std::move(g));
            }
            TWierszRaportu& wiersz = m_wiersze.back();
            TRaportItem& g = *wiersz.Raport;
            g.SetScalonych(g.Scalonych() + 1);
            g.SetCzasTrwania(g.CzasTrwania() + w.raport->CzasTrwania());
            g.SetCzasTaryfowy(g.CzasTaryfowy() + w.raport->CzasTaryfowy());
            g.SetKoszt(g.Koszt() + w.raport->Koszt());
            g.SetImpulsy(g.Impulsy() + w.raport->Impulsy());
            // Cells and totals read the traffic from the row, and the group's item receives the
            // same sums, so both have to be updated together.
            wiersz.Odebrano += w.raport->Odebrano();
            wiersz.Wyslano += w.raport->Wyslano();
            g.SetOdebrano(wiersz.Odebrano);
            g.SetWyslano(wiersz.Wyslano);
            wiersz.Skladowe.push_back(w.raport);
            poprzedni = &w.klucz;
        }
        std::reverse(m_wiersze.begin(), m_wiersze.end());
    } else {
        m_wiersze.reserve(wybrane.size());
        for (const Wybrany& w : wybrane) m_wiersze.push_back({w.raport, w.raport->Odebrano(), w.raport->Wyslano(), {}});
    }
    m_komorki.assign(m_wiersze.size(), {});
    // Only marks the rows as not yet formatted; Komorka fills each when it is first asked for,
    // which spares a long list the cost of rows nobody looks at.
    m_gotowe.assign(m_wiersze.size(), false);
    policzSumy();
}

// Works from the rows, so Odswiez must have filled them first; a group brings in its summed cost
// and traffic.
void TWidokRaportow::policzSumy() {
    Koszt = 0;
    Odebrano = 0;
    Wyslano = 0;
    Polaczen = 0;
    TMoney kosztZRuchem = 0;
    int64_t ruch = 0;
    for (const TWierszRaportu& w : m_wiersze) {
        const TRaportItem& r = *w.Raport;
        Koszt += r.Koszt();
        Odebrano += w.Odebrano;
        Wyslano += w.Wyslano;
        Polaczen += r.Scalony() ? r.Scalonych() : 1;
        // Rows with no price per megabyte stay out of both sums, so they do not distort the
        // average. If a 3 zł row is left out this way and a 2 zł row with 4 MB stays, the average
        // is 0.50 zł, not 1.25 zł.
        if (KosztZaMB(r.Koszt(), w.Odebrano + w.Wyslano) != 0) {
            kosztZRuchem += r.Koszt();
            ruch += w.Odebrano + w.Wyslano;
        }
    }
    const TMoney zaMB = KosztZaMB(kosztZRuchem, ruch);

    const QString od = FormatDateTime(u"ddd, d mmm", Zakres.Od), do_ = FormatDateTime(u"ddd, d mmm", Zakres.Do);
    m_sumy = {};
    m_sumy[0] = Zakres.Od == Zakres.Do ? Formatuj(u"%s", {od}) : Formatuj(u"%s-%s", {od, do_});
    // Counts the rows, which are groups when merged; the summary sentence below uses Polaczen, the
    // number of single connections.
    m_sumy[1] = Formatuj(u"(%d)", {int(m_wiersze.size())});
    // Less than one złoty is shown in whole grosze: 4567 units make 45.67, shown as 46 gr.
    m_sumy[3] = Koszt >= JednostekNaZloty ? Formatuj(u"%m", {Curr(Koszt)})
                                          : Formatuj(u"%d gr", {Zaokraglij(double(Koszt) / 100.0)});
    if (zaMB != 0) m_sumy[4] = Formatuj(u"%s/MB", {KwotaZl(zaMB)});
    // Received and sent together, as each row's transfer; the tariff column has no total.
    if (Odebrano + Wyslano != 0) m_sumy[7] = RozmiarSlownie(Odebrano + Wyslano, false);

    QString s;
    // In the two-date form the tags stand in quotes inside the date pattern, so they come out as
    // literal text instead of being read as date codes.
    if (Zakres.Od == Zakres.Do)
        s = Formatuj(u"w dniu <b>%s</b>", {FormatDateTime(u"d mmm (dddd)", Zakres.Od)});
    else
        s = Formatuj(u"między %s a %s", {FormatDateTime(u"\"<b>\"d mmm\"</b>\" (ddd)", Zakres.Od),
                                          FormatDateTime(u"\"<b>\"d mmm\"</b>\" (ddd)", Zakres.Do)});
    s = Formatuj(u"%s: %s, w sumie <b>%s</b>",
                 {s,
                  OdmianaRzeczownika(QStringLiteral("<b>%d</b> %s"), QStringLiteral("połączenie"),
                                     QStringLiteral("połączenia"), QStringLiteral("połączeń"), Polaczen),
                  m_sumy[3]});
    // The average is added only when some cost and traffic entered it, so a period without
    // transfer ends with the total.
    if (ruch >= 1 && kosztZRuchem > 0) s = Formatuj(u"%s, średnio <b>%s</b>/MB", {s, KwotaZl(zaMB)});
    Podsumowanie = s;
}

QString TWidokRaportow::komorkaWiersza(const TWierszRaportu& w, int kolumna) const {
    const TRaportItem& r = *w.Raport;
    switch (kolumna) {
    case 0:
        // A group by number, tariff or the like can spread over many days, so it shows only the
        // month of the first report merged into it; a day or week group keeps a full date.
        if (r.Scalony() && Rodzaj != rrDzien && Rodzaj != rrTydzien) return FormatDateTime(u"(mmmm yyyy)", r.Start());
        return FormatDateTime(u"dd mmm yyyy", r.Start());
    case 1: return r.Scalony() ? Formatuj(u"(%d)", {r.Scalonych()}) : FormatDateTime(u"h:mm", r.Start());
    case 2: return CzasTrwaniaTekst(r.CzasTrwania());
    case 3: return KosztRaportuTekst(&r);
    case 4: {
        const TMoney m = KosztZaMB(r.Koszt(), w.Odebrano + w.Wyslano);
        return m != 0 ? KwotaZl(m) + QStringLiteral("/MB") : QString();
    }
    case 5: return r.Polaczenie();
    case 6: return r.Telefon();
    case 7: {
        const int64_t b = w.Odebrano + w.Wyslano;
        return b != 0 ? RozmiarSlownie(b, false) : QString();
    }
    case 8: return r.Taryfa();
    default: return {};
    }
}

// Row 0 holds the titles and the last row the totals, so row w in between is m_wiersze[w - 1]. The
// method is const for callers, yet it fills the cell cache on the first request for a row.
QString TWidokRaportow::Komorka(int Wiersz, int Kolumna) const {
    if (Kolumna < 0 || Kolumna >= LiczbaKolumnRaportu || Wiersz < 0 || Wiersz >= LiczbaWierszy()) return {};
    if (Wiersz == 0) return TytulyKolumnRaportu()[Kolumna];
    if (Wiersz == LiczbaWierszy() - 1) return m_sumy[size_t(Kolumna)];
    const size_t i = size_t(Wiersz - 1);
    if (!m_gotowe[i]) {
        // A row that fails is left as far as it got; the others are filled.
        for (int k = 0; k < LiczbaKolumnRaportu; ++k) {
            try {
                m_komorki[i][size_t(k)] = komorkaWiersza(m_wiersze[i], k);
            } catch (const std::exception& e) {
                qCWarning(lcKosztomierz) << "reports: row" << Wiersz << "column" << k << "not filled:" << e.what();
                break;
            }
        }
        // Set after a failure as well, so a bad row is tried and logged once and not at each
        // repaint, until Odswiez resets the marks.
        m_gotowe[i] = true;
    }
    return m_komorki[i][size_t(Kolumna)];
}

// Takes the day costs that Odswiez prepared, so it must run after it. Series and points in the
// chart count from 1 while KosztyDni counts from 0, hence the k + 1.
void TWidokRaportow::WypelnijWykres(ChartModel& Wykres, TColor Kolor) const {
    Wykres.BeginUpdate();
    Wykres.SetNSeries(1);
    // A period with no days leaves the chart's number of points alone instead of asking for zero.
    if (!KosztyDni.empty()) Wykres.SetNPoint(int(KosztyDni.size()));
    Wykres.SetSeriesName(1, QStringLiteral("koszt dzienny"));
    Wykres.SetSeriesColor(1, Kolor);
    // The days are named under the chart; names that would run into each other are thinned.
    Wykres.SetXAxis(TAxisOptions{aoLabel, aoTick});
    for (size_t k = 0; k < KosztyDni.size(); ++k) {
        Wykres.SetPointLabel(int(k) + 1, FormatDateTime(u"d mmm yy", PierwszyDzienWykresu + double(k)));
        Wykres.SetValue(1, int(k) + 1, KosztyDni[k]);
    }
    Wykres.EndUpdate();
}

// Gives a report only for a plain data row. Titles, totals and groups return nullptr; a group's
// item is the view's own copy and is not in the list.
TRaportItem* TWidokRaportow::RaportWiersza(int Wiersz) const {
    if (LiczbaWierszy() < 3 || Wiersz < 1 || Wiersz > LiczbaWierszy() - 2) return nullptr;
    TRaportItem* r = m_wiersze[size_t(Wiersz - 1)].Raport;
    if (r->Scalony() || !ListaRaportow || ListaRaportow->IndexOf(r) < 0) return nullptr;
    return r;
}

// Where RaportWiersza refuses a group, this returns the reports merged into it, leaving out those
// no longer in the list. The result is a separate vector, so UsunRaport can go on using it after
// the rows are cleared.
std::vector<TRaportItem*> TWidokRaportow::RaportyWiersza(int Wiersz) const {
    if (LiczbaWierszy() < 3 || Wiersz < 1 || Wiersz > LiczbaWierszy() - 2 || !ListaRaportow) return {};
    const TWierszRaportu& w = m_wiersze[size_t(Wiersz - 1)];
    std::vector<TRaportItem*> out;
    for (TRaportItem* r : w.Raport->Scalony() ? w.Skladowe : std::vector<TRaportItem*>{w.Raport})
        if (ListaRaportow->IndexOf(r) >= 0) out.push_back(r);
    return out;
}

bool TWidokRaportow::UsunRaport(int Wiersz, TDateTime Dzis) {
    const std::vector<TRaportItem*> raporty = RaportyWiersza(Wiersz);
    if (raporty.empty()) return false;
    const QString pytanie =
        m_wiersze[size_t(Wiersz - 1)].Raport->Scalony()
            ? OdmianaRzeczownika(QStringLiteral("Usunąć %d %s tej grupy z listy?"), QStringLiteral("raport"),
                                 QStringLiteral("raporty"), QStringLiteral("raportów"), int(raporty.size()))
            : QStringLiteral("Usunąć ten raport z listy?");
    if (!ShowWarningDestructive(pytanie)) return false;
    // The rows refer to the reports (a group to its own copy): they go first.
    m_wiersze.clear();
    m_komorki.clear();
    m_gotowe.clear();
    for (TRaportItem* r : raporty) {
        // The note comes first, while the report still exists; the pointer must not be used once
        // the next call has removed it.
        ListaRaportow->NoteUserDelete(r);
        // The namespace has to be spelled out, since the member function of the same name would
        // otherwise hide the one that removes a report.
        kosztomierz::UsunRaport(r);
    }
    Odswiez(Dzis);
    return true;
}

bool TWidokRaportow::UsunWszystkie(TDateTime Dzis) {
    if (!ShowWarningDestructive(QStringLiteral("Usunąć wszystkie raporty?"))) return false;
    // The rows refer to the reports: they go first.
    m_wiersze.clear();
    m_komorki.clear();
    m_gotowe.clear();
    if (ListaRaportow) {
        // A copy of the list, not a reference, because removing reports changes the list during
        // the loop.
        const std::vector<QmvPersistent*> wszystkie = ListaRaportow->Entries();
        for (QmvPersistent* p : wszystkie) {
            if (auto* r = dynamic_cast<TRaportItem*>(p)) {
                ListaRaportow->NoteUserDelete(r);
                kosztomierz::UsunRaport(r);
            }
        }
        ListaRaportow->Pack();
    }
    ZapiszWszystko();
    Odswiez(Dzis);
    return true;
}

// Reads titles, data and totals alike through Komorka, so the printout matches the table on
// screen, and rows not shown so far are formatted now.
QStringList TWidokRaportow::WierszeWydruku() const {
    QStringList out;
    out.reserve(LiczbaWierszy());
    for (int w = 0; w < LiczbaWierszy(); ++w) {
        QStringList komorki;
        for (int k = 0; k < LiczbaKolumnRaportu; ++k) komorki << bezpiecznaKomorka(Komorka(w, k));
        out << komorki.join(u'|');
    }
    return out;
}

QString TWidokRaportow::NaglowekWydruku(TDateTime Dzis, const QString& OkresTekst, const QString& RodzajTekst) {
    // "na" takes the accusative: "na środę", "na sobotę", "na niedzielę"
    QString dzien = DataDlugaZDniem(Dzis);
    // Relies on the name of the day standing first, before a comma. Only a final "a" changes, so
    // "środa" becomes "środę" while "piątek" stays as it is.
    const qsizetype przecinek = dzien.indexOf(u',');
    if (przecinek > 0 && dzien[przecinek - 1] == u'a') dzien[przecinek - 1] = u'ę';
    return Formatuj(u"Raport Kosztomierza na %s (%s, %s)",
                    {dzien, TekstZewnetrznyNaHtml(OkresTekst), TekstZewnetrznyNaHtml(RodzajTekst)});
}

// Sets just the rows, footer and caption; the remaining fields keep the defaults of
// TWydrukRaportu, and a caller may change them before passing the result to DrukujRaport.
TWydrukRaportu WydrukRaportu(const TWidokRaportow& Widok, TDateTime Dzis, const QString& OkresTekst,
                             const QString& RodzajTekst) {
    TWydrukRaportu w;
    w.Wiersze = Widok.WierszeWydruku();
    w.Footer = QStringLiteral("Kosztomierz Internetowy - ") + AdresWWWProducenta;
    w.Caption = TWidokRaportow::NaglowekWydruku(Dzis, OkresTekst, RodzajTekst);
    return w;
}

bool DrukowanieRaportowDostepne() { return true; }

void DrukujRaport(const TWydrukRaportu& Wydruk) {
    QStringList wiersze = Wydruk.Wiersze;
    dokumenty::TOpcjeTabeli o;
    // These flags match the layout from WierszeWydruku, with titles in the first row and totals in
    // the last; rows put together in another way would be printed with the wrong ones set apart.
    o.FirstRowHeader = o.LastRowTotals = o.HeaderOnFirstPage = true;
    o.Title = Wydruk.Title;
    o.Header = Wydruk.Header;
    o.Footer = Wydruk.Footer;
    o.Caption = Wydruk.Caption;
    o.Percents = {0};
    o.StretchColumn = Wydruk.StretchColumn;
    o.KeepColumns = std::set<int>(Wydruk.KeepColumns.begin(), Wydruk.KeepColumns.end());
    o.Inset = Wydruk.Inset;
    o.RowGap = Wydruk.RowGap;
    dokumenty::DrukujTabele(wiersze, o);
}

}  // namespace kosztomierz
