#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/FileSizeLimit.h"
#include "common/NoHang.h"
#include "common/QmvObjectsFixture.h"
#include "base/SaveLedger.h"
#include "platform/QmvFileLayer.h"

namespace {

const QString kDamaged = QStringLiteral("Plik istnieje, ale nie mogę go otworzyć! Tworzę awaryjną kopię zapasową.");

// A small file system of its own (tmpfs) at folder, unmounted at the end of the scope; not
// mounted where the process may not mount.
class SmallDisk {
public:
    SmallDisk(const QString& folder, const char* size) : m_folder(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, (QByteArray("size=") + size).constData()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }
    // Takes the free space that is left.
    void fill() const {
        QFile f(QFile::decodeName(m_folder) + QStringLiteral("/wypelnienie"));
        if (!f.open(QIODevice::WriteOnly)) return;
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

}  // namespace

class QmvListFileFaultsTest : public QmvObjectsTest {};

// A full disk refuses the saves of one batch: told once, naming the cause, with the private
// copies that keep the lists meanwhile (outside that disk); the old files stay as they were.
TEST_F(QmvListFileFaultsTest, AFullDiskIsToldOnceAndTheListsAreKeptAside) {
    const QString folder = env->root() + QStringLiteral("/pelny");
    const SmallDisk disk(folder, "64k");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QByteArray old = genericListBytes(1);
    const QString a = writeFile(folder + QStringLiteral("/a.dat"), old);
    const QString b = writeFile(folder + QStringLiteral("/b.dat"), old);
    disk.fill();
    tQmvGenericLIst la, lb;
    for (int i = 0; i < 100; ++i) la.Add(new tQmvGenericItem);
    for (int i = 0; i < 60; ++i) lb.Add(new tQmvGenericItem);
    {
        const ListSaveBatch batch;
        EXPECT_FALSE(la.SaveToFile(a, true));
        EXPECT_FALSE(lb.SaveToFile(b, true));
    }
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(warnings.shown[0].header,
              QStringLiteral("Nie mogę zapisać danych w folderze %1: brak miejsca na dysku.").arg(folder));
    const QString kept = EmergencyFolder();
    EXPECT_EQ(warnings.shown[0].body,
              QStringLiteral("Pliki, których nie zapisałem: a.dat, b.dat.\r\n"
                             "Ich dane zostają w programie: zapiszę je w tym folderze, gdy tylko zwolni się miejsce "
                             "na dysku (przy kolejnym zapisie lub przy zamykaniu programu).\r\n"
                             "Do tego czasu ich kopie są w folderze %1: a.dat.akz.20011231.120000, "
                             "b.dat.akz.20011231.120000.\r\n"
                             "Do końca pracy programu nie powtórzę tego komunikatu dla tych plików.")
                  .arg(kept.chopped(1)));
    EXPECT_TRUE(readFile(kept + QStringLiteral("a.dat.akz.20011231.120000")) == genericListBytes(100));
    EXPECT_TRUE(readFile(a) == old);
    EXPECT_TRUE(readFile(b) == old);
    // Saved again meanwhile: nothing more is told.
    warnings.clear();
    EXPECT_FALSE(la.SaveToFile(a, true));
    EXPECT_EQ(warnings.count(), 0);
    // Room again: the close saves them and the copies go.
    QFile::remove(folder + QStringLiteral("/wypelnienie"));
    SaveRefusedListsAtClose();
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    EXPECT_TRUE(readFile(a) == genericListBytes(100));
    EXPECT_TRUE(readFile(b) == genericListBytes(60));
    EXPECT_FALSE(QFileInfo::exists(kept + QStringLiteral("a.dat.akz.20011231.120000")));
}

// Another program cutting a list file and writing it anew in place, over and over, while it
// is read: each read gives the whole list or the damaged-file message, never a signal.
TEST_F(QmvListFileFaultsTest, AFileRewrittenInPlaceWhileReadIsWholeOrDamaged) {
    constexpr int kItems = 1000, kReads = 200;
    const QByteArray bytes = genericListBytes(kItems);
    const QString path = writeFile(env->dataDir() + QStringLiteral("Dane Terminarza.dat"), bytes);
    const QByteArray native = QFile::encodeName(path);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 1000000 && !stop; ++i) {
            const int fd = ::open(native.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) continue;
            for (qsizetype at = 0; at < bytes.size(); at += 16384) {
                const size_t n = size_t(std::min<qsizetype>(16384, bytes.size() - at));
                if (::write(fd, bytes.constData() + at, n) != ssize_t(n)) break;
            }
            ::close(fd);
        }
    });
    int whole = 0, damaged = 0;
    for (int i = 0; i < kReads; ++i) {
        tQmvGenericLIst l(QmvBlank);
        if (l.LoadFromFile(path, false)) {
            EXPECT_EQ(l.Count(), kItems);
            ++whole;
        } else {
            EXPECT_FALSE(LastListError.isEmpty());
            EXPECT_LT(l.Count(), kItems);
            ++damaged;
        }
    }
    stop = true;
    writer.join();
    EXPECT_EQ(whole + damaged, kReads);
    // A damaged read is told (the same damaged state once).
    EXPECT_EQ(damaged > 0, warnings.count() > 0);
    for (const WarningRequest& w : warnings.shown) EXPECT_EQ(w.header, kDamaged);
    // Read once more at rest: whole.
    tQmvGenericLIst l(QmvBlank);
    EXPECT_TRUE(l.LoadFromFile(path, false));
    EXPECT_EQ(l.Count(), kItems);
}

// Saves refused for the size of the file (ulimit -f) are told once for the files of one save,
// naming the cause, as a read-only folder is; the old files stay as they were, and the lists are
// tried again at the next save.
TEST_F(QmvListFileFaultsTest, SavesOverTheFileSizeLimitAreToldOnceNamingTheCause) {
    const QByteArray old = genericListBytes(2);
    const QString path = writeFile(env->dataDir() + QStringLiteral("lista.dat"), old);
    const QString other = writeFile(env->dataDir() + QStringLiteral("druga.dat"), old);
    tQmvGenericLIst l, m;
    for (int i = 0; i < 100; ++i) l.Add(new tQmvGenericItem);
    for (int i = 0; i < 90; ++i) m.Add(new tQmvGenericItem);
    bool saved = true, savedOther = true;
    {
        const FileSizeLimit limit(8192);
        const ListSaveBatch batch;
        saved = l.SaveToFile(path, false);
        savedOther = m.SaveToFile(other, false);
        EXPECT_EQ(LastListError, QStringLiteral("Nie mogę zapisać pliku %1: plik jest za duży.").arg(other));
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(savedOther);
    EXPECT_TRUE(l.WriteFailureTold());
    EXPECT_TRUE(l.HoldsUnsavedData());
    // The limit holds for the settings store too: the copies' records are refused, told once
    // on their own.
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Nie mogę zapisać ustawień w pliku ")))
        << warnings.shown[0].header.toStdString();
    const QString folder = env->dataDir().chopped(1);
    EXPECT_EQ(warnings.shown[1].header,
              QStringLiteral("Nie mogę zapisać danych w folderze %1: plik jest za duży.").arg(folder));
    EXPECT_TRUE(warnings.shown[1].information);
    // The limit holds for every file of the process: the copies could not be kept either.
    EXPECT_EQ(warnings.shown[1].body,
              QStringLiteral("Pliki, których nie zapisałem: lista.dat, druga.dat.\r\n"
                             "Ich dane zostają w programie: zapiszę je w tym folderze, gdy tylko system pozwoli na "
                             "zapis pliku tej wielkości (przy kolejnym zapisie lub przy zamykaniu programu).\r\n"
                             "Nie mogłem zapisać ich kopii nigdzie indziej (lista.dat, druga.dat): są tylko w pamięci "
                             "programu, nie zamykaj go, zanim nie uda się ich zapisać.\r\n"
                             "Do końca pracy programu nie powtórzę tego komunikatu dla tych plików."));
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(readFile(other), old);
    EXPECT_EQ(QDir(env->dataDir()).entryList({QStringLiteral("*.qmvtmp-*")}, QDir::Files), QStringList());
    // Within the limit again, the same save goes through.
    EXPECT_TRUE(l.SaveToFile(path, false));
    EXPECT_EQ(readFile(path), genericListBytes(100));
    EXPECT_FALSE(l.HoldsUnsavedData());
}

// Why a write failed, from the system's error to the text the user reads.
TEST_F(QmvListFileFaultsTest, WriteFailureTextsNameTheCause) {
    const QString path = writeFile(env->dataDir() + QStringLiteral("lista.dat"), "x");
    struct Case {
        int err;
        const char* text;
    } cases[] = {
        {ENOSPC, "Nie mogę zapisać pliku %1: brak miejsca na dysku."},
        {EDQUOT, "Nie mogę zapisać pliku %1: brak miejsca na dysku."},
        {EFBIG, "Nie mogę zapisać pliku %1: plik jest za duży."},
        {EACCES, "Nie mogę zapisać pliku %1: brak dostępu."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(writeFailureText(path, qmvfs::errnoToWindows(c.err)), QString::fromUtf8(c.text).arg(path));
    }
}

// A pipe at a list file's name, nobody writing it: the read refuses it at once as a damaged file
// (told once, naming it, no emergency copy read out of it); a save never waits on it nor puts a
// file in its place: the unchanged list needs none, a changed one is kept aside.
TEST_F(QmvListFileFaultsTest, APipeAtAListFilesNameIsRefusedUnreadAndNeverReplaced) {
    const QString path = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    const auto stillAPipe = [&] {
        struct stat st;
        return ::lstat(native.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    };
    tQmvGenericLIst l(QmvBlank);
    bool done = true;
    EXPECT_TRUE(nohang::finishesInTime([&] { done = l.LoadFromFile(path, false); }));
    EXPECT_FALSE(done);
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    // Nothing is copied, so nothing is promised: the header stops before the copy.
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Plik istnieje, ale nie mogę go otworzyć!"));
    EXPECT_EQ(warnings.shown[0].body,
              QStringLiteral("plik: %1\r\nbłąd: to nie jest zwykły plik, lecz potok, urządzenie lub gniazdo\r\n"
                             "awaryjnej kopii zapasowej nie zrobiłem: takiego pliku nie odczytuję\r\n"
                             "Program nie zapisze niczego w miejsce tego pliku.")
                  .arg(path));
    // Told once.
    tQmvGenericLIst again(QmvBlank);
    EXPECT_TRUE(nohang::finishesInTime([&] { done = again.LoadFromFile(path, false); }));
    EXPECT_FALSE(done);
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(QDir(env->dataDir()).entryList({QStringLiteral("_akz_*")}, QDir::AllEntries | QDir::System),
              QStringList());

    // Nothing changed since the read: nothing to write.
    EXPECT_TRUE(nohang::finishesInTime([&] { done = l.SaveToFile(path, true); }));
    EXPECT_TRUE(done);
    EXPECT_TRUE(stillAPipe());
    // Changed: kept aside, the pipe left as it is.
    l.Add(new tQmvGenericItem);
    EXPECT_TRUE(nohang::finishesInTime([&] { done = l.SaveToFile(path, true); }));
    EXPECT_FALSE(done);
    EXPECT_TRUE(stillAPipe());
    EXPECT_TRUE(warnings.lastText().contains(QStringLiteral("Plik %1 został bez zmian").arg(path)))
        << warnings.texts().join(u'|').toStdString();
    const QString kept = SaveLedger::instance().sessionCopy(path);
    ASSERT_FALSE(kept.isEmpty());
    tQmvStream bytes;
    l.Store(bytes);
    EXPECT_EQ(readFile(kept), bytes.Bytes());
    // A pipe that stands where a list read whole was: the save keeps the list aside too.
    const QString other = writeFile(env->dataDir() + QStringLiteral("Kontakty.dat"), genericListBytes(1));
    tQmvGenericLIst o(QmvBlank);
    ASSERT_TRUE(o.LoadFromFile(other, false));
    ASSERT_TRUE(QFile::remove(other));
    ASSERT_EQ(::mkfifo(QFile::encodeName(other).constData(), 0600), 0);
    o.Add(new tQmvGenericItem);
    EXPECT_TRUE(nohang::finishesInTime([&] { done = o.SaveToFile(other, true); }));
    EXPECT_FALSE(done);
    struct stat st;
    EXPECT_TRUE(::lstat(QFile::encodeName(other).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    // Kept privately, never beside the pipe, and as refused: nobody chose not to save them.
    EXPECT_FALSE(SaveLedger::instance().sessionCopy(other).isEmpty());
    EXPECT_EQ(QDir(env->dataDir()).entryList({QStringLiteral("*akz*")}, QDir::AllEntries | QDir::System), QStringList());
    for (const QString& file : {path, other}) {
        for (const SaveLedger::Record& r : SaveLedger::instance().records(file)) {
            EXPECT_EQ(r.reason, SaveLedger::Reason::Refused) << r.copy.toStdString();
        }
    }
}
