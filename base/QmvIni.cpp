/*
 * Parses INI text into sections and entries kept in file order, and answers lookups from them.
 * LoadFromFile reads the bytes and hands them to LoadFromBytes, which replaces whatever was loaded
 * before. The read methods search linearly through findSection and findEntry and take the first
 * match, so a repeated section or key stays in the listings but is not reached by name.
 */
#include "base/QmvIni.h"

#include <QFileInfo>

#include "base/Cp1250.h"
#include "base/QmvError.h"
#include "platform/QmvFileLayer.h"

namespace {

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

bool TQmvIniFile::LoadFromFile(const QString& fileName) {
    // Emptied before the checks, so neither a false result nor an exception leaves sections of an
    // earlier file behind.
    m_sections.clear();
    if (fileName.isEmpty()) return false;
    const QString path = qmvfs::resolveCase(fileName);
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir()) return false;
    QByteArray bytes;
    if (!qmvfs::readWholeFile(path, bytes)) throw EInOutError(QStringLiteral("Cannot open file %1").arg(path));
    LoadFromBytes(bytes);
    return true;
}

void TQmvIniFile::LoadFromBytes(const QByteArray& bytes) {
    m_sections.clear();
    const QString text = cp1250::decode(bytes);
    Section* current = nullptr;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QStringView line = QStringView(text).mid(start, end - start).trimmed();
        start = end;
        // CR LF is passed as one line end; a lone CR or LF is passed by one of the two steps.
        if (start < n && text[start] == u'\r') ++start;
        if (start < n && text[start] == u'\n') ++start;

        // Only a leading semicolon makes a comment: "a=b ; c" has the value "b ; c".
        if (line.isEmpty() || line.front() == u';') continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            // Text after the bracket is ignored, so "[ A ] x" names section "A"; without a closing
            // bracket the rest of the line is the name.
            const QStringView name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            m_sections.push_back({name.toString(), {}});
            // Taken anew after each push_back, which may move the sections in memory; adding
            // entries does not move them.
            current = &m_sections.back();
            continue;
        }
        if (!current) continue;
        Entry e;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            e.key = line.toString();
        } else {
            e.key = line.left(eq).trimmed().toString();
            QStringView value = line.mid(eq + 1).trimmed();
            // Blanks were trimmed before this, so those inside the quotes survive. One pair is
            // removed, and the size test keeps a lone quote as it is.
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            e.value = value.toString();
            e.hasValue = true;
        }
        current->entries.push_back(std::move(e));
    }
}

// The pointer is good only until the next load, which clears the sections.
const TQmvIniFile::Section* TQmvIniFile::findSection(const QString& name) const {
    const QStringView wanted = QStringView(name).trimmed();
    for (const Section& s : m_sections)
        if (sameName(s.name, wanted)) return &s;
    return nullptr;
}

const TQmvIniFile::Entry* TQmvIniFile::findEntry(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    const QStringView wanted = QStringView(key).trimmed();
    for (const Entry& e : s->entries)
        if (sameName(e.key, wanted)) return &e;
    return nullptr;
}

QStringList TQmvIniFile::ReadSections() const {
    QStringList out;
    for (const Section& s : m_sections) out << s.name;
    return out;
}

bool TQmvIniFile::SectionExists(const QString& section) const { return findSection(section) != nullptr; }

bool TQmvIniFile::ValueExists(const QString& section, const QString& key) const {
    return findEntry(section, key) != nullptr;
}

QStringList TQmvIniFile::ReadSection(const QString& section) const {
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries) out << e.key;
    return out;
}

// A line without "=" comes out as "key=", the same as a key with an empty value.
QStringList TQmvIniFile::ReadSectionValues(const QString& section) const {
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries) out << e.key + u'=' + e.value;
    return out;
}

QString TQmvIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Entry* e = findEntry(section, key);
    // A key that exists with an empty value gives the empty text here, while ReadInteger gives def
    // for it.
    return e ? e->value : def;
}

int TQmvIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Entry* e = findEntry(section, key);
    if (!e || e->value.isEmpty()) return def;
    // Text with no leading number gives 0 here, not def.
    return IntegerPrefix(e->value);
}

// "-0x1F" is read as a minus, base 16, then 1 and 1 * 16 + 15 = 31, so the result is -31.
int TQmvIniFile::IntegerPrefix(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].unicode() <= u' ') ++i;
    bool minus = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) minus = text[i++] == u'-';
    uint32_t base = 10;
    // Only lower-case prefix letters count: "0X1F" stays in base 10 and stops at the X with 0.
    // "08" has no prefix and gives 8.
    if (i + 1 < n && text[i] == u'0') {
        const char16_t p = text[i + 1].unicode();
        if (p == u'x' || p == u'o' || p == u'b') {
            base = p == u'x' ? 16 : (p == u'o' ? 8 : 2);
            i += 2;
        }
    }
    // The digits wrap in 32 bits, as the system's conversion does.
    uint32_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        uint32_t d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = 10 + (c - u'a');
        else if (c >= u'A' && c <= u'F')
            d = 10 + (c - u'A');
        else
            break;
        // A digit too large for the base ends the number like any other character: "0b102" gives
        // 2, "12a" gives 12.
        if (d >= base) break;
        value = value * base + d;
    }
    // Negated while unsigned, where wrapping is defined; "4294967295" without a sign becomes -1 in
    // the final cast.
    if (minus) value = 0u - value;
    return int(int32_t(value));
}
