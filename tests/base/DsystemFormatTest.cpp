/*
 * Checks the rounding, division and Polish text functions of DsystemFormat.h against tables of
 * exact results. Amounts are integers in ten-thousandths of a złoty, so the tables can hold parts
 * of a grosz and the ends of the 64-bit range. The loop over each table prints the input of a
 * failing case. The functions do not all round halves the same way, and the tables fix the
 * direction for each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/DsystemFormat.h"
#include "base/QmvError.h"
#include "common/QtPrinters.h"

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
// One złoty is 10000 units and one grosz 100, so zl(1234, 50) is 12345000. Negate the whole call
// for a negative amount: zl(-1234, 56) would mean -1233,44 zł.
constexpr TMoney zl(int64_t z, int64_t gr = 0) { return z * 10000 + gr * 100; }
}  // namespace

// A half goes up, so 2.5 gives 3 but -2.5 gives -2. The case 0.49999999999999994 rules out a plain
// floor(x + 0.5): in a double that sum rounds to 1.0 and would give 1.
TEST(Zaokraglij, HalvesGoTowardsPlusInfinity) {
    const struct {
        double x;
        int64_t expected;
    } cases[] = {
        {2.5, 3},   {3.5, 4},  {-2.5, -2},   {2.4999, 2}, {0.5, 1},   {-0.5, 0},  {-1.5, -1},
        {1.4999999, 1}, {-2.6, -3}, {2.6, 3}, {0.49999999999999994, 0}, {0, 0}, {-0.0, 0},
        {1e15 + 0.5, 1000000000000001}, {-1e15 - 0.5, -1000000000000000}, {9.2e18, 9200000000000000000},
    };
    for (const auto& c : cases) EXPECT_EQ(Zaokraglij(c.x), c.expected) << c.x;
    // 9223372036854775808.0 is 2^63, the first double past the largest int64_t. NaN and the
    // infinities have no integer value, so they must raise too.
    for (double bad : {1e19, -1e19, 9223372036854775808.0, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        try {
            Zaokraglij(bad);
            ADD_FAILURE() << bad;
        } catch (const ERangeError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Range check error"));
        }
    }
}

// Amounts go to the nearest 100 units with halves up: -50 becomes 0, -51 becomes -100. Above 999
// 999 zł a positive amount keeps its parts of a grosz, but the smallest TMoney is still rounded,
// from an ending of 5808 to 5800.
TEST(ZaokraglijDoGroszy, RoundsHalvesUpBelowAMillion) {
    const struct {
        TMoney in, out;
    } cases[] = {
        {50, 100},                       // 0,005 zł gives 0,01 zł
        {49, 0},
        {-50, 0},                        // -0,005 zł goes up to zero
        {-51, -100},
        {12345, 12300},
        {12350, 12400},
        {zl(999998) + 9950, zl(999999)},
        {zl(999999), zl(999999)},
        {zl(1000000) + 50, zl(1000000) + 50},  // above 999 999 zł: unchanged
        {zl(999999) + 50, zl(999999) + 50},
        {std::numeric_limits<TMoney>::max(), std::numeric_limits<TMoney>::max()},
        {std::numeric_limits<TMoney>::min(), -9223372036854775800},
    };
    for (const auto& c : cases) EXPECT_EQ(ZaokraglijDoGroszy(c.in), c.out) << c.in;
}

// KwotaZl shows two decimals, CenaZl as many as the amount needs, from two to four: 12345 is 1,23
// zł and 1,2345 zł. With parts of a grosz CenaZl also drops the thousands separators.
TEST(MoneyTexts, KwotaZlAndCenaZl) {
    const struct {
        TMoney amount;
        const char* kwota;
        const char* cena;
    } cases[] = {
        {zl(1234, 50), "1 234,50 zł", "1 234,50 zł"},
        {0, "0,00 zł", "0,00 zł"},
        {-zl(0, 50), "-0,50 zł", "-0,50 zł"},
        {50, "0,01 zł", "0,005 zł"},
        {zl(1000000), "1 000 000,00 zł", "1 000 000,00 zł"},
        {9999, "1,00 zł", "0,9999 zł"},
        {12345, "1,23 zł", "1,2345 zł"},
        {1000, "0,10 zł", "0,10 zł"},
        {-12345, "-1,23 zł", "-1,2345 zł"},
        {zl(123456, 78) + 9, "123 456,78 zł", "123456,7809 zł"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KwotaZl(c.amount), u8(c.kwota)) << c.amount;
        EXPECT_EQ(CenaZl(c.amount), u8(c.cena)) << c.amount;
    }
}

// The quotient is a TMoney too, a * 10000 / b, so 1 zł by 3 zł gives 3333. Halves go away from
// zero: 1 by 2 zł is half a unit and gives 1, and -1 gives -1. Division by zero gives 0.
TEST(MoneyArithmetic, Podziel) {
    const struct {
        TMoney a, b, q;
    } cases[] = {
        {zl(1), zl(3), 3333},      {zl(2), zl(3), 6667},   {-zl(2), zl(3), -6667}, {zl(2), -zl(3), -6667},
        {5, 0, 0},                 {zl(1), zl(2), 5000},   {1, zl(2), 1},          {-1, zl(2), -1},
        {zl(100), zl(0, 25), zl(400)}, {std::numeric_limits<TMoney>::max(), zl(1), std::numeric_limits<TMoney>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(Podziel(c.a, c.b), c.q) << c.a << "/" << c.b;
    // One unit is 0,0001 zł, so the quotient would be 10000 times the largest amount.
    EXPECT_THROW(Podziel(std::numeric_limits<TMoney>::max(), 1), ERangeError);
}

TEST(TextShapes, DopelnijAndSkroc) {
    EXPECT_EQ(Dopelnij(u'0', true, 2, "5"), QStringLiteral("05"));
    EXPECT_EQ(Dopelnij(u'*', false, 4, "ab"), QStringLiteral("ab**"));
    EXPECT_EQ(Dopelnij(u' ', true, 2, "abc"), QStringLiteral("abc"));
    EXPECT_EQ(Dopelnij(u'ż', true, 3, ""), u8("żżż"));
    EXPECT_EQ(Dopelnij(u'x', true, -1, "a"), QStringLiteral("a"));

    // A text longer than max is cut there and then shortened back to a blank, but not below max /
    // 2. With 4, "a bcdef" goes from "a bc" through "a b" to "a ". Lengths count characters, not
    // UTF-8 bytes.
    const struct {
        int max;
        const char* in;
        const char* out;
    } cases[] = {
        {10, "abcdefghijklmnop", "abcde…"},  // no blank in the second half
        {10, "abcdef ghijklm", "abcdef …"},  // the blank where it stops stays
        {10, "abc defghijklm", "abc d…"},    // the search stops at 5 characters
        {10, "short", "short"},
        {10, "exactly10!", "exactly10!"},
        {10, "żółćżółćżółć", "żółćż…"},
        {0, "abc", "…"},
        {4, "a bcdef", "a …"},
        {10, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Skroc(c.max, u8(c.in)), u8(c.out)) << c.in;
}

TEST(Numbers, LiczbaRzymska) {
    const struct {
        int n;
        const char* roman;
    } cases[] = {
        {1, "I"},       {4, "IV"},     {9, "IX"},      {14, "XIV"},     {40, "XL"},        {90, "XC"},
        {400, "CD"},    {900, "CM"},   {444, "CDXLIV"}, {888, "DCCCLXXXVIII"}, {1999, "MCMXCIX"},
        {2024, "MMXXIV"}, {3998, "MMMCMXCVIII"}, {3999, "3999"}, {0, "0"}, {-5, "-5"}, {12, "XII"},
    };
    for (const auto& c : cases) EXPECT_EQ(LiczbaRzymska(c.n), u8(c.roman)) << c.n;
}

// A size takes the next unit only above 1024 of the present one: 1048576 bytes is still 1024,0 kB
// and one byte more is 1,0 MB. Gigabytes are the last unit, so larger sizes just get a larger
// number.
TEST(Numbers, RozmiarSlownie) {
    const struct {
        int64_t bytes;
        bool longForm;
        const char* text;
    } cases[] = {
        {1024, true, "1024 bajtów"},
        {1, true, "1 bajtów"},
        {0, false, "0 B"},
        {-5, false, "-5 B"},
        {1025, false, "1,0 kB"},
        {1536, true, "1,5 kilobajtów"},
        {1048576, false, "1024,0 kB"},
        {1048577, false, "1,0 MB"},
        {1073741824, true, "1024,0 megabajtów"},
        {1073741825, false, "1,0 GB"},
        {int64_t(5) << 30, true, "5,0 gigabajtów"},
        {10000000000000, false, "9313,2 GB"},
        {1310720, false, "1,3 MB"},  // exactly 1,25: the half goes away from zero
    };
    for (const auto& c : cases) EXPECT_EQ(RozmiarSlownie(c.bytes, c.longForm), u8(c.text)) << c.bytes;
}

// The first form is for exactly 1, so 21 takes the third. The second is for endings 2, 3 and 4
// unless the last two digits are 12, 13 or 14: 102 takes it, 112 does not. Negative numbers take
// the third.
TEST(NumberWords, OdmianaRzeczownikaChoosesThePolishPlural) {
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "0 miesięcy temu"},   {1, "1 miesiąc temu"},     {2, "2 miesiące temu"},   {3, "3 miesiące temu"},
        {4, "4 miesiące temu"},   {5, "5 miesięcy temu"},    {11, "11 miesięcy temu"}, {12, "12 miesięcy temu"},
        {21, "21 miesięcy temu"}, {22, "22 miesiące temu"},  {25, "25 miesięcy temu"}, {102, "102 miesiące temu"},
        {112, "112 miesięcy temu"}, {113, "113 miesięcy temu"}, {114, "114 miesięcy temu"},
        {122, "122 miesiące temu"}, {212, "212 miesięcy temu"}, {1013, "1013 miesięcy temu"},
        {-1, "-1 miesięcy temu"}, {-2, "-2 miesięcy temu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OdmianaRzeczownika("%d %s temu", u8("miesiąc"), u8("miesiące"), u8("miesięcy"), c.n), u8(c.text))
            << c.n;
    EXPECT_EQ(OdmianaRzeczownika("%d %d", "a", "b", "c", 2), u8("--- błąd ---"));
    EXPECT_EQ(OdmianaRzeczownika("%s", "a", "b", "c", 2), u8("--- błąd ---"));
    // Here the number is passed as words, so the format needs two %s and a %d is the mismatch.
    EXPECT_EQ(OdmianaRzeczownikaSlownie("%s %s", u8("miesiąc"), u8("miesiące"), u8("miesięcy"), 3),
              u8("trzy miesiące"));
    EXPECT_EQ(OdmianaRzeczownikaSlownie("za %s %s", u8("dzień"), u8("dni"), u8("dni"), 1), u8("za jeden dzień"));
    EXPECT_EQ(OdmianaRzeczownikaSlownie("%d", "a", "b", "c", 3), u8("--- błąd ---"));
}

// The words for thousands and millions bring a blank that stays when nothing follows: 1000 ends
// with one, 2500 does not. Past 999999999 in either direction a fixed text is given, also for the
// smallest int64_t, which has no positive counterpart.
TEST(NumberWords, LiczbaSlownie) {
    const struct {
        int64_t n;
        const char* words;
    } cases[] = {
        {0, "zero"},
        {1, "jeden"},
        {10, "dziesięć"},
        {19, "dziewiętnaście"},
        {20, "dwadzieścia"},
        {21, "dwadzieścia jeden"},
        {100, "sto"},
        {121, "sto dwadzieścia jeden"},
        {999, "dziewięćset dziewięćdziesiąt dziewięć"},
        {1000, "jeden tysiąc "},
        {2500, "dwa tysiące pięćset"},
        {5000, "pięć tysięcy "},
        {12000, "dwanaście tysięcy "},
        {22000, "dwadzieścia dwa tysiące "},
        {112000, "sto dwanaście tysięcy "},
        {113005, "sto trzynaście tysięcy pięć"},
        {101000, "sto jeden tysięcy "},
        {1000000, "jeden milion "},
        {1001000, "jeden milion jeden tysiąc "},
        {2000000, "dwa miliony "},
        {5000001, "pięć milionów jeden"},
        {12000000, "dwanaście milionów "},
        {214000000, "dwieście czternaście milionów "},
        {999999999,
         "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy "
         "dziewięćset dziewięćdziesiąt dziewięć"},
        {1000000000, "### za dużo! ;) ###"},
        {-999999999,
         "minus dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy "
         "dziewięćset dziewięćdziesiąt dziewięć"},
        {-1000000000, "### za dużo! ;) ###"},
        {-1000, "minus jeden tysiąc "},
        {-121, "minus sto dwadzieścia jeden"},
        {std::numeric_limits<int64_t>::min(), "### za dużo! ;) ###"},
    };
    for (const auto& c : cases) EXPECT_EQ(LiczbaSlownie(c.n), u8(c.words)) << c.n;
}

// A round thousand has two blanks before the grosze: its own trailing one and the separator. The
// sign is set apart before rounding, so -50 gives "minus zero 01/100", where ZaokraglijDoGroszy
// goes up to zero. Amounts above a million are rounded as well.
TEST(NumberWords, KwotaSlownieForDocuments) {
    const struct {
        TMoney amount;
        const char* words;
    } cases[] = {
        {zl(1234, 56), "jeden tysiąc dwieście trzydzieści cztery 56/100"},
        {zl(0, 5), "zero 05/100"},
        {zl(1000), "jeden tysiąc  00/100"},
        {-zl(1234, 56), "minus jeden tysiąc dwieście trzydzieści cztery 56/100"},
        {50, "zero 01/100"},   // 0,005 zł
        {49, "zero 00/100"},
        {-50, "minus zero 01/100"},
        {zl(112000), "sto dwanaście tysięcy  00/100"},
        {zl(21474836, 48), "dwadzieścia jeden milionów czterysta siedemdziesiąt cztery tysiące osiemset trzydzieści "
                           "sześć 48/100"},
        {zl(21474836, 49), "dwadzieścia jeden milionów czterysta siedemdziesiąt cztery tysiące osiemset trzydzieści "
                           "sześć 49/100"},
        {zl(25000000), "dwadzieścia pięć milionów  00/100"},
        {zl(999999999, 99), "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć "
                            "tysięcy dziewięćset dziewięćdziesiąt dziewięć 99/100"},
        {zl(1000000000), "### za dużo! ;) ### 00/100"},
        {zl(1000000) + 50, "jeden milion  01/100"},
        {std::numeric_limits<TMoney>::min(), "minus "},
        {std::numeric_limits<TMoney>::max(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KwotaSlownie(c.amount), u8(c.words)) << c.amount;
}

TEST(Formatuj, NeverRaisesAndShortensLongTexts) {
    EXPECT_EQ(Formatuj("%s: %d", {"a", 5}), QStringLiteral("a: 5"));
    EXPECT_EQ(Formatuj("%d", {"x"}), QStringLiteral("Format '%d' invalid or incompatible with argument\r\n%d"));
    EXPECT_EQ(Formatuj("%s %s", {"x"}), QStringLiteral("No argument for format '%s %s'\r\n%s %s"));

    // 1024 characters are 256 whole repeats of "abc ", so the cut falls right after a blank and
    // the ellipsis makes 1025.
    const QString words = QStringLiteral("abc ").repeated(500);  // 2000 characters
    const QString shortWords = Formatuj("%s", {words});
    EXPECT_EQ(shortWords.size(), 1025);
    EXPECT_EQ(shortWords, words.left(1024) + QChar(0x2026));
    // Without a blank the cut goes back to half of 1024, as in Skroc. The argument is shortened,
    // not the result, so the closing bracket stays.
    const QString oneWord(2000, u'a');
    EXPECT_EQ(Formatuj("[%s]", {oneWord}), u'[' + QString(512, u'a') + QChar(0x2026) + u']');
    const QString exact(1024, u'b');
    EXPECT_EQ(Formatuj("%s", {exact}), exact);
    // Other arguments pass unchanged beside a shortened one.
    EXPECT_EQ(Formatuj("%d %.3s %m", {7, oneWord, Curr(10000)}), u8("7 aaa 1,00 zł"));
}
