/*
 * Remembers the last id even with no service installed, which is what lets CursorGuard restore it;
 * a newly installed service is not told the current id.
 */
#include "base/QmvCursors.h"

namespace {
ICursorService* g_service = nullptr;
int g_current = crDefault;
}  // namespace

ICursorService* SetCursorService(ICursorService* service) {
    ICursorService* old = g_service;
    g_service = service;
    return old;
}

void SetScreenCursor(int id) {
    g_current = id;
    if (g_service) g_service->setCursor(id);
}

int CurrentScreenCursor() { return g_current; }
