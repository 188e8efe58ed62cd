/*
 * Converts between bytes and UTF-16 text one unit at a time, so lengths stay equal both ways.
 * Decoding passes ASCII through and looks up bytes from 0x80 in a fixed table; encoding and its
 * check use a reverse table derived from that same one, so an edit to the fixed table changes both
 * directions together.
 */
#include "base/Cp1250.h"

#include <array>

namespace cp1250 {
namespace {

// Bytes 0x80..0xFF; bytes below 0x80 are ASCII.
constexpr char16_t kHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

struct Reverse {
    std::array<short, 0x10000> byChar{};
    Reverse() {
        // Zero is a valid byte, so unmapped entries need -1 before the two loops fill in the real
        // ones.
        byChar.fill(-1);
        for (int b = 0; b < 0x80; ++b) byChar[b] = short(b);
        // Byte 0xB9 is index 0x39, which holds 0x0105, so byChar[0x0105] becomes 0xB9. A code
        // point listed twice would keep only its later byte.
        for (int b = 0; b < 0x80; ++b) byChar[kHigh[b]] = short(0x80 + b);
    }
};

// Built on the first call; later calls share the same table.
const Reverse& reverse() {
    static const Reverse r;
    return r;
}

}  // namespace

QChar toChar(unsigned char byte) {
    return byte < 0x80 ? QChar(char16_t(byte)) : QChar(kHigh[byte - 0x80]);
}

int toByte(QChar ch) { return reverse().byChar[ch.unicode()]; }

QString decode(const char* data, qsizetype size) {
    QString s(size, Qt::Uninitialized);
    QChar* out = s.data();
    for (qsizetype i = 0; i < size; ++i) out[i] = toChar(static_cast<unsigned char>(data[i]));
    return s;
}

QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

QByteArray encode(const QString& text) {
    const Reverse& r = reverse();
    QByteArray b(text.size(), Qt::Uninitialized);
    char* out = b.data();
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const short v = r.byChar[in[i].unicode()];
        out[i] = v < 0 ? '?' : char(v);
    }
    return b;
}

// Empty text passes.
bool canEncode(const QString& text) {
    const Reverse& r = reverse();
    for (QChar c : text)
        if (r.byChar[c.unicode()] < 0) return false;
    return true;
}

}  // namespace cp1250
