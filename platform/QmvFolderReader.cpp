/*
 * Walks one folder through a single descriptor: the constructor opens it, takes identity and
 * status from it, then turns it into the stream that next() reads. isFolder() looks names up
 * relative to that stream, so it belongs between one next() and the following next() or close().
 * statusOf() works on a path alone and shares only the conversion in fill().
 */
#include "platform/QmvFolderReader.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/QmvFileLayer.h"

namespace qmvfs {

namespace {

DIR* dirOf(void* d) { return static_cast<DIR*>(d); }

void fill(const struct stat& st, bool dotName, EntryStatus& out) {
    out.attr = attributesOf(st.st_mode, dotName);
    out.isFolder = S_ISDIR(st.st_mode);
    out.size = st.st_size;
    // Whole milliseconds, the rest cut off: 5 s and 1999999 ns give 5001.
    out.modifiedMs = std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

}  // namespace

FolderReader::FolderReader(const QByteArray& nativePath) {
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setLastError(errnoToWindows(errno));
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Translated before close(), which may overwrite errno.
        setLastError(errnoToWindows(errno));
        ::close(fd);
        return;
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
        setLastError(errnoToWindows(errno));
        ::close(fd);
        return;
    }
    // The stream owns the descriptor from here on; closedir() closes both.
    m_dir = d;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    fill(st, false, m_status);
    setLastError(errNone);
}

FolderReader::~FolderReader() { close(); }

void FolderReader::close() {
    if (m_dir) ::closedir(dirOf(m_dir));
    m_dir = nullptr;
}

bool FolderReader::next(FolderEntry& entry) {
    if (!m_dir) return false;
    for (;;) {
        // readdir() returns null at the end and on an error alike; only an errno cleared
        // beforehand tells them apart.
        errno = 0;
        const dirent* e = ::readdir(dirOf(m_dir));
        if (!e) {
            if (errno != 0) setLastError(errnoToWindows(errno));
            return false;
        }
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        entry.name = n;
        entry.length = std::char_traits<char>::length(n);
        switch (e->d_type) {
            case DT_REG: entry.kind = FolderEntry::File; break;
            case DT_DIR: entry.kind = FolderEntry::Folder; break;
            case DT_LNK: entry.kind = FolderEntry::Link; break;
            case DT_UNKNOWN: entry.kind = FolderEntry::Unknown; break;
            default: entry.kind = FolderEntry::Other; break;
        }
        return true;
    }
}

bool statusOf(const QByteArray& nativePath, EntryStatus& out) {
    struct stat st;
    // lstat() runs only when stat() fails, which is how a dangling link still gets a status.
    if (::stat(nativePath.constData(), &st) != 0 && ::lstat(nativePath.constData(), &st) != 0) {
        setLastError(errnoToWindows(errno));
        return false;
    }
    const qsizetype slash = nativePath.lastIndexOf('/');
    // Without a slash the index is 0 (-1 + 1); for "a/" the size check (2 > 2) fails and nothing
    // is read past the end.
    fill(st, nativePath.size() > slash + 1 && nativePath[slash + 1] == '.', out);
    return true;
}

bool FolderReader::isFolder(const FolderEntry& entry) const {
    if (entry.kind == FolderEntry::Folder) return true;
    if (entry.kind != FolderEntry::Link && entry.kind != FolderEntry::Unknown) return false;
    struct stat st;
    // Flags of 0 follow a link to its target; a dangling one fails and counts as no folder.
    return m_dir && ::fstatat(::dirfd(dirOf(m_dir)), entry.name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace qmvfs
