// The table of the network and signature module; everything else in it stays hidden.
#include "maintenance/ModulSieci.h"

extern "C" __attribute__((visibility("default"))) const konserwacja::TModulSieci* qmvModulSieci() {
    using namespace konserwacja;
    static const TModulSieci modul{sizeof(TModulSieci), &PobierzHttp,   &NaglowekHttp, &WyslijPrzezSmtp,
                                   &SprawdzPodpis,      &ChronSekret,   &OdkryjSekret};
    return &modul;
}
