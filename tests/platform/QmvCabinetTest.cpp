/*
 * Tests writing, listing and extracting cabinets. Most tests write source files into a temporary
 * folder, pack them with Create, read the entries back with List and unpack them with Extract,
 * which asks a callback for the target path of an entry. SafePath turns a stored name into a path
 * under a folder or refuses it; Extract leaves that choice to its caller. Create and Extract
 * return a Failure that is true on error, so ASSERT_FALSE around them means success. The
 * cabextract and gcab tools serve as independent readers of the same cabinets.
 */
#include "platform/QmvCabinet.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>

using namespace qmvcab;

namespace {

// A file that cannot be opened reads like an empty one, so a test that must tell the two apart
// checks that the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the folders on the way and overwrites what was there. A failed ASSERT leaves only this
// function; the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Bytes that compress a little but not to nothing.
QByteArray sample(int size, int seed) {
    QByteArray b(size, '\0');
    // The arithmetic is unsigned and wraps, so one size and seed give the same bytes on every run.
    uint32_t x = uint32_t(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Bytes 0, 7, 14 and so on take bits 16 to 23 of x and are all that the seed changes. The
        // others are a letter that moves on every 13 bytes: byte 27 is 'c', as 27 / 13 is 2.
        b[i] = char((i % 7 == 0) ? (x >> 16) : ('a' + (i / 13) % 26));
    }
    return b;
}

// The exit code is -1 when the program did not start or did not end in time; out holds its
// standard output followed by its errors.
struct Ran {
    int code;
    QByteArray out;
};
Ran run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {-1, {}};
    return {p.exitCode(), p.readAllStandardOutput() + p.readAllStandardError()};
}

// Each test gets a new temporary folder, removed with all its contents when the test ends.
class Cabinet : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.path() + u'/' + name; }
};

// A cabinet whose names are patched after writing: names are not covered by any checksum.
QString patchedCabinet(const QString& cab, const QString& folder, const std::vector<std::pair<QByteArray, QByteArray>>& names) {
    std::vector<Source> sources;
    int i = 0;
    for (const auto& [stored, patched] : names) {
        const QString p = folder + QStringLiteral("/src%1").arg(i++);
        writeAll(p, "data of " + patched);
        sources.push_back({p, stored});
    }
    // The last argument lets Create replace a cabinet already there. On any failure the function
    // returns an empty path, which the caller has to check.
    if (Create(cab, sources, kCompressMsZip, true)) return {};
    QByteArray bytes = readAll(cab);
    for (const auto& [stored, patched] : names) {
        // Searching with the closing NUL keeps a stored name from matching the start of a longer
        // one. It can still match the end of one, so the placeholder names must be distinct.
        const qsizetype at = bytes.indexOf(stored + '\0');
        // Only a name of equal length can be patched in: the cabinet holds offsets to what
        // follows, and a longer or shorter name would shift it.
        if (at < 0 || stored.size() != patched.size()) return {};
        bytes.replace(at, stored.size(), patched);
    }
    QFile f(cab);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return cab;
}

}  // namespace

TEST_F(Cabinet, RoundTripReadBackByTheCabinetToolsByteForByte) {
    // Without both tools the test fails instead of being skipped.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("cabextract")).isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gcab")).isEmpty());
    // 200000 bytes need seven blocks, as a block of the format holds at most 32768. The others
    // bring a name beyond ASCII, a name with a folder, and a file with no data.
    const std::vector<std::pair<QByteArray, QByteArray>> files = {
        {"Dane Terminarza.dat", sample(200000, 1)},
        {"Użytkownicy.dat", sample(70000, 2)},
        {"dane\\x.dat", sample(10, 3)},
        {"pusty.dat", QByteArray()},
    };
    for (int compression : {kCompressMsZip, kCompressNone}) {
        SCOPED_TRACE(compression);
        std::vector<Source> sources;
        for (size_t i = 0; i < files.size(); ++i) {
            const QString p = at(QStringLiteral("src%1/%2").arg(compression).arg(i));
            writeAll(p, files[i].second);
            sources.push_back({p, files[i].first});
        }
        const QString cab = at(QStringLiteral("k%1.cab").arg(compression));
        ASSERT_FALSE(Create(cab, sources, compression, false));

        std::vector<Entry> entries;
        ASSERT_TRUE(List(cab, entries));
        ASSERT_EQ(entries.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(entries[i].name, files[i].first);
            EXPECT_EQ(entries[i].size, uint32_t(files[i].second.size()));
            // Only the second name has a letter beyond ASCII, so only that entry is marked as
            // UTF-8.
            EXPECT_EQ(entries[i].nameIsUtf8(), i == 1);
        }

        const Ran test = run(QStringLiteral("cabextract"), {QStringLiteral("-t"), cab});
        EXPECT_EQ(test.code, 0) << test.out.constData();
        const QString byCabextract = at(QStringLiteral("cabextract%1").arg(compression));
        ASSERT_EQ(run(QStringLiteral("cabextract"), {QStringLiteral("-q"), QStringLiteral("-d"), byCabextract, cab}).code, 0);
        const QString byGcab = at(QStringLiteral("gcab%1").arg(compression));
        QDir().mkpath(byGcab);
        ASSERT_EQ(run(QStringLiteral("gcab"), {QStringLiteral("-x"), QStringLiteral("-C"), byGcab, cab}).code, 0);
        const QString ours = at(QStringLiteral("ours%1").arg(compression));
        // The target folder does not exist yet; Extract makes it, and also the dane folder that
        // SafePath gets from the backslash in the stored name.
        ASSERT_FALSE(Extract(cab, [&](int, const Entry& e) { return SafePath(ours, QString::fromUtf8(e.name)); }));
        for (const auto& [name, bytes] : files) {
            const QString rel = QString::fromUtf8(name).replace(u'\\', u'/');
            EXPECT_EQ(readAll(byCabextract + u'/' + rel), bytes) << rel.toStdString();
            EXPECT_EQ(readAll(byGcab + u'/' + rel), bytes) << rel.toStdString();
            EXPECT_EQ(readAll(ours + u'/' + rel), bytes) << rel.toStdString();
        }
    }
}

TEST_F(Cabinet, DatesAreTheLocalWallClockTimeBothWays) {
    const QString src = at(QStringLiteral("a.dat"));
    writeAll(src, "x");
    // The seconds are even because the format keeps time in steps of two seconds; an odd second
    // would not come back the same.
    const QDateTime when(QDate(2001, 3, 15), QTime(14, 30, 22), Qt::LocalTime);
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    const QString cab = at(QStringLiteral("d.cab"));
    ASSERT_FALSE(Create(cab, {{src, "a.dat"}}, kCompressMsZip, false));
    std::vector<Entry> entries;
    ASSERT_TRUE(List(cab, entries));
    const DosFields d = FromDos(entries[0].dosDate, entries[0].dosTime);
    EXPECT_EQ(QDate(d.year, d.month, d.day), when.date());
    EXPECT_EQ(QTime(d.hour, d.minute, d.second), when.time());
    ASSERT_FALSE(Extract(cab, [&](int, const Entry&) { return at(QStringLiteral("out/a.dat")); }));
    EXPECT_EQ(QFileInfo(at(QStringLiteral("out/a.dat"))).lastModified(), when);
}

TEST(CabinetDates, AreClampedToWhatTheFormatHolds) {
    uint16_t d, t;
    // The whole date is moved to the earliest one, not just the year: June 1970 becomes January
    // 1980.
    ToDos(1970, 6, 1, 12, 0, 0, d, t);
    EXPECT_EQ(FromDos(d, t).year, 1980);
    EXPECT_EQ(FromDos(d, t).month, 1);
    ToDos(2200, 6, 1, 12, 0, 0, d, t);
    const DosFields f = FromDos(d, t);
    // The year has seven bits counted from 1980, so 1980 + 127 = 2107 is the last, and 58 is the
    // last second that steps of two can give.
    EXPECT_EQ(std::make_tuple(f.year, f.month, f.day, f.hour, f.minute, f.second), std::make_tuple(2107, 12, 31, 23, 59, 58));
}

// A name is no key in a cabinet. Entries are told apart by their index, which follows the order of
// the sources.
TEST_F(Cabinet, FilesOfOneNameAreAllStoredAndListed) {
    writeAll(at(QStringLiteral("a/x.dat")), "first");
    writeAll(at(QStringLiteral("b/x.dat")), "second one");
    const QString cab = at(QStringLiteral("dup.cab"));
    ASSERT_FALSE(Create(cab, {{at(QStringLiteral("a/x.dat")), "x.dat"}, {at(QStringLiteral("b/x.dat")), "x.dat"}},
                        kCompressMsZip, false));
    std::vector<Entry> entries;
    ASSERT_TRUE(List(cab, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "x.dat");
    EXPECT_EQ(entries[1].name, "x.dat");
    // Each entry extracts its own data.
    ASSERT_FALSE(Extract(cab, [&](int i, const Entry&) { return at(QStringLiteral("out/%1").arg(i)); }));
    EXPECT_EQ(readAll(at(QStringLiteral("out/0"))), "first");
    EXPECT_EQ(readAll(at(QStringLiteral("out/1"))), "second one");
    EXPECT_EQ(run(QStringLiteral("cabextract"), {QStringLiteral("-t"), cab}).code, 0);
}

TEST_F(Cabinet, AMissingSourceOrAnUnwritableCabinetLeavesNoCabinet) {
    writeAll(at(QStringLiteral("a.dat")), "a");
    const QString cab = at(QStringLiteral("m.cab"));
    // The readable source comes first, so Create fails with part of its work already done and must
    // still leave no cabinet.
    const Failure f = Create(cab, {{at(QStringLiteral("a.dat")), "a.dat"}, {at(QStringLiteral("gone.dat")), "gone.dat"}},
                             kCompressMsZip, false);
    EXPECT_EQ(f.error, errOpenSource);
    // A source that cannot be read counts as nothing: 1 byte for a.dat and 0 for the missing one.
    EXPECT_EQ(TotalSourceBytes({{at(QStringLiteral("a.dat")), "a.dat"}, {at(QStringLiteral("gone.dat")), "g"}}), 1);
    EXPECT_FALSE(QFileInfo::exists(cab));

    EXPECT_EQ(Create(at(QStringLiteral("nofolder/m.cab")), {{at(QStringLiteral("a.dat")), "a.dat"}}, kCompressMsZip, false)
                  .error,
              errCabFile);
    // An unknown compression type is reported even when there are no sources.
    EXPECT_EQ(Create(cab, {}, 0x1203, false).error, errCompressionType);
    // An existing cabinet is not replaced unless asked.
    writeAll(cab, "old");
    EXPECT_EQ(Create(cab, {{at(QStringLiteral("a.dat")), "a.dat"}}, kCompressMsZip, false).error, errCabFile);
    EXPECT_EQ(readAll(cab), "old");
    // Hidden files are listed too, so a temporary file whose name starts with a dot would be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".qmvcab")).size(), 0);
}

TEST_F(Cabinet, ProgressNeverGoesBackAndEndsAtTheTotal) {
    std::vector<Source> sources;
    for (int i = 0; i < 5; ++i) {
        const QString p = at(QStringLiteral("p%1").arg(i));
        writeAll(p, sample(1000 * (i + 1), i));
        sources.push_back({p, QStringLiteral("p%1").arg(i).toUtf8()});
    }
    std::vector<std::pair<int64_t, int64_t>> seen;
    ASSERT_FALSE(Create(at(QStringLiteral("p.cab")), sources, kCompressMsZip, false,
                        [&](int64_t done, int64_t total) { seen.emplace_back(done, total); }));
    ASSERT_FALSE(seen.empty());
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1].first, seen[i].first);
    // The total is the size of the sources, not of the cabinet: 1000 + 2000 + 3000 + 4000 + 5000 =
    // 15000. Equal neighbours are allowed above, steps back are not.
    EXPECT_EQ(seen.back(), std::make_pair(int64_t(15000), int64_t(15000)));
}

// Both slashes separate folders. A part that is empty, "." or ".." is refused wherever it stands,
// even if the path would end up inside the folder again, and so are drive letters and control
// characters.
TEST(CabinetNames, ThoseThatLeaveTheFolderAreRefused) {
    QTemporaryDir dir;
    const QString base = dir.path();
    struct Case {
        const char* name;
        const char* result;  // relative to base; nullptr: refused
    } cases[] = {
        {"a.dat", "a.dat"},
        {"dane\\x.dat", "dane/x.dat"},
        {"dane/x.dat", "dane/x.dat"},
        {"..\\x.dat", nullptr},
        {"dane\\..\\..\\x.dat", nullptr},
        {"..", nullptr},
        {".\\x.dat", nullptr},
        {"\\x.dat", nullptr},
        {"/etc/passwd", nullptr},
        {"c:x.dat", nullptr},
        {"C:\\x.dat", nullptr},
        {"dane\\\\x.dat", nullptr},
        {"x\x01.dat", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so that a reason left by an earlier refusal cannot pass for
        // this one's.
        QString why;
        const QString p = SafePath(base, QString::fromUtf8(c.name), &why);
        if (c.result) EXPECT_EQ(p, base + u'/' + QString::fromUtf8(c.result)) << c.name;
        else EXPECT_TRUE(p.isEmpty() && !why.isEmpty()) << c.name;
    }
    // A folder on the way that is a link to elsewhere.
    QTemporaryDir elsewhere;
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(base + "/link").constData()), 0);
    EXPECT_TRUE(SafePath(base, QStringLiteral("link\\x.dat")).isEmpty());
    // The link is refused as the last part as well, where writing to it would land on what it
    // points to.
    EXPECT_TRUE(SafePath(base, QStringLiteral("link")).isEmpty());
}

TEST_F(Cabinet, AHostileCabinetListsButItsNamesAreRefused) {
    const QString cab = patchedCabinet(at(QStringLiteral("h.cab")), dir.path(),
                                       {{"xx\\evil.txt", "..\\evil.txt"}, {"xetc\\x", "/etc\\x"}, {"zz.txt", "ok.txt"}});
    ASSERT_FALSE(cab.isEmpty());
    std::vector<Entry> entries;
    // List gives the names as they are stored and judges none of them; whoever builds a path from
    // one has to pass it through SafePath first.
    ASSERT_TRUE(List(cab, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "..\\evil.txt");
    const QString target = at(QStringLiteral("target"));
    EXPECT_TRUE(SafePath(target, QString::fromUtf8(entries[0].name)).isEmpty());
    EXPECT_TRUE(SafePath(target, QString::fromUtf8(entries[1].name)).isEmpty());
    // Names are judged one by one: an ordinary entry stays usable beside refused ones.
    EXPECT_FALSE(SafePath(target, QString::fromUtf8(entries[2].name)).isEmpty());
}

TEST_F(Cabinet, ADamagedOrCutCabinetWritesNothing) {
    const QString src = at(QStringLiteral("big.dat"));
    writeAll(src, sample(300000, 9));
    writeAll(at(QStringLiteral("small.dat")), "small");
    const QString cab = at(QStringLiteral("g.cab"));
    // The small file goes first, so its data is whole in the flipped cabinet and damage turns up
    // only after it was read. It must not be left behind even so.
    ASSERT_FALSE(Create(cab, {{at(QStringLiteral("small.dat")), "small.dat"}, {src, "big.dat"}}, kCompressMsZip, false));
    const QByteArray good = readAll(cab);

    QByteArray flipped = good;
    // 300005 bytes fill nine blocks and leave 5093 bytes for the tenth. That one is far longer
    // than 100 bytes even compressed, so the changed byte lies in its data.
    flipped[flipped.size() - 100] = char(flipped[flipped.size() - 100] ^ 0x55);
    QByteArray cut = good.left(good.size() / 2);
    const QByteArray notCab = "this is only text\r\n";
    for (const QByteArray& bad : {flipped, cut, notCab}) {
        writeAll(at(QStringLiteral("bad.cab")), bad);
        const QString out = at(QStringLiteral("out"));
        const Failure f = Extract(at(QStringLiteral("bad.cab")), [&](int i, const Entry&) {
            return out + QStringLiteral("/sub/%1").arg(i);
        });
        EXPECT_TRUE(f);
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/sub/0")));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/sub/1")));
        // Nor the folders made for them.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    std::vector<Entry> entries;
    writeAll(at(QStringLiteral("bad.cab")), notCab);
    EXPECT_FALSE(List(at(QStringLiteral("bad.cab")), entries));
    EXPECT_TRUE(entries.empty());
    // A cabinet that is missing fails in the same way as one that cannot be read as a cabinet.
    EXPECT_FALSE(List(at(QStringLiteral("missing.cab")), entries));
}

TEST_F(Cabinet, ExtractionAsksBeforeReplacingAndReplacesWhole) {
    writeAll(at(QStringLiteral("a.dat")), "new data");
    const QString cab = at(QStringLiteral("r.cab"));
    ASSERT_FALSE(Create(cab, {{at(QStringLiteral("a.dat")), "a.dat"}}, kCompressNone, false));
    const QString target = at(QStringLiteral("t/a.dat"));
    writeAll(target, "old");
    // Answering no keeps the old file and is not an error: Extract still reports success.
    ASSERT_FALSE(Extract(cab, [&](int, const Entry&) { return target; }, [](const QString&) { return false; }));
    EXPECT_EQ(readAll(target), "old");
    ASSERT_FALSE(Extract(cab, [&](int, const Entry&) { return target; }, [](const QString&) { return true; }));
    EXPECT_EQ(readAll(target), "new data");
}

TEST_F(Cabinet, AStoredCabinetByteForByte) {
    const QString src = at(QStringLiteral("a.txt"));
    writeAll(src, "abcde");
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The time is fixed because it is part of the expected bytes. The date is 21 * 512 + 3 * 32 +
    // 15 = 0x2A6F, the time 14 * 2048 + 30 * 32 + 11 = 0x73CB, both stored low byte first.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 3, 15), QTime(14, 30, 22), Qt::LocalTime),
                              QFileDevice::FileModificationTime));
    f.close();
    const QString cab = at(QStringLiteral("s.cab"));
    // The sizes add up as 36 for the header, 8 for the folder, 16 + 6 for the file and its name, 8
    // + 5 for the block: 79. The checksum XORs "abcd", the odd "e" and the two sizes of 5, so its
    // first byte is 0x61 ^ 0x65 ^ 0x05 = 0x01.
    ASSERT_FALSE(Create(cab, {{src, "a.txt"}}, kCompressNone, false));
    // Header (size 79, files at 44, version 1.3, one folder, one file, set 12345), the folder
    // (data at 66, one block, stored), the file (5 bytes at 0, 2001-03-15 14:30:22, archive),
    // the block with its checksum.
    const QByteArray expected(
        "MSCF\x00\x00\x00\x00\x4f\x00\x00\x00\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x00\x00\x00\x03\x01\x01\x00\x01\x00"
        "\x00\x00\x39\x30\x00\x00"
        "\x42\x00\x00\x00\x01\x00\x00\x00"
        "\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x6f\x2a\xcb\x73\x20\x00" "a.txt\x00"
        "\x01\x62\x66\x64\x05\x00\x05\x00" "abcde",
        79);
    // Compared as hex so that a failure shows which byte differs. The literals are split before
    // "a" because \x00 followed by a hex digit would be read as one escape.
    EXPECT_EQ(readAll(cab).toHex(' '), expected.toHex(' '));
}

TEST_F(Cabinet, ManyEntriesOfAOneByteNameEachExtractTheirOwn) {
    std::vector<Source> sources;
    for (int i = 0; i < 100; ++i) {
        const QString p = at(QStringLiteral("src/%1").arg(i));
        writeAll(p, "entry " + QByteArray::number(i));
        sources.push_back({p, "a"});
    }
    const QString cab = at(QStringLiteral("a.cab"));
    ASSERT_FALSE(Create(cab, sources, kCompressMsZip, false));
    std::vector<Entry> entries;
    ASSERT_TRUE(List(cab, entries));
    ASSERT_EQ(entries.size(), 100u);
    for (const Entry& e : entries) EXPECT_EQ(e.name, "a");
    ASSERT_FALSE(Extract(cab, [&](int i, const Entry&) {
        // An empty path skips the entry without an error, so a name refused by SafePath can be
        // handed straight back from this callback.
        return i == 0 || i == 99 ? at(QStringLiteral("out/%1").arg(i)) : QString();
    }));
    EXPECT_EQ(readAll(at(QStringLiteral("out/0"))), "entry 0");
    // The last entry starts after 10 * 7 + 89 * 8 = 782 bytes of the others, so the skipped ones
    // must still be counted to find it.
    EXPECT_EQ(readAll(at(QStringLiteral("out/99"))), "entry 99");
    EXPECT_EQ(QDir(at(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(run(QStringLiteral("cabextract"), {QStringLiteral("-t"), cab}).code, 0);
}

TEST_F(Cabinet, ExtractionReportsTheBytesAsTheyAreDecompressed) {
    const QString src = at(QStringLiteral("big.dat"));
    const QByteArray bytes = sample(300000, 4);
    writeAll(src, bytes);
    const QString cab = at(QStringLiteral("b.cab"));
    ASSERT_FALSE(Create(cab, {{src, "big.dat"}}, kCompressMsZip, false));
    const QString out = at(QStringLiteral("out/big.dat"));
    std::vector<int64_t> seen;
    // No question about replacing is passed, as the target does not exist yet. The progress
    // callback is given the final path, whatever file the bytes go to meanwhile.
    ASSERT_FALSE(Extract(cab, [&](int, const Entry&) { return out; }, {}, [&](const QString& p, int64_t done, int64_t total) {
        EXPECT_EQ(p, out);
        EXPECT_EQ(total, 300000);
        seen.push_back(done);
    }));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // 300000 bytes take ten blocks, so a report from the middle must come, not just one at the
    // start and one at the end.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int64_t d) { return d > 0 && d < 300000; }));
    EXPECT_EQ(seen.back(), 300000);
    EXPECT_EQ(readAll(out), bytes);
}

TEST_F(Cabinet, ANameThatIsAnotherEntrysFolderWritesNothing) {
    writeAll(at(QStringLiteral("src/1")), "file a");
    writeAll(at(QStringLiteral("src/2")), "file b in folder a");
    const QString cab = at(QStringLiteral("f.cab"));
    // "a" would have to be a file and a folder at once. Each name passes SafePath alone; the clash
    // shows only when both are extracted together.
    ASSERT_FALSE(Create(cab, {{at(QStringLiteral("src/1")), "a"}, {at(QStringLiteral("src/2")), "a\\b"}}, kCompressMsZip,
                        false));
    const QString out = at(QStringLiteral("out"));
    QDir().mkpath(out);
    const Failure f = Extract(cab, [&](int, const Entry& e) { return SafePath(out, QString::fromUtf8(e.name)); });
    EXPECT_EQ(f.error, exTargetFile);
    EXPECT_TRUE(QDir(out).isEmpty()) << QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

TEST_F(Cabinet, ANameACabinetCannotHoldIsRefused) {
    writeAll(at(QStringLiteral("a.dat")), "a");
    const QString cab = at(QStringLiteral("n.cab"));
    // The longest name is 255 bytes, counted in bytes and not letters. An inner NUL would end the
    // name early, and the explicit length 3 keeps it in the test value.
    for (const QByteArray& name : {QByteArray(256, 'x'), QByteArray(), QByteArray("a\0b", 3)}) {
        EXPECT_EQ(Create(cab, {{at(QStringLiteral("a.dat")), name}}, kCompressMsZip, false).error, errCompress);
        EXPECT_FALSE(QFileInfo::exists(cab));
    }
    // Replacing is not allowed here, so this also needs the refused attempts to have left nothing
    // at the path.
    EXPECT_FALSE(Create(cab, {{at(QStringLiteral("a.dat")), QByteArray(255, 'x')}}, kCompressMsZip, false));
}
