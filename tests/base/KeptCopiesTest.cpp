#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/SaveLedger.h"
#include "base/SysFormat.h"
#include "common/FileSizeLimit.h"
#include "common/NoHang.h"
#include "common/QmvObjectsFixture.h"
#include "common/UnixSocket.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvInstanceMarker.h"
#include "platform/QmvPrivateFiles.h"

// The life of the copies a data folder could not take: who offers them, what each answer does
// to them, and what the messages about them say.

namespace {

const QString kRecords = QStringLiteral("Software\\QMV\\Kopie awaryjne");

QString recordOf(const QString& copy) { return ReadRegValue(HKCU, kRecords, copy, QString()); }

void recordCopy(const QString& file, const QString& copy) {
    WriteRegString(HKCU, kRecords, copy, QFileInfo(file).absoluteFilePath() + QStringLiteral("\t\tR"));
}

void setFileTime(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

}  // namespace

class KeptCopiesTest : public QmvObjectsTest {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        m_before = SaveLedger::setInstance(nullptr);
        start();
    }
    void TearDown() override {
        SaveLedger::setInstance(m_before);
        program.reset();
        other.reset();
        if (!m_tmp.isNull()) qputenv("TMPDIR", m_tmp);
        QmvObjectsTest::TearDown();
    }

    // A new start of the program: a ledger of its own, the last one gone as a killed one goes.
    void start() {
        SaveLedger::setInstance(nullptr);
        program = std::make_unique<SaveLedger>(QStringLiteral("prog:%1:1").arg(++m_starts));
        SaveLedger::setInstance(program.get());
    }
    // A private copy as an earlier session left it, recorded without a process.
    QString keptCopy(const QString& file, const QString& name, const QByteArray& bytes) {
        const QString copy = EmergencyFolder() + name;
        EXPECT_TRUE(qmvfs::createPrivateFile(copy, bytes));
        recordCopy(file, copy);
        return copy;
    }
    void useTemporaryFolder(const QString& dir) {
        if (m_tmp.isNull()) m_tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(dir));
    }
    QString dataFile(const QString& name) { return env->dataDir() + name; }

    std::unique_ptr<SaveLedger> program;
    std::unique_ptr<SaveLedger> other;

private:
    SaveLedger* m_before = nullptr;
    QByteArray m_tmp;
    int m_starts = 0;
};

// Only a click on "Nie" ends an offer (and removes the copy, as the question says); closed
// with Esc or the title bar's X, or left to its countdown, the offer stays for the next start.
TEST_F(KeptCopiesTest, AnOfferEndsOnlyWithAnExplicitNie) {
    struct Case {
        const char* what;
        std::function<void(ScriptedWarnings&)> answer;
        bool ends;
    } cases[] = {
        {"Esc", [](ScriptedWarnings& w) { w.answerEscape(); }, false},
        {"the countdown", [](ScriptedWarnings& w) { w.answerTimeout(); }, false},
        {"Nie", [](ScriptedWarnings& w) { w.answerNo(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
        setFileTime(path, QDateTime::currentDateTime().addDays(-1));
        const QString copy = keptCopy(path, QStringLiteral("lista.dat.akz.1"), genericListBytes(3));
        start();
        warnings.clear();
        c.answer(warnings);
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].explicitAnswer);
        EXPECT_EQ(l.Count(), 1);
        EXPECT_EQ(readFile(path), genericListBytes(1));
        EXPECT_EQ(QFileInfo::exists(copy), !c.ends);
        EXPECT_EQ(recordOf(copy).isEmpty(), c.ends);
        // Not asked again in this session; at the next start only while it was not declined.
        tQmvGenericLIst again;
        EXPECT_TRUE(again.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 1);
        start();
        warnings.answerEscape();
        tQmvGenericLIst next;
        EXPECT_TRUE(next.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), c.ends ? 1 : 2);
        program->drop(copy);
    }
}

// A copy older than its file is offered as older, never as "the last changes".
TEST_F(KeptCopiesTest, ACopyOlderThanItsFileIsOfferedAsOlder) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    const QString copy = keptCopy(path, QStringLiteral("lista.dat.akz.1"), genericListBytes(3));
    setFileTime(copy, QDateTime::currentDateTime().addDays(-2));
    setFileTime(path, QDateTime::currentDateTime().addDays(-1));
    start();
    warnings.answerEscape();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.shown[0].header,
              QStringLiteral("Zmiany w pliku lista.dat, których nie udało się w nim zapisać, są w kopii awaryjnej, "
                             "starszej niż plik. Czy przywrócić dane z tej kopii?"));
}

// When the session's copy can no longer be rewritten (its folder removed, or refusing), a
// fresh one takes its place, first in the private folder made again, then in the temporary
// folder. When nothing can be written the user is told once that the newest changes are only
// in memory, and the close names the older copy for what it holds.
TEST_F(KeptCopiesTest, ACopyThatCanNoLongerBeRewrittenIsMadeAfresh) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    writeFile(path, genericListBytes(1));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    const QString state = EmergencyFolderPath();
    const QString tmp = env->root() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    useTemporaryFolder(tmp);

    auto list = genericList(2);
    EXPECT_FALSE(list->SaveToFile(path, true));
    const QString first = program->sessionCopy(path);
    ASSERT_TRUE(first.startsWith(state + u'/'));
    EXPECT_EQ(warnings.count(), 1);

    // The private folder removed: made again, with a fresh copy.
    ASSERT_TRUE(QDir(state).removeRecursively());
    list->Add(new tQmvGenericItem);
    EXPECT_FALSE(list->SaveToFile(path, true));
    const QString second = program->sessionCopy(path);
    ASSERT_TRUE(second.startsWith(state + u'/'));
    EXPECT_EQ(readFile(second), genericListBytes(3));
    EXPECT_EQ(recordOf(first), QString());
    ASSERT_EQ(program->records(path).size(), 1);
    EXPECT_EQ(program->records(path)[0].copy, second);

    // The private folder refusing: the temporary folder.
    ASSERT_TRUE(QDir(state).removeRecursively());
    writeFile(state, "not a folder");
    list->Add(new tQmvGenericItem);
    EXPECT_FALSE(list->SaveToFile(path, true));
    const QString third = program->sessionCopy(path);
    ASSERT_TRUE(third.startsWith(tmp + u'/')) << third.toStdString();
    EXPECT_EQ(readFile(third), genericListBytes(4));
    ASSERT_EQ(program->records(path).size(), 1);
    EXPECT_EQ(program->records(path)[0].copy, third);
    EXPECT_EQ(warnings.count(), 1);

    // Nowhere to write: told once; the older copy went with its folder, so it is not named.
    ASSERT_TRUE(QDir(QFileInfo(third).absolutePath()).removeRecursively());
    ASSERT_TRUE(QDir(tmp).removeRecursively());
    writeFile(tmp, "not a folder");
    for (int i = 0; i < 2; ++i) {
        list->Add(new tQmvGenericItem);
        EXPECT_FALSE(list->SaveToFile(path, true));
    }
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.shown[1].header,
              QStringLiteral("Najnowszych zmian w pliku %1 nie mogę zapisać ani w nim, ani w kopii awaryjnej: są "
                             "tylko w pamięci programu.")
                  .arg(path));
    EXPECT_FALSE(warnings.shown[1].body.contains(third));
    EXPECT_FALSE(program->sessionCopyCurrent(path));

    // The close names no copy for data it does not hold: the file keeps what it had.
    warnings.clear();
    SaveRefusedListsAtClose();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.contains(
        QStringLiteral("plik: ") + path +
        QStringLiteral("\r\njego najnowszych zmian nie udało się zapisać nigdzie: zostaną utracone. Plik ma dane "
                       "zapisane %1, bez nich.")
            .arg(FormatDateTime("yyyy-mm-dd hh:nn:ss", GetFileDate(path)))))
        << warnings.shown[0].body.toStdString();
    EXPECT_FALSE(warnings.shown[0].body.contains(QStringLiteral("kopia: ")));
    EXPECT_FALSE(warnings.shown[0].body.contains(third));
}

// One save's refusals kept in two folders (the private folder refused half-way) are told with
// each copy in the folder that holds it.
TEST_F(KeptCopiesTest, TheRefusalNamesEachCopyInItsOwnFolder) {
    const QString first = writeFile(dataFile(QStringLiteral("pierwsza.dat")), genericListBytes(0));
    const QString second = writeFile(dataFile(QStringLiteral("druga.dat")), genericListBytes(0));
    const QString tmp = env->root() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    useTemporaryFolder(tmp);
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    auto a = genericList(1);
    auto b = genericList(2);
    {
        const ListSaveBatch batch;
        EXPECT_FALSE(a->SaveToFile(first, true));
        ASSERT_TRUE(QDir(EmergencyFolderPath()).removeRecursively());
        writeFile(EmergencyFolderPath(), "not a folder");
        EXPECT_FALSE(b->SaveToFile(second, true));
    }
    const QString inState = program->sessionCopy(first);
    const QString inTmp = program->sessionCopy(second);
    ASSERT_TRUE(inTmp.startsWith(tmp + u'/')) << inTmp.toStdString();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.contains(
        QStringLiteral("Do tego czasu ich kopie są w folderze %1: %2; w folderze %3: %4.")
            .arg(QFileInfo(inState).absolutePath(), QFileInfo(inState).fileName(), QFileInfo(inTmp).absolutePath(),
                 QFileInfo(inTmp).fileName())))
        << warnings.shown[0].body.toStdString();
}

// Reading the same file at once, two programs never both offer one copy: the one that claimed
// it (or keeps it as its own) holds it until it ends; a killed program's copy is free again.
TEST_F(KeptCopiesTest, OneCopyIsOfferedByOneProgramAtATime) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    writeFile(path, genericListBytes(1));
    {
        // The first program keeps a copy of its own: the folder refused its save.
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        WritableAgain data{env->dataDir()};
        auto list = genericList(3);
        EXPECT_FALSE(list->SaveToFile(path, true));
    }
    const QString own = program->sessionCopy(path);
    ASSERT_FALSE(own.isEmpty());
    // Its process token names no process that runs here; its lock still tells it runs.
    other = std::make_unique<SaveLedger>(QStringLiteral("other:1:1"));
    SaveLedger::setInstance(other.get());
    warnings.clear();
    {
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 0);
    }
    EXPECT_TRUE(other->keptByRunningProgram(own));
    // A Nie of another program never drops it.
    other->drop(own);
    EXPECT_FALSE(recordOf(own).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(own));

    // The first program killed: the copy is the other's to offer. While that question is
    // open, the first program started again offers nothing.
    program->abandon();
    start();
    int nested = 0;
    warnings.whileOpen = [&](const WarningRequest&) {
        if (nested++ > 0) return;
        SaveLedger* asking = SaveLedger::setInstance(program.get());
        tQmvGenericLIst meanwhile;
        EXPECT_TRUE(meanwhile.LoadFromFile(path, false));
        EXPECT_EQ(meanwhile.Count(), 1);
        SaveLedger::setInstance(asking);
    };
    SaveLedger::setInstance(other.get());
    warnings.clear();
    warnings.answerYes();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(readFile(path), genericListBytes(3));
    EXPECT_EQ(recordOf(own), QString());
    EXPECT_FALSE(QFileInfo::exists(own));
}

// Two programs answering Tak in the same second to two copies of one file each keep the file
// as it was under a name of its own: nothing is written over.
TEST_F(KeptCopiesTest, TwoTakInOneSecondKeepTheFileTwice) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    setFileTime(path, QDateTime::currentDateTime().addDays(-1));
    const QString mine = keptCopy(path, QStringLiteral("lista.dat.akz.1"), genericListBytes(2));
    setFileTime(mine, QDateTime::currentDateTime().addSecs(-60));
    const QString theirs = keptCopy(path, QStringLiteral("lista.dat.akz.2"), genericListBytes(3));
    // A third program holds the other copy while this one reads; it ends while this one's
    // question is open, and the other program takes that copy meanwhile.
    SaveLedger third(QStringLiteral("third:1:1"));
    ASSERT_TRUE(third.claim(program->records(path).value(0)));
    other = std::make_unique<SaveLedger>(QStringLiteral("other:1:1"));
    int nested = 0;
    warnings.whileOpen = [&](const WarningRequest& r) {
        if (nested++ > 0) return;
        EXPECT_TRUE(r.body.contains(QStringLiteral("kopia: ") + mine)) << r.body.toStdString();
        EXPECT_FALSE(r.body.contains(theirs)) << r.body.toStdString();
        third.release(theirs);
        SaveLedger* asking = SaveLedger::setInstance(other.get());
        tQmvGenericLIst meanwhile;
        EXPECT_TRUE(meanwhile.LoadFromFile(path, false));
        EXPECT_EQ(meanwhile.Count(), 3);
        SaveLedger::setInstance(asking);
    };
    warnings.defaultAnswer = mrOK;
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_GE(nested, 2);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(readFile(path), genericListBytes(2));
    const QString stamp = FormatDateTime("yymmdd-hhnnss", Now());
    const QString firstOld = env->dataDir() + QStringLiteral("Kopia ") + stamp + QStringLiteral(" lista.dat");
    const QString secondOld = env->dataDir() + QStringLiteral("Kopia ") + stamp + QStringLiteral(" (2) lista.dat");
    EXPECT_EQ(readFile(firstOld), genericListBytes(1));
    EXPECT_EQ(readFile(secondOld), genericListBytes(3));
    EXPECT_TRUE(warnings.texts().join(u'|').contains(
        QStringLiteral("Obecną zawartość pliku %1 zachowałem w pliku %2.").arg(path, secondOld)));
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_FALSE(QFileInfo::exists(theirs));
}

// Several copies of one file are offered one after another; each question names the others
// and what Tak does to the data taken before, and nothing taken is lost.
TEST_F(KeptCopiesTest, EveryCopyOfAFileIsNamedAndNoneIsLost) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    setFileTime(path, QDateTime::currentDateTime().addDays(-1));
    const QString older = keptCopy(path, QStringLiteral("lista.dat.akz.1"), genericListBytes(2));
    setFileTime(older, QDateTime::currentDateTime().addSecs(-60));
    const QString newer = keptCopy(path, QStringLiteral("lista.dat.akz.2"), genericListBytes(3));
    start();
    warnings.answerYes();
    clock.advanceMs(1000);  // each Tak keeps the file under the time of its own second
    warnings.whileOpen = [&](const WarningRequest&) { clock.advanceMs(1000); };
    warnings.answerYes();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("Ten plik ma też inne kopie, o które zapytam po tej: ") +
                                                older))
        << warnings.shown[0].body.toStdString();
    EXPECT_TRUE(warnings.shown[1].body.contains(QStringLiteral("(z danymi z kopii %1)").arg(newer)))
        << warnings.shown[1].body.toStdString();
    EXPECT_FALSE(warnings.shown[1].body.contains(QStringLiteral("inne kopie")));
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(readFile(path), genericListBytes(2));
    // The file as it was and the newer copy's data each stay in a "Kopia" file.
    QStringList kept = QDir(env->dataDir()).entryList({QStringLiteral("Kopia * lista.dat")}, QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(readFile(env->dataDir() + kept[0]), genericListBytes(1));
    EXPECT_EQ(readFile(env->dataDir() + kept[1]), genericListBytes(3));
    EXPECT_EQ(program->records(path).size(), 0);
}

// A record reads back whatever its paths hold (a tab in the data folder's name); a copy equal
// to its file goes with its record.
TEST_F(KeptCopiesTest, ARecordReadsBackWhateverItsPathsHold) {
    const QString folder = env->root() + QStringLiteral("/dane\tpo\ttabie/");
    QDir().mkpath(folder);
    const QString path = writeFile(folder + QStringLiteral("lista.dat"), genericListBytes(1));
    {
        ASSERT_TRUE(qmvfs::setAttributes(folder, qmvfs::faReadOnly));
        WritableAgain data{folder};
        auto list = genericList(3);
        EXPECT_FALSE(list->SaveToFile(path, true));
        SaveRefusedListsAtClose();
    }
    const QString copy = program->records(path).value(0).copy;
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(program->records(path)[0].file, path);
    start();
    warnings.clear();
    warnings.answerYes();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(readFile(path), genericListBytes(3));
    EXPECT_FALSE(QFileInfo::exists(copy));

    // Equal to its file: no question, the record and the copy go.
    const QString same = keptCopy(path, QStringLiteral("lista.dat.akz.9"), genericListBytes(3));
    start();
    warnings.clear();
    tQmvGenericLIst again;
    EXPECT_TRUE(again.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(recordOf(same), QString());
    EXPECT_FALSE(QFileInfo::exists(same));
}

// A file that could not be opened at all holds nothing the list lacks: it is read again.
TEST_F(KeptCopiesTest, AFileThatCouldNotBeOpenedIsReadAgain) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    tQmvGenericLIst l;
    {
        // A socket at the file's name: it exists, and no open of it succeeds.
        const int s = unixsocket::bindAt(path);
        if (s < 0) GTEST_SKIP() << "no socket can be bound at " << path.toStdString();
        EXPECT_FALSE(l.LoadFromFile(path, false));
        ::close(s);
        ::unlink(QFile::encodeName(path).constData());
    }
    EXPECT_EQ(l.Count(), 0);
    EXPECT_FALSE(l.HoldsUnsavedData());
    writeFile(path, genericListBytes(2));
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_EQ(l.Count(), 2);
}

// A copy whose record the settings store refused (here a file size limit it cannot grow
// under) is named for what it holds, and the close promises no offer of it.
TEST_F(KeptCopiesTest, ACopyTheStoreCouldNotRecordIsNotPromisedAnOffer) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(0));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    auto list = genericList(1);
    {
        const FileSizeLimit limit(400);  // the list fits; the store's pages do not
        EXPECT_FALSE(list->SaveToFile(path, true));
        ASSERT_FALSE(program->sessionCopyRecorded(path));
        warnings.clear();
        SaveRefusedListsAtClose();
    }
    const QString copy = QDir(EmergencyFolderPath()).entryList({QStringLiteral("lista.dat.akz.*")}).value(0);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(readFile(EmergencyFolderPath() + u'/' + copy), genericListBytes(1));
    EXPECT_EQ(program->records(path).size(), 0);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.contains(
        QStringLiteral("Tej kopii nie zaproponuję sam, bo nie mogłem zapisać jej w ustawieniach programu")));
    EXPECT_FALSE(warnings.shown[0].body.contains(QStringLiteral("zaproponuję przywrócenie")));
}

namespace {

// The entries' ids a list's bytes hold (empty when they hold no whole list).
QSet<int> idsOf(const QByteArray& bytes) {
    QSet<int> ids;
    try {
        tQmvGenericLIst l(QmvBlank);
        tQmvStream s(bytes);
        l.Load(s);
        for (int i = 0; i < l.Count(); ++i)
            if (auto* item = l.ItemAs<tQmvGenericItem>(i)) ids.insert(item->Numbers[0]);
    } catch (...) {
    }
    return ids;
}

QByteArray bytesOf(tQmvList& l) {
    tQmvStream s;
    l.Store(s);
    return s.Bytes();
}

// The text after prefix up to the first of the stops (or the end).
QString after(const QString& text, const QString& prefix, const QStringList& stops) {
    const qsizetype at = text.indexOf(prefix);
    if (at < 0) return QString();
    QString rest = text.mid(at + prefix.size());
    for (const QString& stop : stops) {
        const qsizetype end = rest.indexOf(stop);
        if (end >= 0) rest = rest.left(end);
    }
    return rest;
}

// A list of generic items numbered by ids.
std::unique_ptr<tQmvGenericLIst> listOf(std::initializer_list<int> ids) {
    auto l = std::make_unique<tQmvGenericLIst>();
    for (int id : ids) {
        auto* item = new tQmvGenericItem;
        item->Numbers[0] = id;
        l->Add(item);
    }
    return l;
}

int modeOf(const QString& path) { return int(QFileInfo(path).permissions()) & 0x7777; }

// Writes bytes of the file's own size over it in place, its times set back: the same inode,
// size and time.
void rewriteKeepingStamp(const QString& path, const QByteArray& bytes) {
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(bytes.size(), f.size());
    f.write(bytes);
    f.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

}  // namespace

// A record that names anything but one of the program's own copies (a store carried over from
// another machine, restored or edited by hand) is never offered, listed, removed or dropped:
// its record goes, what it names stays byte for byte, and its folder keeps its mode.
TEST_F(KeptCopiesTest, ARecordNamingAnythingButAKeptCopyIsNeverActedOn) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    const QString docs = env->root() + QStringLiteral("/home/Dokumenty/");
    const QString open = env->root() + QStringLiteral("/home/inny/");
    QDir().mkpath(docs);
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    ::chmod(QFile::encodeName(env->dataDir()).constData(), 0775);
    const QString priv = EmergencyFolder();
    struct Case {
        const char* what;
        QString named;
    } cases[] = {
        {"a document of the user", writeFile(docs + QStringLiteral("umowa.txt"), genericListBytes(2))},
        {"the list file itself", path},
        {"a copy's name beside the list file", writeFile(path + QStringLiteral(".akz.20011231.120000"), genericListBytes(2))},
        {"a copy's name in a folder open to others", writeFile(open + QStringLiteral("lista.dat.akz.1"), genericListBytes(2))},
        {"a path out of the private folder", priv + QStringLiteral("../../Dokumenty/umowa.txt")},
        {"a relative path", QStringLiteral("lista.dat.akz.1")},
    };
    const int dataMode = modeOf(env->dataDir());
    const int openMode = modeOf(open);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = QFileInfo(c.named).absoluteFilePath();
        const QByteArray bytes = QFileInfo(c.named).isFile() ? readFile(c.named) : QByteArray();
        recordCopy(path, c.named);
        start();
        warnings.clear();
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(l.Count(), 1);
        EXPECT_EQ(recordOf(c.named), QString());
        // The uninstaller: neither listed nor removed, also when asked by name.
        recordCopy(path, c.named);
        for (const SaveLedger::KeptCopy& k : program->keptCopies()) EXPECT_NE(k.copy, c.named);
        EXPECT_FALSE(program->removeKeptCopy(c.named));
        program->drop(c.named);
        program->tidyKeptCopies();
        EXPECT_EQ(recordOf(c.named), QString());
        if (!bytes.isEmpty()) {
            EXPECT_EQ(readFile(target), bytes);
        }
        EXPECT_EQ(readFile(path), genericListBytes(1));
        EXPECT_EQ(modeOf(env->dataDir()), dataMode);
        EXPECT_EQ(modeOf(open), openMode);
    }
}

// Who keeps a copy is told by a lock beside it, found by every program of the user whatever
// its environment: one started without a runtime folder, or with one it cannot use, never
// offers, drops or removes a copy another running program keeps. Where no lock at all can be
// had, the copy is not offered; it waits for a start that can lock it.
TEST_F(KeptCopiesTest, EveryProgramFindsTheLockOfACopyWhateverItsEnvironment) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    {
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        WritableAgain data{env->dataDir()};
        auto list = genericList(3);
        EXPECT_FALSE(list->SaveToFile(path, true));
    }
    const QString copy = program->sessionCopy(path);
    ASSERT_FALSE(copy.isEmpty());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    for (const char* environment : {"", "/nie/ma/takiego/folderu", "plik"}) {
        SCOPED_TRACE(environment);
        if (QByteArray(environment) == "plik")
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(writeFile(env->root() + QStringLiteral("/runtime-plik"), "x")));
        else if (*environment)
            qputenv("XDG_RUNTIME_DIR", environment);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        SaveLedger elsewhere(QStringLiteral("elsewhere:1:1"));
        SaveLedger::setInstance(&elsewhere);
        warnings.clear();
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(l.Count(), 1);
        EXPECT_TRUE(elsewhere.keptByRunningProgram(copy));
        EXPECT_FALSE(elsewhere.removeKeptCopy(copy));
        elsewhere.drop(copy);
        EXPECT_EQ(readFile(copy), genericListBytes(3));
        EXPECT_FALSE(recordOf(copy).isEmpty());
        SaveLedger::setInstance(program.get());
    }
    qputenv("XDG_RUNTIME_DIR", runtime);

    // The keeping program killed, and no lock can be had where the copy is (its folder opened
    // to others): not offered, the record stays; once a lock can be had, it is offered.
    program->abandon();
    start();
    ASSERT_EQ(::chmod(QFile::encodeName(EmergencyFolderPath()).constData(), 0755), 0);
    ASSERT_TRUE(qmvinstance::FileLock::lockPath(copy).isEmpty());
    warnings.clear();
    {
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 0);
    }
    EXPECT_FALSE(recordOf(copy).isEmpty());
    ASSERT_FALSE(qmvinstance::FileLock::lockPath(copy).isEmpty()) << "the folder is private again";
    start();
    warnings.answerYes();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(readFile(path), genericListBytes(3));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// However an offer ends, an exception out of its question included, the copies it claimed
// are released: another program offers them next.
TEST_F(KeptCopiesTest, AnOfferEndedByAnExceptionReleasesItsCopies) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    const QString first = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), genericListBytes(2));
    const QString second = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110001"), genericListBytes(3));
    warnings.whileOpen = [](const WarningRequest&) { throw std::runtime_error("przerwane"); };
    {
        tQmvGenericLIst l;
        EXPECT_THROW(l.LoadFromFile(path, false), std::runtime_error);
    }
    warnings.whileOpen = nullptr;
    other = std::make_unique<SaveLedger>(QStringLiteral("other:1:1"));
    SaveLedger::setInstance(other.get());
    EXPECT_FALSE(program->keptByRunningProgram(first));
    EXPECT_FALSE(program->keptByRunningProgram(second));
    warnings.clear();
    warnings.answerEscape();
    warnings.answerEscape();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 2);
}

// What the user deleted while the folder refused saves stays deleted: the empty list is kept
// and named like any other, and the next start offers it (Tak empties the file). Deleted one
// by one, the newest copy holds the last state, never one with a deleted entry.
TEST_F(KeptCopiesTest, ADeleteInARefusingFolderStaysDone) {
    for (const bool oneByOne : {false, true}) {
        SCOPED_TRACE(oneByOne ? "one by one" : "all at once");
        const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1, 2})));
        start();
        tQmvGenericLIst list;
        ASSERT_TRUE(list.LoadFromFile(path, false));
        {
            ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
            WritableAgain data{env->dataDir()};
            warnings.clear();
            while (list.Count() > 0) {
                list.NoteUserDelete(list.Items(0));
                list.FreeItem(0);
                list.Pack();
                if (oneByOne || list.Count() == 0) {
                    EXPECT_FALSE(list.SaveToFile(path, true));
                }
            }
            const QString copy = program->sessionCopy(path);
            ASSERT_FALSE(copy.isEmpty());
            EXPECT_EQ(readFile(copy), bytesOf(*listOf({})));
            ASSERT_EQ(warnings.count(), 1);
            EXPECT_TRUE(warnings.shown[0].body.contains(QFileInfo(copy).fileName())) << warnings.shown[0].body.toStdString();
            warnings.clear();
            SaveRefusedListsAtClose();
            ASSERT_EQ(warnings.count(), 1);
            EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("kopia: ") + copy));
        }
        program->abandon();
        start();
        warnings.clear();
        warnings.answerYes();
        tQmvGenericLIst next;
        EXPECT_TRUE(next.LoadFromFile(path, false));
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_EQ(next.Count(), 0);
        EXPECT_EQ(idsOf(readFile(path)), QSet<int>());
        EXPECT_TRUE(program->records(path).isEmpty());
        for (const QString& name : QDir(env->dataDir()).entryList({QStringLiteral("Kopia *")}))
            QFile::remove(env->dataDir() + name);
    }
}

// A copy taken back with Tak while its folder refused writes never goes over what another
// program saved since: when the file takes the copy's data, what it held is kept beside it and
// named. Another program's save is told from the file itself, also a second save of the same
// size within one tick of the file's time.
TEST_F(KeptCopiesTest, ACopyTakenBackNeverOverwritesWhatAnotherProgramSaved) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1, 2})));
    tQmvGenericLIst a, b;
    ASSERT_TRUE(a.LoadFromFile(path, false));
    ASSERT_TRUE(b.LoadFromFile(path, false));
    {
        auto* item = new tQmvGenericItem;
        item->Numbers[0] = 3;
        b.Add(item);
    }
    ASSERT_TRUE(b.SaveToFile(path, true));
    {
        auto* item = new tQmvGenericItem;
        item->Numbers[0] = 4;
        a.Add(item);
    }
    {
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        WritableAgain data{env->dataDir()};
        warnings.clear();
        EXPECT_FALSE(a.SaveToFile(path, true));
        SaveRefusedListsAtClose();
        program->abandon();
        start();
        warnings.clear();
        warnings.answerYes();
        tQmvGenericLIst again;
        EXPECT_TRUE(again.LoadFromFile(path, false));
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("obecną zawartość pliku zachowam wtedy")));
        EXPECT_EQ(idsOf(bytesOf(again)), (QSet<int>{1, 2, 4}));
        qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal);
        warnings.clear();
        EXPECT_TRUE(again.SaveToFile(path, true));
        EXPECT_EQ(idsOf(readFile(path)), (QSet<int>{1, 2, 4}));
        ASSERT_EQ(warnings.count(), 1);
        const QString kept = after(warnings.shown[0].header, QStringLiteral(" zachowałem w pliku "), {QStringLiteral(", zanim")});
        ASSERT_TRUE(kept.startsWith(env->dataDir() + QStringLiteral("Kopia "))) << warnings.shown[0].header.toStdString();
        EXPECT_EQ(idsOf(readFile(kept)), (QSet<int>{1, 2, 3}));
        // Later saves are plain saves.
        warnings.clear();
        EXPECT_TRUE(again.SaveToFile(path, true));
        EXPECT_EQ(warnings.count(), 0);
    }

    // Another program's save of the same size, its time set back to the tick this one read.
    tQmvGenericLIst reader;
    ASSERT_TRUE(reader.LoadFromFile(path, false));
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    auto swapped = listOf({1, 2, 5});
    ASSERT_EQ(bytesOf(*swapped).size(), readFile(path).size());
    ASSERT_TRUE(qmvfs::writeWholeFile(path, bytesOf(*swapped)));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    warnings.clear();
    warnings.answerNo();
    EXPECT_FALSE(reader.SaveToFile(path, true));
    ASSERT_GE(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Wykryłem próbę danych zapisu do pliku")));
    EXPECT_EQ(idsOf(readFile(path)), (QSet<int>{1, 2, 5}));
}

// The close says what is true: a file that keeps its earlier data loses only the newest
// changes; a copy in the temporary folder may go with a restart; a record is promised only
// when the store holds it.
TEST_F(KeptCopiesTest, TheCloseSaysWhatBecomesOfEachList) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1})));
    const QString tmp = env->root() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    useTemporaryFolder(tmp);
    tQmvGenericLIst list;
    ASSERT_TRUE(list.LoadFromFile(path, false));
    for (int id = 2; id < 40; ++id) {
        auto* item = new tQmvGenericItem;
        item->Numbers[0] = id;
        list.Add(item);
    }
    {
        // Neither the file nor any copy can take the list.
        const FileSizeLimit limit(2000);
        warnings.clear();
        EXPECT_FALSE(list.SaveToFile(path, true));
        SaveRefusedListsAtClose();
    }
    ASSERT_GE(warnings.count(), 1);
    const QString close = warnings.shown.back().body;
    EXPECT_TRUE(close.contains(QStringLiteral("jego najnowszych zmian nie udało się zapisać nigdzie: zostaną utracone. "
                                              "Plik ma dane zapisane %1, bez nich.")
                                   .arg(FormatDateTime("yyyy-mm-dd hh:nn:ss", GetFileDate(path)))))
        << close.toStdString();
    EXPECT_EQ(idsOf(readFile(path)), (QSet<int>{1}));

    // The private folder refusing: the copy in the temporary folder, and the messages say a
    // restart may remove it.
    start();
    QDir(EmergencyFolderPath()).removeRecursively();
    writeFile(EmergencyFolderPath(), "not a folder");
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    warnings.clear();
    EXPECT_FALSE(list.SaveToFile(path, true));
    const QString copy = program->sessionCopy(path);
    ASSERT_TRUE(copy.startsWith(tmp + u'/')) << copy.toStdString();
    SaveRefusedListsAtClose();
    ASSERT_EQ(warnings.count(), 2);
    for (const WarningRequest& r : warnings.shown)
        EXPECT_TRUE(r.body.contains(QStringLiteral("ponowne uruchomienie komputera"))) << r.body.toStdString();
    EXPECT_TRUE(warnings.shown[1].body.contains(QStringLiteral("zaproponuję przywrócenie")));
    EXPECT_FALSE(recordOf(copy).isEmpty());
}

// A second copy asked about after the first was taken in a folder that refused it says what
// becomes of the first, whether the folder takes writes by then or not.
TEST_F(KeptCopiesTest, TheQuestionForASecondCopySaysWhatBecomesOfTheFirst) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    setFileTime(path, QDateTime::currentDateTime().addDays(-1));
    const QString first = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110001"), genericListBytes(3));
    const QString second = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), genericListBytes(2));
    setFileTime(second, QDateTime::currentDateTime().addSecs(-60));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    // The folder takes writes again while the first question is open.
    warnings.whileOpen = [&](const WarningRequest&) { qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal); };
    warnings.answerYes();
    warnings.answerEscape();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.shown[1].body.contains(
        QStringLiteral("Dane z kopii %1, na których program już pracuje, zostaną wtedy tylko w niej").arg(first)))
        << warnings.shown[1].body.toStdString();
    EXPECT_EQ(l.Count(), 3);
}

// Another program's save is told whatever it looks like: a file made since this program
// looked for it and found none, a save in place of the same size and time, and a save made
// while a message of this save was open.
TEST_F(KeptCopiesTest, AnotherProgramsSaveIsToldHoweverItLooks) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    struct Case {
        const char* what;
        std::function<void(tQmvGenericLIst&)> meanwhile;
    } cases[] = {
        {"the file made since it was found missing",
         [&](tQmvGenericLIst&) { writeFile(path, bytesOf(*listOf({7}))); }},
        {"the same size and time",
         [&](tQmvGenericLIst&) { rewriteKeepingStamp(path, bytesOf(*listOf({7}))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.advanceMs(5000);  // each declined save's emergency copy under a name of its own
        QFile::remove(path);
        if (QByteArray(c.what) != QByteArray("the file made since it was found missing"))
            writeFile(path, bytesOf(*listOf({1})));
        tQmvGenericLIst l;
        l.LoadFromFile(path, false);
        c.meanwhile(l);
        auto* item = new tQmvGenericItem;
        item->Numbers[0] = 2;
        l.Add(item);
        warnings.clear();
        warnings.answerNo();
        EXPECT_FALSE(l.SaveToFile(path, true));
        ASSERT_GE(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Wykryłem próbę danych zapisu do pliku")));
        EXPECT_EQ(idsOf(readFile(path)), QSet<int>{7});
    }

    // A message of the save itself (here: the file kept before a copy's data go there) is
    // open while another program saves.
    clock.advanceMs(5000);
    writeFile(path, bytesOf(*listOf({1})));
    const QString earlier = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), bytesOf(*listOf({1, 2})));
    {
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        WritableAgain data{env->dataDir()};
        warnings.clear();
        warnings.answerYes();
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        ASSERT_EQ(l.Count(), 2);
        qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal);
        warnings.clear();
        warnings.whileOpen = [&](const WarningRequest& r) {
            if (r.header.startsWith(QStringLiteral("Obecną zawartość pliku"))) writeFile(path, bytesOf(*listOf({8})));
        };
        warnings.answerYes();
        warnings.answerNo();
        EXPECT_FALSE(l.SaveToFile(path, true));
        warnings.whileOpen = nullptr;
        ASSERT_EQ(warnings.count(), 2) << warnings.texts().join(u'|').toStdString();
        EXPECT_TRUE(warnings.shown[1].header.startsWith(QStringLiteral("Wykryłem próbę danych zapisu do pliku")));
        EXPECT_EQ(idsOf(readFile(path)), QSet<int>{8});
    }

    // The same by a save that keeps the file's inode, size and time (at a new start). The
    // copy read above goes first: two copies made a moment apart could be offered either way
    // round, and the list must hold this copy's data.
    ASSERT_TRUE(program->drop(earlier));
    start();
    clock.advanceMs(5000);
    writeFile(path, bytesOf(*listOf({1})));
    keptCopy(path, QStringLiteral("lista.dat.akz.20011231.120000"), bytesOf(*listOf({1, 3})));
    {
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        WritableAgain data{env->dataDir()};
        warnings.clear();
        warnings.answerYes();
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        ASSERT_EQ(idsOf(bytesOf(l)), QSet<int>({1, 3})) << warnings.texts().join(u'|').toStdString();
        qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal);
        warnings.clear();
        warnings.whileOpen = [&](const WarningRequest& r) {
            if (r.header.startsWith(QStringLiteral("Obecną zawartość pliku")))
                rewriteKeepingStamp(path, bytesOf(*listOf({9})));
        };
        warnings.answerYes();
        warnings.answerNo();
        EXPECT_FALSE(l.SaveToFile(path, true));
        warnings.whileOpen = nullptr;
        // Declined: the list's data, held by no copy beside the file yet, go to a new one.
        ASSERT_EQ(warnings.count(), 3) << warnings.texts().join(u'|').toStdString();
        EXPECT_TRUE(warnings.shown[1].header.startsWith(QStringLiteral("Wykryłem próbę danych zapisu do pliku")));
        const QString told = QStringLiteral("Zapisałem awaryjną kopię zapasową.\r\nnazwa pliku: ");
        ASSERT_TRUE(warnings.shown[2].header.startsWith(told)) << warnings.shown[2].header.toStdString();
        EXPECT_EQ(idsOf(readFile(warnings.shown[2].header.mid(told.size()))), QSet<int>({1, 3}));
        EXPECT_EQ(idsOf(readFile(path)), QSet<int>{9});
    }
}

// An empty list whose file does not exist is kept too when an earlier copy of this session
// holds entries: the stale copy never comes back.
TEST_F(KeptCopiesTest, AListEmptiedBeforeItsFileExistedIsKeptEmpty) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    auto list = listOf({1});
    EXPECT_FALSE(list->SaveToFile(path, true));
    const QString copy = program->sessionCopy(path);
    ASSERT_FALSE(copy.isEmpty());
    list->NoteUserDelete(list->Items(0));
    list->FreeItem(0);
    list->Pack();
    EXPECT_FALSE(list->SaveToFile(path, true));
    EXPECT_EQ(idsOf(readFile(program->sessionCopy(path))), QSet<int>());
    SaveRefusedListsAtClose();
    program->abandon();
    start();
    warnings.clear();
    warnings.answerYes();
    tQmvGenericLIst next;
    next.LoadFromFile(path, false);
    EXPECT_EQ(next.Count(), 0);
}

// "Nie" to a copy that cannot be removed (its folder refuses): the user is told, and it is
// never offered again.
TEST_F(KeptCopiesTest, ACopyNieCannotRemoveIsToldAndNotOfferedAgain) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    const QString copy = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), genericListBytes(2));
    ASSERT_TRUE(qmvfs::setAttributes(EmergencyFolderPath(), qmvfs::faReadOnly));
    WritableAgain state{EmergencyFolderPath()};
    warnings.answerNo();
    {
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
    }
    ASSERT_EQ(warnings.count(), 2) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(warnings.shown[1].header, QStringLiteral("Nie mogę usunąć kopii awaryjnej %1.").arg(copy));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(recordOf(copy), QString());
    start();
    warnings.clear();
    tQmvGenericLIst again;
    EXPECT_TRUE(again.LoadFromFile(path, false));
    EXPECT_EQ(warnings.count(), 0);
}

// A file another program makes while an offer made for a missing file is open is kept beside
// it, and named, before Tak writes the copy there.
TEST_F(KeptCopiesTest, TakKeepsAFileMadeWhileItsQuestionWasOpen) {
    const QString path = dataFile(QStringLiteral("lista.dat"));
    keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), bytesOf(*listOf({1, 2})));
    warnings.whileOpen = [&](const WarningRequest& r) {
        if (r.explicitAnswer) writeFile(path, bytesOf(*listOf({9})));
    };
    warnings.answerYes();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    warnings.whileOpen = nullptr;
    EXPECT_EQ(idsOf(readFile(path)), (QSet<int>{1, 2}));
    ASSERT_EQ(warnings.count(), 2) << warnings.texts().join(u'|').toStdString();
    const QString kept = after(warnings.shown[1].header, QStringLiteral(" zachowałem w pliku "), {}).chopped(1);
    EXPECT_EQ(idsOf(readFile(kept)), QSet<int>{9})
        << warnings.shown[1].header.toStdString();
}

// A temporary folder that is missing is no place for copies: nothing is made beside it or at
// the root, and the user is told the newest changes are only in memory.
TEST_F(KeptCopiesTest, NoCopyIsMadeOutsideAnExistingTemporaryFolder) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    const QStringList rootBefore = QDir(QStringLiteral("/")).entryList({QStringLiteral("QMV-*")}, QDir::AllEntries);
    useTemporaryFolder(env->root() + QStringLiteral("/nie-ma"));
    QDir(EmergencyFolderPath()).removeRecursively();
    writeFile(EmergencyFolderPath(), "not a folder");
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    auto list = genericList(2);
    EXPECT_FALSE(list->SaveToFile(path, true));
    EXPECT_TRUE(program->sessionCopy(path).isEmpty());
    EXPECT_EQ(QDir(QStringLiteral("/")).entryList({QStringLiteral("QMV-*")}, QDir::AllEntries), rootBefore);
    EXPECT_FALSE(QFileInfo::exists(env->root() + QStringLiteral("/nie-ma")));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("są tylko w pamięci programu")))
        << warnings.shown[0].body.toStdString();
}

// The session's copy that can neither go nor be unrecorded (its folder and the settings store
// both refusing) takes the newer data itself: a later start never offers what the user changed
// since, and the fresh copy made meanwhile goes.
TEST_F(KeptCopiesTest, ACopyThatCannotGoTakesTheNewerData) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1})));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    const QString tmp = env->root() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    useTemporaryFolder(tmp);

    tQmvGenericLIst l;
    ASSERT_TRUE(l.LoadFromFile(path, false));
    auto* two = new tQmvGenericItem;
    two->Numbers[0] = 2;
    l.Add(two);
    EXPECT_FALSE(l.SaveToFile(path, true));
    const QString copy = program->sessionCopy(path);
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_FALSE(recordOf(copy).isEmpty());

    ASSERT_TRUE(qmvfs::setAttributes(EmergencyFolderPath(), qmvfs::faReadOnly));
    WritableAgain copies{EmergencyFolderPath()};
    l.NoteUserDelete(l.Items(0));
    l.FreeItem(0);
    l.Pack();
    {
        const FileSizeLimit limit(400);  // the list fits; the store's pages do not
        EXPECT_FALSE(l.SaveToFile(path, true));
    }
    EXPECT_EQ(program->sessionCopy(path), copy);
    EXPECT_EQ(idsOf(readFile(copy)), QSet<int>{2});
    EXPECT_FALSE(recordOf(copy).isEmpty());
    for (const QString& folder : QDir(tmp).entryList({QStringLiteral("QMV-*")}, QDir::Dirs))
        EXPECT_EQ(QDir(tmp + u'/' + folder).entryList(QDir::Files), QStringList()) << folder.toStdString();

    // Saved again unchanged with nowhere else to write: the copy holds these very data, so
    // nothing is said to be only in memory.
    ASSERT_TRUE(QDir(tmp).removeRecursively());
    writeFile(tmp, "not a folder");
    warnings.clear();
    EXPECT_FALSE(l.SaveToFile(path, true));
    EXPECT_EQ(warnings.texts(), QStringList());
    EXPECT_EQ(program->sessionCopy(path), copy);
    EXPECT_TRUE(program->sessionCopyCurrent(path));
}

// A copy taken into its list while the file could not take it, an entry changed, and the save
// into the file done; but the copy cannot go (its folder refusing) nor lose its record (the
// settings store full). It holds what the file holds then, so the next start offers nothing
// and never brings the older entry back.
TEST_F(KeptCopiesTest, ACopyAndItsRecordThatCannotGoHoldWhatTheFileHolds) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1})));
    setFileTime(path, QDateTime::currentDateTime().addDays(-1));
    const QString copy = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), bytesOf(*listOf({1, 2})));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    start();
    warnings.answerYes();
    tQmvGenericLIst l;
    ASSERT_TRUE(l.LoadFromFile(path, false));
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    ASSERT_EQ(program->sessionCopy(path), copy);

    // Entry 2 changed (into 3); the file takes the save, the copy and its record cannot go.
    l.NoteUserDelete(l.Items(1));
    l.FreeItem(1);
    l.Pack();
    auto* three = new tQmvGenericItem;
    three->Numbers[0] = 3;
    l.Add(three);
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal));
    ASSERT_TRUE(qmvfs::setAttributes(EmergencyFolderPath(), qmvfs::faReadOnly));
    WritableAgain copies{EmergencyFolderPath()};
    {
        const FileSizeLimit limit(4000);  // the list fits; the store's pages do not
        EXPECT_TRUE(l.SaveToFile(path, true));
    }
    ASSERT_EQ(idsOf(readFile(path)), (QSet<int>{1, 3}));
    ASSERT_TRUE(QFileInfo::exists(copy));
    ASSERT_FALSE(recordOf(copy).isEmpty());
    EXPECT_EQ(readFile(copy), readFile(path));

    // The next start, "Tak" to anything offered: the file keeps entry 3, entry 2 stays gone.
    start();
    warnings.clear();
    warnings.answerYes();
    tQmvGenericLIst next;
    ASSERT_TRUE(next.LoadFromFile(path, false));
    EXPECT_EQ(warnings.texts(), QStringList());
    EXPECT_EQ(idsOf(bytesOf(next)), (QSet<int>{1, 3}));
}

// A save the user would not write over another program's (its data in an emergency copy
// beside the file) leaves the session's kept copy with the same data: the next start never
// offers what the user deleted since.
TEST_F(KeptCopiesTest, ASaveWrittenElsewhereRefreshesTheSessionsCopy) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1})));
    tQmvGenericLIst l;
    ASSERT_TRUE(l.LoadFromFile(path, false));
    auto* two = new tQmvGenericItem;
    two->Numbers[0] = 2;
    l.Add(two);
    {
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        WritableAgain data{env->dataDir()};
        EXPECT_FALSE(l.SaveToFile(path, true));
    }
    const QString copy = program->sessionCopy(path);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(idsOf(readFile(copy)), (QSet<int>{1, 2}));

    // Another program saves; this one deletes 1 and answers Nie to writing over it.
    clock.advanceMs(5000);
    writeFile(path, bytesOf(*listOf({7})));
    l.NoteUserDelete(l.Items(0));
    l.FreeItem(0);
    l.Pack();
    warnings.clear();
    warnings.answerNo();
    EXPECT_FALSE(l.SaveToFile(path, true));
    ASSERT_GE(warnings.count(), 2) << warnings.texts().join(u'|').toStdString();
    EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Wykryłem próbę danych zapisu do pliku")));
    EXPECT_TRUE(warnings.shown[1].header.startsWith(QStringLiteral("Zapisałem awaryjną kopię zapasową.")));
    EXPECT_EQ(idsOf(readFile(path)), QSet<int>{7});
    EXPECT_EQ(idsOf(readFile(copy)), QSet<int>{2});
    EXPECT_FALSE(recordOf(copy).isEmpty());

    // No emergency copy could be written (a file size limit): the kept copy stays as it was,
    // neither cut short nor removed.
    clock.advanceMs(5000);
    writeFile(path, bytesOf(*listOf({8})));
    auto* three = new tQmvGenericItem;
    three->Numbers[0] = 3;
    l.Add(three);
    warnings.clear();
    warnings.answerNo();
    {
        const FileSizeLimit limit(8);
        EXPECT_FALSE(l.SaveToFile(path, true));
    }
    ASSERT_GE(warnings.count(), 2) << warnings.texts().join(u'|').toStdString();
    EXPECT_TRUE(warnings.shown[1].header.startsWith(QStringLiteral("Nie udało się zapisać awaryjnej kopii zapasowej.")));
    EXPECT_EQ(idsOf(readFile(copy)), QSet<int>{2});
    EXPECT_FALSE(recordOf(copy).isEmpty());
}

// A copy no lock can be had for (its folder opened to others from outside) may be kept by a
// program unseen: the uninstaller's list says it stays, and it is not removed.
TEST_F(KeptCopiesTest, ACopyNoLockCanBeHadForStaysWithTheUninstaller) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1})));
    const QString copy = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), bytesOf(*listOf({1, 2})));
    ASSERT_EQ(::chmod(QFile::encodeName(EmergencyFolderPath()).constData(), 0755), 0);
    const QList<SaveLedger::KeptCopy> kept = program->keptCopies();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].copy, copy);
    EXPECT_TRUE(kept[0].running);
    EXPECT_FALSE(program->removeKeptCopy(copy));
    EXPECT_EQ(idsOf(readFile(copy)), (QSet<int>{1, 2}));
    EXPECT_FALSE(recordOf(copy).isEmpty());
}

// Another program saves the file while the message of a Tak is open: its save is never written
// over unasked, and the copy stays until the file holds its data; the list takes the copy's.
TEST_F(KeptCopiesTest, ASaveWhileATakesMessageIsOpenIsNeverLost) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1})));
    setFileTime(path, QDateTime::currentDateTime().addDays(-1));
    const QString copy = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), bytesOf(*listOf({1, 2})));
    const QString promised =
        env->dataDir() + QStringLiteral("Kopia ") + FormatDateTime("yymmdd-hhnnss", Now()) + QStringLiteral(" lista.dat");
    warnings.whileOpen = [&](const WarningRequest& r) {
        // The name the question promised is taken meanwhile, so the Tak tells another one.
        if (r.body.contains(QStringLiteral("kopia: ") + copy)) writeFile(promised, "cudzy");
        if (r.header.startsWith(QStringLiteral("Obecną zawartość pliku"))) writeFile(path, bytesOf(*listOf({7})));
    };
    warnings.answerYes();
    warnings.defaultAnswer = mrOK;
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    warnings.whileOpen = nullptr;
    const QStringList texts = warnings.texts();
    ASSERT_GE(texts.size(), 3) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Obecną zawartość pliku"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Inny program zapisał plik %1, zanim skończyłem").arg(path)))
        << texts[2].toStdString();
    EXPECT_EQ(idsOf(readFile(path)), QSet<int>{7});
    EXPECT_EQ(idsOf(bytesOf(l)), (QSet<int>{1, 2}));
    EXPECT_EQ(idsOf(readFile(copy)), (QSet<int>{1, 2}));
    EXPECT_FALSE(recordOf(copy).isEmpty());
    EXPECT_EQ(readFile(promised), "cudzy");
}

// A copy kept while XDG_STATE_HOME named one folder stays recorded whatever another start's
// environment says (another folder, none, a relative one, which is ignored): its reads, the
// records and the uninstaller's list change nothing, the copy is offered there too, and back in
// the first environment it is offered again. No copy is ever made under the current folder.
TEST_F(KeptCopiesTest, ACopyIsNeverAbandonedForAnotherEnvironment) {
    const QByteArray first = QFile::encodeName(env->root() + QStringLiteral("/stanA"));
    const struct {
        const char* what;
        const char* state;  // nullptr: unset
    } cases[] = {
        {"another state folder", "stanB"},
        {"no state folder", nullptr},
        {"a relative state folder", "stan-wzgledny"},
    };
    // The current folder inside the test's own, whatever a relative folder would make there.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(env->root() + QStringLiteral("/praca")));
    ASSERT_TRUE(QDir::setCurrent(env->root() + QStringLiteral("/praca")));
    const std::shared_ptr<void> back(nullptr, [&](void*) { QDir::setCurrent(before); });
    const QString current = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("XDG_STATE_HOME", first);
        const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
        QString copy;
        {
            ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
            WritableAgain data{env->dataDir()};
            auto list = genericList(3);
            EXPECT_FALSE(list->SaveToFile(path, true));
            copy = program->sessionCopy(path);
            ASSERT_TRUE(copy.startsWith(QString::fromLocal8Bit(first) + QStringLiteral("/QMV/")));
            warnings.clear();
            program->handOver();
        }
        ASSERT_FALSE(recordOf(copy).isEmpty());
        const QString record = recordOf(copy);

        if (!c.state)
            qunsetenv("XDG_STATE_HOME");
        else if (QByteArray(c.state) == "stanB")
            qputenv("XDG_STATE_HOME", QFile::encodeName(env->root() + QStringLiteral("/stanB")));
        else
            qputenv("XDG_STATE_HOME", c.state);
        if (c.state && QByteArray(c.state) == "stan-wzgledny") {
            EXPECT_EQ(EmergencyFolderPath(), env->home() + QStringLiteral("/.local/state/QMV"));
        }
        start();
        EXPECT_EQ(program->records(path).size(), 1);
        EXPECT_EQ(recordOf(copy), record);
        const QList<SaveLedger::KeptCopy> kept = program->keptCopies();
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const SaveLedger::KeptCopy& k) {
            return k.copy == copy && k.file == path && !k.running;
        }));
        EXPECT_EQ(recordOf(copy), record);
        // Offered in this environment too; left for later, it stays.
        warnings.clear();
        warnings.answerEscape();
        {
            tQmvGenericLIst l;
            EXPECT_TRUE(l.LoadFromFile(path, false));
            EXPECT_EQ(l.Count(), 1);
        }
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_EQ(recordOf(copy), record);
        // A list refused here is kept in this start's own folder, never under the current one.
        {
            ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
            WritableAgain data{env->dataDir()};
            const QString other = writeFile(dataFile(QStringLiteral("druga.dat")), genericListBytes(1));
            auto list = genericList(2);
            EXPECT_FALSE(list->SaveToFile(other, true));
            const QString second = program->sessionCopy(other);
            EXPECT_TRUE(second.startsWith(EmergencyFolderPath() + u'/')) << second.toStdString();
            EXPECT_FALSE(second.startsWith(current + u'/')) << second.toStdString();
            program->fileHolds(other);
            warnings.clear();
        }
        EXPECT_FALSE(QFileInfo::exists(current + QStringLiteral("/stan-wzgledny")));
        program->tidyKeptCopies();
        EXPECT_EQ(recordOf(copy), record);

        // Back in the first environment: offered, and Tak takes it.
        qputenv("XDG_STATE_HOME", first);
        start();
        warnings.clear();
        warnings.answerYes();
        tQmvGenericLIst l;
        EXPECT_TRUE(l.LoadFromFile(path, false));
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_EQ(l.Count(), 3);
        EXPECT_EQ(readFile(path), genericListBytes(3));
        EXPECT_EQ(recordOf(copy), QString());
        EXPECT_FALSE(QFileInfo::exists(copy));
        for (const QString& kopia : QDir(env->dataDir()).entryList({QStringLiteral("Kopia*")}))
            QFile::remove(env->dataDir() + kopia);
    }
}

// Whatever stands at a kept copy's lock file and is no regular file of the user (the private
// folder was open to others once) never hangs the uninstaller's list or a read of the list, and
// never strands the copy: it is offered at the next read.
TEST_F(KeptCopiesTest, WhatStandsAtACopysLockNeverHangsOrStrandsIt) {
    const struct {
        const char* what;
        int kind;  // 0 a FIFO, 1 a link, 2 a folder, 3 a file of another user
    } cases[] = {{"a FIFO", 0}, {"a link", 1}, {"a folder", 2}, {"a file of another user", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
        const QString copy = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), genericListBytes(2));
        const QString lock = qmvinstance::FileLock::lockPath(copy);
        ASSERT_FALSE(lock.isEmpty());
        const QByteArray l8 = QFile::encodeName(lock);
        const QString target = writeFile(env->root() + QStringLiteral("/cel.txt"), "cel");
        switch (c.kind) {
            case 0: ASSERT_EQ(::mkfifo(l8.constData(), 0600), 0); break;
            case 1: ASSERT_TRUE(QFile::link(target, lock)); break;
            case 2: ASSERT_TRUE(QDir().mkdir(lock)); break;
            default:
                writeFile(lock, "");
                if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
                ASSERT_EQ(::chown(l8.constData(), 65534, 65534), 0);
        }
        start();
        QList<SaveLedger::KeptCopy> kept;
        EXPECT_TRUE(nohang::finishesInTime([&] { kept = program->keptCopies(); })) << "the uninstaller's list hung";
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].copy, copy);
        EXPECT_FALSE(kept[0].running);
        EXPECT_FALSE(recordOf(copy).isEmpty());
        warnings.clear();
        warnings.answerNo();
        EXPECT_TRUE(nohang::finishesInTime([&] {
            tQmvGenericLIst l;
            EXPECT_TRUE(l.LoadFromFile(path, false));
        })) << "the read hung";
        EXPECT_EQ(warnings.count(), 1) << "offered at the next read";
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_EQ(recordOf(copy), QString());
        EXPECT_EQ(readFile(target), "cel");
        EXPECT_FALSE(QFileInfo::exists(lock) || QFileInfo(lock).isSymLink());
    }
}

// A session under a file size limit that lets nothing be written leaves no empty private
// folder in the temporary folder.
TEST_F(KeptCopiesTest, NoEmptyTemporaryFolderIsLeftBehind) {
    const QString temp = env->root() + QStringLiteral("/tmp-pusty");
    ASSERT_TRUE(QDir().mkpath(temp));
    useTemporaryFolder(temp);
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(0));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    auto list = genericList(40);
    {
        const FileSizeLimit limit(1);
        EXPECT_FALSE(list->SaveToFile(path, true));
        EXPECT_EQ(program->sessionCopy(path), QString());
        warnings.clear();
        SaveRefusedListsAtClose();
        program->handOver();
    }
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// "Tak" binds a copy to its list only once the list holds its data: a later question of the
// same offer ended by an exception leaves the list empty, and the copy whole and recorded,
// offered again at the next start; the empty list's save never goes into it.
TEST_F(KeptCopiesTest, ACopyTakenIsTheListsOnlyOnceTheListHoldsIt) {
    const QByteArray five = bytesOf(*listOf({1, 2, 3, 4, 5}));
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "a folder that refuses writes" : "a folder that takes them");
        start();
        const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1})));
        for (const SaveLedger::Record& r : program->records(path)) program->drop(r.copy);
        setFileTime(path, QDateTime::currentDateTime().addDays(-1));
        const QString first = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110001"), five);
        const QString second =
            keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), bytesOf(*listOf({1, 2})));
        setFileTime(second, QDateTime::currentDateTime().addSecs(-60));
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), readOnly ? qmvfs::faReadOnly : qmvfs::faNormal));
        WritableAgain data{env->dataDir()};
        warnings.clear();
        // Tak to the first copy; the second's question throws. Meanwhile a list reading a copy
        // taken is one a re-read of its file would lose data of.
        tQmvGenericLIst l;
        warnings.whileOpen = [&](const WarningRequest& r) {
            if (!r.body.contains(QStringLiteral("kopia: ") + second)) return;
            EXPECT_EQ(l.HoldsUnsavedData(), readOnly);
            throw std::runtime_error("przerwane");
        };
        warnings.answerYes();
        EXPECT_THROW(l.LoadFromFile(path, false), std::runtime_error);
        warnings.whileOpen = nullptr;
        EXPECT_EQ(l.Count(), 0);
        EXPECT_FALSE(l.HoldsUnsavedData());
        EXPECT_FALSE(recordOf(second).isEmpty());
        EXPECT_FALSE(program->keptByRunningProgram(second));
        if (!readOnly) {
            // Written into the file: the copy went, the file holds its data.
            EXPECT_EQ(readFile(path), five);
            EXPECT_FALSE(QFileInfo::exists(first));
            EXPECT_TRUE(recordOf(first).isEmpty());
            // The empty list's save asks before it goes over them; unanswered, the file stays.
            warnings.clear();
            warnings.answerEscape();
            EXPECT_FALSE(l.SaveToFile(path, true));
            EXPECT_EQ(readFile(path), five);
            ASSERT_GE(warnings.count(), 1);
            EXPECT_TRUE(warnings.shown[0].destructive);
            continue;
        }
        EXPECT_EQ(readFile(first), five);
        EXPECT_FALSE(recordOf(first).isEmpty());
        EXPECT_TRUE(program->sessionCopy(path).isEmpty());
        EXPECT_FALSE(program->keptByRunningProgram(first));
        // The empty list's save is refused and kept elsewhere: never in the copy taken.
        EXPECT_FALSE(l.SaveToFile(path, true));
        EXPECT_EQ(readFile(first), five);
        EXPECT_FALSE(recordOf(first).isEmpty());
        EXPECT_NE(program->sessionCopy(path), first);
        // The next start offers it again, and Tak reads it whole.
        start();
        warnings.clear();
        warnings.whileOpen = [&](const WarningRequest& r) {
            if (r.explicitAnswer)
                warnings.answers.push_front(r.body.contains(QStringLiteral("kopia: ") + first) ? mrOK : mrCancel);
        };
        tQmvGenericLIst next;
        EXPECT_TRUE(next.LoadFromFile(path, false));
        warnings.whileOpen = nullptr;
        EXPECT_EQ(bytesOf(next), five);
        EXPECT_EQ(program->sessionCopy(path), first);
        EXPECT_EQ(readFile(first), five);
        EXPECT_EQ(warnings.texts().filter(QStringLiteral("kopia: ") + first).size(), 1);
        program->forgetList(&next);
    }
}

// A read of a file while this program's own offer of it is open (an event handled while the
// question waits) never offers the same copy again, nor takes it from the offer.
TEST_F(KeptCopiesTest, AReadDuringAnOfferNeverOffersItsCopyAgain) {
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), bytesOf(*listOf({1})));
    setFileTime(path, QDateTime::currentDateTime().addDays(-1));
    const QString copy = keptCopy(path, QStringLiteral("lista.dat.akz.20011231.110000"), bytesOf(*listOf({1, 2})));
    tQmvGenericLIst meanwhile;
    int nested = 0;
    warnings.whileOpen = [&](const WarningRequest& r) {
        if (!r.explicitAnswer || nested++) return;
        warnings.answers.push_front(mrCancel);  // whatever the read meanwhile may ask
        EXPECT_TRUE(meanwhile.LoadFromFile(path, false));
        warnings.answers.pop_front();
        // Still this offer's: another program does not take it.
        const SaveLedger looker(QStringLiteral("other:1:1"));
        EXPECT_TRUE(looker.keptByRunningProgram(copy));
    };
    warnings.answerYes();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    warnings.whileOpen = nullptr;
    EXPECT_EQ(warnings.texts().filter(QStringLiteral("kopia: ") + copy).size(), 1)
        << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(idsOf(bytesOf(meanwhile)), QSet<int>{1});
    EXPECT_EQ(idsOf(bytesOf(l)), (QSet<int>{1, 2}));
    EXPECT_EQ(idsOf(readFile(path)), (QSet<int>{1, 2}));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(recordOf(copy).isEmpty());
}
