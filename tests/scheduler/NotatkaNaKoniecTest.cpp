// The entry editor open when the program ends on a signal: a changed entry whose values are
// valid is stored and written as OK stores it; one with a value not valid stores nothing and
// its title and fields go to the log of lost messages; one nobody changed stores nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "TerminarzFixture.h"
#include "base/DsystemDates.h"
#include "base/QmvWarningModel.h"
#include "common/KoniecPrzyOknie.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvPanel.h"
#include "scheduler/MonthCal.h"
#include "scheduler/edycjanotatki.h"

namespace {

const TDateTime kDzien = EncodeDate(2002, 1, 3);

class NotatkaNaKoniecTest : public TerminarzTest {
protected:
    void SetUp() override {
        TerminarzTest::SetUp();
        clock.set(kDzien + EncodeTime(10, 0, 0, 0));
    }
    void TearDown() override {
        ZrodlaNotatki() = {};
        TerminarzTest::TearDown();
    }
    QString plik() const { return env->dataDir() + QStringLiteral("Dane Terminarza.dat"); }
    QString stracone() { return QString::fromUtf8(readFile(env->dataDir() + LostMessagesLog)); }

    // Keys typed into a field, as the user types them.
    static void wpisz(QWidget* w, const QString& text) {
        w->setFocus();
        for (QChar c : text) QTest::keyClick(w, c.toLatin1());
    }
};

}  // namespace

TEST_F(NotatkaNaKoniecTest, TheEndKeepsAChangedValidEntryAndOnlyThat) {
    struct Przypadek {
        const char* nazwa;
        std::function<void(TeNotatka&)> wpisz;
        QString co;              // the entry stored ("" for none)
        TDateTime dzien = 0;     // its day
        QStringList wDzienniku;  // what the log of lost messages holds
    };
    const Przypadek przypadki[] = {
        {"text typed and not left", [](TeNotatka& f) { wpisz(f.cbCo->lineEdit(), QStringLiteral("NOTATKA")); },
         QStringLiteral("NOTATKA"), kDzien, {}},
        {"a time typed and not left",
         [](TeNotatka& f) {
             f.cbCo->setEditText(QStringLiteral("Zebranie"));
             f.ceCzas->selectAll();
             wpisz(f.ceCzas, QStringLiteral("930"));
         },
         QStringLiteral("Zebranie"), kDzien + EncodeTime(9, 30, 0, 0), {}},
        {"another day only", [](TeNotatka& f) { f.deData->SetDate(kDzien + 1); }, QString(), kDzien + 1, {}},
        {"a time that is none",
         [](TeNotatka& f) {
             wpisz(f.cbCo->lineEdit(), QStringLiteral("NOTATKA"));
             f.ceCzas->selectAll();
             wpisz(f.ceCzas, QStringLiteral("2599"));
         },
         QString(), 0, {QStringLiteral("Notatka: "), QStringLiteral("Co: NOTATKA"), QStringLiteral("Godzina: 2599")}},
        {"nothing changed", [](TeNotatka&) {}, QString(), 0, {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        Terminarz().PlikTerminarza = plik();
        QFile::remove(plik());
        QFile::remove(env->dataDir() + LostMessagesLog);
        bool nowy = false;
        KoniecPrzyOknie<TeNotatka>([&] { nowy = NowyWpis(rwNotatka, kDzien); }, p.wpisz);

        const bool zapisany = p.dzien != 0;
        EXPECT_EQ(nowy, zapisany);
        ASSERT_EQ(Terminarz().ListaTerminarza->Count(), zapisany ? 1 : 0);
        EXPECT_EQ(QFile::exists(plik()), zapisany);
        if (zapisany) {
            const auto* w = Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0);
            EXPECT_EQ(w->Co(), p.co);
            EXPECT_DOUBLE_EQ(w->DataCzas(), p.dzien);
            // Written as OK writes it: the file read again holds it.
            auto lista = std::make_unique<tQmvGenericLIst>();
            QString nazwa = plik();
            lista->OpenFromFile(tts_Dane_Terminarza, nazwa);
            ASSERT_EQ(lista->Count(), 1);
            EXPECT_EQ(lista->ItemAs<TTerminarzItem>(0)->Co(), p.co);
        }
        for (const QString& s : p.wDzienniku) EXPECT_TRUE(stracone().contains(s)) << stracone().toStdString();
        if (p.wDzienniku.isEmpty()) EXPECT_FALSE(stracone().contains(QStringLiteral("Notatka:")));
    }
}
