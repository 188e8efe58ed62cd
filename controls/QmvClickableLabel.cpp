/*
 * Draws a caption as a flat widget that lightens under the mouse and darkens while pressed, and
 * turns a left click or the caption's mnemonic into a popup menu or an OnClick signal. With a menu
 * the click happens on the press, without one on the release; both go through DoClick. DoClick
 * also connects menu items that have no handler to menuItemTriggered, which runs MenuItemClick and
 * shows the error that carries the item's hint. The mouse handlers keep the hover and pressed
 * flags that FaceColor and paintEvent read.
 */
#include "controls/QmvClickableLabel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include "base/QmvApp.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "controls/MiniHtml.h"
#include "controls/QmvColorButton.h"

namespace {

// Whether anything listens to an action's triggered signal (its click handler) besides the
// menus that show it, which listen to it themselves.
struct ActionPeek : QAction {
    static bool HasClickHandler(const QAction* a) {
        // receivers() is protected in QObject; its address taken through the derived struct is a
        // QObject member pointer, so it can be called on a plain QAction. An action shown in two
        // menus with one handler counts 3 receivers against 2 menus.
        int (QObject::*receiversOf)(const char*) const = &ActionPeek::receivers;
        int menus = 0;
        for (QObject* o : a->associatedObjects())
            if (qobject_cast<QMenu*>(o)) ++menus;
        return (a->*receiversOf)(SIGNAL(triggered(bool))) > menus;
    }
};

// A single & is dropped and a double one becomes a literal &, so "&Save && exit" gives "Save &
// exit"; a lone & at the end disappears.
QString StripMnemonics(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') out += u'&';
            else continue;
            ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

}  // namespace

QString ShortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

// Only the first bar splits, so "a|b|c" gives "b|c".
QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

TqmvClickableLabel::TqmvClickableLabel(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

TqmvClickableLabel::TqmvClickableLabel(const QString& caption, QWidget* parent) : TqmvClickableLabel(parent) {
    SetCaption(caption);
}

void TqmvClickableLabel::SetCaption(const QString& caption) {
    m_caption = caption;
    updateShortcut();
    fitSize();
    update();
}

void TqmvClickableLabel::SetBorder(bool on) {
    m_border = on;
    update();
}
void TqmvClickableLabel::SetInnerBorder(int pixels) {
    m_innerBorder = std::max(0, pixels);
    fitSize();
    update();
}
void TqmvClickableLabel::SetDropDownMenu(QMenu* menu) {
    m_menu = menu;
    update();
}
void TqmvClickableLabel::SetHtmlAware(bool on) {
    m_htmlAware = on;
    updateShortcut();
    fitSize();
    update();
}
void TqmvClickableLabel::SetHtmlCenterText(bool on) {
    m_htmlCenterText = on;
    update();
}
void TqmvClickableLabel::SetAlignment(Qt::Alignment a) {
    m_alignment = a;
    update();
}
void TqmvClickableLabel::SetAutoSize(bool on) {
    m_autoSize = on;
    fitSize();
}
void TqmvClickableLabel::SetWordWrap(bool on) {
    m_wordWrap = on;
    update();
}
void TqmvClickableLabel::SetShowAccelChar(bool on) {
    m_showAccelChar = on;
    updateShortcut();
    update();
}
void TqmvClickableLabel::SetColor(TColor c) {
    m_color = c;
    update();
}

TColor TqmvClickableLabel::FaceColor() const {
    // Pressed is tested first because a press sets the hover flag too.
    if (m_pressed) return DarkerShade(m_color);
    if (m_hover) return LighterShade(m_color);
    return ColorToRGB(m_color);
}

// x() + width() is one past the last pixel. For a 100 by 20 rectangle at the origin, right is 100
// and middle 10, so the corners are (87, 9), (95, 9) and (91, 13).
QPolygon TqmvClickableLabel::DropTriangle(const QRect& r) {
    const int right = r.x() + r.width();
    const int middle = (r.top() + r.y() + r.height()) / 2;
    return QPolygon({QPoint(right - 13, middle - 1), QPoint(right - 5, middle - 1), QPoint(right - 9, middle + 3)});
}

// Rebuilds the shortcut from the caption and the two switches. An HTML caption gets none, as its &
// starts an entity; a caption without a mnemonic yields an empty key and leaves m_accel null.
void TqmvClickableLabel::updateShortcut() {
    delete m_accel;
    m_accel = nullptr;
    if (!m_showAccelChar || m_htmlAware) return;
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (key.isEmpty()) return;
    m_accel = new QShortcut(key, this);
    m_accel->setContext(Qt::WindowShortcut);
    connect(m_accel, &QShortcut::activated, this, [this] {
        if (isEnabled()) DoClick();
    });
}

QSize TqmvClickableLabel::sizeHint() const {
    QSize s;
    if (m_htmlAware) {
        // The huge width keeps ordinary captions from wrapping, so their lines come from their own
        // breaks.
        s = MeasureHtml(m_caption, font(), 100000);
    } else {
        s = fontMetrics().size(Qt::TextShowMnemonic, m_caption);
    }
    // The 8 pixels match the 4 that paintEvent takes off each side inside a border. A 50 by 14
    // text with an inner border of 2, a border and a menu gives 50 + 12 + 16 = 78 by 18.
    const int extra = 2 * m_innerBorder + (m_border ? 8 : 0);
    return QSize(s.width() + extra + (m_menu ? 16 : 0), s.height() + 2 * m_innerBorder);
}

void TqmvClickableLabel::fitSize() {
    if (m_autoSize) resize(sizeHint());
}

void TqmvClickableLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The parent's colour goes under everything, so the margin left by the inner border looks
    // transparent.
    if (const QWidget* parent = parentWidget()) p.fillRect(rect(), parent->palette().color(parent->backgroundRole()));
    const QRect r = rect().adjusted(m_innerBorder, m_innerBorder, -m_innerBorder, -m_innerBorder);
    if (r.width() <= 0 || r.height() <= 0) return;
    if (m_border || m_hover) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, hence
        // the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.fillRect(r.adjusted(1, 1, -1, -1), ColorToQColor(FaceColor()));
    const QColor textColor = isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128);
    if (m_menu) {
        p.setPen(textColor);
        p.setBrush(textColor);
        p.drawPolygon(DropTriangle(r));
    }
    p.setFont(font());
    p.setPen(textColor);
    p.setBrush(Qt::NoBrush);
    QRect tr = r;
    if (m_border) tr.adjust(4, 0, -4, 0);
    if (m_htmlAware) {
        QString html = m_caption;
        if (m_htmlCenterText) html.prepend(QStringLiteral("<p align=\"alCenter\">"));
        DrawHtml(p, html, tr);
    } else {
        // Only the horizontal part of the alignment is used; the vertical one follows from word
        // wrap: top when wrapping, centred for a single line.
        int flags = int(m_alignment & Qt::AlignHorizontal_Mask);
        flags |= m_showAccelChar ? Qt::TextShowMnemonic : 0;
        flags |= m_wordWrap ? (Qt::AlignTop | Qt::TextWordWrap) : (Qt::AlignVCenter | Qt::TextSingleLine);
        p.drawText(tr, flags, m_showAccelChar ? m_caption : QString(m_caption).replace(u'&', QStringLiteral("&&")));
    }
}

void TqmvClickableLabel::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (!isEnabled()) return;
    m_hover = true;
    update();
}

void TqmvClickableLabel::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (!isEnabled()) return;
    m_hover = false;
    update();
}

void TqmvClickableLabel::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    // Covers a label that is enabled while the pointer is already over it, since enterEvent
    // ignores a disabled one.
    if (!m_hover && rect().contains(e->position().toPoint())) {
        m_hover = true;
        update();
    }
}

void TqmvClickableLabel::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_hover = true;
    m_pressed = true;
    update();
    if (m_menu) DoClick();
}

void TqmvClickableLabel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    // Read before it is cleared: a release without a press on this label must not click.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (!m_menu && wasPressed) DoClick();
}

void TqmvClickableLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // The base implementation calls mousePressEvent, so the second press of a double click counts
    // as a press and, without a menu, its release emits OnClick again after OnDblClick.
    QWidget::mouseDoubleClickEvent(e);
    emit OnDblClick();
}

void TqmvClickableLabel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) fitSize();
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) update();
}

QPoint TqmvClickableLabel::MenuPosition(const QSize& menuSize) const {
    return mapToGlobal(QPoint(width() - menuSize.width(), height() + 2));
}

void TqmvClickableLabel::DoClick() {
    if (QMenu* menu = m_menu) {
        // Once connected, an item counts as having a handler, so opening the menu again does not
        // connect it twice. Items are adopted from the menu and from its direct submenus, not
        // deeper.
        auto adopt = [this](QAction* a) {
            if (a->isSeparator() || a->menu() || ActionPeek::HasClickHandler(a)) return;
            connect(a, &QAction::triggered, this, &TqmvClickableLabel::menuItemTriggered, Qt::UniqueConnection);
        };
        for (QAction* a : menu->actions()) {
            adopt(a);
            if (QMenu* sub = a->menu())
                for (QAction* s : sub->actions()) adopt(s);
        }
        // popup() returns while the menu is still open, and the mouse release may go to the menu,
        // so the pressed look is ended here.
        menu->popup(MenuPosition(menu->sizeHint()));
        m_pressed = false;
    } else {
        emit OnClick();
    }
    update();
}

void TqmvClickableLabel::menuItemTriggered() {
    auto* item = qobject_cast<QAction*>(sender());
    if (!item) return;
    // The exception must not escape into Qt's event loop. Code that calls MenuItemClick directly
    // has to catch it itself.
    try {
        MenuItemClick(item);
    } catch (const QmvError& e) {
        ShowInformation(e.message());
    }
}

void TqmvClickableLabel::MenuItemClick(QAction* item) {
    if (!item || item->menu()) return;
    const QString hint = item->statusTip();
    if (m_actAsCombo) {
        // The whole hint is used here, bar included; the item's text is only the fallback.
        const QString text = hint.isEmpty() ? StripMnemonics(item->text()) : hint;
        if (auto* edit = qobject_cast<QLineEdit*>(m_focusControl.data())) {
            edit->setText(text);
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(m_focusControl.data())) {
            combo->setCurrentText(text);
            return;
        }
    }
    // a help context has no help file to show it from
    if (!hint.isEmpty()) throw QmvError(ShortHint(hint) + CRLF + LongHint(hint));
}
