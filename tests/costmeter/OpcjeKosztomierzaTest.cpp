/*
 * Checks how the options, the window placement and the autostart setting are written and read
 * back. A value goes out through the writing function and is then looked at twice, through the
 * matching reader and as raw registry text, so a format changed on both sides at once still shows
 * up. Damaged or missing data is written straight into the registry, past the writer, to see what
 * the reader keeps. The autostart tests follow one setting into two places, the Run value and the
 * desktop entry file, and both must agree.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "KosztomierzFixture.h"
#include "base/DsystemShell.h"
#include "base/QmvRegistry.h"
#include "costmeter/OpcjeKosztomierza.h"
#include "platform/QmvShellLink.h"
#include "platform/RegistryStore.h"

using namespace kosztomierz;

namespace {

// Must match the key the options code uses: the raw reads go through it, and so do the damaged
// values written by hand.
const QString kSekcja = QStringLiteral("Software\\QMV\\Kosztomierz");

// The raw text of one value, without the options reader in between. The marker "<brak>" tells a
// missing value from one stored empty.
QString zapisana(const QString& nazwa) { return ReadRegValue(HKCU, kSekcja, nazwa, QStringLiteral("<brak>")); }

class OpcjeTest : public QmvTest {};

TEST_F(OpcjeTest, WithoutTheSectionTheFormDefaults) {
    const TOpcjeKosztomierza o = WczytajOpcjeKosztomierza();
    EXPECT_EQ(o, TOpcjeKosztomierza{});
    EXPECT_TRUE(o.cbIkonkawTrayu);
    EXPECT_FALSE(o.cbAutostart);
    // Limits are whole numbers of 1/10000, so 100000 is 10 zł and the 900000 below is 90 minutes.
    EXPECT_EQ(o.ceLImitDzienny, 100000);
    EXPECT_EQ(o.ceLimitCzasuDzienny, 900000);
    EXPECT_EQ(o.cc1, TColor(6478229));
    QRect r;
    bool max;
    EXPECT_FALSE(WczytajPolozenieOkna(r, max));
}

TEST_F(OpcjeTest, StoredUnderControlPropertyNamesInTheirOrderAndReadBack) {
    TOpcjeKosztomierza o;
    // Set against its default of true, so reading back an equal struct cannot come from the
    // defaults alone.
    o.cbIkonkawTrayu = false;
    o.cbAutostart = true;
    o.cbLImitDzienny = true;
    o.ceLImitDzienny = 125000;  // 12,5 zł
    o.ceLimitTygodniowy = 12345600;
    o.ceLimitCzasuDzienny = 1200000;
    // The same scale with another unit: the daily time limit counts minutes (1200000 is 120), the
    // monthly one hours (2480000 is 248).
    o.ceLimitCzasuMiesieczny = 2480000;
    o.cbPotwierdzajRozlaczanie = false;
    o.cc2 = TColor(255);
    ZapiszOpcjeKosztomierza(o);
    EXPECT_EQ(WczytajOpcjeKosztomierza(), o);

    QStringList nazwy;
    ASSERT_TRUE(GetRegValueNames(HKCU, kSekcja, nazwy));
    // Compared as lists, so the order counts as well as the names. The order has a meaning: of a
    // Value and a Text for one limit, the later one decides on reading.
    EXPECT_EQ(nazwy, NazwyOpcjiKosztomierza());
    ASSERT_EQ(nazwy.size(), 30);
    EXPECT_EQ(nazwy.first(), QStringLiteral("cbAutostart.Checked"));
    EXPECT_EQ(nazwy[9], QStringLiteral("ceLImitDzienny.Value"));
    EXPECT_EQ(nazwy[10], QStringLiteral("ceLImitDzienny.Text"));
    // The two forms do not come in one fixed order: the daily limit has Value before Text, the
    // monthly one starts with Text.
    EXPECT_EQ(nazwy[11], QStringLiteral("ceLimitMiesieczny.Text"));
    EXPECT_EQ(nazwy.last(), QStringLiteral("cbPotwierdzajRozlaczanie.Checked"));

    EXPECT_EQ(zapisana(QStringLiteral("cbAutostart.Checked")), QStringLiteral("True"));
    EXPECT_EQ(zapisana(QStringLiteral("cbIkonkawTrayu.Checked")), QStringLiteral("False"));
    // Value is the bare number with a decimal comma, while Text carries two decimals and the unit.
    EXPECT_EQ(zapisana(QStringLiteral("ceLImitDzienny.Value")), QStringLiteral("12,5"));
    EXPECT_EQ(zapisana(QStringLiteral("ceLImitDzienny.Text")), QStringLiteral("12,50 zł"));  // as the edit shows it
    EXPECT_EQ(zapisana(QStringLiteral("ceLimitTygodniowy.Text")), QStringLiteral("1 234,56 zł"));
    EXPECT_EQ(zapisana(QStringLiteral("ceLimitCzasuDzienny.Text")), QStringLiteral("120 minut"));
    EXPECT_EQ(zapisana(QStringLiteral("ceLimitCzasuMiesieczny.Text")), QStringLiteral("248 godzin"));
    EXPECT_EQ(zapisana(QStringLiteral("cc2.SelectedColor")), QStringLiteral("255"));
}

TEST_F(OpcjeTest, OfValueAndTextTheOneReadLastWinsAndDamagedValuesKeepWhatWasRead) {
    // The order of the rows is part of the test, since the reader takes the values as they were
    // stored.
    const std::pair<const char*, const char*> wartosci[] = {
        {"ceLImitDzienny.Value", "20"},          {"ceLImitDzienny.Text", "30 zł"},    // Text last: 30
        {"ceLimitTygodniowy.Text", "60 zł"},     {"ceLimitTygodniowy.Value", "70"},  // Value last: 70
        {"ceLimitMiesieczny.Text", "1 500,75 zł"}, {"ceLimitMiesieczny.Value", "xyz"},
        {"ceLimitCzasuDzienny.Value", "45"},     {"ceLimitCzasuDzienny.Text", "minut"},
        {"cbLimitCzasuDzienny.Checked", "False"}, {"CBLIMITDZIENNY.CHECKED", "true"},
        {"cc1.SelectedColor", "zielony"},
    };
    for (const auto& [n, v] : wartosci) WriteRegString(HKCU, kSekcja, QString::fromUtf8(n), QString::fromUtf8(v));
    const TOpcjeKosztomierza o = WczytajOpcjeKosztomierza();
    EXPECT_EQ(o.ceLImitDzienny, 300000);
    EXPECT_EQ(o.ceLimitTygodniowy, 700000);
    // "xyz" comes later but is no number, so 1500,75 from the Text stays: 1500,75 * 10000 =
    // 15007500.
    EXPECT_EQ(o.ceLimitMiesieczny, 15007500);
    EXPECT_EQ(o.ceLimitCzasuDzienny, 450000);
    EXPECT_FALSE(o.cbLimitCzasuDzienny);
    // The name was stored in capitals and the value as "true"; neither the case of the name nor
    // that of the value matters.
    EXPECT_TRUE(o.cbLImitDzienny);
    // "zielony" is no colour number and nothing was read before it, so the default remains.
    EXPECT_EQ(o.cc1, TColor(6478229));
    // What is not stored keeps the form's value.
    EXPECT_TRUE(o.cbIkonkawTrayu);
    EXPECT_TRUE(o.cbPotwierdzajRozlaczanie);
}

TEST_F(OpcjeTest, PlacementReadsBackAndAGarbledOneIsNone) {
    ZapiszPolozenieOkna(QRect(10, 20, 640, 480), true);
    QRect r;
    bool max = false;
    ASSERT_TRUE(WczytajPolozenieOkna(r, max));
    EXPECT_EQ(r, QRect(10, 20, 640, 480));
    EXPECT_TRUE(max);
    // Stored as left, top, right, bottom, with the far edges one past the last pixel: 10 + 640 =
    // 650 and 20 + 480 = 500. QRect::right() would give 649.
    EXPECT_EQ(zapisana(QStringLiteral("NormPos")), QStringLiteral("10,20,650,500"));
    // Three numbers instead of four: refused as a whole, not filled up with a guess.
    WriteRegString(HKCU, kSekcja, QStringLiteral("NormPos"), QStringLiteral("10,20,5"));
    EXPECT_FALSE(WczytajPolozenieOkna(r, max));
}

TEST_F(OpcjeTest, AutostartRunValueWithItsDesktopEntry) {
    // The space in the path matters: the Run value holds the path without quotes, the Exec line
    // must quote it.
    const QString program = QStringLiteral("/opt/Kosztomierz Plus/kosztomat");
    UstawAutostart(AutostartKosztomierza, true, program);
    EXPECT_EQ(ReadRegValue(HKCU, KluczAutostartu, AutostartKosztomierza.wartoscRun, QString()), program + QStringLiteral(" /auto"));
    ASSERT_TRUE(QFile::exists(PlikAutostartu(AutostartKosztomierza)));
    // An entry outside the test's home could start the program in the account of whoever runs the
    // tests.
    EXPECT_TRUE(PlikAutostartu(AutostartKosztomierza).startsWith(env->home()));
    const QString tresc = QString::fromUtf8(readFile(PlikAutostartu(AutostartKosztomierza)));
    // The line breaks at both ends make this a match of the whole line, not of a part of it.
    EXPECT_TRUE(tresc.contains(QStringLiteral("\nExec=\"/opt/Kosztomierz Plus/kosztomat\" /auto\n"))) << tresc.toStdString();
    QStringList argv;
    ASSERT_TRUE(qmvlink::parseExec(QStringLiteral("\"/opt/Kosztomierz Plus/kosztomat\" /auto"), argv));
    EXPECT_EQ(argv, (QStringList{program, QStringLiteral("/auto")}));

    // Characters the Exec rules reserve stay the program's own.
    EXPECT_EQ(ExecAutostartu(QStringLiteral("/a/$HOME \"x\"/100%/k`")),
              QStringLiteral("\"/a/\\$HOME \\\"x\\\"/100%%/k\\`\" /auto"));
    // Writing puts a backslash before $, " and ` and doubles %, so "100%" becomes "100%%". Parsing
    // has to undo all of it and give the path unchanged.
    ASSERT_TRUE(qmvlink::parseExec(ExecAutostartu(QStringLiteral("/a/$HOME \"x\"/100%/k`")), argv));
    EXPECT_EQ(argv.first(), QStringLiteral("/a/$HOME \"x\"/100%/k`"));

    // Off: the value stays, empty; the entry goes.
    UstawAutostart(AutostartKosztomierza, false, program);
    QStringList nazwy;
    ASSERT_TRUE(GetRegValueNames(HKCU, KluczAutostartu, nazwy));
    EXPECT_TRUE(nazwy.contains(AutostartKosztomierza.wartoscRun));
    EXPECT_EQ(ReadRegValue(HKCU, KluczAutostartu, AutostartKosztomierza.wartoscRun, QStringLiteral("<brak>")), QString());
    EXPECT_FALSE(QFile::exists(PlikAutostartu(AutostartKosztomierza)));
}

TEST_F(KosztomierzTest, AutostartCheckBoxWritesTheProgramsOwnPath) {
    SetProgramFilePath(QStringLiteral("/usr/local/bin/kosztomat"));
    uruchom(SkryptDomPraca);
    c->Opcje.cbAutostart = true;
    // The handler acts on the option as it stands, so the option has to be set before the call.
    c->cbAutostartClick();
    EXPECT_EQ(ReadRegValue(HKCU, KluczAutostartu, AutostartKosztomierza.wartoscRun, QString()),
              QStringLiteral("/usr/local/bin/kosztomat /auto"));
    EXPECT_TRUE(QFile::exists(PlikAutostartu(AutostartKosztomierza)));
    c->Opcje.cbAutostart = false;
    c->cbAutostartClick();
    EXPECT_FALSE(QFile::exists(PlikAutostartu(AutostartKosztomierza)));
    // Set outside the options, so it is put back by hand. A failed EXPECT does not leave the test,
    // so this line is still reached.
    SetProgramFilePath(QString());
}

}  // namespace
