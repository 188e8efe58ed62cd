/*
 * Runs the file helpers against real files in the test environment's folders: splitting delimited
 * text, searching and listing along folder lists separated by semicolons, reading sizes and times,
 * appending to logs and text files, and turning special folder numbers into XDG paths. Lookups
 * report a missing file through their result (-1, 0 or an empty string), while a refused append
 * raises EInOutError. Several tests change the state a helper depends on (current folder, clock,
 * environment, files on disk) between calls, so the order of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "base/Cp1250.h"
#include "base/QmvError.h"
#include "base/QmvFiles.h"
#include "common/NoHang.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

class QmvFilesTest : public QmvTest {
protected:
    void TearDown() override {
        // The search test sets a current folder inside its own tree; cleared here so that no later
        // test inherits it.
        qmvpaths::setCurrentDir(QString());
        QmvTest::TearDown();
    }
    void setMTime(const QString& path, const QDateTime& t) {
        QFile f(path);
        // setFileTime works only on an open file, hence the open although nothing is written.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    }
};

TEST(QmvFilesFields, GetFieldAndCountChar) {
    struct Case {
        const char* text;
        // Fields count from 1. Zero and numbers past the last field give an empty text, while -1
        // gives the first field. Empty fields count too: in "a;;b" field 2 is empty and b is field
        // 3.
        int n;
        const char* field;
    } cases[] = {{"a;b", 1, "a"},  {"a;b", 2, "b"},  {"a;b", 3, ""},   {"a;b", 0, ""},   {"a;b", -1, "a"},
                 {"a;;b", 2, ""},  {"a;;b", 3, "b"}, {"abc", 1, "abc"}, {"abc", 2, ""},  {"a;", 2, ""},
                 {";a", 1, ""},    {"", 1, ""},      {"x;y;z", 3, "z"}};
    for (const Case& c : cases) EXPECT_EQ(GetField(u';', c.n, c.text), c.field) << c.text << " #" << c.n;
    EXPECT_EQ(GetField(u'.', 1, "planer.nowy.exe"), "planer");
    EXPECT_EQ(CountChar(u';', "a;;b;"), 3);
    EXPECT_EQ(CountChar(u'ą', "ąbą"), 2);
    EXPECT_EQ(CountChar(u';', ""), 0);
}

TEST_F(QmvFilesTest, FindFileInPathsOrder) {
    const QString root = env->root() + "/szukaj/";
    const QString cur = root + "biezacy/", first = root + "pierwszy/", second = root + "drugi/";
    writeFile(cur + "Dane.dat", "cur");
    writeFile(first + "b/Dane.dat", "first/b");
    writeFile(first + "A/dane.DAT", "first/A");
    writeFile(second + "Dane.dat", "second");
    writeFile(second + "c/Inne.dat", "second/c");
    qmvpaths::setCurrentDir(cur);
    // The list mixes a missing folder, an empty entry, a folder with its final slash and one
    // without: the first two must be passed over and the missing slash supplied.
    const QString list = "/nie/ma;;" + first + ";" + second.chopped(1);

    // The bare name in the current folder first, with that folder in front.
    EXPECT_EQ(FindFileInPaths("Dane.dat", list, true), cur + "Dane.dat");
    // Removing each winner lets the next place in the search order show itself.
    QFile::remove(cur + "Dane.dat");
    // Then the listed folders before any sub-folder.
    EXPECT_EQ(FindFileInPaths("Dane.dat", list, true), second + "Dane.dat");
    QFile::remove(second + "Dane.dat");
    // Then the sub-folders of the first folder (sorted, letter case ignored) before later ones.
    EXPECT_EQ(FindFileInPaths("Dane.dat", list, true), first + "A/dane.DAT");
    // The copies left are all in sub-folders, so without the sub-folder search nothing is found.
    EXPECT_EQ(FindFileInPaths("Dane.dat", list, false), "");
    // Letter case is ignored in the match, and the result carries the spelling on disk.
    EXPECT_EQ(FindFileInPaths("inne.dat", list, true), second + "c/Inne.dat");
    EXPECT_EQ(FindFileInPaths("brak.dat", list, true), "");
    // An absolute name is itself; a folder is not a file.
    EXPECT_EQ(FindFileInPaths(second + "c/Inne.dat", "", false), second + "c/Inne.dat");
    EXPECT_EQ(FindFileInPaths("c", second, false), "");
}

TEST_F(QmvFilesTest, ListFilesInPathsGivesFullSortedPaths) {
    const QString a = env->root() + "/la/", b = env->root() + "/lb/";
    writeFile(a + "z.dat", "");
    writeFile(a + "B.DAT", "");
    writeFile(a + "x.txt", "");
    writeFile(b + "a.dat", "");
    // A folder whose name fits the mask is listed like a file, which makes the count below 4 and
    // not 3.
    QDir().mkpath(a + "kat.dat");
    QStringList list{"stare"};
    EXPECT_EQ(ListFilesInPaths(list, "*.dat", a.chopped(1) + ";;/nie/ma;" + b), 4);
    // Sorting is done within each folder, and the folders keep their order in the list: a.dat of
    // the second comes after z.dat of the first. The old content of the list is replaced.
    EXPECT_EQ(list, (QStringList{a + "B.DAT", a + "kat.dat", a + "z.dat", b + "a.dat"}));
    EXPECT_EQ(ListFilesInPaths(list, "*.doc", a), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(QmvFilesTest, SizesAndDatesNeverRaise) {
    const QString empty = writeFile(env->dataDir() + "pusty.dat", "");
    const QString full = writeFile(env->dataDir() + "pelny.dat", "12345");
    // -1 tells a missing file from an empty one, which gives 0.
    EXPECT_EQ(FileSizeByName(env->dataDir() + "brak.dat"), -1);
    EXPECT_EQ(FileSizeByName(empty), 0);
    EXPECT_EQ(FileSizeByName(full), 5);
    EXPECT_EQ(GetFileDate(env->dataDir() + "brak.dat"), 0);
    // This QDateTime is in local time, and GetFileDate has to give back the same clock reading.
    // FillFileTimeInfo works in UTC instead.
    setMTime(full, QDateTime(QDate(2001, 3, 15), QTime(10, 20, 30)));
    EXPECT_DOUBLE_EQ(GetFileDate(full), EncodeDate(2001, 3, 15) + EncodeTime(10, 20, 30, 0));
}

// The size of a pipe nobody writes is looked at, never waited for: no file to read (-1), at once.
// So is an append to it (the logs), refused at once.
TEST_F(QmvFilesTest, APipeIsNoFileForSizesAndLogs) {
    const QString fifo = env->dataDir() + "potok.log";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    qint64 size = 0;
    // A plain open of a pipe for reading waits until a writer appears, so a wrong FileSizeByName
    // would hang; the time limit turns that into a failed check.
    EXPECT_TRUE(nohang::finishesInTime([&] { size = FileSizeByName(fifo); }));
    EXPECT_EQ(size, -1);
    bool appended = true;
    EXPECT_TRUE(nohang::finishesInTime([&] {
        try {
            AppendLogLine(fifo, QStringLiteral("wiersz"));
        } catch (const EInOutError&) {
            appended = false;
        }
    }));
    EXPECT_FALSE(appended);
    EXPECT_EQ(FileSizeByName(env->dataDir()), -1);
}

// Logs are for people: UTF-8, lines ending with LF, in the data folder (made when missing),
// never in the program's folder.
TEST_F(QmvFilesTest, LogLinesCarryTheTimeAndGoToTheDataFolder) {
    // The half second must not reach the log: the stamp ends with whole seconds, and the day comes
    // first (05-03 is 5 March).
    clock.set(EncodeDate(2001, 3, 5) + EncodeTime(7, 8, 9, 500));
    LogToFile("raport.txt", "Diruri: START");
    // Only the first line of a message gets the time. Each CR LF inside becomes LF, and the
    // message's own final line break plus the one added give the empty line expected below.
    LogToFile("raport.txt", "Zażółć\r\ndruga linia\r\n");
    EXPECT_EQ(readFile(env->dataDir() + "raport.txt"),
              "05-03-2001 07:08:09 - Diruri: START\n05-03-2001 07:08:09 - " + QString("Zażółć").toUtf8() +
                  "\ndruga linia\n\n");
    EXPECT_FALSE(QFileInfo::exists(env->programDir() + "raport.txt"));
    // Without the variable the data folder is the one under the home folder, looked up again at
    // the call.
    qunsetenv("QMV_DATA_DIR");
    LogToFile("raport.txt", "x");
    EXPECT_EQ(readFile(env->home() + "/.local/share/QMV/raport.txt"), "05-03-2001 07:08:09 - x\n");
    // A path with a folder is used as it is.
    LogToFile(env->root() + "/inny.log", "y");
    EXPECT_EQ(readFile(env->root() + "/inny.log"), "05-03-2001 07:08:09 - y\n");
    // AppendLogLine writes the text without a time, unlike LogToFile.
    AppendLogLine(env->root() + "/inny.log", "z");
    EXPECT_EQ(readFile(env->root() + "/inny.log"), "05-03-2001 07:08:09 - y\nz\n");
}

TEST_F(QmvFilesTest, AppendLineToFileRaisesOnFilesThatCannotBeWritten) {
    // An empty file name is the quiet refusal: false and no exception.
    EXPECT_FALSE(AppendLineToFile("", "x"));
    const QString f = env->dataDir() + "linie.txt";
    EXPECT_TRUE(AppendLineToFile(f, ""));
    EXPECT_TRUE(AppendLineToFile(f, "b"));
    // These lines end with CR LF, unlike those of the logs, and an empty text still makes a line.
    EXPECT_EQ(readFile(f), "\r\nb\r\n");
    ASSERT_TRUE(qmvfs::setAttributes(f, qmvfs::faReadOnly));
    try {
        AppendLineToFile(f, "c");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.message(), "File access denied");
    }
    // A missing folder is an error here; it is not made.
    EXPECT_THROW(AppendLineToFile(env->dataDir() + "brak/linie.txt", "c"), EInOutError);
    // The refused append must leave the earlier content whole.
    EXPECT_EQ(readFile(f), "\r\nb\r\n");
}

TEST_F(QmvFilesTest, SpecialFoldersFromXdg) {
    // The position is the special folder's number and the value its CSIDL. Numbers outside 0 to 15
    // give 17, the same as number 4.
    const int expected[] = {10, 3, 0, 16, 17, 20, 19, 18, 5, 4, 2, 8, 9, 11, 7, 21};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(SpecialFolderToCSIDL(i), expected[i]) << i;
    EXPECT_EQ(SpecialFolderToCSIDL(16), 17);
    EXPECT_EQ(SpecialFolderToCSIDL(-1), 17);

    const QString h = env->home();
    EXPECT_EQ(GetMyDocumentsDir(), h + "/Documents/");
    EXPECT_EQ(GetDesktopDir(), h + "/Desktop/");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolderToCSIDL(sfFonts)), h + "/.local/share/fonts/");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolderToCSIDL(sfStartMenu)), h + "/.local/share/applications/");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolderToCSIDL(sfStartup)), h + "/.config/autostart/");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolderToCSIDL(sfTemplates)), h + "/Templates/");
    // No counterpart: the fallback.
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolderToCSIDL(sfBitBucket)), h + "/");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolderToCSIDL(sfPrinters)), h + "/");
    // The user's own names of the folders.
    writeFile(h + "/.config/user-dirs.dirs",
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\nXDG_TEMPLATES_DIR=\"$HOME/Szablony\"\n");
    // The paths asked for above now differ, so user-dirs.dirs has to be read at each call and not
    // remembered from the first.
    EXPECT_EQ(GetMyDocumentsDir(), h + "/Dokumenty/");
    EXPECT_EQ(GetSpecialFolderPath(21), h + "/Szablony/");
}

TEST_F(QmvFilesTest, FileTimesStayInUtc) {
    TFileTimeInfo info;
    // A file time counts steps of 100 ns from the start of 1601 in UTC.
    FillFileTimeInfo(126291252304560000ULL, info);  // 2001-03-15 10:20:30.456 UTC, a Thursday
    EXPECT_EQ(info.FileTime, 126291252304560000ULL);
    const TSystemTime& st = info.SystemTime;
    EXPECT_EQ(st.wYear, 2001);
    EXPECT_EQ(st.wMonth, 3);
    // Days of the week count from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(st.wDayOfWeek, 4);
    EXPECT_EQ(st.wDay, 15);
    EXPECT_EQ(st.wHour, 10);
    EXPECT_EQ(st.wMinute, 20);
    EXPECT_EQ(st.wSecond, 30);
    EXPECT_EQ(st.wMilliseconds, 456);
    EXPECT_DOUBLE_EQ(info.DateTime, EncodeDate(2001, 3, 15) + EncodeTime(10, 20, 30, 456));

    const QString f = writeFile(env->dataDir() + "t.dat", "x");
    // The same moment in Unix milliseconds: (984651630456 + 11644473600000) * 10000 =
    // 126291252304560000, the second number being the milliseconds from 1601 to 1970.
    setMTime(f, QDateTime::fromMSecsSinceEpoch(984651630456LL, Qt::UTC));
    // 2 picks the modification time just set; 0 picks a time that setMTime leaves alone.
    GetFileTimes(f, 2, info);
    EXPECT_EQ(info.FileTime, 126291252304560000ULL);
    GetFileTimes(f, 0, info);
    EXPECT_GT(info.SystemTime.wYear, 2001);  // made now
    // For a missing file every part is zeroed, so nothing of the previous call's result stays in
    // info.
    GetFileTimes(env->dataDir() + "brak", 2, info);
    EXPECT_EQ(info.FileTime, 0u);
    EXPECT_EQ(info.SystemTime.wYear, 0);
    EXPECT_EQ(info.DateTime, 0);
}
