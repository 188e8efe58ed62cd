#pragma once
// The maker's house colours and the two palette settings the windows of both programs are
// coloured with.
#include <QColor>

#include "platform/QmvColors.h"

class QWidget;

constexpr TColor kHouseCream = 14938864;  // 240, 242, 227: the forms
constexpr TColor kHouseBlue = 8868381;    // 29, 82, 135: the top bars
constexpr TColor kHouseGreen = 13560035;  // 227, 232, 206: bars, buttons, status lines

// The widget paints its whole background in the colour.
void FillBackground(QWidget* w, const QColor& colour);
void FillBackground(QWidget* w, TColor colour);
// Its plain text (the window text role) in the colour.
void SetTextColour(QWidget* w, TColor colour);
// A Qt colour name would pass as a number: write clWhite, not Qt::white.
void FillBackground(QWidget*, Qt::GlobalColor) = delete;
void SetTextColour(QWidget*, Qt::GlobalColor) = delete;
