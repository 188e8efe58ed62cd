/*
 * Draws and drives a list whose lines are a check box column beside wrapped mini-HTML text.
 * Painting, measuring and mouse hits split a line through the same textIn, so they agree on where
 * the column ends. Check marks and the callers' pointers live in the data roles of the items,
 * where the delegate finds the mark when it paints. A click or Space ends in toggle, which changes
 * the mark and then emits ClickCheck; a mark set from code emits no ClickCheck.
 */
#include "controls/QmvHtmlCheckListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include "controls/HouseColours.h"
#include "controls/ListScrollBars.h"
#include "controls/MiniHtml.h"

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;
// The fill of the selected line.
constexpr TColor kSelectedLine = kHouseGreen;

// Shared by paint and sizeHint: with different options the text could wrap differently when drawn
// than when measured, and a line would get the wrong height.
minihtml::Options BlackText() {
    minihtml::Options o;
    o.textColor = Qt::black;
    o.breakLongWords = true;  // a long path shows whole
    return o;
}

}  // namespace

class CheckListDelegate : public QStyledItemDelegate {
public:
    explicit CheckListDelegate(TqmvHtmlCheckListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        p->save();
        const QRect line = o.rect;
        const QRect text = m_list->textIn(line);
        p->fillRect(QRect(line.left(), line.top(), text.left() - line.left(), line.height()),
                    m_list->palette().color(QPalette::Base));
        QStyleOptionButton box;
        box.initFrom(m_list);
        box.rect = m_list->checkBoxIn(line);
        // initFrom copies the state of the whole list, so its focus and hover bits are removed
        // here; otherwise each box would look focused or hovered along with the list.
        box.state = (box.state & ~(QStyle::State_HasFocus | QStyle::State_MouseOver)) |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        m_list->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, m_list);

        const bool selected = o.state & QStyle::State_Selected;
        const QColor fill = selected ? ColorToQColor(kSelectedLine) : QColor(Qt::white);
        // The selection colour covers the text side, not the check box column. QRect::right() is
        // left + width - 1, hence the + 1: a line of 200 pixels with its text at 19 gives 199 - 19
        // + 1 = 181.
        const QRect rest(text.left(), line.top(), line.right() - text.left() + 1, line.height());
        p->fillRect(rest, fill);
        p->setFont(m_list->font());
        DrawHtml(*p, index.data(Qt::DisplayRole).toString(), text, BlackText());
        if ((o.state & QStyle::State_HasFocus) && m_list->hasFocus()) {
            QStyleOptionFocusRect f;
            f.initFrom(m_list);
            f.rect = rest;
            f.backgroundColor = fill;
            m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, m_list);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // The width alone matters here, so the height is left 0. With a viewport of 200 and an
        // indicator of 13 the text is measured at 181 pixels; a text 16 high then gives a line of
        // 24, or of 30 when ItemHeight is 30.
        const QRect line(0, 0, m_list->viewport()->width(), 0);
        const int width = std::max(1, m_list->textIn(line).width());
        const QSize s = MeasureHtml(index.data(Qt::DisplayRole).toString(), m_list->font(), width, BlackText());
        return QSize(line.width(), std::max(m_list->ItemHeight(), s.height() + 8));
    }

private:
    TqmvHtmlCheckListBox* m_list;
};

TqmvHtmlCheckListBox::TqmvHtmlCheckListBox(QWidget* parent) : QListWidget(parent) {
    // A view does not own its delegate; the list is passed as the parent so that it frees it.
    setItemDelegate(new CheckListDelegate(this));
    // Uniform sizes would let the view use one line's height for all of them.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    DarkThumbScrollBars(this);
}

int TqmvHtmlCheckListBox::AddItem(const QString& html, void* object) {
    auto* item = new QListWidgetItem(html);
    item->setData(kObjectRole, QVariant::fromValue(object));
    item->setData(Qt::CheckStateRole, int(Qt::Unchecked));
    // Without ItemIsUserCheckable the delegate's built-in check handling stays out, so a click on
    // the box is not toggled a second time besides toggle.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    addItem(item);
    return count() - 1;
}

QString TqmvHtmlCheckListBox::ItemText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

// Null means either no such line or a line without an object.
void* TqmvHtmlCheckListBox::ItemObject(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(kObjectRole).value<void*>() : nullptr;
}

void TqmvHtmlCheckListBox::SetItemObject(int index, void* object) {
    if (QListWidgetItem* it = item(index)) it->setData(kObjectRole, QVariant::fromValue(object));
}

bool TqmvHtmlCheckListBox::Checked(int index) const {
    const QListWidgetItem* it = item(index);
    return it && it->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TqmvHtmlCheckListBox::SetChecked(int index, bool on) {
    if (QListWidgetItem* it = item(index)) it->setData(Qt::CheckStateRole, int(on ? Qt::Checked : Qt::Unchecked));
}

int TqmvHtmlCheckListBox::CheckedCount() const {
    int n = 0;
    for (int i = 0; i < count(); ++i) n += Checked(i);
    return n;
}

void TqmvHtmlCheckListBox::SetItemHeight(int pixels) {
    m_itemHeight = pixels;
    // Line heights come from sizeHint, so the lines must be laid out again for the new minimum to
    // show.
    doItemsLayout();
}

// Three pixels on either side of the indicator; checkBoxIn relies on this with its offset of 3.
int TqmvHtmlCheckListBox::checkColumnWidth() const {
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 6;
}

QRect TqmvHtmlCheckListBox::checkBoxIn(const QRect& line) const {
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // Centred in the line's height: a box of 13 in a line of 24 starts (24 - 13) / 2 = 5 pixels
    // down.
    return QRect(line.left() + 3, line.top() + (line.height() - h) / 2, w, h);
}

QRect TqmvHtmlCheckListBox::textIn(const QRect& line) const {
    return QRect(line.left() + checkColumnWidth(), line.top(), line.width() - checkColumnWidth(), line.height());
}

QRect TqmvHtmlCheckListBox::CheckBoxRect(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? checkBoxIn(visualItemRect(it)) : QRect();
}

QRect TqmvHtmlCheckListBox::TextRect(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? textIn(visualItemRect(it)) : QRect();
}

// The mark changes before the signal, so a receiver that asks Checked gets the new state.
void TqmvHtmlCheckListBox::toggle(int index) {
    if (index < 0 || index >= count()) return;
    SetChecked(index, !Checked(index));
    emit ClickCheck(index);
}

void TqmvHtmlCheckListBox::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const QModelIndex mi = indexAt(pos);
    // anywhere in the check box's column
    const bool onBox = e->button() == Qt::LeftButton && mi.isValid() && pos.x() < textIn(visualRect(mi)).left();
    // The base handler runs before the toggle, so the clicked line is already the current one when
    // ClickCheck is emitted.
    QListWidget::mousePressEvent(e);
    if (onBox) toggle(mi.row());
}

// A plain Space is consumed here, since the base class would use it for selection; with a
// modifier, or with no current line, it goes on to the base class.
void TqmvHtmlCheckListBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && currentRow() >= 0) {
        toggle(currentRow());
        return;
    }
    QListWidget::keyPressEvent(e);
}

void TqmvHtmlCheckListBox::resizeEvent(QResizeEvent* e) {
    QListWidget::resizeEvent(e);
    doItemsLayout();  // wrapped lines change their heights with the width
}
