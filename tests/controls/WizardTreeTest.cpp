/*
 * Checks the wizard's step display from bare geometry up to a whole dialog. The layout tests turn
 * metrics, caption widths and a caption height into rectangles and polylines without any widget,
 * and the tree tests then paint, click and read pixels at those same coordinates. The later tests
 * build the chain: page names of a notebook become tabs, tabs become steps of the tree, and the
 * frame joins them with its Back and Next buttons. Selection runs both ways between tab set and
 * tree, so a test changes one side and reads the other.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include "common/QmvTestEnv.h"
#include "controls/QmvModal.h"
#include "controls/QmvTabSet.h"
#include "controls/QmvWizardFrame.h"
#include "controls/QmvWizardTree.h"
#include "controls/WizardTree.h"
#include "platform/QmvFonts.h"

namespace {

using Points = std::vector<QPoint>;

// Each call renders the widget anew, so a property set just before is already in the colour, with
// no wait for a paint event. The coordinates are image pixels and match widget coordinates at a
// device pixel ratio of 1.
QColor PixelOf(QWidget& w, int x, int y) { return w.grab().toImage().pixelColor(x, y); }

}  // namespace

// Rows start at margin 4 + space 8 = 12 and follow every 33 pixels, the box height 17 plus 8 above
// and below. The left column is at margin 4 + space 4 = 8, the indented one at 8 + 16 + 4 = 28.
TEST(WizardTreeLayout, FourStepsToThePixel) {
    // default metrics: boxes 16 x 17, spaces 4 and 8, margins 4; captions 13 pixels high
    const TWizardTreeGeometry g = WizardTreeLayout({}, {30, 40, 50, 60}, 13);
    // An ASSERT, because the lines below index the items and would read past the end of a shorter
    // list.
    ASSERT_EQ(g.items.size(), 4u);
    EXPECT_EQ(g.items[0].box, QRect(8, 12, 16, 17));
    // The clickable area runs from the box over the gap to the end of the caption: 16 + 4 + 30. It
    // does not include the extra shift that the first and last captions get.
    EXPECT_EQ(g.items[0].hit, QRect(8, 12, 16 + 4 + 30, 17));
    // The caption is centred on the box: 12 + (17 - 13) / 2 = 14.
    EXPECT_EQ(g.items[0].textPos, QPoint(40, 14));  // first and last: further right by 8 + 4
    // From the right edge of the first box (8 + 16 = 24) to the centre of the indented column (28
    // + 8 = 36), then down beside the next box's top at 45, ending at 45 + 8 = 53.
    EXPECT_EQ(g.items[0].line, (Points{{24, 20}, {36, 20}, {36, 53}}));
    EXPECT_EQ(g.items[1].box, QRect(28, 45, 16, 17));  // the indented column
    EXPECT_EQ(g.items[1].textPos, QPoint(48, 47));
    EXPECT_EQ(g.items[1].line, (Points{{36, 62}, {36, 78}}));
    EXPECT_EQ(g.items[2].box, QRect(28, 78, 16, 17));
    EXPECT_EQ(g.items[2].hit, QRect(28, 78, 16 + 4 + 50, 17));
    // The height of the turn is the last box's top plus the vertical space, 111 + 8 = 119, and its
    // end at x 11 lies within the last box, which spans 8 to 23.
    EXPECT_EQ(g.items[2].line, (Points{{36, 95}, {36, 119}, {11, 119}}));  // second-to-last turns left
    EXPECT_EQ(g.items[3].box, QRect(8, 111, 16, 17));
    EXPECT_EQ(g.items[3].textPos, QPoint(40, 113));
    EXPECT_TRUE(g.items[3].line.empty());
    EXPECT_EQ(g.trunk, (Points{{16, 29}, {16, 111}}));  // from under the first box to the last one
}

// The second set of metrics separates values that coincide by default. There 8 is the vertical
// space as well as half the box width and half the height, so the default numbers alone can't tell
// which one a formula uses.
TEST(WizardTreeLayout, FewStepsAndOtherMetrics) {
    // two steps: both at the left margin, no indented box
    TWizardTreeGeometry g = WizardTreeLayout({}, {10, 10}, 13);
    EXPECT_EQ(g.items[0].box.left(), 8);
    EXPECT_EQ(g.items[1].box.left(), 8);
    EXPECT_EQ(g.items[1].box.top(), 45);
    EXPECT_EQ(g.trunk, (Points{{16, 29}, {16, 45}}));
    // one step or none: no lines at all
    g = WizardTreeLayout({}, {10}, 13);
    EXPECT_TRUE(g.items[0].line.empty());
    EXPECT_TRUE(g.trunk.empty());
    EXPECT_TRUE(WizardTreeLayout({}, {}, 13).trunk.empty());

    // three steps, other metrics, a caption taller than the box
    TWizardTreeMetrics m;
    m.BoxHeight = 10;
    m.BoxWidth = 10;
    m.HorizontalSpace = 2;
    m.VerticalSpace = 3;
    m.TopMargin = 0;
    m.LeftMargin = 1;
    g = WizardTreeLayout(m, {5, 6, 7}, 14);
    EXPECT_EQ(g.items[0].box, QRect(3, 3, 10, 10));
    // Half the box width (5) and one more space (2) make up the extra shift. The taller caption
    // starts above its box: 3 + (10 - 14) / 2 = 1.
    EXPECT_EQ(g.items[0].textPos, QPoint(3 + 10 + 2 + 5 + 2, 1));
    EXPECT_EQ(g.items[1].box, QRect(15, 19, 10, 10));
    // The turn is at 35 + 3 = 38, the last box's top plus the vertical space; half the box height
    // would give 40.
    EXPECT_EQ(g.items[1].line, (Points{{20, 29}, {20, 38}, {4, 38}}));
    EXPECT_EQ(g.items[2].box, QRect(3, 35, 10, 10));
    EXPECT_EQ(g.trunk, (Points{{8, 13}, {8, 35}}));
}

TEST(WizardTree, DrawsBoxesLinesAndCaptions) {
    TWizardTree tree;
    EXPECT_EQ(tree.size(), QSize(133, 140));
    EXPECT_EQ(tree.Items(), (QStringList{"Start", "First Page", "Second Page", "Finish"}));
    EXPECT_EQ(tree.Version(), u"1.0");
    tree.show();
    const QImage img = SavePicture(tree, "wizardtree-default.png");
    EXPECT_EQ(img.pixelColor(8, 12), QColor(Qt::green));       // the current step, lime
    EXPECT_EQ(img.pixelColor(28, 45), QColor(128, 128, 128));  // the others grey
    EXPECT_EQ(img.pixelColor(30, 20), QColor(Qt::white));      // line from the first box
    EXPECT_EQ(img.pixelColor(36, 70), QColor(Qt::white));      // down the indented column
    EXPECT_EQ(img.pixelColor(30, 119), QColor(Qt::white));     // turning to the last step
    EXPECT_EQ(img.pixelColor(16, 29), QColor(Qt::white));      // the trunk
    EXPECT_EQ(img.pixelColor(16, 110), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(16, 111), QColor(128, 128, 128));  // its end is the last box
    EXPECT_EQ(img.pixelColor(37, 20), QColor(Qt::black));      // the line ends one short
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::black));

    // All five setters run before the first grab, so every pixel below shows the final state:
    // index 2 has taken the selected colour and the first box has fallen back to the ordinary one.
    tree.SetBoxColor(clNavy);
    tree.SetSelectedBoxColor(clRed);
    tree.SetLineColor(clYellow);
    tree.SetColor(clWhite);
    tree.SetItemIndex(2);
    EXPECT_EQ(PixelOf(tree, 8, 12), QColor(0, 0, 128));
    EXPECT_EQ(PixelOf(tree, 28, 78), QColor(Qt::red));
    EXPECT_EQ(PixelOf(tree, 36, 70), QColor(Qt::yellow));
    EXPECT_EQ(PixelOf(tree, 2, 2), QColor(Qt::white));
}

TEST(WizardTree, ItemIndexAndClicks) {
    TWizardTree tree;
    tree.show();
    int changes = 0;
    QObject::connect(&tree, &TWizardTree::OnChange, [&] { ++changes; });
    for (int bad : {-2, 4, 0}) {  // below -1, the item count, the current value
        tree.SetItemIndex(bad);
        EXPECT_EQ(tree.ItemIndex(), 0) << bad;
    }
    // -1 is a legal value meaning no current step. It also makes the click on step 2 below a real
    // change.
    tree.SetItemIndex(-1);
    EXPECT_EQ(tree.ItemIndex(), -1);

    const TWizardTreeGeometry g = tree.Geometry();
    std::vector<int> asked;
    // The handler may veto a click through its second argument; here step 3 is refused. The list
    // shows which clicks got as far as asking.
    tree.OnChanging = [&](int index, bool& allow) {
        asked.push_back(index);
        allow = index != 3;
    };
    QTest::mouseClick(&tree, Qt::LeftButton, {}, g.items[2].hit.center());
    EXPECT_EQ(tree.ItemIndex(), 2);
    QTest::mouseClick(&tree, Qt::LeftButton, {}, g.items[3].box.topLeft());
    EXPECT_EQ(tree.ItemIndex(), 2);  // forbidden
    QTest::mouseClick(&tree, Qt::LeftButton, {}, g.items[2].box.center());  // the current step: nothing
    QTest::mouseClick(&tree, Qt::LeftButton, {}, QPoint(120, 135));         // beside every step
    QTest::mouseClick(&tree, Qt::RightButton, {}, g.items[1].box.center());
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));
    // The counter was connected before SetItemIndex(-1), so a total of 1 means that neither that
    // call nor the refused click raised OnChange, only the accepted one.
    EXPECT_EQ(changes, 1);
    // QRect counts its right edge as inside, so topRight() is the last pixel that hits and the
    // next one to the right misses.
    EXPECT_EQ(tree.ItemAt(g.items[1].hit.topRight()), 1);
    EXPECT_EQ(tree.ItemAt(g.items[1].hit.topRight() + QPoint(1, 0)), -1);
}

TEST(TabSet, NotebookPageNamesBecomeTabs) {
    // The tab text ends at the first '|' or '<', whichever comes first, and spaces around it are
    // kept. A name starting with '|' gives an empty tab.
    EXPECT_EQ(TabTextOfPageName(QStringLiteral(" Witamy | Podstawowe informacje")), u" Witamy ");
    EXPECT_EQ(TabTextOfPageName(QStringLiteral("Opcje<druku>|x")), u"Opcje");
    EXPECT_EQ(TabTextOfPageName(QStringLiteral("Kopiowanie")), u"Kopiowanie");
    EXPECT_EQ(TabTextOfPageName(QStringLiteral("|tytuł")), u"");

    QWidget form;
    auto* book = new TNotebook(&form);
    book->setGeometry(5, 40, 10, 10);
    for (const char* n : {"Dzień dobry|Witamy", "Programy<b>", "Lokalizacja", "Opcje"}) book->AddPage(QString::fromUtf8(n));
    auto* tabs = new TqmvTabSet(&form);
    tabs->SetNotebook(book);
    EXPECT_EQ(tabs->Tabs(), (QStringList{QString::fromUtf8("Dzień dobry"), "Programy", "Lokalizacja", "Opcje"}));
    // Shortening applies to the tab only; the notebook keeps the full name.
    EXPECT_EQ(book->PageName(1), u"Programy<b>");

    // the tab index is kept when it is below the last one
    tabs->SetTabIndex(2);
    EXPECT_EQ(book->PageIndex(), 2);
    book->AddPage(QStringLiteral("Kopiowanie"));
    // The notebook now has five pages, so index 2 is well below the last one, 4, and survives
    // binding again. Index 4 itself is the boundary tried next.
    tabs->SetNotebook(book);
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(book->PageIndex(), 2);
    tabs->SetTabIndex(4);
    tabs->SetNotebook(book);
    EXPECT_EQ(tabs->TabIndex(), 0);  // on the last tab it is not
    EXPECT_EQ(book->PageIndex(), 0);

    std::vector<int> clicks;
    QObject::connect(tabs, &TqmvTabSet::OnClick, [&](int i) { clicks.push_back(i); });
    tabs->PreviousTab();  // from the first to the last
    EXPECT_EQ(tabs->TabIndex(), 4);
    tabs->NextTab();  // from the last to the first
    EXPECT_EQ(tabs->TabIndex(), 0);
    tabs->NextTab();
    EXPECT_EQ(book->PageIndex(), 1);
    EXPECT_EQ(clicks, (std::vector<int>{4, 0, 1}));

    // a left press on a tab selects it; the page follows
    form.resize(480, 60);
    tabs->move(5, 5);
    // The bar gets its full preferred size so that the fourth tab lies inside the widget when its
    // centre is clicked.
    tabs->resize(tabs->sizeHint());
    form.show();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    EXPECT_EQ(book->PageIndex(), 3);
    SavePicture(form, "tabset.png");

    delete book;  // a destroyed notebook is forgotten
    EXPECT_EQ(tabs->Notebook(), nullptr);
    // The tabs outlive the notebook: stepping on from index 3 still reaches 4.
    tabs->NextTab();
    EXPECT_EQ(tabs->TabIndex(), 4);
    TqmvTabSet empty;
    // With no tabs the wrap-around has nothing to land on, so both steps must leave the index at
    // -1.
    empty.NextTab();
    empty.PreviousTab();
    EXPECT_EQ(empty.TabIndex(), -1);
}

TEST(QmvWizardTree, FollowsItsTabSet) {
    QWidget form;
    auto* tabs = new TqmvTabSet(&form);
    for (const char* t : {"Start", "Dane", "Opcje", "Koniec"}) tabs->addTab(t);
    auto* tree = new TQmvWizardTree(&form);
    auto* other = new TQmvWizardTree(&form);  // bound to nothing: stays where it is
    tree->SetTabSet(tabs);
    EXPECT_EQ(tree->Items(), (QStringList{"Start", "Dane", "Opcje", "Koniec"}));
    tabs->SetTabIndex(2);
    EXPECT_EQ(tree->ItemIndex(), 2);
    EXPECT_EQ(other->ItemIndex(), 0);
    tree->SetItemIndex(1);  // the tree chooses the tab
    EXPECT_EQ(tabs->TabIndex(), 1);

    QTabBar two;
    two.addTab("A");
    two.addTab("B");
    other->SetTabSet(&two);
    // With only two tabs the tree fills up to five steps with numbered placeholders, whereas the
    // four tabs above gave exactly four steps.
    EXPECT_EQ(other->Items(), (QStringList{"A", "B", "(1)", "(2)", "(3)"}));
    other->SetItemIndex(4);  // a step with no tab of its own leaves the tab set alone
    EXPECT_EQ(two.currentIndex(), 0);
    // Unbinding puts a fixed set of three captions in place of the tab texts.
    other->SetTabSet(nullptr);
    EXPECT_EQ(other->Items(), (QStringList{"Start", "...", "Koniec"}));

    delete tabs;  // a destroyed tab set is forgotten
    EXPECT_EQ(tree->TabSet(), nullptr);
    // The steps taken from the tabs remain after the tab set is gone, so index 3 is still valid.
    tree->SetItemIndex(3);
    EXPECT_EQ(tree->ItemIndex(), 3);
}

TEST(WizardFrame, NextAndBackStepPagesTreeAndChecks) {
    QApplication::setFont(DefaultFormFont());
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Sprzatator"));
    auto* frame = new TqmvWizardFrame(&dlg);
    auto* layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    const char* pages[] = {" Witamy | Co chcesz zrobić?", " Pliki programów ", " Skróty ", " Podsumowanie "};
    for (const char* name : pages) {
        QWidget* page = frame->AddPage(QString::fromUtf8(name));
        auto* text = new QLabel(QString::fromUtf8(name), page);
        text->move(10, 10);
    }
    auto* cancel = new TqmvColorButton(QStringLiteral("&Anuluj"), frame);
    frame->Buttons()->insertWidget(0, cancel);
    // The base type is spelled out because a braced list of pointers to different button classes
    // has no common type to deduce.
    for (TqmvCustomColorButton* b : std::initializer_list<TqmvCustomColorButton*>{frame->Back(), frame->Next(), cancel})
        b->SetColor(14938864);
    // The user can move only by the buttons here: the tab set is hidden and the tree disabled, yet
    // both still follow the page.
    EXPECT_TRUE(frame->TabSet()->isHidden());
    EXPECT_FALSE(frame->Tree()->isEnabled());
    EXPECT_EQ(frame->Tree()->Items(),
              (QStringList{" Witamy ", QString::fromUtf8(" Pliki programów "), QString::fromUtf8(" Skróty "),
                           " Podsumowanie "}));
    // On the first page Back has nowhere to go and offers to cancel instead; its caption changes
    // once page 1 is entered.
    EXPECT_EQ(frame->Back()->Caption(), u"Anuluj");
    EXPECT_EQ(frame->Next()->Caption(), u"&Dalej >");

    std::vector<int> entered, checked;
    QObject::connect(frame, &TqmvWizardFrame::PageEntered, [&](int i) { entered.push_back(i); });
    bool chosen = false;
    frame->CanLeave = [&](int page) {
        checked.push_back(page);
        return page != 1 || chosen;  // the programs page wants a choice first
    };
    frame->Next()->click();
    EXPECT_EQ(frame->PageIndex(), 1);
    EXPECT_EQ(frame->Notebook()->PageIndex(), 1);
    EXPECT_EQ(frame->Tree()->ItemIndex(), 1);
    EXPECT_EQ(frame->Back()->Caption(), u"< &Wstecz");
    frame->Next()->click();  // refused
    EXPECT_EQ(frame->PageIndex(), 1);
    chosen = true;
    frame->Next()->click();
    frame->Back()->click();
    frame->Next()->click();
    frame->Next()->click();
    EXPECT_EQ(frame->PageIndex(), 3);
    EXPECT_EQ(frame->Tree()->ItemIndex(), 3);
    EXPECT_EQ(frame->Next()->Caption(), u"&Zakończ");
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 1, 2, 3}));
    // CanLeave gets the page being left and is asked by Next only. Going back from page 2 leaves
    // no entry, and page 1 appears three times: refused, allowed, and again after Back.
    EXPECT_EQ(checked, (std::vector<int>{0, 1, 1, 1, 2}));

    dlg.resize(520, 330);
    dlg.show();
    frame->TabSet()->SetTabIndex(2);
    SavePicture(dlg, "wizardframe.png");
    EXPECT_EQ(frame->Notebook()->PageIndex(), 2);

    int result = -1;
    QObject::connect(&dlg, &QDialog::finished, [&](int r) { result = r; });
    // The modal result must be set before the click, since the dialog closes with the value Next
    // holds at that moment.
    frame->Next()->SetModalResult(mrOK);
    frame->TabSet()->SetTabIndex(3);
    frame->Next()->click();  // Next on the last page finishes
    EXPECT_EQ(result, mrOK);
}
