#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/SaveLedger.h"
#include "base/SysFormat.h"
#include "common/FileSizeLimit.h"
#include "common/QmvObjectsFixture.h"
#include "platform/QmvFileLayer.h"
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

    // Nowhere to write: told once; the older copy stays with what it holds.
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
    EXPECT_FALSE(program->sessionCopyCurrent(path));

    // The close names no copy for data it does not hold.
    warnings.clear();
    SaveRefusedListsAtClose();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("plik: ") + path + QStringLiteral(
                                                    "\r\njego najnowszych zmian nie udało się zapisać nigdzie: "
                                                    "zostaną utracone. Kopia ") +
                                                third))
        << warnings.shown[0].body.toStdString();
    EXPECT_FALSE(warnings.shown[0].body.contains(QStringLiteral("kopia: ")));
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
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        ASSERT_LT(size_t(name.size()), sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        EXPECT_FALSE(l.LoadFromFile(path, false));
        ::close(s);
        ::unlink(name.constData());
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
