#pragma once
// What the uninstaller computes: the maker's program files, their shortcuts, the small
// backup copies and the data files, all found through the registered paths
// ("Software\QMV\ścieżki"); the selections its buttons make; the summary and the deletion.
// Only files in the folders of registered paths (and shortcuts in the desktop and menu
// folders) can be deleted; a folder only when it is empty (the backups' folder and the data
// folder an uninstall of everything leaves). An uninstall of everything also takes the kept
// copies of lists a data folder refused, as the save ledger lists and removes them.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "base/SysDate.h"

namespace konserwacja {

struct TPozycjaSprzatania {
    QString sciezka;
    QString linia;
    qint64 rozmiar = -1;   // -1: the file is missing
    TDateTime data = 0;    // last write
    bool zarejestrowana = false;  // a data file registered by a program
    bool znanaNazwa = false;      // a data file under one of the maker's file names
    bool wczytany = true;         // a shortcut that loads
    bool zainstalowany = false;   // a program in a folder the installer installed to
    QString cel;                  // a shortcut's target; the list file of a kept copy
    bool zaznaczona = false;
};

using TListaSprzatania = std::vector<TPozycjaSprzatania>;

// The choice of the first page.
enum TWyborSprzatania { wywalWszystko, wywalNiektore, wywalZbedne };

// The pages with lists.
enum TStronaSprzatania { stronaProgramy = 1, stronaSkroty = 2, stronaKopie = 3, stronaBazy = 4 };

class TSprzatator {
public:
    TSprzatator();

    // The running program (never listed, removed only by the self-eraser).
    QString ProgramBiezacy;
    // Where shortcuts are searched: the desktop folder, then the applications menu folder.
    QStringList FolderySkrotow;
    // Receives "Wyszukuję skróty... " + folder while the shortcut search runs.
    std::function<void(const QString&)> SplashText;

    TListaSprzatania Programy, Skroty, Kopie, Bazy;
    // The kept copies an uninstall of everything takes (each checked, its line naming the file
    // it belongs to), and those a running program keeps, which stay.
    TListaSprzatania KopieAwaryjne;
    QStringList KopieUzywane;

    // The registered names: those of the local machine, or the current user's when the
    // local machine has none; a value from the local machine, else the current user.
    QStringList NazwyZarejestrowane() const;
    QString Zarejestrowana(const QString& name) const;

    // The folders the installer recorded as installs.
    QStringList FolderyInstalacji() const;
    // Programs in a folder of an install (ticked by the buttons), and programs only run from
    // elsewhere ("nie instalowany przez instalator", never ticked by a button).
    void SzukajProgramow();
    void SzukajSkrotow();
    void SzukajKopii();
    void SzukajBazDanych();
    // Fills KopieAwaryjne and KopieUzywane from the save ledger.
    void SzukajKopiiAwaryjnych();
    // Fills the list of a page.
    void Szukaj(int strona);

    TListaSprzatania& Lista(int strona);
    // "Zaznacz wszystkie": every line; of the programs only the installed ones; of the data
    // files only those registered or under the maker's file names.
    void ZaznaczWszystkie(int strona);
    // The page's second button: "Tylko instalowane dawniej niż tydzień", "Zbędne skróty",
    // "Tylko starsze niż tydzień", "Tylko nie używane" (unregistered files under the maker's
    // file names).
    void ZaznaczZbedne(int strona);
    // What the choice of the first page selects on arrival at a page.
    void Preselekcja(int strona, TWyborSprzatania wybor);

    // "<b>%d</b> plików, <b>%s</b>" of the checked lines whose files exist.
    static QString LiniaIle(const TListaSprzatania& lista);
    // The checked paths of programs, shortcuts, data files, backup copies and kept copies, in
    // that order.
    QStringList Podsumowanie() const;
    // The line of the summary for a path: a kept copy's own line, else the path.
    QString LiniaWPodsumowaniu(const QString& sciezka) const;
    // The kept copies among `sciezki`, each with the file it belongs to, one a line; then
    // the copies a running program keeps (they stay). "" when there are none of either.
    QString OpisKopiiAwaryjnych(const QStringList& sciezki) const;
    // "Kopie awaryjne, których używa działający program, zostają: %s." ("" when none).
    QString LiniaKopiiUzywanych() const;
    // "<b>Czy na pewno usunąć %d plików, %s</b>"
    static QString LiniaPodsumowania(const QStringList& sciezki);

    // Whether a path may be deleted: a file (not a folder) in the folder of a registered
    // path, or a shortcut in a shortcut folder.
    bool MoznaUsunac(const QString& sciezka) const;
    struct TWynikUsuwania {
        int pliki = 0;
        qint64 bajty = 0;
    };
    // Deletes each path that may be deleted, a kept copy through the save ledger (unless a
    // running program keeps it by then); failures and missing files only lower the count.
    TWynikUsuwania Usun(const QStringList& sciezki) const;
    // "Usunąłem łącznie %d plików, %s."
    static QString LiniaUsunietych(const TWynikUsuwania& w);
    // What the self-eraser takes from the running program's folder: the program, and the
    // programs' modules when no other program is left beside it.
    static QStringList PlikiSamousuwania(const QString& program);
    // What is left in a folder, `oprocz` aside (what goes anyway): the maker's files (its
    // programs, data files and their copies, fonts, modules, logs, a backups' folder that
    // holds anything) and the entries that are none of the maker's. A sub-folder that holds
    // none of the maker's files is one foreign entry; one that does is looked into.
    struct TPozostale {
        QStringList nasze, obce;
    };
    static TPozostale PozostalePliki(const QString& folder, const QStringList& oprocz);
    // Why a folder stays: "Folder %s zostaje, bo są w nim jeszcze pliki naszych programów:" and
    // those files, then "(oraz) pliki, które nie należą do naszych programów:" and those; ""
    // when nothing is left.
    static QString LiniaFolderuZostaje(const QString& folder, const TPozostale& pozostale);

    // The maker's data file names (and the "Kopia *.dat" copies).
    static bool ZnanaNazwaDanych(const QString& fileName);

    // What an uninstall of everything leaves of the installer's entries once the files are
    // gone: the install-day value under "Uninstall" of each of `programy` no longer on disk
    // (unless another of them of that name is left), then the "Uninstall" key when nothing
    // else is in it.
    static void ZapomnijProgramy(const QStringList& programy);
    // What an uninstall of everything leaves of the registered paths once the files are gone:
    // a value (of the local machine or the current user) that names one of `usuniete` no
    // longer on disk goes, then the key when nothing is left in it.
    static void ZapomnijSciezki(const QStringList& usuniete);
    // The programs' settings: the maker's key of the local machine and of the current user go,
    // but for the registered paths of files still on disk and the records of kept copies; then
    // the store's file when nothing else is in it.
    static void ZapomnijUstawienia();
    // The empty backups' folder ("Kopie zapasowe") of each folder goes; then each of
    // `dane` (the data folders) that is empty by then. A folder that holds anything stays.
    static void UsunPusteFoldery(const QStringList& foldery, const QStringList& dane);
    // What an uninstall of everything leaves of the kept copies once the chosen ones are gone:
    // the records of copies no longer there, the private folder and the records' key when
    // empty. The copies that stay keep their records.
    static void PorzadkujKopieAwaryjne();
};

}  // namespace konserwacja
