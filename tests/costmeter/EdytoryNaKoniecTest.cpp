// The cost meter's editors open when the program ends on a signal: a changed tariff or link
// page whose values are valid is stored and written as OK stores it; one with a value not valid
// stores nothing and its title and fields go to the log of lost messages; one nobody changed
// stores nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Klawiatura.h"
#include "TaryfyFixture.h"
#include "base/QmvWarningModel.h"
#include "common/KoniecPrzyOknie.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlList.h"
#include "costmeter/DialupItems.h"
#include "costmeter/EdycjaTaryfyInternetowej.h"
#include "costmeter/TeParametryLacza.h"
#include "platform/RasSimulated.h"

namespace {

// Each test is a table of cases sharing one environment, so the members here give every case a
// fresh data folder, a way to type as a user does and a look at the log afterwards.
class EdytoryNaKoniecTest : public TaryfyTest {
protected:
    void SetUp() override {
        TaryfyTest::SetUp();
        InicjujDaneKosztomierza();
        warnings.clear();
    }
    // Reads the log from disk at each call, so it shows what has been written up to that moment.
    QString stracone() { return QString::fromUtf8(readFile(env->dataDir() + LostMessagesLog)); }
    // Returns to empty lists and an empty folder between cases of one test. Without it a log from
    // an earlier case would remain: the hour and duplicate-name cases log "Taryfy internetowe:",
    // which the later "nothing changed" case must not find.
    void zaczynamy() {
        ZamknijDaneKosztomierza();
        const QDir dane(env->dataDir());
        for (const QString& plik : dane.entryList(QDir::Files)) QFile::remove(dane.filePath(plik));
        InicjujDaneKosztomierza();
    }
    // Types over the text of a field.
    static void zastap(QLineEdit* e, const QString& tekst) {
        // The focus stays in the field afterwards, so the program ends with the value typed but
        // the edit not left.
        e->setFocus();
        e->selectAll();
        wpisz(e, tekst);
    }
};

struct Przypadek {
    const char* nazwa;
    // Checked twice: against what the call that opened the window gives back and against the data
    // file.
    bool zapisany;
    // When empty, the window's title must be absent from the log; other messages may be there.
    QStringList wDzienniku;  // what the log of lost messages holds
};

}  // namespace

TEST_F(EdytoryNaKoniecTest, ANewTariffIsKeptWhenChangedAndValid) {
    // The member wpisz is the case's action on the open window; the lambdas below call the free
    // function wpisz from Klawiatura.h.
    struct : Przypadek {
        std::function<void(TeEdycjaTaryfyInternetowej&)> wpisz;
    } przypadki[] = {
        // Hours without a price: OK asks, and nobody answering counts as OK.
        {{"a name typed and not left", true, {}},
         [](TeEdycjaTaryfyInternetowej& f) { wpisz(f.eNazwa, QStringLiteral("NOTATKA")); }},
        {{"an hour that is none", false,
          {QStringLiteral("Taryfy internetowe: "), QStringLiteral("Nazwa taryfy: NOTATKA"),
           QStringLiteral("Od poniedziałku do piątku, dzień – między: 25:99")}},
         [](TeEdycjaTaryfyInternetowej& f) {
             wpisz(f.eNazwa, QStringLiteral("NOTATKA"));
             // The digits 2599 show as 25:99, past the last allowed hour 23:59, and the log must
             // quote them in that form.
             zastap(f.ceOd[PonPtDzien], QStringLiteral("2599"));
         }},
        {{"a name another tariff has", false, {QStringLiteral("Nazwa taryfy: Wzorcowa")}},
         [](TeEdycjaTaryfyInternetowej& f) { wpisz(f.eNazwa, QStringLiteral("Wzorcowa")); }},
        {{"nothing changed", false, {}}, [](TeEdycjaTaryfyInternetowej&) {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        zaczynamy();
        dodajTaryfe();
        // Puts "Wzorcowa" in the file before the window opens, so a case that stores nothing still
        // has a known list to compare with.
        ZapiszWszystko();
        TTaryfaInternetowa* nowa = nullptr;
        KoniecPrzyOknie<TeEdycjaTaryfyInternetowej>([&] { nowa = NowaTaryfa(); }, p.wpisz);

        EXPECT_EQ(nowa != nullptr, p.zapisany);
        // The comparison covers order and repeats: a new tariff comes after "Wzorcowa", and a
        // refused duplicate would show as a second "Wzorcowa".
        QStringList oczekiwane{QStringLiteral("Wzorcowa")};
        if (p.zapisany) oczekiwane << QStringLiteral("NOTATKA");
        EXPECT_EQ(nazwyTaryfWPliku(), oczekiwane);
        for (const QString& s : p.wDzienniku) {
            EXPECT_TRUE(stracone().contains(s)) << stracone().toStdString();
        }
        if (p.wDzienniku.isEmpty()) {
            EXPECT_FALSE(stracone().contains(QStringLiteral("Taryfy internetowe:")));
        }
    }
}

TEST_F(EdytoryNaKoniecTest, TheLinkTariffPageIsKeptWhenChangedAndValid) {
    struct : Przypadek {
        std::function<void(TeParametryLacza&)> wpisz;
        QString taryfa;  // the item's tariff in the file
        int dzien = 1;   // its billing day
    } przypadki[] = {
        {{"a tariff chosen and a day typed", true, {}},
         [](TeParametryLacza& f) {
             // Index 0 is "Wzorcowa", the one tariff the loop adds.
             f.cbTaryfy->SetItemIndex(0);
             zastap(f.ceDzienRozliczenia, QStringLiteral("15"));
         },
         QStringLiteral("Wzorcowa"), 15},
        {{"a day typed, no tariff chosen", false,
          {QStringLiteral("Parametry łącza: "), QStringLiteral("Nowy rachunek zaczyna się dnia: 15")}},
         [](TeParametryLacza& f) { zastap(f.ceDzienRozliczenia, QStringLiteral("15")); },
         QString(), 1},
        {{"nothing changed", false, {}}, [](TeParametryLacza&) {}, QString(), 1},
    };
    auto sim = std::make_shared<ras::SimulatedRas>();
    ASSERT_TRUE(sim->parseScript(QStringLiteral("entry Dom phone=0202122\n")));
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        zaczynamy();
        dodajTaryfe();
        auto* dom = new TDialupItem;
        dom->SetNazwa(QStringLiteral("Dom"));
        // A starting day other than the typed 15 tells a stored page from an untouched one.
        dom->SetDzienRozliczenia(1);
        ListaDialup->Add(dom);
        ZapiszWszystko();
        bool ok = false;
        KoniecPrzyOknie<TeParametryLacza>([&] { ok = PokazParametryLacza(dom, 0, sim); }, p.wpisz);

        EXPECT_EQ(ok, p.zapisany);
        // Closing and loading again makes the checks below read what reached the file, not the
        // item in memory; from here use zPliku, not dom.
        ZamknijDaneKosztomierza();
        InicjujDaneKosztomierza();
        const TDialupItem* zPliku = ZnajdzDialupItem(QStringLiteral("Dom"));
        ASSERT_NE(zPliku, nullptr);
        EXPECT_EQ(zPliku->Taryfa(), p.taryfa);
        EXPECT_EQ(zPliku->DzienRozliczenia(), p.dzien);
        for (const QString& s : p.wDzienniku) {
            EXPECT_TRUE(stracone().contains(s)) << stracone().toStdString();
        }
        if (p.wDzienniku.isEmpty()) {
            EXPECT_FALSE(stracone().contains(QStringLiteral("Parametry łącza:")));
        }
    }
}
