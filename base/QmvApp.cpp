/*
 * Keeps the title and the closing flag as plain globals with no lock; an empty title falls back to
 * Qt's application name, or to an empty text before the application object exists.
 */
#include "base/QmvApp.h"

#include <QCoreApplication>

namespace {
QString g_title;
bool g_closing = false;
}  // namespace

QString ApplicationTitle() {
    if (!g_title.isEmpty()) return g_title;
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

void SetApplicationTitle(const QString& title) { g_title = title; }

bool ApplicationClosingDown() { return g_closing; }
void SetApplicationClosingDown(bool closing) { g_closing = closing; }
