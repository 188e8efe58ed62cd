#include "costmeter/TaryfyInternetowe.h"

#include <algorithm>
#include <limits>

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvError.h"
#include "base/SysFormat.h"
#include "costmeter/dm_kosztomat.h"

namespace kosztomierz {

QMV_IMPLEMENT_CLASS(TTaryfaInternetowa, tQmvMegaItem)

int TTaryfaInternetowa::strefa(int k) {
    if (k < 0 || k >= LiczbaStref) throw ERangeError(kRangeCheckError);
    return k;
}

namespace {

constexpr int64_t kMsNaGodzine = 3600000;
constexpr int64_t kMsNaMinute = 60000;
constexpr int kMinutDoby = 1440;

// An instant in milliseconds split as the date-time type has it: the whole day and the
// milliseconds of the time of day.
void rozloz(int64_t ms, int64_t& dzien, int64_t& czasDnia) {
    if (ms >= 0) {
        dzien = ms / MSecsPerDay;
        czasDnia = ms % MSecsPerDay;
    } else {
        dzien = -(-ms / MSecsPerDay);
        czasDnia = -ms % MSecsPerDay;
    }
}

int ggmm(int64_t czasDnia) {
    return int(czasDnia / kMsNaGodzine * 100 + czasDnia / kMsNaMinute % 60);
}

// A unit length, seconds x 10000, in whole milliseconds (halves up); negative stays negative.
int64_t msDlugosci(int64_t raw) {
    int64_t q = raw / 10;
    int64_t r = raw % 10;
    if (r < 0) {
        --q;
        r += 10;
    }
    return q + (r >= 5 ? 1 : 0);
}

int strefaW(const TTaryfaInternetowa& t, bool roboczy, int godzina) {
    const int noc = roboczy ? PonPtNoc : SobNiedzNoc;
    for (int k = noc; k > noc - 3; --k)
        if (t.StrefaWlaczona(k) && CzasWOknieGGMM(t.Od(k), t.Do(k), godzina)) return k;
    return -1;
}

// The first minute of the day at which a time of day (HHMM, seconds dropped) reaches a window
// bound; 0 when it never changes within the day.
int minutaGranicy(int64_t granica) {
    if (granica <= 0) return 0;
    int64_t g = granica / JednostekNaZloty + (granica % JednostekNaZloty != 0 ? 1 : 0);
    int64_t godzina = g / 100;
    int64_t minuta = g % 100;
    if (minuta >= 60) {
        ++godzina;
        minuta = 0;
    }
    return godzina >= 24 ? 0 : int(godzina * 60 + minuta);
}

bool zawiera(const QString& nazwa, const char16_t* co) {
    return nazwa.contains(QStringView(co), Qt::CaseInsensitive);
}

}  // namespace

namespace wycena {

// What pricing reads of a tariff, and the stretches of the day between the minutes where a
// zone window opens or closes: inside one stretch each kind of day keeps its zone.
struct TStrefyDoby {
    static constexpr int MaxOdcinkow = 2 * LiczbaStref + 1;

    bool wlaczona[LiczbaStref] = {};
    int64_t od[LiczbaStref] = {};
    int64_t do_[LiczbaStref] = {};
    int64_t coSekund[LiczbaStref] = {};
    TMoney cena[LiczbaStref] = {};
    int64_t dlugosc[LiczbaStref] = {};  // ms; negative is an error once a unit needs it

    int odcinkow = 0;
    int poczatek[MaxOdcinkow + 1] = {};  // minute each stretch begins; [odcinkow] is 1440
    int8_t strefa[2][MaxOdcinkow] = {};  // [working day][stretch], -1 for none

    explicit TStrefyDoby(const TTaryfaInternetowa& t) {
        int granice[MaxOdcinkow + 1];
        int n = 0;
        granice[n++] = 0;
        for (int k = 0; k < LiczbaStref; ++k) {
            wlaczona[k] = t.StrefaWlaczona(k);
            od[k] = t.Od(k);
            do_[k] = t.Do(k);
            coSekund[k] = t.CoSekund(k);
            cena[k] = t.Cena(k);
            dlugosc[k] = msDlugosci(coSekund[k]);
            granice[n++] = minutaGranicy(od[k]);
            granice[n++] = minutaGranicy(do_[k]);
        }
        std::sort(granice, granice + n);
        odcinkow = int(std::unique(granice, granice + n) - granice);
        std::copy(granice, granice + odcinkow, poczatek);
        poczatek[odcinkow] = kMinutDoby;
        for (int i = 0; i < odcinkow; ++i) {
            const int g = poczatek[i] / 60 * 100 + poczatek[i] % 60;
            strefa[0][i] = int8_t(strefaW(t, false, g));
            strefa[1][i] = int8_t(strefaW(t, true, g));
        }
    }
    // The tariff's pricing is the same (what the stretches come from included).
    bool operator==(const TStrefyDoby& o) const {
        return std::equal(wlaczona, wlaczona + LiczbaStref, o.wlaczona) &&
               std::equal(od, od + LiczbaStref, o.od) && std::equal(do_, do_ + LiczbaStref, o.do_) &&
               std::equal(coSekund, coSekund + LiczbaStref, o.coSekund) &&
               std::equal(cena, cena + LiczbaStref, o.cena);
    }
    int64_t dlugoscMs(int k) const {
        if (dlugosc[k] < 0) throw ERangeError(kRangeCheckError);
        return dlugosc[k];
    }
};

// The zone of each instant along a connection, with where its stretch ends; the kind of day
// is asked once per day.
class TOdcinki {
public:
    explicit TOdcinki(const TStrefyDoby& s) : m_s(s) {}

    // The zone holding ms (-1: none) and the first instant after it whose zone may differ.
    int at(int64_t ms, int64_t& koniecOdcinka) {
        int64_t dzien, czasDnia;
        rozloz(ms, dzien, czasDnia);
        if (!m_znany || dzien != m_dzien) {
            m_dzien = dzien;
            m_roboczy = DzienRoboczy(static_cast<TDateTime>(dzien));
            m_znany = true;
        }
        const int minuta = int(czasDnia / kMsNaMinute);
        int i = 0;
        while (m_s.poczatek[i + 1] <= minuta) ++i;
        // Before 1899-12-30 the time of day runs against the instant: one instant at a time.
        koniecOdcinka = ms < 0 ? ms + 1 : dzien * MSecsPerDay + m_s.poczatek[i + 1] * kMsNaMinute;
        return m_s.strefa[m_roboczy ? 1 : 0][i];
    }

private:
    const TStrefyDoby& m_s;
    int64_t m_dzien = 0;
    bool m_roboczy = false;
    bool m_znany = false;
};

// The units charged so far and where the next one would begin.
struct TPrzebieg {
    int64_t t = 0;  // the start of the next unit, not charged yet
    int32_t impulsy = 0;
    TMoney koszt = 0;
    int64_t zaplacone = 0;
    bool koniec = false;  // a unit began outside every zone or in one of length 0: no more
    int64_t bezCeny = -1;  // the start of a unit begun outside every zone, or -1

    // The unit at start, charged whatever its zone.
    void pierwszy(const TStrefyDoby& s, TOdcinki& odcinki, int64_t start) {
        int64_t koniecOdcinka;
        const int k = odcinki.at(start, koniecOdcinka);
        const int64_t d = k < 0 ? 0 : s.dlugoscMs(k);
        if (k < 0) bezCeny = start;
        impulsy = 1;
        koszt = k < 0 ? 0 : s.cena[k];
        t = start + d;
        zaplacone = d;
        koniec = d == 0;
    }

    // Every further unit that begins by koniecMs: the units of one stretch at once, each at
    // the price of the stretch's zone. Raises as the loop unit by unit would; then nothing
    // of this stretch is counted.
    void dalej(const TStrefyDoby& s, TOdcinki& odcinki, int64_t koniecMs) {
        while (!koniec && t <= koniecMs) {
            int64_t koniecOdcinka;
            const int k = odcinki.at(t, koniecOdcinka);
            const int64_t d = k < 0 ? 0 : s.dlugoscMs(k);
            if (d == 0) {
                if (k < 0) bezCeny = t;
                koniec = true;
                break;
            }
            const int64_t n = (std::min(koniecOdcinka - 1, koniecMs) - t) / d + 1;
            if (n > std::numeric_limits<int32_t>::max() - impulsy) throw EIntOverflow(kIntOverflowError);
            // The sums of one stretch run one way, so the last one is the one that may overflow.
            const __int128 suma = __int128(koszt) + __int128(n) * s.cena[k];
            if (suma > std::numeric_limits<TMoney>::max() || suma < std::numeric_limits<TMoney>::min())
                throw EIntOverflow(kIntOverflowError);
            impulsy += int32_t(n);
            koszt = TMoney(suma);
            t += n * d;
            zaplacone += n * d;
        }
    }

    TKosztPolaczenia wynik(const QString& nazwa) const {
        TKosztPolaczenia k;
        k.Impulsy = impulsy;
        k.CzasTaryfowy = MSecsToDateTime(zaplacone);
        k.NazwaTaryfy = nazwa;
        k.Koszt = koszt;
        return k;
    }
};

}  // namespace wycena

struct TWycenaNarastajaca::Stan {
    wycena::TStrefyDoby strefy;
    int64_t start;
    int64_t koniec;
    wycena::TPrzebieg przebieg;
};

TWycenaNarastajaca::TWycenaNarastajaca() = default;
TWycenaNarastajaca::~TWycenaNarastajaca() = default;

void TWycenaNarastajaca::Wyczysc() { m_stan.reset(); }

void TWycenaNarastajaca::Oblicz(const TTaryfaInternetowa& Taryfa, TKosztPolaczenia& Koszt, TDateTime Start,
                                TDateTime Koniec) {
    const wycena::TStrefyDoby strefy(Taryfa);
    const int64_t start = DateTimeToMSecs(Start);
    const int64_t koniec = DateTimeToMSecs(Koniec);
    wycena::TOdcinki odcinki(strefy);
    wycena::TPrzebieg p;
    if (m_stan && m_stan->start == start && koniec >= m_stan->koniec && m_stan->strefy == strefy)
        p = m_stan->przebieg;
    else
        p.pierwszy(strefy, odcinki, start);
    p.dalej(strefy, odcinki, koniec);
    if (m_stan)
        *m_stan = Stan{strefy, start, koniec, p};
    else
        m_stan = std::make_unique<Stan>(Stan{strefy, start, koniec, p});
    Koszt = p.wynik(Taryfa.Nazwa());
}

bool CzasWOknieGGMM(int64_t Od, int64_t Do, int GGMM) {
    const int64_t h = int64_t(GGMM) * JednostekNaZloty;
    if (Od == 0 && Do == 0) return true;
    if (Od < Do) return Od <= h && h < Do;
    if (Od > Do) return h >= Od || h < Do;
    return false;
}

bool CzasWOknie(int64_t Od, int64_t Do, TDateTime Moment) {
    int64_t dzien, czasDnia;
    rozloz(DateTimeToMSecs(Moment), dzien, czasDnia);
    return CzasWOknieGGMM(Od, Do, ggmm(czasDnia));
}

bool WOknieRyczaltuSpecjalnego(const TTaryfaInternetowa& Taryfa, TDateTime Moment) {
    return CzasWOknie(Taryfa.RyczaltSpecjalnyOd(), Taryfa.RyczaltSpecjalnyDo(), Moment);
}

int StrefaImpulsuMs(const TTaryfaInternetowa& Taryfa, int64_t MomentMs) {
    int64_t dzien, czasDnia;
    rozloz(MomentMs, dzien, czasDnia);
    return strefaW(Taryfa, DzienRoboczy(static_cast<TDateTime>(dzien)), ggmm(czasDnia));
}

int StrefaImpulsu(const TTaryfaInternetowa& Taryfa, TDateTime Moment) {
    return StrefaImpulsuMs(Taryfa, DateTimeToMSecs(Moment));
}

int64_t DlugoscImpulsuMs(const TTaryfaInternetowa& Taryfa, int Strefa) {
    const int64_t ms = msDlugosci(Taryfa.CoSekund(Strefa));
    if (ms < 0) throw ERangeError(kRangeCheckError);
    return ms;
}

TMoney CenaImpulsu(const TTaryfaInternetowa& Taryfa, TDateTime Moment) {
    const int k = StrefaImpulsu(Taryfa, Moment);
    return k < 0 ? 0 : Taryfa.Cena(k);
}

TDateTime DlugoscImpulsu(const TTaryfaInternetowa& Taryfa, TDateTime Moment) {
    const int k = StrefaImpulsu(Taryfa, Moment);
    return k < 0 ? 0 : MSecsToDateTime(DlugoscImpulsuMs(Taryfa, k));
}

namespace {

// The whole connection from Start to Koniec, priced in one go.
wycena::TPrzebieg wycenCale(const TTaryfaInternetowa& Taryfa, TDateTime Start, TDateTime Koniec) {
    const wycena::TStrefyDoby strefy(Taryfa);
    wycena::TOdcinki odcinki(strefy);
    wycena::TPrzebieg p;
    p.pierwszy(strefy, odcinki, DateTimeToMSecs(Start));
    p.dalej(strefy, odcinki, DateTimeToMSecs(Koniec));
    return p;
}

}  // namespace

void ObliczKosztPolaczenia(const TTaryfaInternetowa& Taryfa, TKosztPolaczenia& Koszt, TDateTime Start,
                           TDateTime Koniec) {
    Koszt = wycenCale(Taryfa, Start, Koniec).wynik(Taryfa.Nazwa());
}

bool ChwilaBezCeny(const TTaryfaInternetowa& Taryfa, TDateTime Start, TDateTime Koniec, TDateTime& Chwila) {
    const wycena::TPrzebieg p = wycenCale(Taryfa, Start, Koniec);
    if (p.bezCeny < 0) return false;
    Chwila = MSecsToDateTime(p.bezCeny);
    return true;
}

QString TekstBrakuCeny(const TTaryfaInternetowa& Taryfa, const QString& Polaczenie, TDateTime Chwila) {
    const QString pora = DzienRoboczy(Chwila) ? QStringLiteral("w dni robocze")
                                              : QStringLiteral("w soboty, niedziele i święta");
    return Formatuj(u"Taryfa „%s” nie ma ceny na godzinę %s w dniu %s!",
                    {Taryfa.Nazwa(), FormatDateTime(u"hh:nn", Chwila), FormatDateTime(u"dd/mm/yyyy", Chwila)}) +
           CRLF +
           Formatuj(u"Połączenie „%s” od tej chwili nie jest taryfikowane (nie księguję go jako darmowego). "
                    u"Ustaw w oknie taryf strefę, która obejmie tę porę %s.",
                    {Polaczenie, pora});
}

TTaryfaInternetowa* ZnajdzTaryfe(const QString& Nazwa) {
    if (!ListaTaryf) return nullptr;
    for (int i = ListaTaryf->Count() - 1; i >= 0; --i) {
        auto* t = ListaTaryf->ItemAs<TTaryfaInternetowa>(i);
        if (t && QString::compare(t->Nazwa(), Nazwa, Qt::CaseInsensitive) == 0) return t;
    }
    return nullptr;
}

int OperatorTaryfy(const QString& Nazwa) {
    if (zawiera(Nazwa, u"tpsa") || zawiera(Nazwa, u"tp sa")) return 0;
    if (zawiera(Nazwa, u"netia")) return 1;
    if (zawiera(Nazwa, u"dialog")) return 2;
    return -1;
}

QString CzasTaryfowyTekst(TDateTime Czas) {
    const int64_t s = Czas > 0 ? DateTimeToMSecs(Czas) / 1000 : 0;
    const auto dwie = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return dwie(s / 3600) + u':' + dwie(s / 60 % 60) + u':' + dwie(s % 60);
}

QString CzasTrwaniaTekst(TDateTime Czas) {
    if (Czas < 1) return FormatDateTime(u"h:mm:ss", Czas);
    const int64_t s = Zaokraglij(Czas * 86400.0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

QString OpisTaryfy(const TTaryfaInternetowa& Taryfa, bool Strefy) {
    const QString nazwa = Taryfa.Nazwa();
    // The name comes from the tariffs file: text, never markup.
    const QString html = TekstZewnetrznyNaHtml(nazwa);
    QString tekst = Strefy ? Formatuj(u"<b>%s</b>", {html}) : html;
    // Each icon goes in front of the ones before it.
    if (zawiera(nazwa, u"tpsa") || zawiera(nazwa, u"tp sa")) tekst.prepend(u"<IMG src=\"idx:0\"> ");
    if (zawiera(nazwa, u"netia")) tekst.prepend(u"<IMG src=\"idx:1\"> ");
    if (zawiera(nazwa, u"dialog")) tekst.prepend(u"<IMG src=\"idx:2\"> ");
    if (!Strefy) return tekst;
    for (int k = 0; k < LiczbaStref; ++k) {
        if (!Taryfa.StrefaWlaczona(k)) continue;
        // One blank between the words: the hour range comes with a blank of its own.
        const char16_t* format = k < SobNiedzDzien ? u"<br>pon-pt %s - %s za %s" : u"<br>weekend %s - %s za %s";
        tekst += Formatuj(QStringView(format), {PrzedzialGodzin(Taryfa.Od(k), Taryfa.Do(k)).trimmed(),
                                                KwotaZl(Taryfa.Cena(k)), SekundySlownie(Taryfa.CoSekund(k))});
        if (Taryfa.ZaZainicjowanie(k) != 0)
            tekst += Formatuj(u" plus %s", {KwotaZl(Taryfa.ZaZainicjowanie(k))});
    }
    return tekst;
}

}  // namespace kosztomierz
