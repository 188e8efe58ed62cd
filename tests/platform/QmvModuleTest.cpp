#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "common/LogCapture.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvModule.h"

namespace {

constexpr char kTag[] = "qmvproba 1";

class ModuleLoader : public QmvTest {
protected:
    // A program folder holding the module built as `built` under the name the loader asks for.
    QString folderWith(const QString& name, const char* built) {
        const QString dir = env->root() + u'/' + name;
        QDir().mkpath(dir);
        if (built) {
            EXPECT_TRUE(QFile::copy(QString::fromUtf8(built), dir + QStringLiteral("/libqmvproba.so")));
        }
        return dir;
    }
    static int call(QFunctionPointer f) { return reinterpret_cast<int (*)()>(f)(); }
};

}  // namespace

TEST_F(ModuleLoader, TheProgramFolderIsTheExecutablesOwn) {
    EXPECT_EQ(qmvmodule::ProgramFolder(), QCoreApplication::applicationDirPath());
}

// A module is taken from the program's folder alone, and only with the tag expected; a refusal
// says why in the log.
TEST_F(ModuleLoader, LoadsOnlyFromTheProgramFolderWithTheExpectedTag) {
    // Where a build would keep it: a folder of its own, also the working folder.
    const QString build = folderWith(QStringLiteral("build/lib"), QMV_TEST_MODULE_dobry);
    struct WorkingFolder {
        QString old = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(old); }
    } keep;
    ASSERT_TRUE(QDir::setCurrent(build));
    struct Case {
        const char* folder;
        const char* module;  // built as, or none beside the program
        bool loaded;
        const char* reason;
    } cases[] = {
        {"ok", QMV_TEST_MODULE_dobry, true, nullptr},
        {"copied-alone", nullptr, false, "is not beside the program"},
        {"other-tag", QMV_TEST_MODULE_inny, false, "its version tag is \"qmvproba 0\", not \"qmvproba 1\""},
        {"no-tag", QMV_TEST_MODULE_bez, false, "it carries no version tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString dir = folderWith(QString::fromUtf8(c.folder), c.module);
        LogCapture log;
        const QFunctionPointer f = qmvmodule::LoadModuleEntry(QStringLiteral("qmvproba"), kTag, "qmvProbaWejscie", dir);
        const auto warnings = log.of(QStringLiteral("qmv.platform"), QtWarningMsg);
        if (c.loaded) {
            ASSERT_TRUE(f);
            EXPECT_EQ(call(f), 42);
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_FALSE(f);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_TRUE(warnings[0].text.contains(dir + QStringLiteral("/libqmvproba.so"))) << warnings[0].text.toStdString();
            EXPECT_TRUE(warnings[0].text.contains(QString::fromUtf8(c.reason))) << warnings[0].text.toStdString();
        }
    }
    // A tagged module without the entry asked for.
    const QString dir = folderWith(QStringLiteral("no-entry"), QMV_TEST_MODULE_dobry);
    LogCapture log;
    EXPECT_FALSE(qmvmodule::LoadModuleEntry(QStringLiteral("qmvproba"), kTag, "brakWejscia", dir));
    ASSERT_EQ(log.of(QStringLiteral("qmv.platform"), QtWarningMsg).size(), 1u);
    // Without a folder: beside this test program, where no such module is.
    EXPECT_FALSE(qmvmodule::LoadModuleEntry(QStringLiteral("qmvproba"), kTag, "qmvProbaWejscie"));
}
