/*
 * Tests the logic behind the warning dialog without opening a window. A WarningRequest goes into a
 * TWarningDialogModel, whose constructor settles icon, label and buttons. Show starts the
 * countdown, Tick is given the current time in milliseconds and returns true when the dialog has
 * to close, and Result with TimedOut then tells how it ended. Because time is passed in as a
 * number, two minutes go by in a few calls. A countdown that runs out also leaves an entry in a
 * log file in the data folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "base/QmvWarningModel.h"
#include "common/QmvTestEnv.h"

namespace {

// The default of 122 seconds gives a running countdown; -1 asks for a dialog without one.
WarningRequest request(const QString& caption, const QString& header, const QString& body, int seconds = 122) {
    WarningRequest r;
    r.caption = caption;
    r.header = header;
    r.body = body;
    r.seconds = seconds;
    return r;
}

class WarningModel : public QmvTest {};

}  // namespace

// A "!" at either end of the header, or at the end of the caption, brings the stop icon. At the
// end it also hides Cancel; at the start it is stripped and Cancel stays, though a lone "!" is
// kept as the text. A header ending in "?" gets Tak and Nie, while a question in the body alone
// keeps OK and Anuluj. With a body, the header turns bold and the body follows, indented by three
// spaces. Line breaks become <br>, other control characters a space.
TEST_F(WarningModel, HeaderRulesDecideIconTextAndButtons) {
    struct Case {
        const char *caption, *header, *body;
        bool stop;
        const char* label;
        const char *ok, *cancel;
        bool cancelVisible;
    } cases[] = {
        {"Program", "Nie udało się zapisać!", "", true, "Nie udało się zapisać!", "&OK", "&Anuluj", false},
        {"Program", "!!Błąd zapisu", "plik: a.dat", true, "<b>Błąd zapisu</b><br>   plik: a.dat", "&OK", "&Anuluj", true},
        {"Program", "Zapisać zmiany?", "", false, "Zapisać zmiany?", "&Tak", "&Nie", true},
        {"Program", "Informacja", "Czy wiesz, że...?", false, "<b>Informacja</b><br>   Czy wiesz, że...?", "&OK", "&Anuluj",
         true},
        {"Dzień dobry!", "Miłego dnia", "", true, "Miłego dnia", "&OK", "&Anuluj", false},
        {"Program", "!", "", true, "!", "&OK", "&Anuluj", false},
        {"Program", "!Usunąć?", "", true, "Usunąć?", "&Tak", "&Nie", true},
        {"Program", "a\tb", "c\r\nd\x01" "e", false, "<b>a b</b><br>   c<br>d e", "&OK", "&Anuluj", true},
    };
    for (const Case& c : cases) {
        const TWarningDialogModel m(request(QString::fromUtf8(c.caption), QString::fromUtf8(c.header), QString::fromUtf8(c.body)));
        EXPECT_EQ(m.StopVisible, c.stop) << c.header;
        EXPECT_EQ(m.LabelText, QString::fromUtf8(c.label)) << c.header;
        EXPECT_EQ(m.OkCaption, QString::fromUtf8(c.ok)) << c.header;
        EXPECT_EQ(m.CancelCaption, QString::fromUtf8(c.cancel)) << c.header;
        EXPECT_EQ(m.CancelVisible, c.cancelVisible) << c.header;
        EXPECT_EQ(m.Caption, QString::fromUtf8(c.caption));
    }
}

// A message that only informs has OK alone, a destructive question always its "Nie".
TEST_F(WarningModel, InformationHasNoCancelAndADestructiveQuestionAlwaysHasNie) {
    WarningRequest info = request("Program", "Wydruk zapisałem w pliku:", "/tmp/a.pdf");
    // This flag takes away the Cancel button that a header without marks otherwise gets, as the
    // "Informacja" case above shows.
    info.information = true;
    EXPECT_FALSE(TWarningDialogModel(info).CancelVisible);
    // The header has no question mark, so here the button depends on the flag and not on the
    // wording.
    WarningRequest destructive = request("Program", "Plik zostanie zastąpiony.", "");
    destructive.destructive = true;
    EXPECT_TRUE(TWarningDialogModel(destructive).CancelVisible);
}

TEST_F(WarningModel, CountdownClosesAsConfirmedAndLogs) {
    TWarningDialogModel m(request("Zapamietak Plus", "Przypomnienie", "Spotkanie o 12:30"));
    // Five ticks a second, 200 ms each: 122 * 5 = 610.
    EXPECT_EQ(m.Ticks, 610);
    const int64_t t0 = clock.monotonicMs();
    m.Show(t0);
    EXPECT_TRUE(m.TimerEnabled);
    // The seconds shown are the remaining ticks divided by 5 in whole numbers, plus 1: 610 / 5 + 1
    // = 123 before the first tick. At tick 187 it is 423 / 5 + 1 = 85, and at tick 610 it is 0 / 5
    // + 1 = 1, so the text never counts down to 0.
    EXPECT_EQ(m.CzasText, QStringLiteral("okienko zniknie za 123 sek.\r\n(możesz zamknąć je sam)"));
    EXPECT_FALSE(m.GaugeVisible);
    EXPECT_FALSE(m.StojVisible);
    EXPECT_FALSE(m.CzasVisible);

    // The gauge, the "?" button and the countdown label appear as the time passes.
    struct Step {
        int tick;
        bool czas, gauge;
        int seconds;
    } steps[] = {{186, false, false, 85}, {187, true, false, 85}, {216, true, false, 79},
                 {217, true, true, 79},   {609, true, true, 1},   {610, true, true, 1}};
    for (const Step& s : steps) {
        // The steps jump from 217 to 609, so the model must work out its tick from the time passed
        // in and not just from the number of calls.
        EXPECT_FALSE(m.Tick(t0 + s.tick * 200)) << s.tick;
        EXPECT_EQ(m.CzasVisible, s.czas) << s.tick;
        EXPECT_EQ(m.StojVisible, s.czas) << s.tick;
        EXPECT_EQ(m.GaugeVisible, s.gauge) << s.tick;
        EXPECT_EQ(m.CzasText, QStringLiteral("okienko zniknie za %1 sek.\r\n(możesz zamknąć je sam)").arg(s.seconds));
    }
    EXPECT_EQ(m.Result, mrNone);
    // The 611th tick, about 122.2 s after the dialog appeared.
    clock.advanceMs(122200);
    EXPECT_TRUE(m.Tick(t0 + 122200));
    EXPECT_EQ(m.Result, mrOK);
    EXPECT_TRUE(m.TimedOut);
    EXPECT_FALSE(m.TimerEnabled);

    // "!Stracone komunikaty.log" in the data folder, for people (UTF-8, LF): time stamp,
    // caption, label text, and an empty line after each entry.
    const QByteArray log = readFile(env->dataDir() + QStringLiteral("!Stracone komunikaty.log"));
    EXPECT_EQ(QString::fromUtf8(log),
              QStringLiteral("31-12-2001 12:02:02 - Zapamietak Plus: <b>Przypomnienie</b><br>   Spotkanie o 12:30\n\n"));
    // The program folder must stay free of the log.
    EXPECT_FALSE(QFileInfo::exists(env->programDir() + QStringLiteral("!Stracone komunikaty.log")));
}

TEST_F(WarningModel, TicksCountEvenWhenTheClockStands) {
    // One second is 5 ticks. With the time stuck at 0, five calls leave the dialog open and the
    // sixth closes it, so calls alone can also finish a countdown.
    TWarningDialogModel m(request("P", "Tekst", "", 1));
    m.Show(0);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(m.Tick(0)) << i;
    EXPECT_TRUE(m.Tick(0));
}

TEST_F(WarningModel, DestructiveQuestionTimesOutAsNo) {
    WarningRequest r = request("Kosztomierz", "Usunąć wszystkie raporty?", "");
    r.destructive = true;
    TWarningDialogModel m(r);
    m.Show(0);
    // One call with a late enough time is sufficient; the ticks in between need not arrive. For a
    // destructive question the unattended end is Cancel, so nothing is removed without a yes.
    EXPECT_TRUE(m.Tick(122200));
    EXPECT_EQ(m.Result, mrCancel);
    EXPECT_TRUE(m.TimedOut);

    TWarningDialogModel d(r);
    d.Show(0);
    // Losing the focus ends the dialog at once the way the countdown would, and TimedOut is set
    // although no time has passed.
    d.Deactivated();
    EXPECT_EQ(d.Result, mrCancel);
    EXPECT_TRUE(d.TimedOut);
    // An ordinary message closes as OK when another window takes the focus.
    TWarningDialogModel o(request("P", "Informacja", ""));
    o.Show(0);
    o.Deactivated();
    EXPECT_EQ(o.Result, mrOK);
}

TEST_F(WarningModel, NoCountdownAndStoppedCountdownWait) {
    TWarningDialogModel m(request("P", "Czekam", "", -1));
    // A negative number of seconds leaves the timer off, and a Tick with a very late time changes
    // nothing. The "?" button and the label are visible from the start, since no countdown will
    // bring them up.
    EXPECT_EQ(m.Ticks, -1);
    m.Show(0);
    EXPECT_FALSE(m.TimerEnabled);
    EXPECT_FALSE(m.Tick(1000000));
    EXPECT_FALSE(m.GaugeVisible);
    EXPECT_TRUE(m.StojVisible);
    EXPECT_TRUE(m.CzasVisible);
    EXPECT_EQ(m.CzasText, QStringLiteral("Naciśnij OK lub Anuluj, aby zakończyć."));

    TWarningDialogModel s(request("P", "Tekst", ""));
    s.Show(0);
    // 100000 ms is tick 500, past the 217 at which the gauge appears, so Stop has something to
    // hide.
    EXPECT_FALSE(s.Tick(100000));
    EXPECT_TRUE(s.GaugeVisible);
    // Stop is final: later ticks neither close the dialog nor set a result. Unlike the dialog
    // without a countdown, it also hides the "?" button.
    s.Stop();
    EXPECT_FALSE(s.TimerEnabled);
    EXPECT_FALSE(s.GaugeVisible);
    EXPECT_FALSE(s.StojVisible);
    EXPECT_EQ(s.CzasText, QStringLiteral("Naciśnij OK lub Anuluj, aby zakończyć."));
    EXPECT_FALSE(s.Tick(1000000));
    EXPECT_EQ(s.Result, mrNone);
}

// Two texts must follow the buttons on show. The instruction names both, and the gauge hint names
// the one the countdown would press: Nie for a destructive question, otherwise Tak or OK.
TEST_F(WarningModel, TheStoppedCountdownAndTheGaugeNameTheButtonsShown) {
    struct Case {
        const char* header;
        bool destructive;
        const char *press, *button;
    } cases[] = {
        {"Zapisać zmiany?", false, "Naciśnij Tak lub Nie, aby zakończyć.", "Tak"},
        {"Czy usunąć ten wpis?", true, "Naciśnij Tak lub Nie, aby zakończyć.", "Nie"},
        {"Informacja", false, "Naciśnij OK lub Anuluj, aby zakończyć.", "OK"},
    };
    for (const Case& c : cases) {
        // With -1 the instruction is in place right after construction; the second model below
        // reaches the same text by way of Stop.
        WarningRequest r = request("P", QString::fromUtf8(c.header), "treść", -1);
        r.destructive = c.destructive;
        TWarningDialogModel m(r);
        EXPECT_EQ(m.CzasText, QString::fromUtf8(c.press)) << c.header;
        EXPECT_EQ(m.GaugeHint, QStringLiteral("Ten wskaźnik pokazuje, za kiedy okienko zamknie się samo tak, jakbyś "
                                              "nacisnął przycisk ") +
                                   QString::fromUtf8(c.button) + u'.')
            << c.header;
        TWarningDialogModel s(request("P", QString::fromUtf8(c.header), "treść"));
        s.Show(0);
        s.Stop();
        EXPECT_EQ(s.CzasText, QString::fromUtf8(c.press)) << c.header;
    }
}

TEST_F(WarningModel, ALogThatCannotBeWrittenDoesNotStopTheClose) {
    // Puts a folder, with another one inside it, where the log file belongs, so opening the log
    // for writing fails. That failure must not leave Tick or change the result.
    QDir().mkpath(env->dataDir() + QStringLiteral("!Stracone komunikaty.log/zajete"));
    TWarningDialogModel m(request("P", "Tekst", ""));
    m.Show(0);
    EXPECT_TRUE(m.Tick(122200));
    EXPECT_EQ(m.Result, mrOK);
    EXPECT_TRUE(m.TimedOut);
}

// How each kind of question ends when nobody answers it, and what its gauge promises: a
// question that needs an explicit answer has Tak and Nie whatever its header, and ends
// unanswered (Cancel), never as one of its buttons.
TEST_F(WarningModel, AQuestionNeedingAnExplicitAnswerEndsUnanswered) {
    const QString hint = QStringLiteral("Ten wskaźnik pokazuje, za kiedy okienko zamknie się samo tak, jakbyś nacisnął "
                                        "przycisk %1.");
    struct Case {
        const char* header;
        bool destructive, explicitAnswer;
        const char *ok, *cancel;
        int result;
        QString gaugeHint;
    } cases[] = {
        {"Zapisać zmiany?", false, false, "&Tak", "&Nie", mrOK, hint.arg("Tak")},
        {"Czy usunąć ten wpis?", true, false, "&Tak", "&Nie", mrCancel, hint.arg("Nie")},
        {"Czy przywrócić dane z tej kopii?", false, true, "&Tak", "&Nie", mrCancel,
         QStringLiteral("Ten wskaźnik pokazuje, za kiedy okienko zamknie się samo bez odpowiedzi.")},
        {"Kopia awaryjna pliku a.dat", true, true, "&Tak", "&Nie", mrCancel,
         QStringLiteral("Ten wskaźnik pokazuje, za kiedy okienko zamknie się samo bez odpowiedzi.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        WarningRequest r = request("P", QString::fromUtf8(c.header), "treść");
        r.destructive = c.destructive;
        r.explicitAnswer = c.explicitAnswer;
        TWarningDialogModel countdown(r);
        EXPECT_EQ(countdown.Explicit, c.explicitAnswer);
        EXPECT_EQ(countdown.OkCaption, QString::fromUtf8(c.ok));
        EXPECT_EQ(countdown.CancelCaption, QString::fromUtf8(c.cancel));
        EXPECT_TRUE(countdown.CancelVisible);
        EXPECT_EQ(countdown.PressText, QStringLiteral("Naciśnij Tak lub Nie, aby zakończyć."));
        EXPECT_EQ(countdown.GaugeHint, c.gaugeHint);
        countdown.Show(0);
        EXPECT_TRUE(countdown.Tick(122200));
        EXPECT_EQ(countdown.Result, c.result);
        EXPECT_TRUE(countdown.TimedOut);

        // A second model for the same request, because the first is already closed. Losing the
        // focus has to give the same result as running out of time.
        TWarningDialogModel focus(r);
        focus.Show(0);
        focus.Deactivated();
        EXPECT_EQ(focus.Result, c.result);
        EXPECT_TRUE(focus.TimedOut);
    }
}
