#include "platform/QmvPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace qmvpaths {

namespace {

QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

QString home() {
    const QString h = env("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

QString exeDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

}  // namespace

QString withSlash(const QString& dir) {
    if (dir.isEmpty() || dir.endsWith(u'/')) return dir;
    return dir + u'/';
}

bool isDirWritable(const QString& dir) {
    const QByteArray p = QFile::encodeName(dir);
    return !dir.isEmpty() && QFileInfo(dir).isDir() && ::access(p.constData(), W_OK | X_OK) == 0;
}

QString xdgDataHome() {
    const QString d = env("XDG_DATA_HOME");
    return d.isEmpty() ? home() + QStringLiteral("/.local/share") : d;
}

QString xdgConfigHome() {
    const QString d = env("XDG_CONFIG_HOME");
    return d.isEmpty() ? home() + QStringLiteral("/.config") : d;
}

QString programDir() {
    const QString o = env("QMV_PROGRAM_DIR");
    return withSlash(o.isEmpty() ? exeDir() : o);
}

QString makerDir() { return withSlash(xdgDataHome() + QStringLiteral("/QMV")); }

QString dataDir() {
    const QString o = env("QMV_DATA_DIR");
    if (!o.isEmpty()) return withSlash(o);
    const QString p = programDir();
    if (isDirWritable(p)) return p;
    return makerDir();
}

QString logDir() {
    const QString p = programDir();
    return isDirWritable(p) ? p : dataDir();
}

}  // namespace qmvpaths
