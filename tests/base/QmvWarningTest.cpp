#include <gtest/gtest.h>

#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"

class QmvWarningTest : public QmvTest {};

TEST_F(QmvWarningTest, ShowWarningSplitsHeaderAndBody) {
    warnings.answerNo();
    EXPECT_FALSE(ShowWarning(QStringLiteral("  Czy zapisać?  \r\n  treść  \r\ndruga")));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Czy zapisać?"));
    EXPECT_EQ(warnings.shown[0].body, QStringLiteral("treść  \r\ndruga"));
    EXPECT_EQ(warnings.shown[0].seconds, 122);
    EXPECT_TRUE(ShowWarning(QStringLiteral("Jedna linia")));
    EXPECT_EQ(warnings.shown[1].body, QString());
}

TEST_F(QmvWarningTest, ZeroSecondsShowsNothing) {
    EXPECT_EQ(ShowWarningDialog("t", "h", "b", 0, false, ""), mrOK);
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(QmvWarningTest, DontShowKeyFollowsTheRequest) {
    ShowWarningOnce(QStringLiteral("a"), QStringLiteral("klucz"), true);
    EXPECT_EQ(DontShowKey, QStringLiteral("klucz"));
    ShowWarningOnce(QStringLiteral("a"), QStringLiteral("klucz"), false);
    EXPECT_EQ(DontShowKey, QStringLiteral("-"));
}

TEST_F(QmvWarningTest, RaiseWarningMarksErrors) {
    struct { const char16_t* in; const char16_t* out; } table[] = {
        {u"x", u"x"}, {u"", u""}, {u"Błąd", u"!Błąd"}, {u"!Błąd", u"!Błąd"}};
    for (const auto& t : table) {
        try {
            RaiseWarning(QString::fromUtf16(t.in));
            FAIL();
        } catch (const QmvError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(t.out));
        }
    }
}

// With no dialog nobody answers: the built-in service confirms a message but leaves a
// question that needs an explicit answer unanswered.
TEST_F(QmvWarningTest, TheBuiltInServiceLeavesAnExplicitQuestionUnanswered) {
    IWarningService* old = SetWarningService(nullptr);
    EXPECT_EQ(ShowWarningPartsExplicit(QStringLiteral("Czy przywrócić dane z tej kopii?"), QString()),
              TExplicitAnswer::None);
    EXPECT_FALSE(WarningTimedOut);
    EXPECT_TRUE(ShowWarning(QStringLiteral("Zapisać?")));
    SetWarningService(old);
}
