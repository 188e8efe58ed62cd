/*
 * Stores the options and the window placement in one registry section and checks the spending and
 * time limits. A single table pairs each stored name with one function that writes a field as text
 * and one that takes the text back. Loading, saving and listing the names all walk that table, so
 * they share its order. Loading starts from the defaults of the structure and lets stored texts
 * replace them. The limit checks touch no storage: they compare the options with the period totals
 * they are given.
 */
#include "costmeter/OpcjeKosztomierza.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <functional>
#include <map>

#include "base/DsystemDates.h"
#include "base/QmvRegistry.h"
#include "base/SysFormat.h"
#include "costmeter/DialupItems.h"
#include "platform/QmvPaths.h"
#include "platform/QmvShellLink.h"
#include "platform/RegistryStore.h"

namespace kosztomierz {

namespace {

const QString kKlucz = QmvRegKey + u'\\' + SekcjaKosztomierza;

using Opcje = TOpcjeKosztomierza;

// One stored value: its name, how it is written and how a stored text is taken back.
struct Wpis {
    const char* nazwa;
    std::function<QString(const Opcje&)> zapisz;
    std::function<void(Opcje&, const QString&)> wczytaj;
};

// The pointer to member is captured, not an object, so one table entry serves whichever options
// object is passed in.
Wpis flaga(const char* nazwa, bool Opcje::*pole) {
    return {nazwa, [pole](const Opcje& o) { return BooleanToStr(o.*pole); },
            [pole](Opcje& o, const QString& s) { o.*pole = StrToBoolean(s); }};
}

Wpis wartosc(const char* nazwa, TMoney Opcje::*pole) {
    return {nazwa, [pole](const Opcje& o) { return CurrToStr(o.*pole); },
            [pole](Opcje& o, const QString& s) {
                int64_t v;
                // The text is parsed into a local first, so one that is not a number leaves the
                // field at its default.
                if (TryStrToCurr(QStringView(s).trimmed(), v)) o.*pole = v;
            }};
}

// Keeps the text as the edit displays it, unit included. Reading goes through WartoscTekstuEdycji,
// which drops the unit: "90 minut" gives 900000. The format is captured by copy because the entry
// outlives this call.
Wpis tekst(const char* nazwa, TMoney Opcje::*pole, const QString& format) {
    return {nazwa, [pole, format](const Opcje& o) { return TekstEdycji(format, o.*pole); },
            [pole](Opcje& o, const QString& s) {
                TMoney v;
                if (WartoscTekstuEdycji(s, v)) o.*pole = v;
            }};
}

Wpis kolor(const char* nazwa, TColor Opcje::*pole) {
    return {nazwa, [pole](const Opcje& o) { return QString::number(o.*pole); },
            [pole](Opcje& o, const QString& s) {
                int v;
                if (TryStrToInt(s.trimmed(), v)) o.*pole = TColor(v);
            }};
}

const std::vector<Wpis>& wpisy() {
    // Built once, on the first call. The order decides which text wins where two entries share a
    // field: for ceLImitDzienny the ".Text" comes later and wins, for ceLimitMiesieczny the
    // ".Value" does. Moving a line can therefore change what is loaded.
    static const std::vector<Wpis> w = {
        flaga("cbAutostart.Checked", &Opcje::cbAutostart),
        flaga("cbIkonkawTrayu.Checked", &Opcje::cbIkonkawTrayu),
        flaga("cbJakoIkonke.Checked", &Opcje::cbJakoIkonke),
        kolor("cc1.SelectedColor", &Opcje::cc1),
        kolor("cc2.SelectedColor", &Opcje::cc2),
        flaga("cbPotwierdzajLaczenie.Checked", &Opcje::cbPotwierdzajLaczenie),
        flaga("cbLImitDzienny.Checked", &Opcje::cbLImitDzienny),
        flaga("cbLimitMiesieczny.Checked", &Opcje::cbLimitMiesieczny),
        flaga("cbLimitTygodniowy.Checked", &Opcje::cbLimitTygodniowy),
        wartosc("ceLImitDzienny.Value", &Opcje::ceLImitDzienny),
        tekst("ceLImitDzienny.Text", &Opcje::ceLImitDzienny, FormatLimituKwoty),
        tekst("ceLimitMiesieczny.Text", &Opcje::ceLimitMiesieczny, FormatLimituKwoty),
        wartosc("ceLimitMiesieczny.Value", &Opcje::ceLimitMiesieczny),
        tekst("ceLimitTygodniowy.Text", &Opcje::ceLimitTygodniowy, FormatLimituKwoty),
        wartosc("ceLimitTygodniowy.Value", &Opcje::ceLimitTygodniowy),
        flaga("cbNieLaczGdyPrzekroczonoLimit.Checked", &Opcje::cbNieLaczGdyPrzekroczonoLimit),
        flaga("cbPrzerywajGdyPrzekroczeLimit.Checked", &Opcje::cbPrzerywajGdyPrzekroczeLimit),
        flaga("cbRaportNaStarcie.Checked", &Opcje::cbRaportNaStarcie),
        flaga("cbRaportPoZakonczeniuPol.Checked", &Opcje::cbRaportPoZakonczeniuPol),
        flaga("cbRaportPrzyZamykaniu.Checked", &Opcje::cbRaportPrzyZamykaniu),
        flaga("cbLimitCzasuDzienny.Checked", &Opcje::cbLimitCzasuDzienny),
        flaga("cbLimitCzasuMiesieczny.Checked", &Opcje::cbLimitCzasuMiesieczny),
        flaga("cbLimitCzasuTygodniowy.Checked", &Opcje::cbLimitCzasuTygodniowy),
        wartosc("ceLimitCzasuDzienny.Value", &Opcje::ceLimitCzasuDzienny),
        tekst("ceLimitCzasuDzienny.Text", &Opcje::ceLimitCzasuDzienny, FormatMinut),
        tekst("ceLimitCzasuMiesieczny.Text", &Opcje::ceLimitCzasuMiesieczny, FormatGodzin),
        wartosc("ceLimitCzasuMiesieczny.Value", &Opcje::ceLimitCzasuMiesieczny),
        tekst("ceLimitCzasuTygodniowy.Text", &Opcje::ceLimitCzasuTygodniowy, FormatGodzin),
        wartosc("ceLimitCzasuTygodniowy.Value", &Opcje::ceLimitCzasuTygodniowy),
        flaga("cbPotwierdzajRozlaczanie.Checked", &Opcje::cbPotwierdzajRozlaczanie),
    };
    return w;
}

const QString kNormPos = QStringLiteral("NormPos");
const QString kShowCmd = QStringLiteral("ShowCmd");

// The stored values of the section by name (without regard to letter case); false without
// the section.
bool wartosciSekcji(std::map<QString, QString>& out) {
    qmvreg::RegistryStore& store = SharedRegistryStore();
    if (!store.isOpen() || !store.keyExists(HKCU, kKlucz)) return false;
    QStringList nazwy;
    if (store.valueNames(HKCU, kKlucz, nazwy) != qmvreg::Status::Ok) return false;
    for (const QString& n : nazwy) {
        qmvreg::RegValue v;
        // One value that cannot be read is skipped, and the rest of the section still counts.
        if (store.readValue(HKCU, kKlucz, n, v) != qmvreg::Status::Ok) continue;
        QString t;
        // Strings are taken as they are and integers as decimal text, so the same readers serve
        // both. Values of other types are left out, as if they were not stored.
        if (v.type == qmvreg::vtString || v.type == qmvreg::vtExpandString) t = v.text;
        else if (v.type == qmvreg::vtInteger) t = QString::number(v.number);
        else continue;
        // Callers must fold the name they look up in the same way, or find misses it.
        out[n.toCaseFolded()] = t;
    }
    return true;
}

}  // namespace

QStringList NazwyOpcjiKosztomierza() {
    QStringList n;
    for (const Wpis& w : wpisy()) n << QString::fromLatin1(w.nazwa);
    return n;
}

TOpcjeKosztomierza WczytajOpcjeKosztomierza() {
    TOpcjeKosztomierza o;
    std::map<QString, QString> zapisane;
    if (!wartosciSekcji(zapisane)) return o;
    for (const Wpis& w : wpisy()) {
        const auto it = zapisane.find(QString::fromLatin1(w.nazwa).toCaseFolded());
        // A name that is not stored is passed over, which keeps the default of its field.
        if (it != zapisane.end()) w.wczytaj(o, it->second);
    }
    return o;
}

void ZapiszOpcjeKosztomierza(const TOpcjeKosztomierza& o) {
    qmvreg::RegistryStore& store = SharedRegistryStore();
    if (!store.isOpen()) return;
    // An edit's ".Value" and ".Text" are both written from the same field, so neither is left over
    // from an earlier save.
    for (const Wpis& w : wpisy()) store.writeString(HKCU, kKlucz, QString::fromLatin1(w.nazwa), w.zapisz(o));
}

// Both outputs are set only after the rectangle has passed its checks, so on false the caller's
// values are untouched.
bool WczytajPolozenieOkna(QRect& normalne, bool& zmaksymalizowane) {
    std::map<QString, QString> zapisane;
    if (!wartosciSekcji(zapisane)) return false;
    const auto it = zapisane.find(kNormPos.toCaseFolded());
    if (it == zapisane.end()) return false;
    const QStringList c = it->second.split(u',');
    if (c.size() != 4) return false;
    int v[4];
    for (int i = 0; i < 4; ++i)
        if (!TryStrToInt(c[i].trimmed(), v[i])) return false;
    // An empty or reversed rectangle counts as no placement.
    if (v[2] <= v[0] || v[3] <= v[1]) return false;
    // The stored right and bottom lie one past the window, while a QRect built from two points
    // includes its last one. "100,50,900,650" thus becomes 800 by 600 at 100,50.
    normalne = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    const auto s = zapisane.find(kShowCmd.toCaseFolded());
    // A missing ShowCmd means not maximised and does not spoil the placement.
    zmaksymalizowane = s != zapisane.end() && s->second.trimmed() == QStringLiteral("3");
    return true;
}

void ZapiszPolozenieOkna(const QRect& r, bool zmaksymalizowane) {
    qmvreg::RegistryStore& store = SharedRegistryStore();
    if (!store.isOpen()) return;
    store.writeString(HKCU, kKlucz, kNormPos,
                      QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height()));
    store.writeString(HKCU, kKlucz, kShowCmd, zmaksymalizowane ? QStringLiteral("3") : QStringLiteral("1"));
}

QString TekstEdycji(const QString& format, TMoney wartosc) { return FormatCurr(format, wartosc); }

bool WartoscTekstuEdycji(const QString& tekst, TMoney& wartosc) {
    // The number is what is left of digits, a sign and the decimal comma; thousands
    // separators and the unit go.
    QString liczba;
    for (QChar c : tekst) {
        // Spaces and letters fall out here: "1 250,50 zł" becomes "1250,50" and then 12505000. A
        // minus counts only before the first digit, and a dot after a digit serves as the decimal
        // comma, so "2.5" reads as "2,5".
        if (c.isDigit() || c == u',' || (c == u'-' && liczba.isEmpty())) liczba += c;
        else if (c == u'.' && !liczba.isEmpty() && !liczba.contains(u',')) liczba += u',';
    }
    while (liczba.endsWith(u',')) liczba.chop(1);
    // A text with only a unit, or a lone minus, holds no number; wartosc then keeps what it had.
    if (liczba.isEmpty() || liczba == QStringLiteral("-")) return false;
    int64_t v;
    if (!TryStrToCurr(liczba, v)) return false;
    wartosc = v;
    return true;
}

// ---- limits ----

TLimit PrzekroczonyLimitKosztu(const TOpcjeKosztomierza& o, const TStatystykaOkresu& d, const TStatystykaOkresu& t,
                               const TStatystykaOkresu& m) {
    // Each amount counts only while its box is ticked. When several limits are passed at once, the
    // shortest period is reported. A total equal to the limit does not pass it: with 100000 set,
    // 100001 is the first that does.
    if (o.cbLImitDzienny && d.Koszt > o.ceLImitDzienny) return TLimit::KosztDzienny;
    if (o.cbLimitTygodniowy && t.Koszt > o.ceLimitTygodniowy) return TLimit::KosztTygodniowy;
    if (o.cbLimitMiesieczny && m.Koszt > o.ceLimitMiesieczny) return TLimit::KosztMiesieczny;
    return TLimit::Brak;
}

TLimit PrzekroczonyLimit(const TOpcjeKosztomierza& o, const TStatystykaOkresu& d, const TStatystykaOkresu& t,
                         const TStatystykaOkresu& m) {
    const TLimit k = PrzekroczonyLimitKosztu(o, d, t, m);
    if (k != TLimit::Brak) return k;
    // The day is compared in minutes and the longer periods in hours because the limit fields hold
    // those units: by default 90 minutes, 7 hours and 30 hours.
    if (o.cbLimitCzasuDzienny && CzasWMinutach(d.CzasTaryfowy) > o.ceLimitCzasuDzienny) return TLimit::CzasDzienny;
    if (o.cbLimitCzasuTygodniowy && CzasWGodzinach(t.CzasTaryfowy) > o.ceLimitCzasuTygodniowy)
        return TLimit::CzasTygodniowy;
    if (o.cbLimitCzasuMiesieczny && CzasWGodzinach(m.CzasTaryfowy) > o.ceLimitCzasuMiesieczny)
        return TLimit::CzasMiesieczny;
    return TLimit::Brak;
}

}  // namespace kosztomierz
