/*
 * Checks the cash voucher helpers without printing: a sales document is turned into voucher
 * parameters, and those feed the print title, the cash report text and the payer's description.
 * The kind of voucher, KP or KW, picks the wording, the names of the copies and the side each
 * column stands on. The bands come from plain arithmetic on a top and a bottom edge.
 */
#include <gtest/gtest.h>

#include "base/SysDate.h"
#include "documents/DokumentyFixture.h"
#include "documents/DowodyKasowe.h"

using namespace dokumenty;

TEST(DowodyKasowe, TheKPOfASalesDocument) {
    TFaktura doc;
    doc.SetFakturaVAT(true);
    doc.SetNumer(QStringLiteral("FV 7/2001"));
    doc.SetDataWystawienia(EncodeDate(2001, 12, 1));
    doc.Sprzedawca.Nazwa = QStringLiteral("Bud-Pol");
    doc.Nabywca = PrzykladowaStrona();
    auto* t = new TTowaryItem;
    t->SetCena(1000000);
    t->SetStawka(220000);
    t->SetIlosc(10000);
    doc.Towary->Add(t);

    // Amounts carry four decimal places: 1000000 is 100 zł, 220000 is 22% and 10000 is one piece,
    // so the voucher is for 100 x 1.22 = 122,00 zł. The buyer becomes the paying side and the
    // seller the issuer.
    const TParametryKP p = ParametryKP(doc);
    EXPECT_EQ(p.Rodzaj, RodzajKP);
    EXPECT_EQ(p.Strona, doc.Nabywca);
    EXPECT_EQ(p.Wystawca.Nazwa, QStringLiteral("Bud-Pol"));
    EXPECT_EQ(p.Data, QStringLiteral("1-12-2001"));
    EXPECT_EQ(p.Kwota, QStringLiteral("122,00 zł"));
    EXPECT_EQ(p.Slownie, QStringLiteral("sto dwadzieścia dwa 00/100"));
    EXPECT_EQ(p.Tytul, QStringLiteral("Faktura VAT FV 7/2001 z 1-12-2001"));
    EXPECT_EQ(p.NrDokumentu, QStringLiteral("FV 7/2001"));
    EXPECT_TRUE(p.Symbole.isEmpty() && p.NrRaportu.isEmpty() && p.Pozycja.isEmpty());
    EXPECT_EQ(TytulWydrukuKPKW(p.Rodzaj, p.Tytul), QStringLiteral("KP Faktura VAT FV 7/2001 z 1-12-2001"));
    // The labels of the cash report stay in the text even when its number and position are empty.
    EXPECT_EQ(RaportKasowyKP(p),
              QStringLiteral("Raport kasowy: \r\nnumer: \r\npozycja: \r\n\r\nNr dokumentu: FV 7/2001"));
}

TEST(DowodyKasowe, KindsCopiesAndBands) {
    EXPECT_EQ(TytulWydrukuKPKW(RodzajKW, QStringLiteral("zaliczka")), QStringLiteral("KW zaliczka"));
    // A kind that is neither KP nor KW has no title at all, rather than a title without its
    // prefix.
    EXPECT_TRUE(TytulWydrukuKPKW(9, QStringLiteral("zaliczka")).isEmpty());
    EXPECT_TRUE(TytulWydrukuKPKW(0, QStringLiteral("zaliczka")).isEmpty());

    // The flag asks for the third copy: without it there are two copies, with it three.
    const auto kp = EgzemplarzeKP(RodzajKP, false);
    ASSERT_EQ(kp.size(), 2u);
    EXPECT_EQ(kp[0].Numer, QStringLiteral("1"));
    EXPECT_EQ(kp[0].Nazwa, QStringLiteral("Pokwitowanie dla wpłacającego"));
    EXPECT_EQ(kp[1].Nazwa, QStringLiteral("Polecenie księgowania"));
    const auto kw = EgzemplarzeKP(RodzajKW, true);
    ASSERT_EQ(kw.size(), 3u);
    EXPECT_EQ(kw[0].Nazwa, QStringLiteral("Dowód wypłaty"));
    EXPECT_EQ(kw[2].Numer, QStringLiteral("3"));
    EXPECT_EQ(kw[2].Nazwa, QStringLiteral("Polecenie księgowania - kopia"));

    // Two copies: the second starts at the middle; three: at the thirds, the last ending at
    // the bottom.
    EXPECT_EQ(PasyKP(100, 1100, false), (std::vector<TPasKP>{{100, 600}, {600, 1100}}));
    // The height of 1001 halves to 500 and the odd dot stays unused, so both bands are equally
    // high.
    EXPECT_EQ(PasyKP(100, 1101, false), (std::vector<TPasKP>{{100, 600}, {600, 1100}}));
    // A third of 1001 is 333, which gives the edges 433 and 766; the last band runs on to 1101 and
    // takes the 2 dots left over.
    EXPECT_EQ(PasyKP(100, 1101, true), (std::vector<TPasKP>{{100, 433}, {433, 766}, {766, 1101}}));
}

TEST(DowodyKasowe, AKWSwapsItsColumnsAndSignatures) {
    const TTekstyKP kp = TekstyKP(RodzajKP);
    const TTekstyKP kw = TekstyKP(RodzajKW);
    EXPECT_EQ(kp.Naglowek, QStringLiteral("Dowód wpłaty   KP"));
    EXPECT_EQ(kw.Naglowek, QStringLiteral("Dowód wypłaty   KW"));
    EXPECT_EQ(kp.OpisStrony, QStringLiteral("Nazwa i adres wpłacającego:"));
    EXPECT_EQ(kw.OpisStrony, QStringLiteral("Komu:"));
    EXPECT_EQ(kp.KolumnaKasy, QStringLiteral("WINIEN\r\nKasa"));
    EXPECT_EQ(kp.KolumnaKonta, QStringLiteral("MA\r\nKonto nr"));
    EXPECT_EQ(kw.KolumnaKasy, QStringLiteral("MA\r\nKasa"));
    EXPECT_EQ(kw.KolumnaKonta, QStringLiteral("WINIEN\r\nKonto nr"));
    EXPECT_EQ(kp.Podpisy, QStringLiteral("Wystawił:     Sprawdził:    Zatwierdził:"));
    EXPECT_EQ(kw.Podpisy, QStringLiteral("Wystawił:     Gł. księgowy:    Zatwierdził:"));
    EXPECT_EQ(kp.KwotaPowyzsza, QStringLiteral("Kwotę powyższą otrzymałem:"));
    EXPECT_EQ(kp.PodpisLewy, QStringLiteral("(podpis przyjmującego)"));
    EXPECT_TRUE(kp.PodpisPrawy.isEmpty() && kp.KwitLewy.isEmpty());
    EXPECT_EQ(kw.KwotaPowyzsza, QStringLiteral("Kwotę powyższą:"));
    // The two halves are joined with a bar so that one comparison checks both texts and their
    // sides.
    EXPECT_EQ(kw.KwitLewy + u'|' + kw.KwitPrawy, QStringLiteral("wypłaciłem:|otrzymałem:"));
    EXPECT_EQ(kw.PodpisLewy + u'|' + kw.PodpisPrawy, QStringLiteral("(podpis kasjera)|(podpis odbiorcy)"));
}

TEST(DowodyKasowe, PayerWithItsNipOnlyWhenAskedAndGiven) {
    TDane d = PrzykladowaStrona();
    // The address is built from Adres, Kod and Miasto; the differing correspondence address of the
    // sample person must not show here.
    EXPECT_EQ(OpisStronyKP(d, true), QStringLiteral("Jan Kowalski (NIP: 123-456-78-90)\r\nPolna 1, 00-001 Łódź"));
    EXPECT_EQ(OpisStronyKP(d, false), QStringLiteral("Jan Kowalski\r\nPolna 1, 00-001 Łódź"));
    d.NIP.clear();
    EXPECT_EQ(OpisStronyKP(d, true), QStringLiteral("Jan Kowalski\r\nPolna 1, 00-001 Łódź"));
}
