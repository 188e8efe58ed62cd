#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/DsystemShell.h"
#include "base/KopieZapasowe.h"
#include "base/QmvFiles.h"
#include "base/SaveLedger.h"
#include "base/SysFormat.h"
#include "common/QmvObjectsFixture.h"
#include "platform/QmvFileLayer.h"

// Every name made beside a list file or for it (the save's temporary file, the kept copy, the
// "Kopia" files, the emergency copies) fits in its folder, whatever the list file is called.

namespace {

// The longest name the test folders take (ext4, tmpfs and the like).
constexpr qsizetype kLongest = 255;

qsizetype bytesOf(const QString& name) { return name.toUtf8().size(); }

// A name of exactly `bytes` bytes of UTF-8: start, then filler repeated, then ".dat".
QString nameOfBytes(const QString& start, const QString& filler, qsizetype bytes) {
    QString name = start;
    for (qsizetype i = 0; bytesOf(name) + bytesOf(filler.at(i % filler.size())) + 4 <= bytes; ++i)
        name += filler.at(i % filler.size());
    name += QStringLiteral(".dat");
    return name;
}

struct NameCase {
    const char* id;
    QString name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.id; }

std::vector<NameCase> nameCases() {
    const QString latin = QStringLiteral("Lista zakupów ");
    // An odd byte first: a cut made by bytes would fall inside a letter.
    const QString polish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    return {
        {"short", QStringLiteral("lista.dat")},
        {"b200", nameOfBytes(latin, QStringLiteral("x"), 200)},
        {"b244", nameOfBytes(latin, QStringLiteral("x"), 244)},
        {"b250", nameOfBytes(latin, QStringLiteral("x"), 250)},
        {"b255", nameOfBytes(latin, QStringLiteral("x"), 255)},
        {"polish", nameOfBytes(QStringLiteral("x"), polish, 255)},
    };
}

// name made of head, the list file's name and tail: exactly those three when they fit; else
// the list file's name cut at its end to the longest start that fits (whole characters).
void expectMadeOf(const QString& made, const QString& head, const QString& file, const QString& tail) {
    SCOPED_TRACE(made.toStdString());
    EXPECT_LE(bytesOf(made), kLongest);
    EXPECT_FALSE(made.contains(QChar::ReplacementCharacter));
    ASSERT_TRUE(made.startsWith(head));
    ASSERT_TRUE(made.endsWith(tail));
    const QString part = made.mid(head.size(), made.size() - head.size() - tail.size());
    if (bytesOf(head + file + tail) <= kLongest) {
        EXPECT_EQ(part, file);
        return;
    }
    ASSERT_FALSE(part.isEmpty());
    EXPECT_TRUE(file.startsWith(part));
    // Not cut more than it must be: the next character would not fit.
    EXPECT_GT(bytesOf(made) + bytesOf(file.at(part.size())), kLongest);
}

const QRegularExpression kCopyShape(QStringLiteral(R"(^(.+)\.akz\.\d{8}\.\d{6}(\.\d+)?$)"));

}  // namespace

class LongNamesTest : public QmvObjectsTest, public ::testing::WithParamInterface<NameCase> {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        UstawieniaKopii = TUstawieniaKopii();
        m_before = SaveLedger::setInstance(nullptr);
        start();
    }
    void TearDown() override {
        UstawieniaKopii = TUstawieniaKopii();
        SaveLedger::setInstance(m_before);
        program.reset();
        QmvObjectsTest::TearDown();
    }
    // A new start of the program, the last one gone as a killed one goes.
    void start() {
        SaveLedger::setInstance(nullptr);
        program = std::make_unique<SaveLedger>(QStringLiteral("prog:%1:1").arg(++m_starts));
        SaveLedger::setInstance(program.get());
    }
    QString dataFile(const QString& name) const { return env->dataDir() + name; }
    // The names in the data folder that match the mask.
    QStringList dataFiles(const QString& mask) const {
        return QDir(env->dataDir()).entryList({mask}, QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<SaveLedger> program;

private:
    SaveLedger* m_before = nullptr;
    int m_starts = 0;
};

// In a folder that takes writes the list is saved over its file (through a temporary file
// beside it), its week's small copy is made, and older small copies go.
TEST_P(LongNamesTest, AListIsSavedWithItsSmallCopy) {
    const QString name = GetParam().name;
    const QString path = writeFile(dataFile(name), genericListBytes(1));
    ASSERT_TRUE(QFileInfo::exists(path));
    // A small copy of an earlier week, whose head is a character shorter than this week's.
    const QString earlier = NazwaMalejKopii(path, EncodeDate(2001, 1, 1));
    expectMadeOf(QFileInfo(earlier).fileName(), QStringLiteral("Kopia 17 "), name, QString());
    writeFile(earlier, genericListBytes(1));
    ASSERT_TRUE(QFileInfo::exists(earlier));
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }
    UstawieniaKopii.KasujMaleKopieAutomatycznie = true;

    auto list = genericList(2);
    EXPECT_TRUE(list->SaveToFile(path, true)) << LastListError.toStdString();
    EXPECT_EQ(readFile(path), genericListBytes(2));
    EXPECT_FALSE(list->HoldsUnsavedData());
    const QString week = NazwaMalejKopii(path, Date());
    expectMadeOf(QFileInfo(week).fileName(), QStringLiteral("Kopia 188 "), name, QString());
    EXPECT_EQ(readFile(week), genericListBytes(1));
    EXPECT_FALSE(QFileInfo::exists(earlier));
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral("Usunąłem stare, niepotrzebne kopie zapasowe.\r\n"
                                                           "Liczba usuniętych plików: 1\r\n"
                                                           "Zaoszczędziłem ogółem: 0 kB")});
    EXPECT_EQ(dataFiles(QStringLiteral("*.qmvtmp-*")), QStringList());
}

// A folder that refuses the save: the list is kept in a private copy whose name fits and whose
// record names the whole list file; the refusal and the close name that copy; at the next start
// its offer brings it back, Tak keeping the file as it was in a "Kopia" file that fits.
TEST_P(LongNamesTest, ARefusedSaveIsKeptNamedAndOfferedBack) {
    const QString name = GetParam().name;
    const QString path = writeFile(dataFile(name), genericListBytes(1));
    QString copy;
    {
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        WritableAgain data{env->dataDir()};
        auto list = genericList(3);
        EXPECT_FALSE(list->SaveToFile(path, true));
        copy = program->sessionCopy(path);
        ASSERT_FALSE(copy.isEmpty()) << warnings.texts().join(u'|').toStdString();
        EXPECT_TRUE(copy.startsWith(EmergencyFolder()));
        const QString copyName = QFileInfo(copy).fileName();
        const QRegularExpressionMatch shape = kCopyShape.match(copyName);
        EXPECT_TRUE(shape.hasMatch()) << copyName.toStdString();
        expectMadeOf(copyName, QString(), name, QStringLiteral(".akz.20011231.120000"));
        EXPECT_EQ(readFile(copy), genericListBytes(3));
        const QList<SaveLedger::Record> records = program->records(path);
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].copy, copy);
        EXPECT_EQ(records[0].file, path);
        ASSERT_EQ(warnings.count(), 1);
        const QString where = QStringLiteral("Do tego czasu ich kopie są w folderze %1: %2.")
                                  .arg(QFileInfo(copy).absolutePath(), copyName);
        EXPECT_TRUE(warnings.shown[0].body.contains(where)) << warnings.shown[0].body.toStdString();

        warnings.clear();
        SaveRefusedListsAtClose();
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].body.startsWith(QStringLiteral("plik: ") + path + QStringLiteral("\r\nkopia: ") +
                                                      copy + QStringLiteral("\r\n")))
            << warnings.shown[0].body.toStdString();
    }

    start();
    warnings.clear();
    warnings.answerYes();
    tQmvGenericLIst l;
    EXPECT_TRUE(l.LoadFromFile(path, false));
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(readFile(path), genericListBytes(3));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(program->records(path).isEmpty());
    const QString head = QStringLiteral("Kopia ") + FormatDateTime("yymmdd-hhnnss", Now()) + u' ';
    const QStringList old = dataFiles(QStringLiteral("Kopia *"));
    ASSERT_EQ(old.size(), 1) << old.join(u'|').toStdString();
    // The extension stays; the name before it is shortened where the whole would not fit.
    expectMadeOf(old[0], head, name.chopped(4), QStringLiteral(".dat"));
    EXPECT_EQ(readFile(dataFile(old[0])), genericListBytes(1));
    const QString kept = QStringLiteral(" zostanie zachowana w pliku ") + dataFile(old[0]) + u'.';
    EXPECT_TRUE(warnings.shown[0].body.contains(kept)) << warnings.shown[0].body.toStdString();
}

// The emergency copies beside a list file and of a damaged one fit; one that holds the same
// data already is found again, so no second one is made.
TEST_P(LongNamesTest, EmergencyCopiesFitAndAreFoundAgain) {
    const QString name = GetParam().name;
    const QString path = writeFile(dataFile(name), genericListBytes(1));
    auto list = genericList(2);
    EXPECT_TRUE(list->SaveEmergencyCopy(path));
    const QStringList beside = dataFiles(QStringLiteral("*.akz.*"));
    ASSERT_EQ(beside.size(), 1) << warnings.texts().join(u'|').toStdString();
    expectMadeOf(beside[0], QString(), name, QStringLiteral(".akz.20011231.120000"));
    EXPECT_TRUE(kCopyShape.match(beside[0]).hasMatch());
    EXPECT_EQ(readFile(dataFile(beside[0])), genericListBytes(2));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].header.endsWith(QStringLiteral("nazwa pliku: ") + dataFile(beside[0])))
        << warnings.shown[0].header.toStdString();
    clock.advanceMs(60000);
    EXPECT_TRUE(list->SaveEmergencyCopy(path));
    EXPECT_EQ(dataFiles(QStringLiteral("*.akz.*")), beside);

    // A damaged file: its emergency copy in the data folder, the same one at the next start.
    const QByteArray damaged = genericListBytes(5).chopped(3);
    writeFile(path, damaged);
    warnings.clear();
    tQmvGenericLIst l;
    EXPECT_FALSE(l.LoadFromFile(path, false));
    const QStringList emergency = dataFiles(QStringLiteral("_akz_*"));
    ASSERT_EQ(emergency.size(), 1) << warnings.texts().join(u'|').toStdString();
    const QRegularExpressionMatch head =
        QRegularExpression(QStringLiteral(R"(^_akz_011231_120100_\d{1,2})")).match(emergency[0]);
    ASSERT_TRUE(head.hasMatch()) << emergency[0].toStdString();
    expectMadeOf(emergency[0], head.captured(0), name, QStringLiteral(".akz"));
    EXPECT_EQ(readFile(dataFile(emergency[0])), damaged);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("awaryjna kopia zapasowa: ") + dataFile(emergency[0])))
        << warnings.shown[0].body.toStdString();
    start();
    clock.advanceMs(60000);
    warnings.clear();
    tQmvGenericLIst again;
    EXPECT_FALSE(again.LoadFromFile(path, false));
    EXPECT_EQ(dataFiles(QStringLiteral("_akz_*")), emergency);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("awaryjna kopia zapasowa: ") + dataFile(emergency[0])))
        << warnings.shown[0].body.toStdString();
}

// The copy kept of a data file before a restore or an update replaces it.
TEST_P(LongNamesTest, TheCopyBeforeAReplacementFits) {
    const QString name = GetParam().name;
    const QString path = writeFile(dataFile(name), genericListBytes(1));
    const QString copy = KopiaZapasowaPliku(path);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).absolutePath() + u'/', env->dataDir());
    expectMadeOf(QFileInfo(copy).fileName(), QStringLiteral("Kopia "), name, QString());
    EXPECT_EQ(readFile(copy), genericListBytes(1));
    EXPECT_EQ(dataFiles(QStringLiteral(".*")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Names, LongNamesTest, ::testing::ValuesIn(nameCases()),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.id); });

// A copy made afresh in the same second as the one it replaces (its private folder removed
// meanwhile), where no lock tells the two apart, gets a name of its own: the old copy's
// removal leaves it and its record.
TEST_F(LongNamesTest, AFreshCopyInTheSameSecondNeverTakesTheOldCopysName) {
    // No runtime folder: no named locks.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env->root() + QStringLiteral("/brak")));
    const QString path = writeFile(dataFile(QStringLiteral("lista.dat")), genericListBytes(1));
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    WritableAgain data{env->dataDir()};
    auto list = genericList(2);
    EXPECT_FALSE(list->SaveToFile(path, true));
    const QString first = program->sessionCopy(path);
    EXPECT_EQ(first, EmergencyFolder() + QStringLiteral("lista.dat.akz.20011231.120000"));

    ASSERT_TRUE(QDir(EmergencyFolderPath()).removeRecursively());
    list->Add(new tQmvGenericItem);
    EXPECT_FALSE(list->SaveToFile(path, true));
    const QString second = program->sessionCopy(path);
    EXPECT_EQ(second, EmergencyFolder() + QStringLiteral("lista.dat.akz.20011231.120000.1"));
    EXPECT_EQ(readFile(second), genericListBytes(3));
    const QList<SaveLedger::Record> records = program->records(path);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].copy, second);
    EXPECT_TRUE(program->sessionCopyCurrent(path));
}
