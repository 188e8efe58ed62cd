#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "common/NoHang.h"
#include "common/QmvTestEnv.h"
#include "common/UnixSocket.h"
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

namespace {

// What can stand at a lock file's name in the private folder when it was open to others once.
enum class Junk { Fifo, Socket, LinkToAFile, DanglingLink, EmptyFolder, FullFolder, ForeignFile, ForeignFolder };

struct JunkCase {
    const char* name;
    Junk junk;
};

const JunkCase kJunk[] = {
    {"a FIFO", Junk::Fifo},
    {"a socket", Junk::Socket},
    {"a link to a file of the user", Junk::LinkToAFile},
    {"a dangling link", Junk::DanglingLink},
    {"an empty folder", Junk::EmptyFolder},
    {"a folder holding a file", Junk::FullFolder},
    {"a file of another user", Junk::ForeignFile},
    {"a folder of another user", Junk::ForeignFolder},
};

constexpr uid_t kOtherUser = 65534;

// Puts junk at path; target is the file of the user a link points to.
void putJunk(Junk junk, const QString& path, const QString& target) {
    const QByteArray p = QFile::encodeName(path);
    switch (junk) {
        case Junk::Fifo:
            ASSERT_EQ(::mkfifo(p.constData(), 0666), 0);
            break;
        case Junk::Socket: {
            // Bound through its folder's descriptor: the whole path may be too long for it.
            const int s = unixsocket::bindAt(path);
            if (s < 0) GTEST_SKIP() << "no socket can be bound at " << path.toStdString();
            ::close(s);
            break;
        }
        case Junk::LinkToAFile:
            ASSERT_TRUE(QFile::link(target, path));
            break;
        case Junk::DanglingLink:
            ASSERT_TRUE(QFile::link(path + QStringLiteral(".nikt"), path));
            break;
        case Junk::EmptyFolder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        case Junk::FullFolder:
            ASSERT_TRUE(QDir().mkdir(path));
            ASSERT_TRUE(QFile(path + QStringLiteral("/cudze")).open(QIODevice::WriteOnly));
            break;
        case Junk::ForeignFile:
        case Junk::ForeignFolder:
            if (junk == Junk::ForeignFile)
                ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
            else
                ASSERT_TRUE(QDir().mkdir(path));
            if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
            ASSERT_EQ(::chown(p.constData(), kOtherUser, kOtherUser), 0);
            break;
    }
}

bool ownRegularFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

// Whatever stands at a lock file's name and is no regular file of the user is never opened
// for reading, waited on or followed: a look sees no holder, a take sets it aside and makes
// the lock file afresh, and what a link points to stays as it is.
TEST_F(FileLockTest, WhatIsNoLockFileOfTheUserIsSetAsideNeverWaitedOn) {
    const QString target = env->root() + QStringLiteral("/dokument.txt");
    for (const JunkCase& c : kJunk) {
        SCOPED_TRACE(c.name);
        writeFile(target, "dokument");
        const QString path = FileLock::lockPath(copy);
        ASSERT_FALSE(path.isEmpty());
        putJunk(c.junk, path, target);
        if (::testing::Test::IsSkipped()) return;
        FileLock::State looked = FileLock::Unavailable, took = FileLock::Unavailable;
        FileLock lock(copy);
        EXPECT_TRUE(nohang::finishesInTime([&] { looked = FileLock::probe(copy); })) << "the look hung";
        EXPECT_EQ(looked, FileLock::Held) << "nobody holds it";
        EXPECT_TRUE(nohang::finishesInTime([&] { took = lock.take(); })) << "the take hung";
        ASSERT_EQ(took, FileLock::Held);
        EXPECT_TRUE(ownRegularFile(path));
        EXPECT_TRUE(lock.stillHeld());
        FileLock second(copy);
        EXPECT_EQ(second.take(), FileLock::HeldElsewhere);
        EXPECT_EQ(FileLock::probe(copy), FileLock::HeldElsewhere);
        lock.release();
        EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        EXPECT_EQ(readFile(target), "dokument");
        // A folder that holds anything is only moved out of the way.
        if (c.junk == Junk::FullFolder) {
            const QStringList aside =
                QDir(folder).entryList({QStringLiteral(".lock-*.aside-*")}, QDir::Dirs | QDir::Hidden);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(QFileInfo::exists(folder + u'/' + aside[0] + QStringLiteral("/cudze")));
            ASSERT_TRUE(QDir(folder + u'/' + aside[0]).removeRecursively());
        }
        // The stale locks of a folder are cleared without waiting on what is no lock file.
        putJunk(c.junk, path, target);
        EXPECT_TRUE(nohang::finishesInTime([&] { FileLock::removeStale(folder); })) << "the clearing hung";
        EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        EXPECT_EQ(readFile(target), "dokument");
        const QDir dir(folder);
        for (const QString& aside : dir.entryList({QStringLiteral(".lock-*.aside-*")}, QDir::Dirs | QDir::Hidden))
            ASSERT_TRUE(QDir(folder + u'/' + aside).removeRecursively());
    }
}

namespace {

// Sets a hook for the steps of a lock's open for one scope.
struct StepHook {
    explicit StepHook(std::function<void(qmvinstance::LockStep, const QByteArray&)> hook) {
        qmvinstance::setLockStepHook(std::move(hook));
    }
    ~StepHook() { qmvinstance::setLockStepHook({}); }
    StepHook(const StepHook&) = delete;
    StepHook& operator=(const StepHook&) = delete;
};

// A fresh regular file of the user at p, made in place of whatever was there.
void putFile(const QByteArray& p) {
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

}  // namespace

// A FIFO nobody writes put at a lock file's name between the look (lstat) and the open, itself
// or behind a link: neither a look nor a take waits on it or follows the link, and neither takes
// it for the lock file.
TEST_F(FileLockTest, APipePutBetweenTheLookAndTheOpenIsNeverWaitedOn) {
    const QString path = FileLock::lockPath(copy);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray p = QFile::encodeName(path);
    const QByteArray elsewhere = QFile::encodeName(env->root() + QStringLiteral("/potok"));
    ASSERT_EQ(::mkfifo(elsewhere.constData(), 0600), 0);
    for (const bool link : {false, true}) {
        for (const bool take : {false, true}) {
            SCOPED_TRACE(std::string(take ? "a take" : "a look") + (link ? ", a link to a FIFO" : ", a FIFO"));
            // A lock file nobody holds, so the look goes on to open it.
            putFile(p);
            int put = 0;
            const StepHook hook([&](qmvinstance::LockStep at, const QByteArray& q) {
                if (at != qmvinstance::LockStep::Looked || q != p || put++ > 0) return;
                ::unlink(q.constData());
                if (link)
                    ASSERT_EQ(::symlink(elsewhere.constData(), q.constData()), 0);
                else
                    ASSERT_EQ(::mkfifo(q.constData(), 0600), 0);
            });
            FileLock lock(copy);
            FileLock::State state = FileLock::Unavailable;
            EXPECT_TRUE(nohang::finishesInTime([&] { state = take ? lock.take() : FileLock::probe(copy); }))
                << "the open waited on the FIFO";
            EXPECT_EQ(put, take ? 2 : 1);
            EXPECT_EQ(state, FileLock::Held);
            if (take) {
                EXPECT_TRUE(ownRegularFile(path));
                EXPECT_TRUE(lock.stillHeld());
                lock.release();
            }
            ::unlink(p.constData());
            struct stat st;
            ASSERT_EQ(::lstat(elsewhere.constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
    }
}

// The lock file removed or renamed away and another put at its name between the open and the
// flock: a lock got on the file no longer at the name is no lock, so it is taken again on the
// file there; a name that changes at every open is refused. A look likewise tells of the holder
// of the file at the name, not of the one it opened.
TEST_F(FileLockTest, ALockOnAFileNoLongerAtItsNameIsTakenAgainOrRefused) {
    const QString path = FileLock::lockPath(copy);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray p = QFile::encodeName(path);
    struct Case {
        const char* name;
        bool renamed;  // renamed away (else removed)
        int times;     // how many opens see it change
        FileLock::State taken;
    };
    const Case cases[] = {
        {"removed and replaced once", false, 1, FileLock::Held},
        {"renamed away and replaced once", true, 1, FileLock::Held},
        {"replaced at every open", false, 1000, FileLock::Unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int changed = 0;
        const StepHook hook([&](qmvinstance::LockStep at, const QByteArray& q) {
            if (at != qmvinstance::LockStep::Opened || q != p || changed >= c.times) return;
            ++changed;
            if (c.renamed)
                ASSERT_EQ(::rename(q.constData(), (q + ".stary").constData()), 0);
            else
                ASSERT_EQ(::unlink(q.constData()), 0);
            putFile(q);
        });
        FileLock lock(copy);
        EXPECT_EQ(lock.take(), c.taken);
        EXPECT_GE(changed, 1);
        if (c.taken == FileLock::Held) {
            EXPECT_TRUE(lock.stillHeld());
            qmvinstance::setLockStepHook({});
            FileLock second(copy);
            EXPECT_EQ(second.take(), FileLock::HeldElsewhere);
        }
        lock.release();
        ::unlink(p.constData());
        ::unlink((p + ".stary").constData());
    }

    // A look that opened a lock file nobody holds, removed then and made afresh by a holder
    // before the look's flock: the holder is seen.
    putFile(p);
    FileLock holder(copy);
    bool taken = false;
    const StepHook hook([&](qmvinstance::LockStep at, const QByteArray& q) {
        if (at != qmvinstance::LockStep::Opened || q != p || taken) return;
        taken = true;
        ::unlink(q.constData());
        EXPECT_EQ(holder.take(), FileLock::Held);
    });
    EXPECT_EQ(FileLock::probe(copy), FileLock::HeldElsewhere);
    EXPECT_TRUE(taken);
}
