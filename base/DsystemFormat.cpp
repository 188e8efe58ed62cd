/*
 * Turns numbers, money and sizes into Polish text and does the money rounding behind them.
 * Formatting calls go through formatShortened, which trims long text arguments; the public
 * wrappers catch its exceptions and return a substitute text. Number words are built by mutual
 * recursion: LiczbaSlownie splits off millions and thousands, and OdmianaRzeczownikaSlownie calls
 * it back for each group's count. KwotaSlownie rounds to groszy first and then uses the same
 * words. The functions share no mutable state, so they need no order of calls.
 */
#include "base/DsystemFormat.h"

#include <cmath>
#include <limits>
#include <vector>

#include "base/BaseLog.h"
#include "base/Dsystem_Strings.h"
#include "base/QmvApp.h"
#include "base/QmvError.h"

namespace {

// Lengths are counted in UTF-16 units. Exactly 1024 passes untouched, and a shortened text can
// reach 1025 because Skroc adds its ellipsis after the cut.
constexpr qsizetype kLongText = 1024;

// Format, with long text arguments shortened first; raises as Format does.
QString formatShortened(QStringView fmt, std::span<const FmtArg> args) {
    bool anyLong = false;
    for (const FmtArg& a : args)
        if (a.kind() == FmtArg::Kind::String && a.asString().size() > kLongText) anyLong = true;
    // The usual call has only short texts and skips the copy of the arguments.
    if (!anyLong) return FormatV(fmt, args);
    std::vector<FmtArg> copy(args.begin(), args.end());
    // Only the copy is changed; the caller's arguments are const and stay whole.
    for (FmtArg& a : copy)
        if (a.kind() == FmtArg::Kind::String && a.asString().size() > kLongText)
            a.setString(Skroc(int(kLongText), a.asString()));
    return FormatV(fmt, copy);
}

// Returns a reference to one of its arguments, so the result must be used or copied while those
// strings still live.
const QString& chooseForm(const QString& form1, const QString& form2to4, const QString& form5plus, int64_t n) {
    if (n == 1) return form1;
    if (n >= 10 && n <= 20) return form5plus;
    // The last two digits decide the exception: 22 ends in 2 and takes form2to4, while 112 ends in
    // 12 and takes form5plus. 21 also gets form5plus, since form1 is for 1 alone. A negative n has
    // negative remainders and falls through to form5plus.
    const int64_t last = n % 10, lastTwo = n % 100;
    if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) return form2to4;
    return form5plus;
}

// Units to whole groszy, exact halves towards plus infinity.
int64_t unitsToGrosze(TMoney units) {
    int64_t shifted;
    // Half a grosz is added before the division, so an amount at the very top of the range would
    // overflow; it raises instead of wrapping.
    if (__builtin_add_overflow(units, JednostekNaGrosz / 2, &shifted)) throw ERangeError(kRangeCheckError);
    int64_t q = shifted / JednostekNaGrosz;
    // C++ division truncates towards zero, so a negative remainder needs one step down to get the
    // floor. -250 units shift to -200 and give -2, but -251 shift to -201, truncate to -2 and end
    // as -3.
    if (shifted % JednostekNaGrosz < 0) --q;
    return q;
}

}  // namespace

QString FormatujV(QStringView fmt, std::span<const FmtArg> args) {
    try {
        return formatShortened(fmt, args);
    } catch (const QmvError& e) {
        qCDebug(lcBase) << "Formatting" << fmt << "failed:" << e.message();
        return e.message() + CRLF + fmt.toString();
    } catch (const std::exception& e) {
        qCDebug(lcBase) << "Formatting" << fmt << "failed:" << e.what();
        return QString::fromUtf8(e.what()) + CRLF + fmt.toString();
    }
}

QString Formatuj(QStringView fmt, std::initializer_list<FmtArg> args) {
    return FormatujV(fmt, std::span<const FmtArg>(args.begin(), args.size()));
}

QString FormaRzeczownika(const QString& form1, const QString& form2to4, const QString& form5plus, int64_t n) {
    return chooseForm(form1, form2to4, form5plus, n);
}

QString OdmianaRzeczownika(const QString& fmt, const QString& form1, const QString& form2to4,
                           const QString& form5plus, int64_t n) {
    try {
        const FmtArg args[] = {n, chooseForm(form1, form2to4, form5plus, n)};
        return formatShortened(fmt, args);
    } catch (const std::exception& e) {
        qCDebug(lcBase) << "Formatting" << fmt << "for" << n << "failed:" << e.what();
        return QStringLiteral("--- błąd ---");
    }
}

QString OdmianaRzeczownikaSlownie(const QString& fmt, const QString& form1, const QString& form2to4,
                                  const QString& form5plus, int64_t n) {
    try {
        // LiczbaSlownie calls back here with group counts of at most 999, which have no thousands
        // of their own, so the recursion ends after one level.
        const FmtArg args[] = {LiczbaSlownie(n), chooseForm(form1, form2to4, form5plus, n)};
        return formatShortened(fmt, args);
    } catch (const std::exception& e) {
        qCDebug(lcBase) << "Formatting" << fmt << "for" << n << "in words failed:" << e.what();
        return QStringLiteral("--- błąd ---");
    }
}

QString LiczbaSlownie(int64_t n) {
    // This limit keeps the millions group below 1000 and also makes the negation below free of
    // overflow.
    if (n > 999999999 || n < -999999999) return QStringLiteral("### za dużo! ;) ###");
    if (n == 0) return QStringLiteral("zero");
    QString prefix;
    if (n < 0) {
        prefix = QStringLiteral("minus ");
        n = -n;
    }
    const int64_t millions = n / 1000000;
    if (millions == 1)
        prefix += QStringLiteral("jeden milion ");
    else if (millions >= 2)
        prefix += OdmianaRzeczownikaSlownie(QStringLiteral("%s %s "), QStringLiteral("milion"),
                                            QStringLiteral("miliony"), QStringLiteral("milionów"), millions);
    n %= 1000000;
    const int64_t thousands = n / 1000;
    if (thousands == 1)
        prefix += QStringLiteral("jeden tysiąc ");
    else if (thousands >= 2)
        prefix += OdmianaRzeczownikaSlownie(QStringLiteral("%s %s "), QStringLiteral("tysiąc"),
                                            QStringLiteral("tysiące"), QStringLiteral("tysięcy"), thousands);
    n %= 1000;

    // At most three texts are joined, looked up by 38000 plus the value: 234 takes 38200, 38030
    // and 38004. No separator is added here, so blanks between the words must come from the texts
    // themselves.
    QString rest;
    for (int h = 9; h >= 1; --h)
        if (h * 100 <= n) {
            rest += TekstWgId(38000 + 100 * h);
            n -= h * 100;
            break;
        }
    for (int t = 9; t >= 2; --t)
        if (t * 10 <= n) {
            rest += TekstWgId(38000 + 10 * t);
            n -= t * 10;
            break;
        }
    // Numbers up to 19 have a single text each, which is why the tens loop stops at 20: 15 takes
    // 38015 and nothing else.
    for (int k = 19; k >= 1; --k)
        if (k <= n) {
            rest += TekstWgId(38000 + k);
            n -= k;
            break;
        }
    while (rest.endsWith(u' ')) rest.chop(1);
    if (prefix.isEmpty() && rest.isEmpty()) rest = Formatuj(u"%d", {n});
    return prefix + rest;
}

QString KwotaSlownie(TMoney amount) {
    QString result = amount < 0 ? QStringLiteral("minus ") : QString();
    try {
        // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
        // The exception leaves just the sign in the result.
        if (amount == std::numeric_limits<TMoney>::min()) throw ERangeError(kRangeCheckError);
        // The sign is taken off before rounding, so halves move away from zero here: -50 units
        // become one grosz, whereas ZaokraglijDoGroszy(-50) gives 0.
        const TMoney value = ZaokraglijDoGroszy(amount < 0 ? -amount : amount);
        const int64_t grosze = unitsToGrosze(value);
        result += Formatuj(u"%s %s/100",
                           {LiczbaSlownie(grosze / 100), Dopelnij(u'0', true, 2, IntToStr(grosze % 100))});
    } catch (const std::exception& e) {
        // ends with what was built
        qCDebug(lcBase) << "The amount" << amount << "in words failed:" << e.what();
    }
    return result;
}

int64_t Zaokraglij(double x) {
    // 2^63: the first double beyond the 64-bit integers
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negated range test so that NaN, for which both comparisons are false, raises
    // too.
    if (!(x < kLimit && x >= -kLimit)) throw ERangeError(kRangeCheckError);
    const double whole = std::trunc(x);
    const double frac = x - whole;
    // std::llround sends halves away from zero, which would turn -2.5 into -3. The two exact
    // halves are therefore handled first: 2.5 truncates to 2 and gains one, -2.5 truncates to -2
    // and stays.
    if (frac == 0.5) return int64_t(whole) + 1;
    if (frac == -0.5) return int64_t(whole);
    return std::llround(x);
}

TMoney ZaokraglijDoGroszy(TMoney amount) {
    if (amount > 999999 * JednostekNaZloty) return amount;
    try {
        return unitsToGrosze(amount) * JednostekNaGrosz;
    } catch (const std::exception& e) {
        qCDebug(lcBase) << "Rounding" << amount << "to groszy failed:" << e.what();
        return amount;
    }
}

QString KwotaZl(TMoney amount) { return Formatuj(u"%02n zł", {Curr(amount)}); }

QString CenaZl(TMoney amount) {
    // 1234 units leave a remainder of 34 and need the general form; 12300 units are whole groszy
    // and go to KwotaZl.
    if (amount % JednostekNaGrosz != 0) return Formatuj(u"%g zł", {Curr(amount)});
    return KwotaZl(amount);
}

TMoney Podziel(TMoney a, TMoney b) {
    if (b == 0) return 0;
    // Both operands carry the factor 10,000, which cancels in the division, so it is put back
    // beforehand. The product may exceed 64 bits, hence the 128-bit type.
    const __int128 num = static_cast<__int128>(a) * JednostekNaZloty;
    __int128 q = num / b;
    const __int128 r = num % b;
    const __int128 absR = r < 0 ? -r : r;
    const __int128 absB = b < 0 ? -static_cast<__int128>(b) : static_cast<__int128>(b);
    // The direction comes from the operands' signs because a truncated quotient of 0 has lost its
    // own. For 2 zł / 3 zł, q is 6666 with remainder 20000 against 30000, so it becomes 6667.
    if (2 * absR >= absB) q += ((num < 0) != (b < 0)) ? -1 : 1;
    if (q > std::numeric_limits<TMoney>::max() || q < std::numeric_limits<TMoney>::min())
        throw ERangeError(kRangeCheckError);
    return static_cast<TMoney>(q);
}

QString Dopelnij(QChar ch, bool atLeft, int width, const QString& text) {
    if (text.size() >= width) return text;
    const QString pad(width - text.size(), ch);
    return atLeft ? pad + text : text + pad;
}

QString Skroc(int max, const QString& text) {
    if (text.size() <= max) return text;
    // QString::left returns the whole text for a negative count, so the limit is raised to 0 and
    // the result is just the ellipsis.
    if (max < 0) max = 0;
    QString r = text.left(max);
    while (r.size() > max / 2 && r.back() != u' ') r.chop(1);
    r += QChar(0x2026);  // the ellipsis, byte 133 of the code page
    return r;
}

QString LiczbaRzymska(int n) {
    if (n < 1 || n > 3998) return QString::number(n);
    struct Step {
        int value;
        const char16_t* text;
    };
    // Each table runs from the largest value down and gives at most one entry; the loops after
    // them add the remaining C or X signs. 1994 becomes M, CM, XC, IV, and n is below 10 when it
    // indexes the units.
    static constexpr Step hundreds[] = {{900, u"CM"}, {800, u"DCCC"}, {700, u"DCC"},
                                        {600, u"DC"},  {500, u"D"},    {400, u"CD"}};
    static constexpr Step tens[] = {{90, u"XC"}, {80, u"LXXX"}, {70, u"LXX"}, {60, u"LX"}, {50, u"L"}, {40, u"XL"}};
    static constexpr const char16_t* units[] = {u"", u"I", u"II", u"III", u"IV", u"V", u"VI", u"VII", u"VIII", u"IX"};
    QString r;
    for (; n >= 1000; n -= 1000) r += u'M';
    for (const Step& s : hundreds)
        if (n >= s.value) {
            r += QStringView(s.text);
            n -= s.value;
            break;
        }
    for (; n >= 100; n -= 100) r += u'C';
    for (const Step& s : tens)
        if (n >= s.value) {
            r += QStringView(s.text);
            n -= s.value;
            break;
        }
    for (; n >= 10; n -= 10) r += u'X';
    r += QStringView(units[n]);
    return r;
}

QString RozmiarSlownie(int64_t bytes, bool longForm) {
    // The limits are inclusive: 1024 is still shown in bytes and 1025 is the first value in
    // kilobytes. Negative sizes also end here.
    if (bytes <= 1024) return Formatuj(longForm ? u"%d bajtów" : u"%d B", {bytes});
    if (bytes <= 1048576)
        return Formatuj(longForm ? u"%.1f kilobajtów" : u"%.1f kB", {double(bytes) / 1024});
    if (bytes <= 1073741824)
        return Formatuj(longForm ? u"%.1f megabajtów" : u"%.1f MB", {double(bytes) / 1048576});
    return Formatuj(longForm ? u"%.1f gigabajtów" : u"%.1f GB", {double(bytes) / 1073741824});
}

void PorownanieKwotSlownie(QString& S, TMoney Reference, TMoney Value) {
    // |Reference - Value| < Reference / 10, exactly.
    const __int128 roznica = __int128(Reference) - __int128(Value);
    const __int128 modul = roznica < 0 ? -roznica : roznica;
    if (Reference == Value || modul * 10 < __int128(Reference))
        S = QStringLiteral("mniej więcej tyle samo");
    else if (Value <= Reference)
        S = QStringLiteral("mniej");
    else
        S = QStringLiteral("więcej");
}
