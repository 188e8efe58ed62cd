/*
 * Walks a folder tree and hands matching entries to callbacks while the event loop is kept going.
 * StartSearch splits SearchFile into folder and mask and calls searchFolder, which reads one
 * folder to its end, closes it, then calls itself for the sub-folders. A handler or a processed
 * event may set Stop or even destroy the search object, so the state of a run lives in a Walk on
 * the stack, and after each callback or round of events the code checks that the object still
 * exists before touching its members.
 */
#include "controls/FileFind.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/QmvFiles.h"
#include "controls/ControlsLog.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvFolderReader.h"
#include "platform/QmvPaths.h"

namespace {

// How often pending events are processed while a search runs.
constexpr qint64 kEventIntervalMs = 10;

// Device and inode together name a folder whatever path led to it, so a folder reached through a
// link is recognised as one already visited.
struct FolderId {
    std::uint64_t device, inode;
    bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
    std::size_t operator()(const FolderId& id) const noexcept {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
    }
};

// A name as the system gave it, as text; false when it is not valid UTF-8.
bool DecodeName(const char* name, std::size_t length, QString& out) {
    // Pure ASCII reads the same in Latin-1 and UTF-8, so such names need no decoder.
    bool ascii = true;
    for (std::size_t i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(name[i]) < 0x80;
    if (ascii) {
        out = QString::fromLatin1(name, qsizetype(length));
        return true;
    }
    // Stateless makes a sequence cut off at the end of the name an error, instead of being held
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = utf8(QByteArrayView(name, qsizetype(length)));
    return !utf8.hasError();
}

}  // namespace

// State of one run, shared by all levels of the recursion. It holds a weak pointer to the object's
// m_alive, which expires when the object is destroyed.
struct TFileSearch::Walk {
    QString mask;
    bool recurse = true;
    std::unordered_set<FolderId, FolderIdHash> visited;
    std::weak_ptr<bool> alive;
    QElapsedTimer sinceEvents;

    bool dead() const { return alive.expired(); }
    // Processes pending events when the last round is long enough ago; false when the search
    // was destroyed meanwhile.
    bool pump() {
        // The timer is not valid before the first call, so that call processes events at once. It
        // is restarted after the events, so the time they took does not count towards the
        // interval.
        if (sinceEvents.isValid() && sinceEvents.elapsed() < kEventIntervalMs) return true;
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        sinceEvents.start();
        return !dead();
    }
};

TSearchRec::TSearchRec(const QString& folder, const QString& name, const qmvfs::EntryStatus& status)
    : Name(name), m_folder(folder), m_known(true), m_status(status) {}

const qmvfs::EntryStatus& TSearchRec::status() const {
    // The file system is asked once and the answer kept, a failure included: an entry that is
    // gone, or a record without a name, keeps an empty status.
    if (!m_known) {
        m_known = true;
        if (Name.isEmpty() || !qmvfs::statusOf(QFile::encodeName(m_folder + Name), m_status)) m_status = {};
    }
    return m_status;
}

TDateTime TSearchRec::Time() const {
    const qmvfs::EntryStatus& st = status();
    return st.attr == 0 ? 0 : FileTimeMsToDateTime(st.modifiedMs);
}

TFileSearch::TFileSearch(QObject* parent) : QObject(parent) {}

TFileSearch::~TFileSearch() = default;

void TFileSearch::StartSearch() {
    if (m_running) {
        qCInfo(lcControls) << "file search: already searching, a second start is ignored";
        return;
    }
    Stop = false;
    m_running = true;
    // a handler's error that ends the search leaves the object ready for the next one
    struct Running {
        // Clears the flag on every way out, exceptions included, unless the object is gone, when
        // search would dangle.
        TFileSearch* search;
        std::weak_ptr<bool> alive;
        ~Running() {
            if (!alive.expired()) search->m_running = false;
        }
    } running{this, m_alive};
    const qsizetype cut = SearchFile.lastIndexOf(u'/');
    QString folder = cut >= 0 ? SearchFile.left(cut + 1) : qmvpaths::withSlash(qmvpaths::currentDir());
    if (!folder.startsWith(u'/')) folder = qmvpaths::withSlash(qmvpaths::absoluteFromCurrent(folder));
    Walk walk;
    walk.mask = SearchFile.mid(cut + 1);
    walk.recurse = RecurseSubFolders;
    walk.alive = m_alive;
    if (!searchFolder(walk, folder, QFile::encodeName(folder), QString())) return;  // destroyed
    // Cleared before OnFinish, so that its handler can start the next search.
    m_running = false;
    if (OnFinish) OnFinish();
}

// Returns false only when the object was destroyed, and each caller must then return without
// touching a member. An unreadable folder, one already visited and a Stop all return true. The
// native bytes open the folder; the text form is for the callbacks.
bool TFileSearch::searchFolder(Walk& walk, const QString& folder, const QByteArray& native, const QString& name) {
    qmvfs::FolderReader dir(native);
    if (!dir.isOpen()) {
        qCInfo(lcControls) << "file search: cannot read" << folder << "error" << qmvfs::lastError();
        return true;
    }
    if (!walk.visited.insert(FolderId{dir.device(), dir.inode()}).second) return true;  // searched already
    if (OnChangeFolder) {
        TSearchRec via;
        if (!name.isEmpty()) {
            qmvfs::EntryStatus st = dir.status();
            if (name.startsWith(u'.')) st.attr |= qmvfs::faHidden;
            // Cuts the name and its slash off to get the parent: "/a/b/" with "b" keeps 5 - 1 - 1
            // = 3 characters, "/a/".
            via = TSearchRec(folder.left(folder.size() - name.size() - 1), name, st);
        }
        OnChangeFolder(folder, via);
        if (walk.dead()) return false;
    }

    std::vector<std::pair<QString, QByteArray>> subFolders;
    qmvfs::FolderEntry e;
    QString entryName;
    while (!Stop && dir.next(e)) {
        if (!DecodeName(e.name, e.length, entryName)) {
            qCInfo(lcControls) << "file search: passed over a name that is not UTF-8 in" << folder;
            continue;
        }
        if (qmvfs::matchesMask(walk.mask, entryName)) {
            if (OnFileFind) OnFileFind(folder, TSearchRec(folder, entryName));
            // dead() is asked first because pump() returns true without checking when its interval
            // has not passed.
            if (walk.dead() || !walk.pump()) return false;
        }
        // Sub-folders are gathered whether or not they match the mask, so "*.txt" still searches
        // below them.
        if (walk.recurse && dir.isFolder(e)) subFolders.emplace_back(entryName, QByteArray(e.name, qsizetype(e.length)));
    }
    // Closed before descending, so a deep tree does not hold one open folder per level.
    dir.close();

    for (const auto& [sub, subNative] : subFolders) {
        if (Stop) break;
        if (!walk.pump()) return false;
        // Asked again because the events just processed may have set Stop.
        if (Stop) break;
        if (!searchFolder(walk, folder + sub + u'/', native + subNative + '/', sub)) return false;
    }
    return true;
}
