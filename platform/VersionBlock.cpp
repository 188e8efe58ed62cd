/*
 * Finds, checks and builds version blocks at run time. The reading paths end in
 * parseVersionBlock(), which offers each occurrence of the magic to parseAt() until one passes.
 * readVersionBlock() tries the cheapest source first: the block in memory when the path is the
 * running program, then one ELF section, then the whole file. Callers get an emptied VersionInfo
 * on failure, because parseAt() fills the result only after its last check. encodeVersionBlock()
 * writes the same layout that parseAt() reads, so the two must change together.
 */
#include "platform/VersionBlock.h"

#include <sys/stat.h>

#include <cstring>

#include <QByteArrayView>
#include <QFile>

// Defined by the block qmv_version_block() compiles into a program; absent elsewhere.
extern "C" [[gnu::weak]] const unsigned char* qmv_own_version_block(size_t* size);

namespace qmvver {

namespace {

// Cursor over bytes it does not own, with a bounds check before each read. A failed read may
// already have moved the position (u32() can consume its low half, text() its length), so callers
// give up at the first false.
class Reader {
public:
    Reader(const unsigned char* p, size_t n) : m_p(p), m_n(n) {}
    bool u16(uint16_t& v) {
        if (m_at + 2 > m_n) return false;
        v = uint16_t(m_p[m_at] | (m_p[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        uint16_t lo, hi;
        if (!u16(lo) || !u16(hi)) return false;
        v = uint32_t(lo) | (uint32_t(hi) << 16);
        return true;
    }
    // The length counts UTF-8 bytes, not characters. The text is copied into the QString, so it
    // outlives the buffer read from.
    bool text(QString& t) {
        uint16_t len;
        if (!u16(len) || m_at + len > m_n) return false;
        t = QString::fromUtf8(reinterpret_cast<const char*>(m_p + m_at), len);
        m_at += len;
        return true;
    }
    size_t at() const { return m_at; }

private:
    const unsigned char* m_p;
    size_t m_n;
    size_t m_at = 0;
};

// The block starting at p (n bytes to the end of the data), or false.
bool parseAt(const unsigned char* p, size_t n, VersionInfo& out) {
    // Needs n of at least 16, or the subtraction would wrap round; parseVersionBlock() ensures it
    // by passing only places where the whole magic was found.
    Reader r(p + sizeof kMagic, n - sizeof kMagic);
    uint32_t size;
    // Magic, size field, payload and hash must all fit: a 12-byte payload needs 16 + 4 + 12 + 4 =
    // 36 bytes. This must hold before the hash is read from behind the payload.
    if (!r.u32(size) || size > kMaxPayload || sizeof kMagic + 4 + size_t(size) + 4 > n) return false;
    const unsigned char* payload = p + sizeof kMagic + 4;
    Reader h(payload + size, 4);
    uint32_t hash;
    // The hash is compared before the payload is interpreted, so a chance copy of the magic is
    // dropped without reading its fields.
    if (!h.u32(hash) || hash != fnv1a(payload, size)) return false;
    Reader pr(payload, size);
    uint16_t format, count;
    VersionInfo info;
    if (!pr.u16(format) || format != kFormat) return false;
    for (uint16_t& v : info.version)
        if (!pr.u16(v)) return false;
    if (!pr.u16(count)) return false;
    for (uint16_t i = 0; i < count; ++i) {
        QString key, value;
        if (!pr.text(key) || !pr.text(value)) return false;
        info.strings.append({key, value});
    }
    // The entries must use up the payload exactly; left-over bytes reject the block.
    if (pr.at() != size) return false;
    info.present = true;
    out = info;
    return true;
}

}  // namespace

QString VersionInfo::value(const QString& key) const {
    // The first entry with the key wins, and the comparison heeds letter case.
    for (const auto& [k, v] : strings)
        if (k == key) return v;
    return QString();
}

bool parseVersionBlock(const QByteArray& bytes, VersionInfo& out) {
    out = VersionInfo();
    const QByteArrayView magic(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    const QByteArrayView all(bytes);
    // After a refused candidate the search goes on one byte further, not past its claimed size, so
    // a false size cannot hide a real block behind it.
    for (qsizetype at = all.indexOf(magic); at >= 0; at = all.indexOf(magic, at + 1)) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
        if (parseAt(p, size_t(bytes.size() - at), out)) return true;
    }
    return false;
}

bool ownVersionBlock(VersionInfo& out) {
    out = VersionInfo();
    // The weak symbol has a null address in a program linked without a block, so it must be tested
    // before the call.
    if (!qmv_own_version_block) return false;
    size_t n = 0;
    const unsigned char* p = qmv_own_version_block(&n);
    if (!p || n < sizeof kMagic) return false;
    return parseVersionBlock(QByteArray::fromRawData(reinterpret_cast<const char*>(p), qsizetype(n)), out);
}

namespace {

// Whether path names the file this process runs.
bool isRunningProgram(const QString& path) {
    // Device and inode are compared instead of path text, so a symbolic link, a hard link or
    // another spelling of the path is recognised as well.
    struct stat self{}, other{};
    if (::stat("/proc/self/exe", &self) != 0) return false;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &other) != 0) return false;
    return self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

template <typename T>
T le(const unsigned char* p) {
    // Building the value byte by byte makes the result independent of the machine's byte order and
    // of the pointer's alignment.
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= T(p[i]) << (8 * i);
    return v;
}

bool readAt(QFile& f, quint64 offset, quint64 size, QByteArray& out) {
    // The size is tested first so that the subtraction cannot wrap. In a 100-byte file a 64-byte
    // read may start at 36 at the latest.
    if (size > quint64(f.size()) || offset > quint64(f.size()) - size || !f.seek(qint64(offset))) return false;
    out = f.read(qint64(size));
    return quint64(out.size()) == size;
}

enum class Section { Found, Missing, NotElf };

// The bytes of the named section of a little-endian 64-bit ELF file.
Section elfSection(QFile& f, const char* name, QByteArray& out) {
    QByteArray header;
    if (!readAt(f, 0, 64, header)) return Section::NotElf;
    const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
    // Byte 4 is the ELF class (2 for 64-bit) and byte 5 the data encoding (1 for little-endian);
    // the offsets below hold only for that pair.
    if (std::memcmp(h, "\x7f" "ELF", 4) != 0 || h[4] != 2 || h[5] != 1) return Section::NotElf;
    const quint64 shoff = le<quint64>(h + 0x28);
    const quint16 shentsize = le<quint16>(h + 0x3A);
    const quint16 shnum = le<quint16>(h + 0x3C);
    const quint16 shstrndx = le<quint16>(h + 0x3E);
    // Entries of at least 64 bytes keep the field reads below, up to offset 0x28, inside their own
    // entry; the index test does the same for the name table's entry.
    if (shentsize < 64 || shnum == 0 || shstrndx >= shnum) return Section::Missing;
    QByteArray table;
    if (!readAt(f, shoff, quint64(shentsize) * shnum, table)) return Section::Missing;
    auto entry = [&](quint16 i) { return reinterpret_cast<const unsigned char*>(table.constData()) + size_t(i) * shentsize; };
    const unsigned char* strHeader = entry(shstrndx);
    QByteArray names;
    const quint64 namesSize = le<quint64>(strHeader + 0x20);
    if (namesSize > (1u << 20) || !readAt(f, le<quint64>(strHeader + 0x18), namesSize, names)) return Section::Missing;
    const size_t wanted = std::strlen(name);
    for (quint16 i = 0; i < shnum; ++i) {
        const unsigned char* s = entry(i);
        const quint32 at = le<quint32>(s);
        // The rest of the name table must hold the name and its closing zero: the 12 characters of
        // ".qmv_version" need 13 bytes. The comparison includes that zero, so a longer name with
        // the same beginning does not match.
        if (at >= quint64(names.size()) || quint64(names.size()) - at <= wanted) continue;
        if (std::memcmp(names.constData() + at, name, wanted + 1) != 0) continue;
        const quint32 type = le<quint32>(s + 4);
        const quint64 size = le<quint64>(s + 0x20);
        if (type == 8 /* SHT_NOBITS */ || size > (1u << 20)) return Section::Missing;
        return readAt(f, le<quint64>(s + 0x18), size, out) ? Section::Found : Section::Missing;
    }
    return Section::Missing;
}

}  // namespace

bool readVersionBlock(const QString& path, VersionInfo& out) {
    out = VersionInfo();
    // The running program's block is in memory already.
    if (isRunningProgram(path) && ownVersionBlock(out)) return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0) return false;
    // Our programs carry the block in a section of its own: read just that.
    QByteArray section;
    if (elfSection(f, ".qmv_version", section) == Section::Found && parseVersionBlock(section, out)) return true;
    // Anything else is searched whole; mapped, not read, as program files may be large.
    uchar* map = f.map(0, f.size());
    if (!map) {
        // elfSection() has moved the file position, so reading everything must start again from 0.
        f.seek(0);
        const QByteArray bytes = f.readAll();
        return parseVersionBlock(bytes, out);
    }
    // The view borrows the mapping, so parsing has to finish before unmap(); the strings in out
    // are copies and stay valid.
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(map), f.size());
    const bool ok = parseVersionBlock(view, out);
    f.unmap(map);
    return ok;
}

QByteArray encodeVersionBlock(const uint16_t version[4], const QList<QPair<QString, QString>>& strings) {
    QByteArray payload;
    auto u16 = [&](uint32_t v) {
        payload.append(char(v & 0xFF));
        payload.append(char((v >> 8) & 0xFF));
    };
    auto text = [&](const QString& t) {
        // Cut to 65535 bytes, the most its 16-bit length field can state.
        const QByteArray u = t.toUtf8().left(0xFFFF);
        u16(uint32_t(u.size()));
        payload.append(u);
    };
    u16(kFormat);
    for (int i = 0; i < 4; ++i) u16(version[i]);
    u16(uint32_t(strings.size()));
    for (const auto& [k, v] : strings) {
        text(k);
        text(v);
    }
    QByteArray out(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
    };
    // Size and hash cover the payload alone. Without strings the payload is 2 + 8 + 2 = 12 bytes
    // and the block 36.
    put32(uint32_t(payload.size()));
    out.append(payload);
    put32(fnv1a(reinterpret_cast<const unsigned char*>(payload.constData()), size_t(payload.size())));
    return out;
}

}  // namespace qmvver
