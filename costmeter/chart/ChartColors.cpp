/*
 * Looks up the chart's font face through the platform's MapFontFace.
 */
#include "costmeter/chart/ChartColors.h"

#include "platform/QmvFonts.h"

namespace kosztomierz {

QString ChartFontFace(const QString& windowsFace) { return MapFontFace(windowsFace); }

}  // namespace kosztomierz
