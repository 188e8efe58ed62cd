#include <gtest/gtest.h>

#include "base/Cp1250.h"
#include "base/Dpl.h"
#include "base/QmvError.h"
#include "common/QmvTestEnv.h"

TEST(Dpl, WindowsRowIsTheProgramsCodePage) {
    const QByteArray row(reinterpret_cast<const char*>(PolishLetters[cpWindows - 1]), 18);
    EXPECT_EQ(row, cp1250::encode(QString::fromUtf8("ĄąĆćĘęŁłŃńÓóŚśŹźŻż")));
    EXPECT_EQ(CodePageNames[cpLatin2], QStringView(u"Latin2"));
    EXPECT_EQ(CodePageNames[cpISO8859_2], QStringView(u"ISO-8859-2"));
}

TEST(Dpl, ConvertsOnlyThePolishLetters) {
    // Źródło, Windows-1250 to plain letters
    EXPECT_EQ(ConvertPolish(cpWindows, cpNPL, Hex("8F 72 F3 64 B3 6F")), QByteArray("Zrodlo"));
    // é and every other byte pass unchanged
    EXPECT_EQ(ConvertPolish(cpWindows, cpLatin2, Hex("E9 B9 41 00 FF")), Hex("E9 A5 41 00 FF"));
    // every letter in every direction (plain letters repeat, so they are no source here)
    for (int from = 2; from <= 7; ++from)
        for (int to = 1; to <= 7; ++to)
            for (int l = 0; l < 18; ++l) {
                const QByteArray in(1, char(PolishLetters[from - 1][l]));
                EXPECT_EQ(ConvertPolish(from, to, in), QByteArray(1, char(PolishLetters[to - 1][l])))
                    << from << "->" << to << " letter " << l;
            }
    // bytes that are no letter of the source page stay
    for (int from = 1; from <= 7; ++from) {
        QByteArray all(256, 0);
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        const QByteArray out = ConvertPolish(from, from == 4 ? 3 : 4, all);
        for (int b = 0; b < 256; ++b) {
            bool letter = false;
            for (int l = 0; l < 18; ++l) letter |= PolishLetters[from - 1][l] == b;
            if (!letter) {
                EXPECT_EQ(uchar(out[b]), b) << from << " byte " << b;
            }
        }
    }
}

TEST(Dpl, PlainLettersAreNoInverse) {
    // From plain letters the last mapping wins: A becomes Ą, Z and z become Ż and ż.
    EXPECT_EQ(ConvertPolish(cpNPL, cpWindows, QByteArray("AZzb")), Hex("A5 AF BF 62"));
    EXPECT_EQ(ConvertPolish(cpWindows, cpWindows, Hex("8F")), Hex("8F"));
    EXPECT_EQ(ConvertPolish(cpWindows, cpNPL, QByteArray()), QByteArray());
}

TEST(Dpl, CodePagesOutsideTheTableRaise) {
    EXPECT_THROW(ConvertPolish(0, cpNPL, QByteArray("a")), ERangeError);
    EXPECT_THROW(ConvertPolish(cpWindows, 8, QByteArray("a")), ERangeError);
    EXPECT_THROW(ConvertPolish(cpWindows, 8, QStringLiteral("a")), ERangeError);
    // nothing to convert: no table is read
    EXPECT_EQ(ConvertPolish(8, 8, QByteArray("a")), QByteArray("a"));
    EXPECT_EQ(ConvertPolish(0, 4, QByteArray()), QByteArray());
}

TEST(Dpl, TextsAsWindows1250Characters) {
    EXPECT_EQ(ConvertPolish(cpWindows, cpNPL, QString::fromUtf8("Źródło żółć, é € Ж")),
              QString::fromUtf8("Zrodlo zolc, é € Ж"));
    EXPECT_EQ(ConvertPolish(cpWindows, cpLatin2, QString::fromUtf8("ą")), cp1250::decode(Hex("A5")));
    EXPECT_EQ(ConvertPolish(cpISO8859_2, cpWindows, cp1250::decode(Hex("A1 B6"))), QString::fromUtf8("Ąś"));
}
