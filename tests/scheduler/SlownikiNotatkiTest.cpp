// The entry editor offers the finance dictionaries the planner loads at start: the names of
// "Kto:" and the fixed texts of "Co:", "Gdzie:" and "Komentarz:". Driven offscreen.
#include <gtest/gtest.h>

#include <QAbstractItemView>

#include "TerminarzFixture.h"
#include "base/Cp1250.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/QmvPickDialog.h"
#include "scheduler/edycjanotatki.h"
#include "scheduler/qmv_dm_Groszownik.h"

namespace {

class SlownikiNotatkiTest : public TerminarzTest {
protected:
    void SetUp() override {
        TerminarzTest::SetUp();
        const QString dane = env->dataDir();
        writeFile(dane + QStringLiteral("bankomaty.dat"), cp1250::encode(QStringLiteral("Bankomat Rynek\r\n")));
        writeFile(dane + QStringLiteral("sklepy.dat"), cp1250::encode(QStringLiteral("Żabka\r\nApteka\r\n")));
        writeFile(dane + QStringLiteral("StaliKontrahenci.dat"), cp1250::encode(QStringLiteral("Elektrownia\r\nżabka\r\n")));
        writeFile(dane + QStringLiteral("zakupy.dat"), cp1250::encode(QStringLiteral("masło\r\nchleb\r\n")));
        writeFile(dane + QStringLiteral("Tytuły Asystenta Groszownika.dat"), cp1250::encode(QStringLiteral("czynsz\r\n")));
        InicjujGroszownik();
        warnings.clear();
        ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        PlikTerminarza = dane + QStringLiteral("Dane Terminarza.dat");
        // The wiring of the program: the editor's dictionaries are the finance unit's.
        ZrodlaNotatki().Slownik = &SlownikGroszownika;
        m_old = SetModalRunner([this](QDialog& d) {
            d.show();
            int r = mrCancel;
            if (auto* f = dynamic_cast<TeNotatka*>(&d))
                r = onEditor(*f);
            else if (auto* p = dynamic_cast<TqmvSelectForm*>(&d))
                r = onPick(*p);
            d.hide();
            return r;
        });
    }
    void TearDown() override {
        SetModalRunner(m_old);
        ZrodlaNotatki() = {};
        ZwolnijGroszownik();
        TerminarzTest::TearDown();
    }

    std::function<int(TeNotatka&)> onEditor;
    std::function<int(TqmvSelectForm&)> onPick;

private:
    ModalRunner m_old;
};

TEST_F(SlownikiNotatkiTest, TheEditorOffersTheDictionariesLoadedAtStart) {
    // Cash machines, shops and regular contractors for "Kto:", each name once.
    QStringList kto;
    for (const auto& [nazwa, obiekt] : NazwyKto()) kto << nazwa;
    EXPECT_EQ(kto, (QStringList{QStringLiteral("Apteka"), QStringLiteral("Bankomat Rynek"), QStringLiteral("Elektrownia"),
                                QStringLiteral("Żabka")}));
    // Shopping items and the assistant's titles for the fixed texts.
    EXPECT_EQ(StaleTeksty(), (QStringList{QStringLiteral("chleb"), QStringLiteral("czynsz"), QStringLiteral("masło")}));

    QStringList pick;
    onPick = [&](TqmvSelectForm& p) {
        for (int i = 0; i < p.SelectList->Count(); ++i) pick << p.SelectList->ItemText(i);
        p.grab().save(TestOutputDir() + QStringLiteral("/notatka-stale-teksty.png"));
        p.SelectList->SetItemIndex(2);
        return int(mrOK);
    };
    auto* w = add(rwNotatka, EncodeDate(2002, 1, 3));
    w->SetCo(QStringLiteral("Kupić"));
    onEditor = [&](TeNotatka& f) {
        QStringList items;
        for (int i = 0; i < f.cbKto->count(); ++i) items << f.cbKto->itemText(i);
        EXPECT_EQ(items, kto);
        f.grab().save(TestOutputDir() + QStringLiteral("/notatka-slowniki.png"));
        f.cbKto->showPopup();
        f.cbKto->view()->window()->grab().save(TestOutputDir() + QStringLiteral("/notatka-kto.png"));
        f.cbKto->hidePopup();
        f.lbGdzie->DoClick();
        EXPECT_EQ(f.cbCo->currentText(), QStringLiteral("Kupić masło"));
        return int(mrCancel);
    };
    EdytujWpis(w);
    EXPECT_EQ(pick, (QStringList{QStringLiteral("chleb"), QStringLiteral("czynsz"), QStringLiteral("masło")}));
    EXPECT_EQ(warnings.count(), 0);
}

}  // namespace
