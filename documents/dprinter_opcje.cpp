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
NazwyCzcionki Nazwy(const QString& font, const char* size = ".Size", const char* color = ".Color") {
    return {font + QStringLiteral(".Name"), font + QLatin1String(size), font + QLatin1String(color)};
}

void CzytajCzcionke(const QString& sekcja, const NazwyCzcionki& n, TCzcionka& c) {
    c.Nazwa = ReadSettingString(sekcja, n.nazwa, c.Nazwa);
    c.Rozmiar = ReadSettingInt(sekcja, n.rozmiar, c.Rozmiar);
    c.Kolor = ReadSettingInt(sekcja, n.kolor, c.Kolor);
}

void PiszCzcionke(const QString& sekcja, const NazwyCzcionki& n, const TCzcionka& c) {
    WriteSettingString(sekcja, n.nazwa, c.Nazwa);
    WriteSettingInt(sekcja, n.rozmiar, c.Rozmiar);
    WriteSettingInt(sekcja, n.kolor, c.Kolor);
}

// The three groups of eight shifts and the two of the continuous forms.
struct GrupaPrzesuniec {
    const char* nazwa;
    TPrzesuniecia TOpcjeDruku::*pole;
};
constexpr GrupaPrzesuniec Grupy[] = {
    {"Przesuniecie", &TOpcjeDruku::Przesuniecie},
    {"PrzesunieciePN", &TOpcjeDruku::PrzesunieciePN},
    {"PrzesuniecieWPpodatki", &TOpcjeDruku::PrzesuniecieWPpodatki},
};
std::array<std::pair<const char*, int*>, 8> Pola(TPrzesuniecia& p) {
    return {{{".LG.x", &p.LG.x}, {".LG.y", &p.LG.y}, {".LD.x", &p.LD.x}, {".LD.y", &p.LD.y},
             {".PG.x", &p.PG.x}, {".PG.y", &p.PG.y}, {".PD.x", &p.PD.x}, {".PD.y", &p.PD.y}}};
}

// Booleans of TOpcjeDruku in stored order, around the fonts and colours.
struct Flaga {
    const char* nazwa;
    bool TOpcjeDruku::*pole;
};
constexpr Flaga FlagiPrzed[] = {
    {"Elixir", &TOpcjeDruku::Elixir},       {"Inteligentny", &TOpcjeDruku::Inteligentny},
    {"Dziurki Dziurkacza", &TOpcjeDruku::DziurkiDziurkacza}, {"KP3", &TOpcjeDruku::KP3},
    {"ZusLogo", &TOpcjeDruku::ZusLogo},
};
constexpr Flaga FlagiPo[] = {
    {"CzerwoneWielkieLitery", &TOpcjeDruku::CzerwoneWielkieLitery},
    {"CzerwoneGwiazdki", &TOpcjeDruku::CzerwoneGwiazdki},
    {"NIPzNazwa", &TOpcjeDruku::NIPzNazwa},
    {"CzerwoneMaszynowo", &TOpcjeDruku::CzerwoneMaszynowo},
};
constexpr Flaga FlagiKoncowe[] = {
    {"DrukujX", &TOpcjeDruku::DrukujX},
    {"DrukujPolaNaSile", &TOpcjeDruku::DrukujPolaNaSile},
    {"DrukujZnaczniki", &TOpcjeDruku::DrukujZnaczniki},
};

struct FlagaFaktur {
    const char* nazwa;
    bool TOpcjeFaktur::*pole;
};
constexpr FlagaFaktur FlagiFaktur[] = {
    {"NieDrukujPlatnosciGotowkowejNatychmiast", &TOpcjeFaktur::NieDrukujPlatnosciGotowkowejNatychmiast},
    {"NaFakturzeWszystkieDostepneDane", &TOpcjeFaktur::NaFakturzeWszystkieDostepneDane},
    {"DziurkiDziurkacza", &TOpcjeFaktur::DziurkiDziurkacza},
    {"PytajONazwiskoOdbiorcy", &TOpcjeFaktur::PytajONazwiskoOdbiorcy},
    {"KopiaDoOdeslania", &TOpcjeFaktur::KopiaDoOdeslania},
};
constexpr FlagaFaktur FlagiFakturPoKopiach[] = {
    {"BezNapisuOryginalKopia", &TOpcjeFaktur::BezNapisuOryginalKopia},
    {"ZawszeNaCalejStronie", &TOpcjeFaktur::ZawszeNaCalejStronie},
    {"Pouczenia", &TOpcjeFaktur::Pouczenia},
    {"NabywcaOdGory", &TOpcjeFaktur::NabywcaOdGory},
    {"KopiaPierwsza", &TOpcjeFaktur::KopiaPierwsza},
    {"PodpisNaRachunku", &TOpcjeFaktur::PodpisNaRachunku},
    {"PlatnoscNaDole", &TOpcjeFaktur::PlatnoscNaDole},
};

const QStringList TwarzeTytulu{"Tahoma", "Verdana", "Arial CE", "Arial"};
const QStringList TwarzeOpisu{"Goudy Old Style CE ATT", "Times New Roman CE", "Times New Roman"};
const QStringList TwarzeKoperty{"Verdana", "Tahoma", "Arial CE", "Arial"};
const QStringList TwarzeCzerwone{"Verdana", "Trebuchet MS", "Tahoma", "Arial CE", "Arial"};
const QStringList TwarzeTytuluFaktury{"Tahoma", "Verdana", "Georgia", "Arial CE", "Arial"};
const QStringList TwarzeOpisuFaktury{"Goudy Old Style CE ATT", "Times New Roman CE", "Times New Roman", "Arial CE",
                                     "Arial"};

void Domyslne(TOpcjeDruku& o, TOpcjeFaktur& f) {
    o = TOpcjeDruku{};
    o.TitleFont = Czcionka(TwarzeTytulu, 12, true);
    o.OpisFont = Czcionka(TwarzeOpisu, 8, false, true);
    o.TextFont = Czcionka(TwarzeOpisu, 11);
    o.KopertaFont = Czcionka(TwarzeKoperty, 14);
    o.OkienkoFont = Czcionka(TwarzeKoperty, 10);
    o.CzerwoneDruki = Czcionka(TwarzeCzerwone, 10);
    o.CzerwoneDrukiOpis = Czcionka(TwarzeCzerwone, 7, false, false, clRed);
    o.FormatNumeru = ReadRegValue(HKCU, KluczWypelniaka, QStringLiteral("OgolnyFormatNumeru"), DomyslnyFormatNumeru);

    f = TOpcjeFaktur{};
    f.TitleFont = Czcionka(TwarzeTytuluFaktury, 12, true);
    f.OpisFont = Czcionka(TwarzeOpisuFaktury, 10, false, true);
    f.TextFont = Czcionka(TwarzeOpisuFaktury, 10);
    const QString nazwa = QStringLiteral("cbFakturaFormatNumeru_Text");
    f.FormatNumeru = ReadRegValue(HKCU, KluczWypelniaka, nazwa, QString());
    if (f.FormatNumeru.isEmpty()) f.FormatNumeru = ReadRegValue(HKCU, KluczNowejFaktury, nazwa, QString());
    if (f.FormatNumeru.isEmpty()) f.FormatNumeru = DomyslnyFormatNumeru;
}

}  // namespace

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

void WczytajOpcjeDruku() {
    TOpcjeDruku& o = M().druki;
    const QString& s = SekcjaDruki;
    for (const Flaga& fl : FlagiPrzed) o.*fl.pole = ReadSettingBool(s, QLatin1String(fl.nazwa), o.*fl.pole);
    CzytajCzcionke(s, Nazwy("TitleFont"), o.TitleFont);
    CzytajCzcionke(s, {"OpisFont.Name", "OpisFont.Size", "opisfont.Color"}, o.OpisFont);
    CzytajCzcionke(s, Nazwy("TextFont"), o.TextFont);
    CzytajCzcionke(s, Nazwy("KopertaFont"), o.KopertaFont);
    CzytajCzcionke(s, Nazwy("OkienkoFont"), o.OkienkoFont);
    o.CzerwoneTlo = ReadSettingInt(s, QStringLiteral("CzerwoneTlo"), o.CzerwoneTlo);
    o.Czerwonelinie = ReadSettingInt(s, QStringLiteral("Czerwonelinie"), o.Czerwonelinie);
    CzytajCzcionke(s, Nazwy("CzerwoneDruki"), o.CzerwoneDruki);
    CzytajCzcionke(s, {"CzerwoneDrukiOpis.Name", "CzerwoneDrukiOpis.Size", "CzerwoneDrukiOPis.Color"},
                   o.CzerwoneDrukiOpis);
    for (const Flaga& fl : FlagiPo) o.*fl.pole = ReadSettingBool(s, QLatin1String(fl.nazwa), o.*fl.pole);
    for (const GrupaPrzesuniec& g : Grupy)
        for (auto& [pole, v] : Pola(o.*g.pole)) *v = ReadSettingInt(s, QLatin1String(g.nazwa) + QLatin1String(pole), 0);
    o.PrzesuniecieSkladanka.x = ReadSettingInt(s, QStringLiteral("PrzesuniecieSkladanka.x"), 0);
    o.PrzesuniecieSkladanka.y = ReadSettingInt(s, QStringLiteral("PrzesuniecieSkladanka.y"), 0);
    for (const Flaga& fl : FlagiKoncowe) o.*fl.pole = ReadSettingBool(s, QLatin1String(fl.nazwa), o.*fl.pole);
    o.FormatNumeru = ReadSettingString(s, QStringLiteral("FormatNumeru"), o.FormatNumeru);
    o.GornyMargines = ReadSettingInt(s, QStringLiteral("GornyMargines"), o.GornyMargines);
    o.DolnyMargines = ReadSettingInt(s, QStringLiteral("DolnyMargines"), o.DolnyMargines);
    o.LewyMargines = ReadSettingInt(s, QStringLiteral("LewyMargines"), o.LewyMargines);
    o.PrawyMargines = ReadSettingInt(s, QStringLiteral("PrawyMargines"), o.PrawyMargines);
    M().drukiZapisane = o;
}

void ZapiszOpcjeDruku() {
    TOpcjeDruku& o = M().druki;
    const QString& s = SekcjaDruki;
    for (const Flaga& fl : FlagiPrzed) WriteSettingBool(s, QLatin1String(fl.nazwa), o.*fl.pole);
    PiszCzcionke(s, Nazwy("TitleFont"), o.TitleFont);
    PiszCzcionke(s, {"OpisFont.Name", "OpisFont.Size", "opisfont.Color"}, o.OpisFont);
    PiszCzcionke(s, Nazwy("TextFont"), o.TextFont);
    PiszCzcionke(s, Nazwy("KopertaFont"), o.KopertaFont);
    PiszCzcionke(s, Nazwy("OkienkoFont"), o.OkienkoFont);
    WriteSettingInt(s, QStringLiteral("CzerwoneTlo"), o.CzerwoneTlo);
    WriteSettingInt(s, QStringLiteral("Czerwonelinie"), o.Czerwonelinie);
    PiszCzcionke(s, Nazwy("CzerwoneDruki"), o.CzerwoneDruki);
    PiszCzcionke(s, {"CzerwoneDrukiOpis.Name", "CzerwoneDrukiOpis.Size", "CzerwoneDrukiOPis.Color"},
                 o.CzerwoneDrukiOpis);
    for (const Flaga& fl : FlagiPo) WriteSettingBool(s, QLatin1String(fl.nazwa), o.*fl.pole);
    for (const GrupaPrzesuniec& g : Grupy)
        for (auto& [pole, v] : Pola(o.*g.pole)) WriteSettingInt(s, QLatin1String(g.nazwa) + QLatin1String(pole), *v);
    WriteSettingInt(s, QStringLiteral("PrzesuniecieSkladanka.x"), o.PrzesuniecieSkladanka.x);
    WriteSettingInt(s, QStringLiteral("PrzesuniecieSkladanka.y"), o.PrzesuniecieSkladanka.y);
    for (const Flaga& fl : FlagiKoncowe) WriteSettingBool(s, QLatin1String(fl.nazwa), o.*fl.pole);
    WriteSettingString(s, QStringLiteral("FormatNumeru"), o.FormatNumeru);
    WriteSettingInt(s, QStringLiteral("GornyMargines"), o.GornyMargines);
    WriteSettingInt(s, QStringLiteral("DolnyMargines"), o.DolnyMargines);
    WriteSettingInt(s, QStringLiteral("LewyMargines"), o.LewyMargines);
    WriteSettingInt(s, QStringLiteral("PrawyMargines"), o.PrawyMargines);
    M().drukiZapisane = o;
}

void WczytajOpcjeFaktur() {
    TOpcjeFaktur& f = M().faktury;
    const QString& s = SekcjaFaktury;
    for (const FlagaFaktur& fl : FlagiFaktur) f.*fl.pole = ReadSettingBool(s, QLatin1String(fl.nazwa), f.*fl.pole);
    f.IleKopii = ReadSettingInt(s, QStringLiteral("IleKopii"), f.IleKopii);
    for (const FlagaFaktur& fl : FlagiFakturPoKopiach)
        f.*fl.pole = ReadSettingBool(s, QLatin1String(fl.nazwa), f.*fl.pole);
    f.FormatNumeru = ReadSettingString(s, QStringLiteral("FormatNumeru"), f.FormatNumeru);
    f.NazwaSWW = ReadSettingString(s, QStringLiteral("NazwaSWW"), f.NazwaSWW);
    if (f.NazwaSWW.isEmpty()) f.NazwaSWW = DomyslnaNazwaSWW;
    CzytajCzcionke(s, Nazwy("TitleFont", ".size", ".color"), f.TitleFont);
    CzytajCzcionke(s, Nazwy("OpisFont", ".Size", ".color"), f.OpisFont);
    CzytajCzcionke(s, Nazwy("TextFont", ".Size", ".color"), f.TextFont);
    f.GornyMargines = ReadSettingInt(s, QStringLiteral("2GornyMarginesFaktury"), f.GornyMargines);
    f.DolnyMargines = ReadSettingInt(s, QStringLiteral("DolnyMarginesFaktury"), f.DolnyMargines);
    f.LewyMargines = ReadSettingInt(s, QStringLiteral("LewyMarginesFaktury"), f.LewyMargines);
    f.PrawyMargines = ReadSettingInt(s, QStringLiteral("PrawyMarginesFaktury"), f.PrawyMargines);
    M().fakturyZapisane = f;
}

void ZapiszOpcjeFaktur() {
    TOpcjeFaktur& f = M().faktury;
    const QString& s = SekcjaFaktury;
    for (const FlagaFaktur& fl : FlagiFaktur) WriteSettingBool(s, QLatin1String(fl.nazwa), f.*fl.pole);
    WriteSettingInt(s, QStringLiteral("IleKopii"), f.IleKopii);
    for (const FlagaFaktur& fl : FlagiFakturPoKopiach) WriteSettingBool(s, QLatin1String(fl.nazwa), f.*fl.pole);
    WriteSettingString(s, QStringLiteral("FormatNumeru"), f.FormatNumeru);
    WriteSettingString(s, QStringLiteral("NazwaSWW"), f.NazwaSWW);
    PiszCzcionke(s, Nazwy("TitleFont", ".size", ".color"), f.TitleFont);
    PiszCzcionke(s, Nazwy("OpisFont", ".Size", ".color"), f.OpisFont);
    PiszCzcionke(s, Nazwy("TextFont", ".Size", ".color"), f.TextFont);
    WriteSettingInt(s, QStringLiteral("2GornyMarginesFaktury"), f.GornyMargines);
    WriteSettingInt(s, QStringLiteral("DolnyMarginesFaktury"), f.DolnyMargines);
    WriteSettingInt(s, QStringLiteral("LewyMarginesFaktury"), f.LewyMargines);
    WriteSettingInt(s, QStringLiteral("PrawyMarginesFaktury"), f.PrawyMargines);
    M().fakturyZapisane = f;
}

void OdswiezOpcjeFaktur() {
    {
        CursorGuard klepsydra(crHourGlass);
        WczytajOpcjeFaktur();
    }
    SetScreenCursor(crDefault);
}

void InicjujDrukowanie() {
    Modul& m = M();
    if (m.uruchomiony) return;
    m.uruchomiony = true;
    Domyslne(m.druki, m.faktury);
    WczytajOpcjeDruku();
    WczytajOpcjeFaktur();
    m.poprzedniHak = minihtml::SetFontTagHook([](const QString& tag, QFont& font) {
        for (const auto& [nazwa, czcionka] : CzcionkiZnacznikow())
            if (nazwa == tag) {
                font = czcionka->NaUrzadzenie(96);
                font.setPointSizeF(czcionka->Rozmiar);
                return true;
            }
        return false;
    });
}

void ZwolnijDrukowanie() {
    Modul& m = M();
    if (!m.uruchomiony) return;
    if (!(m.druki == m.drukiZapisane)) ZapiszOpcjeDruku();
    if (!(m.faktury == m.fakturyZapisane)) ZapiszOpcjeFaktur();
    minihtml::SetFontTagHook(std::move(m.poprzedniHak));
    m.poprzedniHak = {};
    m.druki.FormatNumeru.clear();
    m.faktury = TOpcjeFaktur{};
    m.uruchomiony = false;
}

}  // namespace dokumenty
