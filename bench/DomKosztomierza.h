#pragma once
// A temporary home with an empty data folder, a silent message service and the cost meter's
// classes registered, for a benchmark's whole run.
#include <QDir>

#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "common/ScriptedWarnings.h"
#include "costmeter/dm_kosztomat.h"

namespace bench {

struct TDomKosztomierza {
    TempHome dom;
    ScriptedWarnings komunikaty;
    TDomKosztomierza() {
        SetWarningService(&komunikaty);
        QDir().mkpath(dom.dataDir());
        RegisterQmvListTypes();
        RegisterQmvGenericListTypes();
        kosztomierz::RegisterDmKosztomatTypes();
    }
};

}  // namespace bench
