#pragma once
// A label that behaves like a flat button or opens a drop-down menu. A menu item's hint is
// its status tip, "short|long" as the class library splits hints.
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "platform/QmvColors.h"

class QAction;
class QShortcut;

// The parts of a hint: before and after the first "|" (the whole hint when it has none).
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);

class TqmvClickableLabel : public QWidget {
    Q_OBJECT
public:
    explicit TqmvClickableLabel(QWidget* parent = nullptr);
    explicit TqmvClickableLabel(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Border() const { return m_border; }
    void SetBorder(bool on);
    int InnerBorder() const { return m_innerBorder; }
    void SetInnerBorder(int pixels);
    QMenu* DropDownMenu() const { return m_menu; }
    void SetDropDownMenu(QMenu* menu);
    bool ActAsComboToEdit() const { return m_actAsCombo; }
    void SetActAsComboToEdit(bool on) { m_actAsCombo = on; }
    bool HtmlAware() const { return m_htmlAware; }
    void SetHtmlAware(bool on);
    bool HtmlCenterText() const { return m_htmlCenterText; }
    void SetHtmlCenterText(bool on);
    QWidget* FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget* control) { m_focusControl = control; }
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment a);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool on);
    TColor Color() const { return m_color; }
    void SetColor(TColor c);

    bool Hovered() const { return m_hover; }
    bool Pressed() const { return m_pressed; }
    TColor FaceColor() const;
    // The corners of the drop-down triangle in a rectangle.
    static QPolygon DropTriangle(const QRect& r);

    // The click action: the drop-down menu, or OnClick.
    void DoClick();
    // What a menu item without a handler of its own does.
    void MenuItemClick(QAction* item);
    // Where the menu shows: right-aligned at the bottom-right corner, 2 pixels below.
    QPoint MenuPosition(const QSize& menuSize) const;

    QSize sizeHint() const override;

signals:
    void OnClick();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void menuItemTriggered();
    void updateShortcut();
    void fitSize();

    QString m_caption;
    bool m_border = false;
    int m_innerBorder = 0;
    QPointer<QMenu> m_menu;
    bool m_actAsCombo = false;
    bool m_htmlAware = false;
    bool m_htmlCenterText = false;
    QPointer<QWidget> m_focusControl;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    TColor m_color = clBtnFace;
    bool m_hover = false;
    bool m_pressed = false;
    QShortcut* m_accel = nullptr;
};
