#pragma once
// What the tariff list window does with the tariff list, without the window: the operator
// filter and order of its lines, the sample cost of a connection, and cloning and deleting
// a tariff. Each change of the list is saved at once (ZapiszWszystko).
#include <QString>
#include <cstdint>

#include "costmeter/TaryfyInternetowe.h"

namespace kosztomierz {

inline const QString kZaznaczTaryfe = QStringLiteral("Zaznacz najpierw jakąś taryfę albo dodaj nową!");

// The operator filters: a TP SA tariff shows only with TPSA, else a Netia one only with
// Netia, else a Dialog one only with Dialog; every other tariff with Inne.
struct TFiltrTaryf {
    bool TPSA = true;
    bool Netia = true;
    bool Dialog = true;
    bool Inne = true;
};
bool FiltrPrzepuszcza(const TFiltrTaryf& Filtr, const QString& Nazwa);

// The lines of the list: the shared scratch list TempStrings is filled with the description
// (with zones) of each tariff that passes the filter, the tariff as its object, and sorted by
// the texts without regard to letter case.
void WypelnijSpisTaryf(const TFiltrTaryf& Filtr);

// The sample connection of the list window: today at the hour GGMM, lasting Minut minutes.
struct TPrzykladKosztu {
    TKosztPolaczenia Koszt;
    QString Opis;         // mini-HTML, under the list
    QString Podpowiedz;   // plain text, the hint of the cost
};
TPrzykladKosztu PrzykladowyKoszt(const TTaryfaInternetowa& Taryfa, TDateTime Dzien, int GGMM, int64_t Minut);

// "Klon 1 X", "Klon 2 X"... : the first name no tariff bears; the 1501st is taken as it is.
QString NazwaKlonu(const QString& Nazwa);
// A copy of every slot of Zrodlo under the clone's name, put right after it in the list and
// saved. Without a tariff raises kZaznaczTaryfe.
TTaryfaInternetowa* SklonujTaryfe(TTaryfaInternetowa* Zrodlo);

// The question before deleting a tariff.
QString PytanieOUsuniecie(const TTaryfaInternetowa& Taryfa);
// Asks, and on a yes takes the tariff out of the list, frees it and saves. The question has no
// countdown, and an answer that no one gave (a countdown or a lost focus, which the message
// service reports as timed out) counts as no. True when the tariff was deleted. Without a
// tariff raises kZaznaczTaryfe.
bool UsunTaryfe(TTaryfaInternetowa* Taryfa);

}  // namespace kosztomierz
