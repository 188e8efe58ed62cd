/*
 * Shows mini-HTML lines in a list box and in a combo box, and lets their links be clicked. Each
 * control gives Qt a delegate that asks it back for colours and LineOptions, and the painting goes
 * through PaintLine. AnchorAt lays the line out once more, with the font, indent and options used
 * for painting, so a change to one side must be made on the other or links are found away from
 * where they show. A press on a link goes to the web opener or out as AnchorClick and does not
 * reach Qt's own handler.
 */
#include "controls/QmvHtmlList.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <functional>

#include "controls/ListScrollBars.h"
#include "controls/MiniHtml.h"
#include "platform/QmvUrlOpener.h"

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;

void DrawFocus(QPainter* p, const QWidget* w, const QRect& r, const QColor& bg) {
    QStyleOptionFocusRect o;
    o.initFrom(w);
    o.rect = r;
    o.backgroundColor = bg;
    w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, p, w);
}

// Draws one line: fill (or only the outline), mini-HTML, focus rectangle.
void PaintLine(QPainter* p, const QWidget* owner, const QRect& r, const QString& html, bool selected,
               bool outlineOnly, bool focused, const QColor& background, const minihtml::Options& opt,
               const QColor& selColor) {
    p->save();
    if (selected && outlineOnly) {
        p->fillRect(r, background);
        p->setPen(selColor);
        p->setBrush(Qt::NoBrush);
        // A one-pixel outline drawn by Qt reaches one pixel past the rectangle on the right and at
        // the bottom: 100 x 16 would cover 101 x 17 and spill onto the next line.
        p->drawRect(r.adjusted(0, 0, -1, -1));
    } else if (selected) {
        p->fillRect(r, selColor);
    } else {
        p->fillRect(r, background);
    }
    p->setFont(owner->font());
    DrawHtml(*p, html, r.adjusted(kHtmlLineIndent, 0, 0, 0), opt);
    if (focused) DrawFocus(p, owner, r, selected && !outlineOnly ? selColor : background);
    p->restore();
}

// The list is the delegate's parent, so the delegate dies with it and the borrowed pointer holds
// as long as it is used.
class ListDelegate : public QStyledItemDelegate {
public:
    explicit ListDelegate(TqmvHTMListbox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        // An invisible selection paints here as an ordinary line; the combo box marks it with an
        // outline instead.
        const bool selected = (o.state & QStyle::State_Selected) && !m_list->SelectionInvisible();
        const bool focused = (o.state & QStyle::State_HasFocus) && m_list->hasFocus();
        PaintLine(p, m_list, o.rect, index.data(Qt::DisplayRole).toString(), selected, false, focused,
                  ColorToQColor(m_list->Color()), m_list->LineOptions(selected),
                  ColorToQColor(m_list->SelectionColor()));
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // The wrapping width is the viewport less the indent, as in PaintLine, so the measured
        // height fits what is painted. The floor of 1 covers a viewport still narrower than the
        // indent.
        const int width = std::max(1, m_list->viewport()->width() - kHtmlLineIndent);
        const QSize s = MeasureHtml(index.data(Qt::DisplayRole).toString(), m_list->font(), width,
                                    m_list->LineOptions(false));
        return QSize(width, std::max(m_list->ItemHeight(), s.height()));
    }

private:
    TqmvHTMListbox* m_list;
};

class ComboDelegate : public QStyledItemDelegate {
public:
    explicit ComboDelegate(TqmvHTMLComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        const bool selected = o.state & QStyle::State_Selected;
        const bool invisible = m_combo->SelectionInvisible();
        PaintLine(p, m_combo, o.rect, index.data(Qt::DisplayRole).toString(), selected, invisible,
                  o.state & QStyle::State_HasFocus, ColorToQColor(m_combo->Color()),
                  m_combo->LineOptions(selected && !invisible), ColorToQColor(m_combo->SelectionColor()));
    }

    // No measuring: the lines share EditHeight, so taller mini-HTML does not make its line taller
    // as it does in the list box.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(m_combo->width(), m_combo->EditHeight());
    }

private:
    TqmvHTMLComboBox* m_combo;
};

// The place of a new line among sorted ones (case-insensitive, as the string lists sort).
template <class Text>
int SortedPosition(int count, const QString& html, Text textOf) {
    // A binary search that needs lines already in order. It compares the mini-HTML source, tags
    // included. An equal line moves lo past it, so a new line goes after its equals: "B" into a,
    // b, c tries b (lo = 2), then c (hi = 2), and gives 2.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(textOf(mid), html, Qt::CaseInsensitive) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

}  // namespace

// True means the link was dealt with here, not that something opened; the callers emit AnchorClick
// just for false.
bool OpenIfWebLink(const QString& anchor) {
    if (!IsWebOrMailLink(anchor)) return false;
    OpenWebLink(anchor);  // a refused address opens nothing and goes nowhere else
    return true;
}

// ---------------------------------------------------------------------------------------

void HtmlStyledLines::SetSelectionInvisible(bool on) {
    m_style.selectionInvisible = on;
    Restyled(false);
}
void HtmlStyledLines::SetSelectionColor(TColor c) {
    m_style.selectionColor = c;
    Restyled(false);
}
void HtmlStyledLines::SetSelectionFontColor(TColor c) {
    m_style.selectionFontColor = c;
    Restyled(false);
}
void HtmlStyledLines::SetURLColor(TColor c) {
    m_style.urlColor = c;
    Restyled(false);
}

// The background lives in the control's palette, not in m_style; Qt repaints after setPalette, so
// SetColor calls no Restyled.
TColor HtmlStyledLines::Color() const { return QColorToColor(m_control->palette().color(QPalette::Base)); }

void HtmlStyledLines::SetColor(TColor c) {
    QPalette pal = m_control->palette();
    pal.setColor(QPalette::Base, ColorToQColor(c));
    m_control->setPalette(pal);
}

void HtmlStyledLines::SetImages(const QList<QPixmap>& images) {
    m_style.images = images;
    // Images take room in a line, so their change can alter heights and asks for a new layout.
    Restyled(true);
}

minihtml::Options HtmlStyledLines::LineOptions(bool selected) const {
    minihtml::Options o;
    o.breakLongWords = true;  // a long path shows whole
    // The options point into this control's own list and hold no copy, so they must not outlive
    // the control.
    o.images = &m_style.images;
    o.selected = selected;
    o.textColor = selected ? ColorToQColor(m_style.selectionFontColor) : m_control->palette().color(QPalette::Text);
    o.linkColor = selected ? o.textColor : ColorToQColor(m_style.urlColor);
    return o;
}

// ---------------------------------------------------------------------------------------

TqmvHTMListbox::TqmvHTMListbox(QWidget* parent) : QListWidget(parent), HtmlStyledLines(this) {
    setItemDelegate(new ListDelegate(this));
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, moves arrive just while a button is held, and neither the hand cursor nor
    // AnchorEnter would follow the pointer.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    DarkThumbScrollBars(this);
}

int TqmvHTMListbox::AddItem(const QString& html, void* object) {
    auto* item = new QListWidgetItem(html);
    item->setData(kObjectRole, QVariant::fromValue(object));
    const int at = m_sorted ? SortedPosition(count(), html, [this](int i) { return ItemText(i); }) : count();
    insertItem(at, item);
    return at;
}

void TqmvHTMListbox::Clear() { clear(); }

QString TqmvHTMListbox::ItemText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void* TqmvHTMListbox::ItemObject(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(kObjectRole).value<void*>() : nullptr;
}

int TqmvHTMListbox::ItemIndex() const {
    const int row = currentRow();
    // With multi-selection the current row counts even when it is not selected; otherwise a
    // current row whose selection was cleared gives -1.
    if (MultiSelect()) return row;
    return row >= 0 && item(row)->isSelected() ? row : -1;
}

void TqmvHTMListbox::SetItemIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    // Current carries no select or clear flag, so with multi-selection the focus moves and the
    // selected lines stay as they were.
    setCurrentRow(index, MultiSelect() ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
}

bool TqmvHTMListbox::Selected(int index) const {
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void TqmvHTMListbox::SetSelected(int index, bool on) {
    if (QListWidgetItem* it = item(index)) it->setSelected(on);
}

void* TqmvHTMListbox::SelectedObject() const {
    const int i = ItemIndex();
    return i >= 0 ? ItemObject(i) : nullptr;
}

void TqmvHTMListbox::SelectObject(const void* object) {
    // A null object finds the first line added without one.
    for (int i = 0; i < count(); ++i)
        if (ItemObject(i) == object) {
            SetItemIndex(i);
            return;
        }
    SetItemIndex(-1);
}

bool TqmvHTMListbox::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TqmvHTMListbox::SetMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TqmvHTMListbox::SetSorted(bool on) {
    m_sorted = on;
    if (!on || count() < 2) return;
    // clear() deletes the items, so texts and pointers are copied out first; the selection is lost
    // with the items.
    std::vector<std::pair<QString, void*>> lines;
    for (int i = 0; i < count(); ++i) lines.emplace_back(ItemText(i), ItemObject(i));
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    clear();
    // m_sorted is already on, so AddItem searches for each place; it puts equals last, which keeps
    // the stable order.
    for (const auto& l : lines) AddItem(l.first, l.second);
}

void TqmvHTMListbox::SetItemHeight(int pixels) {
    m_itemHeight = std::max(1, pixels);
    doItemsLayout();
}

void TqmvHTMListbox::Restyled(bool relayout) {
    if (relayout)
        doItemsLayout();
    else
        viewport()->update();
}

QString TqmvHTMListbox::AnchorAt(QPoint pos, int* index) const {
    const QModelIndex mi = indexAt(pos);
    if (index) *index = mi.isValid() ? mi.row() : -1;
    if (!mi.isValid()) return {};
    const QRect r = visualRect(mi).adjusted(kHtmlLineIndent, 0, 0, 0);
    // The same test as in ListDelegate::paint, so the link is sought in the line as it is painted.
    const bool selected = item(mi.row())->isSelected() && !SelectionInvisible();
    return HtmlAnchorAt(ItemText(mi.row()), font(), r, pos, LineOptions(selected));
}

void TqmvHTMListbox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        int index = -1;
        const QString anchor = AnchorAt(e->position().toPoint(), &index);
        if (!anchor.isEmpty()) {
            // The base class is skipped on a link, so following it does not change the selection.
            if (!OpenIfWebLink(anchor)) emit AnchorClick(index, anchor);
            e->accept();
            return;
        }
    }
    QListWidget::mousePressEvent(e);
}

void TqmvHTMListbox::mouseMoveEvent(QMouseEvent* e) {
    int index = -1;
    const QString anchor = AnchorAt(e->position().toPoint(), &index);
    if (anchor.isEmpty()) {
        viewport()->unsetCursor();
    } else {
        viewport()->setCursor(Qt::PointingHandCursor);
        // Sent for each move over a link, not once on entering it, so a handler must bear repeats.
        emit AnchorEnter(index, anchor);
    }
    QListWidget::mouseMoveEvent(e);
}

void TqmvHTMListbox::resizeEvent(QResizeEvent* e) {
    QListWidget::resizeEvent(e);
    doItemsLayout();  // wrapped lines change their heights with the width
}

// ---------------------------------------------------------------------------------------

TqmvHTMLComboBox::TqmvHTMLComboBox(QWidget* parent) : QComboBox(parent), HtmlStyledLines(this) {
    setItemDelegate(new ComboDelegate(this));
    setMouseTracking(true);
    setEditable(false);
}

int TqmvHTMLComboBox::AddItem(const QString& html, void* object) {
    // SetSorted here sets the flag and reorders nothing, so it has to be on before the first line
    // for the search to find true places.
    const int at = m_sorted ? SortedPosition(count(), html, [this](int i) { return itemText(i); }) : count();
    insertItem(at, html, QVariant::fromValue(object));
    return at;
}

void* TqmvHTMLComboBox::ItemObject(int index) const {
    return index >= 0 && index < count() ? itemData(index).value<void*>() : nullptr;
}

void* TqmvHTMLComboBox::SelectedObject() const { return ItemObject(currentIndex()); }

void TqmvHTMLComboBox::SelectObject(const void* object) {
    for (int i = 0; i < count(); ++i)
        if (ItemObject(i) == object) {
            setCurrentIndex(i);
            return;
        }
    setCurrentIndex(-1);
}

void TqmvHTMLComboBox::SetEditHeight(int pixels) {
    m_editHeight = std::max(1, pixels);
    // The control stands 6 pixels taller than its lines: 16 gives 22.
    setFixedHeight(m_editHeight + 6);
    update();
}

void TqmvHTMLComboBox::Restyled(bool) { update(); }

QRect TqmvHTMLComboBox::ShownLineRect() const {
    QStyleOptionComboBox o;
    initStyleOption(&o);
    return style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, this);
}

QString TqmvHTMLComboBox::AnchorAt(QPoint pos) const {
    if (currentIndex() < 0) return {};
    const QRect r = ShownLineRect();
    // Outside the edit field there is no link, so a press on the arrow reaches the base class and
    // drops the list.
    if (!r.contains(pos)) return {};
    const bool selected = hasFocus() && !SelectionInvisible();
    return HtmlAnchorAt(currentText(), font(), r.adjusted(kHtmlLineIndent, 0, 0, 0), pos, LineOptions(selected));
}

void TqmvHTMLComboBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox o;
    initStyleOption(&o);
    // The style draws the frame and the arrow; text and icon are emptied so that the line comes
    // from PaintLine alone.
    o.currentText.clear();
    o.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, o);
    if (currentIndex() < 0) return;
    const QRect r = ShownLineRect();
    const bool selected = hasFocus();
    p.save();
    // The mini-HTML may be taller than the edit field, and the clip keeps it off the frame.
    p.setClipRect(r);
    PaintLine(&p, this, r, currentText(), selected, SelectionInvisible(), hasFocus(), ColorToQColor(Color()),
              LineOptions(selected && !SelectionInvisible()), ColorToQColor(SelectionColor()));
    p.restore();
}

void TqmvHTMLComboBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QString anchor = AnchorAt(e->position().toPoint());
        if (!anchor.isEmpty()) {
            if (!OpenIfWebLink(anchor)) emit AnchorClick(currentIndex(), anchor);
            e->accept();
            return;  // the list does not drop
        }
    }
    QComboBox::mousePressEvent(e);
}

void TqmvHTMLComboBox::mouseMoveEvent(QMouseEvent* e) {
    const QString anchor = AnchorAt(e->position().toPoint());
    if (anchor.isEmpty()) {
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
        emit AnchorEnter(currentIndex(), anchor);
    }
    QComboBox::mouseMoveEvent(e);
}

void TqmvHTMLComboBox::showPopup() {
    // The drop height becomes a number of lines: 200 / 16 shows up to 12. Both floors of 1 keep
    // out a division by zero and an empty list.
    setMaxVisibleItems(std::max(1, m_dropHeight / std::max(1, m_editHeight)));
    if (m_dropWidth > 0) view()->setMinimumWidth(m_dropWidth);
    QComboBox::showPopup();
    emit DropDown();
}
