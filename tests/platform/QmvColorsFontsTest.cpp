/*
 * Checks the conversions between class-library colour numbers, colour texts and QColor, then the
 * replacement of Windows font faces by installed ones. The expected system colours are read from
 * the application palette at run time, so they follow the desktop theme. The font checks need the
 * DejaVu and Liberation families on the machine.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

#include "common/QtPrinters.h"
#include "platform/QmvColors.h"
#include "platform/QmvFonts.h"

TEST(QmvColors, ClassLibraryNumbersAreBlueGreenRed) {
    // Red sits in the lowest byte: 227 * 65536 + 242 * 256 + 240 = 14938864.
    EXPECT_EQ(RGBColor(240, 242, 227), 14938864);
    EXPECT_EQ(RGBColor(227, 232, 206), 13560035);
    EXPECT_EQ(RGBColor(29, 82, 135), 8868381);
    // Pure green reads the same in either byte order; the next line, 180 * 65536 + 225 * 256 +
    // 233, is what pins the order.
    EXPECT_EQ(ColorToQColor(65280), QColor(0, 255, 0));
    EXPECT_EQ(ColorToQColor(11854313), QColor(233, 225, 180));
    EXPECT_EQ(QColorToColor(QColor(99, 141, 104)), 6851939);
    EXPECT_EQ(ColorToQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(ColorToQColor(clHighlightText), QGuiApplication::palette().color(QPalette::HighlightedText));
    EXPECT_TRUE(IsSystemColor(clWindow));
    EXPECT_FALSE(IsSystemColor(clWhite));
}

// Surrounding spaces and letter case don't matter, but a bare decimal number is refused, even one
// RGBColor returns.
TEST(QmvColors, ColourTexts) {
    struct Case {
        const char* text;
        QColor expected;  // invalid: not a colour
    } cases[] = {
        {"#CF8A45", QColor(0xCF, 0x8A, 0x45)},
        {"#1d5287", QColor(0x1D, 0x52, 0x87)},
        {" #F0F2E3 ", QColor(0xF0, 0xF2, 0xE3)},
        {"clWhite", QColor(255, 255, 255)},
        {"CLRED", QColor(255, 0, 0)},
        {"clMoneyGreen", QColor(192, 220, 192)},
        {"clNavy", QColor(0, 0, 128)},
        {"white", QColor(255, 255, 255)},
        {"clBtnFace", QGuiApplication::palette().color(QPalette::Button)},
        {"#CF8A4", QColor()},
        {"#CF8A4G", QColor()},
        {"clNonsense", QColor()},
        {"", QColor()},
        {"14938864", QColor()},
    };
    // An invalid QColor differs from valid black, so a refused text can't pass as black.
    for (const Case& c : cases) EXPECT_EQ(ParseColor(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(QmvFonts, WindowsFacesMapToInstalledOnes) {
    struct Case {
        const char* windows;
        const char* installed;
    } cases[] = {
        {"Tahoma", "DejaVu Sans"},          {"tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},         {"Georgia", "DejaVu Serif"},
        {"Arial", "Liberation Sans"},       {"Arial CE", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono"},  // not a Windows face: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapFontFace(QString::fromUtf8(c.windows)), QString::fromUtf8(c.installed)) << c.windows;
    // the mapped faces are installed
    for (const char* face : {"Tahoma", "Georgia", "Arial", "Times New Roman", "Courier New"})
        EXPECT_EQ(QFontInfo(WindowsFont(QString::fromUtf8(face), 10)).family(), MapFontFace(face)) << face;
    // pixelSize() gives -1 for a font sized in points, so the form font must be set in pixels.
    const QFont form = DefaultFormFont();
    EXPECT_EQ(form.family(), u"DejaVu Sans");
    EXPECT_EQ(form.pixelSize(), 11);
}
