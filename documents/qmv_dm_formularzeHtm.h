#pragma once
// Form templates ("Wzorce.dat": templates made of pages made of fields, and the party data to
// fill them) and the filling of a template text: the user's and a contractor's data, font
// sizes, today's date, the program's path and the texts of a form's fields.
//
// Stream forms (after the class id):
//   TWzorzecFormularza (4063)  the generic part, the pages as list data, a 1241-byte block
//   TStronaFormularza (4064)   the generic part, the fields as list data
//   TPoleFormularza (4065)     the generic part
//   TDaneDoFormularza (4066)   the generic part, two parties in their stored form
// List data is the count, the count again, 0 and the items, with no class id in front.
#include <QString>
#include <functional>
#include <memory>

#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "documents/Qmv_dm.h"

class QWidget;

namespace dokumenty {

class TWzorzecFormularza : public tQmvGenericItem {
    QMV_CLASS(TWzorzecFormularza, tQmvGenericItem)
    static constexpr int BlokSize = 1241;
    TWzorzecFormularza() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    // Pages, owned; made when a load finds none.
    std::unique_ptr<tQmvList> Strony;
    uint8_t Blok[BlokSize] = {};
};

class TStronaFormularza : public tQmvGenericItem {
    QMV_CLASS(TStronaFormularza, tQmvGenericItem)
    TStronaFormularza() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    // Fields, owned; made when a load finds none.
    std::unique_ptr<tQmvList> Pola;
};

class TPoleFormularza : public tQmvGenericItem {
    QMV_CLASS(TPoleFormularza, tQmvGenericItem)
    TPoleFormularza() = default;
};

class TDaneDoFormularza : public tQmvGenericItem {
    QMV_CLASS(TDaneDoFormularza, tQmvGenericItem)
    TDaneDoFormularza() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    TDane Dane1;
    TDane Dane2;
};

// The placeholder keys of a party, in the order they are filled ("IMIENAZWISKO", "NAZWA",
// ..., "KOMORKA"), and the party's value of a key.
inline constexpr int KluczeDanychCount = 24;
inline constexpr QStringView KluczeDanych[KluczeDanychCount] = {
    u"IMIENAZWISKO", u"NAZWA",    u"FIRMA",  u"ULICA",         u"ADRES",      u"KOD",
    u"MIASTO",       u"MIASTOW",  u"ADRESW", u"KODW",          u"BANK",       u"KONTO",
    u"NIP",          u"REGON",    u"PESEL",  u"PASZPORT",      u"DOWOD",      u"DOWODWYSTAWCA",
    u"DOWODDATAW",   u"EMAIL",    u"E-MAIL", u"TELEFON",       u"FAKS",       u"KOMORKA",
};
QString WartoscKlucza(const TDane& D, QStringView klucz);

// Fills Text in place. Each placeholder is written "[NAME]" or "#NAME", in any letter case:
// "U" + key for the user's data and "K" + key for the contractor's (left as written when the
// party is not given), "*f7", "*f8", "*f10", "*f12" for font sizes, "*DATA" and "DATA" for
// today ("5 marca 2001"), "*DATADŁUGA" for today with its weekday, "*PATH" for the program's
// path. A "#" name that begins a longer one ("#UKOD", "#UKODW") is taken as the longer name
// first. Anything else in brackets or after a "#" stays as written. Then the print engine's
// own tags are expanded.
void WypelnijWzorzec(const TDane* Uzytkownik, const TDane* Kontrahent, QString& Text);
// Replaces "[name]" (in any letter case) by the text of each field of the form (edits, text
// boxes, combo boxes, buttons, labels; another widget gives the empty text), at most 32,768
// characters. A password field is never copied: its placeholder stays. A nil form does
// nothing.
void WstawPolaFormy(const QWidget* Form, QString& Text);

// The templates, loaded at start-up; nullptr before.
tQmvGenericLIst* ListaWzorcow();
QString PlikWzorcow();

// Registers the four classes (4063..4066). Runs once.
void RegisterFormularzeTypes();
// Registers the classes and loads "Wzorce.dat" through the locator; a missing file leaves the
// list empty without a question.
void InicjujWzorce();
void ZwolnijWzorce();

}  // namespace dokumenty
