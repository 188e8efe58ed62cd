// The inputs kept by fuzzing (fuzz/regressions/<target>: each one a fault found and mended)
// and the seed corpora (fuzz/corpus/<target>) run through their targets. A fault comes back
// as a crash, a failed check or, in the sanitizer build, a sanitizer report.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "FuzzTargets.h"
#include "common/QmvTestEnv.h"

namespace {

struct Target {
    const char* name;
    int (*fuzzOne)(const uint8_t*, size_t);
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

#define QMV_FUZZ_ENTRY(name) Target{#name, &fuzz_##name::fuzzOne},
const Target kTargets[] = {QMV_FUZZ_TARGETS(QMV_FUZZ_ENTRY)};
#undef QMV_FUZZ_ENTRY

const QString kFuzzDir = QStringLiteral(QMV_FUZZ_DIR);

QStringList inputsOf(const QString& kind, const char* target) {
    QStringList files;
    QDirIterator it(kFuzzDir + u'/' + kind + u'/' + QLatin1String(target), QDir::Files | QDir::Hidden);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

class FuzzReplay : public QmvTest, public ::testing::WithParamInterface<Target> {};

TEST_P(FuzzReplay, KeptInputsRunClean) {
    const Target& t = GetParam();
    const QStringList seeds = inputsOf(QStringLiteral("corpus"), t.name);
    EXPECT_FALSE(seeds.isEmpty()) << "no seed corpus for " << t.name;
    for (const QString& file : inputsOf(QStringLiteral("regressions"), t.name) + seeds) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = f.readAll();
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(t.fuzzOne(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// Every target source has its entry in the list, and every input folder names a target.
TEST(FuzzTargetList, SourcesAndInputFoldersMatchTheList) {
    QSet<QString> names;
    for (const Target& t : kTargets) names.insert(QLatin1String(t.name));
    QSet<QString> sources;
    for (const QFileInfo& fi : QDir(kFuzzDir).entryInfoList({QStringLiteral("*.cpp")}, QDir::Files))
        if (fi.baseName() != u"FuzzMain" && fi.baseName() != u"FuzzSupport") sources.insert(fi.baseName());
    EXPECT_EQ(sources, names);
    for (const char* kind : {"corpus", "regressions"})
        for (const QString& d : QDir(kFuzzDir + u'/' + QLatin1String(kind)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_TRUE(names.contains(d)) << kind << "/" << d.toStdString();
}

}  // namespace
