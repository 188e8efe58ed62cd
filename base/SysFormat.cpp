/*
 * Turns numbers, currency amounts and date-times into text, and text back into numbers. Floating
 * and currency values going out first become a Decimal, which roundDigits shortens and a put
 * routine lays out in a Buf, or which renderSection fits to a user's pattern. Coming in,
 * parseInteger and parseFloatText must consume the whole text; the Try functions then report false
 * where the plain StrTo functions throw. Date formats are walked letter by letter, with the
 * decoded fields cached in DateParts. Separators, names and standard date layouts come from the
 * shared FormatSettings, so results follow its current values.
 */
#include "base/SysFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/QmvError.h"

using namespace FormatSettings;

namespace {

// ---------------------------------------------------------------------------------------------
// Decimal digits of a value: value = 0.d[0]d[1]..d[n-1] * 10^exp, no trailing zeros; n = 0 is
// zero. Floats come from their shortest round-trip form, currency values exactly.

struct Decimal {
    bool neg = false;
    bool nan = false;
    bool inf = false;
    // The point stands before the first digit: 1234.5 is digits 12345 with exp 4, and 0.05 is
    // digit 5 with exp -1.
    int exp = 0;
    int n = 0;
    // Not null-terminated; n gives the length. A double's shortest form needs at most 17 digits
    // and an int64 magnitude at most 19.
    char d[32];
};

void trimZeros(Decimal& x) {
    while (x.n > 0 && x.d[x.n - 1] == '0') --x.n;
}

Decimal fromDouble(double v) {
    Decimal x;
    if (std::isnan(v)) {
        x.nan = true;
        return x;
    }
    x.neg = std::signbit(v);
    if (std::isinf(v)) {
        x.inf = true;
        return x;
    }
    if (v == 0) {
        // Negative zero loses its sign here, so it prints like plain zero.
        x.neg = false;
        return x;
    }
    char buf[48];
    // The scientific form always has one digit before the point, so the loop below can drop the
    // point and collect the digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') x.d[x.n++] = *p;
    int e = 0;
    bool eneg = false;
    if (p < r.ptr) {
        ++p;
        if (p < r.ptr && (*p == '-' || *p == '+')) eneg = *p++ == '-';
        for (; p < r.ptr; ++p) e = e * 10 + (*p - '0');
    }
    // One is added because to_chars puts the point after the first digit: 1234.5 comes as
    // 1.2345e+03 and gets exp 4.
    x.exp = (eneg ? -e : e) + 1;
    trimZeros(x);
    return x;
}

Decimal fromCurrency(int64_t units) {
    Decimal x;
    x.neg = units < 0;
    // The negation is done unsigned, since INT64_MIN cannot be negated as int64_t.
    const uint64_t u = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    if (u == 0) {
        x.neg = false;
        return x;
    }
    const auto r = std::to_chars(x.d, x.d + sizeof x.d, u);
    x.n = int(r.ptr - x.d);
    // Units are ten-thousandths: 12345 has five digits and gets exp 1, which is 1.2345; 5 gets exp
    // -3, which is 0.0005.
    x.exp = x.n - 4;
    trimZeros(x);
    return x;
}

// Keeps the first `keep` digits, rounding half away from zero.
void roundDigits(Decimal& x, int keep) {
    // Too few digits is not an error; the writers supply zeros for places past n.
    if (x.n <= keep) return;
    // A negative keep means the value lies below a tenth of the last kept place, so it is zero.
    // With two decimals, 0.0009 has exp -3 and keep -1. The sign is left as it was, which is why
    // the writers test n > 0 before a minus.
    if (keep < 0) {
        x.n = 0;
        return;
    }
    const bool up = x.d[keep] >= '5';
    x.n = keep;
    if (up) {
        // Nines passed by the carry would become trailing zeros, so they are simply cut off.
        int i = keep - 1;
        while (i >= 0 && x.d[i] == '9') --i;
        // The carry ran past the first digit, or keep was 0. Then 9.99 kept to two digits becomes
        // digit 1 with exp 2, and 0.005 at two decimals becomes digit 1 with exp -1, which is
        // 0.01.
        if (i < 0) {
            x.d[0] = '1';
            x.n = 1;
            x.exp += 1;
        } else {
            x.d[i] = char(x.d[i] + 1);
            x.n = i + 1;
        }
    }
    // Rounding down can expose zeros: 1.203 kept to three digits leaves 120, which must become 12.
    trimZeros(x);
}

// A small output buffer for one number.
struct Buf {
    char16_t c[192];
    int len = 0;
    void put(char16_t ch) {
        // Characters past the capacity are dropped silently, so callers limit their digit counts
        // beforehand.
        if (len < int(sizeof c / sizeof c[0])) c[len++] = ch;
    }
    void put(const char* s) {
        while (*s) put(char16_t(*s++));
    }
    void put(QStringView s) {
        for (QChar ch : s) put(ch.unicode());
    }
    // The view points into this object and must be used or copied before the Buf goes away.
    QStringView view() const { return QStringView(c, len); }
};

// Returns true when it has written the whole text, and the caller then stops. This must come
// before any digit work, because NaN and the infinities carry no digits.
bool putSpecial(Buf& b, const Decimal& x) {
    if (x.nan) {
        b.put("NAN");
        return true;
    }
    if (x.inf) {
        b.put(x.neg ? "-INF" : "INF");
        return true;
    }
    return false;
}

void putUnsigned(Buf& b, uint64_t v, int minDigits = 1) {
    char tmp[24];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    // to_chars yields at least one digit, so a minDigits of 0 still prints "0" for zero.
    for (int i = int(r.ptr - tmp); i < minDigits; ++i) b.put(u'0');
    for (const char* p = tmp; p < r.ptr; ++p) b.put(char16_t(*p));
}

// The Decimal comes by value, here and in the other layout routines, so rounding does not disturb
// the caller's copy. precision counts significant digits and must be at least 1.
void putGeneral(Buf& b, Decimal x, int precision) {
    if (putSpecial(b, x)) return;
    roundDigits(x, precision);
    if (x.n == 0) {
        b.put(u'0');
        return;
    }
    if (x.neg) b.put(u'-');
    // Plain notation covers up to precision integer digits and down to 0.0001. With precision 15,
    // 1E14 still prints in full, 1e15 has exp 16 and prints "1E15", and 0.00001 has exp -4 and
    // prints "1E-5".
    if (x.exp > precision || x.exp < -3) {
        b.put(char16_t(x.d[0]));
        if (x.n > 1) {
            b.put(DecimalSeparator);
            for (int i = 1; i < x.n; ++i) b.put(char16_t(x.d[i]));
        }
        b.put(u'E');
        int e = x.exp - 1;
        if (e < 0) {
            b.put(u'-');
            e = -e;
        }
        putUnsigned(b, uint64_t(e));
    } else if (x.exp <= 0) {
        b.put(u'0');
        b.put(DecimalSeparator);
        for (int i = x.exp; i < 0; ++i) b.put(u'0');
        for (int i = 0; i < x.n; ++i) b.put(char16_t(x.d[i]));
    } else {
        // Trimmed zeros are put back: 1200 is stored as digits 12 with exp 4.
        for (int i = 0; i < x.exp; ++i) b.put(i < x.n ? char16_t(x.d[i]) : u'0');
        if (x.n > x.exp) {
            b.put(DecimalSeparator);
            for (int i = x.exp; i < x.n; ++i) b.put(char16_t(x.d[i]));
        }
    }
}

void putExponent(Buf& b, Decimal x, int precision, int expDigits) {
    if (putSpecial(b, x)) return;
    // precision counts all mantissa digits, the one before the point included. With 3 and three
    // exponent digits, 1234.5 prints as "1.23E+003".
    precision = std::clamp(precision, 1, 18);
    roundDigits(x, precision);
    if (x.neg && x.n > 0) b.put(u'-');
    b.put(x.n > 0 ? char16_t(x.d[0]) : u'0');
    if (precision > 1) {
        b.put(DecimalSeparator);
        for (int i = 1; i < precision; ++i) b.put(i < x.n ? char16_t(x.d[i]) : u'0');
    }
    b.put(u'E');
    // A zero has no meaningful exp, so it is shown with exponent 0.
    int e = x.n > 0 ? x.exp - 1 : 0;
    b.put(e < 0 ? u'-' : u'+');
    putUnsigned(b, uint64_t(e < 0 ? -e : e), std::clamp(expDigits, 0, 4));
}

// Fixed notation with `decimals` decimals; thousands separated when asked. Values with more
// than 18 integer digits fall back to the general form, as the class library does.
void putFixed(Buf& b, Decimal x, int decimals, bool thousands, bool withSign = true) {
    if (putSpecial(b, x)) return;
    if (x.exp > 18) {
        putGeneral(b, x, 18);
        return;
    }
    // The digits to keep are the integer digits plus the decimals; for values below 0.1 exp is
    // negative and reduces the count. A carry can raise exp, so the integer part is laid out only
    // afterwards: 0.999 at two decimals becomes "1.00".
    roundDigits(x, x.exp + decimals);
    // The sign is tested after rounding, so -0.001 at two decimals prints "0.00" without a minus.
    if (withSign && x.neg && x.n > 0) b.put(u'-');
    if (x.n == 0 || x.exp <= 0) {
        b.put(u'0');
    } else {
        for (int i = 0; i < x.exp; ++i) {
            // A separator goes where the integer digits still to come are a multiple of three:
            // with exp 4 that is before i = 1, giving 1 and then 234.
            if (thousands && i > 0 && (x.exp - i) % 3 == 0) b.put(ThousandSeparator);
            b.put(i < x.n ? char16_t(x.d[i]) : u'0');
        }
    }
    if (decimals > 0) {
        b.put(DecimalSeparator);
        for (int i = 0; i < decimals; ++i) {
            // p is negative for zeros between the point and the first digit: 0.05 has exp -1, so
            // the first decimal is p = -1 and the second is the 5.
            const int p = x.exp + i;
            b.put(p >= 0 && p < x.n ? char16_t(x.d[p]) : u'0');
        }
    }
}

void putCurrency(Buf& b, Decimal x, int decimals) {
    if (putSpecial(b, x)) return;
    Decimal r = x;
    roundDigits(r, r.exp + decimals);
    // The sign depends on the rounded copy, so an amount that rounds to zero gets none. Above 18
    // integer digits putFixed falls back to putGeneral, which writes its own minus, and a second
    // one must not appear here.
    if (x.neg && r.n > 0 && x.exp <= 18) b.put(u'-');
    putFixed(b, x, decimals, true, false);
    b.put(u' ');
    b.put(CurrencyString);
}

void putFloat(Buf& b, const Decimal& x, TFloatFormat format, int precision, int digits) {
    // digits means the least number of exponent digits for ffExponent and the number of decimals
    // for the last three formats; ffGeneral ignores it. The fixed kinds ignore precision.
    // putGeneral does not limit precision, so callers pass a value in range.
    switch (format) {
    case TFloatFormat::ffGeneral: putGeneral(b, x, precision); break;
    case TFloatFormat::ffExponent: putExponent(b, x, precision, digits); break;
    case TFloatFormat::ffFixed: putFixed(b, x, std::clamp(digits, 0, 18), false); break;
    case TFloatFormat::ffNumber: putFixed(b, x, std::clamp(digits, 0, 18), true); break;
    case TFloatFormat::ffCurrency: putCurrency(b, x, std::clamp(digits, 0, 18)); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Format

[[noreturn]] void formatError(bool missing, QStringView fmt) {
    // The message quotes at most the first 31 characters of the format.
    const QString f = fmt.left(31).toString();
    if (missing) throw EConvertError(QStringLiteral("No argument for format '%1'").arg(f));
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(f));
}

constexpr int64_t kMaxWidth = 1 << 20;

void putHex(Buf& b, uint64_t v, int minDigits) {
    char tmp[24];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v, 16);
    for (int i = int(r.ptr - tmp); i < minDigits; ++i) b.put(u'0');
    // to_chars writes lower-case hex letters; subtracting 32 makes them capitals.
    for (const char* p = tmp; p < r.ptr; ++p) b.put(char16_t(*p >= 'a' ? *p - 32 : *p));
}

}  // namespace

QString Format(QStringView fmt, std::initializer_list<FmtArg> args) {
    return FormatV(fmt, std::span<const FmtArg>(args.begin(), args.size()));
}

// Each specifier reads as %[index:][-][width][.precision]type. Numbers are read from p and
// arguments are consumed through argIndex, both of which the number lambda moves too, so the order
// of the steps is the grammar. Any mismatch throws through formatError, and no partial text is
// returned.
QString FormatV(QStringView fmt, std::span<const FmtArg> args) {
    QString out;
    out.reserve(fmt.size() + 24);
    const char16_t* p = fmt.utf16();
    const char16_t* const end = p + fmt.size();
    // An explicit index moves this counter for good: after "%1:s" a plain "%s" takes argument 2.
    size_t argIndex = 0;

    // Digits or "*" (an integer argument); false when neither is there.
    auto number = [&](int64_t& v) -> bool {
        if (p >= end) return false;
        if (*p == u'*') {
            ++p;
            if (argIndex >= args.size()) formatError(true, fmt);
            const FmtArg& a = args[argIndex++];
            if (!a.isInteger()) formatError(false, fmt);
            // An unsigned argument is compared unsigned, since one above INT64_MAX would look
            // negative as int64_t. A negative "*" value passes: as a width it pads nothing, and as
            // a precision it selects the default.
            if (a.kind() == FmtArg::Kind::UInt64 ? a.asUInt() > uint64_t(kMaxWidth) : a.asInt() > kMaxWidth)
                formatError(false, fmt);
            v = a.asInt();
            return true;
        }
        if (*p < u'0' || *p > u'9') return false;
        v = 0;
        while (p < end && *p >= u'0' && *p <= u'9') {
            v = v * 10 + (*p++ - u'0');
            // Testing after each digit keeps v small, so a long run of digits throws instead of
            // overflowing.
            if (v > kMaxWidth) formatError(false, fmt);
        }
        return true;
    };

    while (p < end) {
        const char16_t* lit = p;
        while (p < end && *p != u'%') ++p;
        if (p > lit) out.append(QStringView(lit, p - lit));
        if (p >= end) break;
        if (++p >= end) formatError(false, fmt);
        if (*p == u'%') {
            out.append(u'%');
            ++p;
            continue;
        }
        bool left = false;
        int64_t width = -1, prec = -1, num = 0;
        // This number may be an index or a width; only a following colon tells. In "%2:8d" the 2
        // selects the argument and the 8 is read afterwards, while in "%8d" the 8 is already the
        // width.
        bool haveNum = number(num);
        if (haveNum && p < end && *p == u':') {
            ++p;
            // A negative index, possible through "*", becomes SIZE_MAX and so ends in the
            // missing-argument error.
            argIndex = num < 0 ? SIZE_MAX : size_t(num);
            haveNum = false;
        }
        if (haveNum) {
            width = num;
        } else {
            if (p < end && *p == u'-') {
                left = true;
                ++p;
            }
            if (number(num)) width = num;
        }
        if (p < end && *p == u'.') {
            ++p;
            // A point without digits means precision 0, which differs from the -1 that stands for
            // none given.
            if (!number(prec)) prec = 0;
        }
        if (p >= end) formatError(false, fmt);
        char16_t type = *p++;
        if (type >= u'a' && type <= u'z') type = char16_t(type - 32);
        if (argIndex >= args.size()) formatError(true, fmt);
        const FmtArg& a = args[argIndex++];

        // For numbers text is a view into b, so b is declared outside the switch and lives until
        // the append below.
        Buf b;
        QStringView text;
        switch (type) {
        case u'D':
        case u'U':
        case u'X': {
            if (!a.isInteger()) formatError(false, fmt);
            // For integers the precision is a least digit count: -7 under "%.4d" gives "-0007".
            // The cap of 100 keeps the zeros within Buf.
            const int minDigits = prec < 0 ? 1 : int(std::min<int64_t>(prec, 100));
            uint64_t mag;
            bool neg = false;
            if (a.kind() == FmtArg::Kind::UInt64) {
                mag = a.asUInt();
            } else if (type == u'D') {
                neg = a.asInt() < 0;
                mag = neg ? 0 - uint64_t(a.asInt()) : uint64_t(a.asInt());
            } else if (a.kind() == FmtArg::Kind::Int32) {
                // A negative Int32 is narrowed first so that it shows its own width: -1 under "%x"
                // gives FFFFFFFF, while an Int64 -1 gives sixteen F.
                mag = uint32_t(int32_t(a.asInt()));
            } else {
                mag = uint64_t(a.asInt());
            }
            if (neg) b.put(u'-');
            if (type == u'X')
                putHex(b, mag, minDigits);
            else
                putUnsigned(b, mag, minDigits);
            text = b.view();
            break;
        }
        case u'E':
        case u'F':
        case u'G':
        case u'N':
        case u'M': {
            if (!a.isNumber()) formatError(false, fmt);
            const bool curr = a.kind() == FmtArg::Kind::Currency;
            // Currency skips the detour through double, so all its digits stay exact.
            const Decimal x = curr ? fromCurrency(a.asCurrency()) : fromDouble(a.asFloat());
            switch (type) {
            case u'E': putExponent(b, x, prec < 0 ? 15 : int(std::min<int64_t>(prec, 18)), 3); break;
            // Unlike the other float types, a precision of 0 also selects the default of 15 here,
            // because putGeneral needs at least one digit.
            case u'G': putGeneral(b, x, prec <= 0 ? 15 : int(std::min<int64_t>(prec, 18))); break;
            case u'F': putFixed(b, x, prec < 0 ? 2 : int(std::min<int64_t>(prec, 18)), false); break;
            case u'N': putFixed(b, x, prec < 0 ? 2 : int(std::min<int64_t>(prec, 18)), true); break;
            default:
                putCurrency(b, x, prec < 0 ? CurrencyDecimals : int(std::min<int64_t>(prec, 18)));
                break;
            }
            text = b.view();
            break;
        }
        case u'S':
            if (a.kind() != FmtArg::Kind::String) formatError(false, fmt);
            text = a.asString();
            // For strings the precision is a maximum length: "%.3s" cuts after three characters,
            // while a width alone never cuts.
            if (prec >= 0 && prec < text.size()) text = text.left(prec);
            break;
        case u'P':
            if (a.kind() != FmtArg::Kind::Pointer) formatError(false, fmt);
            // Pointers are zero-padded to two hex digits per byte of the pointer size.
            putHex(b, reinterpret_cast<uintptr_t>(a.asPointer()), int(sizeof(void*) * 2));
            text = b.view();
            break;
        default:
            formatError(false, fmt);
        }
        // The unset width of -1 and widths shorter than the text both give no padding.
        const qsizetype pad = width > text.size() ? qsizetype(width) - text.size() : 0;
        if (pad && !left) out.append(QString(pad, u' '));
        out.append(text);
        if (pad && left) out.append(QString(pad, u' '));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Float texts

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    Buf b;
    putFloat(b, fromDouble(value), format, std::clamp(precision, 1, 18), digits);
    return b.view().toString();
}

QString CurrToStrF(int64_t units, TFloatFormat format, int digits) {
    Buf b;
    // 19 digits hold any int64 count, so the general format loses nothing; ffExponent still limits
    // itself to 18.
    putFloat(b, fromCurrency(units), format, 19, digits);
    return b.view().toString();
}

// Fifteen digits hide binary noise: 0.1 + 0.2 prints as "0.3".
QString FloatToStr(double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

QString CurrToStr(int64_t units) {
    Buf b;
    putGeneral(b, fromCurrency(units), 19);
    return b.view().toString();
}

namespace {

// One section of a FormatFloat format, as the placeholders describe it.
struct Section {
    QStringView text;
    int digitCount = 0;    // placeholders 0 and #
    int decimalIndex = 0;  // placeholders before the decimal point
    int minInt = 0;        // integer places that always show (from the first 0)
    int minDec = 0;        // decimal places that always show (to the last 0)
    bool thousands = false;
    bool scientific = false;
};

// Length of a quoted literal starting at i (its quote included), to the closing quote.
qsizetype quotedEnd(QStringView s, qsizetype i) {
    const QChar q = s[i];
    qsizetype j = i + 1;
    while (j < s.size() && s[j] != q) ++j;
    // Without a closing quote the literal runs to the end of the text, and the result is its size.
    return j < s.size() ? j + 1 : j;
}

bool isExponentAt(QStringView s, qsizetype i) {
    // Without a sign after it, an E is an ordinary letter and is copied to the output.
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// Measures a section before any digit is placed. For "#,##0.00" it finds six placeholders, four of
// them before the point, the first 0 after three and the last 0 at six, giving minInt 1, minDec 2
// and thousands on.
Section scanSection(QStringView text) {
    Section s;
    s.text = text;
    int decimalIndex = -1, firstZero = -1, lastZero = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            i = quotedEnd(text, i);
            continue;
        }
        if (c == u'#') {
            ++s.digitCount;
        } else if (c == u'0') {
            if (firstZero < 0) firstZero = s.digitCount;
            ++s.digitCount;
            // Taken after the increment, so it counts the placeholders up to and including the
            // last 0.
            lastZero = s.digitCount;
        } else if (c == u'.') {
            if (decimalIndex < 0) decimalIndex = s.digitCount;
        } else if (c == u',') {
            s.thousands = true;
        } else if (isExponentAt(text, i)) {
            s.scientific = true;
            // The zeros after the exponent sign belong to the exponent and must not count as digit
            // placeholders.
            i += 2;
            while (i < text.size() && text[i] == u'0') ++i;
            continue;
        }
        ++i;
    }
    // Without a point, every placeholder is an integer place.
    s.decimalIndex = decimalIndex < 0 ? s.digitCount : decimalIndex;
    s.minInt = firstZero < 0 ? 0 : std::max(0, s.decimalIndex - firstZero);
    s.minDec = std::max(0, lastZero - s.decimalIndex);
    return s;
}

// Splits a format into its sections (at most three) at semicolons outside quotes.
int splitSections(QStringView format, QStringView out[3]) {
    int count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            i = quotedEnd(format, i);
            continue;
        }
        if (c == u';') {
            // Sections past the third are dropped. Two semicolons in a row store an empty section,
            // which formatDecimal replaces by the first.
            if (count < 3) out[count++] = format.mid(start, i - start);
            start = i + 1;
        }
        ++i;
    }
    if (count < 3) out[count++] = format.mid(start);
    return count;
}

// Works in two passes: first the value becomes strings of integer and decimal digits, then the
// section text is walked and its placeholders draw from them. The caller has already chosen the
// section and zeroed x where needed.
void renderSection(QString& out, const Section& s, Decimal x, bool withMinus) {
    const QStringView t = s.text;
    QString intDigits, fracDigits;
    int expValue = 0;
    if (s.scientific) {
        roundDigits(x, std::max(1, s.digitCount));
        for (int i = 0; i < s.decimalIndex; ++i) intDigits += QChar(i < x.n ? x.d[i] : '0');
        if (intDigits.isEmpty()) intDigits = QStringLiteral("0");
        for (int i = s.decimalIndex; i < s.digitCount; ++i) fracDigits += QChar(i < x.n ? x.d[i] : '0');
        // The exponent allows for the digits shown before the point: 1234.5 has exp 4, so
        // "0.00E+00" gives "1.23E+03" and "00.0E+0" gives "12.3E+2".
        expValue = x.n > 0 ? x.exp - s.decimalIndex : 0;
    } else {
        roundDigits(x, x.exp + (s.digitCount - s.decimalIndex));
        // A value below one yields no integer digits here and gets only the zeros of minInt: 0.5
        // prints as ".5" under "#.0" and as "0.5" under "0.0". The test on n matters because a
        // zeroed value may keep a stale exp.
        for (int i = 0; i < x.exp && x.n > 0; ++i) intDigits += QChar(i < x.n ? x.d[i] : '0');
        while (intDigits.size() < s.minInt) intDigits.prepend(u'0');
        for (int i = 0; i < s.digitCount - s.decimalIndex; ++i) {
            const int p = x.exp + i;
            fracDigits += QChar(p >= 0 && p < x.n ? x.d[p] : '0');
        }
    }
    while (fracDigits.size() > s.minDec && fracDigits.endsWith(u'0')) fracDigits.chop(1);
    if (withMinus && x.neg && x.n > 0) out += u'-';

    const int nInt = int(intDigits.size());
    // The surplus is written at the first placeholder. For 1234567 in "#,##0" extra is 3, so that
    // placeholder writes four digits and the other three one each. For 5 extra is -3, and the
    // first three placeholders write nothing.
    const int extra = nInt - s.decimalIndex;  // digits beyond the integer placeholders
    int placeholder = 0;                      // placeholders seen so far
    bool pointDone = false;
    auto putIntDigit = [&](int j) {
        out += intDigits[j];
        const int rest = nInt - 1 - j;
        // A separator follows a digit when a multiple of three digits remains: in 1234567 that is
        // after the 1 and after the 4.
        if (s.thousands && !s.scientific && rest > 0 && rest % 3 == 0) out += ThousandSeparator;
    };
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype e = quotedEnd(t, i);
            // The closing quote is left out of the copy. An unclosed literal is copied to its end,
            // and the test on e keeps a lone opening quote at the end from counting as its own
            // closing quote.
            const qsizetype close = (e <= t.size() && e > i + 1 && t[e - 1] == c) ? e - 1 : e;
            out += t.mid(i + 1, close - i - 1);
            i = e;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (placeholder < s.decimalIndex) {
                const int j = placeholder + extra;
                if (placeholder == 0 && extra > 0)
                    for (int k = 0; k <= extra; ++k) putIntDigit(k);
                else if (j >= 0)
                    putIntDigit(j);
            } else {
                const int k = placeholder - s.decimalIndex;
                // Decimals trimmed as optional zeros leave their placeholders empty.
                if (k < fracDigits.size()) out += fracDigits[k];
            }
            ++placeholder;
        } else if (c == u'.') {
            // The point vanishes with the last decimal: 5 under "0.##" prints as "5".
            if (!pointDone && !fracDigits.isEmpty()) out += DecimalSeparator;
            pointDone = true;
        } else if (c == u',') {
            // only turns the thousands separator on
        } else if (isExponentAt(t, i)) {
            out += c;
            const bool plus = t[i + 1] == u'+';
            i += 2;
            int minDigits = 0;
            while (i < t.size() && t[i] == u'0') {
                ++minDigits;
                ++i;
            }
            if (expValue < 0)
                out += u'-';
            else if (plus)
                out += u'+';
            Buf b;
            // The number of zeros after the sign sets the least exponent width, up to 4; longer
            // exponents still print in full.
            putUnsigned(b, uint64_t(expValue < 0 ? -expValue : expValue), std::min(minDigits, 4));
            out += b.view();
            continue;
        } else {
            out += c;
        }
        ++i;
    }
}

QString formatDecimal(QStringView format, const Decimal& x, bool currency) {
    if (x.nan || x.inf) {
        Buf b;
        putSpecial(b, x);
        return b.view().toString();
    }
    // An empty pattern, or a value of 1e18 and up, gets the general form instead of a layout.
    if (format.isEmpty() || x.exp > 18) {
        Buf b;
        putGeneral(b, x, currency ? 19 : 15);
        return b.view().toString();
    }
    QStringView sections[3];
    const int count = splitSections(format, sections);
    auto pick = [&](int index, bool& first) -> QStringView {
        // A missing or empty section falls back to the first one and reports that through first.
        // renderSection then writes the minus itself, whereas a separate negative section has to
        // show the sign in its own text.
        first = index >= count || sections[index].isEmpty();
        return first ? sections[0] : sections[index];
    };
    int index = x.n == 0 ? 2 : x.neg ? 1 : 0;
    bool first = false;
    Section s = scanSection(pick(index, first));
    // A value that rounds to zero takes the zero section.
    if (index != 2) {
        // Rounds a copy just as renderSection will. With "0.00;(0.00);zero", -0.001 starts in the
        // second section, rounds to nothing and so prints "zero".
        Decimal r = x;
        if (s.scientific)
            roundDigits(r, std::max(1, s.digitCount));
        else
            roundDigits(r, r.exp + (s.digitCount - s.decimalIndex));
        if (r.n == 0) {
            index = 2;
            s = scanSection(pick(index, first));
        }
    }
    QString out;
    out.reserve(format.size() + 16);
    Decimal v = x;
    // Clearing the digits makes renderSection show zeros, since the zero section may have more
    // decimals than the one tried first.
    if (index == 2) v.n = 0;
    renderSection(out, s, v, first || index == 0);
    return out;
}

}  // namespace

QString FormatFloat(QStringView format, double value) { return formatDecimal(format, fromDouble(value), false); }

QString FormatCurr(QStringView format, int64_t units) {
    return formatDecimal(format, fromCurrency(units), true);
}

QString IntToStr(int64_t value) {
    Buf b;
    if (value < 0) b.put(u'-');
    // Negating as unsigned also gives the right magnitude for INT64_MIN.
    putUnsigned(b, value < 0 ? 0 - uint64_t(value) : uint64_t(value));
    return b.view().toString();
}

QString IntToHex(int64_t value, int digits) {
    Buf b;
    // Negative values show their 64-bit pattern, so -1 gives sixteen F whatever digits asks for.
    putHex(b, uint64_t(value), std::clamp(digits, 0, 32));
    return b.view().toString();
}

// ---------------------------------------------------------------------------------------------
// Text to numbers

QString InvalidIntegerMessage(QStringView text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString InvalidFloatMessage(QStringView text) {
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

namespace {

// Leading blanks, a sign, then decimal digits or "$"/"0x"/"x" and hex digits, up to the end.
bool parseInteger(QStringView s, int64_t lo, int64_t hi, uint64_t hexMax, int64_t& out) {
    // Only leading blanks are skipped; a blank after the number or between sign and digits fails.
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
    bool hex = false;
    if (i < s.size() && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i < s.size() && (s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A sign or a hex prefix alone is not a number.
    if (i >= s.size()) return false;
    uint64_t v = 0;
    // Negative decimals reach one further than positive ones, so -2147483648 fits an int while
    // 2147483648 does not.
    const uint64_t limit = hex ? hexMax : (neg ? uint64_t(hi) + 1 : uint64_t(hi));
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        const uint64_t base = hex ? 16 : 10;
        // The test comes before the multiplication, so v cannot wrap. For an int with v =
        // 214748364 and d = 8, (2147483647 - 8) / 10 is 214748363 and the digit is refused.
        if (v > (limit - uint64_t(d)) / base) return false;
        v = v * base + uint64_t(d);
    }
    int64_t r;
    // "$FFFFFFFF" is -1 for an int and 4294967295 for an int64_t. A minus then negates that value.
    if (hex) {
        // hex digits give the bit pattern of the type
        r = hexMax == UINT32_MAX ? int64_t(int32_t(uint32_t(v))) : int64_t(v);
        if (neg) r = int64_t(0 - uint64_t(r));
    } else {
        r = neg ? int64_t(0 - v) : int64_t(v);
    }
    // Matters for negated hex: "-$80000000" turns into 2147483648, which no int holds.
    if (r < lo || r > hi) return false;
    out = r;
    return true;
}

// The mantissa digits, the position of the decimal comma and the exponent of a float text.
struct Parsed {
    bool neg = false;
    std::string digits;  // all mantissa digits
    // The value is digits * 10^(pointAt + exp10 - the number of digits).
    int pointAt = 0;     // digits before the decimal comma
    int exp10 = 0;
};

bool parseFloatText(QStringView s, Parsed& r) {
    qsizetype i = 0, n = s.size();
    while (i < n && s[i] == u' ') ++i;
    while (n > i && s[n - 1] == u' ') --n;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) r.neg = s[i++] == u'-';
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            r.digits += char(c);
            if (!point) ++r.pointAt;
        } else if (c == DecimalSeparator && !point) {
            // A second separator ends the mantissa and then fails the test at the end.
            point = true;
        } else {
            break;
        }
    }
    // One digit on either side of the separator is enough, but a separator alone is not.
    if (r.digits.empty()) return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (s[i] == u'-' || s[i] == u'+')) eneg = s[i++] == u'-';
        if (i >= n) return false;
        int e = 0;
        for (; i < n; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') return false;
            // Once e reaches 100000, further digits are checked but not added, so it cannot
            // overflow.
            if (e < 100000) e = e * 10 + (c - u'0');
        }
        r.exp10 = eneg ? -e : e;
    }
    // True only when nothing is left over, such as a unit or a thousands separator.
    return i == n;
}

}  // namespace

bool TryStrToInt64(QStringView text, int64_t& out) {
    return parseInteger(text, INT64_MIN, INT64_MAX, UINT64_MAX, out);
}

bool TryStrToInt(QStringView text, int& out) {
    int64_t v;
    // The 32-bit limits are applied while parsing, so the cast below loses nothing.
    if (!parseInteger(text, INT32_MIN, INT32_MAX, UINT32_MAX, v)) return false;
    out = int(v);
    return true;
}

int StrToInt(QStringView text) {
    int v;
    if (!TryStrToInt(text, v)) throw EConvertError(InvalidIntegerMessage(text));
    return v;
}

int64_t StrToInt64(QStringView text) {
    int64_t v;
    if (!TryStrToInt64(text, v)) throw EConvertError(InvalidIntegerMessage(text));
    return v;
}

int StrToIntDef(QStringView text, int def) {
    int v;
    return TryStrToInt(text, v) ? v : def;
}

bool TryStrToFloat(QStringView text, double& out) {
    Parsed p;
    if (!parseFloatText(text, p)) return false;
    std::string s = p.neg ? "-" : "";
    s += p.digits;
    s += 'e';
    // from_chars expects a point, so the separator is folded into the exponent: 12.5 in any
    // separator becomes "125e-1".
    s += std::to_string(p.exp10 - (int(p.digits.size()) - p.pointAt));
    double v;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A magnitude too large for a double is refused rather than returned as infinity.
    if (r.ec != std::errc() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

double StrToFloat(QStringView text) {
    double v;
    if (!TryStrToFloat(text, v)) throw EConvertError(InvalidFloatMessage(text));
    return v;
}

double StrToFloatDef(QStringView text, double def) {
    double v;
    return TryStrToFloat(text, v) ? v : def;
}

bool TryStrToCurr(QStringView text, int64_t& out) {
    Parsed p;
    if (!parseFloatText(text, p)) return false;
    // Units have four decimals: the digits up to pointAt + exp10 + 4 form the count.
    const int64_t cut = int64_t(p.pointAt) + p.exp10 + 4;
    using u128 = unsigned __int128;
    // 128 bits let v grow by one more digit before the comparison with max without wrapping.
    u128 v = 0;
    // The negative side holds one unit more, as in int64_t.
    const u128 max = u128(INT64_MAX) + (p.neg ? 1 : 0);
    const int nd = int(p.digits.size());
    for (int64_t i = 0; i < cut; ++i) {
        // Places past the typed digits count as zeros, so "12" becomes 120000 units.
        const int d = i < nd ? p.digits[size_t(i)] - '0' : 0;
        v = v * 10 + unsigned(d);
        if (v > max) return false;
    }
    // Rounds half away from zero on the first digit left out: the digits 123456 with one before
    // the separator give cut 5, v = 12345, and the 6 raises it to 12346. A negative cut lies below
    // a tenth of a unit and stays 0.
    if (cut >= 0 && cut < nd && p.digits[size_t(cut)] >= '5') {
        ++v;
        if (v > max) return false;
    }
    out = p.neg ? int64_t(0 - uint64_t(v)) : int64_t(uint64_t(v));
    return true;
}

int64_t StrToCurr(QStringView text) {
    int64_t v;
    if (!TryStrToCurr(text, v)) throw EConvertError(InvalidFloatMessage(text));
    return v;
}

// ---------------------------------------------------------------------------------------------
// FormatDateTime

namespace {

// Decodes each half of dt at most once, however many letters ask for it. Nested formats share the
// object, so dt must be set before first use and not changed afterwards.
struct DateParts {
    TDateTime dt;
    bool haveDate = false, haveTime = false;
    int year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
    void date() {
        if (!haveDate) {
            DecodeDate(dt, year, month, day);
            haveDate = true;
        }
    }
    void time() {
        if (!haveTime) {
            DecodeTime(dt, hour, min, sec, msec);
            haveTime = true;
        }
    }
};

// Day of the week 1..7 (Sunday first), 0 for an instant before the first year.
int weekDay(TDateTime dt) {
    const int d = DayOfWeek(dt);
    return d >= 1 && d <= 7 ? d : 0;
}

void appendNumber(QString& out, int value, int digits) {
    Buf b;
    if (value < 0) {
        b.put(u'-');
        value = -value;
    }
    putUnsigned(b, uint64_t(value), digits);
    out.append(b.view());
}

bool startsWithCI(const char16_t* p, const char16_t* end, const char* what) {
    for (; *what; ++what, ++p) {
        if (p >= end) return false;
        char16_t c = *p;
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        // Only the format's side is folded to capitals, so what must be given in capitals.
        if (c != char16_t(*what)) return false;
    }
    return true;
}

// Interprets the format letter by letter, where a run of the same letter selects the width or the
// form. Letters that stand for a standard layout call this function again with that layout and the
// same DateParts; lastToken and use12 start afresh in each call.
void appendDateTime(QString& out, QStringView format, DateParts& t, int level) {
    // Stops the recursion when a standard layout refers to itself, for instance a ShortDateFormat
    // that contains "c"; deeper levels add nothing.
    if (level > 2) return;
    const char16_t* p = format.utf16();
    const char16_t* const end = p + format.size();
    char16_t lastToken = u' ';
    bool use12 = false;
    while (p < end) {
        const char16_t starter = *p++;
        char16_t token = starter;
        if (token >= u'a' && token <= u'z') token = char16_t(token - 32);
        if (token >= u'A' && token <= u'Z') {
            // An M whose previous letter token was H means minutes, as in "hh:mm". Separators and
            // quoted text leave lastToken alone, so the colon does not break the link.
            if (token == u'M' && lastToken == u'H') token = u'N';
            lastToken = token;
        }
        auto count = [&] {
            int c = 1;
            // Compares with the letter as written, so a change of case starts a new token.
            while (p < end && *p == starter) {
                ++p;
                ++c;
            }
            return c;
        };
        switch (token) {
        case u'Y': {
            const int c = count();
            t.date();
            if (c <= 2)
                appendNumber(out, t.year % 100, 2);
            else
                appendNumber(out, t.year, 4);
            break;
        }
        case u'M': {
            const int c = count();
            t.date();
            if (c <= 2)
                appendNumber(out, t.month, c);
            else if (t.month >= 1 && t.month <= 12)
                out.append(c == 3 ? ShortMonthNames[t.month - 1] : LongMonthNames[t.month - 1]);
            break;
        }
        case u'D': {
            const int c = count();
            if (c <= 2) {
                t.date();
                appendNumber(out, t.day, c);
            } else if (c <= 4) {
                if (const int dow = weekDay(t.dt))
                    out.append(c == 3 ? ShortDayNames[dow - 1] : LongDayNames[dow - 1]);
            } else {
                // Five letters insert the short date layout, six or more the long one.
                appendDateTime(out, c == 5 ? ShortDateFormat : LongDateFormat, t, level + 1);
            }
            break;
        }
        case u'H': {
            int c = count();
            t.time();
            // An am/pm further on (before the next hour) turns the 12-hour clock on.
            bool quoted = false;
            for (const char16_t* q = p; q < end; ++q) {
                if (*q == u'\'' || *q == u'"') {
                    quoted = !quoted;
                } else if (!quoted && (*q == u'a' || *q == u'A')) {
                    if (startsWithCI(q, end, "AM/PM") || startsWithCI(q, end, "A/P") ||
                        startsWithCI(q, end, "AMPM"))
                        use12 = true;
                    // The first unquoted A ends the search, whether or not it begins a mark.
                    break;
                } else if (!quoted && (*q == u'h' || *q == u'H')) {
                    break;
                }
            }
            int h = t.hour;
            // Hour 0 becomes 12 and 13 becomes 1, while noon stays 12. use12 stays set for later
            // hours of this format.
            if (use12) {
                if (h == 0)
                    h = 12;
                else if (h > 12)
                    h -= 12;
            }
            appendNumber(out, h, std::min(c, 2));
            break;
        }
        case u'N': {
            const int c = count();
            t.time();
            appendNumber(out, t.min, std::min(c, 2));
            break;
        }
        case u'S': {
            const int c = count();
            t.time();
            appendNumber(out, t.sec, std::min(c, 2));
            break;
        }
        case u'Z': {
            const int c = count();
            t.time();
            appendNumber(out, t.msec, std::min(c, 3));
            break;
        }
        case u'T': {
            const int c = count();
            appendDateTime(out, c == 1 ? ShortTimeFormat : LongTimeFormat, t, level + 1);
            break;
        }
        case u'A': {
            t.time();
            // p already stands behind the first letter, so the marks are matched from one position
            // back.
            const char16_t* a = p - 1;
            if (startsWithCI(a, end, "AM/PM")) {
                // The mark is copied from the format, so its case is kept: "am/pm" gives "pm" from
                // noon on.
                out.append(QStringView(t.hour >= 12 ? a + 3 : a, 2));
                p = a + 5;
                use12 = true;
            } else if (startsWithCI(a, end, "A/P")) {
                out.append(QStringView(t.hour >= 12 ? a + 2 : a, 1));
                p = a + 3;
                use12 = true;
            } else if (startsWithCI(a, end, "AMPM")) {
                out.append(t.hour < 12 ? TimeAMString : TimePMString);
                p = a + 4;
                use12 = true;
            } else if (startsWithCI(a, end, "AAAA")) {
                if (const int dow = weekDay(t.dt)) out.append(LongDayNames[dow - 1]);
                p = a + 4;
            } else if (startsWithCI(a, end, "AAA")) {
                if (const int dow = weekDay(t.dt)) out.append(ShortDayNames[dow - 1]);
                p = a + 3;
            } else {
                out.append(QChar(starter));
            }
            break;
        }
        case u'C': {
            count();
            appendDateTime(out, ShortDateFormat, t, level + 1);
            t.time();
            // At midnight only the date is shown. Milliseconds are not looked at, so half a second
            // past midnight counts as midnight too.
            if (t.hour != 0 || t.min != 0 || t.sec != 0) {
                out.append(u' ');
                appendDateTime(out, LongTimeFormat, t, level + 1);
            }
            break;
        }
        case u'/': out.append(QChar(DateSeparator)); break;
        case u':': out.append(QChar(TimeSeparator)); break;
        case u'\'':
        case u'"': {
            const char16_t* lit = p;
            while (p < end && *p != starter) ++p;
            out.append(QStringView(lit, p - lit));
            // Skips the closing quote; without one, the rest of the format was literal.
            if (p < end) ++p;
            break;
        }
        default: out.append(QChar(starter)); break;
        }
    }
}

}  // namespace

QString FormatDateTime(QStringView format, TDateTime dt) {
    // The type knows the years 1 to 9999 only.
    if (!InDateRange(dt)) return {};
    QString out;
    out.reserve(format.size() + 16);
    DateParts t;
    t.dt = dt;
    appendDateTime(out, format, t, 0);
    return out;
}

QString DateToStr(TDateTime dt) { return FormatDateTime(ShortDateFormat, dt); }
QString TimeToStr(TDateTime dt) { return FormatDateTime(LongTimeFormat, dt); }
// Through "c" the time part is left out at midnight.
QString DateTimeToStr(TDateTime dt) { return FormatDateTime(u"c", dt); }
