// FormatDateTime and the date routines of the base with a fuzzed instant and format.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "base/DsystemDates.h"
#include "base/QmvError.h"
#include "base/SysDate.h"
#include "base/SysFormat.h"

namespace fuzz_format_datetime {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QList<QByteArray> parts = qmvfuzz::Parts(data, size, 2);
    // The first eight bytes are the instant's raw bits, so NaN, infinities and huge values occur
    // too. A 0x1E among them ends the part early, and zero bytes fill the rest.
    const double dt = qmvfuzz::TakeDouble(parts[0]);
    const uint64_t more = qmvfuzz::TakeBits(parts[0].mid(8), 8);
    const QString fmt = QString::fromUtf8(parts[1]);

    FormatDateTime(fmt, dt);
    try {
        FormatujDate(fmt, dt);
    } catch (const QmvError&) {
        // a text over 255 characters
    }
    DataWzgledna(dt);
    DataDlugaZDniem(dt);
    DataDluga(dt);
    DataKrotka(dt);
    NaglowekDnia(dt);
    NazwaSwieta(dt);
    DzienRoboczy(dt);
    ZnakZodiaku(dt);
    DodajMiesiace(int(int32_t(more)), dt);
    // The low byte alone gives a shift of -128 to 127 months, which the full 32 bits seldom hit:
    // more = 0x1FF asks for 511 months above and -1 here.
    DodajMiesiace(int(int8_t(more)), dt);
    PierwszyDzienMiesiaca(dt);
    OstatniDzienMiesiaca(dt);
    PoczatekTygodnia(dt);
    CzasSlownie(dt);
    CzasSlownieKrotko(dt);
    CzasNaGGMM(dt);
    CzasNaGGMMSS(dt);
    CzasWSekundach(dt);
    CzasWMinutach(dt);
    CzasWGodzinach(dt);
    GGMMNaCzas(int(int32_t(more)));
    GGMMSSNaCzas(int(int32_t(more >> 32)));
    SekundySlownie(int64_t(more));
    PrzedzialGodzin(int64_t(more), int64_t(more >> 13));
    // Zero, negative and too large numbers are passed on purpose; the routines must cope with
    // them.
    Imieniny(int(int8_t(more)), int(int8_t(more >> 8)));
    DniWMiesiacu(int(int8_t(more)), int(int32_t(more >> 16)));
    DataWielkanocy(int(int32_t(more)));

    // An instant of the date range reads back the same through whole milliseconds.
    if (InDateRange(dt)) {
        const QString f = QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz");
        // Compared as text to the millisecond, because the trip through whole milliseconds may
        // change the low bits of the double.
        FUZZ_CHECK(FormatDateTime(f, MSecsToDateTime(DateTimeToMSecs(dt))) == FormatDateTime(f, dt));
        int y, m, d;
        DecodeDate(dt, y, m, d);
        FUZZ_CHECK(y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInAMonth(y, m));
    } else {
        // Outside the range the result must be empty whatever the format, even one of plain
        // literal text.
        FUZZ_CHECK(FormatDateTime(fmt, dt).isEmpty());
    }
    return 0;
}

}  // namespace fuzz_format_datetime
