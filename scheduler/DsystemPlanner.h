#pragma once
// The planner's routines of the base unit: reminder sounds and the speaker's tunes, working
// days and the tax and social-insurance deadlines of a day, minutes as a time of day, text
// with print markup, an integer from an INI file and two amounts compared in words.
#include <QChar>
#include <QString>
#include <cstdint>
#include <span>

#include "base/DsystemFormat.h"
#include "base/SysDate.h"

namespace zapamietak {

// ---- sounds ---------------------------------------------------------------------------------

// One tone of a tune; 0 Hz is a pause of that length.
struct TTon {
    uint16_t Hz;
    double Sekundy;
};
// The built-in tune "*1".."*5" named by its character; empty for any other.
std::span<const TTon> Melodia(QChar nazwa);

// Plays a sound: "" stops the sound that plays; "*1".."*5" a built-in tune on the speaker,
// to its end; a ".rmi" file opened with the desktop's program for it; any other file started
// and left playing. Double quotes are removed first; what cannot be played stays silent.
void GrajDzwiek(const QString& s);
// One speaker tone: on (unless Hz is 0), wait Seconds, off.
void Ton(uint16_t Hz, double Seconds);
// The speaker's divisor of its 1193180 Hz clock for Hz; 1325 when Hz is below 19 (the
// quotient would not fit 16 bits); 0 for Hz 0.
uint16_t DzielnikGlosnika(uint16_t Hz);
// Speaker on at 1193180 / divisor Hz; 0 Hz turns it off.
void GlosnikWlacz(uint16_t Hz);
void GlosnikWylacz();

// ---- working days ---------------------------------------------------------------------------

// Date itself when it is a working day (a Saturday counts when SobotaRobocza), else the next
// one, at most 30 days on (Date + 31 when none is found). The time of day is kept.
TDateTime NajblizszyDzienRoboczy(bool SobotaRobocza, TDateTime Date);
// The day's header, then "<br>dzień roboczy" or "<br>najbliższy dzień roboczy: <b>…</b>".
void OpisDniaRoboczego(QString& S, TDateTime Date);

// One deadline rule: the day of a month (0: every month) and its text.
struct TTerminPodatkowy {
    int Miesiac;
    int Dzien;
    const char16_t* Tekst;
};
std::span<const TTerminPodatkowy> TerminyPodatkoweTabela();
// The texts of the deadlines that fall on the date once each is moved to the nearest working
// day, in table order, joined by CR LF; empty when none.
void TerminyPodatkowe(QString& S, TDateTime Date);

// ---- small routines -------------------------------------------------------------------------

// The time of day of a minute count: hours at most 23; a negative count raises ERangeError.
TDateTime MinutyNaCzas(int64_t Minutes);
// Plain text for printing that keeps bold, italic, underline and rules.
void HtmlNaTekstZeZnacznikami(const QString& s, QString& S);
// The integer of a key in a section of an INI file (Windows-1250; names compared without
// regard to case); Default when the file, section or key is missing or the value is empty.
int CzytajIntZIni(const QString& FileName, const QString& Section, const QString& Key, int Default);

}  // namespace zapamietak
