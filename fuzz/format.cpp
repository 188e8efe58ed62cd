// Format and Formatuj with a fuzzed format string and arguments of every kind, and the
// number conversions and words around them.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <vector>

#include "base/DsystemFormat.h"
#include "base/QmvError.h"
#include "base/SysFormat.h"

namespace fuzz_format {

// Bytes before the first 0x1E are the format string. Those after it are read twice: as tagged
// arguments, then from the front again as plain numbers.
int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QList<QByteArray> parts = qmvfuzz::Parts(data, size, 2);
    const QString fmt = QString::fromUtf8(parts[0]);
    // Arguments: a kind byte, then its value.
    std::vector<FmtArg> args;
    const QByteArray& a = parts[1];
    // Every kind moves i on by at least one byte, so the loop ends. A value cut short by the end
    // of the input is filled with zero bytes, and i may then pass a.size().
    for (qsizetype i = 0; i < a.size() && args.size() < 16;) {
        const uint8_t kind = uint8_t(a[i++]) % 7;
        const QByteArray rest = a.mid(i);
        switch (kind) {
        case 0: args.emplace_back(int(qmvfuzz::TakeBits(rest, 4))); i += 4; break;
        case 1: args.emplace_back(static_cast<long long>(qmvfuzz::TakeBits(rest, 8))); i += 8; break;
        case 2: args.emplace_back(static_cast<unsigned long long>(qmvfuzz::TakeBits(rest, 8))); i += 8; break;
        case 3: args.emplace_back(qmvfuzz::TakeDouble(rest)); i += 8; break;
        case 4: args.emplace_back(Curr(static_cast<int64_t>(qmvfuzz::TakeBits(rest, 8)))); i += 8; break;
        case 5: {
            // The length byte gives 0 to 31 bytes of text: 37 % 32 = 5, so i moves on by 6. The
            // empty test keeps rest[0] from being read past the end.
            const int n = rest.isEmpty() ? 0 : uint8_t(rest[0]) % 32;
            args.emplace_back(QString::fromUtf8(rest.mid(1, n)));
            i += 1 + n;
            break;
        }
        default: args.emplace_back(nullptr); break;
        }
    }
    try {
        FormatV(fmt, args);
    } catch (const QmvError&) {
    }
    // Outside the try, unlike FormatV: a QmvError thrown here leaves fuzzOne and counts as a
    // fault.
    FormatujV(fmt, args);

    const int64_t n = int64_t(qmvfuzz::TakeBits(a, 8));
    const double x = qmvfuzz::TakeDouble(a);
    LiczbaSlownie(n);
    KwotaSlownie(n);
    KwotaZl(n);
    CenaZl(n);
    RozmiarSlownie(n, n & 1);
    LiczbaRzymska(int(n));
    OdmianaRzeczownika(fmt, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), n);
    ZaokraglijDoGroszy(n);
    try {
        Zaokraglij(x);
        // The divisor comes from the second eight bytes, so it is 0 when a has eight bytes or
        // fewer.
        Podziel(n, int64_t(qmvfuzz::TakeBits(a.mid(8), 8)));
    } catch (const QmvError&) {
    }
    for (TFloatFormat f : {TFloatFormat::ffGeneral, TFloatFormat::ffExponent, TFloatFormat::ffFixed,
                           TFloatFormat::ffNumber, TFloatFormat::ffCurrency}) {
        // The masks keep precision and digits within 0 to 31 even for a negative n; n = 0x0512
        // gives 18 and 5.
        FloatToStrF(x, f, int(n & 31), int((n >> 8) & 31));
        CurrToStrF(n, f, int((n >> 16) & 31));
    }
    double d;
    int64_t i64;
    TryStrToFloat(fmt, d);
    TryStrToCurr(fmt, i64);
    TryStrToInt64(fmt, i64);
    return 0;
}

}  // namespace fuzz_format
