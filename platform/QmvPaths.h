#pragma once
// Folders of the system on Linux. Every folder is returned with a trailing "/".
//  - program folder: the executable's folder (QMV_PROGRAM_DIR overrides it, for tests);
//  - data folder: $XDG_DATA_HOME/QMV (QMV_DATA_DIR overrides it); never the program folder
//    of its own accord, so a build folder is never a data folder (the base's DefaultDataDir
//    takes the program folder only where the installer put the program and recorded it);
//  - the maker's fixed folder ("c:\qmv" of the installer): $XDG_DATA_HOME/QMV.
#include <QString>

namespace qmvpaths {

QString programDir();
// The running executable's own folder (links resolved; no override), before or after the
// application object exists.
QString executableDir();
QString dataDir();
QString makerDir();
// Whether QMV_DATA_DIR names the data folder (it then wins over everything).
bool dataDirOverridden();

// The user's documents and desktop folders (the XDG user folders).
QString documentsDir();
QString desktopDir();

// The folder that bare file names are taken from (the "current folder" of the routines that
// look for a file by its bare name and of the emergency copies). The process's own working
// folder is never changed. Until a folder is set: the documents folder when it exists, else
// the data folder.
QString currentDir();
// An empty folder goes back to the default; a relative one is taken from the current folder.
void setCurrentDir(const QString& dir);
// A relative path taken from the current folder; an absolute or empty path unchanged.
QString absoluteFromCurrent(const QString& path);

// The folder an XDG variable names, "" when it is unset, empty or relative (a relative value
// is ignored, as the XDG rules say: the default is used instead).
QString xdgFolder(const char* variable);
// $XDG_DATA_HOME (default ~/.local/share), $XDG_CONFIG_HOME (default ~/.config),
// $XDG_STATE_HOME (default ~/.local/state).
QString xdgDataHome();
QString xdgConfigHome();
QString xdgStateHome();

bool isDirWritable(const QString& dir);
// Adds a trailing "/" to a non-empty folder that lacks one.
QString withSlash(const QString& dir);

}  // namespace qmvpaths
