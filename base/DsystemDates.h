#pragma once
// Dates, durations and the Polish calendar of the base unit: date texts with genitive month
// names, the phrase for a date relative to today, durations in words, HHMM and HHMMSS
// conversions, month and week arithmetic, name days, public holidays and other occasions,
// working days, the zodiac sign, the day header and the date of an HTTP "Last-Modified" line.
// "Today" always comes from the injectable clock (base/QmvClock.h).
#include <QString>
#include <cstdint>

#include "base/DsystemFormat.h"
#include "base/SysDate.h"

// ---- tables -------------------------------------------------------------------------------

// "stycznia" .. "grudnia" for 1..12; empty outside.
QString NazwaMiesiacaDopelniacz(int month);

// ---- date texts ---------------------------------------------------------------------------

// "dzisiaj", "jutro", "tydzień temu", "za 2 miesiące"...; "-" for date 0.
QString DataWzgledna(TDateTime date);
// FormatDateTime with extra tokens: "mmmmm" the genitive month name, "%r"/"%R" the month as a
// lower/upper-case Roman numeral (each only at its first place); "#" in the result becomes a
// double quote and "`" an apostrophe. "-" for date 0.
QString FormatujDate(const QString& format, TDateTime date);
// "poniedziałek, 5 marca 2001"; "-" for date 0.
QString DataDlugaZDniem(TDateTime date);
// "5 marca 2001"; "-" for date 0.
QString DataDluga(TDateTime date);
// "5-03-2001"; "-" for date 0.
QString DataKrotka(TDateTime date);
// The mini-HTML header of a day: weekday, date, name days, holiday, day of the year, sign.
QString NaglowekDnia(TDateTime date);

// ---- the calendar -------------------------------------------------------------------------

// Days in a month (0 for a month outside 1..12).
uint16_t DniWMiesiacu(int month, int year);
// The name days of a date ("Adama, Ewy"); empty for 29 February and days that don't exist,
// "-" for a month outside 1..12 or a day outside 1..31.
QString Imieniny(int month, int day);
// Easter Sunday of a Gregorian year (0 for a year outside 1..9999).
TDateTime DataWielkanocy(int year);
// The holiday or occasion of a date, or empty.
QString NazwaSwieta(TDateTime date);
// A public holiday (whole days; Sundays are not holidays by themselves).
bool DzienSwiateczny(TDateTime date);
bool JestSobota(TDateTime date);
bool JestNiedziela(TDateTime date);
// Neither a public holiday, nor a Saturday, nor a Sunday.
bool DzienRoboczy(TDateTime date);
// The zodiac sign in the genitive ("Barana" .. "Ryb").
QString ZnakZodiaku(TDateTime date);

// ---- month and week arithmetic ------------------------------------------------------------

// The date moved by n months, the day kept and clamped to the month's length; the time of day
// is dropped (n = 0 returns the date as it is).
TDateTime DodajMiesiace(int n, TDateTime date);
TDateTime PierwszyDzienMiesiaca(TDateTime date);
TDateTime OstatniDzienMiesiaca(TDateTime date);
// The Monday of the date's week (Monday to Sunday), time of day kept.
TDateTime PoczatekTygodnia(TDateTime date);

// ---- times of day and durations -----------------------------------------------------------

// HHMM (hours · 100 + minutes) to a time of day; hours above 23 and minutes above 59 clamp.
TDateTime GGMMNaCzas(int hhmm);
// HHMMSS to a date-time: hours above 23 go into whole days, minutes and seconds are taken
// modulo 60; a negative value gives 0.
TDateTime GGMMSSNaCzas(int hhmmss);
// The time of day of a date-time as HHMM / HHMMSS.
int CzasNaGGMM(TDateTime time);
int CzasNaGGMMSS(TDateTime time);

// "2 godz. 5 min.", "15 sek."... of the time of day (whole days ignored).
QString CzasSlownie(TDateTime time);
// Only the parts that are not zero: "1 godz. 5 sek."; empty for zero.
QString CzasSlownieKrotko(TDateTime time);

// Money values (TMoney, 1/10,000 units) holding whole numbers.
// "45 sek.", "2 min.", "2 min. 5 sek." of a number of seconds (truncated to whole seconds).
QString SekundySlownie(TMoney sekundy);
// "od 8:00 do 18:00 " of two HHMM numbers; "całą dobę" when both are 0.
QString PrzedzialGodzin(TMoney od, TMoney do_);
// Whole seconds, minutes, hours of a span (the time of day rounded to the millisecond);
// 0 for a negative span.
TMoney CzasWSekundach(TDateTime span);
TMoney CzasWMinutach(TDateTime span);
TMoney CzasWGodzinach(TDateTime span);

// ---- HTTP ---------------------------------------------------------------------------------

// The date and time of a "Last-Modified" header line or value (GMT taken as it stands);
// 0 when it cannot be read.
TDateTime DataHttp(const QString& header);
