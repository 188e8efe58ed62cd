/*
 * Checks the backup routines against real files in a test environment, with a clock the tests set
 * themselves. A test usually puts data files and older copies in the data folder, sets fields of
 * the global UstawieniaKopii, calls one routine and then compares folder contents, file times and
 * recorded warnings. The small weekly copies, their clean-up, the emergency copies, the choice of
 * backup folder and the stored settings are covered in that order. The settings, the closing-down
 * flag and the current folder are shared state that outlives a test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/KopieZapasowe.h"
#include "base/QmvApp.h"
#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

// Fixture for the tests that touch files, settings or messages. The two plain TEST cases on names
// and words do without it because they only call functions that turn values into text or flags.
class KopieZapasoweTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        // The settings are one global object, so they start from their defaults here; otherwise a
        // test would inherit switches set by the one before it.
        UstawieniaKopii = TUstawieniaKopii();
    }
    void TearDown() override {
        UstawieniaKopii = TUstawieniaKopii();
        // A flag left on would switch off the clean-up of small copies in later tests.
        SetApplicationClosingDown(false);
        // FolderKopiiZapasowych changes the current folder as a side effect, so the folder is
        // cleared before the base class finishes its own teardown.
        qmvpaths::setCurrentDir(QString());
        QmvTest::TearDown();
    }
    // A file of the data folder with the bytes, last changed at mtime.
    QString fileAt(const QString& name, const QByteArray& bytes, const QDateTime& mtime) {
        const QString p = writeFile(dir() + name, bytes);
        QFile f(p);
        // EXPECT rather than ASSERT: the fatal form returns without a value, which does not
        // compile in a function returning QString. The file must be open for setFileTime to work.
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
        return p;
    }
    // The content is only filler. The size matters where a report adds up the space freed, and the
    // time decides whether the clean-up sees the copy as old.
    QString copyAt(const QString& name, const QDateTime& mtime, qint64 size = 10) {
        return fileAt(name, QByteArray(size, 'k'), mtime);
    }
    QString dir() const { return env->dataDir(); }
    // Sorted by name, so whole-list comparisons do not depend on the order in which the file
    // system returns entries. Subfolders are left out.
    QStringList files() const { return QDir(dir()).entryList(QDir::Files, QDir::Name); }
};

// The expected names fit the year without its century and without a leading zero, followed by
// month * 7 + day / 7 in whole numbers. For 2001-03-15 that is 1 and 21 + 2 = 23, giving 123; for
// 2001-12-31 it is 1 and 84 + 4 = 88, giving 188. The "week" is thus a block of days within a
// month: 6 January still gives 7, while 7 January gives 8.
TEST(KopieZapasoweNames, SmallCopyNameCarriesYearAndWeekIndex) {
    struct Case {
        int y, m, d;
        const char* name;
    } cases[] = {{2001, 3, 15, "/d/Kopia 123 Dane Terminarza.dat"},
                 {2001, 12, 31, "/d/Kopia 188 Dane Terminarza.dat"},
                 {2002, 1, 1, "/d/Kopia 27 Dane Terminarza.dat"},
                 {2000, 1, 6, "/d/Kopia 07 Dane Terminarza.dat"},
                 {2012, 1, 7, "/d/Kopia 128 Dane Terminarza.dat"}};
    for (const Case& c : cases)
        EXPECT_EQ(NazwaMalejKopii("/d/Dane Terminarza.dat", EncodeDate(c.y, c.m, c.d)), c.name) << c.name;
}

TEST(KopieZapasoweNames, YesNoWords) {
    // Letter case does not matter, but the whole word must match: "takk" is refused. Empty text
    // counts as no.
    for (const char* t : {"tak", "TAK", "1", "yes", "Ok", "true", "Prawda"}) EXPECT_TRUE(JestTak(t)) << t;
    for (const char* t : {"", "nie", "0", "no", "false", "takk"}) EXPECT_FALSE(JestTak(t)) << t;
    EXPECT_EQ(TakNie(true), "TAK");
    EXPECT_EQ(TakNie(false), "NIE");
}

// The week's copy is the file as it was at the week's first save: later saves of the same
// week leave it alone, the next week gets a copy of its own.
TEST_F(KopieZapasoweTest, OneSmallCopyPerWeekHoldsTheStateBeforeTheWeeksFirstSave) {
    const QDateTime saved(QDate(2001, 12, 1), QTime(8, 0, 0));
    const QString plik = fileAt("Dane.dat", "v1", saved);
    EXPECT_TRUE(MalaKopiaZapasowa(plik, false, true));
    writeFile(plik, "v2");
    // The clock counts in days, so this is 30 December: 84 + 30 / 7 is still 88 and the copy's
    // name stays the same.
    clock.set(clock.now() - 1);  // a day earlier, same week index
    // True is returned although nothing new is written: a copy for this week already exists, which
    // counts as success.
    EXPECT_TRUE(MalaKopiaZapasowa(plik, false, true));
    writeFile(plik, "v3");
    EXPECT_EQ(files(), (QStringList{"Dane.dat", "Kopia 188 Dane.dat"}));
    EXPECT_EQ(readFile(dir() + "Kopia 188 Dane.dat"), "v1");
    EXPECT_EQ(QFileInfo(dir() + "Kopia 188 Dane.dat").lastModified(), saved);
    // The index is now 2 and 7 + 2 / 7 = 7, hence "27". The new copy takes v3, the content at this
    // moment, and the one from December is untouched.
    clock.set(EncodeDate(2002, 1, 2));
    EXPECT_TRUE(MalaKopiaZapasowa(plik, false, true));
    EXPECT_EQ(readFile(dir() + "Kopia 27 Dane.dat"), "v3");
    EXPECT_EQ(readFile(dir() + "Kopia 188 Dane.dat"), "v1");
    // Back to December with only copy 188 present, so that the listing after the move shows
    // nothing else.
    QFile::remove(dir() + "Kopia 27 Dane.dat");
    clock.set(EncodeDate(2001, 12, 31));

    // Moving: this week's copy exists, so the file itself becomes the copy.
    EXPECT_TRUE(MalaKopiaZapasowa(plik, true, false));
    EXPECT_EQ(files(), QStringList{"Kopia 188 Dane.dat"});
    EXPECT_EQ(readFile(dir() + "Kopia 188 Dane.dat"), "v3");
    // A missing file: no copy.
    EXPECT_FALSE(MalaKopiaZapasowa(plik, false, true));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(KopieZapasoweTest, CopyKeepsTheDataFilesTimeAndCanBeSwitchedOff) {
    const QDateTime saved(QDate(2001, 11, 2), QTime(9, 30, 0));
    const QString plik = fileAt("Dane.dat", "x", saved);
    ASSERT_TRUE(MalaKopiaZapasowa(plik, false, false));
    // The name follows the clock (31 December gives 188), while the time stamp follows the data
    // file, here 2 November.
    EXPECT_EQ(QFileInfo(dir() + "Kopia 188 Dane.dat").lastModified(), saved);
    // With small copies switched off the call returns false and creates nothing, even though the
    // data file exists.
    UstawieniaKopii.WykonujMaleKopie = false;
    QFile::remove(dir() + "Kopia 188 Dane.dat");
    EXPECT_FALSE(MalaKopiaZapasowa(plik, false, true));
    EXPECT_EQ(files(), QStringList{"Dane.dat"});
}

TEST_F(KopieZapasoweTest, OldCopiesGoAtTheirAgeWithAReport) {
    UstawieniaKopii.KasujMaleKopieAutomatycznie = true;
    UstawieniaKopii.KasujMaleKopiePoDniach = 21;
    // Today is 2001-12-31.
    const QString plik = copyAt("Dane.dat", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));  // old data
    // The two copies of 10 December sit on either side of the limit. Counted from the start of 31
    // December, this one is exactly 21 days old and goes, while the one stamped at noon is 20.5
    // days old and stays.
    copyAt("Kopia 149 Dane.dat", QDateTime(QDate(2001, 12, 10), QTime(0, 0)), 2500);    // 21 days
    // The different letter case checks that copies are matched to their data file without regard
    // to case.
    copyAt("kopia 148 DANE.DAT", QDateTime(QDate(2001, 11, 1), QTime(0, 0)), 600);      // 60 days
    copyAt("Kopia 150 Dane.dat", QDateTime(QDate(2001, 12, 10), QTime(12, 0)));         // 20.5 days
    copyAt("Kopia 149 Inne.dat", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));            // another file
    ASSERT_TRUE(MalaKopiaZapasowa(plik, false, true));
    // The copy just made keeps the old time of the data, and stays.
    EXPECT_EQ(files(), (QStringList{"Dane.dat", "Kopia 149 Inne.dat", "Kopia 150 Dane.dat", "Kopia 188 Dane.dat"}));
    ASSERT_EQ(warnings.count(), 1);
    // Two files went, of 2500 and 600 bytes. The sizes are summed before rounding: 3100 bytes is
    // reported as 3 kB.
    EXPECT_EQ(warnings.lastText(),
              "Usunąłem stare, niepotrzebne kopie zapasowe.\r\nLiczba usuniętych plików: 2\r\n"
              "Zaoszczędziłem ogółem: 3 kB");
    EXPECT_TRUE(warnings.shown[0].systemBox);
    EXPECT_TRUE(warnings.shown[0].information);  // a report: OK alone
    EXPECT_EQ(warnings.shown[0].seconds, -1);
}

// A "Kopia yymmdd-hhnnss …" file keeps what a file held when a kept copy replaced it: the
// clean-up of the small copies leaves it, however old.
TEST_F(KopieZapasoweTest, CleanUpLeavesTheFilesKeptByATakeBack) {
    UstawieniaKopii.KasujMaleKopieAutomatycznie = true;
    UstawieniaKopii.KasujMaleKopiePoDniach = 21;
    const QString plik = copyAt("Dane.dat", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    // The part after "Kopia" holds a dash, or a dash and a bracketed number, instead of digits
    // alone. That is what separates these names from the weekly copies; "Kopia 148" below, digits
    // only, is removed.
    copyAt("Kopia 011101-120000 Dane.dat", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    copyAt("Kopia 011101-120000 (2) Dane.dat", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    copyAt("Kopia 148 Dane.dat", QDateTime(QDate(2001, 11, 1), QTime(0, 0)));
    ASSERT_TRUE(MalaKopiaZapasowa(plik, false, true));
    EXPECT_EQ(files(), (QStringList{"Dane.dat", "Kopia 011101-120000 (2) Dane.dat", "Kopia 011101-120000 Dane.dat",
                                    "Kopia 188 Dane.dat"}));
}

// A '*' or '?' in the data file's name is part of the name, not a wildcard: the copies of
// other files stay.
TEST_F(KopieZapasoweTest, CleanUpMatchesTheFileNameLiterally) {
    UstawieniaKopii.KasujMaleKopieAutomatycznie = true;
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    const QString plik = copyAt("*.dat", old);
    copyAt("Kopia 149 *.dat", old);      // a copy of this file
    copyAt("kopia 11 *.DAT", old);       // also, letter case aside
    copyAt("Kopia 149 Dane.dat", old);   // other files' copies
    copyAt("Kopia 149 Inne.dat", old);
    // This name also ends in "*.dat", so comparing endings is not enough: only digits may stand
    // between "Kopia " and the data file's name.
    copyAt("Kopia 149 x*.dat", old);
    copyAt("Kopia *.dat", old);          // too short to be a copy of "*.dat"
    ASSERT_TRUE(MalaKopiaZapasowa(plik, false, true));
    EXPECT_EQ(files(), (QStringList{"*.dat", "Kopia *.dat", "Kopia 149 Dane.dat", "Kopia 149 Inne.dat",
                                    "Kopia 149 x*.dat", "Kopia 188 *.dat"}));

    // The same check for '?'. As a wildcard it would match the 1 in "Dane1.dat" and delete another
    // file's copy.
    const QString q = copyAt("Dane?.dat", old);
    copyAt("Kopia 149 Dane1.dat", old);
    copyAt("Kopia 149 Dane?.dat", old);
    ASSERT_TRUE(MalaKopiaZapasowa(q, false, true));
    EXPECT_TRUE(QFileInfo::exists(dir() + "Kopia 149 Dane1.dat"));
    EXPECT_FALSE(QFileInfo::exists(dir() + "Kopia 149 Dane?.dat"));
}

TEST_F(KopieZapasoweTest, CopyThatCannotBeRemovedIsReported) {
    UstawieniaKopii.KasujMaleKopieAutomatycznie = true;
    const QString plik = writeFile(dir() + "Dane.dat", "x");
    const QString old = copyAt("Kopia 11 Dane.dat", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(qmvfs::setAttributes(old, qmvfs::faReadOnly));
    // The result speaks for the new copy only: it stays true although the old one could not be
    // deleted. The failure is shown as a message with the full path.
    ASSERT_TRUE(MalaKopiaZapasowa(plik, false, true));
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ(warnings.texts(), QStringList{"Nie udało się usunąć pliku!\r\n" + old});
    EXPECT_TRUE(warnings.shown[0].systemBox);
    EXPECT_TRUE(warnings.shown[0].information);  // a report: OK alone
}

// Three separate conditions keep the old copy: the automatic deletion setting is off by default,
// the application is closing down, or the third argument is false.
TEST_F(KopieZapasoweTest, NoCleanUpByDefaultNorWhileClosingDown) {
    const QString plik = writeFile(dir() + "Dane.dat", "x");
    copyAt("Kopia 11 Dane.dat", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(MalaKopiaZapasowa(plik, false, true));
    UstawieniaKopii.KasujMaleKopieAutomatycznie = true;
    SetApplicationClosingDown(true);
    ASSERT_TRUE(MalaKopiaZapasowa(plik, false, true));
    // Without Porzadki neither.
    SetApplicationClosingDown(false);
    ASSERT_TRUE(MalaKopiaZapasowa(plik, false, false));
    EXPECT_TRUE(QFileInfo::exists(dir() + "Kopia 11 Dane.dat"));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(KopieZapasoweTest, EmergencyCopyGoesToTheDataFolder) {
    // The source lies outside the data folder on purpose, to show that the copy does not land next
    // to its original.
    const QString plik = writeFile(env->root() + "/gdzies/Dane Terminarza.dat", "uszkodzony");
    clock.set(EncodeDate(2001, 3, 5) + EncodeTime(7, 8, 9, 0));
    QString kopia;
    ASSERT_TRUE(AwaryjnaKopiaZapasowa(plik, &kopia));
    const QStringList made = QDir(dir()).entryList({"_akz_*"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(kopia, dir() + made[0]);
    EXPECT_EQ(QDir(env->home() + "/Documents").entryList(QDir::Files), QStringList{});
    // The name is made of date, time, a number and the original file name, with no separator after
    // the number. 5 March 2001, 07:08:09 becomes 010305_070809.
    const QRegularExpression shape("^_akz_010305_070809_([0-9]+)Dane Terminarza\\.dat\\.akz$");
    const auto m = shape.match(made[0]);
    ASSERT_TRUE(m.hasMatch()) << made[0].toStdString();
    EXPECT_LE(m.captured(1).toInt(), 78);
    EXPECT_EQ(readFile(dir() + made[0]), "uszkodzony");
    EXPECT_EQ(QDir::current().entryList({"_akz_*"}), QStringList{}) << "never the process's folder";
    // The random part stays within 0..78 over many moments.
    for (int i = 0; i < 200; ++i) {
        // Moving on by a second gives each copy its own time stamp, so the names differ even when
        // the random number repeats.
        clock.advanceMs(1000);
        ASSERT_TRUE(AwaryjnaKopiaZapasowa(plik));
    }
    for (const QString& n : QDir(dir()).entryList({"_akz_*"}, QDir::Files)) {
        const auto mm = QRegularExpression("^_akz_\\d{6}_\\d{6}_(\\d+)Dane").match(n);
        ASSERT_TRUE(mm.hasMatch());
        EXPECT_LE(mm.captured(1).toInt(), 78);
    }
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(KopieZapasoweTest, FailingEmergencyCopyIsReported) {
    const QString brak = dir() + "brak.dat";
    // The source does not exist. The call returns false and shows one message of three lines: the
    // failure, the source path and the intended target path.
    EXPECT_FALSE(AwaryjnaKopiaZapasowa(brak));
    ASSERT_EQ(warnings.count(), 1);
    const QStringList lines = warnings.lastText().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Nie udało się wykonać awaryjnej kopii zapasowej!");
    EXPECT_EQ(lines[1], brak);
    EXPECT_TRUE(lines[2].startsWith(dir() + "_akz_011231_120000_"));
    EXPECT_TRUE(warnings.shown[0].systemBox);
    EXPECT_TRUE(warnings.shown[0].information);  // a report: OK alone
}

TEST_F(KopieZapasoweTest, BackupFolderBecomesTheCurrentFolder) {
    const QString kopie = env->root() + "/Kopie";
    QDir().mkpath(kopie);
    UstawieniaKopii.SciezkaKopiiZapasowych = kopie;
    // The setting has no trailing slash, but the returned folder does, so callers can append a
    // file name directly.
    EXPECT_EQ(FolderKopiiZapasowych(), kopie + "/");
    EXPECT_EQ(qmvpaths::currentDir(), kopie + "/");
    // The folder is kept in one value only: section "Kopie zapasowe".
    EXPECT_EQ(ReadSettingString("QMV", "Ścieżka kopii zapasowych", "brak"), "brak");
    // The emergency copies stay in the data folder.
    ASSERT_TRUE(AwaryjnaKopiaZapasowa(writeFile(dir() + "x.dat", "x")));
    EXPECT_EQ(QDir(dir()).entryList({"_akz_*x.dat.akz"}).size(), 1);
    EXPECT_EQ(QDir(kopie).entryList(QDir::Files), QStringList{});
    // A folder that is gone: the data folder's "Kopie zapasowe", made when missing.
    UstawieniaKopii.SciezkaKopiiZapasowych = env->root() + "/nie-ma";
    EXPECT_EQ(FolderKopiiZapasowych(), dir() + "Kopie zapasowe/");
    EXPECT_EQ(qmvpaths::currentDir(), dir() + "Kopie zapasowe/");
    EXPECT_TRUE(QFileInfo(dir() + "Kopie zapasowe").isDir());
    // When that cannot be made: documents, then the program's folder.
    QDir(dir() + "Kopie zapasowe").removeRecursively();
    // A plain file with the folder's name blocks its creation, which forces the next fallback.
    writeFile(dir() + "Kopie zapasowe", "plik");
    EXPECT_EQ(FolderKopiiZapasowych(), env->home() + "/Documents/");
    // With Documents gone as well, only the last fallback remains, the program's folder.
    QDir(env->home() + "/Documents").removeRecursively();
    EXPECT_EQ(FolderKopiiZapasowych(), env->programDir());
}

TEST_F(KopieZapasoweTest, AFreshHomeKeepsBigBackupsInTheDataFolder) {
    UstawieniaKopii = TUstawieniaKopii();
    // Nothing is stored yet, so loading fills in the default path. The folder itself is checked
    // only after FolderKopiiZapasowych has run.
    WczytajUstawieniaKopii();
    EXPECT_EQ(UstawieniaKopii.SciezkaKopiiZapasowych, dir() + "Kopie zapasowe/");
    EXPECT_EQ(FolderKopiiZapasowych(), dir() + "Kopie zapasowe/");
    EXPECT_TRUE(QFileInfo(dir() + "Kopie zapasowe").isDir());
    ZapiszUstawieniaKopii();
    EXPECT_EQ(ReadSettingString("Kopie zapasowe", "Ścieżka kopii zapasowych", ""), dir() + "Kopie zapasowe/");
    // A folder chosen later is the one every unit reads back.
    const QString inny = env->root() + "/Inne/";
    QDir().mkpath(inny);
    WriteSettingString("Kopie zapasowe", "Ścieżka kopii zapasowych", inny);
    // Writing to the settings store does not change the object in memory; the new folder takes
    // effect only after this load.
    WczytajUstawieniaKopii();
    EXPECT_EQ(FolderKopiiZapasowych(), inny);
}

TEST_F(KopieZapasoweTest, SettingsRoundTripAsTakNie) {
    // No section: the defaults.
    UstawieniaKopii.WykonujDuzeKopie = false;
    UstawieniaKopii.DuzeKopieCoDni = 1;
    WczytajUstawieniaKopii();
    // A reference, not a copy: the later checks through u see each new load.
    const TUstawieniaKopii& u = UstawieniaKopii;
    EXPECT_TRUE(u.WykonujDuzeKopie);
    EXPECT_FALSE(u.KasujDuzeKopieAutomatycznie);
    EXPECT_TRUE(u.KasujDuzeKopieZapytaj);
    EXPECT_EQ(u.DuzeKopieCoDni, 14);
    EXPECT_EQ(u.KasujDuzeKopiePoDniach, 21);
    EXPECT_EQ(u.SciezkaKopiiZapasowych, dir() + "Kopie zapasowe/");
    EXPECT_TRUE(u.WykonujMaleKopie);
    EXPECT_FALSE(u.KasujMaleKopieAutomatycznie);
    EXPECT_EQ(u.KasujMaleKopiePoDniach, 21);

    UstawieniaKopii.KasujMaleKopieAutomatycznie = true;
    UstawieniaKopii.WykonujDuzeKopie = false;
    UstawieniaKopii.KasujMaleKopiePoDniach = 7;
    ZapiszUstawieniaKopii();
    QStringList names;
    ASSERT_TRUE(GetRegValueNames(HKCU, "Software\\QMV\\Kopie zapasowe", names));
    // The order counts too: the names are expected in the order listed here.
    EXPECT_EQ(names, (QStringList{"Wykonuj duże kopie", "Kasuj duże kopie automatycznie", "Kasuj duże kopie zapytaj",
                                  "Duże kopie co dni", "Kasuj duże kopie po dniach", "Ścieżka kopii zapasowych",
                                  "Wykonuj małe kopie", "Kasuj małe kopie automatycznie",
                                  "Kasuj małe kopie po dniach"}));
    EXPECT_EQ(ReadSettingString("Kopie zapasowe", "Wykonuj duże kopie", ""), "NIE");
    EXPECT_EQ(ReadSettingString("Kopie zapasowe", "Kasuj małe kopie automatycznie", ""), "TAK");
    EXPECT_EQ(ReadSettingString("Kopie zapasowe", "Kasuj małe kopie po dniach", ""), "7");
    // Back to defaults before loading, so the changed values checked below can only come from the
    // store.
    UstawieniaKopii = TUstawieniaKopii();
    WczytajUstawieniaKopii();
    EXPECT_FALSE(u.WykonujDuzeKopie);
    EXPECT_TRUE(u.KasujMaleKopieAutomatycznie);
    EXPECT_EQ(u.KasujMaleKopiePoDniach, 7);

    // A flag missing from the existing section reads as false.
    WriteSettingString("Kopie zapasowe", "Wykonuj małe kopie", "");
    // Removes the section with its values; the next write creates it again holding a single entry.
    DeleteRegKey(HKCU, "Software\\QMV\\Kopie zapasowe");
    WriteSettingString("Kopie zapasowe", "Duże kopie co dni", "30");
    WczytajUstawieniaKopii();
    EXPECT_FALSE(u.WykonujMaleKopie);
    // An existing section changes the rule for flags: this one was true by default with no
    // section, but a missing entry now reads as false. Missing numbers still fall back to their
    // defaults, as the 21 days below show.
    EXPECT_FALSE(u.WykonujDuzeKopie);
    EXPECT_EQ(u.DuzeKopieCoDni, 30);
    EXPECT_EQ(u.KasujDuzeKopiePoDniach, 21);
}
