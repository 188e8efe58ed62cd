/*
 * Runs the pick dialog and the input box with no user present and checks their results, layout and
 * drawn pictures. Most tests install a ModalScript, a callback that gets the dialog at the point
 * where it would wait for input; it reads the widgets, clicks buttons and returns the modal
 * result. Control then goes back to PickFromList, Execute, InputText or InputTextPair, whose
 * result the test compares. The modal runner is shared by the whole program, so scripts are held
 * in narrow scopes that put the former one back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvInputBox.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/QmvPickDialog.h"
#include "platform/QmvFonts.h"

namespace {

// Swaps the modal runner for the length of a scope. It must be a named local: an unnamed temporary
// would put the old runner back at the end of its own statement, before any dialog opens.
struct ModalScript {
    explicit ModalScript(ModalRunner r) { old = SetModalRunner(std::move(r)); }
    ~ModalScript() { SetModalRunner(old); }
    ModalRunner old;
};

// Builds n lines whose data pointers are the addresses of static ints, so each call gives the same
// pointer for the same index. The array has ten elements, so n must not exceed 10.
TqmvPickItems Lines(int n) {
    static int objects[10];
    TqmvPickItems items;
    // The text counts from 1 and the index from 0: index 3 reads "Pozycja 4".
    for (int i = 0; i < n; ++i)
        items.push_back({QStringLiteral("<b>Pozycja %1</b> opis").arg(i + 1), &objects[i]});
    return items;
}

// The pointer expected for line i, taken from a fresh list of ten. It equals the one in an earlier
// list only because the ints in Lines are static; i must be 0 to 9.
int* Object(int i) {
    return static_cast<int*>(Lines(10)[i].data);
}

}  // namespace

// Opens the dialog once without and once with a title and compares the two list rectangles, which
// are copied out of the scripts because the forms are not used after the call.
TEST(PickFromList, CaptionTitleAndTheListThatTakesTheTitlesRoom) {
    const TqmvPickItems items = Lines(3);
    QString caption;
    QRect listWithout, listWith;
    int titleHeight = 0;
    {
        // The cast to a reference throws std::bad_cast if another kind of dialog arrives, so a
        // wrong form can't pass unnoticed.
        ModalScript s([&](QDialog& d) {
            auto& f = dynamic_cast<TqmvSelectForm&>(d);
            caption = f.windowTitle();
            // isHidden() tells whether the label itself was hidden; isVisible() would also be
            // false while the form is not on screen.
            EXPECT_TRUE(f.title->isHidden());
            listWithout = f.SelectList->geometry();
            EXPECT_EQ(f.okbtn->Caption(), u"&OK");
            EXPECT_EQ(f.cancelbtn->Caption(), u"Anuluj");
            EXPECT_EQ(f.size(), QSize(422, 368));
            return int(mrCancel);
        });
        // Cancel returns the default index, here 1, and the empty caption is replaced by
        // "Wybierz!".
        EXPECT_EQ(PickFromList(&items, QString(), QString(), 1), 1);
    }
    EXPECT_EQ(caption, u"Wybierz!");
    {
        ModalScript s([&](QDialog& d) {
            auto& f = dynamic_cast<TqmvSelectForm&>(d);
            caption = f.windowTitle();
            EXPECT_FALSE(f.title->isHidden());
            EXPECT_EQ(f.title->text(), u"Wybierz konto:");
            listWith = f.SelectList->geometry();
            titleHeight = f.title->height();
            return int(mrCancel);
        });
        PickFromList(&items, QStringLiteral("Konta"), QStringLiteral("Wybierz konto:"), -1);
    }
    EXPECT_EQ(caption, u"Konta");
    // The list grows upwards by the title's height and a gap of 4, and its bottom stays put: with
    // a title 16 high it starts 20 higher and is 20 taller.
    EXPECT_EQ(listWithout.top(), listWith.top() - titleHeight - 4);
    EXPECT_EQ(listWithout.height(), listWith.height() + titleHeight + 4);
    EXPECT_EQ(listWithout.left(), 8);
    EXPECT_EQ(listWithout.right(), listWith.right());
}

TEST(PickFromList, ResultsOfOkAndCancel) {
    const TqmvPickItems items = Lines(4);
    // Runs one dialog over the four lines with its own script. The script is a generic parameter
    // so that each case can pass a different lambda, and the runner is restored when the call
    // returns.
    auto run = [&](int defaultIndex, auto script) {
        ModalScript s([&](QDialog& d) { return script(dynamic_cast<TqmvSelectForm&>(d)); });
        return PickFromList(&items, QString(), QString(), defaultIndex);
    };
    // cancel after moving the selection gives the default
    EXPECT_EQ(run(2, [](TqmvSelectForm& f) {
                  EXPECT_EQ(f.SelectList->ItemIndex(), 2);  // preselected
                  f.SelectList->SetItemIndex(0);
                  // Clicking the real button sets the dialog's result, so f.result() tests the
                  // button's connection and not a constant chosen by the script.
                  f.cancelbtn->click();
                  return f.result();
              }),
              2);
    EXPECT_EQ(run(2, [](TqmvSelectForm& f) {
                  f.SelectList->SetItemIndex(3);
                  f.okbtn->click();
                  return f.result();
              }),
              3);
    // OK waits for a line to be chosen
    EXPECT_EQ(run(-1, [](TqmvSelectForm& f) {
                  // The default -1 leaves no line chosen, so OK starts disabled and SetItemIndex
                  // has to enable it at once.
                  EXPECT_FALSE(f.okbtn->isEnabled());
                  f.SelectList->SetItemIndex(1);
                  EXPECT_TRUE(f.okbtn->isEnabled());
                  f.okbtn->click();
                  return f.result();
              }),
              1);
    // a double click on a line confirms it
    EXPECT_EQ(run(0, [](TqmvSelectForm& f) {
                  // The form is shown and the items laid out first, so that visualRect gives the
                  // line's real place for the mouse.
                  f.show();
                  f.SelectList->doItemsLayout();
                  const QRect line = f.SelectList->visualRect(f.SelectList->model()->index(1, 0));
                  QWidget* vp = f.SelectList->viewport();
                  QTest::mousePress(vp, Qt::LeftButton, {}, line.center());
                  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(line.center()),
                                  vp->mapToGlobal(QPointF(line.center())), Qt::LeftButton, Qt::LeftButton, {});
                  QApplication::sendEvent(vp, &dbl);
                  return f.result();
              }),
              1);
    // without a list nothing is shown
    bool shown = false;
    // This script would confirm the dialog if one opened; the null list must instead give back the
    // default 5 without calling it.
    ModalScript s([&](QDialog&) {
        shown = true;
        return int(mrOK);
    });
    EXPECT_EQ(PickFromList(static_cast<const TqmvPickItems*>(nullptr), QString(), QString(), 5), 5);
    EXPECT_FALSE(shown);
}

TEST(PickDialog, ObjectsMultipleChoiceLongLinesAndSelectionColours) {
    TqmvHtmlPickDialog dlg;
    dlg.PickItems = Lines(5);
    // The long line has index 5 and no object. Its 1500 characters must come out cut to
    // kPickLineLimit.
    dlg.PickItems.push_back({QString(1500, u'x'), nullptr});
    dlg.MultiSel = true;
    // Equal background and text colours would make a chosen line unreadable, which
    // SelectionInvisible() reports. The second dialog below keeps its default colours and reports
    // false.
    dlg.SelColor = clBlack;
    dlg.SelFontColor = clBlack;
    {
        ModalScript s([&](QDialog& d) {
            auto& f = dynamic_cast<TqmvSelectForm&>(d);
            EXPECT_EQ(f.SelectList->ItemText(5).size(), kPickLineLimit);
            EXPECT_TRUE(f.SelectList->SelectionInvisible());
            f.SelectList->SetSelected(1, true);
            f.SelectList->SetSelected(3, true);
            f.SelectList->setCurrentRow(3, QItemSelectionModel::NoUpdate);
            f.okbtn->click();
            return f.result();
        });
        ASSERT_TRUE(dlg.Execute());
    }
    // With several lines chosen, the single-value results follow the current line: index 3, its
    // object and its text. SelectedItems holds both chosen lines.
    EXPECT_EQ(dlg.ItemIndex, 3);
    EXPECT_EQ(dlg.SelectedData, Object(3));
    EXPECT_EQ(dlg.SelectedText, u"<b>Pozycja 4</b> opis");
    // ASSERT and not EXPECT, because the next lines index the list and would read past its end if
    // it were shorter.
    ASSERT_EQ(dlg.SelectedItems.size(), 2);
    EXPECT_EQ(dlg.SelectedItems[0].data, Object(1));
    EXPECT_EQ(dlg.SelectedItems[1].data, Object(3));

    // the OK button is enabled only while a line is chosen
    TqmvHtmlPickDialog single;
    single.PickItems = Lines(2);
    single.Sort = true;
    // The form can be prepared and examined without Execute, so no script is needed here.
    TqmvSelectForm* f = single.PrepareForm();
    EXPECT_EQ(single.PrepareForm(), f);  // once per Execute
    f->SelectList->SetItemIndex(1);
    EXPECT_TRUE(f->okbtn->isEnabled());
    f->SelectList->SetItemIndex(-1);
    EXPECT_FALSE(f->okbtn->isEnabled());
    EXPECT_FALSE(f->SelectList->SelectionInvisible());
}

TEST(PickDialog, PictureOfTheSelectForm) {
    TqmvPickItems items = Lines(3);
    items.push_back({QStringLiteral("Konto <font color=\"#1D5287\">oszczędnościowe</font> w banku "
                                    "<i>Zażółć Gęślą Jaźń S.A.</i>, bardzo długi opis, który zawija się w kolejny wiersz listy"),
                     nullptr});
    // Proves that the script ran. Without it, a dialog that never opened would skip every check
    // inside and the test would still pass.
    bool shown = false;
    ModalScript s([&](QDialog& d) {
        auto& f = dynamic_cast<TqmvSelectForm&>(d);
        // The font is set before the form is shown and drawn, as row heights and the wrapping of
        // the long line depend on it.
        f.setFont(DefaultFormFont());
        f.show();
        f.SelectList->SetItemIndex(1);
        const QImage img = SavePicture(f, "controls-pickdialog.png");
        shown = true;

        EXPECT_EQ(img.size(), QSize(422, 368));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Wybór konta"));
        EXPECT_TRUE(f.title->isVisible());
        EXPECT_EQ(f.title->text(), QStringLiteral("Wybierz konto, z którego płacisz:"));
        TqmvHTMListbox* list = f.SelectList;
        EXPECT_EQ(list->Count(), 4);
        // Leaves by hand because ASSERT macros need a function returning void and this lambda
        // returns int. Going on with a wrong count would index beyond the lines.
        if (list->Count() != 4) return int(mrCancel);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->ItemText(i), items[size_t(i)].text) << i;
        // Where each line lies on the picture; the long one wraps onto a second row.
        auto line = [&](int i) {
            // visualRect counts from the viewport's corner while the picture counts from the
            // form's, so the rectangle is moved by the viewport's place in the form.
            const QRect r = list->visualRect(list->model()->index(i, 0));
            return r.translated(list->viewport()->mapTo(&f, QPoint(0, 0)));
        };
        EXPECT_EQ(line(0).height(), line(1).height());
        // Two text rows share one margin, hence the allowance of 2: if a single line is 18 high,
        // the wrapped one must be at least 34.
        EXPECT_GE(line(3).height(), 2 * line(0).height() - 2);
        // The way back: the middle of each drawn line must lead to the same index.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->indexAt(list->viewport()->mapFrom(&f, line(i).center())).row(), i);
        // The chosen line is black with white text, the others white.
        const QPoint edge(1, 0);
        // Taken one pixel inside the left edge, to read the background and not a letter.
        EXPECT_EQ(img.pixelColor(line(1).left() + edge.x(), line(1).center().y()), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(line(0).left() + edge.x(), line(0).center().y()), ColorToQColor(list->Color()));
        // Counts pure white only. Smoothed letter edges are blends that vary with the font, so a
        // minimum is asked for and not an exact number.
        int white = 0;
        for (int x = line(1).left(); x <= line(1).right(); ++x)
            for (int y = line(1).top(); y <= line(1).bottom(); ++y) white += img.pixelColor(x, y) == QColor(Qt::white);
        EXPECT_GT(white, 20);
        // The buttons stand on the bottom strip.
        EXPECT_EQ(f.okbtn->mapTo(&f, QPoint(0, 0)), QPoint(89, 368 - 30 + 3));
        // Both buttons start 3 below the top of a strip 30 high: 368 - 30 + 3 = 341.
        EXPECT_EQ(f.cancelbtn->mapTo(&f, QPoint(0, 0)), QPoint(221, 368 - 30 + 3));
        return int(mrCancel);
    });
    PickFromList(&items, QStringLiteral("Wybór konta"), QStringLiteral("Wybierz konto, z którego płacisz:"), 1);
    EXPECT_TRUE(shown);
}

// Three runs: OK returns the typed text, cancel returns the default, and an overlong prompt is
// cut.
TEST(InputBox, TextPasswordAndDefaults) {
    {
        ModalScript s([&](QDialog& d) {
            auto& f = dynamic_cast<TeQmvInputBox&>(d);
            EXPECT_EQ(TeQmvInputBox::Current(), &f);
            EXPECT_EQ(f.windowTitle(), u"Połączenie");
            EXPECT_EQ(f.lbPrompt1->text(), u"Hasło:");
            // The leading '#' of the prompt asks for password mode and is left out of the label.
            EXPECT_EQ(f.eInput1->echoMode(), QLineEdit::Password);
            EXPECT_EQ(f.eInput1->text(), u"stare");
            for (QWidget* w : std::initializer_list<QWidget*>{f.lbPrompt2, f.eInput2, f.eInput3, f.ceKwota, f.deData,
                                                              f.cb, f.cbBool})
                EXPECT_TRUE(w->isHidden());
            EXPECT_EQ(f.size(), QSize(387, 262));
            // Typed keys are added to the text already there: without clear() the result would be
            // "staretajne1".
            f.eInput1->clear();
            QTest::keyClicks(f.eInput1, "tajne1");
            f.qmvColorButton1->click();
            return f.result();
        });
        EXPECT_EQ(InputText(QStringLiteral("Połączenie"), QStringLiteral("#Hasło:"), QStringLiteral("stare")), u"tajne1");
    }
    EXPECT_EQ(TeQmvInputBox::Current(), nullptr);
    {
        ModalScript s([&](QDialog& d) {
            auto& f = dynamic_cast<TeQmvInputBox&>(d);
            EXPECT_EQ(f.lbPrompt1->text(), u"Nazwa:");
            EXPECT_EQ(f.eInput1->echoMode(), QLineEdit::Normal);
            f.eInput1->setText(QStringLiteral("zmienione"));
            // The second button cancels, so the changed text is dropped and the default comes
            // back.
            f.qmvColorButton2->click();
            return f.result();
        });
        EXPECT_EQ(InputText(QString(), QStringLiteral("Nazwa:"), QStringLiteral("Łódź")), u"Łódź");
    }
    {
        // With the '#' the prompt has 251 characters; the label keeps 199.
        const QString longPrompt = u'#' + QString(250, u'p');
        ModalScript s([&](QDialog& d) {
            auto& f = dynamic_cast<TeQmvInputBox&>(d);
            EXPECT_EQ(f.lbPrompt1->text().size(), 199);
            return int(mrCancel);
        });
        InputText(QString(), longPrompt, QString());
    }
}

TEST(InputBox, TextPair) {
    {
        ModalScript s([&](QDialog& d) {
            auto& f = dynamic_cast<TeQmvInputBox&>(d);
            EXPECT_FALSE(f.eInput2->isHidden());
            EXPECT_EQ(f.eInput1->echoMode(), QLineEdit::Normal);
            EXPECT_EQ(f.eInput2->echoMode(), QLineEdit::Password);
            EXPECT_EQ(f.lbPrompt2->text(), u"Hasło:");
            // Only the second box is changed; the first returns its default "jan", which shows
            // that untouched text is returned too.
            f.eInput2->setText(QStringLiteral("sekret"));
            f.qmvColorButton1->click();
            return f.result();
        });
        const TqmvInputBoxResult r = InputTextPair(QStringLiteral("Logowanie"), QStringLiteral("Użytkownik:"),
                                                   QStringLiteral("jan"), QStringLiteral("#Hasło:"), QString());
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Tekst1, u"jan");
        EXPECT_EQ(r.Tekst2, u"sekret");
        EXPECT_EQ(r.Tekst3, QString());
    }
    ModalScript s([&](QDialog& d) {
        dynamic_cast<TeQmvInputBox&>(d).eInput1->setText("x");
        return int(mrCancel);
    });
    const TqmvInputBoxResult r = InputTextPair(QString(), "a", "b", "c", "d");
    // Unlike InputText, a cancelled pair gives back neither the defaults nor the typed "x": both
    // texts are empty and Ok is what tells the caller.
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Tekst1, QString());
    EXPECT_EQ(r.Tekst2, QString());
}

// Works on a form of its own, never run modally, so the script only answers the message box that
// OK brings up.
TEST(InputBox, OkWaitsForAChoiceInTheCombo) {
    TeQmvInputBox form;
    form.lbPromptCB->setText(QStringLiteral("Waluta:"));
    form.cb->AddItem(QStringLiteral("<b>PLN</b>"));
    form.cb->AddItem(QStringLiteral("<b>EUR</b>"));
    form.cb->SetItemIndex(-1);
    QStringList messages;
    int result = -1;
    // finished is emitted when the dialog closes, so -1 in result means that it is still open.
    QObject::connect(&form, &QDialog::finished, [&](int r) { result = r; });
    ModalScript s([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) messages << box->text();
        return int(mrOK);
    });
    form.qmvColorButton1->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Wybierz jakiś elementy z listy!\r\nWaluta:")});
    EXPECT_EQ(result, -1);  // still open
    form.cb->SetItemIndex(1);
    form.qmvColorButton1->click();
    EXPECT_EQ(result, mrOK);
    // The second click found a chosen line and closed the form without another message.
    EXPECT_EQ(messages.size(), 1);
}

TEST(InputBox, PictureOfTheInputBox) {
    bool shown = false;
    ModalScript s([&](QDialog& d) {
        auto& f = dynamic_cast<TeQmvInputBox&>(d);
        f.setFont(DefaultFormFont());
        f.show();
        // Six characters, so displayText(), which gives the text as drawn, must be six asterisks.
        f.eInput2->setText(QStringLiteral("sekret"));
        const QImage img = SavePicture(f, "controls-inputbox.png");
        shown = true;

        EXPECT_EQ(img.size(), QSize(387, 262));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Połączenie z Internetem"));
        EXPECT_EQ(f.lbPrompt1->text(), QStringLiteral("Nazwa użytkownika (Łódź):"));
        EXPECT_EQ(f.eInput1->text(), QStringLiteral("żółw"));
        EXPECT_EQ(f.lbPrompt2->text(), QStringLiteral("Hasło:"));
        EXPECT_EQ(f.eInput2->displayText(), QStringLiteral("******"));  // the password is not shown
        // The two prompts with their boxes, then nothing but the form's colour down to the buttons.
        EXPECT_EQ(f.eInput1->geometry(), QRect(8, 24, 371, 21));
        EXPECT_EQ(f.eInput2->geometry(), QRect(8, 64, 371, 21));
        for (QWidget* w : std::initializer_list<QWidget*>{f.lbPrompt3, f.eInput3, f.ceKwota, f.deData, f.cb, f.cbBool})
            EXPECT_TRUE(w->isHidden());
        // The second box ends at 64 + 21 = 85 and the button strip begins at 262 - 30 = 232, so
        // the samples from 90 to 230 must all show the bare form.
        for (int y = 90; y < 262 - 30; y += 7) EXPECT_EQ(img.pixelColor(190, y), QColor(240, 242, 227)) << y;
        EXPECT_EQ(f.qmvColorButton1->mapTo(&f, QPoint(0, 0)), QPoint(108, 262 - 30 + 3));
        return int(mrCancel);
    });
    InputTextPair(QStringLiteral("Połączenie z Internetem"), QStringLiteral("Nazwa użytkownika (Łódź):"),
                  QStringLiteral("żółw"), QStringLiteral("#Hasło:"), QString());
    EXPECT_TRUE(shown);
}
