#include "base/SaveLedger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "base/BaseLog.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvInstanceMarker.h"
#include "platform/QmvPaths.h"
#include "platform/QmvPrivateFiles.h"

namespace {

const QString kRecordsKey = QmvRegKey + QStringLiteral("\\Kopie awaryjne");

// The session's private folder in the temporary folder goes when nothing is in it.
void removeEmptyTempFolder();
// Whether a clean path is a session's private folder in a temporary folder.
bool isSessionFolder(const QString& clean);

QString absolutePath(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

// A copy's name: the list file's name (or its start), ".akz.", then numbers (the date, the time,
// a number for a name taken in the same second).
// Whether anything is at path (a dangling link too).
bool lexists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

// Whether the file starts as list data does: a count, the count again and a zero (16 bits
// each). The uninstaller, which reads no list, takes nothing else for a copy.
bool startsAsListData(const QString& path) {
    QFile f;
    if (!qmvfs::openRegularFile(f, path)) return false;
    const QByteArray head = f.read(6);
    return head.size() == 6 && head.mid(0, 2) == head.mid(2, 2) && head.at(4) == 0 && head.at(5) == 0 &&
           !(quint8(head.at(1)) & 0x80);
}

bool isCopyName(const QString& path) {
    static const QRegularExpression shape(QStringLiteral("^.+\\.akz\\.[0-9]+(\\.[0-9]+)*$"));
    return shape.match(QFileInfo(path).fileName()).hasMatch();
}

// Whether a record's copy is where and what the ledger's copies are: an absolute clean path
// under a copy's name in one of the ledger's folders. Whether it exists is not asked here.
bool copyPlace(const QString& copy) {
    return !copy.isEmpty() && QDir::isAbsolutePath(copy) && QDir::cleanPath(copy) == copy && isCopyName(copy) &&
           SaveLedger::isCopiesFolder(QFileInfo(copy).absolutePath());
}

// A process token: boot:pid:start time.
bool isToken(const QString& s) {
    const QStringList parts = s.split(u':');
    if (parts.size() != 3 || parts[0].isEmpty()) return false;
    bool pid = false, start = false;
    parts[1].toLongLong(&pid);
    parts[2].toLongLong(&start);
    return pid && start;
}

QChar reasonLetter(SaveLedger::Reason reason) { return reason == SaveLedger::Reason::Declined ? u'D' : u'R'; }

// "file<TAB>owner<TAB>R|D", or the older "file<TAB>owner" and "file". The fields are taken
// from the right, so a file whose path holds a tab reads back whole.
SaveLedger::Record parseRecord(const QString& copy, const QString& value) {
    const qsizetype last = value.lastIndexOf(u'\t');
    if (last > 0) {
        const QString tail = value.mid(last + 1);
        if (tail == QStringLiteral("R") || tail == QStringLiteral("D")) {
            const qsizetype prev = value.lastIndexOf(u'\t', last - 1);
            const QString owner = prev >= 0 ? value.mid(prev + 1, last - prev - 1) : QString();
            if (prev >= 0 && (owner.isEmpty() || isToken(owner)))
                return {copy, value.left(prev), owner,
                        tail == QStringLiteral("D") ? SaveLedger::Reason::Declined : SaveLedger::Reason::Refused};
        }
        if (isToken(tail)) return {copy, value.left(last), tail, SaveLedger::Reason::Refused};
    }
    return {copy, value, QString(), SaveLedger::Reason::Refused};
}

// Whether a record's copy is no copy of the ledger's, by what it names: no copy's name or
// place, a link or another user's file at a copy's name.
bool namesNoCopy(const QString& copy) {
    return !copyPlace(copy) || (lexists(copy) && !qmvfs::isOwnRegularFile(copy));
}

// The records in the store (each value's name with its record), as they are: reading changes
// nothing.
QList<QPair<QString, SaveLedger::Record>> storedRecords() {
    QStringList names;
    QList<QPair<QString, SaveLedger::Record>> all;
    if (!GetRegValueNames(HKCU, kRecordsKey, names)) return all;
    for (const QString& name : names) {
        const QString value = ReadRegValue(HKCU, kRecordsKey, name, QString());
        SaveLedger::Record rec = parseRecord(name, value);
        // The oldest form: the file as the name, the copy as the value.
        if (rec.owner.isEmpty() && isCopyName(value) && !isCopyName(name)) rec = {value, name, QString()};
        all.append({name, rec});
    }
    return all;
}

// The records that name one of the ledger's copies, the newest copy first. The others are
// left to dropRecordsNamingNoCopy().
QList<SaveLedger::Record> readRecords() {
    QList<SaveLedger::Record> found;
    for (const auto& [name, rec] : storedRecords())
        if (!namesNoCopy(rec.copy)) found << rec;
    std::stable_sort(found.begin(), found.end(), [](const SaveLedger::Record& a, const SaveLedger::Record& b) {
        return QFileInfo(a.copy).lastModified() > QFileInfo(b.copy).lastModified();
    });
    return found;
}

// The records of file ("": of every file) that name no copy of the ledger's (a store carried
// over, restored or edited by hand, a link or another user's file at a copy's name) go; what
// they name stays as it is.
void dropRecordsNamingNoCopy(const QString& file) {
    for (const auto& [name, rec] : storedRecords()) {
        if ((!file.isEmpty() && rec.file != file) || !namesNoCopy(rec.copy)) continue;
        qCWarning(lcBase) << "The record of" << rec.copy << "names no kept copy of this program; it goes";
        if (!DeleteRegValue(HKCU, kRecordsKey, name)) qCWarning(lcBase) << "Deleting the record" << name << "failed";
    }
}

void deleteRecord(const QString& copy) {
    QStringList names;
    if (!GetRegValueNames(HKCU, kRecordsKey, names)) return;
    for (const QString& name : names) {
        if (name == copy) {
            if (!DeleteRegValue(HKCU, kRecordsKey, name)) qCWarning(lcBase) << "Deleting the record of" << copy << "failed";
        } else if (!isCopyName(name) && ReadRegValue(HKCU, kRecordsKey, name, QString()) == copy) {
            DeleteRegValue(HKCU, kRecordsKey, name);  // the oldest form
        }
    }
}

// Whether no lock can be had for copy now (its folder no longer private): a program may keep it
// unseen, so it is not removed.
bool unlockable(const QString& copy) {
    return qmvinstance::FileLock::probe(copy) == qmvinstance::FileLock::Unavailable;
}

// Whether the regular file of ours at copy holds exactly bytes.
bool holdsBytes(const QString& copy, const QByteArray& bytes) {
    QByteArray held;
    return qmvfs::isOwnRegularFile(copy) && qmvfs::readWholeFile(copy, held) && held == bytes;
}

// Whether copy is still on disk with its record in the store.
bool recordedOnDisk(const QString& copy) {
    return lexists(copy) && !ReadRegValue(HKCU, kRecordsKey, copy, QString()).isEmpty();
}

// Whether a process other than token's that still runs is named by rec.
bool ownerRuns(const SaveLedger::Record& rec, const QString& token) {
    return !rec.owner.isEmpty() && rec.owner != token && qmvinstance::processAlive(rec.owner);
}

SaveLedger::Record recordOf(const QString& copy) {
    const QList<SaveLedger::Record> all = readRecords();
    const auto rec = std::find_if(all.cbegin(), all.cend(), [&](const SaveLedger::Record& r) { return r.copy == copy; });
    return rec == all.cend() ? SaveLedger::Record{copy, {}, {}} : *rec;
}

// Whether a copy that no lock can be had for is gone with its folder (missing, or not a folder
// any more): nobody can be making it, a copy's folder is made before its record.
bool goneWithItsFolder(const QString& copy) {
    const QFileInfo fi(copy);
    return !fi.exists() && !fi.isSymLink() && !QFileInfo(fi.absolutePath()).isDir();
}

SaveLedger* g_current = nullptr;
SaveLedger::StepHook g_stepHook = nullptr;

void atStep(SaveLedger::Step step, const QString& copy) {
    if (g_stepHook) g_stepHook(step, copy);
}
// Every ledger alive (the process's own and those tests make). Never freed: lists freed at
// the program's end still look it up.
std::vector<SaveLedger*>& ledgers() {
    static auto* all = new std::vector<SaveLedger*>;
    return *all;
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

SaveLedger::SaveLedger(const QString& token) : m_token(token.isEmpty() ? qmvinstance::ownProcessToken() : token) {
    ledgers().push_back(this);
}

SaveLedger::~SaveLedger() {
    abandon();
    std::erase(ledgers(), this);
    if (g_current == this) g_current = nullptr;
}

void SaveLedger::listGone(const tQmvList* list) {
    for (SaveLedger* ledger : ledgers()) ledger->forgetList(list);
}

SaveLedger& SaveLedger::instance() {
    if (g_current) return *g_current;
    static SaveLedger ledger;
    return ledger;
}

SaveLedger* SaveLedger::setInstance(SaveLedger* ledger) { return std::exchange(g_current, ledger); }

void SaveLedger::setStepHook(StepHook hook) { g_stepHook = hook; }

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

bool SaveLedger::record(const QString& file, const QString& copy, Reason reason, bool owned) {
    const QString value = file + u'\t' + (owned ? m_token : QString()) + u'\t' + reasonLetter(reason);
    if (WriteRegString(HKCU, kRecordsKey, copy, value)) return true;
    qCWarning(lcBase) << "Recording the copy" << copy << "of" << file << "in the settings store failed";
    return false;
}

bool SaveLedger::makeCopy(const QString& file, const QByteArray& bytes, Reason reason, Kept& made,
                          const QString& replaced) {
    // The state folder, then (its disk full or refusing) the temporary folder.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString folder = attempt == 0 ? EmergencyFolder() : EmergencyTempFolder();
        if (folder.isEmpty() || (attempt == 1 && folder == EmergencyFolder())) continue;
        const QString suffix = EmergencySuffix();
        const int limit = qmvfs::longestName(folder);
        // A name taken already (a second list of that name this second) gets a number. A long
        // list file's name is shortened so the copy's name fits; the record names the file.
        for (int n = 0; n < 100; ++n) {
            const QString name = folder + qmvfs::fitName(limit, QString(), QFileInfo(file).fileName(),
                                                         n == 0 ? suffix : suffix + u'.' + QString::number(n));
            // Never the name of the copy this one replaces, nor of another this program holds,
            // gone from disk or not: the fresh copy would go with it.
            if (name == replaced || holds(name) || QFileInfo(name).exists() || QFileInfo(name).isSymLink()) continue;
            auto lock = std::make_shared<qmvinstance::FileLock>(name);
            const auto state = lock->take();
            if (state == qmvinstance::FileLock::HeldElsewhere) continue;
            if (state == qmvinstance::FileLock::Unavailable)
                qCWarning(lcBase) << "No lock for the new copy" << name << "; no other program will offer it";
            // The record before the copy: a kill between them leaves no copy unrecorded.
            const bool recorded = record(file, name, reason, true);
            atStep(Step::Recorded, name);
            if (qmvfs::createPrivateFile(name, bytes)) {
                made = {name, true, Now(), reason, recorded, lock->held() ? lock : nullptr};
                return true;
            }
            const int error = qmvfs::lastError();
            if (recorded) deleteRecord(name);
            lock->release();
            if (error != qmvfs::errAlreadyExists) break;
        }
        qCWarning(lcBase) << "Keeping the unsaved list of" << file << "in" << folder << "failed";
    }
    removeEmptyTempFolder();
    return false;
}

QString SaveLedger::keep(const QString& file, const QByteArray& bytes, Reason reason) {
    const QString key = absolutePath(file);
    const auto it = m_copies.find(key);
    // A copy whose folder was removed and made again meanwhile may be another program's copy by
    // now: its name is left alone.
    const bool ownName = it != m_copies.end() && ownsName(*it);
    if (it != m_copies.end()) {
        // A copy that holds these very bytes already keeps them, whatever its folder says now.
        if (ownName && (qmvfs::replacePrivateFile(it->copy, bytes) || holdsBytes(it->copy, bytes))) {
            it->current = true;
            it->written = Now();
            if (it->reason != reason || !it->recorded) {
                it->reason = reason;
                it->recorded = record(key, it->copy, reason, true);
            }
            m_toldOnlyInMemory.remove(key);
            return it->copy;
        }
        if (ownName)
            qCWarning(lcBase) << "Rewriting the copy" << it->copy << "of" << file << "failed; making a fresh one";
        else
            qCWarning(lcBase) << "The copy" << it->copy << "of" << file << "went with its folder; making a fresh one";
    }
    Kept made;
    if (makeCopy(key, bytes, reason, made, it != m_copies.end() ? it->copy : QString())) {
        // The older copy goes once the fresh one holds the newer data.
        if (it != m_copies.end()) {
            Kept older = *it;
            m_copies.erase(it);
            if (!ownName) {
                forget(older, false);
            } else {
                discard(older.copy, true);
                // Its folder kept it and the store its record, both refusing: offered later, it
                // would bring back what the user changed since. It takes the newer data in place
                // and stays the copy.
                if (recordedOnDisk(older.copy)) {
                    if (qmvfs::rewritePrivateFileInPlace(older.copy, bytes)) {
                        qCWarning(lcBase) << "The copy" << older.copy << "of" << file
                                          << "could not go; it holds the newer data now";
                        discard(made.copy, true);
                        if (made.lock) made.lock->release();
                        older.current = true;
                        older.written = Now();
                        m_copies.insert(key, older);
                        m_toldOnlyInMemory.remove(key);
                        return older.copy;
                    }
                    qCWarning(lcBase) << "The copy" << older.copy << "of" << file << "could not go and keeps older data";
                }
                if (older.lock) older.lock->release();
            }
        }
        m_copies.insert(key, made);
        m_toldOnlyInMemory.remove(key);
        return made.copy;
    }
    if (it != m_copies.end()) {
        if (!ownName) {
            // Nothing of this program is at that name any more.
            const Kept older = *it;
            m_copies.erase(it);
            forget(older, false);
            tellOnlyInMemory(file, nullptr);
            return QString();
        }
        it->current = false;
        // The older copy is offered later only with its record: tried again now.
        if (!it->recorded) it->recorded = record(key, it->copy, it->reason, true);
        tellOnlyInMemory(file, &*it);
    }
    return QString();
}

void SaveLedger::refresh(const QString& file, const QByteArray& bytes) {
    const auto it = m_copies.find(absolutePath(file));
    if (it == m_copies.end() || !ownsName(*it)) return;
    const QString copy = it->copy;
    if (qmvfs::replacePrivateFile(copy, bytes) ||
        (recordedOnDisk(copy) && qmvfs::rewritePrivateFileInPlace(copy, bytes))) {
        it->current = true;
        it->written = Now();
        return;
    }
    qCWarning(lcBase) << "The copy" << copy << "of" << file << "cannot take the newer data; it goes";
    drop(copy);
}

bool SaveLedger::ownsName(const Kept& kept) { return !kept.lock || kept.lock->stillHeld(); }

void SaveLedger::forget(const Kept& kept, bool ownName) {
    if (ownName) {
        discard(kept.copy, true);
    } else {
        // Its record goes only while nobody has taken the name up.
        qmvinstance::FileLock lock(kept.copy);
        const auto state = lock.take();
        if ((state == qmvinstance::FileLock::Held && !QFileInfo(kept.copy).exists()) ||
            (state == qmvinstance::FileLock::Unavailable && goneWithItsFolder(kept.copy)))
            deleteRecord(kept.copy);
        lock.release();
    }
    if (kept.lock) kept.lock->release();
}

QString SaveLedger::sessionCopy(const QString& file) const {
    const auto it = m_copies.constFind(absolutePath(file));
    return it == m_copies.constEnd() ? QString() : it->copy;
}

bool SaveLedger::sessionCopyCurrent(const QString& file) const {
    const auto it = m_copies.constFind(absolutePath(file));
    return it != m_copies.constEnd() && it->current;
}

TDateTime SaveLedger::sessionCopyTime(const QString& file) const {
    const auto it = m_copies.constFind(absolutePath(file));
    return it == m_copies.constEnd() ? 0 : it->written;
}

bool SaveLedger::sessionCopyRecorded(const QString& file) const {
    const auto it = m_copies.constFind(absolutePath(file));
    return it != m_copies.constEnd() && it->recorded;
}

void SaveLedger::fileHolds(const QString& file) {
    const QString key = absolutePath(file);
    m_toldWriteFailures.remove(key);
    m_toldUnwritten.remove(key);
    m_toldOnlyInMemory.remove(key);
    const auto it = m_copies.find(key);
    if (it == m_copies.end()) return;
    const Kept kept = *it;
    m_copies.erase(it);
    forget(kept, ownsName(kept));
}

// ---------------------------------------------------------------- records and offers

QList<SaveLedger::Record> SaveLedger::records(const QString& file) const {
    const QString key = absolutePath(file);
    QList<Record> found = readRecords();
    found.removeIf([&](const Record& r) { return r.file != key; });
    return found;
}

bool SaveLedger::isCopiesFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty()) return false;
    if (clean == EmergencyFolderPath()) return true;
    // The private folder of another state folder (a start with another XDG_STATE_HOME made
    // it): "QMV", the user's own, private; never a data or program folder.
    if (QFileInfo(clean).fileName() == QStringLiteral("QMV")) {
        for (const QString& other : {qmvpaths::dataDir(), qmvpaths::makerDir(), qmvpaths::programDir()})
            if (clean == QDir::cleanPath(other)) return false;
        return QDir::isAbsolutePath(clean) && qmvfs::isPrivateFolder(clean);
    }
    return isSessionFolder(clean);
}

namespace {

bool isSessionFolder(const QString& clean) {
    // A session's folder in a temporary folder: "QMV-" and six letters or digits.
    static const QRegularExpression session(QStringLiteral("^QMV-[A-Za-z0-9]{6}$"));
    const QFileInfo fi(clean);
    if (!session.match(fi.fileName()).hasMatch()) return false;
    const QString parent = QDir::cleanPath(fi.absolutePath());
    const QStringList temporary{QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                                QDir::cleanPath(qEnvironmentVariable("TMPDIR"))};
    // Made under another temporary folder: ours while it is private to the user.
    return temporary.contains(parent) || qmvfs::isPrivateFolder(clean);
}

}  // namespace

bool SaveLedger::isKeptCopy(const QString& copy) { return copyPlace(copy) && qmvfs::isOwnRegularFile(copy); }

bool SaveLedger::holds(const QString& copy) const {
    return m_claims.contains(copy) ||
           std::any_of(m_copies.cbegin(), m_copies.cend(), [&](const Kept& k) { return k.copy == copy; });
}


bool SaveLedger::keptElsewhere(const Record& rec) const {
    // A process that still runs keeps it, and so does whoever holds its lock.
    return ownerRuns(rec, m_token) || qmvinstance::FileLock::probe(rec.copy) == qmvinstance::FileLock::HeldElsewhere;
}

bool SaveLedger::discard(const QString& copy, bool removeCopy) {
    // The copy first: a kill before its record goes leaves a record without a copy. A copy that
    // cannot be removed loses its record all the same: it is never offered again.
    const bool removed = !removeCopy || !isKeptCopy(copy) || qmvfs::removeFile(copy);
    if (!removed) qCWarning(lcBase) << "Removing the kept copy" << copy << "failed; only its record goes";
    atStep(Step::Removed, copy);
    deleteRecord(copy);
    // Its folder kept it and the store its record, both refusing: offered later, it would bring
    // back what the file has had since. It takes what the file holds, as keep() does, so the
    // next read finds the file holding it already.
    if (!removed && recordedOnDisk(copy)) {
        const QString file = recordOf(copy).file;
        QByteArray held;
        if (!file.isEmpty() && QFileInfo(file).isFile() && qmvfs::readWholeFile(file, held) &&
            qmvfs::rewritePrivateFileInPlace(copy, held))
            qCWarning(lcBase) << "The kept copy" << copy << "and its record could not go; it holds what" << file
                              << "holds now";
        else
            qCWarning(lcBase) << "The kept copy" << copy << "and its record could not go; it keeps older data";
    }
    return removed;
}

bool SaveLedger::claim(const Record& rec) {
    if (m_claims.contains(rec.copy)) return true;
    if (holds(rec.copy)) return false;  // this session's own: its list holds it
    if (!copyPlace(rec.copy)) return false;
    if (ownerRuns(rec, m_token)) return false;
    // The ledger's own folder opened to others: made private again, its copies offered at a
    // later read.
    if (const QString folder = QFileInfo(rec.copy).absolutePath();
        QFileInfo(folder).isDir() && !qmvfs::isPrivateFolder(folder)) {
        qCWarning(lcBase) << "The folder of the kept copy" << rec.copy << "is open to others; not offered now";
        if (!qmvfs::makePrivateFolder(folder)) qCWarning(lcBase) << "The folder of" << rec.copy << "cannot be made private";
        return false;
    }
    auto lock = std::make_shared<qmvinstance::FileLock>(rec.copy);
    switch (lock->take()) {
        case qmvinstance::FileLock::Held:
            m_claims.insert(rec.copy, lock);
            return true;
        case qmvinstance::FileLock::HeldElsewhere:
            return false;
        case qmvinstance::FileLock::Unavailable:
            break;
    }
    if (goneWithItsFolder(rec.copy)) {
        qCWarning(lcBase) << "The kept copy" << rec.copy << "is gone with its folder; its record goes";
        deleteRecord(rec.copy);
        return false;
    }
    // Never offered on its record alone: a later start that can lock it offers it.
    qCWarning(lcBase) << "No lock can be had for the kept copy" << rec.copy << "; it is not offered now";
    return false;
}

void SaveLedger::release(const QString& copy) {
    const auto lock = m_claims.take(copy);
    if (lock) lock->release();
}

void SaveLedger::adopt(const Record& rec) {
    // Another copy read into this list before stays recorded, for the next start to offer.
    leaveForLater(rec.file);
    Kept kept{rec.copy, true, GetFileDate(rec.copy), rec.reason, false, m_claims.take(rec.copy)};
    kept.recorded = record(rec.file, rec.copy, rec.reason, true);
    m_copies.insert(rec.file, kept);
}

void SaveLedger::leaveForLater(const QString& file) {
    const auto it = m_copies.find(absolutePath(file));
    if (it == m_copies.end()) return;
    if (ownsName(*it)) record(it.key(), it->copy, it->reason, false);
    if (it->lock) it->lock->release();
    m_copies.erase(it);
}

bool SaveLedger::keptByRunningProgram(const QString& copy) const {
    return holds(copy) || keptElsewhere(recordOf(copy));
}

bool SaveLedger::drop(const QString& copy, bool removeCopy) {
    if (holds(copy)) {
        const bool gone = discard(copy, removeCopy);
        release(copy);
        for (auto it = m_copies.begin(); it != m_copies.end();) {
            if (it->copy == copy) {
                if (it->lock) it->lock->release();
                it = m_copies.erase(it);
            } else {
                ++it;
            }
        }
        return gone;
    }
    // Another's copy only under its lock, and not while the process its record names runs.
    qmvinstance::FileLock lock(copy);
    const auto state = lock.take();
    if (state == qmvinstance::FileLock::HeldElsewhere || ownerRuns(recordOf(copy), m_token)) {
        qCWarning(lcBase) << "Not dropping the copy" << copy << ": a running program keeps it";
        return false;
    }
    if (state == qmvinstance::FileLock::Unavailable && !goneWithItsFolder(copy)) {
        qCWarning(lcBase) << "Not dropping the copy" << copy << ": no lock can be had for it";
        return false;
    }
    const bool gone = discard(copy, removeCopy);
    lock.release();
    return gone;
}

// ---------------------------------------------------------------- the offer

SaveLedger::Offer::Offer(SaveLedger& ledger, const QString& file, const Reader& read) : m_ledger(ledger) {
    const QString path = absolutePath(file);
    // An exception before the offer is made releases what it claimed so far.
    struct Unmade {
        Offer* offer;
        ~Unmade() {
            if (offer) offer->end();
        }
    } unmade{this};
    dropRecordsNamingNoCopy(path);
    for (const Record& rec : ledger.records(path)) {
        // Asked about already by an offer still open (this read came while its question was).
        if (ledger.m_offered.contains(rec.copy)) continue;
        if (!ledger.claim(rec)) {
            qCInfo(lcBase) << "The copy" << rec.copy << "of" << path << "is not offered: a running program keeps it"
                           << "or no lock can be had";
            continue;
        }
        QByteArray data;
        QString why;
        Read got = Read::NotTheList;
        try {
            got = isKeptCopy(rec.copy) || !QFileInfo(rec.copy).exists() ? read(rec.copy, data, why) : Read::NotTheList;
            if (why.isEmpty() && got == Read::NotTheList) why = QStringLiteral("it is not a regular file of the user");
        } catch (...) {
            ledger.release(rec.copy);
            throw;
        }
        switch (got) {
            case Read::NotTheList:
                // Not the user's list: its record goes, whatever is at that name stays.
                qCWarning(lcBase) << "The kept copy" << rec.copy << "of" << path << "is dropped:" << why;
                ledger.drop(rec.copy, false);
                continue;
            case Read::NotNow:
                qCWarning(lcBase) << "The kept copy" << rec.copy << "of" << path << "is not offered now:" << why;
                ledger.release(rec.copy);
                // Only the ledger's own folder is made private again.
                if (const QString folder = QFileInfo(rec.copy).absolutePath();
                    isCopiesFolder(folder) && !qmvfs::makePrivateFolder(folder))
                    qCWarning(lcBase) << "The folder of" << rec.copy << "cannot be made private";
                continue;
            case Read::Whole:
                break;
        }
        QByteArray onDisk;
        if (QFileInfo(path).isFile() && qmvfs::readWholeFile(path, onDisk) && onDisk == data) {
            qCInfo(lcBase) << "The file" << path << "holds the kept copy" << rec.copy << "already";
            ledger.drop(rec.copy);
            continue;
        }
        if (ledger.unanswered(rec.copy)) {
            ledger.release(rec.copy);
            continue;
        }
        m_copies.push_back({rec, data});
        m_open.insert(rec.copy);
        ledger.m_offered.insert(rec.copy);
    }
    unmade.offer = nullptr;
}

SaveLedger::Offer::~Offer() { end(); }

void SaveLedger::Offer::end() {
    for (const QString& copy : std::as_const(m_open)) m_ledger.release(copy);
    m_open.clear();
    if (m_read) m_ledger.release(std::exchange(m_read, nullptr)->rec.copy);
    for (const Copy& c : m_copies) m_ledger.m_offered.remove(c.rec.copy);
}

SaveLedger::Offer::Took SaveLedger::Offer::take(const Copy& copy, const std::function<bool()>& intoFile) {
    if (!m_open.contains(copy.rec.copy)) return Took::Read;
    // Until intoFile says the file holds it, the copy stays claimed: an exception out of it
    // leaves the copy for a later read.
    const bool written = intoFile && intoFile();
    m_open.remove(copy.rec.copy);
    // A copy read before gives way, recorded as it was.
    if (m_read) m_ledger.release(std::exchange(m_read, nullptr)->rec.copy);
    if (written) {
        m_ledger.drop(copy.rec.copy);
        return Took::Written;
    }
    m_read = &*std::find_if(m_copies.cbegin(), m_copies.cend(),
                            [&](const Copy& c) { return c.rec.copy == copy.rec.copy; });
    return Took::Read;
}

void SaveLedger::Offer::adopt() {
    if (m_read) m_ledger.adopt(std::exchange(m_read, nullptr)->rec);
}

bool SaveLedger::Offer::declined(const Copy& copy) {
    if (!m_open.remove(copy.rec.copy)) return true;
    qCInfo(lcBase) << "The kept copy" << copy.rec.copy << "of" << copy.rec.file << "was declined";
    return m_ledger.drop(copy.rec.copy);
}

void SaveLedger::Offer::left(const Copy& copy) {
    if (!m_open.remove(copy.rec.copy)) return;
    qCInfo(lcBase) << "The offer of the kept copy" << copy.rec.copy << "of" << copy.rec.file << "was left unanswered";
    m_ledger.noteUnanswered(copy.rec.copy);
    m_ledger.release(copy.rec.copy);
}

// ---------------------------------------------------------------- every kept copy

QList<SaveLedger::KeptCopy> SaveLedger::keptCopies() const {
    QList<KeptCopy> found;
    QSet<QString> named;
    for (const Record& r : readRecords()) {
        named.insert(r.copy);
        if (!isKeptCopy(r.copy) || !startsAsListData(r.copy)) continue;
        found << KeptCopy{r.copy, r.file, QFileInfo(r.copy).size(), holds(r.copy) || keptElsewhere(r) || unlockable(r.copy)};
    }
    const QString folder = EmergencyFolderPath();
    if (qmvfs::isPrivateFolder(folder)) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.akz.*")}, QDir::Files | QDir::Hidden | QDir::System,
                                                 QDir::Name)) {
            const QString path = dir.absoluteFilePath(name);
            if (named.contains(path) || !isKeptCopy(path) || !startsAsListData(path)) continue;
            found << KeptCopy{path, QString(), QFileInfo(path).size(),
                              holds(path) || keptElsewhere({path, {}, {}}) || unlockable(path)};
        }
    }
    return found;
}

bool SaveLedger::removeKeptCopy(const QString& copy) {
    if (!isKeptCopy(copy) || !startsAsListData(copy) || holds(copy)) return false;
    // Removed under its lock, so no program takes it up meanwhile.
    qmvinstance::FileLock lock(copy);
    if (lock.take() != qmvinstance::FileLock::Held) return false;
    if (ownerRuns(recordOf(copy), m_token)) return false;
    const bool removed = discard(copy, true);
    lock.release();
    return removed;
}

void SaveLedger::tidyKeptCopies() {
    dropRecordsNamingNoCopy(QString());
    for (const Record& r : readRecords()) {
        if (QFileInfo(r.copy).exists() || QFileInfo(r.copy).isSymLink() || holds(r.copy)) continue;
        qmvinstance::FileLock lock(r.copy);
        const auto state = lock.take();
        if (state == qmvinstance::FileLock::Held || (state == qmvinstance::FileLock::Unavailable && goneWithItsFolder(r.copy)))
            deleteRecord(r.copy);
        lock.release();
    }
    QStringList left;
    if (GetRegValueNames(HKCU, kRecordsKey, left) && left.isEmpty()) DeleteRegKey(HKCU, kRecordsKey);
    const QString folder = EmergencyFolderPath();
    if (qmvfs::isPrivateFolder(folder)) {
        qmvinstance::FileLock::removeStale(folder);
        QDir().rmdir(folder);
    }
    removeEmptyTempFolder();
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
        QStringList names, lost;
        // The copies by the folder they are in (the private folder, or the temporary one).
        QList<QPair<QString, QStringList>> kept;
        for (const UnwrittenFile& f : u.files) {
            m_toldUnwritten.insert(absolutePath(f.file));
            names << QFileInfo(f.file).fileName();
            if (f.empty) continue;
            if (f.kept.isEmpty()) {
                lost << QFileInfo(f.file).fileName();
                continue;
            }
            const QString folder = QFileInfo(f.kept).absolutePath();
            auto in = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == folder; });
            if (in == kept.end()) in = kept.insert(kept.end(), {folder, {}});
            in->second << QFileInfo(f.kept).fileName();
        }
        QString body = QStringLiteral("Pliki, których nie zapisałem: ") + names.join(QStringLiteral(", ")) + u'.' + CRLF +
                       QStringLiteral("Ich dane zostają w programie: zapiszę je w tym folderze, %1 (przy kolejnym "
                                      "zapisie lub przy zamykaniu programu).")
                           .arg(QString::fromUtf16(texts.when));
        if (!kept.isEmpty()) {
            QStringList where;
            for (const auto& [folder, copies] : kept)
                where << QStringLiteral("w folderze %1: ").arg(folder) + copies.join(QStringLiteral(", "));
            body += CRLF + QStringLiteral("Do tego czasu ich kopie są ") + where.join(QStringLiteral("; ")) + u'.';
            for (const auto& [folder, copies] : kept)
                if (InEmergencyTempFolder(folder + u'/' + copies.value(0)))
                    body += CRLF + QStringLiteral("Folder %1 jest folderem tymczasowym: ponowne uruchomienie komputera "
                                                  "może usunąć kopie, które są w nim.")
                                       .arg(folder);
        }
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

void SaveLedger::tellOnlyInMemory(const QString& file, const Kept* older) {
    const QString key = absolutePath(file);
    if (m_closing || m_toldOnlyInMemory.contains(key)) return;
    m_toldOnlyInMemory.insert(key);
    QString body;
    if (older) {
        body = QStringLiteral("Kopia %1 ma dane zapisane %2, bez tych zmian.")
                   .arg(older->copy, FormatDateTime("yyyy-mm-dd hh:nn:ss", older->written)) +
               CRLF;
        if (InEmergencyTempFolder(older->copy))
            body += QStringLiteral("Ta kopia jest w folderze tymczasowym: ponowne uruchomienie komputera może ją usunąć.") +
                    CRLF;
        // An earlier record of it stays where the store refused this one.
        if (!older->recorded && ReadRegValue(HKCU, kRecordsKey, older->copy, QString()).isEmpty())
            body += QStringLiteral("Tej kopii nie zaproponuję sam, bo nie mogłem zapisać jej w ustawieniach programu: aby "
                                   "przywrócić z niej dane, skopiuj ją w miejsce pliku.") +
                    CRLF;
    }
    body += QStringLiteral("Nie zamykaj programu, zanim nie uda się ich zapisać: spróbuję przy kolejnym zapisie i "
                           "przy zamykaniu programu.");
    try {
        ShowInformationParts(QStringLiteral("Najnowszych zmian w pliku %1 nie mogę zapisać ani w nim, ani w kopii "
                                            "awaryjnej: są tylko w pamięci programu.")
                                 .arg(file),
                             body);
    } catch (...) {
        qCWarning(lcBase) << "Telling that" << file << "is only in memory failed:"
                          << ExceptionMessage(std::current_exception());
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

QSet<QString> SaveLedger::handOver() {
    QSet<QString> recorded;
    for (auto it = m_copies.begin(); it != m_copies.end(); ++it) {
        // Recorded now, or still by its earlier record when the store refuses this one.
        if (ownsName(*it) && QFileInfo(it->copy).isFile() &&
            (record(it.key(), it->copy, it->reason, false) ||
             !ReadRegValue(HKCU, kRecordsKey, it->copy, QString()).isEmpty()))
            recorded.insert(it->copy);
        if (it->lock) it->lock->release();
    }
    m_copies.clear();
    for (const auto& lock : std::as_const(m_claims))
        if (lock) lock->release();
    m_claims.clear();
    removeEmptyTempFolder();
    return recorded;
}

void SaveLedger::abandon() {
    for (const Kept& k : std::as_const(m_copies))
        if (k.lock) k.lock->abandon();
    for (const auto& lock : std::as_const(m_claims))
        if (lock) lock->abandon();
    m_copies.clear();
    m_claims.clear();
    m_refused.clear();
}

// ---------------------------------------------------------------- the private folder

QString EmergencyFolderPath() { return QDir::cleanPath(qmvpaths::xdgStateHome() + QStringLiteral("/QMV")); }

namespace {

// The session's private folder in the temporary folder; it goes at the end when empty. The
// session holds an flock on the folder itself while it has it: the kernel gives it back when
// the program ends, killed or not, so a later start's tidying tells a live session's folder
// from one a killed session left.
struct SessionTempFolder {
    QString path;
    QByteArray native;
    int lockFd = -1;
    ~SessionTempFolder() {
        if (!native.isEmpty()) ::rmdir(native.constData());
        if (lockFd >= 0) ::close(lockFd);
    }
};

SessionTempFolder& sessionTempFolder() {
    static SessionTempFolder folder;
    return folder;
}

void removeEmptyTempFolder() {
    SessionTempFolder& folder = sessionTempFolder();
    if (folder.native.isEmpty() || ::rmdir(folder.native.constData()) != 0) return;
    qCInfo(lcBase) << "The empty private folder" << folder.path << "went";
    folder.path.clear();
    folder.native.clear();
    if (folder.lockFd >= 0) ::close(std::exchange(folder.lockFd, -1));
}

// The folder at native, opened without following a link, when it is the very folder seen at
// that name; -1 otherwise.
int openSameFolder(const QByteArray& native, const struct stat& seen) {
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_ino != seen.st_ino || st.st_dev != seen.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A fresh private folder of this session in temp, held by its flock; "" when none can be had.
QString makeSessionFolder(const QString& temp, int& lockFd) {
    // A tidying of another start may take an empty folder between its making and its lock.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QString made = qmvfs::makeTempPrivateFolder(temp, QStringLiteral("QMV-"));
        if (made.isEmpty()) return QString();
        const QByteArray native = QFile::encodeName(made);
        struct stat seen;
        if (::lstat(native.constData(), &seen) != 0) continue;
        const int fd = openSameFolder(native, seen);
        if (fd < 0) continue;
        struct stat now;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(native.constData(), &now) == 0 &&
            now.st_ino == seen.st_ino && now.st_dev == seen.st_dev) {
            lockFd = fd;
            return made;
        }
        ::close(fd);
        ::rmdir(native.constData());
    }
    return QString();
}

}  // namespace

void RemoveAbandonedTempFolders() {
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QDir::isAbsolutePath(temp) || !QFileInfo(temp).isDir()) return;
    static const QRegularExpression session(QStringLiteral("^QMV-[A-Za-z0-9]{6}$"));
    const QString own = QDir::cleanPath(sessionTempFolder().path);
    for (const QString& name : QDir(temp).entryList({QStringLiteral("QMV-*")}, QDir::Dirs | QDir::Hidden |
                                                                                 QDir::System | QDir::NoDotAndDotDot)) {
        if (!session.match(name).hasMatch()) continue;
        const QString path = QDir::cleanPath(temp + u'/' + name);
        if (path == own) continue;
        // Only a real folder of the user's own, private as a session makes it.
        const QByteArray native = QFile::encodeName(path);
        struct stat seen;
        if (::lstat(native.constData(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != ::geteuid() ||
            (seen.st_mode & 07777) != 0700)
            continue;
        const int fd = openSameFolder(native, seen);
        if (fd < 0) continue;
        // A running session holds its folder's lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // What killed programs left of their locks goes; a copy keeps the folder.
            qmvinstance::FileLock::removeStale(path);
            if (::rmdir(native.constData()) == 0)
                qCInfo(lcBase) << "The empty private folder" << path << "of an ended session went";
        }
        ::close(fd);
    }
}

QString EmergencyTempFolder() {
    QString& session = sessionTempFolder().path;
    // Only in a temporary folder that exists: never beside it, nor at the root.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QDir::isAbsolutePath(temp) || !QFileInfo(temp).isDir()) {
        qCWarning(lcBase) << "No temporary folder for emergency copies:" << qEnvironmentVariable("TMPDIR");
        return QString();
    }
    if (session.isEmpty() || !qmvfs::isPrivateFolder(session) ||
        QFileInfo(session).absolutePath() != QDir(temp).absolutePath()) {
        removeEmptyTempFolder();
        SessionTempFolder& folder = sessionTempFolder();
        if (folder.lockFd >= 0) ::close(std::exchange(folder.lockFd, -1));
        session = makeSessionFolder(temp, folder.lockFd);
        folder.native = QFile::encodeName(session);
    }
    if (session.isEmpty()) {
        qCWarning(lcBase) << "No private folder for emergency copies in" << QDir::tempPath();
        return QString();
    }
    return qmvpaths::withSlash(session);
}

QString EmergencyFolder() {
    const QString own = EmergencyFolderPath();
    if (qmvfs::makePrivateFolder(own)) return qmvpaths::withSlash(own);
    // No state folder: one private folder of this session in the temporary folder.
    return EmergencyTempFolder();
}

bool InEmergencyTempFolder(const QString& copy) {
    const QString folder = QDir::cleanPath(QFileInfo(copy).absolutePath());
    return folder != EmergencyFolderPath() && isSessionFolder(folder);
}
