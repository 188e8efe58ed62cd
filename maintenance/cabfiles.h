#pragma once
// The cabinet component: writes a cabinet (.cab) from a list of files, lists the files a
// cabinet holds, and extracts them. The cabinet itself is written and read by the cabinet
// layer (platform/QmvCabinet.h); this component decides what goes in, under which names,
// with which compression, and reports progress and errors.
//
// Extraction never writes outside its folder: an entry whose name is absolute, names a
// drive, holds a "." or ".." part or a control character, or leads through a symbolic link,
// is refused before anything is written, as is every file of a damaged cabinet.
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>

#include "base/QmvError.h"
#include "base/SysDate.h"

namespace konserwacja {

// The error of the cabinet component; its message is one of the texts below.
QMV_DECLARE_ERROR(ECABFileError, QmvError);

enum TCompressionType : uint8_t { typNone, typMSZIP, typLZX };
enum TLZXMemory : uint8_t { lzxLowest, lzxLower, lzxLow, lzxMedium, lzxHigh, lzxHigher, lzxHighest };

// The cabinet's compression code: 0 none, 1 MSZIP, LZX (window bits 15..21) * 256 + 3.
int CompressionCode(TCompressionType type, TLZXMemory memory);
// The text of a compression error ("Failure opening file to be stored in cabinet" ...).
QString FciErrorText(int code);
// The texts of the extraction's failures.
QString FdiErrorText(int code);
inline const QString UnsafeNameText = QStringLiteral("Unsafe file name in cabinet");
// The system's error of a name that cannot be a file's (ERROR_INVALID_NAME) and its text.
inline constexpr int kErrorInvalidName = 123;
inline const QString InvalidNameText =
    QStringLiteral("Nazwa pliku, nazwa katalogu lub składnia etykiety woluminu jest niepoprawna.");

// Shows the system's text of an error (code: its Windows number) in a box captioned "Error";
// text replaces the system's text when given. Nothing for code 0.
void ShowSystemError(int code, const QString& text = QString());

struct TCABFileEntry {
    // Writing: the source file's path; listing: the file's name in the cabinet.
    QString Name;
    int64_t Size = 0;
    TDateTime Date = 0;
    bool Marked = false;
    // The folder inside the cabinet the file is stored under; empty: the bare file name.
    QString RelPath;
};

class TCABFileContents {
public:
    int Count() const { return int(m_items.size()); }
    TCABFileEntry& Items(int index) { return m_items.at(size_t(index)); }
    const TCABFileEntry& Items(int index) const { return m_items.at(size_t(index)); }
    TCABFileEntry& operator[](int index) { return Items(index); }
    // Appends an empty entry.
    TCABFileEntry& Add();
    void Clear() { m_items.clear(); }
    // Whether an entry has this Name (letter case ignored).
    bool Contains(const QString& name) const;
    // The Marked flag of the first entry of this Name (letter case ignored); false when none.
    bool IsMarked(const QString& name) const;

private:
    std::deque<TCABFileEntry> m_items;
};

class TCABFile {
public:
    TCABFile();

    TCABFileContents CABFileContents;
    QString CABFile;
    // The folder extracted files go to; empty: the current folder.
    QString TargetPath;
    TCompressionType CompressionType = typMSZIP;
    TLZXMemory LZXMemory = lzxLowest;
    // False: CreateCAB never replaces an existing file of the cabinet's name (it fails).
    bool ReplaceExisting = true;

    std::function<void(TCABFile* sender, int64_t pos, int64_t tot)> OnCompressProgress;
    std::function<void(TCABFile* sender, const QString& filename, int64_t pos, int64_t tot)> OnDecompressProgress;
    std::function<void(TCABFile* sender, const QString& filename, bool& allow)> OnOverWriteFile;

    // Writes CABFile from the contents (each Name a source file, expanded from the current
    // folder). True when it was written; a failure raises ECABFileError with the text of its
    // error, and leaves no cabinet behind.
    bool CreateCAB();
    // Lists CABFile into the contents, in the cabinet's order. False with empty contents when
    // it cannot be read or is not a cabinet; reports nothing.
    bool ReadContents();

    // Extraction into TargetPath, each file under its name inside the cabinet: every file,
    // the files of one name (letter case ignored), the Marked ones. A failure raises
    // ECABFileError; a refused name or a damaged cabinet writes nothing.
    void ExtractAll();
    void ExtractFile(const QString& name);
    void ExtractMarked();
    // The entry of that index in the listing, to a path of the caller's.
    void ExtractTo(int index, const QString& path);

    // What the last pass counted.
    int64_t TotalSourceBytes() const { return m_total; }
    int64_t CompressedBytes() const { return m_compressed; }
    int64_t UncompressedBytes() const { return m_uncompressed; }
    // 0 list, 1 extract all, 2 extract one name, 3 extract the marked entries.
    uint8_t Mode() const { return m_mode; }

private:
    void extract(uint8_t mode, const QString& name, int index, const QString& path);

    QString m_extractName;
    int64_t m_total = 0;
    int64_t m_compressed = 0;
    int64_t m_uncompressed = 0;
    uint8_t m_mode = 0;
};

// Runs work (an extraction by cab) on a thread of its own while this thread keeps handling
// events but the user's input; cab's OnDecompressProgress and OnOverWriteFile are called on
// this thread. work shows no window; what it raises is raised here.
void ExtractOffThread(TCABFile& cab, const std::function<void()>& work);

}  // namespace konserwacja
