/*
 * Checks that a question whose Yes overwrites data takes an expired countdown as No. The fixture
 * supplies scripted answers and records each question in shown; the save tests then compare the
 * file's bytes to prove that nothing was written. A last test pins the full text of the internal
 * error.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "base/QmvGenericList.h"
#include "base/QmvWarning.h"
#include "common/QmvObjectsFixture.h"
#include "common/QmvTestEnv.h"

// Questions whose Tak overwrites the user's data are marked, and their countdown is a No.
class WarningDestructive : public QmvObjectsTest {};

TEST_F(WarningDestructive, RoutinesMarkTheQuestion) {
    warnings.answerTimeout();
    EXPECT_FALSE(ShowWarningDestructive(QStringLiteral("Usunąć wszystkie raporty?\r\nNie da się tego cofnąć.")));
    // The flag records that this No came from the countdown.
    EXPECT_TRUE(WarningTimedOut);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].destructive);
    // The text up to the first line break becomes the header.
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Usunąć wszystkie raporty?"));
    EXPECT_EQ(warnings.shown[0].seconds, 122);

    warnings.answerYes();
    // The mark changes the unanswered case; a given Yes still returns true.
    EXPECT_TRUE(ShowWarningPartsDestructive(QStringLiteral("Nadpisać?"), QString()));
    EXPECT_TRUE(warnings.shown[1].destructive);
    // The others are not marked and their countdown confirms, as it always did.
    warnings.answerTimeout();
    EXPECT_TRUE(ShowWarning(QStringLiteral("Zapisać?")));
    EXPECT_FALSE(warnings.shown[2].destructive);
}

TEST_F(WarningDestructive, AnUnansweredConcurrentWriteDoesNotOverwrite) {
    const QString path = env->dataDir() + QStringLiteral("lista.dat");
    tQmvGenericLIst mine;
    ASSERT_TRUE(mine.SaveToFile(path, false));
    // Another program writes the file meanwhile.
    tQmvGenericLIst theirs;
    for (int i = 0; i < 3; ++i) theirs.Add(new tQmvGenericItem);
    clock.advanceMs(5000);
    // Saved under another name first, so that these bytes can then be put into path without the
    // first list knowing.
    ASSERT_TRUE(theirs.SaveToFile(env->dataDir() + QStringLiteral("inna.dat"), false));
    const QByteArray theirBytes = readFile(env->dataDir() + QStringLiteral("inna.dat"));
    writeFile(path, theirBytes);

    warnings.answerTimeout();
    // The first list wrote path itself and now finds other content there; the expired question
    // must leave that content byte for byte.
    EXPECT_FALSE(mine.SaveToFile(path, false));
    EXPECT_TRUE(warnings.shown[0].destructive);
    EXPECT_EQ(readFile(path), theirBytes);
}

TEST_F(WarningDestructive, AnUnansweredShrinkingSaveDoesNotOverwrite) {
    const QString path = writeFile(env->dataDir() + QStringLiteral("duza.dat"), QByteArray(2000, 'x'));
    // An empty list, to be saved over a file of 2000 bytes.
    tQmvGenericLIst small;
    warnings.answerTimeout();
    EXPECT_FALSE(small.SaveToFile(path, false));
    // Guards the index below; more than one question is allowed.
    ASSERT_GE(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].destructive);
    EXPECT_EQ(readFile(path), QByteArray(2000, 'x'));
}

TEST(RaiseInternalError, CarriesTheAdvice) {
    try {
        RaiseInternalError(QStringLiteral("17"));
        ADD_FAILURE() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Błąd wewnętrzny 17!\r\nPobierz jak najszybciej aktualizację, a jeśli nie "
                                              "rozwiąże problemu, skorzystaj z funkcji kontaktu technicznego w "
                                              "programie.\r\nWszelkie informacje znajdziesz na "
                                              "http://www.qmv.example.pl"));
    }
}
