/*
 * Checks that InstallPrivateFonts adds the fonts it finds in one folder and that
 * RemovePrivateFonts takes them out again. The folder comes from the Czcionki registry value, with
 * the data folder as the default, and each font is asked about by a fixed index. The font files
 * are copies of DejaVu Sans under the expected names, so the tests are skipped where that font is
 * not installed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>

#include "base/PrivateFonts.h"
#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"

namespace {
const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

class PrivateFontsTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        if (!QFile::exists(kFace)) GTEST_SKIP() << "no DejaVu Sans to stand in for the fonts";
    }
    void TearDown() override {
        // Fonts added to QFontDatabase belong to the whole process, so they have to go before the
        // next test.
        RemovePrivateFonts();
        QmvTest::TearDown();
    }
    void putFont(const QString& path) {
        // QFile::copy makes no folders and refuses an existing target: the write gets the folder
        // made, the remove frees the name.
        writeFile(path, "");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(kFace, path));
    }
};

TEST_F(PrivateFontsTest, AddedFromTheFolderOfTheSettingAndRemovedFromThere) {
    const QString folder = env->root() + "/Czcionki/";
    putFont(folder + "tahoma.ttf");
    putFont(folder + "georgiai.ttf");
    // Present but not a font: its slot has to stay false, and no warning may be shown for it.
    writeFile(folder + "georgia.ttf", "to nie jest czcionka");
    putFont(env->dataDir() + "tahomabd.ttf");  // the default folder is not used
    WriteRegString(HKCU, "Software\\QMV", "Czcionki", folder);

    InstallPrivateFonts();
    const bool expected[PrivateFontCount] = {true, false, false, false, true, false};
    for (int i = 0; i < PrivateFontCount; ++i) EXPECT_EQ(PrivateFontAdded(i), expected[i]) << i;
    EXPECT_EQ(PrivateFontPath(0), folder + "tahoma.ttf");
    EXPECT_EQ(PrivateFontPath(4), folder + "georgiai.ttf");
    EXPECT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));
    EXPECT_EQ(warnings.count(), 0);

    RemovePrivateFonts();
    for (int i = 0; i < PrivateFontCount; ++i) EXPECT_FALSE(PrivateFontAdded(i)) << i;
}

TEST_F(PrivateFontsTest, DefaultFolderIsTheDataFolder) {
    putFont(env->dataDir() + "georgiaz.ttf");
    InstallPrivateFonts();
    EXPECT_TRUE(PrivateFontAdded(5));
    EXPECT_EQ(PrivateFontPath(5), env->dataDir() + "georgiaz.ttf");
    // An empty value in the existing key: the program's folder.
    RemovePrivateFonts();
    WriteRegString(HKCU, "Software\\QMV", "Czcionki", "");
    putFont(env->programDir() + "tahoma.ttf");
    InstallPrivateFonts();
    EXPECT_EQ(PrivateFontPath(0), env->programDir() + "tahoma.ttf");
    // georgiaz.ttf still lies in the data folder, so false here shows that folder was not
    // searched.
    EXPECT_FALSE(PrivateFontAdded(5));
}
