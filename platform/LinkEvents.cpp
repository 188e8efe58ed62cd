#include "platform/LinkEvents.h"

#include <QFile>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ras {

namespace {

// Folders of pid files and device locks, relative to the root.
const char* const kFolders[] = {"run", "run/pppd", "run/lock", "var/run", "var/lock"};

// Whether a name made or removed in a watched folder can be about a ppp link: pid files
// (pppN.pid), pppd's own folder and files, device locks, ppp interfaces.
bool concerns(const QString& folder, const char* name) {
    if (folder == QLatin1String("run/pppd")) return true;
    if (folder.endsWith(QLatin1String("lock"))) return std::strncmp(name, "LCK..", 5) == 0;
    return std::strncmp(name, "ppp", 3) == 0;
}

bool isFolder(const QByteArray& path) {
    struct stat st{};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

LinkEvents::LinkEvents(const QString& root) : m_root(root) {
    if (!m_root.endsWith(QLatin1Char('/'))) m_root += QLatin1Char('/');
    m_live = m_root == QLatin1String("/");
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0) return;
    if (m_live) {
        m_netlink = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        sockaddr_nl addr{};
        addr.nl_family = AF_NETLINK;
        addr.nl_groups = RTMGRP_LINK;
        if (m_netlink >= 0 && ::bind(m_netlink, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_netlink);
            m_netlink = -1;
        }
        if (m_netlink < 0) {
            // Without interface events nothing tells of a link coming up.
            ::close(m_inotify);
            m_inotify = -1;
            return;
        }
    }
    watchFolders();
}

LinkEvents::~LinkEvents() {
    if (m_inotify >= 0) ::close(m_inotify);
    if (m_netlink >= 0) ::close(m_netlink);
}

void LinkEvents::watchFolders() {
    QStringList folders;
    for (const char* f : kFolders) folders << QLatin1String(f);
    if (!m_live) folders << QStringLiteral("sys/class/net");
    for (const QString& folder : folders) {
        bool watched = false;
        for (const auto& [wd, w] : m_watches) watched = watched || w.folder == folder;
        if (watched) continue;
        // A missing folder: its nearest existing parent tells when it is made.
        QString at = folder;
        while (!at.isEmpty() && !isFolder(QFile::encodeName(m_root + at))) {
            const qsizetype slash = at.lastIndexOf(QLatin1Char('/'));
            at = slash < 0 ? QString() : at.left(slash);
        }
        const QByteArray path = QFile::encodeName(m_root + at);
        const uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF |
                              IN_ONLYDIR;
        const int wd = ::inotify_add_watch(m_inotify, path.constData(), mask);
        if (wd < 0) continue;
        // Folders that are one (a link, a shared parent) share a watch; a target stays one.
        auto [it, made] = m_watches.try_emplace(wd, Watch{at, at == folder});
        if (!made && !it->second.target && at == folder) it->second = Watch{at, true};
    }
}

bool LinkEvents::drainInotify() {
    bool any = false;
    bool rewatch = false;
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_inotify, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
            at += ssize_t(sizeof(inotify_event)) + ev->len;
            if (ev->mask & IN_Q_OVERFLOW) {
                any = rewatch = true;
                continue;
            }
            auto w = m_watches.find(ev->wd);
            if (w == m_watches.end()) continue;
            // A folder made or gone changes what is watched.
            if (ev->mask & IN_IGNORED) {
                m_watches.erase(w);
                any = rewatch = true;
                continue;
            }
            if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                any = rewatch = true;
                continue;
            }
            if (ev->mask & IN_ISDIR) {
                any = rewatch = true;
                continue;
            }
            if (!w->second.target) continue;
            if (ev->len > 0 && concerns(w->second.folder, ev->name)) any = true;
        }
    }
    if (rewatch) {
        // Parents that stood in for a missing folder go; what is missing now is watched anew.
        for (auto it = m_watches.begin(); it != m_watches.end();) {
            if (it->second.target) {
                ++it;
                continue;
            }
            ::inotify_rm_watch(m_inotify, it->first);
            it = m_watches.erase(it);
        }
        watchFolders();
    }
    return any;
}

bool LinkEvents::drainNetlink() {
    if (m_netlink < 0) return false;
    bool any = false;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::recv(m_netlink, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == ENOBUFS) {  // events were lost
            any = true;
            continue;
        }
        if (n <= 0) break;
        any = true;
    }
    return any;
}

bool LinkEvents::changed() {
    if (m_inotify < 0) return true;
    const bool inotify = drainInotify();
    const bool netlink = drainNetlink();
    const bool first = m_first;
    m_first = false;
    return first || inotify || netlink;
}

}  // namespace ras
