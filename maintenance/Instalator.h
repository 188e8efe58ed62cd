#pragma once
// What the installer wizard computes: the maker's programs found in a source folder and the
// state of each against a copy already on disk, the list of files to copy, the copy itself
// (each file through a temporary file and a rename) and what is registered once every file
// is in place (install dates, the uninstall entry, shortcuts, the fonts' folder).
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "base/NazwaAplikacji.h"
#include "base/SysDate.h"

namespace konserwacja {

// The state of a program against the copy on disk.
enum TStanProgramu { stanNowy = 0, stanInnaWersja = 1, stanTaSama = 2 };

inline const QString KluczDeinstalacji =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
inline const QString KluczDeinstalacjiQmv = KluczDeinstalacji + QStringLiteral("\\QMV");
// The folders the installer installed to (value name: the folder; value: the day).
inline const QString KluczInstalacjiQmv = KluczDeinstalacjiQmv + QStringLiteral("\\Instalacje");
inline const QString KluczDeinstalacjiSprzatatora = KluczDeinstalacji + QStringLiteral("\\Sprzatator");
inline const QString NazwaDeinstalacji = QStringLiteral("QMV - Usuwanie plików i programów");
// The settings section of the installer window (the target folder).
inline const QString SekcjaInstalatora = QStringLiteral("Instalator");

// "1 plik", "2 pliki", "5 plików": a count of files in its form.
QString LiczbaPlikow(qint64 n);
// "1 program", "2 programy", "5 programów".
QString LiczbaProgramow(qint64 n);
// A file of a build and no part of the programs: build scripts, sources, objects, hidden files.
bool PozostaloscKompilacji(const QString& nazwa);
// A program file: a regular file with the owner's execute bit.
bool JestPlikiemProgramu(const QString& path);
// Whether a program file is the maker's: non-empty Comments and a CompanyName holding "qmv".
bool ProgramProducenta(const TNazwaAplikacji& info);

struct TProgramDoInstalacji {
    QString sciezka;  // as on disk
    TNazwaAplikacji info;
    QString naDysku;  // the installed copy found, or empty
    TNazwaAplikacji infoNaDysku;
    int stan = stanNowy;
    QString linia;  // the mini-HTML line
    bool zaznaczony = false;
};

struct TPlikDoInstalacji {
    QString zrodlo;
    QString cel;
    qint64 rozmiar = 0;
    bool program = false;  // one of the maker's programs
    QString linia;
};

// What the copy reports while it runs.
struct TPostepKopiowania {
    int indeks = 0;  // from 1
    int ile = 0;
    const TPlikDoInstalacji* plik = nullptr;
    TNazwaAplikacji info;  // of the source
    qint64 skopiowane = 0;
    qint64 razem = 0;
};

struct TOpcjeKopiowania {
    bool skrotyNaPulpicie = true;
    bool skrotyWMenu = true;
    bool potwierdzajZastapienie = false;
};

struct TWynikKopiowania {
    bool udane = false;
    // The message that stopped the copy (shown by the caller).
    QString blad;
    int skopiowane = 0;
    // "- product, version  (size)" lines of the programs copied.
    QStringList raport;
};

// One file copied through a temporary file in the target's folder and a rename over the
// target: the target is never half-written and a running program file can be replaced. The
// copy keeps the source's permission bits and modification time. False with the system's
// message in blad.
bool KopiujPlik(const QString& zrodlo, const QString& cel, QString& blad);
// The write the copy uses (a test makes the disk full with it); nullptr: write(2).
using TZapisDoPliku = long (*)(int fd, const void* data, unsigned long size);
void UstawZapisDoPliku(TZapisDoPliku zapis);

class TInstalator {
public:
    TInstalator();

    // Folders end with "/". The source folder is searched for programs; the places are
    // searched (each, then its direct sub-folders) for copies already installed.
    QString KatalogZrodlowy;
    QString KatalogDocelowy;
    QString ProgramBiezacy;
    QStringList MiejscaInstalacji;

    std::vector<TProgramDoInstalacji> Programy;
    std::vector<TPlikDoInstalacji> Pliki;
    qint64 Razem = 0;

    // The maker's programs of the source folder, with their states and lines.
    void SzukajProgramow();
    // The installed copy of a program file: the first file of that name in the places or
    // their direct sub-folders that is not the file itself.
    QString ZnajdzZainstalowany(const QString& sciezka) const;
    // Checks each program whose state has its box checked, unchecks the others.
    void ZaznaczWedlugStanow(bool nowe, bool noweWersje, bool juzZainstalowane);
    int ZaznaczoneProgramy() const;
    // The files of the checked programs: each program file, then every file of its folder
    // (the modules the programs load among them).
    void ZbierzPliki();
    // Adds one file of the maker's (programs of another maker and build leftovers are
    // skipped) with its true size; false when it is skipped.
    bool DodajPlik(const QString& zrodlo);
    // "1 program, 3 pliki, <b>67,4 MB</b>": the programs and files to copy, in their forms.
    QString LiniaIle() const;

    // Copies every file in order, then (only when all are in place) registers: the install
    // date of each program file, the uninstall entry, the shortcuts, the fonts and their
    // folder. The first failure stops the copy and registers nothing.
    TWynikKopiowania Kopiuj(const TOpcjeKopiowania& opcje, const std::function<void(const TPostepKopiowania&)>& postep);

    // The line of a program.
    static QString LiniaProgramu(const TProgramDoInstalacji& p);
};

}  // namespace konserwacja
