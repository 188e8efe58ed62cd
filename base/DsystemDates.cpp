/*
 * Turns dates, times of day and durations into Polish texts, and does the month, week and clock
 * arithmetic around them. A TDateTime counts days, with the time of day as its fraction; the date
 * texts treat 0 as "no date" and print "-" for it and for values outside the decodable range, a
 * check made before DecodeDate is called. Clock times also travel as decimal integers such as
 * 1530, and some durations as TMoney, where one unit is JednostekNaZloty.
 */
#include "base/DsystemDates.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/DsystemFormat.h"
#include "base/Dsystem_Strings.h"
#include "base/QmvClock.h"
#include "base/SysFormat.h"

using namespace Qt::StringLiterals;

namespace {

// Finite dates the type can decode (0001-01-01 .. 9999-12-31).
bool wZakresie(TDateTime date) { return date > -693594.0 && date < 2958466.0; }

}  // namespace

QString NazwaMiesiacaDopelniacz(int month) {
    if (month < 1 || month > 12) return {};
    // The ids run from 41020 for January to 41031 for December, so the table's order must follow
    // the calendar.
    return TekstWgId(41019 + month);  // the word table holds the genitive months
}

// ---- date texts ----

QString DataWzgledna(TDateTime date) {
    if (date == 0 || !wZakresie(date)) return QStringLiteral("-");
    // Positive for a day ahead, negative for one past. Distances without a case of their own, such
    // as 3 or -4, go on to the counted forms below the switch.
    const int d = DateOf(date) - DateOf(Date());
    switch (d) {
    case 0: return QStringLiteral("dzisiaj");
    case 1: return QStringLiteral("jutro");
    case 2: return QStringLiteral("pojutrze");
    case 7: return QStringLiteral("za tydzień");
    case 14: return QStringLiteral("za dwa tygodnie");
    case 21: return QStringLiteral("za trzy tygodnie");
    case 28: return QStringLiteral("za cztery tygodnie");
    case 30: case 31: return QStringLiteral("za miesiąc");
    case -1: return QStringLiteral("wczoraj");
    case -2: return QStringLiteral("przedwczoraj");
    case -5: case -6: return QStringLiteral("prawie tydzień temu");
    case -7: return QStringLiteral("tydzień temu");
    case -8: case -9: case -10: return QStringLiteral("ponad tydzień temu");
    case -11: case -12: case -13: return QStringLiteral("prawie dwa tygodnie temu");
    case -14: return QStringLiteral("dwa tygodnie temu");
    case -15: case -16: case -17: return QStringLiteral("ponad dwa tygodnie temu");
    case -18: case -19: case -20: return QStringLiteral("prawie trzy tygodnie temu");
    case -21: return QStringLiteral("trzy tygodnie temu");
    case -28: return QStringLiteral("cztery tygodnie temu");
    case -29: return QStringLiteral("ponad cztery tygodnie temu");
    case -30: case -31: return QStringLiteral("miesiąc temu");
    default: break;
    }
    // Months are counted as 31 days once the distance reaches 60 days.
    const QString m1 = u"miesiąc"_s, m2 = u"miesiące"_s, m5 = u"miesięcy"_s;
    if (d < 0) {
        // Division truncates toward zero, so past and future behave alike: -45 / 30 is -1 and
        // gives "45 dni temu", while -93 / 30 is -3 and gives 93 / 31 = 3 months.
        if (std::abs(d / 30) > 1) return OdmianaRzeczownika(u"%d %s temu"_s, m1, m2, m5, std::abs(d / 31));
        return Formatuj(u"%d dni temu", {std::abs(d)});
    }
    if (d / 30 > 1) return OdmianaRzeczownika(u"za %d %s"_s, m1, m2, m5, d / 31);
    return Formatuj(u"za %d dni", {d});
}

QString FormatujDate(const QString& format, TDateTime date) {
    if (date == 0 || !wZakresie(date)) return QStringLiteral("-");
    int y, m, d;
    DecodeDate(date, y, m, d);
    QString f = format;
    const auto zastapPierwsze = [&f](QStringView co, const QString& czym) {
        const qsizetype i = f.indexOf(co);
        // The inserted word is quoted so that FormatDateTime copies it instead of reading its
        // letters as format codes: in May "d mmmmm yyyy" becomes d "maja" yyyy. Only the first
        // occurrence is replaced.
        if (i >= 0) f.replace(i, co.size(), u'"' + czym + u'"');
    };
    if (m >= 1 && m <= 12) zastapPierwsze(u"mmmmm", NazwaMiesiacaDopelniacz(m));
    zastapPierwsze(u"%r", LiczbaRzymska(m).toLower());
    zastapPierwsze(u"%R", LiczbaRzymska(m).toUpper());
    QString r = FormatDateTime(f, date);
    // Done after formatting, when quotes no longer delimit literals: # and ` let a format put
    // quote marks into the result.
    r.replace(u'#', u'"');
    r.replace(u'`', u'\'');
    return r;
}

QString DataDlugaZDniem(TDateTime date) {
    return FormatujDate(u"dddd, d mmmmm yyyy"_s, date).toLower();
}

QString DataDluga(TDateTime date) { return FormatujDate(u"d mmmmm yyyy"_s, date).toLower(); }

QString DataKrotka(TDateTime date) {
    if (date == 0 || !wZakresie(date)) return QStringLiteral("-");
    return FormatDateTime(u"d/mm/yyyy", date);
}

QString NaglowekDnia(TDateTime date) {
    if (date == 0 || !wZakresie(date)) return QStringLiteral("-");
    // The tags stand in quotes so that the formatter copies them unread.
    QString s = FormatujDate(QStringLiteral("\"<b>\"dddd\"</b>, \"d "), date) +
                FormatujDate(QStringLiteral("mmmmm yyyy"), date);
    int y, m, d;
    DecodeDate(date, y, m, d);
    const QString imieniny = Imieniny(m, d);
    if (!imieniny.isEmpty()) s += QStringLiteral("<br>imieniny ") + imieniny;
    const QString swieto = NazwaSwieta(date);
    if (!swieto.isEmpty()) s += QStringLiteral("<br><b>") + swieto + QStringLiteral("</b>");
    // The distance from 1 January plus one: 1 January is day 1, 1 February day 32.
    const int dzienRoku = DateOf(date) - DateOf(EncodeDate(y, 1, 1)) + 1;
    s += Formatuj(u", %d. dzień roku, słońce w znaku %s", {dzienRoku, ZnakZodiaku(date)});
    return s;
}

// ---- month and week arithmetic ----

TDateTime DodajMiesiace(int n, TDateTime date) {
    if (n == 0 || !wZakresie(date)) return date;
    int y, m, d;
    DecodeDate(date, y, m, d);
    // One month per step, the day of the starting date clamped to each month; a step that
    // would leave the years 1..9999 leaves the date where it is, so the walk stops there.
    const int64_t cel = std::clamp<int64_t>(int64_t(y) * 12 + (m - 1) + n, 12, 9999 * 12 + 11);
    // Months are numbered y * 12 + (m - 1). For 31 January 2023 plus one month that is 24277,
    // which gives year 2023 and remainder 1, so February, and the day is clamped to 28. The 64-bit
    // sum cannot overflow for a large n.
    const int ny = int(cel / 12), nm = int(cel % 12) + 1;
    return EncodeDate(ny, nm, std::min(d, DaysInAMonth(ny, nm)));
}

TDateTime PierwszyDzienMiesiaca(TDateTime date) {
    if (!wZakresie(date)) return date;
    int y, m, d;
    DecodeDate(date, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime OstatniDzienMiesiaca(TDateTime date) {
    if (!wZakresie(date)) return date;
    int y, m, d;
    DecodeDate(date, y, m, d);
    return EncodeDate(y, m, DaysInAMonth(y, m));
}

TDateTime PoczatekTygodnia(TDateTime date) {
    if (!wZakresie(date)) return date;
    const int dow = DayOfWeek(date);  // 1 = Sunday
    // Steps back to Monday: Sunday (1) goes back 6 days, Monday (2) none, Wednesday (4) two. Whole
    // days are subtracted.
    return date - (dow == 1 ? 6 : dow - 2);
}

// ---- times of day and durations ----

TDateTime GGMMNaCzas(int hhmm) {
    // Parts that are too large are clamped, not carried: 2575 becomes 23:59. The remainder takes
    // the sign of the number, so both parts need abs; -930 reads as 9:30.
    const int h = std::min(std::abs(hhmm / 100), 23);
    const int m = std::min(std::abs(hhmm % 100), 59);
    return EncodeTime(h, m, 0, 0);
}

TDateTime GGMMSSNaCzas(int hhmmss) {
    if (hhmmss < 0) return 0;
    const int h = hhmmss / 10000;
    // Minutes and seconds wrap at 60 here, while hours past 23 become whole days: 250130 gives one
    // day and 1:01:30.
    const int m = (hhmmss / 100 % 100) % 60;
    const int s = (hhmmss % 100) % 60;
    return static_cast<double>(h / 24) + EncodeTime(h % 24, m, s, 0);
}

int CzasNaGGMM(TDateTime time) {
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    // The decimal form GGMMNaCzas reads back: 7:05 becomes 705, and seconds are dropped.
    return h * 100 + m;
}

int CzasNaGGMMSS(TDateTime time) {
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    return h * 10000 + m * 100 + s;
}

QString CzasSlownie(TDateTime time) {
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    if (h > 0) {
        if (m == 0 && s == 0) return Formatuj(u"%d godz.", {h});
        // With hours and seconds present the minutes are named even when zero, as in "2 godz. 0
        // min. 5 sek.".
        if (s > 0) return Formatuj(u"%d godz. %d min. %d sek.", {h, m, s});
        return Formatuj(u"%d godz. %d min.", {h, m});
    }
    if (m == 0) return Formatuj(u"%d sek.", {s});
    if (s > 0) return Formatuj(u"%d min. %d sek.", {m, s});
    return Formatuj(u"%d min.", {m});
}

QString CzasSlownieKrotko(TDateTime time) {
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    // Zero parts are left out here, so a time of zero gives an empty text, where CzasSlownie gives
    // "0 sek.".
    QString r;
    if (h != 0) r += QString::number(h) + QStringLiteral(" godz. ");
    if (m != 0) r += QString::number(m) + QStringLiteral(" min. ");
    if (s != 0) r += QString::number(s) + QStringLiteral(" sek. ");
    return r.trimmed();
}

QString SekundySlownie(TMoney sekundy) {
    // Drops the TMoney scale and any fraction of a second. Hours are not split off: 3600 seconds
    // read "60 min.".
    const TMoney t = sekundy / JednostekNaZloty;
    if (t < 60) return Formatuj(u"%d sek.", {t});
    if (t % 60 == 0) return Formatuj(u"%d min.", {t / 60});
    return Formatuj(u"%d min. %d sek.", {t / 60, t % 60});
}

QString PrzedzialGodzin(TMoney od, TMoney do_) {
    // Two zeros mean no limit. Otherwise the scaled values are decimal clock times: 800 and 1630
    // give "od 8:00 do 16:30 ", trailing blank included.
    if (od == 0 && do_ == 0) return QStringLiteral("całą dobę");
    const TMoney a = od / JednostekNaZloty, b = do_ / JednostekNaZloty;
    return Formatuj(u"od %d:%.02d do %d:%.02d ", {a / 100, a % 100, b / 100, b % 100});
}

namespace {

// Whole milliseconds of a span as the class library decodes it; 0 for a negative one.
int64_t milisekundy(TDateTime span) {
    // Written as a negation so that NaN also gives 0.
    if (!(span > 0)) return 0;
    // The cap keeps the count within 64 bits: 1e9 days are 8.64e16 milliseconds.
    return DateTimeToMSecs(std::min(span, 1e9));
}

}  // namespace

// These three divide before scaling, so only completed units count: 90 seconds make one minute.
TMoney CzasWSekundach(TDateTime span) { return milisekundy(span) / 1000 * JednostekNaZloty; }
TMoney CzasWMinutach(TDateTime span) { return milisekundy(span) / 60000 * JednostekNaZloty; }
TMoney CzasWGodzinach(TDateTime span) { return milisekundy(span) / 3600000 * JednostekNaZloty; }

// ---- HTTP ----

TDateTime DataHttp(const QString& header) {
    QString s = header.toLower();
    // The form with the colon goes first, so that the colon disappears with the name.
    s.replace(QStringLiteral("last-modified:"), QStringLiteral(" "), Qt::CaseInsensitive);
    s.replace(QStringLiteral("last-modified"), QStringLiteral(" "), Qt::CaseInsensitive);
    // The blank left in place of GMT also keeps the time from being the last field, which the loop
    // below skips.
    s.replace(QStringLiteral("GMT"), QStringLiteral(" "), Qt::CaseInsensitive);
    s.replace(QStringLiteral(","), QStringLiteral(" "));
    s.replace(QStringLiteral("  "), QStringLiteral(" "));  // one pass, left to right

    static const QStringList miesiace = {u"jan"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"may"_s, u"jun"_s,
                                         u"jul"_s, u"aug"_s, u"sep"_s, u"oct"_s, u"nov"_s, u"dec"_s};
    int rok = 0, miesiac = 0, dzien = 0;
    bool jestCzas = false;
    TDateTime czas = 0;
    // Only the fields before the last blank count: a field after it is never examined.
    const QStringList pola = s.split(u' ');
    for (qsizetype i = 0; i + 1 < pola.size(); ++i) {
        const QString& pole = pola[i];
        const qsizetype mi = miesiace.indexOf(pole);
        if (mi >= 0) {
            miesiac = int(mi) + 1;
            continue;
        }
        // A field that is no number, such as a weekday or a time, gives 0 and falls past both
        // numeric tests.
        const int v = StrToIntDef(pole, 0);
        // The value alone tells day from year, whatever the order of fields; numbers from 32 to
        // 1998 are ignored.
        if (v >= 1 && v <= 31) {
            dzien = v;
        } else if (v >= 1999) {
            rok = v;
        } else if (pole.count(u':') == 2) {
            const QStringList c = pole.split(u':');
            int h, m, sek;
            TDateTime t;
            // A time that fails to parse or is out of range costs only the time; the date is still
            // returned.
            jestCzas = TryStrToInt(c[0], h) && TryStrToInt(c[1], m) && TryStrToInt(c[2], sek) &&
                       TryEncodeTime(h, m, sek, 0, t);
            czas = jestCzas ? t : 0;
        }
    }
    TDateTime data;
    // A missing part or an impossible day such as 31 February gives 0, the "no date" value of the
    // texts above.
    if (rok == 0 || miesiac == 0 || dzien == 0 || !TryEncodeDate(rok, miesiac, dzien, data)) return 0;
    return jestCzas ? data + czas : data;
}
