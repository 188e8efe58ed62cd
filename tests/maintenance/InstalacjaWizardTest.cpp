/*
 * Drives the install and uninstall wizards by clicking Next as a user would, then checks the
 * files, shortcuts, registry values and messages they leave. Each test fills a source folder with
 * programs, builds the install form over it and walks page by page. Questions and errors do not
 * block: they land in the fixture's warnings list, which is cleared just before a step so that
 * indexes into it count from that step. The first test is one long chain, where the uninstaller
 * works on what the installer has just put down, so its blocks cannot be reordered.
 */
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

#include "KonserwacjaTestEnv.h"
#include "base/QmvRegistry.h"
#include "controls/QmvHtmlCheckListBox.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvWizardFrame.h"
#include "maintenance/TeSprzatator.h"
#include "platform/QmvPaths.h"
#include "platform/QmvShellLink.h"

using namespace konserwacja;

namespace {

// Page numbers of the install wizard, compared with PageIndex(), so the order here must match the
// order of the frame's pages.
enum { pDzienDobry, pProgramy, pLokalizacja, pOpcje, pKopiowanie, pDziekuje };

// Goes through the real button, so the page's own checks run and may refuse to move on; a disabled
// button ignores the click.
void next(TqmvWizardFrame* frame) { frame->Next()->click(); }

// A key that exists but holds no values counts as absent.
bool hasKey(int root, const QString& key) {
    QStringList names;
    return GetRegValueNames(root, key, names) && !names.isEmpty();
}

}  // namespace

// Gives each test an empty source folder inside the test environment. The base SetUp has to run
// first, because env is used right after it. The path ends with a slash, so file names are
// appended to it directly.
class InstalacjaWizardTest : public KonserwacjaTest {
protected:
    void SetUp() override {
        KonserwacjaTest::SetUp();
        source = env->root() + QStringLiteral("/plyta/");
        QDir().mkpath(source);
    }
    QString source;
};

// The whole road: the real programs installed by the wizard, one of them started, then both
// removed by the uninstaller running as the other one.
TEST_F(InstalacjaWizardTest, InstallStartAndUninstallTheRealPrograms) {
    // QFile::copy never overwrites and returns false if the target exists, so the folder must not
    // hold these names yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QMV_KOSZTOMAT), source + QStringLiteral("kosztomat")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QMV_ZAPAMIAT), source + QStringLiteral("zapamiat")));
    // The modules lie beside the programs, as the build puts them.
    for (const QString& modul : {QStringLiteral("libqmvsiec.so"), QStringLiteral("libqmvdzwiek.so")})
        ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(QMV_KOSZTOMAT)).absolutePath() + u'/' + modul, source + modul));
    // A file that belongs to the medium and not to a program: it must be missing from the file
    // list and from the target folder later.
    writeFile(source + QStringLiteral("Instalacja.txt"), "jak zainstalować");

    const QString target = qmvpaths::makerDir();
    const QString installedK = target + QStringLiteral("kosztomat"), installedZ = target + QStringLiteral("zapamiat");
    {
        TeInstaluj_MainForm form(source);
        form.show();
        TqmvWizardFrame* frame = form.Frame();
        EXPECT_EQ(form.TargetFolder(), target);
        SavePicture(form, "instaluj-0-dzien-dobry.png");
        next(frame);
        ASSERT_EQ(frame->PageIndex(), pProgramy);
        ASSERT_EQ(form.lb->Count(), 2);
        // Nothing is checked yet, so this click must leave the wizard on the same page and show a
        // message.
        next(frame);
        EXPECT_EQ(frame->PageIndex(), pProgramy);
        EXPECT_EQ(warnings.lastText(), QStringLiteral("Wybierz jakieś programy do zainstalowania!"));
        form.cbNoweProgramy->click();
        EXPECT_TRUE(form.lb->Checked(0));
        EXPECT_TRUE(form.lb->Checked(1));
        SavePicture(form, "instaluj-1-programy.png");
        next(frame);
        ASSERT_EQ(frame->PageIndex(), pLokalizacja);
        // The installer's own text stays behind; the programs' two modules go with them.
        EXPECT_EQ(form.lbPliki->Count(), 4);
        SavePicture(form, "instaluj-2-lokalizacja.png");
        next(frame);
        SavePicture(form, "instaluj-3-opcje.png");
        // Drops the earlier message, so that texts()[0] below is the question asked before
        // copying.
        warnings.clear();
        next(frame);
        // Copying may still be going on after the click, so the test waits for the last page
        // instead of expecting it at once.
        ASSERT_TRUE(WaitUntil([&] { return frame->PageIndex() == pDziekuje; }));
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Czy rozpocząć kopiowanie plików?\r\n2 programy, 4 pliki, ")));
        EXPECT_TRUE(form.mRaport->toPlainText().contains(QStringLiteral("- Kosztomierz Plus, ")));
        SavePicture(form, "instaluj-5-dziekuje.png");
        next(frame);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), int(mrOK));
        EXPECT_EQ(restarts, 0);
    }
    ASSERT_TRUE(QFileInfo(installedK).isExecutable());
    ASSERT_TRUE(QFileInfo(installedZ).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Instalacja.txt")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("libqmvsiec.so")));
    EXPECT_TRUE(hasKey(HKLM, KluczDeinstalacjiQmv));
    // Shortcuts are looked up by the program's title, not by its file name: kosztomat appears as
    // "Kosztomierz Plus".
    const QString desktopLink = ShellLinkFileName(TShellFolder::sfDesktop, QStringLiteral("Kosztomierz Plus"));
    const QString menuLink = ShellLinkFileName(TShellFolder::sfStartMenu, QStringLiteral("Zapamiętak Plus"));
    EXPECT_TRUE(QFileInfo::exists(desktopLink));
    EXPECT_TRUE(QFileInfo::exists(menuLink));

    // The installed copy starts and registers itself.
    QProcess program;
    program.start(installedK, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The outcome is kept in a variable and asserted only after the process has been killed, so a
    // failure does not leave the test with the program still running.
    const bool registered = WaitUntil(
        [&] { return ReadRegValue(HKLM, QmvPathsRegKey, QStringLiteral("Kosztomierz Plus"), QString()) == installedK; },
        30000);
    program.kill();
    program.waitForFinished(10000);
    ASSERT_TRUE(registered);

    // Foreign files beside ours.
    const QString foreignData = writeFile(env->dataDir() + QStringLiteral("obcy.dat"), "cudze");
    // This link points outside the install folder, so it must be neither listed nor removed.
    const QString foreignLink = ShellFolderPath(TShellFolder::sfDesktop) + QStringLiteral("edytor.desktop");
    qmvlink::LinkData d;
    d.target = QStringLiteral("/usr/bin/env");
    ASSERT_TRUE(qmvlink::save(foreignLink, d));
    // A data file of ours there, so the uninstaller looks into that folder.
    const QString ours = writeFile(env->dataDir() + QStringLiteral("Faktury.dat"), "faktury");
    // Records the path of Faktury.dat in the registry; obcy.dat lies in the same folder without
    // such an entry and has to survive.
    WriteRegString(HKLM, QmvPathsRegKey, QStringLiteral("ttsFaktury"), ours);

    // Makes the uninstaller take itself for the installed zapamiat. That is why the program list
    // below has one entry, while the running program is covered by cbUsunMyself.
    SetProgramFilePath(installedZ);
    warnings.clear();
    {
        TeSprzatator_MainForm form;
        form.show();
        TqmvWizardFrame* frame = form.Frame();
        form.rbWywalWszystko->setChecked(true);
        SavePicture(form, "sprzatator-0-dzien-dobry.png");
        // Indexed by page number. The first entry stays empty because the picture of page 0 is
        // saved before the loop.
        const char* pictures[] = {"", "sprzatator-1-programy.png", "sprzatator-2-skroty.png", "sprzatator-3-kopie.png",
                                  "sprzatator-4-bazy.png"};
        for (int page = stronaProgramy; page <= stronaBazy; ++page) {
            next(frame);
            ASSERT_EQ(frame->PageIndex(), page);
            SavePicture(form, pictures[page]);
        }
        EXPECT_EQ(form.lbProgramy->Count(), 1);
        EXPECT_TRUE(form.lbProgramy->Checked(0));
        // Two programs times two places gives 4; the foreign desktop link would make it 5.
        EXPECT_EQ(form.lbSkroty->Count(), 4) << "both programs, on the desktop and in the menu";
        // Every listed file must be checked except obcy.dat, which may be shown but not marked for
        // deletion.
        for (int i = 0; i < form.lbBazyDanych->Count(); ++i)
            EXPECT_EQ(form.lbBazyDanych->Checked(i), !form.lbBazyDanych->ItemText(i).contains(QStringLiteral("obcy.dat")));
        next(frame);
        ASSERT_EQ(frame->PageIndex(), 5);
        EXPECT_TRUE(form.cbUsunMyself->Checked());
        SavePicture(form, "sprzatator-5-podsumowanie.png");
        next(frame);
        EXPECT_FALSE(form.isVisible());
    }
    // ASSERT, not EXPECT, because the lines below index the first three messages.
    ASSERT_GE(warnings.count(), 3);
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Czy na pewno usunąć ")));
    EXPECT_TRUE(warnings.shown[0].destructive);
    EXPECT_TRUE(warnings.texts()[1].startsWith(QStringLiteral("Usunąłem łącznie ")));
    EXPECT_TRUE(warnings.shown[1].information);  // the report: OK alone
    EXPECT_TRUE(warnings.texts()[2].startsWith(QStringLiteral("Sprzatator za chwilę usunięty z systemu. Czy aby na pewno?")));

    EXPECT_FALSE(QFileInfo::exists(installedK));
    EXPECT_FALSE(QFileInfo::exists(installedZ));
    EXPECT_FALSE(QFileInfo::exists(desktopLink));
    EXPECT_FALSE(QFileInfo::exists(menuLink));
    EXPECT_FALSE(hasKey(HKLM, KluczDeinstalacjiQmv));
    EXPECT_TRUE(QFileInfo::exists(foreignData));
    EXPECT_FALSE(QFileInfo::exists(ours));
    // The desktop folder is shared with other programs, so only our two links may go from it.
    EXPECT_TRUE(QFileInfo::exists(foreignLink));
    // The program ends: its folder goes.
    EXPECT_EQ(RemovePendingFolders(), 1);
    // On failure the message lists what is left in the folder, hidden files included.
    EXPECT_FALSE(QFileInfo::exists(target)) << QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u',').toStdString();
}

TEST_F(InstalacjaWizardTest, PagesClosingTargetChangeAndRestart) {
    makeProgram(source + QStringLiteral("kosztomat"), QStringLiteral("Kosztomierz Plus"), QStringLiteral("2001-12-01"));
    // The literal is split because E is a hex digit: written together, "\x7fE" would be read as
    // one longer escape.
    writeFile(source + QStringLiteral("libqmvsiec.so"), "\x7f" "ELF siec");
    writeFile(source + QStringLiteral("libqmvdzwiek.so"), "\x7f" "ELF dzwiek");
    // The installed copy carries the same date as the one in the source folder, which is what
    // makes the list call it the same build.
    makeProgram(qmvpaths::makerDir() + QStringLiteral("kosztomat"), QStringLiteral("Kosztomierz Plus"),
                QStringLiteral("2001-12-01"));
    // Set before the form is built; the update message checked after show() depends on these
    // arguments.
    SetCommandLineArguments({QStringLiteral("/instaluj"), QStringLiteral("-o")});
    TeInstaluj_MainForm form(source);
    form.show();
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Rozpoczynam właśnie procedurę automatycznej aktualizacji internetowej."));
    TqmvWizardFrame* frame = form.Frame();
    next(frame);
    ASSERT_EQ(form.lb->Count(), 1);
    EXPECT_TRUE(form.lb->ItemText(0).endsWith(QStringLiteral("...czyli ta sama!")));
    form.cbNoweProgramy->click();
    EXPECT_FALSE(form.lb->Checked(0)) << "the same build is checked only with \"już zainstalowane\"";
    form.cbJuzZainstalowane->click();
    EXPECT_TRUE(form.lb->Checked(0));
    next(frame);
    ASSERT_EQ(frame->PageIndex(), pLokalizacja);
    EXPECT_EQ(form.lbPliki->Count(), 3);  // the program and the two modules beside it

    // A new target: the list is made again and the marks follow the boxes.
    form.cbJuzZainstalowane->setChecked(false);
    const QString other = env->root() + QStringLiteral("/inny/");
    form.SetTargetFolder(other);
    EXPECT_EQ(form.de->text(), other);
    EXPECT_FALSE(form.lb->Checked(0));
    // The new target is stored in the settings as soon as it is set, without waiting for the copy.
    EXPECT_EQ(ReadSettingString(SekcjaInstalatora, QStringLiteral("de.Text"), QString()), other);

    // Closing in the middle asks; No keeps the wizard.
    warnings.clear();
    // The No is meant for the closing question alone: starting the copy also asks, and there the
    // wizard has to go on.
    warnings.answerNo();
    form.reject();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Czy chcesz przerwać instalowanie?"));

    // On to the end with the restart asked for: the (fake) restart runs.
    form.cbJuzZainstalowane->click();
    // From the location page the first click leads to the options and the second starts copying.
    next(frame);
    next(frame);
    ASSERT_TRUE(WaitUntil([&] { return frame->PageIndex() == pDziekuje; }));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("kosztomat")));
    form.cbRestart->setChecked(true);
    next(frame);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(InstalacjaWizardTest, AFailedCopyGoesBackToTheOptionsAndTheFirstPageCanUninstall) {
    makeProgram(source + QStringLiteral("kosztomat"), QStringLiteral("Kosztomierz Plus"), QStringLiteral("2001-12-01"));
    // A plain file named like the parent folder makes creating zajety/QMV fail whatever rights the
    // user has, root included.
    writeFile(env->root() + QStringLiteral("/zajety"), "a file where the folder should be");
    {
        TeInstaluj_MainForm form(source);
        form.show();
        form.SetTargetFolder(env->root() + QStringLiteral("/zajety/QMV"));
        TqmvWizardFrame* frame = form.Frame();
        next(frame);
        form.cbNoweProgramy->click();
        next(frame);
        next(frame);
        warnings.clear();
        next(frame);
        ASSERT_TRUE(WaitUntil([&] { return frame->PageIndex() == pOpcje; }));
        // Two messages: the question before copying, then the error.
        ASSERT_EQ(warnings.count(), 2);
        EXPECT_TRUE(warnings.texts()[1].startsWith(QStringLiteral("Błąd systemowy nr 3: ERROR_PATH_NOT_FOUND")));
        EXPECT_TRUE(warnings.shown[1].information);  // OK alone
        // A failed copy must not leave an uninstall entry for programs that were never installed.
        EXPECT_FALSE(hasKey(HKLM, KluczDeinstalacjiQmv));
        EXPECT_FALSE(hasKey(HKLM, KluczDeinstalacji));
        SavePicture(form, "instaluj-blad.png");
    }
    // "odinstaluj" runs the uninstaller and ends.
    QStringList ran;
    // Replaces the modal loop, so the uninstaller's window is only noted by title and answered
    // with Cancel at once. The lambda holds ran by reference, so the old runner is put back before
    // ran goes out of scope.
    ModalRunner old = SetModalRunner([&](QDialog& d) {
        ran << d.windowTitle();
        return int(mrCancel);
    });
    TeInstaluj_MainForm form(source);
    form.show();
    form.rbOdinstaluj->setChecked(true);
    next(form.Frame());
    SetModalRunner(old);
    EXPECT_EQ(ran, QStringList{QStringLiteral("Sprzatator")});
    // The installer closes even though the uninstaller returned Cancel.
    EXPECT_FALSE(form.isVisible());
}
