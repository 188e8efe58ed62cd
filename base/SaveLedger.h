#pragma once
// What a data folder could not take, kept in one place until its file holds it: the lists
// whose save was refused, the private copies that hold their data meanwhile, the records that
// offer those copies to a later session, and what is still to be told to the user. The ledger
// owns a copy's whole life: it makes and rewrites it, records it, claims a recorded copy
// before it is offered, takes it into its file or drops it, and tells who keeps it. The lists
// ask it (a refused save, a kept copy offered, the saves at close); so does the uninstaller.
//
// A record lives in the settings store under "Software\QMV\Kopie awaryjne": its name is the
// copy's absolute path, its value the list file's absolute path, a tab, the token of the
// process that keeps the copy (qmvinstance::processToken; empty once it handed the copy
// over), a tab and why the copy was kept ("R" a save the folder refused, "D" a save the user
// declined). Older records hold the file alone, or the file, a tab and the token.
//
// Only the ledger's own copies are ever treated as kept copies: regular files of the user, in
// the private copies folder (this start's, or that of another state folder: a private "QMV"
// folder of the user that is no data folder) or a session's private folder in the temporary
// folder, under a copy's name (isKeptCopy). A record naming anything else goes at an offer of
// its file or a tidying, and what it names is left as it is; reading the records changes
// nothing. Only the ledger's own folders are ever made private again.
//
// Who keeps a copy: the program holding its lock (qmvinstance::FileLock, a lock file beside
// the copy, so every program of the user finds it whatever its environment). A program holds
// it for its session's copies and for a recorded copy it claimed to offer; the kernel gives it
// back when the program ends, killed or not. A copy whose lock cannot be taken is not offered,
// removed or dropped: another program keeps it, or (no lock at all) it waits for a start that
// can lock it. A record naming a process that still runs keeps its copy too.
//
// A record is written before its copy, and goes after its copy is removed: a kill between
// the two leaves a record without a copy, which the next read drops. A copy that cannot be
// removed loses its record all the same: what the program dropped is never offered again.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "base/SysDate.h"

class tQmvList;
namespace qmvinstance {
class FileLock;
}

// Why a data folder refused a save.
enum class SaveRefusal : unsigned char { ReadOnlyFolder, DiskFull, FileTooLarge };

class SaveLedger {
public:
    using Cause = SaveRefusal;
    // Why a copy was kept: the folder refused the save, or the user declined it.
    enum class Reason : unsigned char { Refused, Declined };

    struct Record {
        QString copy;   // absolute path of the kept copy
        QString file;   // absolute path of the list file it belongs to
        QString owner;  // the token of the process keeping it, "" when none
        Reason reason = Reason::Refused;
    };

    // A ledger of its own process token (a second ledger stands for a second program in tests).
    explicit SaveLedger(const QString& token = QString());
    ~SaveLedger();
    SaveLedger(const SaveLedger&) = delete;
    SaveLedger& operator=(const SaveLedger&) = delete;

    // The ledger the lists use: the process's own unless another was set.
    static SaveLedger& instance();
    // Makes ledger the one the lists use (nullptr: the process's own); the one before.
    static SaveLedger* setInstance(SaveLedger* ledger);

    // --- lists whose last save was refused: tried again at close
    void noteRefused(tQmvList* list, const QString& file);
    bool isRefused(const tQmvList* list) const;
    void forgetList(const tQmvList* list);
    // A list freed: every ledger forgets it.
    static void listGone(const tQmvList* list);

    // --- this session's private copies, one for each list file
    // Writes bytes to the session's copy of file: the copy it has, else a fresh one (the
    // private folder made again, then a private folder in the temporary folder). The copy that
    // holds these very bytes, or "" when none could be written: then the session's older copy
    // (if any) stays with what it held, and the user is told once that the newest changes are
    // only in the program's memory.
    QString keep(const QString& file, const QByteArray& bytes, Reason reason = Reason::Refused);
    // A save of file went to an emergency copy beside it (the user would not overwrite it): the
    // session's copy of file, if any, takes bytes too, or goes, so no later start offers what
    // the user has changed since. Nothing is told.
    void refresh(const QString& file, const QByteArray& bytes);
    // The session's copy of file ("" when none).
    QString sessionCopy(const QString& file) const;
    // Whether the session's copy of file holds what was last given to keep().
    bool sessionCopyCurrent(const QString& file) const;
    // When the session's copy of file was last written.
    TDateTime sessionCopyTime(const QString& file) const;
    // Whether the session's copy of file is recorded, so a later start offers it.
    bool sessionCopyRecorded(const QString& file) const;
    // The file holds its list's data now: the session's copy goes with its record.
    void fileHolds(const QString& file);

    // --- the records and the offer
    // The records of file that name a copy, the newest copy first (the store is left as it is).
    QList<Record> records(const QString& file) const;
    // Whether copy is one of the ledger's kept copies: a regular file of the user, in the
    // private copies folder or a session's private folder in a temporary folder, under a
    // copy's name. Nothing else is ever offered, listed, removed or dropped as a copy.
    static bool isKeptCopy(const QString& copy);
    // Whether folder is one the ledger keeps copies in: this start's private folder (by its
    // place, whatever its mode now), a session's folder in a temporary folder, or the private
    // folder of another state folder (a private "QMV" folder of the user, no data folder).
    static bool isCopiesFolder(const QString& folder);
    // Claims a recorded copy for an offer by this program: true when its lock is taken and no
    // running program keeps it. Held until released, taken or dropped.
    bool claim(const Record& rec);
    void release(const QString& copy);
    // A claimed copy read into its list while its file cannot take it: the session's copy of
    // its file.
    void adopt(const Record& rec);
    // The session's copy of file is left recorded for the next start, no longer this session's.
    void leaveForLater(const QString& file);
    // Drops a copy this program holds (claimed or its own), or one whose lock it can take and
    // that no running program keeps: the record first, then the copy when it is one of the
    // ledger's copies (and removeCopy).
    // False when the copy stays: another keeps it (its record too), or it could not be removed
    // (its record goes).
    bool drop(const QString& copy, bool removeCopy = true);
    // Whether a running program (this one included) keeps copy.
    bool keptByRunningProgram(const QString& copy) const;
    // An offer of copy left unanswered: not made again in this session.
    void noteUnanswered(const QString& copy) { m_unanswered.insert(copy); }
    bool unanswered(const QString& copy) const { return m_unanswered.contains(copy); }

    // The recorded copies of one list file that this program may offer now: each claimed,
    // read whole by the list's reader, and holding other data than the file; never one that an
    // offer of this program still open holds (a read while its question is open). Each is
    // answered once (taken, declined or left); what is still claimed when the offer goes is
    // released, whatever ended it.
    class Offer {
    public:
        enum class Read : unsigned char {
            Whole,       // whole list data of the list's kind
            NotTheList,  // not the user's list (its record goes)
            NotNow,      // cannot be read now (offered at a later read)
        };
        using Reader = std::function<Read(const QString& copy, QByteArray& bytes, QString& why)>;
        struct Copy {
            Record rec;
            QByteArray bytes;
        };
        // What "Tak" did with a copy.
        enum class Took : unsigned char {
            Written,  // the file holds the copy's data: the copy went with its record
            Read,     // the list is to read the copy's bytes: the copy stays, claimed, until adopt()
        };
        Offer(SaveLedger& ledger, const QString& file, const Reader& read);
        ~Offer();
        Offer(const Offer&) = delete;
        Offer& operator=(const Offer&) = delete;

        const std::vector<Copy>& copies() const { return m_copies; }
        // "Tak". intoFile (none where the folder takes no writes) writes the copy's bytes into
        // the file and says whether the file holds them now: Written, the copy goes. Otherwise
        // Read: the list reads the copy's bytes, and adopt() makes the copy the session's copy
        // of the file once the list holds them. A copy read before in this offer and not
        // adopted gives way, recorded as it was.
        Took take(const Copy& copy, const std::function<bool()>& intoFile);
        // The list holds the bytes of the copy taken last as Read: it is the session's copy of
        // the file from now on. Whatever ends the offer before leaves that copy recorded as it
        // was, for a later read.
        void adopt();
        // "Nie": the copy goes with its record.
        // False when the copy could not be removed: it stays, and is not offered again.
        bool declined(const Copy& copy);
        // No explicit answer: the copy stays for the next start, not offered again meanwhile.
        void left(const Copy& copy);

    private:
        void end();

        SaveLedger& m_ledger;
        std::vector<Copy> m_copies;
        QSet<QString> m_open;          // claimed and not answered yet
        const Copy* m_read = nullptr;  // taken as Read, not adopted yet
    };

    // --- every kept copy, for the uninstaller
    struct KeptCopy {
        QString copy;
        QString file;  // the list file it belongs to, "" for a copy no record names
        qint64 size = 0;
        bool running = false;  // a running program keeps it, or may (no lock can be had for it)
    };
    // The recorded copies that exist (in the private folder or the temporary folder), then the
    // user's own copies in the private folder that no record names.
    QList<KeptCopy> keptCopies() const;
    // Removes a copy with its record, unless a running program keeps it (false then, and when
    // it could not be removed).
    bool removeKeptCopy(const QString& copy);
    // Removes the records that name no copy or whose copy is gone, and the private folders
    // when they are empty.
    void tidyKeptCopies();

    // --- telling
    // A refused save waiting to be told with the others of its folder and cause (at once when
    // no batch is open; nothing when this file was told already in this session).
    void queueUnwritten(const QString& file, const QString& kept, bool empty, Cause cause);
    // Whether a failing write of file was told in this session; marks it told.
    bool writeFailureTold(const QString& file) const;
    void markWriteFailureTold(const QString& file);
    // A damaged file (path, size and time) told in this session, and its emergency copy.
    bool damagedTold(const QString& state, QString* copy) const;
    void markDamagedTold(const QString& state, const QString& copy);

    void beginBatch() { ++m_batches; }
    void endBatch();

    // --- the close
    bool closing() const { return m_closing; }
    void setClosing(bool closing) { m_closing = closing; }
    // The refused lists with their files, in the order they were refused.
    struct RefusedList {
        tQmvList* list;
        QString file;
    };
    const std::vector<RefusedList>& refusedLists() const { return m_refused; }
    // Records every copy still kept for the next start, without this process, and ends the
    // session's copies and claims. The copies whose record is in the settings store then.
    QSet<QString> handOver();
    // Ends as a killed program would: the locks go with it, the records stay as they are.
    void abandon();

    // --- for tests: the moments a kill must find a copy and its record agreeing
    enum class Step : unsigned char {
        Recorded,  // a new copy's record is written, the copy not yet
        Removed,   // a copy is removed, its record not yet
    };
    using StepHook = void (*)(Step step, const QString& copy);
    // Called at each such moment (none by default; the programs set none).
    static void setStepHook(StepHook hook);

private:
    struct Kept {
        QString copy;
        bool current = false;  // holds what was last given to keep()
        TDateTime written = 0;
        Reason reason = Reason::Refused;
        bool recorded = false;  // its record is in the settings store
        std::shared_ptr<qmvinstance::FileLock> lock;
    };
    struct UnwrittenFile {
        QString file;
        QString kept;
        bool empty = false;  // an empty list: nothing to keep
    };
    struct Unwritten {
        QString folder;
        Cause cause;
        QList<UnwrittenFile> files;
    };
    void tellUnwritten();
    void tellOnlyInMemory(const QString& file, const Kept* older);
    // Whether this program holds copy: one of its session's, or claimed for an offer.
    bool holds(const QString& copy) const;
    // Whether another running program keeps rec's copy.
    bool keptElsewhere(const Record& rec) const;
    // The record of copy goes, then copy itself when it is one of the ledger's copies (and
    // removeCopy); whether a file was removed.
    static bool discard(const QString& copy, bool removeCopy);
    bool record(const QString& file, const QString& copy, Reason reason, bool owned);
    // Whether the name of kept is still this program's: its lock is still the one at its name
    // (always, where no lock could be had).
    static bool ownsName(const Kept& kept);
    // A session's copy ends: removed with its record when its name is still this program's
    // (ownName), else only its record while nobody took the name up; its lock released.
    static void forget(const Kept& kept, bool ownName);
    // Makes a fresh copy of bytes for file in one of the private folders, under another name than
    // the copy it replaces; its lock and record.
    bool makeCopy(const QString& file, const QByteArray& bytes, Reason reason, Kept& made, const QString& replaced);

    QString m_token;
    std::vector<RefusedList> m_refused;
    // The session's copies: list file (absolute) -> its copy.
    QHash<QString, Kept> m_copies;
    // Recorded copies claimed for an offer: copy -> its lock.
    QHash<QString, std::shared_ptr<qmvinstance::FileLock>> m_claims;
    QList<Unwritten> m_unwritten;
    QSet<QString> m_toldUnwritten;
    QSet<QString> m_toldWriteFailures;
    QSet<QString> m_toldOnlyInMemory;
    QHash<QString, QString> m_toldDamaged;
    QSet<QString> m_unanswered;
    // The copies of the offers open now.
    QSet<QString> m_offered;
    int m_batches = 0;
    bool m_closing = false;
};

// The private folder, with a trailing "/", that keeps the lists a data folder refuses:
// $XDG_STATE_HOME/QMV (made 0700 when missing), else EmergencyTempFolder(); "" when neither
// can be had. Copies in it are mode 0600 and made only under names that are free.
QString EmergencyFolder();
// The state folder EmergencyFolder() uses, $XDG_STATE_HOME/QMV (no trailing "/"), without
// making it.
QString EmergencyFolderPath();
// A private folder of this session in the temporary folder, with a trailing "/" ("" when none
// can be made, also when the temporary folder is missing).
QString EmergencyTempFolder();
// A start's tidying of the temporary folder: the user's own session folders ("QMV-" and six
// letters or digits, real folders of mode 0700) that no running program holds (a session holds
// an flock on its folder) go when nothing but stale locks is in them.
void RemoveAbandonedTempFolders();
// ".akz.yyyymmdd.hhnnss" of this instant: the end of an emergency copy's name.
QString EmergencySuffix();
// Whether copy is in a private folder of a session in a temporary folder, which a restart of
// the computer may empty.
bool InEmergencyTempFolder(const QString& copy);
