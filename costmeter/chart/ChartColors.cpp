#include "costmeter/chart/ChartColors.h"

#if __has_include("platform/QmvFonts.h")
#include "platform/QmvFonts.h"
#endif

#ifdef QMV_CHART_OWN_COLORS
#include <QGuiApplication>
#include <QPalette>

namespace {
TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }
}  // namespace

TColor ColorToRGB(TColor c) {
    if (!IsSystemColor(c)) return c & 0x00FFFFFF;
    const QPalette pal = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                             ? QGuiApplication::palette()
                             : QPalette();
    switch (c & 0xFF) {
        case 5: return FromQColor(pal.color(QPalette::Base));
        case 8: return FromQColor(pal.color(QPalette::Text));
        case 15: return FromQColor(pal.color(QPalette::Button));
        case 16: return FromQColor(pal.color(QPalette::Dark));
        case 23: return FromQColor(pal.color(QPalette::ToolTipText));
        case 24: return FromQColor(pal.color(QPalette::ToolTipBase));
        default: return clBlack;
    }
}

QColor ColorToQColor(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return QColor(ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb));
}
#endif

QString ChartFontFace(const QString& windowsFace) {
#if __has_include("platform/QmvFonts.h")
    return MapFontFace(windowsFace);
#else
    if (windowsFace.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (windowsFace.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0 ||
        windowsFace.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return windowsFace;
#endif
}
