/*
 * Converts between TColor values and QColor, and reads colours written as text. Conversions to
 * QColor pass through ColorToRGB, which turns the two special values and the system indices into
 * plain 0x00BBGGRR before the channels are taken apart. System colours are looked up in the
 * palette at each call and nothing is cached, so a changed palette shows at the next conversion.
 * ParseColor finds a constant in the name table and sends it the same way, so a system name gives
 * the colour of that moment.
 */
#include "platform/QmvColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

struct NamedColor {
    const char* name;  // without the "cl" prefix
    TColor color;
};

// Both loops in ParseColor scan this table from the top. clNone and clDefault have no entry, so
// "clNone" as text gives an invalid colour.
constexpr NamedColor kNames[] = {
    {"Black", clBlack},
    {"Maroon", clMaroon},
    {"Green", clGreen},
    {"Olive", clOlive},
    {"Navy", clNavy},
    {"Purple", clPurple},
    {"Teal", clTeal},
    {"Gray", clGray},
    {"Silver", clSilver},
    {"Red", clRed},
    {"Lime", clLime},
    {"Yellow", clYellow},
    {"Blue", clBlue},
    {"Fuchsia", clFuchsia},
    {"Aqua", clAqua},
    {"White", clWhite},
    {"LtGray", clLtGray},
    {"DkGray", clDkGray},
    {"MoneyGreen", clMoneyGreen},
    {"SkyBlue", clSkyBlue},
    {"Cream", clCream},
    {"MedGray", clMedGray},
    {"ScrollBar", clScrollBar},
    {"Background", clBackground},
    {"ActiveCaption", clActiveCaption},
    {"InactiveCaption", clInactiveCaption},
    {"Menu", clMenu},
    {"Window", clWindow},
    {"WindowFrame", clWindowFrame},
    {"MenuText", clMenuText},
    {"WindowText", clWindowText},
    {"CaptionText", clCaptionText},
    {"ActiveBorder", clActiveBorder},
    {"InactiveBorder", clInactiveBorder},
    {"AppWorkSpace", clAppWorkSpace},
    {"Highlight", clHighlight},
    {"HighlightText", clHighlightText},
    {"BtnFace", clBtnFace},
    {"BtnShadow", clBtnShadow},
    {"GrayText", clGrayText},
    {"BtnText", clBtnText},
    {"InactiveCaptionText", clInactiveCaptionText},
    {"BtnHighlight", clBtnHighlight},
    {"3DDkShadow", cl3DDkShadow},
    {"3DLight", cl3DLight},
    {"InfoText", clInfoText},
    {"InfoBk", clInfoBk},
    {"HotLight", clHotLight},
    {"GradientActiveCaption", clGradientActiveCaption},
    {"GradientInactiveCaption", clGradientInactiveCaption},
    {"MenuHighlight", clMenuHighlight},
    {"MenuBar", clMenuBar},
};

// Red goes to the low byte, so QColor(1, 2, 3) becomes 0x030201. The alpha channel is dropped.
TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

// System colours through the application's palette; the caption colours, which Qt has
// no role for, take the highlight ones.
TColor SystemColor(int index) {
    // QGuiApplication::palette() belongs to a GUI application; with a console application, or with
    // no application object yet, the cast gives null and a default-constructed palette is used.
    const QPalette pal = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                             ? QGuiApplication::palette()
                             : QPalette();
    // The group defaults to Active, so a colour doesn't change when a window loses the focus; only
    // the grey text asks for another group.
    auto role = [&](QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) {
        return FromQColor(pal.color(g, r));
    };
    switch (index) {
        case 0: return role(QPalette::Mid);                                // scroll bar
        case 1: return role(QPalette::Dark);                               // desktop
        case 2: return role(QPalette::Highlight);                          // active caption
        case 3: return role(QPalette::Mid);                                // inactive caption
        case 4: return role(QPalette::Window);                             // menu
        case 5: return role(QPalette::Base);                               // window
        case 6: return role(QPalette::WindowText);                         // window frame
        case 7: return role(QPalette::WindowText);                         // menu text
        case 8: return role(QPalette::Text);                               // window text
        case 9: return role(QPalette::HighlightedText);                    // caption text
        case 10: return role(QPalette::Button);                            // active border
        case 11: return role(QPalette::Button);                            // inactive border
        case 12: return role(QPalette::Mid);                               // MDI workspace
        case 13: return role(QPalette::Highlight);
        case 14: return role(QPalette::HighlightedText);
        case 15: return role(QPalette::Button);                            // button face
        case 16: return role(QPalette::Dark);                              // button shadow
        case 17: return role(QPalette::Text, QPalette::Disabled);          // grey text
        case 18: return role(QPalette::ButtonText);
        case 19: return role(QPalette::Window);                            // inactive caption text
        case 20: return role(QPalette::Light);                             // button highlight
        case 21: return role(QPalette::Shadow);                            // 3-D dark shadow
        case 22: return role(QPalette::Midlight);                          // 3-D light
        case 23: return role(QPalette::ToolTipText);
        case 24: return role(QPalette::ToolTipBase);
        case 26: return role(QPalette::Link);                              // hot light
        case 27: return role(QPalette::Highlight);
        case 28: return role(QPalette::Mid);
        case 29: return role(QPalette::Highlight);                         // menu highlight
        case 30: return role(QPalette::Window);                            // menu bar
        // Index 25, which has no constant, and everything from 31 to 255 end here.
        default: return clBlack;
    }
}

// Gives 0 to 15, or -1 for any other character, so the caller can test for a bad digit with < 0.
// 'B' gives 11.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

}  // namespace

TColor ColorToRGB(TColor c) {
    if (c == clNone) return clWhite;
    if (c == clDefault) return clBlack;
    // Only the low byte selects the colour: clBtnFace is 0xFF00000F, so index 15 and the palette's
    // Button role.
    if (IsSystemColor(c)) return SystemColor(c & 0xFF);
    // Clears the top byte, which holds no channel: 0x02FF0000 becomes plain blue, 0x00FF0000.
    return c & 0x00FFFFFF;
}

QColor ColorToQColor(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return QColor(ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb));
}

// The result is a plain colour. A system colour sent to QColor and back is therefore a fixed RGB
// value that no longer follows the palette.
TColor QColorToColor(const QColor& c) { return FromQColor(c); }

QColor ParseColor(QStringView text) {
    text = text.trimmed();
    if (text.startsWith(u'#')) {
        // Exactly '#' and six digits; a short form such as "#FFF" is refused. The check also keeps
        // text[i + 1] below in range.
        if (text.size() != 7) return {};
        int v[6];
        for (int i = 0; i < 6; ++i)
            if ((v[i] = HexDigit(text[i + 1])) < 0) return {};
        // Text has red first, unlike TColor's hexadecimal form: "#FF8000" gives the digits 15, 15,
        // 8, 0, 0, 0 and so red 255, green 128, blue 0.
        return QColor(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    }
    QStringView name = text;
    // The prefix is compared without regard to case, and at least one character must follow it.
    // When the rest isn't in the table, the whole text is still tried below.
    if (name.size() > 2 && name.left(2).compare(u"cl", Qt::CaseInsensitive) == 0) {
        for (const NamedColor& n : kNames)
            if (name.mid(2).compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
                return ColorToQColor(n.color);
    }
    // Names without the prefix, such as "white" or "btnface".
    for (const NamedColor& n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return ColorToQColor(n.color);
    return {};
}
