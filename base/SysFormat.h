#pragma once
// The class library's formatting routines: Format, the float and currency texts, the
// string-to-number conversions and FormatDateTime. They follow fixed Polish conventions
// (decimal comma, a blank between thousands, "zł", date separator "-", Polish day and month
// names) and never read the machine's locale.
//
//   Format("%s: plik ma %d bajtów", {name, size})
//   Format("%m", {Curr(amount)})          // amount in 1/10,000 zł
//   FormatDateTime("dd/mm/yyyy hh:nn", now)  // 05-03-2001 14:07
#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "base/SysDate.h"

// The settings the class library takes from the user's locale, fixed to the Polish ones.
namespace FormatSettings {
inline constexpr char16_t DecimalSeparator = u',';
inline constexpr char16_t ThousandSeparator = u' ';
inline constexpr char16_t DateSeparator = u'-';
inline constexpr char16_t TimeSeparator = u':';
inline constexpr QStringView CurrencyString = u"zł";
inline constexpr int CurrencyDecimals = 2;
// Positive amounts "1 234,50 zł", negative "-1 234,50 zł".
inline constexpr QStringView ShortDateFormat = u"dd/mm/yyyy";
inline constexpr QStringView LongDateFormat = u"dd/mm/yyyy";
inline constexpr QStringView ShortTimeFormat = u"hh:mm";
inline constexpr QStringView LongTimeFormat = u"hh:mm:ss";
inline constexpr QStringView TimeAMString = u"AM";
inline constexpr QStringView TimePMString = u"PM";
// January first.
inline constexpr QStringView ShortMonthNames[12] = {u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze",
                                                    u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru"};
inline constexpr QStringView LongMonthNames[12] = {
    u"styczeń", u"luty",     u"marzec",   u"kwiecień",    u"maj",      u"czerwiec",
    u"lipiec",  u"sierpień", u"wrzesień", u"październik", u"listopad", u"grudzień"};
// Sunday first, as DayOfWeek counts.
inline constexpr QStringView ShortDayNames[7] = {u"N", u"Pn", u"Wt", u"Śr", u"Cz", u"Pt", u"So"};
inline constexpr QStringView LongDayNames[7] = {u"niedziela", u"poniedziałek", u"wtorek", u"środa",
                                                u"czwartek",  u"piątek",       u"sobota"};
}  // namespace FormatSettings

// A money value for the formatter: a count of 1/10,000 units, formatted exactly.
struct Curr {
    int64_t units;
    constexpr explicit Curr(int64_t u) : units(u) {}
};

// One argument of Format: an integer, a float, a currency value, a text or a pointer.
class FmtArg {
public:
    enum class Kind : uint8_t { Int32, Int64, UInt64, Float, Currency, String, Pointer };

    FmtArg(int v) : m_kind(Kind::Int32) { m_i = v; }
    FmtArg(short v) : m_kind(Kind::Int32) { m_i = v; }
    FmtArg(unsigned short v) : m_kind(Kind::Int32) { m_i = v; }
    FmtArg(unsigned v) : m_kind(Kind::Int64) { m_i = v; }
    FmtArg(long v) : m_kind(Kind::Int64) { m_i = v; }
    FmtArg(long long v) : m_kind(Kind::Int64) { m_i = v; }
    FmtArg(unsigned long v) : m_kind(Kind::UInt64) { m_u = v; }
    FmtArg(unsigned long long v) : m_kind(Kind::UInt64) { m_u = v; }
    FmtArg(double v) : m_kind(Kind::Float) { m_d = v; }
    FmtArg(float v) : m_kind(Kind::Float) { m_d = v; }
    FmtArg(long double v) : m_kind(Kind::Float) { m_d = static_cast<double>(v); }
    FmtArg(Curr c) : m_kind(Kind::Currency) { m_i = c.units; }
    FmtArg(const QString& s) : m_kind(Kind::String), m_s(s) {}
    FmtArg(QString&& s) : m_kind(Kind::String), m_s(std::move(s)) {}
    FmtArg(QStringView s) : m_kind(Kind::String), m_s(s.toString()) {}
    FmtArg(const char* utf8) : m_kind(Kind::String), m_s(QString::fromUtf8(utf8)) {}
    FmtArg(char* utf8) : FmtArg(static_cast<const char*>(utf8)) {}
    FmtArg(const char16_t* s) : m_kind(Kind::String), m_s(QStringView(s).toString()) {}
    FmtArg(QLatin1String s) : m_kind(Kind::String), m_s(s) {}
    FmtArg(QChar c) : m_kind(Kind::String), m_s(c) {}
    FmtArg(char16_t c) : m_kind(Kind::String), m_s(QChar(c)) {}
    FmtArg(char c) : m_kind(Kind::String), m_s(QChar::fromLatin1(c)) {}
    FmtArg(std::nullptr_t) : m_kind(Kind::Pointer) { m_p = nullptr; }
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t>)
    FmtArg(T* p) : m_kind(Kind::Pointer) {
        m_p = static_cast<const void*>(p);
    }
    FmtArg(bool) = delete;  // the class library formats no Boolean

    Kind kind() const { return m_kind; }
    bool isInteger() const { return m_kind <= Kind::UInt64; }
    bool isNumber() const { return m_kind == Kind::Float || m_kind == Kind::Currency; }
    int64_t asInt() const { return m_i; }
    uint64_t asUInt() const { return m_u; }
    double asFloat() const { return m_d; }
    int64_t asCurrency() const { return m_i; }
    const QString& asString() const { return m_s; }
    const void* asPointer() const { return m_p; }
    // Replaces a text argument (used to shorten long texts before formatting).
    void setString(QString s) { m_s = std::move(s); }

private:
    Kind m_kind;
    union {
        int64_t m_i;
        uint64_t m_u;
        double m_d;
        const void* m_p;
    };
    QString m_s;
};

// The class library's Format: directives "%" [index ":"] ["-"] [width] ["." precision] type,
// where index, width and precision may be "*" (taken from the next argument) and type is
// one of d u x e f g n m p s (either case); "%%" is a percent sign. A directive without a
// matching argument raises EConvertError "No argument for format '...'"; one whose argument
// has the wrong type, or an unknown directive, raises "Format '...' invalid or incompatible
// with argument".
QString Format(QStringView fmt, std::initializer_list<FmtArg> args);
inline QString Format(const QString& fmt, std::initializer_list<FmtArg> args) {
    return Format(QStringView(fmt), args);
}
inline QString Format(const char* fmt, std::initializer_list<FmtArg> args) {
    return Format(QString::fromUtf8(fmt), args);
}
QString FormatV(QStringView fmt, std::span<const FmtArg> args);

// The texts of the class library's conversion errors.
QString InvalidIntegerMessage(QStringView text);  // "'x' is not a valid integer value"
QString InvalidFloatMessage(QStringView text);    // "'x' is not a valid floating point value"

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// FloatToStrF as the class library has it: ffGeneral gives at most Precision significant
// digits (trailing zeros dropped, scientific form when shorter), ffExponent
// "-d,ddd…E+ddd" with Digits (0..4) exponent digits, ffFixed, ffNumber (thousands) and
// ffCurrency ("zł") with Digits decimals. Halves round away from zero on the value's
// shortest decimal form (1,005 gives 1,01).
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// The same for a currency value in 1/10,000 units, exact.
QString CurrToStrF(int64_t units, TFloatFormat format, int digits);
// ffGeneral with 15 digits: 0,1 / 1234,5 / 1E20.
QString FloatToStr(double value);
QString CurrToStr(int64_t units);
// The class library's FormatFloat: up to three sections "positive;negative;zero" of the
// placeholders 0 and #, "." (decimal comma), "," (thousands), "E+" "E-" "e+" "e-" and quoted
// literals. An empty format gives FloatToStr.
QString FormatFloat(QStringView format, double value);
QString FormatCurr(QStringView format, int64_t units);

QString IntToStr(int64_t value);
QString IntToHex(int64_t value, int digits);

// Integers: optional blanks and sign, decimal digits or "$"/"0x" hex; anything else raises
// EConvertError InvalidIntegerMessage (also a value outside the type's range).
int StrToInt(QStringView text);
int64_t StrToInt64(QStringView text);
int StrToIntDef(QStringView text, int def);
bool TryStrToInt(QStringView text, int& out);
bool TryStrToInt64(QStringView text, int64_t& out);
// Floats with the decimal comma and an optional exponent; blanks around are allowed. A
// decimal point is not a separator here. Errors raise EConvertError InvalidFloatMessage.
double StrToFloat(QStringView text);
double StrToFloatDef(QStringView text, double def);
bool TryStrToFloat(QStringView text, double& out);
// Currency text to 1/10,000 units, exact (further decimals round half away from zero).
int64_t StrToCurr(QStringView text);
bool TryStrToCurr(QStringView text, int64_t& out);

// The class library's FormatDateTime. Specifiers (either case): c (short date, and the long
// time unless it is midnight), d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right
// after h or hh), yy yyyy, h hh, n nn, s ss, z zzz, t tt, am/pm a/p ampm (12-hour clock),
// "/" and ":" (the separators), text in "..." or '...' as it stands; other characters are
// copied. An instant outside the years 1 to 9999 (NaN and the infinities too) gives the
// empty text.
QString FormatDateTime(QStringView format, TDateTime dt);
inline QString FormatDateTime(const QString& format, TDateTime dt) {
    return FormatDateTime(QStringView(format), dt);
}
inline QString FormatDateTime(const char* format, TDateTime dt) {
    return FormatDateTime(QString::fromUtf8(format), dt);
}
QString DateToStr(TDateTime dt);      // ShortDateFormat
QString TimeToStr(TDateTime dt);      // LongTimeFormat
QString DateTimeToStr(TDateTime dt);  // "c"
