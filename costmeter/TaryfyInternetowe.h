#pragma once
// Internet tariffs and the pricing of a connection by them.
//
// A tariff splits the week into working days and the rest (Saturdays, Sundays, public
// holidays), each into up to three zones of the day with their own unit length and price.
// A unit is charged whole when it begins; the next one begins when it has run out.
//
// Storage: the tariff is a mega item whose meaning lies in fixed slots; the slot positions
// are the format of the tariff file. Money slots hold value x 10000, so a time of day is
// HHMM x 10000 (22:00 is 22000000) and a unit length is seconds x 10000.
#include <QString>
#include <cstdint>
#include <memory>

#include "base/DsystemFormat.h"
#include "base/QmvGenericList.h"
#include "base/SysDate.h"

namespace kosztomierz {

// The six zones of a tariff.
enum TStrefaTaryfy : int {
    PonPtDzien = 0,       // working day: day, always in use
    PonPtWieczor = 1,     // working day: evening
    PonPtNoc = 2,         // working day: night
    SobNiedzDzien = 3,    // Saturday, Sunday, holiday: day, always in use
    SobNiedzWieczor = 4,  // Saturday, Sunday, holiday: evening
    SobNiedzNoc = 5,      // Saturday, Sunday, holiday: night
};
inline constexpr int LiczbaStref = 6;

class TTaryfaInternetowa : public tQmvMegaItem {
    QMV_CLASS(TTaryfaInternetowa, tQmvMegaItem)
    TTaryfaInternetowa() = default;

    QMV_TEXT_SLOT(Nazwa, 0)  // unique in the tariff list, without regard to letter case
    QMV_TEXT_SLOT(Opis, 1)
    QMV_NUMBER_SLOT(RyczaltStandardowyMinut, 0)
    QMV_NUMBER_SLOT(RyczaltSpecjalnyMinut, 1)
    QMV_AMOUNT_SLOT(RyczaltStandardowyCena, 0)
    QMV_AMOUNT_SLOT(RyczaltSpecjalnyCena, 1)
    QMV_FLAG_SLOT(RyczaltStandardowy, 1)
    QMV_FLAG_SLOT(RyczaltSpecjalny, 2)
    QMV_FLAG_SLOT(RyczaltStandardowyPowtarzany, 3)
    QMV_MEGA_AMOUNT_SLOT(RyczaltSpecjalnyOd, 101)  // HHMM x 10000
    QMV_MEGA_AMOUNT_SLOT(RyczaltSpecjalnyDo, 102)  // HHMM x 10000

    // Zone k (0..5; another k raises "Range check error").
    bool StrefaWlaczona(int k) const { return MegaFlags[flagSlot(k)] != 0; }
    void SetStrefaWlaczona(int k, bool v) { MegaFlags[flagSlot(k)] = v ? 1 : 0; }
    // Unit length, seconds x 10000.
    int64_t CoSekund(int k) const { return MegaAmounts[3 * strefa(k)]; }
    void SetCoSekund(int k, int64_t v) { MegaAmounts[3 * strefa(k)] = v; }
    // Price of one unit.
    TMoney Cena(int k) const { return MegaAmounts[3 * strefa(k) + 1]; }
    void SetCena(int k, TMoney v) { MegaAmounts[3 * strefa(k) + 1] = v; }
    // Window of the zone, HHMM x 10000.
    int64_t Od(int k) const { return MegaAmounts[3 * strefa(k) + 2]; }
    void SetOd(int k, int64_t v) { MegaAmounts[3 * strefa(k) + 2] = v; }
    int64_t Do(int k) const { return MegaAmounts[22 + 3 * strefa(k)]; }
    void SetDo(int k, int64_t v) { MegaAmounts[22 + 3 * strefa(k)] = v; }
    // Set-up fee of a connection that begins in the zone; shown, never charged.
    TMoney ZaZainicjowanie(int k) const { return MegaAmounts[42 + 3 * strefa(k)]; }
    void SetZaZainicjowanie(int k, TMoney v) { MegaAmounts[42 + 3 * strefa(k)] = v; }

private:
    static int strefa(int k);
    static int flagSlot(int k) { return strefa(k); }
};

// The priced state of one connection; zeroed = not priced.
struct TKosztPolaczenia {
    int32_t Impulsy = 0;         // units charged
    TDateTime CzasTaryfowy = 0;  // time paid for: the total length of the charged units
    QString NazwaTaryfy;         // the tariff that priced it
    TMoney Koszt = 0;            // sum of the unit prices

    bool operator==(const TKosztPolaczenia&) const = default;
};

// Prices a connection from Start to Koniec. The first unit is charged at Start, a unit that
// begins exactly at Koniec is charged, each unit is priced by the zone of its own start.
// Runs on whole milliseconds (both ends as the class library decodes them). A unit begun
// outside every zone, or in a zone of length 0, is the last. A negative unit length raises
// "Range check error", more units than 32 bits hold "Integer overflow"; Koszt is then left as
// it was. The units between two minutes where a zone window opens or closes (or midnight)
// are counted at once, so the work grows with the borders crossed, not with the units.
void ObliczKosztPolaczenia(const TTaryfaInternetowa& Taryfa, TKosztPolaczenia& Koszt, TDateTime Start,
                           TDateTime Koniec);

// The pricing of a running connection, priced again as it grows: each Oblicz gives exactly
// what ObliczKosztPolaczenia gives, and goes on from the units charged by the call before when
// Start and the tariff's zones are the same and Koniec is not earlier.
class TWycenaNarastajaca {
public:
    TWycenaNarastajaca();
    ~TWycenaNarastajaca();
    TWycenaNarastajaca(const TWycenaNarastajaca&) = delete;
    TWycenaNarastajaca& operator=(const TWycenaNarastajaca&) = delete;

    void Oblicz(const TTaryfaInternetowa& Taryfa, TKosztPolaczenia& Koszt, TDateTime Start, TDateTime Koniec);
    // Forgets the connection: the next Oblicz prices from Start.
    void Wyczysc();

private:
    struct Stan;
    std::unique_ptr<Stan> m_stan;
};

// Whether a unit of the connection from Start to Koniec begins outside every zone of the
// tariff (the pricing charges it 0 and stops there); Chwila receives the first such moment.
// Raises as ObliczKosztPolaczenia.
bool ChwilaBezCeny(const TTaryfaInternetowa& Taryfa, TDateTime Start, TDateTime Koniec, TDateTime& Chwila);

// The message for a connection that its tariff has no price for at Chwila.
QString TekstBrakuCeny(const TTaryfaInternetowa& Taryfa, const QString& Polaczenie, TDateTime Chwila);

// The zone that prices a unit beginning at Moment: on a working day night, evening, day;
// otherwise the weekend zones in the same order; the first zone in use whose window holds
// the time of day. -1 when none does.
int StrefaImpulsu(const TTaryfaInternetowa& Taryfa, TDateTime Moment);
// The same for an instant in milliseconds from 1899-12-30 (see DateTimeToMSecs).
int StrefaImpulsuMs(const TTaryfaInternetowa& Taryfa, int64_t MomentMs);

// Price of the unit that begins at Moment; 0 when no zone holds it.
TMoney CenaImpulsu(const TTaryfaInternetowa& Taryfa, TDateTime Moment);
// Length of the unit that begins at Moment; 0 when no zone holds it. Raises "Range check
// error" for a negative length.
TDateTime DlugoscImpulsu(const TTaryfaInternetowa& Taryfa, TDateTime Moment);
// A zone's unit length in whole milliseconds (halves up); raises for a negative one.
int64_t DlugoscImpulsuMs(const TTaryfaInternetowa& Taryfa, int Strefa);

// Whether the time of day of Moment (seconds dropped) lies in the window Od..Do (HHMM x
// 10000): 0-0 is the whole day, Od > Do runs past midnight, Od = Do otherwise is empty.
bool CzasWOknie(int64_t Od, int64_t Do, TDateTime Moment);
// The same for a time of day given as HHMM.
bool CzasWOknieGGMM(int64_t Od, int64_t Do, int GGMM);
// Whether Moment lies in the special package's window.
bool WOknieRyczaltuSpecjalnego(const TTaryfaInternetowa& Taryfa, TDateTime Moment);

// The last tariff of the tariff list whose name equals Nazwa without regard to letter case;
// nullptr when none does.
TTaryfaInternetowa* ZnajdzTaryfe(const QString& Nazwa);

// A time paid for as "hh:mm:ss" with every hour in it ("27:46:40" for a day and 3:46:40; the
// date-time format's "hh" would drop the day); "00:00:00" below zero.
QString CzasTaryfowyTekst(TDateTime Czas);

// A connection's duration as "h:mm:ss"; past a day the hours go on counting ("25:00:00").
QString CzasTrwaniaTekst(TDateTime Czas);

// The mini-HTML description of a tariff: its name (bold with Strefy) behind the operator
// icons, and with Strefy one line per zone in use.
QString OpisTaryfy(const TTaryfaInternetowa& Taryfa, bool Strefy);
// The operator of a tariff name, as the icons and filters see it: 0 TP SA, 1 Netia,
// 2 Dialog, -1 another one. TP SA goes before Netia before Dialog.
int OperatorTaryfy(const QString& Nazwa);

}  // namespace kosztomierz
