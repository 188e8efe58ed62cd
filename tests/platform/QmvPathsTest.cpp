#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/QmvTestEnv.h"
#include "platform/QmvPaths.h"

class QmvPathsTest : public QmvTest {};

TEST_F(QmvPathsTest, FoldersComeFromTheEnvironment) {
    EXPECT_EQ(qmvpaths::programDir(), env->programDir());
    EXPECT_EQ(qmvpaths::dataDir(), env->dataDir());
    EXPECT_TRUE(qmvpaths::dataDirOverridden());
    EXPECT_EQ(qmvpaths::makerDir(), env->home() + "/.local/share/QMV/");
    // Without QMV_DATA_DIR: $XDG_DATA_HOME/QMV, never the program folder, writable or not.
    qunsetenv("QMV_DATA_DIR");
    EXPECT_FALSE(qmvpaths::dataDirOverridden());
    ASSERT_TRUE(qmvpaths::isDirWritable(env->programDir()));
    EXPECT_EQ(qmvpaths::dataDir(), qmvpaths::makerDir());
    qputenv("XDG_DATA_HOME", QFile::encodeName(env->root() + "/xdg"));
    EXPECT_EQ(qmvpaths::dataDir(), env->root() + "/xdg/QMV/");
}

TEST(QmvPaths, WithSlash) {
    EXPECT_EQ(qmvpaths::withSlash(""), "");
    EXPECT_EQ(qmvpaths::withSlash("/a"), "/a/");
    EXPECT_EQ(qmvpaths::withSlash("/a/"), "/a/");
}

TEST_F(QmvPathsTest, CurrentFolderIsOursNotTheProcesss) {
    const QString processDir = QDir::currentPath();
    EXPECT_EQ(qmvpaths::documentsDir(), env->home() + "/Documents/");
    EXPECT_EQ(qmvpaths::desktopDir(), env->home() + "/Desktop/");
    EXPECT_EQ(qmvpaths::currentDir(), env->home() + "/Documents/");
    qmvpaths::setCurrentDir(env->dataDir());
    EXPECT_EQ(qmvpaths::currentDir(), env->dataDir());
    qmvpaths::setCurrentDir("kopie");
    EXPECT_EQ(qmvpaths::currentDir(), env->dataDir() + "kopie/");
    EXPECT_EQ(qmvpaths::absoluteFromCurrent("a.dat"), env->dataDir() + "kopie/a.dat");
    EXPECT_EQ(qmvpaths::absoluteFromCurrent("/x/a.dat"), "/x/a.dat");
    EXPECT_EQ(QDir::currentPath(), processDir);
    qmvpaths::setCurrentDir(QString());
    QDir(env->home() + "/Documents").removeRecursively();
    EXPECT_EQ(qmvpaths::currentDir(), env->dataDir());
}
