#pragma once
// The cost meter's data: its item classes and the lists it keeps in the data folder. The
// lists are read once at start and written whole by ZapiszWszystko.
#include <QString>
#include <memory>

#include "base/QmvList.h"

// The tariffs (TTaryfaInternetowa), in the user's order.
extern std::unique_ptr<tQmvList> ListaTaryf;
// Where the tariff list is saved: the default name until the locator settles on a path.
extern QString SciezkaTaryf;

// Registers the unit's item classes under their class ids. Runs once.
void RegisterDmKosztomatTypes();
// The unit's start: registers the classes and reads the lists.
void OtworzDaneKosztomierza();
// Frees the lists and puts the paths back to their default names.
void ZamknijDaneKosztomierza();
// Writes every list that exists; a list that cannot be written is told and the others are
// still written.
void ZapiszWszystko();
