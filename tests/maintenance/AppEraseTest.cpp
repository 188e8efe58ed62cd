/*
 * Checks how TAppEraser deletes a list of files from one folder and leaves the folder itself for
 * later. Erase() removes the files at once and tells whether it deleted something; with
 * DelPathIfEmpty set, the folder then joins a pending list kept outside the object.
 * RemovePendingFolders() works through that list, removes what is empty by then and returns the
 * number removed.
 */
#include <QDir>
#include <QFileInfo>

#include "KonserwacjaTestEnv.h"

using namespace konserwacja;

using AppEraseTest = KonserwacjaTest;

TEST_F(AppEraseTest, NothingToDeleteGivesFalseAndLeavesNothing) {
    const QString dir = env->root() + QStringLiteral("/prog");
    QDir().mkpath(dir);
    TAppEraser ae;
    ae.DelPathIfEmpty = true;
    ae.Path = dir;
    ae.Files = {QStringLiteral("brak.bin"), QStringLiteral("tez-brak")};
    // With no file deleted the folder is not queued either, although it is empty and
    // DelPathIfEmpty is set.
    EXPECT_FALSE(ae.Erase());
    EXPECT_TRUE(PendingFolders().isEmpty());
    EXPECT_TRUE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(env->root()).entryList({QStringLiteral("*.bat")}, QDir::Files).isEmpty());

    ae.Path = env->root() + QStringLiteral("/nie-ma-takiego");
    ae.Files = {QStringLiteral("*AppName*")};
    EXPECT_FALSE(ae.Erase());
    ae.Path = dir;
    ae.Files.clear();
    EXPECT_FALSE(ae.Erase());
}

TEST_F(AppEraseTest, DeletesTheListedFilesAndTheFolderOnceEmptyAtTheEnd) {
    // The suffix length names the folders QMV0 and QMV1; with or without the closing slash the
    // same clean path must be queued.
    for (const QString& suffix : {QString(), QStringLiteral("/")}) {
        const QString dir = env->root() + QStringLiteral("/QMV") + QString::number(suffix.size());
        writeFile(dir + QStringLiteral("/a.bin"), "a");
        writeFile(dir + QStringLiteral("/c.bin"), "c");
        TAppEraser ae;
        ae.DelPathIfEmpty = true;
        ae.Path = dir + suffix;
        // Entry 1 is missing; only the name part of an entry counts.
        ae.Files = {QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("C:\\inny\\c.bin")};
        EXPECT_TRUE(ae.Erase());
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/a.bin")));
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/c.bin")));
        EXPECT_TRUE(QFileInfo(dir).isDir()) << "the folder waits for the end of the program";
        EXPECT_EQ(PendingFolders(), QStringList{QDir::cleanPath(dir)});
        EXPECT_EQ(RemovePendingFolders(), 1);
        EXPECT_FALSE(QFileInfo::exists(dir));
    }
}

TEST_F(AppEraseTest, TheRunningProgramByItsPlaceholdersAndAFolderThatIsNotEmptyStays) {
    const QString dir = env->root() + QStringLiteral("/zainstalowany");
    const QString program = writeFile(dir + QStringLiteral("/zapamiat"), "program");
    const QString foreign = writeFile(dir + QStringLiteral("/notatki.txt"), "cudze");
    QDir().mkpath(dir + QStringLiteral("/podkatalog"));
    SetProgramFilePath(program);
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(dir));
    TAppEraser ae;
    ae.DelPathIfEmpty = true;
    ae.Path = QStringLiteral("*APPPATH*");
    // The name placeholder is in lower case here and in mixed case in the first test, so letter
    // case must not matter.
    ae.Files = {QStringLiteral("*appname*"), QStringLiteral("podkatalog")};
    EXPECT_TRUE(ae.Erase());
    EXPECT_FALSE(QFileInfo::exists(program));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/podkatalog")).isDir()) << "a folder is never deleted as a file";
    // notatki.txt and podkatalog are still there, so the queued folder is not empty and the count
    // is 0.
    EXPECT_EQ(RemovePendingFolders(), 0);
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST_F(AppEraseTest, AutoActiveErasesWhenDestroyed) {
    const QString dir = env->root() + QStringLiteral("/auto");
    const QString file = writeFile(dir + QStringLiteral("/x"), "x");
    {
        TAppEraser ae;
        // No call of Erase() follows: the destructor does the work at the closing brace.
        ae.AutoActive = true;
        ae.Path = dir;
        ae.Files = {QStringLiteral("x")};
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(PendingFolders().isEmpty());
}
