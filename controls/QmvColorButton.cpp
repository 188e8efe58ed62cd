/*
 * Paints push buttons itself on top of QPushButton's input handling and adds modal results, button
 * kinds and an Escape shortcut. Clicks arrive at clickedSlot, which first lets typed values be
 * checked where the button takes them, then runs Click; the base Click emits OnClick and ends a
 * dialog with the pending result. Derived buttons add a step through a tab bar or a form that
 * folds and unfolds around that base Click. Whatever changes the modal result, kind, default or
 * cancel state ends in followClosing, which keeps the focus policy in step.
 */
#include "controls/QmvColorButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <cmath>

#include "base/DsystemText.h"
#include "base/QmvWarning.h"
#include "controls/MiniHtml.h"
#include "controls/QmvModal.h"
#include "controls/TypedValueEdit.h"

namespace {

int Shade(int component, double factor) {
    // the class library rounds halves to the even neighbour
    return std::min(255, int(std::nearbyint(component * factor)));
}

// Indexed by the kind's value, so the rows must stay in the order of the enum. After the caption
// and modal result come the default and cancel flags.
const TButtonKindInfo kKinds[] = {
    {u"", 0, false, false},                // bkCustom (not used)
    {u"OK", mrOK, true, false},            // bkOK
    {u"Anuluj", mrCancel, false, true},    // bkCancel
    {u"Pomo&c", mrNone, false, false},     // bkHelp
    {u"&Tak", mrYes, true, false},         // bkYes
    {u"&Nie", mrNo, false, true},          // bkNo
    {u"&Zamknij", mrNone, false, false},   // bkClose
    {u"&Przerwij", mrAbort, false, false}, // bkAbort
    {u"Powtó&rz", mrRetry, false, false},  // bkRetry
    {u"&Ignoruj", mrIgnore, false, false}, // bkIgnore
    {u"&Wszystkie", mrAll, false, false},  // bkAll
};

// A widget without a parent falls back to its own window colour.
QColor ParentBackground(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    return p ? p->palette().color(p->backgroundRole()) : w->palette().color(QPalette::Window);
}

}  // namespace

namespace {

// A shortcut is asked for first (ShortcutOverride): a key the focus of an open popup is asked
// for is taken as the popup's, so no shortcut of a window fires for it. Menus sort out their
// keys themselves.
class TKlawiszePopupu : public QObject {
public:
    using QObject::QObject;
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of trying
    // shortcuts. The filter still returns false, so the widget itself sees the event as well.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        QWidget* popup = QApplication::activePopupWidget();
        auto* w = qobject_cast<QWidget*>(obj);
        if (popup && w && w->window() == popup && !qobject_cast<QMenu*>(popup)) e->accept();
        return false;
    }
};

}  // namespace

// Installs the filter once per application object. The application owns it and the QPointer goes
// null with it; a call made before the application exists does nothing, and a later one can still
// install it.
void PopupsTakeTheirKeys() {
    static QPointer<QObject> filtr;
    if (filtr || !qApp) return;
    filtr = new TKlawiszePopupu(qApp);
    qApp->installEventFilter(filtr);
}

// Divides each component by 1.05, so 200 becomes 190, where LighterShade makes it 210.
TColor DarkerShade(TColor color) {
    const TColor c = ColorToRGB(color);
    constexpr double f = 1 / 1.05;
    return RGBColor(Shade(ColorRed(c), f), Shade(ColorGreen(c), f), Shade(ColorBlue(c), f));
}

TColor LighterShade(TColor color) {
    const TColor c = ColorToRGB(color);
    return RGBColor(Shade(ColorRed(c), 1.05), Shade(ColorGreen(c), 1.05), Shade(ColorBlue(c), 1.05));
}

// Replaces the two typed characters \n, not a real line break. SingleLine wins over Html: "A\nB"
// becomes "A B" on a single line, "A<br>B" in HTML, and two lines otherwise.
QString ButtonCaptionText(const QString& caption, const TButtonCaptionStyle& style) {
    QString s = caption;
    ZamienWszystko(QStringLiteral("\\n"),
                   style.SingleLine ? QStringLiteral(" ")
                   : style.Html     ? QStringLiteral("<br>")
                                    : QStringLiteral("\n"),
                   s);
    return s;
}

// A value outside the enum's range gets the bkCustom row, so the table is never read past its
// ends.
const TButtonKindInfo& ButtonKindInfo(TBitBtnKind kind) {
    return kKinds[kind >= bkCustom && kind <= bkAll ? kind : bkCustom];
}

// ---------------------------------------------------------------------------------------

TqmvCustomColorButton::TqmvCustomColorButton(QWidget* parent) : QPushButton(parent) { init(); }

TqmvCustomColorButton::TqmvCustomColorButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    init();
}

void TqmvCustomColorButton::init() {
    // With auto-default on, a dialog would make this button its default as soon as it got the
    // focus.
    setAutoDefault(false);
    setMouseTracking(true);
    // Hover is tracked in m_hover by the event handlers instead.
    setAttribute(Qt::WA_Hover, false);
    connect(this, &QAbstractButton::clicked, this, &TqmvCustomColorButton::clickedSlot);
}

void TqmvCustomColorButton::SetSingleLine(bool on) {
    m_singleLine = on;
    updateGeometry();
    update();
}
void TqmvCustomColorButton::SetBoldWhenDefault(bool on) {
    m_boldWhenDefault = on;
    updateGeometry();
    update();
}
void TqmvCustomColorButton::SetHtmlAware(bool on) {
    m_htmlAware = on;
    updateGeometry();
    update();
}
void TqmvCustomColorButton::SetHtmlCenterText(bool on) {
    m_htmlCenterText = on;
    // Centring does not change the size hint, so unlike the setters above this one needs no new
    // layout.
    update();
}
void TqmvCustomColorButton::SetInnerBorder(int pixels) {
    m_innerBorder = std::max(0, pixels);
    updateGeometry();
    update();
}
void TqmvCustomColorButton::SetColor(TColor color) {
    m_color = color;
    // An explicit colour ends the use of the parent's colour.
    m_parentColor = false;
    update();
}
void TqmvCustomColorButton::SetParentColor(bool on) {
    m_parentColor = on;
    // The parent's colour is copied at the time of the call, and FaceColor shades the copy.
    if (on) m_color = QColorToColor(ParentBackground(this));
    update();
}
void TqmvCustomColorButton::SetCaption(const QString& caption) {
    setText(caption);
    update();
}
void TqmvCustomColorButton::SetDefault(bool on) {
    setDefault(on);
    // Kind() compares the default state, so changing it can change whether the button counts as
    // closing the window.
    followClosing();
    update();
}

void TqmvCustomColorButton::SetCancel(bool on) {
    m_cancel = on;
    if (on && !m_escape) {
        // Without this, Escape pressed in an open popup would also fire this shortcut and click
        // the button.
        PopupsTakeTheirKeys();
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        m_escape->setContext(Qt::WindowShortcut);
        connect(m_escape, &QShortcut::activated, this, [this] {
            if (isEnabled() && isVisible()) click();
        });
    } else if (!on && m_escape) {
        delete m_escape;
        m_escape = nullptr;
    }
    followClosing();
}

void TqmvCustomColorButton::SetModalResult(int result) {
    m_modalResult = result;
    followClosing();
}

// An mrOK button takes values even when the flag is off.
bool TqmvCustomColorButton::TakesValues() const { return m_takesValues || m_modalResult == mrOK; }

void TqmvCustomColorButton::SetTakesValues(bool on) {
    m_takesValues = on;
    followClosing();
}

// Kind() rather than m_kind is asked, so a bkClose button whose properties were changed afterwards
// no longer counts by its kind. Taking values rules out closing.
bool TqmvCustomColorButton::ClosesWindow() const {
    return !TakesValues() && (m_modalResult == mrCancel || Kind() == bkClose);
}

// A closing button takes focus by Tab but not by a mouse click, so clicking Cancel leaves the
// focus in the field being edited. The policy is touched only when the answer changes, so one set
// from outside survives other calls.
void TqmvCustomColorButton::followClosing() {
    const bool closes = ClosesWindow();
    if (closes == m_closes) return;
    m_closes = closes;
    setFocusPolicy(closes ? Qt::TabFocus : Qt::StrongFocus);
}

// The stored kind holds only while the default flag, cancel flag and modal result still match its
// row. A bkOK button given mrNone reports bkCustom; a changed caption makes no difference.
TBitBtnKind TqmvCustomColorButton::Kind() const {
    if (m_kind == bkCustom) return bkCustom;
    const TButtonKindInfo& k = ButtonKindInfo(m_kind);
    if (isDefault() != k.isDefault || m_cancel != k.isCancel || m_modalResult != k.modalResult) return bkCustom;
    return m_kind;
}

void TqmvCustomColorButton::SetKind(TBitBtnKind kind) {
    m_kind = kind;
    // bkCustom keeps the caption, flags and modal result as they are.
    if (kind == bkCustom) return followClosing();
    const TButtonKindInfo& k = ButtonKindInfo(kind);
    setDefault(k.isDefault);
    SetCancel(k.isCancel);
    setText(QString::fromUtf16(k.caption));
    m_modalResult = k.modalResult;
    // SetCancel has already called this, but before the modal result was set, so the answer has to
    // be worked out again.
    followClosing();
    update();
}

TColor TqmvCustomColorButton::FaceColor() const {
    // Down wins over hover, as the pointer is usually over a pressed button.
    if (isDown()) return DarkerShade(m_color);
    if (m_hover) return LighterShade(m_color);
    return ColorToRGB(m_color);
}

bool TqmvCustomColorButton::ShowsAsDefault() const { return hasFocus() || isDefault(); }

QSize TqmvCustomColorButton::sizeHint() const {
    // Wide enough for the caption as a focused or default button draws it: in bold.
    QFont f = font();
    // Measured in bold even while the button is drawn plain, so gaining the focus does not make
    // the caption too wide.
    f.setBold(m_boldWhenDefault);
    const QString caption = ButtonCaptionText(text(), {.SingleLine = m_singleLine, .Html = m_htmlAware});
    const int tekst = m_htmlAware ? MeasureHtml(caption, f, QWIDGETSIZE_MAX).width()
                                  : QFontMetrics(f).size(Qt::TextShowMnemonic, caption).width();
    // The margins equal those of the text rectangle in paintEvent, with 4 pixels to spare. With no
    // inner border a 100 pixel caption gives 100 + 8 + 4 = 112; a 40 pixel one gives 52 and is
    // raised to 75.
    return QSize(std::max(75, tekst + 2 * (m_innerBorder + 4) + 4), 25);
}

void TqmvCustomColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    if (!m_parentColor) p.fillRect(r, ParentBackground(this));
    r.adjust(m_innerBorder, m_innerBorder, -m_innerBorder, -m_innerBorder);
    // An inner border that uses up the whole button leaves nothing more to draw.
    if (r.width() <= 0 || r.height() <= 0) return;
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    int inset = 1;
    if (ShowsAsDefault()) {
        p.drawRect(r.adjusted(1, 1, -2, -2));
        // The face must start inside the second frame, or the fill would cover it.
        inset = 2;
    }
    p.fillRect(r.adjusted(inset, inset, -inset, -inset), ColorToQColor(FaceColor()));

    QFont f = font();
    const bool bold = m_boldWhenDefault && ShowsAsDefault();
    f.setBold(bold);
    // A caption not drawn in bold loses the font's italic, underline and strike-out as well.
    if (!bold) {
        f.setItalic(false);
        f.setUnderline(false);
        f.setStrikeOut(false);
    }
    p.setFont(f);
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(128, 128, 128));

    const int m = m_innerBorder + 4;
    const QRect textRect = rect().adjusted(m, m, -m, -m);
    const QString caption = ButtonCaptionText(text(), {.SingleLine = m_singleLine, .Html = m_htmlAware});
    if (m_htmlAware) {
        QString html = caption;
        if (m_htmlCenterText) html.prepend(QStringLiteral("<p align=\"alCenter\">"));
        DrawHtml(p, html, textRect);
    } else {
        int flags = Qt::AlignHCenter | Qt::TextShowMnemonic;
        // A single line is centred vertically; a wrapping caption starts at the top.
        flags |= m_singleLine ? (Qt::AlignVCenter | Qt::TextSingleLine) : (Qt::AlignTop | Qt::TextWordWrap);
        p.drawText(textRect, flags, caption);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = textRect;
        o.backgroundColor = ColorToQColor(FaceColor());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

void TqmvCustomColorButton::enterEvent(QEnterEvent* e) {
    QPushButton::enterEvent(e);
    if (!isEnabled()) return;
    m_hover = true;
    update();
    emit MouseEnter();
}

void TqmvCustomColorButton::leaveEvent(QEvent* e) {
    QPushButton::leaveEvent(e);
    if (!isEnabled()) return;
    m_hover = false;
    update();
    emit MouseLeave();
}

void TqmvCustomColorButton::mouseMoveEvent(QMouseEvent* e) {
    QPushButton::mouseMoveEvent(e);
    // Restores the hover look on a button enabled while the pointer was already inside; MouseEnter
    // is not emitted for it.
    if (!m_hover && rect().contains(e->position().toPoint())) {
        m_hover = true;
        update();
    }
}

void TqmvCustomColorButton::changeEvent(QEvent* e) {
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::FontChange) updateGeometry();
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) update();
}

void TqmvCustomColorButton::focusInEvent(QFocusEvent* e) {
    QPushButton::focusInEvent(e);
    // Focus decides the second frame, the bold caption and the focus rectangle.
    update();
}

void TqmvCustomColorButton::focusOutEvent(QFocusEvent* e) {
    QPushButton::focusOutEvent(e);
    update();
}

void TqmvCustomColorButton::keyPressEvent(QKeyEvent* e) {
    // With auto-default off, QPushButton would leave Enter to the dialog, which would press its
    // default button: Enter on a focused Cancel could then act as OK.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && ClosesWindow()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// Mouse, keyboard, shortcut and click() all arrive here through the clicked signal. A button that
// takes no values skips the check, so Cancel works even with an unacceptable value in a field.
void TqmvCustomColorButton::clickedSlot() {
    // A typed value the window refuses, or whose refusal is still to be told, stops the click
    // before its handlers and its modal result: only the refusal is told.
    if (!TakesValues() || TakeTypedValues(this)) Click();
    m_hover = true;
    update();
}

void TqmvCustomColorButton::Click() {
    // bkHelp: there is no help file to open, so its click is the ordinary one
    if (m_kind == bkClose && Kind() == bkClose && parentWidget()) {
        // close() goes through the window's closeEvent, which may refuse. OnClick is not emitted
        // on this path.
        window()->close();
        return;
    }
    QDialog* dialog = qobject_cast<QDialog*>(window());
    // Stored before OnClick so that a handler can replace or clear it: one that sets mrNone keeps
    // the dialog open.
    if (dialog) SetPendingModalResult(this, m_modalResult);
    emit OnClick();
    if (dialog) {
        const int r = PendingModalResult(dialog);
        // Cleared before the dialog ends, so the result cannot leak into its next run.
        SetPendingModalResult(dialog, mrNone);
        if (r != mrNone) dialog->done(r);
    }
}

// ---------------------------------------------------------------------------------------

TqmvColorButton::TqmvColorButton(TBitBtnKind kind, QWidget* parent) : TqmvCustomColorButton(parent) {
    SetKind(kind);
}

// ---------------------------------------------------------------------------------------

TqmvDalejWsteczButton::TqmvDalejWsteczButton(QWidget* parent) : TqmvCustomColorButton(parent) {
    UpdateCaption();
}

TqmvDalejWsteczButton::TqmvDalejWsteczButton(TqmvDAlejWstecz rodzaj, QTabBar* tabSet, QWidget* parent)
    : TqmvCustomColorButton(parent) {
    // Set before the tab bar, because SetTabSet already builds the caption from it.
    m_rodzaj = rodzaj;
    SetTabSet(tabSet);
}

void TqmvDalejWsteczButton::SetTabSet(QTabBar* tabSet) {
    // Drops the old bar's connection, or its page changes would go on updating this button.
    if (m_tabSet) disconnect(m_tabSet, nullptr, this, nullptr);
    m_tabSet = tabSet;
    if (tabSet) connect(tabSet, &QTabBar::currentChanged, this, [this] { UpdateCaption(); });
    UpdateCaption();
}

void TqmvDalejWsteczButton::SetRodzaj(TqmvDAlejWstecz rodzaj) {
    m_rodzaj = rodzaj;
    UpdateCaption();
}

// Without a tab bar the plain step captions are used. With three tabs, the back button reads
// "Anuluj" at index 0 and the forward one "&Zakończ" at index 2. An empty bar has index -1 and
// counts as both first and last page.
void TqmvDalejWsteczButton::UpdateCaption() {
    QTabBar* t = m_tabSet;
    if (m_rodzaj == dwWstecz)
        setText(t && t->currentIndex() <= 0 ? QStringLiteral("Anuluj") : QStringLiteral("< &Wstecz"));
    else
        setText(t && t->currentIndex() >= t->count() - 1 ? QStringLiteral("&Zakończ") : QStringLiteral("&Dalej >"));
    update();
}

void TqmvDalejWsteczButton::Click() {
    // The base click comes first, so the index below already reflects any page change made by an
    // OnClick handler.
    TqmvCustomColorButton::Click();
    QTabBar* t = m_tabSet;
    if (t) {
        const int index = t->currentIndex();
        const int last = t->count() - 1;
        if (m_rodzaj == dwWstecz) {
            if (index > 0) {
                // m_calaWstecz goes straight to the first page instead of one back.
                t->setCurrentIndex(m_calaWstecz ? 0 : index - 1);
            } else if (m_allowFastEnd) {
                // Going back from the first page ends the window as cancelled and skips the
                // caption refresh below.
                if (QDialog* d = qobject_cast<QDialog*>(window())) d->done(mrCancel);
                else window()->close();
                return;
            }
        } else if (index < last) {
            bool allow = true;
            // The callback may veto the step by clearing allow. OnAfterDalej follows either way,
            // so its index is the old one after a veto.
            if (OnDalej) OnDalej(index, m_rodzaj, allow);
            if (allow) t->setCurrentIndex(index + 1);
            emit OnAfterDalej(t->currentIndex(), m_rodzaj);
        } else if (m_allowFastEnd) {
            emit OnAfterFastEnd();
            // Without a modal result the last page only emits OnAfterFastEnd, and closing is left
            // to its handler.
            if (ModalResult() != mrNone)
                if (QDialog* d = qobject_cast<QDialog*>(window())) d->done(ModalResult());
        }
    }
    // Handlers may add or remove pages without a currentChanged signal, so all such buttons in the
    // window are refreshed here.
    for (TqmvDalejWsteczButton* b : window()->findChildren<TqmvDalejWsteczButton*>()) b->UpdateCaption();
}

// ---------------------------------------------------------------------------------------

TqmvMalyDuzyButton::TqmvMalyDuzyButton(QWidget* parent) : TqmvCustomColorButton(parent) {}

TqmvMalyDuzyButton::TqmvMalyDuzyButton(const QString& caption, QWidget* parent)
    : TqmvCustomColorButton(caption, parent) {}

void TqmvMalyDuzyButton::showEvent(QShowEvent* e) {
    TqmvCustomColorButton::showEvent(e);
    // The first show triggers the initial click unless Loaded was called earlier; hiding and
    // showing again does not repeat it.
    if (!m_loaded) Loaded();
}

void TqmvMalyDuzyButton::Loaded() {
    if (m_loaded) return;
    // Set before click(), so that showing or loading during the click cannot start a second one.
    m_loaded = true;
    click();
}

void TqmvMalyDuzyButton::Click() {
    QWidget* form = nullptr;
    if (QWidget* p = parentWidget()) {
        // The form is the parent or grandparent, whichever is a window; nested deeper, the button
        // resizes nothing and only performs the base click.
        if (p->isWindow()) form = p;
        else if (p->parentWidget() && p->parentWidget()->isWindow()) form = p->parentWidget();
    }
    if (form && !(isHidden() && !isEnabled())) {
        QString caption = text();
        if (m_compact) {
            int h = m_fullHeight;
            for (QObject* o : form->children()) {
                auto* w = qobject_cast<QWidget*>(o);
                // Child windows are skipped because their positions are relative to the screen,
                // not the form.
                if (!w || w->isWindow()) continue;
                // Grows past the remembered height if a child needs it: with 200 remembered, a
                // child at y 250 and 20 high gives 250 + 20 + 8 = 278.
                h = std::max(h, w->y() + w->height() + 8);
            }
            form->resize(form->width(), h);
            caption.remove(QStringLiteral(" >>"));
            caption.prepend(QStringLiteral("<< "));
            m_compact = false;
        } else {
            // Taken before the resize, as unfolding starts from this height.
            m_fullHeight = form->height();
            const QPoint bottom = mapTo(form, QPoint(0, height()));
            // Cuts the form 8 pixels below the button: one at y 100 and 25 high leaves a height of
            // 133.
            form->resize(form->width(), bottom.y() + 8);
            // The marks swap sides: "<< More" becomes "More >>" here, and unfolding turns it back.
            if (caption.startsWith(QLatin1String("<< "))) caption = caption.mid(3) + QStringLiteral(" >>");
            m_compact = true;
        }
        setText(caption);
        // keep the window on the screen
        if (QScreen* screen = form->screen()) {
            const QRect avail = screen->geometry();
            const QRect frame = form->frameGeometry();
            if (frame.bottom() > avail.bottom()) form->move(frame.x(), avail.height() - frame.height() - 64);
            // A form almost as tall as the screen gets a negative y above, such as 1080 - 1050 -
            // 64 = -34; its top edge is brought back to 0.
            if (form->frameGeometry().top() < 0) form->move(form->frameGeometry().x(), 0);
        }
    }
    // Runs after the resize, so OnClick handlers see the form's new height.
    TqmvCustomColorButton::Click();
}
