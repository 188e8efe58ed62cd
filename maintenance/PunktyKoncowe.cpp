/*
 * Keeps one set of contact addresses, update key and release number for the program, taken from
 * the build's constants at first use and replaceable for the lifetime of a
 * TZmianaPunktowKoncowych.
 */
#include "maintenance/PunktyKoncowe.h"

#include "base/QmvEndpoints.h"

namespace konserwacja {

TPunktyKoncowe PunktyKoncoweKompilacji() {
    TPunktyKoncowe p;
    p.AdresNadawcyMapi = ::AdresNadawcyMapi;
    p.SerwerSmtpProducenta = ::SerwerSmtpProducenta;
    p.AdresNadawcySmtp = ::AdresNadawcySmtp;
    p.AdresPomocyTechnicznej = ::AdresPomocyTechnicznej;
    p.AdresSerweraAktualizacji = ::AdresSerweraAktualizacji;
    p.AdresWWWProducenta = ::AdresWWWProducenta;
    p.NumeryFaksuProducenta = ::NumeryFaksuProducenta;
    p.AdresPocztowyProducenta = ::AdresPocztowyProducenta;
    // The 32 raw bytes SprawdzPodpis requires take 64 hex digits.
    p.KluczPublicznyAktualizacji = QByteArray::fromHex(KluczPublicznyAktualizacjiHex);
    p.NumerWydania = QMV_NUMER_WYDANIA;
    return p;
}

namespace {
TPunktyKoncowe& wartosci() {
    static TPunktyKoncowe p = PunktyKoncoweKompilacji();
    return p;
}
}  // namespace

const TPunktyKoncowe& PunktyKoncowe() { return wartosci(); }

// Nested changes must end in reverse order, since each destructor restores the values its
// constructor found.
TZmianaPunktowKoncowych::TZmianaPunktowKoncowych(const TPunktyKoncowe& nowe) : m_poprzednie(wartosci()) {
    wartosci() = nowe;
}

TZmianaPunktowKoncowych::~TZmianaPunktowKoncowych() { wartosci() = m_poprzednie; }

}  // namespace konserwacja
