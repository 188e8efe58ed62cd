#pragma once
// The print settings of a run: TOpcjeDruku (ordinary prints and transfer forms) and
// TOpcjeFaktur (invoices). Filled with defaults and read from the settings store when the
// print module starts, written back when it ends.
//
// Settings: HKCU "Software\QMV\-Druki" and "Software\QMV\-Faktury"; a font is stored as its
// face, size and colour (".Name", ".Size", ".Color", spelt per font as below), never its
// style; colours as the class library's colour number in decimal. Read only:
// "Software\QMV\Wypelniak\Wypelniak" ("OgolnyFormatNumeru", "cbFakturaFormatNumeru_Text")
// and "Software\QMV\Wypelniak\NowaFaktura" ("cbFakturaFormatNumeru_Text").
#include <QString>
#include <array>
#include <utility>
#include <vector>

#include "documents/dprinter.h"

namespace dokumenty {

inline const QString SekcjaDruki = QStringLiteral("-Druki");
inline const QString SekcjaFaktury = QStringLiteral("-Faktury");
inline const QString DomyslnyFormatNumeru = QStringLiteral("0/mm/yyyy");
inline const QString DomyslnaNazwaSWW = QStringLiteral("SWW/PKWiU");

// A shift of a form part in tenths of a millimetre (x to the right, y down).
struct TPrzesuniecie {
    int x = 0, y = 0;
    bool operator==(const TPrzesuniecie&) const = default;
};
// The four parts of a landscape form: left upper, left lower, right upper, right lower.
struct TPrzesuniecia {
    TPrzesuniecie LG, LD, PG, PD;
    bool operator==(const TPrzesuniecia&) const = default;
};

struct TOpcjeDruku {
    bool Elixir = false;
    bool Inteligentny = false;
    bool DziurkiDziurkacza = true;
    bool KP3 = false;
    bool ZusLogo = false;
    TCzcionka TitleFont, OpisFont, TextFont, KopertaFont, OkienkoFont;
    TColor CzerwoneTlo = TColor(0xE1E1FF);
    TColor Czerwonelinie = TColor(0x0000FF);
    TCzcionka CzerwoneDruki, CzerwoneDrukiOpis;
    bool CzerwoneWielkieLitery = true;
    bool CzerwoneGwiazdki = true;
    bool NIPzNazwa = true;
    bool CzerwoneMaszynowo = true;
    TPrzesuniecia Przesuniecie, PrzesunieciePN, PrzesuniecieWPpodatki;
    TPrzesuniecie PrzesuniecieSkladanka;
    bool DrukujX = false;
    bool DrukujPolaNaSile = true;
    bool DrukujZnaczniki = true;
    QString FormatNumeru;
    int GornyMargines = 25, DolnyMargines = 15, LewyMargines = 25, PrawyMargines = 15;  // mm
    bool operator==(const TOpcjeDruku&) const = default;
};

struct TOpcjeFaktur {
    bool NieDrukujPlatnosciGotowkowejNatychmiast = true;
    bool NaFakturzeWszystkieDostepneDane = false;
    bool DziurkiDziurkacza = true;
    bool PytajONazwiskoOdbiorcy = true;
    bool KopiaDoOdeslania = false;
    int IleKopii = 1;
    bool BezNapisuOryginalKopia = true;
    bool ZawszeNaCalejStronie = true;
    bool Pouczenia = true;
    bool NabywcaOdGory = false;
    bool KopiaPierwsza = false;
    bool PodpisNaRachunku = false;
    bool PlatnoscNaDole = false;
    QString FormatNumeru;
    QString NazwaSWW = DomyslnaNazwaSWW;
    TCzcionka TitleFont, OpisFont, TextFont;
    int GornyMargines = 25, DolnyMargines = 15, LewyMargines = 25, PrawyMargines = 15;  // mm
    // Closing texts of the mails that confirm an order, a payment and an invoice's issue;
    // never stored.
    std::array<QString, 3> TekstyZamykajace;
    bool operator==(const TOpcjeFaktur&) const = default;
};

// The records of the run (the module starts on first use when nobody started it).
TOpcjeDruku& OpcjeDruku();
TOpcjeFaktur& OpcjeFaktur();

// The fonts the print font tags select, by the tag's name in the order the tags expand
// ("opisfont", "textfont", "titlefont", "kopertafont", "okienkofont", "fakturaopisfont",
// "fakturafont", "fakturatextfont", "fakturatitlefont").
std::vector<std::pair<QString, const TCzcionka*>> CzcionkiZnacznikow();

// Read / write every stored field; a missing value keeps the record's current one (the
// shifts read 0), an empty "NazwaSWW" reads "SWW/PKWiU".
void WczytajOpcjeDruku();
void ZapiszOpcjeDruku();
void WczytajOpcjeFaktur();
void ZapiszOpcjeFaktur();
// WczytajOpcjeFaktur under the hourglass.
void OdswiezOpcjeFaktur();

// The module's start (needs the application): defaults, the form-printing product's number
// formats, the settings read, the print font tags of the mini-HTML engine. Runs once.
void InicjujDrukowanie();
// The module's end (before the settings store closes): a record changed since it was last
// read or written is written (one that did not change is left alone, so the other program's
// newer settings are not overwritten).
void ZwolnijDrukowanie();

}  // namespace dokumenty
