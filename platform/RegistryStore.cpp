/*
 * Keeps typed settings under a tree of keys in one SQLite file, which other processes may have
 * open at the same time. Opening tries a normal connection first and falls back to one that can
 * only read. A write goes through beginWrite, changes its rows in one transaction, ends that with
 * commit or rollback, and passes through finishWrite, which tells the listener when room was
 * lacking. Along that path m_refusal holds the first cause noted for the write, while
 * m_openRefusal holds why the normal opening failed. Reads walk the key path row by row with
 * findKey and start no transaction of their own.
 */
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

#include "platform/PlatformLog.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

namespace qmvreg {

namespace {

// How long SQLite keeps trying for a lock held by another connection before a statement fails with
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 10000;
constexpr int kSchemaVersion = 1;
// Under $XDG_CONFIG_HOME.
const QLatin1String kDefaultName("/QMV/registry.sqlite");

// The key row of a root.
qint64 rootId(int root) { return qint64(rootFromNumber(root)) + 1; }

// The form in which key and value names are compared: "Software" and "SOFTWARE" both become
// "software". It is stored in the fold columns, so rows already written are no longer found if
// this mapping changes.
QString fold(const QString& name) { return name.toCaseFolded(); }

// A prepared statement that remembers failure. A null connection, bad SQL or a failed bind makes
// step() answer SQLITE_ERROR, so callers chain binds and check the result once. Parameters count
// from 1, result columns from 0.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr) != SQLITE_OK) m_s = nullptr;
    }
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    bool ok() const { return m_s != nullptr && m_bound; }
    Stmt& bind(int i, qint64 v) {
        if (m_s) m_bound &= sqlite3_bind_int64(m_s, i, v) == SQLITE_OK;
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is gone when this
    // returns. A null QString is stored as empty text, not as NULL.
    Stmt& bind(int i, const QString& text) {
        const QByteArray u = text.toUtf8();
        if (m_s) m_bound &= sqlite3_bind_text(m_s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Stmt& bindBlob(int i, const QByteArray& b) {
        // A zero-length blob, not NULL.
        if (m_s) m_bound &= sqlite3_bind_blob(m_s, i, b.isEmpty() ? "" : b.constData(), int(b.size()),
                                              SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return ok() ? sqlite3_step(m_s) : SQLITE_ERROR; }
    // For statements that give no rows: a returned row counts as failure just as an error does.
    bool run() { return step() == SQLITE_DONE; }

    qint64 int64(int col) const { return sqlite3_column_int64(m_s, col); }
    QString text(int col) const {
        // The text is fetched before its size, because the fetch may convert the column and the
        // size must be that of the UTF-8 form.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(m_s, col));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_s, col)) : QString();
    }
    QByteArray blob(int col) const {
        const void* p = sqlite3_column_blob(m_s, col);
        // SQLite gives a null pointer for a zero-length blob too, so an empty value and NULL both
        // come back as an empty array.
        return p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_s, col)) : QByteArray();
    }

private:
    sqlite3_stmt* m_s = nullptr;
    bool m_bound = true;
};

// Makes the store's folder (0700) and file (0600) when they are missing.
void createFile(const QString& path) {
    const QString dir = QFileInfo(path).absolutePath();
    // Only a folder made here gets its mode set at this point; open() decides separately whether
    // an existing one is narrowed.
    if (!QFileInfo(dir).isDir()) {
        QDir().mkpath(dir);
        ::chmod(QFile::encodeName(dir).constData(), 0700);
    }
    const QByteArray p = QFile::encodeName(path);
    // With O_EXCL a file that another process made in the meantime is left as it is. The result is
    // not reported, since open() checks for a regular file next. An empty file is a valid SQLite
    // database with user_version 0.
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// Takes the group and other bits off a file or folder of ours that has them (made by hand,
// copied, or by an older version): only the owner may read the settings.
void narrowMode(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    // Masking with 0700 keeps the owner's bits as they were: 0644 becomes 0600 and 0755 becomes
    // 0700.
    if (::stat(p.constData(), &st) == 0 && (st.st_mode & 077) && st.st_uid == ::geteuid())
        ::chmod(p.constData(), st.st_mode & 0700);
}

// Whether the folder of path has at least a megabyte free for this user.
bool hasRoom(const QString& path) {
    struct statvfs fs;
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    // f_bavail counts the blocks open to ordinary users, and the cast makes the product 64 bits
    // wide. With blocks of 4096 bytes, 256 of them are just enough. A failed query counts as no
    // room.
    return ::statvfs(dir.constData(), &fs) == 0 && quint64(fs.f_bavail) * fs.f_frsize >= 1024 * 1024;
}

bool sizeLimited() {
    rlimit r{};
    return ::getrlimit(RLIMIT_FSIZE, &r) == 0 && r.rlim_cur != RLIM_INFINITY;
}

// The errno of the connection's last failure: its own, else the one kept by the file that
// failed (the log or the rollback journal, then the database).
int failureErrno(sqlite3* db) {
    // The journal is asked before the database file. Its pMethods is null while it is not open,
    // hence the checks before the call.
    int err = sqlite3_system_errno(db);
    if (err != 0) return err;
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
        journal->pMethods && journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK &&
        err != 0)
        return err;
    err = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &err);
    return err;
}

// The want of room behind a failure of the connection, if that is what it is.
Refusal refusalOf(sqlite3* db, const QString& path) {
    // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff gives 10,
    // SQLITE_IOERR. Without the mask the extended codes would match none of the cases below.
    const int rc = sqlite3_extended_errcode(db) & 0xff;
    if (rc != SQLITE_FULL && rc != SQLITE_IOERR && rc != SQLITE_CANTOPEN) return Refusal::None;
    const int err = failureErrno(db);
    if (err == EFBIG) return Refusal::FileTooLarge;
    if (err == ENOSPC || err == EDQUOT) return Refusal::DiskFull;
    // An I/O or open error with some other errno has nothing to do with room; only SQLITE_FULL
    // goes on to the estimate.
    if (rc != SQLITE_FULL) return Refusal::None;
    // A short write says no more: the size limit when one is set and the disk has room.
    return sizeLimited() && hasRoom(path) ? Refusal::FileTooLarge : Refusal::DiskFull;
}

const char* causeName(Refusal cause) {
    switch (cause) {
        case Refusal::FileTooLarge: return "the file size limit";
        case Refusal::DiskFull: return "a full disk";
        case Refusal::None: break;
    }
    return "an error";
}

}  // namespace

// A number outside the known range falls back to ClassesRoot, so rootId always gets a valid root
// to turn into a row id.
Root rootFromNumber(int number) {
    return number >= ClassesRoot && number <= DynData ? Root(number) : ClassesRoot;
}

QString RegistryStore::defaultPath() {
    // A non-empty QMV_REGISTRY replaces the whole path, file name included.
    const QString over = QString::fromLocal8Bit(qgetenv("QMV_REGISTRY"));
    if (!over.isEmpty()) return over;
    return qmvpaths::xdgConfigHome() + kDefaultName;
}

// Empty parts are dropped, so leading, doubled and trailing backslashes do not matter. An empty
// key, or one of backslashes alone, gives no parts and stands for the root itself.
QStringList RegistryStore::splitKey(const QString& key) { return key.split(u'\\', Qt::SkipEmptyParts); }

// A failed opening throws nothing: m_db stays null, reads then answer Status::Failed and writes
// return false.
RegistryStore::RegistryStore(const QString& path) : m_path(path) {
    if (!open()) close();
}

RegistryStore::~RegistryStore() { close(); }

void RegistryStore::close() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool RegistryStore::open() {
    if (m_path.isEmpty()) return false;
    // The file must be made beforehand because openUsual does not pass SQLITE_OPEN_CREATE; this
    // way it starts with mode 0600.
    if (!QFileInfo::exists(m_path)) createFile(m_path);
    if (!QFileInfo(m_path).isFile()) return false;
    // SQLite opens its journal files as they come and would wait on a pipe or a device at
    // their names: such a store is not opened, as a damaged one is not.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString journal = m_path + QLatin1String(suffix);
        if (qmvfs::isSpecialFile(journal)) {
            // Told once: the store is looked for again at every setting.
            static QString told;
            // exchange stores the new name and gives back the previous one, so the warning is
            // skipped while the same file stays in the way. The name is shared by all stores in
            // the process.
            if (std::exchange(told, journal) != journal)
                qCWarning(lcPlatform) << "The settings store" << m_path << "is not opened:" << journal << "is no file";
            return false;
        }
    }
    // The database, its journal files and, when it is the usual one, its folder.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) narrowMode(m_path + QLatin1String(suffix));
    if (QFileInfo(m_path).absoluteFilePath() == QFileInfo(qmvpaths::xdgConfigHome() + kDefaultName).absoluteFilePath())
        narrowMode(QFileInfo(m_path).absolutePath());
    // openReading runs only after openUsual has failed and closed its connection. m_readingOnly
    // then makes beginWrite try the normal opening again at the next write.
    if (openUsual()) return true;
    if (!openReading()) return false;
    m_readingOnly = true;
    qCWarning(lcPlatform) << "The settings store" << m_path << "is read without its journal, which cannot be made:"
                          << causeName(m_openRefusal);
    return true;
}

bool RegistryStore::openUsual() {
    // Cleared first because noteFailure keeps a cause that is already there, and an old one would
    // hide the cause of this opening.
    m_refusal = Refusal::None;
    const bool readOnly = qmvfs::isReadOnly(m_path);
    const QByteArray p = m_path.toUtf8();
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    bool ok = sqlite3_open_v2(p.constData(), &m_db, flags, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        if (readOnly) {
            // sqlite3_open_v2 does not read the file yet. This query is the first real access, so
            // it is what finds a file that is damaged or no database. The schema is not made here,
            // as that would need a write.
            Stmt s(m_db, "PRAGMA user_version");
            ok = s.step() == SQLITE_ROW;
        } else {
            ok = ensureSchema();
        }
    }
    if (ok) return true;
    // Must come before close(), because the error codes live in the connection. The cause then
    // moves to m_openRefusal and m_refusal is left empty.
    noteFailure();
    // A read-only file refuses every write, whatever room there is.
    m_openRefusal = readOnly ? Refusal::None : m_refusal;
    m_refusal = Refusal::None;
    close();
    return false;
}

// A store in WAL mode is read with its shared memory file only read: a new or unusable one
// makes the connection read the log into memory of its own, so nothing is grown. The shared
// memory file must exist for that; a missing one is made empty.
bool RegistryStore::openReading() {
    const QByteArray shm = QFile::encodeName(m_path + QLatin1String("-shm"));
    // O_EXCL leaves an existing file alone, and O_NOFOLLOW keeps a link from being followed. A
    // failure is not checked here; it shows when the query below cannot read.
    const int fd = ::open(shm.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    // The path becomes part of a URI, so characters such as '?', '#' and '%' must be encoded or
    // they would end or change the name: "a?b" is passed as "a%3Fb". Slashes are kept.
    // SQLITE_OPEN_URI below is what makes SQLite read the name this way.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(m_path).absoluteFilePath(), "/") +
                           "?mode=ro&readonly_shm=1";
    bool ok = sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        Stmt s(m_db, "PRAGMA user_version");
        ok = s.step() == SQLITE_ROW;
    }
    if (!ok) close();
    return ok;
}

bool RegistryStore::exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool RegistryStore::ensureSchema() {
    // Gives 0 for a fresh file and -1 when the file cannot be read as a database.
    auto version = [this]() -> int {
        Stmt s(m_db, "PRAGMA user_version");
        return s.step() == SQLITE_ROW ? int(s.int64(0)) : -1;
    };
    int v = version();
    if (v < 0) return false;  // not a database
    if (v < kSchemaVersion) {
        // The journal mode is kept in the file; it can only change outside a transaction.
        exec("PRAGMA journal_mode=WAL");
        // The version is read again once the write lock is held: another process may have made the
        // tables between the first look and this point, and then there is nothing left to do.
        if (!begin()) return false;
        v = version();
        if (v < kSchemaVersion) {
            // The version is set last and in the same transaction, so a file never says 1 without
            // its tables. The root ids must agree with rootId(). All five roots fit the unique
            // index despite equal folds, because SQLite treats their NULL parents as different.
            // The data column has no type, so values keep the storage class they are bound with.
            const bool made =
                exec("CREATE TABLE IF NOT EXISTS keys("
                     " id INTEGER PRIMARY KEY,"
                     " parent INTEGER,"
                     " name TEXT NOT NULL,"
                     " fold TEXT NOT NULL)") &&
                exec("CREATE UNIQUE INDEX IF NOT EXISTS keys_child ON keys(parent, fold)") &&
                exec("CREATE TABLE IF NOT EXISTS vals("
                     " id INTEGER PRIMARY KEY,"
                     " key INTEGER NOT NULL,"
                     " name TEXT NOT NULL,"
                     " fold TEXT NOT NULL,"
                     " type INTEGER NOT NULL,"
                     " data,"
                     " UNIQUE(key, fold))") &&
                exec("INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES"
                     " (1, NULL, 'HKEY_CLASSES_ROOT', ''),"
                     " (2, NULL, 'HKEY_CURRENT_USER', ''),"
                     " (3, NULL, 'HKEY_LOCAL_MACHINE', ''),"
                     " (4, NULL, 'HKEY_USERS', ''),"
                     " (5, NULL, 'HKEY_DYN_DATA', '')") &&
                exec("PRAGMA user_version=1");
            if (!made) {
                rollback();
                return false;
            }
        }
        if (!commit()) return false;
    }
    // This setting belongs to the connection and not to the file, so it is made at each opening.
    // In WAL mode a power loss may then undo the latest commits but does not damage the database.
    exec("PRAGMA synchronous=NORMAL");
    return true;
}

// Starts every write and clears the cause left by the one before. When it returns true a
// transaction is open, and the caller must end it with commit() or rollback().
bool RegistryStore::beginWrite() {
    m_refusal = Refusal::None;
    if (m_readingOnly && !qmvfs::isReadOnly(m_path)) {
        // The room may be there by now.
        close();
        // openUsual needs the reading connection closed first, as it puts its own into m_db. If it
        // fails again, the store goes back to reading so that settings stay available, and this
        // write is refused with the fresh cause.
        if (openUsual()) {
            m_readingOnly = false;
            m_openRefusal = Refusal::None;
        } else {
            m_refusal = m_openRefusal;
            if (!openReading()) qCWarning(lcPlatform) << "The settings store" << m_path << "cannot be read any more";
            return false;
        }
    }
    return begin();
}

bool RegistryStore::begin() {
    if (!m_db) return false;
    // IMMEDIATE takes the write lock at once. What findKey or makeKey then reads cannot be changed
    // by another writer before the commit, and waiting for the lock happens here and not halfway
    // through.
    if (exec("BEGIN IMMEDIATE")) return true;
    noteFailure();
    return false;
}

bool RegistryStore::commit() {
    if (exec("COMMIT")) return true;
    // A COMMIT that fails may leave the transaction open, which would make the next BEGIN fail.
    rollback();
    return false;
}

void RegistryStore::rollback() {
    if (!m_db) return;
    // The cause is read before ROLLBACK runs, since that statement replaces the connection's error
    // code. After some errors SQLite has already rolled back by itself; autocommit is on again
    // then and no ROLLBACK is sent.
    noteFailure();
    if (!sqlite3_get_autocommit(m_db)) exec("ROLLBACK");
}

void RegistryStore::noteFailure() {
    // The first cause wins, so a later failure during the clean-up does not replace it.
    if (m_db && m_refusal == Refusal::None) m_refusal = refusalOf(m_db, m_path);
}

// Last step of a write, called after its transaction has ended, so the listener never runs while
// the store holds the write lock. Success clears the cause; failures that are not about room
// return false without a call.
bool RegistryStore::finishWrite(bool done) {
    if (done) {
        m_refusal = Refusal::None;
        return true;
    }
    if (m_refusal == Refusal::None || !m_listener) return false;
    // The listener may show a message, and whatever runs meanwhile may open the store anew.
    const RefusalListener tell = m_listener;
    const QString path = m_path;
    const Refusal cause = m_refusal;
    tell(path, cause);
    return false;
}

// Returns the row id, 0 when some part of the path is missing, or -1 when the store cannot be
// read. For "Software\Test" under root row 2 it looks for "software" with parent 2, then for
// "test" with the id just found. An empty key gives the root's own id.
qint64 RegistryStore::findKey(int root, const QString& key) {
    if (!m_db) return -1;
    qint64 id = rootId(root);
    for (const QString& part : splitKey(key)) {
        Stmt s(m_db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        s.bind(1, id).bind(2, fold(part));
        const int rc = s.step();
        if (rc == SQLITE_DONE) return 0;
        if (rc != SQLITE_ROW) return -1;
        id = s.int64(0);
    }
    return id;
}

// Inside a write transaction.
qint64 RegistryStore::makeKey(int root, const QString& key) {
    // The same walk as findKey, but a missing part is inserted and the walk goes on from its new
    // id. On -1 some parents may already have been inserted, so the caller must roll back.
    qint64 id = rootId(root);
    for (const QString& part : splitKey(key)) {
        Stmt s(m_db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        s.bind(1, id).bind(2, fold(part));
        const int rc = s.step();
        if (rc == SQLITE_ROW) {
            id = s.int64(0);
            continue;
        }
        if (rc != SQLITE_DONE) return -1;
        // The name column keeps the spelling of the first use, while later lookups go by fold.
        Stmt ins(m_db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
        ins.bind(1, id).bind(2, part).bind(3, fold(part));
        if (!ins.run()) return -1;
        id = sqlite3_last_insert_rowid(m_db);
    }
    return id;
}

// A store that cannot be read also answers false here; findKey tells the two cases apart.
bool RegistryStore::keyExists(int root, const QString& key) { return findKey(root, key) > 0; }

// Only values count: a store with keys but no values holds nothing. A failed query answers false,
// so an unreadable store is not taken for an empty one.
bool RegistryStore::holdsNothing() {
    Stmt s(m_db, "SELECT EXISTS(SELECT 1 FROM vals)");
    return s.step() == SQLITE_ROW && s.int64(0) == 0;
}

bool RegistryStore::removeIfEmpty() {
    if (!m_db || !holdsNothing()) return false;
    // Closed before the file goes, so that SQLite can finish its journal files. The object stays
    // closed afterwards, even when the removal fails.
    close();
    const bool usual =
        QFileInfo(m_path).absoluteFilePath() == QFileInfo(qmvpaths::xdgConfigHome() + kDefaultName).absoluteFilePath();
    if (!QFile::remove(m_path)) {
        qCWarning(lcPlatform) << "The empty settings store" << m_path << "could not be removed";
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(m_path + QLatin1String(suffix));
    // rmdir removes only an empty folder, so other files kept there save it.
    if (usual) QDir().rmdir(QFileInfo(m_path).absolutePath());
    return true;
}

bool RegistryStore::createKey(int root, const QString& key) {
    if (!beginWrite()) return finishWrite(false);
    // An existing key is a success as well. Missing parents are made in the same transaction, so
    // either the whole path is added or none of it.
    if (makeKey(root, key) <= 0) {
        rollback();
        return finishWrite(false);
    }
    return finishWrite(commit());
}

Status RegistryStore::readValue(int root, const QString& key, const QString& name, RegValue& out) {
    // Reset first, so that after any answer but Ok the caller finds a default value and not an old
    // one.
    out = RegValue();
    const qint64 id = findKey(root, key);
    if (id < 0) return Status::Failed;
    if (id == 0) return Status::NoKey;
    Stmt s(m_db, "SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    s.bind(1, id).bind(2, fold(name));
    const int rc = s.step();
    if (rc == SQLITE_DONE) return Status::NoValue;
    if (rc != SQLITE_ROW) return Status::Failed;
    out.type = int(s.int64(0));
    switch (out.type) {
        case vtString:
        case vtExpandString: out.text = s.text(1); break;
        // Keeps the low 32 bits, so a stored 4294967295 and a stored -1 both read as -1.
        case vtInteger: out.number = qint32(quint32(s.int64(1))); break;
        default: out.bytes = s.blob(1); break;
    }
    return Status::Ok;
}

bool RegistryStore::writeValue(int root, const QString& key, const QString& name, const RegValue& value) {
    if (!beginWrite()) return finishWrite(false);
    const qint64 id = makeKey(root, key);
    if (id <= 0) {
        rollback();
        return finishWrite(false);
    }
    // The name keeps the spelling it was first written with.
    Stmt s(m_db,
           "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
           " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    // On a conflict only type and data are replaced, so the row keeps its id and with it its place
    // in valueNames. The type decides below how data is bound, and readValue must choose the same
    // form for each type.
    s.bind(1, id).bind(2, name).bind(3, fold(name)).bind(4, qint64(value.type));
    switch (value.type) {
        case vtString:
        case vtExpandString: s.bind(5, value.text); break;
        case vtInteger: s.bind(5, qint64(value.number)); break;
        default: s.bindBlob(5, value.bytes); break;
    }
    if (!s.run()) {
        rollback();
        return finishWrite(false);
    }
    return finishWrite(commit());
}

bool RegistryStore::writeString(int root, const QString& key, const QString& name, const QString& text) {
    RegValue v;
    v.type = vtString;
    v.text = text;
    return writeValue(root, key, name, v);
}

// The text is stored as given and readValue returns it unexpanded; only the type differs from
// writeString.
bool RegistryStore::writeExpandString(int root, const QString& key, const QString& name, const QString& text) {
    RegValue v;
    v.type = vtExpandString;
    v.text = text;
    return writeValue(root, key, name, v);
}

bool RegistryStore::writeInteger(int root, const QString& key, const QString& name, qint32 number) {
    RegValue v;
    v.type = vtInteger;
    v.number = number;
    return writeValue(root, key, name, v);
}

bool RegistryStore::writeBinary(int root, const QString& key, const QString& name, const QByteArray& bytes) {
    RegValue v;
    v.type = vtBinary;
    v.bytes = bytes;
    return writeValue(root, key, name, v);
}

// The statement must take the key's id as ?1 and give the name in its first column. If reading
// breaks off, the partial list is dropped, so a caller does not take it for the full one.
Status RegistryStore::names(int root, const QString& key, const char* sql, QStringList& out) {
    out.clear();
    const qint64 id = findKey(root, key);
    if (id < 0) return Status::Failed;
    if (id == 0) return Status::NoKey;
    Stmt s(m_db, sql);
    s.bind(1, id);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) out << s.text(0);
    if (rc != SQLITE_DONE) {
        out.clear();
        return Status::Failed;
    }
    return Status::Ok;
}

Status RegistryStore::valueNames(int root, const QString& key, QStringList& out) {
    // Ordered by id, which is the order in which the values were first written.
    return names(root, key, "SELECT name FROM vals WHERE key = ?1 ORDER BY id", out);
}

Status RegistryStore::subkeyNames(int root, const QString& key, QStringList& out) {
    return names(root, key, "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold, name", out);
}

bool RegistryStore::deleteKey(int root, const QString& key) {
    // The roots themselves cannot be deleted. beginWrite has not run at this point, so the cause
    // of an earlier write is cleared here.
    if (splitKey(key).isEmpty()) {
        m_refusal = Refusal::None;
        return false;
    }
    if (!beginWrite()) return finishWrite(false);
    const qint64 id = findKey(root, key);
    if (id <= 0) {
        rollback();
        return finishWrite(false);
    }
    // Both statements collect the key and everything below it by following parent links. The
    // values must go first: once the key rows are deleted, the walk no longer finds the subkeys
    // and their values would be left behind.
    Stmt vals(m_db,
              "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id)"
              " DELETE FROM vals WHERE key IN (SELECT id FROM sub)");
    vals.bind(1, id);
    Stmt keys(m_db,
              "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id)"
              " DELETE FROM keys WHERE id IN (SELECT id FROM sub)");
    keys.bind(1, id);
    if (!vals.run() || !keys.run()) {
        rollback();
        return finishWrite(false);
    }
    return finishWrite(commit());
}

bool RegistryStore::deleteValue(int root, const QString& key, const QString& name) {
    if (!beginWrite()) return finishWrite(false);
    const qint64 id = findKey(root, key);
    if (id <= 0) {
        rollback();
        return finishWrite(false);
    }
    Stmt s(m_db, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    s.bind(1, id).bind(2, fold(name));
    if (!s.run()) {
        rollback();
        return finishWrite(false);
    }
    // Separates a value that was removed from one that was not there. Deleting the last value
    // leaves its key in place.
    const bool removed = sqlite3_changes(m_db) > 0;
    // finishWrite(commit()) stands first so that the transaction is ended even when nothing was
    // removed. A missing value therefore returns false without being treated as a failed write.
    return finishWrite(commit()) && removed;
}

}  // namespace qmvreg
