// The currency table, the rates file and the currency list.
#include <gtest/gtest.h>

#include "GroszownikFixture.h"
#include "base/Cp1250.h"
#include "base/QmvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kUSD = 16;
constexpr int kJPY = 10;
constexpr int kEUR = 22;

class WalutyTest : public GroszownikTest {
protected:
    void rates(const QString& text) { writeFile(PlikKursowWalut(), cp1250::encode(text)); }
};

TEST_F(WalutyTest, TheBuiltInRatesConvertBothWays) {
    EXPECT_EQ(PrzeliczWalute(kUSD, 0, 100 * 10000), 3914900);          // 100 USD = 391,49 zł
    EXPECT_EQ(PrzeliczWalute(0, kUSD, 3914900), 100 * 10000);          // and back
    EXPECT_EQ(PrzeliczWalute(kJPY, 0, 10000 * 10000), 343 * 10000 + 2600);  // the rate is for 100 yen
    EXPECT_EQ(PrzeliczWalute(kUSD, kEUR, 100 * 10000), 937207);        // 391,49 zł ÷ 4,1772
    EXPECT_EQ(PrzeliczWalute(0, 0, 12345), 12345);
    EXPECT_EQ(PrzeliczWalute(-1, kUSD, 12345), 12345);
    EXPECT_EQ(PrzeliczWalute(kUSD, -1, 12345), 12345);
    // Ten-thousandths are rounded, halves to the even neighbour: 0,5 $ is 1,95745 zł and
    // 1,5 $ is 5,87235 zł.
    EXPECT_EQ(PrzeliczWalute(kUSD, 0, 5000), 19574);
    EXPECT_EQ(PrzeliczWalute(kUSD, 0, 15000), 58724);
    EXPECT_THROW(PrzeliczWalute(26, 0, 1), ERangeError);
    EXPECT_THROW(PrzeliczWalute(0, -2, 1), ERangeError);
    EXPECT_EQ(TabelaWalut[0].Symbol, QStringLiteral("zł"));
    EXPECT_EQ(TabelaWalut[25].Nazwa, QStringLiteral("szyling austriacki"));
}

TEST_F(WalutyTest, ARateOfZeroIsAnErrorNotADivision) {
    TabelaWalut[kUSD].Kurs = 0;
    try {
        PrzeliczWalute(0, kUSD, 10000);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nie można przeliczyć kwoty: brak kursu waluty dolar amerykański (USD)."));
    }
    EXPECT_THROW(PrzeliczWalute(kUSD, 0, 10000), EConvertError);
    EXPECT_EQ(PrzeliczWalute(kEUR, 0, 10000), 41772);
}

TEST_F(WalutyTest, TheRatesFileGivesCurrentAndPreviousRates) {
    // Section names with Polish letters in another case; a day section for the previous rates.
    rates(QStringLiteral("[aktualizacja]\r\nOstatnia=37200\r\nPrzedostatnia=37190\r\n"
                         "[DOLAR AMERYKAŃSKI]\r\n1usd=40000\r\n[jen japoński]\r\n100JPY=35000\r\n"
                         "[37190]\r\n1USD=39000\r\n100JPY=34000\r\n"));
    CzytajKursyWalut();
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(Ostatnia, 37200);
    EXPECT_EQ(Przedostatnia, 37190);
    EXPECT_EQ(TabelaWalut[kUSD].Kurs, 40000);  // 4 zł
    EXPECT_EQ(TabelaWalut[kUSD].PoprzedniKurs, 39000);
    EXPECT_EQ(TabelaWalut[kJPY].Kurs, 35000);
    EXPECT_EQ(TabelaWalut[kJPY].PoprzedniKurs, 34000);
    // A currency the file does not name keeps its rate and has no previous one.
    EXPECT_EQ(TabelaWalut[kEUR].Kurs, 41772);
    EXPECT_EQ(TabelaWalut[kEUR].PoprzedniKurs, 0);
    EXPECT_EQ(PrzeliczWalute(kUSD, 0, 100 * 10000), 400 * 10000);

    // The same day twice: no previous rates.
    rates(QStringLiteral("[Aktualizacja]\nOstatnia=37200\nPrzedostatnia=37200\n[37200]\n1USD=1\n"));
    CzytajKursyWalut();
    EXPECT_EQ(Przedostatnia, 0);
    EXPECT_EQ(TabelaWalut[kUSD].Kurs, 40000);
    EXPECT_EQ(TabelaWalut[kUSD].PoprzedniKurs, 0);
}

TEST_F(WalutyTest, AMissingFileKeepsTheRatesAndShowsNothing) {
    CzytajKursyWalut();
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(Ostatnia, 0);
    for (int i = 0; i < WalutyCount; ++i) {
        EXPECT_EQ(TabelaWalut[i].Kurs, WbudowanaTabelaWalut()[i].Kurs) << i;
        EXPECT_EQ(TabelaWalut[i].PoprzedniKurs, 0) << i;
    }
}

TEST_F(WalutyTest, ADamagedFileIsReportedAndTheOldRatesStay) {
    rates(QStringLiteral("[Aktualizacja]\nOstatnia=37000\nPrzedostatnia=36990\n[dolar amerykański]\n1USD=40000\n"
                         "[36990]\n1USD=39000\n"));
    CzytajKursyWalut();
    ASSERT_EQ(TabelaWalut[kUSD].Kurs, 40000);

    // Read before the damaged line, the dollar would change: it does not.
    const char* damaged[] = {"[euro europejskie]\n1EUR=4,20\n", "[euro europejskie]\n1EUR=0\n",
                             "[euro europejskie]\n1EUR=-41772\n", "[euro europejskie]\n1EUR=99999999999\n",
                             "[36995]\n1EUR=abc\n"};
    for (const char* bad : damaged) {
        warnings.clear();
        rates(QStringLiteral("[Aktualizacja]\nOstatnia=37100\nPrzedostatnia=36995\n[dolar amerykański]\n1USD=50000\n") +
              QString::fromUtf8(bad));
        CzytajKursyWalut();
        ASSERT_EQ(warnings.count(), 1) << bad;
        EXPECT_TRUE(warnings.lastText().startsWith(QStringLiteral("Nie udało się odczytać kursów walut!\r\n")));
        EXPECT_TRUE(warnings.lastText().contains(QStringLiteral("1EUR"))) << warnings.lastText().toStdString();
        EXPECT_TRUE(warnings.shown.back().information) << bad;  // told, not asked: OK alone
        EXPECT_EQ(TabelaWalut[kUSD].Kurs, 40000) << bad;
        EXPECT_EQ(TabelaWalut[kUSD].PoprzedniKurs, 39000) << bad;
        EXPECT_EQ(TabelaWalut[kEUR].Kurs, 41772) << bad;
        EXPECT_EQ(Ostatnia, 37000) << bad;
    }
}

// A rates file that cannot be read (here one whose every read fails) is reported with OK
// alone, and the rates stay.
TEST_F(WalutyTest, AnUnreadableRatesFileIsReportedWithOkAlone) {
    QDir().mkpath(QFileInfo(PlikKursowWalut()).absolutePath());
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), PlikKursowWalut()));
    CzytajKursyWalut();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.lastText().startsWith(QStringLiteral("Nie udało się odczytać kursów walut!\r\n")))
        << warnings.lastText().toStdString();
    EXPECT_TRUE(warnings.shown[0].information);
    EXPECT_EQ(TabelaWalut[kUSD].Kurs, WbudowanaTabelaWalut()[kUSD].Kurs);
}

TEST_F(WalutyTest, TheStartUpMakesTheCurrencyListAndReadsTheRates) {
    rates(QStringLiteral("[dolar amerykański]\n1USD=42000\n"));
    QStringList splash;
    InicjujWaluty([&](const QString& t) { splash << t; });
    EXPECT_EQ(splash, QStringList{QStringLiteral("Odczytuję kursy walut...")});
    ASSERT_TRUE(ListaWalut);
    EXPECT_EQ(TabelaWalut[kUSD].Kurs, 42000);
    // The list file never met before is made empty without a question.
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(readFile(PlikListyWalut()), Hex("00 00 00 00 00 00"));

    // A currency item is the generic item under its own id, written back byte for byte.
    const QByteArray plik = Hex("01 00 01 00 00 00  EE 0A") + QByteArray(22, '\0') + Hex("07 00 00 00") +
                            QByteArray(227, '\0');
    writeFile(PlikListyWalut(), plik);
    ZwolnijWaluty();
    InicjujWaluty();
    ASSERT_EQ(ListaWalut->Count(), 1);
    auto* w = ListaWalut->ItemAs<TWaluta>(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Numbers[0], 7);
    tQmvStream s;
    ListaWalut->Store(s);
    EXPECT_EQ(s.Bytes(), plik);
}

}  // namespace
