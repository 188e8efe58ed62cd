#pragma once
// Generic items: records of eleven slots of each of five kinds (texts, whole numbers, money,
// flags, dates); the mega item adds 251 of each. Data classes derive from them and give the
// slots meanings with the QMV_*_SLOT accessors below:
//
//     class TMyItem : public tQmvGenericItem {
//         QMV_CLASS(TMyItem, tQmvGenericItem)
//         TMyItem() = default;
//         QMV_TEXT_SLOT(Nazwa, 0)       // QString Nazwa() const; void SetNazwa(const QString&)
//         QMV_AMOUNT_SLOT(Kwota, 0)     // int64_t, 1/10000 of the currency
//         QMV_FLAG_SLOT(Zrobione, 3)    // bool; true is stored as 1
//         QMV_DATE_SLOT(Data, 0)        // TDateTime
//     };
//
// Stream layout (little-endian): the 11 texts in the string format, then Numbers (11 x int32),
// Amounts (11 x int64), Flags (11 bytes), Dates (11 x double); a mega item then its 251 texts
// and its four blocks of 251. A derived class writes its own data after these.
//
// The blocks are kept and written exactly as stored (a flag byte 02 stays 02). Reading is
// tolerant: when the data ends inside or before a block, the slots not reached keep their
// values; only a text that runs past the end is an error.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

#include "base/PulaPamieci.h"
#include "base/QmvList.h"
#include "base/QmvStream.h"
#include "base/SysDate.h"

// The texts of an item, kept compact: one block holds all of them, each as the Windows-1250
// bytes it has in a file (in UTF-16 when it holds a character the code page has no byte for),
// and a text becomes a QString when it is asked for. A read takes the bytes from the stream
// as they are and a write puts them back as they were. Texts[i] reads as a QString and takes
// one; an index outside 0..N-1 raises "Range check error".
namespace tekstyslotow {
// The shared body of TTekstySlotow<n> (see below): a block of n records, nullptr when every
// text is empty.
QString tekst(const char* blok, int n, int i);
bool pusty(const char* blok, int n, int i);
char* kopia(const char* blok, int n);
void zwolnij(char* blok, int n);
// The block with text i replaced; the old block is freed.
char* zmien(char* blok, int n, int i, const QString& s);
// Reads n texts in the string format into the block. A text that runs past the end raises
// the stream read error; the texts before it are then read, those from it on kept.
void wczytaj(char*& blok, int n, tQmvStream& S, std::optional<QByteArrayView>* bufor);
void zapisz(const char* blok, int n, tQmvStream& S);
}  // namespace tekstyslotow

template <int N>
class TTekstySlotow {
public:
    // One text, as Texts[i] of an item that may change gives it.
    class Slot {
    public:
        Slot(TTekstySlotow& t, int i) : m_t(t), m_i(i) {}
        operator QString() const { return m_t.tekst(m_i); }
        QString toString() const { return m_t.tekst(m_i); }
        Slot& operator=(const QString& s) {
            m_t.ustaw(m_i, s);
            return *this;
        }
        Slot& operator=(const Slot& s) { return *this = s.toString(); }
        void clear() { m_t.ustaw(m_i, QString()); }
        bool isEmpty() const { return m_t.pusty(m_i); }
        friend bool operator==(const Slot& a, const QString& b) { return a.toString() == b; }

    private:
        TTekstySlotow& m_t;
        int m_i;
    };

    TTekstySlotow() = default;
    TTekstySlotow(const TTekstySlotow& o) : m_blok(tekstyslotow::kopia(o.m_blok, N)) {}
    TTekstySlotow& operator=(const TTekstySlotow& o) {
        if (this != &o) {
            char* b = tekstyslotow::kopia(o.m_blok, N);
            tekstyslotow::zwolnij(m_blok, N);
            m_blok = b;
        }
        return *this;
    }
    ~TTekstySlotow() { tekstyslotow::zwolnij(m_blok, N); }

    static constexpr int size() { return N; }
    QString operator[](int i) const { return tekst(i); }
    Slot operator[](int i) { return Slot(*this, i); }
    QString tekst(int i) const { return tekstyslotow::tekst(m_blok, N, i); }
    bool pusty(int i) const { return tekstyslotow::pusty(m_blok, N, i); }
    void ustaw(int i, const QString& s) { m_blok = tekstyslotow::zmien(m_blok, N, i, s); }
    // Every text empty.
    void wyczysc() {
        tekstyslotow::zwolnij(m_blok, N);
        m_blok = nullptr;
    }
    void Load(tQmvStream& S) {
        std::optional<QByteArrayView> bufor[N];
        tekstyslotow::wczytaj(m_blok, N, S, bufor);
    }
    void Store(tQmvStream& S) const { tekstyslotow::zapisz(m_blok, N, S); }

private:
    char* m_blok = nullptr;
};

class tQmvGenericItem : public tQmvObject {
    QMV_CLASS(tQmvGenericItem, tQmvObject)
    static constexpr int SlotCount = 11;

    tQmvGenericItem() = default;
    // Items live in the pool of small records (base/PulaPamieci.h).
    static void* operator new(std::size_t rozmiar) { return PulaPrzydziel(rozmiar); }
    static void operator delete(void* p, std::size_t rozmiar) noexcept { PulaZwolnij(p, rozmiar); }

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;
    // One item alone in a file (no class id, no list around it).
    virtual bool LoadFromFile(const QString& fileName);
    virtual bool SaveToFile(const QString& fileName);
    // Copies every slot of Source; nullptr empties them.
    virtual void AssignFrom(const tQmvGenericItem* source);

    TTekstySlotow<SlotCount> Texts;
    int32_t Numbers[SlotCount] = {};
    int64_t Amounts[SlotCount] = {};
    uint8_t Flags[SlotCount] = {};
    TDateTime Dates[SlotCount] = {};
};

class tQmvMegaItem : public tQmvGenericItem {
    QMV_CLASS(tQmvMegaItem, tQmvGenericItem)
    static constexpr int MegaSlotCount = 251;

    tQmvMegaItem() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;
    // The generic slots always; the mega slots from a mega item, emptied by nullptr, kept when
    // Source is a plain generic item.
    void AssignFrom(const tQmvGenericItem* source) override;

    TTekstySlotow<MegaSlotCount> MegaTexts;
    int32_t MegaNumbers[MegaSlotCount] = {};
    int64_t MegaAmounts[MegaSlotCount] = {};
    uint8_t MegaFlags[MegaSlotCount] = {};
    TDateTime MegaDates[MegaSlotCount] = {};
};

// The sorted list of generic items; its own class id tells it from a plain sorted list.
class tQmvGenericLIst : public tQmvSortedList {
    QMV_CLASS(tQmvGenericLIst, tQmvSortedList)
    tQmvGenericLIst() = default;
    tQmvGenericItem* GenericItem(int index) const { return ItemAs<tQmvGenericItem>(index); }
};

// The shared bodies of the items' file operations. Loading a file that is missing writes the
// item there (so the file exists next time) and still gives false. Nothing is shown, but a
// read-only file is offered to be made writable.
bool ItemLoadFromFile(tQmvGenericItem* item, const QString& fileName);
bool ItemSaveToFile(tQmvGenericItem* item, const QString& fileName);

// Registers tQmvGenericItem (711), tQmvGenericLIst (712) and tQmvMegaItem (713). Runs once.
void RegisterQmvGenericListTypes();

// Accessors that give a slot its meaning: Name() and SetName(value).
#define QMV_TEXT_SLOT(Name, i) \
    QString Name() const { return Texts[i]; } \
    void Set##Name(const QString& v) { Texts[i] = v; }
#define QMV_NUMBER_SLOT(Name, i) \
    int32_t Name() const { return Numbers[i]; } \
    void Set##Name(int32_t v) { Numbers[i] = v; }
#define QMV_AMOUNT_SLOT(Name, i) \
    int64_t Name() const { return Amounts[i]; } \
    void Set##Name(int64_t v) { Amounts[i] = v; }
#define QMV_FLAG_SLOT(Name, i) \
    bool Name() const { return Flags[i] != 0; } \
    void Set##Name(bool v) { Flags[i] = v ? 1 : 0; }
#define QMV_DATE_SLOT(Name, i) \
    TDateTime Name() const { return Dates[i]; } \
    void Set##Name(TDateTime v) { Dates[i] = v; }
#define QMV_MEGA_TEXT_SLOT(Name, i) \
    QString Name() const { return MegaTexts[i]; } \
    void Set##Name(const QString& v) { MegaTexts[i] = v; }
#define QMV_MEGA_NUMBER_SLOT(Name, i) \
    int32_t Name() const { return MegaNumbers[i]; } \
    void Set##Name(int32_t v) { MegaNumbers[i] = v; }
#define QMV_MEGA_AMOUNT_SLOT(Name, i) \
    int64_t Name() const { return MegaAmounts[i]; } \
    void Set##Name(int64_t v) { MegaAmounts[i] = v; }
#define QMV_MEGA_FLAG_SLOT(Name, i) \
    bool Name() const { return MegaFlags[i] != 0; } \
    void Set##Name(bool v) { MegaFlags[i] = v ? 1 : 0; }
#define QMV_MEGA_DATE_SLOT(Name, i) \
    TDateTime Name() const { return MegaDates[i]; } \
    void Set##Name(TDateTime v) { MegaDates[i] = v; }
