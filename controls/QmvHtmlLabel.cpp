/*
 * Paints mini-HTML captions and finds the links in them under the mouse, for a plain label and for
 * checkable buttons. Drawing and hit testing take the same text, font, TextRect and TextOptions,
 * so a link reacts where it is seen. A left press looks for a link first and counts as an ordinary
 * click when there is none. The label can also set its own height: a new text, border, image list
 * or size leads to fitHeight. The radio button is the check box with a flag for its look and Qt's
 * exclusive grouping.
 */
#include "controls/QmvHtmlLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "controls/HouseColours.h"
#include "controls/MiniHtml.h"
#include "controls/QmvHtmlList.h"

TqmvHtmlLabel::TqmvHtmlLabel(QWidget* parent) : QWidget(parent) {
    // Moves must arrive with no button held, or the cursor could not change over a link.
    setMouseTracking(true);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask heightForWidth when the size policy says so.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

TqmvHtmlLabel::TqmvHtmlLabel(const QString& html, QWidget* parent) : TqmvHtmlLabel(parent) { SetText(html); }

void TqmvHtmlLabel::SetText(const QString& html) {
    m_text = html;
    fitHeight();
    // Tells a surrounding layout that the size hint has changed; update() alone would just
    // repaint.
    updateGeometry();
    update();
}

void TqmvHtmlLabel::SetBorderWidth(int pixels) {
    m_border = std::max(0, pixels);
    fitHeight();
    update();
}

void TqmvHtmlLabel::SetAutoSizeHeight(bool on) {
    m_autoSize = on;
    fitHeight();
}

void TqmvHtmlLabel::SetURLColor(TColor c) {
    m_urlColor = c;
    update();
}

void TqmvHtmlLabel::SetColor(TColor c) { FillBackground(this, c); }

void TqmvHtmlLabel::SetImages(const QList<QPixmap>& images) {
    m_images = images;
    fitHeight();
    update();
}

minihtml::Options TqmvHtmlLabel::TextOptions() const {
    minihtml::Options o;
    o.breakLongWords = true;  // a long path shows whole
    // A pointer to the member, not a copy: the options must not be used after the label is gone.
    o.images = &m_images;
    o.textColor = isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128);
    o.linkColor = ColorToQColor(m_urlColor);
    return o;
}

QRect TqmvHtmlLabel::TextRect() const { return rect().adjusted(m_border, m_border, -m_border, -m_border); }

// The border is taken off both sides before measuring and added back after. At width 200 with a
// border of 5 the text wraps at 190, and a text 32 high needs 42. The lower bound of 1 keeps the
// measuring width positive in a very narrow label.
int TqmvHtmlLabel::heightForWidth(int width) const {
    return MeasureHtml(m_text, font(), std::max(1, width - 2 * m_border), TextOptions()).height() + 2 * m_border;
}

QSize TqmvHtmlLabel::sizeHint() const {
    // A width this large stands for no limit, so the hint is that of the text without wrapping.
    const QSize s = MeasureHtml(m_text, font(), 100000, TextOptions());
    return QSize(s.width() + 2 * m_border, s.height() + 2 * m_border);
}

void TqmvHtmlLabel::fitHeight() {
    if (!m_autoSize) return;
    const int h = heightForWidth(width());
    // resize leads back here through resizeEvent; the comparison ends that loop, because the
    // second pass finds the height already right.
    if (h != height()) resize(width(), h);
}

void TqmvHtmlLabel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fitHeight();
}

void TqmvHtmlLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    DrawHtml(p, m_text, TextRect(), TextOptions());
}

QString TqmvHtmlLabel::AnchorAt(QPoint pos) const {
    return HtmlAnchorAt(m_text, font(), TextRect(), pos, TextOptions());
}

void TqmvHtmlLabel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QString anchor = AnchorAt(e->position().toPoint());
        if (!anchor.isEmpty()) {
            if (!OpenIfWebLink(anchor)) emit AnchorClick(anchor);
            // A press on a link stops here: no Clicked follows, and the event does not go on to
            // the parent widget as an ordinary press does through QWidget.
            return;
        }
        emit Clicked();
    }
    QWidget::mousePressEvent(e);
}

void TqmvHtmlLabel::mouseMoveEvent(QMouseEvent* e) {
    const QString anchor = AnchorAt(e->position().toPoint());
    if (anchor.isEmpty()) {
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
        // Emitted at every move over a link, not just at the first one, so receivers must bear
        // repeats.
        emit AnchorEnter(anchor);
    }
    QWidget::mouseMoveEvent(e);
}

// ---------------------------------------------------------------------------------------

TqmvHtmlCheckBox::TqmvHtmlCheckBox(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setMouseTracking(true);
}

TqmvHtmlCheckBox::TqmvHtmlCheckBox(const QString& html, QWidget* parent) : TqmvHtmlCheckBox(parent) {
    setText(html);
}

void TqmvHtmlCheckBox::SetURLColor(TColor c) {
    m_urlColor = c;
    update();
}

minihtml::Options TqmvHtmlCheckBox::TextOptions() const {
    minihtml::Options o;
    o.textColor = isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128);
    o.linkColor = ColorToQColor(m_urlColor);
    return o;
}

// The box is centred on the first text line, not on the whole widget, so it stays at the top
// beside a caption of several lines. With height 40, a font line of 16 and a box of 13 it starts
// at (16 - 13) / 2 = 1; a box taller than the line starts at 0.
QRect TqmvHtmlCheckBox::BoxRect() const {
    QStyleOptionButton o;
    o.initFrom(this);
    const int w = style()->pixelMetric(m_radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &o, this);
    const int h =
        style()->pixelMetric(m_radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, &o, this);
    const int line = QFontMetrics(font()).height();
    return QRect(0, std::max(0, (std::min(height(), line) - h) / 2), w, h);
}

QRect TqmvHtmlCheckBox::TextRect() const {
    // right() is the last pixel inside the box, so + 5 leaves a gap of 4: a box of 13 ends at 12
    // and the text starts at 17.
    const int x = BoxRect().right() + 5;
    return QRect(x, 0, std::max(1, width() - x), height());
}

QSize TqmvHtmlCheckBox::sizeHint() const {
    const QSize s = MeasureHtml(text(), font(), 100000, TextOptions());
    // The same gap of 4 as in TextRect, plus 2 spare pixels at the right, where the focus frame
    // reaches one pixel past the text.
    return QSize(BoxRect().width() + 4 + s.width() + 2, std::max(BoxRect().height(), s.height()));
}

void TqmvHtmlCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton o;
    o.initFrom(this);
    o.rect = BoxRect();
    o.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown()) o.state |= QStyle::State_Sunken;
    style()->drawPrimitive(m_radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o, &p, this);
    p.setFont(font());
    const QRect tr = TextRect();
    const QSize extent = DrawHtml(p, text(), tr, TextOptions());
    if (hasFocus()) {
        QStyleOptionFocusRect f;
        f.initFrom(this);
        // The frame follows the extent DrawHtml reports, so it hugs the caption instead of filling
        // the widget, and is clipped to the widget.
        f.rect = QRect(tr.topLeft(), extent).adjusted(-1, 0, 1, 0) & rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, this);
    }
}

QString TqmvHtmlCheckBox::AnchorAt(QPoint pos) const {
    return HtmlAnchorAt(text(), font(), TextRect(), pos, TextOptions());
}

void TqmvHtmlCheckBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QString anchor = AnchorAt(e->position().toPoint());
        if (!anchor.isEmpty()) {  // a link is not a tick
            if (!OpenIfWebLink(anchor)) emit AnchorClick(anchor);
            e->accept();
            // The base class does not see this press, so the button never goes down and the
            // release does not change the check mark.
            return;
        }
    }
    QAbstractButton::mousePressEvent(e);
}

void TqmvHtmlCheckBox::mouseMoveEvent(QMouseEvent* e) {
    if (AnchorAt(e->position().toPoint()).isEmpty()) unsetCursor();
    else setCursor(Qt::PointingHandCursor);
    QAbstractButton::mouseMoveEvent(e);
}

TqmvHtmlRadioButton::TqmvHtmlRadioButton(QWidget* parent) : TqmvHtmlCheckBox(parent) {
    // Read by BoxRect and paintEvent to choose the radio indicator's metrics and shape; the base
    // constructor leaves it false.
    m_radio = true;
    setAutoExclusive(true);
}

TqmvHtmlRadioButton::TqmvHtmlRadioButton(const QString& html, QWidget* parent) : TqmvHtmlRadioButton(parent) {
    setText(html);
}
