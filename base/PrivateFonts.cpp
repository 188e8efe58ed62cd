/*
 * Adds the font files found in one folder to the application's font database and takes them out
 * again. g_fonts holds the id and path of each added font at the same index as its name in kFiles;
 * installing, removing and the queries all work from it.
 */
#include "base/PrivateFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include "base/DataFileKinds.h"
#include "base/QmvRegistry.h"
#include "platform/QmvPaths.h"

namespace {

const char* const kFiles[PrivateFontCount] = {"tahoma.ttf",   "tahomabd.ttf", "georgia.ttf",
                                              "georgiab.ttf", "georgiai.ttf", "georgiaz.ttf"};

// An id of -1 marks a font that is not added, the value addApplicationFont also returns on
// failure.
struct Added {
    int id = -1;
    QString path;
};
Added g_fonts[PrivateFontCount];

}  // namespace

QString PrivateFontFile(int index) {
    return index >= 0 && index < PrivateFontCount ? QString::fromLatin1(kFiles[index]) : QString();
}

void InstallPrivateFonts() {
    QString folder = ReadRegValue(HKCU, QmvRegKey, QStringLiteral("Czcionki"), DefaultDataDir());
    // An empty or relative folder is taken from the program's folder, where the program starts.
    if (!QDir::isAbsolutePath(folder)) folder = QDir(qmvpaths::programDir()).filePath(folder);
    folder = qmvpaths::withSlash(folder);
    for (int i = 0; i < PrivateFontCount; ++i) {
        // A font already added is skipped, so a repeated call only tries those still absent.
        if (g_fonts[i].id != -1) continue;
        const QString path = folder + PrivateFontFile(i);
        if (!QFileInfo(path).isFile()) continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id != -1) g_fonts[i] = Added{id, path};
    }
}

void RemovePrivateFonts() {
    for (Added& f : g_fonts) {
        if (f.id == -1) continue;
        // The entry is cleared only on success, so a later call can try the same id again.
        if (QFontDatabase::removeApplicationFont(f.id)) f = Added();
    }
}

bool PrivateFontAdded(int index) { return index >= 0 && index < PrivateFontCount && g_fonts[index].id != -1; }

QString PrivateFontPath(int index) { return PrivateFontAdded(index) ? g_fonts[index].path : QString(); }
