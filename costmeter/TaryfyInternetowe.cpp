#include "costmeter/TaryfyInternetowe.h"

#include <limits>

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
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

int strefaW(const TTaryfaInternetowa& t, bool roboczy, int godzina) {
    const int noc = roboczy ? PonPtNoc : SobNiedzNoc;
    for (int k = noc; k > noc - 3; --k)
        if (t.StrefaWlaczona(k) && CzasWOknieGGMM(t.Od(k), t.Do(k), godzina)) return k;
    return -1;
}

// Zone lookup along a connection: the kind of day is asked once per day.
class Strefy {
public:
    explicit Strefy(const TTaryfaInternetowa& t) : m_t(t) {}
    int at(int64_t ms) {
        int64_t dzien, czasDnia;
        rozloz(ms, dzien, czasDnia);
        if (!m_znany || dzien != m_dzien) {
            m_dzien = dzien;
            m_roboczy = DzienRoboczy(static_cast<TDateTime>(dzien));
            m_znany = true;
        }
        return strefaW(m_t, m_roboczy, ggmm(czasDnia));
    }

private:
    const TTaryfaInternetowa& m_t;
    int64_t m_dzien = 0;
    bool m_roboczy = false;
    bool m_znany = false;
};

bool zawiera(const QString& nazwa, const char16_t* co) {
    return nazwa.contains(QStringView(co), Qt::CaseInsensitive);
}

}  // namespace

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
    return Strefy(Taryfa).at(MomentMs);
}

int StrefaImpulsu(const TTaryfaInternetowa& Taryfa, TDateTime Moment) {
    return StrefaImpulsuMs(Taryfa, DateTimeToMSecs(Moment));
}

int64_t DlugoscImpulsuMs(const TTaryfaInternetowa& Taryfa, int Strefa) {
    // seconds x 10000 to milliseconds, halves up
    const int64_t raw = Taryfa.CoSekund(Strefa);
    int64_t q = raw / 10;
    int64_t r = raw % 10;
    if (r < 0) {
        --q;
        r += 10;
    }
    const int64_t ms = q + (r >= 5 ? 1 : 0);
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

// The pricing loop over whole milliseconds; bezCeny (when given) receives the start of a unit
// begun outside every zone, or -1.
TKosztPolaczenia wycen(const TTaryfaInternetowa& Taryfa, int64_t t, int64_t koniec, int64_t* bezCeny) {
    TKosztPolaczenia wynik;
    wynik.NazwaTaryfy = Taryfa.Nazwa();
    Strefy strefy(Taryfa);
    int64_t zaplacone = 0;
    if (bezCeny) *bezCeny = -1;

    // The first unit is charged whatever its zone; each later one only when it begins by
    // Koniec inside a zone with a length.
    int k = strefy.at(t);
    if (k < 0 && bezCeny) *bezCeny = t;
    int64_t d = k < 0 ? 0 : DlugoscImpulsuMs(Taryfa, k);
    for (;;) {
        if (wynik.Impulsy == std::numeric_limits<int32_t>::max()) throw EIntOverflow(kIntOverflowError);
        ++wynik.Impulsy;
        if (k >= 0 && __builtin_add_overflow(wynik.Koszt, Taryfa.Cena(k), &wynik.Koszt))
            throw EIntOverflow(kIntOverflowError);
        t += d;
        zaplacone += d;
        if (t > koniec) break;
        k = strefy.at(t);
        if (k < 0) {
            if (bezCeny) *bezCeny = t;
            break;
        }
        d = DlugoscImpulsuMs(Taryfa, k);
        if (d == 0) break;
    }
    wynik.CzasTaryfowy = MSecsToDateTime(zaplacone);
    return wynik;
}

}  // namespace

void ObliczKosztPolaczenia(const TTaryfaInternetowa& Taryfa, TKosztPolaczenia& Koszt, TDateTime Start,
                           TDateTime Koniec) {
    Koszt = wycen(Taryfa, DateTimeToMSecs(Start), DateTimeToMSecs(Koniec), nullptr);
}

bool ChwilaBezCeny(const TTaryfaInternetowa& Taryfa, TDateTime Start, TDateTime Koniec, TDateTime& Chwila) {
    int64_t bezCeny = -1;
    wycen(Taryfa, DateTimeToMSecs(Start), DateTimeToMSecs(Koniec), &bezCeny);
    if (bezCeny < 0) return false;
    Chwila = MSecsToDateTime(bezCeny);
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

QString OpisTaryfy(const TTaryfaInternetowa& Taryfa, bool Strefy) {
    const QString nazwa = Taryfa.Nazwa();
    QString tekst = Strefy ? Formatuj(u"<b>%s</b>", {nazwa}) : nazwa;
    // Each icon goes in front of the ones before it.
    if (zawiera(nazwa, u"tpsa") || zawiera(nazwa, u"tp sa")) tekst.prepend(u"<IMG src=\"idx:0\"> ");
    if (zawiera(nazwa, u"netia")) tekst.prepend(u"<IMG src=\"idx:1\"> ");
    if (zawiera(nazwa, u"dialog")) tekst.prepend(u"<IMG src=\"idx:2\"> ");
    if (!Strefy) return tekst;
    for (int k = 0; k < LiczbaStref; ++k) {
        if (!Taryfa.StrefaWlaczona(k)) continue;
        const char16_t* format = k == PonPtDzien ? u"<br>pon-pt %s  - %s za %s"
                                 : k < SobNiedzDzien ? u"<br>pon-pt %s - %s za %s"
                                                     : u"<br>weekend %s - %s za %s";
        tekst += Formatuj(QStringView(format), {PrzedzialGodzin(Taryfa.Od(k), Taryfa.Do(k)),
                                                KwotaZl(Taryfa.Cena(k)), SekundySlownie(Taryfa.CoSekund(k))});
        if (Taryfa.ZaZainicjowanie(k) != 0)
            tekst += Formatuj(u" plus %s", {KwotaZl(Taryfa.ZaZainicjowanie(k))});
    }
    return tekst;
}

}  // namespace kosztomierz
