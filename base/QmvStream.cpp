/*
 * Keeps a binary stream in memory and moves numbers, length-prefixed cp1250 texts and whole
 * objects through it at one shared position. An object is written as a 16-bit id followed by what
 * it stores itself; reading looks the id up, makes a blank object and lets it load itself. The ids
 * come from a type registry, so a class must be registered before its objects can pass either way.
 * Loaded data may rest on a file mapping, and it is copied before the stream changes it.
 */
#include "base/QmvStream.h"

#include <QHash>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <limits>

#include "base/Cp1250.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "platform/QmvFileLayer.h"

static_assert(std::endian::native == std::endian::little,
              "slot blocks are copied as they are in memory; the stream format is little-endian");

// ---------------------------------------------------------------- classes

bool QmvClassInfo::InheritsFrom(const QmvClassInfo& other) const {
    // Classes are compared by the address of their info, and a class counts as inheriting from
    // itself.
    for (const QmvClassInfo* c = this; c; c = c->parent)
        if (c == &other) return true;
    return false;
}

const QmvClassInfo& QmvPersistent::StaticClass() {
    // One static object gives the same address at each call, which InheritsFrom and the byClass
    // cache rely on. The null parent ends the walk up the classes, and the null maker makes Get
    // refuse this class.
    static const QmvClassInfo info{"QmvPersistent", nullptr, nullptr, typeid(QmvPersistent)};
    return info;
}

// The derived parts are already destroyed here, so the pointer can serve as an address but no
// longer as the full object.
QmvPersistent::~QmvPersistent() { ForgetInTempList(this); }

QMV_IMPLEMENT_CLASS(tQmvObject, QmvPersistent)
QMV_IMPLEMENT_CLASS(tQmvRecObject, QmvPersistent)

void tQmvObject::Load(tQmvStream&) {}
// A class that overrides neither Load nor Store passes through the stream as its id alone.
void tQmvObject::Store(tQmvStream&) {}

// ---------------------------------------------------------------- stream

namespace {

[[noreturn]] void readError() { throw EReadError(kStreamReadError); }

QString unregisteredText(unsigned id) {
    return QStringLiteral("202: Próba obsługi niezarejestrowanego typu numer %1.").arg(id);
}

QString unreadableText(const QString& className) {
    return QStringLiteral("203: Nie można odczytać ze strumienia typu %1.").arg(className);
}

}  // namespace

// Must run before any change of m_data. The bytes are deep-copied first and the mapping is let go
// after, since it may be what holds them.
void tQmvStream::own() const {
    if (!m_mapping) return;
    m_data = QByteArray(m_data.constData(), m_data.size());
    m_mapping.reset();
}

// A negative size counts as 0. Resizing leaves new bytes unset, so they are zeroed here. The
// position is not moved, even when the stream shrinks below it.
void tQmvStream::SetSize(qint64 size) {
    own();
    const qint64 old = m_data.size();
    m_data.resize(size < 0 ? 0 : size);
    if (size > old) std::memset(m_data.data() + old, 0, size - old);
}

void tQmvStream::Clear() {
    m_data.clear();
    m_mapping.reset();
    m_pos = 0;
}

// Makes room up to end, at least doubling the capacity so that many small writes seldom
// reallocate: with 100 reserved, an end of 101 reserves 200 and an end of 500 reserves 500. Bytes
// from the position on are left unset when new, and the caller must fill them.
void tQmvStream::ensureSize(qint64 end) {
    own();
    if (end <= m_data.size()) return;
    if (end > m_data.capacity()) m_data.reserve(std::max<qint64>(end, m_data.capacity() * 2));
    const qint64 old = m_data.size();
    m_data.resize(end);
    // A write past the end leaves zero bytes in the gap, as the class library's stream does.
    if (m_pos > old) std::memset(m_data.data() + old, 0, m_pos - old);
}

// Gives what is left and counts the shortfall: 10 bytes asked with 4 left copies 4 and adds one to
// m_shortReads.
qint64 tQmvStream::Read(void* buffer, qint64 count) {
    const qint64 n = std::min(count, Remaining());
    if (n < count) ++m_shortReads;
    if (n <= 0) return 0;
    std::memcpy(buffer, m_data.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

// All or nothing: the check comes first, so a failed read neither moves the position nor counts as
// a short read.
void tQmvStream::ReadBuffer(void* buffer, qint64 count) {
    if (count < 0 || count > Remaining()) readError();
    Read(buffer, count);
}

// Overwrites at the position and grows the stream only past its end. The buffer must not lie in
// the stream's own data, because ensureSize may move that before the copy.
qint64 tQmvStream::Write(const void* buffer, qint64 count) {
    if (count <= 0) return 0;
    ensureSize(m_pos + count);
    std::memcpy(m_data.data() + m_pos, buffer, size_t(count));
    m_pos += count;
    return count;
}

int16_t tQmvStream::ReadInt16() {
    int16_t v;
    ReadBuffer(&v, 2);
    return qFromLittleEndian(v);
}

uint16_t tQmvStream::ReadUInt16() {
    uint16_t v;
    ReadBuffer(&v, 2);
    return qFromLittleEndian(v);
}

int32_t tQmvStream::ReadInt32() {
    int32_t v;
    ReadBuffer(&v, 4);
    return qFromLittleEndian(v);
}

void tQmvStream::WriteInt16(int16_t v) {
    v = qToLittleEndian(v);
    Write(&v, 2);
}

void tQmvStream::WriteUInt16(uint16_t v) {
    v = qToLittleEndian(v);
    Write(&v, 2);
}

void tQmvStream::WriteInt32(int32_t v) {
    v = qToLittleEndian(v);
    Write(&v, 4);
}

void tQmvStream::LoadFromFile(const QString& fileName) {
    // Read into locals, so a file that fails to open leaves the stream as it was.
    QByteArray bytes;
    std::shared_ptr<const void> mapping;
    if (!qmvfs::readWholeFileBounded(fileName, bytes, mapping))
        throw EInOutError(QStringLiteral("Cannot open file %1").arg(fileName));
    // The data is replaced before the mapping, so the old mapping is not released while m_data
    // still refers to it.
    m_data = bytes;
    m_mapping = std::move(mapping);
    m_pos = 0;
}

void tQmvStream::SaveToFile(const QString& fileName) {
    if (!qmvfs::writeWholeFile(fileName, m_data))
        throw EInOutError(QStringLiteral("Cannot create file %1").arg(fileName));
}

// A 16-bit length of 1 or more is followed by the text, and -1 by a 32-bit length and the text.
// Any other length, 0 included, means no text, and nothing more is read. The view points into the
// stream's data and holds only until that changes.
std::optional<QByteArrayView> tQmvStream::readStrBytes() {
    const int16_t l = ReadInt16();
    qint64 n;
    if (l >= 1) {
        n = l;
    } else if (l == -1) {
        n = ReadInt32();  // the long form
    } else {
        return std::nullopt;
    }
    // A negative length or one past the data is refused before anything is allocated.
    if (n < 0 || n > Remaining()) readError();
    const char* p = m_data.constData() + m_pos;
    // The text ends at its first zero, but the position passes the full length: five bytes "ab",
    // zero, "cd" give "ab" and move it by 5.
    const void* zero = std::memchr(p, 0, size_t(n));
    m_pos += n;
    return QByteArrayView(p, zero ? static_cast<const char*>(zero) - p : n);
}

std::optional<QByteArray> tQmvStream::StrRead() {
    const std::optional<QByteArrayView> bytes = readStrBytes();
    if (!bytes) return std::nullopt;
    // Copied, so the result outlives later changes of the stream.
    return bytes->toByteArray();
}

QString tQmvStream::ReadStr() {
    const std::optional<QByteArrayView> bytes = readStrBytes();
    return bytes ? cp1250::decode(bytes->data(), bytes->size()) : QString();
}

// 30000 bytes still take the short form; 30001 writes -1 and then the 32-bit length. With a null p
// only the length is written, and the caller must add exactly n bytes.
void tQmvStream::writeStrBytes(const char* p, qint64 n) {
    if (n > 30000) {
        // Checked before the first write, so a refused text leaves nothing in the stream.
        if (n > std::numeric_limits<int32_t>::max()) throw ERangeError(kRangeCheckError);
        WriteInt16(-1);
        WriteInt32(int32_t(n));
    } else {
        WriteInt16(int16_t(n));
    }
    if (n > 0 && p) Write(p, n);
}

// Null and the empty text both write the length 0, so a reader cannot tell them apart.
void tQmvStream::StrWrite(const char* p) {
    if (!p) {
        WriteInt16(0);
        return;
    }
    writeStrBytes(p, qint64(std::strlen(p)));
}

// Cut at the first zero, as the reader does, so the stored length matches what will be read.
void tQmvStream::WriteStrBytes(QByteArrayView bytes) {
    const void* zero = bytes.empty() ? nullptr : std::memchr(bytes.data(), 0, size_t(bytes.size()));
    writeStrBytes(bytes.data(), zero ? static_cast<const char*>(zero) - bytes.data() : bytes.size());
}

void tQmvStream::WriteStr(const QString& s) {
    // A text ends at its first zero (the only character that gives the zero byte).
    qsizetype n = s.indexOf(QChar(0));
    if (n < 0) n = s.size();
    // Each QChar becomes one byte, so the character count is also the byte length and can be
    // written ahead of the text.
    writeStrBytes(nullptr, n);
    if (n == 0) return;
    ensureSize(m_pos + n);
    // Taken after ensureSize, which may move the data.
    char* out = m_data.data() + m_pos;
    const QChar* in = s.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        // ASCII is the same in cp1250 and needs no lookup. A character without a byte there
        // becomes "?", which keeps the length already written true.
        if (c < 0x80) {
            out[i] = char(c);
        } else {
            const int b = cp1250::toByte(in[i]);
            out[i] = b < 0 ? '?' : char(b);
        }
    }
    m_pos += n;
}

// A constructor that throws gets no destructor call, so the count is taken back here by hand.
// Exactly MaxListNesting levels are allowed.
tQmvStream::NestingGuard::NestingGuard(tQmvStream& s) : m_s(s) {
    if (++m_s.m_nesting > MaxListNesting) {
        --m_s.m_nesting;
        readError();
    }
}

// ---------------------------------------------------------------- registry

namespace {

struct Registry {
    tQmvList entries;  // tQmvRecObject in registration order, owned
    QHash<uint16_t, tQmvRecObject*> byId;
    // What a write of each class uses, found by name once per class.
    QHash<const QmvClassInfo*, tQmvRecObject*> byClass;
};

// Null before any static initialiser runs, so classes may register at that stage already.
Registry* g_registry = nullptr;

struct RegistryCleanup {
    ~RegistryCleanup() { FreeTypeRegistry(); }
} g_registryCleanup;

// A failed search is cached too, as null, so an unregistered class is searched for only once until
// the next registration.
tQmvRecObject* entryForClass(const QmvClassInfo& cls) {
    if (!g_registry) return nullptr;
    auto it = g_registry->byClass.constFind(&cls);
    if (it != g_registry->byClass.constEnd()) return it.value();
    tQmvRecObject* rec = FindRegisteredClass(cls.ClassName());
    g_registry->byClass.insert(&cls, rec);
    return rec;
}

}  // namespace

void RegisterType(const QmvClassInfo& aClass, uint16_t id) {
    if (!g_registry) g_registry = new Registry;
    if (FindRegisteredType(id))
        throw EqmvException(
            QStringLiteral("201: Identyfikator \"%1\" jest już w użyciu.").arg(aClass.ClassName()));
    auto* rec = new tQmvRecObject(aClass, id);
    g_registry->entries.Add(rec);
    g_registry->byId.insert(id, rec);
    // Drops cached nulls, or a class looked up before its registration would stay unknown to Put.
    g_registry->byClass.clear();
}

tQmvRecObject* FindRegisteredType(uint16_t id) {
    if (!g_registry) return nullptr;
    return g_registry->byId.value(id, nullptr);
}

// The first match in registration order wins: a class registered under two ids is written with the
// earlier one, while Get accepts both.
tQmvRecObject* FindRegisteredClass(const QString& className) {
    if (!g_registry) return nullptr;
    const tQmvList& list = g_registry->entries;
    for (int i = 0; i < list.Count(); ++i) {
        auto* rec = static_cast<tQmvRecObject*>(list.Items(i));
        if (className == QLatin1StringView(rec->ClassRef->name)) return rec;
    }
    return nullptr;
}

const tQmvList* TypeRegistry() { return g_registry ? &g_registry->entries : nullptr; }

// Entries handed out earlier are gone after this call. A later RegisterType starts a new registry.
void FreeTypeRegistry() {
    delete g_registry;
    g_registry = nullptr;
}

// ---------------------------------------------------------------- objects

std::unique_ptr<QmvPersistent> tQmvStream::Get() {
    const uint16_t id = ReadUInt16();
    // Id 0 stands for a null object and has no data after it.
    if (id == 0) return nullptr;
    const tQmvRecObject* rec = FindRegisteredType(id);
    if (!rec) throw EqmvException(unregisteredText(id));
    const QmvClassInfo& cls = *rec->ClassRef;
    if (!cls.makeBlank) throw EqmvException(unreadableText(cls.ClassName()));
    // Held by the smart pointer from the start, so a Load that throws frees the half-read object.
    std::unique_ptr<QmvPersistent> obj(cls.makeBlank());
    if (auto* item = dynamic_cast<tQmvObject*>(obj.get()))
        item->Load(*this);
    else if (auto* list = dynamic_cast<tQmvList*>(obj.get()))
        list->Load(*this);
    else
        throw EqmvException(unreadableText(cls.ClassName()));
    return obj;
}

void tQmvStream::Put(QmvPersistent* obj) {
    uint16_t id = 0;
    if (obj) {
        // A class that did not declare itself with QMV_CLASS answers with its parent's
        // reference: it has no id of its own.
        const QmvClassInfo& cls = obj->ClassType();
        // Without the typeid check an undeclared subclass would be written under its parent's id
        // and read back as the parent. The check precedes the first write, so a class without an
        // entry leaves the stream unchanged.
        const tQmvRecObject* rec = typeid(*obj) == cls.type ? entryForClass(cls) : nullptr;
        if (!rec) {
            // Such a class has no id: the text shows 0.
            const QString text = unregisteredText(0);
            ShowWarning(text);
            throw EqmvException(text);
        }
        id = rec->ID;
    }
    WriteUInt16(id);
    if (id == 0) return;
    if (auto* item = dynamic_cast<tQmvObject*>(obj))
        item->Store(*this);
    else if (auto* list = dynamic_cast<tQmvList*>(obj))
        list->Store(*this);
    else
        throw EqmvException(unreadableText(obj->ClassName()));
}
