/*
 * Checks the Windows-1250 conversion in both directions: each byte has its own character and comes
 * back unchanged, while a character without a byte is lost as "?".
 */
#include <gtest/gtest.h>
#include "common/QtPrinters.h"

#include <set>

#include "base/Cp1250.h"

TEST(Cp1250, EveryByteRoundTripsAndMapsToItsOwnCharacter) {
    QByteArray all(256, 0);
    for (int b = 0; b < 256; ++b) all[b] = char(b);
    const QString text = cp1250::decode(all);
    ASSERT_EQ(text.size(), 256);
    std::set<char16_t> seen;
    for (QChar c : text) seen.insert(c.unicode());
    // 256 different characters mean that no two bytes share one; otherwise encode could not give
    // both bytes back.
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(cp1250::encode(text), all);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(cp1250::toByte(cp1250::toChar(uchar(b))), b);
}

TEST(Cp1250, PolishLettersAndUndefinedBytes) {
    // Bytes the code page leaves undefined, such as 0x81, become the control character of the same
    // number, so they survive the round trip.
    struct { unsigned char byte; char16_t ch; } table[] = {
        {0xA5, u'Ą'}, {0xB9, u'ą'}, {0xC6, u'Ć'}, {0xE6, u'ć'}, {0xCA, u'Ę'}, {0xEA, u'ę'},
        {0xA3, u'Ł'}, {0xB3, u'ł'}, {0xD1, u'Ń'}, {0xF1, u'ń'}, {0xD3, u'Ó'}, {0xF3, u'ó'},
        {0x8C, u'Ś'}, {0x9C, u'ś'}, {0x8F, u'Ź'}, {0x9F, u'ź'}, {0xAF, u'Ż'}, {0xBF, u'ż'},
        {0x80, u'€'}, {0x81, 0x81}, {0x83, 0x83}, {0x88, 0x88}, {0x90, 0x90}, {0x98, 0x98},
    };
    for (const auto& t : table) {
        EXPECT_EQ(cp1250::toChar(t.byte).unicode(), t.ch) << int(t.byte);
        EXPECT_EQ(cp1250::toByte(QChar(t.ch)), t.byte);
    }
    EXPECT_EQ(cp1250::encode(QStringLiteral("zł")), QByteArray("z\xB3"));
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(cp1250::encode(QStringLiteral("a€ж")), QByteArray("a\x80?"));
    EXPECT_FALSE(cp1250::canEncode(QStringLiteral("ж")));
    EXPECT_TRUE(cp1250::canEncode(QStringLiteral("Zażółć gęślą jaźń")));
}
