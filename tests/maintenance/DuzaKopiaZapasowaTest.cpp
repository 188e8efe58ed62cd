/*
 * Follows the large backup through its life: naming, writing the cabinet, the schedule at program
 * start, removal of old backups and the restore. A restore has two phases. OdtworzZKopii()
 * extracts the chosen file beside the data and records it in the settings, and
 * DokonczOdtwarzanie() puts it in place at the next start, when the program does not yet hold its
 * files. The fixture points the shared UstawieniaKopii at a folder under the test root, while the
 * fake clock decides file names and due days, and queued answers and a scripted dialog runner play
 * the user.
 */
#include "maintenance/DuzaKopiaZapasowa.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "base/DataFileKinds.h"
#include "base/KopieZapasowe.h"
#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "common/FileSizeLimit.h"
#include "common/LogCapture.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPickDialog.h"
#include "maintenance/cabfiles.h"
#include "platform/QmvFileLayer.h"

using namespace konserwacja;

namespace {

// Installs a dialog runner for one scope and puts the earlier one back when the scope ends, also
// when an ASSERT leaves the test early. The runner may hold references to locals declared before
// it, as they outlive it.
struct ModalScript {
    explicit ModalScript(ModalRunner r) { old = SetModalRunner(std::move(r)); }
    ~ModalScript() { SetModalRunner(old); }
    ModalRunner old;
};

// Tests share the global UstawieniaKopii and the random source, so both are set before a test and
// reset after it.
class DuzaKopia : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        QDir().mkpath(kopie());
        WczytajUstawieniaKopii();
        // The folder is set after the settings are loaded, so that loading cannot replace it.
        UstawieniaKopii.SciezkaKopiiZapasowych = kopie();
        UstawLosowanie({});
    }
    void TearDown() override {
        // A test may have installed a source that refers to its own locals, which are gone by now.
        UstawLosowanie({});
        UstawieniaKopii = TUstawieniaKopii();
        QmvTest::TearDown();
    }
    QString kopie() const { return env->root() + QStringLiteral("/kopie/"); }
    QString dane(TDataFileKind k) const { return env->dataDir() + DataFileDefaultName(k); }
    QString daneZ(TDataFileKind k, const QByteArray& bytes) { return writeFile(dane(k), bytes); }
    QStringList kabiny() const {
        // QDir matches the mask without regard to letter case, so a name ending in .CAB counts
        // too. The sort by name gives the order the tests compare with.
        return QDir(kopie()).entryList({QStringLiteral("*.cab")}, QDir::Files, QDir::Name);
    }
    // Gives the stored names in cabinet order. The result of ReadContents() is not looked at: a
    // cabinet that cannot be read gives an empty list, and the comparison in the test then fails.
    static QStringList nazwy(const QString& kabina) {
        TCABFile c;
        c.CABFile = kabina;
        c.ReadContents();
        QStringList n;
        for (int i = 0; i < c.CABFileContents.Count(); ++i) n << c.CABFileContents[i].Name;
        return n;
    }
    void dataPliku(const QString& path, TDateTime kiedy) {
        QFile f(path);
        // ReadWrite keeps the contents, where WriteOnly alone would cut the file to nothing. A
        // failed ASSERT leaves this helper only; the test itself goes on.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(DateTimeToQDateTime(kiedy), QFileDevice::FileModificationTime));
    }
    static QDateTime DateTimeToQDateTime(TDateTime t) {
        int y, mo, d, h, mi, se, ms;
        DecodeDateTime(t, y, mo, d, h, mi, se, ms);
        // Milliseconds are dropped, and the time is taken as local time.
        return QDateTime(QDate(y, mo, d), QTime(h, mi, se), Qt::LocalTime);
    }
};

}  // namespace

TEST(NazwaDuzejKopii, ProgramBackupAndTheBackupAroundAFile) {
    const TDateTime t = EncodeDate(2001, 3, 5) + EncodeTime(7, 8, 9, 0);
    // With a program name given, the file does not enter the backup's name. The time is padded
    // with zeros: 5 March 2001, 7:08:09 becomes 20010305_070809.
    EXPECT_EQ(NazwaDuzejKopii(QStringLiteral("Zapamiętak"), QStringLiteral("/p/zapamiat"), t),
              "qmvKopiaZapasowa_20010305_070809.cab");
    EXPECT_EQ(NazwaDuzejKopii(QString(), QStringLiteral("/p/zapamiat"), t), "_qmvKopiaZap_zapamiat_20010305_070809.cab");
    // Without a file the part between the underscores is empty, hence the two in a row.
    EXPECT_EQ(NazwaDuzejKopii(QString(), QString(), t), "_qmvKopiaZap__20010305_070809.cab");
}

TEST_F(DuzaKopia, SwitchedOffWritesOnlyTheDate) {
    daneZ(tts_Dane_Terminarza, "terminarz");
    UstawieniaKopii.WykonujDuzeKopie = false;
    // As the tests use them, the third argument asks the user first, the fourth reports the
    // outcome and the fifth starts the removal of old backups. The sixth is true where the cabinet
    // is to take in reference data as well.
    EXPECT_FALSE(DuzaKopiaZapasowa(QStringLiteral("Zapamiętak"), QString(), false, true, false, true));
    EXPECT_TRUE(kabiny().isEmpty());
    // The day is recorded although nothing was written, so the wait for the next backup starts
    // anew. The value is a whole day number, without the time.
    EXPECT_EQ(ReadSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, 0), int(clock.now()));
    EXPECT_EQ(warnings.count(), 0);
    // Declining the question does the same.
    UstawieniaKopii.WykonujDuzeKopie = true;
    warnings.answerNo();
    EXPECT_FALSE(DuzaKopiaZapasowa(QStringLiteral("Zapamiętak"), QString(), true, true, false, true));
    EXPECT_TRUE(warnings.lastText().startsWith("Pora wykonać kopię zapasową. Czy mam ją zrobić teraz?\r\n"));
    EXPECT_TRUE(kabiny().isEmpty());
}

TEST_F(DuzaKopia, ABackupIsMadeAtStartOnceItsDaysHavePassed) {
    // A fresh home: no folder chosen, no backup yet.
    UstawieniaKopii = TUstawieniaKopii();
    WczytajUstawieniaKopii();
    UstawieniaKopii.DuzeKopieCoDni = 14;
    daneZ(tts_Dane_Terminarza, "terminarz");
    const QString folder = env->dataDir() + QStringLiteral("Kopie zapasowe/");
    auto kabinyWDanych = [&] { return QDir(folder).entryList({QStringLiteral("*.cab")}, QDir::Files, QDir::Name); };
    const TDateTime start = clock.now();
    struct Dzien {
        double poDniach;
        bool kopia;
    };
    // The first start only counts; the days count from it, then from the last backup.
    for (const Dzien& d : {Dzien{0, false}, Dzien{13.4, false}, Dzien{14, true}, Dzien{14.4, false},
                           Dzien{27.4, false}, Dzien{28, true}}) {
        SCOPED_TRACE(d.poDniach);
        clock.set(start + d.poDniach);
        // Counting before the call shows that the return value and the new file agree on each day.
        const int przed = kabinyWDanych().size();
        EXPECT_EQ(PlanowanaDuzaKopia(QStringLiteral("Zapamiętak")), d.kopia);
        EXPECT_EQ(kabinyWDanych().size(), przed + (d.kopia ? 1 : 0));
    }
    EXPECT_EQ(kabinyWDanych(), (QStringList{"qmvKopiaZapasowa_20020114_120000.cab",
                                            "qmvKopiaZapasowa_20020128_120000.cab"}));
    EXPECT_EQ(nazwy(folder + kabinyWDanych()[0]), QStringList{DataFileDefaultName(tts_Dane_Terminarza)});
    // The record holds the day of the last backup, not of the last start.
    EXPECT_EQ(ReadSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, 0), int(start) + 28);
    // Quietly: no question, no report of success.
    EXPECT_EQ(warnings.count(), 0);

    // Switched off: nothing, however long ago.
    UstawieniaKopii.WykonujDuzeKopie = false;
    clock.set(start + 100);
    EXPECT_FALSE(PlanowanaDuzaKopia(QStringLiteral("Zapamiętak")));
    EXPECT_EQ(kabinyWDanych().size(), 2);
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(DuzaKopia, AScheduledBackupThatFailsIsReported) {
    // A backup recorded 30 days ago makes a new one due, so the call gets as far as writing.
    WriteSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, int(clock.now()) - 30);
    daneZ(tts_Dane_Terminarza, "terminarz");
    // A folder no cabinet can be written to.
    UstawieniaKopii.SciezkaKopiiZapasowych = QStringLiteral("/proc/");
    EXPECT_FALSE(PlanowanaDuzaKopia(QStringLiteral("Zapamiętak")));
    // Other messages may come before it, so the test fixes the last one and not their number.
    ASSERT_GE(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(), "Nie udało się wykonać kopii zapasowej!");
    EXPECT_TRUE(warnings.shown.back().systemBox);
    EXPECT_TRUE(warnings.shown.back().information);  // a report: OK alone
    // Asked for by the user, the failure is told the same way.
    warnings.clear();
    EXPECT_FALSE(DuzaKopiaZapasowa(QStringLiteral("Zapamiętak"), QString(), false, true, false, true));
    ASSERT_GE(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(), "Nie udało się wykonać kopii zapasowej!");
    EXPECT_TRUE(warnings.shown.back().systemBox);
    EXPECT_TRUE(warnings.shown.back().information);
}

// A restore that cannot be finished at the start is told with OK alone, naming the file; its
// data keep waiting.
TEST_F(DuzaKopia, ARestoreThatCannotBeFinishedIsToldWithOkAlone) {
    const QString cel = dane(tts_Dane_Terminarza);
    // A file cannot replace the folder that stands at its path, which makes the second phase fail.
    ASSERT_TRUE(QDir().mkpath(cel));  // a folder where the file should be
    const QString oczekujacy = writeFile(PlikOczekujacy(cel), "dane z kopii");
    // The entry is written by hand as the first phase would leave it: the value name is the target
    // path and its content the waiting file.
    ASSERT_TRUE(WriteRegString(HKCU, QmvRegKey + QStringLiteral("\\") + SekcjaKopii + QStringLiteral("\\Odtwarzanie"),
                               cel, oczekujacy));
    // Makes sure the entry is found; otherwise DokonczOdtwarzanie() would have nothing to do and
    // the failure would go untested.
    ASSERT_EQ(OczekujaceOdtworzenia().size(), 1u);
    DokonczOdtwarzanie();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.lastText().startsWith("!Nie udało się odtworzyć danych z kopii zapasowej:\r\n" + cel + "\r\n"))
        << warnings.lastText().toStdString();
    EXPECT_TRUE(warnings.shown[0].information);
    EXPECT_EQ(readFile(oczekujacy), "dane z kopii");
}

// An empty data folder: no cabinet, no backup recorded; asked for, the user is told why.
TEST_F(DuzaKopia, NothingToBackUpWritesNoCabinet) {
    const int dawno = int(clock.now()) - 30;
    WriteSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, dawno);
    // Kept for comparison, since a run without data must not change what counts as the last
    // backup.
    const QString poprzednia = OstatniaDuzaKopia();
    LogCapture log;
    EXPECT_FALSE(DuzaKopiaZapasowa(QStringLiteral("Zapamiętak"), QString(), false, true, false, true));
    EXPECT_TRUE(kabiny().isEmpty());
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(),
              "Nie wykonano kopii zapasowej - nie ma jeszcze żadnych plików danych do skopiowania.\r\n" +
                  env->dataDir());
    EXPECT_TRUE(warnings.shown[0].information);  // OK alone
    // At start it says nothing.
    warnings.clear();
    // The record is still 30 days old, so the scheduled backup is due here and ends for lack of
    // data, not because of the date.
    EXPECT_FALSE(PlanowanaDuzaKopia(QStringLiteral("Zapamiętak")));
    EXPECT_TRUE(kabiny().isEmpty());
    EXPECT_TRUE(QDir(env->dataDir() + QStringLiteral("Kopie zapasowe/")).entryList({QStringLiteral("*.cab")}).isEmpty());
    EXPECT_EQ(warnings.count(), 0);
    // One line for each of the two attempts: the quiet one leaves its trace in the log alone.
    EXPECT_EQ(log.of(QStringLiteral("qmv.konserwacja"), QtInfoMsg).size(), 2u);
    // Nothing recorded as made.
    EXPECT_EQ(OstatniaDuzaKopia(), poprzednia);
    // Unlike a refusal by the user, a run without data leaves the old day, so the next start tries
    // again.
    EXPECT_EQ(ReadSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, 0), dawno);
    EXPECT_EQ(ReadSettingString(SekcjaOstatniejKopii, WartoscKopiaZapasowa, QString()), QString());
}

TEST_F(DuzaKopia, AProgramBackupHoldsTheFileThenTheDataReadBackByCabextract) {
    // The program file is passed as the second argument and goes into the cabinet ahead of the
    // data.
    const QString program = writeFile(env->programDir() + QStringLiteral("zapamiat"), "program file");
    daneZ(tts_Dane_Terminarza, QByteArray(30000, 't'));
    daneZ(tts_Kontakty_Terminarza, "kontakty");
    daneZ(tts_Uzytkownicy, "użytkownicy");
    daneZ(tts_Banki, "banki");  // reference data
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("Zapamiętak"), program, false, true, false, true));
    const QString kabina = kopie() + QStringLiteral("qmvKopiaZapasowa_20011231_120000.cab");
    EXPECT_EQ(kabiny(), QStringList{QFileInfo(kabina).fileName()});
    // After the program come the data files in an order of their own, neither by name nor as they
    // were created above: Użytkownicy.dat was written third and stands before Dane Terminarza.dat.
    EXPECT_EQ(nazwy(kabina), (QStringList{"zapamiat", "Użytkownicy.dat", "Dane Terminarza.dat",
                                          "Kontakty Terminarza.dat", "banki.dat"}));
    EXPECT_EQ(OstatniaDuzaKopia(), kabina);
    EXPECT_EQ(ReadSettingString(SekcjaOstatniejKopii, WartoscKopiaZapasowa, QString()), kabina);
    EXPECT_EQ(ReadSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, 0), int(clock.now()));
    ASSERT_EQ(warnings.count(), 1);
    // The size is divided by 1000 as an integer, so a kB is a thousand bytes here and the rest is
    // cut off.
    EXPECT_EQ(warnings.lastText(), "Kopia zapasowa została wykonana pomyślnie.\r\n" + kabina + "\r\n- zajmuje: " +
                                       QString::number(QFileInfo(kabina).size() / 1000) + " kB");
    EXPECT_TRUE(warnings.shown[0].systemBox);
    EXPECT_TRUE(warnings.shown[0].information);  // a report: OK alone

    // Read back by another implementation, byte for byte.
    const QString out = env->root() + QStringLiteral("/cabextract");
    QProcess p;
    p.start(QStringLiteral("cabextract"), {QStringLiteral("-q"), QStringLiteral("-d"), out, kabina});
    // If cabextract is not installed the process does not start, waitForFinished() returns false
    // and the test stops here.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_EQ(readFile(out + QStringLiteral("/zapamiat")), "program file");
    EXPECT_EQ(readFile(out + QStringLiteral("/Dane Terminarza.dat")), QByteArray(30000, 't'));
    EXPECT_EQ(readFile(out + QStringLiteral("/Użytkownicy.dat")), "użytkownicy");

    // The log, in the data folder as every log for people, UTF-8 lines ending in LF.
    const QStringList log = QString::fromUtf8(readFile(env->dataDir() + PlikRaportuKopii))
                                .split(u'\n', Qt::SkipEmptyParts);
    // One backup writes three lines: the path before the work, then its start and its end. The
    // test with the taken name relies on the path coming first.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], "31-12-2001 12:00:00 - Diruri: " + kabina);
    EXPECT_EQ(log[1], "31-12-2001 12:00:00 - Diruri: START");
    EXPECT_EQ(log[2], "31-12-2001 12:00:00 - Diruri: CREATED");
}

TEST_F(DuzaKopia, ASecondBackupInTheSameSecondGetsARandomNumber) {
    daneZ(tts_Dane_Terminarza, "x");
    // Two numbers are enough, because a number is drawn when the plain name is taken: the first
    // backup draws none, the second gets 7 and the third 42. A further draw would read from an
    // empty deque.
    std::deque<int> liczby = {7, 42};
    UstawLosowanie([&] {
        const int l = liczby.front();
        liczby.pop_front();
        return l;
    });
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, false, false, false));
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, false, false, false));
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, false, false, false));
    // The list is sorted as text: the full stop comes before digits, and 42 before 7. In order of
    // writing the last two stand the other way round.
    EXPECT_EQ(kabiny(), (QStringList{"qmvKopiaZapasowa_20011231_120000.cab", "qmvKopiaZapasowa_20011231_12000042.cab",
                                     "qmvKopiaZapasowa_20011231_1200007.cab"}));
    // The backup of the data alone leaves the reference data out.
    daneZ(tts_Kody_Pocztowe, "kody");
    ASSERT_TRUE(DuzaKopiaZapasowa(QString(), QString(), false, false, false, false));
    // With neither a program name nor a file the backup has the other prefix, so its name is free
    // within the same second and needs no number.
    const QString sama = kopie() + QStringLiteral("_qmvKopiaZap__20011231_120000.cab");
    EXPECT_EQ(nazwy(sama), QStringList{"Dane Terminarza.dat"});
}

// An old backup that cannot be removed is reported, with OK alone.
TEST_F(DuzaKopia, AnOldBackupThatCannotBeRemovedIsReportedWithOkAlone) {
    const QString stara = writeFile(kopie() + QStringLiteral("qmvKopiaZapasowa_20011201_120000.cab"), "a");
    // The date is set before the file becomes read-only, because dataPliku opens it for writing.
    dataPliku(stara, int(clock.now()) - 30);
    ASSERT_TRUE(qmvfs::setAttributes(stara, qmvfs::faReadOnly));
    UstawieniaKopii.KasujDuzeKopiePoDniach = 21;
    // Automatic removal asks nothing, so the single message counted below is the failure.
    UstawieniaKopii.KasujDuzeKopieAutomatycznie = true;
    UsunStareDuzeKopie(kopie(), QString());
    EXPECT_TRUE(QFileInfo::exists(stara));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Nie udało się usunąć pliku!\r\nqmvKopiaZapasowa_20011201_120000.cab"));
    EXPECT_TRUE(warnings.shown[0].systemBox);
    EXPECT_TRUE(warnings.shown[0].information);
}

TEST_F(DuzaKopia, TheCleanUpRemovesOldProgramBackupsOnly) {
    // Some data must exist, as an empty data folder would end the backup early.
    daneZ(tts_Dane_Terminarza, "x");
    // Ages count from today's midnight.
    const TDateTime dzis = int(clock.now());
    const QString stara = writeFile(kopie() + QStringLiteral("qmvKopiaZapasowa_20011201_120000.cab"), QByteArray(3000, 'a'));
    const QString mloda = writeFile(kopie() + QStringLiteral("qmvKopiaZapasowa_20011215_120000.cab"), "b");
    const QString wokol = writeFile(kopie() + QStringLiteral("_qmvKopiaZap__20011101_120000.cab"), "c");
    // Capital letters in the name and the ending must not hide an old backup from the clean-up.
    const QString duza = writeFile(kopie() + QStringLiteral("QMVKOPIA_inna.CAB"), QByteArray(2500, 'd'));
    // At a limit of 21 days the file of exactly 21 days is old enough and the one of 20 days
    // stays. The 60-day file stays because of its prefix: it is a backup made around a file, not
    // one of the program.
    dataPliku(stara, dzis - 21);
    dataPliku(mloda, dzis - 20);
    dataPliku(wokol, dzis - 60);
    dataPliku(duza, dzis - 30);
    UstawieniaKopii.KasujDuzeKopiePoDniach = 21;

    // Asked about each: keep the first, remove the second.
    UstawieniaKopii.KasujDuzeKopieAutomatycznie = false;
    UstawieniaKopii.KasujDuzeKopieZapytaj = true;
    // Answers are used up in the order of the messages. The success report takes the first one, so
    // without it the No would go to the wrong message.
    warnings.answerYes();  // the success message
    warnings.answerNo();
    warnings.answerYes();
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, true, true, false));
    // The success report, two questions and the closing summary.
    ASSERT_EQ(warnings.count(), 4) << warnings.texts().join("\n").toStdString();
    EXPECT_TRUE(warnings.texts()[1].startsWith("Czy mam usunąć starą, zapewne zbędną kopię zapasową?\r\nnazwa pliku: "));
    // Which of the two old files is asked about first is left open. If stara is still there, duza
    // was the one removed.
    const int usunieto = QFileInfo::exists(stara) ? 1 : 0;
    // Each call adds 1 for a file that exists, so exactly one of the two has to remain.
    EXPECT_EQ(QFileInfo::exists(stara) + QFileInfo::exists(duza), 1);
    // The space is counted in thousands of bytes, rounded down: duza with 2500 bytes gives 2 kB,
    // stara with 3000 gives 3.
    EXPECT_EQ(warnings.texts()[3], QStringLiteral("Usunąłem stare, niepotrzebne kopie zapasowe.\r\nLiczba usuniętych "
                                                  "plików: 1\r\nZaoszczędziłem ogółem: %1 kB")
                                       .arg(usunieto ? 2 : 3));
    EXPECT_FALSE(warnings.shown[1].information);  // a question keeps its Anuluj
    EXPECT_TRUE(warnings.shown[3].information);   // a report: OK alone
    EXPECT_TRUE(QFileInfo::exists(mloda));
    EXPECT_TRUE(QFileInfo::exists(wokol));

    // Automatic: no question, the one just written stays.
    UstawieniaKopii.KasujDuzeKopieAutomatycznie = true;
    warnings.clear();
    // One second more gives the new backup a name of its own, so no random number is needed.
    clock.advanceMs(1000);
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, false, true, false));
    EXPECT_FALSE(QFileInfo::exists(stara));
    EXPECT_FALSE(QFileInfo::exists(duza));
    EXPECT_TRUE(QFileInfo::exists(mloda));
    EXPECT_TRUE(QFileInfo::exists(wokol));
    EXPECT_TRUE(QFileInfo::exists(OstatniaDuzaKopia()));
    // The success report is switched off by the fourth argument, which leaves the summary as the
    // one message.
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.lastText().contains("Liczba usuniętych plików: 1"));
}

// A file that takes the backup's name while the backup is prepared (here a link in the folder
// whose target the backup's log line makes) is told with OK alone, naming it; nothing of it
// is touched and no backup is recorded.
TEST_F(DuzaKopia, ANameTakenWhileTheBackupIsPreparedIsToldWithOkAlone) {
    daneZ(tts_Dane_Terminarza, "x");
    const QString kabina = kopie() + QStringLiteral("qmvKopiaZapasowa_20011231_120000.cab");
    const QString log = env->dataDir() + PlikRaportuKopii;
    ASSERT_FALSE(QFileInfo::exists(log));
    // The link points to a log that does not exist yet, and QFileInfo::exists() follows links, so
    // the name still looks free. Writing the first log line creates the target, and from then on
    // the same name counts as taken.
    ASSERT_TRUE(QFile::link(log, kabina));
    const QString ostatnia = OstatniaDuzaKopia();
    EXPECT_FALSE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, true, false, false));
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(warnings.lastText(), "Nie mogę wykonać kopii - plik istnieje.\r\n" + kabina);
    EXPECT_TRUE(warnings.shown[0].information);
    EXPECT_EQ(QFileInfo(kabina).symLinkTarget(), log);
    // The path line alone: the refusal comes after it and before START is logged.
    EXPECT_EQ(readFile(log), "31-12-2001 12:00:00 - Diruri: " + kabina.toUtf8() + "\n");
    EXPECT_EQ(OstatniaDuzaKopia(), ostatnia);
}

// A restore whose waiting file the settings store refuses to record (a file size limit it
// cannot grow under) is told with OK alone, naming the backup and the cause; the waiting
// file is removed and the data stay as they are.
TEST_F(DuzaKopia, ARestoreTheSettingsCannotRecordIsToldWithOkAlone) {
    const QString plik = daneZ(tts_Dane_Terminarza, "stan z kopii");
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, false, false, false));
    const QString kabina = OstatniaDuzaKopia();
    // The data now differ from the backup, so the last check can tell whether the restore touched
    // them.
    writeFile(plik, "stan obecny");
    clock.advanceMs(60000);
    ModalScript s([&](QDialog& d) {
        // A cast to a reference throws std::bad_cast if another dialog opens, so the script cannot
        // press a button in the wrong one.
        auto& f = dynamic_cast<TqmvSelectForm&>(d);
        f.SelectList->SetItemIndex(0);
        f.okbtn->click();
        return f.result();
    });
    warnings.answerYes();  // "Czy spróbować odtworzyć..."
    {
        // The limit covers the restore call alone and ends with the block, so the checks and later
        // files are written without it.
        const FileSizeLimit limit(400);  // the data file fits; the store's pages do not
        EXPECT_FALSE(OdtworzZKopii(kabina));
    }
    ASSERT_GE(warnings.count(), 2);
    // The message has three lines in a fixed order: the failure, the backup's path and the cause.
    EXPECT_EQ(warnings.lastText(), "Nie udało się odtworzyć danych z kopii zapasowej!\r\n" + kabina +
                                       "\r\nNie mogłem zapisać w ustawieniach programu, który plik odtworzyć przy "
                                       "następnym uruchomieniu.");
    EXPECT_TRUE(warnings.shown.back().information);
    EXPECT_TRUE(OczekujaceOdtworzenia().empty());
    EXPECT_FALSE(QFileInfo::exists(PlikOczekujacy(plik)));
    EXPECT_EQ(readFile(plik), "stan obecny");
}

TEST_F(DuzaKopia, TheRestoreListInMaskOrderWithEscapedPaths) {
    writeFile(kopie() + QStringLiteral("_qmvKopiaZap__20011101_120000.cab"), "a");
    writeFile(kopie() + QStringLiteral(" qmvKopiaZapasowa_x.cab"), "b");
    writeFile(kopie() + QStringLiteral("qmvKopiaZapasowa_<b>.cab"), "c");
    writeFile(kopie() + QStringLiteral("inna.cab"), "d");
    // A folder whose name fits the mask must not be listed as a backup.
    QDir().mkpath(kopie() + QStringLiteral("qmvKopiaFolder.cab"));
    // The files are dated by the fake clock; their real dates would not give "dzisiaj" in the
    // line.
    for (const QString& n : QDir(kopie()).entryList(QDir::Files)) dataPliku(kopie() + n, clock.now());
    const auto lista = ListaKopii(kopie());
    ASSERT_EQ(lista.size(), 3u);
    // By plain text order the name with the leading space would come first. The list goes mask by
    // mask instead, and inna.cab fits none of them.
    EXPECT_EQ(lista[0].sciezka, kopie() + "qmvKopiaZapasowa_<b>.cab");
    EXPECT_EQ(lista[1].sciezka, kopie() + " qmvKopiaZapasowa_x.cab");
    EXPECT_EQ(lista[2].sciezka, kopie() + "_qmvKopiaZap__20011101_120000.cab");
    // The path itself stays raw, but in the HTML line its angle brackets are escaped, in the text
    // and the link alike; otherwise <b> would be read as bold type.
    const QString s = kopie() + "qmvKopiaZapasowa_&lt;b&gt;.cab";
    EXPECT_EQ(lista[0].linia, s + "<br><b>dzisiaj, 1 B</b><z>" + s + "</z> <a href=\"" + s +
                                  "\">Odtwórz z tej kopii</a>");
    EXPECT_EQ(NaglowekListyKopii(kopie()), "Kopie zapasowe dostępne w <b>" + kopie());
}

TEST_F(DuzaKopia, ARestoreKeepsTheCurrentFileAndPutsTheChosenOneBackAtTheNextStart) {
    const QString plik = daneZ(tts_Dane_Terminarza, "stan z kopii");
    daneZ(tts_Kontakty_Terminarza, "kontakty z kopii");
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, false, false, false));
    const QString kabina = OstatniaDuzaKopia();
    writeFile(plik, "stan obecny");
    // One minute later the backup made during the restore is named 120100 and does not clash with
    // 120000.
    clock.advanceMs(60000);

    QStringList pokazane;
    ModalScript s([&](QDialog& d) {
        auto& f = dynamic_cast<TqmvSelectForm&>(d);
        for (int i = 0; i < f.SelectList->Count(); ++i) pokazane << f.SelectList->ItemText(i);
        // Item 1 is the contacts file. Taking the second of two shows that the choice is followed
        // and that the first file is left alone.
        f.SelectList->SetItemIndex(1);
        f.okbtn->click();
        return f.result();
    });
    warnings.answerYes();  // "Czy spróbować odtworzyć..."
    ASSERT_TRUE(OdtworzZKopii(kabina));
    ASSERT_EQ(pokazane.size(), 2);
    EXPECT_TRUE(pokazane[1].startsWith("<b>Kontakty Terminarza.dat</b><br>    "));
    // "kontakty z kopii" is 16 bytes long, the size shown in the list.
    EXPECT_TRUE(pokazane[1].endsWith(" - 16 B<br>     <a href=\"Kontakty Terminarza.dat\">Odtwórz...</a>"));
    // The question, the safety backup of the data as they are, the notice to start again.
    ASSERT_EQ(warnings.count(), 3);
    EXPECT_TRUE(warnings.texts()[0].startsWith("Czy spróbować odtworzyć dane z kopii zapasowej?"));
    EXPECT_TRUE(warnings.texts()[1].startsWith("Kopia zapasowa została wykonana pomyślnie.\r\n" + kopie() +
                                               "_qmvKopiaZap__20011231_120100.cab"));
    EXPECT_TRUE(warnings.texts()[2].contains("przy następnym uruchomieniu"));
    EXPECT_FALSE(warnings.shown[0].information);
    EXPECT_TRUE(warnings.shown[1].information);  // reports: OK alone
    EXPECT_TRUE(warnings.shown[2].information);
    // The backup made before the restore takes in both present data files, not just the one
    // chosen.
    EXPECT_EQ(nazwy(kopie() + "_qmvKopiaZap__20011231_120100.cab"),
              (QStringList{"Dane Terminarza.dat", "Kontakty Terminarza.dat"}));
    // Nothing the running program holds is touched yet.
    EXPECT_EQ(readFile(plik), "stan obecny");
    // The program may still save its data while closing. That later state is what the second phase
    // has to keep aside.
    writeFile(dane(tts_Kontakty_Terminarza), "kontakty zapisane przy zamykaniu");

    warnings.clear();
    // Plays the next start: the present file is kept under a name beginning with "Kopia" and the
    // waiting one takes its place.
    DokonczOdtwarzanie();
    EXPECT_EQ(readFile(dane(tts_Kontakty_Terminarza)), "kontakty z kopii");
    EXPECT_EQ(readFile(env->dataDir() + "Kopia Kontakty Terminarza.dat"), "kontakty zapisane przy zamykaniu");
    // The file that was not chosen keeps its present contents, although the backup holds an older
    // state of it.
    EXPECT_EQ(readFile(plik), "stan obecny");
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.lastText().startsWith("Dane zostały odtworzone z kopii zapasowej:"));
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    // Done once only.
    warnings.clear();
    // The first run cleared the record, so a second start must neither restore again nor show a
    // message.
    DokonczOdtwarzanie();
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_TRUE(OczekujaceOdtworzenia().empty());
}

TEST_F(DuzaKopia, ADamagedOrHostileBackupRestoresNothing) {
    const QString plik = daneZ(tts_Dane_Terminarza, "stan obecny");
    // Not a cabinet at all.
    const QString zla = writeFile(kopie() + QStringLiteral("qmvKopiaZapasowa_zla.cab"), "to nie jest kabina");
    // Sets the answer for messages with none queued, so the questions in the three parts below are
    // agreed to.
    warnings.defaultAnswer = mrOK;
    EXPECT_FALSE(OdtworzZKopii(zla));
    EXPECT_TRUE(warnings.lastText().startsWith("Nie mogę odczytać tej kopii zapasowej"));
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone

    // A cabinet whose data were damaged after it was written.
    TCABFile c;
    c.CABFile = kopie() + QStringLiteral("qmvKopiaZapasowa_uszkodzona.cab");
    QByteArray duzo;
    for (int i = 0; i < 50000; ++i) duzo += char('a' + (i * 31) % 26);
    // The source lies outside the data folder but bears the name of a data file, because the name
    // is what a restore goes by.
    c.CABFileContents.Add().Name = writeFile(env->root() + QStringLiteral("/src/Dane Terminarza.dat"), duzo);
    ASSERT_TRUE(c.CreateCAB());
    QByteArray b = readFile(c.CABFile);
    // One bit is flipped near the end, behind the names, so the file can still be listed and
    // chosen; the damage shows when it is extracted.
    b[b.size() - 30] = char(b[b.size() - 30] ^ 0x40);
    writeFile(c.CABFile, b);
    // The script stays in force to the end of the test, so it would also answer a dialog opened
    // for the third cabinet.
    ModalScript s([&](QDialog& d) {
        auto& f = dynamic_cast<TqmvSelectForm&>(d);
        f.SelectList->SetItemIndex(0);
        f.okbtn->click();
        return f.result();
    });
    warnings.clear();
    EXPECT_FALSE(OdtworzZKopii(c.CABFile));
    EXPECT_TRUE(warnings.lastText().startsWith("Nie udało się odtworzyć danych z kopii zapasowej!"));
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    // A failed extraction must not leave an entry that the next start would try to carry out.
    EXPECT_TRUE(OczekujaceOdtworzenia().empty());

    // A name with a folder in it is no data file of ours.
    c.CABFile = kopie() + QStringLiteral("qmvKopiaZapasowa_obca.cab");
    // The source is the same, but the entry is now stored with ".." before its name. CreateCAB()
    // writes a new, undamaged cabinet, so a refusal can only come from the name.
    c.CABFileContents[0].RelPath = QStringLiteral("..");
    ASSERT_TRUE(c.CreateCAB());
    warnings.clear();
    EXPECT_FALSE(OdtworzZKopii(c.CABFile));
    EXPECT_TRUE(warnings.lastText().contains("nie jest plikiem danych naszych programów"));
    EXPECT_TRUE(OczekujaceOdtworzenia().empty());
    EXPECT_EQ(readFile(plik), "stan obecny");
    // This is where the stored name would lead from the backup folder.
    EXPECT_FALSE(QFileInfo::exists(kopie() + QStringLiteral("../Dane Terminarza.dat")));
}
