#pragma once
// The recursive file search: reports every entry of a folder that matches a Windows mask
// (letter case ignored, "*.*" = every name), then searches its sub-folders depth first. The
// window stays responsive: pending events are processed while it runs, at least every few
// milliseconds, so a click can set Stop.
//
// A folder reached through a link is searched, but never twice: a link back into a folder
// already searched (a loop) is passed over. A name that is not valid text in the system's
// encoding (UTF-8) is passed over too, with its sub-folders, since a path made from it could
// not name the file again.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "base/SysDate.h"
#include "platform/QmvFolderReader.h"

// One entry found: its name, and what the file system tells of it (of a link's target; of a
// dangling link itself), asked when first read: the attribute bits of the file layer
// (qmvfs::faDirectory, faReadOnly, faHidden; faNormal for none), the size and the last write
// time. An entry gone meanwhile reads 0 for all three.
class TSearchRec {
public:
    TSearchRec() = default;
    TSearchRec(const QString& folder, const QString& name) : Name(name), m_folder(folder) {}
    TSearchRec(const QString& folder, const QString& name, const qmvfs::EntryStatus& status);

    QString Name;
    int Attr() const { return status().attr; }
    qint64 Size() const { return status().size; }
    TDateTime Time() const;

private:
    const qmvfs::EntryStatus& status() const;

    QString m_folder;
    mutable bool m_known = false;
    mutable qmvfs::EntryStatus m_status;
};

class TFileSearch : public QObject {
    Q_OBJECT
public:
    explicit TFileSearch(QObject* parent = nullptr);
    ~TFileSearch() override;

    // Folder and mask, "/home/jan/Pulpit/*.desktop"; a mask without a folder is searched in
    // the current folder (qmvpaths::currentDir()).
    QString SearchFile;
    bool RecurseSubFolders = true;
    // Set by a handler (or by another control while events are processed) to end the search.
    bool Stop = false;

    // An entry matching the mask (folders too); the folder comes with its trailing "/".
    std::function<void(const QString& folder, const TSearchRec& info)> OnFileFind;
    // The search enters a folder; the record of the entry that led there (empty for the
    // first folder).
    std::function<void(const QString& folder, const TSearchRec& info)> OnChangeFolder;
    // The search has ended, also after Stop.
    std::function<void()> OnFinish;

    // Clears Stop and searches; returns after OnFinish. A call while a search of this object
    // runs (from a handler or an event) does nothing.
    void StartSearch();
    bool Searching() const { return m_running; }

private:
    struct Walk;
    bool searchFolder(Walk& walk, const QString& folder, const QByteArray& native, const QString& name);

    bool m_running = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
