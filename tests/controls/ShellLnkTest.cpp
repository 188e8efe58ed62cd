/*
 * Drives TPBShellLink through its setters and through .desktop files on disk. The file name is
 * built from the shell folder and the name given, so the order of SetShellFolder and SetFileName
 * decides the expected paths. Properties are checked by saving from one object and loading into
 * another, failures by the text of the EPBShellLink thrown. Paths start at env->home(), so the
 * test environment decides where the files land.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/QmvTestEnv.h"
#include "controls/ShellLnk.h"

namespace {

class ShellLnk : public QmvTest {
protected:
    // The trailing slash counts twice: names are appended to it directly, and FileName() returns
    // the folder in this form while no name is set.
    QString desktop() { return env->home() + QStringLiteral("/Desktop/"); }
};

}  // namespace

TEST_F(ShellLnk, FileNameFollowsTheShellFolder) {
    TPBShellLink l;
    EXPECT_EQ(l.ShellFolder(), TShellFolder::sfNone);
    l.SetShellFolder(TShellFolder::sfDesktop);
    // The file name becomes the folder's path, which callers remember.
    EXPECT_EQ(l.FileName(), desktop());
    l.SetFileName(QStringLiteral("Prog"));
    EXPECT_EQ(l.FileName(), desktop() + QStringLiteral("Prog.desktop"));
    // The directory is dropped and .LNK gives way to .desktop; the next case keeps an ending that
    // differs from .desktop only in case.
    l.SetFileName(QStringLiteral("/gdzie/indziej/Kosztomierz.LNK"));
    EXPECT_EQ(l.FileName(), desktop() + QStringLiteral("Kosztomierz.desktop"));
    l.SetFileName(QStringLiteral("Inny.Desktop"));
    EXPECT_EQ(l.FileName(), desktop() + QStringLiteral("Inny.Desktop"));
    // Nothing is left of the name once the extension is gone, so the result is empty, not the bare
    // folder.
    l.SetFileName(QStringLiteral(".lnk"));
    EXPECT_EQ(l.FileName(), QString());

    // Moving to another folder takes the name along; back to none leaves it where it is.
    l.SetFileName(QStringLiteral("Prog"));
    l.SetShellFolder(TShellFolder::sfStartMenu);
    const QString menu = env->home() + QStringLiteral("/.local/share/applications/Prog.desktop");
    EXPECT_EQ(l.FileName(), menu);
    l.SetShellFolder(TShellFolder::sfNone);
    EXPECT_EQ(l.FileName(), menu);
}

TEST_F(ShellLnk, SaveAndLoadKeepEveryProperty) {
    TPBShellLink a;
    a.SetShellFolder(TShellFolder::sfDesktop);
    a.SetFileName(QStringLiteral("Zapamietak Plus"));
    a.Target = QStringLiteral("/opt/QMV 2001/zapamiat");
    // The quotes, the backslash and the space must come back exactly as they went in.
    a.Arguments = QStringLiteral("/auto \"c:\\moje dane\"");
    a.Description = QStringLiteral("Zapamietak Plus – terminarz");
    a.WorkingDir = QStringLiteral("/opt/QMV 2001");
    a.FileIcon = TFileIcon{QStringLiteral("/opt/QMV 2001/ikony.ico"), 3};
    a.SetWindowState(TWindowState::wsMinimized);
    a.SetHotKey(TShortCut('Z') | scCtrl | scAlt);
    a.Save();

    // A second object that never had these values set: what it returns can only come from the
    // file.
    TPBShellLink b;
    b.SetFileName(desktop() + QStringLiteral("Zapamietak Plus.desktop"));
    b.Load();
    EXPECT_EQ(b.Target, a.Target);
    EXPECT_EQ(b.Arguments, a.Arguments);
    EXPECT_EQ(b.Description, a.Description);
    EXPECT_EQ(b.WorkingDir, a.WorkingDir);
    EXPECT_EQ(b.FileIcon, a.FileIcon);
    EXPECT_EQ(b.WindowState(), TWindowState::wsMinimized);
    EXPECT_EQ(b.ShowCommand(), 7);
    EXPECT_EQ(b.HotKey(), TShortCut('Z') | scCtrl | scAlt);
    // As the shell keeps it: the key, then 2 Control + 4 Alt.
    EXPECT_EQ(b.HotKeyWord(), 0x065A);
}

TEST_F(ShellLnk, ShowCommandsAndHotKeys) {
    TPBShellLink l;
    struct Case {
        TWindowState state;
        int cmd;
    } cases[] = {{TWindowState::wsNormal, 1}, {TWindowState::wsMinimized, 7}, {TWindowState::wsMaximized, 3}};
    for (const Case& c : cases) {
        l.SetWindowState(c.state);
        EXPECT_EQ(l.ShowCommand(), c.cmd);
        EXPECT_EQ(l.WindowState(), c.state);
    }
    // Shift is 1 in the high byte: 0x0100 + 0x70 = 0x0170.
    l.SetHotKey(TShortCut(0x70) | scShift);
    EXPECT_EQ(l.HotKeyWord(), 0x0170);
}

TEST_F(ShellLnk, ErrorsInTheChosenLanguage) {
    TPBShellLink l;
    l.SetFileName(desktop() + QStringLiteral("Brak"));
    try {
        l.Load();
        ADD_FAILURE() << "no error";
    } catch (const EPBShellLink& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Lien non trouvé."));
    }
    l.SetLanguage(TLanguage::lgEnglish);
    writeFile(desktop() + QStringLiteral("Zly.desktop"), "nie ma tu wpisu\n");
    try {
        l.LoadFromFile(desktop() + QStringLiteral("Zly.desktop"));
        ADD_FAILURE() << "no error";
    } catch (const EPBShellLink& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Read error."));
    }
    // The texts are the unit's: a new link turns them back to French.
    TPBShellLink fresh;
    // A directory already stands under the target name, so writing a file there fails.
    QDir().mkpath(desktop() + QStringLiteral("Katalog.desktop"));
    try {
        l.SaveToFile(desktop() + QStringLiteral("Katalog.desktop"));
        ADD_FAILURE() << "no error";
    } catch (const EPBShellLink& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erreur en écriture."));
    }
}
