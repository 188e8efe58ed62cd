// The print settings: defaults, the store's value names and texts, the rules of reading,
// and the module's end that never overwrites newer settings with stale ones.
#include "base/QmvCursors.h"
#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "controls/MiniHtml.h"
#include "documents/dprinter_opcje.h"

using namespace dokumenty;

namespace {

// The raw checks need the full path, while WriteSettingString and its kin take just the last part:
// "-Druki" there and kDruki here name the same key.
const QString kDruki = QStringLiteral("Software\\QMV\\-Druki");
const QString kFaktury = QStringLiteral("Software\\QMV\\-Faktury");

class OpcjeDrukuTest : public QmvTest {
protected:
    // Ending the module can write changed settings to the store, so it comes before the base
    // fixture's own teardown. Some tests have ended the module already, so ending it twice in a
    // row has to be harmless.
    void TearDown() override {
        ZwolnijDrukowanie();
        QmvTest::TearDown();
    }
    // The module's end and a new start, as the next run of a program.
    static void Restart() {
        // The end must come first: it writes what was changed but not yet saved, and the options
        // fetched after the new start come from the store again.
        ZwolnijDrukowanie();
        InicjujDrukowanie();
    }
    // Returns the value as text even when it is a number. The fallback "<brak>" keeps a missing
    // value apart from one stored as an empty text.
    static QString Stored(const QString& key, const QString& name) { return ReadRegValue(HKCU, key, name, "<brak>"); }
};

TEST_F(OpcjeDrukuTest, AFirstStartGivesTheDefaults) {
    const TOpcjeDruku& o = OpcjeDruku();
    EXPECT_EQ(o.GornyMargines, 25);
    EXPECT_EQ(o.DolnyMargines, 15);
    EXPECT_EQ(o.LewyMargines, 25);
    EXPECT_EQ(o.PrawyMargines, 15);
    EXPECT_TRUE(o.DziurkiDziurkacza);
    EXPECT_FALSE(o.Elixir);
    EXPECT_TRUE(o.NIPzNazwa);
    EXPECT_EQ(o.FormatNumeru, "0/mm/yyyy");
    // TColor holds blue, green, red from the high byte down, so 0xE1E1FF is red FF with green and
    // blue E1, a pale red.
    EXPECT_EQ(o.CzerwoneTlo, TColor(0xE1E1FF));
    EXPECT_EQ(o.Czerwonelinie, clRed);
    // The fields run name, size, colour, bold, italic. The extra parentheses are needed because
    // the macro would otherwise split the braced list at its commas.
    EXPECT_EQ(o.TitleFont, (TCzcionka{"Tahoma", 12, clBlack, true}));
    EXPECT_EQ(o.OpisFont, (TCzcionka{"Times New Roman CE", 8, clBlack, false, true}));
    // the body font: the description font's faces at 11 points, upright
    EXPECT_EQ(o.TextFont, (TCzcionka{"Times New Roman CE", 11}));
    EXPECT_EQ(o.KopertaFont, (TCzcionka{"Verdana", 14}));
    EXPECT_EQ(o.OkienkoFont, (TCzcionka{"Verdana", 10}));
    EXPECT_EQ(o.CzerwoneDruki, (TCzcionka{"Verdana", 10}));
    EXPECT_EQ(o.CzerwoneDrukiOpis, (TCzcionka{"Verdana", 7, clRed}));
    // The invoices keep a record of their own, with some other defaults: the description font has
    // 10 points here and 8 in the print settings.
    const TOpcjeFaktur& f = OpcjeFaktur();
    EXPECT_EQ(f.IleKopii, 1);
    EXPECT_EQ(f.FormatNumeru, "0/mm/yyyy");
    EXPECT_EQ(f.NazwaSWW, "SWW/PKWiU");
    EXPECT_TRUE(f.DziurkiDziurkacza);
    EXPECT_EQ(f.GornyMargines, 25);
    EXPECT_EQ(f.TitleFont, (TCzcionka{"Tahoma", 12, clBlack, true}));
    EXPECT_EQ(f.OpisFont, (TCzcionka{"Times New Roman CE", 10, clBlack, false, true}));
    EXPECT_EQ(f.TextFont, (TCzcionka{"Times New Roman CE", 10}));
}

TEST_F(OpcjeDrukuTest, NumberFormatsComeFromTheFormPrintingProduct) {
    const QString w = "Software\\QMV\\Wypelniak\\Wypelniak", n = "Software\\QMV\\Wypelniak\\NowaFaktura";
    WriteRegString(HKCU, w, "OgolnyFormatNumeru", "FV/0/yy");
    WriteRegString(HKCU, n, "cbFakturaFormatNumeru_Text", "F-0/mm");
    // The store was filled before this first call, so the options are read when they are first
    // asked for.
    EXPECT_EQ(OpcjeDruku().FormatNumeru, "FV/0/yy");
    // The first key has no invoice format yet, so the one under NowaFaktura is used. Once both
    // have one, the first key wins, and "W/0" beats "F-0/mm" below.
    EXPECT_EQ(OpcjeFaktur().FormatNumeru, "F-0/mm");
    WriteRegString(HKCU, w, "cbFakturaFormatNumeru_Text", "W/0");
    // The formats were read above and are held in memory; without a restart the new value would
    // not be seen.
    Restart();
    EXPECT_EQ(OpcjeFaktur().FormatNumeru, "W/0");
    // the product's key without the value: an empty general format, as it is read
    DeleteRegKey(HKCU, w);
    // An unrelated value creates the deleted key again. A key without the format gives "", whereas
    // no key at all gives "0/mm/yyyy". The invoice format differs: empty in the store, it falls
    // back to the default.
    WriteRegString(HKCU, w, "inna", "x");
    WriteRegString(HKCU, n, "cbFakturaFormatNumeru_Text", "");
    Restart();
    EXPECT_EQ(OpcjeDruku().FormatNumeru, "");
    EXPECT_EQ(OpcjeFaktur().FormatNumeru, "0/mm/yyyy");
}

TEST_F(OpcjeDrukuTest, AnExistingSectionReadsMissingValuesAsTheStoreGivesThem) {
    // One value is enough to make the section exist, and from then on the defaults of a first
    // start no longer fill every gap.
    WriteSettingString("-Druki", "KP3", "True");
    WriteSettingString("-Faktury", "NazwaSWW", "");
    TOpcjeDruku& o = OpcjeDruku();
    EXPECT_TRUE(o.KP3);
    EXPECT_FALSE(o.DziurkiDziurkacza);  // a flag missing from an existing section is false
    EXPECT_EQ(o.GornyMargines, 25);     // a number keeps its default
    EXPECT_EQ(o.TitleFont.Nazwa, "");   // a text is empty
    EXPECT_EQ(o.TitleFont.Rozmiar, 12);
    EXPECT_EQ(OpcjeFaktur().NazwaSWW, "SWW/PKWiU");
    // a missing value keeps the record's value, a missing shift reads 0 whatever it was
    o.GornyMargines = 33;
    o.Przesuniecie.LG.x = 7;
    // Reads into the same record that o refers to. The section holds KP3 alone, so the margin
    // stays 33 while the shift goes from 7 to 0.
    WczytajOpcjeDruku();
    EXPECT_EQ(o.GornyMargines, 33);
    EXPECT_EQ(o.Przesuniecie.LG.x, 0);
}

TEST_F(OpcjeDrukuTest, EveryFieldIsStoredUnderItsOwnNameAndReadBack) {
    TOpcjeDruku& o = OpcjeDruku();
    o.Elixir = o.Inteligentny = o.KP3 = o.ZusLogo = true;
    o.DziurkiDziurkacza = false;
    // Styles are not stored, so bold here and italic in OpisFont must match the defaults, or the
    // comparison after the restart would fail.
    o.TitleFont = TCzcionka{"Arial", 14, clNavy, true};
    o.OpisFont = TCzcionka{"Georgia", 9, clBtnFace, false, true};
    o.TextFont = TCzcionka{"Courier New", 10, clGreen};
    o.KopertaFont.Rozmiar = 15;
    o.OkienkoFont.Nazwa = "Tahoma";
    o.CzerwoneTlo = clYellow;
    o.Czerwonelinie = clBlue;
    o.CzerwoneDruki.Kolor = clMaroon;
    o.CzerwoneDrukiOpis.Rozmiar = 6;
    o.CzerwoneWielkieLitery = o.CzerwoneGwiazdki = o.NIPzNazwa = o.CzerwoneMaszynowo = false;
    // Each coordinate gets a number of its own, so two swapped names would show: LG of the first
    // group is (1, -2), LD is (3, -4), and PD of the third group ends at (23, -24).
    int v = 1;
    for (TPrzesuniecia* p : {&o.Przesuniecie, &o.PrzesunieciePN, &o.PrzesuniecieWPpodatki})
        for (TPrzesuniecie* q : {&p->LG, &p->LD, &p->PG, &p->PD}) {
            q->x = v++;
            q->y = -v++;
        }
    o.PrzesuniecieSkladanka = {55, -66};
    o.DrukujX = true;
    o.DrukujPolaNaSile = o.DrukujZnaczniki = false;
    o.FormatNumeru = "N/0";
    o.GornyMargines = 20;
    o.DolnyMargines = 10;
    o.LewyMargines = 30;
    o.PrawyMargines = 12;
    TOpcjeFaktur& f = OpcjeFaktur();
    f.NieDrukujPlatnosciGotowkowejNatychmiast = false;
    f.NaFakturzeWszystkieDostepneDane = f.KopiaDoOdeslania = f.NabywcaOdGory = f.KopiaPierwsza = true;
    f.PodpisNaRachunku = f.PlatnoscNaDole = true;
    f.DziurkiDziurkacza = f.PytajONazwiskoOdbiorcy = f.BezNapisuOryginalKopia = false;
    f.ZawszeNaCalejStronie = f.Pouczenia = false;
    f.IleKopii = 3;
    f.FormatNumeru = "FV/0";
    f.NazwaSWW = "PKWiU";
    f.TitleFont = TCzcionka{"Verdana", 16, clRed, true};
    f.OpisFont = TCzcionka{"Arial", 7, clGray, false, true};
    f.TextFont = TCzcionka{"Georgia", 9};
    f.GornyMargines = 21;
    f.DolnyMargines = 11;
    f.LewyMargines = 31;
    f.PrawyMargines = 13;
    f.TekstyZamykajace = {"a", "b", "c"};
    ZapiszOpcjeDruku();
    ZapiszOpcjeFaktur();
    // A copy is needed, since o refers to the module's own record, which the restart replaces or
    // reads anew.
    const TOpcjeDruku zapisane = o;
    TOpcjeFaktur fz = f;
    fz.TekstyZamykajace = {};  // never stored
    Restart();
    EXPECT_TRUE(OpcjeDruku() == zapisane);
    EXPECT_TRUE(OpcjeFaktur() == fz);

    // the names and texts as another build of the programs reads them
    QStringList names;
    ASSERT_TRUE(GetRegValueNames(HKCU, kDruki, names));
    // 26 shift coordinates, 21 font values (name, size and colour of 7 fonts), 2 colours, 12
    // flags, 4 margins and the number format. Two fields sharing a name would lower the count; a
    // new stored field raises it.
    EXPECT_EQ(names.size(), 66);
    // The uneven spellings, such as "opisfont.Color" or "CzerwoneDrukiOPis.Color", are part of the
    // stored form. The comparison minds case, so tidying a name breaks the test.
    for (const char* n : {"Elixir", "Dziurki Dziurkacza", "TitleFont.Name", "TitleFont.Size", "TitleFont.Color",
                          "OpisFont.Name", "OpisFont.Size", "opisfont.Color", "CzerwoneDrukiOpis.Name",
                          "CzerwoneDrukiOPis.Color", "Czerwonelinie", "Przesuniecie.LG.x", "PrzesunieciePN.LD.y",
                          "PrzesuniecieWPpodatki.PD.y", "PrzesuniecieSkladanka.y", "DrukujPolaNaSile", "FormatNumeru",
                          "GornyMargines", "PrawyMargines"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
    ASSERT_TRUE(GetRegValueNames(HKCU, kFaktury, names));
    // 12 flags, 9 font values, 4 margins, the copy count, the number format and NazwaSWW; the
    // closing texts are not among them.
    EXPECT_EQ(names.size(), 28);
    for (const char* n : {"NieDrukujPlatnosciGotowkowejNatychmiast", "DziurkiDziurkacza", "IleKopii", "NazwaSWW",
                          "TitleFont.size", "TitleFont.color", "OpisFont.Size", "OpisFont.color", "TextFont.Size",
                          "TextFont.color", "2GornyMarginesFaktury", "PrawyMarginesFaktury"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
    EXPECT_EQ(Stored(kDruki, "Elixir"), "True");
    EXPECT_EQ(Stored(kDruki, "Dziurki Dziurkacza"), "False");
    // Red FF and green FF with no blue make 0x00FFFF, which is 65535 in decimal.
    EXPECT_EQ(Stored(kDruki, "CzerwoneTlo"), "65535");         // clYellow, BGR
    // clBtnFace has the high byte FF and index 15: 0xFF00000F as a signed 32-bit number is
    // -16777216 + 15.
    EXPECT_EQ(Stored(kDruki, "opisfont.Color"), "-16777201");  // a system colour
    EXPECT_EQ(Stored(kDruki, "PrzesuniecieSkladanka.y"), "-66");
    EXPECT_EQ(Stored(kFaktury, "TitleFont.size"), "16");
    EXPECT_EQ(Stored(kFaktury, "2GornyMarginesFaktury"), "21");
}

// Each style is turned against its default and saved. After the restart the defaults are back,
// although the section now exists and the fonts' names and sizes come from it.
TEST_F(OpcjeDrukuTest, StylesAreNeverStored) {
    OpcjeDruku().TitleFont.Pogrubiona = false;
    OpcjeDruku().OpisFont.Kursywa = false;
    OpcjeDruku().TextFont.Podkreslona = true;
    ZapiszOpcjeDruku();
    Restart();
    EXPECT_TRUE(OpcjeDruku().TitleFont.Pogrubiona);
    EXPECT_TRUE(OpcjeDruku().OpisFont.Kursywa);
    EXPECT_FALSE(OpcjeDruku().TextFont.Podkreslona);
}

// Both programs keep these settings; the one that ends last must not write back what it read
// at its start over what the other saved since.
TEST_F(OpcjeDrukuTest, TheModulesEndWritesOnlyWhatChangedSinceItWasRead) {
    // Makes the module read its settings now, so that it holds the old margin of 25 when the store
    // changes beneath it.
    OpcjeDruku();
    WriteSettingInt("-Druki", "GornyMargines", 30);  // the other program saves its options
    WriteSettingInt("-Faktury", "IleKopii", 4);
    ZwolnijDrukowanie();
    EXPECT_EQ(ReadSettingInt("-Druki", "GornyMargines", 0), 30);
    EXPECT_EQ(ReadSettingInt("-Faktury", "IleKopii", 0), 4);
    // a change not yet saved is written at the end
    InicjujDrukowanie();
    EXPECT_EQ(OpcjeDruku().GornyMargines, 30);
    OpcjeDruku().LewyMargines = 40;
    ZwolnijDrukowanie();
    EXPECT_EQ(ReadSettingInt("-Druki", "LewyMargines", 0), 40);
    // The print settings had a change and were written, the invoice ones had none and were left
    // alone: each record is judged by itself.
    EXPECT_EQ(Stored(kFaktury, "IleKopii"), "4");
    // one saved at once (as the option windows do) is not written again
    InicjujDrukowanie();
    OpcjeFaktur().IleKopii = 2;
    // Saving also renews the state that the end compares with. The record still holds 2, as last
    // saved, so the 5 written next survives.
    ZapiszOpcjeFaktur();
    WriteSettingInt("-Faktury", "IleKopii", 5);
    ZwolnijDrukowanie();
    EXPECT_EQ(ReadSettingInt("-Faktury", "IleKopii", 0), 5);
}

TEST_F(OpcjeDrukuTest, ThePrintFontTagsSelectTheSettingsFontsInMiniHtml) {
    OpcjeDruku().TitleFont = TCzcionka{"Tahoma", 13, clBlack, true};
    const auto doc = minihtml::HtmlDocument::parse(u"<titlefont>Tytuł");
    ASSERT_EQ(doc.items.size(), 1u);
    const minihtml::Style& s = doc.styles[size_t(doc.items[0].style)];
    // The settings say Tahoma, but the style carries the face that stands in for it; size and bold
    // pass through unchanged.
    EXPECT_EQ(s.face, "DejaVu Sans");
    EXPECT_EQ(s.pointSize, 13);
    EXPECT_EQ(s.bold, 1);
    EXPECT_EQ(s.italic, 0);
    // Ending the module takes its fonts away from the parser. The tag is still accepted
    // afterwards, but gives no face.
    ZwolnijDrukowanie();
    const auto after = minihtml::HtmlDocument::parse(u"<titlefont>Tytuł");
    EXPECT_EQ(after.styles[size_t(after.items[0].style)].face, "");
}

TEST_F(OpcjeDrukuTest, RefreshingTheInvoiceOptionsReadsThemAgain) {
    // Loads the record first; otherwise the 3 would come from a first read and prove nothing about
    // the refresh.
    OpcjeFaktur();
    WriteSettingInt("-Faktury", "IleKopii", 3);
    OdswiezOpcjeFaktur();
    EXPECT_EQ(OpcjeFaktur().IleKopii, 3);
    // Whatever cursor the refresh shows while it reads, the default one must be back when it
    // returns.
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

}  // namespace
