#pragma once
// The stream classes of the finance program's older format ("gw: Groszownik 98/99"): an
// account, an event, a standing order, their common base and a sorted list. They are
// registered so that a stream holding them is read and written whole; the meaning of most of
// their fields is not used here, so they keep their bytes as they were read.
//
// Stream forms ("string" the stream's string, "N" a block of N bytes, "object" a class id and
// its data, 0 for none):
//   TqmvDataItem (4012)  4 (identifier), 8 (second value), 8 (first value), 15 (name: a length
//                        byte and up to 14 characters)
//   TZdarzenie98 (4013)  the base, then 1, 8, 8, string, string, string, 8, 8, 8, 1, 258, 252
//   TZlecenie98 (4014)   the event, then 1, 1, 1, 54
//   TKonto98 (4011)      the base, then 1, 11 strings, 4 × 8, 2 strings, 72, 56, 56, 100, 64,
//                        string, 60, 164, 519, two TqmvSortedDataList objects
//   TqmvSortedDataList (4020)  a sorted list
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "base/QmvError.h"
#include "base/QmvList.h"
#include "base/QmvStream.h"

namespace groszownik {

// An object read from a stream whose class does not fit its place (the class library's
// invalid cast).
QMV_DECLARE_ERROR(EInvalidCast, QmvError);
inline const QString kInvalidCast = QStringLiteral("Invalid class typecast");

template <size_t N>
using TBajty98 = std::array<uint8_t, N>;

class TqmvSortedDataList : public tQmvSortedList {
    QMV_CLASS(TqmvSortedDataList, tQmvSortedList)
    TqmvSortedDataList() = default;
};

class TqmvDataItem : public tQmvObject {
    QMV_CLASS(TqmvDataItem, tQmvObject)
    TqmvDataItem() = default;
    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    // The name's text (up to 14 characters).
    QString Nazwa() const;
    void SetNazwa(const QString& nazwa);

    int32_t Identyfikator = 0;
    TBajty98<8> PierwszaWartosc = {};  // stored second
    TBajty98<8> DrugaWartosc = {};     // stored first
    TBajty98<15> NazwaKrotka = {};
};

class TZdarzenie98 : public TqmvDataItem {
    QMV_CLASS(TZdarzenie98, TqmvDataItem)
    TZdarzenie98() = default;
    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    TBajty98<1> Pole1 = {};
    TBajty98<8> Pole2 = {};
    TBajty98<8> Pole3 = {};
    QByteArray Tekst1, Tekst2, Tekst3;  // as they are in the stream (Windows-1250)
    TBajty98<8> Pole7 = {};
    TBajty98<8> Pole8 = {};
    TBajty98<8> Pole9 = {};
    TBajty98<1> Pole10 = {};
    TBajty98<258> Pole11 = {};
    TBajty98<252> Pole12 = {};
};

class TZlecenie98 : public TZdarzenie98 {
    QMV_CLASS(TZlecenie98, TZdarzenie98)
    TZlecenie98() = default;
    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    TBajty98<1> Zlecenie1 = {};
    TBajty98<1> Zlecenie2 = {};
    TBajty98<1> Zlecenie3 = {};
    TBajty98<54> Zlecenie4 = {};
};

class TKonto98 : public TqmvDataItem {
    QMV_CLASS(TKonto98, TqmvDataItem)
    TKonto98() = default;
    // A list object of another class stops the load with EInvalidCast; a list that is there
    // is packed; a missing one becomes an empty list.
    void Load(tQmvStream& S) override;
    // Missing lists are made empty first: both are always written.
    void Store(tQmvStream& S) override;

    TBajty98<1> Pole1 = {};
    std::array<QByteArray, 11> Teksty;
    std::array<TBajty98<8>, 4> Bloki8 = {};
    std::array<QByteArray, 2> Teksty2;
    TBajty98<72> Pole19 = {};
    TBajty98<56> Pole20 = {};
    TBajty98<56> Pole21 = {};
    TBajty98<100> Pole22 = {};
    TBajty98<64> Pole23 = {};
    QByteArray Tekst24;
    TBajty98<60> Pole25 = {};
    TBajty98<164> Pole26 = {};
    TBajty98<519> Pole27 = {};
    std::unique_ptr<TqmvSortedDataList> Lista1;
    std::unique_ptr<TqmvSortedDataList> Lista2;
};

// Registers TKonto98 (4011), TqmvDataItem (4012), TZdarzenie98 (4013), TZlecenie98 (4014),
// TqmvSortedDataList (4020). Runs once.
void RegisterNewdefi98Types();

}  // namespace groszownik
