#pragma once
// Folders of the system on Linux. Every folder is returned with a trailing "/".
//  - program folder: the executable's folder (QMV_PROGRAM_DIR overrides it, for tests);
//  - data folder: the program folder when writable, else $XDG_DATA_HOME/QMV
//    (QMV_DATA_DIR overrides both);
//  - the maker's fixed folder ("c:\qmv" of the installer): $XDG_DATA_HOME/QMV.
#include <QString>

namespace qmvpaths {

QString programDir();
QString dataDir();
QString makerDir();
// Where logs meant for the program folder go: the program folder when writable, else the
// data folder.
QString logDir();

// $XDG_DATA_HOME (default ~/.local/share), $XDG_CONFIG_HOME (default ~/.config).
QString xdgDataHome();
QString xdgConfigHome();

bool isDirWritable(const QString& dir);
// Adds a trailing "/" to a non-empty folder that lacks one.
QString withSlash(const QString& dir);

}  // namespace qmvpaths
