// The link parameters and the phone bill without their windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>

#include "TaryfyFixture.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "costmeter/DialupItems.h"
#include "costmeter/ParametryLacza.h"
#include "costmeter/Rachunek.h"
#include "costmeter/dm_kosztomat.h"
#include "platform/RasLinux.h"
#include "platform/RasSimulated.h"

using namespace kosztomierz;

namespace {

// A system that keeps the user names and passwords where the program may not write.
class RasBezHasel : public ras::SimulatedRas {
public:
    using SimulatedRas::SimulatedRas;
    // The page can ask this before it tries anything; the setters below refuse as well, so asking
    // first and just trying give the same answer.
    bool canSetDialParams() const override { return false; }
    int setUserName(const QString&, const QString&) override { return ras::errNotSupported; }
    int setPassword(const QString& entry, const QString& s) override {
        // Noted before the refusal, so an attempt can be seen in calls. The entry's name is noted,
        // not the password.
        calls << QStringLiteral("setPassword(%1)").arg(entry);
        (void)s;
        return ras::errNotSupported;
    }
};

// One dial-up item and one simulated connection, tied together by the name "Dom". The page and the
// bill take both: the settings and counters come from the item, the user name and password from
// the simulated system.
class ParametryTest : public TaryfyTest {
protected:
    void SetUp() override {
        TaryfyTest::SetUp();
        InicjujDaneKosztomierza();
        // Cleared after the start, so that counts and last texts speak of the test's own steps.
        warnings.clear();
        sim = std::make_shared<ras::SimulatedRas>();
        ASSERT_TRUE(sim->parseScript(QStringLiteral("entry Dom phone=0202122 user=jan password=no\n")));
        item = new TDialupItem;
        item->SetNazwa(QStringLiteral("Dom"));
        ListaDialup->Add(item);
    }
    // The package figures are filled in even when the flags are off. A page that shows no package
    // then does so because of the flag, not because the numbers are missing.
    TTaryfaInternetowa* taryfa(const QString& nazwa, bool std = false, bool specjalny = false) {
        auto* t = new TTaryfaInternetowa;
        WzorcowaTaryfa(*t, nazwa);
        t->SetRyczaltStandardowy(std);
        t->SetRyczaltStandardowyMinut(600);
        t->SetRyczaltStandardowyCena(390000);
        t->SetRyczaltSpecjalny(specjalny);
        t->SetRyczaltSpecjalnyMinut(300);
        t->SetRyczaltSpecjalnyCena(150000);
        // Hours are scaled by 1000000 here: 22000000 is 22:00 and 6000000 is 6:00. The packed
        // times of the bill use 10000 for an hour.
        t->SetRyczaltSpecjalnyOd(22000000);
        t->SetRyczaltSpecjalnyDo(6000000);
        ListaTaryf->Add(t);
        return t;
    }
    // The item as the file has it.
    TDialupItem* zPliku() {
        // Closing and opening again drops what is in memory, so the item found afterwards comes
        // from the saved data. Tests call this when they are done with item, which belonged to the
        // lists closed here.
        ZamknijDaneKosztomierza();
        InicjujDaneKosztomierza();
        return ZnajdzDialupItem(QStringLiteral("Dom"));
    }

    std::shared_ptr<ras::SimulatedRas> sim;
    TDialupItem* item = nullptr;
};

TEST_F(ParametryTest, TariffPageFollowsTheChosenTariff) {
    taryfa(QStringLiteral("Zwykła"));
    TTaryfaInternetowa* pakiety = taryfa(QStringLiteral("tp sa Pakiety"), true, true);
    item->SetTaryfa(QStringLiteral("TP SA pakiety"));  // found without regard to case
    item->SetDzienRozliczenia(12);
    item->SetRyczaltStd(true);
    TParametryLacza p(item, sim);
    p.Wczytaj();
    EXPECT_EQ(p.Taryfa(), pakiety);
    EXPECT_EQ(p.LinieTaryf.size(), 2);
    // The lines follow the order of the list, so index 1 is the second tariff added. WybierzTaryfe
    // takes the same index.
    EXPECT_EQ(p.LinieTaryf[1], QStringLiteral("<IMG src=\"idx:0\"> tp sa Pakiety"));
    EXPECT_TRUE(p.lbOpisTaryfy.startsWith(QStringLiteral("taryfa: <IMG src=\"idx:0\"> <b>tp sa Pakiety</b><br>pon-pt")));
    EXPECT_EQ(p.lbOpisRyczaltuPodstawowego, QStringLiteral("39,00 zł za 600 min."));
    // 150000 is 15,00 zł. The space at the end belongs to the text.
    EXPECT_EQ(p.lbOpisRyczaltuSpecjalnego, QStringLiteral("15,00 zł za 300 min. od 22:00 do 6:00 "));
    EXPECT_TRUE(p.RyczaltPodstawowyDostepny && p.RyczaltSpecjalnyDostepny);
    EXPECT_TRUE(p.cbRyczaltPodstawowy);
    EXPECT_EQ(p.ceDzienRozliczenia, 12);
    EXPECT_EQ(p.lbTelefon, QStringLiteral("(brak w książce połączeń)"));  // no watcher here
    EXPECT_EQ(p.lbUser, QStringLiteral("jan"));
    EXPECT_EQ(p.lbHaslo, kHasloNieUstawione);

    p.WybierzTaryfe(0);
    // "Zwykła" has the same package figures as the other tariff but both flags off, so the offers
    // must disappear when it is chosen.
    EXPECT_FALSE(p.RyczaltPodstawowyDostepny || p.RyczaltSpecjalnyDostepny);
    // -1 stands for no choice and brings back the prompt to choose a tariff.
    p.WybierzTaryfe(-1);
    EXPECT_EQ(p.lbOpisTaryfy, kBezTaryfyWybierz);
}

TEST_F(ParametryTest, OkStoresOnlyPackagesTheTariffOffers) {
    taryfa(QStringLiteral("Zwykła"));
    taryfa(QStringLiteral("Pakiety"), true, false);
    // Both are switched on beforehand, so if they are off later, it was Zatwierdz that cleared
    // them.
    item->SetRyczaltStd(true);
    item->SetRyczaltUlg(true);
    TParametryLacza p(item, sim);
    p.Wczytaj();

    // Without a tariff: the message, nothing stored.
    EXPECT_THROW(p.Zatwierdz(), QmvError);
    // EXPECT_THROW does not hand over the exception, so the call is made again to read its
    // message. That works because the first failure left nothing stored and the page still has no
    // tariff.
    try {
        p.Zatwierdz();
    } catch (const QmvError& e) {
        EXPECT_TRUE(e.message().contains(kMusiszUstawicTaryfe));
    }
    EXPECT_TRUE(item->Taryfa().isEmpty());

    // A tariff without packages turns both off.
    p.WybierzTaryfe(0);
    p.ceDzienRozliczenia = 40;  // brought into the month
    p.Zatwierdz();
    EXPECT_EQ(item->Taryfa(), QStringLiteral("Zwykła"));
    EXPECT_FALSE(item->RyczaltStd());
    EXPECT_FALSE(item->RyczaltUlg());
    // 40 lies past the longest month and is cut to 31.
    EXPECT_EQ(item->DzienRozliczenia(), 31);
    // No package was switched on, so there is nothing to tell the user about.
    EXPECT_EQ(warnings.count(), 0);

    // The basic package: on as the box says, whatever page is shown; told once.
    p.WybierzTaryfe(1);
    p.cbRyczaltPodstawowy = true;
    // Ticked although the tariff offers the basic package alone; the tick must not reach the item.
    p.cbRyczaltSpecjalny = true;
    p.Zatwierdz();
    EXPECT_TRUE(item->RyczaltStd());
    EXPECT_FALSE(item->RyczaltUlg());
    EXPECT_TRUE(warnings.lastText().startsWith(QStringLiteral("Ustawiłeś Ryczalt połączeń internetowych")));
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone: nothing to answer
    TDialupItem* z = zPliku();
    EXPECT_EQ(z->Taryfa(), QStringLiteral("Pakiety"));
    EXPECT_TRUE(z->RyczaltStd());
}

TEST_F(ParametryTest, ChosenTariffSurvivesTheTariffWindowsWhileItExists) {
    TTaryfaInternetowa* a = taryfa(QStringLiteral("A"));
    taryfa(QStringLiteral("B"));
    TParametryLacza p(item, sim);
    p.Wczytaj();
    p.WybierzTaryfe(1);
    // This moves "B" from index 1 to index 2. The page has to hold on to the tariff and not to its
    // position, or the choice would slide to "A".
    ListaTaryf->Insert(0, new TTaryfaInternetowa);  // a new one at the front
    p.WypelnijTaryfy();
    EXPECT_EQ(p.Taryfa()->Nazwa(), QStringLiteral("B"));
    EXPECT_EQ(p.Taryfy.size(), 3u);
    // The list is now the new tariff, "A" and "B", so index 2 is "B". The page must be refilled
    // before its choice is used again, since the chosen tariff has just been freed.
    ListaTaryf->FreeItem(2);  // B deleted
    p.WypelnijTaryfy();
    EXPECT_EQ(p.Taryfa(), nullptr);
    EXPECT_EQ(p.lbOpisTaryfy, kBezTaryfyWybierz);
    // Choosing by the tariff itself instead of by its index.
    p.WybierzTaryfe(a);
    EXPECT_EQ(p.Taryfa(), a);
}

TEST_F(ParametryTest, PasswordBoxLeftEmptyKeepsThePasswordAndSuccessOnlyWhenStored) {
    TParametryLacza p(item, sim);
    p.Wczytaj();
    QString puste;
    // The same user name and an empty password box mean no change. The empty box must not be taken
    // as a wish for an empty password, so setPassword is not called at all.
    EXPECT_FALSE(p.UstawNazweIHaslo(QStringLiteral("jan"), puste));
    EXPECT_EQ(warnings.lastText(), kNicNieZmieniono);
    EXPECT_FALSE(sim->calls.contains(QStringLiteral("setPassword(Dom)")));

    QString haslo = QStringLiteral("tajne123");
    EXPECT_TRUE(p.UstawNazweIHaslo(QStringLiteral("jan"), haslo));
    EXPECT_EQ(warnings.lastText(), kParametryUstawione);
    // The password goes in by reference so that the caller's own copy can be emptied.
    EXPECT_TRUE(haslo.isEmpty());  // wiped
    EXPECT_TRUE(sim->calls.contains(QStringLiteral("setPassword(Dom)")));
    EXPECT_TRUE(p.HasloZapisane);
    EXPECT_EQ(p.lbHaslo, QStringLiteral("********"));
    // No message shown so far may repeat the password.
    for (const QString& t : warnings.texts()) EXPECT_FALSE(t.contains(QStringLiteral("tajne123")));

    // A new user name alone.
    QString nic;
    // Without this the setPassword call from the step before would still be in the list and fail
    // the check below.
    sim->calls.clear();
    EXPECT_TRUE(p.UstawNazweIHaslo(QStringLiteral("janek"), nic));
    EXPECT_EQ(p.lbUser, QStringLiteral("janek"));
    EXPECT_FALSE(sim->calls.contains(QStringLiteral("setPassword(Dom)")));
    // Nothing of it reached the settings store or the item's file.
    EXPECT_EQ(ReadSettingString(QStringLiteral("Kosztomierz"), QStringLiteral("Haslo"), QString()), QString());
}

TEST_F(ParametryTest, SystemThatKeepsItsOwnSecretsIsToldAndNothingReportsSuccess) {
    auto bez = std::make_shared<RasBezHasel>();
    // With password=yes there is a stored password, so the mask appears even though this system
    // lets the program set none.
    ASSERT_TRUE(bez->parseScript(QStringLiteral("entry Dom phone=0202122 user=jan password=yes\n")));
    TParametryLacza p(item, bez);
    p.Wczytaj();
    EXPECT_FALSE(p.MoznaUstawicHaslo);
    EXPECT_EQ(p.UwagaOHasle, kHasloTylkoAdministrator);
    EXPECT_EQ(p.lbHaslo, QStringLiteral("********"));
    QString haslo = QStringLiteral("x");
    EXPECT_FALSE(p.UstawNazweIHaslo(QStringLiteral("jan"), haslo));
    EXPECT_TRUE(warnings.lastText().startsWith(NieDajeSieUstawicHasla()));
    EXPECT_TRUE(warnings.lastText().contains(QStringLiteral("tylko administrator")));
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone: nothing to answer
    // The password is wiped after a refusal too, not just after success.
    EXPECT_TRUE(haslo.isEmpty());
}

// Over pppd: a user line alone is no stored secret (pppd looks in its secrets files), and
// without a connection editor the page names the peer file to change.
TEST_F(ParametryTest, TheMaskOnlyForAStoredSecretAndThePeerFileWithoutAnEditor) {
    ras::LinuxRasOptions o;
    // The peer files are looked for under this directory, so the test does not depend on the
    // connections of the machine it runs on.
    o.root = env->dataDir() + QStringLiteral("ras");
    const QString plik = o.root + QStringLiteral("/etc/ppp/peers/Dom");
    ASSERT_TRUE(QDir().mkpath(o.root + QStringLiteral("/etc/ppp/peers")));
    // Truncating matters, as a shorter text would otherwise leave the end of the previous one
    // behind. The file is closed when f goes out of scope, so the text is complete before the page
    // reads it.
    const auto zapisz = [&](const QByteArray& tekst) {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tekst);
    };
    const struct {
        const char* peer;
        QString haslo;
        bool zapisane;
    } tabela[] = {{"user jan\n/dev/ttyS0\n", kHasloWPlikuSekretow, false},
                  {"user jan\npassword \"tajne\"\n", QStringLiteral("********"), true},
                  {"noauth\n", kHasloNieUstawione, false}};
    bool odmowa = false;
    // The lambda holds references to odmowa and plik. The flag can therefore be turned on after o
    // was handed over, and both variables must outlive p, which is declared later and so destroyed
    // first.
    o.openPath = [&](const QByteArray& sciezka, int flags) {
        if (odmowa && QFile::decodeName(sciezka) == plik) {
            // Answers as open() does, with -1 and errno set. Unlike file permissions, this refusal
            // also works when the tests run as root.
            errno = EACCES;
            return -1;
        }
        return ::open(sciezka.constData(), flags);
    };
    TParametryLacza p(item, std::make_shared<ras::LinuxRas>(o));
    for (const auto& c : tabela) {
        zapisz(c.peer);
        p.Wczytaj();
        // The mask has a fixed length: the five letters of "tajne" also show as eight asterisks,
        // so it does not give the length away.
        EXPECT_EQ(p.lbHaslo, c.haslo) << c.peer;
        EXPECT_EQ(p.HasloZapisane, c.zapisane) << c.peer;
    }
    // A peer file that cannot be read is never said to have no user or no password.
    zapisz("user jan\npassword \"tajne\"\n");
    odmowa = true;
    p.Wczytaj();
    EXPECT_EQ(p.lbUser, kNieOdczytane);
    EXPECT_EQ(p.lbHaslo, kNieOdczytane);
    EXPECT_FALSE(p.HasloZapisane);
    // The peer file can be opened again; what follows is about the missing editor, not about the
    // refusal.
    odmowa = false;
    EXPECT_FALSE(p.EdycjaWpisuDostepna);
    EXPECT_EQ(p.PodpowiedzEdycjiWpisu,
              QStringLiteral("Nie ma programu do zmiany połączeń (np. nm-connection-editor). Numer i ustawienia "
                             "połączenia są w pliku %1 (zmienia go administrator).")
                  .arg(plik));

    // The contrast: the simulated system offers editing, so there is no hint to show.
    TParametryLacza z(item, sim);
    z.Wczytaj();
    EXPECT_TRUE(z.EdycjaWpisuDostepna);
    EXPECT_EQ(z.PodpowiedzEdycjiWpisu, QString());
}

TEST_F(ParametryTest, SwitchesAndDefaultConnectionTakeEffectAtOnce) {
    TParametryLacza p(item, sim);
    p.Wczytaj();
    EXPECT_FALSE(p.cbAutoConnect || p.cbAutoDisconnect || p.cbExitDisconnect);
    EXPECT_TRUE(p.ProfilDostepny);
    p.cbAutoDisconnect = true;
    p.ZapiszRozlaczanie();
    // The default 7 is neither on nor off, so a value that was not written at all fails the check.
    EXPECT_EQ(ReadRegInteger(HKCU, QStringLiteral("RemoteAccess\\Profile\\Dom"), QStringLiteral("EnableAutodisconnect"), 7), 1);
    // Both switches are written together, so the one left off is stored as 0 and not merely
    // absent.
    EXPECT_EQ(ReadRegInteger(HKCU, QStringLiteral("RemoteAccess\\Profile\\Dom"), QStringLiteral("EnableExitDisconnect"), 7), 0);
    EXPECT_TRUE(p.cbAutoDisconnect);
    p.cbAutoConnect = true;
    p.ZapiszLaczenieAutomatyczne();
    // Automatic dialling goes under the Internet settings key, not under the profile of this
    // connection.
    EXPECT_EQ(ReadRegInteger(HKCU, kKluczUstawienInternetu, QStringLiteral("EnableAutodial"), 7), 1);

    EXPECT_TRUE(p.bUstawDomyslneEnabled);
    p.UstawDomyslne();
    EXPECT_EQ(ReadRegValue(HKCU, QStringLiteral("RemoteAccess"), QStringLiteral("default"), QString()), QStringLiteral("Dom"));
    EXPECT_EQ(warnings.lastText(), kUstawionoDomyslne);
    // Once the connection is the default, the button has nothing left to do.
    EXPECT_FALSE(p.bUstawDomyslneEnabled);
    EXPECT_TRUE(zPliku()->Domyslne());

    // A name that would reach another key writes nothing.
    EXPECT_EQ(KluczProfiluPolaczenia(QStringLiteral("a\\..\\b")), QString());
}

// ---- the phone bill

TEST(CzasSpakowany, PackedTimesBothWays) {
    // A TDateTime counts days, so this is 26 hours, 3 minutes and 4 seconds. Packed, the digits
    // read hhmmss with hours running past 23: 260304.
    const TDateTime t = 1 + EncodeTime(2, 3, 4, 0);
    EXPECT_EQ(CzasNaSpakowany(t), 260304);
    EXPECT_EQ(SpakowanyNaCzas(260304), t);
    // The way back turns 25 hours into one day and one hour.
    EXPECT_EQ(SpakowanyNaCzas(250000), 1 + EncodeTime(1, 0, 0, 0));
    EXPECT_EQ(SpakowanyNaCzas(-5), 0);
    // Far too large to be a time, so it gives 0, as the negative number above does.
    EXPECT_EQ(SpakowanyNaCzas(int64_t(1) << 40), 0);
    // The digits are 12 minutes and 99 seconds, and 99 modulo 60 is 39. The extra minute is not
    // carried.
    EXPECT_EQ(SpakowanyNaCzas(1299), EncodeTime(0, 12, 39, 0));  // minutes and seconds modulo 60
    // Negative times can be packed, though unpacking -5 gives 0; the two directions do not mirror
    // each other below zero.
    EXPECT_EQ(CzasNaSpakowany(-EncodeTime(0, 15, 0, 0)), -1500);
    // Rounded to whole seconds before it is split, so 59,999 s becomes one minute (100) and not 59
    // or 60.
    EXPECT_EQ(CzasNaSpakowany(EncodeTime(0, 0, 59, 999)), 100);
}

TEST_F(ParametryTest, BillAppliesAfterAnExplicitYesAndKeepsTimesItDidNotChange) {
    // The 456 ms have no place in the packed form, which shows 10203. They reveal whether a time
    // was converted there and back.
    const TDateTime zMs = EncodeTime(1, 2, 3, 456);
    item->SetTenRachCzas(zMs);
    item->SetTenRachKoszt(123456);
    item->SetRyczaltStd(false);
    item->SetRyczaltStdCzas(EncodeTime(10, 0, 0, 0));
    TRachunek r(item, sim);
    // Before Wczytaj the form holds nothing from the item, and applying it would overwrite the
    // item with blanks.
    EXPECT_FALSE(r.Zastosuj());  // nothing read, nothing written
    r.Wczytaj();
    EXPECT_EQ(r.lbTaryfa, kBrakTaryfyRachunku);
    EXPECT_EQ(r.Formularz.TenRachCzas, 10203);
    EXPECT_EQ(r.Formularz.RyczaltStdCzas, 100000);
    EXPECT_FALSE(r.pRyczaltStandardowyVisible);

    r.Formularz.TenRachImpulsow = 77;
    r.Formularz.RyczaltStdCzas = 200000;  // hidden panel, written all the same
    // A question that runs out of time is not a yes.
    warnings.answerTimeout();
    EXPECT_FALSE(r.Zastosuj());
    EXPECT_TRUE(warnings.shown.back().destructive);
    EXPECT_EQ(warnings.shown.back().key, kKluczZastosowaniaRachunku);
    EXPECT_EQ(item->TenRachImpulsow(), 0);

    warnings.answerYes();
    EXPECT_TRUE(r.Zastosuj());
    EXPECT_EQ(item->TenRachImpulsow(), 77);
    EXPECT_EQ(item->RyczaltStdCzas(), EncodeTime(20, 0, 0, 0));
    // The form still holds the 10203 it was given, so the item's time is left alone. Writing it
    // back from the form would lose the 456 ms.
    EXPECT_EQ(item->TenRachCzas(), zMs);  // unchanged: exact
    EXPECT_EQ(item->TenRachKoszt(), 123456);
    EXPECT_EQ(zPliku()->TenRachImpulsow(), 77);
}

TEST_F(ParametryTest, BillForecastTexts) {
    TRachunek r(item, sim);
    r.Wczytaj();
    EXPECT_EQ(r.lbPrognoza, kBrakDanychPrognozy);
    warnings.answerYes();
    EXPECT_TRUE(r.Zastosuj());
    // Applying is enough to get a forecast, even with no number changed and no tariff set.
    EXPECT_EQ(r.lbPrognoza, QStringLiteral("0,00 zł"));
    TTaryfaInternetowa* t = taryfa(QStringLiteral("Wzorcowa"));
    item->SetTaryfa(t->Nazwa());
    item->SetTenRachKoszt(300000);
    r.Wczytaj();
    EXPECT_EQ(r.lbTaryfa, QStringLiteral("Wzorcowa"));
    // Checks that there is a forecast; its amount is not fixed here.
    EXPECT_NE(r.lbPrognoza, kBrakDanychPrognozy);
}

}  // namespace
