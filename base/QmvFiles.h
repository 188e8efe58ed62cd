#pragma once
// File and folder routines.
#include <QString>

#include "base/SysDate.h"

// Appends Line and a line break to a text file (Windows-1250), creating it when missing.
// False for an empty file name; raises EInOutError when the file cannot be written.
bool AppendLineToFile(const QString& fileName, const QString& line);
// The file's modification time; 0 when it is missing or anything fails.
TDateTime GetFileDate(const QString& fileName);
// The size in bytes; -1 when the file cannot be opened.
qint64 FileSizeByName(const QString& fileName);
