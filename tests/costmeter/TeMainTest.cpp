#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QCloseEvent>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "KosztomierzFixture.h"
#include "base/QmvRegistry.h"
#include "common/ZrzutUstawien.h"
#include "common/KlawiszeLiczb.h"
#include "base/SaveLedger.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "costmeter/TeMain.h"
#include "costmeter/chart/SChart.h"
#include "platform/QmvFileLayer.h"
#include "platform/RasLinux.h"

using namespace kosztomierz;

namespace {

class TeMainTest : public KosztomierzTest {
protected:
    void SetUp() override {
        KosztomierzTest::SetUp();
        // No window of the program waits in a modal loop: each is noted and cancelled.
        m_runner = SetModalRunner([this](QDialog& d) {
            dialogi << d.objectName();
            return int(mrCancel);
        });
    }
    void TearDown() override {
        okno.reset();
        SetModalRunner(m_runner);
        KosztomierzTest::TearDown();
    }
    void otworz(const QString& skrypt) {
        ASSERT_TRUE(sim->parseScript(skrypt));
        okno = std::make_unique<TeMain>(sim);
        okno->show();
    }
    void minie(int ms) {
        for (int t = 0; t < ms; t += 500) {
            clock.advanceMs(500);
            k().qmvRasControl->Poll();
            if ((t + 500) % 2000 == 0) k().Timer1Timer(clock.now());
        }
    }
    TeMainController& k() { return okno->Kontroler(); }
    void zdjecie(const char* nazwa) {
        // The layouts take the new texts (without running the timers).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        SavePicture(*okno, QString::fromLatin1(nazwa));
    }

    std::unique_ptr<TeMain> okno;
    QStringList dialogi;
    ModalRunner m_runner;
};

TEST_F(TeMainTest, PricedConnectionAsThePicturesShowIt) {
    auto* t = dodajTaryfe(QStringLiteral("tp sa Internet"));
    t->SetRyczaltStandardowy(true);
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetTenRachPolaczen(4);
    otworz(SkryptDomPraca);
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("Kosztomierz Plus"));
    ASSERT_EQ(okno->cbRas->count(), 2);
    EXPECT_EQ(okno->cbRas->currentIndex(), 0);
    EXPECT_EQ(okno->lbTaryfa->Text(), k().lbTaryfa);
    EXPECT_FALSE(okno->tray->isVisible());  // no notification area offscreen

    okno->bPolacz->click();
    minie(185000);  // connected for 3 minutes
    EXPECT_EQ(ostatniRaport()->Impulsy(), 2);
    EXPECT_EQ(okno->lbInfo->Text(), k().lbInfo);
    EXPECT_TRUE(okno->lbInfo->Text().contains(QStringLiteral("koszt <b>0,60 zł</b>")));
    EXPECT_TRUE(okno->lbInfo->isEnabled());
    EXPECT_EQ(okno->lb->Count(), k().lb.size());
    EXPECT_EQ(okno->tray->toolTip(), k().trayHint);
    zdjecie("kosztomat-start.png");

    okno->pc->setCurrentIndex(StronaTransfer);
    minie(8000);
    EXPECT_TRUE(okno->lbTDI->isVisibleTo(okno.get()));
    EXPECT_TRUE(okno->lbTDI->Text().contains(QStringLiteral("Połączony")));
    EXPECT_EQ(okno->ch->GetValue(2, 30), 5000);
    zdjecie("kosztomat-transfer.png");

    okno->pc->setCurrentIndex(StronaRaport);
    EXPECT_EQ(okno->lbRaport->Count(), 3);  // the summary, the forecast, today's tasks
    zdjecie("kosztomat-raport.png");
    okno->pc->setCurrentIndex(StronaOpcje);
    zdjecie("kosztomat-opcje.png");
}

TEST_F(TeMainTest, ErrorOfAClickIsToldOnceAndTheProgramGoesOn) {
    otworz(QString());
    warnings.clear();
    okno->bPolacz->click();
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral("Wybierz jakieś połączenie lub utwórz nowe!")});
    okno->bPolacz->click();
    EXPECT_EQ(warnings.count(), 2);
    EXPECT_TRUE(okno->isVisible());
}

TEST_F(TeMainTest, HidingWithoutANotificationAreaMinimises) {
    otworz(SkryptDomPraca);
    ASSERT_FALSE(okno->TrayDostepny());
    okno->QmvRxSpeedButton1->click();
    EXPECT_TRUE(okno->isMinimized());
    EXPECT_TRUE(okno->isVisible());
    okno->Akcje.at(QStringLiteral("Pokaoknoprogramu1Click"))->trigger();
    EXPECT_FALSE(okno->isMinimized());
}

TEST_F(TeMainTest, CommandsOfWindowsNotBuiltAreDisabled) {
    otworz(SkryptDomPraca);
    for (const char* n : {"Ustawieniakopiizapasowych1Click", "Automatycznaaktualizacja1Click", "Kontakttechniczny1Click"})
        EXPECT_FALSE(okno->Akcje.at(QString::fromLatin1(n))->isEnabled()) << n;
    // The start asked about both entries, which have no tariff, and opened their link parameters.
    EXPECT_EQ(dialogi, (QStringList{QStringLiteral("TEPARAMETRYLACZA"), QStringLiteral("TEPARAMETRYLACZA")}));
    for (const char* n : {"Ustawtaryfdlabiecegopoaczenia1Click", "Systemoweustawieniapoczenia1Click",
                          "Rozliczenierachunku1Click", "RaportyKosztomierza1Click", "Ustawieniataryf1Click",
                          "Zachowajwszystko1Click", "Resetujstatystyki1Click", "Informacjeousudze1Click",
                          "StronyWWW1Click", "PokafolderDialUp1Click", "Ustawieniadrukowania1Click"})
        EXPECT_TRUE(okno->Akcje.at(QString::fromLatin1(n))->isEnabled()) << n;
    // The print settings open their chooser.
    okno->Akcje.at(QStringLiteral("Ustawieniadrukowania1Click"))->trigger();
    EXPECT_EQ(dialogi.last(), QStringLiteral("TEUSTAWIENIADRUKOWANIA"));
    EXPECT_EQ(okno->Akcje.at(QStringLiteral("Zachowajwszystko1Click"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // The pop-up menu: the entries to dial, then the commands.
    ASSERT_EQ(okno->Poczz1->actions().size(), 2);
    EXPECT_EQ(okno->Poczz1->actions()[1]->text(), QStringLiteral("Praca"));
}

TEST_F(TeMainTest, OptionsTakeEffectAtOnceAndAreWrittenAtTheEnd) {
    otworz(SkryptDomPraca);
    okno->CheckBoxes.at(QStringLiteral("cbLImitDzienny"))->setChecked(true);
    okno->Edits.at(QStringLiteral("ceLimitCzasuDzienny"))->SetValue(1200000);
    EXPECT_TRUE(k().Opcje.cbLImitDzienny);
    EXPECT_EQ(k().Opcje.ceLimitCzasuDzienny, 1200000);
    okno->CheckBoxes.at(QStringLiteral("cbIkonkawTrayu"))->setChecked(false);
    EXPECT_FALSE(k().trayVisible);
    okno->close();
    const TOpcjeKosztomierza o = WczytajOpcjeKosztomierza();
    EXPECT_TRUE(o.cbLImitDzienny);
    EXPECT_EQ(o.ceLimitCzasuDzienny, 1200000);
    EXPECT_FALSE(o.cbIkonkawTrayu);
    QRect r;
    bool max;
    EXPECT_TRUE(WczytajPolozenieOkna(r, max));
    // Opened again, the window shows what was written.
    okno = std::make_unique<TeMain>(sim);
    EXPECT_TRUE(okno->CheckBoxes.at(QStringLiteral("cbLImitDzienny"))->isChecked());
    EXPECT_EQ(okno->Edits.at(QStringLiteral("ceLimitCzasuDzienny"))->Value(), 1200000);
}

TEST_F(TeMainTest, BadValuesTypedInTheOptionsAreToldAndNotTaken) {
    otworz(SkryptDomPraca);
    okno->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
    okno->pc->setCurrentIndex(StronaOpcje);
    warnings.clear();
    TCurrencyEdit* limit = okno->Edits.at(QStringLiteral("ceLImitDzienny"));
    limit->setFocus();
    QTest::keyClick(limit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(limit, QStringLiteral("-5"));
    EXPECT_EQ(k().Opcje.ceLImitDzienny, 10 * JednostekNaZloty);  // not even while typed
    okno->CheckBoxes.at(QStringLiteral("cbLImitDzienny"))->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings.texts(),
              QStringList{QStringLiteral(
                  "!W polu „Limity kosztów – limit dzienny” wpisz wartość od 2 do 999\u00A0999\u00A0999.")});
    EXPECT_EQ(limit->Value(), 10 * JednostekNaZloty);
    EXPECT_EQ(k().Opcje.ceLImitDzienny, 10 * JednostekNaZloty);
    EXPECT_TRUE(limit->hasFocus());  // back to be mended
    okno->CheckBoxes.at(QStringLiteral("cbLImitDzienny"))->setFocus();
    EXPECT_EQ(limit->text(), QStringLiteral("10,00 zł"));
    limit->SetValue(1505000);
    EXPECT_EQ(limit->text(), QStringLiteral("150,50 zł"));  // money with its two decimals
    limit->SetValue(10 * JednostekNaZloty);

    // Hours and minutes in their number forms; the words of the page and the menu.
    TCurrencyEdit* godziny = okno->Edits.at(QStringLiteral("ceLimitCzasuTygodniowy"));
    EXPECT_EQ(godziny->text(), QStringLiteral("7 godzin"));
    godziny->SetAsInteger(2);
    EXPECT_EQ(godziny->text(), QStringLiteral("2 godziny"));
    okno->Edits.at(QStringLiteral("ceLimitCzasuDzienny"))->SetAsInteger(1);
    EXPECT_EQ(okno->Edits.at(QStringLiteral("ceLimitCzasuDzienny"))->text(), QStringLiteral("1 minuta"));
    EXPECT_EQ(okno->CheckBoxes.at(QStringLiteral("cbAutostart"))->text(), QStringLiteral("uruchom na starcie systemu"));
    EXPECT_EQ(okno->Akcje.at(QStringLiteral("Ustawtaryfdlabiecegopoaczenia1Click"))->text(),
              QStringLiteral("Ustaw taryfę dla bieżącego połączenia..."));
    zdjecie("kosztomat-opcje-zle.png");
}

// The close button of the title bar: the close comes from the window system.
inline void zamknijJakPasekTytulu(QWidget& w) {
    QCloseEvent e;
    QCoreApplication::sendEvent(w.windowHandle(), &e);
}

// How the typing in an options edit ends: in the edit (Enter), by leaving it (Tab, a click
// on another edit), or by the program's end with the typing still on ("Plik" → "Wyjście",
// "Zamknij" of the tray's menu, the title bar's close button).
enum class KoniecPisania { Enter, Tab, Mysz, PlikWyjscie, Tray, Zamkniecie };
const KoniecPisania kKonce[] = {KoniecPisania::Enter,       KoniecPisania::Tab,  KoniecPisania::Mysz,
                                KoniecPisania::PlikWyjscie, KoniecPisania::Tray, KoniecPisania::Zamkniecie};
const char* nazwaKonca(KoniecPisania k) {
    switch (k) {
        case KoniecPisania::Enter: return "Enter";
        case KoniecPisania::Tab: return "Tab";
        case KoniecPisania::Mysz: return "klik w inne pole";
        case KoniecPisania::PlikWyjscie: return "Plik, Wyjście";
        case KoniecPisania::Tray: return "Zamknij w menu ikonki";
        case KoniecPisania::Zamkniecie: return "zamknięcie okna";
    }
    return "";
}

// The edits of the options page: a value out of the range (a part of it typed is in the
// range) with its refusal, and an allowed one.
struct EdycjaOpcji {
    const char* nazwa;
    TMoney TOpcjeKosztomierza::*pole;
    const char* odrzucona;
    const char* odmowa;
    const char* dozwolona;
    TMoney wartosc;
};
const EdycjaOpcji kEdycjeOpcji[] = {
    {"ceLImitDzienny", &TOpcjeKosztomierza::ceLImitDzienny, "1000000000",
     "!W polu „Limity kosztów – limit dzienny” wpisz wartość od 2 do 999\u00A0999\u00A0999.", "25,5", 255000},
    {"ceLimitTygodniowy", &TOpcjeKosztomierza::ceLimitTygodniowy, "1000000000",
     "!W polu „Limity kosztów – 7-dniowy” wpisz wartość od 10 do 999\u00A0999\u00A0999.", "60", 600000},
    {"ceLimitMiesieczny", &TOpcjeKosztomierza::ceLimitMiesieczny, "5",
     "!W polu „Limity kosztów – miesięczny” wpisz wartość od 40 do 999\u00A0999\u00A0999.", "250", 2500000},
    {"ceLimitCzasuDzienny", &TOpcjeKosztomierza::ceLimitCzasuDzienny, "1000",
     "!W polu „Limity czasu – dziennie” wpisz wartość od 1 do 360 minut.", "120", 1200000},
    {"ceLimitCzasuTygodniowy", &TOpcjeKosztomierza::ceLimitCzasuTygodniowy, "100",
     "!W polu „Limity czasu – tygodniowo” wpisz wartość od 1 do 56 godzin.", "12", 120000},
    {"ceLimitCzasuMiesieczny", &TOpcjeKosztomierza::ceLimitCzasuMiesieczny, "1000",
     "!W polu „Limity czasu – miesięcznie” wpisz wartość od 1 do 248 godzin.", "100", 1000000},
};

class OpcjeTeMainTest : public TeMainTest {
protected:
    // The options section as a window opened on an empty one writes it when closed untouched.
    void SetUp() override {
        TeMainTest::SetUp();
        ASSERT_TRUE(sim->parseScript(SkryptDomPraca));
        otworzOpcje();
        okno->close();
        wzor = ZrzutSekcji(SekcjaKosztomierza);
        ASSERT_FALSE(wzor.isEmpty());
    }
    void otworzOpcje() {
        okno.reset();
        DeleteRegKey(HKCU, QmvRegKey + u'\\' + SekcjaKosztomierza);
        okno = std::make_unique<TeMain>(sim);
        okno->show();
        okno->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
        okno->pc->setCurrentIndex(StronaOpcje);
        warnings.clear();
    }
    // Types over the edit's text, one key at a time, the edit not left.
    static void wpiszWPole(TCurrencyEdit* e, const char* tekst) {
        e->setFocus(Qt::TabFocusReason);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        for (const char* c = tekst; *c; ++c) QTest::keyClick(e, *c);
    }
    // Ends the typing in that order; the program ends afterwards if the order did not end it.
    void zakoncz(TCurrencyEdit* e, KoniecPisania k) {
        TCurrencyEdit* inne = okno->Edits.at(QString::fromLatin1(
            e->objectName() == QStringLiteral("ceLImitDzienny") ? "ceLimitTygodniowy" : "ceLImitDzienny"));
        switch (k) {
            case KoniecPisania::Enter: QTest::keyClick(e, Qt::Key_Return); break;
            case KoniecPisania::Tab: QTest::keyClick(e, Qt::Key_Tab); break;
            case KoniecPisania::Mysz: QTest::mouseClick(inne, Qt::LeftButton); break;
            case KoniecPisania::PlikWyjscie: okno->Akcje.at(QStringLiteral("Wyjcie1Click"))->trigger(); break;
            case KoniecPisania::Tray:
                okno->PopupMenu1->findChild<QAction*>(QStringLiteral("Wyjcie1ClickPopup"))->trigger();
                break;
            case KoniecPisania::Zamkniecie: zamknijJakPasekTytulu(*okno); break;
        }
        QCoreApplication::processEvents();
        if (okno->isVisible()) okno->Akcje.at(QStringLiteral("Wyjcie1Click"))->trigger();
        ASSERT_FALSE(okno->isVisible());
    }

    QStringList wzor;
};

// A value out of an edit's range is never taken, not even the part of it typed first: the
// settings keep what they held, the refusal is told once and the edit shows the value it had.
TEST_F(OpcjeTeMainTest, ARefusedValueIsNeverStoredHoweverTheTypingEnds) {
    for (const EdycjaOpcji& p : kEdycjeOpcji) {
        for (KoniecPisania koniec : kKonce) {
            SCOPED_TRACE(std::string(p.nazwa) + ", " + nazwaKonca(koniec));
            otworzOpcje();
            TCurrencyEdit* e = okno->Edits.at(QString::fromLatin1(p.nazwa));
            const TMoney przed = e->Value();
            wpiszWPole(e, p.odrzucona);
            EXPECT_EQ(k().Opcje.*p.pole, przed);  // not while typed either
            zakoncz(e, koniec);
            EXPECT_EQ(ZrzutSekcji(SekcjaKosztomierza), wzor);
            EXPECT_EQ(WczytajOpcjeKosztomierza().*p.pole, przed);
            EXPECT_EQ(warnings.texts(), QStringList{QString::fromUtf8(p.odmowa)});
            EXPECT_EQ(e->Value(), przed);
            EXPECT_TRUE(e->text() == e->EditText() || e->text() == e->DisplayText()) << e->text().toStdString();
        }
    }
}

TEST_F(OpcjeTeMainTest, AnAllowedValueIsStoredHoweverTheTypingEnds) {
    for (const EdycjaOpcji& p : kEdycjeOpcji) {
        for (KoniecPisania koniec : kKonce) {
            SCOPED_TRACE(std::string(p.nazwa) + ", " + nazwaKonca(koniec));
            otworzOpcje();
            TCurrencyEdit* e = okno->Edits.at(QString::fromLatin1(p.nazwa));
            wpiszWPole(e, p.dozwolona);
            zakoncz(e, koniec);
            EXPECT_EQ(WczytajOpcjeKosztomierza().*p.pole, p.wartosc);
            EXPECT_EQ(k().Opcje.*p.pole, p.wartosc);
            EXPECT_EQ(warnings.count(), 0) << warnings.lastText().toStdString();
        }
    }
}

// Every number, time and money edit of the options page keeps "-3" and letters on view while
// they are typed, then refuses them once, naming its field; nothing is stored.
TEST_F(OpcjeTeMainTest, NoKeyTypedInANumberIsDroppedSilently) {
    otworzOpcje();
    EXPECT_EQ(SprawdzKlawiszeLiczbOkna(*okno, warnings), int(std::size(kEdycjeOpcji)));
    okno->Akcje.at(QStringLiteral("Wyjcie1Click"))->trigger();
    EXPECT_EQ(ZrzutSekcji(SekcjaKosztomierza), wzor);
}

// A close with a refused value still typed ends the program as it does without it, whichever
// way it comes (the title bar, "Plik" → "Wyjście", "Zamknij" of the tray's menu): the refusal
// is told by the close itself, once, also when it was still to be told (the edit left just
// before), and the options keep what they held. A message takes the activation away from the
// window while it is open, as the window system does.
TEST_F(OpcjeTeMainTest, ACloseWithARefusedValueTypedDoesWhatItDoesWithoutIt) {
    TKomunikatyZabierajaAktywacje komunikaty(warnings);
    const EdycjaOpcji& p = kEdycjeOpcji[0];
    for (KoniecPisania koniec : {KoniecPisania::Zamkniecie, KoniecPisania::PlikWyjscie, KoniecPisania::Tray}) {
        for (const bool opuszczone : {false, true}) {
            SCOPED_TRACE(std::string(nazwaKonca(koniec)) + (opuszczone ? ", pole opuszczone" : ""));
            otworzOpcje();
            TCurrencyEdit* e = okno->Edits.at(QString::fromLatin1(p.nazwa));
            const TMoney przed = e->Value();
            wpiszWPole(e, "-3");
            if (opuszczone) QTest::keyClick(e, Qt::Key_Tab);
            warnings.clear();
            switch (koniec) {
                case KoniecPisania::PlikWyjscie: okno->Akcje.at(QStringLiteral("Wyjcie1Click"))->trigger(); break;
                case KoniecPisania::Tray:
                    okno->PopupMenu1->findChild<QAction*>(QStringLiteral("Wyjcie1ClickPopup"))->trigger();
                    break;
                default: zamknijJakPasekTytulu(*okno); break;
            }
            EXPECT_EQ(warnings.texts(), QStringList{QString::fromUtf8(p.odmowa)});  // by the close itself
            EXPECT_FALSE(okno->isVisible());
            QCoreApplication::processEvents();
            EXPECT_EQ(warnings.count(), 1);
            EXPECT_EQ(e->Value(), przed);
            EXPECT_EQ(k().Opcje.*p.pole, przed);
            EXPECT_EQ(ZrzutSekcji(SekcjaKosztomierza), wzor);
            komunikaty.clear();
        }
    }
}

// "Połącz" on the Linux backend over a fixture tree, for a peer whose secret pppd keeps: each
// way the dial fails is told in a message, on the status line and in the log.
TEST_F(TeMainTest, AFailedDialOnLinuxSaysWhyInAMessageOnTheStatusLineAndInTheLog) {
    const QString root = env->root() + QStringLiteral("/sys-root/");
    QDir().mkpath(root + QStringLiteral("proc"));
    QDir().mkpath(root + QStringLiteral("run"));
    const QString peer = writeFile(root + QStringLiteral("etc/ppp/peers/dom"), "user jan\n/dev/ttyS0\n");
    const QString pppd = root + QStringLiteral("usr/sbin/pppd");
    ras::LinuxRasOptions options;
    options.root = root;
    options.sendSignal = [](int, int) { return 0; };
    okno = std::make_unique<TeMain>(std::make_shared<ras::LinuxRas>(options));
    okno->show();
    ASSERT_EQ(okno->cbRas->count(), 1);
    // The watcher's and the clock's own lines wait: the lines looked at are the dial's.
    k().qmvRasControl->Timer()->stop();
    k().Timer1->stop();

    const QString przedrostek = QStringLiteral("Nie mogę połączyć z „dom”: ");
    struct Przypadek {
        const char* co;
        std::function<void()> przygotuj;
        QString powod;
    } przypadki[] = {
        {"no pppd", [] {}, QStringLiteral("brak programu pppd (zainstaluj pakiet ppp).")},
        {"pppd not ours to run",
         [&] {
             writeFile(pppd, "#!/bin/sh\nexit 1\n");
             QFile::setPermissions(pppd, QFile::ReadOwner | QFile::WriteOwner);
         },
         QStringLiteral("brak uprawnień do uruchomienia programu pppd (potrzebna jest grupa dip).")},
        {"pppd ends at once",
         [&] { QFile::setPermissions(pppd, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); },
         QStringLiteral("urządzenie lub program łączący nie działa.")},
        {"no peer file", [&] { QFile::remove(peer); },
         QStringLiteral("nie ma takiego połączenia w książce telefonicznej (") + QDir::cleanPath(peer) +
             QStringLiteral(").")},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.co);
        p.przygotuj();
        warnings.clear();
        okno->bPolacz->click();
        const QString tekst = przedrostek + p.powod;
        ASSERT_TRUE(WaitUntil([&] { return warnings.count() > 0; })) << "nothing told";
        EXPECT_EQ(warnings.texts(), QStringList{tekst});
        EXPECT_TRUE(warnings.shown[0].information);
        EXPECT_TRUE(okno->lbInfo->Text().contains(tekst)) << okno->lbInfo->Text().toStdString();
        ASSERT_FALSE(k().lb.isEmpty());
        EXPECT_TRUE(k().lb[0].contains(tekst)) << k().lb[0].toStdString();
    }
}

// "Połącz" on a peer the user may not read tells that, with the file and who may read it, not
// that the system keeps no password; a peer without a secret dialed by the system's own way
// with no pppd installed says pppd is missing.
TEST_F(TeMainTest, DialingTellsAPeerThatCannotBeReadAndAMissingPppd) {
    const QString root = env->root() + QStringLiteral("/sys-root");
    const QString folder = root + QStringLiteral("/etc/ppp/peers");
    const QString peer = writeFile(folder + QStringLiteral("/dom"), "user jan\n/dev/ttyS0\n");
    QDir().mkpath(root + QStringLiteral("/proc"));
    QDir().mkpath(root + QStringLiteral("/run"));
    QString grupa = QStringLiteral("dip");
    // As Debian has it, where the test may give it; else the group the file has.
    if (const group* dip = ::getgrnam("dip"); dip && ::geteuid() == 0) {
        EXPECT_EQ(::chown(QFile::encodeName(peer).constData(), uid_t(-1), dip->gr_gid), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(peer).constData(), 0640), 0);
    } else if (struct stat st {}; ::stat(QFile::encodeName(peer).constData(), &st) == 0) {
        if (const group* g = ::getgrgid(st.st_gid)) grupa = QString::fromLocal8Bit(g->gr_name);
    }
    bool odmowa = true;  // a user outside the group, from the start
    ras::LinuxRasOptions options;
    options.root = root;
    options.sendSignal = [](int, int) { return 0; };
    options.openPath = [&](const QByteArray& p, int flags) {
        if (odmowa && QFile::decodeName(p) == QDir::cleanPath(peer)) {
            errno = EACCES;
            return -1;
        }
        return ::open(p.constData(), flags);
    };
    okno = std::make_unique<TeMain>(std::make_shared<ras::LinuxRas>(options));
    okno->show();
    ASSERT_EQ(okno->cbRas->count(), 1);
    k().qmvRasControl->Timer()->stop();
    k().Timer1->stop();

    warnings.clear();
    okno->bPolacz->click();
    ASSERT_TRUE(WaitUntil([&] { return warnings.count() > 0; })) << "nothing told";
    const QString tekst = QStringLiteral("Nie mogę połączyć z „dom”: nie mogę odczytać pliku połączenia dom w folderze ") +
                          QDir::cleanPath(folder) +
                          QStringLiteral(": brak dostępu. Czytać go mogą członkowie grupy %1: dodaj swoje konto do tej "
                                         "grupy (jako administrator), a potem wyloguj się i zaloguj ponownie.")
                              .arg(grupa);
    EXPECT_EQ(warnings.texts(), QStringList{tekst});
    EXPECT_TRUE(okno->lbInfo->Text().contains(tekst)) << okno->lbInfo->Text().toStdString();

    // Readable, without a user or a password: asked, then the system's way, which has no pppd.
    odmowa = false;
    writeFile(peer, "/dev/ttyS0\n");
    warnings.clear();
    warnings.answerYes();
    okno->bPolacz->click();
    ASSERT_TRUE(WaitUntil([&] { return warnings.count() > 1; })) << warnings.texts().join(u'|').toStdString();
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Uwaga: System nie pamięta hasła")));
    EXPECT_TRUE(warnings.texts()[1].endsWith(
        QStringLiteral("Nie udało się uruchomić systemowego łączenia dla połączenia dom (pppd call dom): brak programu "
                       "pppd (zainstaluj pakiet ppp).")))
        << warnings.texts()[1].toStdString();
}

}  // namespace

// Peers in a folder the user may not read: the start page says so in place of the tariff;
// a peer that cannot be read, under the tariff of the one chosen.
TEST_F(TeMainTest, PeersThatCannotBeReadAreToldOnTheStartPage) {
    const QString root = env->root() + QStringLiteral("/sys-root");
    const QString folder = root + QStringLiteral("/etc/ppp/peers");
    writeFile(folder + QStringLiteral("/dom"), "user jan\n/dev/ttyS0\n");
    writeFile(folder + QStringLiteral("/praca"), "user anna\n/dev/ttyS0\n");
    QString odmowa = folder;
    // As Debian has it, where the test may give it.
    if (const group* dip = ::getgrnam("dip"); dip && ::geteuid() == 0) {
        for (const auto& [p, mode] : {std::pair{folder, 02750}, std::pair{folder + QStringLiteral("/praca"), 0640}}) {
            EXPECT_EQ(::chown(QFile::encodeName(p).constData(), uid_t(-1), dip->gr_gid), 0);
            EXPECT_EQ(::chmod(QFile::encodeName(p).constData(), mode_t(mode)), 0);
        }
    }
    ras::LinuxRasOptions options;
    options.root = root;
    options.openPath = [&odmowa](const QByteArray& p, int flags) {
        if (QFile::decodeName(p) == odmowa) {
            errno = EACCES;
            return -1;
        }
        return ::open(p.constData(), flags);
    };
    okno = std::make_unique<TeMain>(std::make_shared<ras::LinuxRas>(options));
    okno->show();
    EXPECT_EQ(okno->cbRas->count(), 0);
    EXPECT_TRUE(okno->lbTaryfa->Text().startsWith(QStringLiteral("Nie mogę odczytać połączeń z folderu ") + folder))
        << okno->lbTaryfa->Text().toStdString();
    EXPECT_EQ(okno->lbTaryfa->Text(), k().lbTaryfa);
    okno->pc->setCurrentIndex(StronaStart);
    zdjecie("kosztomat-peers-refused.png");

    okno.reset();
    odmowa = folder + QStringLiteral("/praca");
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    dodajItem(QStringLiteral("dom"), QStringLiteral("tp sa Internet"));
    okno = std::make_unique<TeMain>(std::make_shared<ras::LinuxRas>(options));
    okno->show();
    EXPECT_EQ(okno->cbRas->count(), 2);
    EXPECT_TRUE(okno->lbTaryfa->Text().startsWith(QStringLiteral("Aktualna taryfa: ")));
    EXPECT_TRUE(okno->lbTaryfa->Text().contains(QStringLiteral("<br>Nie mogę odczytać pliku połączenia praca w folderze ")))
        << okno->lbTaryfa->Text().toStdString();
    zdjecie("kosztomat-peer-refused.png");
}

TEST_F(TeMainTest, TheBackupOptionsCommandOpensWhatTheProgramSets) {
    otworz(SkryptDomPraca);
    int otwarte = 0;
    okno->Kontroler().Okna.OpcjeKopiiZapasowych = [&] { ++otwarte; };
    for (QMenu* m : okno->menuBar()->findChildren<QMenu*>()) emit m->aboutToShow();
    QAction* a = okno->Akcje.at(QStringLiteral("Ustawieniakopiizapasowych1Click"));
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_EQ(otwarte, 1);
}

// Closing with a data folder that refuses writes: the window's last saves say nothing of
// their own; the one message at the end names each file and its private copy.
TEST_F(TeMainTest, ClosingInAReadOnlyDataFolderIsToldOnceWithTheCopies) {
    otworz(SkryptDomPraca);
    ZapiszWszystko();
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    const WritableAgain back{env->dataDir()};
    dodajTaryfe(QStringLiteral("Nowa"));
    const QByteArray taryfyPrzed = readFile(SciezkaTaryf);
    warnings.clear();
    okno->close();
    for (const WarningRequest& r : warnings.shown)
        EXPECT_FALSE(r.header.startsWith(QStringLiteral("Nie mogę zapisać"))) << r.header.toStdString();
    const int przed = warnings.count();
    SaveRefusedListsAtClose();
    ASSERT_EQ(warnings.count(), przed + 1);
    const WarningRequest& m = warnings.shown.back();
    EXPECT_EQ(m.header, QStringLiteral("Zamykam program, ale nie wszystkie dane udało się zapisać w ich plikach."));
    const QStringList kopie = QDir(EmergencyFolder()).entryList({QStringLiteral("Taryfy Internetowe.dat.akz.*")});
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_TRUE(m.body.contains(QStringLiteral("plik: ") + SciezkaTaryf + QStringLiteral("\r\nkopia: ") +
                                EmergencyFolder() + kopie[0]))
        << m.body.toStdString();
    EXPECT_EQ(readFile(SciezkaTaryf), taryfyPrzed);
}
