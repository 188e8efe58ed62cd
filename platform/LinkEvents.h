#pragma once
// Tells the connection watcher when something about ppp links may have changed, so that it
// reads nothing while nothing happens:
//  - inotify on the folders where pppd leaves its pid files and where dialers leave their
//    device locks (run, run/pppd, run/lock, var/lock under the root; a missing folder is
//    watched through its nearest existing parent until it appears);
//  - on the live system a netlink route socket for interfaces coming, going, up and down;
//    under a fixture root, inotify on its sys/class/net instead.
#include <QString>
#include <map>

namespace ras {

class LinkEvents {
public:
    explicit LinkEvents(const QString& root);
    ~LinkEvents();
    LinkEvents(const LinkEvents&) = delete;
    LinkEvents& operator=(const LinkEvents&) = delete;

    // Whether the watching works; when not, callers look for themselves now and then.
    bool available() const { return m_inotify >= 0; }
    // Whether something happened since the last call (true at the first call and whenever
    // events may have been lost).
    bool changed();

private:
    void watchFolders();
    bool drainInotify();
    bool drainNetlink();

    QString m_root;  // with a trailing "/"
    bool m_live = false;
    int m_inotify = -1;
    int m_netlink = -1;
    bool m_first = true;
    struct Watch {
        QString folder;  // relative to the root
        bool target;     // the folder itself, not a parent standing in for it
    };
    std::map<int, Watch> m_watches;
};

}  // namespace ras
