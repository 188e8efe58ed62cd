/*
 * Plays reminder sounds, finds working days and lists the tax deadlines that fall on a day. Sounds
 * go through SoundOutput(): GrajDzwiek() chooses between stopping, a built-in tune, the desktop's
 * opener and plain playback, and a tune runs tone by tone through Ton(). The deadline list takes
 * each rule of a fixed table, moves its date with NajblizszyDzienRoboczy() and compares the result
 * with the day asked about. The small routines at the end stand alone.
 */
#include "scheduler/DsystemPlanner.h"

#include <QFileInfo>
#include <QStringList>

#include "base/DsystemDates.h"
#include "base/DsystemText.h"
#include "base/QmvError.h"
#include "base/QmvIni.h"
#include "platform/QmvFileLayer.h"
#include "scheduler/QmvSound.h"
#include "scheduler/ZapamietakLog.h"

namespace zapamietak {

// ---- sounds ---------------------------------------------------------------------------------

namespace {

constexpr TTon kMelodia1[] = {{500, 0.25}};
// Four rounds of two tones, 4 x (0.35 + 0.3) = 2.6 seconds in all.
constexpr TTon kMelodia2[] = {{500, 0.35}, {700, 0.3}, {500, 0.35}, {700, 0.3},
                              {500, 0.35}, {700, 0.3}, {500, 0.35}, {700, 0.3}};
constexpr TTon kMelodia3[] = {{500, 0.55}};
constexpr TTon kMelodia4[] = {{400, 0.25}, {600, 0.2}, {900, 0.1}};
constexpr TTon kMelodia5[] = {{200, 0.75}};

// The input clock of the speaker's timer.
constexpr uint32_t kZegarGlosnika = 1193180;

}  // namespace

// The span points into constant tables that live as long as the program, so callers may keep it.
std::span<const TTon> Melodia(QChar nazwa) {
    switch (nazwa.unicode()) {
    case u'1':
        return kMelodia1;
    case u'2':
        return kMelodia2;
    case u'3':
        return kMelodia3;
    case u'4':
        return kMelodia4;
    case u'5':
        return kMelodia5;
    default:
        return {};
    }
}

void GrajDzwiek(const QString& s) {
    QString plik = s;
    ZamienWszystko(QStringLiteral("\""), QString(), plik);
    ISoundOutput& out = SoundOutput();
    if (plik.isEmpty()) {
        // A name made of nothing but double quotes is empty by now and stops the sound too.
        out.stop();
        return;
    }
    if (plik.startsWith(u'*')) {
        // A lone "*" names no tune: nothing is played, and a sound already playing is not stopped.
        // Only the character after the asterisk counts, so "*12" plays tune 1.
        if (plik.size() < 2) return;
        for (const TTon& ton : Melodia(plik.at(1))) Ton(ton.Hz, ton.Sekundy);
        return;
    }
    const QString path = qmvfs::resolveCase(plik);
    const QFileInfo info(path);
    if (info.suffix().compare(QStringLiteral("rmi"), Qt::CaseInsensitive) == 0) {
        // Only a file of that name is handed to the desktop's opener.
        if (info.isFile()) out.openFile(path);
        return;
    }
    out.playFile(path);
}

void Ton(uint16_t Hz, double Seconds) {
    // A pause skips the switching on but still waits. The speaker is turned off after every tone,
    // so nothing sounds on when a tune ends.
    if (Hz > 0) GlosnikWlacz(Hz);
    SoundOutput().wait(Seconds);
    GlosnikWylacz();
}

uint16_t DzielnikGlosnika(uint16_t Hz) {
    if (Hz == 0) return 0;
    // 500 Hz gives 1193180 / 500 = 2386. 18 Hz would give 66287, beyond 16 bits, and so gets 1325,
    // which sounds at about 900 Hz.
    const uint32_t d = kZegarGlosnika / Hz;
    return d > 65535 ? 1325 : uint16_t(d);
}

void GlosnikWlacz(uint16_t Hz) {
    const uint16_t d = DzielnikGlosnika(Hz);
    if (d == 0) {
        GlosnikWylacz();
        return;
    }
    // The pitch is worked out again from the whole-number divisor, so it differs slightly from the
    // one asked for: 500 Hz becomes 1193180 / 2386, about 500.08 Hz.
    SoundOutput().speakerOn(double(kZegarGlosnika) / d);
}

void GlosnikWylacz() { SoundOutput().speakerOff(); }

// ---- working days ---------------------------------------------------------------------------

TDateTime NajblizszyDzienRoboczy(bool SobotaRobocza, TDateTime Date) {
    TDateTime d = Date;
    do {
        // A holiday is refused whatever SobotaRobocza says; the flag only lets ordinary Saturdays
        // through. Whole days are added, which keeps the time of day.
        if (!DzienSwiateczny(d) && !JestNiedziela(d) && (SobotaRobocza || !JestSobota(d))) return d;
        d += 1;
    } while (d <= Date + 30);
    return d;
}

void OpisDniaRoboczego(QString& S, TDateTime Date) {
    S = NaglowekDnia(Date);
    const TDateTime n = NajblizszyDzienRoboczy(false, Date);
    // Only the day parts are compared; equal days mean that Date itself is a working day.
    if (DateOf(n) == DateOf(Date))
        S += QStringLiteral("<br>dzień roboczy");
    else
        S += Formatuj(u"<br>najbliższy dzień roboczy: <b>%s</b>", {DataDlugaZDniem(n)});
}

namespace {

// Matching texts are listed in this order, so moving a row changes what the user reads. Day 20 has
// one row for each month from February to December, the last with its own text.
constexpr TTerminPodatkowy kTerminy[] = {
    {0, 5, u"Składka na ZUS jednostek budżetowych."},
    {0, 7, u"Zaliczka na podatek dochodowy od drobnych umów zleceń i o dzieło."},
    {0, 7, u"Wpłata zryczałtowanego podatku dochodowego."},
    {0, 7, u"Karta podatkowa."},
    {0, 9, u"Wpłata składki ZUS na poczcie (Giro-Składka)."},
    {0, 10, u"Składka na ZUS osób nie zatrudniających pracowników."},
    {0, 15, u"Składka na ZUS dla płatników i osób zatrudniających pracowników."},
    {0, 25, u"VAT i akcyza."},
    {1, 15, u"Roczna deklaracja podatku od nieruchomości."},
    {1, 15, u"Złożenie oświadczenia rozliczenia podatku dochodowego przez płatnika (PIT-12)."},
    {1, 31, u"Roczne rozliczenie ryczałtu od przychodów ewidencjonowanych."},
    {2, 28, u"Roczne obliczenie podatku od dochodu pracownika, który złożył oświadczenie."},
    {3, 15, u"Podatek od nieruchomości i podatek leśny."},
    {3, 15, u"Sporządzenie informacji o przychodach i pobranych zaliczkach na podatek dochodowy."},
    {3, 31, u"Przekazanie podatnikom i pracownikom informacji o przychodach i zaliczkach za zeszły rok."},
    {4, 30, u"Roczne rozliczenie podatku dochodowego od osób fizycznych."},
    {6, 15, u"Podatek od nieruchomości i podatek leśny."},
    {9, 15, u"Podatek od nieruchomości i podatek leśny."},
    {11, 15, u"Podatek od nieruchomości i podatek leśny."},
    {2, 20, u"Zaliczka na podatek dochodowy."},
    {3, 20, u"Zaliczka na podatek dochodowy."},
    {4, 20, u"Zaliczka na podatek dochodowy."},
    {5, 20, u"Zaliczka na podatek dochodowy."},
    {6, 20, u"Zaliczka na podatek dochodowy."},
    {7, 20, u"Zaliczka na podatek dochodowy."},
    {8, 20, u"Zaliczka na podatek dochodowy."},
    {9, 20, u"Zaliczka na podatek dochodowy."},
    {10, 20, u"Zaliczka na podatek dochodowy."},
    {11, 20, u"Zaliczka na podatek dochodowy."},
    {12, 20, u"Podwójna zaliczka na podatek dochodowy."},
};

}  // namespace

std::span<const TTerminPodatkowy> TerminyPodatkoweTabela() { return kTerminy; }

void TerminyPodatkowe(QString& S, TDateTime Date) {
    S.clear();
    int rok = 0, miesiac = 0, dzien = 0;
    DecodeDate(Date, rok, miesiac, dzien);
    const int dzis = DateOf(Date);
    const auto SprawdzTerminPodatkowy = [&](int Month, int Day, const QString& Text) {
        TDateTime termin = 0;
        // Month 0 takes the month of Date. A day that the month does not have yields no deadline
        // instead of an error.
        if (!TryEncodeDate(rok, Month == 0 ? miesiac : Month, Day, termin)) return;
        // The deadline is moved, not Date. A rule for the 7th, when that is a Saturday, shows on
        // Monday the 9th if that is a working day, and not on the 7th. A fixed-month rule may land
        // in the next month: 30 April on a Saturday can show on 2 May.
        if (DateOf(NajblizszyDzienRoboczy(false, termin)) != dzis) return;
        if (!S.isEmpty()) S += QStringLiteral("\r\n");
        S += Text;
    };
    for (const TTerminPodatkowy& t : kTerminy) SprawdzTerminPodatkowy(t.Miesiac, t.Dzien, QString::fromUtf16(t.Tekst));
}

// ---- small routines -------------------------------------------------------------------------

TDateTime MinutyNaCzas(int64_t Minutes) {
    if (Minutes < 0) throw ERangeError(kRangeCheckError);
    // Only the hours are capped, the minutes are kept: 1530 minutes are 25 h 30 min and give
    // 23:30. The cap comes before the narrowing to int, so a huge count cannot overflow.
    const int godziny = int(std::min<int64_t>(Minutes / 60, 23));
    const int minuty = int(Minutes % 60);
    return EncodeTime(godziny, minuty, 0, 0);
}

void HtmlNaTekstZeZnacznikami(const QString& s, QString& S) {
    S = s;
    // The conversion works in place, hence the copy into S first.
    ZamienHtmlNaTekst(S, true);
}

int CzytajIntZIni(const QString& FileName, const QString& Section, const QString& Key, int Default) {
    TQmvIniFile ini;
    try {
        // A file that does not load gives Default silently; an exception while loading is logged
        // and gives Default as well, so the caller need not handle either.
        if (!ini.LoadFromFile(FileName)) return Default;
    } catch (const std::exception& e) {
        qCWarning(lcZapamietak) << "INI" << FileName << e.what();
        return Default;
    }
    return ini.ReadInteger(Section, Key, Default);
}

}  // namespace zapamietak
