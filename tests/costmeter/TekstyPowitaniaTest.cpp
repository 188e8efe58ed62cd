// The day's tasks of the report page, read from the planner's file that the cost meter never
// writes.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "TaryfyFixture.h"
#include "base/DataFileKinds.h"
#include "costmeter/TekstyPowitania.h"
#include "scheduler/Terminarz_dm.h"

using namespace kosztomierz;
using namespace zapamietak;

namespace {

// Checks the text of the day's tasks that ZadaniaNaDzis builds from the planner's file, and the
// lines ListaZadanDnia appends. A test adds entries to m_lista through wpis, saves them to plik
// with zapiszPlikPlanera, and only then asks for the text, so what is read comes from the file and
// not from m_lista. The clock is set in SetUp, so an entry dated Date() plus a time of day is a
// task for today. Beside the text, the tests hold that reading changes neither the file nor the
// planner's own state.
class ZadaniaTest : public TaryfyTest {
protected:
    void SetUp() override {
        TaryfyTest::SetUp();
        RegisterTerminarzTypes();
        // The 07:00 start lies before the times of the entries the tests add, the earliest being
        // 09:00.
        clock.set(Chwila(2024, 3, 15, 7, 0));
        plik = env->dataDir() + DataFileDefaultName(tts_Dane_Terminarza);
    }
    void TearDown() override {
        // The planner's state is reached through the global Terminarz(), so it is released here,
        // before the base fixture goes, and does not carry over into the next test.
        ZwolnijTerminarz();
        TaryfyTest::TearDown();
    }
    // Hands the entry back after adding it, so a test can still set SetZrobione or SetKwota on it;
    // such changes reach the file only if made before zapiszPlikPlanera.
    TTerminarzItem* wpis(int32_t rodzaj, TDateTime kiedy, const QString& co) {
        auto* w = new TTerminarzItem(rodzaj);
        w->SetDataCzas(kiedy);
        w->SetCo(co);
        w->SetWazne(true);
        m_lista.Add(w);
        return w;
    }
    // The planner writes its file; the cost meter's copy of the list is gone.
    void zapiszPlikPlanera() {
        ASSERT_TRUE(m_lista.SaveToFile(plik, false));
        // Cleared after the save, so a later count of 0 speaks for the reading alone.
        warnings.clear();
    }

    QString plik;
    tQmvGenericLIst m_lista;
};

TEST_F(ZadaniaTest, NoFileNoTasks) {
    const QString t = ZadaniaNaDzis();
    EXPECT_EQ(t, QStringLiteral("Na dziś nic nie zaplanowałeś. Może nie zainstalowałeś jeszcze nowego Notesownika "
                                "Plus? Poszukaj go na <a href=\"http://www.qmv.example.pl\">http://www.qmv.example.pl</a>."));
    EXPECT_FALSE(QFileInfo::exists(plik));  // never offered to be made
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(ZadaniaTest, TodaysUndoneTasksAndPaymentsInTheFiltersOrder) {
    const TDateTime dzis = Date();
    wpis(rwZadanie, dzis + EncodeTime(9, 0, 0, 0), QStringLiteral("Zebranie"));
    wpis(rwNotatka, dzis + EncodeTime(10, 0, 0, 0), QStringLiteral("Notatka"));            // never listed
    wpis(rwZadanie, dzis + EncodeTime(11, 0, 0, 0), QStringLiteral("Zrobione"))->SetZrobione(true);
    wpis(rwKasa, dzis + EncodeTime(12, 0, 0, 0), QStringLiteral("Czynsz"))->SetKwota(-500000);
    wpis(rwZadanie, dzis + 1 + EncodeTime(9, 0, 0, 0), QStringLiteral("Jutro"));
    wpis(rwZadanie, dzis + EncodeTime(16, 0, 0, 0), QStringLiteral("<a href=\"javascript:x\">Zły</a>"));
    zapiszPlikPlanera();
    // Content and modification time are both kept: a rewrite with the same bytes would show only
    // in the time.
    const QByteArray przed = readFile(plik);
    const QDateTime zmieniony = QFileInfo(plik).lastModified();

    const QString t = ZadaniaNaDzis();
    EXPECT_TRUE(t.startsWith(QStringLiteral("Na dziś zaplanowano następujące zadania:<br>"))) << t.toStdString();
    // One break ends the heading and one ends each of the three listed entries: Zebranie, Czynsz
    // and the one with markup in its text.
    EXPECT_EQ(t.count(QStringLiteral("<br>")), 4);
    EXPECT_TRUE(t.indexOf(QStringLiteral("Zebranie")) < t.indexOf(QStringLiteral("Czynsz")));
    EXPECT_FALSE(t.contains(QStringLiteral("Notatka")));
    EXPECT_FALSE(t.contains(QStringLiteral("Zrobione")));
    EXPECT_FALSE(t.contains(QStringLiteral("Jutro")));
    EXPECT_FALSE(t.contains(QStringLiteral("<a href=\"javascript")));  // entry texts are no markup
    EXPECT_TRUE(t.endsWith(QStringLiteral("<br>")));
    EXPECT_EQ(ZadaniaNaDzis(), t);  // each call starts afresh

    // Lines are appended, each with its entry.
    TStringList linie;
    linie.Add(QStringLiteral("było"));
    // The result counts the lines added, 3, not the 4 now in the list; the first added one stands
    // at index 1, after the line that was there.
    EXPECT_EQ(ListaZadanDnia(linie, FiltrZadanDnia(Date())), 3);
    EXPECT_EQ(linie.Count(), 4);
    EXPECT_NE(linie.Objects(1), nullptr);

    EXPECT_EQ(readFile(plik), przed);
    EXPECT_EQ(QFileInfo(plik).lastModified(), zmieniony);
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(ZadaniaTest, ReadingLeavesThePlannersOwnEntriesAlone) {
    wpis(rwZadanie, Date() + EncodeTime(9, 0, 0, 0), QStringLiteral("Zebranie"));
    zapiszPlikPlanera();
    EXPECT_TRUE(ZadaniaNaDzis().contains(QStringLiteral("Zebranie")));
    // The entries were read without becoming the planner's open list or setting its file name.
    EXPECT_EQ(Terminarz().ListaTerminarza, nullptr);
    EXPECT_TRUE(Terminarz().PlikTerminarza.isEmpty());
    // The day filter's scratch list, the planner's, stays as it was.
    EXPECT_EQ(TempList().Count(), 0);
}

TEST_F(ZadaniaTest, FileChangedByThePlannerIsReadAgainAndADamagedOneIsTold) {
    wpis(rwZadanie, Date() + EncodeTime(9, 0, 0, 0), QStringLiteral("Pierwsze"));
    zapiszPlikPlanera();
    EXPECT_TRUE(ZadaniaNaDzis().contains(QStringLiteral("Pierwsze")));
    // m_lista still holds the first entry, so the second save writes both.
    wpis(rwZadanie, Date() + EncodeTime(10, 0, 0, 0), QStringLiteral("Drugie"));
    zapiszPlikPlanera();
    EXPECT_TRUE(ZadaniaNaDzis().contains(QStringLiteral("Drugie")));

    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is given because the literal has a zero byte inside, at which a plain C string
    // would end after one byte.
    f.write("\x05\x00\x05", 3);
    f.close();
    const QString t = ZadaniaNaDzis();
    EXPECT_TRUE(t.contains(QStringLiteral("Nie mogę odczytać terminarza"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Drugie")));  // what was read before stays
    EXPECT_EQ(readFile(plik).size(), 3);
    // The damage is told in the returned text, not through a warning.
    EXPECT_EQ(warnings.count(), 0);
}

}  // namespace
