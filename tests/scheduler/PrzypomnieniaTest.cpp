// The road of one reminder, walked with a fake clock, a scripted reminder dialog and a
// recording sound.
#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <functional>

#include "TerminarzFixture.h"
#include "base/DsystemText.h"
#include "base/QmvError.h"
#include "base/SysFormat.h"
#include "common/LogCapture.h"
#include "scheduler/Przypomnienia.h"
#include "scheduler/ZapamietakLog.h"

using namespace zapamietak;

namespace {

using Odp = TOdpowiedzPrzypomnienia;

const TDateTime kDzien = EncodeDate(2001, 12, 31);

TDateTime at(int h, int m, int s = 0, TDateTime day = kDzien) { return day + EncodeTime(h, m, s, 0); }

class ScriptedDialog : public IDialogPrzypomnienia {
public:
    struct Call {
        QString caption, header, body;
        int seconds;
    };
    Odp pokaz(const QString& caption, const QString& header, const QString& body, int seconds) override {
        calls.push_back({caption, header, body, seconds});
        if (!during.empty()) {
            auto f = std::move(during.front());
            during.pop_front();
            if (f) f();
        }
        if (answers.empty()) return Odp::Anuluj;
        const Odp a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<Call> calls;
    std::deque<Odp> answers;
    // Run while the dialog of that call is up (an empty function for none).
    std::deque<std::function<void()>> during;
};

class PrzypomnieniaTest : public TerminarzTest {
protected:
    void SetUp() override {
        TerminarzTest::SetUp();
        Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        r.SetDialog(&dialog);
        r.SetGraj([this](const QString& f) { played.push_back(f); });
        opcje.PlikMuzyki = QStringLiteral("/muzyka/dzwonek.wav");
        r.SetOpcje(opcje);
    }

    TTerminarzItem* task(TDateTime when, const QString& co = QStringLiteral("Zebranie")) {
        auto* w = add(rwZadanie, when);
        w->SetCo(co);
        w->SetKto(QStringLiteral("Jan"));
        w->SetPrzypomnij(true);
        w->SetUtworzono(when - 1 + Terminarz().ListaTerminarza->Count() / 1000.0);
        return w;
    }
    void setLead(int minutes) {
        opcje.MinutyWczesniej = minutes;
        r.SetOpcje(opcje);
    }
    int shown() const { return int(dialog.calls.size()); }

    TPrzypomnienia r;
    ScriptedDialog dialog;
    TOpcjePrzypomnien opcje;
    std::vector<QString> played;
};

TEST_F(PrzypomnieniaTest, ATaskWithLeadComesEveryTenMinutesUntilOk) {
    TTerminarzItem* w = task(at(10, 0));
    setLead(15);
    r.UstawPrzypomnienia(at(8, 0));
    ASSERT_EQ(r.Przypomnienia().Count(), 1);
    EXPECT_EQ(DateTimeToMSecs(w->PrzypomnijO), DateTimeToMSecs(at(9, 45)));

    r.tick(at(9, 44, 50));
    EXPECT_EQ(shown(), 0);

    // Anuluj, the countdown and a lost focus all leave it due 10 minutes on.
    dialog.answers = {Odp::Anuluj, Odp::Odliczanie, Odp::UtrataFokusu, Odp::OK};
    r.tick(at(9, 45, 10));
    ASSERT_EQ(shown(), 1);
    EXPECT_EQ(dialog.calls[0].caption, QStringLiteral("Przypomnienie:"));
    EXPECT_EQ(dialog.calls[0].body, QStringLiteral("Naciśnij Anuluj, aby powtórzyć przypomnienie za 10 minut."));
    EXPECT_EQ(dialog.calls[0].seconds, 120);
    // The header is the entry's plain description, made while its flag was down.
    w->SetPrzypomnij(false);
    EXPECT_EQ(dialog.calls[0].header, HtmlNaTekst(OpisWpisuHtml(*w, 250)));
    EXPECT_TRUE(dialog.calls[0].header.startsWith(QStringLiteral("10:00: Jan, Zebranie")));
    w->SetPrzypomnij(true);
    EXPECT_EQ(played, std::vector<QString>{QStringLiteral("/muzyka/dzwonek.wav")});

    for (auto [t, expectShown] : {std::pair{at(9, 50), 1}, {at(9, 55, 5), 2}, {at(10, 0), 2}, {at(10, 5, 5), 3},
                                  {at(10, 15, 5), 4}, {at(10, 25, 5), 4}, {at(23, 0), 4}}) {
        r.tick(t);
        EXPECT_EQ(shown(), expectShown) << FormatDateTime(u"hh:nn:ss", t).toStdString();
    }
    // OK dropped it: the flag stays down (in memory only) and the list is packed.
    EXPECT_FALSE(w->Przypomnij());
    EXPECT_EQ(r.Przypomnienia().Count(), 0);
    EXPECT_EQ(played.size(), 4u);
    // Confirmed for the day: reading the file again (the flag back up) and a rebuild leave it
    // alone; moved to another time it is reminded again.
    w->SetPrzypomnij(true);
    r.UstawPrzypomnienia(at(10, 20));
    EXPECT_EQ(r.Przypomnienia().Count(), 0);
    w->SetDataCzas(at(12, 0));
    r.UstawPrzypomnienia(at(10, 20));
    EXPECT_EQ(r.Przypomnienia().Count(), 1);
}

TEST_F(PrzypomnieniaTest, ATaskSavedForATimePastIsDueAtOnceAndCancelWaitsTenMinutesFromNow) {
    TTerminarzItem* w = task(at(9, 0));
    r.UstawPrzypomnienia(at(11, 0));
    r.tick(at(11, 0, 20));
    ASSERT_EQ(shown(), 1);
    EXPECT_EQ(DateTimeToMSecs(w->PrzypomnijO), DateTimeToMSecs(at(11, 10, 20)));
    // Not at every tick of the next ten minutes.
    for (int s = 40; s < 600; s += 20) r.tick(at(11, 0, 20) + s / 86400.0);
    EXPECT_EQ(shown(), 1);
    r.tick(at(11, 10, 40));
    EXPECT_EQ(shown(), 2);
}

TEST_F(PrzypomnieniaTest, LeadOfZeroAndALeadBeyondADay) {
    TTerminarzItem* w = task(at(23, 30));
    setLead(0);
    r.UstawPrzypomnienia(at(8, 0));
    EXPECT_EQ(DateTimeToMSecs(w->PrzypomnijO), DateTimeToMSecs(at(23, 30)));
    // 1500 minutes clamp to 23 hours.
    setLead(1500);
    r.UstawPrzypomnienia(at(8, 0));
    EXPECT_EQ(DateTimeToMSecs(w->PrzypomnijO), DateTimeToMSecs(at(0, 30)));
}

TEST_F(PrzypomnieniaTest, WithMessagesOffTheSoundAloneCompletesTheReminderForTheDay) {
    TTerminarzItem* w = task(at(10, 0));
    opcje.Komunikatem = false;
    r.SetOpcje(opcje);
    r.UstawPrzypomnienia(at(8, 0));
    r.tick(at(10, 0, 10));
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_FALSE(w->Przypomnij());
    // A rebuild (the window shown again, an entry changed) does not bring it back that day,
    // even when the flag came back from the file.
    w->SetPrzypomnij(true);
    r.UstawPrzypomnienia(at(10, 30));
    r.tick(at(10, 30, 20));
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(r.Przypomnienia().Count(), 0);
}

TEST_F(PrzypomnieniaTest, WithMessageAndSoundOffOnlyTheMomentMovesOn) {
    TTerminarzItem* w = task(at(10, 0));
    opcje.Komunikatem = false;
    opcje.Muzyka = false;
    r.SetOpcje(opcje);
    r.UstawPrzypomnienia(at(8, 0));
    r.tick(at(10, 0, 10));
    r.tick(at(10, 10, 10));
    EXPECT_EQ(DateTimeToMSecs(w->PrzypomnijO), DateTimeToMSecs(at(10, 20)));
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(w->Przypomnij());
    // A chosen sound with the sound option off, or no file chosen, plays nothing either.
    opcje.Muzyka = true;
    opcje.PlikMuzyki.clear();
    r.SetOpcje(opcje);
    r.tick(at(10, 20, 10));
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(w->Przypomnij());
}

TEST_F(PrzypomnieniaTest, OnlyTodaysUndoneTasksWithTheFlagAreListed) {
    TTerminarzItem* wanted = task(at(10, 0));
    task(at(10, 0, 0, kDzien + 1));  // tomorrow
    task(at(11, 0))->SetZrobione(true);
    task(at(12, 0))->SetPrzypomnij(false);
    auto* note = add(rwNotatka, at(10, 0));
    note->SetPrzypomnij(true);
    auto* cash = add(rwKasa, at(10, 0));
    cash->SetPrzypomnij(true);
    cash->SetKwota(-10000);
    r.UstawPrzypomnienia(at(8, 0));
    ASSERT_EQ(r.Przypomnienia().Count(), 1);
    EXPECT_EQ(r.Przypomnienia().Items(0), wanted);
    EXPECT_EQ(r.DataPrzypomnien(), kDzien);
}

TEST_F(PrzypomnieniaTest, AtMidnightTheNextTickRebuildsForTheNewDay) {
    TTerminarzItem* w = task(at(0, 5, 0, kDzien + 1));
    r.UstawPrzypomnienia(at(23, 50));
    EXPECT_EQ(r.Przypomnienia().Count(), 0);
    dialog.answers = {Odp::OK};
    r.tick(at(0, 5, 10, kDzien + 1));
    EXPECT_EQ(r.DataPrzypomnien(), kDzien + 1);
    ASSERT_EQ(shown(), 1);
    EXPECT_FALSE(w->Przypomnij());
}

TEST_F(PrzypomnieniaTest, APassInsideADialogLeavesItsEntryAloneAndTheOuterOkEmptiesItsOwnSlot) {
    TTerminarzItem* b = task(at(9, 0), QStringLiteral("B"));
    TTerminarzItem* a = task(at(9, 1), QStringLiteral("A"));
    TTerminarzItem* c = task(at(9, 2), QStringLiteral("C"));
    TTerminarzItem* d = task(at(9, 3), QStringLiteral("D"));
    r.UstawPrzypomnienia(at(8, 0));
    ASSERT_EQ(r.Przypomnienia().Count(), 4);

    // B: OK. A: while its dialog is up the timer runs another pass, which passes A over,
    // shows C (OK, so it packs the list) and D (Anuluj); then A gets OK.
    dialog.answers = {Odp::OK, Odp::OK, Odp::Anuluj, Odp::OK};
    dialog.during = {nullptr, [this] { r.tick(at(9, 10, 20)); }};
    r.tick(at(9, 10));

    ASSERT_EQ(shown(), 4);
    EXPECT_EQ(dialog.calls[0].header.left(9), QStringLiteral("9:00: Jan"));
    EXPECT_TRUE(dialog.calls[1].header.contains(QStringLiteral("A")));
    EXPECT_TRUE(dialog.calls[2].header.contains(QStringLiteral(", C")));
    EXPECT_TRUE(dialog.calls[3].header.contains(QStringLiteral(", D")));
    EXPECT_FALSE(a->Przypomnij());
    EXPECT_FALSE(b->Przypomnij());
    EXPECT_FALSE(c->Przypomnij());
    // D, cancelled, is the one left: not A's slot taken by a stale index.
    EXPECT_TRUE(d->Przypomnij());
    ASSERT_EQ(r.Przypomnienia().Count(), 1);
    EXPECT_EQ(r.Przypomnienia().Items(0), d);
}

TEST_F(PrzypomnieniaTest, AnErrorInOneReminderLeavesTheOthersAndTheFlagUp) {
    TTerminarzItem* a = task(at(9, 0), QStringLiteral("A"));
    TTerminarzItem* b = task(at(9, 1), QStringLiteral("B"));
    r.UstawPrzypomnienia(at(8, 0));
    dialog.answers = {Odp::OK, Odp::OK};
    dialog.during = {[] { throw QmvError(QStringLiteral("zepsuty dialog")); }};
    LogCapture log;
    EXPECT_NO_THROW(r.tick(at(9, 5)));
    EXPECT_EQ(shown(), 2);
    // Not shown, but written down.
    const auto warnings = log.of(QString::fromLatin1(lcZapamietak().categoryName()), QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("zepsuty dialog"))) << warnings[0].text.toStdString();
    EXPECT_TRUE(a->Przypomnij());
    EXPECT_FALSE(b->Przypomnij());
}

TEST_F(PrzypomnieniaTest, ANegativeLeadRaisesAtTheFirstEntryToRemind) {
    task(at(9, 0));
    setLead(-5);
    EXPECT_THROW(r.UstawPrzypomnienia(at(8, 0)), ERangeError);
    EXPECT_EQ(r.Przypomnienia().Count(), 0);
    // The day is taken, so the next ticks do not raise again.
    EXPECT_NO_THROW(r.tick(at(8, 0, 20)));
}

TEST_F(PrzypomnieniaTest, TheMessageDialogGivesEachCallItsOwnOutcome) {
    r.SetDialog(nullptr);
    task(at(9, 0));
    r.UstawPrzypomnienia(at(8, 0));
    warnings.answerTimeout();
    warnings.answerNo();
    warnings.answerYes();
    r.tick(at(9, 0, 10));
    r.tick(at(9, 10, 10));
    EXPECT_EQ(r.Przypomnienia().Count(), 1);
    r.tick(at(9, 20, 10));
    EXPECT_EQ(r.Przypomnienia().Count(), 0);
    ASSERT_EQ(warnings.count(), 3);
    const WarningRequest& q = warnings.shown[0];
    EXPECT_EQ(q.caption, QStringLiteral("Przypomnienie:"));
    EXPECT_EQ(q.seconds, 120);
    EXPECT_FALSE(q.useDontShowAgain);
    EXPECT_TRUE(q.key.isEmpty());
    // Neither the countdown nor a loss of focus may confirm it.
    EXPECT_TRUE(q.destructive);
}

TEST_F(PrzypomnieniaTest, DeletedAndReloadedEntriesLiveUntilTheListLetsThemGo) {
    TTerminarzItem* a = task(at(9, 0), QStringLiteral("A"));
    TTerminarzItem* b = task(at(9, 0), QStringLiteral("B"));
    add(rwNotatka, at(9, 0));
    r.UstawPrzypomnienia(at(8, 0));

    // Deleted while listed: still there for the reminder until the rebuild.
    UsunWpisZTerminarza(r, a);
    EXPECT_EQ(Terminarz().ListaTerminarza->IndexOf(a), -1);
    EXPECT_EQ(r.Przechowane(), 1);
    dialog.answers = {Odp::Anuluj, Odp::Anuluj};
    r.tick(at(9, 0, 10));
    EXPECT_EQ(shown(), 2);
    r.UstawPrzypomnienia(at(9, 1));
    EXPECT_EQ(r.Przechowane(), 0);
    EXPECT_EQ(r.Przypomnienia().Count(), 1);

    // Read again from the file: the note goes at once, b stays until the next rebuild.
    Terminarz().PlikTerminarza = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
    ASSERT_TRUE(Terminarz().ListaTerminarza->SaveToFile(Terminarz().PlikTerminarza, false));
    WczytajTerminarzPonownie(r);
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 2);
    EXPECT_EQ(Terminarz().ListaTerminarza->IndexOf(b), -1);
    EXPECT_EQ(r.Przechowane(), 1);
    EXPECT_EQ(r.Przypomnienia().Items(0), b);
    r.UstawPrzypomnienia(at(9, 2));
    EXPECT_EQ(r.Przechowane(), 0);
    ASSERT_EQ(r.Przypomnienia().Count(), 1);
    EXPECT_NE(r.Przypomnienia().Items(0), b);
}

TEST_F(PrzypomnieniaTest, EntriesHandedOverDuringADialogWaitForThePassToEnd) {
    TTerminarzItem* a = task(at(9, 0), QStringLiteral("A"));
    r.UstawPrzypomnienia(at(8, 0));
    // While A's dialog is up it is deleted and the day changes (a nested rebuild): A must
    // outlive the dialog.
    dialog.answers = {Odp::OK};
    dialog.during = {[this, a] {
        UsunWpisZTerminarza(r, a);
        r.UstawPrzypomnienia(at(9, 0, 0, kDzien + 1));
        EXPECT_EQ(r.Przechowane(), 1);
    }};
    r.tick(at(9, 0, 10));
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(r.Przechowane(), 0);
}

}  // namespace
