// The entry editor and the month calendar, driven offscreen.
#include <gtest/gtest.h>

#include "common/KolejnoscKlikniecia.h"
#include "common/KlawiszeLiczb.h"
#include "common/QmvTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "TerminarzFixture.h"
#include "base/DsystemDates.h"
#include "base/QmvError.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/QmvPickDialog.h"
#include "platform/QmvUrlOpener.h"
#include "scheduler/MonthCal.h"
#include "scheduler/Telefonia.h"
#include "scheduler/edycjanotatki.h"

using namespace zapamietak;

namespace {

// 2002-01-03, a Thursday.
const TDateTime kDzien = EncodeDate(2002, 1, 3);

// Drives dialogs without a modal loop. SetUp installs a runner that shows the dialog, hands it to
// the test's callback and gives the callback's result back as the dialog's answer. A test
// therefore sets onEditor or onOther first and then calls NowyWpis or EdytujWpis, which return
// once the callback is done.
class EdycjaNotatkiTest : public TerminarzTest {
protected:
    void SetUp() override {
        TerminarzTest::SetUp();
        // Each test starts with an empty list and a file path of its own under the test's data
        // directory; whether that file exists later tells if anything was saved.
        Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        Terminarz().PlikTerminarza = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
        clock.set(kDzien + EncodeTime(10, 0, 0, 0));
        m_oldRunner = SetModalRunner([this](QDialog& d) {
            // The dialog is really shown, since focus, key presses and isVisible() depend on it.
            d.show();
            int r = mrCancel;
            // The editor and the dialogs opened from it go to different callbacks. With no
            // callback set the answer is cancel, so a dialog nobody expected cannot hang the run.
            if (auto* f = dynamic_cast<TeNotatka*>(&d))
                r = onEditor ? onEditor(*f) : mrCancel;
            else if (onOther)
                r = onOther(d);
            d.hide();
            return r;
        });
    }
    void TearDown() override {
        // These hooks outlive the test, and the functions put in them refer to the fixture or to
        // locals of the test body, so they are taken out before the next test.
        SetModalRunner(m_oldRunner);
        SetTelefonOpener(nullptr);
        SetUrlOpener(nullptr);
        ZrodlaNotatki() = {};
        TerminarzTest::TearDown();
    }

    // Types text one key at a time (keyClicks stops at Polish letters).
    static void type(QWidget* w, const QString& text) {
        // toLatin1 gives 0 for a letter outside Latin-1, such as ł, and an x is typed in its
        // place. Text whose exact letters matter is set with setEditText or setText instead.
        for (QChar c : text) QTest::keyClick(w, c.toLatin1() ? c.toLatin1() : 'x');
    }

    // Gets the editor while it is shown; the value it returns becomes the result of the modal
    // call, whatever the dialog's own result is. Tests that press a button therefore return
    // f.result().
    std::function<int(TeNotatka&)> onEditor;
    std::function<int(QDialog&)> onOther;

private:
    ModalRunner m_oldRunner;
};

TEST_F(EdycjaNotatkiTest, ANewTaskFromThePlanStartsAtMidnightAndIsStoredSortedAndSaved) {
    // At 18:00, so a new entry for 9:59 has to be put in front of it, not appended.
    auto* later = add(rwZadanie, kDzien + 0.75);
    // The checks below sit in a callback; this flag proves that it ran.
    bool looked = false;
    onEditor = [&](TeNotatka& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Notatka"));
        // The list index is compared with the kind itself, so the order of the items has to follow
        // the values of the enumeration.
        EXPECT_EQ(f.cbRodzaj->ItemIndex(), rwZadanie);
        // The kind stands apart from its description.
        EXPECT_EQ(f.cbRodzaj->ItemText(rwZadanie), QStringLiteral("<b>zadanie</b> plany i wykonane zadania"));
        EXPECT_EQ(f.ceCzas->text(), QStringLiteral("00:00"));
        EXPECT_EQ(f.ceKoniec->text(), QStringLiteral("00:00"));
        EXPECT_EQ(f.deData->Date(), kDzien);
        // A task: time boxes white, the amount in the form's colour.
        EXPECT_EQ(f.ceCzas->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_NE(f.ceKwota->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_TRUE(f.lbDzisiaj->Text().contains(QStringLiteral("dzień roboczy"))) << f.lbDzisiaj->Text().toStdString();
        // 959 is taken as 9:59.
        f.ceCzas->setFocus();
        f.ceCzas->selectAll();
        // Times in these boxes are numbers of the form hours * 100 + minutes, so 959 is both what
        // is typed and the value expected.
        type(f.ceCzas, QStringLiteral("959"));
        EXPECT_TRUE(f.ceCzas->TakeValue());
        EXPECT_EQ(f.ceCzas->value(), 959);
        f.ceCzasTrwania->setValue(130);
        // 9:59 and a duration of 1:30 end at 11:29. The end box follows the duration at once,
        // before OK.
        EXPECT_EQ(f.ceKoniec->text(), QStringLiteral("11:29"));
        f.cbCo->setEditText(QStringLiteral("Zebranie zarządu"));
        f.cbPrzypomnij->setChecked(true);
        SavePicture(f, QStringLiteral("notatka-nowe-zadanie.png"));
        looked = true;
        f.bOKClick();
        return f.result();
    };
    ASSERT_TRUE(NowyWpis(rwZadanie, kDzien));
    ASSERT_TRUE(looked);
    ASSERT_EQ(Terminarz().ListaTerminarza->Count(), 2);
    // The list is in order of time after OK: the new entry stands first and the one of 18:00 has
    // moved to index 1.
    auto* nowy = Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0);
    EXPECT_EQ(Terminarz().ListaTerminarza->Items(1), later);
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", nowy->DataCzas()), QStringLiteral("2002-01-03 09:59"));
    EXPECT_EQ(CzasNaGGMM(nowy->CzasTrwania()), 130);
    EXPECT_EQ(nowy->Co(), QStringLiteral("Zebranie zarządu"));
    EXPECT_TRUE(nowy->Przypomnij());
    EXPECT_TRUE(QFile::exists(Terminarz().PlikTerminarza));
}

TEST_F(EdycjaNotatkiTest, ATimeThatIsNoneIsRefusedAndTheOldOneKept) {
    auto* w = add(rwZadanie, kDzien + EncodeTime(8, 30, 0, 0));
    const QString powod =
        QStringLiteral("!W polu „Godzina” wpisz czas od 00:00 do 23:59 (minuty od 00 do 59), na przykład 830 dla 8:30.");
    onEditor = [&](TeNotatka& f) {
        EXPECT_EQ(f.ceCzas->text(), QStringLiteral("08:30"));
        // Leaving the box: told, and the time it had before the typing is back.
        for (const char* zly : {"25:99", "2400", "1275", "975"}) {
            // The four texts fail in different ways: hours and minutes both too large, 24 hours,
            // and 75 minutes after a two-digit and a one-digit hour.
            f.ceCzas->setFocus();
            f.ceCzas->selectAll();
            type(f.ceCzas, QString::fromLatin1(zly));
            // Sent by hand, so the check made on leaving the box runs without the focus having to
            // move to another one.
            QFocusEvent wyjscie(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(f.ceCzas, &wyjscie);
            EXPECT_EQ(f.ceCzas->value(), 830) << zly;
            EXPECT_EQ(f.ceCzas->text(), QStringLiteral("08:30")) << zly;
            // The old value is back as soon as the event returns; the message is looked for only
            // after pending events have run, which allows for one shown later.
            QApplication::processEvents();
            EXPECT_EQ(warnings.lastText(), powod) << zly;
        }
        // OK with a time that is none typed: told, the window stays, nothing is saved.
        warnings.clear();
        // This time the box is not left, so OK itself has to take the typed text and refuse it.
        f.ceCzas->selectAll();
        type(f.ceCzas, QStringLiteral("25:99"));
        f.bOKClick();
        // Still 0, the value before any button has closed the dialog.
        EXPECT_EQ(f.result(), 0);
        EXPECT_EQ(warnings.texts(), QStringList{powod});
        EXPECT_EQ(f.ceCzas->text(), QStringLiteral("08:30"));
        f.ceCzas->selectAll();
        // The latest time allowed; after a refusal the same window must still accept a good value.
        type(f.ceCzas, QStringLiteral("2359"));
        f.bOKClick();
        return f.result();
    };
    ASSERT_TRUE(EdytujWpis(w));
    EXPECT_EQ(FormatDateTime(u"hh:nn", w->DataCzas()), QStringLiteral("23:59"));
}

// A time or a duration refused, then OK before the box is left (Enter, a shortcut), with the
// mouse (its press leaves the box) or while the refusal is open: one message, the window
// open, the entry as it was and no file written.
TEST_F(EdycjaNotatkiTest, ARefusedTimeKeepsTheWindowOpenWhicheverComesFirst) {
    auto* w = add(rwZadanie, kDzien + EncodeTime(8, 30, 0, 0));
    w->SetCzasTrwania(EncodeTime(1, 30, 0, 0));
    const QString powod = QStringLiteral("wpisz czas od 00:00 do 23:59 (minuty od 00 do 59), na przykład 830 dla 8:30.");
    onEditor = [&](TeNotatka& f) {
        // Focus changes are delivered to an active window, and the orders tried below depend on
        // the box really gaining and losing the focus.
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // Each box comes with the name the message must give for it. Both use the same kind of
        // edit, so one loop serves for the two.
        for (auto [pole, nazwa] : {std::pair{f.ceCzas, "Godzina"}, std::pair{f.ceCzasTrwania, "Czas trwania"}}) {
            // Read once, before anything is typed; after every order of events the box must hold
            // this value again.
            const int przed = pole->value();
            for (Kolejnosc k : WszystkieKolejnosci) {
                SCOPED_TRACE(NazwaKolejnosci(k));
                // 2575 is wrong in its hours and in its minutes, yet one message is expected.
                EXPECT_TRUE(WpiszIKliknij(pole, QStringLiteral("2575"), f.bOK, k, warnings));
                EXPECT_EQ(warnings.texts(),
                          QStringList{QStringLiteral("!W polu „%1” ").arg(QString::fromUtf8(nazwa)) + powod});
                // Leaving the box and pressing OK both check the text; this makes sure that they
                // never have two messages open at the same time.
                EXPECT_EQ(warnings.mostOpen, 1);
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(f.result(), 0);
                // The focus is back in the refused box, so the user can correct it at once.
                EXPECT_TRUE(pole->hasFocus());
                EXPECT_EQ(pole->value(), przed);
            }
        }
        f.bOK->setFocus();
        SavePicture(f, QStringLiteral("notatka-odmowa.png"));
        return int(mrCancel);
    };
    EXPECT_FALSE(EdytujWpis(w));
    EXPECT_EQ(FormatDateTime(u"hh:nn", w->DataCzas()), QStringLiteral("08:30"));
    EXPECT_EQ(CzasNaGGMM(w->CzasTrwania()), 130);
    EXPECT_FALSE(QFile::exists(Terminarz().PlikTerminarza));
}

// "Anuluj" closes the editor at the first click of the mouse (its press, the events between,
// its release) whatever is typed; reached by Tab, Enter on it closes it too, not OK. Nothing
// is told, the entry stays as it was and no file is written.
TEST_F(EdycjaNotatkiTest, AnulujClosesTheEditorAtTheFirstClickWhateverIsTyped) {
    // A cash entry, so the amount box is in use along with the two time boxes. The amount 125000
    // is 12,50 zł.
    auto* w = add(rwKasa, kDzien + EncodeTime(8, 30, 0, 0));
    w->SetCzasTrwania(EncodeTime(1, 30, 0, 0));
    w->SetKwota(125000);
    // For each box, a way to reach it in the open editor, a text it would refuse (for the mouse)
    // and one it would accept (for the keyboard). The amount has no refused text here, so its
    // mouse pass is skipped.
    const struct {
        const char* nazwa;
        QWidget* (*pole)(TeNotatka&);
        const char *zle, *dobre;
    } pola[] = {
        {"ceCzas", [](TeNotatka& f) -> QWidget* { return f.ceCzas; }, "2575", "745"},
        {"ceCzasTrwania", [](TeNotatka& f) -> QWidget* { return f.ceCzasTrwania; }, "199", "45"},
        {"ceKwota", [](TeNotatka& f) -> QWidget* { return f.ceKwota; }, "", "99,5"},
    };
    for (const auto& p : pola) {
        // The mouse pass types a bad text, which must not raise a message on the way to "Anuluj".
        // The keyboard pass types a good one, which leaving the box accepts but which must not
        // reach the entry.
        for (const bool mysz : {true, false}) {
            if (mysz && !*p.zle) continue;
            SCOPED_TRACE(std::string(p.nazwa) + (mysz ? ", mysz" : ", Tab i Enter"));
            warnings.clear();
            onEditor = [&](TeNotatka& f) {
                f.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
                QWidget* pole = p.pole(f);
                pole->setFocus(Qt::TabFocusReason);
                // Called by name because the boxes are held as plain QWidget pointers, which have
                // no selectAll of their own.
                QMetaObject::invokeMethod(pole, "selectAll");
                type(pole, QString::fromLatin1(mysz ? p.zle : p.dobre));
                if (mysz) {
                    // The press takes the focus from the box. Running the events before the
                    // release gives a message posted by that change its chance to appear; one
                    // opening here would swallow the click.
                    QTest::mousePress(f.bAnuluj, Qt::LeftButton);
                    QApplication::processEvents();
                    QTest::mouseRelease(f.bAnuluj, Qt::LeftButton);
                } else {
                    f.bAnuluj->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(f.bAnuluj, Qt::Key_Return);
                }
                QApplication::processEvents();
                // The runner has not hidden the dialog yet, so it is the button that closed it.
                EXPECT_FALSE(f.isVisible());
                return f.result();
            };
            EXPECT_FALSE(EdytujWpis(w));
            QApplication::processEvents();
            EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
            EXPECT_EQ(FormatDateTime(u"hh:nn", w->DataCzas()), QStringLiteral("08:30"));
            EXPECT_EQ(CzasNaGGMM(w->CzasTrwania()), 130);
            EXPECT_EQ(w->Kwota(), 125000);
            EXPECT_FALSE(QFile::exists(Terminarz().PlikTerminarza));
        }
    }
}

// Every time and money edit of the editor keeps "-3" and letters on view while they are typed,
// then refuses them once, naming its field, the value kept.
TEST_F(EdycjaNotatkiTest, NoKeyTypedInANumberIsDroppedSilently) {
    auto* w = add(rwKasa, kDzien + EncodeTime(8, 30, 0, 0));
    w->SetKwota(125000);
    onEditor = [&](TeNotatka& f) {
        // At least three boxes must have been tried: time, duration and amount. A helper that
        // found none would otherwise pass without checking anything.
        EXPECT_GE(SprawdzKlawiszeLiczbOkna(f, warnings), 3);
        SprawdzLiczbyDoOdczytu(f);  // the end time, where shown
        return int(mrCancel);
    };
    EXPECT_FALSE(EdytujWpis(w));
    EXPECT_EQ(FormatDateTime(u"hh:nn", w->DataCzas()), QStringLiteral("08:30"));
    EXPECT_EQ(w->Kwota(), 125000);
}

TEST_F(EdycjaNotatkiTest, ACancelledNewEntryLeavesTheListAndItsFileAlone) {
    add(rwNotatka, kDzien);
    onEditor = [](TeNotatka& f) {
        f.cbCo->setEditText(QStringLiteral("nic"));
        return int(mrCancel);
    };
    // A zero date stands for no day given.
    EXPECT_FALSE(NowyWpis(rwNotatka, 0));
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 1);
    // add() writes no file itself, so one found here would come from the cancelled editor.
    EXPECT_FALSE(QFile::exists(Terminarz().PlikTerminarza));
}

TEST_F(EdycjaNotatkiTest, EditingAnEntryToAnEarlierTimeMovesItUpAndCancelChangesNothing) {
    auto* first = add(rwZadanie, kDzien + EncodeTime(9, 0, 0, 0));
    auto* second = add(rwZadanie, kDzien + EncodeTime(12, 0, 0, 0));
    second->SetCo(QStringLiteral("drugi"));
    onEditor = [](TeNotatka& f) {
        EXPECT_EQ(f.ceCzas->value(), 1200);
        EXPECT_EQ(f.cbCo->currentText(), QStringLiteral("drugi"));
        // Changes the box alone; the entry takes over the values on OK, and here the answer is
        // cancel.
        f.ceCzas->setValue(800);
        f.cbCo->setEditText(QStringLiteral("zmieniony"));
        return int(mrCancel);
    };
    EXPECT_FALSE(EdytujWpis(second));
    EXPECT_EQ(second->Co(), QStringLiteral("drugi"));
    EXPECT_EQ(Terminarz().ListaTerminarza->Items(1), second);

    onEditor = [](TeNotatka& f) {
        // 8:00 comes before the 9:00 of the first entry, so OK has to sort the list again.
        f.ceCzas->setValue(800);
        f.bOKClick();
        return f.result();
    };
    EXPECT_TRUE(EdytujWpis(second));
    // Pointers are compared: the entry is changed and moved in place, not replaced by a copy.
    EXPECT_EQ(Terminarz().ListaTerminarza->Items(0), second);
    EXPECT_EQ(Terminarz().ListaTerminarza->Items(1), first);
    EXPECT_TRUE(QFile::exists(Terminarz().PlikTerminarza));
}

// Values the window would refuse are held at their limits when stored directly: 975 becomes 9:59
// and a duration of 2400 becomes 23:00.
TEST_F(EdycjaNotatkiTest, StoredValuesAndTheEndBox) {
    TPolaNotatki p;
    p.Data = kDzien + 0.9;  // the day alone counts
    p.Czas = 975;
    p.CzasTrwania = 2400;
    p.Rodzaj = rwKasa;
    p.Kwota = 123457;
    TTerminarzItem w;
    PolaDoWpisu(p, w);
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", w.DataCzas()), QStringLiteral("2002-01-03 09:59"));
    EXPECT_EQ(CzasNaGGMM(w.CzasTrwania()), 2300);
    EXPECT_EQ(w.Kwota(), 123457);
    // The amount comes back from the entry unchanged, with all four decimals.
    EXPECT_EQ(PolaZWpisu(w).Kwota, 123457);
    // The end time wraps at midnight: 23:00 and 2:00 make 25:00, shown as 1:00. Minutes carry into
    // hours, so 9:05 and 1:30 make 10:35.
    EXPECT_EQ(KoniecGGMM(2300, 200), 100);
    EXPECT_EQ(KoniecGGMM(905, 130), 1035);
    EXPECT_EQ(KoniecGGMM(0, 0), 0);
}

TEST_F(EdycjaNotatkiTest, TheAmountShowsTwoDecimalsAndKeepsTypedOnesToFourPlaces) {
    TeNotatka f;
    TCurrencyEdit& e = *f.ceKwota;
    // TMoney counts ten-thousandths, and the box shows two decimals: 12345678910 is 1 234 567,8910
    // and reads 1 234 567,89 zł.
    const struct {
        TMoney kwota;
        const char* tekst;
    } pokazane[] = {{12345678910, "1 234 567,89 zł"}, {1505000, "150,50 zł"}, {0, "0,00 zł"}, {-123000, "-12,30 zł"}};
    for (const auto& c : pokazane) {
        e.SetValue(c.kwota);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.tekst)) << c.kwota;
    }

    // Typed amounts are rounded to ten-thousandths with halves going to the even neighbour.
    // 12,345678 is 123456.78 of them and becomes 123457; -0,00015 is -1.5 and becomes -2. A point
    // is taken as well as a comma.
    const struct {
        const char* wpisane;
        TMoney kwota;
    } wpisane[] = {
        {"12,345678", 123457},
        {"-0,00005", 0},    // a half: to the even neighbour
        {"-0,00015", -2},
        {"0,000250001", 3},  // past the half
        {"1234,5", 12345000},
        {"-12.30", -123000},
    };
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);  // typed as a user does: with the focus
    QApplication::sendEvent(&e, &in);
    for (const auto& c : wpisane) {
        // Every case starts from 5 zł, so typing that had no effect would show up as 50000.
        e.SetValue(50000);
        e.clear();
        type(&e, QString::fromUtf8(c.wpisane));
        // Read while the focus is still in the box: the value follows the text as it is typed.
        EXPECT_EQ(e.Value(), c.kwota) << c.wpisane;
    }
    e.SetValue(50000);
    e.selectAll();
    type(&e, QStringLiteral("dwa"));  // no number: it stays on view, the value as it was
    EXPECT_EQ(e.text(), QStringLiteral("dwa"));
    EXPECT_EQ(e.Value(), 50000);
    EXPECT_FALSE(e.TakeValue());
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral("!W polu „Kwota” wpisz liczbę.")});
    // With the focus in the box the kept value comes back in its short form for typing, "5" and
    // not "5,00 zł".
    EXPECT_EQ(e.text(), QStringLiteral("5"));
    EXPECT_EQ(e.Value(), 50000);
}

TEST_F(EdycjaNotatkiTest, AmountTypedWithMoreDecimalsIsKeptToFourPlaces) {
    auto* w = add(rwKasa, kDzien);
    onEditor = [](TeNotatka& f) {
        EXPECT_EQ(f.ceKwota->palette().color(QPalette::Base), QColor(Qt::white));
        f.ceKwota->setFocus();
        f.ceKwota->selectAll();
        type(f.ceKwota, QStringLiteral("-1234,567891"));
        // OK is pressed with the focus still in the amount, so the typed text has to be taken
        // first: -1234,567891 is -12345678.91 ten-thousandths and is stored as -12345679.
        f.bOKClick();
        return f.result();
    };
    ASSERT_TRUE(EdytujWpis(w));
    EXPECT_EQ(w->Kwota(), -12345679);
}

TEST_F(EdycjaNotatkiTest, ChoosingAPartyFillsTheContactBoxesAndATypedNameEmptiesThem) {
    Terminarz().KontaktyTerminarza = std::make_unique<tQmvGenericLIst>();
    auto* jan = new tQmvItem;
    jan->Dane.Nazwa = QStringLiteral("Jan Kowalski");
    jan->Dane.Miasto = QStringLiteral("Kraków");
    jan->Dane.Email = QStringLiteral("jan@example.pl");
    jan->Dane.Telefon = QStringLiteral("12 345 67 89");
    jan->Dane.Faks = QStringLiteral("12 345 67 80");
    jan->Dane.WWW = QStringLiteral("www.example.pl");
    Terminarz().KontaktyTerminarza->Add(jan);
    auto* anna = new tQmvItem;
    anna->Dane.Nazwa = QStringLiteral("anna nowak");
    Terminarz().KontaktyTerminarza->Add(anna);
    // A dictionary line of the same name (any case) wins over the party; sorted.
    TStringList sklepy;
    sklepy.Add(QStringLiteral("Anna Nowak"));
    sklepy.Add(QStringLiteral("Bankomat"));
    // The source gives a dictionary for one kind and null for the others, which NazwyKto has to
    // take as nothing to add. The list stays the test's own.
    ZrodlaNotatki().Slownik = [&](TDataFileKind k) -> const TStringList* {
        return k == tts_Groszownik_Sklepy ? &sklepy : nullptr;
    };
    // Four names go in and three come out, because "anna nowak" gives way to the dictionary's
    // "Anna Nowak". The second member is the party, or null for a dictionary line.
    const auto names = NazwyKto();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].first, QStringLiteral("Anna Nowak"));
    EXPECT_EQ(names[0].second, nullptr);
    EXPECT_EQ(names[1].first, QStringLiteral("Bankomat"));
    EXPECT_EQ(names[2].second, jan);
    // The shared string list must be left unsorted and accepting duplicates, or its next user
    // would get its lines reordered or dropped.
    EXPECT_FALSE(TempStrings().Sorted());
    EXPECT_EQ(TempStrings().Duplicates(), dupAccept);

    auto* w = add(rwZadanie, kDzien);
    w->SetKto(QStringLiteral("ktoś"));
    w->SetGdzie(QStringLiteral("Biuro"));
    w->SetTelefon(QStringLiteral("999"));
    onEditor = [&](TeNotatka& f) {
        // Showing keeps the stored boxes.
        EXPECT_EQ(f.cbGdzie->currentText(), QStringLiteral("Biuro"));
        EXPECT_EQ(f.eTelefon->text(), QStringLiteral("999"));
        // Index 2 is Jan Kowalski, as the list checked above shows. Choosing a party overwrites
        // the boxes that were stored with the entry.
        f.cbKto->setCurrentIndex(2);
        EXPECT_EQ(f.cbGdzie->currentText(), QStringLiteral("Kraków"));
        EXPECT_EQ(f.eEmail->text(), QStringLiteral("jan@example.pl"));
        EXPECT_EQ(f.eTelefon->text(), QStringLiteral("12 345 67 89"));
        EXPECT_EQ(f.eFaks->text(), QStringLiteral("12 345 67 80"));
        EXPECT_EQ(f.eWWW->text(), QStringLiteral("www.example.pl"));
        SavePicture(f, QStringLiteral("notatka-kontakt.png"));
        // One letter short of a known name, so no party matches. The details must go, or they
        // would be stored with the wrong person.
        f.cbKto->setEditText(QStringLiteral("Jan Kowalsk"));
        EXPECT_EQ(f.cbGdzie->currentText(), QString());
        EXPECT_EQ(f.eEmail->text(), QString());
        EXPECT_EQ(f.eTelefon->text(), QString());
        EXPECT_EQ(f.eFaks->text(), QString());
        EXPECT_EQ(f.eWWW->text(), QString());
        // The party is chosen again to fill the boxes, so that the dictionary line after it has
        // something to empty.
        f.cbKto->setCurrentIndex(2);
        f.cbKto->setCurrentIndex(0);  // a dictionary line
        EXPECT_EQ(f.eTelefon->text(), QString());
        return int(mrCancel);
    };
    EdytujWpis(w);
}

TEST_F(EdycjaNotatkiTest, FixedTextsGoIntoCoFromEveryLabel) {
    TStringList podatki, zakupy;
    podatki.Add(QStringLiteral("VAT"));
    zakupy.Add(QStringLiteral("chleb"));
    zakupy.Add(QStringLiteral("VAT"));
    ZrodlaNotatki().Slownik = [&](TDataFileKind k) -> const TStringList* {
        if (k == tts_Tytuly_Platnosci_Podatkow) return &podatki;
        if (k == tts_Groszownik_Zakupy) return &zakupy;
        return nullptr;
    };
    // VAT stands in both dictionaries and is listed twice; repeats are kept.
    EXPECT_EQ(StaleTeksty(), (QStringList{QStringLiteral("chleb"), QStringLiteral("VAT"), QStringLiteral("VAT")}));

    QString caption;
    // Answers the pick dialog with its first line. Any other dialog is cancelled, and the title is
    // checked after the editor has closed.
    onOther = [&](QDialog& d) {
        caption = d.windowTitle();
        auto* form = dynamic_cast<TqmvSelectForm*>(&d);
        if (!form) return int(mrCancel);
        form->SelectList->SetItemIndex(0);
        return int(mrOK);
    };
    auto* w = add(rwNotatka, kDzien);
    w->SetCo(QStringLiteral("Kupić"));
    onEditor = [&](TeNotatka& f) {
        // The chosen text is added to cbCo after a space, not put in the box whose label was
        // clicked; the comment box stays empty.
        f.lbKomentarz->DoClick();
        EXPECT_EQ(f.cbCo->currentText(), QStringLiteral("Kupić chleb"));
        EXPECT_EQ(f.eKomentarz->text(), QString());
        f.lbGdzie->DoClick();
        EXPECT_EQ(f.cbCo->currentText(), QStringLiteral("Kupić chleb chleb"));
        return int(mrCancel);
    };
    EdytujWpis(w);
    EXPECT_EQ(caption, QStringLiteral("Stałe teksty ze słownika"));

    // No dictionaries: the stop warning, nothing inserted.
    ZrodlaNotatki().Slownik = nullptr;
    onEditor = [&](TeNotatka& f) {
        try {
            // Called directly, the handler throws. Clicked through the label further down, the
            // same error ends up as a message and the text is left alone.
            f.StalyTekstClick();
            ADD_FAILURE() << "no warning";
        } catch (const QmvError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("!Wszystkie słowniki są puste."));
        }
        f.lbCo->DoClick();
        EXPECT_EQ(f.cbCo->currentText(), QStringLiteral("Kupić"));
        return int(mrCancel);
    };
    EdytujWpis(w);
    EXPECT_EQ(warnings.lastText(), QStringLiteral("!Wszystkie słowniki są puste."));
    EXPECT_TRUE(warnings.shown.back().information);  // told, not asked: OK alone
}

TEST_F(EdycjaNotatkiTest, ContactButtonsDialMailAndOpenOnlySafeAddresses) {
    std::vector<QUrl> dialled, opened;
    // Both openers only note the address and report success, so the test starts no program.
    SetTelefonOpener([&](const QUrl& u) {
        dialled.push_back(u);
        return true;
    });
    SetUrlOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    auto* w = add(rwZadanie, kDzien);
    w->SetTelefon(QStringLiteral("+48 (12) 345-67-89"));
    w->SetWWW(QStringLiteral("www.example.pl"));
    w->SetEmail(QStringLiteral("jan@example.pl"));
    onEditor = [&](TeNotatka& f) {
        f.bTelefon->click();
        f.bWWW->click();
        f.bEmail->click();
        // An address with a question mark is refused, since in a mailto link what follows it would
        // be read as further fields, such as an attachment.
        f.eEmail->setText(QStringLiteral("x@y.pl?attach=/home/u/.ssh/id_rsa"));
        f.bEmail->click();
        f.eWWW->setText(QStringLiteral("file:///etc/passwd#http://"));
        f.bWWW->click();
        f.eWWW->setText(QStringLiteral("mailto:x@y.pl?attach=/home/u/.ssh/id_rsa"));  // the e-mail button's refusal holds here too
        f.bWWW->click();
        f.eTelefon->setText(QStringLiteral("12; rm -rf ~"));
        f.bTelefon->click();
        return int(mrCancel);
    };
    EdytujWpis(w);
    // One call and two openings: just the first click on each button got through, and none of the
    // four changed addresses reached an opener.
    ASSERT_EQ(dialled.size(), 1u);
    // Spaces, brackets and dashes are dropped from the number and the leading plus is kept.
    EXPECT_EQ(dialled[0].toString(), QStringLiteral("tel:+48123456789"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("http://www.example.pl"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("mailto:jan@example.pl"));

    // Without a digit there is nothing to dial, and the address comes back empty.
    EXPECT_TRUE(AdresTelefonu(QStringLiteral("abc")).isEmpty());
    EXPECT_TRUE(AdresTelefonu(QStringLiteral("--")).isEmpty());
    // The # has to be written as %23, because in a URL it would start a fragment and be lost from
    // the number.
    EXPECT_EQ(AdresTelefonu(QStringLiteral("*100#")).toString(), QStringLiteral("tel:*100%23"));
    // Spaces around the address are trimmed, but one with a line break inside is refused whole and
    // not cut at the break.
    EXPECT_EQ(AdresPocztyDoOtwarcia(QStringLiteral("  a@b.pl ")), QStringLiteral("a@b.pl"));
    EXPECT_EQ(AdresPocztyDoOtwarcia(QStringLiteral("a@b.pl\r\nBcc: c@d.pl")), QString());
    EXPECT_EQ(AdresPocztyDoOtwarcia(QStringLiteral("bez małpy")), QString());
}

// ---- the month calendar ----

class MonthCalTest : public QmvTest {};

TEST_F(MonthCalTest, DayStateRequestsClampTheDayToEachMonth) {
    const auto d = DatyStanowDni(EncodeDate(2001, 1, 29), 3);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0], EncodeDate(2001, 1, 29));
    // February 2001 has 28 days, so the 29th becomes the 28th. March has the 29th again: the day
    // is worked out from the starting date, not from the month before.
    EXPECT_EQ(d[1], EncodeDate(2001, 2, 28));
    EXPECT_EQ(d[2], EncodeDate(2001, 3, 29));
    const auto y = DatyStanowDni(EncodeDate(2001, 11, 30), 3);
    EXPECT_EQ(y[2], EncodeDate(2002, 1, 30));
    // The first day of the month before, whose last days can also be on view in the grid.
    EXPECT_EQ(PoczatekStanowDni(EncodeDate(2002, 1, 17)), EncodeDate(2001, 12, 1));
}

TEST_F(MonthCalTest, PropertiesSelectionAndBusyDays) {
    clock.set(EncodeDate(2002, 1, 3) + 0.5);
    TMonthCalendar cal;
    std::vector<TDateTime> asked;
    // Called once for each month on view. Bit n of the mask stands for day n + 1, so bit 9 marks
    // the 10th; the mask for January alone has bits set.
    cal.OnSetDayState = [&](TMonthCalendar*, TDateTime dt, int& mask) {
        asked.push_back(dt);
        mask = dt == EncodeDate(2002, 1, 1) ? (1 << 9) | (1 << 20) : 0;  // 10th and 21st
    };
    EXPECT_EQ(cal.Date(), EncodeDate(2002, 1, 3));
    cal.RequestDayStates();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], EncodeDate(2001, 12, 1));
    EXPECT_TRUE(cal.DayBold(EncodeDate(2002, 1, 10)));
    EXPECT_FALSE(cal.DayBold(EncodeDate(2002, 1, 11)));
    cal.show();
    SavePicture(cal, QStringLiteral("kalendarz.png"));

    // The today line goes and comes without a new widget.
    QLabel* today = cal.TodayLine();
    EXPECT_TRUE(today->isVisible());
    EXPECT_EQ(today->text(), QStringLiteral("Dzisiaj: 3-01-2002"));
    cal.SetNotoday(true);
    EXPECT_FALSE(today->isVisible());
    EXPECT_EQ(cal.TodayLine(), today);

    // MaxSelCount only with multi-selection.
    cal.SetMaxSelCount(3);
    // The call was ignored and the count stays at 7, the value it had before.
    EXPECT_EQ(cal.MaxSelCount(), 7);
    cal.SetMultiSelect(true);
    cal.SetMaxSelCount(3);
    EXPECT_EQ(cal.MaxSelCount(), 3);

    cal.SetFirstDayOfWeek(6);
    EXPECT_EQ(cal.FirstDayOfWeek(), 6);
    // Days of the week run from 0 to 6; 7 is ignored and the earlier setting stays.
    cal.SetFirstDayOfWeek(7);
    EXPECT_EQ(cal.FirstDayOfWeek(), 6);

    // A range that excludes a date refuses it.
    cal.SetMinDate(EncodeDate(2002, 1, 1));
    cal.SetDate(EncodeDate(2001, 12, 24));
    EXPECT_EQ(cal.Date(), EncodeDate(2002, 1, 3));
    // This maximum lies before the minimum and before the current date, so it is not taken and
    // MaxDate stays at 0, as when none is set.
    cal.SetMaxDate(EncodeDate(2001, 12, 31));
    EXPECT_EQ(cal.MaxDate(), 0.0);

    // Moving the selection fires OnSelChange only; a click fires OnSelect and moves Date.
    int selChange = 0, select = 0;
    TDateTime picked = 0;
    cal.OnSelChange = [&](TMonthCalendar*, TDateTime, TDateTime) { ++selChange; };
    cal.OnSelect = [&](TMonthCalendar*, TDateTime a, TDateTime) {
        ++select;
        picked = a;
    };
    // Moves the selection in the grid without a click. SelStart follows it, while Date stays on
    // the 3rd until a day is clicked.
    cal.Grid()->setSelectedDate(QDate(2002, 1, 4));
    EXPECT_EQ(selChange, 1);
    EXPECT_EQ(select, 0);
    EXPECT_EQ(cal.SelStart(), EncodeDate(2002, 1, 4));
    EXPECT_EQ(cal.Date(), EncodeDate(2002, 1, 3));
    // Paging to the next month asks for its day states.
    asked.clear();
    cal.Grid()->showNextMonth();
    ASSERT_EQ(asked.size(), 3u);
    // February is on view now, so the requests start one month earlier, on 1 January.
    EXPECT_EQ(asked[0], EncodeDate(2002, 1, 1));
    EXPECT_EQ(cal.Date(), EncodeDate(2002, 1, 3));
    // The signal is sent directly in place of a mouse click on the 21st.
    emit cal.Grid()->clicked(QDate(2002, 1, 21));
    EXPECT_EQ(select, 1);
    EXPECT_EQ(picked, EncodeDate(2002, 1, 21));
    EXPECT_EQ(cal.Date(), EncodeDate(2002, 1, 21));
}

TEST_F(MonthCalTest, ColoursAssignFromAnotherSetOnly) {
    TMonthCalendar a, b;
    // Two colours are changed first; two fresh calendars would have equal colours even if nothing
    // were copied.
    b.CalColors()->SetTitleBackColor(TColor(6851939));
    b.CalColors()->SetTrailingTextColor(clSilver);
    a.SetCalColors(b.CalColors());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.CalColors()->Color(i), b.CalColors()->Color(i)) << i;
    // Null is no set of colours to copy from and raises a conversion error.
    EXPECT_THROW(a.CalColors()->Assign(nullptr), EConvertError);
}

}  // namespace
