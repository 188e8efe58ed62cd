#pragma once
// The check list whose lines are mini-HTML: a check box at the left of every line, the
// line's text beside it. Each line carries an object of the caller's (borrowed, never freed
// here; the installer keeps a state number in it). A line is as tall as its text measured at
// the width it is drawn in, plus 8 pixels.
#include <QListWidget>

#include "platform/QmvColors.h"

class TqmvHtmlCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TqmvHtmlCheckListBox(QWidget* parent = nullptr);

    // Adds an unchecked line; returns its index.
    int AddItem(const QString& html, void* object = nullptr);
    void Clear() { clear(); }
    int Count() const { return count(); }
    QString ItemText(int index) const;
    void* ItemObject(int index) const;
    void SetItemObject(int index, void* object);
    bool Checked(int index) const;
    void SetChecked(int index, bool on);
    int CheckedCount() const;

    // The selected line, -1 for none.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index < count() ? index : -1); }

    // The least height of a line (0: none); a taller text makes its line taller.
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int pixels);

    // Where a line's check box and its text are drawn (viewport coordinates).
    QRect CheckBoxRect(int index) const;
    QRect TextRect(int index) const;

signals:
    // The user changed a line's check mark (a click on the box, or Space).
    void ClickCheck(int index);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    friend class CheckListDelegate;
    QRect checkBoxIn(const QRect& line) const;
    QRect textIn(const QRect& line) const;
    int checkColumnWidth() const;
    void toggle(int index);

    int m_itemHeight = 0;
};
