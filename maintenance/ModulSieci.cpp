// The functions of KlientSieci.h and PodpisPliku.h in the programs: each loads the network
// and signature module at its first call and passes the call on.
#include "maintenance/ModulSieci.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

#include "maintenance/KonserwacjaLog.h"

namespace konserwacja {

namespace {

// CURLE_FAILED_INIT: what a transfer reports when it cannot begin.
constexpr int kNieRozpoczeto = 2;

const TModulSieci* modul() {
    // Beside the program, else where the build puts it; tried once, kept loaded.
    static const TModulSieci* const wczytany = []() -> const TModulSieci* {
        QStringList katalogi;
        if (QCoreApplication::instance()) katalogi << QCoreApplication::applicationDirPath();
        katalogi << QStringLiteral(QMV_MODULE_DIR);
        QString bledy;
        for (const QString& katalog : katalogi) {
            QLibrary lib(QDir(katalog).filePath(QStringLiteral("qmvsiec")));
            using Wejscie = const TModulSieci* (*)();
            if (auto wejscie = reinterpret_cast<Wejscie>(lib.resolve("qmvModulSieci"))) {
                const TModulSieci* m = wejscie();
                if (m && m->rozmiar == sizeof(TModulSieci)) return m;
                bledy += QStringLiteral("\n%1: another build").arg(lib.fileName());
                continue;
            }
            bledy += QLatin1Char('\n') + lib.errorString();
        }
        qCWarning(lcKonserwacja) << "The network module cannot be loaded:" << qUtf8Printable(bledy);
        return nullptr;
    }();
    return wczytany;
}

TWynikSieci bezModulu() {
    TWynikSieci w;
    w.kod = kNieRozpoczeto;
    w.blad = QStringLiteral("nie można wczytać modułu sieci (libqmvsiec)");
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
