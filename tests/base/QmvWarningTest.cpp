/*
 * Tests the functions that program code calls to show a message or ask a question. Each call
 * becomes a request that the scripted service records in warnings.shown and answers from a
 * prepared list, or with its default when the list is empty. The tests compare both the recorded
 * request and the value returned to the caller. WarningTimedOut and DontShowKey are shared
 * variables that the calls set on the side, so their values carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/QmvApplication.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"

class QmvWarningTest : public QmvTest {};

TEST_F(QmvWarningTest, ShowWarningSplitsHeaderAndBody) {
    warnings.answerNo();
    // The first line becomes the header and the rest the body. Blanks are cut from the outer ends
    // of each, while those before the inner line break stay.
    EXPECT_FALSE(ShowWarning(QStringLiteral("  Czy zapisać?  \r\n  treść  \r\ndruga")));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Czy zapisać?"));
    EXPECT_EQ(warnings.shown[0].body, QStringLiteral("treść  \r\ndruga"));
    EXPECT_EQ(warnings.shown[0].seconds, 122);
    // The prepared No served one call only; this one falls back to the default answer and returns
    // true. Without a second line the body is empty.
    EXPECT_TRUE(ShowWarning(QStringLiteral("Jedna linia")));
    EXPECT_EQ(warnings.shown[1].body, QString());
}

TEST_F(QmvWarningTest, ZeroSecondsShowsNothing) {
    // Zero seconds counts as confirmed at once: mrOK comes back and no request is recorded.
    EXPECT_EQ(ShowWarningDialog("t", "h", "b", 0, false, ""), mrOK);
    EXPECT_EQ(warnings.count(), 0);
}

// A message that only informs keeps its caption and countdown and offers OK alone.
TEST_F(QmvWarningTest, InformationWithItsOwnCaptionAndCountdown) {
    ShowInformationDialog(QStringLiteral("Do widzenia"), QStringLiteral("Podsumowanie:"), QStringLiteral("treść"), 90);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].caption, QStringLiteral("Do widzenia"));
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Podsumowanie:"));
    EXPECT_EQ(warnings.shown[0].body, QStringLiteral("treść"));
    EXPECT_EQ(warnings.shown[0].seconds, 90);
    EXPECT_TRUE(warnings.shown[0].information);
    // Zero seconds suppresses information in the same way, so the count stays at 1.
    ShowInformationDialog(QStringLiteral("t"), QStringLiteral("h"), QStringLiteral("b"), 0);
    EXPECT_EQ(warnings.count(), 1);
}

// An error no handler caught is told with OK alone: there is nothing to answer.
TEST_F(QmvWarningTest, AnUncaughtErrorIsToldWithOkAlone) {
    // The error is split like an ordinary message. Its leading "!" is still in the request,
    // because the dialog model is what strips it for display.
    HandleException(std::make_exception_ptr(QmvError(QStringLiteral("!Błąd wewnętrzny\r\nPobierz aktualizację."))));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("!Błąd wewnętrzny"));
    EXPECT_EQ(warnings.shown[0].body, QStringLiteral("Pobierz aktualizację."));
    EXPECT_TRUE(warnings.shown[0].information);
}

TEST_F(QmvWarningTest, DontShowKeyFollowsTheRequest) {
    ShowWarningOnce(QStringLiteral("a"), QStringLiteral("klucz"), true);
    EXPECT_EQ(DontShowKey, QStringLiteral("klucz"));
    // Without the request the key becomes "-" and is not left at the value from the previous call.
    ShowWarningOnce(QStringLiteral("a"), QStringLiteral("klucz"), false);
    EXPECT_EQ(DontShowKey, QStringLiteral("-"));
}

TEST_F(QmvWarningTest, RaiseWarningMarksErrors) {
    // A message starting with "Błąd" gains a "!", which the dialog turns into its stop icon. One
    // that already has the mark is not given a second, and other or empty texts pass unchanged.
    struct { const char16_t* in; const char16_t* out; } table[] = {
        {u"x", u"x"}, {u"", u""}, {u"Błąd", u"!Błąd"}, {u"!Błąd", u"!Błąd"}};
    for (const auto& t : table) {
        try {
            RaiseWarning(QString::fromUtf16(t.in));
            // Reached only when RaiseWarning returns, which it must never do, not even for an
            // empty text.
            FAIL();
        } catch (const QmvError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(t.out));
        }
    }
}

// A question that needs an explicit answer: the stand-in's answers as the dialog gives them,
// and only "Nie" itself is a No.
TEST_F(QmvWarningTest, AnExplicitQuestionIsAnsweredOnlyByItsButtons) {
    struct Case {
        const char* what;
        std::function<void(ScriptedWarnings&)> answer;
        TExplicitAnswer expected;
        bool timedOut;
    } cases[] = {
        {"Tak", [](ScriptedWarnings& w) { w.answerYes(); }, TExplicitAnswer::Yes, false},
        {"Nie", [](ScriptedWarnings& w) { w.answerNo(); }, TExplicitAnswer::No, false},
        {"Esc", [](ScriptedWarnings& w) { w.answerEscape(); }, TExplicitAnswer::None, false},
        {"countdown", [](ScriptedWarnings& w) { w.answerTimeout(); }, TExplicitAnswer::None, true},
        {"no answer left, default Tak", [](ScriptedWarnings&) {}, TExplicitAnswer::Yes, false},
        {"no answer left, default Esc", [](ScriptedWarnings& w) { w.defaultAnswer = mrCancel; },
         TExplicitAnswer::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        // Set again for each case, because the last one changes the default to mrCancel.
        warnings.defaultAnswer = mrOK;
        // Starts from the opposite of the expected value, so the check below passes only if the
        // call itself wrote the variable, including when it has to write false.
        WarningTimedOut = !c.timedOut;
        c.answer(warnings);
        const TExplicitAnswer a =
            ShowWarningPartsExplicit(QStringLiteral("Czy przywrócić dane z tej kopii?"), QStringLiteral("kopia"));
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(WarningTimedOut, c.timedOut);
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].explicitAnswer);
        // An explicit question is also sent as destructive.
        EXPECT_TRUE(warnings.shown[0].destructive);
        EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Czy przywrócić dane z tej kopii?"));
        EXPECT_EQ(warnings.shown[0].body, QStringLiteral("kopia"));
    }
    // The other questions answer as before: "Nie" and Esc are both Cancel.
    warnings.clear();
    // Two answers are queued, and each call below takes one in order: first "Nie", then Esc.
    warnings.answerNo();
    warnings.answerEscape();
    EXPECT_EQ(ShowWarningDialog("t", "Zapisać?", "", 122, false, ""), mrCancel);
    EXPECT_EQ(ShowWarningDialog("t", "Zapisać?", "", 122, false, ""), mrCancel);
    EXPECT_FALSE(warnings.shown[0].explicitAnswer);
}

// With no dialog nobody answers: the built-in service confirms a message but leaves a
// question that needs an explicit answer unanswered.
TEST_F(QmvWarningTest, TheBuiltInServiceLeavesAnExplicitQuestionUnanswered) {
    // Passing null selects the built-in service and returns the previous one, which has to be put
    // back at the end or later tests would no longer reach their scripted answers. The checks in
    // between are EXPECT, not ASSERT, since an ASSERT that failed would return before the restore.
    IWarningService* old = SetWarningService(nullptr);
    EXPECT_EQ(ShowWarningPartsExplicit(QStringLiteral("Czy przywrócić dane z tej kopii?"), QString()),
              TExplicitAnswer::None);
    EXPECT_FALSE(WarningTimedOut);
    EXPECT_TRUE(ShowWarning(QStringLiteral("Zapisać?")));
    SetWarningService(old);
}
