#pragma once
// The currencies of the finance records: the table of 26 currencies with their units,
// symbols and rates against the złoty, the current and previous rates read from the rates
// file "gw_kursy.dat" in the data folder, the conversion of an amount between two currencies
// of the table, and the currency list (kind 34, "Kursy walut.dat").
//
// The rates file is an INI file in Windows-1250:
//   [Aktualizacja]         Ostatnia=<day number>, Przedostatnia=<day number>
//   [<currency's name>]    <units><symbol>=<rate × 10000>, e.g. 1USD=39149, 100JPY=34326
//   [<day number>]         the same keys: the rates of that earlier update
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/DsystemFormat.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"

namespace groszownik {

// One currency: its Polish name (also its section in the rates file), the number of units a
// rate is given for (1 or 100), its symbol, its rate (złoty per Jednostka units) and the rate
// of the update before (0: none).
struct TStaraWaluta {
    QString Nazwa;
    int32_t Jednostka = 1;
    QString Symbol;
    TMoney Kurs = 0;
    TMoney PoprzedniKurs = 0;
};

inline constexpr int WalutyCount = 26;
// Index 0 is the złoty itself and is never converted; the indices are what records store.
// Written by CzytajKursyWalut and ZwolnijWaluty only.
extern std::array<TStaraWaluta, WalutyCount> TabelaWalut;
// The table as the program has it built in.
const std::array<TStaraWaluta, WalutyCount>& WbudowanaTabelaWalut();

// The days of the last and of the previous update, as the rates file gives them; written by
// CzytajKursyWalut and ZwolnijWaluty only.
extern int32_t Ostatnia;
extern int32_t Przedostatnia;

// An item of the currency list; it stores nothing of its own.
class TWaluta : public tQmvGenericItem {
    QMV_CLASS(TWaluta, tQmvGenericItem)
    TWaluta() = default;
};

// The currency list (kind 34); written by InicjujWaluty and ZwolnijWaluty only.
extern std::unique_ptr<tQmvList> ListaWalut;
// The file of the currency list (empty before the start-up).
QString PlikListyWalut();

// The rates file: the data folder + "gw_kursy.dat".
QString PlikKursowWalut();
// Refreshes Kurs and PoprzedniKurs of currencies 1..25 from the rates file. A missing file or
// key keeps the rate; previous rates are read when the two update days differ. A file that
// cannot be read, or a rate that is not a whole positive number, shows "Nie udało się
// odczytać kursów walut!" with what was wrong, and every rate stays as it was.
void CzytajKursyWalut();
// Amount in currency From converted into currency To, to 1/10,000 (halves to the even
// neighbour); -1 for either leaves the amount as it is. A rate of 0 (or below) of a currency
// converted is an EConvertError, an index outside -1..25 or a result beyond the money range an
// ERangeError.
TMoney PrzeliczWalute(int From, int To, TMoney Amount);

// num / den rounded to a whole number, halves to the even neighbour (the money type's
// rounding); ERangeError when den is 0 or the result is beyond the money range.
TMoney IlorazPieniezny(__int128 num, __int128 den);

// Registers TWaluta (2798). Runs once; later calls do nothing.
void RegisterWalutyTypes();
// The unit's start-up: registers the class, loads the currency list through the locator (a
// missing file is offered to be made) and reads the rates. splashText, when given, shows the
// start-up text.
void InicjujWaluty(const std::function<void(const QString&)>& splashText = {});
// Frees the list and puts the built-in table back.
void ZwolnijWaluty();

}  // namespace groszownik
