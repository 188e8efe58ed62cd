/*
 * Moves the planner's options between a plain structure and the settings store, and derives the
 * smaller decisions from that structure. Check boxes are kept as one value each, while a radio
 * group is kept as one boolean per button and turned back into a single enum value. A caller can
 * load the options, change a copy and save it along with the loaded ones, so that only the
 * differences are written. The plan and the reminders get their own structures, filled from the
 * same options.
 */
#include "scheduler/OpcjeZapamietaka.h"

#include <QFile>

#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvRegistry.h"
#include "base/SysFormat.h"
#include "platform/QmvPaths.h"
#include "platform/QmvShellLink.h"

namespace zapamietak {

namespace {

// Pairs a button's name with the enum value it stands for. Reading and writing share these tables,
// so a button added here is covered by both.
struct Radio {
    const char* nazwa;
    int wartosc;
};
// The order counts when reading: the first checked button wins. If both rbDzis and rbJutro were
// stored as checked, the result would be Dzis.
const Radio kOkresy[] = {
    {"rbDzis", int(TOkresPlanu::Dzis)},         {"rbJutro", int(TOkresPlanu::Jutro)},
    {"rbMiesiac", int(TOkresPlanu::Miesiac)},   {"rbPojutrze", int(TOkresPlanu::Pojutrze)},
    {"rbTydzien", int(TOkresPlanu::Tydzien)},   {"rbWczoraj", int(TOkresPlanu::Wczoraj)},
};
const Radio kRodzaje[] = {
    {"rbNieZrobione", int(TRodzajePlanu::NieZrobione)},
    {"rbPilne", int(TRodzajePlanu::Pilne)},
    {"rbWazne", int(TRodzajePlanu::Wazne)},
    {"rbWszystkie", int(TRodzajePlanu::Wszystkie)},
};

// Builds the value's name, for example "cbAutostart" and "Checked" give "cbAutostart.Checked".
QString nazwa(const char* kontrolka, const char* wlasciwosc) {
    return QLatin1String(kontrolka) + u'.' + QLatin1String(wlasciwosc);
}

// The stored text; empty when missing.
QString czytaj(const QString& n) { return ReadSettingString(SekcjaZapamietaka, n, QString()); }

// The caller's b already holds the default, and a missing or empty value leaves it untouched.
void czytajBool(const char* kontrolka, bool& b) {
    const QString s = czytaj(nazwa(kontrolka, "Checked"));
    if (!s.isEmpty()) b = StrToBoolean(s);
}

// v changes only when the text parses as a number, so the default survives anything else.
void czytajInt(const QString& n, int& v) {
    int x;
    if (TryStrToInt(czytaj(n), x)) v = x;
}

void piszBool(const char* kontrolka, bool b) {
    WriteSettingBool(SekcjaZapamietaka, nazwa(kontrolka, "Checked"), b);
}

// The radio that is checked among those stored; the default when none is.
template <size_t N>
int czytajRadio(const Radio (&radia)[N], int domyslne) {
    // Tells a group that was never stored from one stored without a choice. The first gives the
    // default, the second 0; a single stored button that is unchecked is enough for the second.
    bool jakies = false;
    for (const Radio& r : radia) {
        const QString s = czytaj(nazwa(r.nazwa, "Checked"));
        if (s.isEmpty()) continue;
        jakies = true;
        if (StrToBoolean(s)) return r.wartosc;
    }
    // Every radio stored and none of them checked: no choice.
    return jakies ? 0 : domyslne;
}

template <size_t N>
void piszRadio(const Radio (&radia)[N], int wartosc) {
    // All buttons are written, not just the chosen one, so that the earlier choice is cleared and
    // cannot be found first when reading. A value that no button has leaves them all unchecked,
    // which reads back as 0.
    for (const Radio& r : radia) piszBool(r.nazwa, r.wartosc == wartosc);
}

}  // namespace

TOpcjeZapamietaka WczytajOpcjeZapamietaka() {
    TOpcjeZapamietaka o;
    czytajBool("cbAutoChowaj", o.AutoChowaj);
    czytajBool("cbAutostart", o.Autostart);
    czytajBool("cbIkonkawTrayu", o.IkonkawTrayu);
    czytajBool("cbJakoIkonke", o.JakoIkonke);
    czytajBool("cbImieniny", o.Imieniny);
    czytajBool("cbOpisySwiat", o.OpisySwiat);
    czytajBool("cbTerminyPodatkowe", o.TerminyPodatkowe);
    czytajBool("cbPoPoludniuJuzJutro", o.PoPoludniuJuzJutro);
    // The stored name has a capital Y, unlike the field. The name used for saving must be spelled
    // the same way, or the setting would not be found again.
    czytajBool("cbTYlkoGdyCosSieDzieje", o.TylkoGdyCosSieDzieje);
    czytajBool("cbPrzypominajKomunikatem", o.PrzypominajKomunikatem);
    o.PlikMuzyki = czytaj(QStringLiteral("ePrzypominajWAV.FileName"));
    czytajInt(QStringLiteral("cePrzypomnijKiedy.Value"), o.PrzypomnijKiedy);
    czytajBool("cbPrzypominajWAV", o.PrzypominajWAV);
    czytajBool("cbPrzypomnienieGdyAutostartIkona", o.PrzypomnienieGdyAutostartIkona);
    czytajBool("cbPrzypomnienieJuzNaStarcie", o.PrzypomnienieJuzNaStarcie);
    czytajBool("cbMinioneWstecz", o.MinioneWstecz);
    // At this point o.Okres still holds the structure's default, which is what goes in as the
    // fallback.
    o.Okres = TOkresPlanu(czytajRadio(kOkresy, int(o.Okres)));
    o.Rodzaje = TRodzajePlanu(czytajRadio(kRodzaje, int(o.Rodzaje)));
    czytajInt(QStringLiteral("Left"), o.Left);
    czytajInt(QStringLiteral("Top"), o.Top);
    return o;
}

void ZapiszOpcjeZapamietaka(const TOpcjeZapamietaka& o, const TOpcjeZapamietaka* zapisane) {
    // Only what differs from the options stored before is written (everything without them).
#define QMV_ZMIANA(pole) (!zapisane || zapisane->pole != o.pole)
// The field is named once for both the comparison and the written value, so the two cannot drift
// apart. Without earlier options the null test comes first and the value is written.
#define QMV_BOOL(kontrolka, pole) \
    if (QMV_ZMIANA(pole)) piszBool(kontrolka, o.pole)
    QMV_BOOL("cbAutoChowaj", AutoChowaj);
    QMV_BOOL("cbAutostart", Autostart);
    QMV_BOOL("cbIkonkawTrayu", IkonkawTrayu);
    QMV_BOOL("cbJakoIkonke", JakoIkonke);
    QMV_BOOL("cbImieniny", Imieniny);
    QMV_BOOL("cbOpisySwiat", OpisySwiat);
    QMV_BOOL("cbTerminyPodatkowe", TerminyPodatkowe);
    QMV_BOOL("cbPoPoludniuJuzJutro", PoPoludniuJuzJutro);
    QMV_BOOL("cbTYlkoGdyCosSieDzieje", TylkoGdyCosSieDzieje);
    QMV_BOOL("cbPrzypominajKomunikatem", PrzypominajKomunikatem);
    if (QMV_ZMIANA(PlikMuzyki))
        WriteSettingString(SekcjaZapamietaka, QStringLiteral("ePrzypominajWAV.FileName"), o.PlikMuzyki);
    // The number and its display text are written together so that they agree; loading uses only
    // the number.
    if (QMV_ZMIANA(PrzypomnijKiedy)) {
        WriteSettingInt(SekcjaZapamietaka, QStringLiteral("cePrzypomnijKiedy.Value"), o.PrzypomnijKiedy);
        WriteSettingString(SekcjaZapamietaka, QStringLiteral("cePrzypomnijKiedy.Text"),
                           TekstPrzypomnijKiedy(o.PrzypomnijKiedy));
    }
    QMV_BOOL("cbPrzypominajWAV", PrzypominajWAV);
    QMV_BOOL("cbPrzypomnienieGdyAutostartIkona", PrzypomnienieGdyAutostartIkona);
    QMV_BOOL("cbPrzypomnienieJuzNaStarcie", PrzypomnienieJuzNaStarcie);
    QMV_BOOL("cbMinioneWstecz", MinioneWstecz);
    if (QMV_ZMIANA(Okres)) piszRadio(kOkresy, int(o.Okres));
    if (QMV_ZMIANA(Rodzaje)) piszRadio(kRodzaje, int(o.Rodzaje));
    // The unset place (-1, -1) is not written. Otherwise both coordinates go together even if one
    // changed: moving from (10, 40) to (10, 60) writes Left as well.
    if ((o.Left >= 0 || o.Top >= 0) && (QMV_ZMIANA(Left) || QMV_ZMIANA(Top))) {
        WriteSettingInt(SekcjaZapamietaka, QStringLiteral("Left"), o.Left);
        WriteSettingInt(SekcjaZapamietaka, QStringLiteral("Top"), o.Top);
    }
#undef QMV_BOOL
#undef QMV_ZMIANA
}

TOpcjePlanu OpcjePlanu(const TOpcjeZapamietaka& o) {
    TOpcjePlanu p;
    p.Okres = o.Okres;
    p.Rodzaje = o.Rodzaje;
    p.TylkoGdyCosSieDzieje = o.TylkoGdyCosSieDzieje;
    p.Imieniny = o.Imieniny;
    p.OpisySwiat = o.OpisySwiat;
    p.TerminyPodatkowe = o.TerminyPodatkowe;
    p.PoPoludniuJuzJutro = o.PoPoludniuJuzJutro;
    p.MinioneWstecz = o.MinioneWstecz;
    return p;
}

// The lead time passes over unchanged, in minutes, under another field name.
TOpcjePrzypomnien OpcjePrzypomnien(const TOpcjeZapamietaka& o) {
    TOpcjePrzypomnien p;
    p.Komunikatem = o.PrzypominajKomunikatem;
    p.Muzyka = o.PrzypominajWAV;
    p.PlikMuzyki = o.PlikMuzyki;
    p.MinutyWczesniej = o.PrzypomnijKiedy;
    return p;
}

// The quoted part of the pattern is literal text and the 0 keeps a digit for zero, so 0 gives "0
// min. wcześniej".
QString TekstPrzypomnijKiedy(int minuty) { return FormatFloat(u"0\" min. wcześniej\"", minuty); }

// ---- small decisions ----

QString TekstZegara(TDateTime now, int tag) {
    // Any tag other than 0 gives the colon, not only 1.
    return FormatDateTime(tag == 0 ? u"hh.nn" : u"hh:nn", now);
}

bool PrzypomnijPrzyPokazaniu(const TOpcjeZapamietaka& o, const QString& argumenty) {
    if (o.PrzypomnienieJuzNaStarcie) return true;
    // The word may stand anywhere in the arguments, so "/AUTO" matches as well.
    return ZawieraBezWielkosci(QStringLiteral("auto"), argumenty) && o.PrzypomnienieGdyAutostartIkona;
}

TZamkniecie DecyzjaZamkniecia(const TOkolicznosciZamkniecia& z, const TOpcjeZapamietaka& o) {
    // Hiding needs every condition at once; a visible window that is not active is closed instead.
    // Both this test and the next need ZNadawca, so a close that comes from the system always ends
    // in Zamknij.
    if (!z.ZMenu && o.AutoChowaj && z.ZNadawca && z.Widoczne && z.Aktywne) return TZamkniecie::Ukryj;
    if (!z.Widoczne && z.ZNadawca && o.Autostart) return TZamkniecie::ZamknijIZapytaj;
    return TZamkniecie::Zamknij;
}

}  // namespace zapamietak
