/*
 * Checks a registry-like store of keys and typed values kept in an SQLite file: its names, types
 * and deletions, the modes of its file and folder, and its answers when the file is read-only,
 * damaged, limited in size or shared. Many tests close one store in an inner block and open
 * another on the same path, so that the second sees what really reached the disk. Tests of the
 * default location unset QMV_REGISTRY first; others name a path or use the environment's registry
 * file. Two tests start a helper program, because competing writers and a file size limit need
 * processes of their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

#include "common/NoHang.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"
#include "platform/RegistryStore.h"

using namespace qmvreg;

class RegistryStoreTest : public QmvTest {
protected:
    // A failed read is reported with its key and name but does not stop the test; the text of the
    // untouched value is then returned.
    QString readString(RegistryStore& s, int root, const QString& key, const QString& name) {
        RegValue v;
        EXPECT_EQ(s.readValue(root, key, name, v), Status::Ok) << key.toStdString() << " " << name.toStdString();
        return v.text;
    }
    // What SQLite's own check says of the file.
    static QString integrity(const QString& path) {
        sqlite3* db = nullptr;
        QString said;
        // Opened without the create flag, so a missing file gives an empty answer instead of a
        // new, sound database.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            // A sound file gives the single row "ok". Several rows of complaints are joined, so
            // comparing with "ok" fails for them.
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW)
                    said += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            sqlite3_finalize(s);
        }
        // SQLite may hand out a connection even when opening failed, so it is closed on both
        // paths.
        sqlite3_close_v2(db);
        return said;
    }
};

TEST_F(RegistryStoreTest, FileIsMadeForItsUserOnlyInWalMode) {
    // Without the variable the default path falls under the test's home folder.
    qunsetenv("QMV_REGISTRY");
    const QString path = RegistryStore::defaultPath();
    EXPECT_EQ(path, env->home() + "/.config/QMV/registry.sqlite");
    {
        // The block closes the store before its file is examined.
        RegistryStore s;
        ASSERT_TRUE(s.isOpen());
        ASSERT_TRUE(s.writeString(CurrentUser, "Software\\QMV", "a", "b"));
    }
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the permission bits are compared: the owner reads and writes, the group and others get
    // nothing. The folder below also needs the owner's search bit, hence 0700.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(env->home() + "/.config/QMV").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Twenty bytes cover the 16-byte signature, whose last byte is a zero and so needs the
    // explicit length, and byte 18, the write version, which is 2 for WAL.
    const QByteArray header = f.read(20);
    EXPECT_EQ(header.left(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(header[18], 2) << "WAL mode";
}

// The store's file goes only when no value is left in it (empty keys, as a deleted key's
// parents are, hold nothing), with its journal files and the usual folder; anything else
// keeps it, and the folder stays while anything else is in it.
TEST_F(RegistryStoreTest, AFileThatHoldsNoValueGoes) {
    qunsetenv("QMV_REGISTRY");
    const QString path = RegistryStore::defaultPath();
    const QString folder = QFileInfo(path).absolutePath();
    struct Case {
        const char* what;
        bool value;   // a value is left
        bool beside;  // another file lies in the store's folder
        bool goes;
    } cases[] = {{"empty keys", false, false, true},
                 {"a value", true, false, false},
                 {"another file beside it", false, true, true}};
    // In each round the first key is written and deleted again, which leaves its parent "Software"
    // empty. What remains in the other root then decides: "a value" keeps it, the other two cases
    // delete it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without the folder, so neither the store nor inny.txt of an earlier
        // case is left; the store made next has to create it again.
        QDir(folder).removeRecursively();
        RegistryStore s;
        ASSERT_TRUE(s.writeString(CurrentUser, "Software\\QMV\\Zapamietak", "Left", "43"));
        ASSERT_TRUE(s.writeString(LocalMachine, "Software\\Inny", "a", "b"));
        ASSERT_TRUE(s.deleteKey(CurrentUser, "Software\\QMV"));
        if (!c.value) ASSERT_TRUE(s.deleteValue(LocalMachine, "Software\\Inny", "a"));
        if (c.beside) writeFile(folder + QStringLiteral("/inny.txt"), "cudzy");
        // Asked before the removal, since a removal that succeeds also closes the store, as the
        // isOpen check after it shows.
        EXPECT_EQ(s.holdsNothing(), c.goes);
        EXPECT_EQ(s.removeIfEmpty(), c.goes);
        EXPECT_EQ(s.isOpen(), !c.goes);
        EXPECT_EQ(QFileInfo::exists(path), !c.goes);
        for (const char* suffix : {"-wal", "-shm"})
            if (c.goes) EXPECT_FALSE(QFileInfo::exists(path + QLatin1String(suffix))) << suffix;
        // The folder stays if the store stays or a foreign file is in it. For the third case that
        // is !true || true, so the store's file goes and the folder remains.
        EXPECT_EQ(QFileInfo(folder).isDir(), !c.goes || c.beside);
    }
}

// A store left readable by others (made by hand, copied, an older version) is narrowed to
// its user when opened: the file always, the folder when it is the store's own.
TEST_F(RegistryStoreTest, WiderModesAreNarrowedWhenOpened) {
    // Gives 0 when the file cannot be examined, which matches none of the expected modes. The mask
    // also takes in the set-id and sticky bits, so one of those would show up as a difference.
    const auto mode = [](const QString& p) {
        struct stat st;
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // An ASSERT inside a lambda leaves only the lambda: a failed chmod is reported, but the test
    // goes on.
    const auto chmodTo = [](const QString& p, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), m), 0); };
    qunsetenv("QMV_REGISTRY");
    const QString path = RegistryStore::defaultPath();
    const QString folder = QFileInfo(path).absolutePath();
    { RegistryStore s; ASSERT_TRUE(s.writeString(CurrentUser, "Software\\QMV", "a", "b")); }
    // Both are widened while no store is open; the narrowing has to come from the next opening.
    chmodTo(path, 0664);
    chmodTo(folder, 0755);
    {
        RegistryStore s;
        ASSERT_TRUE(s.isOpen());
        EXPECT_EQ(mode(path), 0600u);
        EXPECT_EQ(mode(folder), 0700u);
        EXPECT_EQ(readString(s, CurrentUser, "Software\\QMV", "a"), "b");
    }
    // A file named elsewhere: its folder is the caller's and stays as it is.
    const QString other = env->root() + "/inny/registry.sqlite";
    ASSERT_TRUE(QDir().mkpath(env->root() + "/inny"));
    chmodTo(env->root() + "/inny", 0755);
    { RegistryStore s(other); ASSERT_TRUE(s.isOpen()); }
    // The file has just been made by the store, so it is widened by hand to see the second opening
    // narrow it from 0644 to 0600.
    chmodTo(other, 0644);
    { RegistryStore s(other); ASSERT_TRUE(s.isOpen()); }
    EXPECT_EQ(mode(other), 0600u);
    EXPECT_EQ(mode(env->root() + "/inny"), 0755u);
    // Read-only stays read-only.
    chmodTo(other, 0444);
    { RegistryStore s(other); EXPECT_TRUE(s.isOpen()); }
    // Narrowing takes bits away and adds none: 0444 keeps only the owner's read bit and becomes
    // 0400, not 0600.
    EXPECT_EQ(mode(other), 0400u);
    chmodTo(other, 0600);
}

TEST_F(RegistryStoreTest, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
    RegistryStore s;
    ASSERT_TRUE(s.writeString(LocalMachine, "Software\\QMV\\ścieżki", "tts_Dane_Terminarza", "/a"));
    ASSERT_TRUE(s.writeString(LocalMachine, "\\SOFTWARE\\qmv\\ŚCIEŻKI\\", "TTS_DANE_TERMINARZA", "/b"));
    // The second write differed in letter case, also in the Polish letters, and had backslashes at
    // both ends, yet it hit the same value: "/b" has replaced "/a".
    EXPECT_EQ(readString(s, LocalMachine, "software\\Qmv\\Ścieżki", "tts_dane_terminarza"), "/b");
    QStringList names;
    ASSERT_EQ(s.valueNames(LocalMachine, "Software\\QMV\\ścieżki", names), Status::Ok);
    // One name, in the spelling of the first write; the later write changed the data only.
    EXPECT_EQ(names, QStringList{"tts_Dane_Terminarza"});
    ASSERT_EQ(s.subkeyNames(LocalMachine, "software\\qmv", names), Status::Ok);
    EXPECT_EQ(names, QStringList{"ścieżki"});
    // Roots are apart; numbers outside 0..4 mean the classes root.
    RegValue v;
    // The same path exists in the other root, so this shows that a key is looked up within its own
    // root.
    EXPECT_EQ(s.readValue(CurrentUser, "Software\\QMV\\ścieżki", "tts_Dane_Terminarza", v), Status::NoKey);
    ASSERT_TRUE(s.writeString(7, "x", "n", "seven"));
    EXPECT_EQ(readString(s, ClassesRoot, "X", "N"), "seven");
    // The key "x" is there and only the value is missing, which is told apart from a missing key.
    EXPECT_EQ(s.readValue(ClassesRoot, "x", "other", v), Status::NoValue);
}

TEST_F(RegistryStoreTest, ValuesKeepTheirTypes) {
    RegistryStore s;
    const QString k = "Software\\Typy";
    ASSERT_TRUE(s.writeString(CurrentUser, k, "s", "zażółć"));
    // An empty string and, below, an empty byte array are real values with their types, not
    // missing ones.
    ASSERT_TRUE(s.writeString(CurrentUser, k, "pusty", ""));
    ASSERT_TRUE(s.writeExpandString(CurrentUser, k, "e", "%PATH%"));
    ASSERT_TRUE(s.writeInteger(CurrentUser, k, "i", -1));
    ASSERT_TRUE(s.writeBinary(CurrentUser, k, "b", Hex("01 00 ff")));
    ASSERT_TRUE(s.writeBinary(CurrentUser, k, "b0", QByteArray()));
    RegValue v;
    v.type = vtMultiString;
    // A multi-string goes in and out as raw bytes, so it is compared as bytes and not as text.
    v.bytes = Hex("61 00 00 00");
    ASSERT_TRUE(s.writeValue(CurrentUser, k, "m", v));

    struct Case {
        const char* name;
        int type;
    } cases[] = {{"s", vtString}, {"pusty", vtString}, {"e", vtExpandString}, {"i", vtInteger},
                 {"b", vtBinary}, {"b0", vtBinary},    {"m", vtMultiString}};
    // The types are checked together with the status here; the reads after the loop check the
    // contents and reuse v.
    for (const Case& c : cases) {
        ASSERT_EQ(s.readValue(CurrentUser, k, c.name, v), Status::Ok) << c.name;
        EXPECT_EQ(v.type, c.type) << c.name;
    }
    s.readValue(CurrentUser, k, "s", v);
    EXPECT_EQ(v.text, "zażółć");
    s.readValue(CurrentUser, k, "pusty", v);
    EXPECT_TRUE(v.text.isEmpty());
    s.readValue(CurrentUser, k, "i", v);
    EXPECT_EQ(v.number, -1);
    s.readValue(CurrentUser, k, "b", v);
    EXPECT_EQ(v.bytes, Hex("01 00 ff"));
    s.readValue(CurrentUser, k, "m", v);
    EXPECT_EQ(v.bytes, Hex("61 00 00 00"));
    // A later write may change the type.
    ASSERT_TRUE(s.writeInteger(CurrentUser, k, "S", 5));
    // The integer was written as "S" and is read as "s": it replaced the string, type included,
    // instead of adding a second value.
    s.readValue(CurrentUser, k, "s", v);
    EXPECT_EQ(v.type, vtInteger);
    QStringList names;
    s.valueNames(CurrentUser, k, names);
    // Names come in the order they were first written. The rewritten "s" keeps its first place and
    // spelling.
    EXPECT_EQ(names, (QStringList{"s", "pusty", "e", "i", "b", "b0", "m"}));
}

TEST_F(RegistryStoreTest, NoNameReachesOutsideItsKey) {
    RegistryStore s;
    // Quotes, SQL, "..", "/" and "\" in value names are only names.
    const QString nasty[] = {"x'); DROP TABLE vals; --", "..\\..\\Inny", "../../Inny", "%", "a\"b", QString(u'\0') + "z"};
    // All the names are written before the first is read back, so two that fell together would
    // show as a wrong text. The last one begins with a zero character, so a name cut at its first
    // zero would come back empty.
    for (const QString& n : nasty) ASSERT_TRUE(s.writeString(CurrentUser, "Software\\QMV\\A", n, n));
    for (const QString& n : nasty) EXPECT_EQ(readString(s, CurrentUser, "Software\\QMV\\A", n), n);
    EXPECT_FALSE(s.keyExists(CurrentUser, "Software\\QMV\\Inny"));
    EXPECT_FALSE(s.keyExists(CurrentUser, "Inny"));
    // ".." in a key path is a key named "..", below its parent.
    ASSERT_TRUE(s.writeString(CurrentUser, "Software\\QMV\\A\\..\\B", "v", "1"));
    // Had ".." been taken as "one level up", the write would have made this key beside A.
    EXPECT_FALSE(s.keyExists(CurrentUser, "Software\\QMV\\B"));
    QStringList subs;
    s.subkeyNames(CurrentUser, "Software\\QMV\\A", subs);
    EXPECT_EQ(subs, QStringList{".."});
    QStringList values;
    s.valueNames(CurrentUser, "Software\\QMV\\A", values);
    // The six names gave six values, and the key named ".." below A is not counted among them.
    EXPECT_EQ(values.size(), qsizetype(std::size(nasty)));
}

TEST_F(RegistryStoreTest, DeletingAKeyRemovesEverythingBelowIt) {
    RegistryStore s;
    // The four keys surround the deletion: one below A, A itself, AB whose name only starts the
    // same, and A in the other root.
    ASSERT_TRUE(s.writeString(CurrentUser, "Software\\QMV\\A\\B\\C", "v", "1"));
    ASSERT_TRUE(s.writeString(CurrentUser, "Software\\QMV\\A", "v", "1"));
    ASSERT_TRUE(s.writeString(CurrentUser, "Software\\QMV\\AB", "v", "1"));
    ASSERT_TRUE(s.writeString(LocalMachine, "Software\\QMV\\A", "v", "1"));
    // Given in small letters, so deleting follows the same case rule as reading.
    EXPECT_TRUE(s.deleteKey(CurrentUser, "software\\qmv\\a"));
    EXPECT_FALSE(s.keyExists(CurrentUser, "Software\\QMV\\A"));
    EXPECT_FALSE(s.keyExists(CurrentUser, "Software\\QMV\\A\\B\\C"));
    EXPECT_TRUE(s.keyExists(CurrentUser, "Software\\QMV\\AB"));
    EXPECT_TRUE(s.keyExists(LocalMachine, "Software\\QMV\\A"));
    // Deleting a key that is already gone returns false, and so does deleting the root itself,
    // which a lone backslash names.
    EXPECT_FALSE(s.deleteKey(CurrentUser, "Software\\QMV\\A"));
    EXPECT_FALSE(s.deleteKey(CurrentUser, "\\"));
    // A key made again is empty.
    ASSERT_TRUE(s.createKey(CurrentUser, "Software\\QMV\\A\\B"));
    QStringList names;
    EXPECT_EQ(s.valueNames(CurrentUser, "Software\\QMV\\A\\B", names), Status::Ok);
    EXPECT_TRUE(names.isEmpty());
}

// One value goes; its neighbours, a value or key whose name starts the same, the same name
// in another key or root, all stay.
TEST_F(RegistryStoreTest, DeletingAValueRemovesThatValueAlone) {
    // Values and subkeys of the same name live side by side under this key, so a deletion that
    // mixes up the two would be noticed.
    const QString u = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    RegistryStore s;
    ASSERT_TRUE(s.writeString(LocalMachine, u, "Kosztomat", "37256"));
    ASSERT_TRUE(s.writeString(LocalMachine, u, "KosztomatX", "37256"));
    ASSERT_TRUE(s.writeString(LocalMachine, u, "Zażółć", "1"));
    ASSERT_TRUE(s.writeString(LocalMachine, u + "\\Kosztomat", "DisplayName", "k"));
    ASSERT_TRUE(s.writeString(LocalMachine, u + "\\KosztomatX", "DisplayName", "x"));
    ASSERT_TRUE(s.writeString(CurrentUser, u, "Kosztomat", "37256"));

    // Key and value name are both given in another letter case than they were written; the next
    // line does the same with letters outside ASCII.
    EXPECT_TRUE(s.deleteValue(LocalMachine, u.toUpper(), "kOSZTOMAT"));
    EXPECT_TRUE(s.deleteValue(LocalMachine, u, "ZAŻÓŁĆ"));
    QStringList names;
    EXPECT_EQ(s.valueNames(LocalMachine, u, names), Status::Ok);
    // Three values were written in this key and two deleted, so just the one with the longer name
    // is left.
    EXPECT_EQ(names, QStringList{"KosztomatX"});
    EXPECT_EQ(readString(s, LocalMachine, u + "\\Kosztomat", "DisplayName"), "k");
    EXPECT_EQ(readString(s, CurrentUser, u, "Kosztomat"), "37256");
    // Nothing is left to delete here, and the next call names a key that was never made; both
    // return false.
    EXPECT_FALSE(s.deleteValue(LocalMachine, u, "Kosztomat"));
    EXPECT_FALSE(s.deleteValue(LocalMachine, u + "\\Brak", "Kosztomat"));
    // A value name holding "\\" stays inside its key.
    EXPECT_FALSE(s.deleteValue(LocalMachine, u, "Kosztomat\\DisplayName"));
    EXPECT_EQ(readString(s, LocalMachine, u + "\\Kosztomat", "DisplayName"), "k");

    // The key of the same name goes with its values; the sibling whose name starts the same stays.
    EXPECT_TRUE(s.deleteKey(LocalMachine, u + "\\kosztomat"));
    EXPECT_FALSE(s.keyExists(LocalMachine, u + "\\Kosztomat"));
    // Neither the subkey with the longer name nor the value of that name has been touched by the
    // key's deletion.
    EXPECT_EQ(readString(s, LocalMachine, u + "\\KosztomatX", "DisplayName"), "x");
    EXPECT_EQ(readString(s, LocalMachine, u, "KosztomatX"), "37256");
}

TEST_F(RegistryStoreTest, ReadOnlyFileRefusesWritesEvenForRoot) {
    const QString path = env->registryFile();
    {
        RegistryStore s;
        ASSERT_TRUE(s.writeString(CurrentUser, "K", "v", "stare"));
    }
    // Permission bits do not hold root back, so the store has to honour the read-only attribute on
    // its own.
    ASSERT_TRUE(qmvfs::setAttributes(path, qmvfs::faReadOnly));
    {
        RegistryStore s;
        // Read-only is no failure to open: reads work, while writing and both kinds of deletion
        // return false.
        ASSERT_TRUE(s.isOpen());
        EXPECT_EQ(readString(s, CurrentUser, "K", "v"), "stare");
        EXPECT_FALSE(s.writeString(CurrentUser, "K", "v", "nowe"));
        EXPECT_FALSE(s.deleteKey(CurrentUser, "K"));
        EXPECT_FALSE(s.deleteValue(CurrentUser, "K", "v"));
        // Read again after the refused calls, to see that none of them had changed the value
        // before returning false.
        EXPECT_EQ(readString(s, CurrentUser, "K", "v"), "stare");
    }
    ASSERT_TRUE(qmvfs::setAttributes(path, qmvfs::faNormal));
    // A store opened after the attribute is lifted can write again.
    RegistryStore s;
    EXPECT_TRUE(s.writeString(CurrentUser, "K", "v", "nowe"));
}

TEST_F(RegistryStoreTest, StoreThatCannotBeOpenedFailsQuietly) {
    // Three ways to fail: a file of 4096 letters that is no database, a path that leads through a
    // plain file as if it were a folder, and an empty path.
    const QString notDb = writeFile(env->dataDir() + "smieci.sqlite", QByteArray(4096, 'x'));
    const QString underFile = writeFile(env->dataDir() + "plik", "x") + "/registry.sqlite";
    for (const QString& path : {notDb, underFile, QString()}) {
        RegistryStore s(path);
        EXPECT_FALSE(s.isOpen()) << path.toStdString();
        RegValue v;
        // Filled beforehand, so the check below proves that a failed listing empties the caller's
        // list rather than leaving old names in it.
        QStringList names{"stare"};
        EXPECT_EQ(s.readValue(CurrentUser, "K", "v", v), Status::Failed);
        EXPECT_FALSE(s.writeString(CurrentUser, "K", "v", "x"));
        EXPECT_EQ(s.valueNames(CurrentUser, "K", names), Status::Failed);
        EXPECT_TRUE(names.isEmpty());
        EXPECT_FALSE(s.deleteKey(CurrentUser, "K"));
        EXPECT_FALSE(s.deleteValue(CurrentUser, "K", "v"));
    }
    // The file that is no database keeps its bytes: the store neither repairs nor replaces it.
    EXPECT_EQ(readFile(notDb), QByteArray(4096, 'x'));
}

// Two programs write the same key at once, each through a connection per write (as the
// settings routines do); the store is made by whichever comes first.
TEST_F(RegistryStoreTest, TwoProcessesWritingTheSameKeysLoseNothing) {
    const QString path = env->registryFile();
    // There must be no file yet, since the creation of the store is part of the race.
    ASSERT_FALSE(QFileInfo::exists(path));
    const int count = 200;
    QProcess a, b;
    // The two processes name the same key in different letter case and get different prefixes, so
    // they meet in one key but not in the numbered values.
    a.start(QMV_STORE_HELPER, {path, "Software\\QMV\\Wspólne", "a", QString::number(count)});
    b.start(QMV_STORE_HELPER, {path, "SOFTWARE\\qmv\\WSPÓLNE", "b", QString::number(count)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    RegistryStore s(path);
    QStringList keys;
    ASSERT_EQ(s.subkeyNames(CurrentUser, "Software\\QMV", keys), Status::Ok);
    ASSERT_EQ(keys.size(), 1);
    // Compared without letter case, because whichever process came first decided the spelling.
    EXPECT_EQ(keys[0].toCaseFolded(), QString("wspólne"));
    QStringList names;
    ASSERT_EQ(s.valueNames(CurrentUser, "Software\\QMV\\Wspólne", names), Status::Ok);
    // 200 values from each process and the shared "Ostatni" make 401.
    EXPECT_EQ(names.size(), 2 * count + 1);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(readString(s, CurrentUser, "Software\\QMV\\Wspólne", "a" + QString::number(i)), "a");
        EXPECT_EQ(readString(s, CurrentUser, "Software\\QMV\\Wspólne", "b" + QString::number(i)), "b");
    }
    RegValue last;
    ASSERT_EQ(s.readValue(CurrentUser, "Software\\QMV\\Wspólne", "Ostatni", last), Status::Ok);
    // Both processes write this value, so either may have been last; the final number is 199 in
    // both cases.
    EXPECT_EQ(last.number, count - 1);
}

// A process under a file size limit of 8 KiB (SIGXFSZ caught, as the programs catch it) reads a
// store three times that size, and a write past the limit is refused as a file too large, told
// to the listener and leaves the store as it was: a store at rest (its journal cannot be
// made), one another connection holds with a log past the limit, and one made anew.
TEST_F(RegistryStoreTest, StoreUnderAFileSizeLimitIsReadAndRefusedWritesAreTold) {
    const QString key = "Software\\QMV\\Pytania";
    const int limit = 8 * 1024;
    // open and read are the first two lines the helper has to print for the case; the two lines
    // about the refusal are the same for all cases.
    struct Case {
        const char* name;
        bool filled;  // 28 KiB of values written before
        bool held;    // another connection holds the store and has written past the limit
        const char* open;
        const char* read;
    };
    const Case cases[] = {
        {"at rest", true, false, "open 1 1", "read 0 odpowiedź"},
        {"held", true, true, "open 1 0", "read 0 odpowiedź trzymana"},
        {"new", false, false, "open 1 1", "read 3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = env->root() + "/" + c.name + ".sqlite";
        if (c.filled) {
            {
                // The inner block closes the only connection, at which SQLite moves the log into
                // the main file. Without that the size checked below could still lie in the log.
                RegistryStore s(path);
                // 28 values of 1000 letters make 28000 bytes, more than 3 * 8192 = 24576.
                for (int i = 0; i < 28; ++i) {
                    ASSERT_TRUE(s.writeString(CurrentUser, key, "v" + QString::number(i), QString(1000, u'a')));
                }
                ASSERT_TRUE(s.writeString(CurrentUser, key, "Pytanie", "odpowiedź"));
            }
            ASSERT_GT(QFileInfo(path).size(), 3 * limit);
        }
        // Declared outside the condition so that the connection lives through the helper's run;
        // closing it earlier would fold its log away and turn "held" into "at rest".
        std::unique_ptr<RegistryStore> holder;
        if (c.held) {
            holder = std::make_unique<RegistryStore>(path);
            for (int i = 0; i < 4; ++i) {
                ASSERT_TRUE(holder->writeString(CurrentUser, key, "w" + QString::number(i), QString(1000, u'b')));
            }
            // Overwrites the answer in the log, so a helper that read the main file alone would
            // print the old text.
            ASSERT_TRUE(holder->writeString(CurrentUser, key, "Pytanie", "odpowiedź trzymana"));
            ASSERT_GT(QFileInfo(path + "-wal").size(), limit);
        }
        QProcess p;
        // The last argument is 2 * 8192 = 16384, twice the limit.
        p.start(QMV_STORE_HELPER, {"limit", QString::number(limit), path, key, "Pytanie", QString::number(2 * limit)});
        ASSERT_TRUE(p.waitForFinished(60000));
        // A file size signal that is not caught ends the process, so the way it ended is checked
        // before its exit code.
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString tooLarge = QString::number(int(Refusal::FileTooLarge));
        // The same refusal number has to appear twice, once from the listener and once with the
        // failed write. Comparing the whole list also rules out extra lines.
        EXPECT_EQ(lines, QStringList({c.open, c.read, "told " + tooLarge, "write 0 " + tooLarge}));

        // Lets go of the store before the file is checked and opened anew; in the other two cases
        // the pointer is already empty.
        holder.reset();
        EXPECT_EQ(integrity(path), "ok");
        RegistryStore s(path);
        ASSERT_TRUE(s.isOpen());
        // This process has no such limit, so the store must open for writing again: the helper's
        // limit leaves no mark on it.
        ASSERT_FALSE(s.readingOnly());
        QStringList names;
        if (c.filled) {
            EXPECT_EQ(readString(s, CurrentUser, key, "Pytanie"), c.held ? "odpowiedź trzymana" : "odpowiedź");
            ASSERT_EQ(s.valueNames(CurrentUser, key, names), Status::Ok);
            // 28 values and "Pytanie" make 29; the holder added four more, which makes 33. Its new
            // answer replaced the old one and adds nothing to the count.
            EXPECT_EQ(names.size(), c.held ? 33 : 29);
            for (int i = 0; i < 28; ++i) {
                EXPECT_EQ(readString(s, CurrentUser, key, "v" + QString::number(i)), QString(1000, u'a'));
            }
        } else {
            // In the new store the refused write has not even left its key behind.
            EXPECT_EQ(s.valueNames(CurrentUser, key, names), Status::NoKey);
        }
        EXPECT_TRUE(s.writeString(CurrentUser, key, "Pytanie", "po"));
        // A write that succeeds reports no refusal.
        EXPECT_EQ(s.lastRefusal(), Refusal::None);
    }
}

// A pipe nobody writes at the name of one of the store's journal files: the store is not opened
// (as a damaged one is not), nothing waits on the pipe, and the pipe and the store's file stay as
// they are.
TEST_F(RegistryStoreTest, APipeAtAJournalsNameIsNeverWaitedOn) {
    const QString path = env->dataDir() + "registry.sqlite";
    {
        RegistryStore s(path);
        ASSERT_TRUE(s.writeString(CurrentUser, "K", "v", "x"));
    }
    // Taken after the store is closed, so the bytes can be compared with the file once all three
    // pipes have been tried.
    const QByteArray before = readFile(path);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        SCOPED_TRACE(suffix);
        const QByteArray fifo = QFile::encodeName(path + QLatin1String(suffix));
        ::unlink(fifo.constData());
        // Opening a pipe for reading normally blocks until somebody opens it for writing, and here
        // nobody does.
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
        // Both start as true, so the checks below fail unless the store itself sets them to false.
        bool open = true, written = true;
        // The store is opened and written inside the timed call, so a wait on the pipe fails the
        // test instead of hanging it.
        EXPECT_TRUE(nohang::finishesInTime([&] {
            RegistryStore s(path);
            open = s.isOpen();
            written = s.writeString(CurrentUser, "K", "v", QString(70000, u'y'));
        }));
        EXPECT_FALSE(open);
        EXPECT_FALSE(written);
        struct stat st;
        // Looks at the name itself without following a link: the pipe must still be there and must
        // not have been replaced by a journal file.
        ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ::unlink(fifo.constData());
    }
    EXPECT_EQ(readFile(path), before);
}
