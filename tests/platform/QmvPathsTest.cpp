/*
 * Checks how the qmvpaths functions turn environment variables into folder names, and how the
 * program keeps a current folder of its own apart from the process's. The fixture supplies a test
 * home, data folder and program folder through env; the tests then change variables with qputenv
 * and qunsetenv. The expectations after such a change need the folder to be worked out again at
 * the call, so a value cached in qmvpaths would break them.
 */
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
    // The variable names the parent only: /xdg becomes /xdg/QMV/, closing slash included.
    qputenv("XDG_DATA_HOME", QFile::encodeName(env->root() + "/xdg"));
    EXPECT_EQ(qmvpaths::dataDir(), env->root() + "/xdg/QMV/");
}

TEST(QmvPaths, WithSlash) {
    // Empty stays empty, since an added slash would turn "no folder" into the root folder.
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
    // A relative name is joined to our current folder, so kopie lands under the data folder set
    // just before.
    qmvpaths::setCurrentDir("kopie");
    EXPECT_EQ(qmvpaths::currentDir(), env->dataDir() + "kopie/");
    EXPECT_EQ(qmvpaths::absoluteFromCurrent("a.dat"), env->dataDir() + "kopie/a.dat");
    EXPECT_EQ(qmvpaths::absoluteFromCurrent("/x/a.dat"), "/x/a.dat");
    EXPECT_EQ(QDir::currentPath(), processDir);
    // An empty name drops the folder set above; with Documents removed too, the data folder is the
    // fallback.
    qmvpaths::setCurrentDir(QString());
    QDir(env->home() + "/Documents").removeRecursively();
    EXPECT_EQ(qmvpaths::currentDir(), env->dataDir());
}

// A relative XDG folder variable is ignored, as the XDG rules say: the default is used, never a
// folder under the current one.
TEST_F(QmvPathsTest, ARelativeXdgFolderIsIgnored) {
    const struct {
        const char* variable;
        QString (*folder)();
        const char* fallback;
    } cases[] = {
        {"XDG_DATA_HOME", qmvpaths::xdgDataHome, "/.local/share"},
        {"XDG_CONFIG_HOME", qmvpaths::xdgConfigHome, "/.config"},
        {"XDG_STATE_HOME", qmvpaths::xdgStateHome, "/.local/state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        const QString absolute = env->root() + QStringLiteral("/inny");
        qputenv(c.variable, QFile::encodeName(absolute));
        EXPECT_EQ(c.folder(), absolute);
        EXPECT_EQ(qmvpaths::xdgFolder(c.variable), absolute);
        // An empty variable counts as unset. xdgFolder() reports both cases as an empty string,
        // while the named functions put the default under home in its place.
        for (const char* relative : {"stan", "./stan", "stan/../x", ""}) {
            qputenv(c.variable, relative);
            EXPECT_EQ(c.folder(), env->home() + QString::fromLatin1(c.fallback)) << relative;
            EXPECT_EQ(qmvpaths::xdgFolder(c.variable), QString()) << relative;
        }
        qunsetenv(c.variable);
        EXPECT_EQ(c.folder(), env->home() + QString::fromLatin1(c.fallback));
    }
    // An empty QMV_DATA_DIR does not override, and the relative XDG_DATA_HOME is passed over in
    // turn.
    qputenv("QMV_DATA_DIR", "");
    qputenv("XDG_DATA_HOME", "dane");
    EXPECT_EQ(qmvpaths::dataDir(), env->home() + QStringLiteral("/.local/share/QMV/"));
}
