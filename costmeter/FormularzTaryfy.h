#pragma once
// The values of the tariff editor and their way to and from the tariff's slots.
//
// Every number is held as the editor's number edits hold it: in 1/10000 of the value shown,
// so seconds, złoty, HHMM times and minutes all keep what the slots store exactly.
#include <QString>
#include <cstdint>

#include "costmeter/TaryfyInternetowe.h"

namespace kosztomierz {

struct TFormularzTaryfy {
    QString Nazwa;
    QString Opis;
    // Zone k. Zones 0 and 3 have no box: they are always in use.
    bool StrefaWlaczona[LiczbaStref] = {};
    int64_t Od[LiczbaStref] = {};        // HHMM x 10000
    int64_t Do[LiczbaStref] = {};        // HHMM x 10000
    int64_t CoSekund[LiczbaStref] = {};  // seconds x 10000
    int64_t Cena[LiczbaStref] = {};      // zł x 10000
    int64_t ZaZainicjowanie[LiczbaStref] = {};

    bool RyczaltStandardowy = false;
    bool RyczaltStandardowyPowtarzany = false;
    int64_t RyczaltStandardowyMinut = 0;  // minutes x 10000
    int64_t RyczaltStandardowyCena = 0;
    bool RyczaltSpecjalny = false;
    int64_t RyczaltSpecjalnyMinut = 0;  // minutes x 10000
    int64_t RyczaltSpecjalnyCena = 0;
    int64_t RyczaltSpecjalnyOd = 0;  // HHMM x 10000
    int64_t RyczaltSpecjalnyDo = 0;  // HHMM x 10000
};

// What the editor shows for a tariff.
TFormularzTaryfy FormularzTaryfy(const TTaryfaInternetowa& Taryfa);

// The longest unit the editor takes, seconds x 10000 (86 399,99 s): a unit of a day or more
// is no time of the date-time type.
inline constexpr int64_t kNajdluzszyImpuls = int64_t(86399) * 10000 + 9900;

inline const QString kNazwaTaryfyNieUnikalna =
    QStringLiteral("Wpisz nazwę dla tej taryfy! Nazwa musi być unikalna!");
inline const QString kUjemnaDlugoscImpulsu =
    QStringLiteral("Długość impulsu nie może być ujemna! Wpisz liczbę sekund, jaką trwa jeden impuls.");

// The first zone in use whose unit length is negative, or -1.
int StrefaZUjemnymImpulsem(const TFormularzTaryfy& F);
// The checks before the editor stores anything: a name no other tariff of the list bears
// (Edytowana may keep its own), and no negative unit length in a zone in use. Raises the
// message of the first check that fails.
void SprawdzFormularzTaryfy(const TFormularzTaryfy& F, const TTaryfaInternetowa* Edytowana);
// The hours of the day, for working days and for weekends and holidays, in which no zone in
// use gives a price (no zone covers them, or only one left empty: no price, unit or fee):
// the warning the editor shows once when such a tariff is stored, or "" when every moment
// has a price.
QString OstrzezenieOGodzinachBezCeny(const TFormularzTaryfy& F);
// The zone to mend for hours without a price (working days before weekends): the first zone
// in use that takes such hours and gives no price; else, where no zone holds them, the first
// zone of that kind of day not in use, or its day zone when all three are. -1 when every
// moment has a price.
int StrefaBezCeny(const TFormularzTaryfy& F);
// Stores the editor's values: times and minutes as whole numbers, the rest exactly; zones 0
// and 3 always in use; the values of zones not in use are stored too.
void ZapiszFormularzTaryfy(const TFormularzTaryfy& F, TTaryfaInternetowa& Taryfa);

}  // namespace kosztomierz
