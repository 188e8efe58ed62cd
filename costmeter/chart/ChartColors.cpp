#include "costmeter/chart/ChartColors.h"

#include "platform/QmvFonts.h"

QString ChartFontFace(const QString& windowsFace) { return MapFontFace(windowsFace); }
