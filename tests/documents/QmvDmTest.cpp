#include <gtest/gtest.h>

#include "documents/DokumentyFixture.h"

using namespace dokumenty;

namespace {

using QmvDmTest = DokumentyTest;


// A party item as a contacts file holds it.
QByteArray partyItemBytes() {
    QByteArray blok = Z(243);
    blok[0] = char(0xAA);
    blok[242] = char(0x55);
    return Hex("B5 0F") + Hex("05") +                                      // id 4021, the byte
           Hex("0B 00 4A 61 6E 4B 6F 77 61 6C 73 6B 69") +                 // Skrot
           Hex("0C 00 4A 61 6E 20 4B 6F 77 61 6C 73 6B 69") +              // Nazwa
           Hex("0C 00 4A 61 6E 20 4B 6F 77 61 6C 73 6B 69") +              // ImieNazwisko
           Hex("00 00") +                                                 // Firma
           Hex("07 00 50 6F 6C 6E 61 20 31") +                             // Adres = AdresW
           Hex("0D 00 30 30 2D 39 35 30 7C 30 31 2D 31 30 30") +           // Kod|KodW
           Hex("04 00 A3 F3 64 9F") +                                     // Miasto = MiastoW "Łódź"
           Z(12) +                                                        // Bank .. Paszport
           Hex("15 00 41 42 43 31 32 33 7C 50 72 65 7A 79 64 65 6E 74 7C 32 30 30 31") +  // Dowod
           Hex("09 00 6A 61 6E 40 78 2E 70 6C 7C") +                       // Email|WWW
           Hex("0C 00 32 32 20 31 32 33 20 34 35 20 36 37") +              // Telefon
           Z(4) +                                                         // Faks, Komorka
           Hex("01 00 41") + Z(20) + Hex("07 00 00 00") + Z(40) + Z(88) + Z(11) + Z(88) +  // generic part
           Hex("04 03 02 01") + blok;
}

}  // namespace

TEST_F(QmvDmTest, PartyItemStreamFormIsByteExact) {
    tQmvItem item;
    item.Bajt = 5;
    item.Dane.Skrot = QStringLiteral("JanKowalski");
    item.Dane.Nazwa = item.Dane.ImieNazwisko = QStringLiteral("Jan Kowalski");
    item.Dane.Adres = item.Dane.AdresW = QStringLiteral("Polna 1");
    item.Dane.Kod = QStringLiteral("00-950");
    item.Dane.KodW = QStringLiteral("01-100");
    item.Dane.Miasto = item.Dane.MiastoW = QStringLiteral("Łódź");
    item.Dane.Dowod = QStringLiteral("ABC123");
    item.Dane.DowodWystawca = QStringLiteral("Prezydent");
    item.Dane.DowodDataW = QStringLiteral("2001");
    item.Dane.Email = QStringLiteral("jan@x.pl");
    item.Dane.Telefon = QStringLiteral("22 123 45 67");
    item.Texts[0] = QStringLiteral("A");
    item.Numbers[0] = 7;
    item.Liczba = 0x01020304;
    item.Blok[0] = 0xAA;
    item.Blok[242] = 0x55;

    tQmvStream out;
    out.Put(&item);
    EXPECT_EQ(out.Bytes().toHex(' '), partyItemBytes().toHex(' '));

    tQmvStream in(partyItemBytes());
    std::unique_ptr<QmvPersistent> read = in.Get();
    auto* back = dynamic_cast<tQmvItem*>(read.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(back->Dane, item.Dane);
    EXPECT_EQ(back->Bajt, 5);
    EXPECT_EQ(back->Liczba, 0x01020304);
    EXPECT_EQ(back->Blok[242], 0x55);
    tQmvStream again;
    again.Put(back);
    EXPECT_EQ(again.Bytes(), partyItemBytes());
}

TEST(Pary, JoinAndSplit) {
    struct Join {
        const char *main, *second, *text;
    } joins[] = {{"a", "a", "a"}, {"a", "b", "a|b"}, {"a", "", "a|"}, {"", "b", "|b"}, {"", "", ""}};
    for (const Join& j : joins)
        EXPECT_EQ(ZlaczPare(QString::fromUtf8(j.main), QString::fromUtf8(j.second)), QString::fromUtf8(j.text));
    struct Split {
        const char *text, *main, *second;
    } splits[] = {{"a", "a", "a"}, {"a|b", "a", "b"}, {"a|", "a", "a"}, {"|b", "b", "b"},
                  {"a|b|c", "a", "b|c"}, {"", "", ""}, {"|", "", ""}};
    for (const Split& s : splits) {
        QString m = QStringLiteral("x"), d = QStringLiteral("y");
        RozdzielPare(QString::fromUtf8(s.text), m, d);
        EXPECT_EQ(m, QString::fromUtf8(s.main)) << s.text;
        EXPECT_EQ(d, QString::fromUtf8(s.second)) << s.text;
    }
}

TEST(Dane, ReadingMakesAPartyWhole) {
    struct Case {
        const char* name;
        const char *skrot, *nazwa, *imie, *firma;                  // as stored
        const char *eSkrot, *eNazwa, *eImie, *eFirma;              // as read
    } cases[] = {
        {"name from the firm", "", "", "", "Bud-Pol S.A.", "BudPolSA", "Bud-Pol S.A.", "", "Bud-Pol S.A."},
        {"name from the person", "", "", "Anna Nowak", "", "AnnaNowak", "Anna Nowak", "Anna Nowak", ""},
        {"one blank: a person", "", "Jan Kowalski", "", "", "JanKowalski", "Jan Kowalski", "Jan Kowalski", ""},
        {"no blank: a firm", "X", "Kowalski", "", "", "X", "Kowalski", "", "Kowalski"},
        {"two blanks: a firm", "X", "Zakład Usług Leśnych", "", "", "X", "Zakład Usług Leśnych", "",
         "Zakład Usług Leśnych"},
        {"long key shortened", "", "Przedsiębiorstwo", "", "", "Przeds…", "Przedsiębiorstwo", "", "Przedsiębiorstwo"},
        {"both given: nothing moves", "K", "Nazwa", "Jan Kowalski", "Firma", "K", "Nazwa", "Jan Kowalski", "Firma"},
        {"all empty", "", "", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        tQmvStream s;
        for (const char* t : {c.skrot, c.nazwa, c.imie, c.firma}) s.WriteStr(QString::fromUtf8(t));
        for (const char* t : {"Polna 1", "", "Łódź|Kraków", "", "", "", "", "", "", "ABC|Urząd", "a@b.pl", "", "", ""})
            s.WriteStr(QString::fromUtf8(t));
        s.SetPosition(0);
        TDane d;
        WczytajDane(s, d);
        EXPECT_EQ(d.Skrot, QString::fromUtf8(c.eSkrot)) << c.name;
        EXPECT_EQ(d.Nazwa, QString::fromUtf8(c.eNazwa)) << c.name;
        EXPECT_EQ(d.ImieNazwisko, QString::fromUtf8(c.eImie)) << c.name;
        EXPECT_EQ(d.Firma, QString::fromUtf8(c.eFirma)) << c.name;
        EXPECT_EQ(d.AdresW, QStringLiteral("Polna 1"));
        EXPECT_EQ(d.Miasto, QStringLiteral("Łódź"));
        EXPECT_EQ(d.MiastoW, QStringLiteral("Kraków"));
        EXPECT_EQ(d.Dowod, QStringLiteral("ABC"));
        EXPECT_EQ(d.DowodWystawca, QStringLiteral("Urząd"));
        EXPECT_EQ(d.DowodDataW, QString());
        EXPECT_EQ(d.Email, QStringLiteral("a@b.pl"));
        EXPECT_EQ(d.WWW, QString());
        EXPECT_EQ(s.Remaining(), 0);
    }
}

namespace {

// A party stored whole (nothing to normalise on reading): Skrot "Firma", Nazwa and Firma
// "Firma X", address "A 1", "00-001", "Łódź".
QByteArray partyBytes() {
    return Hex("05 00 46 69 72 6D 61") +                   // Skrot
           Hex("07 00 46 69 72 6D 61 20 58") +             // Nazwa
           Hex("00 00") +                                  // ImieNazwisko
           Hex("07 00 46 69 72 6D 61 20 58") +             // Firma
           Hex("03 00 41 20 31") +                         // Adres = AdresW
           Hex("06 00 30 30 2D 30 30 31") +                // Kod = KodW
           Hex("04 00 A3 F3 64 9F") +                      // Miasto = MiastoW
           Z(12) +                                         // Bank .. Paszport
           Hex("02 00 7C 7C") +                            // Dowod||
           Hex("01 00 7C") +                               // Email|WWW
           Z(6);                                           // Telefon, Faks, Komorka
}

TDane party() {
    TDane d;
    d.Skrot = QStringLiteral("Firma");
    d.Nazwa = d.Firma = QStringLiteral("Firma X");
    d.Adres = d.AdresW = QStringLiteral("A 1");
    d.Kod = d.KodW = QStringLiteral("00-001");
    d.Miasto = d.MiastoW = QStringLiteral("Łódź");
    return d;
}

// A goods line "Mąka", 2 kg at 2,50 zł, 22 %: its generic part.
QByteArray goodsBytes() {
    return Hex("04 00 4D B9 6B 61") + Z(4) + Hex("02 00 6B 67") + Z(14) +   // Nazwa, Jednostka
           Z(44) +                                                       // Numbers
           Hex("A8 61 00 00 00 00 00 00  60 5B 03 00 00 00 00 00  20 4E 00 00 00 00 00 00") +
           Z(64) + Z(11) + Z(88);
}

TTowaryItem* goods() {
    auto* t = new TTowaryItem;
    t->SetNazwa(QStringLiteral("Mąka"));
    t->SetJednostka(QStringLiteral("kg"));
    t->SetCena(25000);
    t->SetStawka(220000);
    t->SetIlosc(20000);
    return t;
}

}  // namespace

TEST_F(QmvDmTest, JournalEntryStreamFormIsByteExact) {
    TDziennikItem item;
    item.SetRodzaj(7);
    item.SetKwota(120000);
    item.SetData(37000);
    item.SetTytulPlatnosci(QStringLiteral("czynsz"));
    item.Zleceniodawca = party();
    item.Odbiorca = party();
    item.Blok1[0] = 0x11;
    item.Blok1[224] = 0x22;
    item.Blok2[0] = 0x33;
    item.Blok2[91] = 0x44;
    QByteArray blok1 = Z(225), blok2 = Z(92);
    blok1[0] = 0x11;
    blok1[224] = 0x22;
    blok2[0] = 0x33;
    blok2[91] = 0x44;
    const QByteArray bytes = Hex("BD 0F") + Z(4) + Hex("06 00 63 7A 79 6E 73 7A") + Z(16) +  // Texts[2]
                             Hex("07 00 00 00") + Z(40) +                                      // Numbers
                             Hex("C0 D4 01 00 00 00 00 00") + Z(80) + Z(11) +                  // Amounts, Flags
                             Hex("00 00 00 00 00 11 E2 40") + Z(80) +                          // Dates
                             partyBytes() + partyBytes() + blok1 + blok2;
    std::unique_ptr<QmvPersistent> read = SprawdzZapis(&item, bytes);
    auto* back = dynamic_cast<TDziennikItem*>(read.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Zleceniodawca, item.Zleceniodawca);
    EXPECT_EQ(back->Blok2[91], 0x44);

    TDziennikItem copy;
    copy.AssignFrom(back);
    EXPECT_EQ(copy.Odbiorca, item.Odbiorca);
    EXPECT_EQ(copy.Blok1[224], 0x22);
    EXPECT_EQ(copy.TytulPlatnosci(), QStringLiteral("czynsz"));
}

TEST_F(QmvDmTest, GoodsLineStreamFormIsTheGenericOne) {
    std::unique_ptr<TTowaryItem> item(goods());
    std::unique_ptr<QmvPersistent> read = SprawdzZapis(item.get(), Hex("C7 0F") + goodsBytes());
    auto* back = dynamic_cast<TTowaryItem*>(read.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Nazwa(), QStringLiteral("Mąka"));
    EXPECT_EQ(back->Ilosc(), 20000);
}

TEST_F(QmvDmTest, SalesDocumentStreamFormCarriesItsGoodsAsListData) {
    // The goods follow the parties as list data: count, count, 0 and the items, no class id
    // of the list in front; the VAT summary is not stored.
    const QByteArray generic = Hex("09 00 46 56 20 31 2F 32 30 30 31") + Z(20) +  // Texts[0] "FV 1/2001"
                               Z(44) + Z(88) + Hex("01") + Z(10) +                // Flags[0]
                               Hex("00 00 00 00 00 11 E2 40") + Z(80);            // Dates[0]
    const QByteArray goodsList = Hex("01 00 01 00 00 00") + Hex("C7 0F") + goodsBytes();
    struct Case {
        const char* name;
        TCustomFaktura* doc;
        const char* id;
    } cases[] = {
        {"TFaktura", new TFaktura, "CF 0F"},
        {"TParagon", new TParagon, "D0 0F"},
        {"TDowodDostawy", new TDowodDostawy, "D1 0F"},
        {"TCustomFaktura", new TCustomFaktura, "CE 0F"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCustomFaktura> doc(c.doc);
        doc->SetNumer(QStringLiteral("FV 1/2001"));
        doc->SetFakturaVAT(true);
        doc->SetDataWystawienia(37000);
        doc->Sprzedawca = party();
        doc->Nabywca = party();
        doc->Towary->Add(goods());
        EXPECT_EQ(doc->SumaBrutto(), 61000) << c.name;  // 5,00 zł + 22 %: a summary exists now
        std::unique_ptr<QmvPersistent> read =
            SprawdzZapis(doc.get(), Hex(c.id) + generic + partyBytes() + partyBytes() + goodsList);
        auto* back = dynamic_cast<TCustomFaktura*>(read.get());
        ASSERT_TRUE(back) << c.name;
        ASSERT_TRUE(back->Towary);
        ASSERT_EQ(back->Towary->Count(), 1);
        EXPECT_EQ(back->Pozycje()[0]->Nazwa(), QStringLiteral("Mąka"));
        EXPECT_EQ(back->Nabywca, party());
    }

    // A document with no goods stores an empty list.
    TFaktura empty;
    tQmvStream s;
    s.Put(&empty);
    EXPECT_EQ(s.Bytes().right(6).toHex(' '), Hex("00 00 00 00 00 00").toHex(' '));
}

TEST_F(QmvDmTest, EveryDocumentClassIsRegisteredOnceAndTheSummaryLineNever) {
    struct Id {
        uint16_t id;
        const char* name;
    } ids[] = {{4021, "tQmvItem"}, {4029, "TDziennikItem"}, {4039, "TTowaryItem"}, {4046, "TCustomFaktura"},
               {4047, "TFaktura"}, {4048, "TParagon"},      {4049, "TDowodDostawy"}};
    for (const Id& i : ids) {
        const tQmvRecObject* r = FindRegisteredType(i.id);
        ASSERT_TRUE(r) << i.name;
        EXPECT_EQ(r->ClassRef->ClassName(), QString::fromLatin1(i.name));
    }
    RegisterQmvDmTypes();  // a second call changes nothing
    EXPECT_FALSE(FindRegisteredClass(QStringLiteral("TPodsumowanieStawek")));
    TPodsumowanieStawek line;
    tQmvStream s;
    EXPECT_THROW(s.Put(&line), EqmvException);
}
