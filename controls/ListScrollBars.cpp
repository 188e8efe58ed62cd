/*
 * Gives both scroll bars of a list one shared style. It lets the default style draw the whole bar,
 * then paints its own groove and thumb over the result, so arrows and layout stay as they were.
 */
#include "controls/ListScrollBars.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace {

class DarkThumbStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        QProxyStyle::drawComplexControl(cc, opt, p, w);
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (cc != CC_ScrollBar || !bar) return;
        const QRect groove = subControlRect(cc, bar, SC_ScrollBarGroove, w);
        const QRect thumb = subControlRect(cc, bar, SC_ScrollBarSlider, w);
        if (!groove.isValid()) return;
        const QPalette& pal = bar->palette;
        p->save();
        p->fillRect(groove.adjusted(0, 0, -1, -1), pal.color(QPalette::Window).lighter(104));
        // With nothing to scroll, maximum equals minimum and the groove stays empty.
        if (thumb.isValid() && bar->maximum > bar->minimum) {
            const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
            const bool hover = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_MouseOver);
            // A higher number gives a darker thumb: disabled is tested first, then pressed, then
            // hover, since a pressed thumb is usually hovered too.
            const int darker = !(bar->state & State_Enabled) ? 110 : pressed ? 150 : hover ? 135 : 125;
            const QRect box = thumb.adjusted(1, 1, -2, -2);
            p->fillRect(box, pal.color(QPalette::Button).darker(darker));
            p->setPen(pal.color(QPalette::Dark));
            p->drawRect(box);
        }
        p->restore();
    }
};

QStyle* darkThumbStyle() {
    // QWidget::setStyle takes no ownership, so the application owns this one instance; the
    // QPointer turns null when it is destroyed.
    static QPointer<QStyle> style;
    if (!style) {
        style = new DarkThumbStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void DarkThumbScrollBars(QAbstractScrollArea* list) {
    for (QScrollBar* bar : {list->verticalScrollBar(), list->horizontalScrollBar()}) bar->setStyle(darkThumbStyle());
}
