/*
 * Works out the program's folders afresh at each call from environment variables, Qt's standard
 * locations and the executable's place. Only the current folder is remembered, behind a mutex, and
 * setting it leaves the process's working directory alone. Folders passed through withSlash can be
 * joined to a name directly; executableDir and the XDG functions add no slash.
 */
#include "platform/QmvPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <unistd.h>

namespace qmvpaths {

namespace {

QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

QString home() {
    const QString h = env("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

QMutex g_currentLock;
QString g_current;

}  // namespace

QString executableDir() {
    // Qt knows this folder only once an application object exists; before that the kernel's link
    // to the executable is read.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString withSlash(const QString& dir) {
    // An empty name stays empty: with a slash added it would mean the root folder.
    if (dir.isEmpty() || dir.endsWith(u'/')) return dir;
    return dir + u'/';
}

bool isDirWritable(const QString& dir) {
    const QByteArray p = QFile::encodeName(dir);
    // Creating a file in a folder needs both write and search permission.
    return !dir.isEmpty() && QFileInfo(dir).isDir() && ::access(p.constData(), W_OK | X_OK) == 0;
}

QString xdgFolder(const char* variable) {
    const QString d = env(variable);
    return QDir::isAbsolutePath(d) ? d : QString();
}

namespace {

// The folder variable names, else its default under the home folder.
QString xdgHome(const char* variable, const QString& underHome) {
    // A relative value counts as unset: XDG_DATA_HOME=data gives ~/.local/share.
    const QString d = xdgFolder(variable);
    return d.isEmpty() ? home() + underHome : d;
}

}  // namespace

QString xdgDataHome() { return xdgHome("XDG_DATA_HOME", QStringLiteral("/.local/share")); }
QString xdgConfigHome() { return xdgHome("XDG_CONFIG_HOME", QStringLiteral("/.config")); }
QString xdgStateHome() { return xdgHome("XDG_STATE_HOME", QStringLiteral("/.local/state")); }

QString programDir() {
    const QString o = env("QMV_PROGRAM_DIR");
    return withSlash(o.isEmpty() ? executableDir() : o);
}

QString makerDir() { return withSlash(xdgDataHome() + QStringLiteral("/QMV")); }

bool dataDirOverridden() { return !env("QMV_DATA_DIR").isEmpty(); }

QString dataDir() {
    const QString o = env("QMV_DATA_DIR");
    return o.isEmpty() ? makerDir() : withSlash(o);
}

QString documentsDir() {
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString desktopDir() {
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString currentDir() {
    {
        QMutexLocker lock(&g_currentLock);
        if (!g_current.isEmpty()) return g_current;
    }
    const QString docs = documentsDir();
    return QFileInfo(docs).isDir() ? docs : dataDir();
}

QString absoluteFromCurrent(const QString& path) {
    if (path.isEmpty() || QDir::isAbsolutePath(path)) return path;
    // currentDir ends with a slash, so "/a/b/" and "../c.txt" give "/a/c.txt".
    return QDir::cleanPath(currentDir() + path);
}

void setCurrentDir(const QString& dir) {
    // Resolved before the lock is taken: absoluteFromCurrent may call currentDir, which locks the
    // same non-recursive mutex and would deadlock. An empty dir clears the setting, and currentDir
    // falls back to the documents or data folder.
    const QString abs = dir.isEmpty() ? QString() : withSlash(absoluteFromCurrent(dir));
    QMutexLocker lock(&g_currentLock);
    g_current = abs;
}

}  // namespace qmvpaths
