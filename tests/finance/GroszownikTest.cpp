// The finance records: their stream form, balances, interest, texts, queries and the unit's
// start-up with its dictionaries.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cstring>

#include "GroszownikFixture.h"
#include "base/Cp1250.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/SysDate.h"
#include "finance/TeDM_Groszownik.h"

namespace {

// Day number 37256. The expected texts and ages below are counted from this date, so the program's
// clock has to stand on it.
const TDateTime kDzis = EncodeDate(2001, 12, 31);

// The raw bytes of a double, which is how dates stand in the stream.
QByteArray dbl(double d) {
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &d, 8);
    return b;
}

QByteArray zera(int n) { return QByteArray(n, '\0'); }

// The sign of the amount picks the field: -5 zł becomes 5 zł in Wydano, +5 zł goes to Wplynelo,
// and 0 sets neither. The entry bypasses AddTransakcja, so the account pointer is set by hand. The
// list holds the returned entry, which a test may still adjust.
TTransakcja* transakcja(TKonto& k, TDateTime data, TMoney kwota, int kategoria = 0, int narzedzie = 0,
                        const QString& tytul = {}) {
    auto* t = new TTransakcja;
    t->SetData(data);
    if (kwota < 0) t->SetWydano(-kwota);
    if (kwota > 0) t->SetWplynelo(kwota);
    t->SetKategoria(kategoria);
    t->SetNarzedzie(narzedzie);
    t->SetTytul(tytul);
    t->Konto = &k;
    // Added last, because the list orders its entries by date, amount and title.
    k.Transakcje()->Add(t);
    return t;
}

// ---- the stream form ------------------------------------------------------------------------------

TEST_F(GroszownikTest, AnAccountIsStoredByteForByte) {
    // Pins the file format: accounts written earlier must stay readable, so a changed order or
    // width of fields has to fail here. Numbers are little-endian, and a text is a two-byte length
    // followed by its characters, so an empty text takes two zero bytes.
    TKonto k;
    k.SetNazwa(QStringLiteral("Konto"));
    k.SetRodzaj(rkKartaKredytowa);
    k.SetLimitDlugu(-10000000);
    k.SetOdsetkiNormalne(50000);
    auto* t = new TTransakcja;
    t->SetTytul(QStringLiteral("Chleb"));
    t->SetWydano(35000);
    t->SetData(37256);
    k.Transakcje()->Add(t);

    // The part with the general fields takes 253 bytes when all texts are empty, plus 5 here for
    // "Konto".
    const QByteArray generic = Hex("05 00 4B 6F 6E 74 6F") + zera(20)  // Nazwa, ten empty texts
                               + Hex("02 00 00 00") + zera(40)          // Rodzaj
                               + zera(16) + Hex("80 69 67 FF FF FF FF FF") + zera(64)  // LimitDlugu -1000 zł
                               + zera(11) + zera(88);
    // The list of transactions is a six-byte header, then each entry with its class id in front,
    // then one byte for the sorted flag. Wydano 35000 is 88B8 in hex and so appears as B8 88.
    const QByteArray transakcje = Hex("01 00 01 00 00 00  59 08")  // one item, class 2137
                                  + Hex("05 00 43 68 6C 65 62") + zera(20) + zera(44) +
                                  Hex("B8 88 00 00 00 00 00 00") + zera(80) + zera(11) +
                                  Hex("00 00 00 00 00 31 E2 40") + zera(80)  // 37256.0
                                  + Hex("01");                               // sorted flag
    const QByteArray bloki = zera(32) + Hex("50 C3 00 00 00 00 00 00") + zera(48) + zera(88) + zera(88);
    // After the account's own blocks come the flag for planned entries, 351 reserved bytes and
    // nine bytes of filling, because this account has no planned list.
    const QByteArray expected = generic + transakcje + bloki + Hex("00") + zera(351) + zera(9);
    EXPECT_EQ(stored(k), expected);
    // Adds the lengths up separately, 1150 bytes in all, so that a slip in the hand-written pieces
    // shows.
    EXPECT_EQ(expected.size(), 258 + (6 + 2 + 258 + 1) + 264 + 1 + 351 + 9);

    // In a list the account carries its class id 2135 (57 08).
    TKonta lista;
    lista.Add(new TKonto);
    tQmvStream s;
    // The qualified call skips the account's own Store and writes it purely as a list, so the
    // class id of its single item follows the six-byte header.
    lista.tQmvSortedList::Store(s);
    EXPECT_EQ(s.Bytes().left(8), Hex("01 00 01 00 00 00 57 08"));
}

// Files may hold bytes this program gives no meaning to. Loading and storing must return them
// unchanged, or saving an account would alter data without notice.
TEST_F(GroszownikTest, PlannedEntriesAreAnObjectAndEverythingElseRoundTrips) {
    // Reserved and placeholder bytes that are not zero, planned entries, a transaction list
    // whose sorted flag is 0: all come back as they were.
    // A repeating entry every 5 days of 1 zł received on 2002-01-04.
    const QByteArray transakcja = Hex("59 08") + zera(22) + zera(20) + Hex("05 00 00 00") + zera(20) + zera(8) +
                                  Hex("10 27 00 00 00 00 00 00") + zera(72) + Hex("00 01") + zera(9) + dbl(37260) +
                                  zera(80);
    QByteArray zarezerwowane(351, '\0');
    // Marks the first and last reserved byte, so a block that is shifted, shortened or zeroed
    // shows up in the comparison.
    zarezerwowane[0] = 'Q';
    zarezerwowane[350] = char(0xFF);
    // The flag 01 announces a planned list at the end. That list is written as an object: its
    // class id 5A 08 comes first, then the header, the entries and the sorted flag.
    const QByteArray zPlanem = zera(253) + Hex("00 00 00 00 00 00 00") + zera(264) + Hex("01") + zarezerwowane +
                               Hex("5A 08 01 00 01 00 00 00") + transakcja + Hex("01");
    {
        tQmvStream s(zPlanem);
        TKonto k(QmvBlank);
        k.Load(s);
        // Load has to consume the record exactly; a byte left over would put the next record in a
        // list out of step.
        EXPECT_EQ(s.Remaining(), 0);
        ASSERT_TRUE(k.MaBuchalter());
        ASSERT_EQ(k.BuchalterJesli()->Count(), 1);
        TTransakcja* p = k.Buchalter()->Transakcja(0);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Konto, &k);  // the planned entry knows its account after the load
        EXPECT_EQ(p->OkresDni(), 5);
        EXPECT_TRUE(p->Powtarzaj());
        EXPECT_EQ(stored(k), zPlanem);
    }
    // These nine bytes look like an empty planned list, but the flag in front is 00, so they count
    // as filling: no list may be created and the bytes must come back as they are.
    QByteArray wypelnienie = Hex("5A 08 00 00 00 00 00 00 01");
    const QByteArray bezPlanu = zera(253) + Hex("01 00 01 00 00 00") + transakcja + Hex("00") + zera(264) + Hex("00") +
                                zarezerwowane + wypelnienie;
    {
        tQmvStream s(bezPlanu);
        TKonto k(QmvBlank);
        k.Load(s);
        EXPECT_FALSE(k.MaBuchalter());
        ASSERT_EQ(k.Transakcje()->Count(), 1);
        EXPECT_EQ(k.Transakcje()->Transakcja(0)->Konto, &k);
        EXPECT_EQ(stored(k), bezPlanu);
        // A planned entry added now sets the flag and writes the list as an object.
        k.AddTransakcja({
            .Tytul = QStringLiteral("Czynsz"), .Narzedzie = 4, .Kategoria = 6, .Data = kDzis + 5, .Kwota = -zl(500),
            .DoBuchaltera = true});
        const QByteArray b = stored(k);
        // Position of the planned-list flag: 253 bytes of empty fields, the 6-byte header, the
        // 255-byte entry with its class id, the sorted flag and 264 bytes of blocks, which makes
        // 779.
        const qsizetype flaga = 253 + 6 + transakcja.size() + 1 + 264;
        EXPECT_EQ(b.mid(flaga, 1), Hex("01"));
        // The list starts behind the flag and the 351 reserved bytes, and its class id now stands
        // where the filling was.
        EXPECT_EQ(b.mid(flaga + 1 + 351, 8), Hex("5A 08 01 00 01 00 00 00"));
    }
}

TEST_F(GroszownikTest, ALoadedAccountMendsItsSettlementDateAndRefusesAForeignPlannedList) {
    TKonto k;
    k.SetDataOtwarcia(37000);
    k.SetDataRozliczenia(36000);
    // Sets the flag although no planned list exists, so Store meets the two in disagreement.
    k.FlagaBuchaltera = 1;
    tQmvStream s;
    k.Store(s);  // the flag without a list writes "no object"
    EXPECT_EQ(s.Bytes().right(2), Hex("00 00"));
    // The stream is read back from the start; after Store its position is at the end.
    s.SetPosition(0);
    TKonto l(QmvBlank);
    l.Load(s);
    // A settlement date before the opening date is raised to the opening date during loading.
    EXPECT_EQ(l.DataRozliczenia(), 37000);

    // A planned list of another class: the class library's invalid-cast error.
    QByteArray b = s.Bytes();
    // Replaces the two bytes that mean "no object" with an object of another class. The flag
    // before it is still 1, so Load tries to read a planned list there.
    b.chop(2);
    b += Hex("C8 02 00 00 00 00 00 00 01");  // a tQmvGenericLIst
    tQmvStream z(b);
    TKonto m(QmvBlank);
    EXPECT_THROW(m.Load(z), EInvalidCast);
}

// ---- balances -------------------------------------------------------------------------------------

TEST_F(GroszownikTest, BalancesOfEachKindOfAccount) {
    // k0 is what can be spent, k1 the savings side and k2 the debt. A card at -500 with a limit of
    // -1000 leaves 500 to spend; at -1200 it leaves 0, not a negative amount. The limit of a
    // current account counts only when debet is set: the same -400 gives 600 with it and -400
    // without.
    struct Case {
        int rodzaj;
        bool debet;
        double limit, t;
        double k0, k1, k2;
        const char* ocena;
    } cases[] = {
        {rkKartaKredytowa, false, -1000, -500, 500, 0, -500, "zadłużenie"},
        {rkKartaKredytowa, false, -1000, -1200, 0, 0, -1200, "przekroczony limit"},
        {rkKartaKredytowa, false, -1000, 300, 1300, 300, 0, "saldo dodatnie"},
        {rkRachunek, true, -1000, -400, 600, -400, -400, "dozwolony debet"},
        {rkRachunek, true, -1000, -1400, 0, -1400, -1400, "niedozwolone zadłużenie"},
        {rkRachunek, false, -1000, -400, -400, -400, -400, "niedozwolone zadłużenie"},
        {rkRachunek, false, 0, 250, 250, 250, 0, "saldo dodatnie"},
        {rkLokata, false, 0, 100, 100, 100, 0, "oszczędności"},
        {rkLokata, false, 0, -100, 0, 0, -100, "saldo ujemne"},
        {rkBudzet, false, 0, -100, 0, 0, -100, "deficyt"},
        {rkBudzet, false, 0, 100, 100, 100, 0, "wolne środki"},
        {rkAkcje, false, 0, 100, 100, 100, 0, ""},
    };
    for (const Case& c : cases) {
        TKonto k;
        k.SetRodzaj(c.rodzaj);
        k.SetMaDebet(c.debet);
        k.SetLimitDlugu(zl(c.limit));
        // There are no transactions, so the opening balance is the whole balance.
        k.SetSaldoPoczatkowe(zl(c.t));
        TMoney k0, k1, k2, k3;
        // Fills its first four arguments by reference; date 0 asks for the present balance.
        k.GetPelneSaldo(k0, k1, k2, k3, 0);
        EXPECT_EQ(k0, zl(c.k0)) << c.rodzaj << " " << c.t;
        EXPECT_EQ(k1, zl(c.k1)) << c.rodzaj << " " << c.t;
        EXPECT_EQ(k2, zl(c.k2)) << c.rodzaj << " " << c.t;
        EXPECT_EQ(k3, zl(c.t));
        // Nothing here sets the current balance directly: asking for the present one has stored
        // it.
        EXPECT_EQ(k.BiezaceSaldo(), zl(c.t));
        EXPECT_EQ(k.OcenaSalda(), QString::fromUtf8(c.ocena)) << c.rodzaj << " " << c.t;
    }
    TKonto k;
    k.SetMaProgSkarbonki(true);
    k.SetProgSkarbonki(zl(1000));
    k.SetMaProgSkarbonki2(true);
    k.SetProgSkarbonki2(zl(500));
    // OcenaSalda judges the stored balance, so it can be set without any transactions. Exactly
    // 1000 already reaches the first threshold; 600 misses it but passes the second one of 500.
    k.SetBiezaceSaldo(zl(1000));
    EXPECT_EQ(k.OcenaSalda(), QStringLiteral("Skarbonka"));
    k.SetBiezaceSaldo(zl(600));
    EXPECT_EQ(k.OcenaSalda(), QStringLiteral("SuperSkarbonka"));
    k.SetBiezaceSaldo(0);
    EXPECT_EQ(k.OcenaSalda(), QString());
}

// Each entry is rounded to a grosz before it is added, so a total always matches the rounded
// amounts shown. From 100 zł the balance goes to 120,00, then 109,99, and ends at 110,00; the 30
// zł entry marked to be left out changes nothing.
TEST_F(GroszownikTest, TransactionsAddUpInWholeGroszeExceptThoseLeftOut) {
    TKonto k;
    k.SetSaldoPoczatkowe(zl(100));
    // Newest first, as the list keeps them.
    transakcja(k, kDzis, 125);                            // 0,0125 zł: 1 grosz, halves up
    transakcja(k, kDzis - 1, -zl(30))->SetPominWSumach(true);
    transakcja(k, kDzis - 2, -zl(10.005));                // 10,005 zł paid: 10,01 zł
    transakcja(k, kDzis - 3, zl(20));
    EXPECT_EQ(k.SumaZTransakcji(0), zl(110));
    // Read after the sum has been taken. Index 3 is the oldest entry, since the list runs from
    // newest to oldest.
    EXPECT_EQ(k.Transakcje()->Transakcja(3)->SaldoPo(), zl(120));
    EXPECT_EQ(k.Transakcje()->Transakcja(2)->SaldoPo(), zl(109.99));
    EXPECT_EQ(k.Transakcje()->Transakcja(0)->SaldoPo(), zl(110));
    // The time of day in the limit is no obstacle: entries of that whole day count, later days do
    // not.
    EXPECT_EQ(k.SumaZTransakcji(kDzis - 2 + 0.9), zl(109.99));
    EXPECT_EQ(k.GetSaldo(3, kDzis - 3), zl(120));
    // The two entries in the range give (20,00 - 10,01) / 2 = 4,995, so the average itself is not
    // rounded to groszy.
    EXPECT_EQ(k.GetSredniaKwotaTransakcji(kDzis - 3, kDzis - 2), zl(4.995));
    // A range without entries gives 0 and must not divide by their number.
    EXPECT_EQ(k.GetSredniaKwotaTransakcji(kDzis + 1, kDzis + 9), 0);
}

// Many reports work out balances for past days with the same code that updates the current one.
// The stored balance may change only when the day asked about is today, or a report would spoil
// what the user sees.
TEST_F(GroszownikTest, AHistoricalBalanceNeverOverwritesTheCurrentOne) {
    TKonto k;
    k.SetRodzaj(rkLokata);
    k.SetNaliczajOdsetki(true);
    k.SetOdsetkiNormalne(zl(5));
    k.SetDataOtwarcia(kDzis - 100);
    k.SetSaldoPoczatkowe(zl(1000));
    transakcja(k, kDzis, zl(500));
    EXPECT_EQ(k.GetSaldo(3, 0), zl(1500));
    ASSERT_EQ(k.BiezaceSaldo(), zl(1500));

    EXPECT_EQ(k.GetSaldo(3, kDzis - 10), zl(1000));
    EXPECT_EQ(k.BiezaceSaldo(), zl(1500));
    // The calls from here to HtmlInformacje look at past days on the way, and the check after them
    // shows that 1500 is still stored.
    k.Odsetki({.Charges = true, .Income = true}, kDzis - 50, kDzis);
    k.GetSrednieDzienneSaldo(kDzis - 50, kDzis);
    k.GetCiekaweDaneKonta();
    EXPECT_EQ(k.Saldo30DniTemu, zl(1000));
    QStringList l;
    k.HtmlSzczegoly(l);
    k.HtmlInformacje(l, [](int) { return 4; });
    EXPECT_EQ(k.BiezaceSaldo(), zl(1500));
    // Today's balance is the current one.
    k.SetBiezaceSaldo(0);
    EXPECT_EQ(k.GetSaldo(3, kDzis + 0.5), zl(1500));
    EXPECT_EQ(k.BiezaceSaldo(), zl(1500));
}

// Interest goes day by day, both end days included. A positive rate counts as income and a
// negative one as a charge, and the caller chooses which of them to add up.
TEST_F(GroszownikTest, InterestByKindOfAccountAndSignOfTheRate) {
    TKonto k;
    k.SetRodzaj(rkLokata);
    k.SetOdsetkiNormalne(zl(5));
    k.SetDataOtwarcia(kDzis);
    k.SetSaldoPoczatkowe(zl(1000));
    EXPECT_EQ(k.Odsetki({.Charges = true, .Income = true}, kDzis, kDzis + 364), 0);  // not charged
    k.SetNaliczajOdsetki(true);
    const TMoney rok = k.Odsetki({.Income = true}, kDzis, kDzis + 364);
    // The 365 days at 5 % on 1000 zł should give 500000 units. One day is 1369,86 units; if it is
    // rounded to 1370 the year comes to 500050, which the tolerance of 100 allows for.
    EXPECT_NEAR(double(rok), double(zl(50)), 100.0);  // 50 zł, give or take each day's ten-thousandths
    EXPECT_EQ(k.Odsetki({.Charges = true}, kDzis, kDzis + 364), 0);
    // Days before the opening earn nothing.
    EXPECT_EQ(k.Odsetki({.Income = true}, kDzis - 100, kDzis + 364), rok);

    // A current account in debit pays at the credit rate (a negative rate: a charge).
    TKonto r;
    r.SetRodzaj(rkRachunek);
    r.SetNaliczajOdsetki(true);
    r.SetDataOtwarcia(kDzis);
    r.SetSaldoPoczatkowe(-zl(3650));
    r.SetOdsetkiZaKredyt(-zl(10));
    r.SetOdsetkiNormalne(zl(2));
    // With a negative balance the normal rate of 2 % must not earn anything; the credit rate
    // applies instead, and the charge comes back as a positive amount.
    EXPECT_EQ(r.Odsetki({.Income = true}, kDzis, kDzis + 9), 0);
    EXPECT_EQ(r.Odsetki({.Charges = true}, kDzis, kDzis + 9), zl(10));  // 3650 × 10% / 365 a day, 10 days
    // A budget computes none.
    r.SetRodzaj(rkBudzet);
    EXPECT_EQ(r.Odsetki({.Charges = true, .Income = true}, kDzis, kDzis + 9), 0);
}

// The forecast starts from the balance and adds planned entries up to and including the day asked
// about.
TEST_F(GroszownikTest, ExpectedBalanceCountsPlannedEntriesAndTheirRepetitions) {
    TKonto k;
    k.SetSaldoPoczatkowe(zl(1000));
    EXPECT_EQ(k.GetOczekiwaneSaldo(kDzis), zl(1000));
    TTransakcja* czynsz = k.AddTransakcja({
        .Tytul = QStringLiteral("Czynsz"), .Narzedzie = 4, .Kategoria = 6, .Data = kDzis + 1, .Kwota = -zl(100),
        .DoBuchaltera = true});
    // Changed on the entry already in the list; the next forecast has to pick it up.
    czynsz->SetPowtarzaj(true);
    czynsz->SetOkresDni(10);
    EXPECT_EQ(k.GetOczekiwaneSaldo(kDzis + 1), zl(900));
    EXPECT_EQ(k.GetOczekiwaneSaldo(kDzis + 30), zl(700));  // days 1, 11, 21
    // The number counts all occurrences, the first included: days 1 and 11 remain, so 1000 - 200 =
    // 800.
    czynsz->SetIloscPowtorzen(2);
    EXPECT_EQ(k.GetOczekiwaneSaldo(kDzis + 30), zl(800));
    k.AddTransakcja({
        .Tytul = QStringLiteral("Premia"), .Narzedzie = 4, .Kategoria = 64, .Data = kDzis + 40, .Kwota = zl(50),
        .DoBuchaltera = true});
    EXPECT_EQ(k.GetOczekiwaneSaldo(kDzis + 30), zl(800));
    // The bonus falls on day 40 itself and counts. The rent has used up its two occurrences, so
    // the result is 800 + 50.
    EXPECT_EQ(k.GetOczekiwaneSaldo(kDzis + 40), zl(850));
}

TEST_F(GroszownikTest, AverageDailyBalanceStartsFromNothing) {
    TKonto k;
    k.SetDataOtwarcia(kDzis - 9);
    k.SetSaldoPoczatkowe(zl(100));
    // A misleading stored balance: if the average took it as a starting point, the result would be
    // far from 150.
    k.SetBiezaceSaldo(zl(99999));
    transakcja(k, kDzis - 4, zl(100));
    // Five days at 100 zł and five at 200 zł.
    EXPECT_EQ(k.GetSrednieDzienneSaldo(kDzis - 20, kDzis), zl(150));
    // An end before the start is an empty range and gives 0.
    EXPECT_EQ(k.GetSrednieDzienneSaldo(kDzis, kDzis - 1), 0);
}

// NaZlote, ZlStr and WalStr depend on the currency number of the account. One the table does not
// know falls back to the złoty at a rate of 1, so amounts still show.
TEST_F(GroszownikTest, AForeignCurrencyIsConvertedAndAnUnknownOneIsTheZloty) {
    TKonto k;
    k.SetWaluta(16);
    EXPECT_EQ(k.NaZlote(zl(100)), zl(391.49));
    EXPECT_EQ(k.ZlStr(zl(100)), QStringLiteral("391,49 zł"));
    EXPECT_EQ(k.WalStr(zl(1234.5)), QStringLiteral("1 234,50 USD"));
    EXPECT_EQ(k.GetWalutaDisplayFormat(), QStringLiteral(",0.00 \"USD\""));
    // Includes a negative number, which must not be used as an index into the table.
    for (int w : {26, 99, -1}) {
        k.SetWaluta(w);
        EXPECT_EQ(k.NaZlote(zl(100)), zl(100));
        EXPECT_EQ(k.WalStr(zl(1)), QStringLiteral("1,00 zł"));
    }
}

// ---- texts ----------------------------------------------------------------------------------------

TEST_F(GroszownikTest, BankPicturesFromTheAccountNumber) {
    // A known bank number of eight leading digits decides first, for cards too. After that the
    // leading digits of a card number count, but only for card accounts: "4111" on a current
    // account gives the general picture 0. Seven digits, a letter among them or an unknown number
    // lead to the picture for the kind of account.
    struct {
        const char* numer;
        int rodzaj;
        int obrazek;
    } cases[] = {
        {"10200003-1234", rkRachunek, 11}, {"10300019-1", rkRachunek, 9},   {"10500099-1", rkRachunek, 12},
        {"10600000", rkRachunek, 17},      {"10700000-9", rkLokata, 10},    {"12400000-9", rkRachunek, 10},
        {"10900000-9", rkRachunek, 13},    {"19400000-9", rkRachunek, 18},  {"4111 1111", rkKartaKredytowa, 14},
        {"5500-0000", rkKartaCharge, 15},  {"6011", rkKartaKredytowa, 16},  {"10200003-1", rkKartaKredytowa, 11},
        {"4111", rkRachunek, 0},           {"1020000-1", rkKredyt, 3},      {"1020000A-1", rkLokata, 4},
        {"99900000-1", rkBudzet, 5},       {"", rkAkcje, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(ObrazekBanku(QString::fromLatin1(c.numer), c.rodzaj), c.obrazek) << c.numer;
}

// Texts typed by the user end up in HTML, so markup characters in them must be escaped, and the
// password for the bank's site may not appear in any description.
TEST_F(GroszownikTest, DescriptionsShowTheAccountsTextsAsTextAndNeverItsPassword) {
    TKonto k;
    k.SetNazwa(QStringLiteral("Moje <b>konto</b>"));
    k.SetNumer(QStringLiteral("10200003-77"));
    k.SetOpis(QStringLiteral("na co dzień"));
    k.SetBank(QStringLiteral("Bank & Syn"));
    k.SetnetLogin(QStringLiteral("jan"));
    // A word that occurs nowhere else, so searching for it in the output is conclusive.
    k.SetnetHaslo(QStringLiteral("TajneHaslo123"));
    k.SetInternet(2);
    k.SetMaDebet(true);
    k.SetLimitDlugu(-zl(500));
    k.SetBiezaceSaldo(zl(1234.5));
    // Same as the stored balance, so a recalculation in between does not change the expected
    // amounts.
    k.SetSaldoPoczatkowe(zl(1234.5));
    k.SetOdsetkiNormalne(zl(1.5));
    k.SetDataOtwarcia(kDzis);
    EXPECT_EQ(k.ImageIdx(), 11);
    EXPECT_EQ(k.GEtKrotkiOpis(), QStringLiteral("<img src=\"idx:11\"> Moje &lt;b&gt;konto&lt;/b&gt;</b>"));
    EXPECT_EQ(k.GetOpisHtml(true), QStringLiteral("<img src=\"idx:11\"> <b>Moje &lt;b&gt;konto&lt;/b&gt;</b> "
                                                  "10200003-77 (rachunek bankowy)<br>saldo: <b>1 234,50 zł</b>    "
                                                  "na co dzień"));
    // What can be spent is 1234,50 plus the 500,00 of allowed debit.
    EXPECT_EQ(k.GetSzczegolowyOpisHtml(),
              QStringLiteral("<img src=\"idx:11\"> <b>Moje &lt;b&gt;konto&lt;/b&gt;</b> 10200003-77 (rachunek "
                             "bankowy)       <br>     saldo: 1 234,50 zł, do wykorzystania: 1 734,50 zł (w tym debet "
                             "-500,00 zł)"));
    QStringList szczegoly, salda, informacje;
    k.HtmlSzczegoly(szczegoly);
    EXPECT_TRUE(szczegoly.contains(QStringLiteral("bank:<ind x=\"125\">Bank &amp; Syn")));
    EXPECT_TRUE(szczegoly.contains(QStringLiteral("odsetki:<ind x=\"125\">1,50%")));
    EXPECT_TRUE(szczegoly.contains(QStringLiteral("limit zadłużenia:<ind x=\"125\">-500,00 zł")));
    EXPECT_TRUE(szczegoly.contains(QStringLiteral("saldo początkowe:<ind x=\"125\">1 234,50 zł (31 grudnia 2001)")));
    EXPECT_TRUE(szczegoly.filter(QStringLiteral("powiązany z:")).size() == 1);
    k.HtmlSalda(salda);
    EXPECT_EQ(salda, (QStringList{QStringLiteral("bieżące saldo:<ind x=\"125\">1 234,50 zł saldo dodatnie"),
                                  QStringLiteral("do wykorzystania:<ind x=\"125\">1 734,50 zł"),
                                  QStringLiteral("oszczędności:<ind x=\"125\">1 234,50 zł"),
                                  QStringLiteral("ilość transakcji:<ind x=\"125\">0")}));
    for (int f = 0; f < 7; ++f) {
        // The callback stands in for a random choice among n. Asked for one of seven it returns f,
        // so the loop visits each kind of fact in turn; other questions get 0.
        k.HtmlInformacje(informacje, [f](int n) { return n == 7 ? f : 0; });
        for (const QString& s : informacje) EXPECT_FALSE(s.contains(QStringLiteral("TajneHaslo123")));
    }
    for (const QString& s : szczegoly + salda) EXPECT_FALSE(s.contains(QStringLiteral("TajneHaslo123")));
}

TEST_F(GroszownikTest, InformationFacts) {
    TKonto k;
    k.SetDataOtwarcia(kDzis - 100);
    k.SetSaldoPoczatkowe(zl(1000));
    QStringList l;
    // With no transactions a fact about them cannot be worked out, and messages saying so are
    // expected instead.
    k.HtmlInformacje(l, [](int) { return 1; });
    EXPECT_EQ(l, (QStringList{QStringLiteral("Nie masz jeszcze żadnych transakcji!"),
                              QStringLiteral("Nie ma jeszcze żadnych transakcji!")}));
    // The day of entering is kept apart from the day of the transaction; the facts about the first
    // and last entry use the former.
    transakcja(k, kDzis - 40, zl(100))->SetWprowadzono(kDzis - 40 + 0.5);
    transakcja(k, kDzis - 10, -zl(500))->SetWprowadzono(kDzis - 7);
    k.HtmlInformacje(l, [](int) { return 0; });
    // The two messages from before are gone, so HtmlInformacje empties the list it is given.
    EXPECT_EQ(l, QStringList{QStringLiteral("Pierwszą transakcję wprowadziłeś w 21 listopada 2001, czyli 40 dni temu.")})
        << l.join(u'|').toStdString();
    k.HtmlInformacje(l, [](int) { return 2; });
    // Income and spending are averaged with their signs: (100 - 500) / 2 = -200.
    EXPECT_EQ(l, QStringList{QStringLiteral("Średnia kwota transakcji wynosi -200,00 zł.")});
    k.HtmlInformacje(l, [](int) { return 3; });
    // The entry from 40 days ago is outside the period, which leaves the -500 alone.
    EXPECT_EQ(l, QStringList{QStringLiteral("W ciągu ostatnich 30 dni średnia kwota transakcji wyniosła -500,00 zł.")});
    k.HtmlInformacje(l, [](int) { return 1; });
    // Counted from the day of entering, 7 days ago; the transaction itself is dated 10 days ago.
    EXPECT_EQ(l, QStringList{QStringLiteral("Ostatnią transakcję wprowadziłeś w 24 grudnia 2001, czyli tydzień temu.")});
    // A month ago 1 100 zł, today 600 zł.
    k.HtmlInformacje(l, [](int) { return 6; });
    EXPECT_EQ(l, QStringList{QStringLiteral("Miesiąc temu saldo rachunku wyniosło 1 100,00 zł, czyli więcej niż dziś.")});
}

// ---- transactions ---------------------------------------------------------------------------------

TEST_F(GroszownikTest, AddedTransactionsKnowTheirAccountAndKeepTheOrder) {
    TKonto k;
    TTransakcja* a = k.AddTransakcja({
        .Tytul = QStringLiteral("Chleb"), .Strona = QStringLiteral("Piekarnia"), .Narzedzie = 0, .Kategoria = 45,
        .Data = kDzis - 1, .Kwota = -zl(3.5)});
    TTransakcja* b = k.AddTransakcja({
        .Tytul = QStringLiteral("Pensja"), .Strona = QStringLiteral("Firma"), .Narzedzie = 4, .Kategoria = 64,
        .Data = kDzis, .DataKsiegowania = kDzis, .Kwota = zl(3000)});
    TTransakcja* c = k.AddTransakcja({
        .Tytul = QStringLiteral("Mleko"), .Strona = QStringLiteral("Sklep"), .Narzedzie = 0, .Kategoria = 45,
        .Data = kDzis - 1, .Kwota = -zl(3.5)});
    EXPECT_EQ(a->Konto, &k);
    EXPECT_EQ(a->Wydano(), zl(3.5));
    EXPECT_EQ(a->Wplynelo(), 0);
    EXPECT_EQ(b->Wplynelo(), zl(3000));
    // Exact equality works because the clock does not move during the test.
    EXPECT_EQ(b->Wprowadzono(), Now());
    // Newest first; equal day and amount: titles in reverse order.
    EXPECT_EQ(k.Transakcje()->Transakcja(0), b);
    EXPECT_EQ(k.Transakcje()->Transakcja(1), c);
    EXPECT_EQ(k.Transakcje()->Transakcja(2), a);

    TTransakcja wzor;
    wzor.AssignFrom(a);
    // The strict comparison finds the entry the pattern was copied from; another title is enough
    // to miss it.
    EXPECT_EQ(k.CZyJestPodobnaTransakcja(wzor, true), a);
    wzor.SetTytul(QStringLiteral("Bułki"));
    EXPECT_EQ(k.CZyJestPodobnaTransakcja(wzor, true), nullptr);
    // Loosely: same day and means, an amount within a tenth; the last that matches.
    wzor.SetWydano(zl(3.8));
    // 3,80 differs from 3,50 by 0,30, which is less than a tenth, while 4,00 differs by 0,50. Both
    // c and a match, and a wins because it stands later in the list.
    EXPECT_EQ(k.CZyJestPodobnaTransakcja(wzor, false), a);
    wzor.SetWydano(zl(4));
    EXPECT_EQ(k.CZyJestPodobnaTransakcja(wzor, false), nullptr);
    wzor.SetWydano(zl(3.5));
    // A mark in the first flag takes the entry out of the loose search, so c is found in its
    // place.
    a->Flags[0] = 1;
    EXPECT_EQ(k.CZyJestPodobnaTransakcja(wzor, false), c);
    EXPECT_EQ(k.CZyJestPodobnaTransakcja(*c, false), nullptr);  // never itself
}

TEST_F(GroszownikTest, TheQueryGroupsInZlotyOverTheOpenAccounts) {
    // The query reads the global list of accounts, so the test has to create it. TearDown frees it
    // with the rest of the unit.
    Konta = std::make_unique<TKonta>();
    auto* pln = new TKonto;
    auto* usd = new TKonto;
    usd->SetWaluta(16);
    auto* zamkniete = new TKonto;
    // The closed account gets a large entry on purpose: if it were counted, every sum below would
    // be visibly off.
    zamkniete->SetZamkniety(true);
    for (TKonto* k : {pln, usd, zamkniete}) Konta->Add(k);
    pln->AddTransakcja({
        .Tytul = QStringLiteral("Chleb"), .Strona = QStringLiteral("Piekarnia"), .Narzedzie = 0, .Kategoria = 45,
        .Data = kDzis, .Kwota = -zl(4)});
    pln->AddTransakcja({
        .Tytul = QStringLiteral("Obiad"), .Strona = QStringLiteral("Bar"), .Narzedzie = 1, .Kategoria = 10,
        .Data = kDzis - 1, .Kwota = -zl(20)});
    usd->AddTransakcja({
        .Tytul = QStringLiteral("Chleb"), .Strona = QStringLiteral("Bakery"), .Narzedzie = 1, .Kategoria = 45,
        .Data = kDzis - 2, .Kwota = -zl(1)});
    usd->AddTransakcja({
        .Tytul = QStringLiteral("Honorarium"), .Narzedzie = 4, .Kategoria = 60, .Data = kDzis - 40, .Kwota = zl(100)});
    zamkniete->AddTransakcja({
        .Tytul = QStringLiteral("Chleb"), .Narzedzie = 0, .Kategoria = 45, .Data = kDzis, .Kwota = -zl(1000)});

    TZapytanieTransakcji q;
    TWynikTransakcji w;
    ZbierzTransakcje(q, w);
    ASSERT_EQ(w.Wiersze.size(), 4u);
    // Each dollar amount is converted and rounded to groszy by itself: 391,49 - 3,91 - 24,00 =
    // 363,58.
    EXPECT_EQ(w.Suma, zl(391.49 - 4 - 20 - 3.91));  // 100 $ - 1 $ in złoty, less 24 zł
    EXPECT_TRUE(w.Grupy.empty());

    // A group constant in place of a single category: it keeps all spending and drops the income
    // entry.
    q.Kategoria = KategoriaWydatki;
    q.Grupowanie = TGrupowanie::Kategoria;
    q.WedlugKwoty = true;
    ZbierzTransakcje(q, w);
    ASSERT_EQ(w.Wiersze.size(), 2u);
    EXPECT_EQ(w.Wiersze[0]->Kategoria(), 10);  // 20 zł before 4 zł + 3,91 zł
    // Grouping makes one collective row from entries of different accounts. A title they share
    // stays once, while differing parties are listed one per line. The row is read here before the
    // result is filled again.
    TTransakcja* chleb = w.Wiersze[1];
    EXPECT_EQ(chleb->Kategoria(), 45);
    EXPECT_EQ(chleb->Tytul(), QStringLiteral("Chleb"));
    EXPECT_EQ(chleb->Strona(), QStringLiteral("Piekarnia\r\nBakery"));
    EXPECT_EQ(chleb->Uwagi(), QStringLiteral("zbiorcze"));
    EXPECT_EQ(chleb->IloscWGrupie(), 2);
    EXPECT_EQ(chleb->Wydano(), zl(4) + zl(3.91));
    EXPECT_EQ(w.Suma, zl(27.91));

    // Starts from an empty query, since filters left from the previous one would still apply.
    q = {};
    // The search ignores case and looks at the party as well, as no title contains this word.
    q.Tekst = QStringLiteral("BAKERY");
    ZbierzTransakcje(q, w);
    ASSERT_EQ(w.Wiersze.size(), 1u);
    q = {};
    q.Od = kDzis - 2;
    // Both end days belong to the range, so the entries of the day before yesterday and of
    // yesterday are found.
    q.Do = kDzis - 1;
    q.Narzedzie = 1;
    ZbierzTransakcje(q, w);
    EXPECT_EQ(w.Wiersze.size(), 2u);
    // With false the same query returns all four rows of the open accounts, so the filters are not
    // applied.
    ZbierzTransakcje(q, w, false);
    EXPECT_EQ(w.Wiersze.size(), 4u);

    EXPECT_EQ(pln->GetNajwiekszaKategoria(), 10);
    EXPECT_EQ(pln->GetNajwiekszeNarzedzie(), 1);
    // Size counts without regard to sign: 100 received outweighs 1 spent.
    EXPECT_EQ(usd->GetNajwiekszaKategoria(), 60);
    EXPECT_EQ(zamkniete->GetNajwiekszaKategoria(), 0);
    // Means of payment 0 is a real one, used by entries above, so "none" has to be -1. A closed
    // account reports nothing although it has an entry.
    EXPECT_EQ(zamkniete->GetNajwiekszeNarzedzie(), -1);

    pln->SetBiezaceSaldo(zl(10));
    usd->SetBiezaceSaldo(zl(1));
    zamkniete->SetBiezaceSaldo(zl(5000));
    // 10,00 zł plus 1 dollar at 3,91 zł; the 5000 on the closed account are left out.
    EXPECT_EQ(SumaSaldKont(), zl(13.91));
}

// ---- tables ---------------------------------------------------------------------------------------

TEST_F(GroszownikTest, Tables) {
    // Entries refer to a category by its index, so names must not move: an inserted row would give
    // old entries another category. Index 56 is a heading that separates spending from income.
    EXPECT_EQ(Kategorie[3], QStringLiteral("Alimenty"));
    EXPECT_EQ(Kategorie[45], QStringLiteral("Zywność"));
    EXPECT_EQ(Kategorie[46], QStringLiteral(" Własna kategoria wydatków 1"));
    EXPECT_EQ(Kategorie[56], QStringLiteral("- WPŁYWY - "));
    EXPECT_EQ(Kategorie[57], QStringLiteral("Alimenty otrzymane"));
    EXPECT_EQ(Kategorie[70], QStringLiteral("Zwrot podatku"));
    EXPECT_EQ(Kategorie[80], QStringLiteral(" Własna kategoria wpływów 10"));
    EXPECT_EQ(OpisyKategorii[45], QStringLiteral("wszelkie produkty żywnościowe"));
    // Starts at 1, so nothing is claimed about index 0.
    for (int i = 1; i < KategorieCount; ++i) {
        EXPECT_FALSE(Kategorie[i].isEmpty()) << i;
        EXPECT_FALSE(OpisyKategorii[i].isEmpty()) << i;
    }
    EXPECT_TRUE(KategoriaWGrupie(45, KategoriaWydatki));
    EXPECT_FALSE(KategoriaWGrupie(57, KategoriaWydatki));
    EXPECT_TRUE(KategoriaWGrupie(80, KategoriaWplywy));
    EXPECT_FALSE(KategoriaWGrupie(1, KategoriaWplywy));
    EXPECT_EQ(NazwaRodzajuKonta(8), QStringLiteral("program lojalnościowy"));
    // A number past the last kind gives an empty text and must not read beyond the table.
    EXPECT_EQ(NazwaRodzajuKonta(9), QString());
    EXPECT_EQ(NarzedziaPlatnosci[4], QStringLiteral("przelew"));
    EXPECT_EQ(SerwisInternetowy(0), QStringLiteral("konto nie powiązane z internetem"));
    EXPECT_EQ(SerwisInternetowy(3), QStringLiteral("<a href=\"https://bank3.example.pl/\">serwis internetowy banku nr 3</a>"));
    // A setting replaces the built-in address. Its ampersand and quotes have to be escaped, or
    // they would end the attribute in the link too early.
    WriteSettingString(QStringLiteral("Groszownik"), QStringLiteral("SerwisInternetowy3"), QStringLiteral("https://b.example.pl/?a=1&b=\"2\""));
    EXPECT_EQ(SerwisInternetowy(3),
              QStringLiteral("<a href=\"https://b.example.pl/?a=1&amp;b=&quot;2&quot;\">serwis internetowy banku nr 3</a>"));
}

// ---- the unit -------------------------------------------------------------------------------------

TEST_F(GroszownikTest, TheStartUpLoadsTheListsAndTheDictionaries) {
    const QString dane = env->dataDir();
    // The files are in code page 1250, so Polish letters have to be converted on reading. This one
    // is unsorted and has a name twice.
    writeFile(dane + QStringLiteral("sklepy.dat"), cp1250::encode(QStringLiteral("Żabka\r\nbiedronka\r\nŻabka\r\nAuchan\r\n")));
    writeFile(dane + QStringLiteral("bankomaty.dat"), cp1250::encode(QStringLiteral("Bankomat Rynek\r\n")));
    writeFile(dane + QStringLiteral("StaliKontrahenci.dat"), cp1250::encode(QStringLiteral("Elektrownia\r\n")));
    writeFile(dane + QStringLiteral("zakupy.dat"), cp1250::encode(QStringLiteral("chleb\r\nmasło\r\n")));
    writeFile(dane + QStringLiteral("Tytuły Asystenta Groszownika.dat"), cp1250::encode(QStringLiteral("czynsz\r\n")));
    QStringList splash;
    // A leftover from earlier work, which the start-up has to clear away.
    TempStrings().Add(QStringLiteral("stare"));
    InicjujGroszownik([&](const QString& t) { splash << t; });

    // The progress texts must come in this order, as they follow the stages of the start-up.
    EXPECT_EQ(splash, (QStringList{QStringLiteral("Przygotowuję bazy danych..."),
                                   QStringLiteral("Odczytuję podręczne słowniki danych..."),
                                   QStringLiteral("Przygotowuję program...")}));
    const TStringList* sklepy = SlownikGroszownika(tts_Groszownik_Sklepy);
    ASSERT_TRUE(sklepy);
    // Sorted without regard to case, with Ż after the other letters and the repeated name kept
    // once.
    EXPECT_EQ(sklepy->ToStringList(), (QStringList{QStringLiteral("Auchan"), QStringLiteral("biedronka"),
                                                   QStringLiteral("Żabka")}));
    EXPECT_EQ(SlownikGroszownika(tts_Groszownik_Zakupy)->Count(), 2);
    EXPECT_EQ(SlownikGroszownika(tts_Groszownik_TYtulyAsystenta)->Strings(0), QStringLiteral("czynsz"));
    EXPECT_EQ(SlownikGroszownika(tts_Groszownik_Bankomaty)->Count(), 1);
    EXPECT_EQ(SlownikGroszownika(tts_Groszownik_Stali_Kontrahenci)->Count(), 1);
    // A kind of list this unit does not look after gives null, unlike a known one whose file is
    // missing.
    EXPECT_EQ(SlownikGroszownika(tts_Tytuly_Platnosci_Podatkow), nullptr);
    EXPECT_EQ(PlikSlownikaGroszownika(tts_Groszownik_Zakupy), dane + QStringLiteral("zakupy.dat"));

    ASSERT_TRUE(Konta);
    EXPECT_EQ(Konta->Count(), 0);
    ASSERT_TRUE(PusteKonto);
    ASSERT_TRUE(DM_Groszownik);
    EXPECT_EQ(TempStrings().Count(), 0);
    // The missing typical accounts and limits were offered and made as empty lists.
    EXPECT_EQ(readFile(PlikTypowychKont()), Hex("00 00 00 00 00 00"));
    EXPECT_EQ(readFile(PlikLimitowGW()), Hex("00 00 00 00 00 00"));
    EXPECT_TRUE(PlikTypowychKont().endsWith(QStringLiteral("/typowe.dat")));
    EXPECT_TRUE(PlikLimitowGW().endsWith(QStringLiteral("/Limity GW.dat")));
    EXPECT_FALSE(PlikGroszownika.isEmpty());
    EXPECT_FALSE(PlikSzybkiegoStartu.isEmpty());

    // Freed by hand to check what remains. TearDown calls it again, so a second call has to find
    // nothing left to do.
    ZwolnijGroszownik();
    EXPECT_EQ(SlownikGroszownika(tts_Groszownik_Sklepy), nullptr);
    EXPECT_FALSE(Konta);
}

TEST_F(GroszownikTest, MissingDictionariesAreEmpty) {
    // If the start-up did ask something, this answer would refuse it, and the count at the end
    // would show the question.
    warnings.defaultAnswer = mrCancel;  // a first start asks nothing
    InicjujGroszownik();
    for (TDataFileKind k : {tts_Groszownik_Stali_Kontrahenci, tts_Groszownik_Sklepy, tts_Groszownik_Bankomaty,
                            tts_Groszownik_Zakupy, tts_Groszownik_TYtulyAsystenta}) {
        // A missing file still gives a list, an empty one, so callers can use it without a check
        // for null.
        ASSERT_TRUE(SlownikGroszownika(k)) << int(k);
        EXPECT_EQ(SlownikGroszownika(k)->Count(), 0);
    }
    EXPECT_TRUE(TypoweKonta);
    EXPECT_EQ(warnings.count(), 0);
}

}  // namespace
