/*
 * Drives the HTML-aware list box, combo box, labels and check box as real widgets: items are
 * added, mouse events are sent through QTest, and the resulting selection, signals, geometry or
 * grabbed pixels are compared. The tests share one fixture, which sets the form font and swaps the
 * URL opener for a recorder, so a clicked link shows up in the recorder, in an AnchorClick signal,
 * or in neither when it is refused. Link positions are not hard-coded; a helper scans a rectangle
 * through the widget's own hit test. Expected sizes and probe points depend on that font and on
 * the geometry given in the test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "base/QmvError.h"
#include "common/QmvTestEnv.h"
#include "controls/MiniHtml.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "platform/QmvFonts.h"
#include "platform/QmvUrlOpener.h"

namespace {

// Records what would have been opened.
struct FakeOpener {
    // The installed callback captures this, so the object has to stay where it was built for as
    // long as the hook is in place. Returning true reports the URL as opened, although it is only
    // noted down.
    FakeOpener() {
        old = SetUrlOpener([this](const QUrl& u) {
            opened.push_back(u.toString());
            return true;
        });
    }
    // Puts back the opener that was active before, so later tests do not call into a destroyed
    // recorder.
    ~FakeOpener() { SetUrlOpener(old); }
    QStringList opened;
    UrlOpener old;
};

// A point of the widget where the link lies (scanning the given rectangle).
template <class F>
QPoint FindAnchor(QRect area, const QString& anchor, F anchorAt) {
    // Rows are tried two pixels apart and columns one by one, from the top left, so the first hit
    // is the left edge of the link in its topmost row found. The result is moved two pixels right
    // to keep a click off the very edge.
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); ++x)
            if (anchorAt(QPoint(x, y)) == anchor) return QPoint(x + 2, y);
    // ADD_FAILURE marks the test as failed but lets it run on; the caller then gets a null point.
    ADD_FAILURE() << "no link " << anchor.toStdString();
    return {};
}

// googletest builds a fresh fixture for each test, so the recorder member is installed before
// SetUp, starts with an empty list, and is removed again when the fixture is destroyed.
class HtmlControls : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        // Set before the test body creates its widgets, so that they measure and draw their text
        // with this font.
        QApplication::setFont(DefaultFormFont());
    }
    FakeOpener opener;
};

// These serve only as distinct addresses to attach to items; the tests compare the pointers and do
// not read the values.
int a = 1, b = 2, c = 3;

}  // namespace

TEST_F(HtmlControls, ListBoxObjectsSelectionAndSorting) {
    TqmvHTMListbox list;
    list.resize(200, 120);
    EXPECT_EQ(list.AddItem(QStringLiteral("<b>Alfa</b>"), &a), 0);
    EXPECT_EQ(list.AddItem(QStringLiteral("Beta<z>/dane/beta.dat</z>"), &b), 1);
    // Adding items selects nothing in the list box, whereas the combo box below takes its first
    // item at once.
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.SelectedObject(), nullptr);
    list.SelectObject(&b);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.SelectedObject(), &b);
    EXPECT_EQ(list.ItemText(1), u"Beta<z>/dane/beta.dat</z>");  // the hidden value is carried
    list.SelectObject(&c);  // carried by no line: no selection
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.SelectedObject(), nullptr);

    list.SetSorted(true);
    // The position returned is the sorted one: the two items present are Alfa and Beta, and "alfa
    // 2" lands between them at 1. Case does not decide the order, as a lower-case "a" would
    // otherwise come after "B".
    EXPECT_EQ(list.AddItem(QStringLiteral("alfa 2"), &c), 1);
    EXPECT_EQ(list.AddItem(QStringLiteral("Ćma")), 3);  // after every Latin letter
    EXPECT_EQ(list.ItemObject(1), &c);

    list.SetMultiSelect(true);
    // Items 0 and 2 are selected with a gap between them, so the check of item 1 shows that the
    // second call neither drops the first choice nor fills in a range.
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    EXPECT_TRUE(list.Selected(0));
    EXPECT_FALSE(list.Selected(1));
}

TEST_F(HtmlControls, ListBoxSelectionInvisibleDrawsTheLineAsTheOthersButReportsIt) {
    TqmvHTMListbox list;
    list.resize(200, 60);
    list.SetSelectionColor(RGBColor(0, 0, 128));
    list.AddItem(QStringLiteral("pierwsza"), &a);
    list.AddItem(QStringLiteral("druga"), &b);
    list.show();
    list.SetItemIndex(1);
    const QRect line = list.visualRect(list.model()->index(1, 0));
    // The probe sits ten pixels from the right edge at half height, past the end of the short
    // word, so it reads the line's background and not a letter.
    const QPoint probe = line.topLeft() + QPoint(line.width() - 10, line.height() / 2);
    EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(probe), QColor(0, 0, 128));
    list.SetSelectionInvisible(true);
    // The chosen line now has the plain list colour, while the two checks after this one confirm
    // that index and object are still reported.
    EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(probe), ColorToQColor(list.Color()));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.SelectedObject(), &b);
}

TEST_F(HtmlControls, ListBoxLinesGrowWithTheirText) {
    TqmvHTMListbox list;
    list.resize(160, 200);
    list.AddItem(QStringLiteral("jedna"));
    list.AddItem(QStringLiteral("<b>trzy</b><br>linie<br>tekstu"));
    // Twenty words without a single <br> in a list 160 pixels wide, so extra height can come only
    // from wrapping.
    list.AddItem(QString(QStringLiteral("słowo ")).repeated(20));
    list.show();
    const int one = list.visualRect(list.model()->index(0, 0)).height();
    EXPECT_EQ(one, 16);
    EXPECT_GT(list.visualRect(list.model()->index(1, 0)).height(), 2 * one);
    EXPECT_GT(list.visualRect(list.model()->index(2, 0)).height(), 2 * one);  // wrapped
}

TEST_F(HtmlControls, ListBoxLinks) {
    TqmvHTMListbox list;
    list.resize(400, 80);
    // One line holds the three kinds of link: a command that goes out as AnchorClick, a web
    // address that goes to the opener, and a file URL that leads to neither.
    list.AddItem(QStringLiteral("<a href=\"R:7\">raport</a> lub <a href=\"https://qmv.example/\">strona</a>"
                                " lub <a href=\"file:///etc/passwd\">plik</a>"), &a);
    list.AddItem(QStringLiteral("druga linia"), &b);
    list.show();
    std::vector<std::pair<int, QString>> clicks;
    QObject::connect(&list, &TqmvHTMListbox::AnchorClick, [&](int i, const QString& s) { clicks.emplace_back(i, s); });
    const QRect line = list.visualRect(list.model()->index(0, 0));
    auto at = [&](QPoint p) { return list.AnchorAt(p); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, FindAnchor(line, "R:7", at));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(0, QStringLiteral("R:7")));
    EXPECT_EQ(list.ItemIndex(), -1);  // a link is no selection
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, FindAnchor(line, "https://qmv.example/", at));
    EXPECT_EQ(opener.opened, QStringList{"https://qmv.example/"});
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, FindAnchor(line, "file:///etc/passwd", at));
    EXPECT_EQ(opener.opened.size(), 1);  // refused, and no command either
    EXPECT_EQ(clicks.size(), 1u);
    // The point lies 150 pixels right of the centre of a line almost 400 wide, beyond the last
    // link, so here the click selects the line.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, line.center() + QPoint(150, 0));
    EXPECT_EQ(list.ItemIndex(), 0);
}

TEST_F(HtmlControls, ComboShowsObjectsAndItsLinksDoNotDropTheList) {
    TqmvHTMLComboBox combo;
    combo.resize(300, 22);
    combo.AddItem(QStringLiteral("Konto <a href=\"http://bank.example/\">bank</a> <a href=\"P:1\">opcje</a>"), &a);
    combo.AddItem(QStringLiteral("<b>Gotówka</b>"), &b);
    // The first item added becomes current without a call to SetItemIndex.
    EXPECT_EQ(combo.SelectedObject(), &a);
    combo.SelectObject(&b);
    EXPECT_EQ(combo.ItemIndex(), 1);
    // An object that belongs to no item clears the current index instead of leaving the former one
    // in place.
    combo.SelectObject(&c);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.SelectedObject(), nullptr);
    combo.SetItemIndex(0);
    combo.show();
    int drops = 0;
    std::vector<std::pair<int, QString>> clicks;
    // DropDown is counted alongside the visibility of the view, so a list that opened and closed
    // again during a click would still be noticed.
    QObject::connect(&combo, &TqmvHTMLComboBox::DropDown, [&] { ++drops; });
    QObject::connect(&combo, &TqmvHTMLComboBox::AnchorClick, [&](int i, const QString& s) { clicks.emplace_back(i, s); });
    auto at = [&](QPoint p) { return combo.AnchorAt(p); };
    QTest::mouseClick(&combo, Qt::LeftButton, {}, FindAnchor(combo.ShownLineRect(), "http://bank.example/", at));
    EXPECT_EQ(opener.opened, QStringList{"http://bank.example/"});
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(drops, 0);
    QTest::mouseClick(&combo, Qt::LeftButton, {}, FindAnchor(combo.ShownLineRect(), "P:1", at));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(0, QStringLiteral("P:1")));
    EXPECT_FALSE(combo.view()->isVisible());
    // beside the links the list drops
    QTest::mousePress(&combo, Qt::LeftButton, {}, combo.ShownLineRect().topLeft() + QPoint(4, 6));
    EXPECT_TRUE(combo.view()->isVisible());
    EXPECT_EQ(drops, 1);
    // Integer division: 200 / 16 gives 12 lines and the remainder is dropped.
    EXPECT_EQ(combo.maxVisibleItems(), 200 / 16);
    combo.hidePopup();
}

TEST_F(HtmlControls, ClickableLabelMenuFillsTheEditOrShowsTheHint) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* label = new TqmvClickableLabel(QStringLiteral("&Lokalizacja kopii zapasowych..."), &form);
    label->setGeometry(10, 10, 200, 20);
    QMenu menu;
    QAction* folder = menu.addAction(QStringLiteral("Folder programu"));
    // The status tip is the hint of the item, and it takes precedence over the caption when the
    // edit is filled. Items without one, such as the next, hand over their caption.
    folder->setStatusTip(QStringLiteral("/opt/qmv"));
    QAction* plain = menu.addAction(QStringLiteral("&Pulpit && dokumenty"));
    QAction* own = menu.addAction(QStringLiteral("Własny"));
    int ownClicks = 0;
    QObject::connect(own, &QAction::triggered, [&] { ++ownClicks; });
    QMenu* sub = menu.addMenu(QStringLiteral("Więcej"));
    QAction* deep = sub->addAction(QStringLiteral("Głęboko"));
    // This action sits in a submenu, which shows that the label handles nested items too. The bar
    // splits the hint into a short and a long part.
    deep->setStatusTip(QStringLiteral("Krótko|Długi opis"));
    label->SetDropDownMenu(&menu);
    // In combo mode the focus control is the edit that receives the text of the chosen item.
    label->SetFocusControl(edit);
    label->SetActAsComboToEdit(true);
    form.show();

    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(20, 10));  // the menu opens on press
    EXPECT_TRUE(menu.isVisible());
    // The label is not left in its pressed state once the menu has opened.
    EXPECT_FALSE(label->Pressed());
    // The menu is right-aligned: its right edge meets the right edge of the label, and its top
    // lies two pixels below the label's bottom.
    const QPoint corner = label->mapToGlobal(QPoint(label->width(), label->height() + 2));
    EXPECT_EQ(menu.pos().x() + menu.width(), corner.x());
    EXPECT_EQ(menu.pos().y(), corner.y());
    menu.hide();
    folder->trigger();
    EXPECT_EQ(edit->text(), u"/opt/qmv");
    plain->trigger();
    // Accelerator marks are removed on the way: a single & vanishes and && becomes one &, so
    // "&Pulpit && dokumenty" arrives as "Pulpit & dokumenty".
    EXPECT_EQ(edit->text(), u"Pulpit & dokumenty");
    own->trigger();
    EXPECT_EQ(ownClicks, 1);
    EXPECT_EQ(edit->text(), u"Pulpit & dokumenty");  // an item with its own handler keeps it

    // With combo mode off, the same trigger path shows the hint as a message and leaves the edit
    // alone.
    label->SetActAsComboToEdit(false);
    deep->trigger();
    ASSERT_EQ(warnings.count(), 1);
    // The bar between the short and the long hint is turned into a line break.
    EXPECT_EQ(warnings.lastText(), u"Krótko\r\nDługi opis");
    EXPECT_TRUE(warnings.shown.back().information);  // a hint asks nothing: OK alone
    plain->trigger();  // no hint: nothing to show
    EXPECT_EQ(warnings.count(), 1);
    // Calling the handler directly, not through a triggered action, raises QmvError here.
    EXPECT_THROW(label->MenuItemClick(folder), QmvError);
}

TEST_F(HtmlControls, ClickableLabelClicksOnReleaseAndShadesItsFace) {
    QWidget form;
    auto* label = new TqmvClickableLabel(QStringLiteral("Opcje"), &form);
    label->setGeometry(10, 10, 100, 20);
    label->SetColor(clWhite);
    form.show();
    int clicks = 0;
    QObject::connect(label, &TqmvClickableLabel::OnClick, [&] { ++clicks; });
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(label->Pressed());
    // While pressed, the face is a darker shade of the colour set: white, 255 per channel, becomes
    // 243.
    EXPECT_EQ(label->FaceColor(), RGBColor(243, 243, 243));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(label->Hovered());
    EXPECT_FALSE(label->Pressed());
    // In a rectangle 100 by 20 the triangle points down, is 8 wide and 4 high, and its right
    // corner stands at 95, five pixels short of the width.
    EXPECT_EQ(TqmvClickableLabel::DropTriangle(QRect(0, 0, 100, 20)),
              QPolygon({QPoint(87, 9), QPoint(95, 9), QPoint(91, 13)}));
    EXPECT_EQ(ShortHint("a|b|c"), u"a");
    // The split is at the first bar, so later bars stay in the long part. Without a bar the whole
    // text serves as the long hint.
    EXPECT_EQ(LongHint("a|b|c"), u"b|c");
    EXPECT_EQ(LongHint("bez kreski"), u"bez kreski");
}

TEST_F(HtmlControls, HtmlLabelAndCheckBox) {
    QWidget form;
    auto* label = new TqmvHtmlLabel(&form);
    label->setGeometry(10, 10, 150, 10);
    label->SetBorderWidth(4);
    label->SetAutoSizeHeight(true);
    label->SetText(QStringLiteral("<b>Nagłówek</b><br>   treść <a href=\"mailto:pomoc@qmv.example\">napisz</a>"));
    // The label starts 10 pixels high, so the height is read after the first text has resized it;
    // otherwise the comparison below would prove nothing.
    const int two = label->height();
    label->SetText(label->Text() + QStringLiteral("<br>") + QStringLiteral("dalszy ciąg ").repeated(10));
    EXPECT_GT(label->height(), two);
    std::vector<QString> commands;
    QObject::connect(label, &TqmvHtmlLabel::AnchorClick, [&](const QString& s) { commands.push_back(s); });
    form.show();
    auto at = [&](QPoint p) { return label->AnchorAt(p); };
    // A mailto link goes to the opener like a web address and is not reported as a command.
    QTest::mouseClick(label, Qt::LeftButton, {}, FindAnchor(label->rect(), "mailto:pomoc@qmv.example", at));
    EXPECT_EQ(opener.opened, QStringList{"mailto:pomoc@qmv.example"});
    EXPECT_TRUE(commands.empty());

    auto* box = new TqmvHtmlCheckBox(QStringLiteral("nie pokazuj <b>więcej</b> takich informacji <a href=\"X\">?</a>"), &form);
    box->setGeometry(10, 120, 260, 18);
    std::vector<QString> boxLinks;
    QObject::connect(box, &TqmvHtmlCheckBox::AnchorClick, [&](const QString& s) { boxLinks.push_back(s); });
    // The point is near the start of the caption, on its plain words, well before the link at the
    // end. Clicking the text ticks the box just as clicking the square does.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->TextRect().topLeft() + QPoint(10, 8));
    EXPECT_TRUE(box->Checked());
    QTest::mouseClick(box, Qt::LeftButton, {}, FindAnchor(box->rect(), "X", [&](QPoint p) { return box->AnchorAt(p); }));
    EXPECT_TRUE(box->Checked());  // a link does not untick
    EXPECT_EQ(boxLinks, std::vector<QString>{"X"});
    QTest::mouseClick(box, Qt::LeftButton, {}, box->BoxRect().center());
    EXPECT_FALSE(box->Checked());
}

TEST_F(HtmlControls, PictureOfTheListsAndLabels) {
    QWidget form;
    // Without this the form might not paint its Window colour, which the picture is compared with
    // further down.
    form.setAutoFillBackground(true);
    QPalette pal = form.palette();
    // The number holds red in its lowest byte: 14938864 is 0xE3F2F0, which gives 240, 242, 227,
    // the form colour expected below.
    pal.setColor(QPalette::Window, ColorToQColor(14938864));
    form.setPalette(pal);
    form.resize(520, 330);
    QList<QPixmap> images;
    for (QColor col : {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 40, 200)}) {
        QPixmap px(16, 16);
        px.fill(col);
        images.push_back(px);
    }
    auto* list = new TqmvHTMListbox(&form);
    list->setGeometry(5, 5, 250, 150);
    list->SetImages(images);
    list->AddItem(QStringLiteral("<IMG src=\"idx:0\"> <b>Zadzwonić</b> do pana Żółkiewskiego"));
    list->AddItem(QStringLiteral("<IMG src=\"idx:1\"> <S>Zapłacić rachunek</S> <font color=\"clRed\">pilne</font>"));
    list->AddItem(QStringLiteral("<b>kosztomat</b> z 2001-12-31<br>Kosztomierz <b>(1,2 MB)</b><z>/opt/qmv</z>"));
    list->AddItem(QStringLiteral("Kopia z wczoraj <a href=\"/kopie/1.cab\">Odtwórz z tej kopii</a>"));
    list->SetItemIndex(1);
    auto* invisible = new TqmvHTMListbox(&form);
    invisible->setGeometry(260, 5, 250, 60);
    invisible->AddItem(QStringLiteral("wybrana, lecz <b>bez</b> podświetlenia"));
    invisible->AddItem(QStringLiteral("druga"));
    invisible->SetSelectionInvisible(true);
    // The invisible mode is set before the item is chosen here, the reverse of the earlier test,
    // so both orders are covered.
    invisible->SetItemIndex(0);
    auto* combo = new TqmvHTMLComboBox(&form);
    combo->setGeometry(260, 75, 250, 22);
    combo->SetImages(images);
    combo->AddItem(QStringLiteral("<IMG src=\"idx:2\"> <b>Neostrada</b> <a href=\"http://x.example/\">cennik</a>"));
    auto* flat = new TqmvClickableLabel(QStringLiteral("&Lokalizacja kopii..."), &form);
    flat->setGeometry(260, 110, 150, 20);
    QMenu menu;
    menu.addAction("a");
    flat->SetDropDownMenu(&menu);
    flat->SetColor(13560035);
    flat->SetBorder(true);
    auto* hovered = new TqmvClickableLabel(QStringLiteral("<b>Dziś:</b> 3 zadania"), &form);
    hovered->SetHtmlAware(true);
    hovered->SetHtmlCenterText(true);
    hovered->setGeometry(260, 135, 150, 20);
    hovered->SetColor(clWhite);
    // An enter event sent by hand gives the label its hovered look without depending on where the
    // real cursor is.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), hovered->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(hovered, &enter);
    auto* label = new TqmvHtmlLabel(&form);
    label->setGeometry(5, 165, 505, 10);
    label->SetBorderWidth(4);
    label->SetAutoSizeHeight(true);
    label->SetColor(clWhite);
    label->SetText(QStringLiteral("<b>Przynajmniej jedna kopia tego programu jest uruchomiona.</b><br>   "
                                  "Czy jesteś pewien, że chcesz uruchomić KOLEJNĄ kopię? Więcej na "
                                  "<a href=\"https://qmv.example/\">qmv.example</a>"));
    auto* box = new TqmvHtmlCheckBox(QStringLiteral("nie pokazuj <b>więcej</b> takich informacji"), &form);
    box->setGeometry(5, 230, 300, 18);
    box->SetChecked(true);
    auto* box2 = new TqmvHtmlCheckBox(QStringLiteral("druki nowego typu<hr><font size=\"7\">zalecane i <b>wymagane</b></font>"), &form);
    box2->setGeometry(5, 255, 300, 40);
    form.show();
    const QImage img = SavePicture(form, "controls-htmllists.png");

    EXPECT_EQ(img.size(), QSize(520, 330));
    EXPECT_EQ(img.pixelColor(515, 325), QColor(240, 242, 227));  // the form
    // The list: four lines, the two-row one taller, the chosen one in the highlight colour.
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(list->ItemText(3), QStringLiteral("Kopia z wczoraj <a href=\"/kopie/1.cab\">Odtwórz z tej kopii</a>"));
    // visualRect answers in viewport coordinates while the picture is of the whole form, so the
    // rectangle is shifted by the viewport's place in the form.
    auto line = [&](TqmvHTMListbox* l, int i) {
        return l->visualRect(l->model()->index(i, 0)).translated(l->viewport()->mapTo(&form, QPoint(0, 0)));
    };
    EXPECT_GE(line(list, 0).height(), 16);  // as high as its image at least
    EXPECT_GT(line(list, 2).height(), line(list, 3).height() + 8);
    EXPECT_EQ(img.pixelColor(line(list, 1).left() + 1, line(list, 1).center().y()),
              ColorToQColor(list->SelectionColor()));
    EXPECT_EQ(img.pixelColor(line(list, 0).left() + 1, line(list, 0).center().y()), ColorToQColor(list->Color()));
    // The first image stands at the start of the first line.
    EXPECT_EQ(img.pixelColor(line(list, 0).left() + kHtmlLineIndent + 8, line(list, 0).top() + 8), QColor(200, 40, 40));
    const QPoint link = FindAnchor(list->viewport()->rect(), QStringLiteral("/kopie/1.cab"),
                                   [&](QPoint p) { return list->AnchorAt(p); });
    EXPECT_TRUE(list->visualRect(list->model()->index(3, 0)).contains(link));
    // The line chosen without highlight looks like the others.
    EXPECT_EQ(invisible->ItemIndex(), 0);
    EXPECT_EQ(img.pixelColor(line(invisible, 0).right() - 3, line(invisible, 0).center().y()),
              ColorToQColor(invisible->Color()));
    // The combo shows its line with the image and the link.
    EXPECT_EQ(combo->currentIndex(), 0);
    const QRect shown = combo->ShownLineRect().translated(combo->mapTo(&form, QPoint(0, 0)));
    EXPECT_TRUE(QRect(0, 0, 520, 330).contains(shown));
    // A link that is found yields a point with x of at least 2, which is not null; a null point
    // would mean the scan failed.
    EXPECT_EQ(FindAnchor(combo->ShownLineRect(), QStringLiteral("http://x.example/"),
                         [&](QPoint p) { return combo->AnchorAt(p); })
                  .isNull(),
              false);
    // The label grew to its text; the boxes keep their ticks.
    EXPECT_EQ(label->height(), label->heightForWidth(505));
    EXPECT_GT(label->height(), 30);
    EXPECT_EQ(img.pixelColor(label->x() + 2, label->y() + 2), QColor(Qt::white));
    EXPECT_TRUE(box->Checked());
    EXPECT_FALSE(box2->Checked());
    // 13560035 is 0xCEE8E3, again with red lowest, hence 227, 232, 206. The menu and the border do
    // not alter the face at this point.
    EXPECT_EQ(img.pixelColor(flat->x() + 3, flat->y() + flat->height() / 2), QColor(227, 232, 206));
}
