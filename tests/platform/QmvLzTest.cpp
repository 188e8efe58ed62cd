#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "common/NoHang.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvLz.h"

namespace {

// "ABCABCABC" compressed: three literals, then a match of 6 bytes at window position 0xFF0.
const char* const kSzddAbc = "53 5A 44 44 88 F0 27 33 41 00 09 00 00 00  07 41 42 43 F0 F3";

class LzCopy : public QmvTest {
protected:
    QString dir() { return env->root() + QStringLiteral("/lz/"); }
};

}  // namespace

TEST_F(LzCopy, ExpandsAnSzddFile) {
    const QString src = writeFile(dir() + "abc.tx_", Hex(kSzddAbc));
    EXPECT_EQ(qmvlz::copy(src, dir() + "abc.txt"), 9);
    EXPECT_EQ(readFile(dir() + "abc.txt"), QByteArray("ABCABCABC"));
}

TEST_F(LzCopy, CopiesAnyOtherFileAsItIs) {
    // The signature's first four letters alone do not make a compressed file.
    const QByteArray bytes = QByteArray("SZDD") + Hex("00 01 FF 88") + QByteArray(100000, 'x');
    const QString src = writeFile(dir() + "plain.bin", bytes);
    writeFile(dir() + "old.bin", "old contents");
    EXPECT_EQ(qmvlz::copy(src, dir() + "old.bin"), bytes.size());
    EXPECT_EQ(readFile(dir() + "old.bin"), bytes);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // An empty file copies as 0 bytes.
    writeFile(dir() + "empty", {});
    EXPECT_EQ(qmvlz::copy(dir() + "empty", dir() + "empty2"), 0);
    EXPECT_TRUE(QFile::exists(dir() + "empty2"));
}

TEST_F(LzCopy, FailuresGiveNegativeCodesAndLeaveTheDestination) {
    const QString src = writeFile(dir() + "a.txt", "abc");
    EXPECT_EQ(qmvlz::copy(dir() + "missing.txt", dir() + "b.txt"), -2);
    EXPECT_FALSE(QFile::exists(dir() + "b.txt"));
    EXPECT_EQ(qmvlz::copy(src, dir() + "no/such/folder/b.txt"), -3);

    const QString ro = writeFile(dir() + "ro.txt", "keep");
    QFile::setPermissions(ro, QFileDevice::ReadOwner);
    EXPECT_EQ(qmvlz::copy(src, ro), -5);
    EXPECT_EQ(readFile(ro), QByteArray("keep"));

    QDir().mkpath(dir() + "folder");
    EXPECT_EQ(qmvlz::copy(src, dir() + "folder"), -5);

    // A pipe nobody writes as the source: refused at once, never waited on.
    const QString fifo = dir() + "potok";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    int64_t copied = 0;
    EXPECT_TRUE(nohang::finishesInTime([&] { copied = qmvlz::copy(fifo, dir() + "c.txt"); }));
    EXPECT_EQ(copied, -qmvfs::errBadFileType);
    EXPECT_FALSE(QFile::exists(dir() + "c.txt"));
}
