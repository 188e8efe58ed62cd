#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/QmvTestEnv.h"
#include "platform/QmvInstanceMarker.h"
#include "platform/QmvPrivateFiles.h"

// The lock of a kept copy, in a lock file beside it.

using qmvinstance::FileLock;

class FileLockTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        folder = env->root() + QStringLiteral("/prywatny");
        ASSERT_TRUE(qmvfs::makePrivateFolder(folder));
        copy = folder + QStringLiteral("/lista.dat.akz.20011231.120000");
    }
    QString folder, copy;
};

// One holder at a time; a look never keeps anyone from taking it, and a look while it is held
// sees the holder. Released, its lock file goes; abandoned (a kill), it stays and holds nothing.
TEST_F(FileLockTest, OneHolderAtATimeAndALookTakesNothing) {
    EXPECT_EQ(FileLock::probe(copy), FileLock::Held);
    EXPECT_FALSE(QFileInfo::exists(FileLock::lockPath(copy))) << "a look makes no lock file";
    FileLock first(copy), second(copy);
    ASSERT_EQ(first.take(), FileLock::Held);
    EXPECT_EQ(second.take(), FileLock::HeldElsewhere);
    EXPECT_EQ(FileLock::probe(copy), FileLock::HeldElsewhere);
    first.release();
    EXPECT_FALSE(QFileInfo::exists(FileLock::lockPath(copy)));
    ASSERT_EQ(second.take(), FileLock::Held);
    second.abandon();
    EXPECT_TRUE(QFileInfo::exists(FileLock::lockPath(copy)));
    EXPECT_EQ(FileLock::probe(copy), FileLock::Held);
    FileLock::removeStale(folder);
    EXPECT_FALSE(QFileInfo::exists(FileLock::lockPath(copy)));
}

// A program looking holds a shared lock for a moment: one taking the lock then waits it out
// instead of seeing a holder.
TEST_F(FileLockTest, ATakeWaitsOutALook) {
    FileLock made(copy);
    ASSERT_EQ(made.take(), FileLock::Held);
    made.abandon();  // the lock file stays, free
    const int fd = ::open(QFile::encodeName(FileLock::lockPath(copy)).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
    std::thread looker([fd] {
        ::usleep(5000);
        ::close(fd);
    });
    FileLock taker(copy);
    EXPECT_EQ(taker.take(), FileLock::Held);
    looker.join();
}

// The lock file is made only in a private folder of the user; where none can be made, nobody
// can take or tell it.
TEST_F(FileLockTest, NoLockOutsideAPrivateFolder) {
    const QString open = env->root() + QStringLiteral("/otwarty");
    ASSERT_TRUE(QDir().mkpath(open));
    ::chmod(QFile::encodeName(open).constData(), 0755);
    const QString there = open + QStringLiteral("/lista.dat.akz.20011231.120000");
    FileLock lock(there);
    EXPECT_EQ(lock.take(), FileLock::Unavailable);
    EXPECT_EQ(FileLock::probe(there), FileLock::Unavailable);
    EXPECT_TRUE(QDir(open).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A folder at the lock file's name: no lock either.
    ASSERT_TRUE(QDir().mkdir(FileLock::lockPath(copy)));
    FileLock blocked(copy);
    EXPECT_EQ(blocked.take(), FileLock::Unavailable);
}

// A holder whose folder was removed and made again holds nothing at the name any more: it says
// so, and its release leaves the lock of whoever took the name since.
TEST_F(FileLockTest, ALockGoneWithItsFolderLeavesTheNameToTheNextHolder) {
    FileLock old(copy);
    ASSERT_EQ(old.take(), FileLock::Held);
    EXPECT_TRUE(old.stillHeld());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(qmvfs::makePrivateFolder(folder));
    EXPECT_FALSE(old.stillHeld());
    FileLock next(copy);
    ASSERT_EQ(next.take(), FileLock::Held);
    old.release();
    EXPECT_TRUE(next.stillHeld());
    EXPECT_EQ(FileLock::probe(copy), FileLock::HeldElsewhere);
}
