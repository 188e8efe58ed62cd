/*
 * Paints a small colour swatch with an arrow strip at its right and lets the user change the
 * colour in two ways. Pressing the strip opens the popup palette at once, while releasing the left
 * button over the rest runs a colour dialog. Both paths end in SetSelectedColor, which repaints
 * and signals only a real change. Each combo owns its palette form, but the installed dialog is
 * one static function shared by all combos.
 */
#include "controls/QmvColorCombo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// Painting and clicking both index this table, so its order is the stripe order from top to
// bottom.
constexpr TColor kPalette[16] = {clBlack, clMaroon, clGreen,   clOlive, clNavy, clPurple, clTeal, clGray,
                                 clSilver, clRed,   clLime,    clYellow, clBlue, clFuchsia, clAqua, clWhite};

constexpr int kImageWidth = 104;
// 116 is 16 stripes of 7 pixels plus a white margin of 2 above and 2 below.
constexpr int kImageHeight = 116;

TElColorCombo::ColorDialog& Dialog() {
    static TElColorCombo::ColorDialog dialog;
    return dialog;
}

// The palette picture: 16 stripes of 7 pixels from y = 2.
class PaletteImage : public QWidget {
public:
    PaletteImage(TColorListDlg* form) : QWidget(form), m_form(form) { setObjectName(QStringLiteral("Image1")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        for (int i = 0; i < 16; ++i) p.fillRect(QRect(0, 2 + 7 * i, width(), 7), ColorToQColor(kPalette[i]));
    }
    void mousePressEvent(QMouseEvent* e) override { m_form->Image1MouseDown(int(e->position().y())); }

private:
    TColorListDlg* m_form;
};

// The class library's edges: raised or sunken, inner only or both.
void DrawEdge(QPainter& p, QRect r, bool sunken, bool both) {
    const QColor light = ColorToQColor(clBtnHighlight), shadow = ColorToQColor(clBtnShadow);
    const QColor outerLight = ColorToQColor(cl3DLight), outerDark = ColorToQColor(cl3DDkShadow);
    // The bottom and right lines are drawn last, so the top right and bottom left corners take
    // their colour.
    auto frame = [&](QRect q, QColor topLeft, QColor bottomRight) {
        p.setPen(topLeft);
        p.drawLine(q.topLeft(), q.topRight());
        p.drawLine(q.topLeft(), q.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(q.bottomLeft(), q.bottomRight());
        p.drawLine(q.topRight(), q.bottomRight());
    };
    if (both) {
        frame(r, sunken ? outerDark : outerLight, sunken ? outerLight : outerDark);
        r.adjust(1, 1, -1, -1);
    }
    frame(r, sunken ? shadow : light, sunken ? light : shadow);
}

}  // namespace

TColor PaletteColor(int index) { return index >= 0 && index < 16 ? kPalette[index] : clNone; }

int PaletteStripeAt(int y) {
    // The last stripe ends at y = 113, as 111 / 7 is 15; y = 114 gives 16 and so -1.
    const int i = (y - 2) / 7;  // truncates: y of 0 and 1 give the first stripe
    return i >= 0 && i <= 15 ? i : -1;
}

QRect PalettePopupRect(const QRect& combo, int paletteHeight, const QRect& screen) {
    int top = combo.y() + combo.height();
    // With a 20 pixel combo at y = 700, a palette of 116 and a screen of 800, 720 + 116 passes the
    // bottom, so the palette starts at 584.
    if (top + paletteHeight > screen.y() + screen.height()) top = combo.y() - paletteHeight;
    return QRect(combo.x(), top, combo.width() - 9, paletteHeight);
}

// ---------------------------------------------------------------------------------------

TColorListDlg::TColorListDlg(TElColorCombo* combo)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::Tool), m_combo(combo) {
    m_image = new PaletteImage(this);
    m_image->resize(kImageWidth, kImageHeight);
    resize(kImageWidth, m_image->height());  // the form is as high as the picture
}

void TColorListDlg::Popup(TElColorCombo* combo) {
    m_combo = combo;
    const QRect onScreen(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    QScreen* screen = combo->screen();
    const QRect r = PalettePopupRect(onScreen, height(), screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20));
    setGeometry(r);
    m_image->setGeometry(0, 0, r.width(), kImageHeight);  // stretched sideways
    show();
}

void TColorListDlg::Image1MouseDown(int y) {
    const int i = PaletteStripeAt(y);
    // A press on the bottom margin picks nothing and leaves the palette open.
    if (i < 0) return;
    // OnChange handlers run here, before the focus moves and the palette hides.
    m_combo->SetSelectedColor(kPalette[i]);
    if (QWidget* p = m_combo->parentWidget()) p->setFocus();
    hide();
}

// ---------------------------------------------------------------------------------------

TElColorCombo::TElColorCombo(QWidget* parent) : QWidget(parent), m_palette(new TColorListDlg(this)) {
    resize(40, 20);
}

// The palette is a top-level widget without a parent, so Qt would not delete it along with the
// combo.
TElColorCombo::~TElColorCombo() { delete m_palette; }

TElColorCombo::ColorDialog TElColorCombo::SetColorDialog(ColorDialog dialog) {
    // The previous function goes back to the caller, who can reinstall it later; an empty one
    // brings back Qt's dialog.
    ColorDialog old = std::move(Dialog());
    Dialog() = std::move(dialog);
    return old;
}

void TElColorCombo::SetSelectedColor(TColor color) {
    if (color == m_color) return;
    m_color = color;
    update();
    emit OnChange();
}

void TElColorCombo::SetFlat(bool on) {
    m_flat = on;
    update();
}

void TElColorCombo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    const QRect r(0, 0, w, h);
    if (!m_flat) p.fillRect(r, ColorToQColor(clBtnFace));
    // Pressed under the mouse gives a thin sunken edge, not flat a double raised one, flat under
    // the mouse a thin raised one, and flat at rest none.
    if (m_pressed && m_hover) DrawEdge(p, r, true, false);
    else if (!m_flat) DrawEdge(p, r, false, true);
    else if (m_hover) DrawEdge(p, r, false, false);

    const QColor frame = isEnabled() ? QColor(Qt::black) : ColorToQColor(clBtnShadow);
    const QRect box(4, 4, w - 8 - 11, h - 8);  // shrunk by 4, 11 pixels off the right
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws an outline one pixel wider and higher than its rectangle, hence the
    // -1.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.fillRect(box.adjusted(1, 1, -1, -1), ColorToQColor(m_color));

    p.setPen(ColorToQColor(clBtnShadow));
    p.drawLine(w - 12, 4, w - 12, h - 5);
    p.setPen(ColorToQColor(cl3DLight));
    p.drawLine(w - 11, 4, w - 11, h - 5);

    p.setPen(frame);
    const int m = h / 2;
    p.drawLine(w - 9, m - 1, w - 5, m - 1);
    p.drawLine(w - 5, m - 1, w - 7, m + 1);
    p.drawLine(w - 7, m + 1, w - 9, m - 1);
    p.drawPoint(w - 7, m);
}

void TElColorCombo::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (!isEnabled()) return;
    m_hover = true;
    // A raised, unpressed combo looks the same with or without the mouse, so it needs no repaint.
    if (m_flat || m_pressed) update();
}

void TElColorCombo::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (!isEnabled()) return;
    m_hover = false;
    if (m_flat || m_pressed) update();
}

void TElColorCombo::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    m_pressed = true;
    update();
    if (e->position().x() > width() - 12) m_palette->Popup(this);
}

void TElColorCombo::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = false;
    update();
    const QPoint pos = e->position().toPoint();
    // Letting go outside the combo or over the arrow strip drops the click, after the pressed look
    // has already been cleared.
    if (!isEnabled() || !m_hover || !rect().contains(pos) || pos.x() > width() - 12) return;
    m_palette->hide();
    TColor chosen = m_color;
    bool ok;
    if (Dialog()) {
        ok = Dialog()(this, chosen);
    } else {
        const QColor c = QColorDialog::getColor(ColorToQColor(m_color), this, QString(), m_dialogOptions);
        // Cancelling Qt's dialog returns an invalid colour, which leaves the selection unchanged.
        ok = c.isValid();
        if (ok) chosen = QColorToColor(c);
    }
    if (ok) SetSelectedColor(chosen);
}

void TElColorCombo::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The swatch frame and the arrow change colour with the enabled state.
    if (e->type() == QEvent::EnabledChange) update();
}
