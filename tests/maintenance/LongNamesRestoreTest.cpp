#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "maintenance/DuzaKopiaZapasowa.h"

using namespace konserwacja;

namespace {

qsizetype bytesOf(const QString& name) { return name.toUtf8().size(); }

}  // namespace

class LongNamesRestore : public QmvTest {};

// A data file of a long name restored from a backup: the file it waits in and the copy of the
// data file as it was both fit beside it, and the restore is done at the next start.
TEST_F(LongNamesRestore, ALongNamedDataFileIsRestored) {
    for (const QString& filler : {QStringLiteral("x"), QStringLiteral("ż")}) {
        SCOPED_TRACE(filler.toStdString());
        const QString folder = env->dataDir() + filler + u'/';
        QString name = QStringLiteral("Dane ");
        while (bytesOf(name + filler) + 4 <= 250) name += filler;
        name += QStringLiteral(".dat");
        const QString cel = writeFile(folder + name, "stan obecny");
        const QString oczekujacy = PlikOczekujacy(cel);
        EXPECT_EQ(QFileInfo(oczekujacy).absolutePath() + u'/', folder);
        EXPECT_LE(bytesOf(QFileInfo(oczekujacy).fileName()), 255);
        EXPECT_TRUE(QFileInfo(oczekujacy).fileName().endsWith(QStringLiteral(".odtworzenie")));
        writeFile(oczekujacy, "stan z kopii");
        ASSERT_TRUE(QFileInfo::exists(oczekujacy));
        // As the restore leaves it for the next start.
        ASSERT_TRUE(WriteRegString(HKCU, QStringLiteral("Software\\QMV\\Kopie zapasowe\\Odtwarzanie"), cel, oczekujacy));

        warnings.clear();
        DokonczOdtwarzanie();
        EXPECT_EQ(readFile(cel), "stan z kopii");
        EXPECT_FALSE(QFileInfo::exists(oczekujacy));
        const QStringList kopie = QDir(folder).entryList({QStringLiteral("Kopia *")}, QDir::Files);
        ASSERT_EQ(kopie.size(), 1);
        EXPECT_LE(bytesOf(kopie[0]), 255);
        EXPECT_EQ(readFile(folder + kopie[0]), "stan obecny");
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.lastText().startsWith(QStringLiteral("Dane zostały odtworzone z kopii zapasowej:")))
            << warnings.lastText().toStdString();
        EXPECT_TRUE(OczekujaceOdtworzenia().empty());
    }
}
