/*
 * Checks the reading of version texts from a program file, the label that shows them, and the
 * splash window that uses such labels and doubles as the about box. The fixture writes one file
 * with a version block and one without, and makes the first the program's own path, which the
 * label and the splash then read. The splash is reached through free functions that share one
 * current window, so the order of calls matters and TearDown has to free it. Timer ticks are
 * called directly and the modal loop is replaced, so no test waits for real time or for a user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include "base/DsystemShell.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvModal.h"
#include "controls/Splash.h"
#include "controls/VersionLabel.h"
#include "platform/VersionBlock.h"

namespace {

class SplashTest : public QmvTest {
protected:
    void SetUp() override {
        // The base comes first, since the files below are written under env->programDir().
        QmvTest::SetUp();
        const uint16_t v[4] = {2, 1, 0, 5};
        // The block sits between other bytes, so it has to be found inside the file, not at its
        // start or end. The literal is split after \x7f because the E of ELF would otherwise be
        // read as another hex digit.
        program = writeFile(env->programDir() + QStringLiteral("zapamiat"),
                            QByteArray("\x7f" "ELF junk") +
                                qmvver::encodeVersionBlock(v, {{"ProductName", "Zapamietak Plus"},
                                                               {"FileDescription", "Terminarz z przypominaniem"},
                                                               {"FileVersion", "2.1.0.5"},
                                                               {"Comments", "2001-03-15"},
                                                               {"CompanyName", "Studio QMV"},
                                                               {"InternalName", "z"}}) +
                                QByteArray("tail"));
        plain = writeFile(env->programDir() + QStringLiteral("bez"), "no version here");
        SetProgramFilePath(program);
    }
    // Undoes SetUp in reverse: the splash goes before the program path its labels were built from,
    // and the path is cleared so that the next test does not inherit it.
    void TearDown() override {
        FreeSplash();
        SetProgramFilePath(QString());
        QmvTest::TearDown();
    }
    QString program, plain;
};

// Takes lang by value because VersionInfoText writes to it; each call thus starts again from "-1"
// unless a language is given.
QString text(const QString& file, TVersionResources r, QString lang = QStringLiteral("-1")) {
    return VersionInfoText(file, r, VersionResourceKeyOf(r), lang);
}

}  // namespace

TEST_F(SplashTest, VersionTexts) {
    EXPECT_EQ(text(program, vrProductName), QStringLiteral("Zapamietak Plus"));
    EXPECT_EQ(text(program, vrFileVersion), QStringLiteral("2.1.0.5"));
    // An empty file name stands for the path given to SetProgramFilePath.
    EXPECT_EQ(text(QString(), vrComments), QStringLiteral("2001-03-15"));
    EXPECT_EQ(text(program, vrFlags), QString());
    EXPECT_EQ(text(program, vrLegalCopyright), QStringLiteral("< Error retrieving string version info >"));
    // The stored value is the single letter "z", and a text that short is reported as no version
    // info.
    EXPECT_EQ(text(program, vrInternalName), QStringLiteral("< No Version Info >"));
    // The strings are stored under another language, so asking for this one finds none, although
    // the same name was found above.
    EXPECT_EQ(text(program, vrProductName, QStringLiteral("040904E4")), QStringLiteral("< Error retrieving string version info >"));
    EXPECT_EQ(text(plain, vrProductName), QStringLiteral("< No Data Available >"));
    EXPECT_EQ(text(env->programDir() + QStringLiteral("brak"), vrFlags), QStringLiteral("< No Data Available >"));
    // "-1" leaves the language open; the call replaces it with the one found in the file.
    QString lang = QStringLiteral("-1");
    VersionInfoText(program, vrCompanyName, QStringLiteral("CompanyName"), lang);
    EXPECT_EQ(lang, QStringLiteral("041504E2"));
}

TEST_F(SplashTest, VersionLabelRebuildsAtEveryChange) {
    TVersionLabel l;
    EXPECT_EQ(l.InfoString(), QStringLiteral("File Version: 2.1.0.5"));
    EXPECT_EQ(l.LangCharset(), QStringLiteral("041504E2"));
    l.SetVersionResource(vrCompanyName);
    EXPECT_EQ(l.InfoString(), QStringLiteral("Company Name: Studio QMV"));
    // Setting the key directly makes the key itself the prefix, without the colon that the
    // prefixes chosen by resource have.
    l.SetVersionResourceKey(QStringLiteral("Comments"));
    EXPECT_EQ(l.InfoPrefix(), QStringLiteral("Comments"));
    EXPECT_EQ(l.InfoString(), QStringLiteral("Comments 2001-03-15"));
    l.SetShowInfoPrefix(false);
    EXPECT_EQ(l.InfoString(), QStringLiteral("2001-03-15"));
    l.SetFilename(plain);
    EXPECT_EQ(l.InfoString(), QStringLiteral("< No Data Available >"));
    l.SetShowInfoPrefix(true);
    l.SetInfoPrefix(QStringLiteral("data:"));
    EXPECT_EQ(l.InfoString(), QStringLiteral("data: < No Data Available >"));
}

TEST_F(SplashTest, SplashShowsTheStatusAndClosesOnItsTimer) {
    ShowSplash();
    TeDm_Splash* s = SplashWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->size(), QSize(536, 304));
    EXPECT_EQ(s->lbCo->text(), QStringLiteral("Odczytuję dane..."));
    EXPECT_EQ(s->VersionLabel3->InfoString(), QStringLiteral("Zapamietak Plus"));
    EXPECT_EQ(s->VersionLabel1->InfoString(), QStringLiteral("2.1.0.5"));
    EXPECT_TRUE(s->Timer1->isActive());
    EXPECT_EQ(s->Timer1->interval(), 1000);
    SetSplashText(QStringLiteral("Odczytuję bazę banków..."));
    EXPECT_EQ(s->lbCo->text(), QStringLiteral("Odczytuję bazę banków..."));
    SavePicture(*s, "splash.png");
    SplashPreparing();
    EXPECT_EQ(s->lbCo->text(), QStringLiteral("Przygotowuję program..."));

    // The first tick of its timer closes it.
    s->Timer1Timer();
    EXPECT_EQ(SplashWindow(), nullptr);
    // The window is already forgotten, but its deletion is only posted; this carries it out, so s
    // must not be used from here on.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This only changes the text of an existing splash and must not create one.
    SplashPreparing();
    EXPECT_EQ(SplashWindow(), nullptr);
    // A later status text brings it back.
    SetSplashText(QStringLiteral("Odczytuję kursy walut..."));
    ASSERT_NE(SplashWindow(), nullptr);
    EXPECT_TRUE(SplashWindow()->isVisible());
    EXPECT_EQ(SplashWindow()->lbCo->text(), QStringLiteral("Odczytuję kursy walut..."));
}

// A message shown at the start is a child of the splash when the splash is the active window:
// the splash waits for it to be closed instead of taking it away with itself.
TEST_F(SplashTest, SplashStaysWhileAMessageOverItIsOpen) {
    ShowSplash();
    TeDm_Splash* s = SplashWindow();
    ASSERT_NE(s, nullptr);
    // The guarded pointer turns null when the dialog is deleted, which shows whether the splash
    // took its child along.
    QPointer<QDialog> message = new QDialog(s);
    message->show();
    s->Timer1Timer();
    // Had the tick posted the splash's deletion, it would happen here and take the message with
    // it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(message.isNull());
    EXPECT_EQ(SplashWindow(), s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->Timer1->isActive());

    // The next tick after the message is closed closes the splash.
    message->hide();
    s->Timer1Timer();
    EXPECT_EQ(SplashWindow(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The message was only hidden, so it was still a child and is deleted with the splash.
    EXPECT_TRUE(message.isNull());
}

TEST_F(SplashTest, AboutBoxIsTheSameWindowWithAFrame) {
    int runs = 0;
    // Runs in place of the modal loop, so ShowAboutBox returns at once and the checks see the
    // window while it is in about mode.
    const ModalRunner old = SetModalRunner([&](QDialog& d) {
        ++runs;
        auto& s = static_cast<TeDm_Splash&>(d);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("O programie"));
        EXPECT_TRUE(s.AboutMode());
        EXPECT_EQ(s.height(), 320);
        EXPECT_EQ(s.lbCo->text(), QStringLiteral("qmv@qmv.example.pl, http://www.qmv.example.pl"));
        s.show();
        // Its timer does not close it.
        s.Timer1Timer();
        EXPECT_EQ(SplashWindow(), &s);
        if (runs == 1) SavePicture(s, "about.png");
        return int(mrOK);
    });
    ShowAboutBox();
    // The second call checks that the window left by the first can be turned into an about box
    // again.
    ShowAboutBox();
    // Restored before the ASSERT below, which may leave the test early; the lambda refers to the
    // local runs and must not stay installed.
    SetModalRunner(old);
    EXPECT_EQ(runs, 2);
    TeDm_Splash* s = SplashWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(s->AboutMode());
    EXPECT_EQ(s->height(), 304);
    // A status text updates the hidden window without showing it.
    SetSplashText(QStringLiteral("Czekaj..."));
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->lbCo->text(), QStringLiteral("Czekaj..."));
}
