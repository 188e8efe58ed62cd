#pragma once
// The maker's endpoints as this library uses them: the fixed settings of the build
// (base/QmvEndpoints.h) and the public key that signs the update server's files. Nothing here
// is stored or edited by the user; tests point the routines at servers of their own with
// TZmianaPunktowKoncowych.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace konserwacja {

// The maker's Ed25519 public key (32 bytes, hex) that every file of the update server is
// signed with.
inline constexpr const char* KluczPublicznyAktualizacjiHex =
    "c37b98ac4c4217859d02228b8e3429356f534b7737819a68e195dfeacd7c01c8";

struct TPunktyKoncowe {
    QString AdresNadawcyMapi;
    QString SerwerSmtpProducenta;  // "host" or "host:port" (port 25 when none)
    QString AdresNadawcySmtp;
    QString AdresPomocyTechnicznej;
    QString AdresSerweraAktualizacji;  // ends with "/"
    QString AdresWWWProducenta;
    QString NumeryFaksuProducenta;
    QString AdresPocztowyProducenta;
    QByteArray KluczPublicznyAktualizacji;  // raw 32 bytes
    // The serial of the update index this build was released with: no older index is taken,
    // even in a fresh data folder.
    uint64_t NumerWydania = 0;
    int LimitCzasuSmtpSekundy = 15;         // each step of a mail transaction
    QString PlikCaSmtp;                     // extra certificate authority for STARTTLS; empty: the system's
    // A login for the maker's mail server (none in this build); it is sent only after
    // STARTTLS.
    QString UzytkownikSmtp;
    QString HasloSmtp;
};

// The values of the build.
TPunktyKoncowe PunktyKoncoweKompilacji();
// The values in force.
const TPunktyKoncowe& PunktyKoncowe();

// Puts other values in force for its lifetime (tests only).
class TZmianaPunktowKoncowych {
public:
    explicit TZmianaPunktowKoncowych(const TPunktyKoncowe& nowe);
    ~TZmianaPunktowKoncowych();
    TZmianaPunktowKoncowych(const TZmianaPunktowKoncowych&) = delete;
    TZmianaPunktowKoncowych& operator=(const TZmianaPunktowKoncowych&) = delete;

private:
    TPunktyKoncowe m_poprzednie;
};

}  // namespace konserwacja
