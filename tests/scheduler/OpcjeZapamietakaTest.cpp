// The planner's stored options, the autostart value with its desktop entry, and the main
// window's small decisions.
#include <gtest/gtest.h>

#include <QFile>

#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvShellLink.h"
#include "scheduler/OpcjeZapamietaka.h"

using namespace zapamietak;

namespace {

class OpcjeZapamietakaTest : public QmvTest {};

// Only the autostart flag is stored before reading, so the section exists while the other values
// checked here are missing. Each of those must fall back to its own default, and the defaults
// differ: AutoChowaj is on, JakoIkonke is off. A reader that took a missing flag for False would
// fail here.
TEST_F(OpcjeZapamietakaTest, DefaultsHoldForMissingValuesEvenOnceTheSectionExists) {
    // Another value in the section must not turn the other flags off.
    WriteSettingString(SekcjaZapamietaka, QStringLiteral("cbAutostart.Checked"), QStringLiteral("True"));
    const TOpcjeZapamietaka o = WczytajOpcjeZapamietaka();
    // A default-built object supplies the expected Left, so the number is not repeated in the
    // test.
    const TOpcjeZapamietaka d;
    EXPECT_TRUE(o.Autostart);
    EXPECT_TRUE(o.AutoChowaj && o.IkonkawTrayu && o.Imieniny && o.OpisySwiat && o.TerminyPodatkowe &&
                o.PoPoludniuJuzJutro && o.PrzypominajKomunikatem && o.PrzypominajWAV &&
                o.PrzypomnienieGdyAutostartIkona && o.MinioneWstecz);
    EXPECT_FALSE(o.JakoIkonke || o.TylkoGdyCosSieDzieje || o.PrzypomnienieJuzNaStarcie);
    EXPECT_EQ(o.Okres, TOkresPlanu::Jutro);
    EXPECT_EQ(o.Rodzaje, TRodzajePlanu::Wszystkie);
    EXPECT_EQ(o.PrzypomnijKiedy, 0);
    EXPECT_EQ(o.Left, d.Left);
}

TEST_F(OpcjeZapamietakaTest, OptionsGoBackAndForthUnderTheirControlNames) {
    TOpcjeZapamietaka o;
    // The values set here differ from the defaults checked in the test above (AutoChowaj on, 0
    // minutes, Jutro, Wszystkie), so a value lost while writing or reading shows up as its
    // default.
    o.AutoChowaj = false;
    o.PlikMuzyki = QStringLiteral("/dźwięki/gong.wav");
    o.PrzypomnijKiedy = 15;
    o.Okres = TOkresPlanu::Wczoraj;
    o.Rodzaje = TRodzajePlanu::Pilne;
    o.TylkoGdyCosSieDzieje = true;
    o.Left = 10;
    o.Top = 20;
    ZapiszOpcjeZapamietaka(o);
    const QString key = QStringLiteral("Software\\QMV\\Zapamietak");
    EXPECT_EQ(ReadRegValue(HKCU, key, QStringLiteral("cbAutoChowaj.Checked"), QString()), QStringLiteral("False"));
    EXPECT_EQ(ReadRegValue(HKCU, key, QStringLiteral("cePrzypomnijKiedy.Value"), QString()), QStringLiteral("15"));
    // The reminder lead is stored twice, as the number 15 and as the text shown for it, and both
    // must agree.
    EXPECT_EQ(ReadRegValue(HKCU, key, QStringLiteral("cePrzypomnijKiedy.Text"), QString()),
              QStringLiteral("15 min. wcześniej"));
    // The period is one enum in memory but a separate flag for each choice in the registry.
    // Choosing Wczoraj must also write False for Jutro, the default, or two choices would be
    // marked at once.
    EXPECT_EQ(ReadRegValue(HKCU, key, QStringLiteral("rbWczoraj.Checked"), QString()), QStringLiteral("True"));
    EXPECT_EQ(ReadRegValue(HKCU, key, QStringLiteral("rbJutro.Checked"), QString()), QStringLiteral("False"));
    const TOpcjeZapamietaka r = WczytajOpcjeZapamietaka();
    EXPECT_FALSE(r.AutoChowaj);
    EXPECT_EQ(r.PlikMuzyki, o.PlikMuzyki);
    EXPECT_EQ(r.PrzypomnijKiedy, 15);
    EXPECT_EQ(r.Okres, TOkresPlanu::Wczoraj);
    EXPECT_EQ(r.Rodzaje, TRodzajePlanu::Pilne);
    EXPECT_TRUE(r.TylkoGdyCosSieDzieje);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    // The narrower option sets for reminders and for the plan are derived from the options just
    // read, so the stored 15 minutes and Pilne must reach them too.
    EXPECT_EQ(OpcjePrzypomnien(r).MinutyWczesniej, 15);
    EXPECT_EQ(OpcjePlanu(r).Rodzaje, TRodzajePlanu::Pilne);

    // Given the options stored before, only what changed is written.
    WriteSettingString(SekcjaZapamietaka, QStringLiteral("cbImieniny.Checked"), QStringLiteral("x"));
    // The copy differs from r only in AutoChowaj. The "x" was stored after r was read, so it acts
    // as a marker: writing every option would replace it with True or False, while writing only
    // the differences leaves it alone.
    TOpcjeZapamietaka changed = r;
    changed.AutoChowaj = true;
    ZapiszOpcjeZapamietaka(changed, &r);
    EXPECT_EQ(ReadRegValue(HKCU, key, QStringLiteral("cbImieniny.Checked"), QString()), QStringLiteral("x"));
    EXPECT_EQ(ReadRegValue(HKCU, key, QStringLiteral("cbAutoChowaj.Checked"), QString()), QStringLiteral("True"));
}

TEST_F(OpcjeZapamietakaTest, AutostartWritesTheRunValueAndADesktopEntryWithTheQuotedPath) {
    // The path gathers the characters that need care in an Exec line: a space, double quotes, a
    // dollar sign, a percent sign and a backslash, plus a non-ASCII letter.
    const QString exe = QStringLiteral("/opt/Mój \"program\"/$HOME/100%/a\\b/zapamiat");
    UstawAutostart(AutostartZapamietaka, true, exe);
    EXPECT_EQ(PlikAutostartu(AutostartZapamietaka), env->home() + QStringLiteral("/.config/autostart/zapamiat.desktop"));
    // The registry value holds the path as it is, with no quoting or escaping, followed by the
    // switch.
    EXPECT_EQ(ReadRegValue(HKCU, KluczAutostartu, QStringLiteral("Zapamietak Auto"), QStringLiteral("?")),
              exe + QStringLiteral(" /auto"));
    QFile f(PlikAutostartu(AutostartZapamietaka));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << PlikAutostartu(AutostartZapamietaka).toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    // Escaping happens in two layers. Quoting the argument puts a backslash before a quote, a
    // dollar sign or a backslash; the string value of the entry then doubles every backslash. So a
    // quote ends up behind two backslashes, and the single backslash in a\b becomes four. The
    // percent sign is doubled because a single one starts a field code.
    EXPECT_TRUE(text.contains(
        QStringLiteral("\nExec=\"/opt/Mój \\\\\"program\\\\\"/\\\\$HOME/100%%/a\\\\\\\\b/zapamiat\" /auto\n")))
        << text.toStdString();
    // Loading the entry must undo both layers and split the line again, giving back the exact path
    // and the switch apart from it.
    qmvlink::LinkData back;
    ASSERT_TRUE(qmvlink::load(PlikAutostartu(AutostartZapamietaka), back));
    EXPECT_EQ(back.target, exe);
    EXPECT_EQ(back.arguments, QStringLiteral("/auto"));
    EXPECT_TRUE(PlikAutostartu(AutostartZapamietaka).startsWith(env->home() + QStringLiteral("/")) ||
                PlikAutostartu(AutostartZapamietaka).startsWith(env->root()));

    // Off: the value stays, empty; the entry goes.
    UstawAutostart(AutostartZapamietaka, false, exe);
    // The fallback "?" tells an empty value from a missing one: a missing value would come back as
    // "?".
    EXPECT_EQ(ReadRegValue(HKCU, KluczAutostartu, QStringLiteral("Zapamietak Auto"), QStringLiteral("?")), QString());
    QStringList names;
    ASSERT_TRUE(GetRegValueNames(HKCU, KluczAutostartu, names));
    EXPECT_TRUE(names.contains(QStringLiteral("Zapamietak Auto")));
    EXPECT_FALSE(QFile::exists(PlikAutostartu(AutostartZapamietaka)));
}

TEST_F(OpcjeZapamietakaTest, ClockSeparatorBlinks) {
    const TDateTime t = EncodeDate(2002, 1, 3) + EncodeTime(9, 5, 30, 0);
    // The second argument picks the separator: 0 gives a dot, 1 a colon. The hour is padded to two
    // digits and the 30 seconds are not shown.
    EXPECT_EQ(TekstZegara(t, 0), QStringLiteral("09.05"));
    EXPECT_EQ(TekstZegara(t, 1), QStringLiteral("09:05"));
}

TEST_F(OpcjeZapamietakaTest, FirstReminderPassAtShowing) {
    TOpcjeZapamietaka o;
    // The steps share one object and build on each other. With the defaults, a plain start gives
    // no reminder pass, while the autostart switch does, whatever its letter case and despite the
    // leading space. With PrzypomnienieGdyAutostartIkona off the switch no longer counts;
    // PrzypomnienieJuzNaStarcie then brings the pass even without it.
    EXPECT_FALSE(PrzypomnijPrzyPokazaniu(o, QString()));
    EXPECT_TRUE(PrzypomnijPrzyPokazaniu(o, QStringLiteral(" /AUTO")));
    o.PrzypomnienieGdyAutostartIkona = false;
    EXPECT_FALSE(PrzypomnijPrzyPokazaniu(o, QStringLiteral(" /auto")));
    o.PrzypomnienieJuzNaStarcie = true;
    EXPECT_TRUE(PrzypomnijPrzyPokazaniu(o, QString()));
}

// Hiding needs a close that is not from the menu, has a sender, and meets a visible, active window
// with AutoChowaj on. The question needs a menu close with a sender, a window neither visible nor
// active, and Autostart on. The other rows change one or more of these conditions and must end in
// a plain close.
TEST_F(OpcjeZapamietakaTest, WhatACloseDoes) {
    TOpcjeZapamietaka on, off, autostart;
    off.AutoChowaj = false;
    autostart.Autostart = true;
    struct Case {
        bool zMenu, sender, visible, active;
        // Held by reference, so the option objects must be declared before the table and outlive
        // it.
        const TOpcjeZapamietaka& o;
        TZamkniecie expected;
    } cases[] = {
        {false, true, true, true, on, TZamkniecie::Ukryj},
        {false, true, true, false, on, TZamkniecie::Zamknij},   // not the active window
        {false, false, true, true, on, TZamkniecie::Zamknij},   // the system closes it
        {false, true, true, true, off, TZamkniecie::Zamknij},
        {true, true, true, true, on, TZamkniecie::Zamknij},     // "Zamknij"
        {true, true, false, false, autostart, TZamkniecie::ZamknijIZapytaj},  // from the tray
        {true, true, false, false, on, TZamkniecie::Zamknij},
        {true, false, false, false, autostart, TZamkniecie::Zamknij},
        {true, true, true, true, autostart, TZamkniecie::Zamknij},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecyzjaZamkniecia({.ZMenu = c.zMenu, .ZNadawca = c.sender, .Widoczne = c.visible, .Aktywne = c.active},
                                    c.o),
                  c.expected)
            << c.zMenu << c.sender << c.visible << c.active;
}

}  // namespace
