// The functions of KlientSieci.h and PodpisPliku.h in the programs: each loads the network
// and signature module at its first call and passes the call on.
#include "maintenance/ModulSieci.h"

#include "maintenance/KonserwacjaLog.h"
#include "platform/QmvModule.h"

namespace konserwacja {

namespace {

// CURLE_FAILED_INIT: what a transfer reports when it cannot begin.
constexpr int kNieRozpoczeto = 2;

const TModulSieci* modul() {
    // Beside the program only; tried once, kept loaded. The loader logs why it refuses one.
    static const TModulSieci* const wczytany = []() -> const TModulSieci* {
        using Wejscie = const TModulSieci* (*)();
        const auto wejscie = reinterpret_cast<Wejscie>(
            qmvmodule::LoadModuleEntry(QStringLiteral("qmvsiec"), QMV_WERSJA_MODULU_SIECI, "qmvModulSieci"));
        const TModulSieci* m = wejscie ? wejscie() : nullptr;
        if (m && m->rozmiar == sizeof(TModulSieci)) return m;
        if (m) qCWarning(lcKonserwacja) << "The network module is of another build: its table differs";
        return nullptr;
    }();
    return wczytany;
}

TWynikSieci bezModulu() {
    TWynikSieci w;
    w.kod = kNieRozpoczeto;
    w.blad = QStringLiteral("nie można wczytać modułu sieci (libqmvsiec)");
    w.przyczyna = QStringLiteral("Program nie może wczytać swojego modułu sieci (libqmvsiec): zainstaluj program "
                                 "ponownie.");
    return w;
}

}  // namespace

TWynikSieci PobierzHttp(const TZadanieHttp& zadanie, QIODevice& cel) {
    const TModulSieci* m = modul();
    return m ? m->PobierzHttp(zadanie, cel) : bezModulu();
}

TWynikSieci NaglowekHttp(const TZadanieHttp& zadanie) {
    const TModulSieci* m = modul();
    return m ? m->NaglowekHttp(zadanie) : bezModulu();
}

TWynikSieci WyslijPrzezSmtp(const TZadanieSmtp& zadanie) {
    const TModulSieci* m = modul();
    return m ? m->WyslijPrzezSmtp(zadanie) : bezModulu();
}

bool SprawdzPodpis(const QByteArray& dane, const QByteArray& podpis, const QByteArray& kluczPubliczny) {
    const TModulSieci* m = modul();
    return m && m->SprawdzPodpis(dane, podpis, kluczPubliczny);
}

QString ChronSekret(const QString& sekret) {
    const TModulSieci* m = modul();
    return m ? m->ChronSekret(sekret) : QString();
}

std::optional<QString> OdkryjSekret(const QString& chroniony) {
    const TModulSieci* m = modul();
    return m ? m->OdkryjSekret(chroniony) : std::nullopt;
}

}  // namespace konserwacja
