// The real programs as they start: what the cost meter reads, and the planner's own name in
// its program file, in the about box and in the second copy's question.
#include <QFileInfo>
#include <QProcess>

#include "KonserwacjaTestEnv.h"
#include "base/NazwaAplikacji.h"
#include "controls/Splash.h"
#include "controls/VersionLabel.h"

namespace {

class ProgramyNaStarcieTest : public KonserwacjaTest {};

}  // namespace

// The cost meter reads the document lists and the templates at its start, as the planner
// does: made in an empty data folder, without a question, before its own lists.
TEST_F(ProgramyNaStarcieTest, CostMeterReadsTheDocumentListsAtStart) {
    const QString data = env->dataDir();
    const QStringList files = {QStringLiteral("Kontrahenci.dat"), QStringLiteral("Użytkownicy.dat"),
                               QStringLiteral("Raporty Kosztomierza.dat")};
    QProcess program;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(e);
    program.start(QStringLiteral(QMV_KOSZTOMAT), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool made = WaitUntil(
        [&] {
            for (const QString& f : files)
                if (!QFileInfo::exists(data + f)) return false;
            return true;
        },
        30000);
    program.kill();
    program.waitForFinished(10000);
    QStringList missing;
    for (const QString& f : files)
        if (!QFileInfo::exists(data + f)) missing << f;
    EXPECT_TRUE(made) << missing.join(QStringLiteral(", ")).toStdString();
}

// "Zapamiętak Plus" with its "ę" wherever the program file names it.
TEST_F(ProgramyNaStarcieTest, PlannersNameIsSpeltWithItsPolishLetter) {
    const QString planner = QStringLiteral(QMV_ZAPAMIAT);
    TNazwaAplikacji info;
    GetAppNameInfo(planner, info);
    EXPECT_EQ(info.ProductName, QStringLiteral("Zapamiętak Plus"));
    EXPECT_TRUE(SecondCopyQuestion(planner, info.ProductName).contains(QStringLiteral("<b> Zapamiętak Plus:<br>")));

    SetProgramFilePath(planner);
    TeDm_Splash about;
    about.SetAboutMode(true);
    about.show();
    EXPECT_EQ(about.VersionLabel3->InfoString(), QStringLiteral("Zapamiętak Plus"));
    SavePicture(about, "o-programie-zapamietak.png");
}
