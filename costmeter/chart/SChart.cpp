/*
 * Connects the ChartModel to a Qt widget. Qt events flow in: size, font, mouse positions and the
 * pointer leaving are handed to the model, which calls back through Invalidate, FocusInvalidate,
 * ShowHintWindow and HideHintWindow. Painting normally goes through m_cache, redrawn when
 * m_cacheValid is false or the size differs, and the focus outline goes onto a copy of it. The
 * hint popup exists from ShowHintWindow until HideHintWindow.
 */
#include "costmeter/chart/SChart.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "base/DsystemText.h"

namespace kosztomierz {

namespace {

// Whatever is neither left nor right, extra side buttons included, counts as the middle button.
ChartModel::MouseButton ButtonOf(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return ChartModel::mbLeft;
    if (b == Qt::RightButton) return ChartModel::mbRight;
    return ChartModel::mbMiddle;
}

}  // namespace

// --- TSCHintWindow -------------------------------------------------------------------------

TSCHintWindow::TSCHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f(ChartFontFace(QStringLiteral("Tahoma")));
    f.setPixelSize(11);
    setFont(f);
}

// The 4096-pixel box leaves room for long lines, so breaks come from the text itself. A text
// measuring 100 x 13 gives 106 x 15, matching the 3 and 1 pixel offsets used in paintEvent.
QSize TSCHintWindow::HintSize(const QString& text) const {
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, 4096, 4096), Qt::AlignLeft | Qt::AlignTop,
                                                       LfLineBreaks(text));
    return QSize(r.width() + 6, r.height() + 2);
}

void TSCHintWindow::ActivateHint(const QString& text, const QPoint& bottomLeft) {
    m_text = text;
    const QSize s = HintSize(text);
    // The popup grows upwards: with y 200 and height 15 it covers rows 185 to 199.
    setGeometry(QRect(QPoint(bottomLeft.x(), bottomLeft.y() - s.height()), s));
    show();
    update();
}

void TSCHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(clInfoBk));
    p.setPen(ColorToQColor(clInfoText));
    // A one-pixel outline reaches one pixel past the rectangle's size, so it is shrunk to stay
    // inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect().adjusted(3, 1, -1, -1), Qt::AlignLeft | Qt::AlignTop, LfLineBreaks(m_text));
}

// --- TSChart -------------------------------------------------------------------------------

TSChart::TSChart(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    SetMetrics(&m_qtMetrics);
    QWidget::setFont(ChartFont());
    resize(320, 220);
    // A hidden widget gets its resize event only when it is shown, so the model is told its size
    // here.
    SetChartSize(320, 220);
}

TSChart::~TSChart() {
    HideHintWindow();
    // m_qtMetrics is destroyed before the ChartModel base, which must not keep pointing at it.
    SetMetrics(nullptr);
}

void TSChart::Invalidate() {
    m_cacheValid = false;
    update();
}

// Leaves the cache valid, because the focus outline is never drawn into it.
void TSChart::FocusInvalidate() { update(); }

void TSChart::paintEvent(QPaintEvent*) {
    QPainter out(this);
    if (!BufferedDisplay && !Updating()) {
        QPainterChartCanvas canvas(out, ChartFont(), FontColor(), TitleFont(), TitleFontColor(), &m_texts);
        Paint(canvas);
        DrawFocus(canvas);
        return;
    }
    // During an update the cache is not rebuilt: the previous picture stays on screen, or the
    // plain background if there is none yet.
    if (!Updating() && (!m_cacheValid || m_cache.size() != size())) {
        m_cache = QImage(size(), QImage::Format_RGB32);
        QPainter p(&m_cache);
        QPainterChartCanvas canvas(p, ChartFont(), FontColor(), TitleFont(), TitleFontColor(), &m_texts);
        Paint(canvas);
        m_cacheValid = true;
    }
    if (m_cache.isNull()) {
        out.fillRect(rect(), ColorToQColor(BackColor()));
        return;
    }
    if (!FocusShown() || Updating()) {
        out.drawImage(0, 0, m_cache);
        return;
    }
    // The outline needs a copy; drawn into m_cache it would remain there after the focus went.
    QImage frame = m_cache.copy();
    {
        QPainter p(&frame);
        QPainterChartCanvas canvas(p, ChartFont(), FontColor(), TitleFont(), TitleFontColor());
        DrawFocus(canvas);
    }
    out.drawImage(0, 0, frame);
}

void TSChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SetChartSize(width(), height());
    m_cacheValid = false;
}

void TSChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) FontChanged(font());
    else if (event->type() == QEvent::PaletteChange) Invalidate();
}

bool TSChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) return true;  // the chart shows its own hints
    return QWidget::event(event);
}

void TSChart::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    MouseDown(ButtonOf(event->button()), p.x(), p.y());
}

void TSChart::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    MouseMove(p.x(), p.y());
}

void TSChart::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    MouseUp(ButtonOf(event->button()), p.x(), p.y());
}

void TSChart::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    CMMouseLeave();
}

void TSChart::ShowHintWindow(const QString& text, int X, int Y) {
    if (!m_hint) m_hint = std::make_unique<TSCHintWindow>(this);
    m_hint->ActivateHint(text, mapToGlobal(QPoint(X, Y)));
}

void TSChart::HideHintWindow() {
    if (!m_hint) return;
    m_hint->hide();
    m_hint.reset();
}

}  // namespace kosztomierz
