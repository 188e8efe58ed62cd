#pragma once
// The network and signature module (libqmvsiec, beside the programs): libcurl and
// OpenSSL come into a program with it, at its first transfer, signature check or protected
// secret, never at its start. KlientSieci.h and PodpisPliku.h are its interface; the
// functions declared there reach it through this table.
#include <optional>

#include "maintenance/KlientSieci.h"
#include "maintenance/PodpisPliku.h"

// The version tag of the module (platform/QmvModule.h): raise the number when the table or
// the types it passes change.
#define QMV_WERSJA_MODULU_SIECI "qmvsiec 3"

namespace konserwacja {

struct TModulSieci {
    size_t rozmiar;  // sizeof(TModulSieci) of the build that made the module
    TWynikSieci (*PobierzHttp)(const TZadanieHttp&, QIODevice&);
    TWynikSieci (*NaglowekHttp)(const TZadanieHttp&);
    TWynikSieci (*WyslijPrzezSmtp)(const TZadanieSmtp&);
    bool (*SprawdzPodpis)(const QByteArray&, const QByteArray&, const QByteArray&);
    QString (*ChronSekret)(const QString&);
    std::optional<QString> (*OdkryjSekret)(const QString&);
};

}  // namespace konserwacja

// The module's one exported name.
extern "C" const konserwacja::TModulSieci* qmvModulSieci();
