// The planner's main window without a window: what the options store and refresh, the order
// of the steps after every change of the entries, reading the file again on activation, the
// clock and the reminder pass at the instant given, the tray and what a close does. A window
// of the test's own records what the controller asks of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "TerminarzFixture.h"
#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/SysFormat.h"
#include "common/PdfTools.h"
#include "documents/dprinter.h"
#include "documents/dprinter_opcje.h"
#include "scheduler/ZapamietakController.h"

using namespace zapamietak;

namespace {

// 2002-01-03, a Thursday.
const TDateTime kDzien = EncodeDate(2002, 1, 3);

TDateTime at(int h, int m, int s = 0) { return kDzien + EncodeTime(h, m, s, 0); }

class OknoTestowe : public IOknoZapamietaka {
public:
    void Odswiez() override { ++odswiezenia; }
    void OdswiezPlan() override {
        wywolania << QStringLiteral("plan");
        if (przyPlanie) przyPlanie();
    }
    void PokazOpcje() override { wywolania << QStringLiteral("opcje"); }
    TTerminarzItem* WybranyWpis() const override { return wybrany; }
    // The editor's work is done by wEdytorze; an accepted edit goes to the entries' owner.
    bool NowyWpis(int rodzaj, TDateTime dzien) override {
        wywolania << QStringLiteral("nowy %1 %2").arg(rodzaj).arg(FormatDateTime(u"yyyy-mm-dd", dzien));
        return edytor();
    }
    bool EdytujWpis(TTerminarzItem* wpis) override {
        wywolania << QStringLiteral("edytuj ") + wpis->Co();
        return edytor();
    }
    bool edytor() {
        if (wEdytorze) wEdytorze();
        if (!akceptuj) return false;
        Terminarz().ZapiszZmiane();
        return true;
    }
    QString ZnajdzPlikMuzyki(const QString& biezacy) override {
        wywolania << QStringLiteral("znajdź [") + biezacy + u']';
        return wybranyPlik;
    }
    bool TrayDostepny() const override { return tray; }
    bool Widoczne() const override { return widoczne; }
    bool Zminimalizowane() const override { return zminimalizowane; }
    bool Aktywne() const override { return aktywne; }
    bool OknoModalneOtwarte() const override { return modalne; }
    QPoint Polozenie() const override { return {140, 90}; }
    void PokazOkno() override {
        wywolania << QStringLiteral("pokaż");
        widoczne = true;
        zminimalizowane = false;
    }
    void UkryjOkno() override {
        wywolania << QStringLiteral("ukryj");
        widoczne = false;
    }
    void MinimalizujOkno() override {
        wywolania << QStringLiteral("minimalizuj");
        zminimalizowane = true;
    }
    // As QWidget::close(): the close event comes at once, not from the user.
    void Zamknij() override {
        wywolania << QStringLiteral("zamknij");
        zamkniete = c->FormCloseQuery(false);
    }
    void PokazStroneTerminarza() override { wywolania << QStringLiteral("strona"); }
    void TekstPowitalny(const QString& tekst) override { wywolania << QStringLiteral("powitanie ") + tekst; }
    void PrzypomnijZaChwile() override { wywolania << QStringLiteral("przypomnij"); }

    TeMainController* c = nullptr;
    QStringList wywolania;
    int odswiezenia = 0;
    TTerminarzItem* wybrany = nullptr;
    QString wybranyPlik;
    bool tray = true, widoczne = true, zminimalizowane = false, aktywne = true, modalne = false;
    bool zamkniete = false;
    std::function<void()> przyPlanie;  // run as the list is filled
    std::function<void()> wEdytorze;   // run while the editor is up
    bool akceptuj = true;              // OK pressed in the editor
};

class ZapamietakControllerTest : public TerminarzTest {
protected:
    void SetUp() override {
        TerminarzTest::SetUp();
        clock.set(at(10, 0));
        Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        Terminarz().KontaktyTerminarza = std::make_unique<tQmvGenericLIst>();
        Terminarz().PlikTerminarza = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
        Terminarz().PlikKontaktowTerminarza = env->dataDir() + QStringLiteral("Kontakty Terminarza.dat");
        QDir().mkpath(env->dataDir());
        SetCommandLineArguments({});
    }
    void TearDown() override {
        c.reset();
        ResetCommandLineArguments();
        TerminarzTest::TearDown();
    }

    TeMainController& start() {
        c = std::make_unique<TeMainController>(&okno);
        okno.c = c.get();
        c->Graj = [this](const QString& f) { zagrane << f; };
        return *c;
    }
    TTerminarzItem* task(TDateTime when, const QString& co, bool przypomnij = false) {
        auto* e = add(rwZadanie, when);
        e->SetCo(co);
        e->SetPrzypomnij(przypomnij);
        e->SetUtworzono(when - 10 + Terminarz().ListaTerminarza->Count() / 100.0);
        return e;
    }
    QStringList coWPliku() const {
        tQmvGenericLIst l;
        QStringList out;
        if (!QFile::exists(Terminarz().PlikTerminarza) || !l.LoadFromFile(Terminarz().PlikTerminarza, false)) return out;
        for (QmvPersistent* p : l.Entries()) out << static_cast<TTerminarzItem*>(p)->Co();
        return out;
    }
    int przypomnien() const { return c->Przypomnienia().Przypomnienia().Count(); }
    // A stored value by name; empty when it was never written.
    QString zapisane(const char* nazwa) const {
        return ReadSettingString(SekcjaZapamietaka, QString::fromLatin1(nazwa), QString());
    }

    OknoTestowe okno;
    std::unique_ptr<TeMainController> c;
    QStringList zagrane;
};

// ---- after every change of the entries: saved, then the plan, then the reminders --------

TEST_F(ZapamietakControllerTest, EveryEntryCommandSavesThenShowsThePlanThenRearmsTheReminders) {
    TTerminarzItem* jutro = task(kDzien + 1 + 0.4, QStringLiteral("Jutro"));
    TTerminarzItem* dzis = task(at(11, 0), QStringLiteral("Dziś"), true);
    start();
    // What the file and the reminders hold at the moment the list is filled.
    QStringList przyPlanie;
    okno.przyPlanie = [&] {
        przyPlanie << coWPliku().join(u',') + QStringLiteral(" | ") + QString::number(przypomnien());
    };

    // A new task takes the selected entry's day; the editor adds it for today 11:30.
    okno.wybrany = jutro;
    okno.wEdytorze = [&] { task(at(11, 30), QStringLiteral("Nowe"), true); };
    c->bNowyWpisClick();
    EXPECT_EQ(okno.wywolania, (QStringList{QStringLiteral("nowy 1 2002-01-04"), QStringLiteral("plan")}));
    EXPECT_EQ(przyPlanie, QStringList{QStringLiteral("Jutro,Dziś,Nowe | 0")});
    EXPECT_EQ(przypomnien(), 2);
    // Without a selection: today.
    okno.wybrany = nullptr;
    okno.wEdytorze = nullptr;
    okno.wywolania.clear();
    c->bNowyWpisClick();
    EXPECT_EQ(okno.wywolania.value(0), QStringLiteral("nowy 1 2002-01-03"));

    // A change: the same order (saved first), also when the edit changed nothing.
    okno.wybrany = dzis;
    okno.wEdytorze = [&] { dzis->SetCo(QStringLiteral("Dziś, zmienione")); };
    przyPlanie.clear();
    c->bZmienWpisClick();
    EXPECT_EQ(przyPlanie, QStringList{QStringLiteral("Jutro,Dziś, zmienione,Nowe | 2")});
    okno.wEdytorze = nullptr;
    QFile::remove(Terminarz().PlikTerminarza);
    c->bZmienWpisClick();
    EXPECT_EQ(coWPliku().size(), 3);

    // A delete: asked; the countdown is no answer; saved in every case.
    okno.wybrany = dzis;
    warnings.answerTimeout();
    QFile::remove(Terminarz().PlikTerminarza);
    c->bUsunWpisClick();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].destructive);
    EXPECT_EQ(warnings.shown[0].header, TekstCzyUsunac);
    EXPECT_EQ(coWPliku().size(), 3);
    warnings.answerYes();
    przyPlanie.clear();
    c->bUsunWpisClick();
    EXPECT_EQ(przyPlanie, QStringList{QStringLiteral("Jutro,Nowe | 2")});  // still held
    EXPECT_EQ(przypomnien(), 1);
    EXPECT_EQ(c->Przypomnienia().Przechowane(), 0);  // released with the rebuild
}

TEST_F(ZapamietakControllerTest, PrintingThePlanPrintsItsLinesAndShowsThePlanAgain) {
    task(at(11, 0), QStringLiteral("Zapłacić za gaz"));
    start();
    c->PokazPlan(clock.now());
    std::unique_ptr<qmvprint::IPrinter> poprzednia;
    const QString pdf = TestOutputDir() + QStringLiteral("/plan-dnia-z-menu.pdf");
    UsePdfPrinter(pdf, &poprzednia);
    okno.wywolania.clear();
    c->Drukujplandnia1Click();
    dokumenty::ResetujDrukowanie();
    dokumenty::ZwolnijDrukowanie();
    qmvprint::SetPrinter(std::move(poprzednia));
    EXPECT_EQ(okno.wywolania, QStringList{QStringLiteral("plan")});
    const QString tekst = PdfText(pdf);
    EXPECT_TRUE(tekst.contains(QStringLiteral("Zapłacić za gaz"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("03 stycznia, czwartek"))) << tekst.toStdString();
}

TEST_F(ZapamietakControllerTest, MailingThePlanHandsItsPlainTextToTheMailProgram) {
    task(at(11, 0), QStringLiteral("Zapłacić za <gaz>"));
    start();
    c->PokazPlan(clock.now());
    QStringList wyslane;
    bool wynik = true;
    c->WyslijMapi = [&](const QString& n, const QString& t, const QString& temat, const QString& nazwa,
                        const QString& adres, bool bezPolskich) {
        wyslane << n << t << temat << nazwa << adres << (bezPolskich ? "tak" : "nie");
        return wynik;
    };
    c->mailem1Click(QString());  // no address: nothing happens
    EXPECT_TRUE(wyslane.isEmpty());
    EXPECT_EQ(warnings.count(), 0);
    c->mailem1Click(QStringLiteral("jan@poczta.pl"));
    ASSERT_EQ(wyslane.size(), 6);
    EXPECT_TRUE(wyslane[0].contains(QStringLiteral("Zapłacić za <gaz>"))) << wyslane[0].toStdString();
    EXPECT_FALSE(wyslane[0].contains(QStringLiteral("<b>")));
    EXPECT_EQ(wyslane.mid(1), (QStringList{"", "Plan dnia", "jan@poczta.pl", "jan@poczta.pl", "tak"}));
    EXPECT_EQ(warnings.lastText(),
              QStringLiteral("Przekazałem wiadomość do wysłania przez Twój program poczty elektronicznej."));
    wynik = false;
    c->mailem1Click(QStringLiteral("jan@poczta.pl"));
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Niestety nie udało się wysłać..."));
}

TEST_F(ZapamietakControllerTest, ANegativeLeadStopsTheRebuildButTheChangedEntryIsSavedAndShown) {
    // Only a damaged store holds this.
    WriteSettingInt(SekcjaZapamietaka, QStringLiteral("cePrzypomnijKiedy.Value"), -5);
    TTerminarzItem* e = task(at(11, 0), QStringLiteral("Przed"), true);
    start();
    okno.wybrany = e;
    okno.wEdytorze = [&] { e->SetCo(QStringLiteral("Po edycji")); };
    EXPECT_THROW(c->bZmienWpisClick(), ERangeError);
    EXPECT_EQ(coWPliku(), QStringList{QStringLiteral("Po edycji")});
    EXPECT_TRUE(okno.wywolania.contains(QStringLiteral("plan")));
}

TEST_F(ZapamietakControllerTest, CommandsWithoutAnEntryWarnAndSaveNothing) {
    task(at(11, 0), QStringLiteral("Coś"));
    start();
    EXPECT_THROW(c->bZmienWpisClick(), QmvError);
    EXPECT_THROW(c->bUsunWpisClick(), QmvError);
    EXPECT_FALSE(QFile::exists(Terminarz().PlikTerminarza));
    EXPECT_TRUE(okno.wywolania.isEmpty());
    // A double-click on a line without an entry makes a new one.
    c->lbTerminarzDblClick();
    EXPECT_EQ(okno.wywolania.value(0), QStringLiteral("nowy 1 2002-01-03"));
}

// ---- reading the file again -------------------------------------------------------------

TEST_F(ZapamietakControllerTest, ActivationReadsTheFileAgainOnlyOnceNoCommandReminderOrModalWindowRuns) {
    TTerminarzItem* e = task(at(11, 0), QStringLiteral("W pamięci"), true);
    ASSERT_TRUE(Terminarz().ListaTerminarza->SaveToFile(Terminarz().PlikTerminarza, false));
    start();
    const auto zmienPlik = [&](const QString& co) {
        tQmvGenericLIst inny;
        ASSERT_TRUE(inny.LoadFromFile(Terminarz().PlikTerminarza, false));
        inny.ItemAs<TTerminarzItem>(0)->SetCo(co);
        ASSERT_TRUE(inny.SaveToFile(Terminarz().PlikTerminarza, false));
    };
    const auto coWPamieci = [] { return Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0)->Co(); };

    // A modal window: read at the first clock tick after it closed.
    zmienPlik(QStringLiteral("Z innego programu"));
    okno.modalne = true;
    c->AplikacjaAktywna();
    c->Timer1Timer(at(10, 0, 1));
    EXPECT_TRUE(c->PrzeladowanieOdlozone());
    EXPECT_EQ(coWPamieci(), QStringLiteral("W pamięci"));
    okno.modalne = false;
    c->Timer1Timer(at(10, 0, 2));
    EXPECT_FALSE(c->PrzeladowanieOdlozone());
    EXPECT_EQ(coWPamieci(), QStringLiteral("Z innego programu"));
    EXPECT_EQ(okno.wywolania.last(), QStringLiteral("plan"));

    // A command: read when it ends, after its own save.
    e = Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0);
    okno.wybrany = e;
    okno.wEdytorze = [&] {
        c->AplikacjaAktywna();
        EXPECT_TRUE(c->PrzeladowanieOdlozone());
        e->SetCo(QStringLiteral("Po edycji"));
    };
    c->bZmienWpisClick();
    EXPECT_FALSE(c->PrzeladowanieOdlozone());
    EXPECT_EQ(coWPamieci(), QStringLiteral("Po edycji"));

    // A reminder dialog: read when the pass ends.
    struct Dialog : IDialogPrzypomnienia {
        TeMainController* c;
        bool odlozone = false;
        TOdpowiedzPrzypomnienia pokaz(const QString&, const QString&, const QString&, int) override {
            c->AplikacjaAktywna();
            odlozone = c->PrzeladowanieOdlozone();
            return TOdpowiedzPrzypomnienia::Anuluj;
        }
    } dialog;
    dialog.c = c.get();
    c->Przypomnienia().SetDialog(&dialog);
    zmienPlik(QStringLiteral("Znowu z innego"));
    c->TimerZapamietakTimer(at(11, 0, 10));
    EXPECT_TRUE(dialog.odlozone);
    EXPECT_FALSE(c->PrzeladowanieOdlozone());
    EXPECT_EQ(coWPamieci(), QStringLiteral("Znowu z innego"));
}

// ---- the timers at the instant given ------------------------------------------------------

TEST_F(ZapamietakControllerTest, TheClockAndTheReminderPassWorkAtTheInstantTheyAreGiven) {
    task(at(11, 30), QStringLiteral("Telefon do banku"), true);
    clock.set(at(8, 0));  // the injectable clock is not what the timers read
    start();
    c->UstawPrzypomnienia(at(8, 0));
    c->Timer1Timer(at(11, 29, 59));
    EXPECT_EQ(c->lbCzas, QStringLiteral("11.29"));
    EXPECT_EQ(c->Timer1Tag, 1);
    c->Timer1Timer(at(11, 30));
    EXPECT_EQ(c->lbCzas, QStringLiteral("11:30"));
    EXPECT_EQ(c->Timer1Tag, 0);
    EXPECT_EQ(okno.odswiezenia, 2);

    c->TimerZapamietakTimer(at(11, 29, 50));
    EXPECT_EQ(warnings.count(), 0);
    warnings.answerYes();
    c->TimerZapamietakTimer(at(11, 30, 10));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].caption, TytulPrzypomnienia);
    EXPECT_EQ(przypomnien(), 0);
}

TEST_F(ZapamietakControllerTest, AReminderPutOffStaysPutOffWhenTheWindowIsShownOrTheFileReadAgain) {
    task(at(10, 0), QStringLiteral("Telefon do banku"), true);
    task(at(10, 5), QStringLiteral("Zebranie"), true);
    start();
    c->PoZmianieWpisow();  // the entries in their file
    c->FormShow(at(10, 0));
    warnings.answerNo();  // Anuluj: again in 10 minutes
    c->TimerZapamietakTimer(at(10, 0, 20));
    ASSERT_EQ(warnings.count(), 1);

    // Shown again from the tray: the reminder waits.
    c->FormShow(at(10, 1));
    c->TimerZapamietakTimer(at(10, 1, 20));
    EXPECT_EQ(warnings.count(), 1);
    // The file read again on activation, then a showing: it still waits.
    c->AplikacjaAktywna();
    EXPECT_FALSE(c->PrzeladowanieOdlozone());
    c->FormShow(at(10, 2));
    c->TimerZapamietakTimer(at(10, 2, 20));
    EXPECT_EQ(warnings.count(), 1);

    // The other task comes at its own time; the first one 10 minutes after its answer.
    warnings.answerNo();
    c->TimerZapamietakTimer(at(10, 5, 20));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.shown[1].header.contains(QStringLiteral("Zebranie")));
    c->TimerZapamietakTimer(at(10, 10, 30));
    ASSERT_EQ(warnings.count(), 3);
    EXPECT_TRUE(warnings.shown[2].header.contains(QStringLiteral("Telefon do banku")));
}

TEST_F(ZapamietakControllerTest, AShowingFillsTheDayAndRemindsAtOnceOnlyWhenTheOptionsSaySo) {
    task(at(9, 0), QStringLiteral("Już po czasie"), true);
    start();
    c->FormShow(at(10, 0));
    EXPECT_EQ(okno.wywolania, (QStringList{QStringLiteral("powitanie ") + TekstUstawiamPlany, QStringLiteral("plan"),
                                           QStringLiteral("strona")}));
    EXPECT_TRUE(c->lbDzis.contains(QStringLiteral("stycznia"))) << c->lbDzis.toStdString();
    EXPECT_TRUE(c->trayVisible);
    EXPECT_EQ(przypomnien(), 1);

    okno.wywolania.clear();
    SetCommandLineArguments({QStringLiteral("/AUTO")});
    c->FormShow(at(10, 0));
    EXPECT_EQ(okno.wywolania.last(), QStringLiteral("przypomnij"));
    TOpcjeZapamietaka o = c->Opcje();
    o.PrzypomnienieGdyAutostartIkona = false;
    c->ZmienOpcje(o);
    okno.wywolania.clear();
    c->FormShow(at(10, 0));
    EXPECT_FALSE(okno.wywolania.contains(QStringLiteral("przypomnij")));
}

// ---- options ------------------------------------------------------------------------------

TEST_F(ZapamietakControllerTest, AnOptionChangeStoresOnlyWhatChangedAndRefreshesOnlyWhatItTouches) {
    start();
    c->FormShow(at(10, 0));
    struct Case {
        const char* what;
        std::function<void(TOpcjeZapamietaka&)> change;
        const char* stored;  // the value written, by name
        const char* value;
        bool plan;
    } cases[] = {
        {"name days", [](auto& o) { o.Imieniny = false; }, "cbImieniny.Checked", "False", true},
        {"past days", [](auto& o) { o.MinioneWstecz = false; }, "cbMinioneWstecz.Checked", "False", true},
        {"period", [](auto& o) { o.Okres = TOkresPlanu::Tydzien; }, "rbTydzien.Checked", "True", true},
        {"hide on close", [](auto& o) { o.AutoChowaj = false; }, "cbAutoChowaj.Checked", "False", false},
        {"lead", [](auto& o) { o.PrzypomnijKiedy = 15; }, "cePrzypomnijKiedy.Text", "15 min. wcześniej", false},
        {"sound", [](auto& o) { o.PrzypominajWAV = false; }, "cbPrzypominajWAV.Checked", "False", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        okno.wywolania.clear();
        TOpcjeZapamietaka o = c->Opcje();
        k.change(o);
        c->ZmienOpcje(o);
        EXPECT_EQ(zapisane(k.stored), QString::fromUtf8(k.value));
        EXPECT_EQ(okno.wywolania.contains(QStringLiteral("plan")), k.plan);
    }
    // Nothing else was written; the reminders have their settings.
    EXPECT_EQ(zapisane("cbOpisySwiat.Checked"), QString());
    EXPECT_EQ(zapisane("Left"), QString());
    EXPECT_EQ(c->Przypomnienia().Opcje().MinutyWczesniej, 15);
    EXPECT_FALSE(c->Przypomnienia().Opcje().Muzyka);

    // A radio click refills the plan even when nothing changed.
    okno.wywolania.clear();
    c->ZmienWyborPlanu(c->Opcje());
    EXPECT_EQ(okno.wywolania, QStringList{QStringLiteral("plan")});

    // The tray icon follows its box, except while the window is hidden to the tray.
    TOpcjeZapamietaka o = c->Opcje();
    o.IkonkawTrayu = false;
    c->ZmienOpcje(o);
    EXPECT_FALSE(c->trayVisible);
    c->Schowajdoikonkikoozegara1Click();
    o.IkonkawTrayu = true;
    c->ZmienOpcje(o);
    o.IkonkawTrayu = false;
    c->ZmienOpcje(o);
    EXPECT_TRUE(c->trayVisible);
    EXPECT_EQ(zapisane("cbIkonkawTrayu.Checked"), QStringLiteral("False"));
}

TEST_F(ZapamietakControllerTest, ThePlayButtonPlaysTheChosenFileOrOpensTheDialog) {
    start();
    const QString plik = writeFile(env->dataDir() + QStringLiteral("dzwonek.wav"), "RIFF");
    // No file yet: the dialog; what it picks is stored and shown.
    okno.wybranyPlik = plik;
    c->bZapiszClick();
    EXPECT_EQ(okno.wywolania, (QStringList{QStringLiteral("znajdź []"), QStringLiteral("opcje")}));
    EXPECT_EQ(c->Opcje().PlikMuzyki, plik);
    EXPECT_EQ(zapisane("ePrzypominajWAV.FileName"), plik);
    EXPECT_TRUE(zagrane.isEmpty());
    // A file that exists is played, its quotes taken off.
    TOpcjeZapamietaka o = c->Opcje();
    o.PlikMuzyki = u'"' + plik + u'"';
    c->ZmienOpcje(o);
    c->bZapiszClick();
    EXPECT_EQ(zagrane, QStringList{plik});
    // A dialog left without a file, or a drop of what is no file, changes nothing.
    okno.wybranyPlik.clear();
    c->WybierzPlikMuzyki();
    EXPECT_FALSE(c->UpuszczonyPlikMuzyki(env->dataDir()));
    EXPECT_EQ(c->Opcje().PlikMuzyki, u'"' + plik + u'"');
}

// ---- tray and closing ---------------------------------------------------------------------

TEST_F(ZapamietakControllerTest, HidingGoesToTheTrayOrWithoutOneToTheTaskBar) {
    start();
    c->FormShow(at(10, 0));
    c->Schowajdoikonkikoozegara1Click();
    EXPECT_EQ(okno.wywolania.last(), QStringLiteral("ukryj"));
    EXPECT_TRUE(c->WIkonce());
    c->trayDblClick();
    EXPECT_EQ(okno.wywolania.last(), QStringLiteral("pokaż"));
    EXPECT_FALSE(c->WIkonce());

    // No tray: minimised, and back from the task bar it is shown as from the tray.
    okno.tray = false;
    c->trayDblClick();
    EXPECT_EQ(okno.wywolania.last(), QStringLiteral("minimalizuj"));
    EXPECT_TRUE(c->trayVisible);
    okno.wywolania.clear();
    c->trayDblClick();
    EXPECT_EQ(okno.wywolania.value(0), QStringLiteral("pokaż"));
    EXPECT_TRUE(okno.wywolania.contains(QStringLiteral("plan")));
    EXPECT_TRUE(okno.wywolania.contains(QStringLiteral("strona")));
}

TEST_F(ZapamietakControllerTest, WhatACloseDoesAndWhatItStores) {
    SetProgramFilePath(QStringLiteral("/opt/qmv/zapamiat"));
    start();
    // The frame of the visible, active window: hidden to the tray, nothing stored.
    EXPECT_FALSE(c->FormCloseQuery(true));
    EXPECT_EQ(okno.wywolania.last(), QStringLiteral("ukryj"));
    EXPECT_EQ(zapisane("Left"), QString());

    // "Zamknij" from the tray with autostart on: asked; no turns autostart off for good.
    TOpcjeZapamietaka o = c->Opcje();
    o.Autostart = true;
    c->ZmienOpcje(o);
    c->cbAutostartClick();
    ASSERT_TRUE(QFile::exists(PlikAutostartu(AutostartZapamietaka)));
    warnings.answerNo();
    c->Zamknij1Click();
    EXPECT_TRUE(okno.zamkniete);
    EXPECT_EQ(c->Tag, 0);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.texts()[0], PytanieAutostartu);
    EXPECT_EQ(okno.wywolania.last(), QStringLiteral("opcje"));
    EXPECT_FALSE(c->Opcje().Autostart);
    EXPECT_EQ(zapisane("cbAutostart.Checked"), QStringLiteral("False"));
    EXPECT_EQ(ReadRegValue(HKCU, KluczAutostartu, QStringLiteral("Zapamietak Auto"), QStringLiteral("?")), QString());
    EXPECT_FALSE(QFile::exists(PlikAutostartu(AutostartZapamietaka)));
    // The window's place is stored at every close for good.
    EXPECT_EQ(zapisane("Left"), QStringLiteral("140"));
    EXPECT_EQ(zapisane("Top"), QStringLiteral("90"));

    // Visible: "Zamknij" closes without a question; so does the system's close.
    warnings.clear();
    okno.widoczne = true;
    c->Zamknij1Click();
    EXPECT_TRUE(okno.zamkniete);
    EXPECT_TRUE(c->FormCloseQuery(false));
    EXPECT_EQ(warnings.count(), 0);
    SetProgramFilePath(QString());
}

}  // namespace
