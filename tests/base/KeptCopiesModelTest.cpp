#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <future>
#include <linux/fs.h>
#include <mutex>
#include <numeric>
#include <optional>
#include <poll.h>
#include <random>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/KopieZapasowe.h"
#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/SaveLedger.h"
#include "common/FileSizeLimit.h"
#include "common/QmvObjectsFixture.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvInstanceMarker.h"

// Random sequences of what users and their machines do to one list file, checked against what
// the program told its users: every copy or file a message names holds what it says, entries a
// message or a save promised stay where a later start offers them (or in a file a message
// named) until the user throws them away, each as it was last changed, and no copy is offered
// by two programs at once.
// What the program promised is read from its messages, the records from the settings store
// itself, and the copies from disk; file times follow the model's clock, so a seed replays.

namespace {

const QString kRecordsKey = QStringLiteral("Software\\QMV\\Kopie awaryjne");
const QString kNewLine = QStringLiteral("\r\n");

// A file's bytes; null when there is no regular file to read.
QByteArray bytesAt(const QString& path) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return QByteArray();
    QByteArray bytes = f.readAll();
    if (bytes.isNull()) bytes = QByteArray("");
    return bytes;
}

bool exists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

// An entry as it is: its number, or the number its last change got (the model numbers both from
// one count). An entry changed is another one, so a change lost is an entry lost.
int entryKey(const tQmvGenericItem& item) { return item.Numbers[1] ? item.Numbers[1] : item.Numbers[0]; }

// The entries whole list data holds, as they are; none when the bytes are not whole list data.
std::optional<QSet<int>> listIds(const QByteArray& bytes) {
    if (bytes.isNull()) return std::nullopt;
    try {
        tQmvGenericLIst list;
        tQmvStream stream(bytes);
        list.Load(stream);
        if (stream.Remaining() != 0 || stream.ShortReads() != 0) return std::nullopt;
        QSet<int> ids;
        for (int i = 0; i < list.Count(); ++i) {
            auto* item = list.ItemAs<tQmvGenericItem>(i);
            if (!item) return std::nullopt;
            ids.insert(entryKey(*item));
        }
        return ids;
    } catch (...) {
        return std::nullopt;
    }
}

QSet<int> idsOf(const QByteArray& bytes) { return listIds(bytes).value_or(QSet<int>()); }

QByteArray bytesOf(tQmvList& list) {
    tQmvStream stream;
    list.Store(stream);
    return stream.Bytes();
}

QString numbers(const QSet<int>& ids) {
    QList<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList out;
    for (int id : sorted) out << QString::number(id);
    return out.join(u',');
}

// The text between prefix and the first stop after it ("" when prefix is not there).
QString between(const QString& text, const QString& prefix, const QString& stop) {
    const qsizetype at = text.indexOf(prefix);
    if (at < 0) return QString();
    const qsizetype from = at + prefix.size();
    const qsizetype end = stop.isEmpty() ? -1 : text.indexOf(stop, from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

// A record of a kept copy as the settings store holds it: "file TAB owner TAB R|D".
struct StoredRecord {
    QString copy;
    QString file;
    QString owner;
};

QList<StoredRecord> storedRecords() {
    QList<StoredRecord> found;
    QStringList names;
    if (!GetRegValueNames(HKCU, kRecordsKey, names)) return found;
    for (const QString& name : names) {
        const QString value = ReadRegValue(HKCU, kRecordsKey, name, QString());
        QStringList parts = value.split(u'\t');
        StoredRecord r{name, value, QString()};
        if (parts.size() >= 3 && (parts.last() == QStringLiteral("R") || parts.last() == QStringLiteral("D"))) {
            parts.removeLast();
            r.owner = parts.takeLast();
            r.file = parts.join(u'\t');
        } else if (parts.size() == 2) {
            r.file = parts[0];
            r.owner = parts[1];
        }
        found << r;
    }
    return found;
}

std::optional<StoredRecord> recordOf(const QString& copy) {
    for (const StoredRecord& r : storedRecords())
        if (r.copy == copy) return r;
    return std::nullopt;
}

int modeOf(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

bool ownRegularFile(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

void setMode(const QString& path, int mode) { ::chmod(QFile::encodeName(path).constData(), mode_t(mode)); }

// A folder's mode refuses root nothing: as root, a folder that turns read-only is also made
// immutable, so that no lock file can be made in it either, as for any other user.
void setImmutable(const QString& dir, bool on) {
    if (::geteuid() != 0) return;
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

// A thread stands for a running program: its id names it in /proc for as long as it runs, as a
// process id does, so a record naming its token names a running program until it ends.
class Running {
public:
    Running() {
        std::promise<pid_t> started;
        std::future<pid_t> tid = started.get_future();
        m_thread = std::thread([this, &started] {
            started.set_value(::gettid());
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop; });
        });
        token = qmvinstance::processToken(tid.get());
    }
    ~Running() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    QString token;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// What the program logs while a sequence runs goes into its steps.
QStringList* g_log = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void logIntoSteps(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_log)
        *g_log << QStringLiteral("      log: ") + text;
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

constexpr int kTak = mrOK;
constexpr int kNie = ScriptedWarnings::kClickNo;
constexpr int kEsc = mrCancel;
constexpr int kCountdown = ScriptedWarnings::kTimeout;

QString answerName(int answer) {
    switch (answer) {
        case kTak: return QStringLiteral("Tak");
        case kNie: return QStringLiteral("Nie");
        case kEsc: return QStringLiteral("Esc");
        case kCountdown: return QStringLiteral("the countdown");
        default: return QString::number(answer);
    }
}

// ---------------------------------------------------------------- the model

class KeptCopiesModel {
public:
    KeptCopiesModel(int seed, const QString& root, ScriptedWarnings& warnings, FakeClock& clock,
                    QMap<QString, int>& seen)
        : m_seed(seed), m_rng(unsigned(seed)), m_warnings(warnings), m_clock(clock), m_seen(seen) {
        m_root = root + QStringLiteral("/s%1").arg(seed);
        m_data = m_root + QStringLiteral("/dane");
        m_path = m_data + QStringLiteral("/lista.dat");
        m_docs = m_root + QStringLiteral("/dokumenty");
        m_state = m_root + QStringLiteral("/stan");
        m_copies = m_state + QStringLiteral("/QMV");
        m_tmp = m_root + QStringLiteral("/tmp");
        m_tmpRefused = m_root + QStringLiteral("/tmp-plik");
        m_tmpMissing = m_root + QStringLiteral("/tmp-brak");
        m_runtime = m_root + QStringLiteral("/runtime");
        m_runtimeFile = m_root + QStringLiteral("/runtime-plik");
        m_runtimeMissing = m_root + QStringLiteral("/runtime-brak");
        g_log = &m_log;
    }

    ~KeptCopiesModel() {
        for (Program& p : m_programs) end(p, true);
        setImmutable(m_copies, false);
        SaveLedger::setInstance(nullptr);
        qmvfs::setWriteClock({});
        qmvfs::setAttributes(m_data, qmvfs::faNormal);
        g_log = nullptr;
    }

    // Runs the sequence; false when a check failed (then failure() says what, after what).
    bool run(int steps) {
        setUp();
        for (int step = 0; step < steps && m_failure.isEmpty(); ++step) this->step();
        for (Program& p : m_programs)
            if (p.session) kill(p);
        if (m_failure.isEmpty()) {
            count(QStringLiteral("sequences passed"));
            m_seen[QStringLiteral("sequences passed: offers")] += m_offers;
        }
        return m_failure.isEmpty();
    }

    QString failure() const {
        return QStringLiteral("seed %1: %2\nsteps:\n%3").arg(m_seed).arg(m_failure, m_log.join(u'\n'));
    }
    QString steps() const { return m_log.join(u'\n'); }
    QString root() const { return m_root; }
    bool strays() const { return !m_userFiles.isEmpty() || m_listRecorded; }

private:
    struct Program {
        int index = 0;
        int session = 0;  // 0: not running
        enum class Locks { Own, Unset, NotAFolder, Missing } locks = Locks::Own;
        std::unique_ptr<Running> running;
        std::unique_ptr<SaveLedger> ledger;
        std::unique_ptr<tQmvGenericLIst> list;
        // What this session told its user, and what it read.
        QByteArray base;            // the file as this session last read or wrote it (null: none)
        bool refusalTold = false;   // a refusal named its copy: later refused saves keep the list too
        bool onlyInMemory = false;  // told that its newest changes are only in memory
        bool owesTheFile = false;   // told that its data will be saved in the file, or told at close
        QByteArray lastKept;        // what its kept copy holds, as last told
        QSet<QByteArray> tried;     // its lists refused since the file last took one: a copy holds one
        QSet<int> deleted;          // entries its user deleted since a save was last told kept
    };

    // An offer as it was answered.
    struct Offer {
        QString copy;
        int answer = kEsc;
        QByteArray copyBytes;
        QByteArray fileAtAnswer;
        bool writable = true;
        QString old;           // where the question says Tak keeps the file as it is
        bool adopted = false;  // read into the list while the file cannot take it
        bool notRemoved = false;  // a message said Nie could not remove it
        int maker = 0;         // the session that last told what this copy holds
    };

    // One action of a program: what its messages told while it ran.
    struct Action {
        Program* program = nullptr;
        QByteArray fileAtStart;
        bool saving = false;
        bool overwriteAnswered = false;
        QByteArray fileKept;  // the file as it was, kept in a file a message named (null: none)
        bool refusalShown = false;
        bool onlyInMemoryShown = false;
        std::vector<Offer> offers;
        enum class Close { None, Copy, Older, LostAll } close = Close::None;
        QString closeCopy;
        bool closeNotOffered = false;
    };

    // ------------------------------------------------------------ set-up and the clock

    void setUp() {
        QDir().mkpath(m_data);
        QDir().mkpath(m_docs);
        QDir().mkpath(m_tmp);
        QDir().mkpath(m_state);
        QDir().mkpath(m_runtime);
        setMode(m_runtime, 0700);
        writePlain(m_runtimeFile, "nie folder");
        writePlain(m_tmpRefused, "nie folder");
        m_dataMode = chance(25) ? 0700 : 0755;
        setMode(m_data, m_dataMode);
        setMode(m_docs, 0755);
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
        DeleteRegKey(HKCU, kRecordsKey);
        UstawieniaKopii.KasujMaleKopieAutomatycznie = chance(30);
        m_ms = 1714989600000;  // 2024-05-06 10:00 UTC
        advance(0);
        // File times as a file system keeps them: to the millisecond, or to the second or two.
        m_tick = chance(50) ? 1 : chance(60) ? 1000 : 2000;
        qmvfs::setWriteClock([this] { return m_ms - m_ms % m_tick; });

        m_programs.resize(chance(30) ? 3 : 2);
        for (size_t i = 0; i < m_programs.size(); ++i) m_programs[i].index = int(i);
        if (chance(80)) {
            const int n = pick(4);
            tQmvGenericLIst first;
            for (int i = 0; i < n; ++i) first.Add(newEntry());
            writeTestFile(m_path, bytesOf(first));
            m_fileSeen = true;
            m_required = idsOf(bytesAt(m_path));
        }
        note(QStringLiteral("%1 programs; the file %2; the data folder %3; old weekly copies %4; file times to %5 ms")
                 .arg(m_programs.size())
                 .arg(m_fileSeen ? QStringLiteral("holds ") + numbers(m_required) : QStringLiteral("does not exist"))
                 .arg(m_dataMode, 0, 8)
                 .arg(UstawieniaKopii.KasujMaleKopieAutomatycznie ? QStringLiteral("deleted") : QStringLiteral("kept"))
                 .arg(m_tick));
        if (chance(15)) plantStrayRecords();
        // Often an earlier session kept a copy: the folder refused its save, then it ended.
        if (chance(40)) {
            Program& p = m_programs[0];
            setReadOnly(true);
            read(p);
            add(p);
            save(p);
            chance(50) ? close(p) : kill(p);
            setReadOnly(chance(50));
        }
    }

    void setReadOnly(bool readOnly) {
        m_readOnly = readOnly;
        qmvfs::setAttributes(m_data, m_readOnly ? qmvfs::faReadOnly : qmvfs::faNormal);
        note(QStringLiteral("the data folder %1")
                 .arg(m_readOnly ? QStringLiteral("turns read-only") : QStringLiteral("takes writes again")));
    }

    // The test's own file, through the file layer so that its time is the model's.
    void writeTestFile(const QString& path, const QByteArray& bytes) {
        if (!qmvfs::writeWholeFile(path, bytes)) fail(QStringLiteral("the test could not write ") + path);
    }
    static void writePlain(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    }

    void advance(qint64 ms) {
        m_ms += ms;
        m_clock.set(FileTimeMsToDateTime(m_ms));
    }

    // The time a step takes: often none at all (one tick of a file system's clock), at times
    // days.
    void advanceAStep() {
        const int roll = pick(100);
        advance(roll < 30   ? 0
                : roll < 60 ? pick(1000)
                : roll < 90 ? 1000 + pick(60000)
                : roll < 98 ? pick(3600000)
                            : qint64(pick(30)) * 86400000);
    }

    int pick(int n) { return int(m_rng() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    tQmvGenericItem* newEntry() {
        auto* item = new tQmvGenericItem;
        item->Numbers[0] = m_nextId++;
        return item;
    }

    void note(const QString& line) { m_log << line; }
    void count(const QString& what) { ++m_seen[what]; }
    void fail(const QString& what) {
        if (m_failure.isEmpty()) {
            m_failure = what;
            note(QStringLiteral("    FAILED: ") + what);
        }
    }
    void check(bool ok, const QString& what) {
        if (!ok) fail(what);
    }

    // ------------------------------------------------------------ what the user's files are

    // A copy of the program's own: in the private copies folder or a session's private folder in
    // the temporary folder, under a copy's name.
    bool isKeptCopyPath(const QString& path) const {
        static const QRegularExpression name(QStringLiteral("^lista\\.dat\\.akz\\.\\d{8}\\.\\d{6}(\\.\\d+)?$"));
        const QFileInfo fi(path);
        const QString dir = fi.absolutePath();
        const bool inTmp = QFileInfo(dir).absolutePath() == m_tmp && QFileInfo(dir).fileName().startsWith(u"QMV-");
        return (dir == m_copies || inTmp) && name.match(fi.fileName()).hasMatch() && !m_userFiles.contains(path);
    }
    bool inTemporaryFolder(const QString& path) const { return path.startsWith(m_tmp + u'/'); }

    // The files under a copy's name in the private folders.
    QStringList keptCopiesOnDisk() const {
        QStringList found;
        QStringList folders{m_copies};
        for (const QString& name : QDir(m_tmp).entryList({QStringLiteral("QMV-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            folders << m_tmp + u'/' + name;
        for (const QString& folder : folders)
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (isKeptCopyPath(folder + u'/' + name)) found << folder + u'/' + name;
        return found;
    }

    // A recorded copy a later start offers: the user's own regular file, whole list data, in a
    // private folder of the program's (one opened to others from outside is made private again).
    bool offerable(const StoredRecord& r) const {
        return r.file == m_path && isKeptCopyPath(r.copy) && ownRegularFile(r.copy) &&
               listIds(bytesAt(r.copy)).has_value();
    }

    // Where the entries are kept: the file, the recorded copies a later start offers, the
    // files messages named as keeping data (and a named copy the store could not record).
    QSet<int> durable(const QString& except = QString(), bool withFile = true) const {
        QSet<int> ids;
        if (withFile) ids |= idsOf(bytesAt(m_path));
        for (const StoredRecord& r : storedRecords())
            if (r.copy != except && offerable(r)) ids |= idsOf(bytesAt(r.copy));
        for (auto it = m_named.cbegin(); it != m_named.cend(); ++it)
            if (it.key() != except) ids |= idsOf(bytesAt(it.key()));
        for (const QString& copy : m_unrecorded)
            if (copy != except) ids |= idsOf(bytesAt(copy));
        return ids;
    }

    QSet<int> memory() const {
        QSet<int> ids;
        for (const Program& p : m_programs)
            if (p.list) ids |= idsOf(bytesOf(*p.list));
        return ids;
    }

    void promise(const QSet<int>& ids) { m_required |= ids; }
    void release(const QSet<int>& ids) {
        m_required -= ids;
        m_exposed -= ids;
    }
    // A save of p told kept: what its user deleted since is gone for good.
    void deletesTold(Program& p) {
        m_deletedTold[p.session] |= p.deleted;
        release(p.deleted);
        p.deleted.clear();
    }

    // The running program (other than p) that keeps copy, or null.
    Program* keeperOf(const QString& copy, const Program* p) {
        const std::optional<StoredRecord> rec = recordOf(copy);
        for (Program& r : m_programs) {
            if (&r == p || !r.session) continue;
            if (rec && !rec->owner.isEmpty() && rec->owner == r.running->token) return &r;
            // A copy its messages made its own, while recorded (or unrecordable): one it dropped
            // and could not remove has no record.
            if (m_keptBy.value(copy) == r.session && (rec || m_limited)) return &r;
            if (m_open.value(copy, -1) == r.index) return &r;
        }
        return nullptr;
    }

    // ------------------------------------------------------------ programs acting

    void setLocks(Program::Locks locks) {
        switch (locks) {
            case Program::Locks::Own: qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime)); break;
            case Program::Locks::Unset: qunsetenv("XDG_RUNTIME_DIR"); break;
            case Program::Locks::NotAFolder: qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeFile)); break;
            case Program::Locks::Missing: qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeMissing)); break;
        }
    }

    Action& enter(Program& p) {
        m_actions.emplace_back();
        m_actions.back().program = &p;
        SaveLedger::setInstance(p.ledger.get());
        setLocks(p.locks);
        return m_actions.back();
    }
    Action leave() {
        Action done = std::move(m_actions.back());
        m_actions.pop_back();
        if (m_actions.empty()) {
            SaveLedger::setInstance(nullptr);
            setLocks(Program::Locks::Own);
        } else {
            SaveLedger::setInstance(m_actions.back().program->ledger.get());
            setLocks(m_actions.back().program->locks);
        }
        return done;
    }

    static QString locksName(Program::Locks locks) {
        switch (locks) {
            case Program::Locks::Own: return QStringLiteral("its lock folder");
            case Program::Locks::Unset: return QStringLiteral("no XDG_RUNTIME_DIR");
            case Program::Locks::NotAFolder: return QStringLiteral("XDG_RUNTIME_DIR a file");
            case Program::Locks::Missing: return QStringLiteral("XDG_RUNTIME_DIR missing");
        }
        return QString();
    }

    QString who(const Program& p) const { return QStringLiteral("P%1 (session %2)").arg(p.index).arg(p.session); }

    // Start, or an activation that reads the file again as the planner does.
    void read(Program& p) {
        const bool starting = !p.session;
        if (starting) {
            p.session = ++m_sessions;
            const int roll = pick(100);
            p.locks = roll < 55   ? Program::Locks::Own
                      : roll < 70 ? Program::Locks::Unset
                      : roll < 85 ? Program::Locks::NotAFolder
                                  : Program::Locks::Missing;
            p.running = std::make_unique<Running>();
            p.ledger = std::make_unique<SaveLedger>(p.running->token);
            p.list = std::make_unique<tQmvGenericLIst>();
            p.refusalTold = p.onlyInMemory = p.owesTheFile = false;
            p.lastKept = QByteArray();
            p.tried.clear();
            p.deleted.clear();
            note(QStringLiteral("%1 starts, %2, and reads the file").arg(who(p), locksName(p.locks)));
            count(QStringLiteral("start"));
        }
        enter(p);
        if (!starting) {
            // The planner's activation: the file is read again unless the list holds what it does not.
            if (p.list->HoldsUnsavedData()) {
                leave();
                note(QStringLiteral("%1 is activated and keeps its list").arg(who(p)));
                return;
            }
            note(QStringLiteral("%1 is activated and reads the file again").arg(who(p)));
            p.list->FreeAll();
            p.deleted.clear();
        }
        try {
            p.list->LoadFromFile(m_path, false);
        } catch (const std::exception& e) {
            note(QStringLiteral("    raised: ") + QString::fromUtf8(e.what()));
        }
        const Action done = leave();
        // A start reads the records: one naming anything but a kept copy goes (unless the store
        // refuses writes).
        if (starting && !m_limited)
            for (const StoredRecord& r : storedRecords())
                check(isKeptCopyPath(r.copy),
                      QStringLiteral("after %1 started, a record still names %2, which is no kept copy")
                          .arg(who(p), r.copy));
        afterRead(p, done);
    }

    void afterRead(Program& p, const Action& a) {
        const QByteArray file = bytesAt(m_path);
        const QByteArray list = bytesOf(*p.list);
        const Offer* from = nullptr;
        for (const Offer& o : a.offers) {
            if (o.answer != kTak) continue;
            from = o.adopted ? &o : nullptr;
        }
        tQmvGenericLIst empty;
        const QByteArray expected = from ? from->copyBytes : !file.isNull() ? file : bytesOf(empty);
        check(list == expected,
              QStringLiteral("after its read, %1's list (%2) is neither the file (%3) nor a copy it took")
                  .arg(who(p), numbers(idsOf(list)), numbers(idsOf(file))));
        p.base = file;
        for (const Offer& o : a.offers) {
            if (o.answer == kTak) {
                // Tak to the newest copy of an earlier session brings back nothing its user deleted.
                if (o.maker && o.maker != p.session) {
                    const QSet<int> back = idsOf(o.copyBytes) & m_deletedTold.value(o.maker);
                    check(back.isEmpty(),
                          QStringLiteral("Tak to the offer of %1, the newest copy of session %2, brought back entries "
                                         "its user deleted: %3")
                              .arg(o.copy)
                              .arg(o.maker)
                              .arg(numbers(back)));
                }
                // What this user takes back is no longer what they deleted.
                m_deletedTold[p.session] -= idsOf(o.copyBytes);
                if (!o.adopted && !o.fileAtAnswer.isNull() && !o.old.isEmpty()) {
                    check(bytesAt(o.old) == o.fileAtAnswer,
                          QStringLiteral("Tak to %1 kept the file in %2, which does not hold what the file held")
                              .arg(o.copy, o.old));
                    m_named.insert(o.old, o.fileAtAnswer);
                }
            } else if (o.answer == kNie) {
                // Where it cannot be removed, a message says so; it is never offered again.
                check(!exists(o.copy) || o.notRemoved, QStringLiteral("Nie to the offer of %1 left the copy").arg(o.copy));
            } else if (!m_ended.contains(o.copy)) {
                check(exists(o.copy) && recordOf(o.copy).has_value(),
                      QStringLiteral("the offer of %1 was left unanswered (%2), but the copy or its record went")
                          .arg(o.copy, answerName(o.answer)));
            }
        }
        if (from) {
            p.tried.insert(from->copyBytes);
            p.lastKept = from->copyBytes;
            p.owesTheFile = true;
            p.refusalTold = false;
            p.onlyInMemory = false;
        }
    }

    void add(Program& p) {
        tQmvGenericItem* item = newEntry();
        p.list->Add(item);
        note(QStringLiteral("%1 adds %2").arg(who(p)).arg(item->Numbers[0]));
    }

    // The user changes an entry: the list keeps its size. The entry as it was goes as a deleted
    // one does, the entry as it is now is new.
    void edit(Program& p) {
        if (p.list->Count() == 0) return;
        auto* item = p.list->ItemAs<tQmvGenericItem>(pick(p.list->Count()));
        const int was = entryKey(*item);
        item->Numbers[1] = m_nextId++;
        p.deleted.insert(was);
        if (m_exposed.contains(was) && !memory().contains(was)) release({was});
        note(QStringLiteral("%1 changes %2 into %3").arg(who(p)).arg(was).arg(entryKey(*item)));
        count(QStringLiteral("edit"));
    }

    // The user deletes an entry, as the programs do: the list is told first.
    void remove(Program& p) {
        if (p.list->Count() == 0) return;
        const int i = pick(p.list->Count());
        auto* item = p.list->ItemAs<tQmvGenericItem>(i);
        const int id = item ? entryKey(*item) : 0;
        p.list->NoteUserDelete(item);
        p.list->FreeItem(i);
        p.deleted.insert(id);
        // Its only copy went from outside: the user's delete is the last word on it.
        if (m_exposed.contains(id) && !memory().contains(id)) release({id});
        note(QStringLiteral("%1 deletes %2").arg(who(p)).arg(id));
        count(QStringLiteral("delete"));
    }

    bool save(Program& p, bool beginClose = false) {
        note(QStringLiteral("%1 saves%2").arg(who(p), beginClose ? QStringLiteral(" as it closes") : QString()));
        Action& a = enter(p);
        a.saving = true;
        if (beginClose) BeginSavesAtClose();
        a.fileAtStart = bytesAt(m_path);
        const QByteArray bytes = bytesOf(*p.list);
        bool saved = false;
        try {
            saved = p.list->SaveToFile(m_path, true);
        } catch (const std::exception& e) {
            note(QStringLiteral("    raised: ") + QString::fromUtf8(e.what()));
        }
        const Action done = leave();
        const QByteArray now = bytesAt(m_path);
        if (saved) {
            count(QStringLiteral("save: written"));
            check(now == bytes,
                  QStringLiteral("%1's save returned true, but the file does not hold its list").arg(who(p)));
            check(now == done.fileAtStart || done.fileAtStart == p.base || done.overwriteAnswered ||
                      done.fileAtStart == done.fileKept,
                  QStringLiteral("%1's save wrote over what another program saved since %1 read the file, without "
                                 "asking (the file held %2, %1 had read %3)")
                      .arg(who(p), numbers(idsOf(done.fileAtStart)), numbers(idsOf(p.base))));
            fileTaken(p, done.fileAtStart, bytes);
        } else if (p.list->WriteFailureTold()) {
            count(QStringLiteral("save: refused"));
            p.tried.insert(bytes);
            // Told once: what the refusal said holds for the later refused saves of the session
            // (at its close, the close tells what is kept).
            if (!beginClose && !done.refusalShown && !done.onlyInMemoryShown && p.refusalTold && !p.onlyInMemory) {
                promise(idsOf(bytes));
                deletesTold(p);
                p.lastKept = bytes;
                // The store refusing writes, its copy is kept without a record.
                if (m_limited)
                    for (const QString& copy : keptCopiesOnDisk())
                        if (bytesAt(copy) == bytes) m_unrecorded.insert(copy);
            }
        }
        return saved;
    }

    // The file took p's list over what it held before.
    void fileTaken(Program& p, const QByteArray& before, const QByteArray& bytes) {
        if (bytesAt(m_path).isNull()) return;
        m_fileSeen = true;
        // Over the file p read, what went is what p's user deleted.
        if (before == p.base) release(idsOf(before) - idsOf(bytes));
        p.base = bytes;
        promise(idsOf(bytes));
        deletesTold(p);
        p.refusalTold = p.onlyInMemory = p.owesTheFile = false;
        p.lastKept = QByteArray();
        p.tried.clear();
        for (auto it = m_keptBy.begin(); it != m_keptBy.end();)
            it = it.value() == p.session ? m_keptBy.erase(it) : std::next(it);
    }

    void close(Program& p) {
        const QByteArray bytes = bytesOf(*p.list);
        save(p, chance(50));
        if (!m_failure.isEmpty()) return;
        note(QStringLiteral("%1 closes").arg(who(p)));
        Action& a = enter(p);
        a.fileAtStart = bytesAt(m_path);
        SaveRefusedListsAtClose();
        const Action done = leave();
        const QByteArray now = bytesAt(m_path);
        if (now != done.fileAtStart) {
            check(now == bytes, QStringLiteral("the close of %1 wrote the file, but not with its list").arg(who(p)));
            check(done.fileAtStart == p.base || done.overwriteAnswered || done.fileAtStart == done.fileKept,
                  QStringLiteral("the close of %1 wrote over what another program saved since, without asking")
                      .arg(who(p)));
            fileTaken(p, done.fileAtStart, bytes);
        }
        // What the close said is taken as it opens (another program may act while it is open).
        if (done.close == Action::Close::None)
            check(!p.owesTheFile || idsOf(now) == idsOf(bytes),
                  QStringLiteral("the close of %1 says nothing of %2, though %1 told that its data (%3) would be saved "
                                 "in it or told at close; the file holds %4")
                      .arg(who(p), m_path, numbers(idsOf(bytes)), numbers(idsOf(now))));
        end(p, false);
    }

    void kill(Program& p) {
        note(QStringLiteral("%1 is killed").arg(who(p)));
        end(p, true);
        m_required -= m_exposed - durable() - memory();
        count(QStringLiteral("kill"));
    }

    void end(Program& p, bool killed) {
        if (!p.session) return;
        if (killed && p.ledger) p.ledger->abandon();
        p.list.reset();
        p.ledger.reset();
        p.running.reset();
        for (auto it = m_keptBy.begin(); it != m_keptBy.end();)
            it = it.value() == p.session ? m_keptBy.erase(it) : std::next(it);
        p.session = 0;
    }

    // "wywal wszystko" in the uninstaller, its kept-copy part: every copy it lists goes.
    void uninstall() {
        note(QStringLiteral("the uninstaller removes every kept copy"));
        count(QStringLiteral("uninstaller"));
        const Running self;
        SaveLedger ledger(self.token);
        SaveLedger* before = SaveLedger::setInstance(&ledger);
        setLocks(Program::Locks::Own);
        QStringList listed, used;
        for (const SaveLedger::KeptCopy& k : ledger.keptCopies()) (k.running ? used : listed) << k.copy;
        note(QStringLiteral("    lists %1; running programs keep %2")
                 .arg(listed.join(QStringLiteral(", ")), used.join(QStringLiteral(", "))));
        for (const QString& copy : listed) {
            check(isKeptCopyPath(copy) || (copy.startsWith(m_copies + u'/') && !m_userFiles.contains(copy)),
                  QStringLiteral("the uninstaller lists %1, which is no kept copy of the program").arg(copy));
            const Program* keeper = keeperOf(copy, nullptr);
            check(!keeper, QStringLiteral("the uninstaller lists %1, which %2 keeps")
                               .arg(copy, keeper ? who(*keeper) : QString()));
        }
        // What it lists the user throws away, whether or not each file can be removed.
        QSet<int> removed;
        for (const QString& copy : listed) {
            removed |= idsOf(bytesAt(copy));
            m_ended.insert(copy);
            ledger.removeKeptCopy(copy);
        }
        ledger.tidyKeptCopies();
        SaveLedger::setInstance(before);
        if (!m_actions.empty()) setLocks(m_actions.back().program->locks);
        forgetGoneFiles();
        release(removed - durable());
    }

    // ------------------------------------------------------------ the machine

    void folders() {
        const QSet<int> before = durable();
        bool restarted = false;
        switch (pick(7)) {
            case 6:
                // Opened to others from outside: what is in it cannot be read now, and stays.
                if (!QFileInfo(m_copies).isDir() || QFileInfo(m_copies).isSymLink()) break;
                note(QStringLiteral("the private copies folder is opened to others"));
                m_copiesReadOnly = false;
                setImmutable(m_copies, false);
                setMode(m_copies, 0755);
                break;
            case 5:
                if (!QFileInfo(m_copies).isDir() || QFileInfo(m_copies).isSymLink()) break;
                m_copiesReadOnly = !m_copiesReadOnly;
                note(QStringLiteral("the private copies folder %1")
                         .arg(m_copiesReadOnly ? QStringLiteral("turns read-only")
                                               : QStringLiteral("takes writes again")));
                setImmutable(m_copies, false);
                setMode(m_copies, m_copiesReadOnly ? 0500 : 0700);
                setImmutable(m_copies, m_copiesReadOnly);
                break;
            case 0:
                note(QStringLiteral("the private copies folder is removed"));
                m_copiesReadOnly = false;
                setImmutable(m_copies, false);
                QFile::remove(m_copies);
                QDir(m_copies).removeRecursively();
                break;
            case 1:
                note(QStringLiteral("the private copies folder is replaced by a file"));
                m_copiesReadOnly = false;
                setImmutable(m_copies, false);
                QDir(m_copies).removeRecursively();
                writePlain(m_copies, "nie folder");
                break;
            case 2:
                note(QStringLiteral("the file in place of the private copies folder goes"));
                if (QFileInfo(m_copies).isFile()) QFile::remove(m_copies);
                break;
            case 3:
                // Refused: a file, or a folder that does not exist.
                m_tmpRefusedAs = m_tmpRefusedAs != TmpRefused::No ? TmpRefused::No
                                 : chance(50)                     ? TmpRefused::AFile
                                                                  : TmpRefused::Missing;
                note(QStringLiteral("the temporary folder %1")
                         .arg(m_tmpRefusedAs == TmpRefused::AFile     ? QStringLiteral("is a file (refused)")
                              : m_tmpRefusedAs == TmpRefused::Missing ? QStringLiteral("does not exist (refused)")
                                                                      : QStringLiteral("is a folder again")));
                qputenv("TMPDIR", QFile::encodeName(m_tmpRefusedAs == TmpRefused::AFile     ? m_tmpRefused
                                                    : m_tmpRefusedAs == TmpRefused::Missing ? m_tmpMissing
                                                                                            : m_tmp));
                break;
            default: {
                note(
                    QStringLiteral("the computer restarts: every program ends, the temporary and runtime folders "
                                   "are emptied"));
                count(QStringLiteral("restart"));
                for (Program& p : m_programs) end(p, true);
                restarted = true;
                for (const QString& dir : {m_tmp, m_runtime}) {
                    QDir d(dir);
                    for (const QString& name : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                        QFile::remove(d.filePath(name));
                        QDir(d.filePath(name)).removeRecursively();
                    }
                }
                break;
            }
        }
        forgetGoneFiles();
        // What went with a folder removed from outside is lost unless a running program holds it.
        const QSet<int> gone = before - durable();
        m_required -= gone - memory();
        m_exposed |= gone & memory();
        if (restarted) m_required -= m_exposed - durable();
    }

    // Named files that went with a folder or the uninstaller are no longer to stay; copies that
    // went may have been replaced or taken into the file.
    void forgetGoneFiles(bool named = true) {
        if (named)
            for (auto it = m_named.begin(); it != m_named.end();)
                it = exists(it.key()) ? std::next(it) : m_named.erase(it);
        for (auto it = m_unrecorded.begin(); it != m_unrecorded.end();)
            it = exists(*it) ? std::next(it) : m_unrecorded.erase(it);
        for (auto it = m_keptBy.begin(); it != m_keptBy.end();)
            it = exists(it.key()) ? std::next(it) : m_keptBy.erase(it);
    }

    // A tool (a synchronising client, an editor) writes the file anew with one entry changed,
    // keeping its size and time: in place (the same inode) or renamed over it (a new one).
    bool toolRewrites(bool inPlace) {
        const QByteArray before = bytesAt(m_path);
        const std::optional<QSet<int>> ids = listIds(before);
        struct stat st;
        if (!ids || ids->isEmpty() || m_readOnly || ::stat(QFile::encodeName(m_path).constData(), &st) != 0)
            return false;
        tQmvGenericLIst list;
        tQmvStream in(before);
        list.Load(in);
        auto* item = list.ItemAs<tQmvGenericItem>(pick(list.Count()));
        const int was = entryKey(*item);
        item->Numbers[1] = m_nextId++;
        const QByteArray after = bytesOf(list);
        const QString target = inPlace ? m_path : m_path + QStringLiteral(".narzedzie");
        QFile f(target);
        // Under a file size limit it could not be written whole.
        if (after.size() != before.size() || (!inPlace && m_limited)) return false;
        if (!f.open(inPlace ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(after) != after.size()) {
            if (!inPlace) f.remove();
            return false;
        }
        f.close();
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
        if (!inPlace &&
            ::rename(QFile::encodeName(target).constData(), QFile::encodeName(m_path).constData()) != 0) {
            QFile::remove(target);
            return false;
        }
        note(QStringLiteral("a tool rewrites the file %1, its size and time kept: entry %2 changed into %3")
                 .arg(inPlace ? QStringLiteral("in place") : QStringLiteral("and renames it over the old one"))
                 .arg(was)
                 .arg(entryKey(*item)));
        // The tool's change, where it landed (a file size limit may stop it), is the last word on
        // that entry, kept as another program's save is.
        if (m_required.contains(was) && bytesAt(m_path) == after) {
            release({was});
            promise({entryKey(*item)});
        }
        count(inPlace ? QStringLiteral("tool: in place") : QStringLiteral("tool: renamed"));
        return true;
    }

    // Records of the user's own files: a document, a copy-like file in the documents, the list
    // file itself, another list file. None is ever a kept copy.
    void plantStrayRecords() {
        const QString doc = m_docs + QStringLiteral("/notatki.txt");
        const QString likeACopy = m_docs + QStringLiteral("/lista.dat.akz.20240101.120000");
        const QString other = m_data + QStringLiteral("/druga.dat");
        tQmvGenericLIst l;
        l.Add(new tQmvGenericItem);
        const QByteArray listBytes = bytesOf(l);
        qmvfs::setAttributes(m_data, qmvfs::faNormal);
        writeTestFile(doc, "Notatki u\xc5\xbcytkownika.\n");
        writeTestFile(likeACopy, listBytes);
        writeTestFile(other, listBytes);
        if (m_readOnly) qmvfs::setAttributes(m_data, qmvfs::faReadOnly);
        QStringList named;
        for (const QString& path : {m_path, other, likeACopy, doc}) {
            if (!chance(50) && (!named.isEmpty() || path != doc)) continue;
            if (path != m_path) m_userFiles.insert(path, bytesAt(path));
            m_listRecorded = m_listRecorded || path == m_path;
            WriteRegString(HKCU, kRecordsKey, path, m_path + QStringLiteral("\t\tR"));
            named << path;
        }
        note(QStringLiteral("records name the user's own files: ") + named.join(QStringLiteral(", ")));
        count(QStringLiteral("stray records"));
    }

    // ------------------------------------------------------------ messages

    void onMessage(const WarningRequest& r) {
        Action* a = m_actions.empty() ? nullptr : &m_actions.back();
        Program* p = a ? a->program : nullptr;
        note(QStringLiteral("    %1 shows: %2").arg(p ? who(*p) : QStringLiteral("?"), r.header));
        // The settings store tells its refusal once in the process, whichever program met it
        // first: it draws nothing, so that a seed replays alone as among others.
        if (r.header.startsWith(QStringLiteral("Nie mogę zapisać ustawień"))) {
            m_warnings.answers.push_front(mrOK);
            return;
        }
        advance(pick(3000));
        int answer = mrOK;
        if (!p) {
            answer = mrCancel;
        } else if (r.explicitAnswer) {
            answer = onOffer(r, *a);
        } else if (r.header.startsWith(QStringLiteral("Wykryłem próbę danych zapisu do pliku")) ||
                   r.header.startsWith(QStringLiteral("Plik, który chcesz zapisać, zawiera dużo mniej danych"))) {
            answer = onOverwrite(r, *a);
        } else {
            if (r.information) onInformation(r, *a);
            if (!r.information || r.destructive) answer = mrCancel;
            if (m_depth == 0 && chance(10)) otherActs(*p);
            // What the save meets from now on is the file as the tool left it.
            if (m_depth == 0 && a->saving && r.information && chance(15) && toolRewrites(chance(50)))
                a->fileAtStart = bytesAt(m_path);
        }
        count(QStringLiteral("message: ") + r.header.left(30));
        m_warnings.answers.push_front(answer);
    }

    int onOffer(const WarningRequest& r, Action& a) {
        Program& p = *a.program;
        count(QStringLiteral("offer"));
        ++m_offers;
        const QString file = between(r.body, QStringLiteral("plik: "), QStringLiteral(" ("));
        const QString copy = between(r.body, QStringLiteral("kopia: "), QStringLiteral(" (zapisana "));
        check(file == m_path, QStringLiteral("an offer names the file %1").arg(file));
        check(isKeptCopyPath(copy),
              QStringLiteral("%1 offers %2, which is no kept copy of the program").arg(who(p), copy));
        Offer o;
        o.copy = copy;
        o.copyBytes = bytesAt(copy);
        o.writable = !r.body.contains(QStringLiteral("nie pozwala teraz na zapis"));
        o.old = between(r.body, QStringLiteral("zostanie zachowana w pliku "), QStringLiteral(".\r\n"));
        // The sentence may go on with what becomes of the copy taken before.
        if (const qsizetype end = o.old.indexOf(QStringLiteral(". Dane z kopii ")); end >= 0) o.old.truncate(end);
        o.maker = m_maker.value(copy);
        check(listIds(o.copyBytes).has_value(),
              QStringLiteral("%1 offers %2, which holds no whole list").arg(who(p), copy));
        if (m_open.contains(copy) && m_open.value(copy) != p.index)
            fail(QStringLiteral("%1 offers %2 while P%3's question offers it too")
                     .arg(who(p), copy)
                     .arg(m_open.value(copy)));
        if (const Program* keeper = keeperOf(copy, &p))
            fail(QStringLiteral("%1 offers %2, which %3 keeps").arg(who(p), copy, who(*keeper)));
        // Whatever program looks at it now (a start, the uninstaller) sees it kept.
        {
            const Running other;
            const SaveLedger looker(other.token);
            check(looker.keptByRunningProgram(copy),
                  QStringLiteral("%1 offers %2, which another program looking now takes for nobody's")
                      .arg(who(p), copy));
        }
        const bool opened = !m_open.contains(copy);
        if (opened) m_open.insert(copy, p.index);
        const int roll = pick(100);
        o.answer = roll < 35 ? kTak : roll < 60 ? kNie : roll < 80 ? kEsc : kCountdown;
        if (m_depth == 0 && chance(60)) otherActs(p);
        o.fileAtAnswer = bytesAt(m_path);
        if (opened) m_open.remove(copy);
        note(QStringLiteral("    %1 answers %2 to the offer of %3 (%4)")
                 .arg(who(p), answerName(o.answer), copy, numbers(idsOf(o.copyBytes))));
        count(QStringLiteral("offer answered ") + answerName(o.answer));
        if (o.answer == kNie) release(idsOf(o.copyBytes) - durable(copy));
        if (o.answer == kNie || o.answer == kTak) m_ended.insert(copy);
        if (o.answer == kTak && !o.writable) adopt(p, o);
        const QString readFrom =
            between(r.body, QStringLiteral("Dane z kopii "), QStringLiteral(", na których program już pracuje"));
        if (o.answer == kTak && !readFrom.isEmpty()) {
            m_keptBy.remove(readFrom);
            m_maker.remove(readFrom);
        }
        a.offers.push_back(o);
        return o.answer;
    }

    void adopt(Program& p, Offer& o) {
        o.adopted = true;
        m_keptBy.insert(o.copy, p.session);
        m_maker.insert(o.copy, p.session);
    }

    int onOverwrite(const WarningRequest& r, Action& a) {
        Program& p = *a.program;
        const int roll = pick(100);
        const int answer = roll < 40 ? kTak : roll < 80 ? kEsc : kCountdown;
        count(QStringLiteral("overwrite answered ") + answerName(answer));
        if (m_depth == 0 && chance(30)) otherActs(p);
        note(QStringLiteral("    %1 answers %2").arg(who(p), answerName(answer)));
        if (answer == kTak) {
            // What only the file held is the user's to lose.
            a.overwriteAnswered = true;
            const QSet<int> thrown = idsOf(bytesAt(m_path)) - idsOf(bytesOf(*p.list)) - p.deleted;
            release(thrown - durable(QString(), false));
        }
        return answer;
    }

    void onInformation(const WarningRequest& r, Action& a) {
        Program& p = *a.program;
        const QString text = r.header + kNewLine + r.body;
        const QByteArray list = bytesOf(*p.list);
        if (r.header.startsWith(QStringLiteral("Nie mogę zapisać danych"))) {
            onRefusal(r, a);
        } else if (r.header.startsWith(QStringLiteral("Najnowszych zmian w pliku "))) {
            const QString older = between(r.body, QStringLiteral("Kopia "), QStringLiteral(" ma dane zapisane "));
            if (!older.isEmpty()) {
                checkOlderCopy(p, older, text);
                m_maker.insert(older, p.session);
                m_keptBy.insert(older, p.session);
                // Told to hold the data before the newest changes: a Tak to it brings that back.
                m_deletedTold[p.session] -= idsOf(bytesAt(older));
            }
            a.onlyInMemoryShown = true;
            p.onlyInMemory = true;
            p.owesTheFile = true;
        } else if (r.header.startsWith(QStringLiteral("Zamykam program"))) {
            onClose(r, a);
        } else if (r.header.startsWith(QStringLiteral("Zapisałem awaryjną kopię zapasową."))) {
            const QString copy = between(r.header, QStringLiteral("nazwa pliku: "), QString());
            check(bytesAt(copy) == list,
                  QStringLiteral("the emergency copy %1 does not hold %2's list").arg(copy, who(p)));
            m_named.insert(copy, list);
            promise(idsOf(list));
            deletesTold(p);
            // The session's kept copy takes the same data.
            p.tried.insert(list);
        } else if (r.header.startsWith(QStringLiteral("Obecną zawartość pliku "))) {
            // Where the file as it was is kept: after a Tak, or before a list taken from a copy
            // is written over what another program saved meanwhile.
            QString kept = between(r.header, QStringLiteral(" zachowałem w pliku "), QStringLiteral(", zanim "));
            if (kept.endsWith(u'.')) kept.chop(1);
            if (!a.offers.empty()) {
                a.offers.back().old = kept;
            } else {
                check(bytesAt(kept) == a.fileAtStart,
                      QStringLiteral("%1 says it kept the file in %2, which does not hold it").arg(who(p), kept));
                m_named.insert(kept, bytesAt(kept));
                a.fileKept = bytesAt(kept);
            }
        } else if (r.header.startsWith(QStringLiteral("Nie mogę usunąć kopii awaryjnej "))) {
            const QString copy = between(r.header, QStringLiteral("Nie mogę usunąć kopii awaryjnej "), QString()).chopped(1);
            check(!a.offers.empty() && a.offers.back().answer == kNie && a.offers.back().copy == copy,
                  QStringLiteral("%1 says it cannot remove %2, which was not declined").arg(who(p), copy));
            if (!a.offers.empty()) a.offers.back().notRemoved = true;
        } else if (r.header.startsWith(QStringLiteral("Nie mogę zachować pliku ")) ||
                   r.body.contains(QStringLiteral("odczytam bez zapisywania ich w pliku"))) {
            if (!a.offers.empty() && a.offers.back().answer == kTak) adopt(p, a.offers.back());
        }
    }

    // A copy a message names is in the sequence's folder; one in the temporary folder is said to
    // be removable by a restart.
    void checkTemporary(const QString& copy, const QString& text) {
        check(copy.startsWith(m_root + u'/'),
              QStringLiteral("a message names %1, outside the test's folder").arg(copy));
        if (inTemporaryFolder(copy))
            check(text.contains(QStringLiteral("komputer")),
                  QStringLiteral("a message names %1 in the temporary folder without saying a restart of the "
                                 "computer may remove it")
                      .arg(copy));
    }

    // "Kopia X ma dane zapisane T, bez tych zmian/nich": X holds what was last kept, as told.
    void checkOlderCopy(const Program& p, const QString& copy, const QString& text) {
        // Exactly what was last told kept, or (after saves kept unannounced) a list it tried to keep.
        const QByteArray held = bytesAt(copy);
        check(!held.isNull(),
              QStringLiteral("a message names %1 as holding the data kept before, but it is gone").arg(copy));
        if (!p.lastKept.isNull() && !held.isNull())
            check(held == p.lastKept || p.tried.contains(held),
                  QStringLiteral("a message says %1 holds the data kept before (%2), but it holds %3")
                      .arg(copy, numbers(idsOf(p.lastKept)), numbers(idsOf(held))));
        else
            check(listIds(held).has_value(), QStringLiteral("a message names %1, which holds no whole list").arg(copy));
        checkTemporary(copy, text);
        checkRecorded(copy, text.contains(QStringLiteral("Tej kopii nie zaproponuję sam")));
    }

    // A copy named as holding data has its record, so that a later start offers it, unless the
    // message says it will not be offered (then it has none).
    void checkRecorded(const QString& copy, bool notOffered) {
        const std::optional<StoredRecord> rec = recordOf(copy);
        if (notOffered) {
            check(!rec, QStringLiteral("a message says %1 will not be offered, but the store records it").arg(copy));
        } else if (!rec || rec->file != m_path) {
            // The store refusing writes (a file size limit): the copy is named, but not recorded.
            check(m_limited, QStringLiteral("a message names %1, but no record offers it").arg(copy));
            m_unrecorded.insert(copy);
        }
    }

    void onRefusal(const WarningRequest& r, Action& a) {
        Program& p = *a.program;
        const QString text = r.header + kNewLine + r.body;
        const QByteArray list = bytesOf(*p.list);
        const QString name = QFileInfo(m_path).fileName();
        check(between(r.body, QStringLiteral("Pliki, których nie zapisałem: "), kNewLine).contains(name),
              QStringLiteral("a refusal does not name %1").arg(name));
        a.refusalShown = true;
        p.owesTheFile = true;
        QString copy;
        QString where = between(r.body, QStringLiteral("Do tego czasu ich kopie są "), kNewLine);
        if (where.endsWith(u'.')) where.chop(1);
        for (const QString& group : where.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            const QString folder = between(group, QStringLiteral("w folderze "), QStringLiteral(": "));
            for (const QString& n : between(group, QStringLiteral(": "), QString()).split(QStringLiteral(", ")))
                if (n.startsWith(name + QStringLiteral(".akz."))) copy = folder + u'/' + n;
        }
        const bool lost =
            between(r.body, QStringLiteral("Nie mogłem zapisać ich kopii nigdzie indziej ("), QStringLiteral(")"))
                .split(QStringLiteral(", "))
                .contains(name);
        if (!copy.isEmpty()) {
            count(QStringLiteral("refusal: kept"));
            check(bytesAt(copy) == list, QStringLiteral("the refusal names %1, which does not hold %2's list (%3)")
                                             .arg(copy, who(p), numbers(idsOf(list))));
            checkTemporary(copy, text);
            checkRecorded(copy, false);
            promise(idsOf(list));
            deletesTold(p);
            p.refusalTold = true;
            p.onlyInMemory = false;
            p.lastKept = list;
            // One copy of the file a session: one made afresh replaces what it kept before.
            for (auto it = m_keptBy.begin(); it != m_keptBy.end();)
                it = it.value() == p.session && it.key() != copy ? m_keptBy.erase(it) : std::next(it);
            m_keptBy.insert(copy, p.session);
            m_maker.insert(copy, p.session);
        } else if (lost) {
            count(QStringLiteral("refusal: only in memory"));
            p.onlyInMemory = true;
        } else {
            // Nothing to keep: an empty list.
            count(QStringLiteral("refusal: empty"));
            // Its deletes are told kept; what it gets later stays in the program, no copy named.
            check(p.list->Count() == 0,
                  QStringLiteral("the refusal names no copy of %1 and does not say it is lost").arg(name));
            promise(idsOf(list));
            deletesTold(p);
            p.refusalTold = false;
            p.onlyInMemory = false;
        }
    }

    void onClose(const WarningRequest& r, Action& a) {
        Program& p = *a.program;
        const QString text = r.header + kNewLine + r.body;
        const QStringList lines = r.body.split(kNewLine);
        // The copies are handed over before the close speaks: another program may offer them now.
        for (auto it = m_keptBy.begin(); it != m_keptBy.end();)
            it = it.value() == p.session ? m_keptBy.erase(it) : std::next(it);
        const qsizetype at = lines.indexOf(QStringLiteral("plik: ") + m_path);
        if (at < 0 || at + 1 >= lines.size()) return;
        const QString line = lines[at + 1];
        a.closeNotOffered =
            at + 2 < lines.size() && lines[at + 2].startsWith(QStringLiteral("Tej kopii nie zaproponuję sam"));
        const QByteArray list = bytesOf(*p.list);
        if (line.startsWith(QStringLiteral("kopia: "))) {
            count(QStringLiteral("close: copy"));
            a.close = Action::Close::Copy;
            a.closeCopy = line.mid(7);
            check(bytesAt(a.closeCopy) == list, QStringLiteral("the close names %1, which does not hold %2's list (%3)")
                                                    .arg(a.closeCopy, who(p), numbers(idsOf(list))));
            checkTemporary(a.closeCopy, text);
            checkRecorded(a.closeCopy, a.closeNotOffered);
        } else if (line.startsWith(QStringLiteral("jego najnowszych zmian"))) {
            // Lost, the newest changes alone: the data before them is in a copy, or in the file.
            a.close = Action::Close::Older;
            a.closeCopy = between(line, QStringLiteral("Kopia "), QStringLiteral(" ma dane zapisane "));
            if (!a.closeCopy.isEmpty()) {
                count(QStringLiteral("close: older copy"));
                checkOlderCopy(p, a.closeCopy, text);
            } else {
                count(QStringLiteral("close: older file"));
                check(line.contains(QStringLiteral("Plik ma dane zapisane")) && listIds(bytesAt(m_path)).has_value(),
                      QStringLiteral("the close says the data before the newest changes of %1 is kept, but names no "
                                     "copy and the file holds no list")
                          .arg(m_path));
            }
        } else if (line.startsWith(QStringLiteral("jego danych nie udało się zapisać nigdzie"))) {
            count(QStringLiteral("close: all lost"));
            a.close = Action::Close::LostAll;
            const QSet<int> kept = idsOf(list) & durable();
            check(kept.isEmpty(), QStringLiteral("the close says the data of %1 is saved nowhere and will be lost, but "
                                                 "%2 of its entries are kept (%3)")
                                      .arg(m_path)
                                      .arg(kept.size())
                                      .arg(numbers(kept)));
        }
        switch (a.close) {
            case Action::Close::None: break;
            case Action::Close::Copy:
                promise(idsOf(list));
                deletesTold(p);
                m_maker.insert(a.closeCopy, p.session);
                if (a.closeNotOffered) m_named.insert(a.closeCopy, list);
                break;
            case Action::Close::Older:
                if (!a.closeCopy.isEmpty()) {
                    m_maker.insert(a.closeCopy, p.session);
                    m_deletedTold[p.session] -= idsOf(bytesAt(a.closeCopy));
                }
                release(idsOf(list) - durable());
                break;
            case Action::Close::LostAll: release(idsOf(list) - durable()); break;
        }
    }

    // While a message of `asking` is open, another program acts.
    void otherActs(Program& asking) {
        std::vector<Program*> others;
        for (Program& p : m_programs)
            if (&p != &asking) others.push_back(&p);
        Program& t = *others[size_t(pick(int(others.size())))];
        ++m_depth;
        note(QStringLiteral("  meanwhile:"));
        count(QStringLiteral("meanwhile"));
        if (!t.session) {
            read(t);
            // Started now, it may save an entry at once (the file made while the question is open).
            if (t.session && chance(50)) {
                add(t);
                save(t);
            }
        } else {
            switch (pick(8)) {
                case 0: read(t); break;
                case 1: save(t); break;
                case 2:
                    add(t);
                    save(t);
                    break;
                case 3:
                    remove(t);
                    save(t);
                    break;
                case 4: close(t); break;
                case 5: kill(t); break;
                case 6: uninstall(); break;
                default: read(t); break;
            }
        }
        note(QStringLiteral("  (back to the open message)"));
        --m_depth;
        // What the asking program meets from now on is the file as the other one left it.
        m_actions.back().fileAtStart = bytesAt(m_path);
    }

    // ------------------------------------------------------------ one step

    void step() {
        advanceAStep();
        Program& p = m_programs[size_t(pick(int(m_programs.size())))];
        static const int weights[] = {22, 12, 6, 14, 10, 8, 7, 3, 6, 2, 1, 5, 3};
        int roll = pick(int(std::accumulate(std::begin(weights), std::end(weights), 0)));
        int what = 0;
        while (roll >= weights[what]) roll -= weights[what++];
        {
            std::optional<FileSizeLimit> limit;
            if (m_limited && (what <= 5 || what == 9 || what == 11)) limit.emplace(rlim_t(m_limit));
            switch (what) {
                case 0: read(p); break;
                case 1:
                    if (p.session) add(p);
                    break;
                case 2:
                    if (p.session) remove(p);
                    break;
                case 3:
                    if (p.session) save(p);
                    break;
                case 4:
                    if (p.session) close(p);
                    break;
                case 5:
                    if (p.session) kill(p);
                    break;
                case 6: setReadOnly(!m_readOnly); break;
                case 7:
                    m_limited = !m_limited;
                    m_limit = 200 + pick(1000);
                    note(m_limited ? QStringLiteral("a file size limit of %1 B").arg(m_limit)
                                   : QStringLiteral("no file size limit"));
                    break;
                case 8: folders(); break;
                case 9: uninstall(); break;
                case 10:
                    if (!strays() && chance(25)) plantStrayRecords();
                    break;
                case 12: toolRewrites(true); break;
                default:
                    if (p.session) edit(p);
                    break;
            }
        }
        afterStep();
    }

    void afterStep() {
        if (!m_failure.isEmpty()) return;
        forgetGoneFiles(false);
        const QSet<int> now = durable();
        m_exposed -= now;
        const QSet<int> lost = m_required - now - (m_exposed & memory());
        check(lost.isEmpty(), QStringLiteral("entries told kept are nowhere: %1").arg(numbers(lost)));
        for (auto it = m_named.cbegin(); it != m_named.cend(); ++it)
            check(bytesAt(it.key()) == it.value(),
                  QStringLiteral("%1, named by a message as keeping data, changed or went").arg(it.key()));
        for (auto it = m_userFiles.cbegin(); it != m_userFiles.cend(); ++it)
            check(bytesAt(it.key()) == it.value(), QStringLiteral("the user's file %1 changed or went").arg(it.key()));
        check(modeOf(m_docs) == 0755,
              QStringLiteral("the mode of %1 changed to %2").arg(m_docs).arg(modeOf(m_docs), 0, 8));
        const int dataMode = m_readOnly ? (m_dataMode & ~0200) : m_dataMode;
        check(modeOf(m_data) == dataMode,
              QStringLiteral("the mode of %1 changed to %2").arg(m_data).arg(modeOf(m_data), 0, 8));
        // The temporary folder, refused or not, is the sequence's own: nothing goes elsewhere (Qt
        // names none for a folder that does not exist).
        check(QDir::tempPath().startsWith(m_root + u'/') ||
                  (m_tmpRefusedAs == TmpRefused::Missing && QDir::tempPath().isEmpty()),
              QStringLiteral("the temporary folder is %1, outside the test's folder").arg(QDir::tempPath()));
        if (exists(m_path)) m_fileSeen = true;
        check(!m_fileSeen || exists(m_path), QStringLiteral("the list file %1 went").arg(m_path));
        for (const StoredRecord& r : storedRecords())
            if (r.file == m_path && !m_userFiles.contains(r.copy) && r.copy != m_path && exists(r.copy))
                check(isKeptCopyPath(r.copy), QStringLiteral("a record names %1, which is no kept copy").arg(r.copy));
    }

public:
    // The hook of the message service.
    void message(const WarningRequest& r) { onMessage(r); }

private:
    int m_seed;
    std::mt19937 m_rng;
    ScriptedWarnings& m_warnings;
    FakeClock& m_clock;
    QMap<QString, int>& m_seen;
    QString m_root, m_data, m_path, m_docs, m_state, m_copies, m_tmp, m_tmpRefused, m_tmpMissing, m_runtime,
        m_runtimeFile, m_runtimeMissing;
    qint64 m_ms = 0;
    int m_dataMode = 0755;
    bool m_readOnly = false;
    bool m_limited = false;
    int m_limit = 600;
    enum class TmpRefused { No, AFile, Missing } m_tmpRefusedAs = TmpRefused::No;
    bool m_copiesReadOnly = false;
    bool m_listRecorded = false;
    qint64 m_tick = 1;
    bool m_fileSeen = false;
    int m_nextId = 1;
    int m_sessions = 0;
    int m_depth = 0;
    int m_offers = 0;
    std::vector<Program> m_programs;
    std::deque<Action> m_actions;
    // Entries promised, and those whose only copies went from outside while a program holds them.
    QSet<int> m_required, m_exposed;
    // Files messages named as keeping data that no start offers, with what they hold.
    QMap<QString, QByteArray> m_named;
    // Copies named as kept while the store refused their records.
    QSet<QString> m_unrecorded;
    // Copies a running session keeps (by its messages), and the session that last told each
    // copy's data.
    QHash<QString, int> m_keptBy, m_maker;
    // Offers open now: copy -> program; copies a user ended (Tak, Nie, the uninstaller).
    QHash<QString, int> m_open;
    QSet<QString> m_ended;
    // Per session: what its user deleted, told kept.
    QHash<int, QSet<int>> m_deletedTold;
    // The user's own files that records name, with their bytes.
    QMap<QString, QByteArray> m_userFiles;
    QStringList m_log;
    QString m_failure;
};

// Every kept copy in the folder copies has its record (output: what the killed program said).
void expectEveryCopyRecorded(const QString& copies, const QString& output) {
    for (const QString& name : QDir(copies).entryList(QDir::Files | QDir::Hidden)) {
        if (!name.contains(QStringLiteral(".akz.")) || name.contains(QStringLiteral(".qmvtmp-"))) continue;
        EXPECT_TRUE(recordOf(copies + u'/' + name).has_value())
            << "a copy without its record: " << name.toStdString() << "\n"
            << output.toStdString();
    }
}

}  // namespace

class KeptCopiesModelTest : public QmvObjectsTest {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        m_before = SaveLedger::setInstance(nullptr);
        for (const char* name : {"TMPDIR", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            m_env.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        m_settings = UstawieniaKopii;
    }
    void TearDown() override {
        qmvfs::setWriteClock({});
        qInstallMessageHandler(g_previousHandler);
        g_log = nullptr;
        UstawieniaKopii = m_settings;
        SaveLedger::setInstance(m_before);
        for (const auto& [name, value] : m_env) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
        QmvObjectsTest::TearDown();
    }

    static int setting(const char* name, int byDefault) {
        const int value = qEnvironmentVariableIntValue(name);
        return value > 0 ? value : byDefault;
    }

private:
    SaveLedger* m_before = nullptr;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_env;
    TUstawieniaKopii m_settings;
};

// QMV_MODEL_SEQUENCES sets how many seeded sequences run (100 by default, about 4 s on a shared
// 8-core machine; 20,000 by hand), QMV_MODEL_STEPS their length;
// QMV_MODEL_FIRST the first seed (1 by default: runs by hand split among processes);
// QMV_MODEL_SEED runs that one sequence and prints its steps; QMV_MODEL_ALL=1 goes on after a
// failure and prints each kind of failure with its first seed. A failure prints its seed and
// every step of it.
TEST_F(KeptCopiesModelTest, WhatTheMessagesSaidIsKeptIsKept) {
    const int only = setting("QMV_MODEL_SEED", 0);
    const int sequences = setting("QMV_MODEL_SEQUENCES", 100);
    const int first = std::max(1, setting("QMV_MODEL_FIRST", 1));
    const int steps = setting("QMV_MODEL_STEPS", 30);
    const bool all = setting("QMV_MODEL_ALL", 0) > 0;
    QMap<QString, int> seen;
    g_previousHandler = qInstallMessageHandler(logIntoSteps);
    QString failure;
    // Each kind of failure (its text without paths and numbers): its first seed, and how often.
    QMap<QString, QPair<int, int>> kinds;
    for (int seed = only ? only : first; seed <= (only ? only : first + sequences - 1) && (all || failure.isEmpty());
         ++seed) {
        bool passed = false;
        QString root;
        {
            KeptCopiesModel model(seed, env->root(), warnings, clock, seen);
            warnings.clear();
            warnings.defaultAnswer = mrOK;
            warnings.whileOpen = [&](const WarningRequest& r) { model.message(r); };
            passed = model.run(steps);
            warnings.whileOpen = nullptr;
            if (!passed && failure.isEmpty()) failure = model.failure();
            if (!passed) {
                static const QRegularExpression paths(QStringLiteral("/[^ ,()]*")), digits(QStringLiteral("\\d+"));
                QString kind = model.failure().section(u'\n', 0, 0).section(QStringLiteral(": "), 1);
                kind.replace(paths, QStringLiteral("<path>")).replace(digits, QStringLiteral("#"));
                auto& k = kinds[kind];
                if (k.second++ == 0) k.first = seed;
                if (all)
                    std::printf("seed %d%s: %s\n", seed, model.strays() ? " (stray records)" : "",
                                qPrintable(model.failure().section(u'\n', 0, 0)));
            }
            if (only) std::printf("%s\n", qPrintable(model.steps()));
            root = model.root();
        }
        qmvfs::setAttributes(root + QStringLiteral("/dane"), qmvfs::faNormal);
        if (passed) QDir(root).removeRecursively();
    }
    qInstallMessageHandler(g_previousHandler);
    g_log = nullptr;
    // Reported with no file size limit left, so that no output is cut.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    ASSERT_EQ(limit.rlim_cur, RLIM_INFINITY);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) std::printf("%6d  %s\n", it.value(), qPrintable(it.key()));
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        std::printf("first seed %6d, %5d sequences: %s\n", it.value().first, it.value().second, qPrintable(it.key()));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}

// A program killed at any moment while it keeps refused lists leaves no copy without its
// record, and the next start offers whole lists only, with every entry it told kept.
TEST_F(KeptCopiesModelTest, AKillLeavesNoCopyWithoutItsRecord) {
    const int kills = setting("QMV_MODEL_KILLS", 10);
    const QString copies = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/QMV");
    QStringList logged;
    g_log = &logged;
    g_previousHandler = qInstallMessageHandler(logIntoSteps);
    for (int round = 1; round <= kills; ++round) {
        SCOPED_TRACE(round);
        std::mt19937 rng{unsigned(round)};
        const QString folder = env->root() + QStringLiteral("/zabity%1").arg(round);
        QDir().mkpath(folder);
        DeleteRegKey(HKCU, kRecordsKey);
        QDir(copies).removeRecursively();
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), env->root());
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(QMV_PROGRAM_HELPER), {QStringLiteral("keep"), folder});
        ASSERT_TRUE(helper.waitForStarted());
        // Whole rounds first (a writable one, then a refused one, ...). Then the kill: at the
        // moment the next round's first copy gets its name, or at a random moment of that
        // round's first save (it makes a copy, or drops one), within the time such a save took.
        QByteArray out;
        const auto saves = [&] {
            out += helper.readAllStandardOutput();
            return int(out.count('\n') - out.count("shown: "));
        };
        const bool atTheCopy = rng() % 2;
        const int whole = atTheCopy ? 3 + 2 * int(rng() % 2) : 2 + int(rng() % 4);
        for (int r = 0; r < whole; ++r) {
            helper.write("go\n");
            ASSERT_TRUE(WaitUntil([&] { return saves() >= 3 * (r + 1); }, 20000));
        }
        if (atTheCopy) {
            const int watch = ::inotify_init1(IN_CLOEXEC);
            ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(copies).constData(), IN_MOVED_TO | IN_CREATE), 0);
            helper.write("go\n");
            helper.waitForBytesWritten();
            pollfd ready{watch, POLLIN, 0};
            for (bool named = false; !named && ::poll(&ready, 1, 5000) > 0;) {
                alignas(inotify_event) char events[4096];
                const ssize_t n = ::read(watch, events, sizeof events);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    const QByteArray name(e->len ? e->name : "");
                    named = named || (name.contains(".akz.") && !name.contains(".qmvtmp-"));
                    at += ssize_t(sizeof(inotify_event) + e->len);
                }
            }
            ::kill(pid_t(helper.processId()), SIGKILL);
            ::close(watch);
        } else {
            qint64 span = 1;
            for (const QByteArray& line : out.split('\n'))
                if (line.startsWith(whole % 2 ? "refused 0 " : "saved 0 "))
                    span = std::max(span, line.split(' ').value(3).toLongLong());
            helper.write("go\n");
            helper.waitForBytesWritten();
            ::usleep(useconds_t(rng() % quint64(span)));
            ::kill(pid_t(helper.processId()), SIGKILL);
        }
        helper.waitForFinished();
        out += helper.readAllStandardOutput();
        QStringList said = QString::fromUtf8(out).split(u'\n');
        said.removeLast();  // a line cut by the kill, or nothing
        const QString output = said.join(u'\n');

        // What it told kept: the lists saved, and those whose refusal named their copy.
        int told[3] = {0, 0, 0};
        bool copyTold[3] = {false, false, false};
        for (const QString& line : said) {
            const QStringList w = line.split(u' ');
            if (line.startsWith(QStringLiteral("shown: Nie mogę zapisać danych"))) {
                for (int k = 0; k < 3; ++k)
                    if (line.contains(QStringLiteral("lista%1.dat.akz.").arg(k))) copyTold[k] = true;
            } else if (w.size() == 4 && (w[0] == QStringLiteral("saved") || w[0] == QStringLiteral("refused"))) {
                const int k = w[1].toInt();
                if (w[0] == QStringLiteral("saved") || copyTold[k]) told[k] = w[2].toInt();
                if (w[0] == QStringLiteral("saved")) copyTold[k] = false;
            }
        }
        expectEveryCopyRecorded(copies, output);
        // The next start.
        qmvfs::setAttributes(folder, qmvfs::faNormal);
        for (int k = 0; k < 3; ++k) {
            const QString path = folder + QStringLiteral("/lista%1.dat").arg(k);
            const Running running;
            SaveLedger ledger(running.token);
            SaveLedger* before = SaveLedger::setInstance(&ledger);
            QSet<int> kept;
            warnings.clear();
            warnings.whileOpen = [&](const WarningRequest& r) {
                const QString copy = between(r.body, QStringLiteral("kopia: "), QStringLiteral(" (zapisana "));
                const std::optional<QSet<int>> ids = listIds(bytesAt(copy));
                EXPECT_TRUE(r.explicitAnswer && copy.startsWith(copies + u'/') && ids.has_value())
                    << "offered: " << r.header.toStdString() << "\n"
                    << output.toStdString();
                for (int id : ids.value_or(QSet<int>())) EXPECT_EQ(id / 1000, k) << output.toStdString();
                kept |= ids.value_or(QSet<int>());
                warnings.answers.push_front(kEsc);
            };
            tQmvGenericLIst list;
            list.LoadFromFile(path, false);
            warnings.whileOpen = nullptr;
            SaveLedger::setInstance(before);
            kept |= idsOf(bytesAt(path));
            QSet<int> expected;
            for (int j = 0; j < told[k]; ++j) expected.insert(1000 * k + j);
            EXPECT_TRUE((expected - kept).isEmpty())
                << "lista" << k << ".dat: told kept " << numbers(expected).toStdString() << ", kept "
                << numbers(kept).toStdString() << "\n"
                << output.toStdString();
        }
        // A record whose copy is gone went with the read.
        for (const StoredRecord& r : storedRecords())
            EXPECT_TRUE(!r.file.startsWith(folder + u'/') || exists(r.copy))
                << "a record without its copy stays: " << r.copy.toStdString() << "\n"
                << output.toStdString();
    }
}

// A program killed exactly between a copy and its record (held there by the helper): a new
// copy's record written and the copy not yet, or a copy removed and its record not yet. No
// copy is ever left without its record, and the next read drops a record whose copy is gone.
TEST_F(KeptCopiesModelTest, AKillBetweenACopyAndItsRecordLeavesNoCopyUnrecorded) {
    const QString copies = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/QMV");
    struct Case {
        const char* step;
        int rounds;  // the whole rounds before the one held (a refused one makes the copies)
    } cases[] = {{"recorded", 1}, {"removed", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const QString folder = env->root() + QStringLiteral("/trzymany-") + QLatin1String(c.step);
        QDir().mkpath(folder);
        DeleteRegKey(HKCU, kRecordsKey);
        QDir(copies).removeRecursively();
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), env->root());
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(QMV_PROGRAM_HELPER), {QStringLiteral("keep"), folder, QLatin1String(c.step)});
        ASSERT_TRUE(helper.waitForStarted());
        QByteArray out;
        const auto read = [&] {
            out += helper.readAllStandardOutput();
            return out;
        };
        for (int r = 0; r < c.rounds; ++r) {
            helper.write("go\n");
            ASSERT_TRUE(WaitUntil([&] { return read().count('\n') - read().count("shown: ") >= 3 * (r + 1); }, 20000))
                << out.toStdString();
        }
        helper.write("go\n");
        ASSERT_TRUE(WaitUntil([&] { return read().contains("held "); }, 20000)) << out.toStdString();
        ::kill(pid_t(helper.processId()), SIGKILL);
        helper.waitForFinished();
        const QString held = between(QString::fromUtf8(read()), QStringLiteral("held "), QStringLiteral("\n"));
        ASSERT_TRUE(held.startsWith(copies + u'/')) << out.toStdString();
        // Held where it was meant to be: the record of a new copy written, a copy removed.
        EXPECT_TRUE(recordOf(held).has_value()) << held.toStdString();
        if (QLatin1String(c.step) == QLatin1String("removed")) {
            EXPECT_FALSE(exists(held)) << held.toStdString();
        }
        expectEveryCopyRecorded(copies, QString::fromUtf8(out));
        // The next read: a record whose copy is gone goes, the others are offered.
        qmvfs::setAttributes(folder, qmvfs::faNormal);
        const Running running;
        SaveLedger ledger(running.token);
        SaveLedger* before = SaveLedger::setInstance(&ledger);
        warnings.clear();
        warnings.defaultAnswer = mrCancel;
        for (int k = 0; k < 3; ++k) {
            tQmvGenericLIst list;
            list.LoadFromFile(folder + QStringLiteral("/lista%1.dat").arg(k), false);
        }
        warnings.defaultAnswer = mrOK;
        SaveLedger::setInstance(before);
        for (const StoredRecord& r : storedRecords())
            EXPECT_TRUE(exists(r.copy)) << "a record without its copy stays: " << r.copy.toStdString();
        EXPECT_EQ(warnings.texts().filter(QStringLiteral("kopia: ")).size(), c.rounds == 1 ? 0 : 2)
            << warnings.texts().join(u'|').toStdString();
    }
}
