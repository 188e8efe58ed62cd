/*
 * Tests the colour button family: shading, captions, modal results, hover and press, and the two
 * derived buttons that step through tabs and fold a window. Modal dialogs run without an event
 * loop: ModalScript puts a function in place of the modal runner, the function clicks a button,
 * and ExecModal returns what came of it. Hover is made by sending enter and leave events straight
 * to the widget. Drawing is checked on single pixels of a grabbed picture, so the coordinates in
 * these tests depend on the geometry set just before them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTabBar>
#include <QTest>

#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvModal.h"
#include "platform/QmvFonts.h"

namespace {

void Enter(QWidget* w) {
    // The event is delivered at once by sendEvent, so the hover state can be checked on the next
    // line without moving a real pointer.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// Runs every modal dialog through a function for the test's lifetime.
struct ModalScript {
    // Keeps the runner that was there before, and the destructor puts it back. The tests open a
    // block around each script so that it is gone before the next one is installed.
    explicit ModalScript(ModalRunner r) { old = SetModalRunner(std::move(r)); }
    ~ModalScript() { SetModalRunner(old); }
    ModalRunner old;
};

}  // namespace

TEST(ColorShading, DarkerAndLighterShades) {
    struct Case {
        TColor color, darker, lighter;
    } cases[] = {
        {clWhite, RGBColor(243, 243, 243), clWhite},
        {RGBColor(240, 242, 227), RGBColor(229, 230, 216), RGBColor(252, 254, 238)},
        {clBlack, clBlack, clBlack},
        {RGBColor(99, 141, 104), RGBColor(94, 134, 99), RGBColor(104, 148, 109)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DarkerShade(c.color), c.darker) << c.color;
        EXPECT_EQ(LighterShade(c.color), c.lighter) << c.color;
    }
    const QColor face = ColorToQColor(clBtnFace);
    // The button face is a system colour, so the expected shade is worked out from its current
    // value. The cap at 255 matters for a face that is nearly white.
    EXPECT_EQ(LighterShade(clBtnFace),
              RGBColor(std::min(255, qRound(face.red() * 1.05)), std::min(255, qRound(face.green() * 1.05)),
                       std::min(255, qRound(face.blue() * 1.05))));
}

TEST(ColorButton, KindsGiveCaptionModalResultDefaultAndCancel) {
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        int result;
        bool isDefault, isCancel;
    } cases[] = {
        {bkOK, "OK", mrOK, true, false},           {bkCancel, "Anuluj", mrCancel, false, true},
        {bkHelp, "Pomo&c", mrNone, false, false},  {bkYes, "&Tak", mrYes, true, false},
        {bkNo, "&Nie", mrNo, false, true},         {bkClose, "&Zamknij", mrNone, false, false},
        {bkAbort, "&Przerwij", mrAbort, false, false}, {bkRetry, "Powtó&rz", mrRetry, false, false},
        {bkIgnore, "&Ignoruj", mrIgnore, false, false}, {bkAll, "&Wszystkie", mrAll, false, false},
    };
    for (const Case& c : cases) {
        TqmvColorButton b(c.kind, nullptr);
        EXPECT_EQ(b.Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(b.ModalResult(), c.result) << c.caption;
        EXPECT_EQ(b.Default(), c.isDefault) << c.caption;
        EXPECT_EQ(b.Cancel(), c.isCancel) << c.caption;
        EXPECT_EQ(b.Kind(), c.kind) << c.caption;
    }
    // a kind reads custom as soon as its settings no longer match
    TqmvColorButton yes(bkYes, nullptr);
    // Kind() is worked out from the current settings: a Yes button that returns mrOK matches no
    // longer and reads as custom.
    yes.SetModalResult(mrOK);
    EXPECT_EQ(yes.Kind(), bkCustom);
    TqmvColorButton cancel(bkCancel, nullptr);
    cancel.SetDefault(true);
    EXPECT_EQ(cancel.Kind(), bkCustom);
    // custom keeps what was set
    TqmvColorButton custom(QStringLiteral("Ustaw opcje!"));
    custom.SetModalResult(mrOK);
    // Choosing bkCustom loads no preset, so the caption and the result set before it stay.
    custom.SetKind(bkCustom);
    EXPECT_EQ(custom.Caption(), u"Ustaw opcje!");
    EXPECT_EQ(custom.ModalResult(), mrOK);
}

TEST(ColorButton, ClickGivesTheModalResultUnlessAHandlerKeepsTheDialogOpen) {
    QDialog dlg;
    auto* yes = new TqmvColorButton(bkYes, &dlg);
    auto* other = new TqmvColorButton(QStringLiteral("Inny"), &dlg);
    int clicks = 0;
    QObject::connect(yes, &TqmvCustomColorButton::OnClick, [&] { ++clicks; });
    {
        // Stands in for the modal loop: the click sets the dialog's result, and the script hands
        // that on to ExecModal.
        ModalScript s([&](QDialog& d) {
            yes->click();
            return d.result();
        });
        EXPECT_EQ(ExecModal(dlg), mrYes);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(yes->Hovered());  // hover is on after a click

    // The handler runs before the button's result reaches the dialog. It sees mrRetry pending, and
    // by setting mrNone it stops the dialog from closing.
    QObject::connect(other, &TqmvCustomColorButton::OnClick, [&] {
        EXPECT_EQ(PendingModalResult(other), mrRetry);
        SetPendingModalResult(other, mrNone);  // stay open
    });
    other->SetModalResult(mrRetry);
    bool stillOpen = false;
    {
        ModalScript s([&](QDialog& d) {
            other->click();
            // The same dialog ended with mrYes in the first script, so 0 here also shows that the
            // old result is gone.
            stillOpen = d.result() == 0;
            return d.result();
        });
        // The script returns 0, as nothing closed the dialog, and ExecModal gives mrCancel for it.
        EXPECT_EQ(ExecModal(dlg), mrCancel);  // closed by its frame afterwards
    }
    EXPECT_TRUE(stillOpen);
}

TEST(ColorButton, EscapeClicksTheCancelButtonAndCloseClosesTheWindow) {
    QDialog dlg;
    dlg.resize(200, 80);
    auto* cancel = new TqmvColorButton(bkCancel, &dlg);
    cancel->move(10, 10);
    // Starts at -1 so that a dialog that never finished differs from one that finished with a
    // result.
    int result = -1;
    QObject::connect(&dlg, &QDialog::finished, [&](int r) { result = r; });
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // The key goes to the dialog and not to the button: Escape has to find the Cancel button by
    // itself.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(result, mrCancel);

    QWidget w;
    auto* close = new TqmvColorButton(bkClose, &w);
    w.show();
    ASSERT_TRUE(w.isVisible());
    // The window is a plain QWidget without a modal result, so the Close button has to close it
    // directly.
    close->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(ColorButton, CaptionBackslashN) {
    // The doubled backslash is C++ spelling; the caption holds a backslash and an n. The pair
    // becomes a space on a single line, a line feed on several lines and a br tag in HTML.
    EXPECT_EQ(ButtonCaptionText(QStringLiteral("Jeden\\nDwa"), {.SingleLine = true}), u"Jeden Dwa");
    EXPECT_EQ(ButtonCaptionText(QStringLiteral("Jeden\\nDwa\\NTrzy"), {}), u"Jeden\nDwa\nTrzy");
    EXPECT_EQ(ButtonCaptionText(QStringLiteral("<b>Jeden</b>\\nDwa"), {.Html = true}), u"<b>Jeden</b><br>Dwa");
    // The caption holds two backslashes before the n. The first one stays and the second makes a
    // line feed with the n, so doubling a backslash does not escape it.
    EXPECT_EQ(ButtonCaptionText(QStringLiteral("C:\\\\nowy"), {}), u"C:\\\nowy");
}

TEST(ColorButton, FaceFollowsHoverAndPressAndDefaultDrawsTwoOutlines) {
    QWidget host;
    host.resize(300, 60);
    auto* b = new TqmvColorButton(QStringLiteral("Biały"), &host);
    b->SetColor(clWhite);
    b->setGeometry(10, 10, 100, 30);
    host.show();
    // Each call draws the button afresh, so it shows the state of that moment.
    auto faceAt = [&](int x, int y) { return b->grab().toImage().pixelColor(x, y); };
    EXPECT_EQ(faceAt(6, 6), QColor(255, 255, 255));
    Enter(b);
    EXPECT_EQ(b->FaceColor(), clWhite);  // lighter than white is white
    b->setDown(true);
    // The pointer is still over the button here: pressed wins over hover, and white darkens to
    // 243.
    EXPECT_EQ(b->FaceColor(), RGBColor(243, 243, 243));
    EXPECT_EQ(faceAt(6, 6), QColor(243, 243, 243));
    b->setDown(false);
    Leave(b);
    EXPECT_FALSE(b->Hovered());
    // outline at the inner border, a second one inside for the default button
    EXPECT_EQ(faceAt(2, 15), QColor(Qt::black));
    // Along the left edge at mid-height, x = 0 lies outside the button's face, 2 on the outline
    // and 3 where the default button's second outline goes. Here x = 3 still has the face colour.
    EXPECT_EQ(faceAt(3, 15), QColor(255, 255, 255));
    b->SetDefault(true);
    EXPECT_EQ(faceAt(3, 15), QColor(Qt::black));
    EXPECT_EQ(faceAt(0, 15), host.palette().color(QPalette::Window));  // parent's colour outside
}

// A focused or default button draws its caption in bold: laid out with a minimum width that
// holds the caption in the normal weight, it still gets room for the bold one; a short caption
// keeps the usual 75 x 25.
TEST(ColorButton, LaidOutWithRoomForItsCaptionInBold) {
    QWidget host;
    host.setFont(DefaultFormFont());
    auto* rzad = new QHBoxLayout(&host);
    const QString napisy[] = {QStringLiteral("&Nowa taryfa..."), QStringLiteral("Ustawienia drukowania... >"),
                              QStringLiteral("Pokaż zawartość folderu..."), QStringLiteral("OK")};
    std::vector<TqmvColorButton*> przyciski;
    for (const QString& napis : napisy) {
        auto* b = new TqmvColorButton(napis, &host);
        // The minimum is measured in the normal weight on purpose: the bold caption may need more,
        // and the layout has to get that from the button's own size hint.
        b->setMinimumSize(b->fontMetrics().horizontalAdvance(napis) + 24, 25);
        rzad->addWidget(b);
        przyciski.push_back(b);
    }
    rzad->addStretch(1);
    przyciski[0]->SetDefault(true);
    // The host gets just the width its layout asks for, so no spare room can hide a button whose
    // hint is too small.
    host.resize(host.sizeHint().width(), 40);  // the room the row asks for
    host.show();
    host.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    // Button 1 was not made the default one; having the focus is enough for ShowsAsDefault().
    przyciski[1]->setFocus();
    EXPECT_TRUE(przyciski[1]->ShowsAsDefault());
    for (TqmvColorButton* b : przyciski) {
        SCOPED_TRACE(b->text().toStdString());
        // Bold is measured for every button and not just for the two drawn so now, because the
        // focus may move to any of them.
        QFont gruba = b->font();
        gruba.setBold(true);
        // TextShowMnemonic leaves the ampersand out of the width, as it is drawn as an underline.
        const int tekst = QFontMetrics(gruba).size(Qt::TextShowMnemonic, b->text()).width();
        const int wnetrze = b->width() - 2 * (b->InnerBorder() + 4);  // where the caption is drawn
        EXPECT_GE(wnetrze, tekst);
        EXPECT_GE(static_cast<QWidget*>(b)->sizeHint().width() - 2 * (b->InnerBorder() + 4), tekst);
        EXPECT_EQ(b->height(), 25);
    }
    // The short caption fits in bold, so its hint stays at the usual size.
    EXPECT_EQ(static_cast<QWidget*>(przyciski[3])->sizeHint(), QSize(75, 25));
    SavePicture(host, "controls-colorbuttons-bold.png");
}

TEST(ColorButton, PictureOfTheFamily) {
    QWidget host;
    host.setFont(DefaultFormFont());
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, ColorToQColor(RGBColor(240, 242, 227)));
    host.setPalette(pal);
    host.resize(470, 150);
    struct Spec {
        QString caption;
        TColor color;
        int state;  // 0 normal, 1 hover, 2 pressed, 3 default, 4 disabled
    } specs[] = {
        {QStringLiteral("Zwykły"), 14938864, 0},      {QStringLiteral("Nad nim"), 14938864, 1},
        {QStringLiteral("Wciśnięty"), 14938864, 2},   {QStringLiteral("Domyślny"), 13560035, 3},
        {QStringLiteral("Wyłączony"), clWhite, 4},    {QStringLiteral("&Tak"), 6851939, 3},
    };
    int x = 5;
    std::vector<TqmvColorButton*> buttons;
    for (const Spec& s : specs) {
        auto* b = new TqmvColorButton(s.caption, &host);
        b->SetColor(s.color);
        b->setGeometry(x, 5, 75, 25);
        // Buttons are 75 wide and 2 apart, so button i starts at 5 + 77 * i. The pixel checks at
        // the end rely on this.
        x += 77;
        buttons.push_back(b);
    }
    auto* html = new TqmvColorButton(QStringLiteral("<b>Zażółć</b> <font color=\"clRed\">gęślą</font>\\njaźń"), &host);
    html->SetHtmlAware(true);
    html->SetHtmlCenterText(true);
    html->SetSingleLine(false);
    html->SetColor(clWhite);
    html->setGeometry(5, 40, 150, 44);
    auto* wrapped = new TqmvColorButton(QStringLiteral("Dwie\\nlinie"), &host);
    wrapped->SetSingleLine(false);
    wrapped->setGeometry(160, 40, 90, 44);
    auto* single = new TqmvColorButton(QStringLiteral("Jedna\\nlinia"), &host);
    single->setGeometry(255, 40, 90, 44);
    // Declared after host, so it is destroyed first, while the two buttons below still live. This
    // relies on a button forgetting a deleted tab set, which the wizard test checks.
    QTabBar tabs;
    tabs.addTab("1");
    tabs.addTab("2");
    auto* back = new TqmvDalejWsteczButton(dwWstecz, &tabs, &host);
    back->setGeometry(5, 95, 90, 25);
    auto* next = new TqmvDalejWsteczButton(dwDalej, &tabs, &host);
    next->setGeometry(100, 95, 90, 25);
    auto* fold = new TqmvMalyDuzyButton(QStringLiteral("Więcej >>"), &host);
    fold->setGeometry(195, 95, 90, 25);
    fold->SetColor(clWhite);
    fold->Loaded();  // the window folds to 8 pixels below the lowest row
    host.show();
    // The looks are given by position in specs, so a new order in that table needs the same change
    // here.
    Enter(buttons[1]);
    buttons[2]->setDown(true);
    buttons[3]->SetDefault(true);
    buttons[4]->setEnabled(false);
    buttons[5]->SetDefault(true);
    const QImage img = SavePicture(host, "controls-colorbuttons.png");
    // Button 2 starts at 159, so x = 165 and y = 10 lie 6 and 5 pixels inside it: on the face,
    // past the outlines and left of the caption.
    EXPECT_EQ(img.pixelColor(5 + 77 * 2 + 6, 10), ColorToQColor(DarkerShade(14938864)));
    EXPECT_EQ(img.pixelColor(5 + 77 + 6, 10), ColorToQColor(LighterShade(14938864)));
}

TEST(DalejWsteczButton, ThreeTabWizard) {
    QDialog dlg;
    QTabBar* tabs = new QTabBar(&dlg);
    for (const char* t : {"Start", "Dane", "Koniec"}) tabs->addTab(t);
    auto* back = new TqmvDalejWsteczButton(dwWstecz, tabs, &dlg);
    auto* next = new TqmvDalejWsteczButton(dwDalej, tabs, &dlg);
    back->SetAllowFastEnd(true);
    next->SetAllowFastEnd(true);
    EXPECT_EQ(back->Caption(), u"Anuluj");
    EXPECT_EQ(next->Caption(), u"&Dalej >");
    std::vector<int> asked, after;
    // Asked before a step with the index of the tab being left. The index is stored first, so the
    // size counts this call too: the first click asks for tab 0 and passes, the second asks for
    // tab 1 with size 2 and is refused, the third asks for tab 1 with size 3 and passes.
    next->OnDalej = [&](int index, TqmvDAlejWstecz r, bool& allow) {
        EXPECT_EQ(r, dwDalej);
        asked.push_back(index);
        allow = index != 1 || asked.size() > 2;  // the second tab refuses once
    };
    // Gets the index of the tab shown after the click, so the refused step reports 1 a second
    // time.
    QObject::connect(next, &TqmvDalejWsteczButton::OnAfterDalej, [&](int index, TqmvDAlejWstecz) { after.push_back(index); });
    next->click();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(back->Caption(), u"< &Wstecz");
    EXPECT_EQ(next->Caption(), u"&Dalej >");
    next->click();  // refused: stays, but is still told
    EXPECT_EQ(tabs->currentIndex(), 1);
    next->click();
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(next->Caption(), u"&Zakończ");
    EXPECT_EQ(back->Caption(), u"< &Wstecz");
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(after, (std::vector<int>{1, 1, 2}));

    int fastEnds = 0;
    QObject::connect(next, &TqmvDalejWsteczButton::OnAfterFastEnd, [&] { ++fastEnds; });
    next->SetModalResult(mrOK);
    int result = -1;
    QObject::connect(&dlg, &QDialog::finished, [&](int r) { result = r; });
    // The last tab is shown, so this click ends the wizard: OnAfterFastEnd fires once and the
    // dialog finishes with the button's modal result.
    next->click();
    EXPECT_EQ(fastEnds, 1);
    EXPECT_EQ(result, mrOK);
    // Takes the result away again, so that the click at the end of the test cannot finish the
    // dialog.
    next->SetModalResult(mrNone);

    // With this on, one click goes from the last tab straight to the first instead of one tab
    // back.
    back->SetCalaWstecz(true);
    back->click();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(back->Caption(), u"Anuluj");
    result = -1;
    back->click();  // back on the first tab closes the wizard
    EXPECT_EQ(result, mrCancel);

    // without a tab set the captions are the plain ones
    TqmvDalejWsteczButton loose(dwWstecz, nullptr, nullptr);
    EXPECT_EQ(loose.Caption(), u"< &Wstecz");
    // Deleting the tab bar also takes it out of its parent dialog, so it is not deleted twice.
    delete tabs;  // a removed tab set is forgotten
    EXPECT_EQ(next->TabSet(), nullptr);
    // With no tab set left, the click only has to return without touching the deleted one.
    next->click();
}

TEST(MalyDuzyButton, FoldsTheWindowAndBack) {
    QWidget form;
    form.resize(300, 400);
    auto* fold = new TqmvMalyDuzyButton(QStringLiteral("<< Mniej"), &form);
    fold->setGeometry(10, 100, 80, 25);
    auto* far = new QWidget(&form);
    far->setGeometry(10, 330, 50, 60);
    form.show();  // the first show folds
    EXPECT_TRUE(fold->Compact());
    // The button ends at 100 + 25 = 125, and 8 pixels below that make 133. The control at 330 is
    // cut off.
    EXPECT_EQ(form.height(), 133);
    EXPECT_EQ(fold->Caption(), u"Mniej >>");
    fold->click();
    EXPECT_FALSE(fold->Compact());
    // Unfolding brings back the height the form had before it folded.
    EXPECT_EQ(form.height(), 400);
    EXPECT_EQ(fold->Caption(), u"<< Mniej");
    // It now ends at 350 + 60 = 410, and 8 more pixels give 418, which is above the remembered
    // 400. The first click below folds the form and the second unfolds it to that height.
    far->setGeometry(10, 350, 50, 60);  // a control below the remembered height grows the window
    fold->click();
    fold->click();
    EXPECT_EQ(form.height(), 418);

    // a button neither on a form nor on a panel of one does nothing
    QWidget outer;
    // The button sits one level too deep, on a widget on a panel of the window, so Loaded() must
    // leave everything unfolded.
    QWidget* panel = new QWidget(&outer);
    QWidget* inner = new QWidget(panel);
    auto* deep = new TqmvMalyDuzyButton(QStringLiteral("x"), inner);
    deep->Loaded();
    EXPECT_FALSE(deep->Compact());
}
