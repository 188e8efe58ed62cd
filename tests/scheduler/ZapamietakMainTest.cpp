// The planner's main window driven offscreen: the plan and its choices, the entry commands,
// reading the file again on activation, reminders, the tray and closing.
#include <gtest/gtest.h>

#include "common/QmvTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QCloseEvent>
#include <QWindow>
#include <memory>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include "TerminarzFixture.h"
#include "common/ZrzutUstawien.h"
#include "common/KlawiszeLiczb.h"
#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "base/SysFormat.h"
#include "base/QmvRegistry.h"
#include "platform/QmvFileLayer.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "scheduler/MonthCal.h"
#include "scheduler/ZapamietakMain.h"
#include "scheduler/edycjanotatki.h"

using namespace zapamietak;

namespace {

// 2002-01-03, a Thursday, 10:00.
const TDateTime kDzien = EncodeDate(2002, 1, 3);

// Counts the times a file is written whole: each save gives its name to a new file (a link
// or a rename over the old one).
class ZapisyPliku {
public:
    explicit ZapisyPliku(const QString& plik) : m_nazwa(QFile::encodeName(QFileInfo(plik).fileName())) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(plik).absolutePath()).constData(),
                                    IN_CREATE | IN_MOVED_TO),
                  0);
    }
    ~ZapisyPliku() { ::close(m_fd); }
    // The writes since the last call.
    int ile() {
        int n = 0;
        alignas(inotify_event) char buf[8192];
        for (ssize_t len; (len = ::read(m_fd, buf, sizeof buf)) > 0;) {
            for (char* p = buf; p < buf + len;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && QByteArray(e->name) == m_nazwa) ++n;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return n;
    }

private:
    QByteArray m_nazwa;
    int m_fd = -1;
};

class ZapamietakMainTest : public TerminarzTest {
protected:
    void SetUp() override {
        TerminarzTest::SetUp();
        clock.set(kDzien + EncodeTime(10, 0, 0, 0));
        Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        Terminarz().KontaktyTerminarza = std::make_unique<tQmvGenericLIst>();
        Terminarz().PlikTerminarza = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
        Terminarz().PlikKontaktowTerminarza = env->dataDir() + QStringLiteral("Kontakty Terminarza.dat");
        QDir().mkpath(env->dataDir());
        m_oldRunner = SetModalRunner([this](QDialog& d) {
            okna << d.objectName();
            d.show();
            int r = mrCancel;
            if (auto* f = dynamic_cast<TeNotatka*>(&d)) r = onEditor ? onEditor(*f) : mrCancel;
            d.hide();
            return r;
        });
        SetCommandLineArguments({});
    }
    void TearDown() override {
        w.reset();
        SetModalRunner(m_oldRunner);
        ResetCommandLineArguments();
        TerminarzTest::TearDown();
    }

    QStringList okna;  // the modal windows opened, by name
    TTerminarzItem* entry(int rodzaj, TDateTime when, const QString& co) {
        auto* e = add(rodzaj, when);
        e->SetCo(co);
        e->SetUtworzono(when - 10 + Terminarz().ListaTerminarza->Count() / 100.0);
        return e;
    }
    void save() { ASSERT_TRUE(Terminarz().ListaTerminarza->SaveToFile(Terminarz().PlikTerminarza, false)); }
    // Shows the window and lets the activation that follows (which reads the file again,
    // making new entries) happen: look entries up with find() afterwards.
    TeMain& open() {
        w = std::make_unique<TeMain>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(WaitUntil(
            [&] { return w->isActiveWindow() && QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        w->AplikacjaAktywna();
        return *w;
    }
    TTerminarzItem* find(const QString& co) const {
        for (QmvPersistent* p : Terminarz().ListaTerminarza->Entries())
            if (auto* e = dynamic_cast<TTerminarzItem*>(p); e && e->Co() == co) return e;
        return nullptr;
    }
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < w->lbTerminarz->Count(); ++i) out << w->lbTerminarz->ItemText(i);
        return out;
    }
    int lineOf(const TTerminarzItem* e) const {
        for (int i = 0; i < w->lbTerminarz->Count(); ++i)
            if (w->lbTerminarz->ItemObject(i) == e) return i;
        return -1;
    }

    std::unique_ptr<TeMain> w;
    std::function<int(TeNotatka&)> onEditor;

private:
    ModalRunner m_oldRunner;
};

TEST_F(ZapamietakMainTest, ShowsTodayAndTomorrowWithTheirEntriesAndFollowsThePeriodChoice) {
    entry(rwZadanie, kDzien + EncodeTime(12, 0, 0, 0), QStringLiteral("Obiad z klientem"))->SetPilne(true);
    entry(rwNotatka, kDzien + 1 + 0.4, QStringLiteral("Kupić prezent"))->SetWazne(true);
    entry(rwKasa, kDzien + 1 + 0.5, QStringLiteral("Czynsz"))->SetKwota(-4500000);
    entry(rwZadanie, kDzien + 6, QStringLiteral("Za tydzień"));
    save();
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zapamiętak Plus"));
    EXPECT_TRUE(w->rbJutro->isChecked());
    EXPECT_TRUE(w->rbWszystkie->isChecked());
    EXPECT_FALSE(w->cbTYlkoGdyCosSieDzieje->isEnabled());
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 5);
    EXPECT_TRUE(l[0].contains(QStringLiteral("<b>03 stycznia</b>, czwartek")));
    EXPECT_TRUE(l[1].contains(QStringLiteral("Obiad z klientem")));
    EXPECT_TRUE(l[3].contains(QStringLiteral("Kupić prezent")));
    EXPECT_TRUE(w->lbCzas->text() == QStringLiteral("10.00") || w->lbCzas->text() == QStringLiteral("10:00"));
    SavePicture(*w, QStringLiteral("zapamietak-plan.png"));

    // "w tygodniu" reaches Sunday; the box counts and is stored.
    w->rbTydzien->click();
    EXPECT_TRUE(w->cbTYlkoGdyCosSieDzieje->isEnabled());
    EXPECT_EQ(lines().size(), 2 + 3 + 2);  // 4 days, 3 entries
    w->cbTYlkoGdyCosSieDzieje->click();
    EXPECT_EQ(lines().size(), 2 + 3);
    w->rbWazne->click();
    EXPECT_EQ(lines().size(), 2);
    const TOpcjeZapamietaka stored = WczytajOpcjeZapamietaka();
    EXPECT_EQ(stored.Okres, TOkresPlanu::Tydzien);
    EXPECT_EQ(stored.Rodzaje, TRodzajePlanu::Wazne);
    EXPECT_TRUE(stored.TylkoGdyCosSieDzieje);
}

TEST_F(ZapamietakMainTest, ANewTaskTakesTheSelectedEntrysDayIsSavedAndReminded) {
    entry(rwNotatka, kDzien + 1 + 0.4, QStringLiteral("Jutro"));
    save();
    open();
    w->lbTerminarz->SetItemIndex(lineOf(find(QStringLiteral("Jutro"))));
    onEditor = [](TeNotatka& f) {
        EXPECT_EQ(f.deData->Date(), kDzien + 1);
        EXPECT_EQ(f.ceCzas->value(), 0);
        f.deData->SetDate(kDzien);
        emit f.deData->Grid()->selectionChanged();
        f.ceCzas->setValue(1130);
        f.cbCo->setEditText(QStringLiteral("Telefon do banku"));
        f.cbPrzypomnij->setChecked(true);
        f.bOKClick();
        return f.result();
    };
    w->bNowyWpis->click();
    ASSERT_EQ(Terminarz().ListaTerminarza->Count(), 2);
    auto* nowy = Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0);
    EXPECT_EQ(nowy->Co(), QStringLiteral("Telefon do banku"));
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", nowy->DataCzas()), QStringLiteral("2002-01-03 11:30"));
    EXPECT_GE(lineOf(nowy), 0);
    ASSERT_EQ(w->Przypomnienia().Przypomnienia().Count(), 1);
    EXPECT_EQ(w->Przypomnienia().Przypomnienia().Items(0), nowy);
    // In the file too.
    tQmvGenericLIst fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(Terminarz().PlikTerminarza, false));
    EXPECT_EQ(fromFile.Count(), 2);

    // The reminder comes at 11:30 (lead 0), through the message service.
    warnings.clear();
    warnings.answerYes();
    clock.set(kDzien + EncodeTime(11, 30, 10, 0));
    w->TimerZapamietakTimer();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].caption, QStringLiteral("Przypomnienie:"));
    EXPECT_TRUE(warnings.shown[0].header.contains(QStringLiteral("Telefon do banku")));
    EXPECT_FALSE(nowy->Przypomnij());
    EXPECT_EQ(w->Przypomnienia().Przypomnienia().Count(), 0);
}

TEST_F(ZapamietakMainTest, AnAcceptedEditIsSavedOnceAndACancelledOneNotAtAll) {
    entry(rwZadanie, kDzien + 0.5, QStringLiteral("Zebranie"));
    save();
    open();
    ZapisyPliku zapisy(Terminarz().PlikTerminarza);
    QSignalSpy zmiany(&Terminarz(), &TTerminarz::WpisyZmienione);
    const QByteArray przed = readFile(Terminarz().PlikTerminarza);
    bool ok = false;
    onEditor = [&](TeNotatka& f) {
        f.cbCo->setEditText(QStringLiteral("Po edycji"));
        if (!ok) return int(mrCancel);
        f.bOKClick();
        return f.result();
    };

    w->lbTerminarz->SetItemIndex(lineOf(find(QStringLiteral("Zebranie"))));
    w->bZmienWpis->click();
    EXPECT_EQ(zapisy.ile(), 0);
    EXPECT_EQ(readFile(Terminarz().PlikTerminarza), przed);
    EXPECT_EQ(zmiany.count(), 0);
    w->bNowyWpis->click();
    EXPECT_EQ(zapisy.ile(), 0);
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 1);
    EXPECT_EQ(zmiany.count(), 0);

    ok = true;
    w->lbTerminarz->SetItemIndex(lineOf(find(QStringLiteral("Zebranie"))));
    w->bZmienWpis->click();
    EXPECT_EQ(zapisy.ile(), 1);
    EXPECT_EQ(zmiany.count(), 1);
    EXPECT_TRUE(lines().join(u'|').contains(QStringLiteral("Po edycji")));
    w->bNowyWpis->click();
    EXPECT_EQ(zapisy.ile(), 1);
    EXPECT_EQ(zmiany.count(), 2);
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 2);
    tQmvGenericLIst fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(Terminarz().PlikTerminarza, false));
    EXPECT_EQ(fromFile.Count(), 2);
}

TEST_F(ZapamietakMainTest, CommandsOnAHeadingLineWarnAndChangeNothing) {
    entry(rwZadanie, kDzien + 0.5, QStringLiteral("Coś"));
    save();
    open();
    const QStringList before = lines();
    w->lbTerminarz->SetItemIndex(0);  // the day's heading
    warnings.clear();
    w->bZmienWpis->click();
    w->bUsunWpis->click();
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.texts()[0], QStringLiteral("!Wybierz i zaznacz jakiś wpis!"));
    EXPECT_EQ(warnings.texts()[1], QStringLiteral("!Wybierz i zaznacz jakiś wpis Terminarza!"));
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 1);
}

TEST_F(ZapamietakMainTest, DeleteAsksAndOnlyAPlainYesDeletes) {
    entry(rwZadanie, kDzien + 0.5, QStringLiteral("Do usunięcia"))->SetPrzypomnij(true);
    entry(rwZadanie, kDzien + 0.6, QStringLiteral("Zostaje"));
    save();
    open();
    TTerminarzItem* e = find(QStringLiteral("Do usunięcia"));
    ASSERT_EQ(w->Przypomnienia().Przypomnienia().Count(), 1);

    w->lbTerminarz->SetItemIndex(lineOf(e));
    warnings.clear();
    warnings.answerTimeout();  // the countdown is no answer
    w->bUsunWpis->click();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Czy usunąć ten wpis?"));
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("Do usunięcia")));
    EXPECT_TRUE(warnings.shown[0].destructive);
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 2);

    w->lbTerminarz->SetItemIndex(lineOf(e));
    warnings.answerYes();
    w->bUsunWpis->click();
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 1);
    EXPECT_EQ(lineOf(e), -1);
    // Released once the reminders were rebuilt.
    EXPECT_EQ(w->Przypomnienia().Przypomnienia().Count(), 0);
    EXPECT_EQ(w->Przypomnienia().Przechowane(), 0);
    tQmvGenericLIst fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(Terminarz().PlikTerminarza, false));
    EXPECT_EQ(fromFile.Count(), 1);
}

// The only entry deleted with "Tak": the delete is the one question (no shrink question, no
// failure), and the file read again holds no entry.
TEST_F(ZapamietakMainTest, DeletingTheOnlyEntryAsksOnlyTheDelete) {
    entry(rwZadanie, kDzien + 0.5, QStringLiteral("Jedyny wpis z długim opisem, który zajmuje miejsce w pliku"));
    save();
    open();
    w->lbTerminarz->SetItemIndex(lineOf(find(QStringLiteral("Jedyny wpis z długim opisem, który zajmuje miejsce w pliku"))));
    warnings.clear();
    warnings.defaultAnswer = mrCancel;  // Enter: "Nie" on a question that deletes
    warnings.answerYes();
    w->bUsunWpis->click();
    warnings.defaultAnswer = mrOK;
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Czy usunąć ten wpis?"));
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 0);
    tQmvGenericLIst fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(Terminarz().PlikTerminarza, false));
    EXPECT_EQ(fromFile.Count(), 0);
}

TEST_F(ZapamietakMainTest, ActivationReadsTheFileAgainButWaitsForAnOpenEditor) {
    entry(rwZadanie, kDzien + 0.5, QStringLiteral("Przed"));
    save();
    open();
    TTerminarzItem* e = nullptr;
    // Another program changed the file: the activation reads it.
    {
        tQmvGenericLIst other;
        ASSERT_TRUE(other.LoadFromFile(Terminarz().PlikTerminarza, false));
        other.ItemAs<TTerminarzItem>(0)->SetCo(QStringLiteral("Z innego programu"));
        ASSERT_TRUE(other.SaveToFile(Terminarz().PlikTerminarza, false));
    }
    w->AplikacjaAktywna();
    EXPECT_FALSE(w->PrzeladowanieOdlozone());
    ASSERT_EQ(Terminarz().ListaTerminarza->Count(), 1);
    e = Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0);
    EXPECT_EQ(e->Co(), QStringLiteral("Z innego programu"));
    EXPECT_TRUE(lines().join(u'|').contains(QStringLiteral("Z innego programu")));

    // Coming back to the open editor from another program: the edit is not lost.
    w->lbTerminarz->SetItemIndex(lineOf(e));
    onEditor = [this](TeNotatka& f) {
        w->AplikacjaAktywna();
        EXPECT_TRUE(w->PrzeladowanieOdlozone());
        f.cbCo->setEditText(QStringLiteral("Po edycji"));
        f.bOKClick();
        return f.result();
    };
    w->bZmienWpis->click();
    EXPECT_FALSE(w->PrzeladowanieOdlozone());
    ASSERT_EQ(Terminarz().ListaTerminarza->Count(), 1);
    EXPECT_EQ(Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0)->Co(), QStringLiteral("Po edycji"));
    tQmvGenericLIst fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(Terminarz().PlikTerminarza, false));
    EXPECT_EQ(fromFile.ItemAs<TTerminarzItem>(0)->Co(), QStringLiteral("Po edycji"));
}

// An entry its file could not take (a folder that refuses writes, or "Nie" to saving over a
// file read only in part) stays in the planner when it becomes active again, which reads the
// file anew otherwise; the close keeps it aside, and the next start offers it back.
TEST_F(ZapamietakMainTest, ActivationKeepsAnEntryItsFileCouldNotTake) {
    const QString path = Terminarz().PlikTerminarza;
    const WritableAgain writable{env->dataDir()};
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged file, Nie" : "a read-only folder");
        QFile::remove(path);
        Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        entry(rwZadanie, kDzien + 0.5, QStringLiteral("Przed"));
        entry(rwZadanie, kDzien + 0.6, QStringLiteral("Drugi"));
        save();
        if (damaged) {
            QFile f(path);
            ASSERT_TRUE(f.resize(f.size() - 40));
        }
        warnings.clear();
        open();
        ASSERT_EQ(warnings.count(), damaged ? 1 : 0);
        if (!damaged) {
            ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        }
        warnings.answerNo();  // the question over the damaged file
        auto wpis = std::make_unique<TTerminarzItem>(rwZadanie);
        wpis->SetDataCzas(kDzien + 0.7);
        wpis->SetCo(QStringLiteral("Nowy"));
        Terminarz().DodajWpis(std::move(wpis));
        EXPECT_TRUE(Terminarz().ListaTerminarza->HoldsUnsavedData());

        // Back to the planner, and once more: the entry stays, and is shown.
        for (int i = 0; i < 2; ++i) {
            w->AplikacjaAktywna();
            EXPECT_NE(find(QStringLiteral("Nowy")), nullptr);
        }
        EXPECT_TRUE(lines().join(u'|').contains(QStringLiteral("Nowy")));

        // The close keeps it aside; the next start, the folder writable, offers it: Tak.
        warnings.clear();
        SaveRefusedListsAtClose();
        EXPECT_EQ(warnings.count(), damaged ? 0 : 1);
        w.reset();
        ZwolnijTerminarz();
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal));
        warnings.clear();
        warnings.answerYes();
        InicjujTerminarz();
        ASSERT_GE(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].header.startsWith(
            damaged ? QStringLiteral("Zmiany w pliku Dane Terminarza.dat, których na Twoje życzenie nie zapisałem")
                    : QStringLiteral("Ostatnich zmian w pliku Dane Terminarza.dat nie udało się w nim zapisać")));
        EXPECT_NE(find(QStringLiteral("Nowy")), nullptr);
        EXPECT_NE(find(QStringLiteral("Przed")), nullptr);
        EXPECT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
        EXPECT_FALSE(Terminarz().ListaTerminarza->HoldsUnsavedData());
        tQmvGenericLIst fromFile;
        ASSERT_TRUE(fromFile.LoadFromFile(path, false));
        EXPECT_EQ(fromFile.Count(), damaged ? 2 : 3);
        Terminarz().PlikTerminarza = path;
        clock.advanceMs(60000);
    }
}

TEST_F(ZapamietakMainTest, ActivationDuringTheDeleteQuestionKeepsTheDelete) {
    entry(rwZadanie, kDzien + 0.5, QStringLiteral("Usuwany"));
    save();
    open();
    TTerminarzItem* e = find(QStringLiteral("Usuwany"));
    w->lbTerminarz->SetItemIndex(lineOf(e));
    struct ActivatingWarnings : ScriptedWarnings {
        TeMain* w;
        int showDialog(const WarningRequest& r) override {
            w->AplikacjaAktywna();
            return ScriptedWarnings::showDialog(r);
        }
    } activating;
    activating.w = w.get();
    IWarningService* old = SetWarningService(&activating);
    w->bUsunWpis->click();
    SetWarningService(old);
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 0);
    tQmvGenericLIst fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(Terminarz().PlikTerminarza, false));
    EXPECT_EQ(fromFile.Count(), 0);
}

TEST_F(ZapamietakMainTest, AutoOnTheCommandLineRemindsAtOnce) {
    entry(rwZadanie, kDzien + EncodeTime(9, 0, 0, 0), QStringLiteral("Już po czasie"))->SetPrzypomnij(true);
    save();
    SetCommandLineArguments({QStringLiteral("/auto")});
    warnings.clear();
    warnings.answerNo();
    open();
    QApplication::processEvents();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].header.contains(QStringLiteral("Już po czasie")));
    // Anuluj: back ten minutes after now, not at the next tick.
    clock.set(kDzien + EncodeTime(10, 0, 20, 0));
    w->TimerZapamietakTimer();
    EXPECT_EQ(warnings.count(), 1);
}

// The clock's label has a size of its own (so a new text lays nothing out), and every time
// of day fits in it.
TEST_F(ZapamietakMainTest, TheClockKeepsItsSizeAndEveryTimeFits) {
    open();
    const QSize size = w->lbCzas->size();
    EXPECT_EQ(w->lbCzas->minimumSize(), size);
    EXPECT_EQ(w->lbCzas->maximumSize(), size);
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; m += 7) {
            clock.set(kDzien + EncodeTime(h, m, 0, 0));
            for (int tick = 0; tick < 2; ++tick) {
                w->Timer1Timer();
                EXPECT_EQ(w->lbCzas->size(), size);
                EXPECT_LE(w->lbCzas->sizeHint().width(), size.width()) << qPrintable(w->lbCzas->text());
            }
        }
    }
}

TEST_F(ZapamietakMainTest, PrintOptionsCommandOpensTheChooser) {
    TeMain& m = open();
    EXPECT_TRUE(m.aDrukuj->isEnabled());
    ASSERT_TRUE(m.aOpcjeDrukowania->isEnabled());
    m.aOpcjeDrukowania->trigger();
    EXPECT_EQ(okna, QStringList{QStringLiteral("TEUSTAWIENIADRUKOWANIA")});
}

TEST_F(ZapamietakMainTest, ClockOptionsTrayAndAutostart) {
    open();
    const QString first = w->lbCzas->text();
    w->Timer1Timer();
    const QString second = w->lbCzas->text();
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == QStringLiteral("10.00") && second == QStringLiteral("10:00")) ||
                (first == QStringLiteral("10:00") && second == QStringLiteral("10.00")));

    w->pcStrony->setCurrentIndex(1);
    SavePicture(*w, QStringLiteral("zapamietak-opcje.png"));
    EXPECT_TRUE(w->IkonkaWidoczna());
    w->cbIkonkawTrayu->click();
    EXPECT_FALSE(w->IkonkaWidoczna());
    EXPECT_FALSE(WczytajOpcjeZapamietaka().IkonkawTrayu);

    SetProgramFilePath(QStringLiteral("/opt/qmv/zapamiat"));
    w->cbAutostart->click();
    EXPECT_EQ(ReadRegValue(HKCU, KluczAutostartu, QStringLiteral("Zapamietak Auto"), QString()),
              QStringLiteral("/opt/qmv/zapamiat /auto"));
    EXPECT_TRUE(QFile::exists(PlikAutostartu(AutostartZapamietaka)));
    w->cePrzypomnijKiedy->SetAsInteger(15);
    EXPECT_EQ(w->Przypomnienia().Opcje().MinutyWczesniej, 15);
    EXPECT_EQ(WczytajOpcjeZapamietaka().PrzypomnijKiedy, 15);
    SetProgramFilePath(QString());
    EXPECT_EQ(w->cbAutostart->text(), QStringLiteral("uruchom na starcie systemu"));

    // A negative lead typed by hand is told, and the lead stays as it was.
    w->cePrzypomnijKiedy->setFocus();
    QTest::keyClick(w->cePrzypomnijKiedy, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->cePrzypomnijKiedy, QStringLiteral("-5"));
    EXPECT_NE(w->Przypomnienia().Opcje().MinutyWczesniej, -5);  // not even while typed
    w->cbImieniny->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(warnings.texts(),
              QStringList{QStringLiteral(
                  "!W polu „przypominaj komunikatem... min. wcześniej” wpisz wartość od 0 do 1\u00A0440.")});
    EXPECT_EQ(w->cePrzypomnijKiedy->AsInteger(), 15);
    EXPECT_TRUE(w->cePrzypomnijKiedy->hasFocus());  // back to be mended
    EXPECT_EQ(w->Przypomnienia().Opcje().MinutyWczesniej, 15);
    EXPECT_EQ(WczytajOpcjeZapamietaka().PrzypomnijKiedy, 15);

    // Hiding goes to the tray, or to the task bar where there is no tray; the icon is on
    // whatever the option says.
    w->Schowajdoikonkikoozegara1Click();
    EXPECT_TRUE(w->WIkonce());
    EXPECT_TRUE(w->IkonkaWidoczna());
    EXPECT_TRUE(w->isHidden() || w->isMinimized());
    w->trayDblClick();
    EXPECT_FALSE(w->WIkonce());
    EXPECT_FALSE(w->IkonkaWidoczna());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ZapamietakMainTest, TheSelectedDayHeadingStaysReadable) {
    entry(rwZadanie, kDzien + EncodeTime(12, 0, 0, 0), QStringLiteral("Obiad z klientem"))->SetKto(QStringLiteral("Jan"));
    save();
    open();
    w->lbTerminarz->setFocus();
    w->lbTerminarz->SetItemIndex(0);  // today's heading
    QApplication::processEvents();
    SavePicture(*w, QStringLiteral("zapamietak-naglowek-zaznaczony.png"));
    const QRect r = w->lbTerminarz->visualItemRect(w->lbTerminarz->item(0));
    ASSERT_GT(r.height(), 20);  // the empty line and the band
    const QImage obraz = w->lbTerminarz->viewport()->grab(r).toImage();
    const QColor zaznaczenie = ColorToQColor(w->lbTerminarz->SelectionColor());
    const QColor tekst = ColorToQColor(w->lbTerminarz->SelectionFontColor());
    // The selection covers the band too, and the heading's text shows on it.
    EXPECT_EQ(obraz.pixelColor(obraz.width() - 6, 5), zaznaczenie);
    EXPECT_EQ(obraz.pixelColor(obraz.width() - 6, obraz.height() - 6), zaznaczenie);
    int wTekscie = 0;
    for (int y = obraz.height() / 2; y < obraz.height(); ++y)
        for (int x = 0; x < obraz.width(); ++x) wTekscie += obraz.pixelColor(x, y) == tekst ? 1 : 0;
    EXPECT_GT(wTekscie, 20);
}

TEST_F(ZapamietakMainTest, ClosingFromTheTrayWithAutostartAsksAndNoTurnsItOff) {
    SetProgramFilePath(QStringLiteral("/opt/qmv/zapamiat"));
    open();
    w->cbAutostart->click();
    w->Schowajdoikonkikoozegara1Click();
    if (w->isMinimized()) w->hide();  // as the tray would
    warnings.clear();
    warnings.answerNo();
    w->Zamknij1Click();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Kazałeś zamknąć Zapamietaka.")));
    EXPECT_FALSE(w->cbAutostart->isChecked());
    EXPECT_FALSE(WczytajOpcjeZapamietaka().Autostart);
    EXPECT_EQ(ReadRegValue(HKCU, KluczAutostartu, QStringLiteral("Zapamietak Auto"), QStringLiteral("?")), QString());
    EXPECT_FALSE(QFile::exists(PlikAutostartu(AutostartZapamietaka)));
    SetProgramFilePath(QString());
}

// Closed for good by "Zamknij" with autostart kept (the window not on screen, as in the tray
// before it was ever shown), then closed again as the end on a signal closes it, by "Zamknij"
// and by a close event: the window's close runs once, the question asked once, the options
// stored once.
TEST_F(ZapamietakMainTest, ASecondCloseAfterTheCloseForGoodDoesNothing) {
    SetProgramFilePath(QStringLiteral("/opt/qmv/zapamiat"));
    w = std::make_unique<TeMain>();
    w->cbAutostart->click();
    ASSERT_TRUE(w->Opcje().Autostart);
    warnings.clear();
    warnings.answerYes();
    w->Zamknij1Click();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Kazałeś zamknąć Zapamietaka.")));
    // What a second close would store again.
    WriteSettingInt(SekcjaZapamietaka, QStringLiteral("Left"), -5);
    w->Zamknij1Click();
    QCloseEvent e;
    QApplication::sendEvent(w.get(), &e);
    EXPECT_TRUE(e.isAccepted());
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(WczytajOpcjeZapamietaka().Left, -5);
    SetProgramFilePath(QString());
}

// The close button of the title bar: the close comes from the window system.
inline void zamknijJakPasekTytulu(QWidget& w) {
    QCloseEvent e;
    QApplication::sendEvent(w.windowHandle(), &e);
}

// How the typing of the reminder lead ends: in the edit (Enter), by leaving it (Tab, a click
// on the sound file's box), or by a close with the typing still on ("Zamknij" of the menu,
// the title bar's close button, which hides the window to the tray).
enum class KoniecPisania { Enter, Tab, Mysz, MenuZamknij, Zamkniecie };
const std::pair<KoniecPisania, const char*> kKonce[] = {
    {KoniecPisania::Enter, "Enter"},
    {KoniecPisania::Tab, "Tab"},
    {KoniecPisania::Mysz, "klik w inne pole"},
    {KoniecPisania::MenuZamknij, "Zamknij w menu"},
    {KoniecPisania::Zamkniecie, "zamknięcie okna"},
};

class PrzypomnijKiedyTest : public ZapamietakMainTest {
protected:
    // The options as the program stored them with a lead of 15 minutes; the section as a
    // window opened on them writes it when closed untouched.
    void SetUp() override {
        ZapamietakMainTest::SetUp();
        otworz();
        zamknij();
        wzor = ZrzutSekcji(SekcjaZapamietaka);
        ASSERT_TRUE(wzor.contains(QStringLiteral("cePrzypomnijKiedy.Value = 1: 31 35")));
    }
    void otworz() {
        w.reset();
        DeleteRegKey(HKCU, QmvRegKey + u'\\' + SekcjaZapamietaka);
        TOpcjeZapamietaka o;
        o.PrzypomnijKiedy = 15;
        ZapiszOpcjeZapamietaka(o);
        open();
        w->pcStrony->setCurrentIndex(1);
        warnings.clear();
    }
    void zamknij() {
        w->aZamknij->trigger();
        ASSERT_FALSE(w->isVisible());
    }
    void wpiszWPole(const char* tekst) {
        w->cePrzypomnijKiedy->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->cePrzypomnijKiedy, Qt::Key_A, Qt::ControlModifier);
        for (const char* c = tekst; *c; ++c) QTest::keyClick(w->cePrzypomnijKiedy, *c);
    }
    // Ends the typing in that order, then the program ends.
    void zakoncz(KoniecPisania k) {
        TCurrencyEdit* e = w->cePrzypomnijKiedy;
        switch (k) {
            case KoniecPisania::Enter: QTest::keyClick(e, Qt::Key_Return); break;
            case KoniecPisania::Tab: QTest::keyClick(e, Qt::Key_Tab); break;
            case KoniecPisania::Mysz: QTest::mouseClick(w->ePrzypominajWAV, Qt::LeftButton); break;
            case KoniecPisania::MenuZamknij: break;
            case KoniecPisania::Zamkniecie:
                zamknijJakPasekTytulu(*w);
                EXPECT_TRUE(w->WIkonce());
                break;
        }
        QApplication::processEvents();
        zamknij();
    }

    QStringList wzor;
};

// A lead out of the range is never taken, not even the part of it typed first ("500" of
// "5000"): the settings keep what they held, the refusal is told once and the edit shows the
// lead it had.
TEST_F(PrzypomnijKiedyTest, ARefusedLeadIsNeverStoredHoweverTheTypingEnds) {
    for (const char* odrzucona : {"5000", "1441"}) {
        for (const auto& [koniec, nazwa] : kKonce) {
            SCOPED_TRACE(std::string(odrzucona) + ", " + nazwa);
            otworz();
            wpiszWPole(odrzucona);
            EXPECT_EQ(w->Przypomnienia().Opcje().MinutyWczesniej, 15);  // not while typed either
            EXPECT_EQ(WczytajOpcjeZapamietaka().PrzypomnijKiedy, 15);
            zakoncz(koniec);
            EXPECT_EQ(ZrzutSekcji(SekcjaZapamietaka), wzor);
            EXPECT_EQ(warnings.texts(),
                      QStringList{QStringLiteral(
                          "!W polu „przypominaj komunikatem... min. wcześniej” wpisz wartość od 0 do 1\u00A0440.")});
            EXPECT_EQ(w->cePrzypomnijKiedy->AsInteger(), 15);
            EXPECT_TRUE(w->cePrzypomnijKiedy->text() == QStringLiteral("15") ||
                        w->cePrzypomnijKiedy->text() == QStringLiteral("15 min. wcześniej"))
                << w->cePrzypomnijKiedy->text().toStdString();
        }
    }
}

TEST_F(PrzypomnijKiedyTest, AnAllowedLeadIsStoredHoweverTheTypingEnds) {
    for (const auto& [koniec, nazwa] : kKonce) {
        SCOPED_TRACE(nazwa);
        otworz();
        wpiszWPole("30");
        zakoncz(koniec);
        EXPECT_EQ(WczytajOpcjeZapamietaka().PrzypomnijKiedy, 30);
        EXPECT_EQ(ReadSettingString(SekcjaZapamietaka, QStringLiteral("cePrzypomnijKiedy.Text"), QString()),
                  QStringLiteral("30 min. wcześniej"));
        EXPECT_EQ(w->Przypomnienia().Opcje().MinutyWczesniej, 30);
        EXPECT_EQ(warnings.count(), 0) << warnings.lastText().toStdString();
    }
}

// The lead of the options page keeps "-3" and letters on view while they are typed, then
// refuses them once, naming its field; nothing is stored.
TEST_F(PrzypomnijKiedyTest, NoKeyTypedInANumberIsDroppedSilently) {
    otworz();
    EXPECT_EQ(SprawdzKlawiszeLiczbOkna(*w, warnings), 1);
    zamknij();
    EXPECT_EQ(ZrzutSekcji(SekcjaZapamietaka), wzor);
}

// A close with a refused lead still typed does what the same close does without it: the
// title bar's close button hides the window to the tray (the reminders go on), "Zamknij"
// of the menu ends the program, and so does "Zamknij" of the tray's menu (asking about the
// autostart when it is on). The refusal is told once, also when it was still to be told
// (the edit left just before the close), and the lead stays as it was. A message takes the
// activation away from the window while it is open and gives it back only after it has
// closed, as the window system does.
TEST_F(PrzypomnijKiedyTest, ACloseWithARefusedLeadTypedDoesWhatItDoesWithoutIt) {
    TKomunikatyZabierajaAktywacje komunikaty(warnings);
    const QString odmowa =
        QStringLiteral("!W polu „przypominaj komunikatem... min. wcześniej” wpisz wartość od 0 do 1\u00A0440.");
    enum class Zamkniecie { PasekTytulu, Menu, Tray, TrayZAutostartem };
    const std::pair<Zamkniecie, const char*> zamkniecia[] = {
        {Zamkniecie::PasekTytulu, "pasek tytułu"},
        {Zamkniecie::Menu, "Zamknij w menu"},
        {Zamkniecie::Tray, "Zamknij w menu ikonki"},
        {Zamkniecie::TrayZAutostartem, "Zamknij w menu ikonki, z autostartem"},
    };
    SetProgramFilePath(QStringLiteral("/opt/qmv/zapamiat"));
    for (const auto& [zamkniecie, nazwa] : zamkniecia) {
        for (const bool opuszczone : {false, true}) {
            SCOPED_TRACE(std::string(nazwa) + (opuszczone ? ", pole opuszczone" : ", pole nieopuszczone"));
            otworz();
            if (zamkniecie == Zamkniecie::TrayZAutostartem) w->cbAutostart->click();
            const bool doTraya = zamkniecie == Zamkniecie::Tray || zamkniecie == Zamkniecie::TrayZAutostartem;
            wpiszWPole("-5");
            // Left with Tab: its refusal waits for the focus to settle, which the close does not.
            if (opuszczone) QTest::keyClick(w->cePrzypomnijKiedy, Qt::Key_Tab);
            if (doTraya) {
                w->Schowajdoikonkikoozegara1Click();
                if (w->isMinimized()) w->hide();  // as the tray would
            }
            warnings.clear();
            warnings.answerYes();  // the autostart stays on
            switch (zamkniecie) {
                case Zamkniecie::PasekTytulu: zamknijJakPasekTytulu(*w); break;
                case Zamkniecie::Menu:
                case Zamkniecie::Tray:
                case Zamkniecie::TrayZAutostartem: w->aZamknij->trigger(); break;
            }
            QStringList oczekiwane{odmowa};
            if (zamkniecie == Zamkniecie::TrayZAutostartem) oczekiwane << PytanieAutostartu;
            EXPECT_EQ(warnings.texts(), oczekiwane);  // told by the close itself, the program may end
            QApplication::processEvents();
            EXPECT_EQ(warnings.texts(), oczekiwane);  // and only once
            if (zamkniecie == Zamkniecie::PasekTytulu) {
                EXPECT_TRUE(w->WIkonce());
                EXPECT_FALSE(w->isVisible() && !w->isMinimized());
                EXPECT_TRUE(w->TimerZapamietak->isActive());  // the reminders go on
            } else {
                EXPECT_FALSE(w->isVisible());
                EXPECT_FALSE(w->TimerZapamietak->isActive());  // the program ends
            }
            EXPECT_EQ(w->cePrzypomnijKiedy->AsInteger(), 15);
            EXPECT_EQ(w->Przypomnienia().Opcje().MinutyWczesniej, 15);
            EXPECT_EQ(WczytajOpcjeZapamietaka().PrzypomnijKiedy, 15);
            komunikaty.clear();
            w.reset();
        }
    }
    SetProgramFilePath(QString());
}

}  // namespace

TEST_F(ZapamietakMainTest, TheBackupOptionsCommandOpensWhatTheProgramSets) {
    const auto stary = TeMain::OpcjeKopiiZapasowych;
    TeMain::OpcjeKopiiZapasowych = {};
    open();
    EXPECT_FALSE(w->aOpcjeKopii->isEnabled());
    QWidget* rodzic = nullptr;
    TeMain::OpcjeKopiiZapasowych = [&](QWidget* p) { rodzic = p; };
    open();
    ASSERT_TRUE(w->aOpcjeKopii->isEnabled());
    w->aOpcjeKopii->trigger();
    EXPECT_EQ(rodzic, w.get());
    TeMain::OpcjeKopiiZapasowych = stary;
}
