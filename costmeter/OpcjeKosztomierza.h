#pragma once
// The options page of the cost meter's main window as plain values, their storage in the
// settings store (section "Kosztomierz", one value per "control.property", as the form
// storage keeps them), the window's placement, the autostart value with its desktop mirror,
// and the limit checks that read the options.
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "base/DsystemFormat.h"
#include "base/DsystemShell.h"
#include "platform/QmvColors.h"

namespace kosztomierz {

struct TStatystykaOkresu;

inline const QString SekcjaKosztomierza = QStringLiteral("Kosztomierz");

// The controls of the options page, under their names. Amounts and times are the edits'
// values in 1/10000 (10 zł is 100000, 90 minutes is 900000).
struct TOpcjeKosztomierza {
    bool cbIkonkawTrayu = true;
    bool cbAutostart = false;
    bool cbJakoIkonke = false;
    bool cbPotwierdzajLaczenie = true;
    bool cbLImitDzienny = false;
    TMoney ceLImitDzienny = 10 * JednostekNaZloty;
    bool cbLimitTygodniowy = false;
    TMoney ceLimitTygodniowy = 50 * JednostekNaZloty;
    bool cbLimitMiesieczny = false;
    TMoney ceLimitMiesieczny = 200 * JednostekNaZloty;
    bool cbNieLaczGdyPrzekroczonoLimit = false;
    bool cbPrzerywajGdyPrzekroczeLimit = false;
    bool cbRaportNaStarcie = false;
    bool cbRaportPrzyZamykaniu = false;
    bool cbRaportPoZakonczeniuPol = true;
    bool cbLimitCzasuDzienny = true;
    TMoney ceLimitCzasuDzienny = 90 * JednostekNaZloty;  // minutes
    bool cbLimitCzasuTygodniowy = true;
    TMoney ceLimitCzasuTygodniowy = 7 * JednostekNaZloty;  // hours
    bool cbLimitCzasuMiesieczny = true;
    TMoney ceLimitCzasuMiesieczny = 30 * JednostekNaZloty;  // hours
    bool cbPotwierdzajRozlaczanie = true;
    TColor cc1 = TColor(6478229);  // series "wysłano"
    TColor cc2 = TColor(6399962);  // series "odebrano"

    bool operator==(const TOpcjeKosztomierza&) const = default;
};

// Display formats and ranges of the edits.
inline const QString FormatLimituKwoty = QStringLiteral(",0.00\" zł\"");
inline const QString FormatMinut = QStringLiteral("0\" minut\"");
inline const QString FormatGodzin = QStringLiteral("0\" godzin\"");
struct TZakresEdycji {
    TMoney min, max;
};
inline constexpr TZakresEdycji ZakresLimituDziennego{2 * JednostekNaZloty, 999999999 * JednostekNaZloty};
inline constexpr TZakresEdycji ZakresLimituTygodniowego{10 * JednostekNaZloty, 999999999 * JednostekNaZloty};
inline constexpr TZakresEdycji ZakresLimituMiesiecznego{40 * JednostekNaZloty, 999999999 * JednostekNaZloty};
inline constexpr TZakresEdycji ZakresCzasuDziennego{1 * JednostekNaZloty, 360 * JednostekNaZloty};
inline constexpr TZakresEdycji ZakresCzasuTygodniowego{1 * JednostekNaZloty, 56 * JednostekNaZloty};
inline constexpr TZakresEdycji ZakresCzasuMiesiecznego{1 * JednostekNaZloty, 248 * JednostekNaZloty};

// The stored value names in the order they are kept.
QStringList NazwyOpcjiKosztomierza();

// Reads the options: without the section the defaults; a value that is stored replaces the
// default, the values read in the order of NazwyOpcjiKosztomierza (so of an edit's ".Value"
// and ".Text" the one read last wins).
TOpcjeKosztomierza WczytajOpcjeKosztomierza();
void ZapiszOpcjeKosztomierza(const TOpcjeKosztomierza& opcje);

// The window's placement: the normal rectangle and whether it was maximised. False when none
// is stored.
bool WczytajPolozenieOkna(QRect& normalne, bool& zmaksymalizowane);
void ZapiszPolozenieOkna(const QRect& normalne, bool zmaksymalizowane);

// The text an edit shows for a value (1/10000) in a display format ("10 zł", "90 minut").
QString TekstEdycji(const QString& format, TMoney wartosc);
// The value of such a text: the number in it, the unit left out; false when there is none.
bool WartoscTekstuEdycji(const QString& tekst, TMoney& wartosc);

// ---- autostart ----------------------------------------------------------------------------

// The cost meter's Run value "Kosztomierz Auto" and its entry kosztomat.desktop.
inline const TAutostart AutostartKosztomierza{QStringLiteral("kosztomat"), QStringLiteral("Kosztomierz Plus"),
                                             QStringLiteral("Kosztomierz Auto")};

// ---- limits -------------------------------------------------------------------------------

enum class TLimit { Brak, KosztDzienny, KosztTygodniowy, KosztMiesieczny, CzasDzienny, CzasTygodniowy, CzasMiesieczny };

// The first cost limit passed (day, 7 days, month), on the period totals as they are;
// amounts compared in 1/10000, strictly greater.
TLimit PrzekroczonyLimitKosztu(const TOpcjeKosztomierza& o, const TStatystykaOkresu& dzis,
                               const TStatystykaOkresu& tydzien, const TStatystykaOkresu& miesiac);
// The first limit passed of the cost limits and then the paid-time limits (whole minutes a
// day, whole hours for 7 days and a month, strictly greater).
TLimit PrzekroczonyLimit(const TOpcjeKosztomierza& o, const TStatystykaOkresu& dzis, const TStatystykaOkresu& tydzien,
                         const TStatystykaOkresu& miesiac);

}  // namespace kosztomierz
