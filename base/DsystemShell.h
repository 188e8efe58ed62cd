#pragma once
// Shell, clipboard, file and shortcut routines of the base unit: opening web and mail
// addresses, the program and data folders, the LZ expander's copy and the "Kopia " copy of a
// file, replacing a file, the clipboard, a busy wait, a plain e-mail check, and the check of
// the program's shortcuts on the Desktop and in the applications menu.
//
// Folders are texts that end with "/".
#include <QString>
#include <cstdint>

#include "base/QmvError.h"

// Opens a web, ftp or mail address with the desktop. "http://" is put in front of an address
// without a scheme (a bare host name); addresses of any scheme but http, https, ftp and
// mailto are refused. True when the desktop took it.
bool OtworzAdres(const QString& adres);

// The program file's full path (the running executable unless set, for tests).
QString ProgramFilePath();
void SetProgramFilePath(const QString& path);

// The folder of the program file, as it is (never lower-cased).
QString KatalogProgramu();
// The default data folder: the documents folder for a program run from the Desktop, else the
// data folder (the same rule as DefaultDataDir).
QString KatalogDanych();
// Appends "/" unless the path ends with one; an empty path stays empty.
void DodajBackslash(QString& path);

// Copies source to destination through the LZ expander: a file compressed by the Microsoft
// compression tool is expanded, any other copied. The bytes written, or a negative code: -7
// when a path is empty, minus the system error code when a file cannot be opened or
// created, the expander's code when the copy fails.
int64_t RozpakujLZ(const QString& zrodlo, const QString& cel);
// Makes the copy "Kopia " + name beside the file (a long name shortened so the whole fits)
// and returns its path. Empty when the file does not exist or an old copy cannot be deleted;
// raises "Błąd biblioteki LZ %d" when the copy fails (an empty file copied whole is no
// failure).
QString KopiaZapasowaPliku(const QString& plik);
// Puts source in the place of destination in one step: the destination is never lost. False
// when the source is missing or the replacement fails (the destination is then unchanged).
bool ZamienPlik(const QString& zrodlo, const QString& cel);

// Puts the text on the clipboard.
bool DoSchowka(const QString& tekst);
// Blocks for that many seconds (no message processing), on the clock of QmvClock.h; 24 hours
// or more (or a negative time) waits 1 ms.
void Czekaj(double sekundy);

// The free-mail domain whose addresses PoprawnyEmail refuses.
inline const QString OdrzucanaDomenaEmail = QStringLiteral("@darmowa.example.pl");
// True when the text looks like an e-mail address.
bool PoprawnyEmail(const QString& adres);

// Special folders of the shortcut component.
enum class TShellFolder : uint8_t {
    sfNone,
    sfDesktop,
    sfFavorites,
    sfFonts,
    sfPersonal,
    sfPrograms,
    sfRecent,
    sfSendTo,
    sfStartMenu,
    sfStartup,
    sfTemplates,
};
// The folder's path with a trailing "/": Desktop and documents from the XDG user folders,
// the applications menu folder for the programs and the start menu, the autostart folder,
// the fonts and templates folders. Empty for sfNone and for the folders Linux has not
// (favourites, recent documents, send-to).
QString ShellFolderPath(TShellFolder folder);
// The path of a shortcut file named name in folder (sfNone: name as it is): the file-name
// part of name in the folder, with the link extension (".desktop"; ".lnk" becomes it, an
// extension already there in any letter case stays). Empty when no name is left.
QString ShellLinkFileName(TShellFolder folder, const QString& name);

// The error of the shortcut component; its text is in the language last chosen for it.
QMV_DECLARE_ERROR(EPBShellLink, QmvError);

// The register of the shortcuts last checked: one value per product name.
inline const QString LnkRegKey = QStringLiteral("Software\\Qmv\\Lnk");
// Checks the program's shortcuts on the Desktop (not for the uninstaller) and in the
// applications menu (run at start-up with "/pierwszyraz").
void SprawdzSkrotyProgramu();
// Checks one shortcut: offers to create a missing one and to repair one that points to
// another file, then records its path under LnkRegKey. A failing save raises EPBShellLink.
void SprawdzSkrot(TShellFolder folder, const QString& nazwaSkrotu, const QString& nazwaProduktu);
// The file name of a program's shortcut: the product name (folder separators made "-") with
// the link extension.
QString NazwaSkrotuProgramu(const QString& nazwaProduktu);
// The icon of a program's shortcut: an image of the program's name beside it (".png",
// ".svg"), else the desktop's icon for programs.
QString IkonaSkrotu(const QString& program);
// Writes the shortcut of that name in the folder, pointing at the program (its path quoted
// in Exec), with its icon, described by the product name; returns the shortcut's path, empty when it
// cannot be written.
QString ZapiszSkrotProgramu(TShellFolder folder, const QString& nazwaProduktu, const QString& program);

// ---- autostart ----------------------------------------------------------------------------

// The key of the Run values.
inline const QString KluczAutostartu = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// The autostart of one program: its Run value and its desktop autostart entry.
struct TAutostart {
    QString program;      // the entry's file name: $XDG_CONFIG_HOME/autostart/<program>.desktop
    QString nazwa;        // the entry's Name
    QString wartoscRun;   // the Run value under KluczAutostartu
};

// The Run value: the program's path and " /auto" when on, the empty text when off (the value
// stays). The desktop's autostart entry follows it: written (the path quoted in its Exec
// line) when on, removed when off. A failure is silent.
void UstawAutostart(const TAutostart& autostart, bool wlacz, const QString& sciezkaProgramu);
// $XDG_CONFIG_HOME/autostart/<program>.desktop
QString PlikAutostartu(const TAutostart& autostart);
// The Exec line of an autostart entry, before the string escapes of the entry file: the
// program's path always quoted, then "/auto".
QString ExecAutostartu(const QString& sciezkaProgramu);
