/*
 * Checks bank codes, the remainder by 97 and IBAN account numbers: spaces and dashes are
 * tolerated, a wrong digit is refused.
 */
#include <gtest/gtest.h>

#include "base/QmvError.h"
#include "base/algo.h"
#include "common/QtPrinters.h"

TEST(Algo, BankCodes) {
    // The eighth digit is a check digit: in 12345676 the weights 3, 9, 7, 1, repeated, give 170, a
    // multiple of 10. A ninth digit does no harm, but seven are too few.
    const struct {
        const char* code;
        bool valid;
    } cases[] = {
        {"12345676", true},       {"12345670", false},  {"1234-5676", true},   {"1 2 3 4 5 6 7 6", true},
        {"1234567", false},       {"123456769", true},  {"10901014", true},    {"10901015", false},
        {"", false},              {"abcdefgh", false},  {"00000000", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidBankCode(c.code), c.valid) << c.code;
    QString s = "a1-2 3x";
    DigitsOnly(s);
    EXPECT_EQ(s, QStringLiteral("123"));
}

TEST(Algo, Mod97OfLongNumbers) {
    EXPECT_EQ(Mod97(""), 0);
    EXPECT_EQ(Mod97("0"), 0);
    EXPECT_EQ(Mod97("97"), 0);
    EXPECT_EQ(Mod97("98"), 1);
    // Thirty digits do not fit 64 bits, so the remainder has to be built up piece by piece.
    EXPECT_EQ(Mod97("123456789012345678901234567890"), 52);
    EXPECT_EQ(Mod97("99999999"), 99999999 % 97);
    EXPECT_EQ(Mod97("0000000000000001"), 1);
    EXPECT_THROW(Mod97("12a"), EConvertError);
}

TEST(Algo, AccountNumbers) {
    // The country letters and check digits move to the end and letters become numbers, P 25 and L
    // 21, hence 2521 and then 61.
    EXPECT_EQ(IBANToDigits("PL61 1090-1014"), QStringLiteral("109010142521") + "61");
    EXPECT_EQ(IBANToDigits("ab"), QString());
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        {"PL61109010140000071219812874", true},
        {"PL61 1090 1014 0000 0712 1981 2874", true},
        {"61109010140000071219812874", true},  // Polish number without the prefix
        {"61 1090 1014 0000 0712 1981 2874", true},
        {"pl61109010140000071219812874", false},  // small letters are dropped, not converted
        {"PL62109010140000071219812874", false},
        {"61109010140000071219812875", false},
        {"GB82WEST12345698765432", true},
        {"", false},
    };
    // An IBAN rearranged this way is valid when it leaves 1 on division by 97.
    for (const auto& c : cases) EXPECT_EQ(IsValidIBAN(c.number), c.valid) << c.number;
}
