#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/Cp1250.h"
#include "base/QmvCursors.h"
#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/SaveLedger.h"
#include "base/SysFormat.h"
#include "common/LogCapture.h"
#include "common/QmvObjectsFixture.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvInstanceMarker.h"
#include "platform/QmvPrivateFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// An item that counts the live instances.
class TCounted : public tQmvObject {
    QMV_CLASS(TCounted, tQmvObject)
    explicit TCounted(QString n = {}) : Name(std::move(n)) { ++alive; }
    ~TCounted() override { --alive; }
    QString Name;
    static int alive;
};
int TCounted::alive = 0;
QMV_IMPLEMENT_CLASS(TCounted, tQmvObject)

class RecordingCursors : public ICursorService {
public:
    void setCursor(int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

const QByteArray kEmptyItem = QByteArray(253, '\0');

// A generic list with n empty items.
QByteArray listFile(int n, char flag = 1) {
    QByteArray b = Hex("00 00 00 00 00 00");
    b[0] = char(n);
    b[2] = char(n);
    for (int i = 0; i < n; ++i) b += Hex("C7 02") + kEmptyItem;
    return b + QByteArray(1, flag);
}

const QString kFailure = QStringLiteral(
    "Niestety, zapisanie danych nie było możliwe. Być może podałeś nieprawidłową ścieżkę.\r\n"
    "Zerknij do Działu Pomocy Technicznej na http://www.qmv.example.pl, aby dowiedzieć się więcej.\r\n");
const QString kToldOnce =
    QStringLiteral("\r\nDane zostają w programie. Do końca jego pracy nie powtórzę tego komunikatu dla tego pliku.");

}  // namespace

class QmvListTest : public QmvObjectsTest {
protected:
    QString dataFile(const QString& name) { return env->dataDir() + name; }
};

// ---------------------------------------------------------------- stream form

TEST_F(QmvListTest, EmptyListsAreByteExact) {
    tQmvList plain;
    EXPECT_EQ(written([&](tQmvStream& s) { plain.Store(s); }), Hex("00 00 00 00 00 00"));
    tQmvGenericLIst generic;
    EXPECT_EQ(written([&](tQmvStream& s) { generic.Store(s); }), Hex("00 00 00 00 00 00 01"));
    tQmvGenericLIst blank(QmvBlank);
    EXPECT_EQ(written([&](tQmvStream& s) { blank.Store(s); }), Hex("00 00 00 00 00 00 00"));
}

TEST_F(QmvListTest, ItemsAndEmptyEntriesRoundTrip) {
    tQmvGenericLIst list;
    list.Add(new tQmvGenericItem);
    list.Add(nullptr);
    const QByteArray bytes = written([&](tQmvStream& s) { list.Store(s); });
    EXPECT_EQ(bytes, Hex("02 00 02 00 00 00 C7 02") + kEmptyItem + Hex("00 00 01"));

    tQmvGenericLIst back(QmvBlank);
    tQmvStream in(bytes);
    back.Load(in);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_NE(back.GenericItem(0), nullptr);
    EXPECT_EQ(back.Items(1), nullptr);
    EXPECT_EQ(back.SortedFlag, 1);
}

TEST_F(QmvListTest, SortedFlagIsAPlainRead) {
    struct Case {
        const char* bytes;
        uint8_t before, after;
    } cases[] = {
        {"00 00 00 00 00 00", 1, 1},     // data ends after the items: the flag stays
        {"00 00 00 00 00 00", 0, 0},
        {"00 00 00 00 00 00 00", 1, 0},
        {"00 00 00 00 00 00 05", 1, 5},  // any byte is kept as it is
    };
    for (const Case& c : cases) {
        tQmvGenericLIst l;
        l.SortedFlag = c.before;
        tQmvStream in(Hex(c.bytes));
        l.Load(in);
        EXPECT_EQ(l.SortedFlag, c.after) << c.bytes;
    }
    tQmvGenericLIst five;
    five.SortedFlag = 5;
    EXPECT_EQ(written([&](tQmvStream& s) { five.Store(s); }), Hex("00 00 00 00 00 00 05"));
}

TEST_F(QmvListTest, LoadAppendsAndReadsOnlyTheFirstCount) {
    auto list = genericList(1);
    tQmvGenericItem* first = list->GenericItem(0);
    // The second count and the zero are ignored.
    tQmvStream in(Hex("02 00 63 00 07 00 C7 02") + kEmptyItem + Hex("00 00 01"));
    list->Load(in);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GenericItem(0), first);
    EXPECT_EQ(list->Items(2), nullptr);
    // A count of 0 or less means no items.
    tQmvStream neg(Hex("FF FF 00 00 00 00"));
    tQmvList l;
    l.Load(neg);
    EXPECT_EQ(l.Count(), 0);
}

TEST_F(QmvListTest, MoreThan32767ItemsIsARangeErrorBeforeAnythingIsWritten) {
    tQmvList l;
    for (int i = 0; i < 32768; ++i) l.Add(nullptr);
    tQmvStream s;
    EXPECT_EQ(RaisedText([&] { l.Store(s); }), QStringLiteral("Range check error"));
    EXPECT_EQ(s.Size(), 0);
    l.Delete(0);
    l.Store(s);
    EXPECT_EQ(s.Bytes().left(6), Hex("FF 7F FF 7F 00 00"));
}

TEST_F(QmvListTest, FirstThatAndForEachFollowTheDirection) {
    tQmvList l;
    for (const char* n : {"A", "B", "C"}) l.Add(new TCounted(QString::fromLatin1(n)));
    const auto name = [](QmvPersistent* p) { return static_cast<TCounted*>(p)->Name; };
    int calls = 0;
    const auto passes = [&](QmvPersistent* p) {
        ++calls;
        return name(p) != QStringLiteral("A");
    };
    EXPECT_EQ(name(l.FirstThat(dirFirstToLast, passes)), QStringLiteral("B"));
    EXPECT_EQ(name(l.FirstThat(dirLastToFirst, passes)), QStringLiteral("C"));
    calls = 0;
    EXPECT_EQ(l.FirstThat(TListDirection(2), passes), nullptr);
    EXPECT_EQ(calls, 0);

    QStringList seen;
    l.ForEach(dirLastToFirst, [&](QmvPersistent* p) { seen << name(p); });
    l.ForEach(TListDirection(7), [&](QmvPersistent* p) { seen << name(p); });
    EXPECT_EQ(seen, QStringList({"C", "B", "A"}));

    static QStringList procSeen;
    procSeen.clear();
    l.ForEachProc([](QmvPersistent* p) { procSeen << static_cast<TCounted*>(p)->Name; }, dirFirstToLast);
    EXPECT_EQ(procSeen, QStringList({"A", "B", "C"}));
    QmvPersistent* c = l.FirstThatProc([](QmvPersistent* p) { return static_cast<TCounted*>(p)->Name == "C"; },
                                       dirFirstToLast);
    EXPECT_EQ(c, l.Items(2));
    EXPECT_EQ(RaisedText([&] { l.Items(3); }), QStringLiteral("List index out of bounds (3)"));
}

TEST_F(QmvListTest, FreeingItemsTakesThemOutOfTempList) {
    TCounted::alive = 0;
    auto owner = std::make_unique<tQmvList>();
    tQmvList other;
    auto* a = new TCounted;
    auto* b = new TCounted;
    auto* c = new TCounted;
    auto* x = new TCounted;
    owner->Add(a);
    owner->Add(nullptr);
    owner->Add(b);
    owner->Add(c);
    other.Add(x);
    for (QmvPersistent* p : {static_cast<QmvPersistent*>(a), static_cast<QmvPersistent*>(x),
                             static_cast<QmvPersistent*>(c), static_cast<QmvPersistent*>(b)})
        TempList().Add(p);

    owner->FreeItem(2);  // b
    EXPECT_EQ(TempList().Count(), 3);
    owner->FreeAll();
    EXPECT_EQ(owner->Count(), 0);
    ASSERT_EQ(TempList().Count(), 1);
    EXPECT_EQ(TempList().Items(0), x);
    EXPECT_EQ(TCounted::alive, 1);

    // A list that is freed frees its items, nested lists included, and TempList forgets them.
    auto* inner = new tQmvList;
    auto* y = new TCounted;
    inner->Add(y);
    owner->Add(inner);
    TempList().Add(y);
    TempList().Add(inner);
    owner.reset();
    EXPECT_EQ(TempList().Count(), 1);
    EXPECT_EQ(TCounted::alive, 1);

    // The scratch list only borrows: freeing its entries leaves the objects alive.
    TempList().FreeAll();
    EXPECT_EQ(TCounted::alive, 1);
    TempList().Add(x);
    FreeListGlobals();
    EXPECT_EQ(TCounted::alive, 1);
    EXPECT_EQ(TempList().Count(), 0);
}

// ---------------------------------------------------------------- list files

TEST_F(QmvListTest, SaveAndLoadAFile) {
    const QString path = dataFile(QStringLiteral("Dane Terminarza.dat"));
    auto list = genericList(2);
    RecordingCursors cursors;
    ICursorService* old = SetCursorService(&cursors);
    ASSERT_TRUE(list->SaveToFile(path, true));
    SetCursorService(old);
    EXPECT_EQ(readFile(path), listFile(2));
    EXPECT_EQ(list->FileName, path);
    EXPECT_EQ(list->FileSize, listFile(2).size());
    EXPECT_EQ(list->FileDate, GetFileDate(path));
    EXPECT_NE(list->FileDate, 0);
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(cursors.ids, (std::vector<int>{crSAVE, crDefault}));

    tQmvGenericLIst back(QmvBlank);
    ASSERT_TRUE(back.LoadFromFile(path, false));
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.SortedFlag, 1);
    EXPECT_EQ(back.FileSize, list->FileSize);
    EXPECT_EQ(back.FileName, path);

    // Only when empty: a list with items reads nothing.
    EXPECT_TRUE(back.LoadFromFile(path, true));
    EXPECT_EQ(back.Count(), 2);
    // Loading into a list with items appends.
    EXPECT_TRUE(back.LoadFromFile(path, false));
    EXPECT_EQ(back.Count(), 4);
    // A missing file: false, nothing shown.
    EXPECT_FALSE(back.LoadFromFile(dataFile(QStringLiteral("brak.dat")), false));
    EXPECT_TRUE(LastListError.isEmpty());
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(QmvListTest, FileFoundWithoutRegardToCase) {
    writeFile(dataFile(QStringLiteral("Towary.dat")), listFile(1));
    tQmvGenericLIst l(QmvBlank);
    ASSERT_TRUE(l.LoadFromFile(dataFile(QStringLiteral("towary.dat")), false));
    EXPECT_EQ(l.FileName, dataFile(QStringLiteral("Towary.dat")));
    l.Add(new tQmvGenericItem);
    ASSERT_TRUE(l.SaveToFile(dataFile(QStringLiteral("towary.dat")), false));
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("towary.dat"))));
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Towary.dat"))), listFile(2));
}

TEST_F(QmvListTest, DamagedFileIsReportedAndNeverSilentlyShortened) {
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        QString error;
        int itemsKept, itemsInFile;
    } cases[] = {
        {"ends inside the texts of the third item", QStringLiteral("teksty.dat"),
         listFile(3).left(6 + 2 * 255 + 2 + 11), QStringLiteral("Stream read error"), 2, 3},
        // The plain reads of the fixed blocks take what is there; an item cut there was not
        // read whole all the same.
        {"ends inside the fixed blocks of the last item", QStringLiteral("bloki.dat"),
         listFile(3).left(6 + 2 * 255 + 2 + 22 + 10), QStringLiteral("Stream read error"), 2, 3},
        {"unknown id", QStringLiteral("klasa.dat"), listFile(2).left(6 + 255) + Hex("39 05") + QByteArray(400, '\0'),
         QStringLiteral("202: Próba obsługi niezarejestrowanego typu numer 1337."), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        const QString path = writeFile(dataFile(c.name), c.bytes);
        tQmvGenericLIst l(QmvBlank);
        EXPECT_FALSE(l.LoadFromFile(path, false));
        EXPECT_EQ(l.Count(), c.itemsKept);
        EXPECT_EQ(LastListError, c.error);
        EXPECT_EQ(l.FileSize, 0);
        // Told with the file, what was read and where the emergency copy is (in the data folder).
        const QStringList copies = QDir(env->dataDir()).entryList({QStringLiteral("_akz_*") + c.name + ".akz"});
        ASSERT_EQ(copies.size(), 1);
        const QString copy = env->dataDir() + copies[0];
        EXPECT_EQ(readFile(copy), c.bytes);
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_EQ(warnings.shown[0].header,
                  QStringLiteral("Plik istnieje, ale nie mogę go otworzyć! Tworzę awaryjną kopię zapasową."));
        EXPECT_EQ(warnings.shown[0].body,
                  QStringLiteral("plik: %1\r\nbłąd: %2\r\nodczytałem w całości %3 z %4 pozycji zapisanych w pliku\r\n"
                                 "awaryjna kopia zapasowa: %5\r\n"
                                 "Bez Twojej zgody program nie zapisze niczego w miejsce tego pliku.")
                      .arg(path, c.error)
                      .arg(c.itemsKept)
                      .arg(c.itemsInFile)
                      .arg(copy));

        // Unchanged since that read, the list is not saved over it: nothing is asked or written.
        warnings.clear();
        EXPECT_TRUE(l.SaveToFile(path, false));
        EXPECT_FALSE(l.SaveDeclined());
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(readFile(path), c.bytes);
        EXPECT_EQ(QDir(env->dataDir()).entryList({c.name + QStringLiteral(".akz.*")}), QStringList());

        // Changed, saving over it asks a destructive question naming the file and what is lost;
        // left alone it is a no: the file stays, the list goes to an emergency copy of its own.
        l.Add(new tQmvGenericItem);
        warnings.clear();
        warnings.answerTimeout();
        EXPECT_FALSE(l.SaveToFile(path, false));
        EXPECT_EQ(readFile(path), c.bytes);
        ASSERT_EQ(warnings.count(), 2);
        const WarningRequest& q = warnings.shown[0];
        EXPECT_TRUE(q.destructive);
        EXPECT_EQ(q.header,
                  QStringLiteral("Plik %1 nie dał się odczytać w całości. Czy mimo to zapisać w nim dane programu?")
                      .arg(path));
        EXPECT_EQ(q.body, QStringLiteral("Odczytałem w całości tylko %1 z %2 pozycji zapisanych w tym pliku. Jeśli "
                                         "odpowiesz Tak, plik dostanie to, co jest teraz w programie, a reszta jego "
                                         "zawartości zostanie w nim bezpowrotnie utracona (zostanie tylko w awaryjnej "
                                         "kopii zapasowej: %3).\r\nJeśli odpowiesz Nie, plik zostanie bez zmian, a dane "
                                         "z programu zapiszę tylko w awaryjnej kopii zapasowej pod unikalną nazwą.")
                              .arg(c.itemsKept)
                              .arg(c.itemsInFile)
                              .arg(copy));
        // The list goes to a private copy, offered at the next start, and the message names it.
        const QString kept = SaveLedger::instance().sessionCopy(path);
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(readFile(kept), listFile(c.itemsKept + 1, 0));
        EXPECT_FALSE(QFileInfo::exists(path + ".akz.20011231.120000"));
        EXPECT_EQ(warnings.shown[1].header,
                  QStringLiteral("Plik %1 został bez zmian: nie zapisałem w nim danych programu.").arg(path));
        EXPECT_TRUE(warnings.shown[1].body.contains(kept));
        // The answer holds for this session: a later save asks nothing and updates the copy.
        l.Add(new tQmvGenericItem);
        warnings.clear();
        EXPECT_FALSE(l.SaveToFile(path, false));
        EXPECT_TRUE(l.SaveDeclined());
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(readFile(path), c.bytes);
        EXPECT_EQ(SaveLedger::instance().sessionCopy(path), kept);
        EXPECT_EQ(readFile(kept), listFile(c.itemsKept + 2, 0));

        // Another list read from the file: with the user's consent it is written, without the
        // shrink question on top.
        tQmvGenericLIst l2(QmvBlank);
        EXPECT_FALSE(l2.LoadFromFile(path, false));
        l2.Add(new tQmvGenericItem);
        warnings.clear();
        warnings.answerYes();
        EXPECT_TRUE(l2.SaveToFile(path, false));
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_EQ(readFile(path), listFile(c.itemsKept + 1, 0));
        // Read whole from now on: saved without a question.
        warnings.clear();
        EXPECT_TRUE(l2.SaveToFile(path, false));
        EXPECT_EQ(warnings.count(), 0);
    }
}

// Read again (the planner reads its entries at every activation), the same damaged file is
// told and copied once; a file damaged anew is told again.
TEST_F(QmvListTest, SameDamagedFileIsToldOnce) {
    const QString path = writeFile(dataFile(QStringLiteral("Dane Terminarza.dat")), listFile(4).left(300));
    tQmvGenericLIst l(QmvBlank);
    for (int i = 0; i < 3; ++i) {
        l.FreeAll();
        EXPECT_FALSE(l.LoadFromFile(path, false));
        EXPECT_EQ(l.Count(), 1);
    }
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(QDir(env->dataDir()).entryList({QStringLiteral("_akz_*")}).size(), 1);
    // Unchanged, the list holds nothing its file lacks: it may be read again.
    EXPECT_FALSE(l.HoldsUnsavedData());
    // Changed, still not saved over without a question.
    l.Add(new tQmvGenericItem);
    EXPECT_TRUE(l.HoldsUnsavedData());
    warnings.answerNo();
    EXPECT_FALSE(l.SaveToFile(path, false));
    EXPECT_TRUE(warnings.shown[1].destructive);
    EXPECT_EQ(readFile(path), listFile(4).left(300));

    warnings.clear();
    writeFile(path, listFile(4).left(600));
    l.FreeAll();
    EXPECT_FALSE(l.LoadFromFile(path, false));
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(warnings.count(), 1);
}

// A file still damaged the same way (read again after a restart, or rewritten with the same
// bytes) keeps its one emergency copy; so does a list kept out of it by "Nie". New bytes get a
// new copy.
TEST_F(QmvListTest, StillDamagedFileGetsANewCopyOnlyWhenItsBytesChanged) {
    const QString path = writeFile(dataFile(QStringLiteral("Taryfy Internetowe.dat")), listFile(4).left(300));
    const auto copiesOfFile = [&] {
        return QDir(env->dataDir()).entryList({QStringLiteral("_akz_*Taryfy Internetowe.dat.akz")});
    };
    const auto copiesOfList = [&] {
        return QDir(env->dataDir()).entryList({QStringLiteral("Taryfy Internetowe.dat.akz.*")});
    };
    const auto load = [&](tQmvGenericLIst& l) {
        l.FreeAll();
        return l.LoadFromFile(path, false);
    };
    tQmvGenericLIst first(QmvBlank);
    EXPECT_FALSE(load(first));
    ASSERT_EQ(copiesOfFile().size(), 1);
    const QString copy = env->dataDir() + copiesOfFile()[0];

    // The same bytes with a new time: told again, naming the copy there.
    clock.advanceMs(5000);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    warnings.clear();
    tQmvGenericLIst second(QmvBlank);
    EXPECT_FALSE(load(second));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("awaryjna kopia zapasowa: ") + copy));
    EXPECT_EQ(copiesOfFile().size(), 1);

    // "Nie" once: it holds for every later save of the session, which keeps the list in its one
    // private copy without a question.
    second.Add(new tQmvGenericItem);
    warnings.clear();
    for (int i = 0; i < 3; ++i) {
        clock.advanceMs(2000);
        warnings.answerNo();
        EXPECT_FALSE(second.SaveToFile(path, true));
        EXPECT_TRUE(second.SaveDeclined());
    }
    EXPECT_EQ(warnings.count(), 2);  // one question, the private copy told
    const QString kept = SaveLedger::instance().sessionCopy(path);
    ASSERT_FALSE(kept.isEmpty());
    second.Add(new tQmvGenericItem);
    clock.advanceMs(2000);
    EXPECT_FALSE(second.SaveToFile(path, true));
    EXPECT_EQ(warnings.count(), 2);
    EXPECT_EQ(SaveLedger::instance().sessionCopy(path), kept);
    EXPECT_EQ(readFile(kept), written([&](tQmvStream& s) { second.Store(s); }));
    EXPECT_EQ(copiesOfList().size(), 0);
    EXPECT_EQ(readFile(path), listFile(4).left(300));

    // Damaged anew: a new copy.
    writeFile(path, listFile(4).left(600));
    tQmvGenericLIst third(QmvBlank);
    EXPECT_FALSE(load(third));
    EXPECT_EQ(copiesOfFile().size(), 2);
}

// The week's small copy keeps the file as it was before the week's first save, also when the
// file was damaged meanwhile and the user lets it be replaced.
TEST_F(QmvListTest, DamagedFileNeverReachesTheWeeksCopy) {
    const QString path = dataFile(QStringLiteral("Taryfy Internetowe.dat"));
    const QString weeksCopy = dataFile(QStringLiteral("Kopia 188 Taryfy Internetowe.dat"));
    ASSERT_TRUE(genericList(3)->SaveToFile(path, true));
    ASSERT_TRUE(genericList(4)->SaveToFile(path, true));
    ASSERT_EQ(readFile(weeksCopy), listFile(3));
    writeFile(path, listFile(4).left(700));

    tQmvGenericLIst l(QmvBlank);
    EXPECT_FALSE(l.LoadFromFile(path, false));
    ASSERT_EQ(l.Count(), 2);
    l.Add(new tQmvGenericItem);
    warnings.clear();
    warnings.answerNo();
    EXPECT_FALSE(l.SaveToFile(path, true));
    EXPECT_EQ(readFile(path), listFile(4).left(700));
    EXPECT_EQ(readFile(weeksCopy), listFile(3));
    clock.advanceMs(1000);
    tQmvGenericLIst again(QmvBlank);
    EXPECT_FALSE(again.LoadFromFile(path, false));
    again.Add(new tQmvGenericItem);
    warnings.answerYes();
    EXPECT_TRUE(again.SaveToFile(path, true));
    EXPECT_EQ(readFile(path), listFile(3, 0));
    EXPECT_EQ(readFile(weeksCopy), listFile(3));
}

TEST_F(QmvListTest, ShrinkGuardAsksBelowHalfAndLogs) {
    // The new data is 262 bytes (one empty item).
    struct Case {
        int oldSize;
        bool asks;
    } cases[] = {{655, true}, {525, true}, {524, false}, {262, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldSize);
        warnings.clear();
        QFile::remove(dataFile(QStringLiteral("exce.txt")));
        const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), QByteArray(c.oldSize, 'x'));
        auto l = genericList(1);
        warnings.answerNo();
        const bool saved = l->SaveToFile(path, false);
        EXPECT_EQ(saved, !c.asks);
        if (!c.asks) {
            EXPECT_EQ(warnings.count(), 0);
            EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("exce.txt"))));
            continue;
        }
        const QString question =
            QStringLiteral("Plik, który chcesz zapisać, zawiera dużo mniej danych, niż już istniejący plik o tej "
                           "samej nazwie. Czy mimo wszystko zapisać ten plik?\r\n%1: plik ma %2, zapisywane dane 262 "
                           "bajtów.")
                .arg(path)
                .arg(c.oldSize);
        ASSERT_EQ(warnings.count(), 2);
        EXPECT_EQ(warnings.texts()[0], question);
        EXPECT_TRUE(warnings.shown[0].destructive);
        // "Nie" is the user's choice: said once, with OK alone, and no failure.
        EXPECT_EQ(warnings.texts()[1],
                  QStringLiteral("Plik %1 został bez zmian: nie zapisałem w nim danych programu.").arg(path));
        EXPECT_TRUE(warnings.shown[1].information);
        EXPECT_TRUE(l->SaveDeclined());
        EXPECT_FALSE(l->WriteFailureTold());
        // The log is for people: UTF-8, lines ending with LF, in the data folder.
        EXPECT_EQ(QString::fromUtf8(readFile(dataFile(QStringLiteral("exce.txt")))),
                  QString(question).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\n');
        EXPECT_EQ(readFile(path), QByteArray(c.oldSize, 'x'));
        EXPECT_EQ(LastListError, QStringLiteral("!Nie zapisuję nowego pliku!"));
    }
}

// The log of the shrink guard cannot be written (a folder stands in its place): the question
// still comes, and the failure is logged with the file and the error.
TEST_F(QmvListTest, ShrinkGuardLogsAFailingLog) {
    const QString exce = dataFile(QStringLiteral("exce.txt"));
    ASSERT_TRUE(QDir().mkpath(exce));
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), QByteArray(655, 'x'));
    auto l = genericList(1);
    warnings.answerNo();
    LogCapture log;
    EXPECT_FALSE(l->SaveToFile(path, false));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Plik, który chcesz zapisać")));
    const auto logged = log.of(QStringLiteral("qmv.base"), QtWarningMsg);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].text.startsWith(QStringLiteral("Writing to \"%1\" failed: \"").arg(exce)))
        << logged[0].text.toStdString();
    EXPECT_EQ(readFile(path), QByteArray(655, 'x'));
}

// The user's confirmed deletes explain the shrink they cause: saved without a question. A loss
// they do not explain (items taken out in code, more than were deleted) is still asked.
TEST_F(QmvListTest, ShrinkGuardSparesDeletesTheUserConfirmed) {
    struct Case {
        const char* name;
        bool readFromFile;  // the list read from its file, else saved there by itself
        int confirmed;      // items deleted by the user (noted), from the front
        int lost;           // items taken out in code after them
        bool asks;
    } cases[] = {
        {"three of four deleted", false, 3, 0, false},
        {"every item deleted", false, 4, 0, false},
        {"every item deleted after a read", true, 4, 0, false},
        {"emptied in code", false, 0, 4, true},
        {"three lost in code", true, 0, 3, true},
        {"one deleted, two more lost", false, 1, 2, true},
        {"one deleted, the rest lost", true, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        warnings.defaultAnswer = mrCancel;  // Enter on a destructive question
        const QString path = dataFile(QStringLiteral("lista.dat"));
        QFile::remove(path);
        std::unique_ptr<tQmvGenericLIst> l = genericList(4);
        ASSERT_TRUE(l->SaveToFile(path, false));
        if (c.readFromFile) {
            l = std::make_unique<tQmvGenericLIst>(QmvBlank);
            ASSERT_TRUE(l->LoadFromFile(path, false));
        }
        for (int i = 0; i < c.confirmed; ++i) {
            l->NoteUserDelete(l->Items(0));
            l->FreeItem(0);
        }
        for (int i = 0; i < c.lost; ++i) l->FreeItem(0);
        const int left = 4 - c.confirmed - c.lost;
        EXPECT_EQ(l->SaveToFile(path, true), !c.asks);
        if (!c.asks) {
            EXPECT_EQ(warnings.count(), 0);
            EXPECT_EQ(readFile(path), listFile(left));
            tQmvGenericLIst back(QmvBlank);
            ASSERT_TRUE(back.LoadFromFile(path, false));
            EXPECT_EQ(back.Count(), left);
            continue;
        }
        ASSERT_EQ(warnings.count(), 2);
        EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Plik, który chcesz zapisać, zawiera dużo mniej")));
        EXPECT_EQ(warnings.texts()[1],
                  QStringLiteral("Plik %1 został bez zmian: nie zapisałem w nim danych programu.").arg(path));
        EXPECT_TRUE(l->SaveDeclined());
        EXPECT_EQ(readFile(path), listFile(4));
    }
    warnings.defaultAnswer = mrOK;
}

// Deletes count until the list is saved or read: a loss after that save is asked about.
TEST_F(QmvListTest, ShrinkGuardForgetsDeletesOnceSaved) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    auto l = genericList(4);
    ASSERT_TRUE(l->SaveToFile(path, false));
    l->NoteUserDelete(l->Items(0));
    l->FreeItem(0);
    ASSERT_TRUE(l->SaveToFile(path, false));
    EXPECT_EQ(readFile(path), listFile(3));
    // Not in the list: counts for nothing.
    tQmvGenericItem stranger;
    l->NoteUserDelete(&stranger);
    l->FreeItem(0);
    l->FreeItem(0);
    warnings.answerNo();
    EXPECT_FALSE(l->SaveToFile(path, false));
    EXPECT_EQ(warnings.count(), 2);
    EXPECT_EQ(readFile(path), listFile(3));
}

// A "Nie" holds for that data over that file: saving it again (a window closing, the program
// ending) asks nothing and writes nothing; other data is asked about again.
TEST_F(QmvListTest, ShrinkGuardAsksOnceForTheSameData) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    auto l = genericList(4);
    ASSERT_TRUE(l->SaveToFile(path, false));
    l->FreeItem(0);
    l->FreeItem(0);
    l->FreeItem(0);
    warnings.answerNo();
    EXPECT_FALSE(l->SaveToFile(path, true));
    ASSERT_EQ(warnings.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(l->SaveToFile(path, true));
        EXPECT_TRUE(l->SaveDeclined());
        EXPECT_FALSE(l->WriteFailureTold());
    }
    EXPECT_EQ(warnings.count(), 2);
    EXPECT_EQ(readFile(path), listFile(4));

    l->FreeItem(0);
    warnings.answerYes();
    EXPECT_TRUE(l->SaveToFile(path, true));
    EXPECT_EQ(warnings.count(), 3);
    EXPECT_EQ(readFile(path), listFile(0));
}

// Overwriting another program's write with "Tak" is the one question of that save, even when
// the list is much smaller than what that program wrote.
TEST_F(QmvListTest, OneQuestionWhenOverwritingAnotherProgramsWrite) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    auto l = genericList(1);
    ASSERT_TRUE(l->SaveToFile(path, false));
    writeFile(path, listFile(4));
    warnings.answerYes();
    EXPECT_TRUE(l->SaveToFile(path, false));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Wykryłem próbę danych zapisu")));
    EXPECT_EQ(readFile(path), listFile(1));
}

TEST_F(QmvListTest, ConcurrentWriteAsksAndKeepsTheOtherProgramsData) {
    clock.set(EncodeDate(2001, 12, 31) + EncodeTime(23, 59, 59, 0));
    const QString path = dataFile(QStringLiteral("Dane Terminarza.dat"));
    auto l = genericList(1);
    ASSERT_TRUE(l->SaveToFile(path, false));
    const QByteArray theirs = listFile(2);
    writeFile(path, theirs);
    l->Add(new tQmvGenericItem);
    l->Add(new tQmvGenericItem);

    warnings.answerNo();
    EXPECT_FALSE(l->SaveToFile(path, true));
    EXPECT_EQ(readFile(path), theirs);
    const QString copy = path + QStringLiteral(".akz.20011231.235959");
    EXPECT_EQ(readFile(copy), listFile(3));
    ASSERT_EQ(warnings.count(), 2);
    const WarningRequest& q = warnings.shown[0];
    EXPECT_EQ(q.header, QStringLiteral("Wykryłem próbę danych zapisu do pliku, do którego w międzyczasie zapisywała "
                                       "inna aplikacja. Czy zapisać plik mimo wszystko?"));
    EXPECT_EQ(q.body, QStringLiteral("Jeśli odpowiesz OK, dane zapisane przez tę inną aplikację zostaną bezpowrotnie "
                                     "utracone. Jeśli naciśniesz Anuluj, utracisz dane zapisywane przez TEN program. "
                                     "Zapiszę tylko awaryjną kopię zapasową pod unikalną nazwą.\r\n\r\nplik: ") +
                          path);
    EXPECT_EQ(warnings.shown[1].header,
              QStringLiteral("Zapisałem awaryjną kopię zapasową.\r\nnazwa pliku: ") + copy);
    EXPECT_EQ(warnings.shown[1].body,
              QStringLiteral("Jeśli będziesz koniecznie chciał odtworzyć dane z tej kopii zapasowej, skontaktuj się "
                             "ze Studio QMV (qmv@qmv.example.pl) i dowiedz się, jak to zrobić."));

    // The same data again: the copy there keeps it, nothing new is written or told.
    warnings.clear();
    warnings.answerNo();
    EXPECT_FALSE(l->SaveToFile(path, true));
    EXPECT_TRUE(l->SaveDeclined());
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(QDir(env->dataDir()).entryList({QStringLiteral("Dane Terminarza.dat.akz.*")}).size(), 1);

    // A second copy of other data within the same second: the error leaves the save.
    l->Add(new tQmvGenericItem);
    warnings.answerNo();
    EXPECT_EQ(RaisedText([&] { l->SaveToFile(path, true); }), QStringLiteral("!File already exists"));
    EXPECT_EQ(readFile(path), theirs);

    // Answered yes: written.
    warnings.clear();
    warnings.answerYes();
    EXPECT_TRUE(l->SaveToFile(path, true));
    EXPECT_EQ(readFile(path), listFile(4));
    EXPECT_EQ(warnings.count(), 1);
}

// An emergency copy that cannot be written says why in the user's words.
TEST_F(QmvListTest, EmergencyCopyThatCannotBeWrittenSaysWhy) {
    const QString folder = env->root() + QStringLiteral("/tylko");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(qmvfs::setAttributes(folder, qmvfs::faReadOnly));
    auto l = genericList(1);
    EXPECT_FALSE(l->SaveEmergencyCopy(folder + QStringLiteral("/lista.dat")));
    qmvfs::setAttributes(folder, qmvfs::faNormal);
    const QString copy = folder + QStringLiteral("/lista.dat.akz.20011231.120000");
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Nie udało się zapisać awaryjnej kopii zapasowej."));
    EXPECT_EQ(warnings.shown[0].body,
              QStringLiteral("Nie mogę zapisać pliku %1: folder %2 jest tylko do odczytu.\r\nnazwa pliku: %1")
                  .arg(copy, folder));
}

TEST_F(QmvListTest, MissingFolderOffers) {
    const QString oneLevel = dataFile(QStringLiteral("nowy/lista.dat"));
    auto l = genericList(0);
    ASSERT_TRUE(l->SaveToFile(oneLevel, false));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.shown[0].header,
              oneLevel + QStringLiteral(": taka ścieżka nie istnieje. Zapisanie pliku nie będzie możliwe."));
    EXPECT_EQ(warnings.shown[0].body, QStringLiteral("Czy mam spróbować utworzyć taką ścieżkę?"));
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Ścieżka została utworzona pomyślnie."));
    EXPECT_EQ(readFile(oneLevel), listFile(0));

    // Two levels missing: one level is not enough; the second offer saves in the program's folder.
    warnings.clear();
    const QString twoLevels = dataFile(QStringLiteral("a/b/lista2.dat"));
    ASSERT_TRUE(l->SaveToFile(twoLevels, false));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.texts()[1].endsWith(QStringLiteral("Czy mam spróbować zapisać plik w bieżącym katalogu programu?")));
    EXPECT_EQ(readFile(env->programDir() + "lista2.dat"), listFile(0));
    EXPECT_EQ(l->FileName, env->programDir() + "lista2.dat");

    // Both refused: the write fails with the final message.
    warnings.clear();
    warnings.answerNo();
    warnings.answerNo();
    EXPECT_FALSE(l->SaveToFile(dataFile(QStringLiteral("c/lista3.dat")), false));
    ASSERT_EQ(warnings.count(), 3);
    EXPECT_EQ(warnings.lastText(),
              kFailure +
                  QStringLiteral("Nie mogę zapisać pliku %1: folder %2 nie istnieje.")
                      .arg(dataFile(QStringLiteral("c/lista3.dat")), dataFile(QStringLiteral("c"))) +
                  kToldOnce);
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("c"))));
}

TEST_F(QmvListTest, ReadOnlyFileIsOfferedToBeMadeWritable) {
    const QString path = writeFile(dataFile(QStringLiteral("tylko.dat")), listFile(1));
    ASSERT_TRUE(qmvfs::setAttributes(path, qmvfs::faReadOnly));
    auto l = genericList(2);
    const QString question = QStringLiteral(
        "Atrybuty pliku uniemożliwiają zapis do niego. Taka sytuacja powstaje na przykład wtedy, gdy kopiowałeś "
        "pliki z płyty CD-ROM.\r\nCzy usunąć atrybuty uniemożliwiające zapis i kasowanie?\r\nPlik tylko do odczytu.  ") +
                             path;

    // Refused: the write fails and the file stays as it was.
    warnings.answerNo();
    RecordingCursors cursors;
    ICursorService* old = SetCursorService(&cursors);
    EXPECT_FALSE(l->SaveToFile(path, false));
    SetCursorService(old);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
    EXPECT_EQ(cursors.ids.back(), crDefault);
    EXPECT_EQ(readFile(path), listFile(1));
    ASSERT_EQ(warnings.count(), 3);
    EXPECT_EQ(warnings.texts()[0], question);
    EXPECT_EQ(warnings.texts()[1],
              QStringLiteral("Niestety, nie udało się zmienić atrybutów pliku. Zapis nie będzie możliwy.\r\n") + path);
    EXPECT_EQ(warnings.texts()[2],
              kFailure + QStringLiteral("Nie mogę zapisać pliku %1: plik jest tylko do odczytu.").arg(path) +
                  kToldOnce);
    EXPECT_TRUE(l->WriteFailureTold());

    // Left alone, the question is a no: the user's permissions change only on a yes.
    warnings.clear();
    warnings.answerTimeout();
    EXPECT_FALSE(l->SaveToFile(path, false));
    EXPECT_TRUE(warnings.shown[0].destructive);
    EXPECT_TRUE(qmvfs::isReadOnly(path));
    EXPECT_EQ(readFile(path), listFile(1));
    // The same failure of the same file is not told again in this session.
    EXPECT_EQ(warnings.count(), 2);

    // Accepted: the attributes go and the file is written.
    warnings.clear();
    EXPECT_TRUE(l->SaveToFile(path, false));
    EXPECT_EQ(readFile(path), listFile(2));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.shown[1].header, QStringLiteral("Atrybuty pliku zostały pomyślnie zmienione."));
    EXPECT_TRUE(warnings.shown[1].useDontShowAgain);
    EXPECT_EQ(warnings.shown[1].key, QStringLiteral("wyzerowanEAtrybutyPLiku"));
    EXPECT_FALSE(qmvfs::isReadOnly(path));
}

TEST_F(QmvListTest, TooManyItemsFailTheSaveAndLeaveTheFile) {
    const QString path = writeFile(dataFile(QStringLiteral("duza.dat")), listFile(1));
    tQmvGenericLIst l;
    for (int i = 0; i < 32768; ++i) l.Add(nullptr);
    EXPECT_FALSE(l.SaveToFile(path, false));
    EXPECT_EQ(warnings.lastText(), kFailure + QStringLiteral("Range check error"));
    EXPECT_EQ(readFile(path), listFile(1));
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

TEST_F(QmvListTest, CreateFromFile) {
    // A reference kind whose file is missing: empty, nothing asked, nothing written.
    QString name;
    auto ref = CreateFromFile<tQmvGenericLIst>(tts_Kody_Pocztowe, name);
    EXPECT_EQ(ref->Count(), 0);
    EXPECT_EQ(ref->Kind, tts_Kody_Pocztowe);
    EXPECT_EQ(name, DefaultDataDir() + QStringLiteral("Kody.dat"));
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(name));

    // Another kind met for the first time: the empty list is written without a question; the
    // list was made without constructor defaults, so its flag is 0.
    QString entries;
    auto list = CreateFromFile<tQmvGenericLIst>(tts_Dane_Terminarza, entries);
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(entries, DefaultDataDir() + QStringLiteral("Dane Terminarza.dat"));
    EXPECT_EQ(readFile(entries), Hex("00 00 00 00 00 00 00"));
    EXPECT_EQ(list->FileName, entries);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);

    // An existing file is read.
    QString contacts;
    writeFile(DefaultDataDir() + QStringLiteral("Kontakty Terminarza.dat"), listFile(2));
    auto read = CreateFromFile<tQmvGenericLIst>(tts_Kontakty_Terminarza, contacts);
    EXPECT_EQ(read->Count(), 2);
    EXPECT_EQ(read->SortedFlag, 1);
    EXPECT_EQ(warnings.count(), 0);
}

// Without QMV_DATA_DIR the paths are remembered: a file met before and gone since is asked
// about (don't-show-again for today); a kind never met is made quietly, in a data folder made
// when missing.
TEST_F(QmvListTest, CreateFromFileAsksOnlyForAFileThatWasThereBefore) {
    qunsetenv("QMV_DATA_DIR");
    const QString data = DefaultDataDir();
    ASSERT_EQ(data, env->home() + QStringLiteral("/.local/share/QMV/"));
    ASSERT_FALSE(QFileInfo::exists(data));
    QString entries;
    CreateFromFile<tQmvGenericLIst>(tts_Dane_Terminarza, entries);
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(entries, data + QStringLiteral("Dane Terminarza.dat"));
    EXPECT_EQ(readFile(entries), Hex("00 00 00 00 00 00 00"));
    EXPECT_TRUE(DataFilePathRemembered(tts_Dane_Terminarza));

    QFile::remove(entries);
    auto list = CreateFromFile<tQmvGenericLIst>(tts_Dane_Terminarza, entries);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(),
              entries + QStringLiteral(": Nie powiodła się inicjalizacja bazy danych. Zapewne pliku nie ma jeszcze "
                                       "na dysku.\r\nPlik danych zostanie teraz utworzony. Następnym razem zostanie "
                                       "odczytany automatycznie."));
    EXPECT_EQ(warnings.shown[0].key, QStringLiteral("plikInit37256"));
    EXPECT_EQ(readFile(entries), Hex("00 00 00 00 00 00 00"));

    // Refused: no file.
    QFile::remove(entries);
    warnings.clear();
    warnings.answerNo();
    CreateFromFile<tQmvGenericLIst>(tts_Dane_Terminarza, entries);
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(entries));
}

// The message of a read-only folder: the files refused, in order, and their kept copies.
QString unwrittenBody(const QStringList& names, const QString& keptFolder, const QStringList& kept) {
    QString body = QStringLiteral("Pliki, których nie zapisałem: ") + names.join(QStringLiteral(", ")) +
                   QStringLiteral(".\r\nIch dane zostają w programie: zapiszę je w tym folderze, gdy tylko pozwoli "
                                  "on na zapis (przy kolejnym zapisie lub przy zamykaniu programu).");
    if (!kept.isEmpty())
        body += QStringLiteral("\r\nDo tego czasu ich kopie są w folderze %1: ").arg(keptFolder) +
                kept.join(QStringLiteral(", ")) + u'.';
    return body + QStringLiteral("\r\nDo końca pracy programu nie powtórzę tego komunikatu dla tych plików.");
}

// A data folder that refuses writes: nothing asked, no permission changed, the files as they
// were; each file is told once a session with the copy its data went to in a writable place,
// and a file that holds the list already is no failure.
TEST_F(QmvListTest, ReadOnlyFolderIsToldOncePerFileAndSession) {
    const QString a = writeFile(dataFile(QStringLiteral("a.dat")), listFile(1));
    const QString b = writeFile(dataFile(QStringLiteral("b.dat")), listFile(1));
    const QString c = writeFile(dataFile(QStringLiteral("c.dat")), listFile(1));
    ASSERT_TRUE(qmvfs::setAttributes(b, qmvfs::faReadOnly));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    const WritableAgain back{env->dataDir()};
    auto la = genericList(2);
    auto lb = genericList(3);
    auto lc = genericList(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(la->SaveToFile(a, true));
        EXPECT_TRUE(la->WriteFailureTold());
        EXPECT_FALSE(lb->SaveToFile(b, true));
        EXPECT_TRUE(lb->WriteFailureTold());
        EXPECT_TRUE(lc->SaveToFile(c, true));
    }
    const QString folder = dataFile(QString()).chopped(1);
    const QString kept = EmergencyFolder();
    EXPECT_EQ(kept, env->home() + QStringLiteral("/.local/state/QMV/"));
    ASSERT_EQ(warnings.count(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString name = i == 0 ? QStringLiteral("a.dat") : QStringLiteral("b.dat");
        EXPECT_EQ(warnings.shown[size_t(i)].header,
                  QStringLiteral("Nie mogę zapisać danych: folder %1 jest tylko do odczytu.").arg(folder));
        EXPECT_EQ(warnings.shown[size_t(i)].body,
                  unwrittenBody({name}, kept.chopped(1), {name + QStringLiteral(".akz.20011231.120000")}));
        EXPECT_TRUE(warnings.shown[size_t(i)].information);
    }
    EXPECT_EQ(readFile(kept + QStringLiteral("a.dat.akz.20011231.120000")), listFile(2));
    EXPECT_EQ(readFile(kept + QStringLiteral("b.dat.akz.20011231.120000")), listFile(3));
    EXPECT_EQ(readFile(a), listFile(1));
    EXPECT_EQ(readFile(b), listFile(1));
    EXPECT_FALSE(qmvfs::isReadOnly(a));
    EXPECT_TRUE(qmvfs::isReadOnly(b));
    EXPECT_EQ(QDir(env->dataDir()).entryList(QDir::Files), (QStringList{"a.dat", "b.dat", "c.dat"}));

    // Later changes go to the same copy, without a word.
    la->Add(new tQmvGenericItem);
    clock.advanceMs(60000);
    EXPECT_FALSE(la->SaveToFile(a, true));
    EXPECT_EQ(warnings.count(), 2);
    EXPECT_EQ(readFile(kept + QStringLiteral("a.dat.akz.20011231.120000")), listFile(3));

    // Writable again: saved; a later failure is told again.
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal));
    EXPECT_TRUE(la->SaveToFile(a, false));
    EXPECT_EQ(readFile(a), listFile(3));
    EXPECT_FALSE(la->WriteFailureTold());
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    warnings.clear();
    la->Add(new tQmvGenericItem);
    EXPECT_FALSE(la->SaveToFile(a, false));
    EXPECT_EQ(warnings.count(), 1);
}

// Saves in a row are told in one message per folder, in the order of the saves; an empty list
// has nothing to keep.
TEST_F(QmvListTest, ReadOnlyFolderIsToldOnceForSavesInARow) {
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    const WritableAgain back{env->dataDir()};
    auto lb = genericList(1);
    auto la = genericList(2);
    auto empty = genericList(0);
    {
        const ListSaveBatch batch;
        EXPECT_FALSE(lb->SaveToFile(dataFile(QStringLiteral("b.dat")), true));
        EXPECT_FALSE(la->SaveToFile(dataFile(QStringLiteral("a.dat")), true));
        EXPECT_FALSE(empty->SaveToFile(dataFile(QStringLiteral("pusta.dat")), true));
        EXPECT_EQ(warnings.count(), 0);
    }
    const QString kept = EmergencyFolder().chopped(1);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].body,
              unwrittenBody({QStringLiteral("b.dat"), QStringLiteral("a.dat"), QStringLiteral("pusta.dat")}, kept,
                            {QStringLiteral("b.dat.akz.20011231.120000"), QStringLiteral("a.dat.akz.20011231.120000")}));
    // The next saves in a row: nothing new to tell.
    {
        const ListSaveBatch batch;
        EXPECT_FALSE(lb->SaveToFile(dataFile(QStringLiteral("b.dat")), true));
        EXPECT_FALSE(la->SaveToFile(dataFile(QStringLiteral("a.dat")), true));
    }
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(QmvListTest, AttributeTexts) {
    using namespace qmvfs;
    EXPECT_EQ(FileAttributesText(faNormal), QString());
    EXPECT_EQ(FileAttributesText(faReadOnly | faHidden), QStringLiteral("Plik ukryty. Plik tylko do odczytu. "));
    EXPECT_EQ(FileAttributesText(faDirectory | faCompressed | faArchive | faSysFile),
              QStringLiteral("Plik systemowy. Plik archiwalny. Plik skompresowany. Plik folderu. "));
    EXPECT_TRUE(MakeFileWritable(dataFile(QStringLiteral("brak.dat"))));
    EXPECT_TRUE(MakeFileWritable(writeFile(dataFile(QStringLiteral("zwykly.dat")), "x")));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(QmvListTest, SortedStringListFromAWordFile) {
    QString name;
    auto missing = LoadSortedStringList(tts_Groszownik_Sklepy, name);
    EXPECT_EQ(missing->Count(), 0);
    EXPECT_EQ(name, DefaultDataDir() + QStringLiteral("sklepy.dat"));

    writeFile(name, cp1250::encode(QStringLiteral("b\r\nA\na\rżaba\r\n\r\nB\nąb\nz\r\n")) + QByteArray("\0ukryte", 7));
    auto words = LoadSortedStringList(tts_Groszownik_Sklepy, name);
    EXPECT_EQ(words->ToStringList(), QStringList({"", "A", "ąb", "b", "z", "żaba"}));
    EXPECT_TRUE(words->Sorted());
    EXPECT_EQ(words->IndexOf(QStringLiteral("Ąb")), 2);
}

TEST_F(QmvListTest, StringListAsTheClassLibraryHasIt) {
    TStringList l;
    l.AddObject(QStringLiteral("10 marca"), nullptr);
    l.Add(QStringLiteral("2 marca"));
    l.Add(QStringLiteral("Abc"));
    l.SetSorted(true);
    EXPECT_EQ(l.ToStringList(), QStringList({"10 marca", "2 marca", "Abc"}));
    l.SetDuplicates(dupAccept);
    EXPECT_EQ(l.Add(QStringLiteral("abc")), 2);
    l.SetDuplicates(dupError);
    EXPECT_THROW(l.Add(QStringLiteral("ABC")), EListError);
    EXPECT_THROW(l.Insert(0, QStringLiteral("x")), EListError);
    l.SetSorted(false);
    l.Insert(0, QStringLiteral("x"));
    EXPECT_EQ(l.Text(), QStringLiteral("x\r\n10 marca\r\n2 marca\r\nabc\r\nAbc\r\n"));

    TempStrings().Add(QStringLiteral("a"));
    ReplaceTempStrings();
    EXPECT_EQ(TempStrings().Count(), 0);
}

// ---------------------------------------------------------------- copies kept aside

namespace {

int modeOf(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString keptCopyOf(const QString& file) {
    return SaveLedger::instance().records(file).value(0).copy;
}

void setFileTime(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

}  // namespace

// A list the data folder refuses is kept only where no other user can reach: the state
// folder (made 0700), else a private folder of the session in the temporary folder. Links
// another user planted under the names the copies take are never followed; copies are 0600.
TEST_F(QmvListTest, KeptCopiesArePrivateAndNeverFollowAPlantedLink) {
    const QString root = env->root();
    const QString shared = root + QStringLiteral("/tmp");  // the shared, sticky temporary folder
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    struct TmpDirBack {
        QByteArray old = qgetenv("TMPDIR");
        bool was = qEnvironmentVariableIsSet("TMPDIR");
        ~TmpDirBack() { was ? qputenv("TMPDIR", old) : qunsetenv("TMPDIR"); }
    } tmpDirBack;
    qputenv("TMPDIR", QFile::encodeName(shared));
    const QString victim = root + QStringLiteral("/ofiara.txt");
    writeFile(victim, "ofiara");
    // The home folder refuses new files, as the old fall-back would have used it.
    ASSERT_TRUE(qmvfs::setAttributes(env->home(), qmvfs::faReadOnly));
    WritableAgain home{env->home()};
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};

    struct Case {
        const char* file;
        std::function<void(const QString& own)> prepare;  // own: the state folder's QMV
        bool stateUsed;
    };
    const Case cases[] = {
        {"missing.dat", [](const QString&) {}, true},
        {"open.dat", [](const QString& own) {
             QDir().mkpath(own);
             ::chmod(QFile::encodeName(own).constData(), 0777);
         }, true},
        {"link.dat", [&](const QString& own) {
             QDir().mkpath(QFileInfo(own).absolutePath());
             QFile::link(shared, own);
         }, false},
        {"theirs.dat", [](const QString& own) {
             QDir().mkpath(own);
             ::chmod(QFile::encodeName(own).constData(), 0777);
             ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
         }, false},
        {"blocked.dat", [&](const QString& own) {
             // The state folder's parent is a file: nothing can be made there.
             writeFile(QFileInfo(own).absolutePath(), "plik");
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        const QString state = root + QStringLiteral("/state-") + name;
        const QString own = state + QStringLiteral("/QMV");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        c.prepare(own);
        // Links under every name the copy could take outside the data folder.
        const QString copyName = name + QStringLiteral(".akz.20011231.120000");
        for (const QString& folder : {shared, own, env->home()})
            if (QFileInfo(folder).isDir() && !QFileInfo(folder + u'/' + copyName).isSymLink())
                QFile::link(victim, folder + u'/' + copyName);

        auto list = genericList(2);
        EXPECT_FALSE(list->SaveToFile(dataFile(name), true));
        const QString kept = keptCopyOf(dataFile(name));
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(readFile(kept), listFile(2));
        EXPECT_FALSE(QFileInfo(kept).isSymLink());
        EXPECT_EQ(modeOf(kept), 0600);
        const QString folder = QFileInfo(kept).absolutePath();
        EXPECT_TRUE(qmvfs::isPrivateFolder(folder));
        EXPECT_EQ(modeOf(folder), 0700);
        if (c.stateUsed) {
            EXPECT_EQ(folder, own);
        } else {
            EXPECT_EQ(QFileInfo(folder).absolutePath(), shared);
            EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("QMV-")));
        }
        EXPECT_EQ(readFile(victim), "ofiara");
        EXPECT_TRUE(QFileInfo(shared + u'/' + copyName).isSymLink());
    }
    // The folder another user owns stays as it was.
    EXPECT_EQ(modeOf(root + QStringLiteral("/state-theirs.dat/QMV")), 0777);
}

// The copy of a declined save beside its file is made only under a free name: a link left
// there is never written through.
TEST_F(QmvListTest, EmergencyCopyBesideTheFileNeverWritesThroughALink) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    const QString victim = env->root() + QStringLiteral("/nowy.txt");
    ASSERT_TRUE(QFile::link(victim, path + QStringLiteral(".akz.20011231.120000")));  // dangling
    auto l = genericList(1);
    EXPECT_EQ(RaisedText([&] { l->SaveEmergencyCopy(path); }), QStringLiteral("!File already exists"));
    EXPECT_FALSE(QFileInfo::exists(victim));
    QFile::remove(path + QStringLiteral(".akz.20011231.120000"));
    EXPECT_TRUE(l->SaveEmergencyCopy(path));
    EXPECT_EQ(modeOf(path + QStringLiteral(".akz.20011231.120000")), 0600);
}

// A list still refused at close is told once, naming its copy; at the next read of its file
// the copy, newer than the file, is offered once: Tak takes its data into the file and keeps
// the old file as a "Kopia" copy, Nie leaves the file and removes the copy. Neither is asked
// again.
TEST_F(QmvListTest, AListRefusedUntilCloseIsOfferedBackAtTheNextRead) {
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take ? "Tak" : "Nie");
        warnings.clear();
        const QString path = dataFile(take ? QStringLiteral("tak.dat") : QStringLiteral("nie.dat"));
        writeFile(path, listFile(1));
        setFileTime(path, QDateTime::currentDateTime().addDays(-1));
        const QString fileTime = FormatDateTime("yyyy-mm-dd hh:nn:ss", GetFileDate(path));
        QString kept;
        {
            ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
            WritableAgain data{env->dataDir()};
            auto list = genericList(3);
            EXPECT_FALSE(list->SaveToFile(path, true));
            kept = keptCopyOf(path);
            ASSERT_FALSE(kept.isEmpty());
            warnings.clear();
            SaveRefusedListsAtClose();
            ASSERT_EQ(warnings.count(), 1);
            EXPECT_TRUE(warnings.shown[0].information);
            EXPECT_EQ(warnings.shown[0].header,
                      QStringLiteral("Zamykam program, ale nie wszystkie dane udało się zapisać w ich plikach."));
            EXPECT_EQ(warnings.shown[0].body,
                      QStringLiteral("plik: %1\r\nkopia: %2\r\nPrzy następnym uruchomieniu programu zaproponuję "
                                     "przywrócenie danych z tych kopii, gdy tylko odczytam ich pliki.")
                          .arg(path, kept));
            // Told once.
            SaveRefusedListsAtClose();
            EXPECT_EQ(warnings.count(), 1);
        }
        // The next session, the folder writable again.
        warnings.clear();
        clock.advanceMs(3600 * 1000);
        take ? warnings.answerYes() : warnings.answerNo();
        const QString keptTime = FormatDateTime("yyyy-mm-dd hh:nn:ss", GetFileDate(kept));
        tQmvGenericLIst again;
        EXPECT_TRUE(again.LoadFromFile(path, false));
        ASSERT_EQ(warnings.count(), 1);
        const WarningRequest& q = warnings.shown[0];
        EXPECT_TRUE(q.destructive);
        EXPECT_EQ(q.header, QStringLiteral("Ostatnich zmian w pliku %1 nie udało się w nim zapisać: są w kopii "
                                           "awaryjnej, nowszej niż plik. Czy przywrócić dane z tej kopii?")
                                .arg(QFileInfo(path).fileName()));
        const QString old = env->dataDir() + FormatDateTime("'Kopia 'yymmdd-hhnnss' '", Now()) + QFileInfo(path).fileName();
        EXPECT_EQ(q.body, QStringLiteral("plik: %1 (zapisany %2)\r\nkopia: %3 (zapisana %4)\r\n"
                                         "Jeśli odpowiesz Tak, plik dostanie dane z kopii, a jego obecna zawartość "
                                         "zostanie zachowana w pliku %5.\r\n"
                                         "Jeśli odpowiesz Nie, plik zostanie bez zmian, a ta kopia zostanie usunięta; "
                                         "nie zapytam o nią więcej.\r\n"
                                         "Jeśli zamkniesz to okienko bez odpowiedzi, zapytam o tę kopię przy następnym "
                                         "uruchomieniu programu.")
                              .arg(path, fileTime, kept, keptTime, old));
        EXPECT_EQ(again.Count(), take ? 3 : 1);
        EXPECT_EQ(readFile(path), take ? listFile(3) : listFile(1));
        EXPECT_EQ(QFileInfo::exists(old), take);
        if (take) {
            EXPECT_EQ(readFile(old), listFile(1));
        }
        // Taken into its file, or declined, the copy goes with its record.
        EXPECT_FALSE(QFileInfo::exists(kept));
        EXPECT_EQ(keptCopyOf(path), QString());
        // Not offered again.
        tQmvGenericLIst third;
        EXPECT_TRUE(third.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_EQ(third.Count(), take ? 3 : 1);
    }
}

// A folder writable again by the close: the list is saved then, nothing is told or offered.
TEST_F(QmvListTest, AListRefusedEarlierIsSavedAtCloseOnceTheFolderAllows) {
    const QString path = dataFile(QStringLiteral("a.dat"));
    writeFile(path, listFile(1));
    auto list = genericList(2);
    {
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        WritableAgain data{env->dataDir()};
        EXPECT_FALSE(list->SaveToFile(path, true));
    }
    warnings.clear();
    SaveRefusedListsAtClose();
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(readFile(path), listFile(2));
    EXPECT_EQ(keptCopyOf(path), QString());
    tQmvGenericLIst again;
    EXPECT_TRUE(again.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 0);
}

namespace {

const QString kRecords = QStringLiteral("Software\\QMV\\Kopie awaryjne");

// A record of a kept copy, as a program (owner: its process token, "" for none) leaves it.
void recordCopy(const QString& file, const QString& copy, const QString& owner = {}) {
    WriteRegString(HKCU, kRecords, QFileInfo(copy).absoluteFilePath(),
                   QFileInfo(file).absoluteFilePath() + (owner.isEmpty() ? QString() : u'\t' + owner));
}

// The record's value of a copy ("" when there is none).
QString recordOf(const QString& copy) { return ReadRegValue(HKCU, kRecords, copy, QString()); }

// A record's value as the ledger writes it: the file, the keeping process, why it was kept.
QString recordValue(const QString& file, const QString& owner = {}, char reason = 'R') {
    return file + u'\t' + owner + u'\t' + QChar(reason);
}

// A copy in the private folder, as a program keeps it.
QString privateCopy(const QString& name, const QByteArray& bytes) {
    const QString copy = EmergencyFolder() + name;
    EXPECT_TRUE(qmvfs::createPrivateFile(copy, bytes));
    return copy;
}

}  // namespace

// A copy the folder refused stays offered until its file holds it: Tak while the folder still
// refuses writes reads the list from the copy (the offer says so), a close without changes
// names it again, and the start with the folder writable takes it into the file.
TEST_F(QmvListTest, AKeptCopyStaysOfferedUntilItsFileHoldsIt) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), listFile(1));
    const QString folder = env->dataDir().chopped(1);
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    QString kept;
    {
        auto list = genericList(3);
        EXPECT_FALSE(list->SaveToFile(path, true));
        kept = keptCopyOf(path);
        ASSERT_FALSE(kept.isEmpty());
        SaveRefusedListsAtClose();
    }
    // The next start, the folder still read-only: Tak.
    warnings.clear();
    clock.advanceMs(60000);
    warnings.answerYes();
    {
        tQmvGenericLIst list;
        EXPECT_TRUE(list.LoadFromFile(path, false));
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].body.contains(
            QStringLiteral("Folder %1 nie pozwala teraz na zapis. Jeśli odpowiesz Tak, program będzie pracował na "
                           "danych z kopii i zapisze je w pliku, gdy tylko folder na to pozwoli (obecną zawartość "
                           "pliku zachowam wtedy w pliku „Kopia …” obok niego); do tego czasu kopia zostaje i "
                           "zaproponuję ją znowu przy następnym uruchomieniu.")
                .arg(folder)))
            << warnings.shown[0].body.toStdString();
        EXPECT_EQ(list.Count(), 3);
        EXPECT_TRUE(list.HoldsUnsavedData());
        EXPECT_EQ(readFile(path), listFile(1));
        EXPECT_EQ(keptCopyOf(path), kept);
        // Read again in this session, nothing more is asked.
        tQmvGenericLIst second;
        EXPECT_TRUE(second.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 1);
        // A close without changes: the copy is named again.
        warnings.clear();
        SaveRefusedListsAtClose();
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("kopia: ") + kept));
    }
    EXPECT_EQ(recordOf(kept), recordValue(path));
    EXPECT_EQ(readFile(kept), listFile(3));
    // The folder writable again: Tak puts the data in the file; the record and the copy go.
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal));
    warnings.clear();
    clock.advanceMs(60000);
    warnings.answerYes();
    tQmvGenericLIst list;
    EXPECT_TRUE(list.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(readFile(path), listFile(3));
    EXPECT_EQ(recordOf(kept), QString());
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_FALSE(list.HoldsUnsavedData());
}

// Whatever step of the take-back a kill ends, the copy's data are either in the file or still
// offered: the record goes only after the file holds them. An offer left unanswered is made
// again at the next start (not again in this session). A record whose file holds its data
// already goes without a question.
TEST_F(QmvListTest, ATakeBackCutShortNeverLosesTheOffer) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), listFile(1));
    const QString copy = privateCopy(QStringLiteral("lista.dat.akz.20011231.110000"), listFile(3));
    // Cut before the file was written: offered again.
    recordCopy(path, copy, QStringLiteral("x:999999999:1"));
    warnings.answerTimeout();
    tQmvGenericLIst unanswered;
    EXPECT_TRUE(unanswered.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(unanswered.Count(), 1);
    EXPECT_EQ(recordOf(copy), path + QStringLiteral("\tx:999999999:1"));
    tQmvGenericLIst again;
    EXPECT_TRUE(again.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(readFile(path), listFile(1));
    // Cut after the file was written, before its record went: the file holds the data.
    writeFile(path, listFile(3));
    recordCopy(path, copy);
    warnings.clear();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(recordOf(copy), QString());
}

// One program never takes the copy another running program keeps; a copy whose program ended
// (a kill) is offered. The close hands each copy it keeps over to the next start.
TEST_F(QmvListTest, AKeptCopyOfARunningProgramIsNotOffered) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), listFile(1));
    const QString theirs = privateCopy(QStringLiteral("lista.dat.akz.20011231.100000"), listFile(2));
    const QString running = qmvinstance::processToken(::getppid());
    ASSERT_TRUE(qmvinstance::processAlive(running));
    recordCopy(path, theirs, running);
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(recordOf(theirs), path + u'\t' + running);

    // Ended: offered; Nie drops its record and the copy.
    const QString ended = QStringLiteral("%1:999999999:1").arg(running.section(u':', 0, 0));
    EXPECT_FALSE(qmvinstance::processAlive(ended));
    recordCopy(path, theirs, ended);
    warnings.answerNo();
    tQmvGenericLIst again;
    EXPECT_TRUE(again.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(recordOf(theirs), QString());
    EXPECT_FALSE(QFileInfo::exists(theirs));

    // This program's own copy is recorded as its own while it runs, and for the next start at
    // its close.
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    auto list = genericList(3);
    EXPECT_FALSE(list->SaveToFile(path, true));
    const QString own = keptCopyOf(path);
    EXPECT_EQ(recordOf(own), recordValue(path, qmvinstance::ownProcessToken()));
    SaveRefusedListsAtClose();
    EXPECT_EQ(recordOf(own), recordValue(path));
}

// A record is offered only for a regular file of the user (never through a link), in a folder
// private to the user, of a size a list can have, holding whole list data: anything else is
// not offered and nothing is written into the file. Its record goes when the copy is not the
// user's list; it stays when the copy only cannot be read now.
TEST_F(QmvListTest, AKeptCopyIsOfferedOnlyWhenItIsTheUsersOwnListFile) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), listFile(1));
    const QString priv = EmergencyFolder();
    const QString victim = privateCopy(QStringLiteral("cudza.prywatna"), listFile(4));
    const QString open = env->root() + QStringLiteral("/otwarty/");
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    struct Case {
        const char* what;
        QString copy;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a link to a private file", priv + QStringLiteral("link.akz.1"),
         [&](const QString& c) { ASSERT_TRUE(QFile::link(victim, c)); }},
        {"another user's file", priv + QStringLiteral("obcy.akz.1"),
         [&](const QString& c) {
             writeFile(c, listFile(2));
             ASSERT_EQ(::chown(QFile::encodeName(c).constData(), 65534, 65534), 0);
         }},
        {"a FIFO", priv + QStringLiteral("fifo.akz.1"),
         [&](const QString& c) { ASSERT_EQ(::mkfifo(QFile::encodeName(c).constData(), 0600), 0); }},
        {"a file of 1 GiB", priv + QStringLiteral("duzy.akz.1"),
         [&](const QString& c) {
             QFile f(c);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(qint64(1) << 30));
         }},
        {"zeros past the list", priv + QStringLiteral("zera.akz.1"),
         [&](const QString& c) { writeFile(c, QByteArray(1 << 20, '\0')); }},
        {"no list data", priv + QStringLiteral("smieci.akz.1"),
         [&](const QString& c) { writeFile(c, listFile(3).left(400)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(c.copy);
        recordCopy(path, c.copy);
        warnings.clear();
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(l.Count(), 1);
        EXPECT_EQ(readFile(path), listFile(1));
        EXPECT_EQ(recordOf(c.copy), QString());
    }
    EXPECT_EQ(readFile(victim), listFile(4));

    // A record naming a file in a folder that is not the program's own: the record goes, the
    // file and its folder stay as they are.
    const QString foreign = open + QStringLiteral("lista.akz.1");
    writeFile(foreign, listFile(2));
    recordCopy(path, foreign);
    warnings.clear();
    {
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(l.Count(), 1);
    }
    EXPECT_EQ(recordOf(foreign), QString());
    EXPECT_EQ(readFile(foreign), listFile(2));
    EXPECT_EQ(modeOf(open) & 0777, 0755);

    // A copy that cannot be read now is not offered this time, and its record stays: the
    // private folder opened to others is made private again, and the copy is offered at the
    // next read.
    const QString inOpen = priv + QStringLiteral("lista.akz.2");
    writeFile(inOpen, listFile(2));
    recordCopy(path, inOpen);
    ::chmod(QFile::encodeName(priv).constData(), 0755);
    warnings.clear();
    {
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(l.Count(), 1);
    }
    EXPECT_EQ(recordOf(inOpen), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(modeOf(priv) & 0777, 0700);
    warnings.answerEscape();
    tQmvGenericLIst next;
    EXPECT_TRUE(next.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(recordOf(inOpen), QFileInfo(path).absoluteFilePath());
}
