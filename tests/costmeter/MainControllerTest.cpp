#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "KosztomierzFixture.h"
#include "base/DsystemDates.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/SaveLedger.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/SysFormat.h"
#include "costmeter/DialUp.h"
#include "platform/QmvFileLayer.h"
#include "platform/RasLinux.h"

using namespace kosztomierz;

namespace {

// The road of one connection: dialed, opening, authenticating, connected and priced at every
// poll, booked into the bill and its report, hung up from the window, ended and saved.
TEST_F(KosztomierzTest, RoadOfOneConnectionFromDialToSavedReport) {
    dodajTaryfe();
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Wzorcowa"));
    uruchom(SkryptDomPraca);
    ASSERT_EQ(c->cbRas.size(), 2u);
    EXPECT_EQ(c->cbRasText(), QStringLiteral("Dom"));  // no default connection: the first
    EXPECT_TRUE(c->lbTaryfa.startsWith(QStringLiteral("Aktualna taryfa: <a href=\"T\">")));
    EXPECT_EQ(c->Poczz1, (QStringList{QStringLiteral("Dom"), QStringLiteral("Praca")}));
    TDialupItem* dom = ZnajdzDialupItem(QStringLiteral("Dom"));
    ASSERT_TRUE(dom);
    EXPECT_TRUE(dom->WKsiazce());
    ASSERT_TRUE(ZnajdzDialupItem(QStringLiteral("Praca")));  // added for the new entry
    EXPECT_TRUE(ZnajdzDialupItem(QStringLiteral("Praca"))->Nowe());

    c->bPolaczClick();  // the password is stored: dialed at once
    EXPECT_EQ(sim->calls.last(), QStringLiteral("dial(Dom)"));
    uplyw(2500);
    EXPECT_EQ(ListaRaportow->Count(), 0);  // opening and authenticating: nothing priced
    EXPECT_EQ(dom->TenRachPolaczen(), 0);
    uplyw(1000);  // connected
    EXPECT_EQ(dom->TenRachPolaczen(), 1);
    ASSERT_EQ(ListaRaportow->Count(), 1);
    TRaportItem* r = ostatniRaport();
    EXPECT_EQ(dom->BiezacyRaport, r);
    EXPECT_EQ(r->Polaczenie(), QStringLiteral("Dom"));
    EXPECT_EQ(r->Telefon(), QStringLiteral("0202122"));
    EXPECT_EQ(r->Taryfa(), QStringLiteral("Wzorcowa"));
    EXPECT_EQ(FormatDateTime(u"hh:nn:ss", r->Start()), QStringLiteral("12:00:02"));
    EXPECT_EQ(r->Impulsy(), 1);
    EXPECT_EQ(r->Koszt(), 3000);
    EXPECT_TRUE(c->lbInfo.startsWith(QStringLiteral("<IMG src=\"idx:1\"> Dom: 0202122 • ")));
    EXPECT_TRUE(c->lbInfo.contains(QStringLiteral(" • koszt <b>0,30 zł</b>, impulsów: <b>1</b><br>czas taryfowy: 00:03:00<br>")))
        << (c->lbInfo).toStdString();

    // Priced again at every poll: the second 3-minute unit begins 180 s after the start.
    uplyw(178000);  // 12:03:01.5, 179.5 s
    EXPECT_EQ(ListaRaportow->Count(), 1);
    EXPECT_EQ(r->Impulsy(), 1);
    uplyw(500);  // 180 s
    EXPECT_EQ(r->Impulsy(), 2);
    EXPECT_EQ(r->Koszt(), 6000);
    EXPECT_EQ(dom->TenRachImpulsow(), 2);
    EXPECT_EQ(dom->TenRachKoszt(), 6000);
    EXPECT_GT(r->Odebrano(), 0);
    EXPECT_TRUE(c->lbTaryfa.contains(QStringLiteral("w tym rachunku: 1 poł.")));
    EXPECT_TRUE(c->lbTaryfa.contains(QStringLiteral(", 2 impulsy -> <b>0,60 zł</b>"))) << c->lbTaryfa.toStdString();

    // Hung up from the window: asked first, everything written.
    warnings.clear();
    c->bRozlaczClick();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Czy na pewno rozłączyć?")));
    EXPECT_TRUE(sim->calls.last().startsWith(QStringLiteral("hangUp(")));
    EXPECT_TRUE(QFile::exists(env->dataDir() + QStringLiteral("Raporty Kosztomierza.dat")));
    uplyw(500);  // the connection has left the list: it ended
    EXPECT_EQ(dom->BiezacyRaport, nullptr);
    EXPECT_EQ(dom->KosztBiezacy, TKosztPolaczenia{});
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.shown[1].caption, QStringLiteral("Zakończono połączenie"));
    EXPECT_EQ(warnings.shown[1].header, QStringLiteral("Oto podsumowanie:<hr>"));
    EXPECT_EQ(warnings.shown[1].seconds, 60);
    EXPECT_TRUE(warnings.shown[1].information);  // OK alone: nothing to answer
    EXPECT_EQ(r->Impulsy(), 2);  // nothing booked at the end
    EXPECT_TRUE(c->lbInfo.startsWith(QStringLiteral("<IMG src=\"idx:0\"> Dom: ")));

    // A log line at each change of status, newest first; the forecast box stays at the end.
    ASSERT_GE(c->lb.size(), 5);
    const char* kwadraty[] = {"idx:0", "idx:1", "idx:5", "idx:2"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(c->lb[i].startsWith(QStringLiteral("12:0")));
        EXPECT_TRUE(c->lb[i].contains(QString::fromLatin1(kwadraty[i]))) << (c->lb[i]).toStdString();
    }
    EXPECT_EQ(c->lb.size(), 5);

    // The next connection opens a report of its own.
    c->bPolaczClick();
    uplyw(5000);
    EXPECT_EQ(ListaRaportow->Count(), 2);
    EXPECT_EQ(dom->TenRachPolaczen(), 2);
    EXPECT_EQ(ostatniRaport()->Impulsy(), 1);
    EXPECT_EQ(dom->TenRachKoszt(), 9000);

    // What was saved at the hang-up reads back.
    c.reset();
    ZamknijDaneKosztomierza();
    InicjujDaneKosztomierza();
    ASSERT_EQ(ListaRaportow->Count(), 1);
    EXPECT_EQ(ostatniRaport()->Koszt(), 6000);
    EXPECT_EQ(ostatniRaport()->Impulsy(), 2);
}

// A connection hung up while the data folder is read-only: one message, naming the reports
// file first and where the report was kept; the report stays in the program and is written
// at the next save once the folder can be written.
TEST_F(KosztomierzTest, HangUpInAReadOnlyDataFolderKeepsTheReportAndTellsItOnce) {
    dodajTaryfe();
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Wzorcowa"));
    uruchom(SkryptDomPraca);
    ZapiszWszystko();
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    const WritableAgain back{env->dataDir()};
    const QByteArray raportyPrzed = readFile(SciezkaRaportow);

    c->bPolaczClick();
    uplyw(10000);
    ASSERT_EQ(ListaRaportow->Count(), 1);
    warnings.clear();
    warnings.defaultAnswer = mrOK;
    c->bRozlaczClick();  // "Czy na pewno rozłączyć?", then everything is saved
    uplyw(1000);
    QStringList zapis;
    for (const WarningRequest& r : warnings.shown)
        if (!r.header.startsWith(QStringLiteral("Czy na pewno rozłączyć?")) && r.caption != QStringLiteral("Zakończono połączenie"))
            zapis << r.header + QStringLiteral(" | ") + r.body;
    ASSERT_EQ(zapis.size(), 1) << zapis.join(u'\n').toStdString();
    EXPECT_TRUE(zapis[0].startsWith(QStringLiteral("Nie mogę zapisać danych: folder %1 jest tylko do odczytu. | "
                                                   "Pliki, których nie zapisałem: Raporty Kosztomierza.dat")
                                        .arg(env->dataDir().chopped(1))))
        << zapis[0].toStdString();
    const QStringList kopie = QDir(EmergencyFolder()).entryList({QStringLiteral("Raporty Kosztomierza.dat.akz.*")});
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_TRUE(zapis[0].contains(kopie[0]));
    EXPECT_EQ(readFile(SciezkaRaportow), raportyPrzed);

    // The next connection's hang-up says nothing new; its report joins the kept copy.
    c->bPolaczClick();
    uplyw(10000);
    warnings.clear();
    c->bRozlaczClick();
    uplyw(1000);
    for (const WarningRequest& r : warnings.shown) EXPECT_FALSE(r.header.startsWith(QStringLiteral("Nie mogę zapisać")));
    ASSERT_EQ(ListaRaportow->Count(), 2);
    EXPECT_EQ(readFile(EmergencyFolder() + kopie[0]).left(6), Hex("02 00 02 00 00 00"));

    // Writable again: the program's close writes both reports.
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal));
    c->FormDestroy();
    c.reset();
    ZamknijDaneKosztomierza();
    InicjujDaneKosztomierza();
    EXPECT_EQ(ListaRaportow->Count(), 2);
}

TEST_F(KosztomierzTest, ConnectionIsPricedByTheTariffOfTheEntryThatIsConnected) {
    auto* droga = dodajTaryfe(QStringLiteral("Droga"));
    for (int k = 0; k < LiczbaStref; ++k) droga->SetCena(k, droga->Cena(k) * 10);
    dodajTaryfe(QStringLiteral("Tania"));
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Droga"));
    dodajItem(QStringLiteral("Praca"), QStringLiteral("Tania"));
    uruchom(SkryptDomPraca + QStringLiteral("at 1 Dom state authenticating\nat 2 Dom state connected\n"));
    c->WybierzPolaczenie(indeks(QStringLiteral("Praca")));
    ASSERT_TRUE(c->AktualnaTaryfa);
    EXPECT_EQ(c->AktualnaTaryfa->Nazwa(), QStringLiteral("Tania"));
    uplyw(4000);  // Dom connects by itself
    ASSERT_EQ(ListaRaportow->Count(), 1);
    EXPECT_EQ(ostatniRaport()->Polaczenie(), QStringLiteral("Dom"));
    EXPECT_EQ(ostatniRaport()->Taryfa(), QStringLiteral("Droga"));
    EXPECT_EQ(ostatniRaport()->Koszt(), 30000);
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("Dom"))->TenRachKoszt(), 30000);
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("Praca"))->TenRachKoszt(), 0);
}

TEST_F(KosztomierzTest, EntryWithoutTariffIsWatchedAndLoggedButNotPriced) {
    dodajItem(QStringLiteral("Dom"), QString());
    uruchom(SkryptDomPraca + QStringLiteral("at 1 Dom state authenticating\nat 2 Dom state connected\nat 2 Dom rate 100 1000\nat 30 Dom gone\n"));
    EXPECT_TRUE(c->lbTaryfa.startsWith(QStringLiteral("<b>Brak taryfy dla tego połączenia!   <a href=\"T\">Ustaw taryfę...</A>")));
    uplyw(10000);
    EXPECT_EQ(ListaRaportow->Count(), 0);
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("Dom"))->TenRachPolaczen(), 1);
    EXPECT_FALSE(c->lbInfo.contains(QStringLiteral("koszt")));
    EXPECT_TRUE(c->lb[0].contains(QStringLiteral("idx:1")));
    // The transfer monitor sees its traffic all the same.
    EXPECT_GT(c->DialUp1->BytesRecv(), 0);
    uplyw(25000);  // gone without a disconnect of its own
    EXPECT_TRUE(c->lb[0].contains(QStringLiteral("idx:0")));
    EXPECT_FALSE(c->qmvRasControl->IsAnyActive());
}

TEST_F(KosztomierzTest, PricingErrorIsToldOncePerConnection) {
    auto* zla = dodajTaryfe(QStringLiteral("Zła"));
    zla->SetCoSekund(PonPtDzien, -10000);
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Zła"));
    uruchom(SkryptDomPraca + QStringLiteral("at 1 Dom state authenticating\nat 2 Dom state connected\n"));
    QStringList bledy;
    for (int i = 0; i < 20; ++i) {
        clock.advanceMs(500);
        try {
            c->qmvRasControl->Poll();
        } catch (const QmvError& e) {
            bledy << e.message();
        }
        EXPECT_TRUE(c->lbInfoEnabled);
    }
    EXPECT_EQ(bledy, QStringList{QStringLiteral("Range check error")});
    EXPECT_TRUE(c->lbInfo.contains(QStringLiteral("Dom: 0202122")));
}

// The watcher polled n times 500 ms apart; the messages its events raised.
QStringList odpytujKontroler(TeMainController& c, FakeClock& clock, int n) {
    QStringList bledy;
    for (int i = 0; i < n; ++i) {
        clock.advanceMs(500);
        try {
            c.qmvRasControl->Poll();
        } catch (const QmvError& e) {
            bledy << e.message();
        }
    }
    return bledy;
}

// A tariff without a price for the moment of a connection (a tariff without zones, as a
// truncated tariff file leaves one): told once, and the connection is not booked as free.
TEST_F(KosztomierzTest, TariffWithoutAPriceIsToldOnceAndNothingIsBookedAsFree) {
    auto* pusta = dodajTaryfe(QStringLiteral("Pusta"));
    for (int k = 0; k < LiczbaStref; ++k) pusta->SetStrefaWlaczona(k, false);
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Pusta"));
    uruchom(SkryptDomPraca + QStringLiteral("at 1 Dom state authenticating\nat 2 Dom state connected\n"));
    const QStringList bledy = odpytujKontroler(*c, clock, 40);
    ASSERT_EQ(bledy.size(), 1);
    EXPECT_EQ(bledy[0], QStringLiteral("Taryfa „Pusta” nie ma ceny na godzinę 12:00 w dniu 31-12-2001!\r\n"
                                       "Połączenie „Dom” od tej chwili nie jest taryfikowane (nie księguję go jako "
                                       "darmowego). Ustaw w oknie taryf strefę, która obejmie tę porę w dni robocze."));
    EXPECT_EQ(ListaRaportow->Count(), 0);
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("Dom"))->TenRachImpulsow(), 0);
    EXPECT_FALSE(c->lbInfo.contains(QStringLiteral("koszt")));
}

// A connection that runs past the end of its tariff's zones: booked up to there, told once,
// never booked on at 0,00 zł.
TEST_F(KosztomierzTest, ConnectionLeavingItsTariffsZonesStopsBeingBooked) {
    auto* t = dodajTaryfe(QStringLiteral("Do południa"));
    for (int k = 0; k < LiczbaStref; ++k) t->SetStrefaWlaczona(k, false);
    UstawStrefe(*t, PonPtDzien, 800, 1201, 300000, 1000);  // every 30 s 0,10 zł until 12:01
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Do południa"));
    uruchom(SkryptDomPraca + QStringLiteral("at 1 Dom state authenticating\nat 2 Dom state connected\n"));
    const QStringList bledy = odpytujKontroler(*c, clock, 240);
    ASSERT_EQ(bledy.size(), 1);
    EXPECT_TRUE(
        bledy[0].startsWith(QStringLiteral("Taryfa „Do południa” nie ma ceny na godzinę 12:01 w dniu 31-12-2001!")))
        << bledy[0].toStdString();
    ASSERT_EQ(ListaRaportow->Count(), 1);
    EXPECT_EQ(ostatniRaport()->Impulsy(), 2);
    EXPECT_EQ(ostatniRaport()->Koszt(), 2000);
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("Dom"))->TenRachKoszt(), 2000);
}

TEST_F(KosztomierzTest, AFailedDialKeepsItsReasonOnTheStatusLineAndInTheLog) {
    uruchom(SkryptDomPraca + QStringLiteral("dial 0 Praca state opening\n"
                                            "dial 2 Praca state authenticating\n"
                                            "dial 4 Praca state authenticating error=691\n"
                                            "dial 5 Praca state disconnected error=691\n"
                                            "dial 6 Praca gone\n"));
    c->WybierzPolaczenie(indeks(QStringLiteral("Praca")));
    warnings.answerYes();  // no stored password: dialed the usual way
    c->bPolaczClick();
    uplyw(4500);
    const QString powod = QStringLiteral("(błąd: 691/ ");
    EXPECT_TRUE(c->lbInfo.contains(powod)) << c->lbInfo.toStdString();
    // Ended by the error, and gone from the list: the reason stays and the log has it.
    uplyw(10000);
    EXPECT_TRUE(c->lbInfo.startsWith(QStringLiteral("<IMG src=\"idx:3\"> Praca: "))) << c->lbInfo.toStdString();
    EXPECT_TRUE(c->lbInfo.contains(powod)) << c->lbInfo.toStdString();
    ASSERT_FALSE(c->lb.isEmpty());
    EXPECT_TRUE(c->lb[0].contains(QStringLiteral("Praca: ")) && c->lb[0].contains(powod)) << c->lb[0].toStdString();
    EXPECT_TRUE(c->trayHint.contains(powod));

    // The next attempt starts without it.
    warnings.answerYes();
    c->bPolaczClick();
    uplyw(2500);
    EXPECT_FALSE(c->lbInfo.contains(powod)) << c->lbInfo.toStdString();
}

// "Połącz" for an entry that keeps its password: a dial that fails, at once or before it
// connects, is told with the entry and the reason; a connection that ends later is not.
TEST_F(KosztomierzTest, AFailedDialIsToldWithTheEntryAndTheReason) {
    const QString wstep = QStringLiteral("Nie mogę połączyć z „Dom”: ");
    struct Przypadek {
        const char* skrypt;
        QString powod;  // empty: nothing told
    } przypadki[] = {
        {"entry Dom password=yes dialresult=633\n",
         QStringLiteral("modem lub inne urządzenie łączące jest zajęte albo nie jest skonfigurowane.")},
        {"entry Dom password=yes\ndial 0 Dom state opening\ndial 2 Dom state disconnected error=678\ndial 3 Dom gone\n",
         QStringLiteral("komputer zdalny nie odpowiada.")},
        {"entry Dom password=yes\ndial 0 Dom state opening\ndial 2 Dom state connected\n"
         "dial 4 Dom state disconnected error=629\ndial 5 Dom gone\n",
         QString()},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.skrypt);
        c.reset();
        form.reset();
        sim = std::make_shared<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
        uruchom(QString::fromUtf8(p.skrypt));
        ASSERT_TRUE(c);
        c->WybierzPolaczenie(indeks(QStringLiteral("Dom")));
        warnings.clear();
        c->bPolaczClick();
        for (int t = 0; t < 6000; t += 500) {
            uplyw(500);
            while (c->DialUp1->PendingEvents() > 0) c->DialUp1->HandOver();
            c->PokazOczekujace();
        }
        QStringList powiedziane;
        for (const QString& t : warnings.texts())
            if (t.startsWith(QStringLiteral("Nie mogę połączyć"))) powiedziane << t;
        if (p.powod.isEmpty()) {
            EXPECT_TRUE(powiedziane.isEmpty()) << powiedziane.join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(powiedziane, QStringList{wstep + p.powod});
        ASSERT_FALSE(c->lb.isEmpty());
        EXPECT_TRUE(std::any_of(c->lb.begin(), c->lb.end(), [&](const QString& l) { return l.contains(wstep + p.powod); }))
            << c->lb.join(u'|').toStdString();
    }
    EXPECT_EQ(TekstBleduLaczenia(QStringLiteral("dom"), ras::errCannotFindPhonebookEntry, QStringLiteral("/etc/ppp/peers/dom")),
              QStringLiteral("Nie mogę połączyć z „dom”: nie ma takiego połączenia w książce telefonicznej (/etc/ppp/peers/dom)."));
}

// Squares of the status line and tray pictures by the change of status and the traffic.
TEST_F(KosztomierzTest, SquareAndTrayPictureFollowTheChangeOfStatus) {
    uruchom(SkryptDomPraca);
    struct Przypadek {
        int przed, teraz;
        bool odebrano, wyslano;
        const char* kwadrat;
        TObrazekTraya obrazek;
    } przypadki[] = {
        {0, 1, false, false, "idx:2", TObrazekTraya::icoZolty},
        {1, 2, false, false, "idx:5", TObrazekTraya::icoPomar},
        {2, 3, false, false, "idx:1", TObrazekTraya::icoZielony},
        {3, 3, true, true, "idx:1", TObrazekTraya::przBoth},
        {3, 3, true, false, "idx:1", TObrazekTraya::przReceived},
        {3, 3, false, true, "idx:1", TObrazekTraya::przTransmit},
        {1, 0, false, false, "idx:3", TObrazekTraya::icoCzerw},
        {2, 0, false, false, "idx:3", TObrazekTraya::icoCzerw},
        {3, 0, false, false, "idx:0", TObrazekTraya::icoBialy},
        {0, 0, false, false, "idx:4", TObrazekTraya::icoSzary},
    };
    for (const Przypadek& p : przypadki) {
        TqmvRasEntry e;
        e.EntryName = QStringLiteral("Dom");
        e.PhoneNumber = QStringLiteral("0202122");
        e.PrevStatus = TStatusWpisu(p.przed);
        e.Status = TStatusWpisu(p.teraz);
        // The counters stand at 0; a sample that differs from them means traffic since.
        c->OstatnioOdebrano = p.odebrano ? 7 : 0;
        c->OstatnioWyslano = p.wyslano ? 7 : 0;
        c->qmvRasControlQmvEntryChanged(&e);
        EXPECT_TRUE(c->lbInfo.startsWith(QStringLiteral("<IMG src=\"") + QLatin1String(p.kwadrat) + QStringLiteral("\"> Dom: ")))
            << p.przed << "->" << p.teraz << " " << (c->lbInfo).toStdString();
        EXPECT_EQ(c->trayIcon, p.obrazek) << p.przed << "->" << p.teraz;
        EXPECT_EQ(c->trayHint, HtmlNaTekst(c->lbInfo));
    }

    // A connection of an entry without a dial-up item: shown, nothing counted, no crash.
    TqmvRasEntry obce;
    obce.EntryName = QStringLiteral("Obce");
    obce.PrevStatus = swAutoryzacja;
    obce.Status = swPolaczony;
    obce.StartTime = clock.now();
    obce.Duration = 1.0 / 1440;
    c->qmvRasControlQmvEntryChanged(&obce);
    EXPECT_TRUE(c->lbInfo.contains(QStringLiteral("Obce: ")));
    EXPECT_EQ(ListaRaportow->Count(), 0);

    // The setting that turns the squares off leaves the text bare and the picture as it was.
    c->Settings->SetNiePokazujKolorowychProstokatow(true);
    TqmvRasEntry e;
    e.EntryName = QStringLiteral("Dom");
    e.PrevStatus = swRozlaczony;
    e.Status = swOtwieranie;
    c->trayIcon = TObrazekTraya::Program;
    c->qmvRasControlQmvEntryChanged(&e);
    EXPECT_TRUE(c->lbInfo.startsWith(QStringLiteral("Dom: ")));
    EXPECT_EQ(c->trayIcon, TObrazekTraya::Program);
}

TEST_F(KosztomierzTest, LogHoldsAtMostHundredLinesAddedOnlyAtChangesOfStatus) {
    uruchom(SkryptDomPraca);
    const int przedtem = c->lb.size();
    TqmvRasEntry e;
    e.EntryName = QStringLiteral("Dom");
    e.PrevStatus = swPolaczony;
    e.Status = swPolaczony;
    c->qmvRasControlQmvEntryChanged(&e);
    EXPECT_EQ(c->lb.size(), przedtem);
    for (int i = 0; i < 150; ++i) {
        e.PrevStatus = TStatusWpisu(i % 2);
        e.Status = TStatusWpisu(1 - i % 2);
        c->qmvRasControlQmvEntryChanged(&e);
    }
    EXPECT_EQ(c->lb.size(), 100);
}

TEST_F(KosztomierzTest, WithoutEntriesTheTariffBoxOffersANewOne) {
    dodajItem(QStringLiteral("Stare"), QStringLiteral("Wzorcowa"));
    uruchom(QString());
    EXPECT_TRUE(c->cbRas.empty());
    EXPECT_EQ(c->lbTaryfa, QStringLiteral("Nie ma żadnych połączeń... <a href=\"N\">Dodaj nowe!</a>"));
    EXPECT_FALSE(c->lbTDIVisible);
    EXPECT_EQ(c->AktualnaTaryfa, nullptr);
    EXPECT_FALSE(ZnajdzDialupItem(QStringLiteral("Stare"))->WKsiazce());
    EXPECT_EQ(RaisedText([&] { c->bPolaczClick(); }), QStringLiteral("Wybierz jakieś połączenie lub utwórz nowe!"));
    // "Dodaj nowe!": the system's dialog for a new entry, then the entries again.
    c->lbTaryfaAnchorClick(QStringLiteral("N"));
    EXPECT_EQ(sim->calls, QStringList{QStringLiteral("createEntry")});
}

TEST_F(KosztomierzTest, MissingTariffQuestionOnlyForEntriesOfThePhoneBookAndNeverUnanswered) {
    dodajItem(QStringLiteral("Stare"), QString());  // its entry is gone
    dodajItem(QStringLiteral("Dom"), QString());
    dodajItem(QStringLiteral("Praca"), QString());
    QList<QPair<QString, int>> otwarte;
    utworz(SkryptDomPraca);
    c->Okna.PokazParametryLacza = [&](TDialupItem* i, int strona) {
        otwarte << qMakePair(i->Nazwa(), strona);
        return true;
    };
    warnings.answerTimeout();  // Dom: nobody answers
    warnings.answerYes();      // Praca
    c->FormShow();
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.texts()[0],
              QStringLiteral("Dla połączenia Dom nie ma jeszcze ustawionej taryfy. Czy chcesz to zrobić teraz?\r\n"
                             "Jeśli nie ustawisz taryfy, połączenia nie będą taryfikowane."));
    EXPECT_TRUE(warnings.texts()[1].startsWith(QStringLiteral("Dla połączenia Praca ")));
    EXPECT_EQ(otwarte, (QList<QPair<QString, int>>{qMakePair(QStringLiteral("Praca"), int(StronaTaryfy))}));

    // Without the link-parameters window nothing could be set: nothing is asked.
    warnings.clear();
    c->Okna.PokazParametryLacza = nullptr;
    c->OdswiezPolaczenia();
    EXPECT_EQ(warnings.count(), 0);
}

// "Nie" holds for the entry until the list of entries changes, across a restart.
TEST_F(KosztomierzTest, MissingTariffAnsweredNoIsNotAskedAgainUntilTheEntriesChange) {
    dodajItem(QStringLiteral("Dom"), QString());
    dodajItem(QStringLiteral("Praca"), QString());
    const auto start = [&] {
        sim = std::make_shared<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
        utworz(SkryptDomPraca);
        c->Okna.PokazParametryLacza = [](TDialupItem*, int) { return false; };
        c->FormShow();
    };
    warnings.answerNo();       // Dom
    warnings.answerTimeout();  // Praca: nobody answered, asked again next time
    start();
    ASSERT_EQ(warnings.count(), 2);

    warnings.clear();
    c.reset();
    start();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Dla połączenia Praca "))) << warnings.texts()[0].toStdString();

    // A new entry: the list changed, both are asked again.
    warnings.clear();
    sim->addEntry(QStringLiteral("Nowe"));
    c->qmvRasControl->RefreshEntries();
    c->OdswiezPolaczenia();
    EXPECT_EQ(warnings.count(), 3);
}

// Without a program to make or change entries, the link to one is not offered: the text says
// where an entry is made by hand.
TEST_F(KosztomierzTest, WithoutAConnectionEditorTheNewEntryLinkNamesThePeersFolder) {
    ras::LinuxRasOptions o;
    o.root = env->dataDir() + QStringLiteral("ras");
    form = std::make_unique<QWidget>();
    c = std::make_unique<TeMainController>(form.get(), &okno, &wykres, std::make_shared<ras::LinuxRas>(o));
    c->FormShow();
    EXPECT_FALSE(c->lbTaryfa.contains(QStringLiteral("href"))) << c->lbTaryfa.toStdString();
    EXPECT_EQ(c->lbTaryfa, QStringLiteral("Nie ma żadnych połączeń... Dodaj plik połączenia pppd w folderze ") + o.root +
                               QStringLiteral("/etc/ppp/peers (jako administrator)."));
    c.reset();

    // With one the link is there.
    o.entryCreator = {QStringLiteral("/bin/true")};
    o.entryEditor = {QStringLiteral("/bin/true")};
    form = std::make_unique<QWidget>();
    c = std::make_unique<TeMainController>(form.get(), &okno, &wykres, std::make_shared<ras::LinuxRas>(o));
    c->FormShow();
    EXPECT_EQ(c->lbTaryfa, QStringLiteral("Nie ma żadnych połączeń... <a href=\"N\">Dodaj nowe!</a>"));
}

// The windows of one connection, asked for with none there, say why none is there instead of
// doing nothing.
TEST_F(KosztomierzTest, TheWindowsOfAConnectionWithNoneThereSayWhy) {
    ras::LinuxRasOptions o;
    o.root = env->dataDir() + QStringLiteral("ras");
    form = std::make_unique<QWidget>();
    c = std::make_unique<TeMainController>(form.get(), &okno, &wykres, std::make_shared<ras::LinuxRas>(o));
    c->FormShow();
    int otwarte = 0;
    c->Okna.PokazRachunek = [&](TDialupItem*) { ++otwarte; return true; };
    c->Okna.PokazParametryLacza = [&](TDialupItem*, int) { ++otwarte; return true; };
    const QString powod = QStringLiteral("\r\nNie ma żadnych połączeń... Dodaj plik połączenia pppd w folderze ") +
                          o.root + QStringLiteral("/etc/ppp/peers (jako administrator).");
    EXPECT_EQ(RaisedText([&] { c->Rozliczenierachunku1Click(); }),
              QStringLiteral("Okno „Rachunek za telefon” dotyczy jednego połączenia, a nie ma żadnego do wybrania.") +
                  powod);
    for (const auto& komenda : {std::function<void()>([&] { c->Ustawtaryfdlabiecegopoaczenia1Click(); }),
                                std::function<void()>([&] { c->Systemoweustawieniapoczenia1Click(); })})
        EXPECT_EQ(RaisedText(komenda),
                  QStringLiteral("Okno „Parametry łącza” dotyczy jednego połączenia, a nie ma żadnego do wybrania.") +
                      powod);
    EXPECT_EQ(otwarte, 0);

    // With one, each opens its window.
    c.reset();
    uruchom(SkryptDomPraca);
    c->Okna.PokazRachunek = [&](TDialupItem* item) { otwarte += item != nullptr; return false; };
    c->Okna.PokazParametryLacza = [&](TDialupItem* item, int) { otwarte += item != nullptr; return false; };
    c->Rozliczenierachunku1Click();
    c->Ustawtaryfdlabiecegopoaczenia1Click();
    c->Systemoweustawieniapoczenia1Click();
    EXPECT_EQ(otwarte, 3);
}

// Peers that exist but cannot be read are told so, with the folder, the group whose members
// may read them (as the file system says) and what to do; "Nie ma żadnych połączeń" only where
// there is none. The refusals are those a user outside the group meets, brought by the opener
// (root meets none).
TEST_F(KosztomierzTest, PeersThatCannotBeReadAreToldNotTakenForNone) {
    const group* dialout = ::getgrnam("dialout");
    if (!dialout || ::geteuid() != 0) GTEST_SKIP() << "needs the group dialout and the right to give it";
    const gid_t gDialout = dialout->gr_gid;
    ras::LinuxRasOptions o;
    o.root = env->dataDir() + QStringLiteral("ras");
    const QString folder = o.root + QStringLiteral("/etc/ppp/peers");
    QSet<QString> odmowa;
    o.openPath = [&](const QByteArray& p, int flags) {
        if (odmowa.contains(QFile::decodeName(p))) {
            errno = EACCES;
            return -1;
        }
        return ::open(p.constData(), flags);
    };
    const auto grupa = [&](const QString& p, gid_t gid, mode_t mode) {
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), uid_t(-1), gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), mode), 0);
    };
    const QString zadnych = QStringLiteral("Nie ma żadnych połączeń... Dodaj plik połączenia pppd w folderze ") + folder +
                            QStringLiteral(" (jako administrator).");
    const QString wGrupie = QStringLiteral(" Czytać je mogą członkowie grupy dialout: dodaj swoje konto do tej grupy "
                                           "(jako administrator), a potem wyloguj się i zaloguj ponownie.");
    QString wGrupieJeden = wGrupie;
    wGrupieJeden.replace(QStringLiteral(" je "), QStringLiteral(" go "));
    const struct {
        const char* co;
        std::function<void()> przygotuj;
        QString tekst;
        int wpisow;  // with entries the text comes under the tariff's
    } przypadki[] = {
        {"no folder", [] {}, zadnych, 0},
        {"empty folder", [&] { QDir().mkpath(folder); }, zadnych, 0},
        {"folder refused",
         [&] {
             writeFile(folder + QStringLiteral("/dom"), "user jan\n");
             writeFile(folder + QStringLiteral("/praca"), "user anna\n");
             grupa(folder, gDialout, 02750);
             odmowa << folder;
         },
         QStringLiteral("Nie mogę odczytać połączeń z folderu ") + folder + QStringLiteral(": brak dostępu.") + wGrupie, 0},
        {"folder refused, no group may read it", [&] { grupa(folder, gDialout, 0700); },
         QStringLiteral("Nie mogę odczytać połączeń z folderu ") + folder +
             QStringLiteral(": brak dostępu. Poproś administratora o prawo ich odczytu."),
         0},
        {"one peer refused",
         [&] {
             grupa(folder, gDialout, 02750);
             grupa(folder + QStringLiteral("/praca"), gDialout, 0640);
             odmowa = {folder + QStringLiteral("/praca")};
         },
         QStringLiteral("<br>Nie mogę odczytać pliku połączenia praca w folderze ") + folder +
             QStringLiteral(": brak dostępu.") + wGrupieJeden,
         2},
        {"every peer refused",
         [&] {
             grupa(folder + QStringLiteral("/dom"), gDialout, 0640);
             odmowa << folder + QStringLiteral("/dom");
         },
         QStringLiteral("<br>Nie mogę odczytać plików połączeń dom, praca w folderze ") + folder +
             QStringLiteral(": brak dostępu.") + wGrupie,
         2},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.co);
        p.przygotuj();
        c.reset();
        form = std::make_unique<QWidget>();
        c = std::make_unique<TeMainController>(form.get(), &okno, &wykres, std::make_shared<ras::LinuxRas>(o));
        c->FormShow();
        EXPECT_EQ(int(c->cbRas.size()), p.wpisow);
        if (p.wpisow == 0) {
            EXPECT_EQ(c->lbTaryfa, p.tekst);
            EXPECT_FALSE(c->lbTDIVisible);
        } else {
            EXPECT_TRUE(c->lbTaryfa.startsWith(QStringLiteral("<b>Brak taryfy dla tego połączenia!"))) << c->lbTaryfa.toStdString();
            EXPECT_TRUE(c->lbTaryfa.endsWith(p.tekst)) << c->lbTaryfa.toStdString();
        }
    }
}

TEST_F(KosztomierzTest, DialingWithoutStoredPasswordAsksOnceAPeriodAndUsesTheSystemDialer) {
    uruchom(SkryptDomPraca);
    c->WybierzPolaczenie(indeks(QStringLiteral("Praca")));
    c->bPolaczClick();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].useDontShowAgain);
    EXPECT_EQ(warnings.shown[0].key, KluczLaczeniaBezHasla(clock.now()));
    EXPECT_EQ(warnings.shown[0].key, QStringLiteral("KmzLaczAutom372"));  // day 37256
    EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Uwaga: System nie pamięta hasła dla tego połączenia!")));
    // The system dialer (pppd) has no password box: the question promises none.
    EXPECT_FALSE(warnings.texts()[0].contains(QStringLiteral("hasło ręcznie"))) << warnings.texts()[0].toStdString();
    EXPECT_EQ(sim->calls, QStringList{QStringLiteral("startSystemDialer(Praca)")});

    warnings.answerNo();
    EXPECT_EQ(RaisedText([&] { c->bPolaczClick(); }),
              QStringLiteral("Nie będę nawet próbował łączyć, bo połączenie nie doszłoby w ogóle do skutku."));
    EXPECT_EQ(sim->calls.size(), 1);

    // The key holds for the 100 days that share trunc(day / 100).
    EXPECT_EQ(KluczLaczeniaBezHasla(EncodeDate(2002, 2, 12)), QStringLiteral("KmzLaczAutom372"));
    EXPECT_EQ(KluczLaczeniaBezHasla(EncodeDate(2002, 2, 13)), QStringLiteral("KmzLaczAutom373"));
}

TEST_F(KosztomierzTest, MenuOfEntriesDialsTheEntryChosenInIt) {
    uruchom(SkryptDomPraca);
    EXPECT_EQ(c->cbRasText(), QStringLiteral("Dom"));
    warnings.answerYes();
    c->PolaczZMenu(indeks(QStringLiteral("Praca")));
    EXPECT_EQ(c->cbRasText(), QStringLiteral("Praca"));
    EXPECT_EQ(sim->calls, QStringList{QStringLiteral("startSystemDialer(Praca)")});
}

TEST_F(KosztomierzTest, CostLimitAtDialingRefusesOrAsks) {
    auto* r = new TRaportItem;
    r->SetStart(clock.now() - 0.1);
    r->SetKoszt(100100);  // 10,01 zł today
    ListaRaportow->Add(r);
    uruchom(SkryptDomPraca);  // the start fills the period totals
    c->Opcje.cbLImitDzienny = true;
    c->Opcje.ceLImitDzienny = 10 * JednostekNaZloty;

    auto wybrania = [&] { return sim->calls.filter(QStringLiteral("dial(")).size(); };
    warnings.answerNo();
    c->bPolaczClick();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Przekroczyłeś limit połączeń!<br>Czy połączyć mimo wszystko?")));
    EXPECT_EQ(wybrania(), 0);
    warnings.answerYes();
    c->bPolaczClick();
    EXPECT_EQ(wybrania(), 1);

    c->Opcje.cbNieLaczGdyPrzekroczonoLimit = true;
    const QString b = RaisedText([&] { c->bPolaczClick(); });
    EXPECT_TRUE(b.startsWith(QStringLiteral("Przekroczyłeś limit połączeń!<Br>Kazałeś nie łączyć w takiej sytuacji.\r\n")));
    EXPECT_EQ(wybrania(), 1);

    // Exactly at the limit it is not passed.
    r->SetKoszt(100000);
    Podsumowanie();
    c->bPolaczClick();
    EXPECT_EQ(wybrania(), 2);
}

TEST(Limity, CostInMoneyUnitsTimeInWholeMinutesAndHoursStrictlyGreater) {
    const TDateTime minuta = 1.0 / 1440, sekunda = minuta / 60;
    struct Przypadek {
        TMoney dzis;
        TDateTime czasDzis;
        TDateTime czasTydzien;
        TLimit oczekiwany;
    } przypadki[] = {
        {100000, 0, 0, TLimit::Brak},                                     // 10,00 zł of 10 zł
        {100100, 0, 0, TLimit::KosztDzienny},                             // 10,01 zł
        {0, 90 * minuta + 59 * sekunda, 0, TLimit::Brak},                 // 90 min 59 s of 90 min
        {0, 91 * minuta, 0, TLimit::CzasDzienny},                         // 91 min
        {100100, 91 * minuta, 0, TLimit::KosztDzienny},                   // the cost comes first
        {0, 0, 7 * 60 * minuta + 59 * minuta, TLimit::Brak},              // 7 h 59 min of 7 h
        {0, 0, 8 * 60 * minuta, TLimit::CzasTygodniowy},
    };
    TOpcjeKosztomierza o;
    o.cbLImitDzienny = true;
    for (const Przypadek& p : przypadki) {
        TStatystykaOkresu d, t, m;
        d.Koszt = p.dzis;
        d.CzasTaryfowy = p.czasDzis;
        t.CzasTaryfowy = p.czasTydzien;
        EXPECT_EQ(PrzekroczonyLimit(o, d, t, m), p.oczekiwany) << p.dzis << " " << p.czasDzis;
    }
    TStatystykaOkresu d, t, m;
    m.Koszt = 2000001;
    EXPECT_EQ(PrzekroczonyLimitKosztu(o, d, t, m), TLimit::Brak);  // the monthly one is off
    o.cbLimitMiesieczny = true;
    EXPECT_EQ(PrzekroczonyLimitKosztu(o, d, t, m), TLimit::KosztMiesieczny);
    d.CzasTaryfowy = 1;
    EXPECT_EQ(PrzekroczonyLimitKosztu(o, d, t, m), TLimit::KosztMiesieczny);  // time is not a cost
}

class LimitTest : public KosztomierzTest {
protected:
    void SetUp() override {
        KosztomierzTest::SetUp();
        dodajTaryfe();
        dodajItem(QStringLiteral("Dom"), QStringLiteral("Wzorcowa"));
        auto* r = new TRaportItem;
        r->SetStart(clock.now() - 0.1);
        r->SetKoszt(100100);
        ListaRaportow->Add(r);
        uruchom(SkryptDomPraca);
        c->Opcje.cbLImitDzienny = true;
        c->Opcje.cbPrzerywajGdyPrzekroczeLimit = true;
        warnings.clear();
    }
    int pytania() const { return int(podpisy().count(QStringLiteral("Przekroczono limit"))); }
    void polacz() {
        warnings.answerYes();  // connect in spite of the limit
        c->bPolaczClick();
        uplyw(4000);
        ASSERT_TRUE(c->qmvRasControl->IsAnyConnected());
    }
};

TEST_F(LimitTest, NoQuestionWithoutAConnectionUpButLater) {
    uplyw(30000);
    EXPECT_EQ(pytania(), 0);
    EXPECT_EQ(c->cbPrzerywajGdyPrzekroczeLimitTag, 0);
    polacz();
    uplyw(12000);
    EXPECT_EQ(pytania(), 1);
    const WarningRequest& q = *std::find_if(warnings.shown.begin(), warnings.shown.end(), [](const WarningRequest& w) {
        return w.caption == QStringLiteral("Przekroczono limit");
    });
    EXPECT_EQ(q.header, QStringLiteral("Przekraczasz limit połączeń.\r\nMoże spróbować rozłączyć połączenie?"));
    EXPECT_TRUE(q.body.contains(QStringLiteral("Podsumowanie")));
    EXPECT_EQ(q.seconds, 60);
}

TEST_F(LimitTest, AnsweredNoItIsNotAskedAgainInThisRun) {
    warnings.defaultAnswer = mrCancel;
    polacz();
    uplyw(12000);
    EXPECT_EQ(pytania(), 1);
    EXPECT_EQ(c->cbPrzerywajGdyPrzekroczeLimitTag, 555);
    uplyw(120000);
    EXPECT_EQ(pytania(), 1);
    EXPECT_TRUE(c->qmvRasControl->IsAnyConnected());
}

TEST_F(LimitTest, ConfirmedOrUnansweredItHangsUpAndMayAskAgain) {
    polacz();
    warnings.answerTimeout();  // the 60 s run out: taken as yes
    warnings.answerYes();      // "Czy na pewno rozłączyć?"
    uplyw(12000);
    EXPECT_EQ(pytania(), 1);
    EXPECT_TRUE(sim->calls.last().startsWith(QStringLiteral("hangUp(")));
    EXPECT_EQ(c->cbPrzerywajGdyPrzekroczeLimitTag, 0);
    uplyw(2000);
    EXPECT_FALSE(c->qmvRasControl->IsAnyConnected());
    polacz();
    uplyw(12000);
    EXPECT_EQ(pytania(), 2);
}

// While the limit question waits for the user, the timers run: the clock moves, the transfer
// page follows the connection, and the end of the connection is told only after the question.
TEST_F(LimitTest, TheClockAndTheConnectionRunOnWhileTheQuestionIsOpen) {
    warnings.defaultAnswer = mrCancel;  // no hang-up
    polacz();
    // From here the window's own timers run, quickly, on the test's clock.
    c->Timer1->setInterval(1);
    c->qmvRasControl->SetTimerInterval(1);
    const auto czekaj = [](const std::function<bool()>& warunek) {
        QDeadlineTimer limit(1500);
        while (!warunek() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return warunek();
    };
    struct Widok {
        QString czas, tdi, info;
    };
    std::vector<Widok> widoki;
    bool rozlaczone = false;
    warnings.whileOpen = [&](const WarningRequest& r) {
        if (r.caption != QStringLiteral("Przekroczono limit") || warnings.open > 1) return;
        // The user reads it for a while.
        for (int i = 0; i < 3; ++i) {
            const QString czas = c->lbCzas, tdi = c->lbTDI;
            clock.advanceMs(2000);
            czekaj([&] { return c->lbCzas != czas && c->lbTDI != tdi; });
            widoki.push_back({c->lbCzas, c->lbTDI, c->lbInfo});
        }
        // The connection ends meanwhile: its summary waits for this question.
        c->qmvRasControl->HangUpAll();
        clock.advanceMs(500);
        rozlaczone = czekaj([&] { return !c->qmvRasControl->IsAnyActive(); });
    };
    EXPECT_TRUE(czekaj([&] {
        clock.advanceMs(500);
        return pytania() > 0 && warnings.open == 0;
    }));
    warnings.whileOpen = nullptr;
    EXPECT_EQ(pytania(), 1);
    ASSERT_EQ(widoki.size(), 3u);
    for (size_t i = 1; i < widoki.size(); ++i) {
        EXPECT_NE(widoki[i].czas, widoki[i - 1].czas) << i;
        EXPECT_NE(widoki[i].tdi, widoki[i - 1].tdi) << i;
        EXPECT_NE(widoki[i].info, widoki[i - 1].info) << i;
        EXPECT_TRUE(widoki[i].tdi.contains(QStringLiteral("trwa <b>"))) << widoki[i].tdi.toStdString();
    }
    EXPECT_TRUE(rozlaczone);
    EXPECT_EQ(warnings.mostOpen, 1);  // never two at once
    EXPECT_TRUE(czekaj([&] { return podpisy().contains(QStringLiteral("Zakończono połączenie")); }));
    EXPECT_EQ(podpisy().indexOf(QStringLiteral("Zakończono połączenie")),
              podpisy().indexOf(QStringLiteral("Przekroczono limit")) + 1);
}

TEST_F(KosztomierzTest, SummaryAndLimitsRunOnEverySixthTick) {
    uruchom(SkryptDomPraca);  // the first tick ran at the start
    okno.strona = StronaRaport;
    auto maPodsumowanie = [&] { return !c->lbRaport.empty() && c->lbRaport.front().odFormy; };
    c->lbRaport.clear();
    for (int tick = 2; tick <= 13; ++tick) {
        c->Timer1Timer(clock.now());
        EXPECT_EQ(maPodsumowanie(), tick == 6 || tick == 12) << tick;
        c->lbRaport.clear();
    }
}

TEST_F(KosztomierzTest, StartUpTickHidesForAutoAndShowsTheStartSummary) {
    SetCommandLineArguments({QStringLiteral("/AUTO")});
    utworz(SkryptDomPraca);
    c->Opcje.cbIkonkawTrayu = false;
    c->Opcje.cbRaportNaStarcie = true;
    c->FormShow();
    EXPECT_EQ(okno.powitania, QStringList{QStringLiteral("Ustawiam opcje programu...")});
    EXPECT_FALSE(c->trayVisible);
    EXPECT_EQ(c->Timer1Tag, 555);
    EXPECT_EQ(c->Timer1->interval(), 1);
    EXPECT_TRUE(okno.polecenia.isEmpty());
    c->Timer1Timer(clock.now());
    EXPECT_EQ(c->Timer1Tag, 0);
    EXPECT_EQ(c->Timer1->interval(), 2000);
    // The summary comes once the tick has ended.
    EXPECT_EQ(warnings.count(), 0);
    c->PokazOczekujace();
    // No notification area here: minimised, not hidden, so the window can come back.
    EXPECT_EQ(okno.polecenia, QStringList{QStringLiteral("minimalizuj")});
    EXPECT_TRUE(c->trayVisible);  // shown whatever the option says
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].caption, QStringLiteral("Dzień dobry!"));
    EXPECT_EQ(warnings.shown[0].seconds, 90);
    EXPECT_TRUE(warnings.shown[0].information);  // OK alone: nothing to answer
    // Later ticks do not repeat it.
    c->Timer1Timer(clock.now());
    EXPECT_EQ(okno.polecenia.size(), 1);
    EXPECT_EQ(warnings.count(), 1);

    okno.tray = true;
    c->Schowajdoikonkikoozegara1Click();
    EXPECT_EQ(okno.polecenia.last(), QStringLiteral("ukryj"));
    c->Pokaoknoprogramu1Click();
    EXPECT_EQ(okno.polecenia.last(), QStringLiteral("pokaż"));
    EXPECT_FALSE(c->trayVisible);  // back to what the option says
}

TEST_F(KosztomierzTest, ClockTextAndTransferMonitorMoveLabelsAlwaysAndBarsOnlyWhileActive) {
    dodajTaryfe();
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Wzorcowa"));
    uruchom(SkryptDomPraca);
    c->Timer1Timer(clock.now());
    EXPECT_EQ(c->lbCzas, QStringLiteral("12:00</b>.00"));
    EXPECT_EQ(wykres.NSeries(), 2);
    EXPECT_EQ(wykres.NPoint(), 30);
    EXPECT_EQ(wykres.Kind(), ckSBar);
    EXPECT_EQ(wykres.GetSeriesName(1), QStringLiteral("wysłano"));
    EXPECT_EQ(wykres.GetSeriesName(2), QStringLiteral("odebrano"));
    EXPECT_EQ(wykres.GetSeriesColor(1), TColor(6478229));
    EXPECT_EQ(wykres.GetSeriesColor(2), TColor(6399962));

    // Idle: the labels move on, the bars stay at 0.
    clock.advanceMs(2000);
    c->PokazTransfer(clock.now());
    EXPECT_EQ(wykres.GetPointLabel(30), QStringLiteral("12:00:02 0 B/0 B"));
    EXPECT_EQ(wykres.GetPointLabel(29), QStringLiteral("12:00:00 0 B/0 B"));
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(wykres.GetValue(2, k), 0);

    // Connected: 5000 bytes a second received, 300 sent.
    c->bPolaczClick();
    uplyw(10000);  // the last sample 2 s after the one before
    EXPECT_EQ(c->OstatniaPredkoscOdbierania, 5000);
    EXPECT_EQ(c->OstatniaPredkoscWysylania, 300);
    EXPECT_EQ(wykres.GetValue(2, 30), 5000);
    EXPECT_EQ(wykres.GetValue(1, 30), 300);
    EXPECT_TRUE(c->lbTransfer.startsWith(QStringLiteral("300 / 5000 • ogółem wysłano ")));
    EXPECT_TRUE(c->lbTransfer.contains(QStringLiteral("przy połączeniu 50666 (5,5 kB/s)"))) << (c->lbTransfer).toStdString();

    // A counter that drops (statistics reset) gives 0, never a negative rate.
    c->Resetujstatystyki1Click();
    EXPECT_EQ(c->OstatniaPredkoscOdbierania, 0);
    for (int k = 1; k <= 30; ++k) EXPECT_GE(wykres.GetValue(2, k), 0);
}

// A connection that is up while the start-up questions are open: its traffic counts from its
// own start, not from the moment the window shows.
TEST_F(KosztomierzTest, TrafficCountsFromTheConnectionsStartWhateverTheWindowDoes) {
    dodajTaryfe();
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Wzorcowa"));
    utworz(QStringLiteral(R"(
entry Dom phone=0202122 user=jan password=yes speed=50666
at 0 Dom state connected
at 0 Dom rate 100 1000
)"));
    // A minute of questions: the watcher polls, the window is not there yet.
    for (int t = 0; t < 60000; t += 500) {
        clock.advanceMs(500);
        c->qmvRasControl->Poll();
    }
    c->FormShow();
    uplyw(10000);
    TRaportItem* r = ostatniRaport();
    ASSERT_TRUE(r);
    EXPECT_NEAR(double(r->Odebrano()), 70000, 1000);
    EXPECT_NEAR(double(r->Wyslano()), 7000, 100);
    // The first rate after the window showed is the connection's, not its whole traffic.
    for (int k = 1; k <= 30; ++k) EXPECT_LE(wykres.GetValue(2, k), 1000) << k;
    EXPECT_EQ(c->OstatniaPredkoscOdbierania, 1000);
}

// After a hang-up nothing on the transfer page or in the forecast speaks of the connection
// as running; while it runs the forecast holds its cost so far.
TEST_F(KosztomierzTest, AnEndedConnectionIsShownEndedAndTheForecastFollowsTheRunningCost) {
    dodajTaryfe();
    dodajItem(QStringLiteral("Dom"), QStringLiteral("Wzorcowa"));
    uruchom(SkryptDomPraca);
    const auto prognoza = [&] {
        for (const auto& l : c->lbRaport)
            if (l.html.contains(QStringLiteral("Prognoza"))) return l.html;
        return QString();
    };
    EXPECT_TRUE(prognoza().contains(QStringLiteral("Żadnych połączeń w tym miesiącu."))) << prognoza().toStdString();
    EXPECT_EQ(c->lbTransfer, QStringLiteral("Brak połączenia"));

    c->bPolaczClick();
    uplyw(210000);  // two 3-minute units
    EXPECT_TRUE(c->lbTransfer.startsWith(QStringLiteral("300 / 5000 • ogółem wysłano ")));
    EXPECT_TRUE(prognoza().contains(QStringLiteral("było 1 połączenie – 0,60 zł."))) << prognoza().toStdString();
    EXPECT_EQ(c->lb.last(), prognoza());
    // The time left and the traffic stand apart on the left panel.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("zostało <b>[^<]+</b><br>[0-9]")).match(c->lbInfo).hasMatch())
        << c->lbInfo.toStdString();

    warnings.defaultAnswer = mrOK;
    c->bRozlaczClick();
    uplyw(500);
    EXPECT_EQ(c->OstatniaPredkoscOdbierania, 0);
    EXPECT_EQ(c->OstatniaPredkoscWysylania, 0);
    EXPECT_TRUE(c->lbTransfer.startsWith(QStringLiteral("Połączenie zakończone • wysłano "))) << c->lbTransfer.toStdString();
    EXPECT_FALSE(c->lbTransfer.contains(QStringLiteral("przepustowość")));
    EXPECT_TRUE(prognoza().contains(QStringLiteral("było 1 połączenie – 0,60 zł."))) << prognoza().toStdString();
    uplyw(2000);
    EXPECT_EQ(wykres.GetValue(2, 30), 0);
    EXPECT_TRUE(c->lbTransfer.startsWith(QStringLiteral("Połączenie zakończone")));
}

TEST_F(KosztomierzTest, ReportPageHoldsSummaryAndForecastAndTheLogGetsTheForecast) {
    uruchom(SkryptDomPraca);
    EXPECT_EQ(KolorNaglowka, QStringLiteral("#1D5287"));
    ASSERT_EQ(c->lbRaport.size(), 2u);
    EXPECT_TRUE(c->lbRaport[0].odFormy);
    EXPECT_TRUE(c->lbRaport[0].html.contains(QStringLiteral("Podsumowanie")));
    EXPECT_TRUE(c->lbRaport[1].html.contains(QStringLiteral("Prognoza")));
    EXPECT_EQ(c->lb.last(), c->lbRaport[1].html);
    c->Okna.ZadaniaNaDzis = [] { return QStringLiteral("Na dziś nic."); };
    c->pcChange(StronaRaport);
    ASSERT_EQ(c->lbRaport.size(), 3u);
    EXPECT_TRUE(c->lbRaport[2].html.contains(QStringLiteral("Na dziś nic.")));
}

class PrognozaTest : public KosztomierzTest {
protected:
    void raport(int y, int m, int d, TMoney koszt) {
        auto* r = new TRaportItem;
        r->SetStart(EncodeDate(y, m, d) + 0.5);
        r->SetKoszt(koszt);
        ListaRaportow->Add(r);
    }
};

TEST_F(PrognozaTest, ForecastBranches) {
    const QString naglowek = QStringLiteral("<b>Kosztomierz Plus</b>     ");
    const TDateTime dzien15 = EncodeDate(2001, 11, 15);
    EXPECT_EQ(TekstPrognozy(dzien15), naglowek + DataDlugaZDniem(dzien15) + QStringLiteral("<br>Żadnych połączeń w tym miesiącu."));

    raport(2001, 11, 3, 100000);  // 10 zł so far in November: 20 zł by the month's end
    const QString poczatek = QStringLiteral("Przez 15 dni było 1 połączenie – 10,00 zł. ");
    EXPECT_TRUE(TekstPrognozy(dzien15).endsWith(poczatek + QStringLiteral(
        "W poprzednim miesiącu nie było żadnych połączeń. Nie mam więc dla Ciebie żadnej prognozy.")));

    raport(2001, 10, 20, 100000);  // October: 10 zł
    EXPECT_TRUE(TekstPrognozy(dzien15).endsWith(
        poczatek + QStringLiteral("Do końca miesiąca twój rachunek wyniesie <b>około 20,00 zł.</b> "
                                  "To <b>o 100% więcej,</b> niż w zeszłym miesiącu! (10,00 zł)")))
        << (TekstPrognozy(dzien15)).toStdString();
    raport(2001, 10, 21, 98000);  // October: 19,80 zł, 1 % less than the forecast
    EXPECT_TRUE(TekstPrognozy(dzien15).endsWith(
        QStringLiteral("To mniej więcej tyle samo, co w zeszłym miesiącu. (19,80 zł)")));
    raport(2001, 10, 22, 202000);  // October: 40 zł
    EXPECT_TRUE(TekstPrognozy(dzien15).endsWith(QStringLiteral("To <b>50%</b>  tego, co w zeszłym miesiącu. (40,00 zł)")))
        << (TekstPrognozy(dzien15)).toStdString();

    // On the first two days the previous month's total.
    raport(2001, 11, 1, 10000);
    EXPECT_TRUE(TekstPrognozy(EncodeDate(2001, 11, 2))
                    .endsWith(QStringLiteral("Przez 2 dni było 1 połączenie – 1,00 zł. <b>październik 2001 zamknął się sumą 40,00 zł.</b>")))
        << (TekstPrognozy(EncodeDate(2001, 11, 2))).toStdString();
    EXPECT_TRUE(TekstPrognozy(EncodeDate(2001, 11, 1)).contains(QStringLiteral("Przez 1 dzień było")));
    // The counts in their number forms.
    raport(2001, 11, 2, 10000);
    EXPECT_TRUE(TekstPrognozy(EncodeDate(2001, 11, 2)).contains(QStringLiteral("Przez 2 dni były 2 połączenia – 2,00 zł.")));
    for (int i = 0; i < 3; ++i) raport(2001, 11, 2, 10000);
    EXPECT_TRUE(TekstPrognozy(EncodeDate(2001, 11, 2)).contains(QStringLiteral("Przez 2 dni było 5 połączeń – 5,00 zł.")));
}

TEST_F(KosztomierzTest, ClosingTellsTheSummaryWhenAskedNeverRefusesAndSavesEverything) {
    uruchom(SkryptDomPraca);
    EXPECT_TRUE(c->FormCloseQuery());
    EXPECT_EQ(warnings.count(), 0);
    c->Opcje.cbRaportPrzyZamykaniu = true;
    warnings.answerNo();
    EXPECT_TRUE(c->FormCloseQuery());
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].caption, QStringLiteral("Do widzenia"));
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Krótkie podsumowanie na zakończenie:<hr>"));
    EXPECT_EQ(warnings.shown[0].seconds, 90);
    EXPECT_TRUE(warnings.shown[0].information);  // closing is never refused: OK alone

    auto* r = new TRaportItem;
    r->SetKoszt(4200);
    ListaRaportow->Add(r);
    c->Opcje.ceLimitMiesieczny = 123 * JednostekNaZloty;
    c->FormDestroy();
    EXPECT_EQ(WczytajOpcjeKosztomierza().ceLimitMiesieczny, 123 * JednostekNaZloty);
    c.reset();
    ZamknijDaneKosztomierza();
    InicjujDaneKosztomierza();
    ASSERT_EQ(ListaRaportow->Count(), 1);
    EXPECT_EQ(ostatniRaport()->Koszt(), 4200);
    // The entries found at the start are kept too.
    EXPECT_TRUE(ZnajdzDialupItem(QStringLiteral("Praca")));
}

TEST_F(KosztomierzTest, CommandsOfWindowsNotBuiltDoNothingAndLinksAreChecked) {
    uruchom(SkryptDomPraca);
    c->Ustawtaryfdlabiecegopoaczenia1Click();
    c->Systemoweustawieniapoczenia1Click();
    c->Rozliczenierachunku1Click();
    c->RaportyKosztomierza1Click();
    c->Automatycznaaktualizacja1Click();
    c->Kontakttechniczny1Click();
    c->Oprogramie1Click();
    c->lbTaryfaAnchorClick(QStringLiteral("T"));
    EXPECT_EQ(warnings.count(), 0);

    QStringList produkty;
    c->Okna.PokazKontaktTechniczny = [&](const QString& p) { produkty << p; };
    c->Okna.AutomatycznaAktualizacja = [&](const QString& p) { produkty << p; };
    c->Kontakttechniczny1Click();
    c->Automatycznaaktualizacja1Click();
    EXPECT_EQ(produkty, (QStringList{QStringLiteral("Kosztomierz"), QStringLiteral("Kosztomierz")}));

    // The folder of the entries opens when it is there; when not, the user is told why.
    const QString korzen = env->dataDir() + QStringLiteral("ras");
    qputenv(ras::kRootVariable, korzen.toUtf8());
    EXPECT_EQ(RaisedText([&] { c->PokafolderDialUp1Click(); }),
              QStringLiteral("Nie ma folderu połączeń %1/etc/ppp/peers. Połączenia pppd powstają w nim po "
                             "zainstalowaniu pakietu ppp.")
                  .arg(korzen));
    ASSERT_TRUE(QDir().mkpath(korzen + QStringLiteral("/etc/ppp/peers")));
    c->PokafolderDialUp1Click();
    qunsetenv(ras::kRootVariable);
    EXPECT_EQ(okno.polecenia.last(), QStringLiteral("folder ") + korzen + QStringLiteral("/etc/ppp/peers"));

    // The address look-up needs a connection, and only real addresses go to it.
    QStringList adresy;
    c->Okna.RozszyfrujAdresIP = [&](const QString& a) { adresy << a; };
    EXPECT_EQ(RaisedText([&] { c->lbTaryfaAnchorClick(QStringLiteral("IP:10.12.0.9")); }),
              QStringLiteral("Rozszyfrowywanie działa tylko wtedy, gdy jesteś podłączony do internetu"));
    c->bPolaczClick();
    uplyw(5000);
    c->lbTaryfaAnchorClick(QStringLiteral("IP:10.12.0.9"));
    c->lbTaryfaAnchorClick(QStringLiteral("IP:-o /etc/passwd"));
    c->lbTaryfaAnchorClick(QStringLiteral("IP:"));
    EXPECT_EQ(adresy, QStringList{QStringLiteral("10.12.0.9")});
    for (const char* a : {"1.2.3.4", "255.255.255.255", "0.0.0.0"}) EXPECT_TRUE(PoprawnyAdresIPv4(QLatin1String(a)));
    for (const char* a : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "a.b.c.d", "1..2.3", " 1.2.3.4", "1.2.3.04444"})
        EXPECT_FALSE(PoprawnyAdresIPv4(QLatin1String(a))) << a;

    // "R:" hangs up (asked first), "P:" dials.
    warnings.answerNo();
    c->lbTaryfaAnchorClick(QStringLiteral("R:Dom"));
    EXPECT_TRUE(c->qmvRasControl->IsAnyConnected());
    warnings.answerYes();
    c->lbTaryfaAnchorClick(QStringLiteral("r:Dom"));
    uplyw(500);
    EXPECT_FALSE(c->qmvRasControl->IsAnyActive());
}

}  // namespace
