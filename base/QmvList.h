#pragma once
// Lists that own persistent objects and keep them in list files, the shared scratch
// containers, and the string list.
//
// List data in a stream (little-endian): int16 count, int16 count again, int16 0, then count
// objects in the object format (class id and the object's data; id 0 for an empty entry).
// A sorted list adds its SortedFlag byte. A list file holds the list data alone.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/DataFileKinds.h"
#include "base/QmvError.h"
#include "base/QmvStream.h"
#include "base/SysDate.h"
#include "platform/QmvFileLayer.h"

enum class SaveRefusal : unsigned char;

// Index outside a list, or an operation a list does not allow.
QMV_DECLARE_ERROR(EListError, QmvError);

// 0 first to last, 1 last to first; any other value visits nothing.
enum TListDirection : uint8_t { dirFirstToLast = 0, dirLastToFirst = 1 };

class tQmvList : public QmvPersistent {
    QMV_CLASS(tQmvList, QmvPersistent)
    using TestMethod = std::function<bool(QmvPersistent*)>;
    using ActionMethod = std::function<void(QmvPersistent*)>;
    using TestProc = bool (*)(QmvPersistent*);
    using ActionProc = void (*)(QmvPersistent*);

    tQmvList() = default;
    // Frees the items (FreeAll).
    ~tQmvList() override;

    // --- the list of pointers: entries may be nullptr. Delete, Remove, Extract and Clear take
    // entries out without freeing them; FreeAll and FreeItem free.
    int Count() const { return int(m_items.size()); }
    QmvPersistent* Items(int index) const;
    QmvPersistent* operator[](int index) const { return Items(index); }
    void SetItem(int index, QmvPersistent* item);
    template <class T>
    T* ItemAs(int index) const {
        return dynamic_cast<T*>(Items(index));
    }
    int Add(QmvPersistent* item);
    void Insert(int index, QmvPersistent* item);
    void Delete(int index);
    int Remove(const QmvPersistent* item);
    QmvPersistent* Extract(const QmvPersistent* item);
    int IndexOf(const QmvPersistent* item) const;
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void Clear() { m_items.clear(); }
    // Takes out every entry of item (without freeing it); returns how many.
    int RemoveAll(const QmvPersistent* item);
    // Removes the empty entries.
    void Pack();
    QmvPersistent* First() const { return Items(0); }
    QmvPersistent* Last() const { return Items(Count() - 1); }
    int Capacity() const { return int(m_items.capacity()); }
    void SetCapacity(int capacity);
    // compare < 0 puts a before b. Entries of equal rank keep their order.
    void Sort(const std::function<int(QmvPersistent*, QmvPersistent*)>& compare);
    // Frees one item and takes its entry out.
    void FreeItem(int index);
    const std::vector<QmvPersistent*>& Entries() const { return m_items; }

    // Whether freeing the list frees the items (true; the scratch list only borrows them).
    bool OwnsItems() const { return m_owns; }
    void SetOwnsItems(bool owns) { m_owns = owns; }

    // --- the list's own operations
    virtual QmvPersistent* FirstThat(TListDirection direction, const TestMethod& test);
    virtual void ForEach(TListDirection direction, const ActionMethod& action);
    virtual QmvPersistent* FirstThatProc(TestProc test, TListDirection direction);
    virtual void ForEachProc(ActionProc action, TListDirection direction);
    // Reads list data and appends the items (items already in the list stay).
    virtual void Load(tQmvStream& S);
    // Writes list data; more than 32767 items raise "Range check error" before anything is
    // written.
    virtual void Store(tQmvStream& S);
    // Takes out the empty entries, frees every item and empties the list.
    virtual void FreeAll();

    // A copy of the file that an earlier session kept aside because the folder refused a save
    // (or the user declined a save over a damaged file) is offered first, when it is the user's
    // own private file holding whole list data other than the file's and no running program
    // keeps it. Tak takes its data into the file; where the file cannot take them now, the list
    // is read from the copy and is a refused list until its file holds it. Its record goes once
    // the file holds its data, or on Nie.
    // A file that ends inside an item, or cannot be parsed, is damaged: the items read whole
    // stay, the user is told the file, what was read and where its emergency copy is (once
    // for the same damaged file), and the list will not be saved over that file without the
    // user's explicit consent.
    bool LoadFromFile(const QString& fileName, bool onlyIfEmpty);
    // Saves with the safety steps: missing folder, another program's write, a damaged file
    // read before (a destructive question; refused: only the emergency copy of the list is
    // written), the small copy, the shrink guard, attributes. A file that cannot be written
    // (a read-only folder or file, a full disk) is told once per file and session in Polish.
    bool SaveToFile(const QString& fileName, bool makeBackup);
    // Whether the last SaveToFile failed writing and the user was told of it (then or earlier
    // in this session): callers add no message of their own.
    bool WriteFailureTold() const { return m_writeFailureTold; }
    // Whether the last SaveToFile wrote nothing because the user answered No (a damaged file,
    // another program's write, the shrink guard): the user chose it, callers add no message of
    // their own.
    bool SaveDeclined() const { return m_saveDeclined; }
    // Whether the list may hold data its file does not: a save refused or declined since the
    // last read or write, a change since a file that could not be read whole was read, or a
    // kept copy taken being read into it. A re-read of the file would lose them.
    bool HoldsUnsavedData() const;
    // The user confirmed taking item out of this list; call it before the item is taken out.
    // Until the next read or write, a save over the same unchanged file asks nothing about the
    // shrink these deletes explain (the items lost are no more than the ones deleted, and the
    // new data with the deleted items' bytes is at least half the file).
    void NoteUserDelete(QmvPersistent* item);
    // Writes the list as it is in memory to FileName + ".akz.yyyymmdd.hhnnss" (a long name
    // shortened so the whole fits), unless such a copy already holds these very bytes (then
    // nothing is written and it is true).
    bool SaveEmergencyCopy(const QString& fileName);

    // The body of CreateFromFile on a freshly made list.
    void OpenFromFile(TDataFileKind kind, QString& fileName);

    // The file of the last successful read or write, its size and modification time then.
    QString FileName;
    qint64 FileSize = 0;
    TDateTime FileDate = 0;
    TDataFileKind Kind = tts_Brak;

private:
    // A save in three steps: the checks and questions before anything is written (the list's
    // bytes then in bytes; Saved or NotSaved when the save ends there), the write, and the
    // report of a write that failed.
    enum class SaveCheck : unsigned char { Write, Saved, NotSaved };
    struct SaveWrite {
        int attributes = -1;  // the file's attributes before the write
        bool failed = false;  // the write itself failed (not what came before it)
        int error = 0;        // the file layer's error then
    };
    SaveCheck checkSave(QString& fileName, bool makeBackup, QByteArray& bytes);
    // Whether a save much smaller than its file may go on: the user's deletes explain it, or
    // the user said yes.
    bool shrinkAgreed(const QString& fileName, const QByteArray& bytes);
    bool writeSave(const QString& fileName, const QByteArray& bytes, SaveWrite& write);
    void reportSave(const QString& fileName, const QByteArray& bytes, const SaveWrite& write);
    // The file holds the list now (these bytes): its name, size, time and stamp are the list's.
    void holdsFile(const QString& fileName, const QByteArray& bytes);
    void reportDamagedFile(const QString& path);
    bool confirmOverDamagedFile(const QString& fileName);
    void tellWriteFailure(const QString& fileName);
    // A save the folder refused (read-only, full, the size limit): the list's bytes go to the
    // session's private copy of fileName, and the refusal is told with the others of its cause.
    void refuseSave(const QString& fileName, const QByteArray& bytes, SaveRefusal cause);
    // The user said No to a save of bytes: the emergency copy beside the file; over a file
    // read only in part, the private copy offered at the next start instead.
    void declineSave(const QString& fileName, const QByteArray& bytes);
    // The count and the items in the stream form, "" when they cannot be written.
    QByteArray itemBytes() const;
    // The kept copies of path that no running program keeps are claimed and offered one after
    // another, in an offer made here; true when the list is to be read from the bytes of one
    // taken (then in bytes): the offer holds that copy until the list, holding its data,
    // adopts it.
    struct KeptCopyOffer;
    bool takeKeptCopy(const QString& path, std::unique_ptr<KeptCopyOffer>& offer, QByteArray& bytes);
    // A kept copy read for an offer: a regular file of this user (never through a link) in a
    // private folder, no larger than a list file can be, holding whole list data of this
    // list's class (Whole). NotTheList when it is gone or is none of that; NotNow when it
    // cannot be read now. The reason in why.
    enum class KeptCopyRead : unsigned char { Whole, NotTheList, NotNow };
    KeptCopyRead readKeptCopy(const QString& copy, QByteArray& bytes, QString& why) const;

    std::vector<QmvPersistent*> m_items;
    bool m_owns = true;
    // What the last Load found: the count the data gave, and the item (appended last) inside
    // which the data ended.
    int m_loadDeclared = 0;
    QmvPersistent* m_loadCutItem = nullptr;
    // The file whose last load failed, what of it was read whole and its emergency copy: it
    // is not saved over unless the user agrees.
    QString m_unreadFile;
    int m_unreadDeclared = -1;
    int m_unreadRead = 0;
    QString m_unreadCopy;
    // The list's items right after that load: unchanged, they are not saved over the file.
    QByteArray m_unreadBytes;
    // The user declined saving over that file: later saves keep the list privately unasked.
    bool m_unreadDeclined = false;
    bool m_writeFailureTold = false;
    // The file as it was at the last read or write: its stamp and the print of its bytes
    // (another program's save changes one or the other).
    qmvfs::FileStamp m_fileStamp;
    qmvfs::ContentPrint m_filePrint;
    // The file this list last looked for and did not find: one made there since is another
    // program's.
    QString m_sawNoFile;
    // Whether fileName is not as this list last read or wrote it.
    bool fileChangedSince(const QString& fileName) const;
    // The list was read from a kept copy: what its file holds is kept beside it before the
    // list is first written there.
    bool m_keepFileOnWrite = false;
    // A kept copy taken is to be read into the list: until the read ends, the list is one that
    // holds what its file does not.
    bool m_readingKeptCopy = false;
    // A save was declined since the last read or write.
    bool m_declined = false;
    bool m_saveDeclined = false;
    // Since the last read or write of FileName: how many items it had (-1: none yet), and the
    // items the user deleted since (how many, and their bytes).
    int m_syncedCount = -1;
    int m_userDeleted = 0;
    qint64 m_userDeletedBytes = 0;
    // The shrink the user last refused: the file (its path, size and time then) and the data
    // not written over it. The same data over the same file is not asked about again.
    QString m_refusedFile;
    qint64 m_refusedSize = 0;
    TDateTime m_refusedDate = 0;
    QByteArray m_refusedData;
    void noteSynced() {
        m_syncedCount = Count();
        m_userDeleted = 0;
        m_userDeletedBytes = 0;
        m_refusedFile.clear();
        m_declined = false;
    }
};

// Saves of several lists in a row. While one lives, the files a read-only folder refuses are
// gathered, and when the last one ends each such folder is told in one message naming them
// (in the order they were saved) and where their unsaved data was kept. Without one, each
// refusal is told at once. A file is named once per session until it is saved again.
class ListSaveBatch {
public:
    ListSaveBatch();
    ~ListSaveBatch();
    ListSaveBatch(const ListSaveBatch&) = delete;
    ListSaveBatch& operator=(const ListSaveBatch&) = delete;
};

// The program is closing: from here on a refused save is not told at once but left to
// SaveRefusedListsAtClose (a main window's last saves call it first).
void BeginSavesAtClose();
// At close: the lists whose save was refused are saved once more; those still refused are
// kept aside (when not kept yet) and told in one message naming each file and its copy.
// Such a copy is offered back when its file is read in a later session.
void SaveRefusedListsAtClose();

// The constructor that locates the file of a kind and loads it: a list made as a stream read
// makes it (no constructor defaults: a sorted list's flag is 0 until the load reads it).
// fileName is the caller's suggestion and receives the path used.
template <class T = tQmvList>
std::unique_ptr<T> CreateFromFile(TDataFileKind kind, QString& fileName) {
    std::unique_ptr<T> list(new T(QmvBlank));
    list->OpenFromFile(kind, fileName);
    return list;
}

class tQmvSortedList : public tQmvList {
    QMV_CLASS(tQmvSortedList, tQmvList)
    tQmvSortedList() : SortedFlag(1) {}
    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;
    // Stored and read with the list; nothing sorts by it.
    uint8_t SortedFlag = 0;
};

// --- a list of strings with an object beside each, as the class library has it. Sorted lists
// keep the order of texts (Polish order; without regard to case unless CaseSensitive).
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;

    int Count() const { return int(m_items.size()); }
    QString Strings(int index) const;
    QString operator[](int index) const { return Strings(index); }
    void SetStrings(int index, const QString& s);
    QmvPersistent* Objects(int index) const;
    void SetObjects(int index, QmvPersistent* obj);

    // In a sorted list the text goes to its place; a duplicate is ignored (dupIgnore: the
    // index of the one there), accepted, or an error (dupError).
    int Add(const QString& s) { return AddObject(s, nullptr); }
    int AddObject(const QString& s, QmvPersistent* obj);
    void AddStrings(const QStringList& lines);
    void Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }
    void InsertObject(int index, const QString& s, QmvPersistent* obj);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    void Exchange(int index1, int index2);

    int IndexOf(const QString& s) const;
    int IndexOfObject(const QmvPersistent* obj) const;
    // Binary search of a sorted list: true when found; index is where it is or would go.
    bool Find(const QString& s, int& index) const;

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates d) { m_duplicates = d; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool cs);
    void Sort();
    // compare < 0 puts a before b.
    void CustomSort(const std::function<int(const QString&, const QString&)>& compare);
    int CompareStrings(const QString& a, const QString& b) const;

    // The lines, each followed by CR LF; setting splits at CR, LF or CR LF.
    QString Text() const;
    void SetText(const QString& text);
    QStringList ToStringList() const;

    // A text file in Windows-1250, one string a line (raises EInOutError).
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

private:
    struct Item {
        QString text;
        QmvPersistent* object = nullptr;
    };
    void checkIndex(int index) const;
    std::vector<Item> m_items;
    bool m_sorted = false;
    TDuplicates m_duplicates = dupIgnore;
    bool m_caseSensitive = false;
};

// --- shared scratch containers. TempList borrows the objects it holds: freeing it or emptying
// it never frees them, and an object that is freed leaves it.
tQmvList& TempList();
TStringList& TempStrings();
// A fresh, empty scratch string list takes the place of the old one.
void ReplaceTempStrings();
// Takes every entry of obj out of TempList (the hook of freeing).
void ForgetInTempList(const QmvPersistent* obj);
// At program end: TempList emptied without freeing its items, then freed; TempStrings freed.
void FreeListGlobals();

// The message of the last exception met by LoadFromFile or SaveToFile; written by them alone.
extern QString LastListError;

// Polish description of file attribute bits.
QString FileAttributesText(int attr);
// Why a file could not be written (the file layer's Windows error code), in the user's words.
QString writeFailureText(const QString& fileName, int code);
// Clears the attributes that block writing, after asking. True when the file can be written.
bool MakeFileWritable(const QString& fileName);
// A sorted string list without duplicates, filled from the text file of a kind when it exists.
std::unique_ptr<TStringList> LoadSortedStringList(TDataFileKind kind, QString& fileName);

// Registers the classes of this unit: tQmvList (50, and 100 for reading), tQmvSortedList (700),
// tQmvObject (101). Runs once; later calls do nothing.
void RegisterQmvListTypes();
