#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "common/QmvObjectsFixture.h"
#include "platform/QmvFileLayer.h"

namespace {

const QString kDamaged = QStringLiteral("Plik istnieje, ale nie mogę go otworzyć! Tworzę awaryjną kopię zapasową.");

// The bytes of a generic list with n empty items.
QByteArray listBytes(int n) {
    tQmvGenericLIst l;
    for (int i = 0; i < n; ++i) l.Add(new tQmvGenericItem);
    tQmvStream s;
    l.Store(s);
    return s.Bytes();
}

}  // namespace

class QmvListFileFaultsTest : public QmvObjectsTest {};

// Another program cutting a list file and writing it anew in place, over and over, while it
// is read: each read gives the whole list or the damaged-file message, never a signal.
TEST_F(QmvListFileFaultsTest, AFileRewrittenInPlaceWhileReadIsWholeOrDamaged) {
    constexpr int kItems = 1000, kReads = 200;
    const QByteArray bytes = listBytes(kItems);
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
