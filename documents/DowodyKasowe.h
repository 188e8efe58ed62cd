#pragma once
// Cash vouchers: KP (cash receipt, "Dowód wpłaty") and KW (cash payment, "Dowód wypłaty"),
// two copies to a portrait sheet, or three with the print option "KP3". What each copy holds
// and where it stands are worked out here; the drawing follows them.
#include <QString>
#include <vector>

#include "documents/Qmv_dm.h"
#include "documents/dprinter.h"

namespace dokumenty {

// The kinds of voucher (the journal's kinds 7 and 8).
inline constexpr int RodzajKP = 7;
inline constexpr int RodzajKW = 8;

// What one voucher shows, in the order of the printing call's parameters.
struct TParametryKP {
    int Rodzaj = RodzajKP;
    TDane Strona;    // the payer (KP) or the recipient (KW)
    TDane Wystawca;  // the issuer
    QString Data;    // the date of issue as text
    QString Kwota;   // the amount as text
    QString Slownie;
    QString Tytul;   // what the payment is for; also the job's title
    QString Symbole;
    QString NrDokumentu;
    QString NrRaportu;
    QString Pozycja;
};

// The KP of a sales document: the buyer pays the seller the gross sum; the date as
// "d/mm/yyyy" ("1-12-2001"), the title "name number z date", the document's number.
TParametryKP ParametryKP(TCustomFaktura& doc);

// "KP " or "KW " + Tytul; empty for any other kind (nothing is printed then).
QString TytulWydrukuKPKW(int Rodzaj, const QString& Tytul);

// The payer's name, with " (NIP: ...)" when nipZNazwa (the print option "NIPzNazwa") and it
// has one, then on a new line the address.
QString OpisStronyKP(const TDane& D, bool nipZNazwa);

// One copy on the sheet: its number and its title.
struct TEgzemplarzKP {
    QString Numer;
    QString Nazwa;
};
// "1" "Pokwitowanie dla wpłacającego" (KP) or "Dowód wypłaty" (KW), "2" "Polecenie
// księgowania", with kp3 also "3" "Polecenie księgowania - kopia".
std::vector<TEgzemplarzKP> EgzemplarzeKP(int Rodzaj, bool kp3);

// The bands of the copies between the drawing area's top and bottom: the height divided by
// the number of copies (whole units), the last band ending at the bottom.
struct TPasKP {
    int Gora;
    int Dol;
    bool operator==(const TPasKP&) const = default;
};
std::vector<TPasKP> PasyKP(int Gora, int Dol, bool kp3);

// The texts of a copy that depend on the kind.
struct TTekstyKP {
    QString Naglowek;         // "Dowód wpłaty   KP", "Dowód wypłaty   KW"
    QString OpisStrony;       // "Nazwa i adres wpłacającego:", "Komu:"
    QString KolumnaKasy;      // "WINIEN" CR LF "Kasa", "MA" CR LF "Kasa"
    QString KolumnaKonta;     // "MA" CR LF "Konto nr", "WINIEN" CR LF "Konto nr"
    QString Podpisy;          // "Wystawił:     Sprawdził:    Zatwierdził:" ...
    QString KwotaPowyzsza;    // "Kwotę powyższą otrzymałem:", "Kwotę powyższą:"
    QString PodpisLewy;       // "(podpis przyjmującego)" (centred), "(podpis kasjera)"
    QString PodpisPrawy;      // empty, "(podpis odbiorcy)"
    QString KwitLewy;         // empty, "wypłaciłem:"
    QString KwitPrawy;        // empty, "otrzymałem:"
};
TTekstyKP TekstyKP(int Rodzaj);

// The bookkeeping block of a copy: "Raport kasowy: " and its number, position and the
// document's number.
QString RaportKasowyKP(const TParametryKP& p);

// ---- printing

// Prints the voucher: one portrait job titled TytulWydrukuKPKW, its copies one below another
// in their bands, in the print settings' fonts. False (nothing printed) for a kind other than
// KP and KW. A busy printer and a cancelled printer choice raise; a failure while drawing
// ends the job and goes on to the caller; the cursor is the default one afterwards.
bool DrukujKPKW(const TParametryKP& p);
// One copy from the top of Rect.
void DrukujBlankietKP(const TRect& Rect, const TEgzemplarzKP& egzemplarz, const TParametryKP& p);

}  // namespace dokumenty
