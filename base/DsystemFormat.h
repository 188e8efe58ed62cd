#pragma once
// Numbers, money and number words of the base unit: the one formatting call of the system,
// rounding of money, amounts and numbers in Polish words, padding, shortening and sizes.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "base/SysFormat.h"

// Money: a signed count of 1/10,000 of a złoty (a grosz is 100 units).
using TMoney = int64_t;
inline constexpr TMoney JednostekNaZloty = 10000;
inline constexpr TMoney JednostekNaGrosz = 100;

// Format with the class library's rules (see SysFormat.h). Text arguments longer than 1024
// characters are shortened with Skroc(1024) first. Never raises: an error gives its message,
// CRLF and the format itself.
QString Formatuj(QStringView fmt, std::initializer_list<FmtArg> args);
inline QString Formatuj(const QString& fmt, std::initializer_list<FmtArg> args) {
    return Formatuj(QStringView(fmt), args);
}
inline QString Formatuj(const char* fmt, std::initializer_list<FmtArg> args) {
    return Formatuj(QString::fromUtf8(fmt), args);
}
QString FormatujV(QStringView fmt, std::span<const FmtArg> args);

// The Polish plural form for the count n: form1 for 1; form5plus for 10..20 and for any
// number ending in 12..14; form2to4 for numbers ending in 2..4; form5plus for the rest, 0 and
// every negative n included. The format gets n (%d) and the form (%s); "--- błąd ---" when it
// does not fit them.
QString OdmianaRzeczownika(const QString& fmt, const QString& form1, const QString& form2to4,
                           const QString& form5plus, int64_t n);
// The form itself, for texts that place the count and the noun apart ("<b>2</b> połączenia").
QString FormaRzeczownika(const QString& form1, const QString& form2to4, const QString& form5plus, int64_t n);
// The same, with n in words (%s) in place of the number.
QString OdmianaRzeczownikaSlownie(const QString& fmt, const QString& form1, const QString& form2to4,
                                  const QString& form5plus, int64_t n);

// n in Polish words ("sto dwadzieścia jeden", "minus jeden tysiąc "); round thousands and
// millions keep their trailing blank; beyond ±999 999 999 "### za dużo! ;) ###".
QString LiczbaSlownie(int64_t n);
// An amount in words for documents: "jeden tysiąc dwieście trzydzieści cztery 56/100".
// Never raises.
QString KwotaSlownie(TMoney amount);

// x rounded to the nearest integer, exact halves towards plus infinity (2.5 gives 3, -2.5
// gives -2). Raises ERangeError "Range check error" when x is no 64-bit integer.
int64_t Zaokraglij(double x);
// The amount rounded to whole groszy (halves up); amounts above 999 999 zł stay as they are.
TMoney ZaokraglijDoGroszy(TMoney amount);
// "1 234,50 zł".
QString KwotaZl(TMoney amount);
// KwotaZl, or the general number form ("0,1234 zł") for fractions of a grosz.
QString CenaZl(TMoney amount);
// a / b to 1/10,000 (halves away from zero); 0 when b is 0. Raises ERangeError when the
// quotient is beyond the money range.
TMoney Podziel(TMoney a, TMoney b);
// "mniej więcej tyle samo" when Value is within a tenth of Reference (or equal to it),
// else "mniej" when Value <= Reference, else "więcej".
void PorownanieKwotSlownie(QString& S, TMoney Reference, TMoney Value);

// The text padded with ch at the left (atLeft) or right to width characters.
QString Dopelnij(QChar ch, bool atLeft, int width, const QString& text);
// The text cut to max characters, back to its last blank in the second half, and "…".
QString Skroc(int max, const QString& text);
// The Roman numeral of 1..3998; the decimal digits of any other n.
QString LiczbaRzymska(int n);
// "%d bajtów"/"%d B" up to 1024, then "%.1f kilobajtów"/"kB", "megabajtów"/"MB",
// "gigabajtów"/"GB".
QString RozmiarSlownie(int64_t bytes, bool longForm);
