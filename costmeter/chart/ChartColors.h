#pragma once
// Colours and font faces of the chart: the system's colour type (0x00BBGGRR, system colours
// 0xFF0000nn) and face table of the platform layer.
#include <QColor>
#include <QFont>
#include <QString>

#include "platform/QmvColors.h"

namespace kosztomierz {

// The installed face that stands for a Windows face ("Arial" -> "Liberation Sans").
QString ChartFontFace(const QString& windowsFace);

}  // namespace kosztomierz
