#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <unistd.h>

#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvLz.h"
#include "platform/QmvPrivateFiles.h"

// Names made beside a file (its temporary files, its copies) fit in the folder whatever the
// file is called.

namespace {

qsizetype bytesOf(const QString& name) { return name.toUtf8().size(); }

// A name of `bytes` bytes of UTF-8 ("ą" is two): start, then filler repeated.
QString nameOfBytes(const QString& start, QChar filler, qsizetype bytes) {
    QString name = start;
    while (bytesOf(name + filler) <= bytes) name += filler;
    return name;
}

}  // namespace

class FileNamesTest : public QmvTest {};

// The whole of head + name + tail fits in the limit, name cut at its end by whole characters
// (a letter of two bytes, a pair of surrogates of four); head and tail stay whole.
TEST(FileNames, ALongNameIsCutAtItsEndByWholeCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // 4 bytes, 2 QChars
    struct Case {
        const char* what;
        int limit;
        QString head, name, tail, made;
    } cases[] = {
        {"fits", 20, "Kopia ", "lista.dat", ".akz", "Kopia lista.dat.akz"},
        {"fits exactly", 19, "Kopia ", "lista.dat", ".akz", "Kopia lista.dat.akz"},
        {"one byte over", 18, "Kopia ", "lista.dat", ".akz", "Kopia lista.da.akz"},
        {"no head or tail", 4, "", "lista.dat", "", "list"},
        {"two-byte letters", 7, "", QStringLiteral("xąęł"), ".a", QStringLiteral("xąę.a")},
        {"half a letter left", 8, "", QStringLiteral("xąęł"), ".a", QStringLiteral("xąę.a")},
        {"a surrogate pair", 7, "x", emoji + emoji, "", "x" + emoji},
        {"half a pair left", 8, "x", emoji + emoji, "", "x" + emoji},
        {"the first character stays", 3, "Kopia ", "lista.dat", ".akz", "Kopia l.akz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString made = qmvfs::fitName(c.limit, c.head, c.name, c.tail);
        EXPECT_EQ(made, c.made);
        // Recognised as made from that name, with its head.
        EXPECT_EQ(qmvfs::fittedHead(c.limit, made, c.name, c.tail), c.head.size());
    }
}

// A name is recognised as made from a file's name only when it is exactly what fitName makes
// of it with some head.
TEST(FileNames, OnlyAFittedNameIsRecognised) {
    const QString name = QStringLiteral("Lista zakupów na cały rok.dat");
    for (const char* head : {"_akz_011231_120000_7", "_akz_011231_120000_78"}) {
        SCOPED_TRACE(head);
        for (int limit : {30, 40, 255}) {
            const QString made = qmvfs::fitName(limit, QLatin1String(head), name, QStringLiteral(".akz"));
            EXPECT_EQ(qmvfs::fittedHead(limit, made, name, QStringLiteral(".akz")), qsizetype(strlen(head)));
        }
    }
    const int limit = 33;
    const QString made = qmvfs::fitName(limit, QStringLiteral("_akz_7"), name, QStringLiteral(".akz"));
    ASSERT_EQ(made, QStringLiteral("_akz_7Lista zakupów na cały.akz"));
    // Cut shorter than it had to be, another file's name, another tail, another limit.
    EXPECT_EQ(qmvfs::fittedHead(limit, QStringLiteral("_akz_7Lista zakupów na cał.akz"), name, QStringLiteral(".akz")),
              -1);
    EXPECT_EQ(qmvfs::fittedHead(limit, made, QStringLiteral("Lista zakupów.dat"), QStringLiteral(".akz")), -1);
    EXPECT_EQ(qmvfs::fittedHead(limit, made, name, QStringLiteral(".bak")), -1);
    EXPECT_EQ(qmvfs::fittedHead(255, made, name, QStringLiteral(".akz")), -1);
}

TEST_F(FileNamesTest, TheLongestNameIsTheFoldersOwn) {
    EXPECT_EQ(qmvfs::longestName(env->root() + QStringLiteral("/brak")), 255);
    EXPECT_EQ(qmvfs::longestName(env->root()), ::pathconf(QFile::encodeName(env->root()).constData(), _PC_NAME_MAX));
}

// Files of the longest names are written over, copied and kept privately through temporary
// files beside them; no temporary file stays.
TEST_F(FileNamesTest, FilesOfTheLongestNamesAreWritten) {
    const qsizetype longest = ::pathconf(QFile::encodeName(env->dataDir()).constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    for (const QString& name : {nameOfBytes(QStringLiteral("Lista "), u'x', longest),
                                nameOfBytes(QStringLiteral("x"), QChar(u'ż'), longest)}) {
        SCOPED_TRACE(name.toStdString());
        const QString dir = env->dataDir() + QString::number(name.size()) + u'/';
        const QString path = writeFile(dir + name, "stare");
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(qmvfs::writeWholeFile(path, "nowe")) << qmvfs::lastError();
        EXPECT_EQ(readFile(path), "nowe");
        EXPECT_TRUE(qmvfs::copyFile(path, dir + QStringLiteral("kopia"))) << qmvfs::lastError();
        EXPECT_TRUE(qmvfs::copyFile(dir + QStringLiteral("kopia"), path)) << qmvfs::lastError();
        EXPECT_GE(qmvlz::copy(path, dir + QStringLiteral("lz")), 0);
        EXPECT_GE(qmvlz::copy(dir + QStringLiteral("lz"), path), 0);

        const QString own = env->root() + QStringLiteral("/prywatny/") + QString::number(name.size()) + u'/';
        ASSERT_TRUE(qmvfs::makePrivateFolder(own));
        EXPECT_TRUE(qmvfs::createPrivateFile(own + name, "pierwsze")) << qmvfs::lastError();
        EXPECT_TRUE(qmvfs::replacePrivateFile(own + name, "drugie")) << qmvfs::lastError();
        EXPECT_EQ(readFile(own + name), "drugie");

        QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList made{"kopia", "lz", name};
        made.sort();
        EXPECT_EQ(left, made);
        EXPECT_EQ(QDir(own).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
}

// What a killed save of a long-named file left goes at its next save: its temporary files are
// named after the name as it was cut for them.
TEST_F(FileNamesTest, LeftoversOfALongNamedFileGoAtTheNextSave) {
    const QString d = env->dataDir();
    const QString name = nameOfBytes(QStringLiteral("Dane "), QChar(u'ł'), 250);
    const int limit = qmvfs::longestName(d);
    const auto at = [&](const QString& entry, int secondsAgo) {
        const QString p = writeFile(d + entry, QByteArray(500, 'k'));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
        return entry;
    };
    writeFile(d + name, "old");
    const QString leftover = at(qmvfs::fitName(limit, QString(), name, QStringLiteral(".qmvtmp-a1b2c3")), 3600);
    ASSERT_LT(leftover.size(), name.size() + 14);
    const QString young = at(qmvfs::fitName(limit, QString(), name, QStringLiteral(".qmvtmp-q9q9q9")), 5);
    // Another long-named file's.
    const QString otherName = QStringLiteral("Inne") + name.mid(4);
    const QString other = at(qmvfs::fitName(limit, QString(), otherName, QStringLiteral(".qmvtmp-a1b2c3")), 3600);
    ASSERT_TRUE(qmvfs::writeWholeFile(d + name, "new"));
    EXPECT_EQ(readFile(d + name), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(d + leftover));
    EXPECT_TRUE(QFileInfo::exists(d + young));
    EXPECT_TRUE(QFileInfo::exists(d + other));
}
