/*
 * Reads and writes the older-format records as field-by-field copies of their stream bytes. One
 * template per record lists its fields in stream order, and the functor passed in decides the
 * direction: Czytaj fills the fields, Pisz writes them out. Each Load and Store runs its base
 * class first and then its own list, so both directions stay in step as long as a new field goes
 * into the template. An account ends with two list objects, which go through the stream's object
 * calls. RegisterNewdefi98Types has to run before such a stream is read, because objects are found
 * by class id.
 */
#include "finance/Newdefi98.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "base/QmvError.h"

namespace groszownik {

QMV_IMPLEMENT_CLASS(TqmvSortedDataList, tQmvSortedList)
QMV_IMPLEMENT_CLASS(TqmvDataItem, tQmvObject)
QMV_IMPLEMENT_CLASS(TZdarzenie98, TqmvDataItem)
QMV_IMPLEMENT_CLASS(TZlecenie98, TZdarzenie98)
QMV_IMPLEMENT_CLASS(TKonto98, TqmvDataItem)

namespace {

// The fields of each record are listed once, in stream order; a reader or a writer walks them.
// Raw blocks go with the stream's plain read and write; texts are the stream's strings, kept
// as bytes.
struct Czytaj {
    tQmvStream& S;
    template <size_t N>
    void operator()(TBajty98<N>& b) {
        S.Read(b.data(), qint64(N));
    }
    // Four bytes in the machine's own byte order.
    void operator()(int32_t& v) { S.Read(&v, sizeof v); }
    // A string the stream reports as missing becomes an empty one.
    void operator()(QByteArray& t) { t = S.StrRead().value_or(QByteArray()); }
};

struct Pisz {
    tQmvStream& S;
    template <size_t N>
    void operator()(const TBajty98<N>& b) {
        S.Write(b.data(), qint64(N));
    }
    void operator()(const int32_t& v) { S.Write(&v, sizeof v); }
    // Passes a bare pointer without a length, so the text ends at its first zero byte.
    void operator()(const QByteArray& t) { S.StrWrite(t.constData()); }
};

// Shared by Load and Store, hence the non-const record. The fixed blocks come to 4 + 8 + 8 + 15 =
// 35 bytes; swapping two lines would change the format.
template <class Op>
void polaBazy(TqmvDataItem& d, Op&& op) {
    op(d.Identyfikator);
    op(d.DrugaWartosc);
    op(d.PierwszaWartosc);
    op(d.NazwaKrotka);
}

template <class Op>
void polaZdarzenia(TZdarzenie98& z, Op&& op) {
    op(z.Pole1);
    op(z.Pole2);
    op(z.Pole3);
    op(z.Tekst1);
    op(z.Tekst2);
    op(z.Tekst3);
    op(z.Pole7);
    op(z.Pole8);
    op(z.Pole9);
    op(z.Pole10);
    op(z.Pole11);
    op(z.Pole12);
}

template <class Op>
void polaZlecenia(TZlecenie98& z, Op&& op) {
    op(z.Zlecenie1);
    op(z.Zlecenie2);
    op(z.Zlecenie3);
    op(z.Zlecenie4);
}

template <class Op>
void polaKonta(TKonto98& k, Op&& op) {
    op(k.Pole1);
    for (QByteArray& t : k.Teksty) op(t);
    for (auto& b : k.Bloki8) op(b);
    for (QByteArray& t : k.Teksty2) op(t);
    op(k.Pole19);
    op(k.Pole20);
    op(k.Pole21);
    op(k.Pole22);
    op(k.Pole23);
    op(k.Tekst24);
    op(k.Pole25);
    op(k.Pole26);
    op(k.Pole27);
}

std::unique_ptr<TqmvSortedDataList> czytajListe(tQmvStream& S) {
    std::unique_ptr<QmvPersistent> obj = S.Get();
    if (!obj) return std::make_unique<TqmvSortedDataList>();
    auto* lista = dynamic_cast<TqmvSortedDataList*>(obj.get());
    // obj still owns the object here, so the throw frees it; ownership passes to the list after
    // the cast has held.
    if (!lista) throw EInvalidCast(kInvalidCast);
    obj.release();
    lista->Pack();
    return std::unique_ptr<TqmvSortedDataList>(lista);
}

}  // namespace

// ---- the base -----------------------------------------------------------------------------------

void TqmvDataItem::Load(tQmvStream& S) {
    tQmvObject::Load(S);
    polaBazy(*this, Czytaj{S});
}

void TqmvDataItem::Store(tQmvStream& S) {
    tQmvObject::Store(S);
    polaBazy(*this, Pisz{S});
}

QString TqmvDataItem::Nazwa() const {
    // A damaged length byte of, say, 200 is held to 14, so the read stays inside the array.
    const int n = std::min<int>(NazwaKrotka[0], int(NazwaKrotka.size()) - 1);
    return cp1250::decode(reinterpret_cast<const char*>(NazwaKrotka.data()) + 1, n);
}

void TqmvDataItem::SetNazwa(const QString& nazwa) {
    const QByteArray b = cp1250::encode(nazwa.left(int(NazwaKrotka.size()) - 1));
    // The old name is cleared first, so no leftover bytes reach the file: Kasa is stored as 4, its
    // four letters and ten zeros.
    NazwaKrotka.fill(0);
    NazwaKrotka[0] = uint8_t(b.size());
    std::copy(b.begin(), b.end(), NazwaKrotka.begin() + 1);
}

// ---- an event and a standing order ----------------------------------------------------------------

void TZdarzenie98::Load(tQmvStream& S) {
    TqmvDataItem::Load(S);
    polaZdarzenia(*this, Czytaj{S});
}

void TZdarzenie98::Store(tQmvStream& S) {
    TqmvDataItem::Store(S);
    polaZdarzenia(*this, Pisz{S});
}

void TZlecenie98::Load(tQmvStream& S) {
    TZdarzenie98::Load(S);
    polaZlecenia(*this, Czytaj{S});
}

void TZlecenie98::Store(tQmvStream& S) {
    TZdarzenie98::Store(S);
    polaZlecenia(*this, Pisz{S});
}

// ---- an account ---------------------------------------------------------------------------------

void TKonto98::Load(tQmvStream& S) {
    TqmvDataItem::Load(S);
    polaKonta(*this, Czytaj{S});
    // The two lists follow the fixed fields, in the same order in which Store puts them.
    Lista1 = czytajListe(S);
    Lista2 = czytajListe(S);
}

void TKonto98::Store(tQmvStream& S) {
    if (!Lista1) Lista1 = std::make_unique<TqmvSortedDataList>();
    if (!Lista2) Lista2 = std::make_unique<TqmvSortedDataList>();
    TqmvDataItem::Store(S);
    polaKonta(*this, Pisz{S});
    S.Put(Lista1.get());
    S.Put(Lista2.get());
}

void RegisterNewdefi98Types() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TKonto98);
    // The first type registered stands for the whole set. Comparing the class too means that an id
    // held by another class does not count as done.
    if (done && done->ClassRef == &TKonto98::StaticClass()) return;
    RegisterType<TKonto98>(qmvid::TKonto98);
    RegisterType<TqmvDataItem>(qmvid::TqmvDataItem);
    RegisterType<TZdarzenie98>(qmvid::TZdarzenie98);
    RegisterType<TZlecenie98>(qmvid::TZlecenie98);
    RegisterType<TqmvSortedDataList>(qmvid::TqmvSortedDataList);
}

}  // namespace groszownik
