/*
 * Registers QDesktopServices::openUrl as the opener and passes back its success flag.
 */
#include "platform/QmvShell.h"

#include <QDesktopServices>

#include "platform/QmvUrlOpener.h"

void InstallDesktopUrlOpener() {
    SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}
