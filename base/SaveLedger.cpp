#include "base/SaveLedger.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "base/BaseLog.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvInstanceMarker.h"
#include "platform/QmvPaths.h"
#include "platform/QmvPrivateFiles.h"

namespace {

const QString kRecordsKey = QmvRegKey + QStringLiteral("\\Kopie awaryjne");

QString absolutePath(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

bool isCopyName(const QString& path) { return QFileInfo(path).fileName().contains(QStringLiteral(".akz.")); }

// "file" or "file<TAB>owner".
SaveLedger::Record parseRecord(const QString& copy, const QString& value) {
    const qsizetype tab = value.lastIndexOf(u'\t');
    return tab < 0 ? SaveLedger::Record{copy, value, QString()}
                   : SaveLedger::Record{copy, value.left(tab), value.mid(tab + 1)};
}

// What a message says of a cause: its header (%1 the folder), when the data will be saved,
// and until when the program must stay open where no copy could be kept.
struct CauseTexts {
    const char16_t* header;
    const char16_t* when;
    const char16_t* until;
};

CauseTexts causeTexts(SaveLedger::Cause cause) {
    switch (cause) {
        case SaveLedger::Cause::DiskFull:
            return {u"Nie mogę zapisać danych w folderze %1: brak miejsca na dysku.",
                    u"gdy tylko zwolni się miejsce na dysku", u"zanim nie zwolnisz miejsca na dysku."};
        case SaveLedger::Cause::FileTooLarge:
            return {u"Nie mogę zapisać danych w folderze %1: plik jest za duży.",
                    u"gdy tylko system pozwoli na zapis pliku tej wielkości", u"zanim nie uda się ich zapisać."};
        case SaveLedger::Cause::ReadOnlyFolder:
            break;
    }
    return {u"Nie mogę zapisać danych: folder %1 jest tylko do odczytu.", u"gdy tylko pozwoli on na zapis",
            u"zanim folder nie pozwoli na zapis."};
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

}  // namespace

QString EmergencySuffix() {
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(Now(), y, mo, d, h, mi, s, ms);
    return QStringLiteral(".akz.") + QString::number(y).rightJustified(4, u'0') + twoDigits(mo) + twoDigits(d) + u'.' +
           twoDigits(h) + twoDigits(mi) + twoDigits(s);
}

SaveLedger& SaveLedger::instance() {
    static SaveLedger ledger;
    return ledger;
}

// ---------------------------------------------------------------- refused lists

void SaveLedger::noteRefused(tQmvList* list, const QString& file) {
    for (RefusedList& r : m_refused)
        if (r.list == list) {
            r.file = file;
            return;
        }
    m_refused.push_back({list, file});
}

bool SaveLedger::isRefused(const tQmvList* list) const {
    return std::any_of(m_refused.begin(), m_refused.end(), [list](const RefusedList& r) { return r.list == list; });
}

void SaveLedger::forgetList(const tQmvList* list) {
    std::erase_if(m_refused, [list](const RefusedList& r) { return r.list == list; });
}

// ---------------------------------------------------------------- the session's copies

QString SaveLedger::keep(const QString& file, const QByteArray& bytes) {
    const QString key = absolutePath(file);
    QString kept = m_copies.value(key);
    bool written = false;
    if (!kept.isEmpty()) {
        written = qmvfs::replacePrivateFile(kept, bytes);
    } else {
        const QString folder = EmergencyFolder();
        if (folder.isEmpty()) return QString();
        // A name taken already (a second list of that name this second) gets a number.
        const QString base = folder + QFileInfo(file).fileName() + EmergencySuffix();
        for (int n = 0; n < 100 && !written; ++n) {
            kept = n == 0 ? base : base + u'.' + QString::number(n);
            written = qmvfs::createPrivateFile(kept, bytes);
            if (!written && qmvfs::lastError() != qmvfs::errAlreadyExists) break;
        }
        if (written) {
            m_copies.insert(key, kept);
            record(key, kept, true);
        }
    }
    if (!written) {
        qCWarning(lcBase) << "Keeping the unsaved list of" << file << "in" << kept << "failed";
        return QString();
    }
    return kept;
}

QString SaveLedger::sessionCopy(const QString& file) const { return m_copies.value(absolutePath(file)); }

void SaveLedger::adopt(const QString& file, const QString& copy) {
    const QString key = absolutePath(file);
    m_copies.insert(key, copy);
    record(key, copy, true);
}

void SaveLedger::fileHolds(const QString& file) {
    const QString key = absolutePath(file);
    m_toldWriteFailures.remove(key);
    m_toldUnwritten.remove(key);
    const QString copy = m_copies.take(key);
    if (copy.isEmpty()) return;
    dropRecord(copy);
    if (QFileInfo(copy).isFile() && !qmvfs::removeFile(copy))
        qCWarning(lcBase) << "Removing the copy" << copy << "that" << file << "holds now failed";
}

// ---------------------------------------------------------------- records

void SaveLedger::record(const QString& file, const QString& copy, bool owned) {
    QString value = file;
    if (owned) {
        const QString own = qmvinstance::ownProcessToken();
        if (!own.isEmpty()) value += u'\t' + own;
    }
    WriteRegString(HKCU, kRecordsKey, copy, value);
}

QList<SaveLedger::Record> SaveLedger::records(const QString& file) const {
    const QString key = absolutePath(file);
    QStringList names;
    QList<Record> found;
    if (!GetRegValueNames(HKCU, kRecordsKey, names)) return found;
    for (const QString& name : names) {
        const QString value = ReadRegValue(HKCU, kRecordsKey, name, QString());
        Record rec = parseRecord(name, value);
        // The old form: the file as the name, the copy as the value.
        if (rec.owner.isEmpty() && isCopyName(value) && !isCopyName(name)) rec = {value, name, QString()};
        if (rec.file == key) found << rec;
    }
    std::stable_sort(found.begin(), found.end(), [](const Record& a, const Record& b) {
        return QFileInfo(a.copy).lastModified() > QFileInfo(b.copy).lastModified();
    });
    return found;
}

bool SaveLedger::offerable(const Record& rec) {
    return rec.owner.isEmpty() || !qmvinstance::processAlive(rec.owner);
}

void SaveLedger::dropRecord(const QString& copy) {
    QStringList names;
    if (!GetRegValueNames(HKCU, kRecordsKey, names)) return;
    for (const QString& name : names) {
        if (name == copy) {
            DeleteRegValue(HKCU, kRecordsKey, name);
        } else if (!isCopyName(name) && ReadRegValue(HKCU, kRecordsKey, name, QString()) == copy) {
            DeleteRegValue(HKCU, kRecordsKey, name);  // the old form
        }
    }
}

// ---------------------------------------------------------------- telling

void SaveLedger::queueUnwritten(const QString& file, const QString& kept, bool empty, Cause cause) {
    if (m_closing) return;
    const QString key = absolutePath(file);
    if (m_toldUnwritten.contains(key)) {
        qCWarning(lcBase) << "Saving" << file << "was refused again; kept in" << kept;
        return;
    }
    const QString folder = QFileInfo(file).absolutePath();
    auto it = std::find_if(m_unwritten.begin(), m_unwritten.end(),
                           [&](const Unwritten& u) { return u.folder == folder && u.cause == cause; });
    if (it == m_unwritten.end()) it = m_unwritten.insert(m_unwritten.end(), {folder, cause, {}});
    auto same = std::find_if(it->files.begin(), it->files.end(),
                             [&](const UnwrittenFile& f) { return absolutePath(f.file) == key; });
    if (same == it->files.end())
        it->files.append({file, kept, empty});
    else
        *same = {file, kept, empty};
    if (m_batches == 0) tellUnwritten();
}

void SaveLedger::endBatch() {
    if (--m_batches == 0) tellUnwritten();
}

void SaveLedger::tellUnwritten() {
    const auto pending = std::exchange(m_unwritten, {});
    for (const Unwritten& u : pending) {
        const CauseTexts texts = causeTexts(u.cause);
        QStringList names, kept, lost;
        QString keptFolder;
        for (const UnwrittenFile& f : u.files) {
            m_toldUnwritten.insert(absolutePath(f.file));
            names << QFileInfo(f.file).fileName();
            if (f.empty) continue;
            if (f.kept.isEmpty()) {
                lost << QFileInfo(f.file).fileName();
            } else {
                kept << QFileInfo(f.kept).fileName();
                keptFolder = QFileInfo(f.kept).absolutePath();
            }
        }
        QString body = QStringLiteral("Pliki, których nie zapisałem: ") + names.join(QStringLiteral(", ")) + u'.' + CRLF +
                       QStringLiteral("Ich dane zostają w programie: zapiszę je w tym folderze, %1 (przy kolejnym "
                                      "zapisie lub przy zamykaniu programu).")
                           .arg(QString::fromUtf16(texts.when));
        if (!kept.isEmpty())
            body += CRLF + QStringLiteral("Do tego czasu ich kopie są w folderze %1: ").arg(keptFolder) +
                    kept.join(QStringLiteral(", ")) + u'.';
        if (!lost.isEmpty())
            body += CRLF + QStringLiteral("Nie mogłem zapisać ich kopii nigdzie indziej (%1): są tylko w pamięci "
                                          "programu, nie zamykaj go, %2")
                               .arg(lost.join(QStringLiteral(", ")), QString::fromUtf16(texts.until));
        body += CRLF + QStringLiteral("Do końca pracy programu nie powtórzę tego komunikatu dla tych plików.");
        try {
            ShowInformationParts(QString::fromUtf16(texts.header).arg(u.folder), body);
        } catch (...) {
            qCWarning(lcBase) << "Telling the files" << names << "refused by" << u.folder
                              << "failed:" << ExceptionMessage(std::current_exception());
        }
    }
}

bool SaveLedger::writeFailureTold(const QString& file) const {
    return m_toldWriteFailures.contains(absolutePath(file));
}

void SaveLedger::markWriteFailureTold(const QString& file) { m_toldWriteFailures.insert(absolutePath(file)); }

bool SaveLedger::damagedTold(const QString& state, QString* copy) const {
    const auto it = m_toldDamaged.constFind(state);
    if (it == m_toldDamaged.constEnd()) return false;
    if (copy) *copy = it.value();
    return true;
}

void SaveLedger::markDamagedTold(const QString& state, const QString& copy) { m_toldDamaged.insert(state, copy); }

// ---------------------------------------------------------------- the close

void SaveLedger::handOver() {
    for (auto it = m_copies.cbegin(); it != m_copies.cend(); ++it)
        if (QFileInfo(it.value()).isFile()) record(it.key(), it.value(), false);
    m_copies.clear();
}

// ---------------------------------------------------------------- the private folder

QString EmergencyFolderPath() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty()) state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state + QStringLiteral("/QMV"));
}

QString EmergencyFolder() {
    const QString own = EmergencyFolderPath();
    if (qmvfs::makePrivateFolder(own)) return qmvpaths::withSlash(own);
    // No state folder: one private folder of this session in the temporary folder.
    static QString session;
    if (session.isEmpty() || !qmvfs::isPrivateFolder(session))
        session = qmvfs::makeTempPrivateFolder(QDir::tempPath(), QStringLiteral("QMV-"));
    if (session.isEmpty()) {
        qCWarning(lcBase) << "No private folder for emergency copies:" << own << "and" << QDir::tempPath()
                          << "refused";
        return QString();
    }
    return qmvpaths::withSlash(session);
}
