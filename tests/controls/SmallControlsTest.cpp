/*
 * Checks the colour palette's arithmetic on its own, then the colour combo with simulated mouse
 * clicks, and last the small controls drawn together on one form. A click on the combo's arrow
 * opens the palette, where a stripe sets the colour; a click on the swatch goes to the colour
 * dialog, which the tests replace with a scripted answer. OnChange is counted throughout, because
 * it must fire only when the colour really changes. Popup positions and painted pixels are
 * compared with exact numbers, so they depend on the controls' fixed sizes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "common/QmvTestEnv.h"
#include "controls/QmvColorCombo.h"
#include "controls/QmvPanel.h"
#include "platform/QmvFonts.h"

namespace {

// Replaces the colour dialog for as long as the object lives. The installed function captures
// this, so the object must outlive the clicks that may call it; the destructor puts the previous
// dialog back. An empty answer acts as a cancelled dialog and leaves the colour untouched.
struct ScriptedColorDialog {
    explicit ScriptedColorDialog(std::optional<TColor> answer) {
        old = TElColorCombo::SetColorDialog([this, answer](QWidget*, TColor& c) {
            ++calls;
            // Taken before c is overwritten, so shown holds the colour the combo offered, not the
            // answer.
            shown = c;
            if (!answer) return false;
            c = *answer;
            return true;
        });
    }
    ~ScriptedColorDialog() { TElColorCombo::SetColorDialog(old); }
    int calls = 0;
    TColor shown = clNone;
    TElColorCombo::ColorDialog old;
};

// Delivers the hover event straight to the widget, so the result does not depend on where the real
// pointer is.
void Enter(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(ColorPalette, StripesAndPlace) {
    // The expected values fit (y - 2) / 7, truncated towards zero, over stripes 0 to 15: 9 gives 1
    // (maroon), 65 gives 9 (red), 113 gives 15 (white), 114 gives 16, past the end. Truncation
    // also makes -4 stripe 0, while -5 gives -1, which is no stripe.
    struct Case {
        int y;
        TColor color;  // clNone: nothing chosen
    } cases[] = {{0, clBlack}, {1, clBlack}, {2, clBlack}, {8, clBlack}, {9, clMaroon}, {65, clRed},
                 {110, clWhite}, {113, clWhite}, {114, clNone}, {116, clNone}, {200, clNone}, {-4, clBlack},
                 {-5, clNone}};
    for (const Case& c : cases) EXPECT_EQ(PaletteColor(PaletteStripeAt(c.y)), c.color) << c.y;
    EXPECT_EQ(PaletteColor(7), clGray);
    EXPECT_EQ(PaletteColor(13), clFuchsia);

    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(PalettePopupRect(QRect(100, 100, 40, 20), 116, screen), QRect(100, 120, 31, 116));
    // Below the anchor it would end at 490 + 116 = 606, past 600, so it goes above: 470 - 116 =
    // 354. In the next case 484 + 116 is exactly 600, which still fits below.
    EXPECT_EQ(PalettePopupRect(QRect(100, 470, 40, 20), 116, screen), QRect(100, 354, 31, 116));
    EXPECT_EQ(PalettePopupRect(QRect(100, 464, 40, 20), 116, screen), QRect(100, 484, 31, 116));
}

TEST(ColorCombo, PaletteChoosesAndTheSameColourChangesNothing) {
    QWidget form;
    form.resize(200, 100);
    auto* combo = new TElColorCombo(&form);
    combo->move(20, 20);
    EXPECT_EQ(combo->SelectedColor(), clLime);
    EXPECT_EQ(combo->size(), QSize(40, 20));
    int changes = 0;
    QObject::connect(combo, &TElColorCombo::OnChange, [&] { ++changes; });
    form.show();
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(33, 10));  // the arrow
    TColorListDlg* palette = combo->Palette();
    ASSERT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->width(), 31);
    EXPECT_EQ(palette->height(), 116);
    const QPoint under = combo->mapToGlobal(QPoint(0, 20));
    EXPECT_EQ(palette->pos(), under);
    SavePicture(*palette, "controls-palette.png");
    // y 110 falls in the last stripe: (110 - 2) / 7 = 15, white.
    QTest::mouseClick(palette->Image1(), Qt::LeftButton, {}, QPoint(10, 110));
    EXPECT_EQ(combo->SelectedColor(), clWhite);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(palette->isVisible());
    palette->Popup(combo);
    QTest::mouseClick(palette->Image1(), Qt::LeftButton, {}, QPoint(10, 112));  // white again
    EXPECT_EQ(changes, 0 + 1);
    palette->Popup(combo);
    // A press that hits no stripe chooses nothing, and the palette stays open.
    palette->Image1MouseDown(116);  // below the last stripe
    EXPECT_TRUE(palette->isVisible());
    palette->hide();
}

TEST(ColorCombo, SwatchOpensTheColourDialog) {
    QWidget form;
    auto* combo = new TElColorCombo(&form);
    combo->SetSelectedColor(clNavy);
    int changes = 0;
    QObject::connect(combo, &TElColorCombo::OnChange, [&] { ++changes; });
    form.show();
    {
        // The block ends this script's life before the next one is installed, so each destructor
        // restores the dialog it replaced.
        ScriptedColorDialog cancel(std::nullopt);
        Enter(combo);
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(cancel.calls, 1);
        EXPECT_EQ(cancel.shown, clNavy);
        EXPECT_EQ(combo->SelectedColor(), clNavy);
        EXPECT_EQ(changes, 0);
    }
    {
        ScriptedColorDialog choose(RGBColor(1, 2, 3));
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(combo->SelectedColor(), RGBColor(1, 2, 3));
        EXPECT_EQ(changes, 1);
        combo->setEnabled(false);
        // A disabled combo ignores the mouse, so the count stays at the one call made before.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(choose.calls, 1);
    }
}

TEST(ColorCombo, NearTheBottomThePaletteOpensAbove) {
    QWidget form(nullptr, Qt::FramelessWindowHint);
    const QRect screen = form.screen()->geometry();
    // The combo's lower edge ends up about 15 pixels above the screen's bottom, far too little for
    // the 116 of the palette. The frameless window keeps a title bar from shifting that sum.
    form.setGeometry(screen.x() + 10, screen.bottom() - 40, 100, 30);
    auto* combo = new TElColorCombo(&form);
    combo->move(5, 5);
    form.show();
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(33, 10));
    ASSERT_TRUE(combo->Palette()->isVisible());
    EXPECT_EQ(combo->Palette()->y(), combo->mapToGlobal(QPoint(0, 0)).y() - 116);
    combo->Palette()->hide();
}

TEST(ColorCombo, PictureOfTheSmallControls) {
    QWidget form;
    form.setFont(DefaultFormFont());
    form.resize(330, 200);
    auto* panel = new TqmvPanel(&form);
    panel->setGeometry(0, 0, 330, 200);
    panel->SetColor(14938864);
    auto* bar = new TqmvPanel(panel);
    bar->setGeometry(0, 0, 330, 40);
    bar->SetColor(8868381);
    auto* title = new QLabel(QStringLiteral("Panel z paskiem"), bar);
    title->setStyleSheet("color: white; font-weight: bold");
    title->move(8, 12);
    const TColor colours[] = {clLime, clRed, RGBColor(29, 82, 135), clYellow};
    // One combo for each look: plain, under the pointer, not flat and disabled.
    for (int i = 0; i < 4; ++i) {
        auto* c = new TElColorCombo(panel);
        c->move(10 + 50 * i, 55);
        c->SetSelectedColor(colours[i]);
        if (i == 1) Enter(c);
        if (i == 2) c->SetFlat(false);
        if (i == 3) c->setEnabled(false);
    }
    auto* framed = new TqmvPanel(panel);
    framed->setGeometry(220, 50, 100, 30);
    framed->SetSingleBorder(true);
    auto* speed = new TQmvRxSpeedButton(panel);
    speed->setGeometry(10, 90, 220, 30);
    speed->setText(QStringLiteral("Przycisk"));
    auto* inner = new QLabel(QStringLiteral("w środku"), speed);
    inner->move(160, 8);
    auto* edit = new TqmvLuEdit(panel);
    edit->setGeometry(10, 130, 150, 22);
    edit->SetLookup({QStringLiteral("Kraków"), QStringLiteral("Łódź"), QStringLiteral("Warszawa")});
    auto* lu = new TqmvLuCombo(panel);
    lu->setGeometry(170, 130, 150, 22);
    // Only the address matters: it is the object stored with the item and is compared as a pointer
    // below.
    static int x = 7;
    lu->AddItem(QStringLiteral("Gdańsk"), &x);
    form.show();
    SavePicture(form, "controls-small.png");

    // the swatch, the separator and the arrow where they belong
    auto* first = panel->findChildren<TElColorCombo*>().first();
    // The first combo created is the plain lime one. The image is in device pixels, so the
    // coordinates below hold at a screen scale of 1.
    const QImage img = first->grab().toImage();
    EXPECT_EQ(img.pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(4, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(28, 10), ColorToQColor(clBtnShadow));
    EXPECT_EQ(img.pixelColor(33, 10), QColor(Qt::black));
    EXPECT_EQ(lu->ItemObject(0), &x);

    // the lookup edit completes from its list, without regard to case
    form.activateWindow();
    // Without an active window the edit would not get the keyboard focus its completion is tested
    // with.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClicks(edit, "war");
    EXPECT_EQ(edit->text(), u"warszawa");  // the typed letters stay, the rest is completed
}
