#pragma once
// The mini-HTML list box and combo box: each line is mini-HTML with a data object of the
// caller's (borrowed, never freed here). A link in a line that names a web or mail address
// opens through the allowed-address opener when clicked; any other link is the window's
// own command and comes back through AnchorClick.
#include <QComboBox>
#include <QList>
#include <QListWidget>
#include <QPixmap>

#include "platform/QmvColors.h"

namespace minihtml {
struct Options;
}

// Where the lines draw their text: 2 pixels in from the left of the line.
constexpr int kHtmlLineIndent = 2;

// The look of the lines of a mini-HTML list box or combo box.
struct HtmlLineStyle {
    bool selectionInvisible = false;
    TColor selectionColor = clHighlight;
    TColor selectionFontColor = clHighlightText;
    TColor urlColor = clBlue;
    QList<QPixmap> images;
};

// What the list box and the combo box share: the style of their lines and its properties.
class HtmlStyledLines {
public:
    bool SelectionInvisible() const { return m_style.selectionInvisible; }
    void SetSelectionInvisible(bool on);
    TColor SelectionColor() const { return m_style.selectionColor; }
    void SetSelectionColor(TColor c);
    TColor SelectionFontColor() const { return m_style.selectionFontColor; }
    void SetSelectionFontColor(TColor c);
    TColor URLColor() const { return m_style.urlColor; }
    void SetURLColor(TColor c);
    // The background of the lines.
    TColor Color() const;
    void SetColor(TColor c);
    const QList<QPixmap>& Images() const { return m_style.images; }
    void SetImages(const QList<QPixmap>& images);
    // The engine's settings for one line.
    minihtml::Options LineOptions(bool selected) const;

protected:
    explicit HtmlStyledLines(QWidget* control) : m_control(control) {}
    ~HtmlStyledLines() = default;
    // The style changed: repaint the lines, and lay them out again when their heights may
    // have changed.
    virtual void Restyled(bool relayout) = 0;

private:
    QWidget* m_control;
    HtmlLineStyle m_style;
};

class TqmvHTMListbox : public QListWidget, public HtmlStyledLines {
    Q_OBJECT
public:
    explicit TqmvHTMListbox(QWidget* parent = nullptr);

    // Adds a line (at its sorted place when Sorted); returns its index.
    int AddItem(const QString& html, void* object = nullptr);
    void Clear();
    int Count() const { return count(); }
    QString ItemText(int index) const;
    void* ItemObject(int index) const;

    // The selected line (the focused one with multi-selection), -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    // The object of the selected line; nullptr when none is selected.
    void* SelectedObject() const;
    // Selects the first line that carries the object; no selection when none does.
    void SelectObject(const void* object);

    bool MultiSelect() const;
    void SetMultiSelect(bool on);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool on);
    // The least height of a line; taller mini-HTML makes its line taller.
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int pixels);

    // The link under a point of the viewport; empty when none.
    QString AnchorAt(QPoint viewportPos, int* index = nullptr) const;

signals:
    void AnchorClick(int index, const QString& anchor);
    void AnchorEnter(int index, const QString& anchor);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void Restyled(bool relayout) override;

private:
    bool m_sorted = false;
    int m_itemHeight = 16;
};

class TqmvHTMLComboBox : public QComboBox, public HtmlStyledLines {
    Q_OBJECT
public:
    explicit TqmvHTMLComboBox(QWidget* parent = nullptr);

    int AddItem(const QString& html, void* object = nullptr);
    void Clear() { clear(); }
    int Count() const { return count(); }
    QString ItemText(int index) const { return itemText(index); }
    void* ItemObject(int index) const;
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    void* SelectedObject() const;
    void SelectObject(const void* object);

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool on) { m_sorted = on; }
    int DropHeight() const { return m_dropHeight; }
    void SetDropHeight(int pixels) { m_dropHeight = pixels; }
    int DropWidth() const { return m_dropWidth; }
    void SetDropWidth(int pixels) { m_dropWidth = pixels; }
    // Height of the edit part; the lines take it too.
    int EditHeight() const { return m_editHeight; }
    void SetEditHeight(int pixels);

    // Where the shown line is drawn.
    QRect ShownLineRect() const;
    // The link of the shown line under a point; empty when none.
    QString AnchorAt(QPoint pos) const;

    void showPopup() override;

signals:
    void AnchorClick(int index, const QString& anchor);
    void AnchorEnter(int index, const QString& anchor);
    void DropDown();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void Restyled(bool relayout) override;

private:
    bool m_sorted = false;
    int m_dropHeight = 200;
    int m_dropWidth = 0;
    int m_editHeight = 16;
};

// A link clicked in a control: a web or mail address goes to the allowed-address opener
// (true); anything else is for the control's AnchorClick (false).
bool OpenIfWebLink(const QString& anchor);
