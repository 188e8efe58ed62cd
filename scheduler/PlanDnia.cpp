/*
 * Builds the day plan as rows of HTML, each day's heading followed by its entries, and turns such
 * rows into text for printing or mail. PlanOkresu picks the base day, widens it to a range, sorts
 * the entries into days in one pass and then emits the days in order. DodajDzien produces the rows
 * of a single day through the shared TempList instead. Both end in the same helper, so a day looks
 * alike either way. Entry rows point to the planner's own entries, while heading rows hold a null
 * pointer.
 */
#include "scheduler/PlanDnia.h"

#include <cmath>
#include <cstddef>

#include "base/DsystemDates.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvList.h"
#include "documents/dprinter_tekst.h"
#include "scheduler/DsystemPlanner.h"

namespace zapamietak {

TDateTime DzienBazowyPlanu(TDateTime now, bool PoPoludniuJuzJutro) {
    TDateTime baza = std::floor(now);
    // The time of day at whole milliseconds, so 19:55:12 itself is not yet "past".
    const int64_t ms = DateTimeToMSecs(now) - DateTimeToMSecs(baza);
    // 0.83 of a day is 71,712,000 ms, which is 19:55:12. At 19:55:12.000 the base is still today;
    // one millisecond later it is tomorrow.
    if (PoPoludniuJuzJutro && ms > int64_t(0.83 * 86400000.0)) baza += 1;
    return baza;
}

// Gives the first and last day of the period, both included and both whole days. Jutro covers two
// days, the base day and the next, and Pojutrze covers three.
void ZakresPlanu(TOkresPlanu okres, TDateTime baza, TDateTime& od, TDateTime& do_) {
    baza = std::floor(baza);
    switch (okres) {
    case TOkresPlanu::Jutro:
        od = baza;
        do_ = baza + 1;
        break;
    case TOkresPlanu::Pojutrze:
        od = baza;
        do_ = baza + 2;
        break;
    case TOkresPlanu::Wczoraj:
        // Ninety days, ending with the day before the base.
        od = baza - 90;
        do_ = baza - 1;
        break;
    case TOkresPlanu::Tydzien:
        od = std::max(baza, std::floor(PoczatekTygodnia(baza)));
        // Looking three days ahead carries the end into the next week when the current one is
        // nearly over. With weeks starting on Monday, a Friday base gives Friday to the Sunday of
        // the following week, ten days.
        do_ = std::floor(PoczatekTygodnia(baza + 3)) + 6;
        break;
    case TOkresPlanu::Miesiac:
        od = std::max(baza, std::floor(PierwszyDzienMiesiaca(baza)));
        // The same idea with fifteen days: from 10 March the period ends on 31 March, but from 20
        // March it ends on 30 April, since 4 April is already in the next month.
        do_ = std::floor(OstatniDzienMiesiaca(baza + 15));
        break;
    case TOkresPlanu::Dzis:
    case TOkresPlanu::Brak:
        od = baza;
        do_ = baza;
        break;
    }
}

bool TylkoGdyCosSieDziejeDostepne(TOkresPlanu okres) {
    return okres == TOkresPlanu::Wczoraj || okres == TOkresPlanu::Tydzien || okres == TOkresPlanu::Miesiac;
}

// Each pair of opposite flags lets everything through when both are on. A choice only switches off
// the opposite: Pilne clears NiePilne and leaves the importance and done flags open.
TFiltrWpisow FiltrPlanu(TDateTime dzien, TRodzajePlanu rodzaje) {
    TFiltrWpisow f;
    f.Notatki = f.Zadania = f.KasaZaplacona = f.Wplywy = f.DoZaplaty = true;
    f.Data = dzien;
    f.Wazne = true;
    f.NieWazne = rodzaje != TRodzajePlanu::Wazne;
    f.Pilne = true;
    f.NiePilne = rodzaje != TRodzajePlanu::Pilne;
    f.Zrobione = rodzaje != TRodzajePlanu::NieZrobione;
    f.NieZrobione = true;
    return f;
}

QString NaglowekDniaPlanu(TDateTime dzien, const TOpcjePlanu& opcje) {
    QString s = QStringLiteral("<br><P align=\"left\" bgcolor=\"#F0F2E3\">") +
                FormatujDate(QStringLiteral("\"<b>\"dd mmmmm\"</b>\", dddd"), dzien);
    if (opcje.Imieniny) {
        int y, m, d;
        DecodeDate(dzien, y, m, d);
        s += QStringLiteral(",    ") + Imieniny(m, d);
    }
    if (opcje.OpisySwiat) {
        const QString swieto = NazwaSwieta(dzien);
        if (!swieto.isEmpty()) s += QStringLiteral("<br>") + swieto;
    }
    if (opcje.TerminyPodatkowe) {
        QString terminy;
        zapamietak::TerminyPodatkowe(terminy, dzien);
        // Line breaks become spaces so that several deadlines stay in the one heading line.
        ZamienWszystko(CRLF, QStringLiteral(" "), terminy);
        if (!terminy.isEmpty()) s += QStringLiteral(" • ") + terminy;
    }
    return s;
}

// Returns one list per day, with index 0 for od, and days without entries keep an empty list. The
// pointers are borrowed from the planner's list, so they last only as long as its entries do.
std::vector<std::vector<TTerminarzItem*>> WpisyOkresu(TDateTime od, TDateTime do_, const TFiltrWpisow& filtr) {
    od = std::floor(od);
    do_ = std::floor(do_);
    // Days 100 to 102 give three lists. A reversed range gives none, and the test keeps a negative
    // difference from being converted to size_t.
    std::vector<std::vector<TTerminarzItem*>> dni(do_ >= od ? size_t(do_ - od) + 1 : 0);
    const tQmvGenericLIst* lista = Terminarz().ListaTerminarza.get();
    if (!lista || dni.empty()) return dni;
    TFiltrWpisow bezDaty = filtr;
    // The date is taken out of the filter because the range check and the index below sort the
    // entries into days.
    bezDaty.Data = 0;
    const std::vector<QmvPersistent*>& wpisy = lista->Entries();
    const size_t n = wpisy.size();
    // The entries lie all over memory: ask for the ones a few steps ahead early (the object's
    // start, its flags and dates), so their reads overlap.
    static const auto [flagi, daty] = [] {
        // A sample entry is built once to measure where the fields lie from the QmvPersistent
        // part, since that is what the list's pointers address.
        const TTerminarzItem wzor;
        const char* poczatek = reinterpret_cast<const char*>(static_cast<const QmvPersistent*>(&wzor));
        return std::pair{reinterpret_cast<const char*>(&wzor.Flags) - poczatek,
                         reinterpret_cast<const char*>(&wzor.Dates) - poczatek};
    }();
    constexpr size_t kNaprzod = 16;
    for (size_t i = 0; i < n; ++i) {
        // Prefetching is only a hint and does not change the result. The bound and null tests are
        // needed because the pointer is read from the vector and offsets are added to it.
        if (i + kNaprzod < n && wpisy[i + kNaprzod]) {
            const char* p = reinterpret_cast<const char*>(wpisy[i + kNaprzod]);
            __builtin_prefetch(p);
            __builtin_prefetch(p + flagi);
            __builtin_prefetch(p + daty);
        }
        // A null entry and one of another class both give null here and are skipped.
        auto* wpis = dynamic_cast<TTerminarzItem*>(wpisy[i]);
        if (!wpis) continue;
        const TDateTime dzien = std::floor(wpis->DataCzas());
        if (!(dzien >= od && dzien <= do_)) continue;  // NaN too
        if (WpisPasuje(*wpis, bezDaty)) dni[size_t(dzien - od)].push_back(wpis);
    }
    return dni;
}

namespace {

void dodajDzien(TDateTime dzien, const TOpcjePlanu& opcje, const std::vector<TTerminarzItem*>& wpisy,
                std::vector<TWierszPlanu>& wiersze) {
    // An empty day loses its heading only when the option is on and the period is one that
    // supports it; for today or tomorrow the heading stays.
    if (!wpisy.empty() || !(opcje.TylkoGdyCosSieDzieje && TylkoGdyCosSieDziejeDostepne(opcje.Okres)))
        wiersze.push_back({NaglowekDniaPlanu(dzien, opcje), nullptr});
    for (TTerminarzItem* wpis : wpisy) wiersze.push_back({QStringLiteral("   ") + OpisWpisuHtml(*wpis, 120), wpis});
}

}  // namespace

void DodajDzien(TDateTime dzien, const TOpcjePlanu& opcje, std::vector<TWierszPlanu>& wiersze) {
    FiltrujWpisyDnia(FiltrPlanu(dzien, opcje.Rodzaje));
    // TempList holds until the next filter by anyone: copy it first.
    std::vector<TTerminarzItem*> wpisy;
    for (QmvPersistent* p : TempList().Entries())
        if (auto* wpis = dynamic_cast<TTerminarzItem*>(p)) wpisy.push_back(wpis);
    TempList().Clear();
    dodajDzien(dzien, opcje, wpisy, wiersze);
}

std::vector<TWierszPlanu> PlanOkresu(TDateTime now, const TOpcjePlanu& opcje) {
    std::vector<TWierszPlanu> wiersze;
    const TDateTime baza = DzienBazowyPlanu(now, opcje.PoPoludniuJuzJutro);
    // ZakresPlanu leaves both bounds alone for a value outside its cases, so they start as the
    // base day.
    TDateTime od = baza, do_ = baza;
    ZakresPlanu(opcje.Okres, baza, od, do_);
    // Every day of the period from one pass over the entries, as DodajDzien would find them.
    const auto dni = WpisyOkresu(od, do_, FiltrPlanu(0, opcje.Rodzaje));
    // The index is the distance from od, so d must be a whole day within od..do_.
    const auto dodaj = [&](TDateTime d) { dodajDzien(d, opcje, dni[size_t(d - od)], wiersze); };
    // Only Wczoraj starts before the base day, so this order applies to it alone: yesterday first,
    // then back to the ninetieth day.
    if (od < baza && do_ <= baza && opcje.MinioneWstecz) {
        for (TDateTime d = do_; d >= od; d -= 1) dodaj(d);
    } else {
        for (TDateTime d = od; d <= do_; d += 1) dodaj(d);
    }
    // With empty days left out there may be no rows at all; this one keeps the result from being
    // empty.
    if (wiersze.empty()) wiersze.push_back({TekstBrakPlanow, nullptr});
    return wiersze;
}

QString TekstPlanuDoDruku(const QStringList& linie) {
    QString s = linie.join(CRLF);
    // The rules are put in while the text is still HTML, because the conversion below takes that
    // HTML as its input.
    ZamienWszystko(QStringLiteral("<p"), QStringLiteral("<hr><p"), s);
    QString wynik;
    HtmlNaTekstZeZnacznikami(s, wynik);
    return wynik;
}

QString TekstPlanuDoMaila(const QStringList& linie) { return HtmlNaTekst(linie.join(CRLF)); }

bool DrukujPlan(const std::vector<TWierszPlanu>& wiersze) {
    QStringList linie;
    // Only the HTML of each row is printed; the entry pointers are not used.
    for (const TWierszPlanu& w : wiersze) linie << w.Html;
    return dokumenty::DrukujPlanDnia(TekstPlanuDoDruku(linie));
}

}  // namespace zapamietak
