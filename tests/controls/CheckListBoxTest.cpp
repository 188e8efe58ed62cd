/*
 * Tests the mini-HTML check list box, from its stored lines and ticks to its drawn pixels, and the
 * scroll bars it has in common with the plain mini-HTML list. The first tests use the list's own
 * calls and simulated clicks and keys; the later ones compare its rectangles with MeasureHtml and
 * with pixels of a grabbed picture. The scroll bar tests run the same steps on both list classes
 * through their QListWidget base. The fixture sets the application font first, since row heights
 * and wrapping depend on it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QTest>

#include "base/DsystemText.h"
#include "common/QmvTestEnv.h"
#include "controls/MiniHtml.h"
#include "controls/QmvHtmlCheckListBox.h"
#include "controls/QmvHtmlList.h"
#include "platform/QmvFonts.h"

namespace {

// Carries a small number in an item's object pointer. The result is compared and must not be
// dereferenced; State(0) is a null pointer.
void* State(std::intptr_t n) { return reinterpret_cast<void*>(n); }

class CheckList : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        QApplication::setFont(DefaultFormFont());
    }
};

}  // namespace

TEST_F(CheckList, LinesChecksObjectsAndHiddenValues) {
    TqmvHtmlCheckListBox lb;
    EXPECT_EQ(lb.Count(), 0);
    EXPECT_EQ(lb.CheckedCount(), 0);
    // The list is still empty here: asking for a line that does not exist gives false or nullptr.
    EXPECT_FALSE(lb.Checked(0));
    EXPECT_EQ(lb.ItemObject(3), nullptr);
    EXPECT_EQ(lb.AddItem(QStringLiteral("<b>Kosztomierz</b> 2.1<z>/opt/qmv/kosztomat</z>"), State(0)), 0);
    EXPECT_EQ(lb.AddItem(QStringLiteral("<b>Zapamiętak</b><z>/opt/qmv/zapamiat</z>"), State(2)), 1);
    EXPECT_EQ(lb.AddItem(QStringLiteral("trzeci")), 2);
    EXPECT_EQ(lb.ItemObject(1), State(2));
    lb.SetItemObject(1, State(1));
    EXPECT_EQ(lb.ItemObject(1), State(1));
    // WartoscZ reads back what stands between the z tags of a line's text.
    EXPECT_EQ(WartoscZ(lb.ItemText(1)), u"/opt/qmv/zapamiat");
    // Neither adding a line nor giving it an object ticks it.
    EXPECT_EQ(lb.CheckedCount(), 0);
    lb.SetChecked(0, true);
    lb.SetChecked(2, true);
    lb.SetChecked(7, true);  // no such line: nothing
    EXPECT_EQ(lb.CheckedCount(), 2);
    EXPECT_TRUE(lb.Checked(2));
    lb.SetChecked(2, false);
    EXPECT_EQ(lb.CheckedCount(), 1);
    // An index past the last line leaves no line selected.
    lb.SetItemIndex(9);
    EXPECT_EQ(lb.ItemIndex(), -1);
    lb.Clear();
    EXPECT_EQ(lb.CheckedCount(), 0);
}

TEST_F(CheckList, ClicksOnTheBoxAndSpaceToggle) {
    TqmvHtmlCheckListBox lb;
    lb.resize(300, 200);
    lb.AddItem(QStringLiteral("<b>pierwszy</b><br>druga linia"));
    lb.AddItem(QStringLiteral("drugi"));
    lb.show();
    std::vector<int> clicked;
    QObject::connect(&lb, &TqmvHtmlCheckListBox::ClickCheck, [&](int i) { clicked.push_back(i); });
    // CheckBoxRect and TextRect are in viewport coordinates, so the clicks go to the viewport and
    // not to the list itself.
    QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, lb.CheckBoxRect(1).center());
    EXPECT_TRUE(lb.Checked(1));
    EXPECT_EQ(lb.ItemIndex(), 1);
    QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, lb.TextRect(0).center());  // the text only selects
    EXPECT_FALSE(lb.Checked(0));
    EXPECT_EQ(lb.ItemIndex(), 0);
    QTest::keyClick(&lb, Qt::Key_Space);
    EXPECT_TRUE(lb.Checked(0));
    QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, lb.CheckBoxRect(1).center());
    EXPECT_FALSE(lb.Checked(1));
    EXPECT_EQ(clicked, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(lb.CheckedCount(), 1);
}

TEST_F(CheckList, LineHeightsAndPicture) {
    QWidget form;
    form.resize(360, 260);
    auto* lb = new TqmvHtmlCheckListBox(&form);
    lb->setGeometry(5, 5, 350, 250);
    const QString lines[] = {
        QStringLiteral("<b>Kosztomierz Plus</b> z 2001-05-12 w /opt/qmv/<br>licznik kosztów połączeń "
                       "<b>(1,2 MB)</b><br>ostatnio instalowany: wczoraj<z>/opt/qmv/kosztomat</z>"),
        QStringLiteral("<b>Zapamiętak Plus</b> <font color=\"clRed\">nowa wersja</font>"),
        QStringLiteral("jedna linia"),
        QStringLiteral("<b>Pulpit</b> w /home/jan/Pulpit/<br>wskazuje na: /opt/qmv/zapamiat<br>"
                       "a tekst tak długi, że musi się zawinąć w następnej linii listy kontrolnej"),
    };
    for (const QString& l : lines) lb->AddItem(l);
    lb->SetChecked(0, true);
    lb->SetChecked(3, true);
    lb->SetItemIndex(1);
    form.show();
    for (int i = 0; i < 4; ++i) {
        const QRect text = lb->TextRect(i);
        // The text is measured again at the width the list gave it, so a row laid out for one
        // width and drawn at another fails here. The 8 pixels are the row's height beyond its
        // text.
        const QSize measured = MeasureHtml(lines[i], lb->font(), text.width());
        EXPECT_EQ(text.height(), measured.height() + 8) << i;  // measured at the width drawn in
        EXPECT_GT(text.left(), lb->CheckBoxRect(i).right());
    }
    EXPECT_GT(lb->TextRect(3).height(), lb->TextRect(0).height());  // the long line wraps

    const QImage img = SavePicture(form, "checklistbox.png");
    // Row rectangles count from the viewport and the picture from the form, so they are shifted by
    // the viewport's place in the form.
    const QPoint origin = lb->viewport()->mapTo(&form, QPoint(0, 0));
    const QRect selected = lb->TextRect(1).translated(origin);
    // Two pixels in from the bottom right corner lies background and no letter, so the selection
    // colour can be compared exactly.
    EXPECT_EQ(img.pixelColor(selected.right() - 2, selected.bottom() - 2), QColor(0xE3, 0xE8, 0xCE));
    const QRect plain = lb->TextRect(2).translated(origin);
    EXPECT_EQ(img.pixelColor(plain.right() - 2, plain.bottom() - 2), QColor(Qt::white));

    // a least height
    lb->SetItemHeight(49);
    // The least height raises the one-line row to exactly 49, while the wrapped row keeps its
    // greater height.
    EXPECT_EQ(lb->TextRect(2).height(), 49);
    EXPECT_GT(lb->TextRect(3).height(), 49);
}

// The scroll bars of both mini-HTML lists go with their lines: value 0 (the thumb at the top)
// shows the first line at the top, the maximum the last line at the bottom, a larger value
// lines further down, and the wheel turned towards the user raises the value.
TEST_F(CheckList, TheScrollBarGoesWithTheLines) {
    TqmvHtmlCheckListBox checks;
    TqmvHTMListbox lines;
    for (int i = 0; i < 30; ++i) {
        checks.AddItem(QStringLiteral("<b>linia %1</b><br>druga linia").arg(i));
        lines.AddItem(QStringLiteral("<b>linia %1</b><br>druga linia").arg(i));
    }
    for (QListWidget* lb : {static_cast<QListWidget*>(&checks), static_cast<QListWidget*>(&lines)}) {
        lb->resize(300, 200);
        lb->show();
        QApplication::processEvents();
        QScrollBar* sb = lb->verticalScrollBar();
        // Without a scroll range the checks below would say nothing, so the test stops here.
        ASSERT_GT(sb->maximum(), 0);
        EXPECT_FALSE(sb->invertedAppearance());
        // The row under a point one pixel below the viewport's top edge, which is the first row
        // shown.
        const auto top = [lb] { return lb->indexAt(QPoint(50, 1)).row(); };
        EXPECT_EQ(sb->value(), 0);
        EXPECT_EQ(top(), 0);
        sb->setValue(sb->maximum());
        EXPECT_EQ(lb->indexAt(QPoint(50, lb->viewport()->height() - 2)).row(), 29);
        int last = top();
        // Walks back up from the end. With a maximum of 90 the values are 60, 30 and 0, and each
        // must show an earlier first row than the one before. The walk ends at the top, where the
        // wheel check starts.
        for (const int value : {sb->maximum() * 2 / 3, sb->maximum() / 3, 0}) {
            sb->setValue(value);
            EXPECT_LT(top(), last) << value;
            last = top();
        }
        const QPointF at(50, 50);
        // An angle of -120 is one wheel notch towards the user.
        QWheelEvent towardsUser(at, lb->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(lb->viewport(), &towardsUser);
        EXPECT_GT(sb->value(), 0);
        EXPECT_GT(top(), 0);
    }
    SavePicture(checks, "checklistbox-scrolled.png");
}

// The thumb reads as the thumb: darker than the groove, so the dark part of the bar stands
// where the shown lines are (at the top with the first line shown, at the bottom with the last).
TEST_F(CheckList, TheThumbIsTheDarkPartOfTheBar) {
    TqmvHtmlCheckListBox checks;
    TqmvHTMListbox lines;
    for (int i = 0; i < 30; ++i) {
        checks.AddItem(QStringLiteral("linia %1").arg(i));
        lines.AddItem(QStringLiteral("linia %1").arg(i));
    }
    for (QListWidget* lb : {static_cast<QListWidget*>(&checks), static_cast<QListWidget*>(&lines)}) {
        lb->resize(300, 200);
        lb->show();
        QApplication::processEvents();
        QScrollBar* sb = lb->verticalScrollBar();
        ASSERT_GT(sb->maximum(), 0);
        for (const bool atEnd : {false, true}) {
            sb->setValue(atEnd ? sb->maximum() : 0);
            // Both comparisons below are strict, so a bar of one even shade fails at either end.
            const auto [top, bottom] = ScrollBarEnds(sb);
            if (atEnd) {
                EXPECT_LT(bottom, top) << "the last line shown";
            } else {
                EXPECT_LT(top, bottom) << "the first line shown";
            }
        }
    }
    SavePicture(checks, "checklistbox-thumb.png");
}
