// A cabinet from any bytes: its file table listed, then the entries whose names are safe
// extracted into a folder of their own. Nothing is written beside that folder; a failed
// extraction leaves no file in it; a finished one leaves each file at its entry's size.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "base/Cp1250.h"
#include "platform/QmvCabinet.h"

using namespace qmvcab;

namespace fuzz_cabinet {

namespace {

// Bounds that keep one run short: a cabinet may claim gigabytes in its table.
constexpr int kMaxChosen = 64;
constexpr int64_t kMaxChosenBytes = 16 << 20;

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

}  // namespace

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QString dir = qmvfuzz::ScratchDir() + QStringLiteral("/cabinet");
    QDir(dir).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(dir + QStringLiteral("/out")));
    const QString cab = dir + QStringLiteral("/in.cab");
    {
        QFile f(cab);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }

    std::vector<Entry> entries;
    QString why;
    if (!List(cab, entries, &why)) {
        FUZZ_CHECK(entries.empty() && !why.isEmpty());
        return 0;
    }
    const QString out = dir + QStringLiteral("/out");
    QHash<QString, uint32_t> expected;  // path -> size of the last entry written there
    int chosen = 0;
    int64_t bytes = 0;
    auto target = [&](int, const Entry& e) -> QString {
        if (chosen >= kMaxChosen || bytes + e.size > kMaxChosenBytes) return {};
        const QString name = e.nameIsUtf8() ? QString::fromUtf8(e.name) : cp1250::decode(e.name);
        const QString path = SafePath(out, name);
        if (path.isEmpty()) return {};
        FUZZ_CHECK(path.startsWith(out + u'/'));
        ++chosen;
        bytes += e.size;
        expected.insert(path, e.size);
        return path;
    };
    int64_t lastDone = -1;
    QString lastPath;
    const Failure f = Extract(cab, target, {}, [&](const QString& path, int64_t done, int64_t total) {
        FUZZ_CHECK(expected.contains(path) && done >= 0 && done <= total);
        if (path == lastPath && done > 0) FUZZ_CHECK(done >= lastDone);  // 0 starts an entry
        lastPath = path;
        lastDone = done;
    });

    // Only the cabinet beside the folder; in it what was extracted, and no temporary file.
    FUZZ_CHECK(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) ==
               (QStringList{QStringLiteral("in.cab"), QStringLiteral("out")}));
    const QStringList written = filesUnder(out);
    if (f) {
        FUZZ_CHECK(written.isEmpty());
        return 0;
    }
    FUZZ_CHECK(written.size() == expected.size());
    for (const QString& p : written) {
        FUZZ_CHECK(expected.contains(p));
        FUZZ_CHECK(QFileInfo(p).size() == qint64(expected.value(p)));
    }
    return 0;
}

}  // namespace fuzz_cabinet
