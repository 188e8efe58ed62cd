/*
 * Pins down how a connection is priced and how tariffs are stored, found and described. Pricing
 * walks from the start of a connection in units: the moment a unit begins selects the zone, the
 * zone gives its price and length, and the length gives the next moment, until the end is passed.
 * Most pricing tests fill a local tariff and need no data files. The file and search tests work on
 * the globals ListaTaryf and SciezkaTaryf, which the fixture closes before and after each test, so
 * they open the data themselves.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "TaryfyFixture.h"
#include "base/QmvError.h"
#include "controls/MiniHtml.h"

namespace {

// One row of the pricing table: a connection and the result expected for it. The cost is in
// 1/10000 zł, so 3000 is 0.30 zł.
struct Polaczenie {
    const char* opis;
    TDateTime start, koniec;
    int impulsy;
    TMoney koszt;
    // Time paid for, the sum of the lengths of the units charged. It is usually longer than the
    // connection, as the last unit is paid for whole.
    int64_t zaplaconeMs;
};

// Prices into a fresh result, so nothing from an earlier connection can leak into the next check.
// An error raised while pricing passes through to the caller.
TKosztPolaczenia wycen(const TTaryfaInternetowa& t, TDateTime start, TDateTime koniec) {
    TKosztPolaczenia k;
    ObliczKosztPolaczenia(t, k, start, koniec);
    return k;
}

// Turns a time in fractional days into an integer, so sums of units can be compared exactly.
int64_t ms(TDateTime czas) { return DateTimeToMSecs(czas); }

}  // namespace

// 2024-01-16 is a Tuesday, 2024-01-19 a Friday, 2024-01-20/21 a weekend; 1 May 2024 is a
// Wednesday holiday, 1 April 2024 Easter Monday; Christmas Eve is a holiday from 2025.
TEST_F(TaryfyTest, PricesConnectionsUnitByUnit) {
    TTaryfaInternetowa t;
    WzorcowaTaryfa(t);
    // Friday 23:50 to Saturday 0:10 as an example: night units at 23:50 and 23:56 cost 1500 each,
    // the next begins at 0:02 in the weekend night and costs 1000. That is 3 units, 4000, and 6 +
    // 6 + 12 minutes or 1440000 ms. The next would begin at 0:14, past the end.
    const Polaczenie tabela[] = {
        {"no length: one unit", Chwila(2024, 1, 16, 10, 0), Chwila(2024, 1, 16, 10, 0), 1, 3000, 180000},
        {"a unit beginning at the end is charged", Chwila(2024, 1, 16, 10, 0), Chwila(2024, 1, 16, 10, 3), 2,
         6000, 360000},
        {"a millisecond short of it is not", Chwila(2024, 1, 16, 10, 0), Chwila(2024, 1, 16, 10, 2, 59, 999), 1,
         3000, 180000},
        {"day into evening", Chwila(2024, 1, 16, 17, 58), Chwila(2024, 1, 16, 18, 5), 2, 6000, 540000},
        {"unit boundary on the zone border at the end", Chwila(2024, 1, 16, 17, 57), Chwila(2024, 1, 16, 18, 0),
         2, 6000, 540000},
        {"evening into night", Chwila(2024, 1, 16, 21, 55), Chwila(2024, 1, 16, 22, 10), 3, 6000, 1080000},
        {"seconds dropped: 21:59:59 is evening", Chwila(2024, 1, 16, 21, 59, 59), Chwila(2024, 1, 16, 21, 59, 59),
         1, 3000, 360000},
        {"07:59:59.999 is night", Chwila(2024, 1, 16, 7, 59, 59, 999), Chwila(2024, 1, 16, 8, 0), 1, 1500,
         360000},
        {"ten hours of day units, the last at the evening", Chwila(2024, 1, 16, 8, 0), Chwila(2024, 1, 16, 18, 0),
         201, 603000, 36360000},
        {"Saturday", Chwila(2024, 1, 20, 17, 58), Chwila(2024, 1, 20, 18, 5), 2, 4000, 720000},
        {"Sunday morning night zone", Chwila(2024, 1, 21, 7, 59), Chwila(2024, 1, 21, 8, 1), 1, 1000, 720000},
        {"holiday on a Wednesday", Chwila(2024, 5, 1, 17, 58), Chwila(2024, 5, 1, 18, 5), 2, 4000, 720000},
        {"Easter Monday", Chwila(2024, 4, 1, 12, 0), Chwila(2024, 4, 1, 12, 0), 1, 2000, 360000},
        {"Christmas Eve 2024 is a working day", Chwila(2024, 12, 24, 12, 0), Chwila(2024, 12, 24, 12, 0), 1, 3000,
         180000},
        {"Christmas Eve 2025 is a holiday", Chwila(2025, 12, 24, 12, 0), Chwila(2025, 12, 24, 12, 0), 1, 2000,
         360000},
        {"Friday night into Saturday", Chwila(2024, 1, 19, 23, 50), Chwila(2024, 1, 20, 0, 10), 3, 4000, 1440000},
        {"holiday night into a working day", Chwila(2024, 5, 1, 23, 55), Chwila(2024, 5, 2, 0, 10), 2, 2500,
         1080000},
        {"end before start: one unit", Chwila(2024, 1, 16, 10, 0), Chwila(2024, 1, 16, 9, 0), 1, 3000, 180000},
    };
    for (const Polaczenie& p : tabela) {
        // Adds the description of the row to a failure of any of the four checks below.
        SCOPED_TRACE(p.opis);
        const TKosztPolaczenia k = wycen(t, p.start, p.koniec);
        EXPECT_EQ(k.Impulsy, p.impulsy);
        EXPECT_EQ(k.Koszt, p.koszt);
        EXPECT_EQ(ms(k.CzasTaryfowy), p.zaplaconeMs);
        EXPECT_EQ(k.NazwaTaryfy, QStringLiteral("Wzorcowa"));
    }
}

TEST_F(TaryfyTest, UnitsAddUpInWholeMilliseconds) {
    TTaryfaInternetowa t;
    t.SetNazwa(QStringLiteral("X"));
    // Bounds 0 and 0 keep the zone open all day, so the unit length alone decides the count.
    UstawStrefe(t, PonPtDzien, 0, 0, 25000, 100);  // 2.5 s
    const TDateTime start = Chwila(2024, 1, 16, 10, 0);
    TKosztPolaczenia k = wycen(t, start, Chwila(2024, 1, 16, 10, 0, 10));
    EXPECT_EQ(k.Impulsy, 5);  // 0, 2.5, 5, 7.5 and 10 s
    EXPECT_EQ(ms(k.CzasTaryfowy), 12500);

    t.SetCoSekund(PonPtDzien, 1000);  // 0.1 s: floating sums would drift across the end
    k = wycen(t, start, Chwila(2024, 1, 16, 10, 1));
    // Units begin every 100 ms from 0 to 60000 ms, both ends included: 600 + 1. At 100 each the
    // cost comes to 60100, which happens to equal the milliseconds paid for.
    EXPECT_EQ(k.Impulsy, 601);
    EXPECT_EQ(k.Koszt, 60100);
    EXPECT_EQ(ms(k.CzasTaryfowy), 60100);
    // Exact equality holds because the total is summed in whole milliseconds and turned into days
    // once; adding up fractions of a day could miss it in the last bits.
    EXPECT_EQ(k.CzasTaryfowy, MSecsToDateTime(60100));
}

TEST_F(TaryfyTest, UnitLengthsRoundToTheMillisecond) {
    TTaryfaInternetowa t;
    // The stored number is in tenths of a millisecond and a half rounds up: 10004 gives 1000,
    // 10005 gives 1001. The small negative lengths -4 and -5 both come out as 0.
    const struct {
        int64_t sekundy10000;
        int64_t ms;
    } tabela[] = {{0, 0}, {4, 0}, {5, 1}, {10004, 1000}, {10005, 1001}, {19995, 2000},
                  {1800000, 180000}, {864000000, 86400000}, {-4, 0}, {-5, 0}};
    for (const auto& c : tabela) {
        t.SetCoSekund(SobNiedzNoc, c.sekundy10000);
        EXPECT_EQ(DlugoscImpulsuMs(t, SobNiedzNoc), c.ms) << c.sekundy10000;
    }
}

TEST_F(TaryfyTest, DayLongUnitsPriceNormally) {
    TTaryfaInternetowa t;
    t.SetNazwa(QStringLiteral("Doba"));
    // 900000000 is 90000 s, one hour more than a day, so a unit need not fit within a day.
    UstawStrefe(t, PonPtDzien, 0, 0, 900000000, 50000);  // 25 hours
    UstawStrefe(t, SobNiedzDzien, 0, 0, 864000000, 40000);  // 24 hours
    TKosztPolaczenia k = wycen(t, Chwila(2024, 1, 16, 10, 0), Chwila(2024, 1, 16, 12, 0));
    EXPECT_EQ(k.Impulsy, 1);
    // Two hours of talk are paid for as the full 25-hour unit, 90000000 ms.
    EXPECT_EQ(ms(k.CzasTaryfowy), 90000000);
    EXPECT_EQ(DlugoscImpulsu(t, Chwila(2024, 1, 16, 10, 0)), MSecsToDateTime(90000000));
    // Saturday 10:00 to Sunday 10:00: the second unit begins exactly at the end.
    k = wycen(t, Chwila(2024, 1, 20, 10, 0), Chwila(2024, 1, 21, 10, 0));
    EXPECT_EQ(k.Impulsy, 2);
    EXPECT_EQ(k.Koszt, 80000);
    // Two units of 24 hours, in a type where 1.0 is one day.
    EXPECT_EQ(k.CzasTaryfowy, 2.0);
}

TEST_F(TaryfyTest, NegativeUnitLengthIsAnErrorAndLeavesTheResult) {
    TTaryfaInternetowa t;
    WzorcowaTaryfa(t);
    // Minus one second, in the evening zone alone, so the error depends on whether the connection
    // gets there.
    t.SetCoSekund(PonPtWieczor, -10000);
    TKosztPolaczenia k;
    // Recognisable values from before the call: if the failing call wrote part of its result, the
    // comparison with przed would show it.
    k.Impulsy = 77;
    k.NazwaTaryfy = QStringLiteral("poprzednia");
    const TKosztPolaczenia przed = k;
    // Reached at the second unit.
    EXPECT_EQ(RaisedText([&] { ObliczKosztPolaczenia(t, k, Chwila(2024, 1, 16, 17, 58), Chwila(2024, 1, 16, 18, 5)); }),
              kRangeCheckError);
    // The first unit, 17:58 to 18:01, was priced without trouble before the evening zone raised
    // the error, yet not even its count may reach k.
    EXPECT_EQ(k, przed);
    EXPECT_EQ(RaisedText([&] { DlugoscImpulsu(t, Chwila(2024, 1, 16, 19, 0)); }), kRangeCheckError);
    // A connection that never reaches the zone is priced.
    EXPECT_EQ(wycen(t, Chwila(2024, 1, 16, 10, 0), Chwila(2024, 1, 16, 10, 6)).Impulsy, 3);
}

TEST_F(TaryfyTest, NoZoneOrNoLengthEndsTheLoop) {
    TTaryfaInternetowa t;
    t.SetNazwa(QStringLiteral("Tylko dzień"));
    // The one zone in use; the rest of the day and the whole weekend are left without a zone.
    UstawStrefe(t, PonPtDzien, 800, 1800, 1800000, 3000);
    // Outside every zone from the start: one unit, free, nothing paid.
    TKosztPolaczenia k = wycen(t, Chwila(2024, 1, 16, 19, 0), Chwila(2024, 1, 16, 20, 0));
    // A connection that begins outside the zones still reports one unit, though with no price and
    // no length.
    EXPECT_EQ(k.Impulsy, 1);
    EXPECT_EQ(k.Koszt, 0);
    EXPECT_EQ(k.CzasTaryfowy, 0.0);
    EXPECT_EQ(CenaImpulsu(t, Chwila(2024, 1, 16, 19, 0)), 0);
    EXPECT_EQ(DlugoscImpulsu(t, Chwila(2024, 1, 16, 19, 0)), 0.0);
    // The weekend day zone is not in use here, so Saturday has no zone at all.
    EXPECT_EQ(StrefaImpulsu(t, Chwila(2024, 1, 20, 12, 0)), -1);
    // Running out of the zones: the unit begun outside them is not charged.
    k = wycen(t, Chwila(2024, 1, 16, 17, 58), Chwila(2024, 1, 16, 18, 30));
    EXPECT_EQ(k.Impulsy, 1);
    EXPECT_EQ(k.Koszt, 3000);
    EXPECT_EQ(ms(k.CzasTaryfowy), 180000);
    // A zone of length 0 charges one unit whatever the length.
    t.SetCoSekund(PonPtDzien, 0);
    k = wycen(t, Chwila(2024, 1, 16, 9, 0), Chwila(2024, 1, 16, 17, 0));
    EXPECT_EQ(k.Impulsy, 1);
    EXPECT_EQ(k.Koszt, 3000);
    EXPECT_EQ(k.CzasTaryfowy, 0.0);
}

TEST_F(TaryfyTest, NightBeforeEveningBeforeDay) {
    TTaryfaInternetowa t;
    // Open at every moment, so the later zones can win only by being asked first. At 22:30 all
    // three working-day windows are open and the night is chosen.
    UstawStrefe(t, PonPtDzien, 0, 0, 1800000, 3000);      // whole day
    UstawStrefe(t, PonPtWieczor, 1700, 2300, 3600000, 2000);
    UstawStrefe(t, PonPtNoc, 2200, 800, 3600000, 1000);
    // Switched on, but with equal bounds other than 0, so the window never opens and Saturday noon
    // has no zone.
    UstawStrefe(t, SobNiedzDzien, 1200, 1200, 1800000, 5000);  // never
    const struct {
        TDateTime chwila;
        int strefa;
    } tabela[] = {
        {Chwila(2024, 1, 16, 12, 0), PonPtDzien},  {Chwila(2024, 1, 16, 17, 0), PonPtWieczor},
        {Chwila(2024, 1, 16, 22, 30), PonPtNoc},   {Chwila(2024, 1, 16, 23, 0), PonPtNoc},
        {Chwila(2024, 1, 16, 7, 59), PonPtNoc},    {Chwila(2024, 1, 16, 8, 0), PonPtDzien},
        {Chwila(2024, 1, 20, 12, 0), -1},
    };
    for (const auto& c : tabela) EXPECT_EQ(StrefaImpulsu(t, c.chwila), c.strefa) << c.chwila;
    // Price and length must come from the same zone: at 22:30 both are those of the night, 1000
    // and 6 minutes, though the evening window is open as well.
    EXPECT_EQ(CenaImpulsu(t, Chwila(2024, 1, 16, 22, 30)), 1000);
    EXPECT_EQ(DlugoscImpulsu(t, Chwila(2024, 1, 16, 22, 30)), MSecsToDateTime(360000));
}

TEST_F(TaryfyTest, WindowTest) {
    // The date is fixed because the window looks at the time of day alone.
    const auto godz = [](int h, int m, int s = 0) { return EncodeDate(2024, 1, 16) + EncodeTime(h, m, s, 0); };
    // The start belongs to the window and the end does not. A start later than the end runs
    // through midnight: 1800 to 800 holds 18:00 and 7:59:59, but neither 8:00 nor 12:00. An end of
    // 0 means midnight, 0 to 0 the whole day, and other equal bounds never open.
    const struct {
        int od, do_;
        TDateTime chwila;
        bool wynik;
    } tabela[] = {
        {0, 0, godz(0, 0), true},          {0, 0, godz(23, 59, 59), true},
        {800, 1800, godz(7, 59, 59), false}, {800, 1800, godz(8, 0), true},
        {800, 1800, godz(17, 59, 59), true}, {800, 1800, godz(18, 0), false},
        {1800, 800, godz(18, 0), true},    {1800, 800, godz(7, 59, 59), true},
        {1800, 800, godz(8, 0), false},    {1800, 800, godz(12, 0), false},
        {2200, 0, godz(22, 0), true},      {2200, 0, godz(23, 59, 59), true},
        {2200, 0, godz(0, 0), false},      {0, 1200, godz(0, 0), true},
        {1200, 1200, godz(12, 0), false},  {1200, 1200, godz(11, 0), false},
    };
    for (const auto& c : tabela)
        EXPECT_EQ(CzasWOknie(int64_t(c.od) * 10000, int64_t(c.do_) * 10000, c.chwila), c.wynik)
            << c.od << "-" << c.do_ << " at " << FormatDateTime("hh:nn:ss", c.chwila).toStdString();
    // Bounds between whole minutes compare as the stored numbers do: 8:00.5 starts at 8:01.
    EXPECT_FALSE(CzasWOknie(8005000, 18000000, godz(8, 0)));
    EXPECT_TRUE(CzasWOknie(8005000, 18000000, godz(8, 1)));

    // The special flat rate follows the same rules: 22:00 to 6:00 holds 23:00 through midnight,
    // while 6:00 is already outside.
    TTaryfaInternetowa t;
    t.SetRyczaltSpecjalnyOd(22000000);  // 22:00
    t.SetRyczaltSpecjalnyDo(6000000);   // 6:00
    EXPECT_TRUE(WOknieRyczaltuSpecjalnego(t, godz(23, 0)));
    EXPECT_FALSE(WOknieRyczaltuSpecjalnego(t, godz(6, 0)));
}

TEST_F(TaryfyTest, SlotsAreTheFileFormat) {
    TTaryfaInternetowa t;
    t.SetNazwa(QStringLiteral("N"));
    t.SetOpis(QStringLiteral("O"));
    t.SetRyczaltStandardowyMinut(60);
    t.SetRyczaltSpecjalnyMinut(30);
    t.SetRyczaltStandardowyCena(250000);
    t.SetRyczaltSpecjalnyCena(120000);
    t.SetRyczaltStandardowy(true);
    t.SetRyczaltSpecjalny(true);
    t.SetRyczaltStandardowyPowtarzany(true);
    t.SetRyczaltSpecjalnyOd(22000000);
    t.SetRyczaltSpecjalnyDo(6000000);
    // A separate hundred for each setter and the zone number in the last digit: a value landing in
    // the wrong slot shows both whose it is and of which zone.
    for (int k = 0; k < LiczbaStref; ++k) {
        t.SetStrefaWlaczona(k, true);
        t.SetCoSekund(k, 100 + k);
        t.SetCena(k, 200 + k);
        t.SetOd(k, 300 + k);
        t.SetDo(k, 400 + k);
        t.SetZaZainicjowanie(k, 500 + k);
    }
    EXPECT_EQ(t.Texts[0], QStringLiteral("N"));
    EXPECT_EQ(t.Texts[1], QStringLiteral("O"));
    EXPECT_EQ(t.Numbers[0], 60);
    EXPECT_EQ(t.Numbers[1], 30);
    EXPECT_EQ(t.Amounts[0], 250000);
    EXPECT_EQ(t.Amounts[1], 120000);
    EXPECT_EQ(t.Flags[0], 0);
    // The sum tells that all three switches are set, whichever slot each has; the file test below
    // fixes the place of RyczaltSpecjalny.
    EXPECT_EQ(t.Flags[1] + t.Flags[2] + t.Flags[3], 3);
    EXPECT_EQ(t.MegaAmounts[101], 22000000);
    EXPECT_EQ(t.MegaAmounts[102], 6000000);
    // For zone k the unit length, price and start lie at 3k, 3k + 1 and 3k + 2, the end at 22 + 3k
    // and the set-up fee at 42 + 3k. For zone 2 that is 6, 7, 8, 28 and 48. The zeros are checked
    // as well, so a setter may not touch the slots in between.
    const int64_t oczekiwane[] = {100, 200, 300, 101, 201, 301, 102, 202, 302, 103, 203, 303, 104, 204, 304,
                                  105, 205, 305, 0, 0, 0, 0, 400, 0, 0, 401, 0, 0, 402, 0, 0, 403, 0, 0, 404,
                                  0, 0, 405, 0, 0, 0, 0, 500, 0, 0, 501, 0, 0, 502, 0, 0, 503, 0, 0, 504, 0, 0,
                                  505};
    for (int i = 0; i < int(std::size(oczekiwane)); ++i) EXPECT_EQ(t.MegaAmounts[i], oczekiwane[i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.MegaFlags[i], 1);
    EXPECT_EQ(t.MegaFlags[6], 0);
    // The nearest indexes outside 0 to 5, one on either side, must raise an error and not reach a
    // neighbouring slot.
    EXPECT_EQ(RaisedText([&] { t.Cena(6); }), kRangeCheckError);
    EXPECT_EQ(RaisedText([&] { t.SetStrefaWlaczona(-1, true); }), kRangeCheckError);
}

namespace {

// A stored mega item whose first text holds the bytes of name, and the given patches:
// (offset, bytes) with offsets counted behind the first text.
QByteArray megaItem(const QByteArray& name, std::initializer_list<std::pair<int, QByteArray>> patches) {
    // Everything behind the first text, zero unless patched. An empty first text would take 2
    // bytes, so offset 2 is byte 0 here, hence the subtraction below. Each patch replaces as many
    // bytes as it brings, so later offsets do not shift.
    QByteArray b(6024, '\0');
    for (const auto& [offset, bytes] : patches) b.replace(offset - 2, bytes.size(), bytes);
    // The length in front is fixed at 1, so name must be exactly one byte long.
    return Hex("01 00") + name + b;
}

// Offsets in a stored mega item with empty texts.
constexpr int kNumbers = 22;
// Each offset is the one before it plus the size of the block between, so a change to one block
// moves all that follow.
constexpr int kAmounts = kNumbers + 44;
constexpr int kFlags = kAmounts + 88;
constexpr int kMegaAmounts = kFlags + 11 + 88 + 502 + 1004;
constexpr int kMegaFlags = kMegaAmounts + 2008;

// Where two byte strings first differ (-1 when equal), to keep failures readable.
int firstDifference(const QByteArray& a, const QByteArray& b) {
    // Compares the common part first. If one string is the beginning of the other, the shorter
    // length is returned: "AB" and "ABC" differ at 2.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

}  // namespace

TEST_F(TaryfyTest, TariffListFileIsByteExact) {
    OtworzDaneKosztomierza();
    ASSERT_TRUE(ListaTaryf);
    EXPECT_EQ(SciezkaTaryf, env->dataDir() + QStringLiteral("Taryfy Internetowe.dat"));
    EXPECT_EQ(warnings.count(), 0);  // the missing file is made at the first start, unasked
    ASSERT_TRUE(QFile::exists(SciezkaTaryf));
    EXPECT_EQ(readFile(SciezkaTaryf), Hex("00 00 00 00 00 00"));

    auto* t = new TTaryfaInternetowa;
    // One letter outside ASCII checks the encoding as well: it is a single byte in Windows-1250,
    // as megaItem requires, where UTF-8 would need two.
    t->SetNazwa(QStringLiteral("Ł"));
    t->SetRyczaltSpecjalny(true);
    UstawStrefe(*t, PonPtNoc, 2200, 800, 1800000, 3000);
    ListaTaryf->Add(t);
    ZapiszWszystko();
    EXPECT_EQ(warnings.count(), 0);

    // Amounts are 8 bytes, lowest byte first: the unit of 1800000 is 0x1B7740, stored as 40 77 1B
    // and five zeros. Slots 6, 7, 8 and 28 are those of zone 2.
    const QByteArray item = megaItem(Hex("A3"),  // Nazwa "Ł" in Windows-1250
                                     {
                                         {kFlags + 2, Hex("01")},  // RyczaltSpecjalny
                                         {kMegaAmounts + 8 * 6, Hex("40 77 1B 00 00 00 00 00")},   // CoSekund[2] 180 s
                                         {kMegaAmounts + 8 * 7, Hex("B8 0B 00 00 00 00 00 00")},   // Cena[2] 0,30 zł
                                         {kMegaAmounts + 8 * 8, Hex("80 B1 4F 01 00 00 00 00")},   // Od[2] 22:00
                                         {kMegaAmounts + 8 * 28, Hex("00 12 7A 00 00 00 00 00")},  // Do[2] 8:00
                                         {kMegaFlags + 2, Hex("01")},  // StrefaWlaczona[2]
                                     });
    // -1 means that the files are equal; any other number in a failure is the offset at which to
    // look.
    EXPECT_EQ(firstDifference(readFile(SciezkaTaryf), Hex("01 00 01 00 00 00 EA 02") + item), -1);

    // Read back.
    ZamknijDaneKosztomierza();
    // The list is built again from the file, so t no longer stands for an entry in it and the
    // tariff has to be fetched anew.
    OtworzDaneKosztomierza();
    ASSERT_EQ(ListaTaryf->Count(), 1);
    auto* w = ListaTaryf->ItemAs<TTaryfaInternetowa>(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Nazwa(), QStringLiteral("Ł"));
    EXPECT_EQ(w->Do(PonPtNoc), 8000000);
    EXPECT_EQ(StrefaImpulsu(*w, Chwila(2024, 1, 16, 23, 0)), PonPtNoc);
}

TEST_F(TaryfyTest, FailedSaveIsTold) {
    OtworzDaneKosztomierza();
    ListaTaryf->Add(new TTaryfaInternetowa);
    // Two levels of folders that do not exist, so the save cannot succeed unless the user agrees
    // to have them made or to save elsewhere.
    SciezkaTaryf = env->dataDir() + QStringLiteral("brak/brak/Taryfy Internetowe.dat");
    warnings.clear();
    // Answers are used up in the order queued, so these two lines must match the order in which
    // saving asks its questions.
    warnings.answerNo();  // no folder made
    warnings.answerNo();  // nor saved in the program's folder
    ZapiszWszystko();
    // Told once, by the list, naming the file and why.
    ASSERT_EQ(warnings.count(), 3);
    EXPECT_TRUE(warnings.lastText().contains(QStringLiteral("Nie mogę zapisać pliku %1: folder %2 nie istnieje.")
                                                 .arg(SciezkaTaryf, env->dataDir() + QStringLiteral("brak/brak"))));
}

TEST_F(TaryfyTest, FindsTheLastTariffOfTheNameInAnyCase) {
    OtworzDaneKosztomierza();
    EXPECT_EQ(ZnajdzTaryfe(QStringLiteral("x")), nullptr);
    // Returns the pointer, since the checks below must tell apart two tariffs whose names differ
    // in case alone.
    auto dodaj = [](const char* nazwa) {
        auto* t = new TTaryfaInternetowa;
        t->SetNazwa(QString::fromUtf8(nazwa));
        ListaTaryf->Add(t);
        return t;
    };
    dodaj("Łódź nocna");
    auto* a2 = dodaj("łÓDŹ NOCNA");
    auto* b = dodaj("Dialog");
    // Both entries match and the later one is returned. The match also needs case folding for
    // Polish letters, not just for ASCII.
    EXPECT_EQ(ZnajdzTaryfe(QStringLiteral("ŁÓDŹ NOCNA")), a2);
    EXPECT_EQ(ZnajdzTaryfe(QStringLiteral("dialog")), b);
    EXPECT_EQ(ZnajdzTaryfe(QStringLiteral("Dialog ")), nullptr);
    // An empty name gets no special treatment: it finds nothing now and finds the nameless tariff
    // once there is one.
    EXPECT_EQ(ZnajdzTaryfe(QString()), nullptr);
    auto* pusta = dodaj("");
    EXPECT_EQ(ZnajdzTaryfe(QString()), pusta);
    // Added last, so a search for the last match has to step over it before it gets to "Dialog".
    ListaTaryf->Add(nullptr);  // empty entries are passed over
    EXPECT_EQ(ZnajdzTaryfe(QStringLiteral("dialog")), b);
}

TEST_F(TaryfyTest, DescriptionTextsAndIcons) {
    TTaryfaInternetowa t;
    WzorcowaTaryfa(t, QStringLiteral("Dialog TP SA nocna"));
    // Shown as "plus 0,50 zł" at the end of the line of that zone; zones without a fee get no such
    // ending.
    t.SetZaZainicjowanie(PonPtDzien, 5000);
    t.SetZaZainicjowanie(SobNiedzWieczor, 7000);  // zone off: not shown
    EXPECT_EQ(OpisTaryfy(t, true),
              QStringLiteral("<IMG src=\"idx:2\"> <IMG src=\"idx:0\"> <b>Dialog TP SA nocna</b>"
                             "<br>pon-pt od 8:00 do 18:00 - 0,30 zł za 3 min. plus 0,50 zł"
                             "<br>pon-pt od 18:00 do 22:00 - 0,30 zł za 6 min."
                             "<br>pon-pt od 22:00 do 8:00 - 0,15 zł za 6 min."
                             "<br>weekend od 8:00 do 22:00 - 0,20 zł za 6 min."
                             "<br>weekend od 22:00 do 8:00 - 0,10 zł za 12 min."));
    // An operator missing from the name must not leave its separating blank behind, here Netia
    // between the icons 2 and 0.
    EXPECT_FALSE(OpisTaryfy(t, true).contains(QStringLiteral("  ")));
    EXPECT_EQ(OpisTaryfy(t, false), QStringLiteral("<IMG src=\"idx:2\"> <IMG src=\"idx:0\"> Dialog TP SA nocna"));

    TTaryfaInternetowa c;
    c.SetNazwa(QStringLiteral("netia tpsa DIALOG"));
    // 2.5 s is shown as 2 sek. and the 90.5 s of the next zone as 1 min. 30 sek.; the half second
    // appears in neither text, though pricing does count it.
    UstawStrefe(c, PonPtDzien, 0, 0, 25000, 100);
    UstawStrefe(c, SobNiedzDzien, 730, 2215, 905000, 12345);
    // Icons follow their index from high to low, not the order of the names: "netia tpsa DIALOG"
    // gives 2, 1, 0.
    EXPECT_EQ(OpisTaryfy(c, true), QStringLiteral("<IMG src=\"idx:2\"> <IMG src=\"idx:1\"> <IMG src=\"idx:0\"> "
                                                  "<b>netia tpsa DIALOG</b>"
                                                  "<br>pon-pt całą dobę - 0,01 zł za 2 sek."
                                                  "<br>weekend od 7:30 do 22:15 - 1,23 zł za 1 min. 30 sek."));
    c.SetNazwa(QStringLiteral("Inna"));
    // With no known operator in the name there is no icon and no blank in front.
    EXPECT_EQ(OpisTaryfy(c, false), QStringLiteral("Inna"));

    // A name is text from the tariffs file: it never becomes a link, a picture or a tag.
    c.SetNazwa(QStringLiteral("<a href=\"file:///etc/passwd\">Netia</a> & <IMG src=\"idx:9\">"));
    for (bool strefy : {false, true}) {
        // Parsed by the same kind of reader that displays it, so the check is on what the text
        // turns into and not on how it was escaped.
        const minihtml::HtmlDocument d = minihtml::HtmlDocument::parse(OpisTaryfy(c, strefy));
        EXPECT_TRUE(d.anchors.isEmpty());
        ASSERT_EQ(d.images.size(), 1u);  // the operator's icon alone
        // The icon comes from the word "Netia" inside the name; the picture 9 written into the
        // name must stay text.
        EXPECT_EQ(d.images[0].index, 1);
        // The name has to read back letter for letter, with its angle brackets and ampersand.
        EXPECT_TRUE(d.visibleText().contains(c.Nazwa())) << d.visibleText().toStdString();
    }

    // One operator is returned even when a name holds two: "tpsa netia" gives 0, while its
    // description would carry both icons. Case does not matter, but spelling does: "tp-sa" is no
    // operator and gives -1, as does an empty name.
    const struct {
        const char* nazwa;
        int op;
    } operatorzy[] = {{"TPSA", 0}, {"tp sa", 0}, {"tpsa netia", 0}, {"NETIA dialog", 1},
                      {"dialog", 2}, {"tp-sa", -1}, {"", -1}};
    for (const auto& o : operatorzy) EXPECT_EQ(OperatorTaryfy(QString::fromUtf8(o.nazwa)), o.op) << o.nazwa;
}
