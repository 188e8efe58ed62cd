#pragma once
// What a data folder could not take, kept in one place until its file holds it: the lists
// whose save was refused, the private copies that hold their data meanwhile, the records that
// offer those copies to a later session, and what is still to be told to the user. The lists
// act on it (a refused save, a kept copy offered, the saves at close); it only keeps account.
//
// A record lives in the settings store under "Software\QMV\Kopie awaryjne": its name is the
// copy's absolute path, its value the list file's absolute path, followed by a tab and the
// token of the process that keeps the copy (qmvinstance::processToken) while that process
// runs. A copy whose process still runs is that process's own: no other one offers it. At
// close each copy still kept is recorded without a process, for the next start to offer.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <vector>

class tQmvList;

class SaveLedger {
public:
    // Why a save was refused.
    enum class Cause { ReadOnlyFolder, DiskFull, FileTooLarge };

    struct Record {
        QString copy;   // absolute path of the kept copy
        QString file;   // absolute path of the list file it belongs to
        QString owner;  // the token of the process keeping it, "" when none
    };

    // The ledger of this process.
    static SaveLedger& instance();

    // --- lists whose last save was refused: tried again at close
    void noteRefused(tQmvList* list, const QString& file);
    bool isRefused(const tQmvList* list) const;
    void forgetList(const tQmvList* list);

    // --- this session's private copies, one for each list file
    // Writes bytes to the session's copy of file (made in EmergencyFolder() and recorded the
    // first time); the copy, or "" when it could not be written.
    QString keep(const QString& file, const QByteArray& bytes);
    QString sessionCopy(const QString& file) const;
    // A copy of an earlier session, read into a list, becomes this session's copy of file.
    void adopt(const QString& file, const QString& copy);
    // The file holds its list's data now: the session's copy is removed with its record.
    void fileHolds(const QString& file);

    // --- the records
    // The records of file, the newest copy first (the old form, keyed by the file, is read too).
    QList<Record> records(const QString& file) const;
    // Whether rec may be offered by this process: no running process keeps it.
    static bool offerable(const Record& rec);
    void dropRecord(const QString& copy);
    // An offer of copy left unanswered: not made again in this session.
    void noteUnanswered(const QString& copy) { m_unanswered.insert(copy); }
    bool unanswered(const QString& copy) const { return m_unanswered.contains(copy); }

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
    // session's copies.
    void handOver();

private:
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
    void record(const QString& file, const QString& copy, bool owned);

    std::vector<RefusedList> m_refused;
    // The session's copies: list file (absolute) -> copy.
    QHash<QString, QString> m_copies;
    QList<Unwritten> m_unwritten;
    QSet<QString> m_toldUnwritten;
    QSet<QString> m_toldWriteFailures;
    QHash<QString, QString> m_toldDamaged;
    QSet<QString> m_unanswered;
    int m_batches = 0;
    bool m_closing = false;
};

// The private folder, with a trailing "/", that keeps the lists a data folder refuses:
// $XDG_STATE_HOME/QMV (made 0700 when missing), else a private folder of this session made in
// the temporary folder; "" when neither can be had. Copies in it are mode 0600 and made only
// under names that are free.
QString EmergencyFolder();
// The state folder EmergencyFolder() uses, $XDG_STATE_HOME/QMV (no trailing "/"), without
// making it.
QString EmergencyFolderPath();
// ".akz.yyyymmdd.hhnnss" of this instant: the end of an emergency copy's name.
QString EmergencySuffix();
