/*
 * Converts Polish letters by building a 256-entry byte map for the two code pages and passing each
 * byte or character through it.
 */
#include "base/Dpl.h"

#include <array>

#include "base/Cp1250.h"
#include "base/QmvError.h"

namespace {

// Both converters return early for empty input or equal pages, so the range check runs only past
// those tests.
std::array<unsigned char, 256> table(int fromCP, int toCP) {
    if (fromCP < 1 || fromCP > 7 || toCP < 1 || toCP > 7) throw ERangeError(kRangeCheckError);
    std::array<unsigned char, 256> t;
    for (int i = 0; i < 256; ++i) t[size_t(i)] = static_cast<unsigned char>(i);
    // Starts from the identity map, so bytes that are no Polish letter keep their value.
    for (int letter = 0; letter < 18; ++letter) t[PolishLetters[fromCP - 1][letter]] = PolishLetters[toCP - 1][letter];
    return t;
}

}  // namespace

QByteArray ConvertPolish(int fromCP, int toCP, const QByteArray& bytes) {
    if (bytes.isEmpty() || fromCP == toCP) return bytes;
    const auto t = table(fromCP, toCP);
    QByteArray r = bytes;
    for (char& c : r) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
    return r;
}

QString ConvertPolish(int fromCP, int toCP, const QString& text) {
    if (text.isEmpty() || fromCP == toCP) return text;
    const auto t = table(fromCP, toCP);
    QString r = text;
    for (QChar& c : r) {
        const int b = cp1250::toByte(c);
        // Characters without a byte, or whose byte maps to itself, are not rewritten.
        if (b >= 0 && t[size_t(b)] != b) c = cp1250::toChar(t[size_t(b)]);
    }
    return r;
}
