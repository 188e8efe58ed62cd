#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "base/DataFileKinds.h"
#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvPaths.h"

class DataFileKindsTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        InstallDontShowAgainReader();
    }
    void TearDown() override {
        SetDontShowAgainReader(nullptr);
        qmvpaths::setCurrentDir(QString());
        QmvTest::TearDown();
    }
    QString remembered(TDataFileKind kind) {
        return ReadRegValue(HKLM, "Software\\QMV\\ścieżki", DataFileKindName(kind), "<brak klucza>");
    }
    QString question(const QString& found) {
        return found + ": Znalazłem plik z danymi. Czy mam go otworzyć?\r\n"
                       "Ten plik znajduje się w nieoczekiwanej lokalizacji. Prawdopodobnie jednak zawiera "
                       "potrzebne dane.\r\n"
                       "Naciśnij OK, aby otworzyć tę bazę. Naciśnij Anuluj, aby zostawić ten plik w spokoju i "
                       "wybrać inną lokalizację dla nowej, pustej bazy.";
    }
};

TEST(DataFileKindsTable, NamesAndReferenceKinds) {
    EXPECT_EQ(DataFileKindName(tts_Brak), "tts_Brak");
    EXPECT_EQ(DataFileDefaultName(tts_Brak), "ttsBrak.dat");
    EXPECT_EQ(DataFileKindName(tts_Dane_Terminarza), "tts_Dane_Terminarza");
    EXPECT_EQ(DataFileDefaultName(tts_Uzytkownicy), "Użytkownicy.dat");
    EXPECT_EQ(DataFileDefaultName(tts_Groszownik), "Domowa Kasa.gw");
    EXPECT_EQ(DataFileKindName(tts_WZtki), "tts_WZtki");
    EXPECT_EQ(DataFileDefaultName(tts_Nowy_DialupItems), "Połączenia Dial-Up.dat");
    int reference = 0;
    for (int k = 0; k < DataFileKindCount; ++k) {
        EXPECT_FALSE(DataFileKindName(TDataFileKind(k)).isEmpty());
        reference += IsReferenceDataKind(TDataFileKind(k));
    }
    EXPECT_EQ(reference, 5);
    for (TDataFileKind k : ReferenceDataKinds) EXPECT_TRUE(IsReferenceDataKind(k));
}

TEST_F(DataFileKindsTest, DefaultDataDirKeepsTheProgramFolderAsItIs) {
    qunsetenv("QMV_DATA_DIR");
    const QString prog = env->root() + "/Prog/";
    QDir().mkpath(prog);
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(prog));
    EXPECT_EQ(DefaultDataDir(), prog);
    const QString file = writeFile(prog + "Dane Terminarza.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Dane_Terminarza, "Dane Terminarza.dat"), file);
    EXPECT_EQ(remembered(tts_Dane_Terminarza), file);
    // A program run from the desktop keeps its data in the documents folder.
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(env->home() + "/Desktop"));
    EXPECT_EQ(DefaultDataDir(), env->home() + "/Documents/");
    // QMV_DATA_DIR wins over both.
    qputenv("QMV_DATA_DIR", QFile::encodeName(env->dataDir()));
    EXPECT_EQ(DefaultDataDir(), env->dataDir());
}

TEST_F(DataFileKindsTest, FileInTheDefaultFolderIsFoundAndRemembered) {
    EXPECT_EQ(remembered(tts_Wzorce), "<brak klucza>");
    const QString file = writeFile(env->dataDir() + "Wzorce.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), file);
    EXPECT_EQ(remembered(tts_Wzorce), file);
    EXPECT_EQ(warnings.count(), 0);
    // A file made on Windows in another letter case is found under its own spelling.
    const QString other = writeFile(env->dataDir() + "TOWARY.DAT", "x");
    EXPECT_EQ(LocateDataFile(tts_Towary, "towary.dat"), other);
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(DataFileKindsTest, RememberedPathWins) {
    const QString elsewhere = writeFile(env->root() + "/gdzies/Moje Wzorce.dat", "x");
    WriteRegString(HKLM, "Software\\QMV\\ścieżki", "tts_Wzorce", elsewhere);
    writeFile(env->dataDir() + "Wzorce.dat", "x");
    writeFile(env->dataDir() + "Moje Wzorce.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), elsewhere);
    // Its folder gone: the default folder with the remembered name, remembered again.
    QDir(env->root() + "/gdzies").removeRecursively();
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), env->dataDir() + "Moje Wzorce.dat");
    EXPECT_EQ(remembered(tts_Wzorce), env->dataDir() + "Moje Wzorce.dat");
    EXPECT_EQ(warnings.count(), 0);
    // No file of the remembered name there: the search finds the default name and asks.
    QFile::remove(env->dataDir() + "Moje Wzorce.dat");
    warnings.answerNo();
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), env->dataDir() + "Wzorce.dat");
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(DataFileKindsTest, FileFoundElsewhereIsTakenOnlyWhenTheUserAgrees) {
    const QString found = writeFile(env->home() + "/Documents/stare/Kontakty Terminarza.dat", "x");
    // "&Nie": the default folder and name, remembered.
    warnings.answerNo();
    EXPECT_EQ(LocateDataFile(tts_Kontakty_Terminarza, "x.dat"), env->dataDir() + "Kontakty Terminarza.dat");
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(), question(found));
    EXPECT_TRUE(warnings.shown[0].useDontShowAgain);
    EXPECT_EQ(warnings.shown[0].key, "qmvregZnalazlemPlikGdzieIndziej");
    EXPECT_EQ(remembered(tts_Kontakty_Terminarza), env->dataDir() + "Kontakty Terminarza.dat");
    // "&Tak": the found file.
    warnings.answerYes();
    EXPECT_EQ(LocateDataFile(tts_Kontakty_Terminarza, "x.dat"), found);
    EXPECT_EQ(remembered(tts_Kontakty_Terminarza), found);
    EXPECT_EQ(warnings.count(), 2);
}

TEST_F(DataFileKindsTest, DontShowAgainTakesTheFoundFileWithoutAsking) {
    WriteSettingBool("DontShowAgain", "qmvregZnalazlemPlikGdzieIndziej", true);
    const QString found = writeFile(qmvpaths::makerDir() + "Kursy walut.dat", "x");
    EXPECT_EQ(LocateDataFile(ttsKursyWalut, ""), found);
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(DataFileKindsTest, SearchOrder) {
    // The current folder first (its path in front), then the listed folders, then sub-folders.
    const QString cur = env->root() + "/biezacy/";
    writeFile(cur + "ttsBrak.dat", "cur");
    writeFile(env->programDir() + "ttsBrak.dat", "program");
    writeFile(env->home() + "/Documents/a/ttsBrak.dat", "documents/a");
    qmvpaths::setCurrentDir(cur);
    warnings.answerYes();
    EXPECT_EQ(LocateDataFile(tts_Brak, ""), cur + "ttsBrak.dat");
    EXPECT_EQ(warnings.lastText(), question(cur + "ttsBrak.dat"));
    // Kind 0 is remembered like any other.
    EXPECT_EQ(remembered(tts_Brak), cur + "ttsBrak.dat");
    DeleteRegKey(HKLM, "Software\\QMV\\ścieżki");
    QFile::remove(cur + "ttsBrak.dat");
    warnings.answerYes();
    EXPECT_EQ(LocateDataFile(tts_Brak, ""), env->programDir() + "ttsBrak.dat");
    DeleteRegKey(HKLM, "Software\\QMV\\ścieżki");
    QFile::remove(env->programDir() + "ttsBrak.dat");
    warnings.answerYes();
    EXPECT_EQ(LocateDataFile(tts_Brak, ""), env->home() + "/Documents/a/ttsBrak.dat");
    // The parent of the program folder is searched too.
    DeleteRegKey(HKLM, "Software\\QMV\\ścieżki");
    QFile::remove(env->home() + "/Documents/a/ttsBrak.dat");
    writeFile(env->root() + "/ttsBrak.dat", "parent");
    warnings.answerYes();
    EXPECT_EQ(LocateDataFile(tts_Brak, ""), env->root() + "/ttsBrak.dat");
}

TEST_F(DataFileKindsTest, NothingFoundGivesTheDefaultPath) {
    EXPECT_EQ(LocateDataFile(tts_Faktury, "f.dat"), env->dataDir() + "Faktury.dat");
    EXPECT_EQ(remembered(tts_Faktury), env->dataDir() + "Faktury.dat");
    // Without the default folder nothing is remembered.
    DeleteRegKey(HKLM, "Software\\QMV\\ścieżki");
    qputenv("QMV_DATA_DIR", QFile::encodeName(env->root() + "/nie-ma/"));
    EXPECT_EQ(LocateDataFile(tts_Faktury, "f.dat"), env->root() + "/nie-ma/Faktury.dat");
    EXPECT_EQ(remembered(tts_Faktury), "<brak klucza>");
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(DataFileKindsTest, UnopenableKeyUsesTheCallersName) {
    const QString mine = writeFile(env->root() + "/moje/Moje.dat", "x");
    qputenv("QMV_REGISTRY", QFile::encodeName(writeFile(env->dataDir() + "plik", "x") + "/registry.sqlite"));
    EXPECT_EQ(LocateDataFile(tts_Wzorce, mine), mine);
    // A bare name of the caller is looked for in the default folder.
    const QString inData = writeFile(env->dataDir() + "Moje.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Moje.dat"), inData);
    EXPECT_EQ(warnings.count(), 0);
}
