/*
 * Holds the exchange rates in memory, refreshes them from the rates file and converts amounts by
 * going through the złoty. Start-up registers the item class, loads the list and then lays the
 * file's rates over those in the table; shutdown frees the list and restores the built-in rates.
 * Conversion reads only the table, not the list, so it also works before start-up. The table and
 * the two update days are globals without a lock, so a refresh must not overlap a conversion on
 * another thread.
 */
#include "finance/waluty.h"

#include <limits>

#include "base/DsystemShell.h"
#include "base/QmvError.h"
#include "base/QmvIni.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "finance/GroszownikLog.h"

namespace groszownik {

QMV_IMPLEMENT_CLASS(TWaluta, tQmvGenericItem)

namespace {

// Texts of the start-up.
constexpr QStringView TekstOdczytujeKursy = u"Odczytuję kursy walut...";
constexpr QStringView TekstBladKursow = u"Nie udało się odczytać kursów walut!";

// A row's position is its currency index, so reordering rows would change what stored records
// mean. Changing a name or symbol also changes where the rate is looked up in the file. Too few
// rows still compile: the remainder get unit 0 and rate 0, which PrzeliczWalute refuses.
std::array<TStaraWaluta, WalutyCount> wbudowana() {
    struct Wiersz {
        const char16_t* nazwa;
        int32_t jednostka;
        const char16_t* symbol;
        TMoney kurs;
    };
    static const Wiersz wiersze[WalutyCount] = {
        {u"złoty polski (PLN)", 1, u"zł", 10000},     {u"frank belgijski", 100, u"BEF", 103468},
        {u"korona czeska", 1, u"CZK", 1150},          {u"korona duńska", 1, u"DKK", 5617},
        {u"korona fińska", 1, u"FIM", 7026},          {u"frank francuski", 1, u"FRF", 6368},
        {u"drachma grecka", 100, u"GRD", 12770},      {u"peso hiszpańskie", 100, u"ESP", 25086},
        {u"gulden holenderski", 1, u"NLG", 18955},    {u"funt irlandzki", 1, u"IEP", 53039},
        {u"jen japoński", 100, u"JPY", 34326},        {u"dolar kanadyjski", 1, u"CAD", 26370},
        {u"frank luksemburski", 100, u"LUF", 103468}, {u"korona norweska", 1, u"NOK", 5057},
        {u"escudo portugalskie", 100, u"PTE", 20819}, {u"marka niemiecka", 1, u"DEM", 21358},
        {u"dolar amerykański", 1, u"USD", 39149},     {u"frank szwajcarski", 1, u"CHF", 26084},
        {u"korona szwedzka", 1, u"SEK", 4751},        {u"forint węgierski", 1, u"HUF", 165},
        {u"funt brytyjski", 1, u"GBP", 63133},        {u"lir włoski", 100, u"ITL", 2156},
        {u"euro europejskie", 1, u"EUR", 41772},      {u"SDR rozliczeniowy", 1, u"XDR", 53386},
        {u"dolar australijski", 1, u"AUD", 20000},    {u"szyling austriacki", 1, u"ATS", 2000},
    };
    std::array<TStaraWaluta, WalutyCount> t;
    for (int i = 0; i < WalutyCount; ++i)
        t[i] = {QString::fromUtf16(wiersze[i].nazwa), wiersze[i].jednostka, QString::fromUtf16(wiersze[i].symbol),
                wiersze[i].kurs, 0};
    return t;
}

// The key of a currency in the rates file: units and symbol run together ("1USD", "100JPY").
QString kluczKursu(const TStaraWaluta& w) { return QString::number(w.Jednostka) + w.Symbol; }

// A rate of the rates file: a whole number (rate × 10000) above min; what is missing or empty
// gives def. Anything else is a damaged file.
TMoney kursZPliku(const TQmvIniFile& ini, const QString& sekcja, const QString& klucz, TMoney def, TMoney min) {
    const QString tekst = ini.ReadString(sekcja, klucz, QString());
    if (tekst.isEmpty()) return def;
    int v = 0;
    // A current rate is read with min 1, because it later serves as a divisor; a previous rate is
    // read with min 0, so "0" is accepted there but throws for a current one.
    if (!TryStrToInt(tekst, v) || v < min)
        throw EConvertError(QStringLiteral("Niewłaściwy kurs w sekcji [%1]: %2=%3").arg(sekcja, klucz, tekst));
    return v;
}

// Lets -1 through, so the caller must deal with it before indexing the table.
void sprawdzIndeks(int i) {
    if (i < -1 || i >= WalutyCount) throw ERangeError(kRangeCheckError);
}

}  // namespace

const std::array<TStaraWaluta, WalutyCount>& WbudowanaTabelaWalut() {
    // Built on first use, so the initialiser of TabelaWalut gets a complete table whatever the
    // order of static initialisation.
    static const std::array<TStaraWaluta, WalutyCount> t = wbudowana();
    return t;
}

std::array<TStaraWaluta, WalutyCount> TabelaWalut = WbudowanaTabelaWalut();
int32_t Ostatnia = 0;
int32_t Przedostatnia = 0;
std::unique_ptr<tQmvList> ListaWalut;

namespace {

QString plikListyWalut;

}  // namespace

QString PlikListyWalut() { return plikListyWalut; }

QString PlikKursowWalut() { return KatalogDanych() + QStringLiteral("gw_kursy.dat"); }

void CzytajKursyWalut() {
    TQmvIniFile ini;
    try {
        ini.LoadFromFile(PlikKursowWalut());
    } catch (const std::exception& e) {
        // Only the days are reset here; the table keeps its rates.
        Ostatnia = Przedostatnia = 0;
        ShowInformation(TekstBladKursow.toString() + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return;
    }
    const QString aktualizacja = QStringLiteral("Aktualizacja");
    int32_t ostatnia = ini.ReadInteger(aktualizacja, QStringLiteral("Ostatnia"), 0);
    int32_t przedostatnia = ini.ReadInteger(aktualizacja, QStringLiteral("Przedostatnia"), 0);
    // Equal days leave no separate earlier update; the 0 makes the loop clear PoprzedniKurs
    // instead of reading a section for that day.
    if (ostatnia == przedostatnia) przedostatnia = 0;

    // Read into a copy: a damaged file changes nothing.
    std::array<TStaraWaluta, WalutyCount> nowa = TabelaWalut;
    try {
        for (int i = 1; i < WalutyCount; ++i) {
            TStaraWaluta& w = nowa[i];
            const QString klucz = kluczKursu(w);
            // The fallback is the rate already in the table, so a currency absent from the file
            // keeps its value across repeated reads.
            w.Kurs = kursZPliku(ini, w.Nazwa, klucz, w.Kurs, 1);
            w.PoprzedniKurs =
                przedostatnia != 0 ? kursZPliku(ini, QString::number(przedostatnia), klucz, 0, 0) : 0;
        }
    } catch (const std::exception& e) {
        ShowInformation(TekstBladKursow.toString() + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return;
    }
    // Table and days are assigned only after every rate has passed, so they change together.
    TabelaWalut = nowa;
    Ostatnia = ostatnia;
    Przedostatnia = przedostatnia;
}

// Division truncates toward zero, so a negative remainder is first turned into a floor, and one
// rounding rule then serves both signs. For -5 / 2, q = -2 and r = -1 become q = -3 and r = 1;
// that is a tie and -3 is odd, so q rises to -2.
TMoney IlorazPieniezny(__int128 num, __int128 den) {
    if (den == 0) throw ERangeError(kRangeCheckError);
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) {
        r += den;
        --q;  // q is now the floor
    }
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
    if (q > std::numeric_limits<TMoney>::max() || q < std::numeric_limits<TMoney>::min())
        throw ERangeError(kRangeCheckError);
    return TMoney(q);
}

// Each step rounds, so going between two foreign currencies rounds twice. With the built-in rates,
// 100 yen is 1000000 × 34326 ÷ 1000000 = 34326 (3.4326 zł), then 34326 × 10000 ÷ 39149 gives 8768,
// or 0.8768 dollars. The products are 128-bit because they can exceed 64 bits before the division.
TMoney PrzeliczWalute(int From, int To, TMoney Amount) {
    sprawdzIndeks(From);
    sprawdzIndeks(To);
    if (From == -1 || To == -1) return Amount;
    // Returns a copy, since auto drops the reference; the const references below keep that copy
    // alive to the end of their blocks.
    const auto kurs = [](int i) {
        const TStaraWaluta& w = TabelaWalut[i];
        if (w.Kurs <= 0 || w.Jednostka <= 0)
            throw EConvertError(
                QStringLiteral("Nie można przeliczyć kwoty: brak kursu waluty %1 (%2).").arg(w.Nazwa, w.Symbol));
        return w;
    };
    TMoney amount = Amount;
    if (From != 0) {
        const TStaraWaluta& w = kurs(From);
        // amount × (Kurs / 10000) ÷ Jednostka, in units of 1/10,000.
        amount = IlorazPieniezny(__int128(amount) * w.Kurs, __int128(JednostekNaZloty) * w.Jednostka);
    }
    if (To != 0) {
        const TStaraWaluta& w = kurs(To);
        amount = IlorazPieniezny(__int128(amount) * w.Jednostka * JednostekNaZloty, w.Kurs);
    }
    return amount;
}

void RegisterWalutyTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TWaluta);
    if (done && done->ClassRef == &TWaluta::StaticClass()) return;
    RegisterType<TWaluta>(qmvid::TWaluta);
}

void InicjujWaluty(const std::function<void(const QString&)>& splashText) {
    if (splashText) splashText(TekstOdczytujeKursy.toString());
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterWalutyTypes();
    ListaWalut = CreateFromFile<tQmvList>(ttsKursyWalut, plikListyWalut);
    CzytajKursyWalut();
}

void ZwolnijWaluty() {
    ListaWalut.reset();
    plikListyWalut.clear();
    // Reads fall back on the table, so without this reset old rates would survive into the next
    // start-up.
    TabelaWalut = WbudowanaTabelaWalut();
    Ostatnia = Przedostatnia = 0;
}

}  // namespace groszownik
