// The finance data module: its file dialogs, pictures and the pick dialog of accounts.
#include <gtest/gtest.h>

#include <QFileDialog>

#include "GroszownikFixture.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPickDialog.h"
#include "base/QmvFiles.h"
#include "finance/TeDM_Groszownik.h"

namespace {

// Modal dialogs opened during a test go to onDialog, which plays the user: it inspects or fills
// the dialog and returns the modal result.
class TeDMGroszownikTest : public GroszownikTest {
protected:
    void SetUp() override {
        GroszownikTest::SetUp();
        // The lambda reads onDialog when a dialog opens, so a test may assign it after SetUp and
        // replace it midway; a dialog opened while it is empty throws std::bad_function_call.
        m_old = SetModalRunner([this](QDialog& d) { return onDialog(d); });
    }
    void TearDown() override {
        // The installed lambda holds this, so the old runner has to go back before the fixture is
        // destroyed.
        SetModalRunner(m_old);
        GroszownikTest::TearDown();
    }
    std::function<int(QDialog&)> onDialog;

private:
    ModalRunner m_old;
};

TEST_F(TeDMGroszownikTest, FileDialogsAskForTheFinanceFiles) {
    TeDM_Groszownik dm;
    EXPECT_EQ(dm.OpenDialog.Katalog, GetMyDocumentsDir());
    EXPECT_EQ(dm.SaveDialog.Katalog, GetMyDocumentsDir());
    EXPECT_EQ(dm.ImportDialog.Tytul, QStringLiteral("Wybierz rachunki..."));
    QStringList filtry;
    QString sufiks;
    bool pyta = false;
    onDialog = [&](QDialog& d) {
        auto* f = dynamic_cast<QFileDialog*>(&d);
        // Another kind of dialog is cancelled, which leaves the captured values empty and fails
        // the expectations below.
        if (!f) return int(mrCancel);
        filtry = f->nameFilters();
        sufiks = f->defaultSuffix();
        pyta = !f->testOption(QFileDialog::DontConfirmOverwrite);
        f->selectFile(env->dataDir() + QStringLiteral("konta.gwk"));
        return int(mrOK);
    };
    EXPECT_EQ(dm.Wybierz(dm.SaveDialog), env->dataDir() + QStringLiteral("konta.gwk"));
    EXPECT_EQ(filtry, QStringList{QStringLiteral("gwk: Groszownik 2000 (*.gwk)")});
    EXPECT_EQ(sufiks, QStringLiteral("gwk"));
    EXPECT_TRUE(pyta);
    // Choosing a file moves Katalog to its folder, without the closing slash that dataDir()
    // carries, hence the slash added here.
    EXPECT_EQ(dm.SaveDialog.Katalog + u'/', env->dataDir());
    // The same lambda is still set, so filtry is overwritten with the filters of the export
    // dialog.
    dm.Wybierz(dm.ExportDialog);
    EXPECT_EQ(filtry, (QStringList{QStringLiteral("csv, txt: plik tekstowy (*.txt *.csv)"),
                                   QStringLiteral("asc: czysty plik Ascii (*.asc)"),
                                   QStringLiteral("xls: plik Excela (*.xls)"), QStringLiteral("doc: plik Worda (*.doc)")}));
    onDialog = [](QDialog&) { return int(mrCancel); };
    EXPECT_EQ(dm.Wybierz(dm.OpenDialog), QString());
}

TEST_F(TeDMGroszownikTest, ThePickDialogOffersTheAccountsWithTheirPictures) {
    TeDM_Groszownik dm;
    ASSERT_EQ(dm.Obrazki().size(), 19);
    TKonta konta;
    const char* numery[] = {"10200003-1", "4111 1111", ""};
    const int rodzaje[] = {rkRachunek, rkKartaKredytowa, rkBudzet};
    for (int i = 0; i < 3; ++i) {
        auto* k = new TKonto;
        k->SetNazwa(QStringLiteral("Rachunek %1").arg(i + 1));
        k->SetNumer(QString::fromLatin1(numery[i]));
        k->SetRodzaj(rodzaje[i]);
        konta.Add(k);
    }
    QString tytul;
    onDialog = [&](QDialog& d) {
        auto* f = dynamic_cast<TqmvSelectForm*>(&d);
        if (!f) return int(mrCancel);
        tytul = f->windowTitle();
        EXPECT_EQ(f->SelectList->Count(), 3);
        EXPECT_TRUE(f->SelectList->ItemText(1).startsWith(QStringLiteral("<img src=\"idx:14\">")));
        // Items 0 and 2 are marked and 1 is left out, so the result shows both the choice and its
        // order.
        f->SelectList->SetSelected(0, true);
        f->SelectList->SetSelected(2, true);
        d.show();
        d.grab().save(TestOutputDir() + QStringLiteral("/groszownik-rachunki.png"));
        d.hide();
        return int(mrOK);
    };
    const std::vector<TKonto*> wybrane = dm.WybierzRachunki(konta);
    EXPECT_EQ(tytul, QStringLiteral("Wybierz rachunek"));
    // Pointers are compared: the result must refer to the accounts held by konta, not to copies.
    EXPECT_EQ(wybrane, (std::vector<TKonto*>{konta.Konto(0), konta.Konto(2)}));
}

}  // namespace
