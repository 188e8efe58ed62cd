/*
 * Keeps the print settings of the run in one static record and moves them between defaults,
 * settings store and memory. InicjujDrukowanie fills the records through Domyslne, reads the
 * stored values over them and installs a font tag hook in the mini-HTML engine; ZwolnijDrukowanie
 * writes back a changed record and restores the earlier hook. Reading and writing share one field
 * list per record, PolaDruku and PolaFaktur, walked by either Czytnik or Pisarz. Callers reach the
 * records through OpcjeDruku and OpcjeFaktur, which start the module when needed, while the read
 * and write functions take the records as they stand.
 */
#include "documents/dprinter_opcje.h"

#include "base/QmvCursorTable.h"
#include "base/QmvCursors.h"
#include "base/QmvRegistry.h"
#include "controls/MiniHtml.h"

namespace dokumenty {

namespace {

struct Modul {
    bool uruchomiony = false;
    TOpcjeDruku druki;
    TOpcjeFaktur faktury;
    // The records as last read or written: the module's end writes only what changed since.
    TOpcjeDruku drukiZapisane;
    TOpcjeFaktur fakturyZapisane;
    // The hook that was set before this module's own, kept so that the module's end can put it
    // back.
    minihtml::FontTagHook poprzedniHak;
};
Modul& M() {
    static Modul m;
    return m;
}

const QString KluczWypelniaka = QStringLiteral("Software\\QMV\\Wypelniak\\Wypelniak");
const QString KluczNowejFaktury = QStringLiteral("Software\\QMV\\Wypelniak\\NowaFaktura");

TCzcionka Czcionka(const QStringList& nazwy, int rozmiar, bool pogrubiona = false, bool kursywa = false,
                   TColor kolor = clBlack) {
    TCzcionka c = UtworzCzcionke(nazwy, rozmiar);
    c.Pogrubiona = pogrubiona;
    c.Kursywa = kursywa;
    c.Kolor = kolor;
    return c;
}

// Value names of a stored font.
struct NazwyCzcionki {
    QString nazwa, rozmiar, kolor;
};
// With the default endings "TitleFont" gives "TitleFont.Name", "TitleFont.Size" and
// "TitleFont.Color"; the invoice fonts pass endings spelt differently.
NazwyCzcionki Nazwy(const QString& font, const char* size = ".Size", const char* color = ".Color") {
    return {font + QStringLiteral(".Name"), font + QLatin1String(size), font + QLatin1String(color)};
}

// Reads the stored fields of a section: a missing value keeps the field's value, a missing
// shift reads 0.
struct Czytnik {
    // A reference, so the section name has to outlive the visitor; the callers pass the constants
    // SekcjaDruki and SekcjaFaktury.
    const QString& s;
    void flaga(const char* n, bool& v) { v = ReadSettingBool(s, QString::fromUtf8(n), v); }
    void liczba(const QString& n, int& v) { v = ReadSettingInt(s, n, v); }
    void przesuniecie(const QString& n, int& v) { v = ReadSettingInt(s, n, 0); }
    void tekst(const char* n, QString& v) { v = ReadSettingString(s, QString::fromUtf8(n), v); }
    // The style is not read, so bold and italic stay as Domyslne set them, whatever face is
    // stored.
    void czcionka(const NazwyCzcionki& n, TCzcionka& c) {
        c.Nazwa = ReadSettingString(s, n.nazwa, c.Nazwa);
        liczba(n.rozmiar, c.Rozmiar);
        liczba(n.kolor, c.Kolor);
    }
};

// Writes them.
struct Pisarz {
    // The members match those of Czytnik in name and signature, because the field lists are
    // templates compiled with either visitor. That is why the fields come as non-const references
    // although nothing here changes them.
    const QString& s;
    void flaga(const char* n, bool& v) { WriteSettingBool(s, QString::fromUtf8(n), v); }
    void liczba(const QString& n, int& v) { WriteSettingInt(s, n, v); }
    void przesuniecie(const QString& n, int& v) { WriteSettingInt(s, n, v); }
    void tekst(const char* n, QString& v) { WriteSettingString(s, QString::fromUtf8(n), v); }
    void czcionka(const NazwyCzcionki& n, TCzcionka& c) {
        WriteSettingString(s, n.nazwa, c.Nazwa);
        liczba(n.rozmiar, c.Rozmiar);
        liczba(n.kolor, c.Kolor);
    }
};

// The stored fields of TOpcjeDruku in their order, with their value names.
template <class V>
void PolaDruku(TOpcjeDruku& o, V&& v) {
    // One line here makes a field both read and written. A changed name would count as a missing
    // value, and the user's stored setting would give way to the default.
    v.flaga("Elixir", o.Elixir);
    v.flaga("Inteligentny", o.Inteligentny);
    v.flaga("Dziurki Dziurkacza", o.DziurkiDziurkacza);
    v.flaga("KP3", o.KP3);
    v.flaga("ZusLogo", o.ZusLogo);
    v.czcionka(Nazwy("TitleFont"), o.TitleFont);
    // The colour's name is spelt unlike the other two, so the names are given in full instead of
    // through Nazwy.
    v.czcionka({"OpisFont.Name", "OpisFont.Size", "opisfont.Color"}, o.OpisFont);
    v.czcionka(Nazwy("TextFont"), o.TextFont);
    v.czcionka(Nazwy("KopertaFont"), o.KopertaFont);
    v.czcionka(Nazwy("OkienkoFont"), o.OkienkoFont);
    v.liczba("CzerwoneTlo", o.CzerwoneTlo);
    v.liczba("Czerwonelinie", o.Czerwonelinie);
    v.czcionka(Nazwy("CzerwoneDruki"), o.CzerwoneDruki);
    v.czcionka({"CzerwoneDrukiOpis.Name", "CzerwoneDrukiOpis.Size", "CzerwoneDrukiOPis.Color"}, o.CzerwoneDrukiOpis);
    v.flaga("CzerwoneWielkieLitery", o.CzerwoneWielkieLitery);
    v.flaga("CzerwoneGwiazdki", o.CzerwoneGwiazdki);
    v.flaga("NIPzNazwa", o.NIPzNazwa);
    v.flaga("CzerwoneMaszynowo", o.CzerwoneMaszynowo);
    // Three groups of four parts with two axes make 24 values, from "Przesuniecie.LG.x" to
    // "PrzesuniecieWPpodatki.PD.y".
    for (auto [grupa, p] : {std::pair{"Przesuniecie", &o.Przesuniecie}, std::pair{"PrzesunieciePN", &o.PrzesunieciePN},
                            std::pair{"PrzesuniecieWPpodatki", &o.PrzesuniecieWPpodatki}}) {
        const QString g = QString::fromUtf8(grupa);
        for (auto [czesc, q] : {std::pair{".LG", &p->LG}, std::pair{".LD", &p->LD}, std::pair{".PG", &p->PG},
                                std::pair{".PD", &p->PD}}) {
            v.przesuniecie(g + QLatin1String(czesc) + QStringLiteral(".x"), q->x);
            v.przesuniecie(g + QLatin1String(czesc) + QStringLiteral(".y"), q->y);
        }
    }
    v.przesuniecie("PrzesuniecieSkladanka.x", o.PrzesuniecieSkladanka.x);
    v.przesuniecie("PrzesuniecieSkladanka.y", o.PrzesuniecieSkladanka.y);
    v.flaga("DrukujX", o.DrukujX);
    v.flaga("DrukujPolaNaSile", o.DrukujPolaNaSile);
    v.flaga("DrukujZnaczniki", o.DrukujZnaczniki);
    v.tekst("FormatNumeru", o.FormatNumeru);
    v.liczba("GornyMargines", o.GornyMargines);
    v.liczba("DolnyMargines", o.DolnyMargines);
    v.liczba("LewyMargines", o.LewyMargines);
    v.liczba("PrawyMargines", o.PrawyMargines);
}

// The stored fields of TOpcjeFaktur in their order.
template <class V>
void PolaFaktur(TOpcjeFaktur& f, V&& v) {
    v.flaga("NieDrukujPlatnosciGotowkowejNatychmiast", f.NieDrukujPlatnosciGotowkowejNatychmiast);
    v.flaga("NaFakturzeWszystkieDostepneDane", f.NaFakturzeWszystkieDostepneDane);
    v.flaga("DziurkiDziurkacza", f.DziurkiDziurkacza);
    v.flaga("PytajONazwiskoOdbiorcy", f.PytajONazwiskoOdbiorcy);
    v.flaga("KopiaDoOdeslania", f.KopiaDoOdeslania);
    v.liczba("IleKopii", f.IleKopii);
    v.flaga("BezNapisuOryginalKopia", f.BezNapisuOryginalKopia);
    v.flaga("ZawszeNaCalejStronie", f.ZawszeNaCalejStronie);
    v.flaga("Pouczenia", f.Pouczenia);
    v.flaga("NabywcaOdGory", f.NabywcaOdGory);
    v.flaga("KopiaPierwsza", f.KopiaPierwsza);
    v.flaga("PodpisNaRachunku", f.PodpisNaRachunku);
    v.flaga("PlatnoscNaDole", f.PlatnoscNaDole);
    v.tekst("FormatNumeru", f.FormatNumeru);
    v.tekst("NazwaSWW", f.NazwaSWW);
    v.czcionka(Nazwy("TitleFont", ".size", ".color"), f.TitleFont);
    v.czcionka(Nazwy("OpisFont", ".Size", ".color"), f.OpisFont);
    v.czcionka(Nazwy("TextFont", ".Size", ".color"), f.TextFont);
    // The leading 2 is part of the stored name; the other three margins have none.
    v.liczba("2GornyMarginesFaktury", f.GornyMargines);
    v.liczba("DolnyMarginesFaktury", f.DolnyMargines);
    v.liczba("LewyMarginesFaktury", f.LewyMargines);
    v.liczba("PrawyMarginesFaktury", f.PrawyMargines);
}

const QStringList TwarzeTytulu{"Tahoma", "Verdana", "Arial CE", "Arial"};
const QStringList TwarzeOpisu{"Goudy Old Style CE ATT", "Times New Roman CE", "Times New Roman"};
const QStringList TwarzeKoperty{"Verdana", "Tahoma", "Arial CE", "Arial"};
const QStringList TwarzeCzerwone{"Verdana", "Trebuchet MS", "Tahoma", "Arial CE", "Arial"};
const QStringList TwarzeTytuluFaktury{"Tahoma", "Verdana", "Georgia", "Arial CE", "Arial"};
const QStringList TwarzeOpisuFaktury{"Goudy Old Style CE ATT", "Times New Roman CE", "Times New Roman", "Arial CE",
                                     "Arial"};

// Has to run before the settings are read, because Czytnik keeps a field's current value where the
// store has none. Assigning fresh records first also drops what an earlier start of the module
// left in them.
void Domyslne(TOpcjeDruku& o, TOpcjeFaktur& f) {
    o = TOpcjeDruku{};
    o.TitleFont = Czcionka(TwarzeTytulu, 12, true);
    o.OpisFont = Czcionka(TwarzeOpisu, 8, false, true);
    o.TextFont = Czcionka(TwarzeOpisu, 11);
    o.KopertaFont = Czcionka(TwarzeKoperty, 14);
    o.OkienkoFont = Czcionka(TwarzeKoperty, 10);
    o.CzerwoneDruki = Czcionka(TwarzeCzerwone, 10);
    o.CzerwoneDrukiOpis = Czcionka(TwarzeCzerwone, 7, false, false, clRed);
    // A "FormatNumeru" stored in the module's own section replaces this one when the settings are
    // read.
    o.FormatNumeru = ReadRegValue(HKCU, KluczWypelniaka, QStringLiteral("OgolnyFormatNumeru"), DomyslnyFormatNumeru);

    f = TOpcjeFaktur{};
    f.TitleFont = Czcionka(TwarzeTytuluFaktury, 12, true);
    f.OpisFont = Czcionka(TwarzeOpisuFaktury, 10, false, true);
    f.TextFont = Czcionka(TwarzeOpisuFaktury, 10);
    const QString nazwa = QStringLiteral("cbFakturaFormatNumeru_Text");
    // Three sources in turn: this key, the new-invoice key, then "0/mm/yyyy". The empty default
    // makes a missing value look like an empty one, so both go on to the next source.
    f.FormatNumeru = ReadRegValue(HKCU, KluczWypelniaka, nazwa, QString());
    if (f.FormatNumeru.isEmpty()) f.FormatNumeru = ReadRegValue(HKCU, KluczNowejFaktury, nazwa, QString());
    if (f.FormatNumeru.isEmpty()) f.FormatNumeru = DomyslnyFormatNumeru;
}

}  // namespace

// The pointers lead into the module's static records, so they show later changes of a font without
// a new call. "fakturafont" and "fakturatextfont" select the same font.
std::vector<std::pair<QString, const TCzcionka*>> CzcionkiZnacznikow() {
    const TOpcjeDruku& o = OpcjeDruku();
    const TOpcjeFaktur& f = OpcjeFaktur();
    return {{QStringLiteral("opisfont"), &o.OpisFont},
            {QStringLiteral("textfont"), &o.TextFont},
            {QStringLiteral("titlefont"), &o.TitleFont},
            {QStringLiteral("kopertafont"), &o.KopertaFont},
            {QStringLiteral("okienkofont"), &o.OkienkoFont},
            {QStringLiteral("fakturaopisfont"), &f.OpisFont},
            {QStringLiteral("fakturafont"), &f.TextFont},
            {QStringLiteral("fakturatextfont"), &f.TextFont},
            {QStringLiteral("fakturatitlefont"), &f.TitleFont}};
}

TOpcjeDruku& OpcjeDruku() {
    InicjujDrukowanie();
    return M().druki;
}

TOpcjeFaktur& OpcjeFaktur() {
    InicjujDrukowanie();
    return M().faktury;
}

// Stored values replace unsaved changes in the record. The copy taken afterwards is what
// ZwolnijDrukowanie compares with.
void WczytajOpcjeDruku() {
    PolaDruku(M().druki, Czytnik{SekcjaDruki});
    M().drukiZapisane = M().druki;
}

void ZapiszOpcjeDruku() {
    PolaDruku(M().druki, Pisarz{SekcjaDruki});
    M().drukiZapisane = M().druki;
}

void WczytajOpcjeFaktur() {
    TOpcjeFaktur& f = M().faktury;
    PolaFaktur(f, Czytnik{SekcjaFaktury});
    // Done before the copy is taken, so that filling in the default name does not by itself count
    // as a change to be written at the end.
    if (f.NazwaSWW.isEmpty()) f.NazwaSWW = DomyslnaNazwaSWW;
    M().fakturyZapisane = f;
}

void ZapiszOpcjeFaktur() {
    PolaFaktur(M().faktury, Pisarz{SekcjaFaktury});
    M().fakturyZapisane = M().faktury;
}

void OdswiezOpcjeFaktur() {
    {
        // The inner block ends the guard first; the default cursor is set after that.
        CursorGuard klepsydra(crHourGlass);
        WczytajOpcjeFaktur();
    }
    SetScreenCursor(crDefault);
}

void InicjujDrukowanie() {
    Modul& m = M();
    if (m.uruchomiony) return;
    // Set before the work starts, so that a call of OpcjeDruku or OpcjeFaktur made during the
    // start returns at once instead of starting the module again.
    m.uruchomiony = true;
    Domyslne(m.druki, m.faktury);
    WczytajOpcjeDruku();
    WczytajOpcjeFaktur();
    // The hook looks the fonts up on every call, so a font changed in the options applies to the
    // next tag. Names are compared exactly, case included; an unknown tag returns false and leaves
    // the font untouched.
    m.poprzedniHak = minihtml::SetFontTagHook([](const QString& tag, QFont& font) {
        for (const auto& [nazwa, czcionka] : CzcionkiZnacznikow())
            if (nazwa == tag) {
                font = czcionka->NaUrzadzenie(96);
                // The size is set again in points, over the one that came with the 96 dpi font.
                font.setPointSizeF(czcionka->Rozmiar);
                return true;
            }
        return false;
    });
}

void ZwolnijDrukowanie() {
    Modul& m = M();
    if (!m.uruchomiony) return;
    // Must come before the records are cleared below, or the emptied values would be stored. One
    // changed field writes the whole record.
    if (!(m.druki == m.drukiZapisane)) ZapiszOpcjeDruku();
    if (!(m.faktury == m.fakturyZapisane)) ZapiszOpcjeFaktur();
    minihtml::SetFontTagHook(std::move(m.poprzedniHak));
    // A moved-from hook has no defined content, so it is emptied explicitly.
    m.poprzedniHak = {};
    m.druki.FormatNumeru.clear();
    m.faktury = TOpcjeFaktur{};
    // A later call of OpcjeDruku or OpcjeFaktur starts the module anew, with defaults and a fresh
    // read.
    m.uruchomiony = false;
}

}  // namespace dokumenty
