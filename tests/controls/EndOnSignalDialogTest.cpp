// The message dialog open when the program's end on a signal begins, nested in another modal
// window: it ends as one nobody answered (its text logged), the question asked after it is
// answered at once, and the window below closes as by its frame, so the close can go on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "base/EndOnSignal.h"
#include "base/QmvWarning.h"
#include "base/QmvWarningModel.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvModal.h"
#include "controls/QmvWarningDialog.h"

namespace {

class EndOnSignalDialog : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        // The real dialog in its real modal loop.
        m_old = SetWarningService(&m_service);
        m_oldRunner = SetModalRunner({});
    }
    void TearDown() override {
        ResetProgramEnd();
        SetModalRunner(m_oldRunner);
        SetWarningService(m_old);
        QmvTest::TearDown();
    }
    QString lostMessages() { return QString::fromUtf8(readFile(env->dataDir() + LostMessagesLog)); }

private:
    TQmvWarningDialogService m_service;
    IWarningService* m_old = nullptr;
    ModalRunner m_oldRunner;
};

}  // namespace

TEST_F(EndOnSignalDialog, AnOpenQuestionEndsUnansweredAndTheWindowBelowCloses) {
    QDialog below;
    TExplicitAnswer offer = TExplicitAnswer::Yes;
    bool afterwards = false, offerTimedOut = false;
    bool seenOpen = false;
    QTimer::singleShot(0, &below, [&] {
        // Once the offer is up, the end begins (an end signal's notifier runs in its loop).
        QTimer::singleShot(100, &below, [&] {
            seenOpen = qobject_cast<TeQmvWarningDialog*>(QApplication::activeModalWidget()) != nullptr;
            BeginProgramEnd();
        });
        offer = ShowWarningPartsExplicit(QStringLiteral("Czy wziąć zachowaną kopię?"),
                                         QStringLiteral("Kopia pliku Terminarz.dat z wczoraj."));
        offerTimedOut = WarningTimedOut;
        afterwards = ShowWarningDestructive(QStringLiteral("Czy usunąć tę kopię?"));
    });
    // Should the end leave anything open, the test still ends.
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(mrNo);
    });
    guard.start(20000);
    const int result = ExecModal(below);
    guard.stop();

    EXPECT_FALSE(stuck);
    EXPECT_TRUE(seenOpen);
    EXPECT_EQ(offer, TExplicitAnswer::None);
    EXPECT_TRUE(offerTimedOut);
    EXPECT_FALSE(afterwards);
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(lostMessages().contains(QStringLiteral("Kopia pliku Terminarz.dat z wczoraj.")))
        << lostMessages().toStdString();
    EXPECT_TRUE(lostMessages().contains(QStringLiteral("Czy usunąć tę kopię?")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
