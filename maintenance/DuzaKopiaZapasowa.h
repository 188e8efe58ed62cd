#pragma once
// The big backup: one cabinet of the data files of all the maker's programs in the backup
// folder, its log "raport.txt", the clean-up of old big backups, the list of backups to
// restore from, and the restore.
//
// A restore never writes over a data file that a running program holds: the chosen file is
// extracted beside its data file and takes its place at the next start of a program
// (DokonczOdtwarzanie), when no list is read yet; the data file as it was then is kept as
// "Kopia " + its name.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "base/SysDate.h"
#include "controls/QmvPickDialog.h"

namespace konserwacja {

class TCABFile;

// Settings section "-": the last big backup.
inline const QString SekcjaOstatniejKopii = QStringLiteral("-");
inline const QString WartoscKopiaZapasowa = QStringLiteral("Kopia zapasowa");
inline const QString WartoscDataKopii = QStringLiteral("Kopia zapasowa - data");
// The day of the first start of a program (the big backups count from it until one is made).
inline const QString WartoscPierwszeUruchomienie = QStringLiteral("Pierwsze uruchomienie");
// The log of the big backups (beside the program, else in the data folder).
inline const QString PlikRaportuKopii = QStringLiteral("raport.txt");
// The masks of big backups, in the order the restore list shows them.
inline const QStringList MaskiDuzychKopii = {QStringLiteral("qmvKopia*.cab"), QStringLiteral(" qmvKopia*.cab"),
                                              QStringLiteral("_qmvKopia*.cab")};
// The mask the clean-up removes old backups by (never the backups around one file).
inline const QString MaskaStarychKopii = QStringLiteral("qmvKopia*.cab");

// The name of a big backup: "qmvKopiaZapasowa_" + stamp + ".cab" for a program's backup,
// else "_qmvKopiaZap_" + the file name of plik + "_" + stamp + ".cab"; the stamp is
// yyyymmdd_hhnnss of the moment.
QString NazwaDuzejKopii(const QString& nazwa, const QString& plik, TDateTime chwila);

// Writes a big backup: the file plik (when given), then, for a program's backup (nazwa not
// empty) or without plik, the data file of every kind as the locator finds it (the reference
// kinds only with wszystkie). pytaj asks first, komunikaty tells the outcome, usunStare cleans
// up old backups afterwards. True when the cabinet was written.
bool DuzaKopiaZapasowa(const QString& nazwa, const QString& plik, bool pytaj, bool komunikaty, bool usunStare,
                       bool wszystkie);
// At a program's start: with big backups on and the last one (or, before any, the first
// start) at least "Duże kopie co dni" days ago, a program backup is made without questions;
// only a failure is reported. True when a backup was written.
bool PlanowanaDuzaKopia(const QString& nazwa);
// The path of the last big backup written in this run; empty when none.
QString OstatniaDuzaKopia();
// The random number 0..99 put before ".cab" when a backup's name is taken (tests set their
// own); empty: a generator seeded from the clock.
void UstawLosowanie(std::function<int()> losuj);

// Removes the big backups of the folder (MaskaStarychKopii) at least the set number of days
// old, except the one named, asking first unless removal is automatic.
void UsunStareDuzeKopie(const QString& folder, const QString& oprocz);

// A line of the restore list with the backup it stands for.
struct TKopiaNaLiscie {
    QString sciezka;
    QString linia;
};
// The label above the restore list.
QString NaglowekListyKopii(const QString& folder);
// The big backups of the folder by the three masks, one mini-HTML line each.
std::vector<TKopiaNaLiscie> ListaKopii(const QString& folder);
// The pick-list lines of a listed cabinet, one per file: its name, date and size, and the
// link "Odtwórz...".
TqmvPickItems LinieOdtwarzania(const TCABFile& cab);

// The restore from a big backup: the question, a fresh backup of the data first, the list of
// the cabinet's files to pick one from, and the chosen file extracted beside its data file
// to take its place at the next start. True when a file waits to be restored.
bool OdtworzZKopii(const QString& kabina);
// Where a file of a backup goes back to: the data file of the kind of that name. Empty when
// the name is no data file of the programs.
QString CelOdtwarzania(const QString& nazwaWKopii);
// The file a restored data file waits in until the next start: its name + ".odtworzenie" (a
// long name shortened so the whole fits).
QString PlikOczekujacy(const QString& cel);
// The restores that wait (data file -> waiting file).
std::vector<std::pair<QString, QString>> OczekujaceOdtworzenia();
// At start-up, before any list is read: every waiting file takes the place of its data file,
// which is kept as "Kopia " + its name first; the user is told what was restored.
void DokonczOdtwarzanie();

}  // namespace konserwacja
