#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "common/QmvTestEnv.h"

namespace {

struct HelperRun {
    QStringList modules;  // the modules of ours the program mapped
    QString log;
};

HelperRun runHelper(const QString& program) {
    QProcess p;
    p.start(program, {});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    QStringList modules = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    modules.sort();
    return {modules, QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

using ModulyObokProgramu = QmvTest;

// A program loads its modules from its own folder and from nowhere else: copied away from
// them it runs without them, though they still lie in the folders of the build.
TEST_F(ModulyObokProgramu, AProgramLoadsItsModulesOnlyFromItsOwnFolder) {
    const QString built = QStringLiteral(QMV_MODULE_HELPER);
    const QString builtDir = QFileInfo(built).absolutePath();
    EXPECT_EQ(runHelper(built).modules, (QStringList{builtDir + QStringLiteral("/libqmvdzwiek.so"),
                                                     builtDir + QStringLiteral("/libqmvsiec.so")}));

    const QString dir = env->root() + QStringLiteral("/skopiowany");
    QDir().mkpath(dir);
    const QString copy = dir + QStringLiteral("/qmv_module_helper");
    ASSERT_TRUE(QFile::copy(built, copy));
    const HelperRun alone = runHelper(copy);
    EXPECT_TRUE(alone.modules.isEmpty()) << alone.modules.join(u' ').toStdString();
    EXPECT_TRUE(alone.log.contains(dir + QStringLiteral("/libqmvsiec.so\" is not beside the program"))) << alone.log.toStdString();
    EXPECT_TRUE(alone.log.contains(dir + QStringLiteral("/libqmvdzwiek.so\" is not beside the program")));

    // One module put beside it is the one it takes.
    ASSERT_TRUE(QFile::copy(builtDir + QStringLiteral("/libqmvsiec.so"), dir + QStringLiteral("/libqmvsiec.so")));
    EXPECT_EQ(runHelper(copy).modules, QStringList{dir + QStringLiteral("/libqmvsiec.so")});
}
