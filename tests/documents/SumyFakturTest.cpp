/*
 * Checks how a trade document turns its goods lines into money and words. A line's value comes
 * from quantity and price, the document groups those values by VAT rate into summary lines and
 * totals, and the text methods format the results for lists and printouts. Money, quantities and
 * rates share one fixed-point scale, so most tests are tables of integers run through a loop. The
 * sums are read after the goods, pricing flags and discount are set, and reading them may also
 * tidy the goods list. The last two tests need the document fixture, because names depend on which
 * global list holds a document and descriptions depend on today's date.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "base/SysDate.h"
#include "common/LogCapture.h"
#include "documents/DokumentyFixture.h"

using namespace dokumenty;

namespace {

// One unit of TMoney is a ten-thousandth, so 1 zł is 10000 and a grosz is 100. Quantities and
// rates use the same scale: 15000 is one and a half pieces and 22 * zl is 22 %.
constexpr TMoney zl = 10000;

// The order is price, rate, quantity. All three have the same type, so swapped values in a table
// row would still compile.
struct Linia {
    TMoney cena, stawka, ilosc;
};

// Returns a raw pointer. The tests hand it to a document's Towary list or hold it in a unique_ptr.
TTowaryItem* towar(const Linia& l, const QString& nazwa = QStringLiteral("towar")) {
    return NowyTowar(nazwa, l.cena, l.stawka, l.ilosc);
}

}  // namespace

// Both factors carry the 10000 scale, so their product has to be divided by 10000 once and then
// rounded to a multiple of 100. For 3 × 0,3333 that is 30000 × 3333 / 10000 = 9999, which becomes
// 10000. Halves go towards plus infinity: 50 becomes 100, but -50 becomes 0. Values above 999 999
// zł keep their ten-thousandths, so 2 × 1 000 000,0001 stays 2 000 000,0002.
TEST(WartoscPozycji, ExactProductRoundedToTheGrosz) {
    // Multiplied by a price of 2 zł this leaves the range of TMoney, and the expected value is
    // then 0, not a wrapped number.
    constexpr TMoney max = std::numeric_limits<TMoney>::max();
    struct Case {
        const char* name;
        // Quantity comes first here and price second, unlike in Linia.
        TMoney ilosc, cena, wartosc;
    } cases[] = {
        {"2 × 2,50", 2 * zl, 25000, 5 * zl},
        {"3 × 0,3333 to the grosz", 3 * zl, 3333, 1 * zl},
        {"a half grosz goes up", 5000, 100, 100},
        {"a negative half grosz goes up too", -5000, 100, 0},
        {"correction: -1 × 100 zł", -1 * zl, 100 * zl, -100 * zl},
        {"half a unit rounds up before the grosz", 1, 5000, 0},
        {"a price above 2^31 units is not zeroed", 1 * zl, 500000 * zl, 500000 * zl},
        {"a quantity above 2^31 units is not zeroed", 300000 * zl, 2 * zl, 600000 * zl},
        {"above 999 999 zł not rounded to groszy", 2 * zl, 1000000 * zl + 1, 2000000 * zl + 2},
        {"beyond the money range: 0", max, 2 * zl, 0},
    };
    for (const Case& c : cases) {
        // A new item for each row, so nothing set for one case reaches the next.
        TTowaryItem t;
        t.SetIlosc(c.ilosc);
        t.SetCena(c.cena);
        EXPECT_EQ(WartoscPozycji(t), c.wartosc) << c.name;
        EXPECT_EQ(t.Ilosc(), c.ilosc) << c.name << ": the line is never changed";
        EXPECT_EQ(t.Cena(), c.cena) << c.name;
    }
}

// A value of 0 could also belong to a line that costs nothing, so the overflow has to leave a
// warning that names the goods.
TEST(WartoscPozycji, AValueBeyondTheMoneyRangeIsLogged) {
    // Capturing starts before WartoscPozycji is called, since the warning is issued during that
    // call.
    LogCapture log;
    TTowaryItem t;
    t.SetNazwa(QStringLiteral("Złoto"));
    t.SetIlosc(std::numeric_limits<TMoney>::max());
    t.SetCena(2 * zl);
    EXPECT_EQ(WartoscPozycji(t), 0);
    const auto warnings = log.of(QStringLiteral("qmv.dokumenty"), QtWarningMsg);
    // Stops the test when the count is wrong, because the next line reads the first entry.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("Złoto")));
}

// The two negative rates are codes with words of their own. Other rates print without decimals
// when they are whole and with two decimals otherwise. That is why an exact 0 gives "0%" while 5,
// which is 0,0005 %, gives "0,00%".
TEST(StawkaNaTekst, NamesWholeAndFractionalRates) {
    struct Case {
        TMoney stawka;
        const char* tekst;
    } cases[] = {
        {-2 * zl, "nie podlega"}, {-1 * zl, "zwolniony"}, {-15000, "nie podlega"},  // -1,5 rounds to even
        {22 * zl, "22%"},         {0, "0%"},              {75000, "7,50%"},
        {100 * zl, "100%"},       {5, "0,00%"},
    };
    // The rate is printed on failure because these cases have no name of their own.
    for (const Case& c : cases) EXPECT_EQ(StawkaNaTekst(c.stawka), QString::fromUtf8(c.tekst)) << c.stawka;
}

TEST(TowaryItem, TextsOfALine) {
    // Price 1,2345 zł, rate 7,5 %, quantity 1,5. The price text keeps all four decimals, while the
    // value text is cut to groszy.
    std::unique_ptr<TTowaryItem> t(towar({12345, 75000, 15000}));
    EXPECT_EQ(t->IloscTekst(), QStringLiteral("1,5"));
    EXPECT_EQ(t->CenaTekst(), QStringLiteral("1,2345 zł"));
    EXPECT_EQ(t->StawkaVATTekst(), QStringLiteral("7,50%"));
    EXPECT_EQ(t->WartoscTekst(), QStringLiteral("1,85 zł"));  // 1,851750 to the grosz
}

// The VAT summary: one line per rate in the order met, by the document's pricing.
TEST(PodsumujStawki, SummaryLinesAndSums) {
    // An expected summary line. Wartosc is the value after the discount, in the document's own
    // pricing: it equals Netto when prices are net and Brutto when they are gross.
    struct Stawka {
        TMoney stawka, wartosc, netto, vat, brutto;
    };
    struct Case {
        const char* name;
        std::vector<Linia> linie;
        // With gross prices the VAT is taken out of the value and net is what remains. For 0,535
        // zł at 7 % the value first becomes 0,54; then 0,54 × 7 / 107 is about 0,035, rounded to
        // 0,04, and net is 0,50.
        bool brutto, bezVat;
        TMoney rabat;
        std::vector<Stawka> stawki;
        TMoney sumaNetto, sumaVat, sumaBrutto;
    } cases[] = {
        {"22 % and 7 %: two lines",
         {{100 * zl, 22 * zl, 1 * zl}, {25 * zl, 7 * zl, 2 * zl}, {10 * zl, 22 * zl, 3 * zl}},
         false, false, 0,
         {{22 * zl, 130 * zl, 130 * zl, 286000, 1586000}, {7 * zl, 50 * zl, 50 * zl, 35000, 535000}},
         180 * zl, 321000, 2121000},
        {"a rate of 150 is summed at 22 %",
         {{100 * zl, 150 * zl, 1 * zl}, {100 * zl, 22 * zl, 1 * zl}},
         false, false, 0,
         {{22 * zl, 200 * zl, 200 * zl, 44 * zl, 244 * zl}},
         200 * zl, 44 * zl, 244 * zl},
        {"gross prices: 122,00 zł at 22 %",
         {{122 * zl, 22 * zl, 1 * zl}},
         true, false, 0,
         {{22 * zl, 122 * zl, 100 * zl, 22 * zl, 122 * zl}},
         100 * zl, 22 * zl, 122 * zl},
        {"a 10 % discount on 100,00 zł net at 22 %",
         {{100 * zl, 22 * zl, 1 * zl}},
         false, false, 10 * zl,
         {{22 * zl, 90 * zl, 90 * zl, 198000, 1098000}},
         90 * zl, 198000, 1098000},
        {"without VAT: gross is net",
         {{100 * zl, 22 * zl, 1 * zl}},
         false, true, 0,
         {{22 * zl, 100 * zl, 100 * zl, 0, 100 * zl}},
         100 * zl, 0, 100 * zl},
        {"exempt and not subject: no VAT, lines of their own",
         {{10 * zl, -1 * zl, 1 * zl}, {20 * zl, -2 * zl, 1 * zl}, {5 * zl, 0, 1 * zl}},
         false, false, 0,
         {{-1 * zl, 10 * zl, 10 * zl, 0, 10 * zl}, {-2 * zl, 20 * zl, 20 * zl, 0, 20 * zl}, {0, 5 * zl, 5 * zl, 0, 5 * zl}},
         35 * zl, 0, 35 * zl},
        {"a rate below -2 becomes 22 %",
         {{10 * zl, -3 * zl, 1 * zl}},
         false, false, 0,
         {{22 * zl, 10 * zl, 10 * zl, 22000, 122000}},
         10 * zl, 22000, 122000},
        {"half a grosz of VAT goes up: 0,50 zł at 7 %",
         {{5000, 7 * zl, 1 * zl}},
         false, false, 0,
         {{7 * zl, 5000, 5000, 400, 5400}},
         5000, 400, 5400},
        {"gross: the value is rounded to the grosz before its VAT",
         {{5350, 7 * zl, 1 * zl}},
         true, false, 0,
         {{7 * zl, 5400, 5000, 400, 5400}},
         5000, 400, 5400},
        {"a correction line takes off",
         {{100 * zl, 22 * zl, 2 * zl}, {100 * zl, 22 * zl, -1 * zl}},
         false, false, 0,
         {{22 * zl, 100 * zl, 100 * zl, 22 * zl, 122 * zl}},
         100 * zl, 22 * zl, 122 * zl},
        {"above 999 999 zł the VAT is not rounded to groszy",
         {{200000000050, 7 * zl, 1 * zl}},
         false, false, 0,
         {{7 * zl, 200000000050, 200000000050, 14000000004, 214000000054}},
         200000000050, 14000000004, 214000000054},
        {"no goods: zero sums", {}, false, false, 0, {}, 0, 0, 0},
    };
    // VAT is worked out on the sum of a rate and not line by line, and above 999 999 zł it is
    // rounded only to a ten-thousandth: 7 % of 200000000050 is 14000000003,5, which goes up to
    // 14000000004.
    for (const Case& c : cases) {
        TFaktura doc;
        for (const Linia& l : c.linie) doc.Towary->Add(towar(l));
        // The pricing is set after the goods are added. No call to recalculate follows, so the
        // getters below must take the flags and the discount into account themselves.
        doc.SetCenyBrutto(c.brutto);
        doc.SetBezVAT(c.bezVat);
        doc.SetRabat(c.rabat);
        EXPECT_EQ(doc.SumaNetto(), c.sumaNetto) << c.name;
        EXPECT_EQ(doc.SumaVAT(), c.sumaVat) << c.name;
        EXPECT_EQ(doc.SumaBrutto(), c.sumaBrutto) << c.name;
        const auto stawki = doc.PodsumowanieStawek();
        // A different number of lines ends the test here, before the loop could index past the end
        // of the expected ones.
        ASSERT_EQ(stawki.size(), c.stawki.size()) << c.name;
        for (size_t i = 0; i < stawki.size(); ++i) {
            EXPECT_EQ(stawki[i]->Stawka, c.stawki[i].stawka) << c.name << " line " << i;
            EXPECT_EQ(stawki[i]->Wartosc, c.stawki[i].wartosc) << c.name << " line " << i;
            EXPECT_EQ(stawki[i]->Netto, c.stawki[i].netto) << c.name << " line " << i;
            EXPECT_EQ(stawki[i]->VAT, c.stawki[i].vat) << c.name << " line " << i;
            EXPECT_EQ(stawki[i]->Brutto, c.stawki[i].brutto) << c.name << " line " << i;
            // A summary line has to point back to the document it was made from.
            EXPECT_EQ(stawki[i]->Wlasciciel, &doc);
        }
        // The goods lines must know their document too, although the test itself never sets
        // Wlasciciel.
        for (TTowaryItem* t : doc.Pozycje()) EXPECT_EQ(t->Wlasciciel, &doc);
    }
}

// Summing is not a pure read: it corrects the goods list as it goes, and code that walks the list
// afterwards sees the corrected rates and no null entries.
TEST(PodsumujStawki, TheLineOfAWrongRateIsSetTo22AndEmptyEntriesDropped) {
    TFaktura doc;
    doc.Towary->Add(towar({10 * zl, 150 * zl, 1 * zl}));
    doc.Towary->Add(nullptr);
    // Called for its effect on the list; the sum is not needed. The two checks below would fail if
    // they came before it.
    doc.SumaNetto();
    EXPECT_EQ(doc.Towary->Count(), 1);
    EXPECT_EQ(doc.Pozycje()[0]->Stawka(), 22 * zl);
}

TEST(PodsumujStawki, ASumBeyondTheMoneyRangeRaisesAndItsTextSaysSo) {
    TFaktura doc;
    // Just over half the range: one such price fits, while two add up to one more than the
    // maximum. The rate is 0, so VAT plays no part in the overflow.
    const TMoney big = std::numeric_limits<TMoney>::max() / 2 + 1;
    doc.Towary->Add(towar({big, 0, 1 * zl}));
    doc.Towary->Add(towar({big, 0, 1 * zl}));
    EXPECT_THROW(doc.SumaNetto(), EIntOverflow);
    // The number getter throws but the text getter must not, so a list or printout can still show
    // the document, with a question mark in place of the sum.
    EXPECT_EQ(doc.SumaNettoTekst(), QStringLiteral("?"));
}

// The SWW column is needed when a line has a rate other than 22 % or carries a code, but not on a
// document without VAT. The quantity columns can be left out only when the unit is a dash of some
// kind and the quantity is exactly 1. An RR document needs both whatever its lines say, and a
// document without goods needs neither.
TEST(Faktura, WhichColumnsItNeeds) {
    struct Case {
        const char* name;
        std::vector<Linia> linie;
        // The unit and the code belong to the whole case and are given to each of its lines.
        const char* jednostka;
        const char* sww;
        bool rr, bezVat;
        bool potrzebneSww, potrzebneIlosci;
    } cases[] = {
        {"one piece at 22 %", {{1, 22 * zl, 1 * zl}}, "szt.", "", false, false, false, true},
        {"a dash for the unit, quantity 1", {{1, 22 * zl, 1 * zl}}, "-", "", false, false, false, false},
        {"an en dash", {{1, 22 * zl, 1 * zl}}, "–", "", false, false, false, false},
        {"an em dash", {{1, 22 * zl, 1 * zl}}, "—", "", false, false, false, false},
        {"a dash but two of them", {{1, 22 * zl, 2 * zl}}, "-", "", false, false, false, true},
        {"a rate other than 22", {{1, 7 * zl, 1 * zl}}, "-", "", false, false, true, false},
        {"an SWW code", {{1, 22 * zl, 1 * zl}}, "-", "15.81", false, false, true, false},
        {"without VAT: no SWW", {{1, 7 * zl, 1 * zl}}, "-", "15.81", false, true, false, false},
        {"RR: both", {{1, 22 * zl, 1 * zl}}, "-", "", true, false, true, true},
        {"no goods", {}, "-", "", false, false, false, false},
    };
    for (const Case& c : cases) {
        TFaktura doc;
        for (const Linia& l : c.linie) {
            TTowaryItem* t = towar(l);
            t->SetJednostka(QString::fromUtf8(c.jednostka));
            t->SetSWW(QString::fromUtf8(c.sww));
            doc.Towary->Add(t);
        }
        doc.SetFakturaRR(c.rr);
        doc.SetBezVAT(c.bezVat);
        EXPECT_EQ(doc.PotrzebneSWW(), c.potrzebneSww) << c.name;
        EXPECT_EQ(doc.PotrzebneIlosci(), c.potrzebneIlosci) << c.name;
    }
}

// The table fixes which property wins. The class comes first: a receipt or delivery note keeps its
// name whatever flags are set. For an invoice the order flag beats pro-forma and VAT, pro-forma
// beats the VAT flag, and the VAT flag beats "without VAT". A correction does not replace the name
// but adds KOREKTA to it.
TEST_F(DokumentyTest, DocumentNames) {
    warnings.defaultAnswer = mrCancel;  // no list file is made
    InicjujQmvDm();
    struct Case {
        const char* name;
        // A factory and not a ready object, because the name depends on the concrete class as well
        // as on the flags.
        std::function<TCustomFaktura*()> make;
        std::function<void(TCustomFaktura&)> set;
        const char* nazwa;
    } cases[] = {
        {"receipt", [] { return new TParagon; }, [](TCustomFaktura& d) { d.SetFakturaVAT(true); }, "Paragon"},
        {"delivery note", [] { return new TDowodDostawy; }, [](TCustomFaktura& d) { d.SetZamowienie(true); },
         "Dowód dostawy"},
        {"order", [] { return new TFaktura; }, [](TCustomFaktura& d) { d.SetZamowienie(true); d.SetFakturaVAT(true); },
         "Zamówienie"},
        {"pro-forma", [] { return new TFaktura; }, [](TCustomFaktura& d) { d.SetProForma(true); d.SetFakturaVAT(true); },
         "pro-forma"},
        {"pro-forma RR", [] { return new TFaktura; }, [](TCustomFaktura& d) { d.SetProForma(true); d.SetFakturaRR(true); },
         "pro-forma RR"},
        {"VAT invoice", [] { return new TFaktura; }, [](TCustomFaktura& d) { d.SetFakturaVAT(true); d.SetBezVAT(true); },
         "Faktura VAT"},
        {"RR invoice", [] { return new TFaktura; }, [](TCustomFaktura& d) { d.SetFakturaVAT(true); d.SetFakturaRR(true); },
         "Faktura VAT RR"},
        {"bill", [] { return new TFaktura; }, [](TCustomFaktura& d) { d.SetBezVAT(true); }, "Rachunek"},
        {"simplified bill", [] { return new TFaktura; }, [](TCustomFaktura&) {}, "Rachunek uproszczony"},
        {"correction of a VAT invoice", [] { return new TFaktura; },
         [](TCustomFaktura& d) { d.SetFakturaVAT(true); d.SetKorekta(true); }, "Faktura VAT KOREKTA"},
        {"correction of a receipt", [] { return new TParagon; }, [](TCustomFaktura& d) { d.SetKorekta(true); },
         "Paragon KOREKTA"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCustomFaktura> d(c.make());
        c.set(*d);
        EXPECT_EQ(d->NazwaDokumentu(), QString::fromUtf8(c.nazwa)) << c.name;
    }

    // An invoice in the orders list only is an order; in both lists it is what its flags say.
    tQmvList* zamowienia = ListaDokumentow(tts_Zamowienia);
    tQmvList* faktury = ListaDokumentow(tts_Faktury);
    // The rest of the test dereferences both lists, so it cannot go on without them.
    ASSERT_TRUE(zamowienia && faktury);
    auto* doc = new TFaktura;
    doc->SetFakturaVAT(true);
    zamowienia->Add(doc);
    // Being in the orders list is enough for the name, even though the flag is still false, as the
    // next check shows.
    EXPECT_EQ(doc->NazwaDokumentu(), QStringLiteral("Zamówienie"));
    EXPECT_FALSE(doc->Zamowienie());
    tQmvStream s;
    // Store brings the flag into line with the list the document is in, but only after the flag's
    // byte has gone out. The object then says true while byte 162 of the stream is still 0.
    doc->Store(s);
    EXPECT_TRUE(doc->Zamowienie()) << "set after writing";
    EXPECT_EQ(uint8_t(s.Bytes()[22 + 44 + 88 + 8]), 0) << "the flag written is the one from before";
    faktury->Add(doc);
    // Clears what the first Store set. Otherwise the flag alone would still make this an order,
    // although the document is now in the invoices list as well.
    doc->SetZamowienie(false);
    EXPECT_EQ(doc->NazwaDokumentu(), QStringLiteral("Faktura VAT"));
    tQmvStream s2;
    // With the document in both lists, storing it must not turn the flag on again.
    doc->Store(s2);
    EXPECT_FALSE(doc->Zamowienie());
    // The document sits in two lists. Taking it out of this one leaves a single holder, so it
    // cannot be freed twice.
    faktury->Extract(doc);
}

TEST_F(DokumentyTest, DocumentDescriptions) {
    // Today is 31-12-2001.
    auto doc = std::make_unique<TFaktura>();
    doc->SetNumer(QStringLiteral("FV 7/2001"));
    doc->SetFakturaVAT(true);
    doc->SetDataWystawienia(EncodeDate(2001, 12, 1));
    doc->SetDataSprzedazy(EncodeDate(2001, 12, 1));
    doc->SetTerminPlatnosci(EncodeDate(2001, 12, 15));
    doc->SetFormaPlatnosci(QStringLiteral("przelew"));
    doc->Nabywca.Nazwa = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Kowalski");
    TTowaryItem* t = towar({100 * zl, 22 * zl, 1 * zl}, QStringLiteral("Usługa"));
    t->SetKod(QStringLiteral("U1"));
    t->SetOpis(QStringLiteral("grudzień"));
    doc->Towary->Add(t);
    // Adds 2 zł × 1,5 = 3 zł to the 100 zł above: 103,00 net, 22,66 VAT at 22 % and 125,66 gross,
    // the amounts expected in the texts below.
    doc->Towary->Add(towar({2 * zl, 22 * zl, 15000}, QStringLiteral("Papier")));

    // The due date is 16 days before today and the invoice is not settled.
    EXPECT_EQ(doc->OpisTerminu(), QStringLiteral("PRZETERMINOWANA! od 15-12-2001"));
    EXPECT_EQ(doc->OpisKrotki(), QStringLiteral("Faktura VAT FV 7/2001 z 1-12-2001 (termin 15-12-2001)"));
    // The short list leaves out the code and the description; the full one adds them, but only for
    // goods that have them, so "Papier" reads the same in both.
    EXPECT_EQ(doc->ListaTowarow(false), QStringLiteral("Usługa (1 szt.)\r\nPapier (1,5 szt.)"));
    EXPECT_EQ(doc->ListaTowarow(true), QStringLiteral("[U1] Usługa (1 szt.) (grudzień)\r\nPapier (1,5 szt.)"));
    // The buyer's long name is cut after its first word. Gross is in bold with net in brackets,
    // and "(bez sww)" appears because both goods are at 22 % and have no code.
    EXPECT_EQ(doc->OpisHTML(),
              QStringLiteral("Faktura VAT   <b>FV 7/2001</b>   1-12-2001   <b>Przedsiębiorstwo …</b><br>"
                             "<b>125,66 zł</b>   (103,00 zł),   PRZETERMINOWANA! od 15-12-2001 (przelew)<br>"
                             "   • Usługa (1 szt.)\r\nPapier (1,5 szt.) (bez sww)"));
    EXPECT_EQ(doc->OpisSzczegolowy(), QStringLiteral("Faktura VAT nr FV 7/2001 z dnia 1 grudnia 2001\r\n"
                                                     "Data sprzedaży: 1 grudnia 2001\r\n"
                                                     "Wartość brutto: 125,66 zł, kwota VAT: 22,66 zł"));

    doc->SetTerminPlatnosci(EncodeDate(2002, 1, 5));
    EXPECT_EQ(doc->OpisTerminu(), QStringLiteral("termin do 5-01-2002"));
    doc->SetTerminPlatnosci(0);
    EXPECT_EQ(doc->OpisTerminu(), QStringLiteral("termin do -")) << "no due date is not overdue";
    // Without a due date the bracket with the term disappears instead of showing a dash.
    EXPECT_EQ(doc->OpisKrotki(), QStringLiteral("Faktura VAT FV 7/2001 z 1-12-2001"));
    doc->SetRozliczona(true);
    doc->SetDataRozliczenia(EncodeDate(2001, 12, 20));
    // Once the invoice is settled, the settlement date replaces any wording about the term.
    EXPECT_EQ(doc->OpisTerminu(), QStringLiteral("rozliczona 20-12-2001"));

    // An order without an issue date, a correction of a bill without VAT whose correction was
    // issued, every line a single piece of "-" at 22 %.
    auto bill = std::make_unique<TFaktura>();
    bill->SetBezVAT(true);
    bill->SetKorekta(true);
    bill->SetWystawionoKorekte(true);
    bill->SetDataZamowienia(EncodeDate(2001, 12, 3));
    bill->SetDataSprzedazy(EncodeDate(2001, 12, 10));
    // The settlement date is set but the settled flag is not. The short HTML therefore still
    // speaks of a term, while the detailed description reports the payment.
    bill->SetDataRozliczenia(EncodeDate(2001, 12, 11));
    TTowaryItem* usluga = towar({50 * zl, 22 * zl, 1 * zl}, QStringLiteral("Naprawa"));
    // A dash as the unit together with quantity 1 makes the quantity columns unnecessary, which
    // the HTML notes as "(bez jm/ilość)".
    usluga->SetJednostka(QStringLiteral("-"));
    bill->Towary->Add(usluga);
    EXPECT_EQ(bill->OpisHTML(),
              QStringLiteral("BEZ VAT • <u>Wystawiono korektę!</u> <u>KOREKTA</u> Rachunek KOREKTA   <b></b>   -   "
                             "<b></b><br><b>50,00 zł</b>   (50,00 zł),   termin do - ()<br>   • Naprawa (1 -)"
                             " (bez sww) (bez jm/ilość)"));
    // With an order date present, the sale date is worded as the completion date. The missing
    // number and issue date leave the first line bare, and no VAT amount is given.
    EXPECT_EQ(bill->OpisSzczegolowy(), QStringLiteral("Rachunek KOREKTA\r\n"
                                                      "Data przyjęcia zamówienia: poniedziałek, 3 grudnia 2001\r\n"
                                                      "Termin realizacji: 10 grudnia 2001\r\n"
                                                      "Zapłatę zaksięgowano wtorek, 11 grudnia 2001\r\n"
                                                      "Wartość brutto: 50,00 zł"));
}
