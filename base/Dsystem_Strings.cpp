/*
 * Turns a numeric text id into a Polish word from fixed tables. TekstWgId asks word, which finds
 * the id's range; for the cardinal and ordinal ranges the rest of the id goes on to numberBlock,
 * which picks the unit, ten or hundred. An id between the words, such as 38021, falls through to
 * an empty view and so to an empty QString. The caller joins the pieces itself, one id for each
 * word.
 */
#include "base/Dsystem_Strings.h"

#include <QStringView>

namespace {

// Twenty entries, because 10 to 19 have words of their own; the index is the number itself.
constexpr QStringView kCardinals[20] = {
    u"zero",       u"jeden",       u"dwa",          u"trzy",         u"cztery",
    u"pięć",       u"sześć",       u"siedem",       u"osiem",        u"dziewięć",
    u"dziesięć",   u"jedenaście",  u"dwanaście",    u"trzynaście",   u"czternaście",
    u"piętnaście", u"szesnaście",  u"siedemnaście", u"osiemnaście",  u"dziewiętnaście"};
// Index t - 2.
constexpr QStringView kTens[8] = {u"dwadzieścia ",    u"trzydzieści ",     u"czterdzieści ",
                                  u"pięćdziesiąt ",   u"sześćdziesiąt ",   u"siedemdziesiąt ",
                                  u"osiemdziesiąt ",  u"dziewięćdziesiąt "};
// Index h - 1.
constexpr QStringView kHundreds[9] = {u"sto ",     u"dwieście ", u"trzysta ",  u"czterysta ", u"pięćset ",
                                      u"sześćset ", u"siedemset ", u"osiemset ", u"dziewięćset "};
constexpr QStringView kOrdinals[20] = {
    u"zerowy",     u"pierwszy",   u"drugi",        u"trzeci",      u"czwarty",
    u"piąty",      u"szósty",     u"siódmy",       u"ósmy",        u"dziewiąty",
    u"dziesiąty",  u"jedenasty",  u"dwunasty",     u"trzynasty",   u"czternasty",
    u"piętnasty",  u"szesnasty",  u"siedemnasty",  u"osiemnasty",  u"dziewiętnasty"};
constexpr QStringView kOrdinalTens[8] = {u"dwudziesty ",      u"trzydziesty ",     u"czterdziesty ",
                                         u"pięćdziesiąty ",   u"sześćdziesiąty ",  u"siedemdziesiąty ",
                                         u"osiemdziesiąty ",  u"dziewięćdziesiąty "};
constexpr QStringView kOrdinalHundreds[9] = {u"setny ",      u"dwusetny ",    u"trzechsetny ",
                                             u"czterechsetny ", u"pięćsetny ",  u"sześćsetny ",
                                             u"siedemsetny ",  u"osiemsetny ", u"dziewięćsetny "};
constexpr QStringView kWeekdaysGenitive[7] = {u"niedzieli", u"poniedziałku", u"wtorku", u"środy",
                                              u"czwartku",  u"piątku",       u"soboty"};
constexpr QStringView kMonthsGenitive[12] = {u"stycznia", u"lutego",    u"marca",     u"kwietnia",
                                             u"maja",     u"czerwca",   u"lipca",     u"sierpnia",
                                             u"września", u"października", u"listopada", u"grudnia"};

// The word of a block of 1000 ids laid out as the number words are (0..19, tens, hundreds).
QStringView numberBlock(int n, const QStringView (&units)[20], const QStringView (&tens)[8],
                        const QStringView (&hundreds)[9]) {
    // Asked before the tens, so 10 gives units[10], "dziesięć"; the tens table starts at 20, and
    // 40 reads tens[2].
    if (n >= 0 && n < 20) return units[n];
    if (n >= 20 && n < 100 && n % 10 == 0) return tens[n / 10 - 2];
    if (n >= 100 && n < 1000 && n % 100 == 0) return hundreds[n / 100 - 1];
    return {};
}

QStringView word(int id) {
    if (id >= 38000 && id < 39000) return numberBlock(id - 38000, kCardinals, kTens, kHundreds);
    // Hundreds stay cardinal inside a compound ordinal: 39100, 39020 and 39001 give "sto ",
    // "dwudziesty " and "pierwszy".
    if (id >= 39000 && id < 40000) return numberBlock(id - 39000, kOrdinals, kOrdinalTens, kHundreds);
    // Starts at 40100, as 40000 would give index -1; 40300 gives index 2, "trzechsetny ".
    if (id >= 40100 && id < 41000 && id % 100 == 0) return kOrdinalHundreds[(id - 40000) / 100 - 1];
    if (id >= 41010 && id <= 41016) return kWeekdaysGenitive[id - 41010];
    if (id >= 41020 && id <= 41031) return kMonthsGenitive[id - 41020];
    return {};
}

}  // namespace

// The returned string points into the literals, which live as long as the program; a caller that
// changes its string makes QString take a copy first, so the tables stay untouched.
QString TekstWgId(int id) {
    const QStringView w = word(id);
    // The words are static: share them instead of copying.
    return w.isEmpty() ? QString() : QString::fromRawData(reinterpret_cast<const QChar*>(w.data()), w.size());
}
