/*
 * Builds a small modal window around a list and brings the confirmed choice back to the caller. A
 * TqmvHtmlPickDialog holds the settings and the answer in its public fields, while the
 * TqmvSelectForm exists only from PrepareForm to the end of Execute. PrepareForm copies the fields
 * into the form, so they must be set before it runs. Execute then copies the selection back, and
 * the PickFromList functions wrap the whole round in one call.
 */
#include "controls/QmvPickDialog.h"

#include <QApplication>
#include <QLabel>

#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"

namespace {

// Red is the lowest byte: 180 * 65536 + 225 * 256 + 233 = 11854313.
constexpr TColor kFormColor = 11854313;   // 233, 225, 180
constexpr TColor kButtonColor = 6851939;  // 99, 141, 104

}  // namespace

TqmvSelectForm::TqmvSelectForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TqmvSelectForm"));
    resize(422, 368);
    FillBackground(this, kFormColor);

    pCenter = new TqmvPanel(this);
    pCenter->SetBorderWidth(4);
    pDolny = new TqmvPanel(this);
    title = new QLabel(pCenter);
    title->setTextFormat(Qt::PlainText);
    SelectList = new TqmvHTMListbox(pCenter);
    SelectList->SetSelectionColor(clBlack);
    SelectList->SetSelectionFontColor(clWhite);
    SelectList->SetURLColor(clBlack);
    SelectList->SetItemHeight(13);
    okbtn = new TqmvColorButton(QStringLiteral("&OK"), pDolny);
    okbtn->SetDefault(true);
    okbtn->SetColor(kButtonColor);
    okbtn->SetModalResult(mrOK);
    cancelbtn = new TqmvColorButton(QStringLiteral("Anuluj"), pDolny);
    cancelbtn->SetCancel(true);
    cancelbtn->SetColor(kButtonColor);
    cancelbtn->SetModalResult(mrCancel);
    okbtn->setGeometry(89, 3, 128, 25);
    cancelbtn->setGeometry(221, 3, 128, 25);

    // Each change of the selection re-evaluates whether OK may be pressed.
    connect(SelectList, &QListWidget::itemSelectionChanged, this, &TqmvSelectForm::SelectListClick);
    connect(SelectList, &QListWidget::itemDoubleClicked, this, &TqmvSelectForm::SelectListDblClick);
    // A link in a line chooses that line and confirms.
    connect(SelectList, &TqmvHTMListbox::AnchorClick, this, [this](int index, const QString&) {
        // An index below zero names no line, so the window stays open.
        if (index < 0) return;
        // The line must be selected before done, because Execute reads the answer from the list
        // after the modal loop ends.
        SelectList->SetItemIndex(index);
        done(mrOK);
    });
    LayoutControls();
}

void TqmvSelectForm::okbtnClick() { done(mrOK); }
void TqmvSelectForm::cancelbtnClick() { done(mrCancel); }
void TqmvSelectForm::SelectListDblClick() { done(mrOK); }
// Disables OK while there is neither a current line nor a selected one. PrepareForm also calls it
// directly, so the button is right before the selection first changes.
void TqmvSelectForm::SelectListClick() { okbtn->setEnabled(SelectList->ItemIndex() >= 0 || !SelectList->selectedItems().isEmpty()); }

void TqmvSelectForm::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    LayoutControls();
}

// At 422 x 368 the button panel takes the bottom 30 pixels and the centre keeps 338. With a title
// 13 high the list starts at 4 + 13 + 4 = 21 and is 338 - 8 - 13 - 4 = 313 high, which leaves 4
// pixels below it.
void TqmvSelectForm::LayoutControls() {
    const int w = width(), h = height();
    pDolny->setGeometry(0, h - 30, w, 30);
    pCenter->setGeometry(0, 0, w, h - 30);
    const int cw = pCenter->width(), ch = pCenter->height();
    const int th = title->sizeHint().height();
    title->setGeometry(4, 4, cw - 8, th);
    // isHidden, not isVisible: before the window is shown isVisible is false even for a title that
    // will appear.
    if (title->isHidden())  // the list takes the title's room
        SelectList->setGeometry(8, 4, cw - 12, ch - 8);
    else
        SelectList->setGeometry(4, 4 + th + 4, cw - 8, ch - 8 - th - 4);
}

// ---------------------------------------------------------------------------------------

TqmvHtmlPickDialog::TqmvHtmlPickDialog(QObject* owner) : QObject(owner) {}

// Frees a form that PrepareForm built and Execute has not run; after Execute the pointer is null
// and nothing happens.
TqmvHtmlPickDialog::~TqmvHtmlPickDialog() { delete m_form; }

// Returns an existing form untouched, so a caller may adjust the form between this call and
// Execute. Fields changed in that time don't reach it.
TqmvSelectForm* TqmvHtmlPickDialog::PrepareForm() {
    if (m_form) return m_form;
    QWidget* owner = qobject_cast<QWidget*>(parent());
    m_form = new TqmvSelectForm(owner ? owner : OknoNaWierzchu());
    // The form takes the background of the window the user is working in; its own colour stays
    // only when no window is active.
    if (QWidget* active = QApplication::activeWindow()) {
        QPalette pal = m_form->palette();
        pal.setColor(QPalette::Window, active->palette().color(QPalette::Window));
        m_form->setPalette(pal);
    }
    TqmvHTMListbox* list = m_form->SelectList;
    list->SetSorted(Sort);
    list->SetMultiSelect(MultiSel);
    // The limit counts markup as well as visible text. The list gets only the cut text, so
    // SelectedText can be shorter than the item's text.
    for (const TqmvPickItem& item : PickItems) list->AddItem(item.text.left(kPickLineLimit), item.data);
    list->SetImages(ImageList);
    m_form->setWindowTitle(Caption);
    m_form->okbtn->SetCaption(OkCaption);
    m_form->cancelbtn->SetCaption(CancelCaption);
    list->SetSelectionColor(SelColor);
    list->SetSelectionFontColor(SelFontColor);
    // Black on black would make the chosen line unreadable, so this pair switches the selection's
    // display off.
    list->SetSelectionInvisible(SelColor == clBlack && SelFontColor == clBlack);
    m_form->title->setText(Title);
    m_form->title->setVisible(ShowTitle);
    // The line is preselected after the items are in, as an index has no meaning in an empty list.
    // OK's state and the layout come last because they depend on the selection and on the title's
    // visibility.
    list->SetItemIndex(ItemIndex);
    m_form->SelectListClick();
    m_form->LayoutControls();
    return m_form;
}

// Cancelling leaves the answer fields as they were. Confirming with no current line sets ItemIndex
// to -1 but keeps the former SelectedText and SelectedData.
bool TqmvHtmlPickDialog::Execute() {
    PrepareForm();
    const bool ok = ExecModal(*m_form) == mrOK;
    if (ok) {
        TqmvHTMListbox* list = m_form->SelectList;
        ItemIndex = list->ItemIndex();
        if (ItemIndex >= 0) {
            SelectedText = list->ItemText(ItemIndex);
            SelectedData = list->ItemObject(ItemIndex);
        }
        // SelectedItems is rebuilt only for a multiple choice from a list that has lines;
        // otherwise it keeps its former content.
        if (MultiSel && list->Count() > 0) {
            SelectedItems.clear();
            for (int i = 0; i < list->Count(); ++i)
                if (list->Selected(i)) SelectedItems.push_back({list->ItemText(i), list->ItemObject(i)});
        }
    }
    // Dropping the form makes the next Execute build a new one from the fields of that moment,
    // with the last chosen line preselected.
    delete m_form;
    m_form = nullptr;
    return ok;
}

// ---------------------------------------------------------------------------------------

int PickFromList(const TqmvPickItems* list, const QString& caption, const QString& title, int defaultIndex) {
    // A null list opens no window, whereas an empty one still does.
    if (!list) return defaultIndex;
    TqmvHtmlPickDialog dlg;
    dlg.PickItems = *list;
    dlg.Caption = caption.isEmpty() ? QStringLiteral("Wybierz!") : caption;
    dlg.Title = title;
    dlg.ShowTitle = !title.isEmpty();
    dlg.OkCaption = QStringLiteral("&OK");
    dlg.CancelCaption = QStringLiteral("Anuluj");
    dlg.SelColor = clBlack;
    dlg.SelFontColor = clWhite;
    dlg.ItemIndex = defaultIndex;
    return dlg.Execute() ? dlg.ItemIndex : defaultIndex;
}

// Wraps each string in an item without data, in the same order. Sorting stays off, so the returned
// index is a position in the caller's list.
int PickFromList(const QStringList* list, const QString& caption, const QString& title, int defaultIndex) {
    if (!list) return defaultIndex;
    TqmvPickItems items;
    for (const QString& s : *list) items.push_back({s, nullptr});
    return PickFromList(&items, caption, title, defaultIndex);
}
