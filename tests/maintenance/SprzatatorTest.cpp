/*
 * Tests an uninstaller twice over: its search, preselection and deletion called directly on
 * TSprzatator, then the same work done by clicking through its wizard window. The base fixture
 * builds a small install on disk and in the registry; the derived one adds uninstall records and
 * drives the window to its end. The direct calls build on each other: Szukaj fills a page's list,
 * Preselekcja ticks in it, Podsumowanie gathers the ticked paths and Usun deletes them. The window
 * tests then compare the files, the registry and the dialogs' texts with what each choice should
 * leave. Parameterized suites run one body over a table of choices.
 */
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <functional>

#include "KonserwacjaTestEnv.h"
#include "base/DsystemDates.h"
#include "base/QmvRegistry.h"
#include "base/SaveLedger.h"
#include "maintenance/Instalator.h"
#include "maintenance/Sprzatator.h"
#include "maintenance/AppErase.h"
#include "maintenance/TeSprzatator.h"
#include "controls/QmvHtmlCheckListBox.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvWarningDialog.h"
#include "controls/QmvWizardFrame.h"
#include "platform/QmvInstanceMarker.h"
#include "platform/QmvPrivateFiles.h"
#include "platform/QmvShellLink.h"

using namespace konserwacja;

// Bytes of a kept copy of `size` bytes: what a list's data begin with (an empty count twice and
// a zero), then filler.
QByteArray listaKopii(int size) { return QByteArray(6, '\0') + QByteArray(std::max(size - 6, 0), 'k'); }

// A fixture install in which each file stands for one case of the search or the preselection. The
// expected counts and lists in the tests below rest on exactly these files, so adding or renaming
// one here changes them. The folder members end in a slash, and names are appended to them
// directly.
class SprzatatorTest : public KonserwacjaTest {
protected:
    // Order matters in places: the base SetUp makes env, the folders are taken from it, and the
    // programs must exist before their paths are registered and linked to.
    void SetUp() override {
        KonserwacjaTest::SetUp();
        data = env->dataDir();
        programs = env->root() + QStringLiteral("/QMV/");
        kosztomat = makeProgram(programs + QStringLiteral("kosztomat"), QStringLiteral("Kosztomierz Plus"),
                                QStringLiteral("2001-12-01"));
        zapamiat = makeProgram(programs + QStringLiteral("zapamiat"), QStringLiteral("Zapamietak Plus"),
                               QStringLiteral("2001-11-02"));
        // As the running program, zapamiat stays out of the Programy list and out of what Usun
        // deletes. That is why the direct tests count one program, not two.
        SetProgramFilePath(zapamiat);  // the uninstaller runs as the planner
        WriteRegString(HKLM, KluczInstalacjiQmv, programs, QStringLiteral("37000"));  // the installer put them there
        registerPath(QStringLiteral("Kosztomierz Plus"), kosztomat);
        registerPath(QStringLiteral("Zapamietak Plus"), zapamiat);
        registerPath(QStringLiteral("ttsFaktury"), writeFile(data + QStringLiteral("Faktury.dat"), "faktury"));
        registerPath(QStringLiteral("ttsKontrahenci"), writeFile(data + QStringLiteral("Kontrahenci.dat"), "k"));
        // The two copies lie on either side of the age limit for needless ones: the one of 21
        // December gets ticked by wywalZbedne, the one of 30 December does not. The 11 bytes of
        // "stara kopia" are the "11 B" the tests expect in the lines.
        writeFile(data + QStringLiteral("Kopia Faktury.dat"), "stara kopia");
        setDate(data + QStringLiteral("Kopia Faktury.dat"), EncodeDate(2001, 12, 21));
        writeFile(data + QStringLiteral("kopia2.dat"), "nowa kopia");
        setDate(data + QStringLiteral("kopia2.dat"), EncodeDate(2001, 12, 30));
        // No path is registered for these three. Towary.dat is still recognised as one of the
        // programs' own, obcy.dat is listed but not ticked by a preselection, and notatka.txt does
        // not get on a list at all.
        writeFile(data + QStringLiteral("Towary.dat"), "towary");
        writeFile(data + QStringLiteral("obcy.dat"), "cudze dane");
        writeFile(data + QStringLiteral("notatka.txt"), "cudza notatka");
        desktop = ShellFolderPath(TShellFolder::sfDesktop);
        menu = ShellFolderPath(TShellFolder::sfStartMenu);
        link(desktop + QStringLiteral("Kosztomierz Plus.desktop"), kosztomat);
        link(menu + QStringLiteral("Zapamietak Plus.desktop"), zapamiat);
        // Both links lead to a real program, yet they must not be listed because of the folders
        // they lie in. The next one lies in the right place and leads to a program that is none of
        // ours.
        link(desktop + QStringLiteral("Trash/kosz.desktop"), kosztomat);
        link(desktop + QStringLiteral("Recycle Bin/kosz.desktop"), kosztomat);
        link(desktop + QStringLiteral("edytor.desktop"), QStringLiteral("/usr/bin/env"));
    }

    static void registerPath(const QString& name, const QString& path) { WriteRegString(HKLM, QmvPathsRegKey, name, path); }
    // The assertion returns from this helper only: a failed save marks the test as failed, but
    // SetUp goes on with its next line.
    static void link(const QString& path, const QString& target) {
        qmvlink::LinkData d;
        d.target = target;
        ASSERT_TRUE(qmvlink::save(path, d));
    }
    // Sets the modification time that the search takes as a file's age. The file has to be open
    // for setFileTime, and it must exist already with its final contents, as a later write would
    // set the time anew.
    static void setDate(const QString& path, TDateTime date) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A TDateTime counts days from 30 December 1899, with the time of day as the fraction. So
        // 1.5 becomes 129600000 ms, noon on 31 December 1899, and 37000 is 19 April 2001.
        f.setFileTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(date * 86400000.0)),
                      QFileDevice::FileModificationTime);
    }
    // Keeps the list's order, so a comparison with the result checks the sorting as well as the
    // contents. Files of one name in different folders look alike here.
    static QStringList names(const TListaSprzatania& list) {
        QStringList out;
        for (const TPozycjaSprzatania& p : list) out << QFileInfo(p.sciezka).fileName();
        return out;
    }
    // As names(), but for the ticked items only: what a preselection chose.
    static QStringList checked(const TListaSprzatania& list) {
        QStringList out;
        for (const TPozycjaSprzatania& p : list)
            if (p.zaznaczona) out << QFileInfo(p.sciezka).fileName();
        return out;
    }

    QString data, programs, kosztomat, zapamiat, desktop, menu;
};

// Checks the contents, order and wording of the four lists after a search, before anything is
// ticked.
TEST_F(SprzatatorTest, FindsWhatTheRegisteredPathsLeadTo) {
    TSprzatator s;
    for (int page : {stronaProgramy, stronaSkroty, stronaKopie, stronaBazy}) s.Szukaj(page);
    EXPECT_EQ(names(s.Programy), QStringList{QStringLiteral("kosztomat")}) << "the running program is never listed";
    EXPECT_EQ(names(s.Skroty), (QStringList{QStringLiteral("Kosztomierz Plus.desktop"), QStringLiteral("Zapamietak Plus.desktop")}));
    EXPECT_EQ(names(s.Kopie), (QStringList{QStringLiteral("Kopia Faktury.dat"), QStringLiteral("kopia2.dat")}));
    // The order ignores case: by plain character codes "Towary.dat" would come before "obcy.dat".
    // The indexes used on s.Bazy below depend on it.
    EXPECT_EQ(names(s.Bazy), (QStringList{QStringLiteral("Faktury.dat"), QStringLiteral("Kontrahenci.dat"),
                                          QStringLiteral("obcy.dat"), QStringLiteral("Towary.dat")}));
    const QString kopia = data + QStringLiteral("Kopia Faktury.dat");
    // A copy's line shows the path, then its date relative to today and its size, and ends with
    // the path once more between z tags.
    EXPECT_EQ(s.Kopie[0].linia, kopia + QStringLiteral("<br>") + DataWzgledna(EncodeDate(2001, 12, 21)) +
                                    QStringLiteral(", 11 B<z>") + kopia + QStringLiteral("</z>"));
    // The leading asterisk marks a data file with a registered path; obcy.dat, which has none, is
    // shown without it.
    EXPECT_TRUE(s.Bazy[0].linia.startsWith(QStringLiteral("*<b>Faktury.dat</b>  w ") + data));
    EXPECT_TRUE(s.Bazy[2].linia.startsWith(QStringLiteral("<b>obcy.dat</b>  w ")));
    EXPECT_TRUE(s.Programy[0].linia.startsWith(QStringLiteral("<b>Kosztomierz Plus (Studio QMV) 2.0.1.7</b> z 2001-12-01 w ")));
    EXPECT_TRUE(s.Skroty[0].linia.startsWith(QStringLiteral("<b>Kosztomierz Plus</b>  w ") + desktop +
                                             QStringLiteral("<br>wskazuje na: ") + kosztomat));
}

// Two copies of one program differ in where they lie: one is in the folder the installer recorded,
// the other is not. Only the first may be ticked, whatever the choice.
TEST_F(SprzatatorTest, AProgramOnlyRunFromABuildFolderIsNeverTicked) {
    // Run once from a build folder: it recorded its path and a data file that was never made.
    const QString build = env->root() + QStringLiteral("/src/build/apps/kosztomat/");
    const QString zbudowany = makeProgram(build + QStringLiteral("kosztomat"), QStringLiteral("Kosztomierz Plus"),
                                          QStringLiteral("2001-12-01"));
    writeFile(build + QStringLiteral("CTestTestfile.cmake"), "build");
    // Both get the same old date, long past the week that wywalZbedne asks for, so age cannot be
    // what keeps the built one unticked.
    setDate(zbudowany, EncodeDate(2001, 11, 1));
    setDate(kosztomat, EncodeDate(2001, 11, 1));
    // This overwrites the value SetUp wrote, after which nothing leads to the installed copy. It
    // gets a second name on the next line so that the search still finds it.
    registerPath(QStringLiteral("Kosztomierz Plus"), zbudowany);
    registerPath(QStringLiteral("Kalkulator Plus"), kosztomat);
    registerPath(QStringLiteral("ttsDane_Kosztomierza"), data + QStringLiteral("Dane Kosztomierza.dat"));
    for (TWyborSprzatania wybor : {wywalWszystko, wywalZbedne}) {
        TSprzatator s;
        s.Szukaj(stronaProgramy);
        s.Szukaj(stronaBazy);
        s.Preselekcja(stronaProgramy, wybor);
        ASSERT_EQ(s.Programy.size(), 2u);
        // The test does not rely on the order of the two, so it tells them apart by path: z is the
        // built one, i the installed one.
        const TPozycjaSprzatania& z = s.Programy[0].sciezka == zbudowany ? s.Programy[0] : s.Programy[1];
        const TPozycjaSprzatania& i = s.Programy[0].sciezka == zbudowany ? s.Programy[1] : s.Programy[0];
        EXPECT_FALSE(z.zaznaczona);
        EXPECT_TRUE(z.linia.contains(QStringLiteral("<br>nie instalowany przez instalator<z>"))) << z.linia.toStdString();
        EXPECT_FALSE(z.linia.contains(QStringLiteral("ostatnio instalowany")));
        EXPECT_TRUE(i.zaznaczona);
        EXPECT_TRUE(i.linia.contains(QStringLiteral("<br>ostatnio instalowany: "))) << i.linia.toStdString();
        // A registered file that does not exist is not listed.
        for (const TPozycjaSprzatania& b : s.Bazy) EXPECT_TRUE(QFileInfo::exists(b.sciezka)) << b.sciezka.toStdString();
    }
    // Ticking the whole page by hand keeps to the same rule as the preselection: the summary gets
    // the installed program only.
    TSprzatator s;
    s.Szukaj(stronaProgramy);
    s.ZaznaczWszystkie(stronaProgramy);
    EXPECT_EQ(s.Podsumowanie(), QStringList{kosztomat});
}

// What keeps the program's folder once the uninstaller has gone: the maker's files left (a
// folder holding one is looked into) and what is none of the maker's.
TEST_F(SprzatatorTest, WhatKeepsTheProgramsFolder) {
    // These two carry names of our own files and must be reported as ours, though no registered
    // path leads to them. The note beside them is foreign.
    writeFile(programs + QStringLiteral("tahoma.ttf"), "font");
    writeFile(programs + QStringLiteral("Dane Terminarza.dat"), "dane");
    writeFile(programs + QStringLiteral("moje notatki.txt"), "cudze");
    // An empty folder of an unknown name counts as foreign. An empty backups' folder is in neither
    // list, and becomes one of ours only when the cabinet is written into it below.
    QDir().mkpath(programs + QStringLiteral("podfolder"));
    QDir().mkpath(programs + QStringLiteral("Kopie zapasowe"));  // empty: it goes with the uninstaller
    // The maker's name recorded in the program, not the folder it lies in, decides: this one goes
    // to the foreign list.
    makeProgram(programs + QStringLiteral("edytor"), QStringLiteral("Edytor"), QStringLiteral("2001"),
                QStringLiteral("Ktoś inny"));
    // The planner in a folder of its own, beside a note; a folder with none of ours deep down.
    const QString planer = makeProgram(programs + QStringLiteral("z/zapamiat"), QStringLiteral("Zapamietak Plus"),
                                       QStringLiteral("2001-11-02"));
    // Folder z is looked into since it holds the planner, so its note is reported by its own path.
    // Folder inne holds nothing of ours at any depth, so it is reported as a whole and its file is
    // not named.
    writeFile(programs + QStringLiteral("z/notatka.txt"), "cudza");
    writeFile(programs + QStringLiteral("inne/głęboko/plik.txt"), "cudzy");
    ASSERT_TRUE(QFile::link(kosztomat, programs + QStringLiteral("skrót")));  // a link is never followed

    // The second argument names the files to be treated as gone. Both programs are still on disk
    // here, yet neither may appear in the result.
    const TSprzatator::TPozostale p = TSprzatator::PozostalePliki(programs, {zapamiat, kosztomat});
    EXPECT_EQ(p.nasze, (QStringList{programs + QStringLiteral("Dane Terminarza.dat"), programs + QStringLiteral("tahoma.ttf"),
                                    planer}));
    // The link leads to a program of ours but is itself a foreign entry, listed under its own
    // path.
    EXPECT_EQ(p.obce, (QStringList{programs + QStringLiteral("edytor"), programs + QStringLiteral("inne"),
                                   programs + QStringLiteral("moje notatki.txt"), programs + QStringLiteral("podfolder"),
                                   programs + QStringLiteral("skrót"), programs + QStringLiteral("z/notatka.txt")}));
    writeFile(programs + QStringLiteral("Kopie zapasowe/Kopia.cab"), "MSCF");
    EXPECT_TRUE(TSprzatator::PozostalePliki(programs, {}).nasze.contains(programs + QStringLiteral("Kopie zapasowe")));

    // The four combinations of the two lists. With both empty the sentence is empty too; with both
    // filled one sentence joins them, ours first. Paths keep the order they are given in, each on
    // its own line.
    struct Case {
        QStringList nasze, obce;
        const char* tekst;
    } cases[] = {
        {{}, {}, ""},
        {{"/p/z/zapamiat", "/p/tahoma.ttf"}, {},
         "Folder /p zostaje, bo są w nim jeszcze pliki naszych programów:\r\n/p/z/zapamiat\r\n/p/tahoma.ttf"},
        {{}, {"/p/notatka.txt"}, "Folder /p zostaje, bo są w nim pliki, które nie należą do naszych programów:\r\n/p/notatka.txt"},
        {{"/p/z/zapamiat"}, {"/p/z/notatka.txt"},
         "Folder /p zostaje, bo są w nim jeszcze pliki naszych programów:\r\n/p/z/zapamiat\r\noraz pliki, które nie "
         "należą do naszych programów:\r\n/p/z/notatka.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSprzatator::LiniaFolderuZostaje(QStringLiteral("/p"), {c.nasze, c.obce}), QString::fromUtf8(c.tekst));
}

// Compares the three choices on one set of data files. Towary.dat is ours but unregistered, hence
// needless; the registered ones are taken only with everything; obcy.dat is taken by none of them.
TEST_F(SprzatatorTest, PreselectionNeverTakesForeignDataFiles) {
    TSprzatator s;
    s.Szukaj(stronaBazy);
    s.Preselekcja(stronaBazy, wywalZbedne);
    EXPECT_EQ(checked(s.Bazy), QStringList{QStringLiteral("Towary.dat")}) << "registered ones stay, foreign ones too";
    s.Preselekcja(stronaBazy, wywalWszystko);
    EXPECT_EQ(checked(s.Bazy), (QStringList{QStringLiteral("Faktury.dat"), QStringLiteral("Kontrahenci.dat"),
                                            QStringLiteral("Towary.dat")}));
    // A new search replaces the list, so the ticks of the choice before cannot carry over and an
    // empty result is wywalNiektore's own.
    s.Szukaj(stronaBazy);
    s.Preselekcja(stronaBazy, wywalNiektore);
    EXPECT_EQ(checked(s.Bazy), QStringList());

    s.Szukaj(stronaKopie);
    s.Preselekcja(stronaKopie, wywalZbedne);
    EXPECT_EQ(checked(s.Kopie), QStringList{QStringLiteral("Kopia Faktury.dat")});
    // The line counts the ticked items only: one of the two copies, with its 11 bytes.
    EXPECT_EQ(TSprzatator::LiniaIle(s.Kopie), QStringLiteral("<b>1</b> plik, <b>11 B</b>"));
}

// The limit is counted in whole days: a file of 23 December at 23:00 is old enough, one of 24
// December at 01:00 is not, though they are two hours apart.
TEST_F(SprzatatorTest, ProgramsInstalledMoreThanAWeekBeforeTodayAndTheirShortcuts) {
    struct Case {
        TDateTime written;
        bool checked;
    } cases[] = {{EncodeDate(2001, 12, 1), true},
                 {EncodeDate(2001, 12, 23) + EncodeTime(23, 0, 0, 0), true},
                 {EncodeDate(2001, 12, 24) + EncodeTime(1, 0, 0, 0), false},
                 {EncodeDate(2001, 12, 31), false}};
    for (const Case& c : cases) {
        setDate(kosztomat, c.written);
        TSprzatator s;
        s.Szukaj(stronaProgramy);
        s.Szukaj(stronaSkroty);
        // The programs' page is preselected before the shortcuts' one, as a shortcut follows its
        // target: it is ticked only when the program it leads to is. The planner's shortcut stays
        // unticked throughout, its program being the running one and not on the list.
        s.Preselekcja(stronaProgramy, wywalZbedne);
        s.Preselekcja(stronaSkroty, wywalZbedne);
        ASSERT_EQ(s.Programy.size(), 1u);
        EXPECT_EQ(s.Programy[0].zaznaczona, c.checked) << DataKrotka(c.written).toStdString();
        EXPECT_EQ(checked(s.Skroty), c.checked ? QStringList{QStringLiteral("Kosztomierz Plus.desktop")} : QStringList());
    }
}

// Deletes from a summary that no longer matches the disk and that has had two forbidden paths
// added, then searches again in what is left.
TEST_F(SprzatatorTest, DeletesOnlyInsideItsFoldersAndCanRunAgain) {
    const QString foreign = writeFile(env->home() + QStringLiteral("/obcy.txt"), "nie ruszać");
    TSprzatator s;
    for (int page : {stronaProgramy, stronaSkroty, stronaKopie, stronaBazy}) {
        s.Szukaj(page);
        s.Preselekcja(page, wywalWszystko);
    }
    QStringList summary = s.Podsumowanie();
    // One program, two shortcuts, three data files and two copies make 8. The summary puts them in
    // that order, data files before copies, though the pages were searched the other way round;
    // the indexes below rely on it.
    ASSERT_EQ(summary.size(), 1 + 2 + 3 + 2);
    EXPECT_EQ(summary[0], kosztomat);
    EXPECT_TRUE(summary[1].endsWith(QStringLiteral(".desktop")));
    EXPECT_TRUE(summary[3].endsWith(QStringLiteral("Faktury.dat")));
    EXPECT_TRUE(summary[7].endsWith(QStringLiteral("kopia2.dat")));
    // Half of it went already (an uninstall that was cut short); a path outside is refused.
    QFile::remove(kosztomat);
    // One is a file outside the folders the uninstaller knows, the other is the data folder
    // itself. Usun has to pass over both without giving up on the rest.
    summary << foreign << data;
    EXPECT_FALSE(s.MoznaUsunac(foreign));
    EXPECT_FALSE(s.MoznaUsunac(data));
    const TSprzatator::TWynikUsuwania w = s.Usun(summary);
    // Of the 8 listed files the cost meter was already gone, and the two added paths are refused.
    // The count takes in only what this call really deleted: 8 - 1 = 7.
    EXPECT_EQ(w.pliki, 7);
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("obcy.dat")));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("notatka.txt")));
    EXPECT_TRUE(QFileInfo::exists(desktop + QStringLiteral("edytor.desktop")));
    // Usun leaves the running program on disk even when everything is chosen. In the window tests
    // it goes by a separate step, with its own question.
    EXPECT_TRUE(QFileInfo::exists(zapamiat)) << "the running program is the self-eraser's";
    EXPECT_EQ(TSprzatator::LiniaUsunietych(w), QStringLiteral("Usunąłem łącznie 7 plików, ") +
                                                   RozmiarSlownie(w.bajty, false) + u'.');

    // A fresh object starts with empty lists, so what it finds comes from the disk and the
    // registry alone.
    TSprzatator again;
    for (int page : {stronaProgramy, stronaSkroty, stronaKopie, stronaBazy}) {
        again.Szukaj(page);
        again.Preselekcja(page, wywalWszystko);
    }
    // Only the registered paths of the files already gone come back; foreign files stay unchecked.
    for (const QString& path : again.Podsumowanie()) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // The loop above would also pass on an empty summary. This line adds that nothing is counted,
    // whether or not paths of vanished files are still in it.
    EXPECT_EQ(TSprzatator::LiniaPodsumowania(again.Podsumowanie()), QStringLiteral("<b>Czy na pewno usunąć 0 plików, 0 B</b>"));
}

// The registered paths are where the search begins: with the machine's key gone, the lists stay
// empty although the files are still on disk. The second half writes one path for the user and
// finds it with the same object, so the registry is read anew on each search.
TEST_F(SprzatatorTest, TheCurrentUsersPathsWhenTheMachineHasNone) {
    DeleteRegKey(HKLM, QmvPathsRegKey);
    TSprzatator s;
    for (int page : {stronaProgramy, stronaKopie, stronaBazy}) s.Szukaj(page);
    EXPECT_TRUE(s.Programy.empty());
    EXPECT_TRUE(s.Kopie.empty());
    EXPECT_TRUE(s.Bazy.empty());
    WriteRegString(HKCU, QmvPathsRegKey, QStringLiteral("Kosztomierz Plus"), kosztomat);
    EXPECT_EQ(s.NazwyZarejestrowane(), QStringList{QStringLiteral("Kosztomierz Plus")});
    s.Szukaj(stronaProgramy);
    EXPECT_EQ(names(s.Programy), QStringList{QStringLiteral("kosztomat")});
}

// An uninstall of everything, through the window, from a fixture install: what the install
// and the programs made of their own goes with the files; a backups' folder that holds a
// cabinet stays, and so does its data folder.
class OdinstalowanieTest : public SprzatatorTest {
protected:
    // The two foreign files have to go, as either would keep the data folder from being removed.
    // The backups' folders are left empty so that they may go too, and the uninstall records give
    // the tests something to find removed.
    void SetUp() override {
        SprzatatorTest::SetUp();
        QFile::remove(data + QStringLiteral("obcy.dat"));
        QFile::remove(data + QStringLiteral("notatka.txt"));
        QDir().mkpath(data + QStringLiteral("Kopie zapasowe"));
        QDir().mkpath(programs + QStringLiteral("Kopie zapasowe"));
        WriteRegString(HKLM, KluczDeinstalacji, QStringLiteral("kosztomat"), QStringLiteral("37000"));
        WriteRegString(HKLM, KluczDeinstalacji, QStringLiteral("zapamiat"), QStringLiteral("37000"));
        WriteRegString(HKLM, KluczDeinstalacjiQmv, QStringLiteral("DisplayName"), NazwaDeinstalacji);
    }
    // The removal of the program's folder waits until RemovePendingFolders is called. Emptying the
    // queue here keeps one test's folder out of the number the next test gets from that call. It
    // comes before the base TearDown, while the fixture is still in place.
    void TearDown() override {
        RemovePendingFolders();
        SprzatatorTest::TearDown();
    }
    void odinstalujWszystko() { odinstaluj(wywalWszystko); }
    // naPodsumowaniu: what the user does on the summary page before its Next.
    void odinstaluj(TWyborSprzatania wybor, const std::function<void(TeSprzatator_MainForm&)>& naPodsumowaniu = {}) {
        // The form lives only inside this helper. What a test wants from its controls has to be
        // copied in the callback; afterwards only the files, the registry and the recorded dialogs
        // are left to look at.
        TeSprzatator_MainForm form;
        form.show();
        (wybor == wywalWszystko ? form.rbWywalWszystko : wybor == wywalNiektore ? form.rbWywalNiektore : form.rbWywalZbedne)
            ->setChecked(true);
        // Ten clicks are more than the wizard has pages. A window that refuses to close therefore
        // ends the loop and fails the check below instead of hanging the test.
        for (int krok = 0; krok < 10 && form.isVisible(); ++krok) {
            // The summary is the last page, and its Next starts the removal, so this is the last
            // moment to untick anything. Should the window stay open there, the callback runs
            // again before the next click.
            if (naPodsumowaniu && form.Frame()->PageIndex() == TeSprzatator_MainForm::PageNames().size() - 1)
                naPodsumowaniu(form);
            form.Frame()->Next()->click();
        }
        EXPECT_FALSE(form.isVisible());
    }
    // A missing key and a key without values both give an empty list here; jestKlucz tells them
    // apart.
    static QStringList wartosci(const QString& key) {
        QStringList names;
        GetRegValueNames(HKLM, key, names);
        return names;
    }
    // Goes by the function's result and not by the names, so a key that is there but empty still
    // counts as present.
    static bool jestKlucz(const QString& key) {
        QStringList names;
        return GetRegValueNames(HKLM, key, names);
    }
};

// The full removal, with nothing unticked and nothing foreign in the folders. Other tests of this
// fixture each add one obstacle to this case.
TEST_F(OdinstalowanieTest, NothingOfItsOwnIsLeft) {
    odinstalujWszystko();
    EXPECT_FALSE(QFileInfo::exists(kosztomat));
    // Unlike a direct Usun, the window also removes the program it runs as, once its own question
    // is answered.
    EXPECT_FALSE(QFileInfo::exists(zapamiat));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("Kopie zapasowe")));
    // The message names what kept the folder, hidden entries included, since those would hold it
    // just as well.
    EXPECT_FALSE(QFileInfo::exists(data)) << QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                                 .join(u',')
                                                 .toStdString();
    EXPECT_FALSE(QFileInfo::exists(programs + QStringLiteral("Kopie zapasowe")));
    EXPECT_FALSE(jestKlucz(KluczDeinstalacjiQmv));
    // The shared uninstall key goes because the two programs' values were all it held. With a
    // stranger's value in it, it has to stay.
    EXPECT_FALSE(jestKlucz(KluczDeinstalacji)) << wartosci(KluczDeinstalacji).join(u',').toStdString();
    // The program's folder goes when the program ends.
    EXPECT_EQ(RemovePendingFolders(), 1);
    // Until the call above the folder was only waiting for removal; the check has to come after
    // it.
    EXPECT_FALSE(QFileInfo::exists(programs));
}

// The uninstaller names itself in its caption, its check box and its last question as the
// form has them.
TEST_F(OdinstalowanieTest, CallsItselfSprzatator) {
    // The window is gone when odinstaluj returns, so the two texts are copied out while the
    // summary page is shown. The question's text comes from the recorded dialogs instead.
    QString okno, pole;
    odinstaluj(wywalWszystko, [&](TeSprzatator_MainForm& form) {
        okno = form.windowTitle();
        pole = form.cbUsunMyself->text();
    });
    EXPECT_EQ(okno, QStringLiteral("Sprzatator"));
    EXPECT_EQ(pole, QStringLiteral("<b>usuń Sprzatatora,</b> bo już nie jest potrzebny"));
    const QStringList teksty = warnings.texts();
    EXPECT_TRUE(teksty.contains(QStringLiteral("Sprzatator za chwilę usunięty z systemu. Czy aby na pewno?\r\n"
                                               "A może jednak zachować program na przyszłość...")))
        << teksty.join(u'|').toStdString();
}

// Run from a folder that also holds the planner, not chosen: the report says the folder stays
// for the planner, one of ours.
TEST_F(OdinstalowanieTest, TheReportSaysTrulyWhyTheFolderStays) {
    // No registered path leads to this second planner, so it is not among the files to remove, but
    // it lies below the folder the uninstaller runs from.
    const QString planer = makeProgram(programs + QStringLiteral("z/zapamiat"), QStringLiteral("Zapamietak Plus"),
                                       QStringLiteral("2001-11-02"));
    odinstalujWszystko();
    EXPECT_TRUE(QFileInfo::exists(planer));
    // The report names the folder without the slash at its end, which programs has; absolutePath
    // gives that form.
    const QString folder = QFileInfo(zapamiat).absolutePath();
    const QStringList teksty = warnings.texts();
    // Several dialogs are shown in one run, so the report is looked up by its opening words rather
    // than by its position.
    const auto raport = std::find_if(teksty.begin(), teksty.end(),
                                     [](const QString& t) { return t.startsWith(QStringLiteral("Usunąłem łącznie ")); });
    ASSERT_NE(raport, teksty.end()) << teksty.join(u'|').toStdString();
    EXPECT_TRUE(raport->endsWith(QStringLiteral(".\r\nFolder ") + folder +
                                 QStringLiteral(" zostaje, bo są w nim jeszcze pliki naszych programów:\r\n") + planer))
        << raport->toStdString();
    // The folder is not even queued for removal: it still holds a program of ours.
    EXPECT_EQ(RemovePendingFolders(), 0);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A dialog border: the window keeps its size, so the desktop gives it no resizing frame.
TEST_F(OdinstalowanieTest, KeepsItsSize) {
    // Equal minimum and maximum sizes are what makes the window fixed. The size is compared again
    // after a page change, since a new page's contents could otherwise stretch it.
    TeSprzatator_MainForm form;
    form.show();
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.size(), form.maximumSize());
    form.Frame()->Next()->click();
    EXPECT_EQ(form.size(), form.maximumSize());
}

// Puts an obstacle in each place the uninstaller clears: a cabinet in the data folder's backups, a
// stranger's value in the uninstall key and a stranger's subkey below it. All three must survive,
// while everything of the programs' own around them still goes.
TEST_F(OdinstalowanieTest, AFolderThatHoldsAnythingAndEntriesNotItsOwnStay) {
    const QString kabina = writeFile(data + QStringLiteral("Kopie zapasowe/Kopia 2001-12-30.cab"), "MSCF kopia");
    // The name only begins like that of a program being removed. Comparing by prefix, or dropping
    // the key as a whole, would take it too.
    WriteRegString(HKLM, KluczDeinstalacji, QStringLiteral("kosztomatX"), QStringLiteral("37000"));
    WriteRegString(HKLM, KluczDeinstalacji + QStringLiteral("\\Inny"), QStringLiteral("DisplayName"), QStringLiteral("inny"));
    odinstalujWszystko();
    EXPECT_FALSE(QFileInfo::exists(kosztomat));
    EXPECT_EQ(readFile(kabina), "MSCF kopia");
    // The same folder name beside the programs is empty here and goes: the contents decide for
    // each folder separately.
    EXPECT_FALSE(QFileInfo::exists(programs + QStringLiteral("Kopie zapasowe")));
    EXPECT_FALSE(jestKlucz(KluczDeinstalacjiQmv));
    EXPECT_EQ(wartosci(KluczDeinstalacji), QStringList{QStringLiteral("kosztomatX")});
    EXPECT_EQ(ReadRegValue(HKLM, KluczDeinstalacji + QStringLiteral("\\Inny"), QStringLiteral("DisplayName"), QString()),
              QStringLiteral("inny"));
}

// What the settings store keeps after each choice: with everything, the registered paths of the
// files that went (of both roots) go, and the programs' settings; a program left keeps its
// path; the other choices leave the store alone.
struct RejestrCase {
    // Also the test's name in the suite, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    TWyborSprzatania wybor;
    bool zostawKosztomierz;  // the cost meter is unticked in the summary
    bool zostawSiebie;       // "usuń Sprzatatora" is unticked
    bool zostawFaktury;      // a registered data file is unticked
    // The value names expected to be left in the paths key of each root. They are compared with a
    // sorted list, so they must be given in sorted order.
    QStringList sciezkiHklm, sciezkiHkcu;
    bool ustawienia;  // the programs' settings stay
};

// Found by the test framework when it prints a parameter; without it the struct would be shown as
// raw bytes.
void PrintTo(const RejestrCase& c, std::ostream* os) { *os << c.name; }

// Takes the whole fixture install and the wizard driver from OdinstalowanieTest and adds one row
// of the table to each run.
class RejestrPoOdinstalowaniuTest : public OdinstalowanieTest, public ::testing::WithParamInterface<RejestrCase> {};

TEST_P(RejestrPoOdinstalowaniuTest, KeepsOnlyWhatIsLeft) {
    const RejestrCase& c = GetParam();
    // Faktury.dat is now registered in both roots, so deleting it has to clear both values, and
    // keeping it has to keep both. Towary.dat is registered for the user only, which shows that
    // the user's root is cleared for its own sake.
    WriteRegString(HKCU, QmvPathsRegKey, QStringLiteral("ttsFaktury"), data + QStringLiteral("Faktury.dat"));
    WriteRegString(HKCU, QmvPathsRegKey, QStringLiteral("ttsTowary"), data + QStringLiteral("Towary.dat"));
    // The settings lie in several sections, with one value directly under the main key, so that
    // clearing a single section would not pass for clearing the settings.
    WriteSettingString(QStringLiteral("Kopie zapasowe"), QStringLiteral("Ścieżka kopii zapasowych"), env->home());
    WriteSettingInt(QStringLiteral("-"), QStringLiteral("Pierwsze uruchomienie"), 37000);
    WriteSettingInt(QStringLiteral("Zapamietak"), QStringLiteral("Left"), 10);
    WriteSettingInt(QStringLiteral("Zapamietak"), QStringLiteral("Top"), 20);
    WriteRegString(HKCU, QmvRegKey, QStringLiteral("Czcionki"), programs);

    odinstaluj(c.wybor, [&](TeSprzatator_MainForm& form) {
        // The slash belongs to the match: without it "Kopia Faktury.dat" would end in
        // "Faktury.dat" as well and be unticked by mistake.
        for (int i = 0; i < form.lbPodsumowanie->Count(); ++i)
            if ((c.zostawKosztomierz && form.lbPodsumowanie->ItemText(i).endsWith(QStringLiteral("/kosztomat"))) ||
                (c.zostawFaktury && form.lbPodsumowanie->ItemText(i).endsWith(QStringLiteral("/Faktury.dat"))))
                form.lbPodsumowanie->SetChecked(i, false);
        if (c.zostawSiebie) form.cbUsunMyself->SetChecked(false);
    });

    // Each root gets a new list, so a key that is gone leaves it empty and equals the {} of the
    // table.
    for (const auto& [root, oczekiwane] : {std::pair{HKLM, c.sciezkiHklm}, std::pair{HKCU, c.sciezkiHkcu}}) {
        QStringList sciezki;
        GetRegValueNames(root, QmvPathsRegKey, sciezki);
        sciezki.sort();
        EXPECT_EQ(sciezki, oczekiwane) << root;
    }
    // The default is an empty string, so a setting that was removed reads as empty. The three
    // settings read here stay or go together.
    const QString ustawienie = ReadSettingString(QStringLiteral("Zapamietak"), QStringLiteral("Left"), QString());
    EXPECT_EQ(ustawienie, c.ustawienia ? QStringLiteral("10") : QString());
    EXPECT_EQ(ReadSettingString(QStringLiteral("Kopie zapasowe"), QStringLiteral("Ścieżka kopii zapasowych"), QString()),
              c.ustawienia ? env->home() : QString());
    EXPECT_EQ(ReadSettingString(QStringLiteral("-"), QStringLiteral("Pierwsze uruchomienie"), QString()),
              c.ustawienia ? QStringLiteral("37000") : QString());
    QStringList klucze;
    // The main key must be gone from the user's root unless settings or at least one path are left
    // in it. With wywalWszystko and every path gone, not even an empty key may stay.
    EXPECT_EQ(GetRegKeyNames(HKCU, QmvRegKey, klucze), c.ustawienia || !c.sciezkiHkcu.isEmpty())
        << klucze.join(u',').toStdString();
    if (!c.ustawienia && !c.sciezkiHkcu.isEmpty()) {
        // When paths are all that is left, their key is the only one below the main key: no
        // emptied settings section remains beside it.
        EXPECT_EQ(klucze, QStringList{QStringLiteral("ścieżki")});
    }
    // The machine's root follows the same rule by its own list. In the row WszystkoBezSiebie the
    // key stays here for the planner's path and goes from the user's root.
    EXPECT_EQ(GetRegKeyNames(HKLM, QmvRegKey, klucze), c.ustawienia || !c.sciezkiHklm.isEmpty());
}

// In the order that sort() gives, where capitals come before small letters: the two program names
// first, then the tts names.
const QStringList kWszystkieHklm{QStringLiteral("Kosztomierz Plus"), QStringLiteral("Zapamietak Plus"),
                                 QStringLiteral("ttsFaktury"), QStringLiteral("ttsKontrahenci")};
const QStringList kWszystkieHkcu{QStringLiteral("ttsFaktury"), QStringLiteral("ttsTowary")};

// In the first four rows the settings go even when a program or a file is left; only the path of
// what was unticked stays. Unticking Faktury.dat leaves its name in both roots, while unticking a
// program leaves one name for the machine, where it was registered. The last two rows expect both
// roots as they were before the run.
INSTANTIATE_TEST_SUITE_P(
    Wybory, RejestrPoOdinstalowaniuTest,
    ::testing::Values(RejestrCase{"Wszystko", wywalWszystko, false, false, false, {}, {}, false},
                      RejestrCase{"WszystkoBezFaktur", wywalWszystko, false, false, true, {QStringLiteral("ttsFaktury")},
                                  {QStringLiteral("ttsFaktury")}, false},
                      RejestrCase{"WszystkoBezKosztomierza", wywalWszystko, true, false, false,
                                  {QStringLiteral("Kosztomierz Plus")}, {}, false},
                      RejestrCase{"WszystkoBezSiebie", wywalWszystko, false, true, false, {QStringLiteral("Zapamietak Plus")},
                                  {}, false},
                      RejestrCase{"Niektore", wywalNiektore, false, false, false, kWszystkieHklm, kWszystkieHkcu, true},
                      RejestrCase{"Zbedne", wywalZbedne, false, false, false, kWszystkieHklm, kWszystkieHkcu, true}),
    [](const ::testing::TestParamInfo<RejestrCase>& i) { return std::string(i.param.name); });

namespace {

// The data files both programs register at a first run, by kind.
const std::pair<const char16_t*, const char16_t*> kPierwszeSciezki[] = {
    {u"tts_Uzytkownicy", u"Użytkownicy.dat"},
    {u"tts_Kontrahenci", u"Kontrahenci.dat"},
    {u"tts_Dziennik_Wypelniaka", u"Dziennik Wypelniaka.dat"},
    {u"tts_Plan_Wypelniaka", u"Plan Wypelniaka.dat"},
    {u"tts_RaportKasowy", u"Raport kasowy.dat"},
    {u"tts_Towary", u"Towary.dat"},
    {u"tts_Faktury", u"Faktury.dat"},
    {u"tts_WZtki", u"WuZetki.dat"},
    {u"ttsPlodyRolne", u"PlodyRolne.dat"},
    {u"ttsFakturyRR", u"FakturyRR.dat"},
    {u"tts_Zamowienia", u"zamowienia.dat"},
    {u"tts_Dziennik_Kosztomierza", u"Raporty Kosztomierza.dat"},
    {u"tts_Nowy_DialupItems", u"Połączenia Dial-Up.dat"},
    {u"tts_Konta_Pocztowe", u"Konta pocztowe.dat"},
    {u"tts_Aplikacje_Internetowe", u"Aplikacje Internetowe.dat"},
    {u"ttsUstawieniaKosztomierza", u"Ustawienia Kosztomierza.dat"},
    {u"tts_TaryfyInternetowe", u"Taryfy Internetowe.dat"},
    {u"tts_Dane_Terminarza", u"Dane Terminarza.dat"},
    {u"tts_Kontakty_Terminarza", u"Kontakty Terminarza.dat"},
    {u"ttsKursyWalut", u"Kursy walut.dat"},
    {u"tts_Groszownik_typowe_konta", u"typowe.dat"},
    {u"ttsLimityGW", u"Limity GW.dat"},
};
// The settings both programs write at a first run and close: section, value, text.
const std::array<const char16_t*, 3> kPierwszeUstawienia[] = {
    {u"-", u"Pierwsze uruchomienie", u"46374"},
    {u"Kosztomierz", u"NormPos", u"62,167,742,658"},
    {u"Kosztomierz", u"ShowCmd", u"1"},
    {u"Kosztomierz", u"cbAutostart.Checked", u"False"},
    {u"Kosztomierz", u"cbIkonkawTrayu.Checked", u"True"},
    {u"Kosztomierz", u"cbJakoIkonke.Checked", u"False"},
    {u"Kosztomierz", u"cc1.SelectedColor", u"6478229"},
    {u"Kosztomierz", u"cc2.SelectedColor", u"6399962"},
    {u"Kosztomierz", u"cbPotwierdzajLaczenie.Checked", u"True"},
    {u"Kosztomierz", u"cbLImitDzienny.Checked", u"False"},
    {u"Kosztomierz", u"cbLimitMiesieczny.Checked", u"False"},
    {u"Kosztomierz", u"cbLimitTygodniowy.Checked", u"False"},
    {u"Kosztomierz", u"ceLImitDzienny.Value", u"10"},
    {u"Kosztomierz", u"ceLImitDzienny.Text", u"10,00 zł"},
    {u"Kosztomierz", u"ceLimitMiesieczny.Text", u"200,00 zł"},
    {u"Kosztomierz", u"ceLimitMiesieczny.Value", u"200"},
    {u"Kosztomierz", u"ceLimitTygodniowy.Text", u"50,00 zł"},
    {u"Kosztomierz", u"ceLimitTygodniowy.Value", u"50"},
    {u"Kosztomierz", u"cbNieLaczGdyPrzekroczonoLimit.Checked", u"False"},
    {u"Kosztomierz", u"cbPrzerywajGdyPrzekroczeLimit.Checked", u"False"},
    {u"Kosztomierz", u"cbRaportNaStarcie.Checked", u"False"},
    {u"Kosztomierz", u"cbRaportPoZakonczeniuPol.Checked", u"True"},
    {u"Kosztomierz", u"cbRaportPrzyZamykaniu.Checked", u"False"},
    {u"Kosztomierz", u"cbLimitCzasuDzienny.Checked", u"True"},
    {u"Kosztomierz", u"cbLimitCzasuMiesieczny.Checked", u"True"},
    {u"Kosztomierz", u"cbLimitCzasuTygodniowy.Checked", u"True"},
    {u"Kosztomierz", u"ceLimitCzasuDzienny.Value", u"90"},
    {u"Kosztomierz", u"ceLimitCzasuDzienny.Text", u"90 minut"},
    {u"Kosztomierz", u"ceLimitCzasuMiesieczny.Text", u"30 godzin"},
    {u"Kosztomierz", u"ceLimitCzasuMiesieczny.Value", u"30"},
    {u"Kosztomierz", u"ceLimitCzasuTygodniowy.Text", u"7 godzin"},
    {u"Kosztomierz", u"ceLimitCzasuTygodniowy.Value", u"7"},
    {u"Kosztomierz", u"cbPotwierdzajRozlaczanie.Checked", u"True"},
    {u"Kopie zapasowe", u"Wykonuj duże kopie", u"TAK"},
    {u"Kopie zapasowe", u"Kasuj duże kopie automatycznie", u"NIE"},
    {u"Kopie zapasowe", u"Kasuj duże kopie zapytaj", u"TAK"},
    {u"Kopie zapasowe", u"Duże kopie co dni", u"14"},
    {u"Kopie zapasowe", u"Kasuj duże kopie po dniach", u"21"},
    {u"Kopie zapasowe", u"Ścieżka kopii zapasowych", u"@Kopie zapasowe/"},
    {u"Kopie zapasowe", u"Wykonuj małe kopie", u"TAK"},
    {u"Kopie zapasowe", u"Kasuj małe kopie automatycznie", u"NIE"},
    {u"Kopie zapasowe", u"Kasuj małe kopie po dniach", u"21"},
    {u"Zapamietak", u"Left", u"43"},
    {u"Zapamietak", u"Top", u"120"},
};

// Every value in the store, "root\\key: name" one a line.
QStringList wszystkieWartosci() {
    // Walks all five roots from their top and lists the values of a key before those of its
    // subkeys. UstawieniaPoOdinstalowaniuTest compares the whole result with a fixed list, so the
    // order counts.
    QStringList out;
    // It is a std::function and not auto because the lambda calls itself through the captured
    // variable. Each call has its own names, so the recursion does not disturb the list its caller
    // is looping over.
    std::function<void(TRegRoot, const QString&)> klucz = [&](TRegRoot root, const QString& key) {
        QStringList names;
        if (GetRegValueNames(root, key, names))
            for (const QString& n : names) out << QString::number(root) + u'\\' + key + QStringLiteral(": ") + n;
        // At the top of a root the key is empty, and the first level must be joined without a
        // leading backslash: "Software", then "Software\\QMV".
        if (GetRegKeyNames(root, key, names))
            for (const QString& k : names) klucz(root, key.isEmpty() ? k : key + u'\\' + k);
    };
    for (const TRegRoot root : {HKCR, HKCU, HKLM, HKU, HKDD}) klucz(root, QString());
    return out;
}

}  // namespace

// "wywal wszystko" takes every setting both programs write at a first run and close, and the
// store's file with them once nothing else is in it, also when a program stays (run from a
// folder the installer never recorded, it is not ticked): only its registered path is left.
// The other choices keep every setting.
struct UstawieniaCase {
    // Serves as the test's name in the suite, as in the table before.
    const char* name;
    TWyborSprzatania wybor;
    bool instalowane;  // the installer recorded the programs' folder
    bool zostaja;      // the settings stay
    QStringList wartosci;  // with everything, the values left ("root\key: name"); none: no file
};

void PrintTo(const UstawieniaCase& c, std::ostream* os) { *os << c.name; }

// One row a run, on the same install; the test itself fills the store as a first run of both
// programs would.
class UstawieniaPoOdinstalowaniuTest : public OdinstalowanieTest,
                                        public ::testing::WithParamInterface<UstawieniaCase> {};

TEST_P(UstawieniaPoOdinstalowaniuTest, WszystkoTakesThemAll) {
    const UstawieniaCase& c = GetParam();
    // Without the installer's record the cost meter is in the position of a program run from a
    // build folder: listed but not ticked, so it stays on disk and keeps its path.
    if (!c.instalowane) DeleteRegKey(HKLM, KluczInstalacjiQmv);
    // A first run makes the data files and registers them, then writes its settings at close.
    for (const auto& [kind, name] : kPierwszeSciezki) {
        const QString path = data + QString::fromUtf16(name);
        // Files the fixture made keep their contents; only the missing ones are created, empty.
        if (!QFileInfo::exists(path)) writeFile(path, "");
        // The kinds differ from the fixture's names, so Faktury.dat is now registered both as
        // "ttsFaktury" and as "tts_Faktury". One deleted file has to take both values with it.
        registerPath(QString::fromUtf16(kind), path);
    }
    // An @ in a value stands for the test's data folder, which is known only at run time: "@Kopie
    // zapasowe/" becomes a path inside it. The check at the end makes the same replacement.
    for (const auto& [section, name, value] : kPierwszeUstawienia)
        WriteSettingString(QString::fromUtf16(section), QString::fromUtf16(name),
                           QString::fromUtf16(value).replace(u'@', data));
    // Makes sure the store was really filled, or an empty one after the uninstall would prove
    // nothing. It asks for at least that many, since the fixture's own entries come on top.
    ASSERT_GE(wszystkieWartosci().size(), int(std::size(kPierwszeUstawienia) + std::size(kPierwszeSciezki)));

    odinstaluj(c.wybor);

    if (!c.zostaja) {
        if (c.wartosci.isEmpty()) {
            // Clearing the values is not enough when nothing else is in the store: the file behind
            // it must be gone. The failure message lists what was left in it.
            EXPECT_FALSE(QFileInfo::exists(env->registryFile())) << wszystkieWartosci().join(u'\n').toStdString();
        } else {
            EXPECT_EQ(wszystkieWartosci(), c.wartosci);
        }
        // The rest is for the choices that keep the settings.
        return;
    }
    // The default "brak" is not among the written values, so a lost setting cannot pass for a kept
    // one.
    for (const auto& [section, name, value] : kPierwszeUstawienia)
        EXPECT_EQ(ReadSettingString(QString::fromUtf16(section), QString::fromUtf16(name), QStringLiteral("brak")),
                  QString::fromUtf16(value).replace(u'@', data))
            << QString::fromUtf16(name).toStdString();
}

// The two entries of a cost meter that stays, in the order wszystkieWartosci lists them: 2 is
// HKLM, and Microsoft comes before QMV. The planner's entries are missing, as it removed itself
// all the same.
const QStringList kZostajeKosztomierz{
    QStringLiteral("2\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall: kosztomat"),
    QStringLiteral("2\\Software\\QMV\\ścieżki: Kosztomierz Plus")};

// WszystkoProgramZostaje is the one row without the installer's record, and the one whose store
// keeps any value after wywalWszystko. In the last two rows the empty list is not looked at, since
// zostaja is true.
INSTANTIATE_TEST_SUITE_P(
    Wybory, UstawieniaPoOdinstalowaniuTest,
    ::testing::Values(UstawieniaCase{"Wszystko", wywalWszystko, true, false, {}},
                      UstawieniaCase{"WszystkoProgramZostaje", wywalWszystko, false, false, kZostajeKosztomierz},
                      UstawieniaCase{"Niektore", wywalNiektore, true, true, {}},
                      UstawieniaCase{"Zbedne", wywalZbedne, true, true, {}}),
    [](const ::testing::TestParamInfo<UstawieniaCase>& i) { return std::string(i.param.name); });

// The private copies of lists a data folder refused, and their records, go only with an
// uninstall of everything; what else lies in their folder stays, a link named as a copy too.
struct KopieAwaryjneCase {
    // The row's name, shown in the test's name and by PrintTo.
    const char* name;
    TWyborSprzatania wybor;
    bool obce;       // an unrelated file and a link named as a copy lie beside the copies
    // When false, the copies, their records and the unrelated setting are all expected to stay.
    bool usuniete;   // the copies and their records go
    int pliki;       // the report's count of removed files
};

void PrintTo(const KopieAwaryjneCase& c, std::ostream* os) { *os << c.name; }

// Puts copies into the private folder before the uninstall and then looks at that folder, the
// records and the report.
class KopieAwaryjneTest : public OdinstalowanieTest, public ::testing::WithParamInterface<KopieAwaryjneCase> {};

TEST_P(KopieAwaryjneTest, GoOnlyWithAnUninstallOfEverything) {
    const KopieAwaryjneCase& c = GetParam();
    // Under this key a value's name is the path of the copy and its text names the data file the
    // copy belongs to.
    const QString rekordy = QmvRegKey + QStringLiteral("\\Kopie awaryjne");
    const QString folder = EmergencyFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Sizes 9 and 7 give six zero bytes followed by three and by one byte of filler: short, but
    // beginning as a list's data do.
    const QStringList kopie{writeFile(folder + QStringLiteral("Dane Terminarza.dat.akz.20261217.101010"), listaKopii(9)),
                            writeFile(folder + QStringLiteral("Faktury.dat.akz.20261217.101011"), listaKopii(7))};
    WriteRegString(HKCU, rekordy, kopie[0], data + QStringLiteral("Dane Terminarza.dat"));
    WriteRegString(HKCU, rekordy, kopie[1], data + QStringLiteral("Faktury.dat"));
    WriteRegString(HKCU, QmvRegKey, QStringLiteral("Inna wartość"), QStringLiteral("zostaje"));
    const QString obcy = folder + QStringLiteral("notatka.txt");
    // By its name and place the link looks like a copy of Towary.dat, but it leads to a file in
    // the home folder. Neither the link nor its target may go.
    const QString link = folder + QStringLiteral("Towary.dat.akz.20261217.101012");
    const QString cel = writeFile(env->home() + QStringLiteral("/cel.dat"), "cudze dane");
    if (c.obce) {
        writeFile(obcy, "cudza notatka");
        ASSERT_TRUE(QFile::link(cel, link));
    }

    odinstaluj(c.wybor);

    for (const QString& kopia : kopie) EXPECT_EQ(QFileInfo::exists(kopia), !c.usuniete) << kopia.toStdString();
    QStringList wartosci;
    // False means that the key itself is gone, not merely its values.
    EXPECT_EQ(GetRegValueNames(HKCU, rekordy, wartosci), !c.usuniete);
    EXPECT_EQ(wartosci.size(), c.usuniete ? 0 : 2);
    // Another setting stays; everything, the last program with it, takes the settings too.
    EXPECT_EQ(ReadRegValue(HKCU, QmvRegKey, QStringLiteral("Inna wartość"), QString()),
              c.usuniete ? QString() : QStringLiteral("zostaje"));
    // Three of the rows keep the folder: two because the copies stay, one for the note and the
    // link only. It goes in the row WszystkoSame.
    EXPECT_EQ(QFileInfo(folder).isDir(), c.obce || !c.usuniete) << "the folder goes only when nothing else is in it";
    if (c.obce) {
        EXPECT_EQ(readFile(obcy), "cudza notatka");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_EQ(readFile(cel), "cudze dane");
    const QStringList teksty = warnings.texts();
    // The comma after the count closes the match, so the number and its noun have to be exactly
    // right. The 2 files of the row Zbedne agree with what that choice ticks in the direct tests:
    // Towary.dat and the older copy.
    const QString raport = QStringLiteral("Usunąłem łącznie ") + LiczbaPlikow(c.pliki) + u',';
    EXPECT_TRUE(std::any_of(teksty.begin(), teksty.end(), [&](const QString& t) { return t.contains(raport); }))
        << teksty.join(u'|').toStdString();
}

// With everything: the 8 files of the summary and the 2 copies.
INSTANTIATE_TEST_SUITE_P(Wybory, KopieAwaryjneTest,
                         ::testing::Values(KopieAwaryjneCase{"WszystkoObokObcych", wywalWszystko, true, true, 10},
                                           KopieAwaryjneCase{"WszystkoSame", wywalWszystko, false, true, 10},
                                           KopieAwaryjneCase{"Niektore", wywalNiektore, true, false, 0},
                                           KopieAwaryjneCase{"Zbedne", wywalZbedne, true, false, 2}),
                         [](const ::testing::TestParamInfo<KopieAwaryjneCase>& i) { return std::string(i.param.name); });

// "wywal wszystko" leaves no empty private state folder behind: a killed program's marker goes
// with the copies, and the running program's marker goes at its end, the folder with it.
TEST_F(OdinstalowanieTest, NoEmptyStateFolderIsLeftBehind) {
    // This path has no slash at its end, unlike EmergencyFolder(), to which names are appended
    // directly.
    const QString folder = EmergencyFolderPath();
    // Held by a pointer so that the test can end the program at a chosen moment, after the
    // uninstall and before the folder is checked.
    auto running = std::make_unique<qmvinstance::InstanceMarker>(programs + QStringLiteral("kosztomat"));
    ASSERT_EQ(running->acquire(), qmvinstance::InstanceMarker::Owned);
    // A marker file with no process behind it, as a killed program leaves it. The check after it
    // makes sure that it lies in the folder under test.
    const QString killed = writeFile(qmvinstance::stateMarkerPath(programs + QStringLiteral("zapamiat")), "");
    ASSERT_TRUE(killed.startsWith(folder + u'/'));
    const QString kopia =
        writeFile(EmergencyFolder() + QStringLiteral("Dane Terminarza.dat.akz.20261217.101010"), listaKopii(9));
    WriteRegString(HKCU, QmvRegKey + QStringLiteral("\\Kopie awaryjne"), kopia,
                   data + QStringLiteral("Dane Terminarza.dat"));

    odinstaluj(wywalWszystko);

    EXPECT_FALSE(QFileInfo::exists(kopia));
    EXPECT_FALSE(QFileInfo::exists(killed));
    // The uninstall must spare the marker of a program still running, so at this point the folder
    // still has something in it.
    EXPECT_TRUE(running->owned());
    running.reset();  // the program ends
    EXPECT_FALSE(QFileInfo::exists(folder))
        << QDir(folder).entryList(QDir::AllEntries | QDir::Hidden).join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(env->root() + QStringLiteral("/runtime/qmv")));
}

// A record under "Kopie awaryjne" that names anything but one of the programs' own copies (a
// store carried over or edited by hand) is neither listed nor deleted: its record goes, the
// file it names stays as it is.
TEST_F(OdinstalowanieTest, ARecordNamingAUsersFileDeletesNothing) {
    // Four files come close to being a copy, and each fails on a different point: umowa has no
    // copy's name, obok has one but lies in the user's documents, link is not a regular file, and
    // notatki does not hold a list.
    const QString rekordy = QmvRegKey + QStringLiteral("\\Kopie awaryjne");
    const QString umowa = writeFile(env->home() + QStringLiteral("/Dokumenty/umowa.txt"), "umowa");
    const QString obok = writeFile(env->home() + QStringLiteral("/Dokumenty/umowa.txt.akz.20011231.110000"), "kopia");
    // In the private folder, under a copy's name: a link to the document, and notes that hold
    // no list data (the one unrecorded).
    const QString folder = EmergencyFolder();
    const QString link = folder + QStringLiteral("Dane Terminarza.dat.akz.20011231.110001");
    ASSERT_TRUE(QFile::link(umowa, link));
    const QString notatki = folder + QStringLiteral("Dane Terminarza.dat.akz.20011231.110002");
    // Made as a private file, so that its permissions are no reason to refuse it and the contents
    // are the one thing that differs.
    ASSERT_TRUE(qmvfs::createPrivateFile(notatki, "notatki prywatne"));
    // The records are as a program would write them, with the data file, two tabs and a letter, so
    // the refusal cannot come from a malformed record. The notes are left out: they could be found
    // only by looking through the folder.
    for (const QString& nazwana : {umowa, obok, link})
        WriteRegString(HKCU, rekordy, nazwana, data + QStringLiteral("Dane Terminarza.dat\t\tR"));
    // Guards the callback below: if the question were not asked, its check would not run and the
    // test would pass for nothing.
    bool zapytane = false;
    warnings.whileOpen = [&](const WarningRequest& r) {
        if (!r.header.startsWith(QStringLiteral("Czy na pewno usunąć"))) return;
        zapytane = true;
        EXPECT_FALSE(r.body.contains(QStringLiteral("umowa"))) << r.body.toStdString();
    };
    odinstaluj(wywalWszystko, [&](TeSprzatator_MainForm& form) {
        // The document and its neighbour are recognised by "umowa" in the path, the other two by
        // the ends of their names, as a line may show a copy's path without the file it leads to.
        for (int i = 0; i < form.lbPodsumowanie->Count(); ++i)
            EXPECT_FALSE(form.lbPodsumowanie->ItemText(i).contains(QStringLiteral("umowa")) ||
                         form.lbPodsumowanie->ItemText(i).contains(QStringLiteral(".110001")) ||
                         form.lbPodsumowanie->ItemText(i).contains(QStringLiteral(".110002")));
    });
    EXPECT_TRUE(zapytane);
    EXPECT_EQ(readFile(umowa), "umowa");
    EXPECT_EQ(readFile(obok), "kopia");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(notatki), "notatki prywatne");
    // All three records go although their files stay: a refused record is cleared and not kept for
    // the next run.
    for (const QString& nazwana : {umowa, obok, link})
        EXPECT_EQ(ReadRegValue(HKCU, rekordy, nazwana, QString()), QString()) << nazwana.toStdString();
}

// With everything, the summary and the question name every kept copy with the file it belongs
// to, wherever it lies (the state folder, a private folder in the temporary folder, a copy no
// record names), and say that a running program's copy stays; the report counts what was asked.
struct PytanieOKopieCase {
    // Names the run; "BezJednej" is the one in which a copy is unticked.
    const char* name;
    bool odznaczTaryfy;  // the user unchecks one copy in the summary: it stays with its record
};

void PrintTo(const PytanieOKopieCase& c, std::ostream* os) { *os << c.name; }

// Checks one set of copies in three places, the summary, the question and the report, and then on
// disk.
class PytanieOKopieTest : public OdinstalowanieTest, public ::testing::WithParamInterface<PytanieOKopieCase> {};

TEST_P(PytanieOKopieTest, NamesEachCopyAndDoesWhatItAsked) {
    const PytanieOKopieCase& c = GetParam();
    const QString rekordy = QmvRegKey + QStringLiteral("\\Kopie awaryjne");
    const QString stan = EmergencyFolder();
    ASSERT_FALSE(stan.isEmpty());
    QDir().mkpath(env->root() + QStringLiteral("/tmp"));
    // A second private folder apart from the state folder. The copy put there can be found through
    // its record, not by looking through the state folder.
    const QString tymczasowy = qmvfs::makeTempPrivateFolder(env->root() + QStringLiteral("/tmp"), QStringLiteral("QMV-"));
    ASSERT_FALSE(tymczasowy.isEmpty());
    // One copy of the test: where it lies, the file it belongs to, and whether a record is written
    // for it. The four below differ in exactly these points, and in one being in use.
    struct Kopia {
        QString sciezka, plik;  // plik "": no record names it
        bool wRejestrze;
    };
    const Kopia taryfy{stan + QStringLiteral("Taryfy Internetowe.dat.akz.20011231.110000"),
                       data + QStringLiteral("Taryfy Internetowe.dat"), true};
    const Kopia faktury{tymczasowy + QStringLiteral("/Faktury.dat.akz.20011231.110001"), data + QStringLiteral("Faktury.dat"),
                        true};
    const Kopia sierota{stan + QStringLiteral("Kontrahenci.dat.akz.20011230.090000"), QString(), false};
    const Kopia uzywana{stan + QStringLiteral("Dane Terminarza.dat.akz.20011231.110002"),
                        data + QStringLiteral("Dane Terminarza.dat"), true};
    // Each copy gets 1500 bytes, which the summary is expected to show as "1,5 kB".
    for (const Kopia* k : {&taryfy, &faktury, &sierota, &uzywana}) {
        ASSERT_TRUE(qmvfs::createPrivateFile(k->sciezka, listaKopii(1500))) << k->sciezka.toStdString();
        if (k->wRejestrze) WriteRegString(HKCU, rekordy, k->sciezka, k->plik + QStringLiteral("\t\tR"));
    }
    // A second program holds one copy (it offers it now).
    SaveLedger running(QStringLiteral("r:1:1"));
    // The claim marks the copy as in use by another program. It has to last through the uninstall,
    // so running is a local of the test and not of an inner block.
    ASSERT_TRUE(running.claim({uzywana.sciezka, uzywana.plik, QString(), SaveLedger::Reason::Refused}));

    // What the summary holds apart from the copies: its count and size.
    TSprzatator bez;
    // Done before the window runs, as the sizes can only be read while the files are there. The
    // direct search leaves the kept copies out, which gives the 8 files to add them to.
    for (int page : {stronaProgramy, stronaSkroty, stronaKopie, stronaBazy}) {
        bez.Szukaj(page);
        bez.Preselekcja(page, wywalWszystko);
    }
    int pliki = 0;
    qint64 bajty = 0;
    for (const QString& path : bez.Podsumowanie()) {
        ++pliki;
        bajty += QFileInfo(path).size();
    }
    ASSERT_EQ(pliki, 8);
    // The copies expected to go. The one in use is in neither list, so the total is 8 + 3 = 11
    // files, or 8 + 2 = 10 with one unticked.
    const QList<const Kopia*> usuwane =
        c.odznaczTaryfy ? QList<const Kopia*>{&faktury, &sierota} : QList<const Kopia*>{&taryfy, &faktury, &sierota};
    for (const Kopia* k : usuwane) {
        ++pliki;
        bajty += QFileInfo(k->sciezka).size();
    }

    bool obejrzane = false;
    warnings.whileOpen = [&](const WarningRequest& r) {
        // Takes one picture, in the run where all copies are listed; obejrzane keeps a repeated
        // question from taking another.
        if (c.odznaczTaryfy || obejrzane || !r.header.startsWith(QStringLiteral("Czy na pewno usunąć"))) return;
        obejrzane = true;
        TeQmvWarningDialog d(r);
        d.show();
        SavePicture(d, QStringLiteral("sprzatator-pytanie-o-kopie.png"));
    };
    odinstaluj(wywalWszystko, [&](TeSprzatator_MainForm& form) {
        QStringList linie;
        for (int i = 0; i < form.lbPodsumowanie->Count(); ++i) linie << form.lbPodsumowanie->ItemText(i);
        // The same 11 lines in both runs, because the unticking comes later in this callback. The
        // copy in use would be the twelfth and must not be offered.
        EXPECT_EQ(linie.size(), 8 + 3) << linie.join(u'|').toStdString();
        EXPECT_TRUE(linie.contains(taryfy.sciezka + QStringLiteral("<br>kopia awaryjna pliku <b>") + taryfy.plik +
                                   QStringLiteral("</b>, 1,5 kB")))
            << linie.join(u'|').toStdString();
        EXPECT_TRUE(linie.contains(faktury.sciezka + QStringLiteral("<br>kopia awaryjna pliku <b>") + faktury.plik +
                                   QStringLiteral("</b>, 1,5 kB")));
        // No record names the file this copy belongs to, so its line gives only the kind and the
        // size.
        EXPECT_TRUE(linie.contains(sierota.sciezka + QStringLiteral("<br>kopia awaryjna, 1,5 kB")));
        EXPECT_FALSE(linie.join(u'|').contains(uzywana.sciezka));
        EXPECT_TRUE(form.lbKopieUzywane->isVisible());
        EXPECT_EQ(form.lbKopieUzywane->Text(),
                  QStringLiteral("Kopie awaryjne, których używa działający program, zostają: ") + uzywana.sciezka + u'.');
        if (c.odznaczTaryfy) {
            // Matched by the start of the line, since the text after the path describes the copy.
            for (int i = 0; i < linie.size(); ++i)
                if (linie[i].startsWith(taryfy.sciezka)) form.lbPodsumowanie->SetChecked(i, false);
        } else {
            SavePicture(form, QStringLiteral("sprzatator-podsumowanie-z-kopiami.png"));
        }
    });

    const QStringList teksty = warnings.texts();
    const auto pytanie = std::find_if(teksty.begin(), teksty.end(),
                                      [](const QString& t) { return t.startsWith(QStringLiteral("Czy na pewno usunąć ")); });
    const auto raport = std::find_if(teksty.begin(), teksty.end(),
                                     [](const QString& t) { return t.startsWith(QStringLiteral("Usunąłem łącznie ")); });
    ASSERT_NE(pytanie, teksty.end()) << teksty.join(u'|').toStdString();
    ASSERT_NE(raport, teksty.end()) << teksty.join(u'|').toStdString();
    // The question and the report must give the same count and size, taken from the files before
    // the run. That holds only if every file asked about was deleted and nothing else was counted.
    const QString ile = LiczbaPlikow(pliki) + QStringLiteral(", ") + RozmiarSlownie(bajty, false);
    EXPECT_TRUE(pytanie->startsWith(QStringLiteral("Czy na pewno usunąć ") + ile + QStringLiteral("\r\n")))
        << pytanie->toStdString();
    EXPECT_TRUE(raport->startsWith(QStringLiteral("Usunąłem łącznie ") + ile + u'.')) << raport->toStdString();
    EXPECT_TRUE(pytanie->contains(QStringLiteral("\r\nWśród nich są kopie awaryjne z danymi, których nie ma w plikach, do "
                                                 "których należą:\r\n")))
        << pytanie->toStdString();
    // A line for each copy: the copy, and the file it belongs to when a record names one.
    const auto linia = [](const Kopia& k) {
        // The line breaks on both sides are part of the match, so a path found inside some longer
        // line does not count. After the dash comes a no-break space.
        return QStringLiteral("\r\n-\u00A0") + k.sciezka +
               (k.plik.isEmpty() ? QString() : QStringLiteral(" (kopia pliku ") + k.plik + u')') + QStringLiteral("\r\n");
    };
    EXPECT_EQ(pytanie->contains(linia(taryfy)), !c.odznaczTaryfy);
    EXPECT_TRUE(pytanie->contains(linia(faktury)));
    EXPECT_TRUE(pytanie->contains(linia(sierota)));
    EXPECT_TRUE(pytanie->contains(QStringLiteral("\r\nKopie awaryjne, których używa działający program, zostają: ") +
                                  uzywana.sciezka + QStringLiteral(".\r\n")));
    // Once and no more: a second mention would mean that the copy is also among those to be
    // deleted.
    EXPECT_EQ(pytanie->count(uzywana.sciezka), 1) << "named only as the copy that stays";

    // A deleted copy loses its record with it. The orphan had none from the start, so for it the
    // second check holds in any case.
    for (const Kopia* k : usuwane) {
        EXPECT_FALSE(QFileInfo::exists(k->sciezka)) << k->sciezka.toStdString();
        EXPECT_EQ(ReadRegValue(HKCU, rekordy, k->sciezka, QString()), QString()) << k->sciezka.toStdString();
    }
    QStringList zostaly;
    GetRegValueNames(HKCU, rekordy, zostaly);
    zostaly.sort();
    // The copy in use stays in both runs, the unticked one in its own. Their records and their
    // contents must both be untouched.
    QStringList oczekiwane{uzywana.sciezka};
    if (c.odznaczTaryfy) oczekiwane << taryfy.sciezka;
    oczekiwane.sort();
    EXPECT_EQ(zostaly, oczekiwane);
    // Compared inside EXPECT_TRUE, so a failure prints the path and not two blocks of 1500 bytes.
    for (const QString& path : oczekiwane) EXPECT_TRUE(readFile(path) == listaKopii(1500)) << path.toStdString();
    EXPECT_TRUE(QFileInfo(stan).isDir()) << "the folder holds the copies that stay";
}

// The two runs differ in one untick, and in the second the user's choice has to show in the
// question, the report, the registry and on disk.
INSTANTIATE_TEST_SUITE_P(Wybory, PytanieOKopieTest,
                         ::testing::Values(PytanieOKopieCase{"Wszystkie", false}, PytanieOKopieCase{"BezJednej", true}),
                         [](const ::testing::TestParamInfo<PytanieOKopieCase>& i) { return std::string(i.param.name); });

// The long lists of the data files and the summary: the bar's value goes with the first line
// shown, through the bar and the wheel, and its dark part (the thumb) stands where the shown
// lines are.
TEST_F(OdinstalowanieTest, TheLongListsScrollBarsShowWhereTheListIs) {
    // Thirty files, "Plik 00.dat" to "Plik 29.dat", make both lists longer than their view,
    // without which there would be nothing to scroll.
    for (int i = 0; i < 30; ++i)
        registerPath(QStringLiteral("tts%1").arg(i), writeFile(data + QStringLiteral("Plik %1.dat").arg(i, 2, 10, QChar(u'0')), "x"));
    TeSprzatator_MainForm form;
    form.show();
    form.rbWywalWszystko->setChecked(true);
    // Starts on the first page and clicks through each one, since a page's list is reached only
    // that way. Only the data files' page and the summary after it are measured.
    for (int page = stronaProgramy; page <= stronaBazy + 1; ++page) {
        form.Frame()->Next()->click();
        ASSERT_EQ(form.Frame()->PageIndex(), page);
        if (page < stronaBazy) continue;
        // Lets the pending layout and paint events run, so that the bar's range and the row
        // positions are those of the page now shown.
        QApplication::processEvents();
        TqmvHtmlCheckListBox* lb = form.List(page);
        ASSERT_GE(lb->Count(), 30) << page;
        QScrollBar* sb = lb->verticalScrollBar();
        ASSERT_GT(sb->maximum(), 0) << page;
        // The row is read at a point just inside the upper edge, and for last() just inside the
        // lower one, so a row that is only partly visible counts as shown.
        const auto first = [lb] { return lb->indexAt(QPoint(50, 1)).row(); };
        const auto last = [lb] { return lb->indexAt(QPoint(50, lb->viewport()->height() - 2)).row(); };
        // Lightness of the bar near the groove's top and bottom.
        const auto ends = [sb] { return ScrollBarEnds(sb); };
        EXPECT_EQ(sb->value(), 0) << page;
        EXPECT_EQ(first(), 0) << page;
        // A smaller value is darker: at the top of the list the dark thumb must lie at the bar's
        // upper end. After scrolling down the comparison turns round.
        const auto [top0, bottom0] = ends();
        EXPECT_LT(top0, bottom0) << page << ": the first lines shown, the thumb at the top";
        SavePicture(form, QStringLiteral("sprzatator-%1-gora.png").arg(page));

        sb->setValue(sb->maximum());
        // Checks that the bar's greatest value really brings the last line into view, not just
        // that the value was accepted.
        EXPECT_EQ(last(), lb->Count() - 1) << page;
        const auto [top1, bottom1] = ends();
        EXPECT_LT(bottom1, top1) << page << ": the last lines shown, the thumb at the bottom";
        SavePicture(form, QStringLiteral("sprzatator-%1-dol.png").arg(page));

        // The wheel turned away from the user goes back towards the first lines.
        const int before = first();
        const QPointF at(50, 50);
        // An angle of 120 is one notch of an ordinary wheel, positive when turned away from the
        // user. It is sent to the viewport, the widget that gets wheel events over the rows.
        QWheelEvent up(at, lb->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(lb->viewport(), &up);
        EXPECT_LT(sb->value(), sb->maximum()) << page;
        EXPECT_LT(first(), before) << page;
        // One notch moves part of the way: from the end of such a long list it must not jump to
        // the first line.
        EXPECT_GT(first(), 0) << page;
    }
}

// Nie to the uninstaller's own removal, after the files went: the wizard stays open and offers
// the removed files no more; the uninstaller and its record stay.
TEST_F(OdinstalowanieTest, DecliningItsOwnRemovalKeepsTheWizardWithoutWhatIsGone) {
    // Drives the form by hand and not with odinstaluj, which expects the window to close; here it
    // has to stay open.
    TeSprzatator_MainForm form;
    form.show();
    form.rbWywalWszystko->setChecked(true);
    while (form.Frame()->PageIndex() < TeSprzatator_MainForm::PageNames().size() - 1) form.Frame()->Next()->click();
    // The last question comes up only with this box ticked, so the test makes sure of it first.
    ASSERT_TRUE(form.cbUsunMyself->Checked());
    // Drops anything recorded on the way here, so that the three texts below are those of the last
    // click alone.
    warnings.clear();
    // The answers are used up in the order they are given, so they must follow the order of the
    // dialogs: the files, the report, the uninstaller.
    warnings.answerYes();  // the files
    warnings.answerYes();  // the report
    warnings.answerNo();   // the uninstaller itself
    form.Frame()->Next()->click();
    // It stays open, its summary no longer offering the files already removed.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.lbPodsumowanie->Count(), 0);
    const QStringList teksty = warnings.texts();
    // Exactly three dialogs, in the order of the answers. One more or one fewer would mean that an
    // answer went to another question than the one it was meant for.
    ASSERT_EQ(teksty.size(), 3) << teksty.join(u'|').toStdString();
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Czy na pewno usunąć "))) << teksty[0].toStdString();
    EXPECT_TRUE(teksty[1].startsWith(QStringLiteral("Usunąłem łącznie "))) << teksty[1].toStdString();
    EXPECT_TRUE(teksty[2].startsWith(QStringLiteral("Sprzatator za chwilę usunięty z systemu. Czy aby na pewno?")));
    EXPECT_FALSE(QFileInfo::exists(kosztomat));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("Faktury.dat")));
    // Refusing the last step undoes nothing of the earlier ones: the other files are gone, while
    // the uninstaller's own file and record stay and its folder is not queued for removal.
    EXPECT_TRUE(QFileInfo::exists(zapamiat));
    EXPECT_TRUE(jestKlucz(KluczDeinstalacjiQmv));
    EXPECT_EQ(RemovePendingFolders(), 0);
}
