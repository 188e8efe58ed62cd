/*
 * Checks how TQmvIniFile turns Windows-1250 bytes into sections, keys and values. The parsing
 * tests feed bytes straight to LoadFromBytes, by hand or through ini(), and need no disk; the last
 * test goes through LoadFromFile in the fixture's data folder. The lookups pass a default that
 * differs from the stored value where a missing key has to be told from a present one.
 */
#include <gtest/gtest.h>

#include "base/Cp1250.h"
#include "base/QmvIni.h"
#include "common/QmvTestEnv.h"

namespace {

TQmvIniFile ini(const QString& text) {
    TQmvIniFile f;
    f.LoadFromBytes(cp1250::encode(text));
    return f;
}

}  // namespace

TEST(QmvIni, SectionsAndKeysCompareWithoutCaseOnWindows1250Bytes) {
    // "dolar amerykański" in Windows-1250: ń is the byte F1.
    TQmvIniFile f;
    // Each hex escape ends at the letter after it only because s and S are not hex digits; a
    // letter from a to f there would be swallowed into the byte.
    f.LoadFromBytes(QByteArray("[Aktualizacja]\r\nOstatnia=37000\r\n[dolar ameryka\xF1ski]\r\n1USD=39149\r\n"
                               "[DOLAR AMERYKA\xD1SKI]\r\n1USD=1\r\n"));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("aktualizacja"), QStringLiteral("OSTATNIA"), 0), 37000);
    // The first section of a name counts; Ń (D1) and ń (F1) are the same letter.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Dolar Amerykański"), QStringLiteral("1usd"), 0), 39149);
    // Both spellings stay listed as written, although a lookup by either name reaches only the
    // first.
    EXPECT_EQ(f.ReadSections(), (QStringList{QStringLiteral("Aktualizacja"), QStringLiteral("dolar amerykański"),
                                             QStringLiteral("DOLAR AMERYKAŃSKI")}));
    EXPECT_TRUE(f.SectionExists(QStringLiteral(" dolar amerykański ")));
    EXPECT_FALSE(f.SectionExists(QStringLiteral("dolar")));
}

TEST(QmvIni, LinesValuesQuotesAndComments) {
    const QString longValue(5000, u'x');
    // The text mixes LF, lone CR and CRLF, so each of them has to end a line.
    const TQmvIniFile f = ini(QStringLiteral("Bez=sekcji\n; komentarz\n[ Program  ]\n  Klucz =  wartość z blankami  \n"
                                             "Cytat=\"  w cudzysłowie  \"\rJeden='a'\rNiedomkniety=\"abc\n"
                                             "Linia bez znaku\n;Ukryty=1\nKlucz=drugi\nPusty=\nDlugi=") +
                                  longValue + QStringLiteral("\r\nRowna=a=b;c\r\n"));
    const QString p = QStringLiteral("program");
    EXPECT_EQ(f.ReadString(p, QStringLiteral("klucz"), QStringLiteral("?")), QStringLiteral("wartość z blankami"));
    EXPECT_EQ(f.ReadString(p, QStringLiteral("Cytat"), {}), QStringLiteral("  w cudzysłowie  "));
    EXPECT_EQ(f.ReadString(p, QStringLiteral("Jeden"), {}), QStringLiteral("a"));
    // Quotes are stripped only as a pair; a lone opening one stays part of the value.
    EXPECT_EQ(f.ReadString(p, QStringLiteral("Niedomkniety"), {}), QStringLiteral("\"abc"));
    EXPECT_EQ(f.ReadString(p, QStringLiteral("Ukryty"), QStringLiteral("brak")), QStringLiteral("brak"));
    // A key that is present but empty gives an empty string, not the default.
    EXPECT_EQ(f.ReadString(p, QStringLiteral("Pusty"), QStringLiteral("brak")), QString());
    EXPECT_EQ(f.ReadString(p, QStringLiteral("Dlugi"), {}), longValue);
    EXPECT_EQ(f.ReadString(p, QStringLiteral("Rowna"), {}), QStringLiteral("a=b;c"));
    EXPECT_TRUE(f.ValueExists(p, QStringLiteral("linia bez znaku")));
    EXPECT_FALSE(f.SectionExists(QStringLiteral("Bez")));
    // Nine entries: the repeated Klucz and the line without "=" count, the line behind ";" and the
    // one before the header do not.
    EXPECT_EQ(f.ReadSection(p).size(), 9);
    const QStringList values = f.ReadSectionValues(p);
    ASSERT_EQ(values.size(), 9);
    EXPECT_EQ(values[0], QStringLiteral("Klucz=wartość z blankami"));
    EXPECT_EQ(values[5], QStringLiteral("Klucz=drugi"));
    EXPECT_EQ(values[8], QStringLiteral("Rowna=a=b;c"));
}

TEST(QmvIni, IntegersAsTheProfileRoutineReadsThem) {
    const TQmvIniFile f = ini(QStringLiteral("[L]\nA=42\nB=-7\nC=12abc\nD=abc\nE=\nF=\"15\"\nG=0x1F\nH=4294967297\n"
                                             "I=+3\nJ=0b101\nK=0o17\nL=0X10\n"));
    // The default is 5. Text without leading digits gives 0 (D), while an empty value or a missing
    // key gives the default (E, Brak). H is 2^32 + 1 and wraps to 1; the prefix is recognised only
    // in lower case, so L stops at the X and gives 0.
    struct {
        const char* key;
        int expected;
    } cases[] = {{"A", 42}, {"B", -7}, {"C", 12}, {"D", 0}, {"E", 5}, {"F", 15}, {"G", 31},
                 {"H", 1},  {"I", 3},  {"J", 5},  {"K", 15}, {"L", 0}, {"Brak", 5}};
    for (const auto& c : cases)
        EXPECT_EQ(f.ReadInteger(QStringLiteral("l"), QString::fromLatin1(c.key), 5), c.expected) << c.key;
}

class QmvIniFileTest : public QmvTest {};

TEST_F(QmvIniFileTest, AMissingFileIsEmptyAndANameInAnotherCaseIsFound) {
    TQmvIniFile f;
    EXPECT_FALSE(f.LoadFromFile(env->dataDir() + QStringLiteral("brak.ini")));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 9), 9);
    writeFile(env->dataDir() + QStringLiteral("GW_Kursy.DAT"), QByteArray("[A]\nB=1\n"));
    EXPECT_TRUE(f.LoadFromFile(env->dataDir() + QStringLiteral("gw_kursy.dat")));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 9), 1);
    // A second load replaces what the first read.
    EXPECT_FALSE(f.LoadFromFile(QString()));
    // A failed load empties the object too, otherwise section A would still be listed.
    EXPECT_TRUE(f.ReadSections().isEmpty());
}
