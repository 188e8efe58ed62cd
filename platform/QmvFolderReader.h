#pragma once
// Reads one folder's entries in the order the file system keeps them, without a status call
// per entry: the kind comes with the entry where the file system gives it. The folder's own
// identity (device and inode) tells a folder reached twice through links apart.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace qmvfs {

struct FolderEntry {
    enum Kind : unsigned char { Unknown, File, Folder, Link, Other };
    const char* name = nullptr;  // valid until the next call of next()
    std::size_t length = 0;
    Kind kind = Unknown;
};

// What a status call tells of an entry, with the attribute bits of the file layer.
struct EntryStatus {
    int attr = 0;
    bool isFolder = false;
    std::int64_t size = 0;
    std::int64_t modifiedMs = 0;  // last write, milliseconds since 1970-01-01 UTC
};

// The status of a path, through a link to its target; a dangling link gives the link's own.
// False when the path does not exist.
bool statusOf(const QByteArray& nativePath, EntryStatus& out);

class FolderReader {
public:
    // Opens the folder (a link to a folder is followed); isOpen() tells whether it worked,
    // lastError() of the file layer why not.
    explicit FolderReader(const QByteArray& nativePath);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool isOpen() const { return m_dir != nullptr; }
    std::uint64_t device() const { return m_device; }
    std::uint64_t inode() const { return m_inode; }
    // The open folder's own status (its name is not known here: hidden is left out).
    const EntryStatus& status() const { return m_status; }

    // The next entry, "." and ".." left out; false at the end or on a read error.
    bool next(FolderEntry& entry);
    // Whether an entry is a folder, asking the file system only when the entry's kind does
    // not say (links, file systems that give no kind).
    bool isFolder(const FolderEntry& entry) const;
    // Ends the listing; the destructor does it too.
    void close();

private:
    void* m_dir = nullptr;  // DIR*
    std::uint64_t m_device = 0, m_inode = 0;
    EntryStatus m_status;
};

}  // namespace qmvfs
