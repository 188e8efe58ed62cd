/*
 * Pins the conversions between text and numbers, money and dates with Polish settings: decimal
 * comma, blank between thousands, zł after an amount, Polish day and month names. Most tests are
 * tables of input and expected result run row by row, so a new rule is a new row. Currency values
 * travel as integers in ten-thousandths: 12345000 means 1234,5. Failures are pinned too, as an
 * EConvertError with its exact text or as a false result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/QmvError.h"
#include "base/SysFormat.h"
#include "common/QtPrinters.h"

namespace {

// One table row. The braces build the FmtArg list, so the C++ type of each literal matters: 5 is
// an integer argument and 5.0 a floating one.
struct FormatCase {
    const char* fmt;
    std::vector<FmtArg> args;
    const char* expected;
};

QString run(const FormatCase& c) { return FormatV(QString::fromUtf8(c.fmt), c.args); }

// Gives the message of the conversion error, or a marker text when nothing is thrown, so that a
// format wrongly accepted fails the comparison. Any other exception passes through and fails the
// test.
QString errorOf(const char* fmt, std::vector<FmtArg> args) {
    try {
        FormatV(QString::fromUtf8(fmt), args);
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

// Precision is the least number of digits, not counting the sign, and is filled with zeros; width
// is then filled with blanks. For %5.3d and 7 that is 007, then two blanks in front. Neither one
// cuts a longer number.
TEST(SysFormat, IntegerDirectives) {
    // %u and %x read a negative value in its own size: -1 as int is 4294967295 or FFFFFFFF, while
    // -1 as int64_t gives the full 64 bits. The largest uint64_t must not pass through a signed
    // type, or it would print as -1.
    const std::vector<FormatCase> cases = {
        {"%d", {5}, "5"},
        {"%d", {-5}, "-5"},
        {"%d", {0}, "0"},
        {"%5d", {42}, "   42"},
        {"%-5d|", {42}, "42   |"},
        {"%.3d", {7}, "007"},
        {"%.3d", {-7}, "-007"},
        {"%5.3d", {7}, "  007"},
        {"%02d", {5}, " 5"},  // width 2, not a zero flag
        {"%.02d", {5}, "05"},
        {"%.2d", {123}, "123"},
        {"%1d", {-123}, "-123"},
        {"%d", {int64_t(9000000000)}, "9000000000"},
        {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"%d", {std::numeric_limits<int>::min()}, "-2147483648"},
        {"%d", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        {"%d", {short(-3)}, "-3"},
        {"%d", {4000000000u}, "4000000000"},
        {"%u", {42}, "42"},
        {"%u", {-1}, "4294967295"},
        {"%u", {int64_t(-1)}, "18446744073709551615"},
        {"%.4u", {7}, "0007"},
        {"%x", {255}, "FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
        {"%.4x", {255}, "00FF"},
        {"%6x|", {0xabc}, "   ABC|"},
        {"%X", {0}, "0"},
        {"%D %U", {1, 2}, "1 2"},
        {"od %d:%.02d do %d:%.02d ", {7, 5, 22, 30}, "od 7:05 do 22:30 "},
        {"CRD_%.2d", {1}, "CRD_01"},
        {"%d.%d.%d.%d", {192, 168, 0, 1}, "192.168.0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c), QString::fromUtf8(c.expected)) << c.fmt;
}

// For text the precision cuts and the width only pads, in that order: %6.2s of abc is cut to ab
// and then gets four blanks.
TEST(SysFormat, TextDirectivesAndLiterals) {
    const QString name = QStringLiteral("Połączenia Dial-Up.dat");
    const std::vector<FormatCase> cases = {
        {"%s", {"abc"}, "abc"},
        {"%5s", {"abc"}, "  abc"},
        {"%-5s|", {"abc"}, "abc  |"},
        {"%.2s", {"abc"}, "ab"},
        {"%.5s", {"abc"}, "abc"},
        {"%6.2s|", {"abc"}, "    ab|"},
        {"%s", {""}, ""},
        {"[%s]", {QChar(u'ż')}, "[ż]"},
        {"[%s]", {'x'}, "[x]"},
        {"[%s]", {u'ą'}, "[ą]"},
        {"%s", {QStringView(u"widok")}, "widok"},
        {"%s|%s", {u"utf16", QLatin1String("latin1")}, "utf16|latin1"},
        {"%s: plik ma %d, zapisywane dane %d bajtów.", {name, 1000, 400},
         "Połączenia Dial-Up.dat: plik ma 1000, zapisywane dane 400 bajtów."},
        {"%s", {"50%% i %d"}, "50%% i %d"},  // an argument is never a format
        {"100%%", {}, "100%"},
        {"%%%d%%", {5}, "%5%"},
        {"", {}, ""},
        {"Zażółć gęślą jaźń", {}, "Zażółć gęślą jaźń"},
        {"%5s", {"zażółć"}, "zażółć"},  // width counts characters, never cuts
        {"%7s", {"zażółć"}, " zażółć"},
        {"%S", {"duże"}, "duże"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c), QString::fromUtf8(c.expected)) << c.fmt;
}

// A position runs along the argument list. An index moves it, so %1:s %s prints arguments 1 and 2,
// and a %0:s in the middle starts the count again from 0.
TEST(SysFormat, IndexAndStar) {
    // A star takes its number from the list ahead of the value: %*.*f with 8, 1 and 3.14159 prints
    // 3,1 in eight characters. In %*:s that number is an index which counts the star's own
    // argument too, so 1 picks a, not b.
    const std::vector<FormatCase> cases = {
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%0:s-%0:s", {"x"}, "x-x"},
        {"%1:s %s", {"a", "b", "c"}, "b c"},   // continues after the index
        {"%s %0:s %s", {"a", "b"}, "a a b"},
        {"%1:5s|", {"a", "b"}, "    b|"},
        {"%1:-5s|", {"a", "b"}, "b    |"},
        {"%*d", {5, 42}, "   42"},
        {"%-*d|", {5, 42}, "42   |"},
        {"%.*f", {3, 3.14159}, "3,142"},
        {"%*.*f", {8, 1, 3.14159}, "     3,1"},
        {"%*:s", {1, "a", "b"}, "a"},
        {"%*d", {-4, 42}, "42"},  // a negative width pads nothing
        {"%.*s", {2, "abcd"}, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c), QString::fromUtf8(c.expected)) << c.fmt;
}

// Rounding works on the decimal digits, not the binary value: 1.005 is stored slightly below
// itself, yet gives 1,01. The digits must not be cut to 15 beforehand, or 0.49999999999999994
// would become 0,5 and print as 1 under %.0f. A result rounded to zero loses its minus.
TEST(SysFormat, FloatDirectives) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // %g turns to an exponent when the integer part needs more digits than the precision: 1234.5
    // is 1235 at four digits but 1,23E3 at three. Small values stay plain at 1e-4 and change at
    // 1e-5. In %e the precision counts all digits, not decimals, and a carry raises the exponent:
    // 9.96 at one digit is 1E+001.
    const std::vector<FormatCase> cases = {
        // %f: two decimals unless told, halves away from zero on the decimal value
        {"%f", {1.5}, "1,50"},
        {"%f", {0.0}, "0,00"},
        {"%f", {-0.0}, "0,00"},
        {"%f", {1234567.891}, "1234567,89"},
        {"%.1f", {1.25}, "1,3"},
        {"%.1f", {-1.25}, "-1,3"},
        {"%.1f", {1.35}, "1,4"},
        {"%.2f", {1.005}, "1,01"},
        {"%.2f", {2.675}, "2,68"},
        {"%.2f", {0.125}, "0,13"},
        {"%.0f", {0.5}, "1"},
        {"%.0f", {-0.5}, "-1"},
        {"%.0f", {1.5}, "2"},
        {"%.0f", {2.5}, "3"},
        {"%.0f", {0.49999999999999994}, "0"},
        {"%.1f", {-0.04}, "0,0"},
        {"%.1f", {9.96}, "10,0"},
        {"%.1f", {99.95}, "100,0"},
        {"%.3f", {1.0 / 3}, "0,333"},
        {"%.3f", {0.0005}, "0,001"},
        {"%.3f", {0.0004}, "0,000"},
        {"%.5f", {0.1}, "0,10000"},
        {"%12.02f", {3.14159}, "        3,14"},
        {"%2f", {3.14159}, "3,14"},
        {"%-8.1f|", {2.0}, "2,0     |"},
        {"%.1f", {1025.0 / 1024}, "1,0"},
        {"%.1f", {1.0e17}, "100000000000000000,0"},
        {"%f", {1e20}, "1E20"},
        {"%.3f kB z %.3f kB", {1.5, 20.25}, "1,500 kB z 20,250 kB"},
        {"%f%%", {12.5}, "12,50%"},
        {"%f", {nan}, "NAN"},
        {"%f", {inf}, "INF"},
        {"%f", {-inf}, "-INF"},
        {"%.1f", {2.5f}, "2,5"},
        // %n: thousands separated by a blank
        {"%n", {1234567.891}, "1 234 567,89"},
        {"%n", {-1234.5}, "-1 234,50"},
        {"%n", {123.0}, "123,00"},
        {"%n", {999.999}, "1 000,00"},
        {"%.0n", {1234.0}, "1 234"},
        {"%.0n", {999.5}, "1 000"},
        {"%.0n", {123456.0}, "123 456"},
        {">%n%%", {12.5}, ">12,50%"},
        {"%02n", {Curr(12345000)}, "1 234,50"},
        {"%n", {Curr(-10000000000)}, "-1 000 000,00"},
        // %g: 15 significant digits, trailing zeros dropped, the shorter form
        {"%g", {0.1}, "0,1"},
        {"%g", {1234.5}, "1234,5"},
        {"%g", {100.0}, "100"},
        {"%g", {0.0}, "0"},
        {"%g", {-1.5}, "-1,5"},
        {"%g", {1e15}, "1E15"},
        {"%g", {123456789012345.0}, "123456789012345"},
        {"%g", {1e-4}, "0,0001"},
        {"%g", {1e-5}, "1E-5"},
        {"%g", {1.25e-7}, "1,25E-7"},
        {"%g", {1.0 / 3}, "0,333333333333333"},
        {"%g", {2.0 / 3}, "0,666666666666667"},
        {"%g", {0.1 + 0.2}, "0,3"},
        {"%g", {1.5e300}, "1,5E300"},
        {"%.3g", {1234.5}, "1,23E3"},
        {"%.4g", {1234.5}, "1235"},
        {"%g", {Curr(12345678)}, "1234,5678"},
        {"%g zł", {Curr(15000)}, "1,5 zł"},
        {"Rabat: %g%%", {7.5}, "Rabat: 7,5%"},
        // %e: 15 digits and a three-digit exponent
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%.3e", {1234.5}, "1,23E+003"},
        {"%.2e", {-0.000123}, "-1,2E-004"},
        {"%e", {0.0}, "0,00000000000000E+000"},
        {"%.1e", {9.96}, "1E+001"},
        {"%e", {Curr(10000)}, "1,00000000000000E+000"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c), QString::fromUtf8(c.expected)) << c.fmt;
}

// Curr holds whole ten-thousandths, so Curr(-49) is -0,0049, which rounds to zero and drops its
// minus. The width counts the zł as well: 1,00 zł has seven characters, so %15m puts eight blanks
// before it.
TEST(SysFormat, MoneyDirective) {
    // The int64_t limits have 19 digits, more than a double can hold, and the smallest has no
    // positive counterpart, so neither a double nor a plain negation would get those two rows
    // right.
    const std::vector<FormatCase> cases = {
        {"%m", {Curr(12345000)}, "1 234,50 zł"},
        {"%m", {Curr(-12345000)}, "-1 234,50 zł"},
        {"%m", {Curr(0)}, "0,00 zł"},
        {"%m", {Curr(50)}, "0,01 zł"},    // 0,005 zł: the half goes up
        {"%m", {Curr(-50)}, "-0,01 zł"},  // and away from zero below it
        {"%m", {Curr(-49)}, "0,00 zł"},
        {"%m", {Curr(10050)}, "1,01 zł"},
        {"%.0m", {Curr(15000)}, "2 zł"},
        {"%.4m", {Curr(12345)}, "1,2345 zł"},
        {"%m", {1234.5}, "1 234,50 zł"},
        {"%m", {Curr(std::numeric_limits<int64_t>::max())}, "922 337 203 685 477,58 zł"},
        {"%m", {Curr(std::numeric_limits<int64_t>::min())}, "-922 337 203 685 477,58 zł"},
        {"%15m|", {Curr(10000)}, "        1,00 zł|"},
        {"<b>%s zamknął się sumą %m.</b>", {"Marzec", Curr(987654321)},
         "<b>Marzec zamknął się sumą 98 765,43 zł.</b>"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c), QString::fromUtf8(c.expected)) << c.fmt;
}

TEST(SysFormat, PointerDirective) {
    EXPECT_EQ(Format("%p", {nullptr}), QStringLiteral("0000000000000000"));
    // The address is only printed, never read.
    const void* p = reinterpret_cast<const void*>(uintptr_t(0xBEEF12));
    EXPECT_EQ(Format("%p", {p}), QStringLiteral("0000000000BEEF12"));
    int x = 0;
    EXPECT_EQ(Format("%p", {&x}).size(), 16);
}

// Two texts are told apart: a directive that is malformed or does not fit its argument, and a
// directive with no argument left. Types are not converted, so %d refuses 1.5 and %f refuses the
// integer 5.
TEST(SysFormat, ErrorsCarryTheClassLibraryTexts) {
    // Here %1 is Qt's placeholder for arg(), not a directive of the formatter.
    const QString bad = QStringLiteral("Format '%1' invalid or incompatible with argument");
    const QString missing = QStringLiteral("No argument for format '%1'");
    struct Case {
        const char* fmt;
        std::vector<FmtArg> args;
        QString message;
    };
    // A huge width is an error whether written out or given by a star. The last row shows that the
    // message quotes only the first 31 characters of the format.
    const std::vector<Case> cases = {
        {"%d", {1.5}, bad.arg("%d")},
        {"%d", {Curr(1)}, bad.arg("%d")},
        {"%f", {5}, bad.arg("%f")},
        {"%m", {int64_t(5)}, bad.arg("%m")},
        {"%s", {5}, bad.arg("%s")},
        {"%d", {"x"}, bad.arg("%d")},
        {"%p", {5}, bad.arg("%p")},
        {"%x", {1.0}, bad.arg("%x")},
        {"%z", {1}, bad.arg("%z")},
        {"abc%", {}, bad.arg("abc%")},
        {"%5", {1}, bad.arg("%5")},
        {"%*d", {1.5, 3}, bad.arg("%*d")},
        {"%*d", {2000000000, 3}, bad.arg("%*d")},  // no width of gigabytes
        {"%99999999d", {3}, bad.arg("%99999999d")},
        {"%d %d", {1}, missing.arg("%d %d")},
        {"%s", {}, missing.arg("%s")},
        {"%3:s", {"a", "b"}, missing.arg("%3:s")},
        {"%*d", {}, missing.arg("%*d")},
        {"0123456789012345678901234567890123456789 %d", {},
         missing.arg("0123456789012345678901234567890")},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.fmt, c.args), c.message) << c.fmt;
}

// FloatToStr keeps 15 significant digits: 999999999999999 still prints in full, 1e15 needs a
// sixteenth and turns to an exponent, and 123456789012345680 rounds to 1,23456789012346E17.
TEST(SysFormat, FloatToStrAndKin) {
    const struct {
        double v;
        const char* expected;
    } general[] = {
        {0, "0"},
        {1, "1"},
        {-1.5, "-1,5"},
        {0.1, "0,1"},
        {100, "100"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {1e20, "1E20"},
        {1.5e-7, "1,5E-7"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {123456789012345680.0, "1,23456789012346E17"},
        {1.0 / 3, "0,333333333333333"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : general) EXPECT_EQ(FloatToStr(c.v), QString::fromUtf8(c.expected)) << c.v;

    EXPECT_EQ(FloatToStrF(1234.567, TFloatFormat::ffFixed, 15, 2), QStringLiteral("1234,57"));
    EXPECT_EQ(FloatToStrF(1234.567, TFloatFormat::ffNumber, 15, 2), QStringLiteral("1 234,57"));
    EXPECT_EQ(FloatToStrF(-1234.567, TFloatFormat::ffCurrency, 15, 2), QStringLiteral("-1 234,57 zł"));
    // For ffExponent the last argument is not the number of decimals but the least number of
    // exponent digits: 2 gives E+03 and 0 gives E+3. The third argument sets the significant
    // digits, so 4 leaves 1,235.
    EXPECT_EQ(FloatToStrF(1234.567, TFloatFormat::ffExponent, 15, 2),
              QStringLiteral("1,23456700000000E+03"));
    EXPECT_EQ(FloatToStrF(1234.567, TFloatFormat::ffExponent, 4, 0), QStringLiteral("1,235E+3"));
    EXPECT_EQ(FloatToStrF(1234.567, TFloatFormat::ffGeneral, 4, 0), QStringLiteral("1235"));
    EXPECT_EQ(FloatToStrF(0.5, TFloatFormat::ffFixed, 15, 0), QStringLiteral("1"));

    EXPECT_EQ(CurrToStr(12345000), QStringLiteral("1234,5"));
    EXPECT_EQ(CurrToStr(-1), QStringLiteral("-0,0001"));
    // All 19 digits come out, so the value must not pass through a double or the 15-digit form.
    EXPECT_EQ(CurrToStr(std::numeric_limits<int64_t>::max()), QStringLiteral("922337203685477,5807"));
    EXPECT_EQ(CurrToStrF(12345000, TFloatFormat::ffCurrency, 2), QStringLiteral("1 234,50 zł"));

    EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
    // This value cannot be negated in int64_t, so printing a minus and then the negated number
    // would overflow.
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), QStringLiteral("-9223372036854775808"));
    // The second argument is a minimum: 255 is filled to four digits, while a six-digit value
    // keeps them all when 2 is asked for.
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
    EXPECT_EQ(IntToHex(0xABCDEF, 2), QStringLiteral("ABCDEF"));
}

TEST(SysFormat, FormatFloatSections) {
    // The class library's own table of FormatFloat, with Polish separators.
    const struct {
        // Sections are split by semicolons: positive, negative, zero. An empty or absent negative
        // section uses the first one with a minus; a section of its own prints no minus, which is
        // why -1234 can show as (1 234,00).
        const char* fmt;
        const char* v1234;
        const char* vMinus1234;
        // In a format 0 forces a digit, while # leaves out a zero that carries no value: for 0.5
        // the format 0.00 gives 0,50 and #.## gives ,5. The same rule makes #.## empty for zero.
        const char* vHalf;
        const char* vZero;
    } table[] = {
        {"", "1234", "-1234", "0,5", "0"},
        {"0", "1234", "-1234", "1", "0"},
        {"0.00", "1234,00", "-1234,00", "0,50", "0,00"},
        {"#.##", "1234", "-1234", ",5", ""},
        {"#,##0.00", "1 234,00", "-1 234,00", "0,50", "0,00"},
        {"#,##0.00;(#,##0.00)", "1 234,00", "(1 234,00)", "0,50", "0,00"},
        {"#,##0.00;;Zero", "1 234,00", "-1 234,00", "0,50", "Zero"},
        {"0.000E+00", "1,234E+03", "-1,234E+03", "5,000E-01", "0,000E+00"},
        {"#.###E-0", "1,234E3", "-1,234E3", "5E-1", "0E0"},
    };
    // In the exponent rows E+ writes a plus or a minus, E- only the minus, and the zeros after it
    // set the least number of digits: 1234 is 1,234E+03 or 1,234E3.
    for (const auto& r : table) {
        const QString f = QString::fromUtf8(r.fmt);
        EXPECT_EQ(FormatFloat(f, 1234), QString::fromUtf8(r.v1234)) << r.fmt;
        EXPECT_EQ(FormatFloat(f, -1234), QString::fromUtf8(r.vMinus1234)) << r.fmt;
        EXPECT_EQ(FormatFloat(f, 0.5), QString::fromUtf8(r.vHalf)) << r.fmt;
        EXPECT_EQ(FormatFloat(f, 0), QString::fromUtf8(r.vZero)) << r.fmt;
    }
    // The zero section is chosen after rounding, so 0.001 under two decimals prints Zero. A
    // percent sign is plain text and does not multiply: 45 stays 45%. With 00 before the comma the
    // exponent shifts to fill both places, so 1 becomes 10,0E-1.
    const struct {
        const char* fmt;
        double v;
        const char* expected;
    } more[] = {
        {"0.00", -0.001, "0,00"},  // rounds to zero: no minus
        {"#,##0.00;;Zero", 0.001, "Zero"},
        {"000", 5, "005"},
        {"0.0#", 1.25, "1,25"},
        {"0.0#", 1.2, "1,2"},
        {"0.0#", 1, "1,0"},
        {"#,##0.00 zł", 1234.5, "1 234,50 zł"},
        {"#,##0", 1234567890, "1 234 567 890"},
        {"'#'0", 5, "#5"},
        {"\"n=\"0;\"m=\"0", -5, "m=5"},
        {"0.00", 1.005, "1,01"},
        {"#", 0.4, ""},
        {"0%", 45, "45%"},
        {"00.0E+0", 1, "10,0E-1"},
    };
    for (const auto& c : more) EXPECT_EQ(FormatFloat(QString::fromUtf8(c.fmt), c.v), QString::fromUtf8(c.expected)) << c.fmt;
    EXPECT_EQ(FormatCurr(u"#,##0.00", 12345000), QStringLiteral("1 234,50"));
    EXPECT_EQ(FormatCurr(u"0.00", 50), QStringLiteral("0,01"));
}

// Leading blanks are allowed, trailing ones are not. Hex after $ or 0x may fill all 32 bits, so
// $FFFFFFFF is -1, but decimal 2147483648 is out of range. The last row is an Arabic digit three:
// only the digits 0 to 9 count.
TEST(SysFormat, TextToIntegers) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } ints[] = {
        {"12", true, 12},          {" 12", true, 12},          {"-12", true, -12},
        {"+7", true, 7},           {"$FF", true, 255},          {"0x1F", true, 31},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"$FFFFFFFF", true, -1},
        {"2147483648", false, 0},  {"12 ", false, 0},           {"", false, 0},
        {"1a", false, 0},          {"-", false, 0},             {"1,0", false, 0},
        {"$", false, 0},           {"٣", false, 0},
    };
    for (const auto& c : ints) {
        // No row expects -99, so a success that stores no result is caught.
        int v = -99;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    int64_t big = 0;
    EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(TryStrToInt64(u"9223372036854775808", big));
    EXPECT_EQ(StrToInt64(u"9000000000"), 9000000000LL);
    EXPECT_EQ(StrToIntDef(u"x", 7), 7);
    try {
        StrToInt(u"abc");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' is not a valid integer value"));
    }
}

// Only the comma is a decimal sign: 1.5 fails, and so does 1 000, though %n writes such blanks
// itself. Unlike integers, floats may have blanks at both ends. Digits may be missing on one side
// of the comma but not on both, and 1e400 is an error, not infinity.
TEST(SysFormat, TextToFloatsWithTheDecimalComma) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } floats[] = {
        {"1,5", true, 1.5},   {" -2,25 ", true, -2.25}, {"1e3", true, 1000},  {"1,5E-2", true, 0.015},
        {",5", true, 0.5},    {"5,", true, 5},          {"+0", true, 0},      {"0,1", true, 0.1},
        {"1.5", false, 0},    {"", false, 0},           {"abc", false, 0},    {"1e", false, 0},
        {"1 000", false, 0},  {"1e400", false, 0},      {",", false, 0},      {"1,2,3", false, 0},
    };
    for (const auto& c : floats) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            // Exact, so the parser must find the nearest double: 0,1 has to equal the literal 0.1.
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToFloatDef(u"x", 2.5), 2.5);
    try {
        StrToFloat(u"1.5");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'1.5' is not a valid floating point value"));
    }
    const struct {
        const char* text;
        bool ok;
        // Result in ten-thousandths. A fifth decimal is rounded, halves away from zero: 0,00005
        // gives 1 and 0,00004 gives 0. The largest value that fits is accepted, and one unit more
        // is refused instead of wrapping.
        int64_t units;
    } money[] = {
        {"1234,56", true, 12345600},
        {"0,00005", true, 1},
        {"-0,00005", true, -1},
        {"0,00004", true, 0},
        {"922337203685477,5807", true, std::numeric_limits<int64_t>::max()},
        {"-922337203685477,5808", true, std::numeric_limits<int64_t>::min()},
        {"922337203685477,5808", false, 0},
        {"1e2", true, 1000000},
        {"12,5e-1", true, 12500},
        {"1.5", false, 0},
    };
    for (const auto& c : money) {
        int64_t v = -99;
        EXPECT_EQ(TryStrToCurr(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.units) << c.text;
        }
    }
    EXPECT_THROW(StrToCurr(u"x"), EConvertError);
}

// The length of a run chooses the form: d is 5, dd is 05, ddd is Pn, dddd the full name. An m
// right after the hour means minutes, so h:mm ends in 07, but in h d mm the d comes between and mm
// is the month, 03.
TEST(SysFormat, FormatDateTimeSpecifiers) {
    // Monday, 5 March 2001, 14:07:09.045
    const TDateTime t = EncodeDate(2001, 3, 5) + EncodeTime(14, 7, 9, 45);
    // With no time of day, c prints the date alone.
    const TDateTime midnight = EncodeDate(2001, 3, 5);
    const TDateTime early = EncodeDate(2001, 3, 5) + EncodeTime(0, 5, 0, 0);
    const struct {
        // A slash prints the date separator, here a minus. An am/pm marker turns even an earlier h
        // to the 12-hour clock, so 14 prints as 2, but inside quotes it is plain text. Dd is two
        // directives, since a run needs the same case, and an unclosed quote runs to the end.
        const char* fmt;
        TDateTime when;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy", t, "05-03-2001"},
        {"d/m/yy", t, "5-3-01"},
        {"d/mm/yyyy", t, "5-03-2001"},
        {"yyyy-mm-dd", t, "2001-03-05"},
        {"dd.mm.yyyy", t, "05.03.2001"},
        {"d mmm yyyy", t, "5 mar 2001"},
        {"d mmm yy", t, "5 mar 01"},
        {"dddd, d mmmm yyyy", t, "poniedziałek, 5 marzec 2001"},
        {"ddd", t, "Pn"},
        {"ddd, d mmm", t, "Pn, 5 mar"},
        {"d mmm (dddd)", t, "5 mar (poniedziałek)"},
        {"(mmmm yyyy)", t, "(marzec 2001)"},
        {"MMMM YYYY", t, "marzec 2001"},
        {"y yyy", t, "01 2001"},
        {"m", t, "3"},
        {"hh:nn:ss", t, "14:07:09"},
        {"h:mm", t, "14:07"},
        {"h:mm:ss", t, "14:07:09"},
        {"hh:mm", t, "14:07"},
        {"hh:mm:ss.zzz", t, "14:07:09.045"},
        {"hh'h'mm", t, "14h07"},
        {"h mmmm", t, "14 07"},
        {"h d mm", t, "14 5 03"},
        {"z zz zzz zzzz", t, "45 45 045 045"},
        {"h:nn", early, "0:05"},
        {"n:s", early, "5:0"},
        {"c", t, "05-03-2001 14:07:09"},
        {"c", midnight, "05-03-2001"},
        {"ddddd", t, "05-03-2001"},
        {"dddddd", t, "05-03-2001"},
        {"t", t, "14:07"},
        {"tt", t, "14:07:09"},
        {"h:nn am/pm", t, "2:07 pm"},
        {"h:nn AM/PM", t, "2:07 PM"},
        {"h:nn a/p", t, "2:07 p"},
        {"hh:nn ampm", t, "02:07 PM"},
        {"h am/pm", midnight, "12 am"},
        {"h:nn AM/PM", early, "12:05 AM"},
        {"h 'am/pm' h", t, "14 am/pm 14"},
        {"aaaa aaa", t, "poniedziałek Pn"},
        {"\"<b>\"d mmm\"</b>\" (ddd)", t, "<b>5 mar</b> (Pn)"},
        {"'godz.' h", t, "godz. 14"},
        {"\"d/m\" d/m", t, "d/m 5-3"},
        {"Dd", t, "55"},
        {"xb", t, "xb"},
        {"'open", t, "open"},
        {"", t, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.fmt), c.when), QString::fromUtf8(c.expected)) << c.fmt;

    EXPECT_EQ(DateToStr(t), QStringLiteral("05-03-2001"));
    EXPECT_EQ(TimeToStr(t), QStringLiteral("14:07:09"));
    EXPECT_EQ(DateTimeToStr(t), QStringLiteral("05-03-2001 14:07:09"));
    // Decoding rounds to the millisecond, so a hair before midnight is the next day.
    EXPECT_EQ(FormatDateTime("dd hh:nn:ss.zzz", EncodeDate(2001, 3, 5) + 86399999.6 / 86400000.0),
              QStringLiteral("06 00:00:00.000"));
}

// Instants outside the years 1 to 9999 give the empty text at once (1e17 days once took
// minutes; 1e15 showed a year that had wrapped).
TEST(SysFormat, FormatDateTimeOutsideTheDateRangeIsEmpty) {
    // An ASSERT, so a failure here ends the test before the loop tries 1e17 and beyond.
    ASSERT_EQ(FormatDateTime("yyyy", 1e15), QString());
    // Nothing is printed at all, not even the quoted x: the range decides before any part of the
    // format counts.
    for (double out : {1e17, -1e17, 1e300, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       EncodeDate(1, 1, 1) - 1, EncodeDate(9999, 12, 31) + 1})
        EXPECT_EQ(FormatDateTime("'x' dd-mm-yyyy hh:nn:ss dddd c", out), QString()) << out;
    EXPECT_EQ(FormatDateTime("dd-mm-yyyy", EncodeDate(1, 1, 1)), QStringLiteral("01-01-0001"));
    EXPECT_EQ(FormatDateTime("dd-mm-yyyy hh:nn", EncodeDate(9999, 12, 31) + 0.5), QStringLiteral("31-12-9999 12:00"));
}

TEST(SysFormat, PolishDayAndMonthNames) {
    const char* longDays[] = {"niedziela", "poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota"};
    const char* shortDays[] = {"N", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
    for (int i = 0; i < 7; ++i) {
        // i counts from Sunday as 0, and 4 + i stays inside March, from 4 to 10.
        const TDateTime d = EncodeDate(2001, 3, 4 + i);  // 4 March 2001 was a Sunday
        EXPECT_EQ(FormatDateTime("dddd", d), QString::fromUtf8(longDays[i]));
        EXPECT_EQ(FormatDateTime("ddd", d), QString::fromUtf8(shortDays[i]));
    }
    const char* longMonths[] = {"styczeń", "luty",     "marzec",   "kwiecień",    "maj",      "czerwiec",
                                "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
    const char* shortMonths[] = {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"};
    for (int m = 1; m <= 12; ++m) {
        const TDateTime d = EncodeDate(2002, m, 1);
        EXPECT_EQ(FormatDateTime("mmmm", d), QString::fromUtf8(longMonths[m - 1]));
        EXPECT_EQ(FormatDateTime("mmm", d), QString::fromUtf8(shortMonths[m - 1]));
    }
}

TEST(SysFormat, FormatDateTimeOfEveryDayMatchesDecoding) {
    // dd/mm/yyyy against the decoded parts over a span that crosses leap years and centuries.
    for (int day = -1000; day < 80000; day += 7) {
        int y, m, d;
        DecodeDate(day, y, m, d);
        const QString expected = QStringLiteral("%1-%2-%3")
                                     .arg(d, 2, 10, QLatin1Char('0'))
                                     .arg(m, 2, 10, QLatin1Char('0'))
                                     .arg(y, 4, 10, QLatin1Char('0'));
        // The expected text comes from DecodeDate, so this checks the printing. The steps of 7
        // days run from the spring of 1897 into January 2119.
        ASSERT_EQ(FormatDateTime("dd/mm/yyyy", day), expected) << day;
    }
}
