/*
 * Sets one role in a copy of a widget's palette and puts the copy back, so its other colours stay;
 * TColor values are converted first.
 */
#include "controls/HouseColours.h"

#include <QPalette>
#include <QWidget>

void FillBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void FillBackground(QWidget* w, TColor colour) { FillBackground(w, ColorToQColor(colour)); }

void SetTextColour(QWidget* w, TColor colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ColorToQColor(colour));
    w->setPalette(p);
}
