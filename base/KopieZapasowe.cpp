#include "base/KopieZapasowe.h"

// First forms; the copies with their names, settings and reports come with the settings store.
bool MalaKopiaZapasowa(const QString& plik, bool przenies, bool porzadki) {
    Q_UNUSED(plik);
    Q_UNUSED(przenies);
    Q_UNUSED(porzadki);
    return false;
}

bool AwaryjnaKopiaZapasowa(const QString& plik) {
    Q_UNUSED(plik);
    return false;
}
