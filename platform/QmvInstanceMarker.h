#pragma once
// The marker of a running program file (the global atom of the original): a lock file named
// after a hash of the program's full path, in a folder of the user's own under the runtime
// folder ($XDG_RUNTIME_DIR/qmv, mode 0700). The lock lives as long as the process that took
// it: a copy that ended, also by a crash, leaves no live marker behind.
#include <QString>
#include <memory>

class QLockFile;

namespace qmvinstance {

// The folder of the markers, made when missing; empty when no safe folder can be had (not
// ours, or open to others and not ours to close).
QString markerFolder();
// The marker file of a program path ("" without a folder).
QString markerPath(const QString& programPath);

// What names one running process for as long as it runs: the boot, the process id and the
// process's start time, so a process id used again later, or after a reboot, names no other.
// "" when it cannot be read (no such process).
QString processToken(qint64 pid);
// This process's token.
QString ownProcessToken();
// Whether the process a token names still runs (false for "" and for a token not well formed).
bool processAlive(const QString& token);

// A lock named by a text (a kept copy's path): an flock on a file in the markers' folder,
// held by an open descriptor, so the kernel gives it back when its holder ends, killed or
// not, in whatever process namespace it ran. Two descriptors of one process are two holders.
class NamedLock {
public:
    enum State {
        Held,           // this object holds it
        HeldElsewhere,  // another open lock holds it
        Unavailable,    // no lock can be had (no safe folder, the file cannot be made)
    };
    explicit NamedLock(const QString& name);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    State take();
    // Gives it up: its file goes first, then the descriptor (nothing when not held).
    void release();
    // Gives it up as a killed holder would: the descriptor closes, the file stays.
    void abandon();
    bool held() const { return m_fd >= 0; }
    // Whether another holder has the name now, without keeping it: HeldElsewhere when one
    // does, Held when nobody does, Unavailable when that cannot be told.
    static State probe(const QString& name);

private:
    QString m_path;
    int m_fd = -1;
};

class InstanceMarker {
public:
    enum State {
        Owned,         // this process holds the marker
        HeldElsewhere, // another running process holds it
        Unavailable,   // no marker can be kept (no safe folder, or the file cannot be made)
    };

    explicit InstanceMarker(const QString& programPath);
    ~InstanceMarker();
    InstanceMarker(const InstanceMarker&) = delete;
    InstanceMarker& operator=(const InstanceMarker&) = delete;

    // Takes the marker when no live process holds it.
    State acquire();
    // Gives it up (nothing when not owned).
    void release();
    bool owned() const;
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace qmvinstance
