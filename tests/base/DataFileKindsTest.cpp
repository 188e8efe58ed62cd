#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "base/DataFileKinds.h"
#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvPaths.h"

// The locator as the user meets it: no QMV_DATA_DIR, so the data folder is the user's own,
// $XDG_DATA_HOME/QMV, and paths are remembered.
class DataFileKindsTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        InstallDontShowAgainReader();
        qunsetenv("QMV_DATA_DIR");
        QDir().mkpath(data());
    }
    QString data() const { return env->home() + "/.local/share/QMV/"; }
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

// The program's folder is the data folder only where the installer put the program and
// recorded it: a folder the program merely runs from (a build folder) never is.
TEST_F(DataFileKindsTest, DefaultDataDirIsTheUsersDataFolderUnlessTheProgramWasInstalled) {
    const QString prog = env->root() + "/Prog/";
    QDir().mkpath(prog);
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(prog));
    EXPECT_FALSE(ProgramFolderInstalled());
    EXPECT_EQ(DefaultDataDir(), data());
    writeFile(prog + "Dane Terminarza.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Towary, ""), data() + "Towary.dat");

    // Installed there (the installer records its target folder): the program's folder, as it is.
    WriteRegString(HKCU, QmvRegKey, "Czcionki", prog);
    EXPECT_TRUE(ProgramFolderInstalled());
    EXPECT_EQ(DefaultDataDir(), prog);
    EXPECT_EQ(LocateDataFile(tts_Dane_Terminarza, "Dane Terminarza.dat"), prog + "Dane Terminarza.dat");
    EXPECT_EQ(remembered(tts_Dane_Terminarza), prog + "Dane Terminarza.dat");
    // Installed somewhere else.
    WriteRegString(HKCU, QmvRegKey, "Czcionki", env->root() + "/Inny/");
    EXPECT_EQ(DefaultDataDir(), data());
    // Installed on the desktop: the documents folder.
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(env->home() + "/Desktop"));
    WriteRegString(HKCU, QmvRegKey, "Czcionki", env->home() + "/Desktop");
    EXPECT_EQ(DefaultDataDir(), env->home() + "/Documents/");
    // QMV_DATA_DIR wins over all of them.
    qputenv("QMV_DATA_DIR", QFile::encodeName(env->dataDir()));
    EXPECT_EQ(DefaultDataDir(), env->dataDir());
    EXPECT_EQ(warnings.count(), 0);
}

// QMV_DATA_DIR wins over a remembered path, searches nowhere else, asks nothing and leaves the
// remembered paths as they were.
TEST_F(DataFileKindsTest, DataFolderNamedForTheRunWinsOverRememberedPaths) {
    const QString elsewhere = writeFile(env->root() + "/gdzies/Wzorce.dat", "x");
    WriteRegString(HKLM, "Software\\QMV\\ścieżki", "tts_Wzorce", elsewhere);
    writeFile(env->home() + "/Documents/Towary.dat", "x");
    qputenv("QMV_DATA_DIR", QFile::encodeName(env->dataDir()));
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), env->dataDir() + "Wzorce.dat");
    EXPECT_EQ(LocateDataFile(tts_Towary, "Towary.dat"), env->dataDir() + "Towary.dat");
    const QString inData = writeFile(env->dataDir() + "KURSY WALUT.DAT", "x");
    EXPECT_EQ(LocateDataFile(ttsKursyWalut, ""), inData);
    EXPECT_EQ(remembered(tts_Wzorce), elsewhere);
    EXPECT_EQ(remembered(tts_Towary), "");
    EXPECT_FALSE(DataFilePathRemembered(tts_Wzorce));
    EXPECT_EQ(warnings.count(), 0);
    qunsetenv("QMV_DATA_DIR");
    EXPECT_TRUE(DataFilePathRemembered(tts_Wzorce));
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), elsewhere);
}

TEST_F(DataFileKindsTest, FileInTheDefaultFolderIsFoundAndRemembered) {
    EXPECT_EQ(remembered(tts_Wzorce), "<brak klucza>");
    const QString file = writeFile(data() + "Wzorce.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), file);
    EXPECT_EQ(remembered(tts_Wzorce), file);
    EXPECT_EQ(warnings.count(), 0);
    // A file made on Windows in another letter case is found under its own spelling.
    const QString other = writeFile(data() + "TOWARY.DAT", "x");
    EXPECT_EQ(LocateDataFile(tts_Towary, "towary.dat"), other);
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(DataFileKindsTest, RememberedPathWins) {
    const QString elsewhere = writeFile(env->root() + "/gdzies/Moje Wzorce.dat", "x");
    WriteRegString(HKLM, "Software\\QMV\\ścieżki", "tts_Wzorce", elsewhere);
    writeFile(data() + "Wzorce.dat", "x");
    writeFile(data() + "Moje Wzorce.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), elsewhere);
    // Its folder gone: the default folder with the remembered name, remembered again.
    QDir(env->root() + "/gdzies").removeRecursively();
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), data() + "Moje Wzorce.dat");
    EXPECT_EQ(remembered(tts_Wzorce), data() + "Moje Wzorce.dat");
    EXPECT_EQ(warnings.count(), 0);
    // No file of the remembered name there: the search finds the default name and asks.
    QFile::remove(data() + "Moje Wzorce.dat");
    warnings.answerNo();
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Wzorce.dat"), data() + "Wzorce.dat");
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(DataFileKindsTest, FileFoundElsewhereIsTakenOnlyWhenTheUserAgrees) {
    const QString found = writeFile(env->home() + "/Documents/stare/Kontakty Terminarza.dat", "x");
    // "&Nie": the default folder and name, remembered.
    warnings.answerNo();
    EXPECT_EQ(LocateDataFile(tts_Kontakty_Terminarza, "x.dat"), data() + "Kontakty Terminarza.dat");
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(), question(found));
    EXPECT_TRUE(warnings.shown[0].useDontShowAgain);
    EXPECT_EQ(warnings.shown[0].key, "qmvregZnalazlemPlikGdzieIndziej");
    EXPECT_EQ(remembered(tts_Kontakty_Terminarza), data() + "Kontakty Terminarza.dat");
    // "&Tak": the found file.
    warnings.answerYes();
    EXPECT_EQ(LocateDataFile(tts_Kontakty_Terminarza, "x.dat"), found);
    EXPECT_EQ(remembered(tts_Kontakty_Terminarza), found);
    EXPECT_EQ(warnings.count(), 2);
}

TEST_F(DataFileKindsTest, DontShowAgainTakesTheFoundFileWithoutAsking) {
    WriteSettingBool("DontShowAgain", "qmvregZnalazlemPlikGdzieIndziej", true);
    const QString found = writeFile(env->home() + "/Documents/Kursy walut.dat", "x");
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
    // A file never met is not remembered, its folder there or not: the program that makes it
    // meets it for the first time then.
    QDir().mkpath(data());
    EXPECT_EQ(LocateDataFile(tts_Faktury, "f.dat"), data() + "Faktury.dat");
    EXPECT_EQ(remembered(tts_Faktury), "<brak klucza>");
    DeleteRegKey(HKLM, "Software\\QMV\\ścieżki");
    QDir(data()).removeRecursively();
    EXPECT_EQ(LocateDataFile(tts_Faktury, "f.dat"), data() + "Faktury.dat");
    EXPECT_EQ(remembered(tts_Faktury), "<brak klucza>");
    EXPECT_EQ(warnings.count(), 0) << warnings.lastText().toStdString();
    // Made there: met, and remembered.
    writeFile(data() + "Faktury.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Faktury, "f.dat"), data() + "Faktury.dat");
    EXPECT_EQ(remembered(tts_Faktury), data() + "Faktury.dat");
}

TEST_F(DataFileKindsTest, UnopenableKeyUsesTheCallersName) {
    const QString mine = writeFile(env->root() + "/moje/Moje.dat", "x");
    qputenv("QMV_REGISTRY", QFile::encodeName(writeFile(env->dataDir() + "plik", "x") + "/registry.sqlite"));
    EXPECT_EQ(LocateDataFile(tts_Wzorce, mine), mine);
    // A bare name of the caller is looked for in the default folder.
    const QString inData = writeFile(data() + "Moje.dat", "x");
    EXPECT_EQ(LocateDataFile(tts_Wzorce, "Moje.dat"), inData);
    EXPECT_EQ(warnings.count(), 0);
}
