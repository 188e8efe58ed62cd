/*
 * Draws the steps of a wizard as boxes joined by lines and lets a left click choose one.
 * WizardTreeLayout turns metrics and text widths into rectangles and line points; Geometry feeds
 * it the current items and font, and painting, hit testing and the size hint all start from its
 * result. That result is not cached, so a setter needs just a repaint, plus updateGeometry where
 * the size hint may change. The first and last steps stand at the left, and those between are
 * indented.
 */
#include "controls/WizardTree.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Pen moves as the system draws them: each line leaves its end point out.
void DrawPenMoves(QPainter& p, const std::vector<QPoint>& points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPoint a = points[i - 1], b = points[i];
        if (a == b) continue;
        if (a.y() == b.y() || a.x() == b.x()) {
            // QPainter includes the end point, so a straight line is cut by one pixel: (5,0) to
            // (5,10) stops at (5,9). The next line of a path starts at the omitted point and fills
            // the corner.
            const QPoint last = b - QPoint(Sign(b.x() - a.x()), Sign(b.y() - a.y()));
            p.drawLine(a, last);
        } else {
            p.drawLine(a, b);
        }
    }
}

}  // namespace

TWizardTreeGeometry WizardTreeLayout(const TWizardTreeMetrics& m, const std::vector<int>& textWidths, int textHeight) {
    TWizardTreeGeometry g;
    const int n = int(textWidths.size());
    g.items.resize(textWidths.size());
    // With LeftMargin 2, HorizontalSpace 4, VerticalSpace 5 and boxes of 10 by 10, indented boxes
    // start at x 20 and rows are 20 apart.
    const int indented = m.LeftMargin + 2 * m.HorizontalSpace + m.BoxWidth;
    const int half = m.BoxWidth / 2;
    const int step = 2 * m.VerticalSpace + m.BoxHeight;
    int y = m.TopMargin + m.VerticalSpace;
    for (int i = 0; i < n; ++i) {
        TWizardTreeItemGeometry& it = g.items[std::size_t(i)];
        const bool edge = i == 0 || i == n - 1;
        const int x = edge ? m.LeftMargin + m.HorizontalSpace : indented;
        it.box = QRect(x, y, m.BoxWidth, m.BoxHeight);
        it.hit = QRect(x, y, m.BoxWidth + m.HorizontalSpace + textWidths[std::size_t(i)], m.BoxHeight);
        // Text beside an edge box moves further right to clear the vertical line that drops from
        // the first step at indented + half.
        it.textPos = QPoint(x + m.BoxWidth + m.HorizontalSpace + (edge ? half + m.HorizontalSpace : 0),
                            y + (m.BoxHeight - textHeight) / 2);
        const int next = y + step;
        // Tested first so that a single step, both first and last, gets no line.
        if (i == n - 1) {
            // the last step draws no line
        } else if (i == 0) {
            it.line = {QPoint(x + m.BoxWidth, y + m.VerticalSpace), QPoint(indented + half, y + m.VerticalSpace),
                       QPoint(indented + half, next + m.VerticalSpace)};
        } else if (i == n - 2) {
            // Runs down beside the last box and back left towards it; boxes are painted in order,
            // so the last one covers any part of the line inside it.
            it.line = {QPoint(x + half, y + m.BoxHeight), QPoint(x + half, next + m.VerticalSpace),
                       QPoint(x - m.BoxWidth - 1, next + m.VerticalSpace)};
        } else {
            it.line = {QPoint(x + half, y + m.BoxHeight), QPoint(x + half, next)};
        }
        y = next;
    }
    if (n >= 2) {
        const int tx = m.LeftMargin + m.HorizontalSpace + half;
        const int top = m.TopMargin + m.VerticalSpace + m.BoxHeight;
        // Reaches from the bottom of the first box to the top of the last: four steps with boxes
        // 10 high and VerticalSpace 5 give 20 + 20 + 10 = 50.
        const int length = (n - 2) * m.BoxHeight + 4 * m.VerticalSpace + 2 * m.VerticalSpace * (n - 3);
        g.trunk = {QPoint(tx, top), QPoint(tx, top + length)};
    }
    return g;
}

// ---------------------------------------------------------------------------------------

TWizardTree::TWizardTree(QWidget* parent) : QWidget(parent) {
    m_items = {QStringLiteral("Start"), QStringLiteral("First Page"), QStringLiteral("Second Page"),
               QStringLiteral("Finish")};
    resize(133, 140);
}

void TWizardTree::SetItems(const QStringList& items) {
    if (items == m_items) return;
    m_items = items;
    updateGeometry();
    update();
}

void TWizardTree::SetItemIndex(int index) {
    // -1 is accepted and leaves no step current. OnChange is not emitted here, so setting the
    // index from code stays silent.
    if (index < -1 || index >= m_items.size() || index == m_itemIndex) return;
    m_itemIndex = index;
    update();
}

void TWizardTree::setColor(TColor& field, TColor c) {
    if (field == c) return;
    field = c;
    update();
}

void TWizardTree::SetColor(TColor c) { setColor(m_color, c); }
void TWizardTree::SetFontColor(TColor c) { setColor(m_fontColor, c); }
void TWizardTree::SetLineColor(TColor c) { setColor(m_lineColor, c); }
void TWizardTree::SetSelectedBoxColor(TColor c) { setColor(m_selectedBoxColor, c); }
void TWizardTree::SetBoxColor(TColor c) { setColor(m_boxColor, c); }

void TWizardTree::setMetric(int TWizardTreeMetrics::*field, int v) {
    if (m_metrics.*field == v) return;
    m_metrics.*field = v;
    updateGeometry();
    update();
}

TWizardTreeGeometry TWizardTree::Geometry() const {
    QFont bold = font();
    bold.setBold(true);
    // The current step is measured in bold because it is painted in bold, so its hit area follows
    // the selection.
    const QFontMetrics plain(font()), strong(bold);
    std::vector<int> widths;
    widths.reserve(std::size_t(m_items.size()));
    for (int i = 0; i < m_items.size(); ++i)
        widths.push_back((i == m_itemIndex ? strong : plain).horizontalAdvance(m_items[i]));
    return WizardTreeLayout(m_metrics, widths, plain.height());
}

QSize TWizardTree::sizeHint() const {
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics strong(bold);
    const TWizardTreeGeometry g = Geometry();
    int right = 0;
    // Measuring all texts in bold keeps the hint the same when the selection moves, which is why
    // SetItemIndex does without updateGeometry.
    for (std::size_t i = 0; i < g.items.size(); ++i)
        right = std::max(right, g.items[i].textPos.x() + strong.horizontalAdvance(m_items[int(i)]));
    return QSize(std::max(133, right + m_metrics.LeftMargin), 140);
}

int TWizardTree::ItemAt(QPoint pos) const {
    const TWizardTreeGeometry g = Geometry();
    for (std::size_t i = 0; i < g.items.size(); ++i)
        if (g.items[i].hit.contains(pos)) return int(i);
    return -1;
}

void TWizardTree::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor background = ColorToQColor(m_color);
    p.fillRect(rect(), background);
    const TWizardTreeGeometry g = Geometry();
    QFont bold = font();
    bold.setBold(true);
    const QPen linePen(ColorToQColor(m_lineColor), 0);
    for (std::size_t i = 0; i < g.items.size(); ++i) {
        const TWizardTreeItemGeometry& it = g.items[i];
        const bool current = int(i) == m_itemIndex;
        p.fillRect(it.box, ColorToQColor(current ? m_selectedBoxColor : m_boxColor));
        const QFont& f = current ? bold : font();
        const QFontMetrics fm(f);
        const QString& text = m_items[int(i)];
        // Clears what the lines of earlier steps may have left under the text.
        p.fillRect(QRect(it.textPos, QSize(fm.horizontalAdvance(text), fm.height())), background);
        p.setFont(f);
        p.setPen(ColorToQColor(m_fontColor));
        p.drawText(it.textPos + QPoint(0, fm.ascent()), text);
        p.setPen(linePen);
        DrawPenMoves(p, it.line);
    }
    p.setPen(linePen);
    DrawPenMoves(p, g.trunk);
}

void TWizardTree::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const int index = ItemAt(e->position().toPoint());
    if (index < 0 || index == m_itemIndex) return;
    bool allow = true;
    // The hook can veto the change by clearing allow. The index is stored before OnChange is
    // emitted, so a handler already reads the new step.
    if (OnChanging) OnChanging(index, allow);
    if (!allow) return;
    SetItemIndex(index);
    emit OnChange();
}
