#include "base/PulaPamieci.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kKrok = 16;
constexpr std::size_t kRozmiarow = PulaNajwiekszyBlok / kKrok;
constexpr std::size_t kKawalek = std::size_t(2) << 20;  // one huge page

struct Wolny {
    Wolny* nastepny;
};

struct Pula {
    std::mutex zamek;
    Wolny* wolne[kRozmiarow] = {};
    char* biezacy = nullptr;  // the unused rest of the newest chunk
    char* koniec = nullptr;
    std::size_t wUzyciu = 0;
};

// Never freed: items may still be freed after the statics are gone.
Pula& pula() {
    static Pula* p = new Pula;
    return *p;
}

// A chunk aligned to its size, so the system can back it with one huge page, filled in at once
// (one call instead of a fault for each page).
char* nowyKawalek() {
    void* p = ::mmap(nullptr, 2 * kKawalek, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto poczatek = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t wyrownany = (poczatek + kKawalek - 1) & ~(kKawalek - 1);
    if (wyrownany > poczatek) ::munmap(p, wyrownany - poczatek);
    const std::uintptr_t koniec = poczatek + 2 * kKawalek;
    if (koniec > wyrownany + kKawalek) ::munmap(reinterpret_cast<void*>(wyrownany + kKawalek), koniec - wyrownany - kKawalek);
    auto* kawalek = reinterpret_cast<char*>(wyrownany);
    // Advice only: without huge pages or populating the chunk works all the same.
    ::madvise(kawalek, kKawalek, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    ::madvise(kawalek, kKawalek, MADV_POPULATE_WRITE);
#endif
    return kawalek;
}

}  // namespace

void* PulaPrzydziel(std::size_t rozmiar) {
    if (rozmiar > PulaNajwiekszyBlok) return ::operator new(rozmiar);
    const std::size_t klasa = rozmiar == 0 ? 0 : (rozmiar - 1) / kKrok;
    const std::size_t bajtow = (klasa + 1) * kKrok;
    Pula& p = pula();
    const std::lock_guard<std::mutex> zamek(p.zamek);
    p.wUzyciu += bajtow;
    if (Wolny* w = p.wolne[klasa]) {
        p.wolne[klasa] = w->nastepny;
        return w;
    }
    if (std::size_t(p.koniec - p.biezacy) < bajtow) {
        p.biezacy = nowyKawalek();
        p.koniec = p.biezacy + kKawalek;
    }
    void* blok = p.biezacy;
    p.biezacy += bajtow;
    return blok;
}

void PulaZwolnij(void* blok, std::size_t rozmiar) noexcept {
    if (!blok) return;
    if (rozmiar > PulaNajwiekszyBlok) {
        ::operator delete(blok);
        return;
    }
    const std::size_t klasa = rozmiar == 0 ? 0 : (rozmiar - 1) / kKrok;
    Pula& p = pula();
    const std::lock_guard<std::mutex> zamek(p.zamek);
    p.wUzyciu -= (klasa + 1) * kKrok;
    auto* w = static_cast<Wolny*>(blok);
    w->nastepny = p.wolne[klasa];
    p.wolne[klasa] = w;
}

std::size_t PulaWUzyciu() {
    Pula& p = pula();
    const std::lock_guard<std::mutex> zamek(p.zamek);
    return p.wUzyciu;
}
