#pragma once
// The documents' part of a program's start-up: their class ids and their data units (the
// document lists, the bank, tax-office and postal-code directories and the templates), for
// TQmvProgram::registrations and TQmvProgram::dataUnits.
#include <QString>
#include <functional>
#include <vector>

#include "base/DsystemStartup.h"

namespace dokumenty {

// Registers every class of the documents' units. Runs once.
void RegisterDokumentyTypes();
// The data units in start-up order: Qmv_dm, DefBanki, DefUrzedySkarbowe, defKody,
// qmv_dm_formularzeHtm; each loads its lists at start and frees them at the end. splashText
// shows their texts on the splash window.
std::vector<TStartupUnit> JednostkiDokumentow(const std::function<void(const QString&)>& splashText);

}  // namespace dokumenty
