#pragma once
// Persistent objects, the memory stream that carries them and the registry of class ids.
//
// Stream format (little-endian, texts in Windows-1250 bytes):
//  - a string: int16 0 for no text; int16 length and the bytes for 1..30000 bytes; int16 -1,
//    int32 length and the bytes above that. A text ends at its first zero byte.
//  - an object: uint16 class id, then what the object's own Store writes; id 0 is no object.
//
// Declaring a persistent class:
//
//     class TMyItem : public tQmvGenericItem {
//         QMV_CLASS(TMyItem, tQmvGenericItem)
//         TMyItem();                       // the defaults a new item gets
//         void Load(tQmvStream& S) override;   // parent's Load first, then own data
//         void Store(tQmvStream& S) override;
//         int32_t Extra = 0;               // own fields start zero, empty or nil
//     };
//     QMV_IMPLEMENT_CLASS(TMyItem, tQmvGenericItem)    // in the .cpp
//     RegisterType<TMyItem>(1234);                     // in the unit's registration function
//
// QMV_CLASS gives the class its exact name (ClassName), its class reference (StaticClass)
// and a blank constructor: the instance a stream read makes, with every field zero, empty or
// nil and none of the plain constructor's defaults. Own fields therefore take zero-like
// initializers; defaults belong in the plain constructor.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>

#include "base/QmvError.h"

class tQmvStream;
class tQmvList;
class QmvPersistent;

// Selects the blank constructor.
struct QmvBlankTag {
    explicit QmvBlankTag() = default;
};
inline constexpr QmvBlankTag QmvBlank{};

// A class reference: the class's name, its parent and the maker of a blank instance.
struct QmvClassInfo {
    const char* name;
    const QmvClassInfo* parent;
    QmvPersistent* (*makeBlank)();  // nullptr for classes that cannot be made
    const std::type_info& type;     // the C++ class the reference stands for

    bool InheritsFrom(const QmvClassInfo& other) const;
    QString ClassName() const { return QString::fromLatin1(name); }
};

#define QMV_CLASS(Name, Parent)                                                    \
public:                                                                            \
    explicit Name(QmvBlankTag tag) : Parent(tag) {}                                \
    static const QmvClassInfo& StaticClass();                                      \
    const QmvClassInfo& ClassType() const override { return Name::StaticClass(); } \
                                                                                   \
public:

#define QMV_IMPLEMENT_CLASS(Name, Parent)                                                   \
    const QmvClassInfo& Name::StaticClass() {                                               \
        static const QmvClassInfo info{#Name, &Parent::StaticClass(),                       \
                                       []() -> QmvPersistent* { return new Name(QmvBlank); }, \
                                       typeid(Name)};                                       \
        return info;                                                                        \
    }

// The root of everything a list can hold and the registry can name: items and lists.
// Freeing an object also takes it out of the shared scratch list TempList.
class QmvPersistent {
public:
    QmvPersistent() = default;
    explicit QmvPersistent(QmvBlankTag) {}
    virtual ~QmvPersistent();
    QmvPersistent(const QmvPersistent&) = delete;
    QmvPersistent& operator=(const QmvPersistent&) = delete;

    static const QmvClassInfo& StaticClass();
    virtual const QmvClassInfo& ClassType() const { return StaticClass(); }
    // The exact class name (case as declared).
    QString ClassName() const { return ClassType().ClassName(); }
    bool InheritsFrom(const QmvClassInfo& cls) const { return ClassType().InheritsFrom(cls); }
};

// The persistent item: reads and writes its own fields. Load reads exactly what Store writes.
class tQmvObject : public QmvPersistent {
    QMV_CLASS(tQmvObject, QmvPersistent)
    tQmvObject() = default;
    virtual void Load(tQmvStream& S);
    virtual void Store(tQmvStream& S);
};

// The memory stream: the whole content is held in memory, filled from a file or written to
// one in one piece. Reads and writes go from the current position.
class tQmvStream {
public:
    tQmvStream() = default;
    explicit tQmvStream(const QByteArray& bytes) : m_data(bytes) {}
    virtual ~tQmvStream() = default;
    tQmvStream(const tQmvStream&) = delete;
    tQmvStream& operator=(const tQmvStream&) = delete;

    qint64 Size() const { return m_data.size(); }
    qint64 Position() const { return m_pos; }
    void SetPosition(qint64 pos) { m_pos = pos < 0 ? 0 : pos; }
    qint64 Remaining() const { return m_pos < Size() ? Size() - m_pos : 0; }
    // Cuts or extends (with zero bytes) the content.
    void SetSize(qint64 size);
    void Clear();
    // The raw content, to change in place.
    char* Memory() {
        own();
        return m_data.data();
    }
    const QByteArray& Bytes() const {
        own();
        return m_data;
    }
    // The content to look at while the stream lives (never a copy of a file read into memory).
    QByteArrayView View() const { return m_data; }

    // Plain read: copies what is there, up to count bytes; returns how many.
    qint64 Read(void* buffer, qint64 count);
    // How many plain reads so far found fewer bytes than they asked for (the data ended).
    int ShortReads() const { return m_shortReads; }
    // Read that fails ("Stream read error") when fewer than count bytes are left.
    void ReadBuffer(void* buffer, qint64 count);
    qint64 Write(const void* buffer, qint64 count);
    void WriteBuffer(const void* buffer, qint64 count) { Write(buffer, count); }

    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    void WriteInt16(int16_t v);
    void WriteUInt16(uint16_t v);
    void WriteInt32(int32_t v);
    void WriteByte(uint8_t v) { Write(&v, 1); }

    // The whole file in one piece, as large as it is when opened (raises EInOutError when it
    // cannot be read); a file cut meanwhile reads as the shorter file it became. The position
    // goes to the start.
    void LoadFromFile(const QString& fileName);
    // Writes the whole content through a temporary file and a rename (raises EInOutError).
    void SaveToFile(const QString& fileName);

    // The next string as raw bytes, cut at its first zero byte; nullopt for "no text".
    virtual std::optional<QByteArray> StrRead();
    // The next string as text; "no text" gives the empty string.
    virtual QString ReadStr();
    // Writes raw bytes up to the first zero byte; nullptr writes "no text".
    virtual void StrWrite(const char* p);
    // Writes a text; the empty text is written as "no text".
    virtual void WriteStr(const QString& s);
    // The bytes of the next string, cut at its first zero byte, as a view into the content
    // (valid while the content does not change); nullopt for "no text".
    std::optional<QByteArrayView> ReadStrView() { return readStrBytes(); }
    // Writes bytes as a string, up to the first zero byte; none is "no text".
    void WriteStrBytes(QByteArrayView bytes);
    // Reads one object: a blank instance of the registered class, loaded. nullptr for id 0.
    virtual std::unique_ptr<QmvPersistent> Get();
    // Writes one object (nullptr allowed).
    virtual void Put(QmvPersistent* obj);

    // Lists nested in lists: the reader refuses more than this many levels.
    static constexpr int MaxListNesting = 64;
    // Entered by each list load; raises the stream read error past MaxListNesting.
    class NestingGuard {
    public:
        explicit NestingGuard(tQmvStream& s);
        ~NestingGuard() { --m_s.m_nesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        tQmvStream& m_s;
    };

private:
    // The bytes of the next string, cut at its first zero byte; nullopt for "no text".
    std::optional<QByteArrayView> readStrBytes();
    void writeStrBytes(const char* p, qint64 n);
    void ensureSize(qint64 end);

    // Gives the content a byte array of its own, apart from the memory a file was read into
    // (before it is changed or handed out).
    void own() const;
    // A file's content stays in the memory it was read into (LoadFromFile), kept by m_mapping.
    mutable QByteArray m_data;
    mutable std::shared_ptr<const void> m_mapping;
    qint64 m_pos = 0;
    int m_nesting = 0;
    int m_shortReads = 0;
};

// One entry of the class registry.
class tQmvRecObject : public QmvPersistent {
    QMV_CLASS(tQmvRecObject, QmvPersistent)
    tQmvRecObject(const QmvClassInfo& aClass, uint16_t id) : ID(id), ClassRef(&aClass) {}
    uint16_t ID = 0;
    const QmvClassInfo* ClassRef = nullptr;
};

// Adds a class under an id; raises 201 when the id is taken. One class may have several ids:
// a read accepts each, a write uses the first registered.
void RegisterType(const QmvClassInfo& aClass, uint16_t id);
template <class T>
void RegisterType(uint16_t id) {
    RegisterType(T::StaticClass(), id);
}
// The entry of an id, or nullptr (also before the first registration).
tQmvRecObject* FindRegisteredType(uint16_t id);
// The first entry, in registration order, whose class name is exactly ClassName.
tQmvRecObject* FindRegisteredClass(const QString& className);
// The registry list (entries in registration order), or nullptr before the first registration.
const tQmvList* TypeRegistry();
// Frees the registry and its entries (at program end; tests start afresh with it).
void FreeTypeRegistry();

// Class ids of the system. They are part of every data file and never change.
namespace qmvid {
enum : uint16_t {
    tQmvList = 50,
    tQmvList_read = 100,  // second id of tQmvList, read only
    tQmvSortedList = 700,
    tQmvObject = 101,
    tQmvGenericItem = 711,
    tQmvGenericLIst = 712,
    tQmvMegaItem = 713,
    TBAnk = 32071,
    TDialupItem = 729,
    TRaportItem = 728,
    TKontoPocztowe = 733,
    TAplikacjaInternetowa = 735,
    TUstawieniaKosztomierza = 737,
    TTaryfaInternetowa = 746,
    TWzorzecFormularza = 4063,
    TStronaFormularza = 4064,
    TPoleFormularza = 4065,
    TDaneDoFormularza = 4066,
    TUrzadSkarbowy = 2503,
    TKodItem = 4051,
    TKodPocztowy = 4052,
    tQmvItem = 4021,
    TDziennikItem = 4029,
    TTowaryItem = 4039,
    TCustomFaktura = 4046,
    TFaktura = 4047,
    TParagon = 4048,
    TDowodDostawy = 4049,
    TTerminarzItem = 4053,
    TKonto98 = 4011,
    TqmvDataItem = 4012,
    TZdarzenie98 = 4013,
    TZlecenie98 = 4014,
    TqmvSortedDataList = 4020,
    TWaluta = 2798,
    TKonto = 2135,
    TKonta = 2136,
    TTransakcja = 2137,
    TTransakcje = 2138,
};
}  // namespace qmvid
