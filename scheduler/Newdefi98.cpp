/*
 * Loads and stores the items of the sorted data lists as a bare sequence of fields, with no names
 * or tags in the stream. Each Load therefore has to read the fields in the order and sizes its
 * Store wrote them, and a derived class runs its base part before its own. Fixed blocks go as raw
 * bytes, texts through the stream's string calls, and an account ends with two nested lists.
 * RegisterNewdefi98Types ties the five classes to their type ids.
 */
#include "scheduler/Newdefi98.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "base/QmvError.h"

namespace zapamietak {

QMV_IMPLEMENT_CLASS(TqmvSortedDataList, tQmvSortedList)
QMV_IMPLEMENT_CLASS(TqmvDataItem, tQmvObject)
QMV_IMPLEMENT_CLASS(TZdarzenie98, TqmvDataItem)
QMV_IMPLEMENT_CLASS(TZlecenie98, TZdarzenie98)
QMV_IMPLEMENT_CLASS(TKonto98, TqmvDataItem)

namespace {

// Raw blocks go with the stream's plain read and write.
template <size_t N>
void czytaj(tQmvStream& S, TBajty98<N>& b) {
    // The length comes from the array's type and is not in the stream, so resizing a field moves
    // everything read after it.
    S.Read(b.data(), qint64(N));
}

template <size_t N>
void pisz(tQmvStream& S, const TBajty98<N>& b) {
    S.Write(b.data(), qint64(N));
}

// A string the stream reports as absent becomes an empty one, so the two look the same after
// loading.
QByteArray czytajTekst(tQmvStream& S) { return S.StrRead().value_or(QByteArray()); }

// Only the pointer is handed over, not the length. An empty QByteArray still gives a valid pointer
// to a zero byte.
void piszTekst(tQmvStream& S, const QByteArray& t) { S.StrWrite(t.constData()); }

// Reads one nested list and gives its ownership to the caller, never null: a null object becomes
// an empty list. The cast is checked before release(), so an object of another class is still
// freed when EInvalidCast is thrown.
std::unique_ptr<TqmvSortedDataList> czytajListe(tQmvStream& S) {
    std::unique_ptr<QmvPersistent> obj = S.Get();
    if (!obj) return std::make_unique<TqmvSortedDataList>();
    auto* lista = dynamic_cast<TqmvSortedDataList*>(obj.get());
    if (!lista) throw EInvalidCast(kInvalidCast);
    obj.release();
    lista->Pack();
    return std::unique_ptr<TqmvSortedDataList>(lista);
}

}  // namespace

// ---- the base -----------------------------------------------------------------------------------

void TqmvDataItem::Load(tQmvStream& S) {
    tQmvObject::Load(S);
    S.Read(&Identyfikator, sizeof Identyfikator);
    // The second value precedes the first in the stream; Store keeps the same order.
    czytaj(S, DrugaWartosc);
    czytaj(S, PierwszaWartosc);
    czytaj(S, NazwaKrotka);
}

void TqmvDataItem::Store(tQmvStream& S) {
    tQmvObject::Store(S);
    S.Write(&Identyfikator, sizeof Identyfikator);
    pisz(S, DrugaWartosc);
    pisz(S, PierwszaWartosc);
    pisz(S, NazwaKrotka);
}

QString TqmvDataItem::Nazwa() const {
    // Byte 0 holds the length and the text follows. The length is capped at the room behind it: in
    // a 41-byte array, a stored 200 would be read as 40.
    const int n = std::min<int>(NazwaKrotka[0], int(NazwaKrotka.size()) - 1);
    return cp1250::decode(reinterpret_cast<const char*>(NazwaKrotka.data()) + 1, n);
}

void TqmvDataItem::SetNazwa(const QString& nazwa) {
    // CP1250 takes one byte per character, so cutting the text to the array size less one leaves
    // room for the length byte.
    const QByteArray b = cp1250::encode(nazwa.left(int(NazwaKrotka.size()) - 1));
    // The whole array is stored, so the remains of a longer earlier name are cleared first.
    NazwaKrotka.fill(0);
    NazwaKrotka[0] = uint8_t(b.size());
    std::copy(b.begin(), b.end(), NazwaKrotka.begin() + 1);
}

// ---- an event and a standing order ----------------------------------------------------------------

void TZdarzenie98::Load(tQmvStream& S) {
    TqmvDataItem::Load(S);
    czytaj(S, Pole1);
    czytaj(S, Pole2);
    czytaj(S, Pole3);
    Tekst1 = czytajTekst(S);
    Tekst2 = czytajTekst(S);
    Tekst3 = czytajTekst(S);
    czytaj(S, Pole7);
    czytaj(S, Pole8);
    czytaj(S, Pole9);
    czytaj(S, Pole10);
    czytaj(S, Pole11);
    czytaj(S, Pole12);
}

void TZdarzenie98::Store(tQmvStream& S) {
    TqmvDataItem::Store(S);
    pisz(S, Pole1);
    pisz(S, Pole2);
    pisz(S, Pole3);
    piszTekst(S, Tekst1);
    piszTekst(S, Tekst2);
    piszTekst(S, Tekst3);
    pisz(S, Pole7);
    pisz(S, Pole8);
    pisz(S, Pole9);
    pisz(S, Pole10);
    pisz(S, Pole11);
    pisz(S, Pole12);
}

void TZlecenie98::Load(tQmvStream& S) {
    TZdarzenie98::Load(S);
    czytaj(S, Zlecenie1);
    czytaj(S, Zlecenie2);
    czytaj(S, Zlecenie3);
    czytaj(S, Zlecenie4);
}

void TZlecenie98::Store(tQmvStream& S) {
    TZdarzenie98::Store(S);
    pisz(S, Zlecenie1);
    pisz(S, Zlecenie2);
    pisz(S, Zlecenie3);
    pisz(S, Zlecenie4);
}

// ---- an account ---------------------------------------------------------------------------------

void TKonto98::Load(tQmvStream& S) {
    TqmvDataItem::Load(S);
    czytaj(S, Pole1);
    // No count is stored; the member's own size decides how many texts are read.
    for (QByteArray& t : Teksty) t = czytajTekst(S);
    for (auto& b : Bloki8) czytaj(S, b);
    for (QByteArray& t : Teksty2) t = czytajTekst(S);
    czytaj(S, Pole19);
    czytaj(S, Pole20);
    czytaj(S, Pole21);
    czytaj(S, Pole22);
    czytaj(S, Pole23);
    Tekst24 = czytajTekst(S);
    czytaj(S, Pole25);
    czytaj(S, Pole26);
    czytaj(S, Pole27);
    Lista1 = czytajListe(S);
    Lista2 = czytajListe(S);
}

void TKonto98::Store(tQmvStream& S) {
    // Missing lists are created in the account itself, so storing can change it, and two list
    // objects always end the record.
    if (!Lista1) Lista1 = std::make_unique<TqmvSortedDataList>();
    if (!Lista2) Lista2 = std::make_unique<TqmvSortedDataList>();
    TqmvDataItem::Store(S);
    pisz(S, Pole1);
    for (const QByteArray& t : Teksty) piszTekst(S, t);
    for (const auto& b : Bloki8) pisz(S, b);
    for (const QByteArray& t : Teksty2) piszTekst(S, t);
    pisz(S, Pole19);
    pisz(S, Pole20);
    pisz(S, Pole21);
    pisz(S, Pole22);
    pisz(S, Pole23);
    piszTekst(S, Tekst24);
    pisz(S, Pole25);
    pisz(S, Pole26);
    pisz(S, Pole27);
    S.Put(Lista1.get());
    S.Put(Lista2.get());
}

void RegisterNewdefi98Types() {
    // TKonto98 stands for all five types: if its id already leads to this class, the rest is taken
    // as registered too.
    const tQmvRecObject* done = FindRegisteredType(qmvid::TKonto98);
    if (done && done->ClassRef == &TKonto98::StaticClass()) return;
    RegisterType<TKonto98>(qmvid::TKonto98);
    RegisterType<TqmvDataItem>(qmvid::TqmvDataItem);
    RegisterType<TZdarzenie98>(qmvid::TZdarzenie98);
    RegisterType<TZlecenie98>(qmvid::TZlecenie98);
    RegisterType<TqmvSortedDataList>(qmvid::TqmvSortedDataList);
}

}  // namespace zapamietak
