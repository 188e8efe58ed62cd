// The planner's entries file, read as the planner reads it, then every view of it: the day
// plan of each period, the printed and mailed plan, each entry's description, and a reminder
// pass on the day of the first entry.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <cmath>

#include "base/QmvList.h"
#include "base/SysDate.h"
#include "scheduler/PlanDnia.h"
#include "scheduler/Przypomnienia.h"
#include "scheduler/Terminarz_dm.h"

using namespace zapamietak;

namespace fuzz_planner_entries {

namespace {

class AnswerOk : public IDialogPrzypomnienia {
public:
    TOdpowiedzPrzypomnienia pokaz(const QString&, const QString&, const QString&, int) override {
        return TOdpowiedzPrzypomnienia::OK;
    }
};

}  // namespace

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    auto list = std::make_unique<tQmvGenericLIst>();
    qmvfuzz::LoadList(*list, data, size);
    Terminarz().ListaTerminarza = std::move(list);

    // "Now" is the first entry's moment when it is a date, so the plans and reminders meet
    // the entries.
    double now = 37256.5;
    for (QmvPersistent* p : Terminarz().ListaTerminarza->Entries()) {
        if (auto* w = dynamic_cast<TTerminarzItem*>(p)) {
            if (InDateRange(w->DataCzas()) && InDateRange(w->DataCzas() + 40)) now = w->DataCzas();
            break;
        }
    }
    scope.setNow(now);

    QStringList lines;
    for (TOkresPlanu okres : {TOkresPlanu::Dzis, TOkresPlanu::Jutro, TOkresPlanu::Wczoraj, TOkresPlanu::Tydzien,
                              TOkresPlanu::Miesiac}) {
        TOpcjePlanu o;
        o.Okres = okres;
        o.Rodzaje = TRodzajePlanu(int(okres) % 5);
        o.TylkoGdyCosSieDzieje = okres == TOkresPlanu::Miesiac;
        // The calendar's texts in the headings depend on the day only: one period has them.
        o.Imieniny = o.OpisySwiat = o.TerminyPodatkowe = okres == TOkresPlanu::Dzis;
        for (const TWierszPlanu& r : PlanOkresu(now, o)) lines << r.Html;
    }
    TekstPlanuDoDruku(lines);
    TekstPlanuDoMaila(lines);
    for (QmvPersistent* p : Terminarz().ListaTerminarza->Entries())
        if (auto* w = dynamic_cast<TTerminarzItem*>(p)) OpisWpisuHtml(*w, 120);

    {
        AnswerOk ok;
        TPrzypomnienia przypomnienia;
        przypomnienia.SetDialog(&ok);
        przypomnienia.SetGraj([](const QString&) {});
        try {
            przypomnienia.UstawPrzypomnienia(now);
            przypomnienia.tick(now + 1.0 / 24);
        } catch (const QmvError&) {
        }
    }
    TempList().Clear();
    Terminarz().ListaTerminarza.reset();
    return 0;
}

}  // namespace fuzz_planner_entries
