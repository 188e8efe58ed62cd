#pragma once
// The cost meter's data: its item classes and the six lists it keeps in the data folder
// (connection reports, dial-up entries, mail accounts, internet applications, settings,
// tariffs), the totals of today, the last 7 days and this month, and the summary text. The
// lists are read once at start, live until the end of the program and are written whole by
// ZapiszWszystko.
#include <QString>
#include <functional>
#include <memory>

#include "base/QmvList.h"
#include "base/SysDate.h"
#include "costmeter/DialupItems.h"

namespace kosztomierz {

// The lists, each owning its items, in the order they are read and written. Made and freed
// by InicjujDaneKosztomierza, OtworzDaneKosztomierza and ZamknijDaneKosztomierza; their items
// are changed by the cost meter's windows and AktualizujRaport/UsunRaport.
extern std::unique_ptr<tQmvList> ListaRaportow;        // TRaportItem
extern std::unique_ptr<tQmvList> ListaDialup;          // TDialupItem
extern std::unique_ptr<tQmvList> ListaKontPocztowych;  // TKontoPocztowe
extern std::unique_ptr<tQmvList> ListaAplikacji;       // TAplikacjaInternetowa
extern std::unique_ptr<tQmvList> ListaUstawien;        // TUstawieniaKosztomierza
// The tariffs (TTaryfaInternetowa), in the user's order.
extern std::unique_ptr<tQmvList> ListaTaryf;

// Where each list is saved: the default name of its kind until the locator settles on a path.
// Written by InicjujDaneKosztomierza, OtworzDaneKosztomierza and ZamknijDaneKosztomierza.
extern QString SciezkaRaportow;
extern QString SciezkaDialup;
extern QString SciezkaKontPocztowych;
extern QString SciezkaAplikacji;
extern QString SciezkaUstawien;
extern QString SciezkaTaryf;

// Totals of today, of the last 7 days (today and the 6 days before) and of this month up to
// today; written by Podsumowanie (and zeroed by ZamknijDaneKosztomierza), zero until it first
// runs.
extern TStatystykaOkresu StatystykaDzisiaj;
extern TStatystykaOkresu StatystykaTydzien;
extern TStatystykaOkresu StatystykaMiesiac;

// Registers the unit's item classes under their class ids. Runs once.
void RegisterDmKosztomatTypes();
// The unit's start: registers the classes and reads the six lists, telling each step to
// splashText (the status line of the splash window; the last text is the one shown while the
// program gets ready). A list whose file is missing is offered to be created empty; a file
// that cannot be read is told and left alone, and the other lists are read all the same.
void InicjujDaneKosztomierza(const std::function<void(const QString&)>& splashText = {});
// Registers the classes and reads the tariff list alone.
void OtworzDaneKosztomierza();
// Frees the lists, puts the paths back to their default names and zeroes the totals.
void ZamknijDaneKosztomierza();
// Writes every list that exists, each whole through the safe save; a list that cannot be
// written is told and the others are still written. A read-only data folder is told in one
// message naming the files it refused (the reports first); a save the user declined is not
// told again.
void ZapiszWszystko();

// The settings record: the first one of ListaUstawien; a new record with the defaults is put
// first when the list holds none. Raises "454UTAR2" when the list does not exist.
TUstawieniaKosztomierza* Ustawienia();
// The first dial-up item whose name, or name as shown, is exactly Nazwa; nullptr when none is.
TDialupItem* ZnajdzDialupItem(const QString& Nazwa);
// Brings the report of the item's connection in progress up to date with a priced update of
// the watched entry Entry: made and appended to ListaRaportow at the first update, updated in
// place by every later one. Bytes beyond 32 bits are kept as the largest a report holds.
TRaportItem* AktualizujRaport(TDialupItem* Item, const TqmvRasEntry& Entry, const TKosztPolaczenia& Koszt,
                              int64_t Odebrano, int64_t Wyslano);
// One priced update of the item's running connection (the watched entry Entry) by Taryfa: the
// whole connection priced from its start (going on from the item's pricing of the update
// before), the packages, the booking into the current bill and the report. Gives the priced
// state.
TKosztPolaczenia ZaksiegujPolaczenie(TDialupItem* Item, const TTaryfaInternetowa& Taryfa, const TqmvRasEntry& Entry,
                                     int64_t Odebrano, int64_t Wyslano);
// Takes a report out of the reports list. It is freed unless a running connection still
// updates it; such a report is kept out of the list until the lists are closed.
void UsunRaport(TRaportItem* Raport);

// The item's connection has ended: the next one opens a new report and books from zero.
void ZakonczPolaczenie(TDialupItem* Item);

// The totals of the reports whose Start falls on a day from Od to Do (both included).
TStatystykaOkresu StatystykaOkresu(TDateTime Od, TDateTime Do);
// Refreshes the three period totals and gives the summary text (mini-HTML).
QString Podsumowanie();

// The counts of the texts in their Polish number forms: "połączenie" / "połączenia" /
// "połączeń" for n, and "1 impuls", "2 impulsy", "5 impulsów".
QString SlowoPolaczen(int64_t n);
QString LiczbaImpulsow(int64_t n);

}  // namespace kosztomierz
