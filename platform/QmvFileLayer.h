#pragma once
// The file layer under every routine that reads, writes, copies or deletes a data file.
//  - Attributes as Linux has them: read-only = no owner write bit, hidden = a leading dot,
//    directory. A read-only file is refused by every write, copy, rename and delete of this
//    layer, also for root, as Windows refuses it; so is a new, renamed or removed entry of a
//    folder without the owner's write bit, as its user is refused.
//  - Whole files are written to a temporary file in the same folder and renamed over the old
//    one, so a crash or a full disk never leaves half a file.
//  - Errors are kept in Windows numbering (lastError()).
//  - Masks are matched as Windows matches them: without regard to letter case, "*.*" = "*";
//    folder listings are sorted by name (letter case ignored), never in the file system's
//    order.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qmvfs {

enum Attr {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faNormal = 0x80,
    faCompressed = 0x800,
};

// Windows error codes the layer produces.
enum Error {
    errNone = 0,
    errFileNotFound = 2,
    errPathNotFound = 3,
    errTooManyOpenFiles = 4,
    errAccessDenied = 5,
    errInvalidHandle = 6,
    errNotEnoughMemory = 8,
    errNotSameDevice = 17,
    errWriteFault = 29,
    errReadFault = 30,
    errSharingViolation = 32,
    errNotSupported = 50,
    errFileExists = 80,
    errInvalidParameter = 87,
    errBrokenPipe = 109,
    errDiskFull = 112,
    errCallNotImplemented = 120,
    errInvalidName = 123,
    errDirNotEmpty = 145,
    errAlreadyExists = 183,
    errFilenameTooLong = 206,
    errBadFileType = 222,  // a pipe, a device or a socket where a file was expected
    errFileTooLarge = 223,
    errTimeout = 1460,
    errCantResolveFilename = 1921,
};

// The Windows code of the last failure of this layer (errNone after a success).
int lastError();
void setLastError(int code);
// The Windows code for an errno value.
int errnoToWindows(int err);

// The attribute bits, or -1 when the path does not exist.
int getAttributes(const QString& path);
// The attribute bits of a status mode (st_mode) and whether the name starts with a dot.
int attributesOf(unsigned mode, bool dotName);
// Sets what Linux can keep: the read-only bit (owner write permission). Other bits are
// accepted and ignored. False when the path does not exist or the change fails.
bool setAttributes(const QString& path, int attrs);
bool isReadOnly(const QString& path);
// Whether entries can be made, renamed and removed in an existing folder: the owner's write
// bit (the layer's rule, also for root) and the process's own access.
bool canWriteIn(const QString& dir);

// What tells one version of a file from the next: its inode, size and modification time to
// the nanosecond. A save writes a new file and renames it over the old one, so every save
// changes it, also a second one of the same size within one tick of the clock.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    bool valid() const { return size >= 0; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of path (not valid when it cannot be read: no such file).
FileStamp fileStamp(const QString& path);

// What tells one content of a file from another: a 128-bit hash of its bytes (XXH3, fast
// enough to take at every read; it tells saves apart, it is no defence against a forger).
struct ContentPrint {
    quint64 low = 0;
    quint64 high = 0;
    bool taken = false;  // false: the content could not be read
    friend bool operator==(const ContentPrint&, const ContentPrint&) = default;
};
ContentPrint contentPrint(QByteArrayView bytes);
// The print of what path holds now, read in pieces (never a whole copy in memory); not taken
// when it cannot be read.
ContentPrint fileContentPrint(const QString& path);

// The path of an existing file or folder, looked up without regard to letter case where the
// exact name is missing (files made on Windows). The path itself when nothing matches.
QString resolveCase(const QString& path);

// Whether something other than a file or a folder stands at path, a link followed: a pipe, a
// device or a socket. Looked at without opening it.
bool isSpecialFile(const QString& path);
// Opens a file (flags of open(2)) without ever waiting on a pipe or a device at its name: what
// is not a regular file once open is closed again and refused (errBadFileType). The descriptor
// is blocking as usual; -1 with lastError() set on a failure.
int openRegularFile(const QString& path, int flags, unsigned mode = 0666);
// The same for reading through a QFile (which then owns the descriptor).
bool openRegularFile(QFile& file, const QString& path);
// Sets the modification time of to to that of from, both taken by name: nothing is opened.
bool copyFileTime(const QString& from, const QString& to);

// The whole content of a regular file; anything else at its name (a pipe, a device) is refused
// with errBadFileType without waiting on it.
bool readWholeFile(const QString& path, QByteArray& out);
// The same in one bounded read, no more than the size the file has when it is opened, into
// memory of the process's own: out views that memory (no copy) and keep holds it; out is valid
// while keep lives. A file cut meanwhile (another program writing it anew in place) gives the
// bytes still there, a short result, never a fault. Files of no size (/proc) are read as
// readWholeFile reads them; pipes and devices are refused as readWholeFile refuses them.
bool readWholeFileBounded(const QString& path, QByteArray& out, std::shared_ptr<const void>& keep);
// The read of readWholeFileBounded on an open file whose size was taken at its opening: at
// most size bytes from its start, fewer where it is shorter by now.
bool readOpenFile(int fd, qint64 size, QByteArray& out, std::shared_ptr<const void>& keep);
// Writes through a temporary file in the same folder (unnamed until it is complete where the
// file system allows) and a rename over the old file, which keeps its mode; a link is
// written through to its file. A save killed between naming the temporary file and the
// rename leaves NAME.qmvtmp-xxxxxx (NAME shortened as fitName does where the whole would not
// fit): the next save of that file removes such files once they are a minute old (younger ones
// may be another program's save under way). A pipe, a device or a socket at the name (or at the
// end of its link) is never replaced: errBadFileType.
bool writeWholeFile(const QString& path, const QByteArray& bytes);
// Writes all of bytes to an open file (a write that moves nothing is ENOSPC); false with errno
// set on a failure. The file then takes its modification time from the write clock when one
// is set.
bool writeAll(int fd, const QByteArray& bytes);
// Tests: the clock (milliseconds since the epoch) that stamps every file written through
// writeAll, so file times follow the test's clock; an empty function gives it back to the
// system. Returns the one before.
std::function<qint64()> setWriteClock(std::function<qint64()> clock);
// Copies a file (through a temporary file); the copy keeps the source's modification time. Only
// a regular file is copied, and only over one (errBadFileType).
bool copyFile(const QString& from, const QString& to, bool overwrite = true);
bool renameFile(const QString& from, const QString& to, bool replace = false);
bool removeFile(const QString& path);
// Appends bytes to a file, creating it when missing (a read-only file is refused, and so is a
// pipe or a device at its name, at once: errBadFileType).
bool appendToFile(const QString& path, const QByteArray& bytes);

// Whether a file name matches a Windows mask: '*' any run of characters, '?' one character,
// letter case ignored; "*.*" matches every name and "*." the names without a dot.
bool matchesMask(const QString& mask, const QString& name);

// Names the program makes beside a file or for it (its save's temporary file, its copies):
// the file's own name with fixed parts before and after it.
// The longest name, in bytes, an entry of the folder dir may have (255 where it cannot be told).
int longestName(const QString& dir);
// head + name + tail as one name of at most limit bytes of UTF-8 (the file names' encoding):
// name is cut at its end, by whole characters, until the whole fits; its first character always
// stays, and so do head and tail. A name that fits comes back as it is.
QString fitName(int limit, const QString& head, const QString& name, const QString& tail);
QString fitName(const QString& dir, const QString& head, const QString& name, const QString& tail);
// The path of a name made beside the file path: path's folder as it is written, then
// fitName(that folder, head, path's file name, tail).
QString besideFile(const QString& path, const QString& head, const QString& tail);
// The length of the head h for which entry is fitName(limit, h, name, tail), -1 when there is none.
qsizetype fittedHead(int limit, const QString& entry, const QString& name, const QString& tail);

enum ListWhat { listFiles = 1, listFolders = 2, listAll = 3 };
// The names in a folder that match the mask, "." and ".." left out, hidden ones included,
// sorted by name without regard to letter case (then by exact name).
QStringList listFolder(const QString& dir, const QString& mask, int what = listAll);

}  // namespace qmvfs
