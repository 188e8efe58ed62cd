#pragma once
// Registry-style keys and values in one SQLite file per user, shared by both programs.
//  - The file is $XDG_CONFIG_HOME/QMV/registry.sqlite, or the file QMV_REGISTRY names; it is
//    created with mode 0600 (its folder 0700); an existing file (and the usual folder) with a
//    wider mode is narrowed when opened. WAL journal, a busy timeout, and every write
//    in its own BEGIN IMMEDIATE transaction, so two programs writing at once both succeed
//    (the last write wins).
//  - Five roots by number (0 classes root, 1 current user, 2 local machine, 3 users,
//    4 dynamic data), all in the same file.
//  - Key paths use "\"; empty parts (leading, trailing or doubled "\") are ignored. Keys form
//    a tree of rows, so a name never means more than one key: ".." or "/" are ordinary
//    names, and a value name may hold "\" without leaving its key.
//  - Key and value names compare without regard to letter case (Unicode case folding, Polish
//    letters included) and keep the spelling they were first written with.
//  - Every statement takes its names and data as bound parameters.
//  - A store that cannot be opened, or a failing statement, gives a failure result; nothing
//    raises. A file without the owner's write bit is opened read-only, as on Windows.
//  - A store whose journal cannot be made (a file size limit, a full disk) is still read: it
//    is opened for reading only, growing no file, and every write first tries to open it for
//    writing again. A write refused for want of room leaves the settings as they were and is
//    passed to the refusal listener with its cause.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

struct sqlite3;

namespace qmvreg {

enum Root : int { ClassesRoot = 0, CurrentUser = 1, LocalMachine = 2, Users = 3, DynData = 4 };
// Any number outside 0..4 stands for the classes root.
Root rootFromNumber(int number);

// Value types, numbered as Windows numbers them.
enum ValueType : int {
    vtNone = 0,
    vtString = 1,
    vtExpandString = 2,
    vtBinary = 3,
    vtInteger = 4,
    vtMultiString = 7,
};

struct RegValue {
    int type = vtNone;
    QString text;       // vtString, vtExpandString
    qint32 number = 0;  // vtInteger
    QByteArray bytes;   // vtBinary and every other type
};

enum class Status { Ok, NoKey, NoValue, Failed };

// Why a write was refused for want of room.
enum class Refusal { None, FileTooLarge, DiskFull };

// Told of every write refused for want of room: the store's file and the cause.
using RefusalListener = std::function<void(const QString& path, Refusal cause)>;

class RegistryStore {
public:
    // Opens (creating when needed) the store file; see isOpen().
    explicit RegistryStore(const QString& path = defaultPath());
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // $QMV_REGISTRY, else $XDG_CONFIG_HOME/QMV/registry.sqlite.
    static QString defaultPath();

    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }
    // Open for reading only because its journal could not be made.
    bool readingOnly() const { return m_readingOnly; }
    // Why the last write failed for want of room; None after a success or any other failure.
    Refusal lastRefusal() const { return m_refusal; }
    void setRefusalListener(RefusalListener listener) { m_listener = std::move(listener); }

    bool keyExists(int root, const QString& key);
    Status readValue(int root, const QString& key, const QString& name, RegValue& out);
    // Writes create the key (and its parents) when missing. False when anything fails.
    bool writeValue(int root, const QString& key, const QString& name, const RegValue& value);
    bool writeString(int root, const QString& key, const QString& name, const QString& text);
    bool writeExpandString(int root, const QString& key, const QString& name, const QString& text);
    bool writeInteger(int root, const QString& key, const QString& name, qint32 number);
    bool writeBinary(int root, const QString& key, const QString& name, const QByteArray& bytes);
    bool createKey(int root, const QString& key);
    // Value names in the order they were first written; sub-key names sorted without regard
    // to letter case. The list is cleared first.
    Status valueNames(int root, const QString& key, QStringList& out);
    Status subkeyNames(int root, const QString& key, QStringList& out);
    // Removes the key with all its sub-keys and values. A root itself cannot be removed.
    bool deleteKey(int root, const QString& key);
    // Removes one value of a key (its name compared without regard to letter case); false
    // when the key or the value is missing, or anything fails.
    bool deleteValue(int root, const QString& key, const QString& name);

    // Whether the store holds no value (keys left empty, as a deleted key's parents are, hold
    // nothing).
    bool holdsNothing();
    // Removes the store's file, with its journal files (and the usual folder when nothing else
    // is in it), when it holds nothing; the store is closed then. True when removed.
    bool removeIfEmpty();

    // The parts of a key path, empty ones left out.
    static QStringList splitKey(const QString& key);

private:
    // Names a one-column query gives for the key (?1 its id).
    Status names(int root, const QString& key, const char* sql, QStringList& out);
    bool open();
    // The usual connection (read-write, read-only for a read-only file), then one that
    // only reads when that fails.
    bool openUsual();
    bool openReading();
    void close();
    bool ensureSchema();
    bool exec(const char* sql);
    // The id of a key, 0 when it is missing, -1 on failure.
    qint64 findKey(int root, const QString& key);
    qint64 makeKey(int root, const QString& key);
    // The start of every write; a store that only reads tries the usual connection first.
    bool beginWrite();
    bool begin();
    bool commit();
    void rollback();
    // Keeps the cause of the failure the connection reports, when it is a want of room.
    void noteFailure();
    // The end of every write: tells the listener of a refusal.
    bool finishWrite(bool done);

    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_readingOnly = false;
    Refusal m_refusal = Refusal::None;
    // Why the usual connection could not be had, while reading only.
    Refusal m_openRefusal = Refusal::None;
    RefusalListener m_listener;
};

}  // namespace qmvreg
