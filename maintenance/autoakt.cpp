/*
 * Runs the update of a program from a server and places the chosen files in the data folder.
 * PobierzIndeks comes first: it accepts an index by signature and serial, keeps both, and returns
 * the dated items from which PobierzWybrane takes its files. PobierzPlik then receives each file
 * under a temporary name, and only after the signature, type and backup steps does a rename put it
 * at its final name. The two halves share the accepted serial, without which a file's signed text
 * cannot be rebuilt. The closing flag is tested after each wait, while Tag tells the window how
 * the running download ended.
 */
#include "maintenance/autoakt.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/DsystemDates.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "base/QmvFiles.h"
#include "base/QmvIni.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "base/NazwaAplikacji.h"
#include "maintenance/DuzaKopiaZapasowa.h"
#include "maintenance/KonserwacjaLog.h"
#include "maintenance/PodpisPliku.h"
#include "maintenance/PunktyKoncowe.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvShellLink.h"

namespace konserwacja {

namespace {

// The running program's big backup: its product name, its own file, no question, with
// messages, no clean-up, every kind.
std::function<bool()>& kopiaPrzedAktualizacja() {
    // Built on the first call and handed out by reference, so the setter below replaces this very
    // object and the default lambda serves only until then.
    static std::function<bool()> kopia = [] {
        TNazwaAplikacji info;
        GetAppNameInfo(ProgramFilePath(), info);
        return DuzaKopiaZapasowa(info.ProductName, ProgramFilePath(), false, true, false, true);
    };
    return kopia;
}

}  // namespace

void UstawDuzaKopiePrzedAktualizacja(std::function<bool()> kopia) { kopiaPrzedAktualizacja() = std::move(kopia); }

// An empty function is tested before the call, because calling an empty std::function throws
// std::bad_function_call; here it yields false instead.
bool DuzaKopiaPrzedAktualizacja() {
    const std::function<bool()>& kopia = kopiaPrzedAktualizacja();
    return kopia && kopia();
}

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString AgentPlikow = QStringLiteral("Aktualizacja");
const QString NadawcaPlikow = QStringLiteral("Studio QMV: Automatyczna Aktualizacja 2000");
const QString TekstBrakDanych = QStringLiteral("Nie udało się pobrać danych!");
const QString TekstZleDane = QStringLiteral("Nie udało się pobrać prawidłowych danych!");
const QString TekstMniejszy = QStringLiteral(
    "Pobrano plik mniejszy niż oczekiwano. Zapewne coś po drodze uszkodziło plik. Powtórz jeszcze raz procedurę "
    "aktualizacji o innej porze albo zamów aktualizację na CD-ROM.");

// Why a failed transfer of co (a file's path or an address) failed, in Polish words: its
// rate under the floor, a size above the cap, else the network's or the server's reason.
QString Przyczyna(const QString& co, const TZadanieHttp& z, const TWynikSieci& w) {
    // The window length is rounded up to whole seconds, so 1500 ms is shown as 2 and no window
    // above zero is shown as 0.
    if (w.zaWolno)
        return QStringLiteral("Pobieranie pliku ") + co + QStringLiteral(" przerwano: serwer przesyła dane zbyt wolno") +
               Format(" (mniej niż %.0n B/s przez %d s).",
                      {double(z.predkosc.bajtowNaSekunde), (z.predkosc.oknoMs + 999) / 1000});
    // Two texts for one cap: an announced length above the limit can be quoted, while a transfer
    // that overran without such an announcement has no total to show and falls to the next case.
    if (w.zaDuzy && w.dlugosc > z.limit)
        return Format("Plik %s jest za duży: serwer zapowiada %.0n B, a dopuszczalne jest najwyżej %.0n B.",
                      {co, double(w.dlugosc), double(z.limit)});
    if (w.zaDuzy)
        return Format("Plik %s jest za duży: serwer przesyła więcej niż dopuszczalne %.0n B.", {co, double(z.limit)});
    return w.przyczyna;
}

// The technical line of the log for a failed transfer.
QString BladDoRaportu(const TWynikSieci& w) {
    // A nonzero kod means the transfer itself broke and blad describes it; with kod 0 the server
    // did answer, so its status and reason are what is worth logging.
    return w.kod ? w.blad : QString::number(w.status) + QLatin1Char(' ') + w.powod;
}

QString RejestrAktualizacji() { return QmvRegKey + QLatin1Char('\\') + SekcjaAutoRejestracji; }

// A serial as the signature files and the settings store hold it: up to 18 decimal digits.
std::optional<uint64_t> CzytajNumer(const QByteArray& tekst) {
    // Eighteen digits reach at most 999999999999999999, which fits 64 bits, so the conversion
    // below cannot overflow. Signs, blanks and an empty text give no number, rather than 0.
    if (tekst.isEmpty() || tekst.size() > 18) return std::nullopt;
    for (char c : tekst)
        if (c < '0' || c > '9') return std::nullopt;
    return tekst.toULongLong();
}

QString NazwaWpisuUruchomieniaRaz(const QString& nazwa) { return QStringLiteral("qmv-raz-") + nazwa; }

// The differing first lines keep the two kinds of signed text apart: a signature made for an index
// can never match the text of a file, nor the reverse. Changing either string invalidates every
// signature already made with it.
const QByteArray KontekstIndeksu = "qmv-aktualizacja-indeks\n";
const QByteArray KontekstPliku = "qmv-aktualizacja-plik\n";

// The lines of a signature file: LF or CR LF ends, an empty last line dropped.
QList<QByteArray> LiniePodpisu(const QByteArray& bajty) {
    // "12\r\nabc\r\n" splits into "12\r", "abc\r" and an empty piece; the last is dropped and the
    // CRs cut, leaving "12" and "abc". Only one empty last line goes, so a further blank line
    // stays and makes the readers below reject the file. Empty input gives an empty list.
    QList<QByteArray> linie = bajty.split('\n');
    if (!linie.isEmpty() && linie.last().isEmpty()) linie.removeLast();
    for (QByteArray& l : linie)
        if (l.endsWith('\r')) l.chop(1);
    return linie;
}

std::optional<QByteArray> Podpis64(const QByteArray& linia) {
    // Decoding stops at the first bad character instead of skipping it, so stray text in a line is
    // an error. The 64 bytes are the fixed length of an Ed25519 signature.
    const auto w = QByteArray::fromBase64Encoding(linia, QByteArray::AbortOnBase64DecodingErrors);
    if (!w || w.decoded.size() != 64) return std::nullopt;
    return w.decoded;
}

QString Cytuj(const QString& sciezka) {
    return sciezka.contains(QLatin1Char(' ')) ? QLatin1Char('"') + sciezka + QLatin1Char('"') : sciezka;
}

}  // namespace

QString NazwaProgramuDoPokazania(const QString& program) {
    static const std::pair<const char*, QString> nazwy[] = {
        {"Kosztomierz", QStringLiteral("Kosztomierz")},
        {"Zapamietak", QStringLiteral("Zapamiętak")},
    };
    for (const auto& [klucz, nazwa] : nazwy)
        if (program.compare(QLatin1String(klucz), Qt::CaseInsensitive) == 0) return nazwa;
    return program;
}

// The order matters. "A   B" first becomes "A  B" and then two lines; without the first step the
// second line would begin with a leftover blank. The last step folds breaks that come to stand
// side by side.
QString DekodujInformacje(const QString& tekst) {
    QString t = tekst;
    ZamienWszystko(QStringLiteral("   "), QStringLiteral("  "), t);
    ZamienWszystko(QStringLiteral("  "), CRLF, t);
    ZamienWszystko(CRLF + CRLF, CRLF, t);
    return t;
}

// PobierzPlik appends the name straight to the data folder, so separators, a colon and ".."
// anywhere in it are refused, even in a harmless form such as "a..b". The wizard's own files are
// compared without regard to case.
bool NazwaLokalnaDozwolona(const QString& nazwa) {
    if (nazwa.isEmpty() || nazwa == QLatin1String(".") || nazwa.startsWith(QLatin1Char('-'))) return false;
    for (const char* zly : {"\\", "/", ":", ".."})
        if (nazwa.contains(QLatin1String(zly))) return false;
    // Control characters are refused, among them the line break, which separates the fields of the
    // signed text in TrescPodpisuPliku and would blur where the name ends.
    for (QChar ch : nazwa)
        if (ch.unicode() < 32 || ch.unicode() == 127 || (ch.unicode() >= 0x80 && ch.unicode() < 0xA0)) return false;
    if (nazwa.compare(PlikIndeksu, Qt::CaseInsensitive) == 0 ||
        nazwa.compare(PlikRaportuAktualizacji, Qt::CaseInsensitive) == 0)
        return false;
    if (nazwa.compare(PlikPodpisuIndeksu, Qt::CaseInsensitive) == 0) return false;
    // This prefix belongs to the temporary files PobierzPlik creates in the same folder.
    return !nazwa.startsWith(QStringLiteral(".pobieranie-"));
}

// Raises when the news is empty or the program's section has no lines. Incomplete lines and
// refused names are merely skipped, so a single bad line does not cost the user the other files,
// and the list returned may be shorter than the section.
TIndeksAktualizacji CzytajIndeks(const QByteArray& bajty, const QString& program) {
    TQmvIniFile ini;
    ini.LoadFromBytes(bajty);
    TIndeksAktualizacji indeks;
    const QString informacja = ini.ReadString(QStringLiteral("Informacja"), QStringLiteral("Informacja"), QString());
    if (informacja.isEmpty()) throw EqmvException(TekstZleDane);
    indeks.informacja = DekodujInformacje(informacja);
    const QStringList linie = ini.ReadSectionValues(program);
    if (linie.isEmpty()) throw EqmvException(QStringLiteral("Nie ma żadnych plików do zaktualizowania!"));
    for (const QString& linia : linie) {
        // The info line shares the section with the files and must be taken out before the fields
        // are split. Everything after the first "=" is kept, further "=" signs included; a later
        // info line replaces an earlier one.
        if (linia.startsWith(QStringLiteral("<info>="), Qt::CaseInsensitive)) {
            indeks.infoAktualizacji = linia.mid(linia.indexOf(QLatin1Char('=')) + 1);
            continue;
        }
        TPozycjaIndeksu p{PoleNr(1, linia), PoleNr(2, linia), PoleNr(3, linia), PoleNr(4, linia)};
        if (p.nazwa.isEmpty() || p.wersja.isEmpty() || p.opis.isEmpty() || p.sciezka.isEmpty()) continue;
        if (!NazwaLokalnaDozwolona(p.nazwa)) {
            qCWarning(lcKonserwacja) << "update index: refused local name" << p.nazwa;
            continue;
        }
        indeks.pliki.push_back(p);
    }
    return indeks;
}

// A date equal to the stored day counts as already downloaded and only a greater one as new. Date
// 0 drops both the mark and the date line, since nothing can be said about the file's age.
QString TekstPozycji(const TPozycjaIndeksu& plik, TDateTime data, int ostatniaAktualizacja) {
    QString t;
    if (data != 0) {
        t = data > ostatniaAktualizacja ? QStringLiteral("<b><u>NOWE!</u></b>") : QStringLiteral("(już było ściągnięte)");
        t += QStringLiteral("<br>") + DataDlugaZDniem(data).toLower();
    }
    return t + QStringLiteral("<br><b>") + plik.nazwa + QStringLiteral("</b> (") + plik.wersja +
           QStringLiteral(")<br>") + plik.opis;
}

QString TekstOstatniejAktualizacji(int dzien, TDateTime) {
    if (dzien <= 0) return QStringLiteral("<b>Jeszcze nigdy nie aktualizowałeś programu.</b> Zrób to teraz.");
    return QStringLiteral("Ostatni raz <b>aktualizowałeś program </b> - ") +
           FormatujDate(QStringLiteral("d mmmmm yyyy (dddd)"), dzien) + QStringLiteral(", czyli <b>") +
           DataWzgledna(dzien) + QStringLiteral(".</b>");
}

// Works on UTF-8 bytes, so one letter may give several escapes: "Ż" is C5 BB and becomes "%C5%BB",
// a blank "%20". "#" and "?" are escaped because they would end the path part of the address. A
// "%" passes unchanged, and baza is taken as it stands.
QString AdresPliku(const QString& baza, const QString& sciezka) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray wynik;
    for (char c : sciezka.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 32 || b >= 127 || c == '"' || c == '<' || c == '>' || c == '#' || c == '?')
            wynik += QByteArray("%") + hex[b >> 4] + hex[b & 15];
        else
            wynik += c;
    }
    return baza + QString::fromLatin1(wynik);
}

bool PlikProgramu(const QString& nazwa) { return nazwa.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive); }

bool PoczatekProgramu(const QByteArray& poczatek) {
    // The literal is split after \x7f because the compiler would otherwise take the "E" as another
    // hex digit of the escape. Four bytes are enough for both tests.
    return poczatek.startsWith("\x7f" "ELF") || poczatek.startsWith("#!");
}

// Each field ends with a line break, the last one too, and the text must match the signed bytes
// exactly. toHex gives lower-case digits; upper case would yield another text and a failed check.
QByteArray TrescPodpisuIndeksu(uint64_t numer, const QByteArray& sha256) {
    return KontekstIndeksu + QByteArray::number(quint64(numer)) + '\n' + sha256.toHex() + '\n';
}

// Name and path are part of the text, so a valid signature cannot be moved to another local name
// or server path. The path goes in as the index gives it, before AdresPliku escapes it.
QByteArray TrescPodpisuPliku(uint64_t numer, const QString& nazwa, const QString& sciezka, const QByteArray& sha256) {
    return KontekstPliku + QByteArray::number(quint64(numer)) + '\n' + nazwa.toUtf8() + '\n' + sciezka.toUtf8() + '\n' +
           sha256.toHex() + '\n';
}

std::optional<TPodpisIndeksu> CzytajPodpisIndeksu(const QByteArray& bajty) {
    const QList<QByteArray> linie = LiniePodpisu(bajty);
    // Exactly two lines are accepted; an extra line makes the whole file unusable, as does a bad
    // serial or signature.
    if (linie.size() != 2) return std::nullopt;
    const std::optional<uint64_t> numer = CzytajNumer(linie[0]);
    const std::optional<QByteArray> podpis = Podpis64(linie[1]);
    if (!numer || !podpis) return std::nullopt;
    return TPodpisIndeksu{*numer, *podpis};
}

// One malformed line discards the signatures already read. An empty file gives the same empty
// list, and PobierzPlik treats both as unsigned.
std::vector<QByteArray> CzytajPodpisyPliku(const QByteArray& bajty) {
    std::vector<QByteArray> podpisy;
    for (const QByteArray& l : LiniePodpisu(bajty)) {
        const std::optional<QByteArray> p = Podpis64(l);
        if (!p) return {};
        podpisy.push_back(*p);
    }
    return podpisy;
}

// The folder must end with "/", as the name is joined to it directly. For "/home/a b/" and "x.exe"
// the value is "/home/a b/x.exe" -o "/home/a b/", with both paths in quotes.
QString WartoscRunOnce(const QString& katalog, const QString& nazwa) {
    return Cytuj(katalog + nazwa) + QStringLiteral(" -o ") + Cytuj(katalog);
}

QString PlikUruchomieniaRaz(const QString& nazwa) { return qmvlink::autostartPath(NazwaWpisuUruchomieniaRaz(nazwa)); }

void ZarejestrujUruchomienieRaz(const QString& katalog, const QString& nazwa) {
    WriteRegString(HKCU, KluczRunOnce, nazwa, WartoscRunOnce(katalog, nazwa));
    if (!qmvlink::setAutostart(NazwaWpisuUruchomieniaRaz(nazwa), nazwa, katalog + nazwa,
                               qmvlink::joinWindowsArgs({QStringLiteral("-o"), katalog}), true))
        throw EInOutError(QStringLiteral("Nie udało się zapisać pliku ") + PlikUruchomieniaRaz(nazwa));
}

void UsunUruchomienieRaz(const QString& sciezkaProgramu) {
    const QString nazwa = QFileInfo(sciezkaProgramu).fileName();
    // The autostart file serves as the mark that a run-once start was registered; without it the
    // settings store is left untouched at an ordinary start.
    if (!QFile::exists(PlikUruchomieniaRaz(nazwa))) return;
    WriteRegString(HKCU, KluczRunOnce, nazwa, QString());
    if (!qmvlink::setAutostart(NazwaWpisuUruchomieniaRaz(nazwa), nazwa, QString(), QString(), false))
        qCWarning(lcKonserwacja) << "could not remove the run-once entry of" << nazwa;
}

// ---- one run ----------------------------------------------------------------------------

TAktualizacja::TAktualizacja(QString program)
    : Program(std::move(program)), Katalog(KatalogDanych()), Baza(PunktyKoncowe().AdresSerweraAktualizacji) {}

// Only marks the wish to close; the running call notices it through the przerwij test or at its
// next check of the flag. The negative Tag also keeps late progress reports from overwriting the
// mark.
void TAktualizacja::Zamknij() {
    m_zamykanie = true;
    Tag = TagZamkniety;
}

// A log that cannot be written must not stop an update, so the error becomes a warning.
void TAktualizacja::log(const QString& linia) const {
    try {
        LogToFile(Katalog + PlikRaportuAktualizacji, linia);
    } catch (const QmvError& e) {
        qCWarning(lcKonserwacja) << "update log:" << e.message();
    }
}

// Common settings of all requests; callers then set the limit and callbacks they need. The
// przerwij lambda holds this object's address, so the object must outlive the request.
TZadanieHttp TAktualizacja::zadanie(const QString& url, const QString& agent) const {
    TZadanieHttp z;
    z.url = url;
    z.agent = agent;
    z.nadawca = NadawcaPlikow;
    z.proxy = Proxy;
    z.pompa = Pompa;
    z.przerwij = [this] { return m_zamykanie; };
    z.predkosc = Predkosc;
    return z;
}

// The two texts separate two outcomes. A 404 fills only blad, and the caller reports bad data; a
// broken connection fills przyczyna as well, and the caller reports a failed download. Callers
// test for closing first, since an interrupted transfer ends here too.
QByteArray TAktualizacja::pobierzPodpis(const QString& url, QString& blad, QString& przyczyna) {
    QBuffer bufor;
    bufor.open(QIODevice::WriteOnly);
    TZadanieHttp z = zadanie(url + RozszerzeniePodpisu, AgentPlikow);
    z.limit = LimitPodpisu;
    const TWynikSieci w = PobierzHttp(z, bufor);
    if (!w.ok()) {
        blad = BladDoRaportu(w);
        // A transfer that did not end is the network's fault, told as such; an answer
        // without the signature leaves the data unsigned.
        if (w.kod != 0) przyczyna = Przyczyna(z.url, z, w);
        return QByteArray();
    }
    return bufor.data();
}

std::vector<TAktualizacja::TPozycjaListy> TAktualizacja::PobierzIndeks(TIndeksAktualizacji& indeks) {
    QBuffer bufor;
    bufor.open(QIODevice::WriteOnly);
    const QString url = Baza + PlikIndeksu;
    TZadanieHttp z = zadanie(url, QStringLiteral("DI2001 ") + Program);
    z.nadawca = Program;
    z.limit = LimitIndeksu;
    const TWynikSieci w = PobierzHttp(z, bufor);
    // Tested before the result, so that a transfer ended by closing the window raises no error
    // text. The empty list then means "closed", not "nothing offered".
    if (m_zamykanie) return {};
    if (!w.ok()) {
        log(QStringLiteral("ERROR: ") + BladDoRaportu(w));
        throw EqmvException(TekstBrakDanych + CRLF + Przyczyna(url, z, w));
    }
    const QByteArray bajty = bufor.data();
    if (bajty.isEmpty()) throw EqmvException(TekstZleDane);
    QString blad, przyczyna;
    const QByteArray plikPodpisu = pobierzPodpis(url, blad, przyczyna);
    if (m_zamykanie) return {};
    if (!przyczyna.isEmpty()) {
        log(QStringLiteral("ERROR: ") + url + RozszerzeniePodpisu + QStringLiteral(": ") + blad);
        throw EqmvException(TekstBrakDanych + CRLF + przyczyna);
    }
    const std::optional<TPodpisIndeksu> podpis = CzytajPodpisIndeksu(plikPodpisu);
    // The serial comes from the signature file but is part of the signed text, so altering it
    // there breaks the signature. The hash covers the bytes exactly as received, before any
    // parsing. The test for a missing signature must stay first, as the rest dereferences it.
    if (!podpis || !SprawdzPodpis(TrescPodpisuIndeksu(podpis->numer, QCryptographicHash::hash(bajty, QCryptographicHash::Sha256)),
                                  podpis->podpis, PunktyKoncowe().KluczPublicznyAktualizacji)) {
        log(QStringLiteral("ERROR: ") + url + QStringLiteral(": ") +
            (blad.isEmpty() ? QStringLiteral("bad signature") : blad));
        throw EqmvException(TekstZleDane);
    }
    // An older index than one seen before, or than this build, would bring back files since
    // replaced.
    const uint64_t ostatni = NajnizszyNumerIndeksu();
    // An equal serial passes, so the current index can be fetched again: with 12 as the lowest
    // allowed, 12 is accepted and 11 refused.
    if (podpis->numer < ostatni) {
        log(QStringLiteral("ERROR: ") + url + QStringLiteral(": index %1 older than %2").arg(podpis->numer).arg(ostatni));
        throw EqmvException(TekstZleDane);
    }
    // QSaveFile replaces the old file only at commit, so a failed write leaves the previous one
    // whole. Failure is only a warning because this run goes on with the bytes in memory.
    for (const auto& [nazwa, tresc] : {std::pair{PlikIndeksu, bajty}, std::pair{PlikPodpisuIndeksu, plikPodpisu}}) {
        QSaveFile plik(Katalog + nazwa);
        if (!plik.open(QIODevice::WriteOnly) || plik.write(tresc) != tresc.size() || !plik.commit())
            qCWarning(lcKonserwacja) << "could not keep" << nazwa << "in" << Katalog;
    }
    // The store keeps the serial too: deleting the data folder's file brings no older index back.
    if (!WriteRegString(HKCU, RejestrAktualizacji(), WartoscNumeruIndeksu, QString::number(podpis->numer)))
        qCWarning(lcKonserwacja) << "could not keep the index serial in the settings store";
    // Set before parsing: the index counts as accepted even if CzytajIndeks then raises because it
    // holds nothing for this program.
    m_numerIndeksu = podpis->numer;
    indeks = CzytajIndeks(bajty, Program);

    const int ostatnia = ReadSettingInt(Program, WartoscOstatniejAktualizacji, 0);
    std::vector<TPozycjaListy> pozycje;
    for (const TPozycjaIndeksu& p : indeks.pliki) {
        TDateTime data = 0;
        TZadanieHttp h = zadanie(AdresPliku(Baza, p.sciezka), AgentPlikow);
        // Looks for the one header line that carries the date and answers false once it has it.
        // The lambda writes to the local data by reference, so it is valid only within this turn
        // of the loop.
        h.naglowek = [&](const QString& linia) {
            if (OnHttp) OnHttp(linia);
            if (!linia.contains(QStringLiteral("Last-Modified"), Qt::CaseInsensitive)) return true;
            log(QStringLiteral("HEAD: ") + linia);
            data = DataHttp(linia);
            return false;
        };
        const TWynikSieci wh = NaglowekHttp(h);
        if (m_zamykanie) return {};
        // A failed request resets the date, because an error answer may carry a Last-Modified line
        // of its own. The item stays in the list, just without a date.
        if (wh.kod != 0) {
            log(QStringLiteral("ERROR: ") + wh.blad);
            data = 0;
        } else if (!wh.ok()) {
            log(QStringLiteral("ERROR: ") + QString::number(wh.status) + QLatin1Char(' ') + wh.powod);
            data = 0;
        }
        pozycje.push_back({p, data, TekstPozycji(p, data, ostatnia)});
    }
    return pozycje;
}

bool TAktualizacja::PobierzPlik(const QString& nazwa, const QString& sciezka) {
    Tag = 0;
    const QString url = AdresPliku(Baza, sciezka);
    const QString cel = Katalog + nazwa;
    if (OnPlik) OnPlik(url, cel);
    // The pump may let the user close the window, hence the check of the flag right after it.
    if (Pompa) Pompa();
    if (m_zamykanie) return false;
    // Checked again although CzytajIndeks filters names, because this method can be called
    // directly with any name.
    if (!NazwaLokalnaDozwolona(nazwa)) return false;

    // Shows the text, sets the error mark and returns false, so that each failing step can leave
    // with a single return.
    auto niepowodzenie = [this](const QString& tekst) {
        ShowInformation(tekst);
        Tag = TagBlad;
        return false;
    };
    // A file is taken only as part of an accepted index: signed with its serial.
    const uint64_t numer = m_numerIndeksu ? m_numerIndeksu : OstatniNumerIndeksu();
    if (numer == 0) {
        log(QStringLiteral("ERROR: ") + url + QStringLiteral(": no index accepted"));
        return niepowodzenie(TekstZleDane);
    }
    // Created in the data folder itself so that the later rename stays within one file system,
    // where it can replace the target in one step. Until auto-removal is switched off, every early
    // return deletes it.
    QTemporaryFile tymczasowy(Katalog + QStringLiteral(".pobieranie-XXXXXX"));
    if (!tymczasowy.open()) return niepowodzenie(QStringLiteral("Nie udało się zapisać pliku ") + cel);
    TZadanieHttp z = zadanie(url, AgentPlikow);
    z.limit = LimitPliku;
    z.postep = [this](int64_t otrzymano, int64_t dlugosc) {
        // Only a running download may be updated: once closing has made Tag negative, a late
        // report must not turn it back into a byte count.
        if (Tag >= 0) Tag = otrzymano;
        if (OnGet) OnGet(QStringLiteral("otrzymuję dane"));
        if (OnPostep) OnPostep(otrzymano, dlugosc);
    };
    const TWynikSieci w = PobierzHttp(z, tymczasowy);
    if (w.przerwane || m_zamykanie) {
        Tag = TagZamkniety;
        return false;
    }
    tymczasowy.flush();
    const int64_t rozmiar = tymczasowy.size();
    if (OnPostep) OnPostep(rozmiar, rozmiar);
    // Stands before the test for a short file, as a transfer cut off for its speed or size may be
    // incomplete too and would get the less exact text.
    if (w.zaWolno || w.zaDuzy) {
        log(QStringLiteral("ERROR: ") + url + QStringLiteral(": ") + w.blad);
        return niepowodzenie(TekstBrakDanych + CRLF + Przyczyna(cel, z, w));
    }
    // With 1000 bytes announced and 900 received the file is short. A negative length means none
    // was announced, and then the sizes are not compared.
    if (w.niepelny || (w.kod == 0 && w.ok() && w.dlugosc >= 0 && rozmiar < w.dlugosc))
        return niepowodzenie(TekstMniejszy);
    if (!w.ok()) {
        log(QStringLiteral("ERROR: ") + url + QStringLiteral(": ") + BladDoRaportu(w));
        return niepowodzenie(QString::number(w.kod ? long(w.kod) : w.status) + QStringLiteral(": ") + TekstBrakDanych +
                             CRLF + Przyczyna(cel, z, w));
    }
    if (rozmiar == 0) return niepowodzenie(TekstZleDane);

    // Nothing uses the file before the maker's signature for this very line is checked.
    tymczasowy.seek(0);
    // peek leaves the position at 0, so the hash below still covers the file from its first byte;
    // an ordinary read would leave out four bytes.
    const QByteArray poczatek = tymczasowy.peek(4);
    QCryptographicHash skrot(QCryptographicHash::Sha256);
    if (!skrot.addData(&tymczasowy)) return niepowodzenie(QStringLiteral("Nie udało się zapisać pliku ") + cel);
    QString blad, przyczyna;
    const QByteArray plikPodpisu = pobierzPodpis(url, blad, przyczyna);
    if (m_zamykanie) {
        Tag = TagZamkniety;
        return false;
    }
    if (!przyczyna.isEmpty()) {
        log(QStringLiteral("ERROR: ") + url + RozszerzeniePodpisu + QStringLiteral(": ") + blad);
        return niepowodzenie(TekstBrakDanych + CRLF + przyczyna);
    }
    const QByteArray tresc = TrescPodpisuPliku(numer, nazwa, sciezka, skrot.result());
    bool podpisany = false;
    // One matching signature is enough, and once it is found the rest are not checked. An empty
    // list leaves the file unsigned.
    for (const QByteArray& podpis : CzytajPodpisyPliku(plikPodpisu))
        podpisany = podpisany || SprawdzPodpis(tresc, podpis, PunktyKoncowe().KluczPublicznyAktualizacji);
    if (!podpisany) {
        log(QStringLiteral("ERROR: ") + url + QStringLiteral(": ") +
            (blad.isEmpty() ? QStringLiteral("bad signature") : blad));
        return niepowodzenie(TekstZleDane);
    }
    const bool program = PlikProgramu(nazwa);
    // Applies even to a correctly signed file: a line without ".exe" must not deliver something
    // that can be run. The reverse is not tested.
    if (!program && PoczatekProgramu(poczatek)) {
        log(QStringLiteral("ERROR: ") + url + QStringLiteral(": a program for a data file"));
        return niepowodzenie(TekstZleDane);
    }

    QString kopia;
    // The old file is copied before anything touches it; if the copy fails, the download is given
    // up and the old file stays in place.
    if (QFileInfo::exists(cel)) {
        try {
            kopia = KopiaZapasowaPliku(cel);
        } catch (const QmvError& e) {
            return niepowodzenie(e.message());
        }
        if (kopia.isEmpty())
            return niepowodzenie(QStringLiteral("Nie udało się wykonać kopii zapasowej pliku ") + cel + CRLF +
                                 QStringLiteral("Aktualizacja przerwana!"));
    }
    // QTemporaryFile creates its file for the owner alone, so the rights are set here: those of
    // the replaced file, or read for everyone and write for the owner. Run bits then follow the
    // name alone, and a data file loses any it had.
    QFileDevice::Permissions prawa = QFileInfo::exists(cel)
                                         ? QFile::permissions(cel)
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ReadOther;
    const auto uruchamianie = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ExeUser;
    if (program)
        prawa |= uruchamianie;
    else
        prawa &= ~uruchamianie;
    tymczasowy.setPermissions(prawa);
    tymczasowy.close();
    // std::rename replaces an existing target, which QFile::rename refuses to do. Other programs
    // see either the old file or the complete new one.
    if (std::rename(QFile::encodeName(tymczasowy.fileName()).constData(), QFile::encodeName(cel).constData()) != 0)
        return niepowodzenie(QStringLiteral("Nie udało się zapisać pliku ") + cel);
    // The object still remembers the temporary name, which now belongs to no file, so its
    // destructor must not try to remove it.
    tymczasowy.setAutoRemove(false);

    QString tekst = QStringLiteral("Pobrałem plik ") + Format("OK: %s, %.3f kB", {cel, double(rozmiar) / 1000.0}) + CRLF +
                    QStringLiteral("Uruchom program ponownie, aby zobaczyć zmiany.");
    if (!kopia.isEmpty())
        tekst += CRLF + CRLF + QStringLiteral("W razie błędu masz na dysku kopię zapasową ") + QStringLiteral("w pliku ") + kopia;
    ShowInformation(tekst);
    Tag = TagOdebrany;

    // The file is already in place, so a failed registration is only logged and the download still
    // counts as a success. The restart message comes after the registration and is skipped when
    // that raises.
    if (program) {
        try {
            ZarejestrujUruchomienieRaz(Katalog, nazwa);
            ShowInformation(cel + CRLF + QStringLiteral("Ten plik EXE zostanie zaktualizowany przy ") +
                            QStringLiteral("następnym uruchomieniu systemu.") + CRLF +
                            QStringLiteral("Zamknij wszystkie programy, zakończ pracę komputera ") +
                            QStringLiteral("i uruchom go jeszcze raz!"));
        } catch (const QmvError& e) {
            qCWarning(lcKonserwacja) << "run-once registration:" << e.message();
        }
    }
    return true;
}

// Either source may be missing or damaged and then counts as 0, so the other still holds: 14 in
// the file and 17 in the store give 17, and with the store unreadable 14.
uint64_t TAktualizacja::OstatniNumerIndeksu() const {
    uint64_t numer = 0;
    QFile plik(Katalog + PlikPodpisuIndeksu);
    if (plik.exists()) {
        // Never waits on a pipe or a device at the name: only a regular file is read.
        if (!qmvfs::openRegularFile(plik, Katalog + PlikPodpisuIndeksu)) {
            qCWarning(lcKonserwacja) << "cannot read" << plik.fileName();
        } else if (const std::optional<TPodpisIndeksu> p = CzytajPodpisIndeksu(plik.read(LimitPodpisu))) {
            numer = p->numer;
        } else {
            qCWarning(lcKonserwacja) << "the kept index signature is damaged:" << plik.fileName();
        }
    }
    const QString zapisany = ReadRegValue(HKCU, RejestrAktualizacji(), WartoscNumeruIndeksu, QString());
    if (!zapisany.isEmpty()) {
        const std::optional<uint64_t> n = CzytajNumer(zapisany.toLatin1());
        if (n)
            numer = std::max(numer, *n);
        else
            qCWarning(lcKonserwacja) << "the index serial in the settings store is damaged:" << zapisany;
    }
    return numer;
}

uint64_t TAktualizacja::NajnizszyNumerIndeksu() const {
    // With 12 accepted last and a build serial of 15 the result is 15, so even a fresh
    // installation refuses an index older than its own release.
    return std::max(OstatniNumerIndeksu(), PunktyKoncowe().NumerWydania);
}

// An error in one file does not stop the rest. Closing ends the loop, yet files already saved
// still give mrOK; an empty choice gives mrCancel.
int TAktualizacja::PobierzWybrane(const std::vector<TPozycjaIndeksu>& wybrane) {
    int udane = 0;
    for (const TPozycjaIndeksu& p : wybrane) {
        if (m_zamykanie) break;
        try {
            if (PobierzPlik(p.nazwa, p.sciezka)) ++udane;
        } catch (const QmvError& e) {
            qCWarning(lcKonserwacja) << "update of" << p.nazwa << "failed:" << e.message();
        }
    }
    return udane > 0 ? mrOK : mrCancel;
}

}  // namespace konserwacja
