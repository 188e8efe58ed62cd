// The real programs as they start: what the cost meter reads.
#include <QFileInfo>
#include <QProcess>

#include "KonserwacjaTestEnv.h"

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
