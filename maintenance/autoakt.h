#pragma once
// Updating a program over HTTPS: the index "a.qmv" of the update server lists the files
// offered to each program; the chosen ones are downloaded into the data folder, each checked
// against the maker's detached signature (the file's server path + ".sig") before anything
// uses it, the replaced file kept as "Kopia " + name. A downloaded program file is started
// once at the next login. Everything runs in the caller's thread; a pump keeps the window
// painted while a transfer waits, and closing only sets a flag that ends the transfer.
//
// What the maker signs (Ed25519; scripts/podpisz-aktualizacje.py makes these):
//   the index   "qmv-aktualizacja-indeks\n" serial "\n" sha256 "\n"
//   a file      "qmv-aktualizacja-plik\n" serial "\n" local name "\n" server path "\n" sha256 "\n"
// with the serial in decimal digits, the name and path as the index line gives them (UTF-8)
// and sha256 the 64 lower-case hex digits of the bytes' SHA-256. A file carries the serial of
// the index it was released with, so it is good only for the line that asked for it in that
// very index, and an index only with its serial. The signature files are text: the index's
// holds the serial on its first line and the signature (base64) on the second; a file's holds
// one signature (base64) a line, one for each local name it is offered under. An index whose
// serial is below the highest of: the last one accepted (kept in its signature file beside
// it in the data folder and in the settings store) and the build's own release serial, is
// refused.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/SysDate.h"
#include "maintenance/KlientSieci.h"

namespace konserwacja {

inline const QString PlikIndeksu = QStringLiteral("a.qmv");
inline const QString PlikRaportuAktualizacji = QStringLiteral("aa.rap");
inline const QString RozszerzeniePodpisu = QStringLiteral(".sig");
inline const QString PlikPodpisuIndeksu = QStringLiteral("a.qmv.sig");
inline const QString WartoscOstatniejAktualizacji = QStringLiteral("Ostatnia aktualizacja");
// The serial of the last index accepted, in decimal (section SekcjaAutoRejestracji).
inline const QString WartoscNumeruIndeksu = QStringLiteral("Numer indeksu");
inline const QString KluczRunOnce = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
inline const QString SekcjaAutoRejestracji = QStringLiteral("AutoRejestracja");

// Caps of what the server may send.
inline constexpr int64_t LimitIndeksu = 1 << 20;
inline constexpr int64_t LimitPliku = int64_t(256) << 20;
inline constexpr int64_t LimitPodpisu = 1024;

// One file offered by the index.
struct TPozycjaIndeksu {
    QString nazwa;    // the local name in the data folder
    QString wersja;
    QString opis;
    QString sciezka;  // on the server, relative to the base address
};

struct TIndeksAktualizacji {
    QString informacja;        // the news, line breaks decoded
    QString infoAktualizacji;  // "<info>"; empty when none
    std::vector<TPozycjaIndeksu> pliki;
};

// The news text's line breaks, replaced in this order: three blanks become two, two blanks a
// line break, a doubled line break one.
QString DekodujInformacje(const QString& tekst);
// A local name that lands in the data folder itself and is none of the wizard's own files.
bool NazwaLokalnaDozwolona(const QString& nazwa);
// Reads the index bytes for a program; raises the texts to show for a bad index or one
// without files for it.
TIndeksAktualizacji CzytajIndeks(const QByteArray& bajty, const QString& program);
// The list item of an offered file: new or already downloaded with its date (date 0:
// unknown), then its name, version and description.
QString TekstPozycji(const TPozycjaIndeksu& plik, TDateTime data, int ostatniaAktualizacja);
// The program's name as the user reads it ("Zapamiętak"). The name the wizard is given is
// the key of the program's settings and of its section in the index, written without Polish
// letters ("Zapamietak"); a name of no known program is shown as it is.
QString NazwaProgramuDoPokazania(const QString& program);
// The last-update text of the first page.
QString TekstOstatniejAktualizacji(int dzien, TDateTime teraz);
// The server path with blanks, non-ASCII and control bytes percent-encoded.
QString AdresPliku(const QString& baza, const QString& sciezka);
// The index line marks a program file by its local name ending with ".exe" (any case);
// only such a file gets run bits and a run-once entry.
bool PlikProgramu(const QString& nazwa);
// Bytes that start like a program (ELF or "#!"): refused for a line that is no program.
bool PoczatekProgramu(const QByteArray& poczatek);

// The bytes the maker signs; sha256 is the raw 32-byte digest.
QByteArray TrescPodpisuIndeksu(uint64_t numer, const QByteArray& sha256);
QByteArray TrescPodpisuPliku(uint64_t numer, const QString& nazwa, const QString& sciezka, const QByteArray& sha256);
// The index's signature file: its serial and signature; none when it is not in that form.
struct TPodpisIndeksu {
    uint64_t numer = 0;
    QByteArray podpis;  // 64 bytes
};
std::optional<TPodpisIndeksu> CzytajPodpisIndeksu(const QByteArray& bajty);
// A file's signature file: its signatures (64 bytes each); empty when it is not in that form.
std::vector<QByteArray> CzytajPodpisyPliku(const QByteArray& bajty);
// The run-once value: folder + name + " -o " + folder, each path quoted when it holds a
// blank.
QString WartoscRunOnce(const QString& katalog, const QString& nazwa);
// Registers a program file to start once at the next login: the run-once value and an
// autostart entry that the started program removes (UsunUruchomienieRaz).
void ZarejestrujUruchomienieRaz(const QString& katalog, const QString& nazwa);
// The autostart entry's path for a local name.
QString PlikUruchomieniaRaz(const QString& nazwa);
// Called by a program at its start: removes its own run-once value and autostart entry.
void UsunUruchomienieRaz(const QString& sciezkaProgramu);

// The big backup made before the download: by default the backup unit's routine with the
// running program's product name and file; none: the backup counts as failed.
void UstawDuzaKopiePrzedAktualizacja(std::function<bool()> kopia);
// Makes that backup; true when it was made.
bool DuzaKopiaPrzedAktualizacja();

// One run of the update.
class TAktualizacja {
public:
    explicit TAktualizacja(QString program);

    QString Program;
    QString Katalog;  // the data folder, ending with "/"
    QString Baza;     // the server's base address
    TProxy Proxy;

    // What the window shows: the lines of the requests, the file and its address, progress.
    std::function<void(const QString&)> OnHttp;
    std::function<void(const QString&)> OnGet;
    std::function<void(const QString& url, const QString& cel)> OnPlik;
    std::function<void(int64_t otrzymano, int64_t dlugosc)> OnPostep;
    std::function<void()> Pompa;
    // The slowest any transfer may go.
    TMinimalnaPredkosc Predkosc;

    // Mark of the running download: 0 at the start, the bytes received while it runs, then
    // one of the end marks.
    static constexpr int TagOdebrany = -555;
    static constexpr int TagZamkniety = -2000000000;
    static constexpr int TagBlad = -1;
    int64_t Tag = 0;

    // Close asked: the running transfer ends, no further file is fetched.
    void Zamknij();
    bool Zamykanie() const { return m_zamykanie; }

    // Fetches the index, checks and keeps it, and asks the date of every file. Raises the
    // text to show; the items come in index order.
    struct TPozycjaListy {
        TPozycjaIndeksu plik;
        TDateTime data = 0;
        QString tekst;
    };
    std::vector<TPozycjaListy> PobierzIndeks(TIndeksAktualizacji& indeks);
    // Downloads one file into the data folder; true when it was received, checked and saved.
    // It must be signed for the index accepted by this run, else for the last one accepted.
    bool PobierzPlik(const QString& nazwa, const QString& sciezka);
    // Downloads the chosen files in order; mrOK when at least one succeeded, else mrCancel.
    int PobierzWybrane(const std::vector<TPozycjaIndeksu>& wybrane);
    // The serial of the last index accepted (0: none): the higher of the data folder's
    // signature file and the settings store.
    uint64_t OstatniNumerIndeksu() const;
    // The lowest serial an index may have: that one or the build's own, the higher.
    uint64_t NajnizszyNumerIndeksu() const;

private:
    TZadanieHttp zadanie(const QString& url, const QString& agent) const;
    // The signature file of url; on failure blad gets the log's text and, when the transfer
    // itself failed, przyczyna the user's.
    QByteArray pobierzPodpis(const QString& url, QString& blad, QString& przyczyna);
    void log(const QString& linia) const;
    bool m_zamykanie = false;
    uint64_t m_numerIndeksu = 0;  // of the index accepted by this run
};

}  // namespace konserwacja
