/*
 * Finds, starts and ends pppd connections on Linux from what the file system shows: peers files
 * are the entries, /proc tells the running processes, pid files their interfaces, interface flags
 * the state. enumConnections() is meant to be polled: it decides whether to scan the processes,
 * lists one connection per peer, and moves the records in m_dials along. dial() creates such a
 * record, finished() marks its failure, and the next enumeration lists that failure once. Handles
 * are either a process (pid and start time) or a dial (top bit set), and findLive() resolves both.
 */
#include "platform/RasLinux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <set>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ras {

namespace {

// Marks the handle of a dial. processHandle() clears this bit, so the two kinds of handle cannot
// be mistaken for each other.
constexpr uint64_t kDialBit = uint64_t(1) << 63;
constexpr int kPidBits = 22;  // pid_max is at most 2^22
// A longer file is cut at this size, not refused.
constexpr qint64 kMaxOptionsFile = 64 * 1024;
constexpr uint32_t kRecheckEvery = 8;  // passes between two looks at a process that is not pppd
constexpr uint32_t kQuietScanEvery = 16;  // without events: polls between two looks at the processes while none is known
constexpr uint32_t kExpectAfterDialer = 240;  // polls that look at the processes after the system dialer started

// Reads a small file through a directory descriptor (or an absolute path with -1).
bool ReadSmall(int dirfd, const char* name, char* buf, size_t size, size_t& got) {
    const int fd = dirfd >= 0 ? ::openat(dirfd, name, O_RDONLY | O_CLOEXEC) : ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    got = 0;
    // Goes on after short reads until the buffer is full or the file ends. A read error ends the
    // loop like the end of the file, so true means only that the file opened: callers must judge
    // the contents by got, which may be 0. The buffer gets no terminating zero.
    while (got < size) {
        const ssize_t n = ::read(fd, buf + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    return true;
}

// Reads at most max bytes of the regular file open at fd that accept takes, and closes fd
// (a descriptor below 0: false).
bool ReadOpenRegularFile(int fd, qint64 max, QByteArray& out, bool (*accept)(const struct stat&)) {
    out.clear();
    if (fd < 0) return false;
    struct stat st {};
    // The checks use the open descriptor, so they hold for the very file that is read, even if the
    // name points elsewhere by now.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!accept || accept(st));
    char buf[4096];
    while (ok && out.size() < max) {
        // The request is clipped to what is left of max, so out never grows beyond it.
        const ssize_t n = ::read(fd, buf, size_t(std::min<qint64>(sizeof buf, max - out.size())));
        if (n < 0 && errno == EINTR) continue;
        // A failed read makes the result false, but out keeps the bytes read before it; callers
        // use out only on true.
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.append(buf, qsizetype(n));
    }
    ::close(fd);
    return ok;
}

// Reads a chat script: never waiting on what stands at its name, never through a link, and
// only a regular file of the user or of the system (root).
bool ReadChatScript(const QString& path, QByteArray& out, qint64 max = kMaxOptionsFile) {
    // O_NOFOLLOW refuses a link only as the last part of the path. O_NONBLOCK keeps open() from
    // waiting for a writer on a FIFO, which the regular-file check then turns away.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return ReadOpenRegularFile(fd, max, out, [](const struct stat& st) {
        return st.st_uid == ::geteuid() || st.st_uid == 0;
    });
}

// The group whose members may read `path` (a folder: list it and enter it), as the file
// system tells; dip, the peers' group on Debian, when it cannot tell; empty when the group's
// permission bits do not let its members read.
QString ReadingGroup(const QByteArray& path, bool folder) {
    const QString fallback = QStringLiteral("dip");
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return fallback;
    // Listing a folder needs its read bit and reaching the files in it the execute bit: mode 0750
    // passes, 0710 does not.
    const mode_t need = folder ? (S_IRGRP | S_IXGRP) : S_IRGRP;
    if ((st.st_mode & need) != need) return {};
    // sysconf() gives -1 when there is no fixed limit, so a size is chosen here and grown as
    // needed.
    const long hint = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buf(hint > 0 ? size_t(hint) : 16384);
    struct group g {};
    struct group* found = nullptr;
    // ERANGE means the buffer is too small for the group's member list. It doubles until it has
    // reached 1 MiB, from 16384 after six rounds; if that is still too small, found stays null and
    // the fallback is returned.
    while (::getgrgid_r(st.st_gid, &g, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (size_t(1) << 20))
        buf.resize(buf.size() * 2);
    return found && found->gr_name ? QString::fromLocal8Bit(found->gr_name) : fallback;
}

// Tells a denied access from other failures such as an I/O error. Only for a denial is it worth
// naming the group that may read.
bool IsRefusal(int err) { return err == EACCES || err == EPERM; }

// Start time (field 22) of /proc/PID/stat text; 0 when it cannot be read.
uint64_t StartTimeOf(const char* stat, size_t len) {
    const char* end = stat + len;
    // The command name may itself hold spaces and parentheses, so the search runs from the end: in
    // "7 (a) b) S 1" it stops after "b)", where counting words from the front would go wrong.
    const char* p = end;
    while (p > stat && *(p - 1) != ')') --p;  // after the last ')' of the command name
    if (p == stat) return 0;
    // The ')' just passed closes field 2, so the next word, the process state, is counted as field
    // 3.
    int field = 2;
    while (p < end) {
        while (p < end && *p == ' ') ++p;
        if (p >= end) break;
        ++field;
        const char* w = p;
        while (p < end && *p != ' ') ++p;
        if (field == 22) {
            uint64_t v = 0;
            for (const char* q = w; q < p; ++q) {
                // Anything but digits gives 0, the same as a missing field, and IsPppdStat() then
                // turns the process down.
                if (*q < '0' || *q > '9') return 0;
                v = v * 10 + uint64_t(*q - '0');
            }
            return v;
        }
    }
    return 0;
}

// Whether /proc/PID/stat text is a pppd's; its start time into `start`.
bool IsPppdStat(const char* stat, size_t len, uint64_t& start) {
    const char* open = static_cast<const char*>(std::memchr(stat, '(', len));
    // The closing parenthesis is compared too, so a longer name such as "(pppdx)" does not match.
    // The length check keeps memcmp() within the bytes read.
    if (!open || size_t(stat + len - open) < 6 || std::memcmp(open, "(pppd)", 6) != 0) return false;
    start = StartTimeOf(stat, len);
    return start != 0;
}

// The peer a pppd was called for: "call NAME", or "file .../etc/ppp/peers/NAME".
QString PeerOfCommandLine(const char* buf, size_t len) {
    // /proc separates the arguments with zero bytes: "pppd\0call\0isp\0" becomes pppd, call, isp
    // and an empty last item. The loop starts at 1 to skip the program name and stops where no
    // argument can follow.
    QList<QByteArray> args = QByteArray(buf, qsizetype(len)).split('\0');
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "call") return QString::fromUtf8(args[i + 1]);
        if (args[i] == "file" && args[i + 1].startsWith("/etc/ppp/peers/")) {
            // 15 is the length of "/etc/ppp/peers/". A rest with a further slash lies in a
            // subfolder and is no entry, so the search goes on.
            const QByteArray name = args[i + 1].mid(15);
            if (!name.contains('/')) return QString::fromUtf8(name);
        }
    }
    return {};
}

bool IsPidFileName(const char* name, size_t len) {
    // "ppp" and ".pid" take 7 characters together, so at least one must stand between them:
    // "ppp0.pid" passes, "ppp.pid" does not. The length check comes first, as it makes name + len
    // - 4 valid.
    return len > 7 && std::strncmp(name, "ppp", 3) == 0 && std::strcmp(name + len - 4, ".pid") == 0;
}

// Takes the first IPv4 address of the interface; false when it has none, with out left as it was.
bool SystemInterfaceAddresses(const QString& ifname, IpInfo& out) {
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    const QByteArray name = ifname.toLocal8Bit();
    bool found = false;
    for (struct ifaddrs* p = list; p; p = p->ifa_next) {
        // getifaddrs() gives an item per address, not per interface, and ifa_addr is null for an
        // interface without one, so the null test must come first.
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || name != p->ifa_name) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(p->ifa_addr)->sin_addr, text, sizeof text);
        out.clientIp = QString::fromLatin1(text);
        out.serverIp.clear();
        // On Linux ifa_dstaddr shares its place with the broadcast address. Without the
        // point-to-point test an ordinary interface would show its broadcast address as the
        // server.
        if ((p->ifa_flags & IFF_POINTOPOINT) && p->ifa_dstaddr && p->ifa_dstaddr->sa_family == AF_INET) {
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(p->ifa_dstaddr)->sin_addr, text, sizeof text);
            out.serverIp = QString::fromLatin1(text);
        }
        found = true;
        break;
    }
    ::freeifaddrs(list);
    return found;
}

// Options of pppd that take one argument (so the argument is not read as a device name).
bool TakesArgument(const QString& option) {
    static const QStringList options = {
        QStringLiteral("connect"), QStringLiteral("disconnect"), QStringLiteral("init"),
        QStringLiteral("welcome"), QStringLiteral("user"), QStringLiteral("password"),
        QStringLiteral("remotename"), QStringLiteral("name"), QStringLiteral("plugin"),
        QStringLiteral("ipparam"), QStringLiteral("file"), QStringLiteral("call"),
        QStringLiteral("logfile"), QStringLiteral("logfd"), QStringLiteral("linkname"),
        QStringLiteral("holdoff"), QStringLiteral("maxfail"), QStringLiteral("idle"),
        QStringLiteral("maxconnect"), QStringLiteral("mtu"), QStringLiteral("mru"),
        QStringLiteral("asyncmap"), QStringLiteral("escape"), QStringLiteral("lcp-echo-interval"),
        QStringLiteral("lcp-echo-failure"), QStringLiteral("lcp-restart"),
        QStringLiteral("lcp-max-terminate"), QStringLiteral("lcp-max-configure"),
        QStringLiteral("lcp-max-failure"), QStringLiteral("ipcp-restart"),
        QStringLiteral("ipcp-max-terminate"), QStringLiteral("ipcp-max-configure"),
        QStringLiteral("ipcp-max-failure"), QStringLiteral("pap-restart"),
        QStringLiteral("pap-max-authreq"), QStringLiteral("pap-timeout"),
        QStringLiteral("chap-restart"), QStringLiteral("chap-max-challenge"),
        QStringLiteral("chap-interval"), QStringLiteral("connect-delay"),
        QStringLiteral("active-filter"), QStringLiteral("pass-filter"), QStringLiteral("ms-dns"),
        QStringLiteral("ms-wins"), QStringLiteral("netmask"), QStringLiteral("unit"),
        QStringLiteral("ifname"), QStringLiteral("pty"), QStringLiteral("socket"),
        QStringLiteral("record"), QStringLiteral("remotenumber"), QStringLiteral("domain"),
        QStringLiteral("bsdcomp"), QStringLiteral("deflate"), QStringLiteral("kdebug"),
        QStringLiteral("ipv6"), QStringLiteral("eap-timeout"), QStringLiteral("eap-restart"),
        QStringLiteral("eap-max-sreq"), QStringLiteral("eap-max-rreq"),
        QStringLiteral("chatscript"), QStringLiteral("ip-up-script"),
        QStringLiteral("ip-down-script")};
    return options.contains(option);
}

}  // namespace

// Splits like a simple shell: quotes group, a backslash escapes, # starts a comment at the
// beginning of a word only (a#b stays one word). For example, connect "chat -f x" gives two words,
// connect and chat -f x, and the second can be split again the same way.
QStringList SplitOptionWords(const QByteArray& text) {
    QStringList words;
    QByteArray word;
    bool inWord = false;
    char quote = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Comes before the quote test, so an escaped quote does not close a quoted part. A
        // backslash that ends the text has nothing to escape and is kept as an ordinary character.
        if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else if (quote) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            // Set at the opening quote already, so that "" yields an empty word instead of none;
            // otherwise the word after it would be taken as the argument of the option before.
            inWord = true;
        } else if (c == '#' && !inWord) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words << QString::fromUtf8(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The text may end without a newline, and a quote left open runs to the end of the text.
    if (inWord) words << QString::fromUtf8(word);
    return words;
}

// Reads the few options that are shown or needed for dialing details. When an option or a device
// occurs more than once, the last one counts.
PeerOptions ParsePeerOptions(const QByteArray& text) {
    PeerOptions o;
    const QStringList w = SplitOptionWords(text);
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QString& word = w[i];
        // The argument is consumed along with its option, known or not to the branches below, so
        // that in "name ttyS0" the second word does not pass for a device.
        if (TakesArgument(word) && i + 1 < w.size()) {
            const QString& arg = w[++i];
            if (word == u"user") {
                o.user = arg;
                o.hasUser = true;
            } else if (word == u"password") {
                o.hasPasswordOption = true;  // the secret itself is not kept
            } else if (word == u"connect") {
                o.connect = arg;
            } else if (word == u"plugin" && arg.contains(QStringLiteral("pppoe"), Qt::CaseInsensitive)) {
                o.deviceType = QStringLiteral("PPPoE");
            }
        } else if (word.startsWith(u"/dev/")) {
            o.deviceName = word.left(128);
        } else if (word.startsWith(u"tty") && word.size() > 3) {
            // A device may be given without its folder: ttyS0 becomes /dev/ttyS0, while a bare
            // "tty" is ignored.
            o.deviceName = (QStringLiteral("/dev/") + word).left(128);
        } else if (word.startsWith(u"nic-") && word.size() > 4) {
            // Cuts the "nic-" prefix, so nic-eth0 is shown as eth0.
            o.deviceName = word.mid(4).left(128);
        }
    }
    return o;
}

QString FindDialNumber(const QStringList& words) {
    for (const QString& w : words) {
        const qsizetype at = w.indexOf(QStringLiteral("ATD"), 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        // Takes what follows ATD, less the T or P for tone or pulse: "ATDT100" gives "T100", then
        // "100". A word with nothing left, such as a plain "ATDT", is passed over and the search
        // goes on.
        QString n = w.mid(at + 3);
        if (n.startsWith(u'T', Qt::CaseInsensitive) || n.startsWith(u'P', Qt::CaseInsensitive)) n.remove(0, 1);
        if (n == QStringLiteral("\\T") || !n.isEmpty()) return n.left(128);
    }
    return {};
}

// errNone here means that there is no failure to report, not that the link is up: finished()
// returns early on it. Codes without a case of their own become errGenFailure.
int PppdExitToError(int exitStatus) {
    switch (exitStatus) {
    case 3: return errDialerNotAllowed;  // neither setuid nor run by root
    case 0:   // detached, or ended normally
    case 5:   // ended by a signal
    case 12:  // idle limit
    case 13:  // connect-time limit
        return errNone;
    case 6:
    case 7: return errPortNotAvailable;
    case 8: return errNoAnswer;
    case 10: return errPppLcpTerminated;
    case 11:
    case 19: return errAuthenticationFailure;
    case 15: return errPppTimeout;
    case 16: return errHardwareFailure;
    default: return errGenFailure;
    }
}

LinuxRas::LinuxRas(LinuxRasOptions options)
    : m_options(std::move(options)), m_root(QDir::cleanPath(m_options.root) + u'/'), m_stats(m_root) {
    // cleanPath() leaves "/" as it is, so the added slash makes "//". It must become "/" again,
    // because both the live test below and chatFileNumber() compare with exactly that. An empty
    // root ends up as "/" too.
    if (m_root == u"//") m_root = QStringLiteral("/");
    const bool live = m_root == u"/";
    m_events = std::make_unique<LinkEvents>(m_root);
    // Under another root the pids come from that tree and could belong to unrelated processes of
    // this machine, so by default no signal is sent there. The EPERM makes hangUp() answer
    // errAccessDenied. A function given by the caller is kept in either case.
    if (!m_options.sendSignal) {
        if (live) {
            // Gives the error number itself, not -1, since hangUp() tells EPERM and ESRCH apart.
            m_options.sendSignal = [](int pid, int sig) { return ::kill(pid, sig) == 0 ? 0 : errno; };
        } else {
            m_options.sendSignal = [](int, int) { return EPERM; };
        }
    }
    // The same split: the addresses of this machine say nothing about the interfaces of another
    // root.
    if (!m_options.interfaceAddresses) {
        if (live) m_options.interfaceAddresses = SystemInterfaceAddresses;
        else m_options.interfaceAddresses = [](const QString&, IpInfo&) { return false; };
    }
    // Callers read errno right after a negative result, so a function put in its place must set
    // errno as open() does.
    if (!m_options.openPath) m_options.openPath = [](const QByteArray& p, int flags) { return ::open(p.constData(), flags); };
}

LinuxRas::~LinuxRas() {
    for (auto& [h, d] : m_dials) {
        if (!d.process) continue;
        // The handler connected in dial() captures this object, so it has to be cut off before the
        // object goes away.
        QObject::disconnect(d.process, nullptr, nullptr, nullptr);
        // A pppd still dialing goes on after we are gone, as a connection does: deleting its
        // QProcess would kill it.
        if (d.process->state() == QProcess::NotRunning) delete d.process;
    }
}

// The pid takes the low 22 bits and the start time the bits above: pid 1234 started at 5000 gives
// 5000 * 4194304 + 1234 = 20971521234. The start time makes the handle of an ended process invalid
// even when its pid is used again.
uint64_t LinuxRas::processHandle(int pid, uint64_t startTime) {
    return ((startTime << kPidBits) | uint64_t(pid)) & ~kDialBit;
}

// Empty both for a name that is refused and for a missing file, so callers need one test only. The
// name is checked before it becomes part of a path.
QString LinuxRas::peerFile(const QString& entry) const {
    if (!IsSafeEntryName(entry)) return {};
    const QString p = path(QStringLiteral("etc/ppp/peers/")) + entry;
    return QFileInfo(p).isFile() ? p : QString();
}

int LinuxRas::enumEntries(QStringList& names) {
    names.clear();
    const QString dir = path(QStringLiteral("etc/ppp/peers"));
    // Starts afresh on each call, so that it describes this pass alone.
    m_access = {};
    m_access.folder = dir;
    const QByteArray dirName = QFile::encodeName(dir);
    // Opened only to learn why a folder cannot be read: QDir::entryList() would just give an empty
    // list, the same as for an empty folder.
    const int fd = m_options.openPath(dirName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the calls that follow, such as those in ReadingGroup(), may
        // overwrite errno.
        const int err = errno;
        if (err == ENOENT) return errNone;  // no peers folder: no entries
        m_access.folderError = err;
        if (IsRefusal(err)) m_access.group = ReadingGroup(dirName, true);
        return IsRefusal(err) ? errAccessDenied : errGenFailure;
    }
    ::close(fd);
    QDir d(dir);
    // Endings of backups and package manager leftovers: "isp.dpkg-old" is skipped while "isp"
    // stays an entry.
    static const char* const skipEnds[] = {"~", ".bak", ".orig", ".old", ".swp", ".dpkg-old",
                                           ".dpkg-new", ".dpkg-dist", ".dpkg-bak", ".dpkg-tmp", ".ucf-old",
                                           ".ucf-new", ".ucf-dist"};
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(u'.') || !IsSafeEntryName(name)) continue;
        bool skip = false;
        for (const char* end : skipEnds) skip = skip || name.endsWith(QLatin1String(end));
        if (!skip) names << name;
    }
    std::sort(names.begin(), names.end());
    // A peer that cannot be read stays an entry (pppd reads it as root), told apart here.
    for (const QString& name : names) {
        const QByteArray file = QFile::encodeName(peerFile(name));
        // Not a regular file, or gone since the listing. The name stays listed, but there is
        // nothing to tell about its access.
        if (file.isEmpty()) continue;
        const int pfd = m_options.openPath(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (pfd >= 0) {
            ::close(pfd);
            continue;
        }
        const int err = errno;
        if (err == ENOENT) continue;  // gone meanwhile
        // The error and the group are those of the first unreadable peer in sorted order; later
        // ones only join the list.
        if (m_access.unreadable.isEmpty()) {
            m_access.entryError = err;
            if (IsRefusal(err)) m_access.group = ReadingGroup(file, false);
        }
        m_access.unreadable << name;
    }
    return errNone;
}

// Takes any owner, unlike ReadChatScript(), and opens through openPath like the access checks, so
// that both see the same result.
bool LinuxRas::readPeer(const QString& file, QByteArray& out) const {
    const int fd = m_options.openPath(QFile::encodeName(file), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return ReadOpenRegularFile(fd, kMaxOptionsFile, out, nullptr);
}

PeerOptions LinuxRas::peerOptions(const QString& entry) const {
    if (!IsSafeEntryName(entry)) return {};
    const QString file = path(QStringLiteral("etc/ppp/peers/")) + entry;
    struct stat st {};
    // The stamp is taken before the file is read. If the file changes in between, the new text is
    // kept with the old stamp, the next call sees a difference and reads again; the other way
    // round, stale options could stay in the cache.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    CachedPeer& c = m_peers[entry];
    // The inode catches a file replaced by renaming another over it, even when time and size
    // happen to agree.
    if (c.valid && c.mtimeNs == st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec && c.size == st.st_size &&
        c.inode == st.st_ino)
        return c.options;
    QByteArray text;
    // A failed read leaves the cached record as it was and gives empty options, which look the
    // same as a peer without any.
    if (!readPeer(file, text)) return {};
    c.options = ParsePeerOptions(text);
    c.mtimeNs = st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec;
    c.size = st.st_size;
    c.inode = st.st_ino;
    c.valid = true;
    return c.options;
}

QString LinuxRas::chatFileNumber(const QString& chatFile) const {
    if (!chatFile.startsWith(u'/')) return {};
    // An absolute path in a peers file is meant from the root in use: with root /srv/t/, "/etc/x"
    // becomes /srv/t/etc/x.
    const QString p = QDir::cleanPath(m_root + chatFile.mid(1));
    // cleanPath() has resolved any "..", so a path that climbs out shows here: "/../x" under
    // /srv/t/ becomes /srv/x and is refused. The added slash lets the root itself still match.
    if (!(p + u'/').startsWith(m_root) && m_root != u"/") return {};
    QByteArray text;
    if (!ReadChatScript(p, text)) return {};
    return FindDialNumber(SplitOptionWords(text));
}

// Looks for the number in the connect command first, then in the chat script that it names. An
// entry without a number is no error: the result is errNone with an empty number.
int LinuxRas::entryPhoneNumber(const QString& entry, QString& number) {
    number.clear();
    const QString file = peerFile(entry);
    if (file.isEmpty()) return errCannotFindPhonebookEntry;
    const PeerOptions o = peerOptions(entry);
    // The connect option arrived as one word with its outer quotes removed, so it is split a
    // second time into the arguments of the command.
    const QStringList cmd = SplitOptionWords(o.connect.toUtf8());
    QString tArg, chatFile;
    for (qsizetype i = 0; i < cmd.size(); ++i) {
        // Both spellings count, apart ("-T 100") and joined ("-T100"); the same goes for -f below.
        if (cmd[i] == u"-T" && i + 1 < cmd.size()) tArg = cmd[++i];
        else if (cmd[i].startsWith(u"-T") && cmd[i].size() > 2) tArg = cmd[i].mid(2);
        else if (cmd[i] == u"-f" && i + 1 < cmd.size()) chatFile = cmd[++i];
        else if (cmd[i].startsWith(u"-f") && cmd[i].size() > 2) chatFile = cmd[i].mid(2);
    }
    QString n = FindDialNumber(cmd);
    if (n.isEmpty() && !chatFile.isEmpty()) n = chatFileNumber(chatFile);
    if (n.isEmpty() || n == QStringLiteral("\\T")) n = tArg;
    number = n.left(128);
    return errNone;
}

std::map<int, QString> LinuxRas::pidInterfaces() const {
    std::map<int, QString> map;
    // A pid found in both folders keeps the interface from run/pppd, which is read last.
    for (const char* sub : {"run", "run/pppd"}) {
        const QByteArray dirPath = QFile::encodeName(path(QLatin1String(sub)));
        DIR* dir = ::opendir(dirPath.constData());
        if (!dir) continue;
        const int dfd = ::dirfd(dir);
        while (const dirent* de = ::readdir(dir)) {
            const size_t len = std::strlen(de->d_name);
            if (!IsPidFileName(de->d_name, len)) continue;
            char buf[128];
            size_t got = 0;
            if (!ReadSmall(dfd, de->d_name, buf, sizeof buf - 1, got)) continue;
            const QList<QByteArray> lines = QByteArray(buf, qsizetype(got)).split('\n');
            bool ok = false;
            const int pid = lines.value(0).trimmed().toInt(&ok);
            if (!ok || pid <= 0) continue;
            QString ifname = QString::fromLatin1(lines.value(1).trimmed());
            // Without a second line the interface comes from the file name less ".pid": ppp0.pid
            // gives ppp0.
            if (ifname.isEmpty()) ifname = QString::fromLatin1(de->d_name, qsizetype(len - 4));
            // stateOf() builds a path from this name, so one that could lead out of its folder is
            // dropped.
            if (ifname.contains(u'/') || ifname.startsWith(u'.')) continue;
            map[pid] = ifname;
        }
        ::closedir(dir);
    }
    return map;
}

bool LinuxRas::readProc(int pid, Proc& out, bool withPeer) const {
    const QByteArray procDir = QFile::encodeName(path(QStringLiteral("proc/%1").arg(pid)));
    // Both files are read through this descriptor. If the process ends and its pid is given to
    // another, the second read fails rather than mixing two processes.
    const int dfd = ::open(procDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    char buf[4096];
    size_t got = 0;
    bool ok = ReadSmall(dfd, "stat", buf, sizeof buf, got) && IsPppdStat(buf, got, out.start);
    // Without withPeer neither the command line is read nor entry set. The interface is not filled
    // in either way; findLive() adds it.
    if (ok && withPeer) {
        ok = ReadSmall(dfd, "cmdline", buf, sizeof buf, got);
        out.entry = ok ? PeerOfCommandLine(buf, got) : QString();
        ok = ok && IsSafeEntryName(out.entry);
    }
    ::close(dfd);
    out.pid = pid;
    return ok;
}

std::vector<LinuxRas::Proc> LinuxRas::scanPppd(bool everyProcess) const {
    std::vector<Proc> procs;
    const QByteArray procPath = QFile::encodeName(path(QStringLiteral("proc")));
    DIR* dir = ::opendir(procPath.constData());
    if (!dir) return procs;
    const int dfd = ::dirfd(dir);
    // Read once for the whole scan, as each call goes through both run folders.
    const std::map<int, QString> ifs = pidInterfaces();
    std::set<int> children;  // our own pppd, while it is still our child
    for (const auto& [h, d] : m_dials) {
        if (d.process && d.process->state() != QProcess::NotRunning) children.insert(int(d.process->processId()));
    }
    const uint32_t round = ++m_scanRound;
    char buf[4096];
    char name[32];
    while (const dirent* de = ::readdir(dir)) {
        const char* n = de->d_name;
        if (*n < '1' || *n > '9') continue;
        int pid = 0;
        // At most 9 digits, so the sum below stays within int.
        bool digits = std::strlen(n) <= 9;
        for (const char* q = n; digits && *q; ++q) {
            if (*q < '0' || *q > '9') digits = false;
            else pid = pid * 10 + (*q - '0');
        }
        if (!digits) continue;
        // A process known not to be pppd is looked at again only every few passes (it may
        // exec pppd, as pon does), unless a pid file names it or every process is asked for.
        auto [seen, isNew] = m_pidCache.try_emplace(pid, PidSeen{});
        PidSeen& ps = seen->second;
        // The pid spreads the second looks over the passes: 1234 % 8 is 2, so this process has its
        // turn when the round leaves 2 as well. Each scan thus rereads about an eighth of the
        // known others.
        const bool look = everyProcess || isNew || ps.pppd || uint32_t(pid) % kRecheckEvery == round % kRecheckEvery ||
                          ifs.count(pid) || children.count(pid);
        // Set even when the process is not looked at, since the clean-up at the end drops what
        // lacks the current round.
        ps.round = round;
        if (!look) continue;
        size_t got = 0;
        std::snprintf(name, sizeof name, "%d/comm", pid);
        // A cheap test that spares most processes the two reads below. The fifth byte must be the
        // newline, so a name that merely starts with pppd does not match.
        ps.pppd = ReadSmall(dfd, name, buf, 16, got) && got >= 4 && std::strncmp(buf, "pppd", 4) == 0 &&
                  (got == 4 || buf[4] == '\n');
        if (!ps.pppd) continue;
        Proc p;
        std::snprintf(name, sizeof name, "%d/stat", pid);
        if (!ReadSmall(dfd, name, buf, sizeof buf, got) || !IsPppdStat(buf, got, p.start)) continue;
        std::snprintf(name, sizeof name, "%d/cmdline", pid);
        if (!ReadSmall(dfd, name, buf, sizeof buf, got)) continue;
        p.pid = pid;
        p.entry = PeerOfCommandLine(buf, got);
        // A pppd whose peer name does not pass is not listed, but ps.pppd stays true, so
        // pppdLikely() still asks for scans while it runs.
        if (!IsSafeEntryName(p.entry)) continue;
        auto it = ifs.find(pid);
        if (it != ifs.end()) p.ifname = it->second;
        procs.push_back(p);
    }
    ::closedir(dir);
    // Forgets the pids that are gone. Without this the cache would grow, and a pid used again
    // would inherit the verdict on its predecessor.
    std::erase_if(m_pidCache, [round](const auto& kv) { return kv.second.round != round; });
    return procs;
}

// Cheap hints that a scan of the processes is worthwhile. A false yes costs one scan.
bool LinuxRas::pppdLikely() const {
    for (const auto& [pid, seen] : m_pidCache) {
        if (seen.pppd) return true;
    }
    for (const auto& [h, d] : m_dials) {
        if (d.process && d.process->state() != QProcess::NotRunning) return true;
        // A pppd that detached is no longer our child, so its dial counts until csConnected has
        // been reported or the dial has failed.
        if (d.failure == Failure::None && d.progress && d.reported != csConnected) return true;
    }
    // With events the folders are looked at again only after a change, and the stored answer
    // serves in between; without them they are read on each call.
    return m_expectPolls > 0 || (m_events->available() ? m_foldersPoint : foldersPointToPppd());
}

bool LinuxRas::foldersPointToPppd() const {
    for (const char* sub : {"run", "run/pppd", "sys/class/net"}) {
        const QByteArray dirPath = QFile::encodeName(path(QLatin1String(sub)));
        DIR* dir = ::opendir(dirPath.constData());
        if (!dir) continue;
        bool found = false;
        while (const dirent* de = ::readdir(dir)) {
            // Only the beginning of the name is compared, so other files may match as well; that
            // merely leads to a scan.
            if (std::strncmp(de->d_name, "ppp", 3) == 0) {
                found = true;
                break;
            }
        }
        ::closedir(dir);
        if (found) return true;
    }
    return false;
}

// Derives the state from how far the interface has come: none yet is csConnectDevice, present but
// not up is csAuthenticate, up is csConnected.
int32_t LinuxRas::stateOf(const Proc& p) const {
    if (p.ifname.isEmpty()) return csConnectDevice;
    char buf[32];
    size_t got = 0;
    const QByteArray flagsPath = QFile::encodeName(path(QStringLiteral("sys/class/net/%1/flags").arg(p.ifname)));
    if (!ReadSmall(-1, flagsPath.constData(), buf, sizeof buf - 1, got)) return csConnectDevice;
    bool ok = false;
    // Base 0 lets the 0x prefix choose hexadecimal. "0x10d1" has the IFF_UP bit (1) and means
    // connected, "0x1090" does not.
    const uint flags = QByteArray(buf, qsizetype(got)).trimmed().toUInt(&ok, 0);
    return ok && (flags & IFF_UP) ? csConnected : csAuthenticate;
}

bool LinuxRas::findLive(uint64_t handle, Proc& out) const {
    if (handle == 0) return false;
    if (handle & kDialBit) {
        auto it = m_dials.find(handle);
        // A dial is matched by its peer, not its process, because pppd may detach and go on under
        // another pid. Any pppd running for that peer will do.
        return it != m_dials.end() && liveForEntry(it->second.entry, out);
    }
    const int pid = int(handle & ((uint64_t(1) << kPidBits) - 1));
    const uint64_t start = (handle & ~kDialBit) >> kPidBits;
    // A different start time means that the pid now belongs to another pppd, so the handle is no
    // longer valid.
    if (pid <= 0 || !readProc(pid, out, false) || out.start != start) return false;
    // The interface as the last enumeration found it, else as it is now.
    auto seen = m_listed.find(handle);
    if (seen != m_listed.end()) {
        out.entry = seen->second.entry;
        out.ifname = seen->second.ifname;
        return true;
    }
    // Not listed in the last enumeration: entry stays empty here, only the interface is looked up.
    const std::map<int, QString> ifs = pidInterfaces();
    auto it = ifs.find(pid);
    if (it != ifs.end()) out.ifname = it->second;
    return true;
}

bool LinuxRas::liveForEntry(const QString& entry, Proc& out) const {
    bool found = false;
    for (const Proc& p : scanPppd()) {
        if (p.entry != entry) continue;
        // Prefer the pppd that has its interface, then the newest.
        if (!found || (!p.ifname.isEmpty() && out.ifname.isEmpty()) ||
            (p.ifname.isEmpty() == out.ifname.isEmpty() && p.start > out.start)) {
            // With one pppd started at 100 that has ppp0 and one started at 200 without an
            // interface, the first wins; if both or neither had one, the second would.
            out = p;
            found = true;
        }
    }
    return found;
}

int LinuxRas::enumConnections(std::vector<ConnInfo>& out) {
    out.clear();
    // While nothing points to a pppd, every process is looked at once every few polls.
    std::vector<Proc> procs;
    const bool events = m_events->available();
    const bool event = events && m_events->changed();
    // Must come before pppdLikely(), which relies on this answer.
    if (event) m_foldersPoint = foldersPointToPppd();
    const bool likely = pppdLikely();
    // Counted down after the check above, so a start value of 240 gives 240 polls that scan.
    if (m_expectPolls > 0) --m_expectPolls;
    if (events) {
        // Without a hint the scan has to look at every process, since the cache could still hold
        // one as not being pppd; with a hint the cheaper pass will do.
        if (likely || event) procs = scanPppd(!likely);
    } else {
        if (likely || m_pollsToScan == 0) {
            procs = scanPppd(!likely);
            // Counting the decrement below, the next scan without a hint comes 16 polls later.
            m_pollsToScan = kQuietScanEvery;
        }
        --m_pollsToScan;
    }
    // One connection per peer: the pppd that has its interface, else the newest.
    std::map<QString, Proc> byEntry;
    for (const Proc& p : procs) {
        auto [it, inserted] = byEntry.try_emplace(p.entry, p);
        if (inserted) continue;
        Proc& q = it->second;
        // The same preference as in liveForEntry(), so that a dial handle and the list agree on
        // the process for a peer.
        if ((!p.ifname.isEmpty() && q.ifname.isEmpty()) || (p.ifname.isEmpty() == q.ifname.isEmpty() && p.start > q.start))
            q = p;
    }
    std::map<QString, PeerOptions> opts;
    auto info = [&](uint64_t handle, const QString& entry) {
        // Keeps the options for this pass, so several items of one peer need a single lookup.
        auto it = opts.find(entry);
        if (it == opts.end()) it = opts.emplace(entry, peerOptions(entry)).first;
        ConnInfo c;
        c.handle = handle;
        c.entryName = entry;
        c.deviceType = it->second.deviceType.left(16);
        c.deviceName = it->second.deviceName.left(128);
        return c;
    };
    // Rebuilt on each pass, so findLive() takes entry and interface only from the latest one.
    m_listed.clear();
    for (const Proc& p : procs) {
        // Goes through procs rather than byEntry to keep the order of the scan; the processes that
        // lost the choice above are skipped.
        const Proc& chosen = byEntry[p.entry];
        if (chosen.pid != p.pid) continue;
        const uint64_t h = processHandle(p.pid, p.start);
        out.push_back(info(h, p.entry));
        m_listed[h] = p;
    }
    // Our failed dials: listed once as disconnected, with the reason.
    for (auto& [h, d] : m_dials) {
        // This step must come first: in the other order a failure would be listed and done within
        // one pass, and connectStatus() could no longer give its reason. A failure waits in ToList
        // while another pppd runs for the same peer.
        if (d.failure == Failure::Listed) d.failure = Failure::Done;
        if (d.failure == Failure::ToList && !byEntry.count(d.entry)) {
            out.push_back(info(h, d.entry));
            d.failure = Failure::Listed;
        }
    }
    // Progress of our dials up to connected.
    for (auto& [h, d] : m_dials) {
        if (!d.progress || d.failure != Failure::None || d.reported == csConnected) continue;
        auto it = byEntry.find(d.entry);
        if (it == byEntry.end()) continue;
        const int32_t st = stateOf(it->second);
        if (st != d.reported) {
            // Stored before the call, so each state is reported once even if the callback leads
            // back in here. The callback runs from a copy of its own.
            d.reported = st;
            DialProgress progress = d.progress;
            progress(st, 0);
        }
    }
    return errNone;
}

// A running pppd goes before a recorded failure. The failure can be asked for until the
// enumeration after the one that listed it; from then on the handle is invalid.
int LinuxRas::connectStatus(uint64_t handle, ConnStatus& out) {
    Proc p;
    if (findLive(handle, p)) {
        out.state = stateOf(p);
        out.error = 0;
        return errNone;
    }
    if (handle & kDialBit) {
        auto it = m_dials.find(handle);
        if (it == m_dials.end()) return errInvalidHandle;
        const DialRecord& d = it->second;
        if (d.failure == Failure::ToList || d.failure == Failure::Listed) {
            out.state = csDisconnected;
            out.error = d.exitError;
            return errNone;
        }
        // Our child runs but the scan has not found it as this peer's pppd, as may happen right
        // after the start.
        if (d.process && d.process->state() != QProcess::NotRunning) {
            out.state = csConnectDevice;
            out.error = 0;
            return errNone;
        }
    }
    return errInvalidHandle;
}

int LinuxRas::ipProjection(uint64_t handle, IpInfo& out) {
    Proc p;
    if (!findLive(handle, p)) return errInvalidHandle;
    // The link exists but has no interface or address yet, which is not the same as an invalid
    // handle: asking again later may succeed. out is written on success only.
    if (p.ifname.isEmpty()) return errProjectionNotComplete;
    IpInfo ip;
    if (!m_options.interfaceAddresses(p.ifname, ip) || ip.clientIp.isEmpty()) return errProjectionNotComplete;
    out = ip;
    return errNone;
}

int LinuxRas::hangUp(uint64_t handle) {
    std::vector<Proc> targets;
    QProcess* child = nullptr;
    if (handle & kDialBit) {
        auto it = m_dials.find(handle);
        if (it == m_dials.end()) return errInvalidHandle;
        it->second.failure = Failure::Done;  // whatever its pppd ends with now, it was hung up
        // Takes all processes of this peer, not just the preferred one, as a second one would keep
        // the peer connected.
        for (const Proc& p : scanPppd()) {
            if (p.entry == it->second.entry) targets.push_back(p);
        }
        if (it->second.process && it->second.process->state() != QProcess::NotRunning) child = it->second.process;
    } else {
        const int pid = int(handle & ((uint64_t(1) << kPidBits) - 1));
        Proc p;
        // Comparing the rebuilt handle checks pid and start time in one go.
        if (pid > 0 && readProc(pid, p, true) && processHandle(p.pid, p.start) == handle) targets.push_back(p);
    }
    if (targets.empty() && !child) return errInvalidHandle;
    int result = errNone;
    for (const Proc& p : targets) {
        Proc again;  // the same pppd still, right before the signal
        if (!readProc(p.pid, again, true) || again.start != p.start || again.entry != p.entry) continue;
        const int e = m_options.sendSignal(p.pid, SIGTERM);
        // ESRCH means that the process has already ended, which is what was wanted, so it counts
        // as success. With several targets one failure is enough to make the result an error, and
        // the last one decides which.
        if (e == EPERM) result = errAccessDenied;
        else if (e != 0 && e != ESRCH) result = errGenFailure;
        // The child was among the targets and has been dealt with, so it is not terminated a
        // second time below.
        if (child && child->processId() == p.pid) child = nullptr;
    }
    if (child) child->terminate();  // our own child, still dialing
    return result;
}

void LinuxRas::finished(uint64_t handle, int exitCode, bool crashed) {
    auto it = m_dials.find(handle);
    if (it == m_dials.end()) return;
    DialRecord& d = it->second;
    const int error = crashed ? errGenFailure : PppdExitToError(exitCode);
    // A detaching pppd exits with 0 while the connection goes on in another process, so this is no
    // end to report. Failure::Done means that hangUp() came first, and then the exit code says
    // nothing about the dial.
    if (error == errNone || d.failure == Failure::Done) return;
    d.exitError = error;
    // Set before the callback runs, so a call to connectStatus() from there already finds the
    // reason.
    d.failure = Failure::ToList;
    if (d.progress) {
        DialProgress progress = d.progress;
        progress(csDisconnected, error);
    }
}

int LinuxRas::dial(const QString& entry, uint64_t& handle, DialProgress progress) {
    handle = 0;
    if (peerFile(entry).isEmpty()) return errCannotFindPhonebookEntry;
    Proc live;
    // A second pppd for the same peer is refused, whoever started the first one.
    if (liveForEntry(entry, live)) return errPortAlreadyOpen;
    auto* proc = new QProcess;
    proc->setProgram(pppdProgram());
    proc->setArguments({QStringLiteral("call"), entry});
    // Null devices instead of pipes: pppd may outlive this object and must not depend on someone
    // reading its output.
    proc->setStandardInputFile(QProcess::nullDevice());
    proc->setStandardOutputFile(QProcess::nullDevice());
    proc->setStandardErrorFile(QProcess::nullDevice());
    proc->start();
    // Blocks for up to 5 seconds. Only after a failed start is the program file examined for the
    // reason.
    if (!proc->waitForStarted(5000)) {
        delete proc;
        const int problem = pppdProblem();
        return problem != errNone ? problem : errGenFailure;
    }
    // A counter under the dial bit, so a new dial does not take over the handle of an earlier one.
    const uint64_t h = kDialBit | m_nextDial++;
    DialRecord& d = m_dials[h];
    d.entry = entry;
    d.process = proc;
    d.progress = std::move(progress);
    // The handler holds the handle and not the record, and finished() looks the record up again.
    QObject::connect(proc, &QProcess::finished, proc, [this, h](int code, QProcess::ExitStatus status) {
        finished(h, code, status == QProcess::CrashExit);
    });
    // Filled in before the first callback below, so the caller can already use it there.
    handle = h;
    d.reported = csOpenPort;
    if (d.progress) {
        DialProgress p = d.progress;
        p(csOpenPort, 0);
    }
    return errNone;
}

bool LinuxRas::startSystemDialer(const QString& entry) {
    if (peerFile(entry).isEmpty()) return false;
    QString program = pppdProgram();
    QStringList args{QStringLiteral("call")};
    if (!m_options.systemDialer.isEmpty()) {
        program = m_options.systemDialer.first();
        // The first item is the program and the rest are its arguments; the entry name is added
        // last in either case.
        args = m_options.systemDialer.mid(1);
    }
    args << entry;
    // Started detached and without a record in m_dials: its connection shows up only through
    // scans, and its failure is not reported.
    if (!QProcess::startDetached(program, args)) return false;
    // Its pppd may dial without a device lock: look for it a while.
    m_expectPolls = kExpectAfterDialer;
    return true;
}

// Does for one entry what enumEntries() does for all, but leaves m_access alone. A result without
// an error means that the file could be opened, or that it is not there.
PhoneBookAccess LinuxRas::entryAccess(const QString& entry) const {
    PhoneBookAccess a;
    const QString file = peerFile(entry);
    if (file.isEmpty()) return a;
    const QByteArray native = QFile::encodeName(file);
    const int fd = m_options.openPath(native, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return a;
    }
    const int err = errno;
    if (err == ENOENT) return a;  // gone meanwhile
    a.folder = path(QStringLiteral("etc/ppp/peers"));
    a.unreadable << entry;
    a.entryError = err;
    if (IsRefusal(err)) a.group = ReadingGroup(native, false);
    return a;
}

// A configured dialer is not examined here; a failed start shows in startSystemDialer().
int LinuxRas::systemDialerProblem() const { return m_options.systemDialer.isEmpty() ? pppdProblem() : errNone; }

int LinuxRas::getDialParams(const QString& entry, DialParams& out) {
    if (peerFile(entry).isEmpty()) return errCannotFindPhonebookEntry;
    // A peer that cannot be read tells nothing of its user or password.
    if (const PhoneBookAccess a = entryAccess(entry); a.refused())
        return IsRefusal(a.entryError) ? errAccessDenied : errGenFailure;
    const PeerOptions o = peerOptions(entry);
    out.userName = o.user;
    // pppd takes the secret from the (root-only) secrets files for the peer's user, or from
    // a password option; that is all that can be told without reading a secret.
    out.passwordStored = o.hasPasswordOption;
    // A user without a password option points to the secrets files. With neither, both flags stay
    // false.
    out.secretElsewhere = o.hasUser && !o.hasPasswordOption;
    return errNone;
}

// Peers files are not written here. The missing entry is still told apart, so the caller gets the
// more exact error.
int LinuxRas::setUserName(const QString& entry, const QString&) {
    return peerFile(entry).isEmpty() ? errCannotFindPhonebookEntry : errNotSupported;
}

int LinuxRas::setPassword(const QString& entry, const QString&) {
    return peerFile(entry).isEmpty() ? errCannotFindPhonebookEntry : errNotSupported;
}

int LinuxRas::createEntry(QWidget*) {
    if (m_options.entryCreator.isEmpty()) return errNotSupported;
    // Success means that the program was started, not that an entry was made.
    return QProcess::startDetached(m_options.entryCreator.first(), m_options.entryCreator.mid(1)) ? errNone
                                                                                                   : errGenFailure;
}

int LinuxRas::editEntry(const QString& entry, QWidget*) {
    const QString file = peerFile(entry);
    if (file.isEmpty()) return errCannotFindPhonebookEntry;
    if (m_options.entryEditor.isEmpty()) return errNotSupported;
    QStringList args = m_options.entryEditor.mid(1);
    // An editor that takes no file is opened without being told which entry is meant.
    if (m_options.entryEditorTakesFile) args << file;
    return QProcess::startDetached(m_options.entryEditor.first(), args) ? errNone : errGenFailure;
}

QString LinuxRas::pppdProgram() const {
    // A relative path is taken from the root in use, an absolute one is used as it stands.
    return QDir::isAbsolutePath(m_options.pppd) ? m_options.pppd : path(m_options.pppd);
}

int LinuxRas::pppdProblem() const {
    const QString program = pppdProgram();
    const QByteArray native = QFile::encodeName(program);
    if (::access(native.constData(), F_OK) != 0) return errDialerMissing;
    // Folders usually pass X_OK as well, since that bit lets one enter them, hence the extra test.
    if (::access(native.constData(), X_OK) != 0 || QFileInfo(program).isDir()) return errDialerNotAllowed;
    return errNone;
}

// Does not check that the file exists, unlike peerFile(), and falls back to the folder for a name
// that is refused.
QString LinuxRas::entryFile(const QString& entry) const {
    const QString dir = path(QStringLiteral("etc/ppp/peers"));
    return IsSafeEntryName(entry) ? dir + u'/' + entry : dir;
}

void FindConnectionEditor(LinuxRasOptions& options) {
    const QString editor = QStandardPaths::findExecutable(QStringLiteral("nm-connection-editor"));
    // The options stay as they were, so without a setting of the caller's createEntry() and
    // editEntry() answer errNotSupported.
    if (editor.isEmpty()) return;
    options.entryCreator = {editor, QStringLiteral("--create")};
    options.entryEditor = {editor};
    options.entryEditorTakesFile = false;
}

}  // namespace ras
