#pragma once
// The "Terminarz" box of the report page: today's tasks from the planner's entries file. The
// cost meter only reads that file (the planner keeps it): never offers to make it, never
// writes it, and reads it again when it has changed.
#include <QString>

#include "base/QmvList.h"
#include "base/SysDate.h"
#include "scheduler/Terminarz_dm.h"

namespace kosztomierz {

// Reads the planner's entries for reading only, when the file changed since the last read
// (or was never read). A missing file leaves no entries; a damaged one keeps what was read
// before and gives its reason (also logged); empty when all went well.
QString CzytajTerminarz();

// Appends to Lines the mini-HTML line of each entry of a day that the day filter lets
// through, in the filter's order, with the entry as the line's object; gives their number.
int ListaZadanDnia(TStringList& Lines, const zapamietak::TFiltrWpisow& filtr);
// What the box lists: the day's tasks and payments not done, of every importance and urgency.
zapamietak::TFiltrWpisow FiltrZadanDnia(TDateTime Data);

// The text of the box: today's tasks and payments not done, or the text that there are none.
QString ZadaniaNaDzis();

}  // namespace kosztomierz
