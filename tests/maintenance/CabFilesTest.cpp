/*
 * Exercises the cabinet component from writing through listing to extraction, on real files under
 * the test root. A TCABFile is filled through CABFileContents, CreateCAB() packs the sources named
 * there, and ReadContents() on another object gives the names and sizes stored in the cabinet.
 * Extraction goes by stored name, by index or for the whole list, and its failures arrive as
 * exceptions whose text RaisedText returns. Some tests change bytes in a finished cabinet first,
 * and the last one extracts in a worker thread while progress is still reported on the calling
 * one.
 */
#include "maintenance/cabfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>

#include "base/Cp1250.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvCabinet.h"

using namespace konserwacja;

namespace {

class CabFiles : public QmvTest {
protected:
    QString dir() const { return env->root() + QStringLiteral("/cab/"); }
    QString file(const QString& name, const QByteArray& bytes) { return writeFile(dir() + name, bytes); }

    // A cabinet written by our layer with one name's bytes patched afterwards (names carry no
    // checksum): the cabinets of other makers, and hostile ones.
    QString patched(const QString& cab, const QByteArray& stored, const QByteArray& name, bool keepUtf8Flag = false) {
        const QString src = file(QStringLiteral("src.dat"), "patched data");
        EXPECT_FALSE(qmvcab::Create(cab, {{src, stored}}, qmvcab::kCompressMsZip, true));
        QByteArray bytes = readFile(cab);
        // A stored name ends with a zero byte, so searching with it finds the name field. The new
        // name must be equally long, or everything behind it would move away from the offsets
        // written in the cabinet.
        const qsizetype at = bytes.indexOf(stored + '\0');
        EXPECT_GE(at, 0);
        EXPECT_EQ(stored.size(), name.size());
        bytes.replace(at, stored.size(), name);
        // The two bytes before the name are the attributes of the entry, low byte first, and bit
        // 0x80 marks the name as UTF-8. Clearing it makes the reader take the name as Windows
        // text.
        if (!keepUtf8Flag) bytes[at - 2] = char(bytes[at - 2] & ~0x80);
        writeFile(cab, bytes);
        return cab;
    }
};

}  // namespace

TEST(CabFileTables, CompressionCodesAndErrorTexts) {
    EXPECT_EQ(CompressionCode(typNone, lzxLowest), 0);
    EXPECT_EQ(CompressionCode(typMSZIP, lzxHigh), 1);
    // The low byte 3 is the LZX type and the high byte the window size: 0x0F is 15, 0x12 is 18 and
    // 0x15 is 21.
    EXPECT_EQ(CompressionCode(typLZX, lzxLowest), 0x0F03);
    EXPECT_EQ(CompressionCode(typLZX, lzxMedium), 0x1203);
    EXPECT_EQ(CompressionCode(typLZX, lzxHighest), 0x1503);
    EXPECT_EQ(FciErrorText(0), "No error");
    EXPECT_EQ(FciErrorText(1), "Failure opening file to be stored in cabinet");
    EXPECT_EQ(FciErrorText(5), "Unknown compression type");
    EXPECT_EQ(FciErrorText(8), "Failure compressing data");
    EXPECT_EQ(FciErrorText(9), "Unknown error");
    EXPECT_EQ(FciErrorText(-1), "Unknown error");
}

TEST(CabFileTables, ContentsCompareNamesWithoutLetterCase) {
    TCABFileContents c;
    c.Add().Name = QStringLiteral("/dane/Dane Terminarza.dat");
    TCABFileEntry& b = c.Add();
    b.Name = QStringLiteral("Użytkownicy.dat");
    b.Marked = true;
    EXPECT_TRUE(c.Contains(QStringLiteral("/DANE/dane terminarza.DAT")));
    // The whole name is compared, folder included, so the bare file name does not find the entry.
    EXPECT_FALSE(c.Contains(QStringLiteral("Dane Terminarza.dat")));
    // Ż has to match ż, so folding ASCII letters alone would not do.
    EXPECT_TRUE(c.IsMarked(QStringLiteral("UŻYTKOWNICY.DAT")));
    EXPECT_FALSE(c.IsMarked(QStringLiteral("/dane/Dane Terminarza.dat")));
    EXPECT_FALSE(c.IsMarked(QStringLiteral("brak.dat")));
}

TEST_F(CabFiles, WritesListsAndExtractsUnderTheirNamesInTheCabinet) {
    TCABFile cab;
    cab.CABFile = dir() + QStringLiteral("k.cab");
    const struct {
        const char* path;
        const char* relPath;
        QByteArray bytes;
    } files[] = {
        {"a/Użytkownicy.dat", "", QByteArray(5000, 'u')},
        {"b/x.dat", "dane", "first"},
        {"c/x.dat", "dane\\", "second"},
    };
    for (const auto& f : files) {
        TCABFileEntry& e = cab.CABFileContents.Add();
        e.Name = file(QString::fromUtf8(f.path), f.bytes);
        e.RelPath = QString::fromUtf8(f.relPath);
    }
    ASSERT_TRUE(cab.CreateCAB());
    // The sum of the three sources: 5000 + 5 + 6 bytes.
    EXPECT_EQ(cab.TotalSourceBytes(), 5011);

    TCABFile r;
    r.CABFile = cab.CABFile;
    ASSERT_TRUE(r.ReadContents());
    ASSERT_EQ(r.CABFileContents.Count(), 3);
    EXPECT_EQ(r.CABFileContents[0].Name, QStringLiteral("Użytkownicy.dat"));
    EXPECT_EQ(r.CABFileContents[0].Size, 5000);
    // "dane" and "dane\" both give a single separator, and two entries may share one stored name.
    EXPECT_EQ(r.CABFileContents[1].Name, QStringLiteral("dane\\x.dat"));
    EXPECT_EQ(r.CABFileContents[2].Name, QStringLiteral("dane\\x.dat"));

    r.TargetPath = dir() + QStringLiteral("out");
    // The lookup ignores letter case, but the file on disk gets the spelling stored in the
    // cabinet.
    r.ExtractFile(QStringLiteral("UŻYTKOWNICY.DAT"));
    EXPECT_EQ(readFile(r.TargetPath + QStringLiteral("/Użytkownicy.dat")), QByteArray(5000, 'u'));
    EXPECT_FALSE(QFileInfo::exists(r.TargetPath + QStringLiteral("/dane")));
    // The name fits two entries, so the index is what picks the second one.
    r.ExtractTo(2, dir() + QStringLiteral("second.dat"));
    EXPECT_EQ(readFile(dir() + QStringLiteral("second.dat")), "second");
}

TEST_F(CabFiles, ALegacyCabinetWithWindowsNamesLists) {
    // "Uzytkownicy.dat" stored, then its "z" made the Windows-1250 byte of "ż".
    QByteArray legacy = "Uzytkownicy.dat";
    legacy[1] = char(0xBF);
    TCABFile r;
    // patched() clears the UTF-8 flag unless told otherwise, so the byte 0xBF is decoded as
    // Windows-1250.
    r.CABFile = patched(dir() + QStringLiteral("legacy.cab"), "Uzytkownicy.dat", legacy);
    ASSERT_TRUE(r.ReadContents());
    ASSERT_EQ(r.CABFileContents.Count(), 1);
    EXPECT_EQ(r.CABFileContents[0].Name, QStringLiteral("Użytkownicy.dat"));
}

TEST_F(CabFiles, AMissingSourceRaisesTheErrorAndLeavesNoCabinet) {
    TCABFile cab;
    cab.CABFile = dir() + QStringLiteral("m.cab");
    cab.CABFileContents.Add().Name = file(QStringLiteral("a.dat"), "abc");
    cab.CABFileContents.Add().Name = dir() + QStringLiteral("gone.dat");
    EXPECT_EQ(RaisedText([&] { cab.CreateCAB(); }), "Failure opening file to be stored in cabinet");
    // The total covers what was read before the failure, the 3 bytes of a.dat.
    EXPECT_EQ(cab.TotalSourceBytes(), 3);
    EXPECT_FALSE(QFileInfo::exists(cab.CABFile));

    // The list is emptied first, so the next error comes from the compression type and not from
    // gone.dat.
    cab.CABFileContents.Clear();
    cab.CompressionType = typLZX;
    EXPECT_EQ(RaisedText([&] { cab.CreateCAB(); }), "Unknown compression type");
}

TEST_F(CabFiles, WhatIsNoCabinetListsAsNothingAndSaysNothing) {
    TCABFile r;
    r.CABFile = file(QStringLiteral("tekst.cab"), "To jest zwykły tekst.\r\n");
    EXPECT_FALSE(r.ReadContents());
    EXPECT_EQ(r.CABFileContents.Count(), 0);
    r.CABFile = dir() + QStringLiteral("brak.cab");
    EXPECT_FALSE(r.ReadContents());
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(CabFiles, HostileNamesAreRefusedWithTheSystemsErrorAndNothingIsWritten) {
    const QString target = dir() + QStringLiteral("cel");
    QDir().mkpath(target);
    // The names of a pair have equal lengths (11, 12, 6 and 8 bytes), as patched() requires.
    const std::pair<QByteArray, QByteArray> hostile[] = {
        {"xx\\evil.txt", "..\\evil.txt"},
        {"zzzzzzzzzz.x", "dane\\..\\..\\x"},
        {"xetc\\x", "/etc\\x"},
        {"xx\\x.txt", "c:\\x.txt"},
    };
    for (const auto& [stored, name] : hostile) {
        SCOPED_TRACE(name.constData());
        warnings.clear();
        TCABFile r;
        r.CABFile = patched(dir() + QStringLiteral("h.cab"), stored, name);
        // Listing still works and shows the name as stored; the refusal comes at extraction.
        ASSERT_TRUE(r.ReadContents());
        EXPECT_EQ(r.CABFileContents[0].Name, QString::fromLatin1(name));
        r.TargetPath = target;
        EXPECT_FALSE(RaisedText([&] { r.ExtractAll(); }).isEmpty());
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_EQ(warnings.shown[0].caption, "Error");
        EXPECT_TRUE(warnings.shown[0].information);  // a report: OK alone
        EXPECT_TRUE(warnings.lastText().contains(QString::fromLatin1(name)));
        EXPECT_TRUE(QDir(target).isEmpty());
        // This is where "..\evil.txt" would land when followed from cel, one folder up.
        EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("evil.txt")));
    }
}

TEST_F(CabFiles, ADamagedCabinetRaisesAndWritesNothing) {
    TCABFile cab;
    cab.CABFile = dir() + QStringLiteral("d.cab");
    QByteArray data;
    // At i = 99999 the product is about 792 million, which still fits in a 32-bit int.
    for (int i = 0; i < 100000; ++i) data += char('a' + (i * 7919) % 26);
    cab.CABFileContents.Add().Name = file(QStringLiteral("d.dat"), data);
    ASSERT_TRUE(cab.CreateCAB());
    QByteArray bytes = readFile(cab.CABFile);
    // XOR with a non-zero value is sure to change the byte. It lies near the end of the cabinet,
    // behind the header and the names, so the listing data stay whole.
    bytes[bytes.size() - 50] = char(bytes[bytes.size() - 50] ^ 0x11);
    writeFile(cab.CABFile, bytes);
    cab.TargetPath = dir() + QStringLiteral("cel");
    EXPECT_EQ(RaisedText([&] { cab.ExtractAll(); }), "Cabinet file is corrupt");
    EXPECT_FALSE(QFileInfo::exists(cab.TargetPath + QStringLiteral("/d.dat")));
}

TEST_F(CabFiles, AnExistingFileIsReplacedOnlyWhenAllowed) {
    TCABFile cab;
    cab.CABFile = dir() + QStringLiteral("o.cab");
    cab.CABFileContents.Add().Name = file(QStringLiteral("src/o.dat"), "from the cabinet");
    ASSERT_TRUE(cab.CreateCAB());
    cab.TargetPath = dir() + QStringLiteral("cel");
    const QString old = file(QStringLiteral("cel/o.dat"), "old");
    QStringList asked;
    // The handler gets the full target path and answers through allow; false keeps the file on
    // disk and raises nothing.
    cab.OnOverWriteFile = [&](TCABFile*, const QString& f, bool& allow) {
        asked << f;
        allow = false;
    };
    cab.ExtractAll();
    EXPECT_EQ(readFile(old), "old");
    EXPECT_EQ(asked, QStringList{old});
    // With no handler set, an existing file is replaced without a question.
    cab.OnOverWriteFile = {};
    std::vector<std::pair<int64_t, int64_t>> progress;
    cab.OnDecompressProgress = [&](TCABFile*, const QString&, int64_t pos, int64_t tot) { progress.emplace_back(pos, tot); };
    cab.ExtractAll();
    EXPECT_EQ(readFile(old), "from the cabinet");
    ASSERT_FALSE(progress.empty());
    // "from the cabinet" is 16 bytes long, so the last report has to be 16 of 16.
    EXPECT_EQ(progress.back(), std::make_pair(int64_t(16), int64_t(16)));
}

TEST_F(CabFiles, ExtractionOffTheUiThreadReportsOnIt) {
    TCABFile cab;
    cab.CABFile = dir() + QStringLiteral("t.cab");
    QByteArray data;
    for (int i = 0; i < 200000; ++i) data += char('a' + (i * 7919) % 26);
    cab.CABFileContents.Add().Name = file(QStringLiteral("t.dat"), data);
    ASSERT_TRUE(cab.CreateCAB());
    ASSERT_TRUE(cab.ReadContents());
    const QString target = dir() + QStringLiteral("out/t.dat");
    QThread* const ui = QThread::currentThread();
    std::vector<std::pair<int64_t, int64_t>> progress;
    // The result is ANDed over the calls, so one report from another thread turns it false for
    // good.
    bool progressOnUi = true;
    cab.OnDecompressProgress = [&](TCABFile* sender, const QString& f, int64_t pos, int64_t tot) {
        EXPECT_EQ(sender, &cab);
        EXPECT_EQ(f, target);
        progressOnUi = progressOnUi && QThread::currentThread() == ui;
        progress.emplace_back(pos, tot);
    };
    // The worker waits until a timer of this thread has run: the events go on meanwhile.
    std::atomic<bool> timerRan{false};
    // The timer can fire only if the calling thread handles its events while ExtractOffThread
    // waits for the worker.
    QTimer::singleShot(0, [&] { timerRan = true; });
    QThread* worker = nullptr;
    ExtractOffThread(cab, [&] {
        worker = QThread::currentThread();
        // The limit ends the wait if events are not handled, so the test then fails on timerRan
        // instead of hanging.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!timerRan && std::chrono::steady_clock::now() < until) QThread::msleep(1);
        cab.ExtractTo(0, target);
    });
    EXPECT_TRUE(timerRan);
    EXPECT_NE(worker, ui);
    EXPECT_TRUE(progressOnUi);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(int64_t(200000), int64_t(200000)));
    EXPECT_EQ(readFile(target), data);
    // The component's own handler is back, and a failure comes through.
    cab.CABFile = dir() + QStringLiteral("none.cab");
    // The exception is raised inside the worker's function, yet it has to reach the caller of
    // ExtractOffThread.
    EXPECT_EQ(RaisedText([&] { ExtractOffThread(cab, [&] { cab.ExtractTo(0, target); }); }), "Cabinet not found");
    const size_t before = progress.size();
    // Called by hand, the test's own handler must add exactly one entry to progress.
    cab.OnDecompressProgress(&cab, target, 1, 1);
    EXPECT_EQ(progress.size(), before + 1);
}
