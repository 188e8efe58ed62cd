/*
 * Deletes listed files from one folder at once and leaves the folder itself for the end of the
 * process. Erase unlinks the files and, when at least one went and DelPathIfEmpty is set, adds the
 * folder to a list shared by the whole process. An exit handler then runs RemovePendingFolders
 * over that list.
 */
#include "maintenance/AppErase.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "base/DsystemShell.h"
#include "maintenance/KonserwacjaLog.h"

namespace konserwacja {

namespace {

// Never destroyed: the exit handler reads it after the statics are gone.
QStringList& pending() {
    static QStringList* folders = new QStringList;
    return *folders;
}

void atExit() { RemovePendingFolders(); }

bool isTransient(int err) { return err == EBUSY || err == ETXTBSY || err == EINTR || err == EAGAIN; }

// Both kinds of slash count: "C:\x\a.dat" and "x/a.dat" give a.dat. Without a slash lastIndexOf is
// -1, so mid(0) keeps the whole entry.
QString namePart(const QString& entry) {
    QString e = entry;
    e.replace(u'\\', u'/');
    return e.mid(e.lastIndexOf(u'/') + 1);
}

}  // namespace

TAppEraser::~TAppEraser() {
    if (AutoActive) Erase();
}

bool TAppEraser::Erase() {
    QString folder = Path;
    if (folder.compare(QStringLiteral("*apppath*"), Qt::CaseInsensitive) == 0) folder = KatalogProgramu();
    DodajBackslash(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || Files.isEmpty()) return false;

    const QString programName = QFileInfo(ProgramFilePath()).fileName();
    int deleted = 0;
    for (const QString& entry : Files) {
        QString name = namePart(entry);
        if (name.compare(QStringLiteral("*appname*"), Qt::CaseInsensitive) == 0) name = programName;
        if (name.isEmpty() || name == u"." || name == u"..") continue;
        const QString path = folder + name;
        // isFile follows links, so isSymLink is asked too: a link whose target is gone still gets
        // deleted, and unlink takes the link, not the target.
        const QFileInfo fi(path);
        // Only files (or links) of the folder itself; a folder of that name is never touched.
        if (!fi.isSymLink() && !fi.isFile()) continue;
        const QByteArray native = QFile::encodeName(path);
        for (int attempt = 1;; ++attempt) {
            if (::unlink(native.constData()) == 0) {
                ++deleted;
                break;
            }
            const int err = errno;
            // With the default 120 tries and no Pause, a file that stays busy costs 119 sleeps of
            // 250 ms, nearly 30 seconds. One try is made even when Tries is 0.
            if (!isTransient(err) || attempt >= Tries) {
                qCWarning(lcKonserwacja) << "self-eraser could not delete" << path << std::strerror(err);
                break;
            }
            if (Pause) Pause();
            else QThread::msleep(250);
        }
    }
    if (deleted > 0 && DelPathIfEmpty) {
        static std::once_flag hooked;
        std::call_once(hooked, [] { std::atexit(&atExit); });
        // The cleaned path has no trailing slash, so one folder written in two ways waits only
        // once.
        const QString dir = QDir::cleanPath(folder);
        if (!pending().contains(dir)) pending().append(dir);
    }
    return deleted > 0;
}

QStringList PendingFolders() { return pending(); }

int RemovePendingFolders() {
    const QStringList folders = pending();
    // Emptied before the work, so a call by hand leaves nothing for the exit handler to repeat.
    pending().clear();
    int removed = 0;
    for (const QString& dir : folders) {
        const QByteArray native = QFile::encodeName(dir);
        for (int attempt = 1; attempt <= 20; ++attempt) {
            if (::rmdir(native.constData()) == 0) {
                ++removed;
                break;
            }
            const int err = errno;
            // A folder that is not empty stays.
            if (!isTransient(err) || attempt == 20) {
                // A folder still in use by other files, or already gone, is an expected end and is
                // not logged.
                if (err != ENOTEMPTY && err != EEXIST && err != ENOENT)
                    qCWarning(lcKonserwacja) << "self-eraser could not remove" << dir << std::strerror(err);
                break;
            }
            QThread::msleep(50);
        }
    }
    return removed;
}

}  // namespace konserwacja
