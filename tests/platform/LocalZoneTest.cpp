/*
 * Tests the zone code of qmvtz on real zone files, so it needs the system's zone database. The
 * first test reads zones out of single files, whether linked, copied or broken. The second has one
 * file watched, swaps it, waits for the new offset and converts times both ways. The zone taken up
 * belongs to the whole process, not to a test, so the fixture drops it after each one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <cstdio>
#include <cstdlib>

#include "common/QmvTestEnv.h"
#include "platform/LocalZone.h"

namespace {

const QString kZones = QStringLiteral("/usr/share/zoneinfo/");

class LocalZone : public QmvTest {
protected:
    // The test body's locals are destroyed by now, the owner of the watch among them; the zone
    // already taken up is dropped here so that it does not reach the next test.
    void TearDown() override {
        qmvtz::ForgetZoneChange();
        QmvTest::TearDown();
    }
    // Puts `made` in place of path at once, as a zone change does.
    static bool replace(const QString& path, const std::function<bool(const QString&)>& made) {
        // Made beside path, because rename replaces a file in one step only within one filesystem;
        // a reader of path finds the old file or the new one, never none.
        const QString tmp = path + QStringLiteral(".nowy");
        return made(tmp) && std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
    }
};

}  // namespace

TEST_F(LocalZone, TheZoneAFileHolds) {
    const QString dir = env->root() + QStringLiteral("/strefy/");
    QDir().mkpath(dir);
    ASSERT_TRUE(QFile::link(kZones + QStringLiteral("Asia/Tokyo"), dir + QStringLiteral("tokio")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("tokio"), dir + QStringLiteral("przez-link")));
    // A copy has no link to tell the zone by, so its contents must give it.
    ASSERT_TRUE(QFile::copy(kZones + QStringLiteral("Asia/Kolkata"), dir + QStringLiteral("kopia")));
    writeFile(dir + QStringLiteral("nie-strefa"), "TZif nic\n");
    struct Case {
        const char* file;
        bool valid;
        int offset;  // seconds east of UTC in January 2002
    } cases[] = {{"tokio", true, 9 * 3600},
                 {"przez-link", true, 9 * 3600},
                 {"kopia", true, 5 * 3600 + 1800},
                 {"nie-strefa", false, 0},
                 {"brak", false, 0}};
    const QDateTime instant(QDate(2002, 1, 1), QTime(0, 0), Qt::UTC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QTimeZone zone = qmvtz::ZoneOfFile(dir + QString::fromUtf8(c.file));
        EXPECT_EQ(zone.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(zone.offsetFromUtc(instant), c.offset);
        }
    }
}

// A changed zone file is taken up, and TZ stays as it was written before the threads started.
TEST_F(LocalZone, AChangedZoneFileIsTakenUpWithoutWritingTheEnvironment) {
    const char* tz = std::getenv("TZ");
    if (!tz || QByteArray(tz) != ":/etc/localtime") GTEST_SKIP() << "TZ is the user's";
    const QByteArray tzValue(tz);
    const QString dir = env->root() + QStringLiteral("/etc/");
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("localtime");
    ASSERT_TRUE(QFile::link(kZones + QStringLiteral("Asia/Kolkata"), file));
    QObject owner;
    qmvtz::WatchLocalZone(&owner, file);
    const QDateTime instant(QDate(2001, 12, 31), QTime(12, 0), Qt::UTC);
    // Until a change, glibc's zone, read at start.
    EXPECT_EQ(qmvtz::ToLocal(instant).offsetFromUtc(), instant.toLocalTime().offsetFromUtc());

    // A new link to another zone.
    ASSERT_TRUE(replace(file, [](const QString& tmp) { return QFile::link(kZones + QStringLiteral("Asia/Tokyo"), tmp); }));
    // Neither Tokyo nor Kolkata has summer time, so the current offset can be compared with a
    // fixed one, and 12:00 UTC in 2001 becomes 21:00 and later 17:30.
    ASSERT_TRUE(WaitUntil([] { return qmvtz::CurrentLocal().offsetFromUtc() == 9 * 3600; }));
    EXPECT_EQ(qmvtz::ToLocal(instant).time(), QTime(21, 0));
    EXPECT_EQ(qmvtz::FromLocal(QDate(2001, 12, 31), QTime(21, 0)).toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());

    // A copied zone file in its place.
    ASSERT_TRUE(replace(file, [](const QString& tmp) { return QFile::copy(kZones + QStringLiteral("Asia/Kolkata"), tmp); }));
    ASSERT_TRUE(WaitUntil([] { return qmvtz::CurrentLocal().offsetFromUtc() == 5 * 3600 + 1800; }));
    EXPECT_EQ(qmvtz::ToLocal(instant).time(), QTime(17, 30));

    // The environment was not written.
    EXPECT_EQ(std::getenv("TZ"), tz);
    // The same pointer shows that TZ was not set anew, the same bytes that it was not changed in
    // place.
    EXPECT_EQ(QByteArray(std::getenv("TZ")), tzValue);
}
