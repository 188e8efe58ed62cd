#include "base/DataFileKinds.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "base/QmvApp.h"
#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

bool IsReferenceDataKind(TDataFileKind kind) {
    switch (kind) {
        case tts_Brak:
        case tts_Kody_Pocztowe:
        case tts_Baza_Bankow:
        case tts_Banki:
        case tts_UrzedySkarbowe_Nowe:
            return true;
        default:
            return false;
    }
}

QString DataFileKindName(TDataFileKind kind) {
    return kind < DataFileKindCount ? QString::fromUtf16(DataFileKindNames[kind]) : QString();
}

QString DataFileDefaultName(TDataFileKind kind) {
    return kind < DataFileKindCount ? QString::fromUtf16(DataFileDefaultNames[kind]) : QString();
}

namespace {

// Two folders are the same when their paths agree without regard to letter case (the
// comparison works on copies; no path is ever changed).
bool sameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// The folder part of a path with its trailing "/" ("" for a bare name).
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

const QString kFoundElsewhereKey = QStringLiteral("qmvregZnalazlemPlikGdzieIndziej");

// The installer's target folder, as it records it (an empty or relative one is taken from the
// program's folder, as the private fonts take it).
const QString kInstalledFolderValue = QStringLiteral("Czcionki");

}  // namespace

bool ProgramFolderInstalled() {
    QString target = ReadRegValue(HKCU, QmvRegKey, kInstalledFolderValue, QString());
    if (target.isEmpty()) return false;
    const QString program = qmvpaths::programDir();
    if (!QDir::isAbsolutePath(target)) target = QDir(program).filePath(target);
    return QDir::cleanPath(target) == QDir::cleanPath(program);
}

QString DefaultDataDir() {
    if (qmvpaths::dataDirOverridden()) return qmvpaths::dataDir();
    if (ProgramFolderInstalled()) {
        const QString program = qmvpaths::programDir();
        // A program installed on the desktop keeps its data in the documents folder.
        if (sameFolder(program, GetDesktopDir())) return GetMyDocumentsDir();
        if (qmvpaths::isDirWritable(program)) return program;
    }
    return qmvpaths::dataDir();
}

bool DataFilePathRemembered(TDataFileKind kind) {
    if (qmvpaths::dataDirOverridden()) return false;
    return !ReadRegValue(HKLM, QmvPathsRegKey, DataFileKindName(kind), QString()).isEmpty();
}

void RememberDataFilePath(TDataFileKind kind, const QString& path) {
    if (!qmvpaths::dataDirOverridden()) WriteRegString(HKLM, QmvPathsRegKey, DataFileKindName(kind), path);
}

QString LocateDataFile(TDataFileKind kind, const QString& fileName) {
    const QString kindName = DataFileKindName(kind);
    const QString defaultName = DataFileDefaultName(kind);
    // A data folder named for this run wins over every remembered path and is not searched
    // around: nothing of this run reaches the path registry.
    if (qmvpaths::dataDirOverridden()) return qmvfs::resolveCase(qmvpaths::dataDir() + defaultName);

    // The remembered path; a value missing from the existing key reads as "", so the
    // caller's name counts only when the key cannot be opened.
    QString path = ReadRegValue(HKLM, QmvPathsRegKey, kindName, fileName);
    QString name = nameOf(path);
    if (name.isEmpty()) name = defaultName;
    QString folder = folderOf(path);
    if (!folder.isEmpty()) folder = qmvfs::resolveCase(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = DefaultDataDir();
    path = qmvfs::resolveCase(qmvpaths::withSlash(folder) + name);

    // The user's answer to the question below is remembered even when it names no file yet.
    bool asked = false;
    if (!isFile(path)) {
        const QString program = qmvpaths::programDir();
        const QString parent = qmvpaths::withSlash(QDir::cleanPath(program + QStringLiteral("..")));
        const QString list = QStringList{DefaultDataDir(), GetMyDocumentsDir(), qmvpaths::makerDir(), program, parent}
                                 .join(u';');
        QString found = FindFileInPaths(defaultName, list, true);
        if (isFile(found)) {
            const QString question =
                found + QStringLiteral(": Znalazłem plik z danymi. Czy mam go otworzyć?") + CRLF +
                QStringLiteral("Ten plik znajduje się w nieoczekiwanej lokalizacji. "
                               "Prawdopodobnie jednak zawiera potrzebne dane.") +
                CRLF +
                QStringLiteral("Naciśnij OK, aby otworzyć tę bazę. Naciśnij Anuluj, "
                               "aby zostawić ten plik w spokoju "
                               "i wybrać inną lokalizację dla nowej, pustej bazy.");
            asked = true;
            if (!ShowWarningOnce(question, kFoundElsewhereKey)) found.clear();
        }
        path = found;
    }
    if (!isFile(path)) path = DefaultDataDir() + defaultName;
    // A file never met (another program's, not made yet) is not remembered: the program that
    // makes it meets it for the first time then.
    if (!isFile(path) && (!asked || !QFileInfo(folderOf(path)).isDir())) return path;
    RememberDataFilePath(kind, path);
    return path;
}
