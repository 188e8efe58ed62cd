#include "base/QmvList.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <functional>
#include <new>
#include <utility>

#include "base/BaseLog.h"
#include "base/Cp1250.h"
#include "base/KopieZapasowe.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvCursors.h"
#include "base/QmvEndpoints.h"
#include "base/QmvFiles.h"
#include "base/QmvWarning.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"
#include "platform/QmvPrivateFiles.h"
#include "base/QmvRegistry.h"
#include "base/SaveLedger.h"
#include "base/SysFormat.h"

QString LastListError;

QMV_IMPLEMENT_CLASS(tQmvList, QmvPersistent)
QMV_IMPLEMENT_CLASS(tQmvSortedList, tQmvList)

namespace {

tQmvList* g_tempList = nullptr;
TStringList* g_tempStrings = nullptr;

struct ListGlobalsCleanup {
    ~ListGlobalsCleanup() { FreeListGlobals(); }
} g_listGlobalsCleanup;

[[noreturn]] void indexError(int index) {
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QString exceptionText(const std::exception& e) {
    if (auto* q = dynamic_cast<const QmvError*>(&e)) return q->message();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("Out of memory");
    return QString::fromUtf8(e.what());
}

bool fileExists(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() && !fi.isDir();
}

QString absolutePath(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

bool sameFile(const QString& a, const QString& b) {
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool sameFolderPath(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The log of the shrink guard, in the data folder.
const QString kShrinkLog = QStringLiteral("exce.txt");

// An existing file in folder whose name passes the filter and whose bytes are these ("" when
// none is).
QString copyWithBytes(const QString& folder, const QString& filter, const QByteArray& bytes,
                      const std::function<bool(const QString&)>& accept = {}) {
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList({filter}, QDir::Files, QDir::Time)) {
        if (fi.size() != bytes.size() || (accept && !accept(fi.fileName()))) continue;
        QByteArray other;
        if (qmvfs::readWholeFile(fi.absoluteFilePath(), other) && other == bytes) return fi.absoluteFilePath();
    }
    return QString();
}

// What is said of a pipe, a device or a socket at a list file's name.
QString notAFileText() { return QStringLiteral("to nie jest zwykły plik, lecz potok, urządzenie lub gniazdo"); }

// The final message of a failed save.
QString saveFailureText() {
    return QStringLiteral("Niestety, zapisanie danych nie było możliwe. Być może podałeś nieprawidłową ścieżkę.") +
           CRLF + QStringLiteral("Zerknij do Działu Pomocy Technicznej na ") + AdresWWWProducenta +
           QStringLiteral(", aby dowiedzieć się więcej.") + CRLF + LastListError;
}

}  // namespace

QString writeFailureText(const QString& fileName, int code) {
    const QString folder = QFileInfo(fileName).absolutePath();
    switch (code) {
        case qmvfs::errAccessDenied:
            if (QFileInfo(folder).isDir() && !qmvfs::canWriteIn(folder))
                return QStringLiteral("Nie mogę zapisać pliku %1: folder %2 jest tylko do odczytu.")
                    .arg(fileName, folder);
            if (qmvfs::isReadOnly(fileName))
                return QStringLiteral("Nie mogę zapisać pliku %1: plik jest tylko do odczytu.").arg(fileName);
            return QStringLiteral("Nie mogę zapisać pliku %1: brak dostępu.").arg(fileName);
        case qmvfs::errDiskFull:
            return QStringLiteral("Nie mogę zapisać pliku %1: brak miejsca na dysku.").arg(fileName);
        case qmvfs::errFileTooLarge:
            return QStringLiteral("Nie mogę zapisać pliku %1: plik jest za duży.").arg(fileName);
        case qmvfs::errPathNotFound:
        case qmvfs::errFileNotFound:
            return QStringLiteral("Nie mogę zapisać pliku %1: folder %2 nie istnieje.").arg(fileName, folder);
        default:
            return QStringLiteral("Nie mogę zapisać pliku %1 (błąd systemowy nr %2).").arg(fileName).arg(code);
    }
}

namespace {

// "rrrr-mm-dd gg:mm:ss" of a file's modification time.
QString fileTimeText(const QString& path) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", GetFileDate(path)); }

// Whether a copy of path kept aside by a program no longer running waits to be offered.
bool keptCopyWaiting(const QString& path) {
    SaveLedger& ledger = SaveLedger::instance();
    if (!ledger.sessionCopy(path).isEmpty()) return false;
    const QList<SaveLedger::Record> records = ledger.records(path);
    return std::any_of(records.begin(), records.end(), [&](const SaveLedger::Record& r) {
        return fileExists(r.copy) && !ledger.unanswered(r.copy) && !ledger.keptByRunningProgram(r.copy);
    });
}

}  // namespace

// ---------------------------------------------------------------- the list of pointers

tQmvList::~tQmvList() {
    SaveLedger::listGone(this);
    try {
        FreeAll();
    } catch (...) {
        qCWarning(lcBase) << "Freeing the items of a list failed:" << ExceptionMessage(std::current_exception());
    }
}

QmvPersistent* tQmvList::Items(int index) const {
    if (index < 0 || index >= Count()) indexError(index);
    return m_items[size_t(index)];
}

void tQmvList::SetItem(int index, QmvPersistent* item) {
    if (index < 0 || index >= Count()) indexError(index);
    m_items[size_t(index)] = item;
}

int tQmvList::Add(QmvPersistent* item) {
    m_items.push_back(item);
    return Count() - 1;
}

void tQmvList::Insert(int index, QmvPersistent* item) {
    if (index < 0 || index > Count()) indexError(index);
    m_items.insert(m_items.begin() + index, item);
}

void tQmvList::Delete(int index) {
    if (index < 0 || index >= Count()) indexError(index);
    m_items.erase(m_items.begin() + index);
}

int tQmvList::IndexOf(const QmvPersistent* item) const {
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

int tQmvList::Remove(const QmvPersistent* item) {
    const int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
}

int tQmvList::RemoveAll(const QmvPersistent* item) {
    return int(std::erase(m_items, item));
}

QmvPersistent* tQmvList::Extract(const QmvPersistent* item) {
    const int i = IndexOf(item);
    if (i < 0) return nullptr;
    QmvPersistent* p = m_items[size_t(i)];
    Delete(i);
    return p;
}

void tQmvList::Exchange(int index1, int index2) {
    if (index1 < 0 || index1 >= Count()) indexError(index1);
    if (index2 < 0 || index2 >= Count()) indexError(index2);
    std::swap(m_items[size_t(index1)], m_items[size_t(index2)]);
}

void tQmvList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    if (newIndex < 0 || newIndex >= Count()) indexError(newIndex);
    QmvPersistent* p = Items(curIndex);
    m_items.erase(m_items.begin() + curIndex);
    m_items.insert(m_items.begin() + newIndex, p);
}

void tQmvList::Pack() { std::erase(m_items, nullptr); }

void tQmvList::SetCapacity(int capacity) {
    if (capacity < Count()) throw EListError(QStringLiteral("List capacity out of bounds (%1)").arg(capacity));
    m_items.reserve(size_t(capacity));
}

void tQmvList::Sort(const std::function<int(QmvPersistent*, QmvPersistent*)>& compare) {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](QmvPersistent* a, QmvPersistent* b) { return compare(a, b) < 0; });
}

void tQmvList::FreeItem(int index) {
    QmvPersistent* p = Items(index);
    m_items.erase(m_items.begin() + index);
    if (m_owns) delete p;
}

void tQmvList::FreeAll() {
    Pack();
    std::vector<QmvPersistent*> items;
    items.swap(m_items);
    if (!m_owns) return;
    // Each freed object leaves TempList on its way (QmvPersistent's destructor).
    for (QmvPersistent* p : items) delete p;
}

// ---------------------------------------------------------------- the list's operations

QmvPersistent* tQmvList::FirstThat(TListDirection direction, const TestMethod& test) {
    if (direction == dirFirstToLast) {
        for (int i = 0; i < Count(); ++i)
            if (test(m_items[size_t(i)])) return m_items[size_t(i)];
    } else if (direction == dirLastToFirst) {
        for (int i = Count() - 1; i >= 0; --i) {
            if (i >= Count()) continue;
            if (test(m_items[size_t(i)])) return m_items[size_t(i)];
        }
    }
    return nullptr;
}

void tQmvList::ForEach(TListDirection direction, const ActionMethod& action) {
    if (direction == dirFirstToLast) {
        for (int i = 0; i < Count(); ++i) action(m_items[size_t(i)]);
    } else if (direction == dirLastToFirst) {
        for (int i = Count() - 1; i >= 0; --i)
            if (i < Count()) action(m_items[size_t(i)]);
    }
}

QmvPersistent* tQmvList::FirstThatProc(TestProc test, TListDirection direction) {
    return FirstThat(direction, [test](QmvPersistent* p) { return test(p); });
}

void tQmvList::ForEachProc(ActionProc action, TListDirection direction) {
    ForEach(direction, [action](QmvPersistent* p) { action(p); });
}

void tQmvList::Load(tQmvStream& S) {
    const tQmvStream::NestingGuard nesting(S);
    m_loadDeclared = 0;
    m_loadCutItem = nullptr;
    const int16_t count = S.ReadInt16();
    S.ReadInt16();  // the count again
    S.ReadInt16();  // zero
    m_loadDeclared = count;
    if (count > 0) m_items.reserve(m_items.size() + size_t(count));
    for (int i = 0; i < count; ++i) {
        const int shortReads = S.ShortReads();
        std::unique_ptr<QmvPersistent> item = S.Get();
        // A plain read inside the item came short: the data ended inside it.
        if (S.ShortReads() != shortReads && !m_loadCutItem) m_loadCutItem = item.get();
        m_items.push_back(item.get());
        item.release();
    }
}

void tQmvList::Store(tQmvStream& S) {
    if (Count() > 32767) throw ERangeError(kRangeCheckError);
    const int16_t count = int16_t(Count());
    S.WriteInt16(count);
    S.WriteInt16(count);
    S.WriteInt16(0);
    for (QmvPersistent* p : m_items) S.Put(p);
}

void tQmvSortedList::Load(tQmvStream& S) {
    tQmvList::Load(S);
    uint8_t flag;
    if (S.Read(&flag, 1) == 1) SortedFlag = flag;
}

void tQmvSortedList::Store(tQmvStream& S) {
    tQmvList::Store(S);
    S.WriteByte(SortedFlag);
}

// ---------------------------------------------------------------- list files

void tQmvList::OpenFromFile(TDataFileKind kind, QString& fileName) {
    const CursorGuard cursor(crREAD);
    Kind = kind;
    // A file whose path was never remembered is met for the first time: its empty list is made
    // without a question, in a data folder made when missing.
    const bool firstTime = !DataFilePathRemembered(kind);
    fileName = LocateDataFile(kind, fileName);
    // A file never written, whose data an earlier session kept aside: offered first.
    if (const QString found = qmvfs::resolveCase(fileName); !fileExists(found) && keptCopyWaiting(found)) {
        try {
            LoadFromFile(fileName, false);
        } catch (...) {
            qCWarning(lcBase) << "Opening the kept copy of" << fileName
                              << "failed:" << ExceptionMessage(std::current_exception());
        }
        const bool written = fileExists(qmvfs::resolveCase(fileName));
        if (written && firstTime) RememberDataFilePath(kind, FileName);
        if (written || Count() > 0) return;
    }
    if (fileExists(qmvfs::resolveCase(fileName))) {
        try {
            LoadFromFile(fileName, false);
        } catch (...) {
            qCWarning(lcBase) << "Opening the list file" << fileName
                              << "failed:" << ExceptionMessage(std::current_exception());
        }
    } else if (IsReferenceDataKind(kind)) {
    } else if (firstTime) {
        const QString folder = QFileInfo(fileName).absolutePath();
        if (sameFolderPath(folder, DefaultDataDir())) QDir().mkpath(folder);
        if (SaveToFile(fileName, true)) RememberDataFilePath(kind, FileName);
    } else {
        const QString text = fileName + QStringLiteral(": Nie powiodła się inicjalizacja ") +
                             QStringLiteral("bazy danych. Zapewne pliku nie ma jeszcze na dysku.") + CRLF +
                             QStringLiteral("Plik danych zostanie teraz utworzony. ") +
                             QStringLiteral("Następnym razem zostanie odczytany automatycznie.");
        // A ticked box holds for the day only.
        const QString key = QStringLiteral("plikInit") + QString::number(DateOf(Date()));
        if (ShowWarningOnce(text, key)) SaveToFile(fileName, true);
    }
}

namespace {

// The largest kept copy that is read for an offer: far above any list file.
constexpr qint64 kMaxKeptCopySize = qint64(256) << 20;

}  // namespace

tQmvList::KeptCopyRead tQmvList::readKeptCopy(const QString& copy, QByteArray& bytes, QString& why) const {
    qmvfs::ReadRefusal refusal = qmvfs::ReadRefusal::None;
    if (!qmvfs::readPrivateFile(copy, kMaxKeptCopySize, bytes, why, &refusal))
        return refusal == qmvfs::ReadRefusal::Transient ? KeptCopyRead::NotNow : KeptCopyRead::NotTheList;
    // Whole list data of this list's class, to its last byte.
    try {
        std::unique_ptr<QmvPersistent> blank(ClassType().makeBlank ? ClassType().makeBlank() : nullptr);
        auto* probe = dynamic_cast<tQmvList*>(blank.get());
        if (!probe) {
            why = QStringLiteral("no list of its kind can be made");
            return KeptCopyRead::NotNow;
        }
        tQmvStream stream(bytes);
        probe->Load(stream);
        if (probe->m_loadCutItem || stream.Remaining() > 0) {
            why = QStringLiteral("it does not hold whole list data");
            return KeptCopyRead::NotTheList;
        }
    } catch (const std::bad_alloc&) {
        why = QStringLiteral("out of memory");
        return KeptCopyRead::NotNow;
    } catch (const std::exception& e) {
        why = QStringLiteral("it does not hold list data: ") + exceptionText(e);
        return KeptCopyRead::NotTheList;
    }
    return KeptCopyRead::Whole;
}

namespace {

// "Kopia yymmdd-hhnnss name" beside path, or with " (2)", " (3)"… after the time when that
// name is taken; a long name shortened so the whole fits.
QString oldFileName(const QString& path, int n) {
    const QFileInfo fi(path);
    const QString stamp = FormatDateTime("yymmdd-hhnnss", Now());
    const QString head =
        QStringLiteral("Kopia ") + stamp + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + u' ';
    // A name too long for the folder is shortened before its extension, which stays.
    const QString ext = fi.suffix().isEmpty() || fi.suffix().size() > 8 || fi.completeBaseName().isEmpty()
                            ? QString()
                            : u'.' + fi.suffix();
    const QString name = fi.fileName().chopped(ext.size());
    return fi.absolutePath() + u'/' + qmvfs::fitName(fi.absolutePath(), head, name, ext);
}

QString freeOldFileName(const QString& path) {
    for (int n = 1; n < 100; ++n) {
        const QString name = oldFileName(path, n);
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink()) return name;
    }
    return oldFileName(path, 100);
}

// Keeps path's bytes in a file of a free name beside it, made only under a name nobody took
// meanwhile (another program answering Tak the same second); its mode and time as path's.
bool keepOldFile(const QString& path, QString& old) {
    QByteArray bytes;
    if (!qmvfs::readWholeFile(path, bytes)) return false;
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 && !old.isEmpty() ? old : freeOldFileName(path);
        if (qmvfs::createPrivateFile(name, bytes)) {
            QFile::setPermissions(name, QFile::permissions(path));
            qmvfs::copyFileTime(path, name);
            old = name;
            return true;
        }
        if (qmvfs::lastError() != qmvfs::errAlreadyExists) return false;
    }
    return false;
}

QString copyLine(const QString& copy) {
    return copy + QStringLiteral(" (zapisana ") + fileTimeText(copy) + u')';
}

// What a message naming copies says of those in the temporary folder.
QString tempFolderNote(const QStringList& copies) {
    QStringList temporary;
    for (const QString& copy : copies)
        if (InEmergencyTempFolder(copy)) temporary << copy;
    if (temporary.isEmpty()) return QString();
    return (temporary.size() == 1
                ? QStringLiteral("Kopia %1 jest w folderze tymczasowym: ponowne uruchomienie komputera może ją usunąć.")
                : QStringLiteral("Kopie %1 są w folderze tymczasowym: ponowne uruchomienie komputera może je usunąć."))
        .arg(temporary.join(QStringLiteral(", ")));
}

// The question offering a kept copy of a list file: what it is, and what each answer does.
struct KeptCopyQuestion {
    QString path;
    SaveLedger::Record rec;
    bool exists = false;    // the file exists
    bool writable = false;  // its folder takes writes now
    QString old;            // where Tak keeps the file as it is
    QStringList others;     // the copies asked about after this one
    QString takenIntoFile;  // a copy whose data the file got in this read
    QString readFrom;       // a copy the list is read from already

    QString header() const {
        const bool older = exists && GetFileDate(rec.copy) <= GetFileDate(path);
        // A copy older than its file does not hold the last changes: it says it is older.
        const QString where =
            rec.reason == SaveLedger::Reason::Declined
                ? QStringLiteral("Zmiany w pliku %1, których na Twoje życzenie nie zapisałem w nim, są w kopii awaryjnej")
            : older ? QStringLiteral("Zmiany w pliku %1, których nie udało się w nim zapisać, są w kopii awaryjnej")
                    : QStringLiteral("Ostatnich zmian w pliku %1 nie udało się w nim zapisać: są w kopii awaryjnej");
        const QString age = !exists ? QString()
                            : older ? QStringLiteral(", starszej niż plik")
                                    : QStringLiteral(", nowszej niż plik");
        return where.arg(QFileInfo(path).fileName()) + age + QStringLiteral(". Czy przywrócić dane z tej kopii?");
    }

    QString body() const {
        QString body = QStringLiteral("plik: ") + path +
                       (exists ? QStringLiteral(" (zapisany ") + fileTimeText(path) + u')'
                               : QStringLiteral(" (nie istnieje)")) +
                       CRLF + QStringLiteral("kopia: ") + copyLine(rec.copy) + CRLF;
        if (!others.isEmpty()) {
            QStringList lines;
            for (const QString& other : others) lines << copyLine(other);
            body += QStringLiteral("Ten plik ma też inne kopie, o które zapytam po tej: ") +
                    lines.join(QStringLiteral(", ")) + u'.' + CRLF;
        }
        if (!writable) {
            body += QStringLiteral("Folder %1 nie pozwala teraz na zapis. Jeśli odpowiesz Tak, program będzie pracował "
                                   "na danych z kopii i zapisze je w pliku, gdy tylko folder na to pozwoli")
                        .arg(QFileInfo(path).absolutePath()) +
                    (exists ? QStringLiteral(" (obecną zawartość pliku zachowam wtedy w pliku „Kopia …” obok niego)")
                            : QString()) +
                    QStringLiteral("; do tego czasu kopia zostaje i zaproponuję ją znowu przy następnym uruchomieniu.");
        } else if (exists) {
            body += QStringLiteral("Jeśli odpowiesz Tak, plik dostanie dane z kopii, a jego obecna zawartość") +
                    (takenIntoFile.isEmpty() ? QString()
                                             : QStringLiteral(" (z danymi z kopii %1)").arg(takenIntoFile)) +
                    QStringLiteral(" zostanie zachowana w pliku ") + old + u'.';
        } else {
            body += QStringLiteral("Jeśli odpowiesz Tak, plik dostanie dane z kopii.");
        }
        // The copy taken before, in a folder that refused it: what Tak does to it.
        if (!readFrom.isEmpty())
            body += u' ' + QStringLiteral("Dane z kopii %1, na których program już pracuje, zostaną wtedy tylko w niej; "
                                          "zaproponuję ją przy następnym uruchomieniu.")
                               .arg(readFrom);
        if (const QString note = tempFolderNote({rec.copy}); !note.isEmpty()) body += CRLF + note;
        return body + CRLF +
               QStringLiteral("Jeśli odpowiesz Nie, plik zostanie bez zmian, a ta kopia zostanie usunięta; nie zapytam "
                              "o nią więcej.") +
               CRLF +
               QStringLiteral("Jeśli zamkniesz to okienko bez odpowiedzi, zapytam o tę kopię przy następnym "
                              "uruchomieniu programu.");
    }
};

}  // namespace

struct tQmvList::KeptCopyOffer {
    KeptCopyOffer(tQmvList& list, SaveLedger& ledger, const QString& file, const SaveLedger::Offer::Reader& read)
        : list(list), offer(ledger, file, read) {}
    ~KeptCopyOffer() { list.m_readingKeptCopy = false; }
    tQmvList& list;
    SaveLedger::Offer offer;
};

bool tQmvList::takeKeptCopy(const QString& path, std::unique_ptr<KeptCopyOffer>& held, QByteArray& bytes) {
    SaveLedger& ledger = SaveLedger::instance();
    if (!ledger.sessionCopy(path).isEmpty()) return false;  // kept in this session: the list holds it
    using Offer = SaveLedger::Offer;
    // Whatever ends the questions, the copies not answered are released with the offer.
    held = std::make_unique<KeptCopyOffer>(*this, ledger, path, [this](const QString& copy, QByteArray& data, QString& why) {
        switch (readKeptCopy(copy, data, why)) {
            case KeptCopyRead::Whole:
                return Offer::Read::Whole;
            case KeptCopyRead::NotNow:
                return Offer::Read::NotNow;
            case KeptCopyRead::NotTheList:
                break;
        }
        return Offer::Read::NotTheList;
    });
    Offer& offer = held->offer;
    const std::vector<Offer::Copy>& copies = offer.copies();
    if (copies.empty()) return false;

    const QString folder = QFileInfo(path).absolutePath();
    QString takenIntoFile;  // the copy whose data the file got in this read
    QString readFrom;       // the copy the list is to be read from
    for (size_t i = 0; i < copies.size(); ++i) {
        const Offer::Copy& copy = copies[i];
        const SaveLedger::Record& rec = copy.rec;
        KeptCopyQuestion q;
        q.path = path;
        q.rec = rec;
        q.exists = fileExists(path);
        q.writable = qmvfs::canWriteIn(folder);
        q.old = q.exists && q.writable ? freeOldFileName(path) : QString();
        for (size_t j = i + 1; j < copies.size(); ++j) q.others << copies[j].rec.copy;
        q.takenIntoFile = takenIntoFile;
        q.readFrom = readFrom;
        const TExplicitAnswer answer = ShowWarningPartsExplicit(q.header(), q.body());
        if (answer == TExplicitAnswer::None) {
            // Only Nie ends an offer.
            offer.left(copy);
            continue;
        }
        if (answer == TExplicitAnswer::No) {
            if (!offer.declined(copy))
                ShowInformationParts(QStringLiteral("Nie mogę usunąć kopii awaryjnej %1.").arg(rec.copy),
                                     QStringLiteral("Plik %1 zostaje bez zmian, a tej kopii nie zaproponuję więcej; "
                                                    "możesz ją usunąć sam.")
                                         .arg(path));
            continue;
        }
        // Until the file holds the copy's data, the list read from it is refused like any other,
        // and the copy stays recorded. What the file holds when it finally takes the data is
        // kept beside it first.
        // A pipe or a device at the name never takes them: nothing is promised of it.
        const QString later =
            (qmvfs::isSpecialFile(path)
                 ? QStringLiteral("Dane z kopii %1 odczytam bez zapisywania ich w pliku: w jego miejscu jest potok, "
                                  "urządzenie lub gniazdo, więc niczego w nim nie zapiszę, a kopia zostaje.")
                 : QStringLiteral("Dane z kopii %1 odczytam bez zapisywania ich w pliku; zapiszę je w nim "
                                  "przy kolejnym zapisie lub przy zamykaniu programu, a do tego czasu "
                                  "kopia zostaje."))
                .arg(rec.copy);
        // The file as it is now: another program may have made it while the question was open.
        const bool exists = fileExists(path);
        if (!q.writable) qCInfo(lcBase) << "Reading" << rec.copy << "for" << path << "in a folder that refuses writes";
        const auto intoFile = [&] {
            QString old = q.old;
            if (exists && !keepOldFile(path, old)) {
                ShowInformationParts(QStringLiteral("Nie mogę zachować pliku %1 w kopii %2.").arg(path, old),
                                     QStringLiteral("Plik zostaje bez zmian. ") + later);
                return false;
            }
            // Written before anything is shown: another program's save while a message is open
            // is never overwritten.
            const bool written = qmvfs::writeWholeFile(path, copy.bytes);
            const int writeError = qmvfs::lastError();
            if (exists && old != q.old)
                ShowInformation(QStringLiteral("Obecną zawartość pliku %1 zachowałem w pliku %2.").arg(path, old));
            if (!written) {
                ShowInformationParts(writeFailureText(path, writeError), later);
                return false;
            }
            // Another program saved while the message was open: the copy stays until the file
            // holds its data, and the list takes them from the copy.
            QByteArray now;
            if (!qmvfs::readWholeFile(path, now) || now != copy.bytes) {
                qCWarning(lcBase) << "The file" << path << "changed after" << rec.copy << "was written into it";
                ShowInformationParts(
                    QStringLiteral("Inny program zapisał plik %1, zanim skończyłem przywracać w nim dane z kopii "
                                   "awaryjnej.")
                        .arg(path),
                    later);
                return false;
            }
            return true;
        };
        if (offer.take(copy, q.writable ? std::function<bool()>(intoFile) : nullptr) == Offer::Took::Written) {
            // The file holds the copy's data; a copy read before gives way to it.
            takenIntoFile = rec.copy;
            readFrom.clear();
            bytes.clear();
        } else {
            readFrom = rec.copy;
            bytes = copy.bytes;
        }
        m_readingKeptCopy = !readFrom.isEmpty();
    }
    m_keepFileOnWrite = !readFrom.isEmpty();
    return !readFrom.isEmpty();
}

bool tQmvList::LoadFromFile(const QString& fileName, bool onlyIfEmpty) {
    if (onlyIfEmpty && Count() > 0) return true;
    LastListError.clear();
    const QString path = qmvfs::resolveCase(fileName);
    QByteArray kept;
    std::unique_ptr<KeptCopyOffer> offer;
    const bool fromCopy = takeKeptCopy(path, offer, kept);
    if (!fromCopy) offer.reset();
    if (!fromCopy && !fileExists(path)) {
        m_sawNoFile = absolutePath(path);
        return false;
    }
    tQmvStream stream(kept);
    // The print of the file's bytes, taken while they are fresh in the processor's cache: after
    // the items are made from them, a second pass over them comes from memory.
    qmvfs::ContentPrint print;
    try {
        if (!fromCopy) {
            stream.LoadFromFile(path);
            print = qmvfs::contentPrint(stream.View());
        }
    } catch (const std::exception& e) {
        // A pipe or a device at the file's name is refused unread, as a damaged file is.
        const bool special = qmvfs::lastError() == qmvfs::errBadFileType || qmvfs::isSpecialFile(path);
        LastListError = special ? notAFileText() : exceptionText(e);
        if (!sameFile(m_unreadFile, path)) m_unreadDeclined = false;
        m_unreadFile = path;
        m_unreadDeclared = -1;
        m_unreadRead = 0;
        m_unreadCopy.clear();
        // Nothing of the file was read: the list as it is counts as unchanged since, so a later
        // read of the file is not held back by it.
        m_unreadBytes = itemBytes();
        qCWarning(lcBase) << "Reading the list file" << path << "failed:" << LastListError;
        if (special) reportDamagedFile(path);
        return false;
    }
    const int before = Count();
    bool whole = true;
    try {
        Load(stream);
        if (m_loadCutItem) {
            whole = false;
            LastListError = kStreamReadError;
        }
    } catch (const std::exception& e) {
        LastListError = exceptionText(e);
        whole = false;
    }
    if (!whole) {
        // The items read before the error stay; one the data ended inside was not read whole.
        if (m_loadCutItem && Count() > before && m_items.back() == m_loadCutItem) {
            m_items.pop_back();
            if (m_owns) delete m_loadCutItem;
        }
        m_loadCutItem = nullptr;
        if (!sameFile(m_unreadFile, path)) m_unreadDeclined = false;
        m_unreadFile = path;
        m_unreadDeclared = m_loadDeclared;
        m_unreadRead = Count() - before;
        m_unreadBytes = itemBytes();
        reportDamagedFile(path);
        return false;
    }
    if (fromCopy) {
        // The list holds the copy's data now: the copy is its file's session copy, and the list
        // is refused like any other until the file holds them.
        offer->offer.adopt();
        SaveLedger::instance().noteRefused(this, path);
    }
    FileName = path;
    FileSize = FileSizeByName(path);
    FileDate = GetFileDate(path);
    m_fileStamp = qmvfs::fileStamp(path);
    m_filePrint = print;
    m_sawNoFile.clear();
    m_keepFileOnWrite = fromCopy;
    noteSynced();
    if (sameFile(m_unreadFile, path)) {
        m_unreadFile.clear();
        m_unreadDeclined = false;
    }
    return true;
}

void tQmvList::reportDamagedFile(const QString& path) {
    // The same damaged file (a reload, a second list) is told and copied once.
    const QString state = QFileInfo(path).absoluteFilePath() + u'|' + QString::number(FileSizeByName(path)) + u'|' +
                          QString::number(GetFileDate(path), 'g', 17);
    if (SaveLedger::instance().damagedTold(state, &m_unreadCopy)) {
        qCWarning(lcBase) << "The damaged list file" << path << "was read again:" << LastListError;
        return;
    }
    // A pipe or a device is never read: no emergency copy is made of it, nothing replaces it.
    if (qmvfs::isSpecialFile(path)) {
        m_unreadCopy.clear();
        SaveLedger::instance().markDamagedTold(state, QString());
        // No emergency copy is made of it, so the header promises none.
        ShowInformationParts(QStringLiteral("Plik istnieje, ale nie mogę go otworzyć!"),
                             QStringLiteral("plik: ") + path + CRLF + QStringLiteral("błąd: ") + notAFileText() + CRLF +
                                 QStringLiteral("awaryjnej kopii zapasowej nie zrobiłem: takiego pliku nie odczytuję") +
                                 CRLF + QStringLiteral("Program nie zapisze niczego w miejsce tego pliku."));
        return;
    }
    // A file still damaged the same way keeps its earlier emergency copy.
    QByteArray bytes;
    QString copy;
    if (qmvfs::readWholeFile(path, bytes)) {
        // Its name as AwaryjnaKopiaZapasowa makes it, shortened where it is long.
        const QString name = QFileInfo(path).fileName(), tail = QStringLiteral(".akz");
        const int limit = qmvfs::longestName(DefaultDataDir());
        copy = copyWithBytes(DefaultDataDir(), QStringLiteral("_akz_*") + tail, bytes, [&](const QString& entry) {
            return qmvfs::matchesMask(QStringLiteral("_akz_*") + name + tail, entry) ||
                   qmvfs::fittedHead(limit, entry, name, tail) >= 5;
        });
    }
    const bool copied = !copy.isEmpty() || AwaryjnaKopiaZapasowa(path, &copy);
    m_unreadCopy = copied ? copy : QString();
    SaveLedger::instance().markDamagedTold(state, m_unreadCopy);
    QString body = QStringLiteral("plik: ") + path + CRLF + QStringLiteral("błąd: ") + LastListError + CRLF;
    if (m_unreadDeclared > 0)
        body += QStringLiteral("odczytałem w całości %1 z %2 pozycji zapisanych w pliku")
                    .arg(m_unreadRead)
                    .arg(m_unreadDeclared) +
                CRLF;
    body += copied ? QStringLiteral("awaryjna kopia zapasowa: ") + copy
                   : QStringLiteral("awaryjnej kopii zapasowej nie udało się zapisać");
    body += CRLF + QStringLiteral("Bez Twojej zgody program nie zapisze niczego w miejsce tego pliku.");
    ShowInformationParts(QStringLiteral("Plik istnieje, ale nie mogę go otworzyć! Tworzę awaryjną kopię zapasową."),
                     body);
}

// Asked before a list whose file could not be read whole is saved over that file: true only
// when the user said yes (the countdown and a lost focus say no).
bool tQmvList::confirmOverDamagedFile(const QString& fileName) {
    QString lost;
    if (m_unreadDeclared > 0)
        lost = QStringLiteral("Odczytałem w całości tylko %1 z %2 pozycji zapisanych w tym pliku. ")
                   .arg(m_unreadRead)
                   .arg(m_unreadDeclared);
    lost += QStringLiteral("Jeśli odpowiesz Tak, plik dostanie to, co jest teraz w programie, a reszta jego "
                           "zawartości zostanie w nim bezpowrotnie utracona");
    if (m_unreadCopy.isEmpty())
        lost += u'.';
    else
        lost += QStringLiteral(" (zostanie tylko w awaryjnej kopii zapasowej: ") + m_unreadCopy + QStringLiteral(").");
    return ShowWarningPartsDestructive(
        QStringLiteral("Plik ") + fileName +
            QStringLiteral(" nie dał się odczytać w całości. Czy mimo to zapisać w nim dane programu?"),
        lost + CRLF +
            QStringLiteral("Jeśli odpowiesz Nie, plik zostanie bez zmian, a dane z programu zapiszę tylko w "
                           "awaryjnej kopii zapasowej pod unikalną nazwą."));
}

bool tQmvList::SaveEmergencyCopy(const QString& fileName) {
    const QString suffix = EmergencySuffix();
    const QString name = qmvfs::besideFile(fileName, QString(), suffix);
    tQmvStream stream;
    try {
        Store(stream);
        // The same data as an earlier copy of this file: that copy keeps it.
        const QFileInfo fi(fileName);
        const QString stem = QFileInfo(name).fileName().chopped(suffix.size());
        const QString same = copyWithBytes(fi.absolutePath(), stem + QStringLiteral(".akz.*"), stream.Bytes());
        if (!same.isEmpty()) {
            qCInfo(lcBase) << "The emergency copy" << same << "holds the list of" << fileName << "already";
            return true;
        }
    } catch (const std::exception& e) {
        ShowInformationParts(QStringLiteral("Nie udało się zapisać awaryjnej kopii zapasowej."),
                         exceptionText(e) + CRLF + QStringLiteral("nazwa pliku: ") + name);
        return false;
    }
    // Made under its name only when the name is free: never through a link someone left there.
    if (!qmvfs::createPrivateFile(name, stream.Bytes())) {
        if (qmvfs::lastError() == qmvfs::errAlreadyExists) RaiseWarning(kFileAlreadyExists);
        ShowInformationParts(QStringLiteral("Nie udało się zapisać awaryjnej kopii zapasowej."),
                         writeFailureText(name, qmvfs::lastError()) + CRLF + QStringLiteral("nazwa pliku: ") + name);
        return false;
    }
    ShowInformationParts(QStringLiteral("Zapisałem awaryjną kopię zapasową.") + CRLF + QStringLiteral("nazwa pliku: ") + name,
                     QStringLiteral("Jeśli będziesz koniecznie chciał odtworzyć dane z tej kopii zapasowej, "
                                    "skontaktuj się ze Studio QMV (") +
                         AdresPocztyProducenta + QStringLiteral(") i dowiedz się, jak to zrobić."));
    return true;
}

void tQmvList::NoteUserDelete(QmvPersistent* item) {
    if (!item || IndexOf(item) < 0) return;
    ++m_userDeleted;
    try {
        tQmvStream stream;
        stream.Put(item);
        m_userDeletedBytes += stream.Size();
    } catch (const std::exception& e) {
        // Counted without its bytes: a shrink it caused is asked about.
        qCWarning(lcBase) << "Measuring a deleted item of" << FileName << "failed:" << exceptionText(e);
    }
}

QByteArray tQmvList::itemBytes() const {
    // The items alone: a list's own Store may change the list (a summary of the day).
    try {
        tQmvStream stream;
        stream.WriteInt32(Count());
        for (QmvPersistent* p : m_items) stream.Put(p);
        return stream.Bytes();
    } catch (const std::exception& e) {
        qCWarning(lcBase) << "Writing the items of" << FileName << "to memory failed:" << exceptionText(e);
        return QByteArray();
    }
}

bool tQmvList::HoldsUnsavedData() const {
    if (SaveLedger::instance().isRefused(this) || m_declined || m_readingKeptCopy) return true;
    // Read from a damaged file and changed since.
    return !m_unreadFile.isEmpty() && (m_unreadBytes.isEmpty() || itemBytes() != m_unreadBytes);
}

void tQmvList::refuseSave(const QString& fileName, const QByteArray& bytes, SaveRefusal cause) {
    SaveLedger& ledger = SaveLedger::instance();
    m_writeFailureTold = true;
    // An empty list is kept like any other where its file or an earlier copy holds entries:
    // what the user deleted stays deleted. With no file and no copy there is nothing to keep.
    const bool nothing = Count() == 0 && !fileExists(fileName) && ledger.sessionCopy(fileName).isEmpty();
    const QString kept = nothing ? QString() : ledger.keep(fileName, bytes);
    ledger.noteRefused(this, fileName);
    ledger.queueUnwritten(fileName, kept, nothing, cause);
}

void tQmvList::declineSave(const QString& fileName, const QByteArray& bytes) {
    m_saveDeclined = true;
    m_declined = true;
    // A pipe or a device at the name takes nothing, beside it neither: the data go to a private
    // copy, kept as refused (nobody chose not to save them).
    const bool special = qmvfs::isSpecialFile(fileName);
    if (!special && !sameFile(m_unreadFile, fileName)) {
        // Where the emergency copy holds the data, the session's kept copy must not offer older
        // ones later; where it failed, that copy stays as it is.
        if (SaveEmergencyCopy(fileName)) SaveLedger::instance().refresh(fileName, bytes);
        return;
    }
    // Over a file read only in part, what the user made since is kept privately, to be offered
    // at the next start; the answer holds for the later saves of this session.
    SaveLedger& ledger = SaveLedger::instance();
    const bool first = !m_unreadDeclined;
    m_unreadDeclined = true;
    const QString copy =
        ledger.keep(fileName, bytes, special ? SaveLedger::Reason::Refused : SaveLedger::Reason::Declined);
    if (copy.isEmpty()) {
        // No private copy: the emergency copy beside the file, with its own message.
        if (!special && (first || !ledger.sessionCopy(fileName).isEmpty())) SaveEmergencyCopy(fileName);
        return;
    }
    if (!first) return;
    ShowInformationParts(
        QStringLiteral("Plik %1 został bez zmian: nie zapisałem w nim danych programu.").arg(fileName),
        QStringLiteral("Dane z programu zapisałem w kopii awaryjnej %1.").arg(copy) + CRLF +
            QStringLiteral("Do końca pracy programu nie zapytam więcej o zapis w tym pliku: zmiany będę zapisywał w tej "
                           "kopii. Przy następnym uruchomieniu programu zaproponuję przywrócenie danych z niej.") +
            (InEmergencyTempFolder(copy) ? CRLF + tempFolderNote({copy}) : QString()));
}

bool tQmvList::SaveToFile(const QString& fileNameIn, bool makeBackup) {
    m_writeFailureTold = false;
    m_saveDeclined = false;
    QString fileName = qmvfs::resolveCase(fileNameIn);
    QByteArray bytes;
    switch (checkSave(fileName, makeBackup, bytes)) {
        case SaveCheck::Saved:
            return true;
        case SaveCheck::NotSaved:
            return false;
        case SaveCheck::Write:
            break;
    }
    SaveWrite write;
    if (writeSave(fileName, bytes, write)) return true;
    reportSave(fileName, bytes, write);
    return false;
}

bool tQmvList::fileChangedSince(const QString& fileName) const {
    if (qmvfs::fileStamp(fileName) != m_fileStamp) return true;
    // The same stamp (an inode used again, a coarse file time): the bytes tell.
    if (!m_filePrint.taken) return false;
    const qmvfs::ContentPrint now = qmvfs::fileContentPrint(fileName);
    return !now.taken || now != m_filePrint;
}

void tQmvList::holdsFile(const QString& fileName, const QByteArray& bytes) {
    FileName = fileName;
    FileSize = FileSizeByName(fileName);
    FileDate = GetFileDate(fileName);
    m_fileStamp = qmvfs::fileStamp(fileName);
    m_filePrint = qmvfs::contentPrint(bytes);
    m_sawNoFile.clear();
    m_keepFileOnWrite = false;
    SaveLedger::instance().forgetList(this);
    SaveLedger::instance().fileHolds(fileName);
}

tQmvList::SaveCheck tQmvList::checkSave(QString& fileName, bool makeBackup, QByteArray& bytes) {
    const auto folderOf = [](const QString& f) { return QFileInfo(f).absolutePath(); };
    const auto folderMissing = [&] { return !fileExists(fileName) && !QFileInfo(folderOf(fileName)).isDir(); };
    const QString noPath = QStringLiteral(": taka ścieżka nie istnieje. ") +
                           QStringLiteral("Zapisanie pliku nie będzie możliwe. ") + CRLF;

    // Missing folder: first offer, one level.
    if (folderMissing()) {
        if (ShowWarning(fileName + noPath + QStringLiteral("Czy mam spróbować utworzyć taką ścieżkę?"))) {
            if (QDir().mkdir(folderOf(fileName))) ShowWarning(QStringLiteral("Ścieżka została utworzona pomyślnie."));
        }
    }
    // Missing folder: second offer, the program's folder.
    if (folderMissing()) {
        if (ShowWarning(fileName + noPath +
                        QStringLiteral("Czy mam spróbować zapisać plik w bieżącym katalogu programu?")))
            fileName = qmvpaths::programDir() + QFileInfo(fileName).fileName();
    }
    try {
        tQmvStream stream;
        Store(stream);
        bytes = stream.Bytes();
    } catch (const std::exception& e) {
        LastListError = exceptionText(e);
        ShowInformation(saveFailureText());
        return SaveCheck::NotSaved;
    }
    // A folder that refuses writes: nothing is asked or changed. A file that holds this list
    // already needs nothing; for another the list is kept aside and the folder told.
    if (QFileInfo(folderOf(fileName)).isDir() && !qmvfs::canWriteIn(folderOf(fileName))) {
        LastListError = writeFailureText(fileName, qmvfs::errAccessDenied);
        QByteArray onDisk;
        if (fileExists(fileName) && qmvfs::readWholeFile(fileName, onDisk) && onDisk == bytes) {
            qCInfo(lcBase) << "Not saving" << fileName << "in a read-only folder: it holds the list already";
            holdsFile(fileName, bytes);
            return SaveCheck::Saved;
        }
        refuseSave(fileName, bytes, SaveRefusal::ReadOnlyFolder);
        return SaveCheck::NotSaved;
    }
    // A file that could not be read whole, and a list unchanged since that read: nothing of the
    // list is missing from the file, so nothing is asked or written.
    const bool overDamaged = fileExists(fileName) && sameFile(m_unreadFile, fileName);
    if (overDamaged && !m_unreadBytes.isEmpty() && itemBytes() == m_unreadBytes) {
        qCInfo(lcBase) << "Not saving" << fileName << "over the damaged file: the list is as it was read";
        return SaveCheck::Saved;
    }
    // The user declined saving over this damaged file before: the answer holds.
    const auto decline = [&] {
        declineSave(fileName, bytes);
        return SaveCheck::NotSaved;
    };
    if (overDamaged && m_unreadDeclined) return decline();
    // A pipe or a device at the name is never replaced: the list is kept aside.
    if (qmvfs::isSpecialFile(fileName)) {
        LastListError = notAFileText();
        qCWarning(lcBase) << "Not saving over" << fileName << ":" << LastListError;
        return decline();
    }
    // Another program wrote the file since it was read or written here: a save renames a new
    // file over the old one, so the file's stamp tells it (not only its size and time). A list
    // read from a kept copy keeps what the file holds when it first writes there instead.
    bool overwriteAgreed = false;
    const auto overAnotherProgram = [&] {
        return ShowWarningPartsDestructive(
            QStringLiteral("Wykryłem próbę danych zapisu do pliku, do którego w międzyczasie zapisywała inna "
                           "aplikacja. Czy zapisać plik mimo wszystko?"),
            QStringLiteral("Jeśli odpowiesz OK, dane zapisane przez tę inną aplikację zostaną bezpowrotnie "
                           "utracone. Jeśli naciśniesz Anuluj, utracisz dane zapisywane przez TEN program. "
                           "Zapiszę tylko awaryjną kopię zapasową pod unikalną nazwą.") +
                CRLF + CRLF + QStringLiteral("plik: ") + fileName);
    };
    // A file made since this list looked for it and found none is another program's too.
    const bool known = (FileDate != 0 && FileSize != 0) || sameFile(m_sawNoFile, fileName);
    if (fileExists(fileName) && known && !m_keepFileOnWrite && fileChangedSince(fileName)) {
        if (!overAnotherProgram()) return decline();
        overwriteAgreed = true;
    }
    // What the file is now: a message shown before the write may let another program save it.
    // Its bytes tell too, for a save that keeps the stamp (inode, size and time).
    qmvfs::FileStamp checked = qmvfs::fileStamp(fileName);
    qmvfs::ContentPrint checkedContent = qmvfs::fileContentPrint(fileName);
    // A file that could not be read whole is replaced only with the user's consent; its copies
    // stay as they are.
    if (overDamaged && !confirmOverDamagedFile(fileName)) return decline();
    // The small rotating copy of the old file.
    if (makeBackup && fileExists(fileName)) {
        const CursorGuard cursor(crCRD);
        MalaKopiaZapasowa(fileName, false, true);
    }
    // A list read from a kept copy: what the file holds when the copy's data first go there is
    // kept beside it and named (or, where that fails, the user is asked as for another
    // program's write).
    bool oldFileKept = false;
    if (m_keepFileOnWrite && fileExists(fileName) && !overDamaged && !overwriteAgreed) {
        QByteArray onDisk;
        QString old;
        if (qmvfs::readWholeFile(fileName, onDisk) && onDisk == bytes) {
        } else if (keepOldFile(fileName, old)) {
            oldFileKept = true;
            ShowInformation(QStringLiteral("Obecną zawartość pliku %1 zachowałem w pliku %2, zanim zapiszę w nim "
                                           "dane z kopii awaryjnej.")
                                .arg(fileName, old));
        } else if (overAnotherProgram()) {
            overwriteAgreed = true;
        } else {
            return decline();
        }
    }
    // Much less than the file holds: logged and asked before anything is written (not again
    // after a question above), unless the user's own deletes explain it.
    if (fileExists(fileName) && !overDamaged && !overwriteAgreed && !oldFileKept) {
        try {
            if (!shrinkAgreed(fileName, bytes)) return SaveCheck::NotSaved;
        } catch (const std::exception& e) {
            LastListError = exceptionText(e);
            ShowInformation(saveFailureText());
            return SaveCheck::NotSaved;
        }
    }
    // Another program saved the file while a message above was open: asked about as any
    // other program's write.
    while (qmvfs::fileStamp(fileName) != checked || qmvfs::fileContentPrint(fileName) != checkedContent) {
        if (!overAnotherProgram()) return decline();
        checked = qmvfs::fileStamp(fileName);
        checkedContent = qmvfs::fileContentPrint(fileName);
    }
    return SaveCheck::Write;
}

bool tQmvList::shrinkAgreed(const QString& fileName, const QByteArray& bytes) {
    const CursorGuard cursor(crSAVE);
    const qint64 oldSize = FileSizeByName(fileName);
    const qint64 newSize = bytes.size();
    const TDateTime oldDate = GetFileDate(fileName);
    if (2 * newSize >= oldSize) return true;
    // The file as last read or written here, no more items lost than the user deleted, and the
    // deleted items' bytes make up the rest.
    const bool deletesExplain = m_userDeleted > 0 && m_syncedCount >= 0 && sameFile(FileName, fileName) &&
                                !fileChangedSince(fileName) && Count() + m_userDeleted >= m_syncedCount &&
                                2 * (newSize + m_userDeletedBytes) >= oldSize;
    if (deletesExplain) {
        qCInfo(lcBase) << "Saving" << fileName << "smaller after" << m_userDeleted << "deletes by the user";
        return true;
    }
    if (sameFile(m_refusedFile, fileName) && oldSize == m_refusedSize && oldDate == m_refusedDate &&
        bytes == m_refusedData) {
        // The user refused this very data over this very file: the answer stands.
        qCInfo(lcBase) << "Not saving" << fileName << "again: the user refused this smaller data";
        m_saveDeclined = true;
        m_declined = true;
        return false;
    }
    const QString text = QStringLiteral("Plik, który chcesz zapisać, zawiera dużo mniej danych, niż już istniejący "
                                        "plik o tej samej nazwie. Czy mimo wszystko zapisać ten plik?") +
                         CRLF +
                         QStringLiteral("%1: plik ma %2, zapisywane dane %3 bajtów.").arg(fileName).arg(oldSize).arg(newSize);
    try {
        AppendLogLine(kShrinkLog, text);
    } catch (const std::exception& e) {
        // The log is extra: the question still comes.
        qCWarning(lcBase) << "Writing to" << DefaultDataDir() + kShrinkLog << "failed:" << exceptionText(e);
    }
    if (ShowWarningDestructive(text)) return true;
    // The user's choice, not a failure: the file stays, and is said to stay.
    LastListError = QStringLiteral("!Nie zapisuję nowego pliku!");
    m_saveDeclined = true;
    m_declined = true;
    m_refusedFile = absolutePath(fileName);
    m_refusedSize = oldSize;
    m_refusedDate = oldDate;
    m_refusedData = bytes;
    ShowInformation(QStringLiteral("Plik %1 został bez zmian: nie zapisałem w nim danych programu.").arg(fileName));
    return false;
}

bool tQmvList::writeSave(const QString& fileName, const QByteArray& bytes, SaveWrite& write) {
    write.attributes = qmvfs::getAttributes(fileName);
    try {
        const CursorGuard cursor(crSAVE);
        MakeFileWritable(fileName);
        write.failed = true;
        tQmvStream(bytes).SaveToFile(fileName);
        write.failed = false;
    } catch (const std::exception& e) {
        write.error = qmvfs::lastError();
        LastListError = write.failed ? writeFailureText(fileName, write.error) : exceptionText(e);
        return false;
    }
    holdsFile(fileName, bytes);
    noteSynced();
    qCDebug(lcBase) << "The list is written to" << fileName;
    if (sameFile(m_unreadFile, fileName)) {
        m_unreadFile.clear();
        m_unreadDeclined = false;
    }
    return true;
}

void tQmvList::reportSave(const QString& fileName, const QByteArray& bytes, const SaveWrite& write) {
    // A file made writable for this save gets its read-only attribute back.
    if (write.attributes >= 0 && (write.attributes & qmvfs::faReadOnly) && !qmvfs::isReadOnly(fileName))
        qmvfs::setAttributes(fileName, qmvfs::faReadOnly);
    // No room, or a file over the size limit: kept aside and told as a read-only folder is.
    if (write.failed && (write.error == qmvfs::errDiskFull || write.error == qmvfs::errFileTooLarge)) {
        refuseSave(fileName, bytes,
                   write.error == qmvfs::errDiskFull ? SaveRefusal::DiskFull : SaveRefusal::FileTooLarge);
        return;
    }
    if (write.failed)
        tellWriteFailure(fileName);
    else
        ShowInformation(saveFailureText());
}

void BeginSavesAtClose() { SaveLedger::instance().setClosing(true); }

void SaveRefusedListsAtClose() {
    SaveLedger& ledger = SaveLedger::instance();
    // Whatever happens here, every copy still kept is the next start's to offer.
    struct Handover {
        SaveLedger& ledger;
        ~Handover() {
            ledger.handOver();
            qCDebug(lcBase) << "The kept copies are handed over";
            ledger.setClosing(false);
        }
    } handover{ledger};
    if (ledger.refusedLists().empty()) return;
    ledger.setClosing(true);
    for (const SaveLedger::RefusedList& r : std::vector(ledger.refusedLists())) {
        try {
            r.list->SaveToFile(r.file, true);
        } catch (...) {
            qCWarning(lcBase) << "Saving" << r.file << "at close failed:" << ExceptionMessage(std::current_exception());
        }
    }
    ledger.setClosing(false);
    // What each list still refused has now: its copy, and whether that holds the list as it is.
    struct Unsaved {
        QString file;
        QString copy;
        bool current = false;
        TDateTime written = 0;
    };
    std::vector<Unsaved> unsaved;
    for (const SaveLedger::RefusedList& r : std::vector(ledger.refusedLists())) {
        ledger.forgetList(r.list);
        // An empty list whose file and copy do not exist: nothing of it to lose.
        if (r.list->Count() == 0 && !fileExists(r.file) && ledger.sessionCopy(r.file).isEmpty()) continue;
        // The copy gets the list as it is now, whatever refused its last save.
        try {
            tQmvStream stream;
            r.list->Store(stream);
            ledger.keep(r.file, stream.Bytes());
        } catch (...) {
            qCWarning(lcBase) << "Keeping" << r.file << "aside at close failed:"
                              << ExceptionMessage(std::current_exception());
        }
        unsaved.push_back({r.file, ledger.sessionCopy(r.file), ledger.sessionCopyCurrent(r.file),
                           ledger.sessionCopyTime(r.file)});
    }
    if (unsaved.empty()) return;
    // The records first: they hold whatever happens while the message is open. What the
    // message says of each copy comes from what was recorded.
    const QSet<QString> recorded = ledger.handOver();
    QStringList lines, copies;
    bool offered = false;
    for (const Unsaved& u : unsaved) {
        QString line = QStringLiteral("plik: ") + u.file + CRLF;
        if (u.copy.isEmpty()) {
            // The file keeps what it had; only what the program added since is lost.
            line += fileExists(u.file)
                        ? QStringLiteral("jego najnowszych zmian nie udało się zapisać nigdzie: zostaną utracone. "
                                         "Plik ma dane zapisane %1, bez nich.")
                              .arg(fileTimeText(u.file))
                        : QStringLiteral("jego danych nie udało się zapisać nigdzie: zostaną utracone.");
        } else if (!u.current) {
            line += QStringLiteral("jego najnowszych zmian nie udało się zapisać nigdzie: zostaną utracone. Kopia %1 ma "
                                   "dane zapisane %2, bez nich.")
                        .arg(u.copy, FormatDateTime("yyyy-mm-dd hh:nn:ss", u.written));
        } else {
            line += QStringLiteral("kopia: ") + u.copy;
        }
        if (!u.copy.isEmpty()) {
            copies << u.copy;
            if (recorded.contains(u.copy))
                offered = true;
            else
                line += CRLF + QStringLiteral("Tej kopii nie zaproponuję sam, bo nie mogłem zapisać jej w ustawieniach "
                                              "programu: aby przywrócić z niej dane, skopiuj ją w miejsce pliku.");
        }
        lines << line;
    }
    QString body = lines.join(CRLF);
    if (offered)
        body += CRLF + QStringLiteral("Przy następnym uruchomieniu programu zaproponuję przywrócenie danych z tych "
                                      "kopii, gdy tylko odczytam ich pliki.");
    if (const QString note = tempFolderNote(copies); !note.isEmpty()) body += CRLF + note;
    try {
        ShowInformationParts(QStringLiteral("Zamykam program, ale nie wszystkie dane udało się zapisać w ich plikach."),
                             body);
    } catch (...) {
        qCWarning(lcBase) << "Telling the lists unsaved at close failed:" << ExceptionMessage(std::current_exception());
    }
}

ListSaveBatch::ListSaveBatch() { SaveLedger::instance().beginBatch(); }

ListSaveBatch::~ListSaveBatch() { SaveLedger::instance().endBatch(); }

void tQmvList::tellWriteFailure(const QString& fileName) {
    m_writeFailureTold = true;
    SaveLedger& ledger = SaveLedger::instance();
    ledger.noteRefused(this, fileName);
    if (ledger.closing()) {
        qCWarning(lcBase) << "Saving" << fileName << "at close failed:" << LastListError;
        return;
    }
    if (ledger.writeFailureTold(fileName)) {
        qCWarning(lcBase) << "Saving" << fileName << "failed again:" << LastListError;
        return;
    }
    ledger.markWriteFailureTold(fileName);
    ShowInformation(saveFailureText() + CRLF +
                QStringLiteral("Dane zostają w programie. Do końca jego pracy nie powtórzę tego komunikatu dla "
                               "tego pliku."));
}

QString FileAttributesText(int attr) {
    QString s;
    if (attr & qmvfs::faHidden) s += QStringLiteral("Plik ukryty. ");
    if (attr & qmvfs::faReadOnly) s += QStringLiteral("Plik tylko do odczytu. ");
    if (attr & qmvfs::faSysFile) s += QStringLiteral("Plik systemowy. ");
    if (attr & qmvfs::faArchive) s += QStringLiteral("Plik archiwalny. ");
    if (attr & qmvfs::faCompressed) s += QStringLiteral("Plik skompresowany. ");
    if (attr & qmvfs::faDirectory) s += QStringLiteral("Plik folderu. ");
    return s;
}

bool MakeFileWritable(const QString& fileName) {
    const int attr = qmvfs::getAttributes(fileName);
    if (attr < 0 || !(attr & (qmvfs::faHidden | qmvfs::faReadOnly | qmvfs::faSysFile))) return true;
    // The user's permissions change only on a Tak: the countdown and a lost focus say no.
    if (ShowWarningDestructive(QStringLiteral("Atrybuty pliku uniemożliwiają zapis do niego. Taka sytuacja powstaje "
                                              "na przykład wtedy, gdy kopiowałeś pliki z płyty CD-ROM.") +
                               CRLF + QStringLiteral("Czy usunąć atrybuty uniemożliwiające zapis i kasowanie?") + CRLF +
                               FileAttributesText(attr) + u' ' + fileName)) {
        if (qmvfs::setAttributes(fileName, qmvfs::faNormal)) {
            ShowWarningOnce(QStringLiteral("Atrybuty pliku zostały pomyślnie zmienione."),
                            QStringLiteral("wyzerowanEAtrybutyPLiku"));
            return true;
        }
    }
    ShowInformation(QStringLiteral("Niestety, nie udało się zmienić atrybutów pliku. Zapis nie będzie możliwy.") + CRLF +
                fileName);
    return false;
}

// ---------------------------------------------------------------- scratch containers

tQmvList& TempList() {
    if (!g_tempList) {
        g_tempList = new tQmvList;
        g_tempList->SetOwnsItems(false);
    }
    return *g_tempList;
}

TStringList& TempStrings() {
    if (!g_tempStrings) g_tempStrings = new TStringList;
    return *g_tempStrings;
}

void ReplaceTempStrings() {
    delete g_tempStrings;
    g_tempStrings = new TStringList;
}

void ForgetInTempList(const QmvPersistent* obj) {
    if (g_tempList && obj != g_tempList && g_tempList->Count() > 0) g_tempList->RemoveAll(obj);
}

void FreeListGlobals() {
    if (tQmvList* t = g_tempList) {
        g_tempList = nullptr;
        t->Clear();
        delete t;
    }
    delete g_tempStrings;
    g_tempStrings = nullptr;
}

// ---------------------------------------------------------------- string list

namespace {

const QCollator& collator(bool caseSensitive) {
    static const QCollator insensitive = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    static const QCollator sensitive = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return caseSensitive ? sensitive : insensitive;
}

const QString kSortedListError = QStringLiteral("Operation not allowed on sorted string list");

}  // namespace

void TStringList::checkIndex(int index) const {
    if (index < 0 || index >= Count()) indexError(index);
}

QString TStringList::Strings(int index) const {
    checkIndex(index);
    return m_items[size_t(index)].text;
}

void TStringList::SetStrings(int index, const QString& s) {
    if (m_sorted) throw EListError(kSortedListError);
    checkIndex(index);
    m_items[size_t(index)].text = s;
}

QmvPersistent* TStringList::Objects(int index) const {
    checkIndex(index);
    return m_items[size_t(index)].object;
}

void TStringList::SetObjects(int index, QmvPersistent* obj) {
    checkIndex(index);
    m_items[size_t(index)].object = obj;
}

int TStringList::CompareStrings(const QString& a, const QString& b) const {
    return collator(m_caseSensitive).compare(a, b);
}

bool TStringList::Find(const QString& s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(m_items[size_t(mid)].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (m_duplicates != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TStringList::AddObject(const QString& s, QmvPersistent* obj) {
    int index = Count();
    if (m_sorted && Find(s, index)) {
        if (m_duplicates == dupIgnore) return index;
        if (m_duplicates == dupError) throw EListError(QStringLiteral("String list does not allow duplicates"));
    }
    m_items.insert(m_items.begin() + index, Item{s, obj});
    return index;
}

void TStringList::AddStrings(const QStringList& lines) {
    for (const QString& l : lines) Add(l);
}

void TStringList::InsertObject(int index, const QString& s, QmvPersistent* obj) {
    if (m_sorted) throw EListError(kSortedListError);
    if (index < 0 || index > Count()) indexError(index);
    m_items.insert(m_items.begin() + index, Item{s, obj});
}

void TStringList::Delete(int index) {
    checkIndex(index);
    m_items.erase(m_items.begin() + index);
}

void TStringList::Exchange(int index1, int index2) {
    checkIndex(index1);
    checkIndex(index2);
    std::swap(m_items[size_t(index1)], m_items[size_t(index2)]);
}

int TStringList::IndexOf(const QString& s) const {
    if (m_sorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(m_items[size_t(i)].text, s) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const QmvPersistent* obj) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].object == obj) return i;
    return -1;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted && !m_sorted) {
        m_sorted = true;
        Sort();
    }
    m_sorted = sorted;
}

void TStringList::SetCaseSensitive(bool cs) {
    if (cs == m_caseSensitive) return;
    m_caseSensitive = cs;
    if (m_sorted) Sort();
}

void TStringList::Sort() {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
}

void TStringList::CustomSort(const std::function<int(const QString&, const QString&)>& compare) {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const Item& a, const Item& b) { return compare(a.text, b.text) < 0; });
}

QString TStringList::Text() const {
    QString out;
    for (const Item& i : m_items) out += i.text + CRLF;
    return out;
}

void TStringList::SetText(const QString& textIn) {
    Clear();
    // The text ends at its first zero; lines end at CR, LF or CR LF.
    const qsizetype zero = textIn.indexOf(QChar(0));
    const QStringView text = zero < 0 ? QStringView(textIn) : QStringView(textIn).left(zero);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text[i] != u'\r' && text[i] != u'\n') ++i;
        Add(text.mid(start, i - start).toString());
        if (i < n && text[i] == u'\r') ++i;
        if (i < n && text[i] == u'\n') ++i;
    }
}

QStringList TStringList::ToStringList() const {
    QStringList out;
    out.reserve(Count());
    for (const Item& i : m_items) out << i.text;
    return out;
}

void TStringList::LoadFromFile(const QString& fileName) {
    QByteArray bytes;
    if (!qmvfs::readWholeFile(fileName, bytes)) throw EInOutError(QStringLiteral("Cannot open file %1").arg(fileName));
    SetText(cp1250::decode(bytes));
}

void TStringList::SaveToFile(const QString& fileName) const {
    if (!qmvfs::writeWholeFile(fileName, cp1250::encode(Text())))
        throw EInOutError(QStringLiteral("Cannot create file %1").arg(fileName));
}

std::unique_ptr<TStringList> LoadSortedStringList(TDataFileKind kind, QString& fileName) {
    auto list = std::make_unique<TStringList>();
    list->SetSorted(true);
    list->SetDuplicates(dupIgnore);
    fileName = LocateDataFile(kind, fileName);
    const QString path = qmvfs::resolveCase(fileName);
    if (fileExists(path)) {
        try {
            list->LoadFromFile(path);
        } catch (...) {
            qCWarning(lcBase) << "Reading the word file" << path << "failed:" << ExceptionMessage(std::current_exception());
        }
    }
    return list;
}

// ---------------------------------------------------------------- registration

void RegisterQmvListTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::tQmvList);
    if (done && done->ClassRef == &tQmvList::StaticClass()) return;
    RegisterType<tQmvList>(qmvid::tQmvList);
    RegisterType<tQmvList>(qmvid::tQmvList_read);
    RegisterType<tQmvSortedList>(qmvid::tQmvSortedList);
    RegisterType<tQmvObject>(qmvid::tQmvObject);
}
