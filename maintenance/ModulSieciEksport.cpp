// The table of the network and signature module; everything else in it stays hidden.
#include "maintenance/ModulSieci.h"
#include "platform/QmvModule.h"

QMV_MODULE_TAG(QMV_WERSJA_MODULU_SIECI);

extern "C" __attribute__((visibility("default"))) const konserwacja::TModulSieci* qmvModulSieci() {
    using namespace konserwacja;
    static const TModulSieci modul{sizeof(TModulSieci), &PobierzHttp,   &NaglowekHttp, &WyslijPrzezSmtp,
                                   &SprawdzPodpis,      &ChronSekret,   &OdkryjSekret};
    return &modul;
}
