/*
 * Checks the helpers that turn text into flags and whole numbers, keep settings as text, read
 * typed registry values, and list or delete keys. The fixture tests often write through one layer
 * and read through another, so the stored form is checked as well as the round trip. Later tests
 * make the store read-only, impossible to open or too large for a file size limit, and check what
 * callers then get. The QMV_REGISTRY environment variable picks the store, so one test changes it
 * midway and another hands it to a child process.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <climits>

#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"
#include "platform/RegistryStore.h"

class QmvRegistryTest : public QmvTest {
protected:
    void TearDown() override {
        // The reader is set through a free function and would outlive the test, letting stored
        // answers silence warnings in later ones, so it is cleared before the base teardown.
        SetDontShowAgainReader(nullptr);
        QmvTest::TearDown();
    }
};

TEST(QmvRegistryWords, FlagsAreReadLeniently) {
    for (const char* t : {"1", "true", "True", "TRUE", "tak", "TAK", "yes", "Yes"})
        EXPECT_TRUE(StrToBoolean(t)) << t;
    // Text that isn't a known word is false rather than an error, and spaces are not trimmed, so "
    // tak" fails where "tak" passes.
    for (const char* t : {"", "0", "False", "nie", "no", "prawda", "ok", " tak", "tak "})
        EXPECT_FALSE(StrToBoolean(t)) << t;
    EXPECT_EQ(BooleanToStr(true), "True");
    EXPECT_EQ(BooleanToStr(false), "False");
}

TEST(QmvRegistryWords, WholeNumbersAreDecimalOnly) {
    // The int limits are exact: 2147483647 parses, while 2147483648 is refused instead of
    // wrapping. A lone sign, surrounding spaces and the $ or 0x prefixes are refused too.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"42", true, 42},          {"-7", true, -7},   {"+3", true, 3},
                 {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN}, {"2147483648", false, 0},
                 {"12a", false, 0},        {"", false, 0},     {"-", false, 0},
                 {" 42", false, 0},        {"42 ", false, 0},  {"$10", false, 0},
                 {"0x10", false, 0},       {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        // No row expects this number, so a parse that reports success without storing its result
        // is caught.
        int v = -12345;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(QmvRegistryTest, MissingValueInExistingSectionReadsEmptyNotDefault) {
    // No section: every read gives its default.
    EXPECT_TRUE(ReadSettingBool("X", "Y", true));
    EXPECT_EQ(ReadSettingString("X", "Y", "domyślny"), "domyślny");
    EXPECT_EQ(ReadSettingInt("X", "Y", 5), 5);
    // The section exists without the value: "" (so the flag reads false, the number its default).
    WriteSettingString("X", "inny", "1");
    // A default of true therefore stops working as soon as another value is written to the same
    // section.
    EXPECT_FALSE(ReadSettingBool("X", "Y", true));
    EXPECT_EQ(ReadSettingString("X", "Y", "domyślny"), "");
    EXPECT_EQ(ReadSettingInt("X", "Y", 5), 5);
}

TEST_F(QmvRegistryTest, SettingsRoundTripAsText) {
    WriteSettingBool("Opcje", "Dźwięk", true);
    WriteSettingInt("Opcje", "Minuty", -15);
    WriteSettingString("Opcje", "Nazwa", "Zażółć gęślą jaźń");
    // Reading below the settings layer pins the location and the text form of what it wrote.
    EXPECT_EQ(ReadRegValue(HKCU, "Software\\QMV\\Opcje", "Dźwięk", ""), "True");
    EXPECT_EQ(ReadRegValue(HKCU, "Software\\QMV\\Opcje", "Minuty", ""), "-15");
    // Section and value names ignore letter case, Polish letters included: DŹWIĘK finds Dźwięk.
    EXPECT_TRUE(ReadSettingBool("opcje", "DŹWIĘK", false));
    EXPECT_EQ(ReadSettingInt("OPCJE", "minuty", 0), -15);
    EXPECT_EQ(ReadSettingString("Opcje", "nazwa", ""), "Zażółć gęślą jaźń");
    // Flag and number are parsed separately from the same text: "42" is false yet 42, while "yes"
    // is true but no number, so it gives the default 5.
    struct Case {
        const char* stored;
        bool flag;
        int number;
    } cases[] = {{"TAK", true, 5}, {"yes", true, 5}, {"1", true, 1}, {"True", true, 5},
                 {"0", false, 0},  {"nie", false, 5}, {"12a", false, 5}, {"42", false, 42}};
    for (const Case& c : cases) {
        WriteSettingString("Opcje", "v", c.stored);
        // The default is the opposite of the expected flag, so a read that fell back to it would
        // fail.
        EXPECT_EQ(ReadSettingBool("Opcje", "v", !c.flag), c.flag) << c.stored;
        EXPECT_EQ(ReadSettingInt("Opcje", "v", 5), c.number) << c.stored;
    }
    // An empty text is written, not deleted.
    WriteSettingString("Opcje", "Nazwa", "");
    EXPECT_EQ(ReadSettingString("Opcje", "Nazwa", "x"), "");
}

TEST_F(QmvRegistryTest, ValuesReadAsTextByType) {
    qmvreg::RegistryStore s;
    const QString k = "Software\\QMV\\Typy";
    s.writeExpandString(HKCU, k, "e", "%WINDIR%");
    s.writeInteger(HKCU, k, "i", -1);
    s.writeBinary(HKCU, k, "b0", QByteArray());
    s.writeBinary(HKCU, k, "b2", Hex("01 02"));
    s.writeBinary(HKCU, k, "b4", Hex("ff ff ff ff"));
    s.writeBinary(HKCU, k, "b5", Hex("01 02 03 04 05"));
    s.writeString(HKCU, k, "s12", "12");
    qmvreg::RegValue multi;
    multi.type = qmvreg::vtMultiString;
    multi.bytes = Hex("61 00 00 00");
    s.writeValue(HKCU, k, "m", multi);
    // Binary data of up to four bytes reads as a little-endian signed number: 01 02 is 1 + 2 * 256
    // = 513, four ff bytes are -1, and no bytes are 0. Five bytes don't fit, so the text says so
    // and the number is the default 9. The key exists, so "def" appears in no row, even for the
    // missing "brak".
    struct Case {
        const char* name;
        const char* text;
        int number;
    } cases[] = {{"e", "*** ext string ***", 9},
                 {"i", "-1", -1},
                 {"b0", "0", 0},
                 {"b2", "513", 513},
                 {"b4", "-1", -1},
                 {"b5", "Invalid data type for 'b5'", 9},
                 {"s12", "12", 12},
                 {"m", "", 9},
                 {"brak", "", 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadRegValue(HKCU, k, c.name, "def"), c.text) << c.name;
        EXPECT_EQ(ReadRegInteger(HKCU, k, c.name, 9), c.number) << c.name;
    }
    EXPECT_EQ(ReadRegValue(HKCU, k + "\\Brak", "i", "def"), "def");
    EXPECT_EQ(ReadRegInteger(HKCU, k + "\\Brak", "i", 9), 9);
}

TEST_F(QmvRegistryTest, RootsByNumberAndKeyLists) {
    EXPECT_TRUE(WriteRegString(7, "Klucz", "v", "HKCR"));
    EXPECT_EQ(ReadRegValue(HKCR, "klucz", "V", ""), "HKCR");
    // Root 7 is HKCR, so the same key under HKCU stays absent and the default comes back.
    EXPECT_EQ(ReadRegValue(HKCU, "Klucz", "v", "brak"), "brak");
    EXPECT_TRUE(WriteRegInteger(HKLM, "Software\\QMV\\ścieżki", "Zapamiętak Plus", 3));
    WriteRegString(HKLM, "Software\\QMV\\ścieżki\\Pod", "x", "");
    WriteRegString(HKLM, "Software\\QMV\\Inne", "x", "");

    // The old entry shows that a successful call replaces the list instead of adding to it.
    QStringList list{"stare"};
    EXPECT_TRUE(GetRegValueNames(HKLM, "SOFTWARE\\QMV\\ŚCIEŻKI", list));
    EXPECT_EQ(list, QStringList{"Zapamiętak Plus"});
    EXPECT_TRUE(GetRegKeyNames(HKLM, "Software\\QMV", list));
    // Only direct subkeys are listed, so "Pod" is left out.
    EXPECT_EQ(list, (QStringList{"Inne", "ścieżki"}));
    EXPECT_FALSE(GetRegKeyNames(HKLM, "Software\\Brak", list));

    EXPECT_TRUE(DeleteRegKey(HKLM, "Software\\QMV\\ścieżki"));
    // Deleting a key takes its subkeys along.
    EXPECT_FALSE(GetRegValueNames(HKLM, "Software\\QMV\\ścieżki\\Pod", list));
    EXPECT_FALSE(DeleteRegKey(HKLM, "Software\\QMV\\ścieżki"));
    EXPECT_TRUE(GetRegKeyNames(HKLM, "Software\\QMV", list));
    EXPECT_EQ(list, QStringList{"Inne"});

    // One value of a key, by its name in any letter case.
    WriteRegString(HKLM, "Software\\QMV\\Inne", "Kosztomat", "1");
    WriteRegString(HKLM, "Software\\QMV\\Inne", "KosztomatX", "2");
    EXPECT_TRUE(DeleteRegValue(HKLM, "software\\qmv\\inne", "KOSZTOMAT"));
    EXPECT_FALSE(DeleteRegValue(HKLM, "Software\\QMV\\Inne", "Kosztomat"));
    EXPECT_TRUE(GetRegValueNames(HKLM, "Software\\QMV\\Inne", list));
    // The whole name must match, so KosztomatX survives the deletion of Kosztomat.
    EXPECT_EQ(list, (QStringList{"x", "KosztomatX"}));
}

TEST_F(QmvRegistryTest, StoreThatCannotBeWrittenOrOpenedNeverRaises) {
    WriteSettingString("X", "v", "zapisane");
    ASSERT_TRUE(qmvfs::setAttributes(env->registryFile(), qmvfs::faReadOnly));
    WriteSettingString("X", "v", "nowe");
    // The settings write returns nothing, so the refusal shows here as false and below as the old
    // value still being there.
    EXPECT_FALSE(WriteRegString(HKCU, "Software\\QMV\\X", "v", "nowe"));
    EXPECT_EQ(ReadSettingString("X", "v", ""), "zapisane");

    // A store under a plain file cannot be opened: reads give their defaults (as for a key
    // that cannot be opened), lists and deletes false.
    qputenv("QMV_REGISTRY", QFile::encodeName(writeFile(env->dataDir() + "plik", "x") + "/registry.sqlite"));
    EXPECT_TRUE(ReadSettingBool("X", "v", true));
    EXPECT_EQ(ReadSettingString("X", "v", "def"), "def");
    EXPECT_EQ(ReadRegInteger(HKCU, "Software\\QMV\\X", "v", 4), 4);
    WriteSettingInt("X", "v", 1);
    QStringList list;
    EXPECT_FALSE(GetRegValueNames(HKCU, "Software\\QMV\\X", list));
    EXPECT_FALSE(GetRegKeyNames(HKCU, "Software", list));
    EXPECT_FALSE(DeleteRegKey(HKCU, "Software\\QMV\\X"));
}

TEST_F(QmvRegistryTest, DontShowAgainAnswersSkipTheMessage) {
    InstallDontShowAgainReader();
    WriteSettingBool(DontShowAgainSection, "qmvregZnalazlemPlikGdzieIndziej", true);
    EXPECT_TRUE(ShowWarningOnce("Pytanie?", "QMVREGZNALAZLEMPLIKGDZIEINDZIEJ"));
    EXPECT_EQ(warnings.count(), 0);
    warnings.answerNo();
    EXPECT_FALSE(ShowWarningOnce("Pytanie?", "innyKlucz"));
    EXPECT_EQ(warnings.count(), 1);
    WriteSettingBool(DontShowAgainSection, "innyKlucz", false);
    ShowWarningOnce("Pytanie?", "innyKlucz");
    // A stored False doesn't count as an answer: the message appears again and the count goes from
    // 1 to 2.
    EXPECT_EQ(warnings.count(), 2);
}

// A program started under a file size limit of 8 KiB (ulimit -f 8) with a settings store of
// 28 KiB reads its settings; the writes the store refuses (the start-up's own among them) are
// told once, naming the store's file and the cause, and the store keeps what it held.
TEST_F(QmvRegistryTest, StoreUnderAFileSizeLimitIsReadAndARefusedWriteIsToldOnce) {
    const QString path = env->root() + "/ustawienia.sqlite";
    {
        // The inner block destroys this store object before the helper opens the same file.
        qmvreg::RegistryStore s(path);
        for (int i = 0; i < 28; ++i) {
            ASSERT_TRUE(s.writeString(HKCU, QmvRegKey + "\\Inne", "v" + QString::number(i), QString(1000, u'a')));
        }
        ASSERT_TRUE(s.writeString(HKCU, QmvRegKey + "\\Pytania", "Pytanie", "Tak"));
    }
    // The file must already be well past the 8192-byte limit, or the writes might not be refused.
    ASSERT_GT(QFileInfo(path).size(), 24 * 1024);
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QMV_REGISTRY", path);
    p.setProcessEnvironment(e);
    p.start(QMV_PROGRAM_HELPER, {"settings", QString::number(8 * 1024)});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Going over a file size limit raises SIGXFSZ, which by default kills the process, so a normal
    // exit has to be checked before the output means anything.
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(p.exitCode(), 0);
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(out.contains("read Tak")) << out.join(u'|').toStdString();
    EXPECT_TRUE(out.contains("written 0 0 0")) << out.join(u'|').toStdString();
    // Comparing the whole list makes a second message fail the test as much as a missing one.
    EXPECT_EQ(out.filter(QRegularExpression("^shown: ")),
              QStringList({"shown: Nie mogę zapisać ustawień w pliku " + path + ": plik jest za duży."}));
    EXPECT_EQ(out.value(out.size() - 1), "end");

    // Reopened in this process, which has no such limit, to check the file itself rather than the
    // helper's report.
    qmvreg::RegistryStore s(path);
    qmvreg::RegValue v;
    ASSERT_EQ(s.readValue(HKCU, QmvRegKey + "\\Pytania", "Pytanie", v), qmvreg::Status::Ok);
    EXPECT_EQ(v.text, "Tak");
    QStringList names;
    ASSERT_EQ(s.valueNames(HKCU, QmvRegKey + "\\Pytania", names), qmvreg::Status::Ok);
    EXPECT_EQ(names, QStringList({"Pytanie"}));
    ASSERT_EQ(s.valueNames(HKCU, QmvRegKey + "\\Inne", names), qmvreg::Status::Ok);
    EXPECT_EQ(names.size(), 28);
    // A refused write must not leave an empty key behind.
    EXPECT_FALSE(s.keyExists(HKCU, QmvRegKey + "\\Kopie awaryjne"));
}
