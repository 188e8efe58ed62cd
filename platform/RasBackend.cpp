/*
 * Chooses the object through which the program reaches its dial-up connections, and holds helpers
 * around it. CreateRasBackend tries a script for the simulated backend first and falls back to the
 * Linux one. DefaultBackend keeps the result in one shared pointer, which SetDefaultBackend can
 * replace before or after first use. The error texts and the entry-name check use no shared state.
 */
#include "platform/RasBackend.h"

#include <chrono>

#include "platform/RasLinux.h"
#include "platform/RasSimulated.h"

namespace ras {

QString ErrorText(int code) {
    switch (code) {
    case errNone: return QStringLiteral("Operacja zakończona pomyślnie.");
    case errDialerMissing: return QStringLiteral("Brak programu pppd (zainstaluj pakiet ppp).");
    case errAccessDenied: return QStringLiteral("Odmowa dostępu.");
    case errDialerNotAllowed:
        return QStringLiteral("Brak uprawnień do uruchomienia programu pppd (potrzebna jest grupa dip).");
    case errInvalidHandle: return QStringLiteral("Połączenie już nie istnieje.");
    case errGenFailure: return QStringLiteral("Urządzenie lub program łączący nie działa.");
    case errNotSupported: return QStringLiteral("Ta operacja nie jest dostępna w tym systemie.");
    case errPending: return QStringLiteral("Operacja jest w toku.");
    case errPortAlreadyOpen: return QStringLiteral("To połączenie jest już nawiązywane lub nawiązane.");
    case errBufferTooSmall: return QStringLiteral("Bufor jest za mały.");
    case errPortDisconnected: return QStringLiteral("Połączenie zostało przerwane.");
    case errCannotFindPhonebookEntry: return QStringLiteral("Nie ma takiego połączenia w książce telefonicznej.");
    case errHardwareFailure: return QStringLiteral("Połączenie zostało przerwane przez komputer zdalny.");
    case errPortNotAvailable:
        return QStringLiteral("Modem lub inne urządzenie łączące jest zajęte albo nie jest skonfigurowane.");
    case errNoAnswer: return QStringLiteral("Komputer zdalny nie odpowiada.");
    case errAuthenticationFailure:
        return QStringLiteral("Odmowa dostępu: nieprawidłowa nazwa użytkownika lub hasło.");
    case errPppTimeout: return QStringLiteral("Komputer zdalny nie odpowiedział w wyznaczonym czasie.");
    case errProjectionNotComplete: return QStringLiteral("Adresy połączenia nie są jeszcze znane.");
    case errPppLcpTerminated: return QStringLiteral("Uzgadnianie łącza PPP zostało przerwane.");
    default: return QStringLiteral("Nieznany błąd.");
    }
}

// A leading "-" could make pppd take the name for an option, and "/" or ".." could lead a file
// name out of its folder. Blanks pass: "my isp" is accepted, "a/b" is not.
bool IsSafeEntryName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u".." || name.startsWith(u'-')) return false;
    for (const QChar c : name) {
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    }
    return true;
}

int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<IRasBackend> CreateRasBackend(const QString& settingScript, MonotonicSource clock,
                                              QString* problem) {
    // The environment variable wins over the setting. If its script fails to load, the setting's
    // script is not tried.
    QString script = qEnvironmentVariable(kScriptVariable);
    if (script.isEmpty()) script = settingScript;
    if (!script.isEmpty()) {
        auto sim = std::make_shared<SimulatedRas>(clock ? clock : MonotonicSource(SteadyMs));
        QString error;
        if (sim->loadScript(script, &error)) return sim;
        // Reached only when the load failed; on the other paths problem keeps what the caller put
        // there.
        if (problem) *problem = error;
    }
    LinuxRasOptions options;
    const QString root = qEnvironmentVariable(kRootVariable);
    if (!root.isEmpty()) options.root = root;
    FindConnectionEditor(options);
    return std::make_shared<LinuxRas>(options);
}

namespace {
std::shared_ptr<IRasBackend> g_backend;
}

// Created here without a setting script, so only QMV_RAS_SCRIPT can select the simulation.
std::shared_ptr<IRasBackend> DefaultBackend() {
    if (!g_backend) g_backend = CreateRasBackend();
    return g_backend;
}

// Callers that still hold the old pointer keep that backend alive. Installing null makes the next
// DefaultBackend create a new one.
void SetDefaultBackend(std::shared_ptr<IRasBackend> backend) { g_backend = std::move(backend); }

}  // namespace ras
