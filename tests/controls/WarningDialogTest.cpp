/*
 * Drives the warning dialogs, the message list and the plain message box through the routines that
 * open them, without waiting for a user. The fixture replaces the modal run with a runner that
 * shows the dialog, hands it to the script set for its type and returns its result code, so a test
 * sets the script first, then calls the routine and compares its return value. Time passes by
 * advancing the test clock and calling the dialog's timer handler by hand. Since an expired
 * countdown can return the same value as a click, tests read WarningTimedOut to tell the two
 * apart. Two tests reach the dialogs through loading and saving a damaged list file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "base/QmvApp.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/QmvWarningDialog.h"
#include "platform/QmvFileLayer.h"

namespace {

// The real dialog behind the message routines, every modal run going through a script.
class WarningDialog : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        SetWarningService(&m_service);
        InstallDontShowAgainReader();
        // The lambda stands in for the blocking modal loop. It captures the fixture, so a script
        // assigned later in a test is the one that runs, and the same script serves further
        // dialogs until it is replaced.
        m_oldRunner = SetModalRunner([this](QDialog& d) {
            ++runs;
            d.show();
            // Pending show and layout events are handled before the script looks at the dialog, as
            // sizes, visibility and focus are checked there.
            QApplication::processEvents();
            // The dialog's type picks the script. A dialog of a type whose script was not set
            // calls an empty std::function, which throws std::bad_function_call.
            if (auto* w = qobject_cast<TeQmvWarningDialog*>(&d)) script(*w);
            else if (auto* l = qobject_cast<TeQmvMessageListBox*>(&d)) listScript(*l);
            else if (auto* b = qobject_cast<QMessageBox*>(&d)) boxScript(*b);
            // A script may leave the dialog open, as the ignored Enter cases do. It is hidden here
            // and its result code is returned as it stands, so a test that cares whether the
            // dialog closed by itself must check isVisible() inside the script.
            if (d.isVisible()) d.hide();
            return d.result();
        });
    }
    void TearDown() override {
        // The runner holds a pointer to this fixture, so the earlier one goes back before the
        // fixture is destroyed.
        SetModalRunner(m_oldRunner);
        SetDontShowAgainReader(nullptr);
        QmvTest::TearDown();
    }

    // The default confirms, so a test that cares about the return value alone needs no script. The
    // two below have no default and must be set before a list or a message box opens.
    std::function<void(TeQmvWarningDialog&)> script = [](TeQmvWarningDialog& d) { d.bOK->click(); };
    std::function<void(TeQmvMessageListBox&)> listScript;
    std::function<void(QMessageBox&)> boxScript;
    // Counts modal runs of all three dialog types. It goes up before the script starts, so it also
    // shows that a call opened nothing.
    int runs = 0;

private:
    TQmvWarningDialogService m_service;
    ModalRunner m_oldRunner;
};

}  // namespace

TEST_F(WarningDialog, ErrorMessageShowsTheStopIconAndOneButton) {
    script = [this](TeQmvWarningDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Kosztomierz Plus"));
        EXPECT_TRUE(d.iStop->isVisible());
        EXPECT_EQ(d.lb->Text(), QStringLiteral("Nie udało się zapisać pliku raportów!"));
        EXPECT_EQ(d.bOK->Caption(), QStringLiteral("&OK"));
        EXPECT_FALSE(d.bAnuluj->isVisible());
        EXPECT_FALSE(d.cbDontShowAgain->isVisible());
        EXPECT_FALSE(d.Gauge1->isVisible());
        // The countdown is already running while its gauge is still hidden.
        EXPECT_TRUE(d.Timer1->isActive());
        // A short text: the window shrinks to it.
        EXPECT_LT(d.height(), 482);
        // Shrinking affects the height alone; the width stays at 482.
        EXPECT_EQ(d.width(), 482);
        SavePicture(d, "warning-error.png");
        d.bOK->click();
    };
    SetApplicationTitle(QStringLiteral("Kosztomierz Plus"));
    EXPECT_TRUE(ShowWarning(QStringLiteral("Nie udało się zapisać pliku raportów!")));
    // The title is shared by the whole program, so it is cleared before anything else opens a
    // dialog.
    SetApplicationTitle(QString());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(WarningTimedOut);
}

TEST_F(WarningDialog, QuestionShowsTakAndNie) {
    script = [this](TeQmvWarningDialog& d) {
        EXPECT_FALSE(d.iStop->isVisible());
        EXPECT_EQ(d.bOK->Caption(), QStringLiteral("&Tak"));
        EXPECT_EQ(d.bAnuluj->Caption(), QStringLiteral("&Nie"));
        EXPECT_TRUE(d.bAnuluj->isVisible());
        // The first line becomes the bold header. The body follows after a break and three spaces,
        // and a line break inside the body becomes a plain <br> without that indent. Markup
        // already in the text, such as the bold tariff name, is kept.
        EXPECT_EQ(d.lb->Text(), QStringLiteral("<b>Czy zapisać zmiany w taryfie?</b><br>   Taryfa: "
                                               "<b>TP Internet</b><br>zmieniono 3 strefy."));
        SavePicture(d, "warning-question.png");
        d.bOK->click();
    };
    // The text is split at its first CR LF: the question before it is the header, the two lines
    // after it are the body.
    EXPECT_TRUE(ShowWarning(QStringLiteral("Czy zapisać zmiany w taryfie?\r\nTaryfa: <b>TP Internet</b>\r\nzmieniono 3 strefy.")));
    script = [](TeQmvWarningDialog& d) { d.bAnuluj->click(); };
    EXPECT_FALSE(ShowWarning(QStringLiteral("Czy zapisać zmiany?")));
    // Closed by its frame: Cancel.
    script = [](TeQmvWarningDialog& d) { d.reject(); };
    EXPECT_FALSE(ShowWarning(QStringLiteral("Informacja\r\nz treścią")));
}

TEST_F(WarningDialog, CountdownOnTheClockClosesAsConfirmedAndLogs) {
    script = [this](TeQmvWarningDialog& d) {
        // Half-way: the gauge and the countdown show.
        clock.advanceMs(61000);
        d.Timer1Timer();
        EXPECT_TRUE(d.Gauge1->isVisible());
        // 61 seconds are half of a countdown of about 122, hence 50.
        EXPECT_EQ(d.Gauge1->value(), 50);
        EXPECT_TRUE(d.bStoj->isVisible());
        EXPECT_EQ(d.lbCzas->text(), QStringLiteral("okienko zniknie za 62 sek.\r\n(możesz zamknąć je sam)"));
        SavePicture(d, "warning-countdown.png");
        // Together 61000 + 61200 = 122200 ms have passed, which is beyond the end of the
        // countdown, so the next tick closes the dialog.
        clock.advanceMs(61200);
        d.Timer1Timer();
        EXPECT_FALSE(d.isVisible());
    };
    SetApplicationTitle(QStringLiteral("Zapamietak Plus"));
    // Header and body are passed separately here, and come out joined in the same way as a text
    // split at its line break. Left alone, this message counts as confirmed, so the call returns
    // true.
    EXPECT_TRUE(ShowWarningParts(QStringLiteral("Przypomnienie"), QStringLiteral("Zadzwoń do Kowalskiego")));
    SetApplicationTitle(QString());
    EXPECT_TRUE(WarningTimedOut);
    // A message that closed unseen is kept in a log in the data folder: time, application title,
    // the text with its markup, then an empty line. The 122.2 seconds advanced above are the 2
    // minutes and 2 seconds past noon in the entry.
    EXPECT_EQ(QString::fromUtf8(readFile(env->dataDir() + QStringLiteral("!Stracone komunikaty.log"))),
              QStringLiteral("31-12-2001 12:02:02 - Zapamietak Plus: <b>Przypomnienie</b><br>   Zadzwoń do "
                             "Kowalskiego\n\n"));

    // A destructive question left alone is a No.
    script = [this](TeQmvWarningDialog& d) {
        // One jump past the end is enough; the handler need not have been called in between.
        clock.advanceMs(122200);
        d.Timer1Timer();
    };
    // The return value is the same as for a click on the No button, so WarningTimedOut is what
    // tells a caller that nobody answered.
    EXPECT_FALSE(ShowWarningDestructive(QStringLiteral("Usunąć wszystkie raporty?")));
    EXPECT_TRUE(WarningTimedOut);
}

TEST_F(WarningDialog, StoppedCountdownWaitsForTheUser) {
    script = [this](TeQmvWarningDialog& d) {
        // 100 of about 122 seconds: late enough for the countdown label to show, early enough for
        // the dialog to be open still.
        clock.advanceMs(100000);
        d.Timer1Timer();
        // A click on the countdown text stops it for good: the timer goes off, the gauge and the
        // button beside it disappear, and the label names the buttons to press.
        QTest::mouseClick(d.lbCzas, Qt::LeftButton);
        EXPECT_FALSE(d.Timer1->isActive());
        EXPECT_FALSE(d.Gauge1->isVisible());
        EXPECT_FALSE(d.bStoj->isVisible());
        EXPECT_EQ(d.lbCzas->text(), QStringLiteral("Naciśnij OK lub Anuluj, aby zakończyć."));
        // Now 200 seconds have passed in all, well over the 122.2 that close a running countdown.
        // The handler is called directly although the timer is off, so it must itself respect the
        // stop.
        clock.advanceMs(100000);
        d.Timer1Timer();
        EXPECT_TRUE(d.isVisible());
        d.bAnuluj->click();
    };
    EXPECT_FALSE(ShowWarning(QStringLiteral("Tekst\r\ndrugi")));
    EXPECT_FALSE(WarningTimedOut);

    // A question names its own buttons.
    script = [this](TeQmvWarningDialog& d) {
        // The tooltip names the button that the end of the countdown stands for, which is Tak for
        // an ordinary question.
        EXPECT_EQ(d.Gauge1->toolTip(), QStringLiteral("Ten wskaźnik pokazuje, za kiedy okienko zamknie się samo tak, "
                                                      "jakbyś nacisnął przycisk Tak."));
        clock.advanceMs(100000);
        d.Timer1Timer();
        QTest::mouseClick(d.lbCzas, Qt::LeftButton);
        EXPECT_EQ(d.lbCzas->text(), QStringLiteral("Naciśnij Tak lub Nie, aby zakończyć."));
        // The label's new text posts a layout request; it is delivered now so that the picture
        // shows the final layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        SavePicture(d, "warning-question-stopped.png");
        d.bAnuluj->click();
    };
    EXPECT_FALSE(ShowWarning(QStringLiteral("Zapisać zmiany?\r\nTaryfa TP Internet")));

    // Without a countdown the "?" button stays and nothing closes by itself.
    script = [this](TeQmvWarningDialog& d) {
        // With -1 seconds the timer is not started at all, and calling its handler even 1000
        // seconds later must not close the dialog.
        EXPECT_FALSE(d.Timer1->isActive());
        EXPECT_TRUE(d.bStoj->isVisible());
        EXPECT_TRUE(d.lbCzas->isVisible());
        clock.advanceMs(1000000);
        d.Timer1Timer();
        EXPECT_TRUE(d.isVisible());
        d.bOK->click();
    };
    EXPECT_EQ(ShowWarningDialog(QStringLiteral("P"), QStringLiteral("Czekam"), QString(), -1, false, QString()), mrOK);
    // Seconds 0: nothing is shown.
    const int before = runs;
    // With 0 seconds the call returns mrOK at once without a modal run, which is why the run count
    // must not move.
    EXPECT_EQ(ShowWarningDialog(QStringLiteral("P"), QStringLiteral("Nic"), QString(), 0, false, QString()), mrOK);
    EXPECT_EQ(runs, before);
}

TEST_F(WarningDialog, DontShowAgainIsRememberedAtOnce) {
    script = [this](TeQmvWarningDialog& d) {
        EXPECT_TRUE(d.cbDontShowAgain->isVisible());
        // The choice is stored on the click, not when the dialog closes, so the setting can be
        // read while the dialog is still open. Three clicks give True, False, True, and the last
        // one leaves the key ticked for the calls below.
        d.cbDontShowAgain->click();
        EXPECT_EQ(ReadSettingString(DontShowAgainSection, QStringLiteral("klucz"), QString()), QStringLiteral("True"));
        SavePicture(d, "warning-dontshowagain.png");
        d.cbDontShowAgain->click();
        EXPECT_EQ(ReadSettingString(DontShowAgainSection, QStringLiteral("klucz"), QString()), QStringLiteral("False"));
        d.cbDontShowAgain->click();
        d.bOK->click();
    };
    EXPECT_TRUE(ShowWarningOnce(QStringLiteral("Plik został utworzony."), QStringLiteral("klucz")));
    EXPECT_EQ(runs, 1);
    // Ticked: skipped, and true.
    EXPECT_TRUE(ShowWarningOnce(QStringLiteral("Plik został utworzony."), QStringLiteral("klucz")));
    EXPECT_EQ(runs, 1);
    // Without the box the same key does not count.
    script = [](TeQmvWarningDialog& d) {
        EXPECT_FALSE(d.cbDontShowAgain->isVisible());
        d.bOK->click();
    };
    // The stored value is still True, but with the last argument false the dialog has no box to
    // tick and is shown regardless, taking the count from 1 to 2.
    EXPECT_TRUE(ShowWarningOnce(QStringLiteral("Plik został utworzony."), QStringLiteral("klucz"), false));
    EXPECT_EQ(runs, 2);
}

TEST_F(WarningDialog, AnotherWindowOfTheProgramClosesIt) {
    QWidget other;
    other.resize(100, 100);
    script = [&](TeQmvWarningDialog& d) {
        d.activateWindow();
        QApplication::processEvents();
        // The whole program losing the focus changes nothing.
        emit qApp->focusWindowChanged(nullptr);
        EXPECT_TRUE(d.isVisible());
        other.show();
        // A top-level widget gets its window handle when it is shown. Without one the next line
        // would pass null, which is the case that must change nothing.
        ASSERT_TRUE(other.windowHandle());
        emit qApp->focusWindowChanged(other.windowHandle());
    };
    // Losing the focus to another window has the same outcome as the end of the countdown: an
    // ordinary message counts as confirmed, a destructive question as a No, and both set
    // WarningTimedOut.
    EXPECT_TRUE(ShowWarning(QStringLiteral("Informacja")));
    EXPECT_TRUE(WarningTimedOut);
    EXPECT_FALSE(ShowWarningDestructive(QStringLiteral("Nadpisać plik?")));
    EXPECT_TRUE(WarningTimedOut);
}

TEST_F(WarningDialog, MessageList) {
    listScript = [this](TeQmvMessageListBox& l) {
        EXPECT_EQ(l.windowTitle(), QStringLiteral("Błędy"));
        EXPECT_EQ(l.lbTYtul->Text(), QStringLiteral("<b>Nie udało się odczytać plików:</b>"));
        // The text holds three names, each ended by CR LF. The last line end must not produce a
        // fourth, empty item.
        EXPECT_EQ(l.lb->Count(), 3);
        EXPECT_EQ(l.lb->ItemText(1), QStringLiteral("Połączenia Dial-Up.dat"));
        SavePicture(l, "warning-list.png");
        l.bkOK->click();
    };
    EXPECT_TRUE(ShowMessageList(QStringLiteral("Błędy"), QStringLiteral("<b>Nie udało się odczytać plików:</b>"),
                                QStringLiteral("Taryfy.dat\r\nPołączenia Dial-Up.dat\r\nRaporty.dat\r\n")));
    listScript = [](TeQmvMessageListBox& l) { l.bAnuluj->click(); };
    EXPECT_FALSE(ShowMessageList(QStringLiteral("Błędy"), QStringLiteral("x"), QStringLiteral("a")));
}

// Enter and Esc on a destructive question both answer "Nie": one key press never saves over
// a file read only in part.
TEST_F(WarningDialog, EnterOnTheDamagedFileQuestionKeepsTheFile) {
    // The registry is shared by the whole program, so it is emptied before the list types are
    // registered and emptied again at the end of the test.
    FreeTypeRegistry();
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    QByteArray file = Hex("04 00 04 00 00 00");
    for (int i = 0; i < 4; ++i) file += Hex("C7 02") + QByteArray(253, '\0');
    // The full data is 6 + 4 * 255 = 1026 bytes. Cut at 600 it holds the 6 leading bytes, two
    // whole items (up to byte 516) and 84 bytes of the third, so the list can be read only in
    // part.
    const QString path = writeFile(env->dataDir() + QStringLiteral("Taryfy Internetowe.dat"), file.left(600));
    // Qt has separate codes for the main Return key and the keypad's Enter, so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        // A list asks once in its session: a fresh one for each key.
        tQmvGenericLIst l(QmvBlank);
        EXPECT_FALSE(l.LoadFromFile(path, false));  // told with the OK of the message dialog
        l.Add(new tQmvGenericItem);                  // changed since: a save would replace the file
        int questions = 0;
        script = [&](TeQmvWarningDialog& d) {
            // One save can open more than one dialog. The caption tells them apart: the question
            // has Tak, the other message has a plain OK and is confirmed without being counted.
            if (d.bOK->Caption() != QStringLiteral("&Tak")) {
                d.bOK->click();  // the emergency copy's message
                return;
            }
            ++questions;
            EXPECT_TRUE(d.bAnuluj->isDefault());
            EXPECT_FALSE(d.bOK->isDefault());
            EXPECT_TRUE(d.bAnuluj->font().bold());
            EXPECT_FALSE(d.bOK->font().bold());
            if (key == Qt::Key_Return) SavePicture(d, "warning-destructive-default-nie.png");
            // The key goes where the user's would: the widget holding the focus.
            d.activateWindow();
            QApplication::processEvents();
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
            QTest::keyClick(target, key);
            // Checked here because the runner hides a dialog left open, and a key that did nothing
            // could then pass for a No.
            EXPECT_FALSE(d.isVisible());
        };
        // A No makes the save fail. SaveDeclined() then tells this refusal from other failures,
        // and the file must still hold the same 600 bytes.
        EXPECT_FALSE(l.SaveToFile(path, true));
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(l.SaveDeclined());
        EXPECT_EQ(readFile(path), file.left(600));
    }
    FreeTypeRegistry();
}

// A message that only informs has its OK alone, with a body too.
TEST_F(WarningDialog, InformationHasOnlyOk) {
    script = [this](TeQmvWarningDialog& d) {
        EXPECT_EQ(d.bOK->Caption(), QStringLiteral("&OK"));
        EXPECT_FALSE(d.bAnuluj->isVisible());
        EXPECT_TRUE(d.bOK->isDefault());
        SavePicture(d, "warning-information.png");
        d.bOK->click();
    };
    // This text has a body after its line break. The same shape given to ShowWarning, as in the
    // stopped countdown test, also gets an Anuluj button.
    ShowInformation(QStringLiteral("Wydruk zapisałem w pliku:\r\n/tmp/wydruk.pdf"));
    EXPECT_EQ(runs, 1);
}

// A text shorter than the window shrinks it on showing: the text's panel keeps the text and
// 124 pixels below it, the gauge (hidden until the countdown is well on) taking none of it. A
// text too tall for the window leaves it at its full 482 pixels.
TEST_F(WarningDialog, TheWindowFitsItsText) {
    struct Case {
        int lines;
        bool shrinks;
    } cases[] = {{1, true}, {10, true}, {40, false}};
    for (const Case& c : cases) {
        QString text = QStringLiteral("Linia pierwsza komunikatu");
        // Starts at 2 because the first line is already there as the header; with c.lines at 1 the
        // loop adds nothing and the message has no body.
        for (int i = 2; i <= c.lines; ++i) text += QStringLiteral("\r\nlinia %1 treści").arg(i);
        script = [&](TeQmvWarningDialog& d) {
            EXPECT_FALSE(d.Gauge1->isVisible());
            // The label is exactly as tall as its wrapped text needs at its present width, in the
            // case that fills the window as well.
            EXPECT_EQ(d.lb->height(), d.lb->heightForWidth(d.lb->width())) << c.lines;
            if (c.shrinks) EXPECT_EQ(d.panelLB->height(), d.lb->height() + 124) << c.lines;
            else EXPECT_EQ(d.height(), 482) << c.lines;
            SavePicture(d, QStringLiteral("warning-%1-lines.png").arg(c.lines));
            d.bOK->click();
        };
        ShowWarning(text);
    }
    EXPECT_EQ(runs, 3);
}

TEST_F(WarningDialog, BackupCopiesAskWithThePlainSystemBox) {
    // With systemBox set the request goes to a QMessageBox, so the runner picks boxScript. Header
    // and body are joined by a plain newline, without the bold tags and indent of the warning
    // dialog.
    boxScript = [](QMessageBox& b) {
        EXPECT_EQ(b.text(), QStringLiteral("Nie udało się usunąć pliku!\n/tmp/x"));
        EXPECT_EQ(b.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        b.button(QMessageBox::Ok)->click();
    };
    WarningRequest r;
    r.header = QStringLiteral("Nie udało się usunąć pliku!");
    r.body = QStringLiteral("/tmp/x");
    r.seconds = -1;
    r.systemBox = true;
    // The request goes straight to the service. A message box's own result is the code of the
    // standard button clicked, while the service answers in mrOK and mrCancel.
    EXPECT_EQ(CurrentWarningService()->showDialog(r), mrOK);
    boxScript = [](QMessageBox& b) { b.button(QMessageBox::Cancel)->click(); };
    EXPECT_EQ(CurrentWarningService()->showDialog(r), mrCancel);
    // A report asks nothing: OK alone.
    r.information = true;
    boxScript = [](QMessageBox& b) {
        EXPECT_EQ(b.standardButtons(), QMessageBox::Ok);
        b.button(QMessageBox::Ok)->click();
    };
    EXPECT_EQ(CurrentWarningService()->showDialog(r), mrOK);
}

// The messages about data files as the user sees them: a file that cannot be read whole, the
// question before it is saved over (destructive: left alone it is a no) and a data folder
// that cannot be written.
TEST_F(WarningDialog, MessagesAboutDamagedFilesAndReadOnlyFolders) {
    FreeTypeRegistry();
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    SetApplicationTitle(QStringLiteral("Zapamiętak Plus"));
    QByteArray file = Hex("04 00 04 00 00 00");
    for (int i = 0; i < 4; ++i) file += Hex("C7 02") + QByteArray(253, '\0');
    // The same cut as in the Enter test: two whole items of 255 bytes fit in 600 bytes and the
    // third breaks off, which gives the "2 z 4" checked below.
    const QString path = writeFile(env->dataDir() + QStringLiteral("Dane Terminarza.dat"), file.left(600));

    QStringList shown;
    script = [&](TeQmvWarningDialog& d) {
        shown << d.lb->Text();
        SavePicture(d, shown.size() == 1 ? "warning-damaged-file.png" : "warning-after-damaged-file.png");
        d.bOK->click();
    };
    tQmvGenericLIst l(QmvBlank);
    EXPECT_FALSE(l.LoadFromFile(path, false));
    // An assertion rather than an expectation, as the next line reads the first element and would
    // fail badly on an empty list.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("odczytałem w całości 2 z 4 pozycji")));
    // The list now differs from what was read, so saving it would replace the damaged file and the
    // question has to come.
    l.Add(new tQmvGenericItem);

    script = [&](TeQmvWarningDialog& d) {
        if (d.bOK->Caption() == QStringLiteral("&Tak")) {
            EXPECT_TRUE(d.bAnuluj->isVisible());
            EXPECT_EQ(d.bAnuluj->Caption(), QStringLiteral("&Nie"));
            SavePicture(d, "warning-save-over-damaged-file.png");
            d.bAnuluj->click();
        } else {
            d.bOK->click();
        }
    };
    EXPECT_FALSE(l.SaveToFile(path, true));
    EXPECT_EQ(readFile(path), file.left(600));

    const QString folder = env->root() + QStringLiteral("/tylko-do-odczytu/");
    const QString other = writeFile(folder + QStringLiteral("Kontakty Terminarza.dat"), file.left(6) + "\x01");
    // The file is written before the folder becomes read-only, since afterwards nothing could be
    // created in it.
    ASSERT_TRUE(qmvfs::setAttributes(folder, qmvfs::faReadOnly));
    int readOnlyMessages = 0;
    script = [&](TeQmvWarningDialog& d) {
        ++readOnlyMessages;
        SavePicture(d, "warning-read-only-folder.png");
        d.bOK->click();
    };
    tQmvGenericLIst contacts;
    EXPECT_FALSE(contacts.SaveToFile(other, true));
    // The second save fails like the first but stays silent: the folder is reported once, and
    // readOnlyMessages stays at 1.
    EXPECT_FALSE(contacts.SaveToFile(other, true));
    EXPECT_EQ(readOnlyMessages, 1);
    // Made writable again so that the folder's contents can be removed later.
    qmvfs::setAttributes(folder, qmvfs::faNormal);
    SetApplicationTitle(QString());
    FreeTypeRegistry();
}

// A question that needs an explicit answer: only a click on "Tak" or "Nie" (or their Alt
// keys) answers it. Enter is no answer, whichever button has the focus; Esc, the close
// button, the countdown and another window taking the focus leave it unanswered. A
// destructive question's Enter still answers "Nie".
TEST_F(WarningDialog, OnlyItsButtonsAnswerAQuestionThatNeedsAnExplicitAnswer) {
    QWidget other;
    other.resize(100, 100);
    // Sends a key to the dialog as if typed. With a null focus argument the focus stays where the
    // dialog put it on opening; otherwise that widget gets it first, to show whether a focused
    // button takes the key.
    const auto key = [](TeQmvWarningDialog& d, QWidget* focus, Qt::Key k,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        d.activateWindow();
        QApplication::processEvents();
        if (focus) focus->setFocus();
        // The key goes where the user's would: the widget holding the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
        QTest::keyClick(target, k, modifiers);
    };
    // An Alt key clicks its button a moment later.
    const auto untilClosed = [](TeQmvWarningDialog& d) {
        // Keeps handling events until the dialog has closed, since the delayed click needs the
        // event loop. If the dialog stays open the wait runs out and the check fails.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }));
    };
    enum Kind { Explicit, Destructive };
    // One scale for both kinds of question. A destructive question returns a bool and so gives Yes
    // or No, while None can come from an explicit one alone.
    enum Answer { Yes, No, None };
    struct Case {
        const char* what;
        Kind kind;
        std::function<void(TeQmvWarningDialog&)> act;
        // Whether the dialog is still visible right after act. It is separate from the answer, as
        // both an ignored Enter (open) and Esc (closed) end as None.
        bool staysOpen;
        Answer answer;
        bool timedOut;
    } cases[] = {
        {"Enter", Explicit, [&](TeQmvWarningDialog& d) { key(d, nullptr, Qt::Key_Enter); }, true, None, false},
        {"Return", Explicit, [&](TeQmvWarningDialog& d) { key(d, nullptr, Qt::Key_Return); }, true, None, false},
        {"Return on Nie", Explicit, [&](TeQmvWarningDialog& d) { key(d, d.bAnuluj, Qt::Key_Return); }, true, None,
         false},
        {"Enter on Tak", Explicit, [&](TeQmvWarningDialog& d) { key(d, d.bOK, Qt::Key_Enter); }, true, None, false},
        {"Space", Explicit, [&](TeQmvWarningDialog& d) { key(d, nullptr, Qt::Key_Space); }, true, None, false},
        {"Esc", Explicit, [&](TeQmvWarningDialog& d) { key(d, nullptr, Qt::Key_Escape); }, false, None, false},
        {"Esc on Nie", Explicit, [&](TeQmvWarningDialog& d) { key(d, d.bAnuluj, Qt::Key_Escape); }, false, None,
         false},
        {"close button", Explicit, [](TeQmvWarningDialog& d) { d.close(); }, false, None, false},
        {"countdown", Explicit,
         [&](TeQmvWarningDialog& d) {
             // The same 122.2 seconds that confirm an ordinary message. Here they close the
             // question with no answer, and WarningTimedOut is set.
             clock.advanceMs(122200);
             d.Timer1Timer();
         },
         false, None, true},
        {"another window", Explicit,
         [&](TeQmvWarningDialog& d) {
             d.activateWindow();
             QApplication::processEvents();
             other.show();
             // Shown just before, so it has a window handle to pass; it is hidden again afterwards
             // because the widget is shared by the cases.
             emit qApp->focusWindowChanged(other.windowHandle());
             other.hide();
         },
         false, None, true},
        {"click on Tak", Explicit, [](TeQmvWarningDialog& d) { d.bOK->click(); }, false, Yes, false},
        {"click on Nie", Explicit, [](TeQmvWarningDialog& d) { d.bAnuluj->click(); }, false, No, false},
        {"Alt+T", Explicit,
         [&](TeQmvWarningDialog& d) {
             // The letter comes from the ampersand in the caption: "&Tak" answers to Alt+T, "&Nie"
             // to Alt+N.
             key(d, nullptr, Qt::Key_T, Qt::AltModifier);
             untilClosed(d);
         },
         false, Yes, false},
        {"Alt+N", Explicit,
         [&](TeQmvWarningDialog& d) {
             key(d, nullptr, Qt::Key_N, Qt::AltModifier);
             untilClosed(d);
         },
         false, No, false},
        {"Enter", Destructive, [&](TeQmvWarningDialog& d) { key(d, nullptr, Qt::Key_Enter); }, false, No, false},
        {"Return", Destructive, [&](TeQmvWarningDialog& d) { key(d, nullptr, Qt::Key_Return); }, false, No, false},
        {"click on Tak", Destructive, [](TeQmvWarningDialog& d) { d.bOK->click(); }, false, Yes, false},
    };
    bool pictured = false;
    for (const Case& c : cases) {
        // The kind is part of the trace because "Enter", "Return" and "click on Tak" each appear
        // under both kinds.
        SCOPED_TRACE(std::string(c.kind == Explicit ? "explicit: " : "destructive: ") + c.what);
        script = [&](TeQmvWarningDialog& d) {
            EXPECT_EQ(d.bOK->Caption(), QStringLiteral("&Tak"));
            EXPECT_EQ(d.bAnuluj->Caption(), QStringLiteral("&Nie"));
            EXPECT_TRUE(d.bAnuluj->isVisible());
            if (c.kind == Explicit) {
                // No default button, none drawn as one, and the focus on neither.
                EXPECT_FALSE(d.bOK->isDefault());
                EXPECT_FALSE(d.bAnuluj->isDefault());
                EXPECT_FALSE(d.bOK->font().bold());
                EXPECT_FALSE(d.bAnuluj->font().bold());
                EXPECT_FALSE(d.bOK->hasFocus());
                EXPECT_FALSE(d.bAnuluj->hasFocus());
                // Pictures are taken in the first explicit case only. The click on the countdown
                // text stops that dialog's countdown, so the first row must be one that does not
                // rely on it; "Enter" does not, while "countdown" placed first would never expire.
                if (!pictured) {
                    pictured = true;
                    clock.advanceMs(61000);
                    d.Timer1Timer();
                    EXPECT_EQ(d.Gauge1->toolTip(), QStringLiteral("Ten wskaźnik pokazuje, za kiedy okienko zamknie "
                                                                  "się samo bez odpowiedzi."));
                    SavePicture(d, "warning-explicit-answer.png");
                    QTest::mouseClick(d.lbCzas, Qt::LeftButton);
                    EXPECT_EQ(d.lbCzas->text(), QStringLiteral("Naciśnij Tak lub Nie, aby zakończyć."));
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    SavePicture(d, "warning-explicit-answer-stopped.png");
                }
            }
            c.act(d);
            // Must be read before the script returns, as the runner then hides whatever is still
            // open.
            EXPECT_EQ(d.isVisible(), c.staysOpen);
        };
        const QString header = QStringLiteral("Ostatnich zmian w pliku a.dat nie udało się w nim zapisać: są w kopii "
                                              "awaryjnej. Czy przywrócić dane z tej kopii?");
        const QString body = QStringLiteral("Jeśli odpowiesz Nie, kopia zostanie usunięta.");
        Answer got;
        if (c.kind == Explicit) {
            const TExplicitAnswer a = ShowWarningPartsExplicit(header, body);
            // Whatever is neither Yes nor No becomes None, so a dialog that the runner had to hide
            // must not be reported as a No.
            got = a == TExplicitAnswer::Yes ? Yes : a == TExplicitAnswer::No ? No : None;
        } else {
            got = ShowWarningPartsDestructive(header, body) ? Yes : No;
        }
        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(WarningTimedOut, c.timedOut);
    }
    // One modal run for each case: a question left without an answer is not asked again by the
    // routine itself.
    EXPECT_EQ(runs, int(std::size(cases)));
}
