#include "platform/VersionBlock.h"

#include <QByteArrayView>
#include <QFile>

namespace qmvver {

namespace {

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
    Reader r(p + sizeof kMagic, n - sizeof kMagic);
    uint32_t size;
    if (!r.u32(size) || size > kMaxPayload || sizeof kMagic + 4 + size_t(size) + 4 > n) return false;
    const unsigned char* payload = p + sizeof kMagic + 4;
    Reader h(payload + size, 4);
    uint32_t hash;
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
    if (pr.at() != size) return false;
    info.present = true;
    out = info;
    return true;
}

}  // namespace

QString VersionInfo::value(const QString& key) const {
    for (const auto& [k, v] : strings)
        if (k == key) return v;
    return QString();
}

bool parseVersionBlock(const QByteArray& bytes, VersionInfo& out) {
    out = VersionInfo();
    const QByteArrayView magic(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    const QByteArrayView all(bytes);
    for (qsizetype at = all.indexOf(magic); at >= 0; at = all.indexOf(magic, at + 1)) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
        if (parseAt(p, size_t(bytes.size() - at), out)) return true;
    }
    return false;
}

bool readVersionBlock(const QString& path, VersionInfo& out) {
    out = VersionInfo();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0) return false;
    // Mapped, not read: program files may be large.
    uchar* map = f.map(0, f.size());
    if (!map) {
        const QByteArray bytes = f.readAll();
        return parseVersionBlock(bytes, out);
    }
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
    put32(uint32_t(payload.size()));
    out.append(payload);
    put32(fnv1a(reinterpret_cast<const unsigned char*>(payload.constData()), size_t(payload.size())));
    return out;
}

}  // namespace qmvver
