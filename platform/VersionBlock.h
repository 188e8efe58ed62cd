#pragma once
// The version block: the program names and version numbers that the build embeds in each of
// our executables (cmake: qmv_version_block), and the reader that finds the block in any file.
//
// Layout, little-endian:
//   16 bytes   magic A7 'Q' 'M' 'V' 00 'V' 'E' 'R' 'S' 'I' 'O' 'N' 00 'B' 'L' 'K'
//   u32        payload size P
//   P bytes    payload: u16 format (1); u16 major, minor, release, build; u16 entry count;
//              per entry u16 key length, key (UTF-8), u16 value length, value (UTF-8)
//   u32        FNV-1a hash of the payload
// The reader takes the running program's block from memory and another program's from its ELF
// section .qmv_version; any other file is scanned whole for the magic, taking the first candidate
// whose size and hash check out, so a copy of the magic elsewhere in a file does no harm.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace qmvver {

inline constexpr unsigned char kMagic[16] = {0xA7, 'Q', 'M', 'V', 0x00, 'V', 'E', 'R',
                                             'S',  'I', 'O', 'N', 0x00, 'B', 'L', 'K'};
inline constexpr uint16_t kFormat = 1;
// Larger payloads are not ours.
inline constexpr uint32_t kMaxPayload = 65536;

struct Entry {
    std::string_view key;
    std::string_view value;
};

template <size_t K>
struct BlockSpec {
    uint16_t version[4];
    Entry entries[K];
};

template <size_t K>
constexpr size_t payloadSize(const BlockSpec<K>& s) {
    size_t n = 2 + 8 + 2;
    for (const Entry& e : s.entries) n += 4 + e.key.size() + e.value.size();
    return n;
}

template <size_t K>
constexpr size_t blockSize(const BlockSpec<K>& s) {
    return sizeof kMagic + 4 + payloadSize(s) + 4;
}

constexpr uint32_t fnv1a(const unsigned char* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

// Writes the block a BlockSpec describes into out (blockSize(s) bytes); usable at compile time.
template <size_t K>
constexpr void writeBlock(const BlockSpec<K>& s, unsigned char* out) {
    size_t at = 0;
    auto u8 = [&](unsigned v) { out[at++] = static_cast<unsigned char>(v & 0xFF); };
    auto u16 = [&](size_t v) {
        u8(unsigned(v));
        u8(unsigned(v >> 8));
    };
    auto u32 = [&](size_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    auto text = [&](std::string_view t) {
        u16(t.size());
        for (char c : t) u8(static_cast<unsigned char>(c));
    };
    for (unsigned char c : kMagic) u8(c);
    u32(payloadSize(s));
    const size_t start = at;
    u16(kFormat);
    for (uint16_t v : s.version) u16(v);
    u16(K);
    for (const Entry& e : s.entries) {
        text(e.key);
        text(e.value);
    }
    u32(fnv1a(out + start, at - start));
}

template <size_t N, size_t K>
constexpr std::array<unsigned char, N> makeBlock(const BlockSpec<K>& s) {
    static_assert(N > sizeof kMagic);
    std::array<unsigned char, N> out{};
    writeBlock(s, out.data());
    return out;
}

// What a block holds.
struct VersionInfo {
    bool present = false;
    uint16_t version[4] = {0, 0, 0, 0};
    QList<QPair<QString, QString>> strings;
    // The value of a string entry ("" when there is none).
    QString value(const QString& key) const;
};

// The first valid block in the bytes.
bool parseVersionBlock(const QByteArray& bytes, VersionInfo& out);
// The block of a file; false (and an empty VersionInfo) when the file has none or cannot be
// read.
bool readVersionBlock(const QString& path, VersionInfo& out);
// The block compiled into the running program (false when it has none).
bool ownVersionBlock(VersionInfo& out);
// A block made at run time (for tools and tests).
QByteArray encodeVersionBlock(const uint16_t version[4], const QList<QPair<QString, QString>>& strings);

}  // namespace qmvver
