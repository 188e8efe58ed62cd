#pragma once
// The marker of a running program file (the global atom of the original): a lock file named
// after a hash of the program's full path, in a folder of the user's own under the runtime
// folder ($XDG_RUNTIME_DIR/qmv, mode 0700), and a second one in the user's private state
// folder ($XDG_STATE_HOME/QMV), so a program started without that variable (from su or ssh)
// still sees the other. Each is an flock on a regular file of the user's own, held by an open
// descriptor: a copy that ended, also by a crash, leaves no live marker behind, and nothing
// else at a marker's name (a FIFO, a link, a folder, another user's file or a dead process's
// marker) counts as a running copy; it is set aside, never waited on. A marker goes at the
// release, and its folder with it when nothing else is in it.
#include <QByteArray>
#include <QString>
#include <functional>

namespace qmvinstance {

// The folder of the markers, made when missing; empty when no safe folder can be had (not
// ours, or open to others and not ours to close).
QString markerFolder();
// The marker file of a program path ("" without a folder).
QString markerPath(const QString& programPath);
// Its second marker file, in the user's private state folder ("" without a safe folder).
QString stateMarkerPath(const QString& programPath);

// What names one running process for as long as it runs: the boot, the process id and the
// process's start time, so a process id used again later, or after a reboot, names no other.
// "" when it cannot be read (no such process).
QString processToken(qint64 pid);
// This process's token.
QString ownProcessToken();
// Whether the process a token names still runs (false for "" and for a token not well formed).
bool processAlive(const QString& token);

// The lock of a file (a kept copy): an flock on a lock file beside it, in its own folder, so
// every program of the user finds it whatever its environment. It is held by an open
// descriptor, so the kernel gives it back when its holder ends, killed or not. Two
// descriptors of one process are two holders. The lock file is made only in a folder of the
// user's own that no one else can write or enter.
class FileLock {
public:
    enum State {
        Held,           // this object holds it
        HeldElsewhere,  // another open lock holds it
        Unavailable,    // no lock can be had (no such folder, not private, the file cannot be made)
    };
    explicit FileLock(const QString& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes it; a holder seen only for a moment (another program looking) is waited out. What
    // stands at the lock file's name and is no regular file of the user (a FIFO, a link, a
    // folder, another user's file) is set aside, never opened for reading or waited on.
    State take();
    // Gives it up: its lock file goes first (when still its own), then the descriptor (nothing
    // when not held).
    void release();
    // Gives it up as a killed holder would: the descriptor closes, the lock file stays.
    void abandon();
    bool held() const { return m_fd >= 0; }
    // Whether it is held and its lock file is still the one at its name (not removed with its
    // folder, which leaves the name to whoever takes it next).
    bool stillHeld() const;
    // Whether a holder has the lock of file now, looking with a shared lock that keeps no one
    // from taking it a moment later: HeldElsewhere when one does, Held when nobody does,
    // Unavailable when that cannot be told. What is no regular file of the user holds nothing.
    static State probe(const QString& file);
    // The lock file of file ("" when its folder is not one a lock can be kept in).
    static QString lockPath(const QString& file);
    // Whether name is the name of a lock file.
    static bool isLockName(const QString& name);
    // Removes the lock files and program markers in folder that nobody holds (left by killed
    // programs).
    static void removeStale(const QString& folder);

private:
    QString m_path;
    int m_fd = -1;
};

// Tests: a call made at each step of opening and locking a lock or marker file, with the file's
// path: after it was looked at (lstat) and before its open, and after its open before its flock;
// so a test can put something else at the name in between. An empty function removes it.
enum class LockStep { Looked, Opened };
void setLockStepHook(std::function<void(LockStep, const QByteArray& path)> hook);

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
    // Gives it up (nothing when not owned): its files go, and their folders when empty.
    void release();
    bool owned() const;
    QString path() const { return m_path; }

private:
    QString m_program, m_path, m_statePath;
    int m_fd = -1, m_stateFd = -1;
};

}  // namespace qmvinstance
