#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPrivateFiles.h"

namespace {

int modeOf(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}  // namespace

class QmvPrivateFilesTest : public QmvTest {};

// Whatever holds the name already (a file, a link to a file, a dangling link, a folder) is
// neither followed nor replaced; a free name gets a complete 0600 file.
TEST_F(QmvPrivateFilesTest, ANewFileIsMadeOnlyUnderAFreeName) {
    const QString dir = env->root() + QStringLiteral("/wspolny/");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString victim = writeFile(env->root() + QStringLiteral("/ofiara"), "ofiara");
    writeFile(dir + QStringLiteral("plik"), "stary");
    ASSERT_TRUE(QFile::link(victim, dir + QStringLiteral("link")));
    ASSERT_TRUE(QFile::link(env->root() + QStringLiteral("/brak"), dir + QStringLiteral("wiszacy")));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("folder")));
    for (const char* taken : {"plik", "link", "wiszacy", "folder"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(qmvfs::createPrivateFile(dir + QLatin1String(taken), "nowy"));
        EXPECT_EQ(qmvfs::lastError(), qmvfs::errAlreadyExists);
    }
    EXPECT_EQ(readFile(victim), "ofiara");
    EXPECT_EQ(readFile(dir + QStringLiteral("plik")), "stary");
    EXPECT_FALSE(QFileInfo::exists(env->root() + QStringLiteral("/brak")));

    const mode_t mask = ::umask(0);
    EXPECT_TRUE(qmvfs::createPrivateFile(dir + QStringLiteral("nowy"), "nowy"));
    ::umask(mask);
    EXPECT_EQ(readFile(dir + QStringLiteral("nowy")), "nowy");
    EXPECT_EQ(modeOf(dir + QStringLiteral("nowy")), 0600);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral("qmvtmp")),
              QStringList());
}

// A file of ours is replaced by a rename; a link there is refused and the file it names left
// alone.
TEST_F(QmvPrivateFilesTest, ReplacingNeverWritesThroughALink) {
    const QString dir = env->root() + QStringLiteral("/moje/");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString victim = writeFile(env->root() + QStringLiteral("/ofiara"), "ofiara");
    ASSERT_TRUE(QFile::link(victim, dir + QStringLiteral("link")));
    EXPECT_FALSE(qmvfs::replacePrivateFile(dir + QStringLiteral("link"), "nowy"));
    EXPECT_EQ(qmvfs::lastError(), qmvfs::errAccessDenied);
    EXPECT_EQ(readFile(victim), "ofiara");

    EXPECT_TRUE(qmvfs::replacePrivateFile(dir + QStringLiteral("kopia"), "1"));
    EXPECT_TRUE(qmvfs::replacePrivateFile(dir + QStringLiteral("kopia"), "22"));
    EXPECT_EQ(readFile(dir + QStringLiteral("kopia")), "22");
    EXPECT_EQ(modeOf(dir + QStringLiteral("kopia")), 0600);

    // In place, in a folder that takes no new names: the file itself, never a link or a name
    // that holds nothing.
    EXPECT_FALSE(qmvfs::rewritePrivateFileInPlace(dir + QStringLiteral("link"), "nowy"));
    EXPECT_EQ(readFile(victim), "ofiara");
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0500), 0);
    WritableAgain writable{dir};
    EXPECT_FALSE(qmvfs::replacePrivateFile(dir + QStringLiteral("kopia"), "333"));
    EXPECT_FALSE(qmvfs::rewritePrivateFileInPlace(dir + QStringLiteral("brak"), "1"));
    EXPECT_TRUE(qmvfs::rewritePrivateFileInPlace(dir + QStringLiteral("kopia"), "4"));
    EXPECT_EQ(readFile(dir + QStringLiteral("kopia")), "4");
    EXPECT_EQ(modeOf(dir + QStringLiteral("kopia")), 0600);
}

// A private folder is a real folder of ours that no one else can write or enter.
TEST_F(QmvPrivateFilesTest, PrivateFoldersAreOursAlone) {
    const QString root = env->root();
    const QString made = root + QStringLiteral("/a/b/QMV");
    EXPECT_TRUE(qmvfs::makePrivateFolder(made));
    EXPECT_EQ(modeOf(made), 0700);

    const QString open = root + QStringLiteral("/otwarty");
    ASSERT_TRUE(QDir().mkpath(open));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    EXPECT_FALSE(qmvfs::isPrivateFolder(open));
    EXPECT_TRUE(qmvfs::makePrivateFolder(open));
    EXPECT_EQ(modeOf(open), 0700);

    const QString link = root + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(made, link));
    EXPECT_FALSE(qmvfs::isPrivateFolder(link));
    EXPECT_FALSE(qmvfs::makePrivateFolder(link));

    const QString theirs = root + QStringLiteral("/cudzy");
    ASSERT_TRUE(QDir().mkpath(theirs));
    ::chmod(QFile::encodeName(theirs).constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    EXPECT_FALSE(qmvfs::makePrivateFolder(theirs));

    const QString temp = qmvfs::makeTempPrivateFolder(root, QStringLiteral("QMV-"));
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(QStringLiteral("QMV-")));
    EXPECT_EQ(modeOf(temp), 0700);
    EXPECT_NE(qmvfs::makeTempPrivateFolder(root, QStringLiteral("QMV-")), temp);
}
