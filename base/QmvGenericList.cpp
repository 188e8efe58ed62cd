/*
 * Keeps the texts of a generic item packed in one pool block, and loads, stores, copies and files
 * the items themselves. A null block stands for n empty texts; any other block is a run of n
 * records with no index and no stored size, so everything is found by walking the headers, and a
 * block must be used with the n it was made with. Functions that change a block build the new one
 * first and free the old one last, because kept records are copied out of it. Items read and write
 * their texts first and then four raw arrays, and the file functions pass that data through a
 * stream in memory.
 */
#include "base/QmvGenericList.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "base/BaseLog.h"
#include "base/Cp1250.h"
#include "base/QmvApplication.h"
#include "platform/QmvFileLayer.h"

QMV_IMPLEMENT_CLASS(tQmvGenericItem, tQmvObject)
QMV_IMPLEMENT_CLASS(tQmvMegaItem, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(tQmvGenericLIst, tQmvSortedList)

static_assert(sizeof(int32_t[11]) == 44 && sizeof(int64_t[11]) == 88 && sizeof(TDateTime[11]) == 88);

// ---------------------------------------------------------------- texts of an item

// A block holds n records, one per text: a header, (length << 1) | 1 for UTF-16, in 7-bit
// groups with the low group first; then length bytes of Windows-1250, or length UTF-16 units.
// An empty text is the header 0 alone, one byte; a text with characters takes more.
namespace tekstyslotow {
namespace {

// Counts the bytes zapiszNaglowek writes for h; the two must agree, as blocks are sized with this
// one. 63 Windows-1250 characters give h = 126 and one byte, 64 give h = 128 and two.
size_t dlugoscNaglowka(uint64_t h) {
    size_t n = 1;
    for (; h >= 0x80; h >>= 7) ++n;
    return n;
}

// Returns the place after the header. For 100 Windows-1250 characters h = 200: the first byte is
// C8 (the low seven bits, 48, with the continuation bit 80), the second 01.
char* zapiszNaglowek(char* p, uint64_t h) {
    for (; h >= 0x80; h >>= 7) *p++ = char(uint8_t(h | 0x80));
    *p++ = char(uint8_t(h));
    return p;
}

// Reverses zapiszNaglowek: C8 01 gives 72 + (1 << 7) = 200. Nothing bounds the walk, so p must
// stand at the start of a record.
const char* czytajNaglowek(const char* p, uint64_t& h) {
    h = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = uint8_t(*p++);
        h |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return p;
    }
}

// h = 200 means 100 bytes of content, h = 201 means 100 UTF-16 units, so 200 bytes.
size_t bajtyTresci(uint64_t h) { return size_t(h >> 1) * ((h & 1) ? 2 : 1); }

// Where record i begins (i == count: the end of the records).
const char* rekord(const char* p, int i) {
    // Counting starts at p, which need not be the start of the block: zmien and wczytaj pass a
    // later record to measure the ones behind it.
    for (int j = 0; j < i; ++j) {
        uint64_t h;
        p = czytajNaglowek(p, h);
        p += bajtyTresci(h);
    }
    return p;
}

// Callers check the index before they look for a block, so a wrong index raises even when every
// text is empty.
void sprawdz(int n, int i) {
    if (i < 0 || i >= n) throw ERangeError(kRangeCheckError);
}

char* przydziel(size_t rozmiar) { return static_cast<char*>(PulaPrzydziel(rozmiar)); }

// The pool wants the size back on release and the block does not store it, so it is summed from
// the records; a different n would give a wrong size.
size_t rozmiar(const char* blok, int n) { return size_t(rekord(blok, n) - blok); }

}  // namespace

QString tekst(const char* blok, int n, int i) {
    sprawdz(n, i);
    if (!blok) return QString();
    uint64_t h;
    const char* p = czytajNaglowek(rekord(blok, i), h);
    const qsizetype dlugosc = qsizetype(h >> 1);
    if (dlugosc == 0) return QString();
    if (!(h & 1)) return cp1250::decode(p, dlugosc);
    QString s(dlugosc, Qt::Uninitialized);
    // The units follow a header of varying length and may start at an odd address, so they are
    // copied as bytes and not read through a char16_t pointer.
    std::memcpy(s.data(), p, size_t(dlugosc) * 2);
    return s;
}

// Reads the header alone, so no QString is built just to test for emptiness.
bool pusty(const char* blok, int n, int i) {
    sprawdz(n, i);
    if (!blok) return true;
    uint64_t h;
    czytajNaglowek(rekord(blok, i), h);
    return (h >> 1) == 0;
}

// The caller owns the copy and releases it with zwolnij and the same n.
char* kopia(const char* blok, int n) {
    if (!blok) return nullptr;
    const size_t r = rozmiar(blok, n);
    char* b = przydziel(r);
    std::memcpy(b, blok, r);
    return b;
}

void zwolnij(char* blok, int n) {
    if (blok) PulaZwolnij(blok, rozmiar(blok, n));
}

// Builds a block from the records before i, the new record and the records after i. Setting text 2
// of 11 to "abc" with no block yet takes 2 + 1 + 3 + 8 = 14 bytes: two empty records, header 06,
// three characters, eight empty records.
char* zmien(char* blok, int n, int i, const QString& s) {
    sprawdz(n, i);
    QByteArray tresc;
    uint64_t h = 0;
    if (!s.isEmpty()) {
        if (cp1250::canEncode(s)) {
            tresc = cp1250::encode(s);
            // The length in characters serves as the length in bytes because Windows-1250 has one
            // byte per character.
            h = uint64_t(s.size()) << 1;
        } else {
            tresc = QByteArray(reinterpret_cast<const char*>(s.constData()), s.size() * 2);
            h = (uint64_t(s.size()) << 1) | 1;
        }
    }
    // The records before and after i; without a block each is an empty one of one byte.
    size_t przed = size_t(i), po = size_t(n - i - 1);
    const char* poI = nullptr;
    if (blok) {
        const char* naI = rekord(blok, i);
        uint64_t stary;
        poI = czytajNaglowek(naI, stary) + bajtyTresci(stary);
        przed = size_t(naI - blok);
        po = size_t(rekord(poI, n - i - 1) - poI);
    }
    // Only a non-empty record is longer than one byte.
    if (h == 0 && przed == size_t(i) && po == size_t(n - i - 1)) {
        // No text has characters any more, so the block gives way to null; wczytaj keeps the same
        // rule.
        zwolnij(blok, n);
        return nullptr;
    }
    char* b = przydziel(przed + dlugoscNaglowka(h) + size_t(tresc.size()) + po);
    char* q = b;
    if (blok) std::memcpy(q, blok, przed);
    else std::memset(q, 0, przed);
    q = zapiszNaglowek(q + przed, h);
    std::memcpy(q, tresc.constData(), size_t(tresc.size()));
    q += tresc.size();
    if (blok) std::memcpy(q, poI, po);
    else std::memset(q, 0, po);
    // Freed only now, since blok and poI were the source of the copies above.
    zwolnij(blok, n);
    return b;
}

// Collects views of all the texts first, then sizes the new block and fills it in one go. An entry
// of bufor without a value is stored as an empty text.
void wczytaj(char*& blok, int n, tQmvStream& S, std::optional<QByteArrayView>* bufor) {
    int przeczytane = 0;
    std::exception_ptr blad;
    try {
        for (; przeczytane < n; ++przeczytane) bufor[przeczytane] = S.ReadStrView();
    } catch (...) {
        // Held back until the texts read so far are in the block, then thrown again at the end.
        blad = std::current_exception();
    }
    size_t rozmiar = 0;
    bool puste = true;
    for (int j = 0; j < przeczytane; ++j) {
        const size_t dlugosc = bufor[j] ? size_t(bufor[j]->size()) : 0;
        rozmiar += dlugoscNaglowka(uint64_t(dlugosc) << 1) + dlugosc;
        puste = puste && dlugosc == 0;
    }
    // After a read error the texts not reached keep what they were.
    const char* reszta = blok ? rekord(blok, przeczytane) : nullptr;
    // If the fourth of 11 reads fails, przeczytane is 3 and eight records are kept; without an old
    // block they are eight zero bytes.
    const size_t poReszcie = reszta ? size_t(rekord(reszta, n - przeczytane) - reszta) : size_t(n - przeczytane);
    puste = puste && poReszcie == size_t(n - przeczytane);
    char* b = nullptr;
    if (!puste) {
        b = przydziel(rozmiar + poReszcie);
        char* q = b;
        for (int j = 0; j < przeczytane; ++j) {
            const qsizetype dlugosc = bufor[j] ? bufor[j]->size() : 0;
            q = zapiszNaglowek(q, uint64_t(dlugosc) << 1);
            if (dlugosc) std::memcpy(q, bufor[j]->data(), size_t(dlugosc));
            q += dlugosc;
        }
        if (reszta) std::memcpy(q, reszta, poReszcie);
        else std::memset(q, 0, poReszcie);
    }
    zwolnij(blok, n);
    blok = b;
    if (blad) std::rethrow_exception(blad);
}

void zapisz(const char* blok, int n, tQmvStream& S) {
    const char* p = blok;
    for (int j = 0; j < n; ++j) {
        // Without a block h stays 0 for each text, so n empty strings are still written and the
        // data after them keep their place.
        uint64_t h = 0;
        if (p) p = czytajNaglowek(p, h);
        const qsizetype dlugosc = qsizetype(h >> 1);
        if (h & 1) {
            QString s(dlugosc, Qt::Uninitialized);
            std::memcpy(s.data(), p, size_t(dlugosc) * 2);
            S.WriteStr(s);
        } else {
            S.WriteStrBytes(QByteArrayView(p, dlugosc));
        }
        if (p) p += bajtyTresci(h);
    }
}

}  // namespace tekstyslotow

namespace {

// The plain read of a block: what is there, up to the block's size; the rest keeps its value.
template <class T, size_t N>
void readBlock(tQmvStream& s, T (&block)[N]) {
    // The array comes by reference, so sizeof covers all of it: 11 int32_t are 44 bytes. The
    // elements are read as they lie in memory, with no conversion.
    s.Read(block, qint64(sizeof block));
}

template <class T, size_t N>
void writeBlock(tQmvStream& s, const T (&block)[N]) {
    s.Write(block, qint64(sizeof block));
}

template <class T, size_t N>
void zeroBlock(T (&block)[N]) {
    std::fill(std::begin(block), std::end(block), T{});
}

}  // namespace

// This order is the file format and must match Store. An exception from the texts leaves the four
// arrays untouched.
void tQmvGenericItem::Load(tQmvStream& S) {
    Texts.Load(S);
    readBlock(S, Numbers);
    readBlock(S, Amounts);
    readBlock(S, Flags);
    readBlock(S, Dates);
}

void tQmvGenericItem::Store(tQmvStream& S) {
    Texts.Store(S);
    writeBlock(S, Numbers);
    writeBlock(S, Amounts);
    writeBlock(S, Flags);
    writeBlock(S, Dates);
}

bool tQmvGenericItem::LoadFromFile(const QString& fileName) { return ItemLoadFromFile(this, fileName); }

bool tQmvGenericItem::SaveToFile(const QString& fileName) { return ItemSaveToFile(this, fileName); }

void tQmvGenericItem::AssignFrom(const tQmvGenericItem* source) {
    if (source == this) return;
    if (source) {
        // Assigning makes a copy of the block, so the two items never share one.
        Texts = source->Texts;
        std::copy(std::begin(source->Numbers), std::end(source->Numbers), std::begin(Numbers));
        std::copy(std::begin(source->Amounts), std::end(source->Amounts), std::begin(Amounts));
        std::copy(std::begin(source->Flags), std::end(source->Flags), std::begin(Flags));
        std::copy(std::begin(source->Dates), std::end(source->Dates), std::begin(Dates));
    } else {
        Texts.wyczysc();
        zeroBlock(Numbers);
        zeroBlock(Amounts);
        zeroBlock(Flags);
        zeroBlock(Dates);
    }
}

// The generic part comes first, so the mega data start where a plain item's data end.
void tQmvMegaItem::Load(tQmvStream& S) {
    tQmvGenericItem::Load(S);
    MegaTexts.Load(S);
    readBlock(S, MegaNumbers);
    readBlock(S, MegaAmounts);
    readBlock(S, MegaFlags);
    readBlock(S, MegaDates);
}

void tQmvMegaItem::Store(tQmvStream& S) {
    tQmvGenericItem::Store(S);
    MegaTexts.Store(S);
    writeBlock(S, MegaNumbers);
    writeBlock(S, MegaAmounts);
    writeBlock(S, MegaFlags);
    writeBlock(S, MegaDates);
}

void tQmvMegaItem::AssignFrom(const tQmvGenericItem* source) {
    if (source == this) return;
    // Handles null as well, by emptying the generic slots; the branches below deal with the mega
    // slots alone.
    tQmvGenericItem::AssignFrom(source);
    if (!source) {
        MegaTexts.wyczysc();
        zeroBlock(MegaNumbers);
        zeroBlock(MegaAmounts);
        zeroBlock(MegaFlags);
        zeroBlock(MegaDates);
    } else if (auto* mega = dynamic_cast<const tQmvMegaItem*>(source)) {
        MegaTexts = mega->MegaTexts;
        std::copy(std::begin(mega->MegaNumbers), std::end(mega->MegaNumbers), std::begin(MegaNumbers));
        std::copy(std::begin(mega->MegaAmounts), std::end(mega->MegaAmounts), std::begin(MegaAmounts));
        std::copy(std::begin(mega->MegaFlags), std::end(mega->MegaFlags), std::begin(MegaFlags));
        std::copy(std::begin(mega->MegaDates), std::end(mega->MegaDates), std::begin(MegaDates));
    }
}

bool ItemLoadFromFile(tQmvGenericItem* item, const QString& fileName) {
    if (!item || fileName.isEmpty()) return false;
    bool result = false;
    try {
        tQmvStream stream;
        stream.LoadFromFile(qmvfs::resolveCase(fileName));
        // Reads straight into the item: if this throws, the slots read before the error keep their
        // new values although the result is false.
        item->Load(stream);
        result = true;
    } catch (...) {
        // A missing file is no failure: it is made below.
        if (QFileInfo::exists(qmvfs::resolveCase(fileName)))
            qCWarning(lcBase) << "Reading" << fileName << "failed:" << ExceptionMessage(std::current_exception());
    }
    // Only a missing file is created here; one that exists but failed to load is not overwritten
    // with the item's present state.
    if (!result && !QFileInfo::exists(qmvfs::resolveCase(fileName))) ItemSaveToFile(item, fileName);
    return result;
}

bool ItemSaveToFile(tQmvGenericItem* item, const QString& fileName) {
    if (!item || fileName.isEmpty()) return false;
    try {
        tQmvStream stream;
        // The item is written to memory first, so an error in Store leaves the file on disk as it
        // was.
        item->Store(stream);
        const QString path = qmvfs::resolveCase(fileName);
        // Has to precede the write: for a hidden, read-only or system file it asks the user and
        // clears the attributes on a yes.
        MakeFileWritable(path);
        stream.SaveToFile(path);
        return true;
    } catch (...) {
        qCWarning(lcBase) << "Writing" << fileName << "failed:" << ExceptionMessage(std::current_exception());
        return false;
    }
}

void RegisterQmvGenericListTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::tQmvGenericItem);
    // The first type stands for all three: once its id leads to this class, a repeated call does
    // nothing.
    if (done && done->ClassRef == &tQmvGenericItem::StaticClass()) return;
    RegisterType<tQmvGenericItem>(qmvid::tQmvGenericItem);
    RegisterType<tQmvGenericLIst>(qmvid::tQmvGenericLIst);
    RegisterType<tQmvMegaItem>(qmvid::tQmvMegaItem);
}
