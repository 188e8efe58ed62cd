#pragma once
// The maker's flat colour buttons: a push button drawn in its own colour, lighter while the
// mouse is over it and darker while pressed, with an optional mini-HTML caption and the
// standard kinds (OK, Anuluj, Tak, Nie...). The wizard's next/back button and the button
// that folds a window derive from it.
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "platform/QmvColors.h"

// Colour shading: each of red, green and blue times 1/1.05 (darker) or 1.05 (lighter, at
// most 255), rounded; system colours are turned into RGB first.
TColor DarkerShade(TColor color);
TColor LighterShade(TColor color);

// How a button shows its caption.
struct TButtonCaptionStyle {
    bool SingleLine = false;  // one line only
    bool Html = false;        // mini-HTML
};
// The caption as drawn: every backslash-n becomes a blank on a single-line button, else a
// line break ("<br>" for a mini-HTML caption).
QString ButtonCaptionText(const QString& caption, const TButtonCaptionStyle& style);

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

struct TButtonKindInfo {
    const char16_t* caption;
    int modalResult;
    bool isDefault;
    bool isCancel;
};
// The maker's table of kinds (bkCustom has no entry of its own: every field is kept).
const TButtonKindInfo& ButtonKindInfo(TBitBtnKind kind);

class QShortcut;

// Keys pressed while a popup other than a menu has the focus (a combo box's open list) are the
// popup's alone: Qt lets a window's shortcuts take them too (Esc closed the list and the
// window with it). Installed once for the whole application; windows with key shortcuts call
// it.
void PopupsTakeTheirKeys();

class TqmvCustomColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TqmvCustomColorButton(QWidget* parent = nullptr);
    explicit TqmvCustomColorButton(const QString& caption, QWidget* parent = nullptr);

    bool SingleLine() const { return m_singleLine; }
    void SetSingleLine(bool on);
    bool BoldWhenDefault() const { return m_boldWhenDefault; }
    void SetBoldWhenDefault(bool on);
    bool HtmlAware() const { return m_htmlAware; }
    void SetHtmlAware(bool on);
    bool HtmlCenterText() const { return m_htmlCenterText; }
    void SetHtmlCenterText(bool on);
    int InnerBorder() const { return m_innerBorder; }
    void SetInnerBorder(int pixels);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    bool Default() const { return isDefault(); }
    void SetDefault(bool on);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool on);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);
    // A button that takes what was typed in its window (one giving mrOK, or one set so, such
    // as "Zastosuj"): its click first has the window's edits take their typed values, and a
    // value they refuse stops the click (see TakeTypedValues).
    bool TakesValues() const;
    void SetTakesValues(bool on);
    // A button whose click closes its window without taking what was typed there ("Anuluj":
    // modal result mrCancel; "Zamknij" of its kind). Its mouse press leaves the focus where it
    // is, so an edit being typed in is not left, nor its value refused, on the way to it; and
    // Enter on it, reached by Tab, is its own click, not the default button's.
    bool ClosesWindow() const;

    // bkCustom as soon as Default, Cancel or ModalResult no longer match the kind's table.
    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind kind);

    bool Hovered() const { return m_hover; }
    // The face colour as it would be drawn now.
    TColor FaceColor() const;
    // Focused or the default button: drawn with the second outline (and bold).
    bool ShowsAsDefault() const;

signals:
    // The click handlers: raised after the modal result was set on the dialog and before it
    // is given (a handler can keep the dialog open with SetPendingModalResult(.., mrNone)).
    void OnClick();
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    QSize sizeHint() const override;
    // The click action of the kind; derived buttons add theirs after calling it.
    virtual void Click();

private:
    void init();
    void clickedSlot();
    // The focus policy of a button that closes its window, or of any other.
    void followClosing();

    bool m_singleLine = true;
    bool m_boldWhenDefault = true;
    bool m_htmlAware = false;
    bool m_htmlCenterText = false;
    int m_innerBorder = 2;
    TColor m_color = clBtnFace;
    bool m_parentColor = false;
    bool m_cancel = false;
    int m_modalResult = 0;
    bool m_takesValues = false;
    bool m_closes = false;
    TBitBtnKind m_kind = bkCustom;
    bool m_hover = false;
    QShortcut* m_escape = nullptr;
};

class TqmvColorButton : public TqmvCustomColorButton {
    Q_OBJECT
public:
    using TqmvCustomColorButton::TqmvCustomColorButton;
    TqmvColorButton(TBitBtnKind kind, QWidget* parent);
};

enum TqmvDAlejWstecz { dwDalej, dwWstecz };

// The wizard's next or back button, stepping through the tabs of a tab set.
class TqmvDalejWsteczButton : public TqmvCustomColorButton {
    Q_OBJECT
public:
    explicit TqmvDalejWsteczButton(QWidget* parent = nullptr);
    TqmvDalejWsteczButton(TqmvDAlejWstecz rodzaj, QTabBar* tabSet, QWidget* parent);

    QTabBar* TabSet() const { return m_tabSet; }
    void SetTabSet(QTabBar* tabSet);
    TqmvDAlejWstecz Rodzaj() const { return m_rodzaj; }
    void SetRodzaj(TqmvDAlejWstecz rodzaj);
    bool CalaWstecz() const { return m_calaWstecz; }
    void SetCalaWstecz(bool on) { m_calaWstecz = on; }
    bool AllowFastEnd() const { return m_allowFastEnd; }
    void SetAllowFastEnd(bool on) { m_allowFastEnd = on; }

    // Asked before moving to the next tab (tab index, kind, allow).
    std::function<void(int tabIndex, TqmvDAlejWstecz rodzaj, bool& allow)> OnDalej;

    // The caption for the current tab.
    void UpdateCaption();

signals:
    void OnAfterDalej(int tabIndex, TqmvDAlejWstecz rodzaj);
    void OnAfterFastEnd();

protected:
    void Click() override;

private:
    QPointer<QTabBar> m_tabSet;
    TqmvDAlejWstecz m_rodzaj = dwDalej;
    bool m_calaWstecz = false;
    bool m_allowFastEnd = false;
};

// Folds its window between a compact height (ending 8 pixels below the button) and the full
// height. The window opens compact: the first show of the button folds it.
class TqmvMalyDuzyButton : public TqmvCustomColorButton {
    Q_OBJECT
public:
    explicit TqmvMalyDuzyButton(QWidget* parent = nullptr);
    explicit TqmvMalyDuzyButton(const QString& caption, QWidget* parent = nullptr);

    bool Compact() const { return m_compact; }
    int RememberedHeight() const { return m_fullHeight; }
    // What the window does after it has been built: folds once.
    void Loaded();

protected:
    void Click() override;
    void showEvent(QShowEvent*) override;

private:
    bool m_compact = false;
    bool m_loaded = false;
    int m_fullHeight = 0;
};
