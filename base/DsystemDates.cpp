#include "base/DsystemDates.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/QmvClock.h"

namespace {

constexpr const char16_t* kMiesiaceDopelniacz[12] = {
    u"stycznia", u"lutego",   u"marca",    u"kwietnia", u"maja",         u"czerwca",
    u"lipca",    u"sierpnia", u"września", u"października", u"listopada", u"grudnia"};

// Finite dates the type can decode (0001-01-01 .. 9999-12-31).
bool wZakresie(TDateTime date) { return date > -693594.0 && date < 2958466.0; }

}  // namespace

QString NazwaMiesiacaDopelniacz(int month) {
    if (month < 1 || month > 12) return {};
    return QString::fromUtf16(kMiesiaceDopelniacz[month - 1]);
}

// ---- month and week arithmetic ----

TDateTime DodajMiesiace(int n, TDateTime date) {
    if (n == 0 || !wZakresie(date)) return date;
    int y, m, d;
    DecodeDate(date, y, m, d);
    // One month per step, the day of the starting date clamped to each month; a step that
    // would leave the years 1..9999 leaves the date where it is, so the walk stops there.
    const int64_t cel = std::clamp<int64_t>(int64_t(y) * 12 + (m - 1) + n, 12, 9999 * 12 + 11);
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
    return date - (dow == 1 ? 6 : dow - 2);
}

// ---- times of day and durations ----

TDateTime GGMMNaCzas(int hhmm) {
    const int h = std::min(std::abs(hhmm / 100), 23);
    const int m = std::min(std::abs(hhmm % 100), 59);
    return EncodeTime(h, m, 0, 0);
}

TDateTime GGMMSSNaCzas(int hhmmss) {
    if (hhmmss < 0) return 0;
    const int h = hhmmss / 10000;
    const int m = (hhmmss / 100 % 100) % 60;
    const int s = (hhmmss % 100) % 60;
    return static_cast<double>(h / 24) + EncodeTime(h % 24, m, s, 0);
}

int CzasNaGGMM(TDateTime time) {
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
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
        if (m == 0 && s == 0) return QStringLiteral("%1 godz.").arg(h);
        if (s > 0) return QStringLiteral("%1 godz. %2 min. %3 sek.").arg(h).arg(m).arg(s);
        return QStringLiteral("%1 godz. %2 min.").arg(h).arg(m);
    }
    if (m == 0) return QStringLiteral("%1 sek.").arg(s);
    if (s > 0) return QStringLiteral("%1 min. %2 sek.").arg(m).arg(s);
    return QStringLiteral("%1 min.").arg(m);
}

QString CzasSlownieKrotko(TDateTime time) {
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    QString r;
    if (h != 0) r += QString::number(h) + QStringLiteral(" godz. ");
    if (m != 0) r += QString::number(m) + QStringLiteral(" min. ");
    if (s != 0) r += QString::number(s) + QStringLiteral(" sek. ");
    return r.trimmed();
}
