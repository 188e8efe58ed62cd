#pragma once
// The shared document model: the party record and the party item.
//
// Stored form of a party (TDane): 18 strings in the stream's string format:
//   Skrot, Nazwa, ImieNazwisko, Firma, Adres|AdresW, Kod|KodW, Miasto|MiastoW, Bank, Konto,
//   NIP, Regon, Pesel, Paszport, Dowod|DowodWystawca|DowodDataW, Email|WWW, Telefon, Faks,
//   Komorka.
// A pair is its main value alone when both sides are equal, else main + "|" + second.
//
// Stream form of tQmvItem (class id 4021): a byte, the party, the generic part, a 32-bit
// integer and a 243-byte block. The byte, the integer and the block are kept and written
// back unchanged.
#include <QString>
#include <cstdint>

#include "base/QmvGenericList.h"

namespace dokumenty {

struct TDane {
    QString Skrot;
    QString Nazwa;
    QString ImieNazwisko;
    QString Firma;
    QString Adres;
    QString Kod;
    QString Miasto;
    QString AdresW;
    QString KodW;
    QString MiastoW;
    QString Bank;
    QString Konto;
    QString NIP;
    QString Regon;
    QString Pesel;
    QString Paszport;
    QString Dowod;
    QString DowodWystawca;
    QString DowodDataW;
    QString Email;
    QString WWW;
    QString Telefon;
    QString Faks;
    QString Komorka;

    bool operator==(const TDane&) const = default;
};

// main alone when both are equal, else main + "|" + second.
QString ZlaczPare(const QString& main, const QString& second);
// Text with a "|": main before the first "|", second after it, an empty side takes the other
// side's value; text without "|": both sides are the text.
void RozdzielPare(const QString& text, QString& main, QString& second);

// Writes the 18 strings of the stored form.
void ZapiszDane(tQmvStream& S, const TDane& dane);
// Reads the 18 strings. A party read is made whole: an empty Nazwa takes Firma, else
// ImieNazwisko; an empty Skrot is made from the letters of Nazwa (12 at most); a Nazwa with
// neither ImieNazwisko nor Firma goes to ImieNazwisko when it holds exactly one blank, else
// to Firma.
void WczytajDane(tQmvStream& S, TDane& dane);

// An item that carries a party's data.
class tQmvItem : public tQmvGenericItem {
    QMV_CLASS(tQmvItem, tQmvGenericItem)
    static constexpr int BlokSize = 243;

    tQmvItem() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    uint8_t Bajt = 0;
    TDane Dane;
    int32_t Liczba = 0;
    uint8_t Blok[BlokSize] = {};
};

// Registers the classes of the document model: tQmvItem (4021). Runs once; later calls do
// nothing.
void RegisterQmvDmTypes();

}  // namespace dokumenty
