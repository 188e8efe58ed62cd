/*
 * Checks what TDziennikItem derives from its kind number (names, groups, the transfer and payment
 * flags, the one-line HTML description) and what TDane gives as an address test, a description for
 * documents and a stream record. Most tests build a value in place, call one function and compare
 * whole strings, so a changed space, tag or dash is enough to fail them. The last test alone works
 * on the DokumentyTest fixture: it hands a stream written by hand to WczytajDane and passes the
 * result on to ZapiszDane, which ties reading and writing into one path.
 */
#include <gtest/gtest.h>

#include "base/SysDate.h"
#include "documents/DokumentyFixture.h"

using namespace dokumenty;

TEST(Dziennik, KindsByNameGroupTransferAndPayment) {
    struct Case {
        int rodzaj;
        const char *nazwa, *grupa;
        bool przelew, platnosc;
    } cases[] = {
        {0, "nowy druk przelewu", "przelew", true, true},
        {2, "BDW", "wpłata", false, false},
        {4, "wpłata pocztowa", "wpłata", false, true},
        {7, "KP", "wpłata", false, true},
        {8, "KW", "wypłata", false, true},
        {13, "ZUS (QMV)", "ZUS", true, true},
        {28, "przelew nadruk skł.", "przelew", true, true},
        {31, "przelew zagr.", "przelew", true, true},
        {32, "zlecenie wypłaty", "wypłata", true, true},
        {37, "podatki nadruk", "-", false, false},
        {38, "-", "-", false, false},
        {127, "-", "-", false, false},
        // bit 7 set: the name and group of the low 7 bits, never a transfer or a payment
        {130, "BDW", "wpłata", false, false},
        {129, "przelew klasyczny", "przelew", false, false},
        // only the low byte counts for transfers and payments
        {256 + 1, "przelew klasyczny", "przelew", true, true},
    };
    for (const Case& c : cases) {
        TDziennikItem d;
        // 130 is 128 + 2 and must therefore show the texts of kind 2, while 256 + 1 has the low
        // byte 1 and counts as a transfer and a payment, which 129 does not.
        d.SetRodzaj(c.rodzaj);
        EXPECT_EQ(d.NazwaRodzaju(), QString::fromUtf8(c.nazwa)) << c.rodzaj;
        EXPECT_EQ(d.NazwaGrupy(), QString::fromUtf8(c.grupa)) << c.rodzaj;
        EXPECT_EQ(JestPrzelewem(d.Rodzaj()), c.przelew) << c.rodzaj;
        EXPECT_EQ(d.JestPlatnoscia(), c.platnosc) << c.rodzaj;
    }
    // The free function does not mask the number as the item does: 128 gives the dash here, not
    // the name of kind 0.
    EXPECT_EQ(NazwaRodzajuDruku(-1), QStringLiteral("-"));
    EXPECT_EQ(NazwaRodzajuDruku(128), QStringLiteral("-"));
}

TEST(Dziennik, OneLineDescription) {
    TDziennikItem d;
    d.SetRodzaj(7);
    // Amounts are counted in ten-thousandths of a złoty: 123450000 / 10000 = 12345, shown as 12
    // 345,00 zł.
    d.SetKwota(123450000);
    d.SetData(EncodeDate(2001, 3, 5));
    d.SetTytulPlatnosci(QStringLiteral("zapłata za fakturę"));
    // The names are given in lower case on purpose: the description capitalises each word. The
    // payer has just Nazwa and is shown by it, while for the recipient the filled Skrot wins over
    // Nazwa.
    d.Zleceniodawca.Nazwa = QStringLiteral("jan kowalski");
    d.Odbiorca.Skrot = QStringLiteral("zakład usług leśnych");
    d.Odbiorca.Nazwa = QStringLiteral("not this one");
    EXPECT_EQ(d.OpisHTML(), QStringLiteral("5-03-2001 -- KP -- <b>12 345,00 zł</b><br>Jan Kowalski dla "
                                           "<b>Zakład Usług Leśnych</b>, zapłata za fakturę"));
}

TEST(Dane, CorrespondenceAddress) {
    struct Case {
        const char *adresW, *kodW, *miastoW;
        bool ma;
    } cases[] = {
        {"Polna 1", "00-001", "Łódź", false},   // all equal to the main address
        {"Krótka 2", "00-001", "Łódź", true},  // one differs
        {"Polna 1", "00-001", "Kraków", true},
        {"", "00-002", "Kraków", false},       // one empty
        {"Krótka 2", "", "Kraków", false},
        {"Krótka 2", "00-002", "", false},
    };
    // The main address is the same in each round, so a row varies the second one alone. True needs
    // all three parts filled and at least one of them different; the last three rows differ from
    // the main address and still give false because one part is empty.
    for (const Case& c : cases) {
        TDane d;
        d.Adres = QStringLiteral("Polna 1");
        d.Kod = QStringLiteral("00-001");
        d.Miasto = QStringLiteral("Łódź");
        d.AdresW = QString::fromUtf8(c.adresW);
        d.KodW = QString::fromUtf8(c.kodW);
        d.MiastoW = QString::fromUtf8(c.miastoW);
        EXPECT_EQ(MaAdresKorespondencyjny(d), c.ma) << c.adresW << c.kodW << c.miastoW;
    }
}

TEST(Dane, DescriptionForDocuments) {
    const TDane d = PrzykladowaStrona();

    const QString head = QStringLiteral("</i><b>Jan Kowalski</b><br>Polna 1, 00-001 Łódź<br>");
    const QString ids = QStringLiteral("NIP: 123-456-78-90  –  PESEL: 70010112345");
    const QString konto = QStringLiteral("<br>konto: 11 2222 (PKO)");
    // DaneKontaktoweNaFakturze is false here and the telephone and e-mail still appear: the flag
    // holds them back just when Faktura is set, as the next two calls show.
    EXPECT_EQ(OpisDanych(d, {.Korespondencja = true, .DaneKontaktoweNaFakturze = false}),
              QStringLiteral("<textfont>") + head + QStringLiteral("adres do korespondencji: Krótka 2, 30-002 Kraków<br>") +
                  QStringLiteral("</font>") + ids + QStringLiteral("<opisfont><br>telefon: 22 123  –  e-mail: jan@x.pl") +
                  konto);
    EXPECT_EQ(OpisDanych(d, {.Faktura = true, .Dostawa = true, .DaneKontaktoweNaFakturze = false}),
              QStringLiteral("<fakturatextfont>") + head +
                  QStringLiteral("<b>adres dostawy: Krótka 2, 30-002 Kraków</b><br>") + ids + konto);
    EXPECT_EQ(OpisDanych(d, {.Faktura = true, .DaneKontaktoweNaFakturze = true}),
              QStringLiteral("<fakturatextfont>") + head + QStringLiteral("</font>") + ids +
                  QStringLiteral("<fakturaopisfont><br>telefon: 22 123  –  e-mail: jan@x.pl") + konto);

    // A firm: its PESEL is not shown; REGON after NIP; nothing else.
    TDane f;
    f.Nazwa = f.Firma = QStringLiteral("Bud-Pol");
    f.Regon = QStringLiteral("012345678");
    f.Pesel = QStringLiteral("70010112345");
    // Both kinds of second address are asked for, but the party has none, so no such line appears.
    // The empty main address still leaves its comma and blanks.
    EXPECT_EQ(OpisDanych(f, {.Korespondencja = true, .Dostawa = true, .DaneKontaktoweNaFakturze = false}),
              QStringLiteral("<textfont></i><b>Bud-Pol</b><br>,  <br>REGON: 012345678"));
}

TEST_F(DokumentyTest, PartyNormalisedOnReadingIsWrittenBackNormalised) {
    // Only Nazwa stored: it reads back with ImieNazwisko and Skrot, and a load/save cycle
    // writes them.
    tQmvStream s;
    // A party record is 18 strings in a fixed order that begins with Skrot, Nazwa and
    // ImieNazwisko; the loop fills the other 16 with empty ones.
    s.WriteStr(QString());
    s.WriteStr(QStringLiteral("Jan Kowalski"));
    for (int i = 0; i < 16; ++i) s.WriteStr(QString());
    // Writing leaves the position at the end, so it must go back before reading.
    s.SetPosition(0);
    TDane d;
    WczytajDane(s, d);
    EXPECT_EQ(d.ImieNazwisko, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(d.Skrot, QStringLiteral("JanKowalski"));
    tQmvStream out;
    ZapiszDane(out, d);
    // Each string is a two-byte length, low byte first, and its characters: 0B 00 is 11 for
    // JanKowalski, 0C 00 is 12 for Jan Kowalski. The first three strings, 41 bytes, are compared.
    EXPECT_EQ(out.Bytes().left(2 + 11 + 2 + 12 + 2 + 12).toHex(' '),
              Hex("0B 00 4A 61 6E 4B 6F 77 61 6C 73 6B 69  0C 00 4A 61 6E 20 4B 6F 77 61 6C 73 6B 69"
                  "  0C 00 4A 61 6E 20 4B 6F 77 61 6C 73 6B 69")
                  .toHex(' '));
}
