#pragma once
// The plan of a day or of a period as the planner's list shows it: a heading line per day,
// then one line per entry with the entry beside it; the period and kind choices; the texts of
// the plan for printing and for mail.
#include <QString>
#include <QStringList>
#include <vector>

#include "base/SysDate.h"
#include "scheduler/Terminarz_dm.h"

namespace zapamietak {

// The period radios.
enum class TOkresPlanu { Brak, Dzis, Jutro, Pojutrze, Wczoraj, Tydzien, Miesiac };
// The kind radios.
enum class TRodzajePlanu { Brak, Wszystkie, NieZrobione, Wazne, Pilne };

struct TOpcjePlanu {
    TOkresPlanu Okres = TOkresPlanu::Jutro;
    TRodzajePlanu Rodzaje = TRodzajePlanu::Wszystkie;
    bool TylkoGdyCosSieDzieje = false;  // "tylko dni, gdy coś się dzieje"
    bool Imieniny = true;               // "pokaż imiona solenizantów"
    bool OpisySwiat = true;             // "pokaż opisy świąt i innych szczególnych dni"
    bool TerminyPodatkowe = true;       // "pokaż terminy podatkowe"
    bool PoPoludniuJuzJutro = true;     // "po 20:00 planuj już na następny dzień"
    bool MinioneWstecz = true;          // "wpisy za dni minione pokazuj w odwrotnej kolejności"
    friend bool operator==(const TOpcjePlanu&, const TOpcjePlanu&) = default;
};

// One line of the plan: a day heading has no entry.
struct TWierszPlanu {
    QString Html;
    TTerminarzItem* Wpis = nullptr;
};

inline const QString TekstBrakPlanow = QStringLiteral("żadnych planów...");

// The day the plan starts from: today, or tomorrow once the time of day is past 0.83 of a day
// (19:55:12) when PoPoludniuJuzJutro is on.
TDateTime DzienBazowyPlanu(TDateTime now, bool PoPoludniuJuzJutro);
// The first and last day of the period from the base day.
void ZakresPlanu(TOkresPlanu okres, TDateTime baza, TDateTime& od, TDateTime& do_);
// Whether "tylko dni, gdy coś się dzieje" counts for the period (it is enabled).
bool TylkoGdyCosSieDziejeDostepne(TOkresPlanu okres);
// The filter of one day's entries for the kind choice.
TFiltrWpisow FiltrPlanu(TDateTime dzien, TRodzajePlanu rodzaje);
// The entries of ListaTerminarza from day od to day do_ that pass the filter (its date set
// aside), by day (index 0 is od), each day in list order: one pass over the list.
std::vector<std::vector<TTerminarzItem*>> WpisyOkresu(TDateTime od, TDateTime do_, const TFiltrWpisow& filtr);
// The heading line of a day.
QString NaglowekDniaPlanu(TDateTime dzien, const TOpcjePlanu& opcje);
// Adds one day's heading and entries (DodajDzien).
void DodajDzien(TDateTime dzien, const TOpcjePlanu& opcje, std::vector<TWierszPlanu>& wiersze);
// The whole plan at that moment (PokazPlan): never empty ("żadnych planów..." at the least).
std::vector<TWierszPlanu> PlanOkresu(TDateTime now, const TOpcjePlanu& opcje);

// The text printed as the day plan: the lines joined with line breaks, a rule before each
// day heading, line breaks inside a line kept, then only bold, italic, underline and rules.
QString TekstPlanuDoDruku(const QStringList& linie);
// The plain text mailed as the day plan.
QString TekstPlanuDoMaila(const QStringList& linie);
// "Drukuj plan dnia...": the plan's rows printed as the job "Plan dnia" (a busy printer and a
// cancelled dialog raise their messages).
bool DrukujPlan(const std::vector<TWierszPlanu>& wiersze);

}  // namespace zapamietak
