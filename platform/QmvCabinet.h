#pragma once
// Cabinet (.cab) files: writing a cabinet from a list of files, reading its file table,
// extracting chosen files. Written here (one folder, stored or MSZIP through zlib), each file
// streamed in 32 KiB blocks as it is read; read through libmspack, which streams each file
// out as it is decompressed. Any number of entries may share a name. Dates in a cabinet are
// the local wall-clock time, as Windows keeps them.
// A cabinet is written to a temporary file in its folder and renamed into place only when it
// is whole, so a failure (a full disk) never leaves half a cabinet under the cabinet's name.
// An extracted file goes the same way to its place. Names inside a cabinet are raw bytes
// (UTF-8 when the entry's attribute 0x80 says so); "\" separates folders.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace qmvcab {

// The compression interface's error numbers.
enum Error : int {
    errNone = 0,
    errOpenSource = 1,       // a file to be stored cannot be opened
    errReadSource = 2,       // ... or read
    errMemory = 3,
    errTempFile = 4,         // the temporary file cannot be created
    errCompressionType = 5,  // a compression that cannot be written
    errCabFile = 6,          // the cabinet cannot be written
    errAbort = 7,
    errCompress = 8,         // the compressor failed (or the data do not fit one cabinet)
};

// The decompression side's error numbers (Extract).
enum ExtractError : int {
    exCabinetNotFound = 1,
    exNotACabinet = 2,
    exCorrupt = 4,     // a damaged or cut-short cabinet, a checksum that does not match
    exTargetFile = 8,  // a file cannot be written where it goes
};

// Compression codes as a cabinet's folder holds them: 0 none, 1 MSZIP, LZX is
// (window bits << 8) | 3. Only none and MSZIP can be written.
inline constexpr int kCompressNone = 0;
inline constexpr int kCompressMsZip = 1;

// Entry attributes.
inline constexpr uint16_t kAttrReadOnly = 0x01;
inline constexpr uint16_t kAttrHidden = 0x02;
inline constexpr uint16_t kAttrArchive = 0x20;
inline constexpr uint16_t kAttrNameIsUtf8 = 0x80;

// One file to store: its path on disk and its name in the cabinet (UTF-8, "\" between
// folders).
struct Source {
    QString path;
    QByteArray name;
};

struct Failure {
    int error = errNone;      // Error
    int osError = 0;          // errno of a failed file call, 0 when none
    QString path;             // the file it concerned
    QString detail;           // what went wrong, for the log
    explicit operator bool() const { return error != errNone; }
};

// Bytes of the sources stored so far and in all.
using Progress = std::function<void(int64_t done, int64_t total)>;

// Writes the cabinet. Each source is read once, to its end, as it is stored: its size in the
// table is what was read. A source that cannot be opened gives errOpenSource, a name that is
// empty or longer than 255 bytes errCompress. With replace false an existing file of the
// cabinet's name is never overwritten (errCabFile). The total of the sources must fit one
// cabinet folder (65535 blocks of 32 KiB).
Failure Create(const QString& cabPath, const std::vector<Source>& sources, int compression, bool replace,
               const Progress& progress = {});

// The sizes of the sources that Create would count: a file that cannot be read counts 0.
int64_t TotalSourceBytes(const std::vector<Source>& sources);

// One entry of a cabinet's file table, in the table's order.
struct Entry {
    QByteArray name;      // raw bytes
    uint16_t attributes = 0;
    uint32_t size = 0;
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
    uint16_t folder = 0;  // 0xFFFD..0xFFFF: continued from or in another cabinet
    uint32_t offset = 0;  // in its folder's uncompressed data
    bool nameIsUtf8() const { return attributes & kAttrNameIsUtf8; }
};

// Reads the file table. False (with a reason) when the file is missing, is not a cabinet or
// its table is damaged; entries is then empty.
bool List(const QString& cabPath, std::vector<Entry>& entries, QString* why = nullptr);

// Where each chosen entry goes: the full path to write it to, or empty to leave it.
using Target = std::function<QString(int index, const Entry& entry)>;
// Asked before an existing file is replaced; false keeps it.
using MayReplace = std::function<bool(const QString& path)>;
// The file being written: its path, bytes written so far and its size.
using ExtractProgress = std::function<void(const QString& path, int64_t done, int64_t total)>;

// Extracts the entries that target names a path for. Each is decompressed (and checked
// against its checksums) into a temporary file beside its path, in the order of the data, so
// each folder of the cabinet is decompressed once and memory stays small; only when all of
// them are whole do they take their places (after mayReplace), so a damaged cabinet writes
// nothing and the folders made for it are removed again. A file's date becomes the entry's.
// progress follows the bytes decompressed. Stops at the first failure.
Failure Extract(const QString& cabPath, const Target& target, const MayReplace& mayReplace = {},
                const ExtractProgress& progress = {});

// The path of an entry name inside folder: "\" and "/" separate folders. Empty (and a
// reason) for a name that would leave the folder or that Windows could not have written: an
// absolute name, a drive ("c:"), a part that is empty, "." or "..", a control character; or
// when a part of the path below the folder exists as a symbolic link.
QString SafePath(const QString& folder, const QString& name, QString* why = nullptr);

// DOS date and time fields of a local wall-clock time, clamped to 1980-01-01 .. 2107-12-31
// 23:59:58; and back (0 fields give 1980-01-01 00:00:00).
void ToDos(int year, int month, int day, int hour, int minute, int second, uint16_t& dosDate, uint16_t& dosTime);
struct DosFields {
    int year, month, day, hour, minute, second;
};
DosFields FromDos(uint16_t dosDate, uint16_t dosTime);

}  // namespace qmvcab
