#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <algorithm>

#include "common/QmvTestEnv.h"
#include "platform/VersionBlock.h"

namespace {

constexpr qmvver::BlockSpec<2> kSpec{{2, 1, 0, 5}, {{"ProductName", "X"}, {"Comments", "ó"}}};
constexpr auto kBlock = qmvver::makeBlock<qmvver::blockSize(kSpec)>(kSpec);

QByteArray blockBytes() { return QByteArray(reinterpret_cast<const char*>(kBlock.data()), kBlock.size()); }

}  // namespace

TEST(VersionBlock, LayoutIsFixed) {
    const QByteArray expected = Hex(
        "A7 51 4D 56 00 56 45 52 53 49 4F 4E 00 42 4C 4B"  // magic
        "2A 00 00 00"                                      // payload size 42
        "01 00 02 00 01 00 00 00 05 00 02 00"              // format 1, 2.1.0.5, 2 entries
        "0B 00 50 72 6F 64 75 63 74 4E 61 6D 65 01 00 58"  // ProductName = X
        "08 00 43 6F 6D 6D 65 6E 74 73 02 00 C3 B3");      // Comments = ó
    const QByteArray b = blockBytes();
    ASSERT_EQ(b.size(), expected.size() + 4);
    EXPECT_EQ(b.left(expected.size()), expected);
    // The run-time encoder writes the same bytes.
    const uint16_t v[4] = {2, 1, 0, 5};
    EXPECT_EQ(qmvver::encodeVersionBlock(v, {{"ProductName", "X"}, {"Comments", "ó"}}), b);
}

TEST(VersionBlock, FoundAnywhereAndFalseCandidatesAreSkipped) {
    QByteArray damaged = blockBytes();
    damaged[damaged.size() - 10] = 'Y';  // hash no longer matches
    const QByteArray magicOnly(reinterpret_cast<const char*>(qmvver::kMagic), sizeof qmvver::kMagic);
    const QByteArray data = QByteArray(1000, '\0') + magicOnly + damaged + QByteArray(77, '\xff') + blockBytes() +
                            QByteArray(5, 'z');
    qmvver::VersionInfo info;
    ASSERT_TRUE(qmvver::parseVersionBlock(data, info));
    EXPECT_TRUE(info.present);
    EXPECT_EQ(info.version[0], 2);
    EXPECT_EQ(info.version[3], 5);
    EXPECT_EQ(info.value("ProductName"), "X");
    EXPECT_EQ(info.value("Comments"), "ó");
    EXPECT_EQ(info.value("CompanyName"), "");

    EXPECT_FALSE(qmvver::parseVersionBlock(magicOnly + damaged, info));
    EXPECT_FALSE(info.present);
    EXPECT_FALSE(qmvver::parseVersionBlock(blockBytes().left(kBlock.size() - 1), info));
}

TEST(VersionBlock, OurExecutablesCarryTheirBlock) {
    qmvver::VersionInfo info;
    ASSERT_TRUE(qmvver::readVersionBlock(QMV_STORE_HELPER, info));
    EXPECT_EQ(info.value("ProductName"), "Pomocnik magazynu");
    EXPECT_EQ(info.value("CompanyName"), "");
    EXPECT_EQ(info.value("FileVersion"), "2.1.0.5");
    EXPECT_EQ(info.value("Comments"), "2001-03-15");
    EXPECT_EQ(info.value("FileDescription"), "Zapisuje ustawienia w teście dwóch procesów");
    EXPECT_EQ(info.value("InternalName"), "qmv_store_helper");
    const uint16_t expected[4] = {2, 1, 0, 5};
    EXPECT_TRUE(std::equal(info.version, info.version + 4, expected));
    // A program without a block, and a missing file.
    EXPECT_FALSE(qmvver::readVersionBlock("/bin/sh", info));
    EXPECT_FALSE(qmvver::readVersionBlock("/nonexistent/qmv", info));
}

// A program reads its own block from memory; another program's from its section, also when
// the rest of the file holds a copy of the magic (the whole file is not searched).
TEST(VersionBlock, OwnBlockFromMemoryAndAnotherFromItsSection) {
    QProcess p;
    p.start(QMV_STORE_HELPER, {"version"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "own: 1 2.1.0.5\nfile: 1 2.1.0.5\n");
    qmvver::VersionInfo info;
    EXPECT_FALSE(qmvver::ownVersionBlock(info)) << "the test program has no block";

    TempHome env;
    QFile in(QMV_STORE_HELPER);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray program = in.readAll();
    // A second, valid block at the very end: only a search of the whole file would meet it
    // first if it were put first; the section decides.
    const uint16_t other[4] = {9, 9, 9, 9};
    program.append(qmvver::encodeVersionBlock(other, {{"FileVersion", "9.9.9.9"}}));
    const QString copy = env.root() + "/helper-copy";
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(program);
    out.close();
    ASSERT_TRUE(qmvver::readVersionBlock(copy, info));
    EXPECT_EQ(info.value("FileVersion"), "2.1.0.5");
    // Not a program: the file is searched.
    QFile plain(env.root() + "/plain.bin");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(QByteArray(1000, 'x') + qmvver::encodeVersionBlock(other, {{"FileVersion", "9.9.9.9"}}));
    plain.close();
    ASSERT_TRUE(qmvver::readVersionBlock(plain.fileName(), info));
    EXPECT_EQ(info.value("FileVersion"), "9.9.9.9");
}
