/*
 * Checks the planner's sounds, its working-day and tax-deadline rules and a few conversion
 * routines against fixed expected values. The sound tests put a recorder in place of the real
 * output through SetSoundOutput, call the routines and compare the recorded events as text, so
 * their order and durations count too. One test runs the built-in output instead and asks that
 * nothing throws. The date, time and amount tests go mostly through tables of named cases, and the
 * name is printed when a row fails. Dates are day numbers with the time of day as a fraction, so +
 * 0.75 means 18:00.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cmath>

#include "base/Cp1250.h"
#include "base/DsystemDates.h"
#include "base/QmvError.h"
#include "common/QmvTestEnv.h"
#include "scheduler/DsystemPlanner.h"
#include "scheduler/QmvSound.h"

using namespace zapamietak;

namespace {

// Records what would be heard; the speaker's frequency is written as its timer divisor.
class RecordingSound : public ISoundOutput {
public:
    void playFile(const QString& path) override { events << QStringLiteral("play ") + path; }
    void stop() override { events << QStringLiteral("stop"); }
    void openFile(const QString& path) override { events << QStringLiteral("open ") + path; }
    // Rounding absorbs the error of turning hertz back into a divisor: 1193180 / 500 = 2386.36 is
    // recorded as "on 2386".
    void speakerOn(double hz) override { events << QStringLiteral("on %1").arg(std::lround(1193180.0 / hz)); }
    void speakerOff() override { events << QStringLiteral("off"); }
    // The number is written without trailing zeros, so a wait of 0.30 s reads "wait 0.3"; tone()
    // has to be given the seconds in that same form.
    void wait(double seconds) override { events << QStringLiteral("wait %1").arg(seconds); }
    // Calls in the order they came. Nothing here empties the list, so a test clears it between
    // steps or compares the events of several calls together.
    QStringList events;
};

// Installs the recorder for the length of one test. The output is shared by the whole process, so
// the one in place before is kept and put back.
class SoundTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        m_old = SetSoundOutput(&sound);
    }
    void TearDown() override {
        // The recorder is a member of this fixture: the output must stop pointing at it before the
        // fixture is destroyed, or a later sound would reach a dead object.
        SetSoundOutput(m_old);
        QmvTest::TearDown();
    }
    RecordingSound sound;

private:
    // Not owned here; it is only handed back to SetSoundOutput in TearDown.
    ISoundOutput* m_old = nullptr;
};

// The three events one note leaves. The seconds are text so that they match the output of wait()
// exactly: tone(2386, "0.25") gives "on 2386", "wait 0.25", "off".
QStringList tone(int divisor, const char* seconds) {
    return {QStringLiteral("on %1").arg(divisor), QStringLiteral("wait ") + QLatin1String(seconds), QStringLiteral("off")};
}

}  // namespace

TEST_F(SoundTest, BuiltInTunes) {
    GrajDzwiek(QStringLiteral("*1"));
    EXPECT_EQ(sound.events, tone(2386, "0.25"));

    sound.events.clear();
    GrajDzwiek(QStringLiteral("*2"));
    QStringList two;
    // Two notes played four times over: 8 tones, 24 events.
    for (int i = 0; i < 4; ++i) two << tone(2386, "0.35") << tone(1704, "0.3");
    EXPECT_EQ(sound.events, two);

    sound.events.clear();
    // Quotes around the name are taken off before the star is looked for.
    GrajDzwiek(QStringLiteral("\"*4\""));
    EXPECT_EQ(sound.events, tone(2982, "0.25") + tone(1988, "0.2") + tone(1325, "0.1"));

    sound.events.clear();
    GrajDzwiek(QStringLiteral("*3"));
    GrajDzwiek(QStringLiteral("*5"));
    EXPECT_EQ(sound.events, tone(2386, "0.55") + tone(5965, "0.75"));

    sound.events.clear();
    // A number with no tune and a star alone leave no event at all, not even a stop.
    GrajDzwiek(QStringLiteral("*9"));
    GrajDzwiek(QStringLiteral("*"));
    EXPECT_TRUE(sound.events.isEmpty());
}

TEST_F(SoundTest, SpeakerDivisorAndPauses) {
    // The division cuts off the fraction: 1193180 / 19 = 62798.9 gives 62798. For 18 it would be
    // 66287, past 65535, and the fixed divisor 1325 is expected instead; 65535 gives 18.
    EXPECT_EQ(DzielnikGlosnika(19), 62798);
    EXPECT_EQ(DzielnikGlosnika(18), 1325);  // the quotient would not fit 16 bits
    EXPECT_EQ(DzielnikGlosnika(1), 1325);
    EXPECT_EQ(DzielnikGlosnika(65535), 18);
    EXPECT_EQ(DzielnikGlosnika(0), 0);
    GlosnikWlacz(18);
    GlosnikWlacz(0);  // no division: the speaker goes quiet
    Ton(0, 0.5);      // a pause: silence of that length
    // Three calls, four events. The 18 is heard as divisor 1325, the zero only switches the
    // speaker off, and the zero tone leaves its wait and the closing "off" without any "on".
    EXPECT_EQ(sound.events, (QStringList{QStringLiteral("on 1325"), QStringLiteral("off"), QStringLiteral("wait 0.5"),
                                         QStringLiteral("off")}));
}

TEST_F(SoundTest, FilesStopAndTheDesktopOpener) {
    const QString dir = env->root() + QStringLiteral("/Media");
    // The names on disk differ in case from the ones asked for below, so a plain open by name
    // would miss them on a case-sensitive file system.
    writeFile(dir + QStringLiteral("/Ding.WAV"), QByteArray("RIFF"));
    writeFile(dir + QStringLiteral("/melodia.RMI"), QByteArray("RIFF"));
    // A directory with a tune's extension: a check that the path merely exists would let it
    // through.
    QDir().mkpath(dir + QStringLiteral("/folder.rmi"));

    GrajDzwiek(QStringLiteral("\"") + dir + QStringLiteral("/ding.wav\""));  // quotes go, case is found
    GrajDzwiek(QString());
    GrajDzwiek(dir + QStringLiteral("/melodia.rmi"));
    GrajDzwiek(dir + QStringLiteral("/brak.rmi"));    // no such file: nothing opened
    GrajDzwiek(dir + QStringLiteral("/folder.rmi"));  // not a file: nothing opened
    GrajDzwiek(dir + QStringLiteral("/brak.mp3"));    // handed on; the player stays silent
    // Six calls, four events. Files that were found come back spelt as on disk and the empty name
    // is a stop. The two .rmi paths that name no file leave nothing, while the missing .mp3 is
    // passed on as it was given.
    EXPECT_EQ(sound.events, (QStringList{QStringLiteral("play ") + dir + QStringLiteral("/Ding.WAV"),
                                         QStringLiteral("stop"),
                                         QStringLiteral("open ") + dir + QStringLiteral("/melodia.RMI"),
                                         QStringLiteral("play ") + dir + QStringLiteral("/brak.mp3")}));
}

TEST(SquareWave, PeriodSilenceAndPhase) {
    int16_t buf[32];
    double phase = 0;
    // 8000 samples a second at 500 Hz make periods of 16 samples, 8 high and then 8 low, so the
    // buffer holds exactly two.
    FillSquareWave(buf, 32, 500, 8000, phase, 100);  // 16 samples a period
    for (int i = 0; i < 32; ++i) EXPECT_EQ(buf[i], (i % 16) < 8 ? 100 : -100) << i;

    int16_t split[32];
    phase = 0;
    // The phase is carried from call to call through the reference. The first 5 samples end inside
    // the high half, and the second call has to go on with its last 3 high samples; starting
    // afresh would leave a jump where two buffers meet.
    FillSquareWave(split, 5, 500, 8000, phase, 100);
    FillSquareWave(split + 5, 27, 500, 8000, phase, 100);
    EXPECT_TRUE(std::equal(buf, buf + 32, split));

    // A frequency of zero means silence, not a division by zero or a constant level.
    FillSquareWave(buf, 32, 0, 8000, phase, 100);
    EXPECT_TRUE(std::all_of(buf, buf + 32, [](int16_t v) { return v == 0; }));
}

// The built-in output on a machine that may have no audio device: nothing fails.
class BuiltInSoundTest : public QmvTest {};

TEST_F(BuiltInSoundTest, NothingFailsWithoutAnAudioDevice) {
    // Null brings in the built-in output; it does not switch sound off. The old one is put back at
    // the end.
    ISoundOutput* old = SetSoundOutput(nullptr);
    const QString wav = env->root() + QStringLiteral("/ton.wav");
    QByteArray data;
    // The bytes are copied as they lie in memory, which is the order a WAV header needs when the
    // machine is little-endian.
    const auto le32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto le16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // 800 one-byte samples at 8000 a second: a tenth of a second of sound.
    const QByteArray pcm(800, '\x10');
    // The smallest plain WAV: PCM, one channel, 8 bits. The RIFF size leaves out its own first 8
    // bytes, hence 36 (4 for "WAVE", 24 for the format chunk, 8 for the data header) plus 800
    // samples, 836 in all.
    data += "RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) +
            le16(1) + le16(8) + "data" + le32(pcm.size()) + pcm;
    writeFile(wav, data);

    QElapsedTimer t;
    t.start();
    EXPECT_NO_THROW(GrajDzwiek(QStringLiteral("*1")));
    // Tune *1 lasts 0.25 s; the bound of 240 ms leaves 10 ms for the coarseness of the clock. A
    // shorter time would mean that the wait was skipped for want of a device.
    EXPECT_GE(t.elapsed(), 240) << "a tune plays to its end";
    EXPECT_NO_THROW(GrajDzwiek(wav));
    EXPECT_NO_THROW(GrajDzwiek(env->root() + QStringLiteral("/brak.wav")));
    EXPECT_NO_THROW(GrajDzwiek(QString()));
    // The sounds went through the module loaded at the first of them.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // The kernel lists here the files mapped into this process, so the library's name shows that
    // it was really loaded.
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("libqmvdzwiek.so"));
    SetSoundOutput(old);
}

// ---- working days ---------------------------------------------------------------------------

TEST(DzienRoboczy, NearestWorkingDay) {
    struct Case {
        const char* name;
        // Whether Saturdays count as working days. Sundays and holidays stay days off either way:
        // 25 December 2004, a Saturday, still goes to Monday the 27th.
        bool sobota;
        TDateTime date;
        TDateTime expected;
    } cases[] = {
        {"a Friday stays", false, EncodeDate(2001, 12, 28) + 0.5, EncodeDate(2001, 12, 28) + 0.5},
        {"a Saturday goes to Monday, time kept", false, EncodeDate(2001, 12, 29) + 0.75, EncodeDate(2001, 12, 31) + 0.75},
        {"Easter Monday is passed over", false, EncodeDate(2002, 3, 30), EncodeDate(2002, 4, 2)},
        {"a working Saturday stays", true, EncodeDate(2001, 12, 29), EncodeDate(2001, 12, 29)},
        {"a Saturday holiday does not", true, EncodeDate(2004, 12, 25), EncodeDate(2004, 12, 27)},
        {"1 May to the 4th in 2004", false, EncodeDate(2004, 5, 1), EncodeDate(2004, 5, 4)},
        {"6 January from 2011", false, EncodeDate(2011, 1, 6), EncodeDate(2011, 1, 7)},
        {"6 January before 2011", false, EncodeDate(2010, 1, 6), EncodeDate(2010, 1, 6)},
        {"24 December from 2025", false, EncodeDate(2025, 12, 24), EncodeDate(2025, 12, 29)},
    };
    // The times in the table, 0.5 and 0.75, are exact in binary and the routine moves by whole
    // days, so the results can be compared for equality.
    for (const Case& c : cases) EXPECT_EQ(NajblizszyDzienRoboczy(c.sobota, c.date), c.expected) << c.name;
}

TEST(DzienRoboczy, DayDescription) {
    const TDateTime piatek = EncodeDate(2001, 12, 28);
    QString s;
    OpisDniaRoboczego(s, piatek + 0.3);
    EXPECT_EQ(s, NaglowekDnia(piatek + 0.3) + QStringLiteral("<br>dzień roboczy"));
    // The same string is passed again, so this also shows that the old text is replaced, not added
    // to.
    OpisDniaRoboczego(s, EncodeDate(2001, 12, 29));
    EXPECT_EQ(s, NaglowekDnia(EncodeDate(2001, 12, 29)) +
                     QStringLiteral("<br>najbliższy dzień roboczy: <b>poniedziałek, 31 grudnia 2001</b>"));
}

// A deadline that falls on a day off moves to the next working day, and the routine lists what
// falls due on the date it is given. So 5 January 2013, a Saturday, is followed by a Sunday, and
// its lines join those of Monday the 7th.
TEST(TerminyPodatkowe, TableOverSeveralYears) {
    const QString zus15 = QStringLiteral("Składka na ZUS dla płatników i osób zatrudniających pracowników.");
    const QString lesny = QStringLiteral("Podatek od nieruchomości i podatek leśny.");
    const QString zaliczka = QStringLiteral("Zaliczka na podatek dochodowy.");
    const QString vat = QStringLiteral("VAT i akcyza.");
    struct Case {
        const char* name;
        TDateTime date;
        QStringList expected;
    } cases[] = {
        {"VAT on a Sunday: not that day", EncodeDate(2001, 11, 25), {}},
        {"VAT on a Sunday: on Monday", EncodeDate(2001, 11, 26) + 0.9, {vat}},
        {"20 December: only the double advance", EncodeDate(2001, 12, 20),
         {QStringLiteral("Podwójna zaliczka na podatek dochodowy.")}},
        {"15 January: ZUS and both January rules", EncodeDate(2002, 1, 15),
         {zus15, QStringLiteral("Roczna deklaracja podatku od nieruchomości."),
          QStringLiteral("Złożenie oświadczenia rozliczenia podatku dochodowego przez płatnika (PIT-12).")}},
        {"31 March on Easter Sunday: after Easter Monday", EncodeDate(2002, 4, 2),
         {QStringLiteral("Przekazanie podatnikom i pracownikom informacji o przychodach i zaliczkach za zeszły rok.")}},
        {"Easter Monday itself", EncodeDate(2002, 4, 1), {}},
        {"20th on Easter Sunday", EncodeDate(2003, 4, 22), {zaliczka}},
        {"25 December on a Sunday, 26th a holiday", EncodeDate(2005, 12, 27), {vat}},
        {"30 April on a Sunday, 1 May a holiday", EncodeDate(2006, 5, 2),
         {QStringLiteral("Roczne rozliczenie podatku dochodowego od osób fizycznych.")}},
        {"15 August a holiday", EncodeDate(2006, 8, 16), {zus15}},
        {"10 November on a Saturday, 11th a Sunday", EncodeDate(2007, 11, 12),
         {QStringLiteral("Składka na ZUS osób nie zatrudniających pracowników.")}},
        {"15 March on a Saturday", EncodeDate(2008, 3, 17),
         {zus15, lesny,
          QStringLiteral("Sporządzenie informacji o przychodach i pobranych zaliczkach na podatek dochodowy.")}},
        {"28 February on a Saturday", EncodeDate(2009, 3, 2),
         {QStringLiteral("Roczne obliczenie podatku od dochodu pracownika, który złożył oświadczenie.")}},
        {"the 5th and the 7th meet on Monday", EncodeDate(2013, 1, 7),
         {QStringLiteral("Składka na ZUS jednostek budżetowych."),
          QStringLiteral("Zaliczka na podatek dochodowy od drobnych umów zleceń i o dzieło."),
          QStringLiteral("Wpłata zryczałtowanego podatku dochodowego."), QStringLiteral("Karta podatkowa.")}},
        {"9th: Giro", EncodeDate(2015, 6, 9), {QStringLiteral("Wpłata składki ZUS na poczcie (Giro-Składka).")}},
        {"15 November, a Sunday", EncodeDate(2015, 11, 16), {zus15, lesny}},
        {"31 January on a Sunday", EncodeDate(2016, 2, 1),
         {QStringLiteral("Roczne rozliczenie ryczałtu od przychodów ewidencjonowanych.")}},
        {"20 January: no advance", EncodeDate(2020, 1, 20), {}},
        {"25 December 2025 and the three days after", EncodeDate(2025, 12, 29), {vat}},
        {"Christmas Day 2025", EncodeDate(2025, 12, 25), {}},
        {"an ordinary day", EncodeDate(2024, 7, 3), {}},
    };
    for (const Case& c : cases) {
        // Old text is put in first, so a day with no deadline has to empty the string and not just
        // leave it alone.
        QString s = QStringLiteral("old");
        TerminyPodatkowe(s, c.date);
        // Lines are parted by CR LF with none after the last, and their order counts.
        EXPECT_EQ(s, c.expected.join(QStringLiteral("\r\n"))) << c.name;
    }
    // The count catches a rule lost or added that no row above touches.
    EXPECT_EQ(TerminyPodatkoweTabela().size(), 30u);
}

// ---- small routines -------------------------------------------------------------------------

TEST(MinutyNaCzas, HoursUpTo23) {
    EXPECT_EQ(MinutyNaCzas(90), EncodeTime(1, 30, 0, 0));
    EXPECT_EQ(MinutyNaCzas(1439), EncodeTime(23, 59, 0, 0));
    // 1500 minutes are 25 hours: the hours are held at 23 and the minutes kept, giving 23:00 and
    // not 1:00 of the next day.
    EXPECT_EQ(MinutyNaCzas(1500), EncodeTime(23, 0, 0, 0));
    EXPECT_EQ(MinutyNaCzas(0), 0.0);
    // 2^40 leaves 16 when divided by 60, so 23:16 is expected. Cut to 32 bits the count would be 0
    // and give midnight.
    EXPECT_EQ(MinutyNaCzas(int64_t(1) << 40), EncodeTime(23, int((int64_t(1) << 40) % 60), 0, 0));
    // Caught by hand rather than with EXPECT_THROW because the message is compared as well.
    try {
        MinutyNaCzas(-1);
        ADD_FAILURE() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Range check error"));
    }
}

TEST(PorownanieKwot, Words) {
    struct Case {
        TMoney reference, value;
        const char* expected;
    } cases[] = {
        {100, 95, "mniej więcej tyle samo"}, {100, 80, "mniej"},   {100, 120, "więcej"},
        {100, 90, "mniej"},                  {100, 110, "więcej"}, {100, 109, "mniej więcej tyle samo"},
        {0, 0, "mniej więcej tyle samo"},    {0, 1, "więcej"},     {-100, -100, "mniej więcej tyle samo"},
        {-100, -99, "więcej"},               {-100, -101, "mniej"},
    };
    for (const Case& c : cases) {
        QString s;
        // The table holds whole units and TMoney counts ten-thousandths. Against 100, a difference
        // of 9 is still "about the same" and one of 10 is not; against zero or a negative
        // reference a difference of 1 already counts.
        PorownanieKwotSlownie(s, c.reference * 10000, c.value * 10000);
        EXPECT_EQ(s, QString::fromUtf8(c.expected)) << c.reference << " " << c.value;
    }
}

class IniTest : public QmvTest {};

TEST_F(IniTest, IntegerFromIniFile) {
    const QString ini = env->root() + QStringLiteral("/Ustawienia.ini");
    // Written in code page 1250, so the key with Polish letters reads right only if the reader
    // decodes that page. Liczba stands in two sections with different values, to show that the
    // search keeps to its section.
    writeFile(ini, cp1250::encode(QStringLiteral("; komentarz\r\n[Inna]\r\nLiczba=1\r\n[  Kursy Walut  ]\r\n"
                                                 "Liczba = 42 \r\nUjemna=-7\r\nZnaki=12abc\r\nSlowo=abc\r\n"
                                                 "Pusta=\r\nCytat=\"15\"\r\nŻółw=3\r\n;Ukryta=9\r\n")));
    // Section and key match whatever their case, and the spaces inside the brackets and around the
    // value are dropped.
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("kursy walut"), QStringLiteral("LICZBA"), 5), 42);
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Inna"), QStringLiteral("Liczba"), 5), 1);
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Kursy Walut"), QStringLiteral("Ujemna"), 5), -7);
    // Leading digits are taken and the rest dropped. A value with no digits gives 0, not the
    // default; the default is for an empty value or a missing key, section or file.
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Kursy Walut"), QStringLiteral("Znaki"), 5), 12);
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Kursy Walut"), QStringLiteral("Slowo"), 5), 0);
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Kursy Walut"), QStringLiteral("Pusta"), 5), 5);
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Kursy Walut"), QStringLiteral("Cytat"), 5), 15);
    // Case is ignored for Polish letters too, which folding of ASCII alone would not do.
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Kursy Walut"), QStringLiteral("żÓŁW"), 5), 3);
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Kursy Walut"), QStringLiteral("Ukryta"), 5), 5);
    EXPECT_EQ(CzytajIntZIni(ini, QStringLiteral("Brak"), QStringLiteral("Liczba"), 5), 5);
    EXPECT_EQ(CzytajIntZIni(env->root() + QStringLiteral("/brak.ini"), QStringLiteral("Inna"),
                            QStringLiteral("Liczba"), -1),
              -1);
}

TEST(HtmlNaTekstZeZnacznikami, KeepsPrintMarkup) {
    QString s;
    // The font tag goes, bold and italic stay for printing, and the text gets a closing CR LF.
    HtmlNaTekstZeZnacznikami(QStringLiteral("<font color=\"red\"><b>Plan</b></font> <i>dnia</i>"), s);
    EXPECT_EQ(s, QStringLiteral("<b>Plan</b> <i>dnia</i>\r\n"));
}
