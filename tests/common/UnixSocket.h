#pragma once
// A Unix socket bound at a path of any length. A socket's address holds at most 107 bytes of
// path, less than a test folder under a long TMPDIR takes: the socket is bound through a
// descriptor of its folder (/proc/self/fd/N/name), which is short whatever the folder's path.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace unixsocket {

// The socket, bound at path; -1 when it cannot be (then the test skips: no fault of the code).
inline int bindAt(const QString& path) {
    const QFileInfo fi(path);
    const int dir = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(dir) + '/' + QFile::encodeName(fi.fileName());
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const int s = name.size() < qsizetype(sizeof a.sun_path) ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (s >= 0) {
        std::memcpy(a.sun_path, name.constData(), size_t(name.size()));
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            ::close(dir);
            return -1;
        }
    }
    ::close(dir);
    return s;
}

}  // namespace unixsocket
