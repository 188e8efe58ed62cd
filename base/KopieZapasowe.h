#pragma once
// Small rotating copies and emergency copies of data files, the backup settings (section
// "Kopie zapasowe", shared by both programs) and the backup folder.
//
// The backup folder is never made the process's working folder: FolderKopiiZapasowych
// records it as qmvpaths::currentDir(), where bare file names are looked for. Emergency copies
// go to the data folder.
#include <QString>

#include "base/SysDate.h"

struct TUstawieniaKopii {
    bool WykonujDuzeKopie = true;
    bool KasujDuzeKopieAutomatycznie = false;
    bool KasujDuzeKopieZapytaj = true;
    int DuzeKopieCoDni = 14;
    int KasujDuzeKopiePoDniach = 21;
    QString SciezkaKopiiZapasowych;
    bool WykonujMaleKopie = true;
    bool KasujMaleKopieAutomatycznie = false;
    int KasujMaleKopiePoDniach = 21;
};

// The settings in memory for the program's lifetime; written by WczytajUstawieniaKopii and
// the backup options window.
extern TUstawieniaKopii UstawieniaKopii;

inline const QString SekcjaKopii = QStringLiteral("Kopie zapasowe");

// Reads the nine settings (at start-up, before any list is read). A flag missing from an
// existing section reads as false.
void WczytajUstawieniaKopii();
// Writes the nine settings (at shut-down and from the backup options).
void ZapiszUstawieniaKopii();
// The default backup folder: the data folder's "Kopie zapasowe".
QString DomyslnyFolderKopii();
// The backup folder, with a trailing "/": the folder of the settings when it exists, else the
// default one (made when missing), else the documents folder, else the program's folder. It
// becomes the current folder. Its one stored value is "Ścieżka kopii zapasowych" of section
// "Kopie zapasowe".
QString FolderKopiiZapasowych();

// The name of the small copy of a file made on a date: its folder + "Kopia " + the year's last
// two digits + the week index (day div 7 + month * 7) + " " + its name (a long name
// shortened so the whole fits in the folder).
QString NazwaMalejKopii(const QString& plik, TDateTime date);
// Makes the small copy of Plik: the file as it was at the first save of the week. A copy of
// this week's name that exists is left alone, unless przenies moves the file over it.
// porzadki removes old small copies afterwards. True when this week's copy exists.
bool MalaKopiaZapasowa(const QString& plik, bool przenies, bool porzadki);
// Makes the emergency copy of an unreadable file in the data folder:
// "_akz_yymmdd_hhnnss_" + a random number 0..78 + the file's name + ".akz" (a long name
// shortened so the whole fits). True when the copy exists; kopia (when given) receives its
// path.
bool AwaryjnaKopiaZapasowa(const QString& plik, QString* kopia = nullptr);
// The system's box with OK and Cancel (no countdown), captioned with the application's
// title; true on OK.
bool PytajOkAnuluj(const QString& tekst);
// The same box with OK alone, for a report that asks nothing.
void PokazKomunikat(const QString& tekst);
// "TAK" or "NIE".
QString TakNie(bool b);
// True for "tak", "1", "yes", "ok", "true" and "prawda" in any letter case.
bool JestTak(const QString& s);
