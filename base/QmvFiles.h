#pragma once
// File and folder routines: folder lists joined by ";", file sizes and dates that give -1 or
// 0 instead of raising, the shell's special folders by number, logs with a time stamp and
// file times.
//
// Folders come back with a trailing "/". A bare file name is taken from the current folder
// of qmvpaths::currentDir() (the process's own working folder is never used); a name found
// there comes back with that folder in front. Where an exact name is missing, a file whose
// name differs only in letter case is found (files made on Windows).
#include <QString>
#include <QStringList>
#include <cstdint>

#include "base/SysDate.h"

// How often a character occurs in a text.
int CountChar(QChar ch, const QString& s);
// The n-th field (from 1) of a text whose fields are separated by sep: the same routine as
// PoleRozdzielone.
QString GetField(QChar sep, int n, const QString& s);

// Clears the list, then adds the full path of every entry (files and folders, hidden ones
// too) matching the mask in each existing folder of the ";"-separated list, each folder's
// entries sorted by name. Returns the number added.
int ListFilesInPaths(QStringList& list, const QString& mask, const QString& pathList);
// The first existing file: the name itself (from the current folder when it is relative),
// then the name in each folder of the list in order, then, with searchSubFolders, in each
// direct sub-folder (sorted by name) of each existing folder of the list in order. Empty
// when there is none.
QString FindFileInPaths(const QString& fileName, const QString& pathList, bool searchSubFolders);

// Appends Line and a line break to a text file (Windows-1250), creating it when missing.
// False for an empty file name; raises EInOutError when the file cannot be written.
bool AppendLineToFile(const QString& fileName, const QString& line);
// Appends a line to a log meant for people: UTF-8, every line ending with LF (CR LF inside the
// text becomes LF). A name without a folder goes to the data folder, which is made when
// missing. Raises EInOutError when the log cannot be written.
void AppendLogLine(const QString& fileName, const QString& line);
// Appends "dd-mm-yyyy hh:mm:ss - " + msg through AppendLogLine.
void LogToFile(const QString& fileName, const QString& msg);
// The file's modification time; 0 when it is missing or anything fails.
TDateTime GetFileDate(const QString& fileName);
// A file time in milliseconds since 1970-01-01 UTC as a local date-time.
TDateTime FileTimeMsToDateTime(int64_t msSinceEpoch);
// The size in bytes; -1 when it is no file that could be read (missing, a folder, a pipe or a
// device, no read permission). Looked at by name, never opened.
qint64 FileSizeByName(const QString& fileName);

// Shell folders.
enum TSpecialFolder : uint8_t {
    sfBitBucket,
    sfControls,
    sfDesktop,
    sfDesktopDirectory,
    sfDrives,
    sfFonts,
    sfNetHood,
    sfNetwork,
    sfPersonal,
    sfPrinters,
    sfPrograms,
    sfRecent,
    sfSendTo,
    sfStartMenu,
    sfStartup,
    sfTemplates,
};
// The shell folder number of a member; any other value gives 17.
int SpecialFolderToCSIDL(int folder);
// The folder of a shell folder number, with a trailing "/": documents and desktop from the
// XDG user folders, fonts, programs and start menu, autostart and templates from their XDG
// places. A number without a folder on Linux gives the fallback, the home folder.
QString GetSpecialFolderPath(int csidl);
QString GetMyDocumentsDir();
QString GetDesktopDir();

// The system's date-time record.
struct TSystemTime {
    uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// One file time three ways (32 bytes): as the system gives it (100-ns units since 1601,
// UTC), as a date-time, and as a date-time record; no time-zone conversion.
struct TFileTimeInfo {
    uint64_t FileTime;
    TDateTime DateTime;
    TSystemTime SystemTime;
};
static_assert(sizeof(TFileTimeInfo) == 32);

void FillFileTimeInfo(uint64_t fileTime, TFileTimeInfo& info);
// which: 0 creation (birth time where the file system keeps it, else the status change
// time), 1 last access, 2 last write. A missing file leaves Info all zero.
void GetFileTimes(const QString& fileName, int which, TFileTimeInfo& info);
