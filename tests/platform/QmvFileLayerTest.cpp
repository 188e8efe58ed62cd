#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "common/NoHang.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"

class QmvFileLayerTest : public QmvTest {};

TEST_F(QmvFileLayerTest, ReadOnlyFilesRefuseChangesEvenForRoot) {
    const QString f = writeFile(env->dataDir() + "a.dat", "old");
    ASSERT_TRUE(qmvfs::setAttributes(f, qmvfs::faReadOnly));
    EXPECT_EQ(qmvfs::getAttributes(f), qmvfs::faReadOnly);
    EXPECT_FALSE(qmvfs::writeWholeFile(f, "new"));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errAccessDenied);
    EXPECT_FALSE(qmvfs::removeFile(f));
    EXPECT_FALSE(qmvfs::copyFile(writeFile(env->dataDir() + "b.dat", "b"), f));
    EXPECT_EQ(readFile(f), QByteArray("old"));
    ASSERT_TRUE(qmvfs::setAttributes(f, qmvfs::faNormal));
    EXPECT_EQ(qmvfs::getAttributes(f), qmvfs::faNormal);
    EXPECT_TRUE(qmvfs::writeWholeFile(f, "new"));
    EXPECT_EQ(readFile(f), QByteArray("new"));
}

TEST_F(QmvFileLayerTest, AttributesOfHiddenFilesFoldersAndMissingPaths) {
    EXPECT_EQ(qmvfs::getAttributes(writeFile(env->dataDir() + ".ukryty", "")), qmvfs::faHidden);
    EXPECT_EQ(qmvfs::getAttributes(env->dataDir()), qmvfs::faDirectory);
    EXPECT_EQ(qmvfs::getAttributes(env->dataDir() + "brak"), -1);
}

TEST_F(QmvFileLayerTest, WholeFileWriteLeavesNoTemporaryFilesAndFailsWithoutFolder) {
    EXPECT_TRUE(qmvfs::writeWholeFile(env->dataDir() + "x.dat", QByteArray(1000, 'x')));
    EXPECT_EQ(QDir(env->dataDir()).entryList(QDir::Files), QStringList{"x.dat"});
    EXPECT_FALSE(qmvfs::writeWholeFile(env->dataDir() + "nie/ma/x.dat", "x"));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errPathNotFound);
}

// What a save killed between naming its temporary file and the rename left behind goes at
// the next save of that file; other files stay, and so does a temporary file young enough
// to be another program's save under way.
TEST_F(QmvFileLayerTest, LeftoversOfKilledSavesGoAtTheNextSave) {
    const QString d = env->dataDir();
    const auto at = [&](const QString& name, int secondsAgo) {
        const QString p = writeFile(d + name, QByteArray(500, 'k'));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    };
    writeFile(d + "Dane.dat", "old");
    at("Dane.dat.qmvtmp-a1b2c3", 3600);  // leftovers
    at("Dane.dat.qmvtmp-zzzzzz", 61);
    at("Dane.dat.qmvtmp-q9q9q9", 5);     // under way
    at("Dane.dat.backup", 3600);         // the user's
    at("Dane.dat.qmvtmp-ABCDEF", 3600);  // not a name the layer makes
    at("Dane.dat.qmvtmp-a1b2c3d", 3600);
    at("Inne.dat.qmvtmp-a1b2c3", 3600);  // another file's
    ASSERT_TRUE(QDir().mkpath(d + "Dane.dat.qmvtmp-dddddd"));
    ASSERT_TRUE(qmvfs::writeWholeFile(d + "Dane.dat", "new"));
    EXPECT_EQ(readFile(d + "Dane.dat"), QByteArray("new"));
    EXPECT_EQ(QDir(d).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Dane.dat", "Dane.dat.backup", "Dane.dat.qmvtmp-ABCDEF", "Dane.dat.qmvtmp-a1b2c3d",
                           "Dane.dat.qmvtmp-dddddd", "Dane.dat.qmvtmp-q9q9q9", "Inne.dat.qmvtmp-a1b2c3"}));
}

// The file keeps its mode; a link is written through to the file it names.
TEST_F(QmvFileLayerTest, WholeFileWriteKeepsTheModeAndFollowsLinks) {
    const QString f = writeFile(env->dataDir() + "a.dat", "old");
    const auto mode = [](const QString& p) {
        struct stat st;
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0640), 0);
    ASSERT_TRUE(qmvfs::writeWholeFile(f, "new"));
    EXPECT_EQ(mode(f), 0640u);
    const QString link = env->dataDir() + "link.dat";
    ASSERT_TRUE(QFile::link(f, link));
    ASSERT_TRUE(qmvfs::writeWholeFile(link, "through"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(f), QByteArray("through"));
    EXPECT_EQ(QDir(env->dataDir()).entryList(QDir::Files | QDir::System), (QStringList{"a.dat", "link.dat"}));
}

// A file is read as it stands when it is opened, into memory of its own: cut between the
// opening and the read (another program writing it anew) it gives the bytes still there, grown
// no more than it had; a cut after the read leaves what was read as it was. Small and large
// files (these go to memory mapped for them).
TEST_F(QmvFileLayerTest, AFileCutWhileItIsReadGivesAShortResult) {
    const QString f = env->dataDir() + "lista.dat";
    const QByteArray native = QFile::encodeName(f);
    for (const qsizetype size : {qsizetype(3 * 4096 + 100), qsizetype(3 * 1024 * 1024 + 100)}) {
        const QByteArray content = QByteArray(size - 100, 'a') + QByteArray(100, 'b');
        struct Case {
            const char* what;
            qint64 sizeThen;
            QByteArray read;
        } cases[] = {
            {"cut inside a page", size / 2 + 3, content.left(size / 2 + 3)},
            {"cut to nothing", 0, QByteArray()},
            {"grown", size + 3000, content},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << size << " bytes");
            writeFile(f, content);
            const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            struct stat st;
            ASSERT_EQ(::fstat(fd, &st), 0);
            ASSERT_EQ(::truncate(native.constData(), c.sizeThen), 0);
            QByteArray out("old");
            std::shared_ptr<const void> keep;
            EXPECT_TRUE(qmvfs::readOpenFile(fd, st.st_size, out, keep));
            ::close(fd);
            EXPECT_EQ(out, c.read);
        }

        writeFile(f, content);
        QByteArray out;
        std::shared_ptr<const void> keep;
        ASSERT_TRUE(qmvfs::readWholeFileBounded(f, out, keep));
        ASSERT_EQ(::truncate(native.constData(), 0), 0);
        EXPECT_EQ(out, content);
    }
    // An empty file, a folder, a missing file.
    QByteArray out("old");
    std::shared_ptr<const void> keep;
    EXPECT_TRUE(qmvfs::readWholeFileBounded(f, out, keep));
    EXPECT_EQ(out, QByteArray());
    EXPECT_FALSE(qmvfs::readWholeFileBounded(env->dataDir(), out, keep));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errAccessDenied);
    EXPECT_FALSE(qmvfs::readWholeFileBounded(env->dataDir() + "brak.dat", out, keep));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errFileNotFound);
}

// What a write failed for keeps its cause: a full disk or quota, a file over the size limit.
TEST(QmvFileLayerErrors, WriteFailuresKeepTheirCause) {
    struct Case {
        int err, code;
    } cases[] = {
        {ENOSPC, qmvfs::errDiskFull},
        {EDQUOT, qmvfs::errDiskFull},
        {EFBIG, qmvfs::errFileTooLarge},
        {EACCES, qmvfs::errAccessDenied},
    };
    for (const Case& c : cases) EXPECT_EQ(qmvfs::errnoToWindows(c.err), c.code) << c.err;
}

TEST_F(QmvFileLayerTest, CopyKeepsTheModificationTime) {
    const QString a = writeFile(env->dataDir() + "a.dat", "abc");
    QFile fa(a);
    ASSERT_TRUE(fa.open(QIODevice::ReadWrite));
    const QDateTime t(QDate(2001, 3, 15), QTime(10, 0, 0));
    fa.setFileTime(t, QFileDevice::FileModificationTime);
    fa.close();
    ASSERT_TRUE(qmvfs::copyFile(a, env->dataDir() + "b.dat"));
    EXPECT_EQ(QFileInfo(env->dataDir() + "b.dat").lastModified(), t);
    EXPECT_FALSE(qmvfs::copyFile(a, env->dataDir() + "b.dat", false));
    EXPECT_FALSE(qmvfs::copyFile(env->dataDir() + "brak", env->dataDir() + "c.dat"));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errFileNotFound);
}

TEST_F(QmvFileLayerTest, ResolveCaseFindsFilesMadeOnWindows) {
    writeFile(env->dataDir() + "Dane/Dane Terminarza.DAT", "x");
    EXPECT_EQ(qmvfs::resolveCase(env->dataDir() + "dane/dane terminarza.dat"),
              env->dataDir() + "Dane/Dane Terminarza.DAT");
    EXPECT_EQ(qmvfs::resolveCase(env->dataDir() + "inne/x.dat"), env->dataDir() + "inne/x.dat");
}

TEST(QmvFileLayerMask, WindowsMasksIgnoreLetterCase) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "Dane.dat", true},
        {"*.*", "bez_kropki", true},
        {"*.", "bez_kropki", true},
        {"*.", "z.kropka", false},
        {"Kopia * Dane Terminarza.dat", "kopia 123 DANE TERMINARZA.DAT", true},
        {"Kopia * Dane Terminarza.dat", "Kopia Dane Terminarza.dat", false},
        {"kopia*.dat", "Kopia 17 Towary.dat", true},
        {"qmvKopia*.cab", "_qmvKopiaZap__20010315.cab", false},
        {"_qmvKopia*.cab", "_QMVKOPIAZAP__20010315.CAB", true},
        {"*.lnk", "Zapamiętak.LNK", true},
        {"?.dat", "ab.dat", false},
        {"??.dat", "ab.dat", true},
        {"Użytkownicy.dat", "UŻYTKOWNICY.DAT", true},
        {"*a*b*c", "xxaxxbxxcxxc", true},
        {"*a*b*c", "xxaxxbxxcxxd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmvfs::matchesMask(c.mask, c.name), c.match) << c.mask << " ~ " << c.name;
}

TEST_F(QmvFileLayerTest, FolderListingsAreSortedAndSkipDots) {
    const QString d = env->dataDir() + "lista/";
    for (const char* n : {"b.dat", "A.dat", "a.dat", "C.DAT", ".ukryty.dat", "inne.txt"}) writeFile(d + n, "x");
    QDir().mkpath(d + "folder.dat");
    EXPECT_EQ(qmvfs::listFolder(d, "*.dat", qmvfs::listFiles),
              (QStringList{".ukryty.dat", "A.dat", "a.dat", "b.dat", "C.DAT"}));
    EXPECT_EQ(qmvfs::listFolder(d, "*", qmvfs::listFolders), QStringList{"folder.dat"});
    EXPECT_EQ(qmvfs::listFolder(d, "*.dat").size(), 6);
    EXPECT_TRUE(qmvfs::listFolder(d + "brak", "*").isEmpty());
}

TEST_F(QmvFileLayerTest, AppendRefusesReadOnlyFiles) {
    const QString f = env->dataDir() + "log.txt";
    EXPECT_TRUE(qmvfs::appendToFile(f, "a"));
    EXPECT_TRUE(qmvfs::appendToFile(f, "b"));
    EXPECT_EQ(readFile(f), QByteArray("ab"));
    ASSERT_TRUE(qmvfs::setAttributes(f, qmvfs::faReadOnly));
    EXPECT_FALSE(qmvfs::appendToFile(f, "c"));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errAccessDenied);
    EXPECT_FALSE(qmvfs::appendToFile(env->dataDir() + "brak/log.txt", "c"));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errFileNotFound);
    EXPECT_EQ(readFile(f), QByteArray("ab"));
}

// A folder without the owner's write bit: its files can still be read and appended to, but
// nothing is made, replaced, renamed or removed in it (also for root).
TEST_F(QmvFileLayerTest, ReadOnlyFoldersRefuseNewEntriesEvenForRoot) {
    const QString dir = env->dataDir() + "tylko/";
    const QString f = writeFile(dir + "a.dat", "old");
    const QString log = writeFile(dir + "log.txt", "a");
    const QString outside = writeFile(env->dataDir() + "b.dat", "b");
    ASSERT_TRUE(qmvfs::setAttributes(dir, qmvfs::faReadOnly));
    const WritableAgain back{dir};
    EXPECT_FALSE(qmvfs::canWriteIn(dir));
    EXPECT_TRUE(qmvfs::canWriteIn(env->dataDir()));
    EXPECT_FALSE(qmvfs::canWriteIn(dir + "brak/"));

    EXPECT_FALSE(qmvfs::writeWholeFile(f, "new"));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errAccessDenied);
    EXPECT_FALSE(qmvfs::writeWholeFile(dir + "nowy.dat", "new"));
    EXPECT_FALSE(qmvfs::copyFile(outside, dir + "c.dat"));
    EXPECT_FALSE(qmvfs::renameFile(f, dir + "d.dat"));
    EXPECT_FALSE(qmvfs::renameFile(outside, dir + "e.dat"));
    EXPECT_FALSE(qmvfs::removeFile(f));
    EXPECT_FALSE(qmvfs::appendToFile(dir + "nowy.log", "x"));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errAccessDenied);
    EXPECT_TRUE(qmvfs::appendToFile(log, "b"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name), (QStringList{"a.dat", "log.txt"}));
    EXPECT_EQ(readFile(f), QByteArray("old"));
    EXPECT_EQ(readFile(log), QByteArray("ab"));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(QmvFileLayerTest, AFilesPrintIsThePrintOfItsBytesAndNeverWaitsOnAPipe) {
    // Larger than one piece of the file's read, and a last piece of another size.
    QByteArray bytes;
    for (int i = 0; bytes.size() < (600 << 10) + 7; ++i) bytes += QByteArray::number(i * 7919) + ',';
    const QString f = writeFile(env->dataDir() + "lista.dat", bytes);
    const qmvfs::ContentPrint print = qmvfs::contentPrint(bytes);
    EXPECT_TRUE(print.taken);
    EXPECT_EQ(qmvfs::fileContentPrint(f), print);
    // One byte changed in the middle, the size kept: another print.
    QByteArray changed = bytes;
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'x' ? 'y' : 'x';
    EXPECT_NE(qmvfs::contentPrint(changed), print);
    EXPECT_TRUE(qmvfs::fileContentPrint(writeFile(env->dataDir() + "pusty.dat", "")).taken);
    EXPECT_EQ(qmvfs::fileContentPrint(env->dataDir() + "pusty.dat"), qmvfs::contentPrint({}));
    // What cannot be read as a file's content: no print, and no wait on a pipe nobody writes.
    const QString fifo = env->dataDir() + "potok.dat";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, env->dataDir() + "brak.dat", env->dataDir()})
        EXPECT_FALSE(qmvfs::fileContentPrint(path).taken) << path.toStdString();
}

// A pipe at a file's name, with nobody at its other end or with a reader there: every read,
// append, copy and whole write of the layer refuses it at once (never waits in its open), and
// it stays a pipe, nothing written into it.
TEST_F(QmvFileLayerTest, APipeAtAFilesNameIsRefusedAtOnceAndStaysAPipe) {
    const QString fifo = env->dataDir() + "potok.dat";
    const QByteArray native = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    const QString link = env->dataDir() + "dowiazanie.dat";
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString plain = writeFile(env->dataDir() + "zwykly.dat", "dane");
    struct Case {
        const char* what;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"read", [&] { QByteArray b; return qmvfs::readWholeFile(fifo, b); }},
        {"bounded read",
         [&] {
             QByteArray b;
             std::shared_ptr<const void> keep;
             return qmvfs::readWholeFileBounded(fifo, b, keep);
         }},
        {"read through a link", [&] { QByteArray b; return qmvfs::readWholeFile(link, b); }},
        {"append", [&] { return qmvfs::appendToFile(fifo, "wiersz\n"); }},
        {"append through a link", [&] { return qmvfs::appendToFile(link, "wiersz\n"); }},
        {"copy from it", [&] { return qmvfs::copyFile(fifo, env->dataDir() + "kopia.dat"); }},
        {"copy over it", [&] { return qmvfs::copyFile(plain, fifo); }},
        {"whole write", [&] { return qmvfs::writeWholeFile(fifo, "nowe"); }},
        {"whole write through a link", [&] { return qmvfs::writeWholeFile(link, "nowe"); }},
    };
    for (const bool reader : {false, true}) {
        // A reader at the other end lets an open for writing through without waiting.
        const int readEnd = reader ? ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(reader, readEnd >= 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reader ? ", a reader there" : ", nobody there"));
            bool done = true;
            EXPECT_TRUE(nohang::finishesInTime([&] { done = c.call(); }));
            EXPECT_FALSE(done);
            EXPECT_EQ(qmvfs::lastError(), qmvfs::errBadFileType);
            struct stat st;
            ASSERT_EQ(::lstat(native.constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            EXPECT_TRUE(QFileInfo(link).isSymLink());
        }
        if (readEnd >= 0) {
            char byte;
            EXPECT_EQ(::read(readEnd, &byte, 1), 0) << "written into the pipe";
            ::close(readEnd);
        }
    }
    EXPECT_TRUE(qmvfs::isSpecialFile(fifo));
    EXPECT_TRUE(qmvfs::isSpecialFile(link));
    EXPECT_FALSE(qmvfs::isSpecialFile(plain));
    EXPECT_FALSE(qmvfs::isSpecialFile(env->dataDir()));
    EXPECT_FALSE(qmvfs::isSpecialFile(env->dataDir() + "brak.dat"));
    EXPECT_FALSE(QFileInfo::exists(env->dataDir() + "kopia.dat"));
    EXPECT_EQ(readFile(plain), QByteArray("dane"));
}
