// The entry editor offers what the planner loads at start: the finance dictionaries, the
// payment titles, users and contractors of the document lists, for the names of "Kto:" and the
// fixed texts of "Co:", "Gdzie:" and "Komentarz:". Driven offscreen.
#include <gtest/gtest.h>

#include <QAbstractItemView>

#include "TerminarzFixture.h"
#include "base/Cp1250.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/QmvPickDialog.h"
#include "documents/JednostkiDokumentow.h"
#include "scheduler/edycjanotatki.h"
#include "finance/qmv_dm_Groszownik.h"

using namespace groszownik;

namespace {

// Runs the entry editor over dictionaries and document lists loaded from files in a test
// directory. SetUp writes the dictionary files, loads them and connects them to the editor through
// ZrodlaNotatki. It also replaces the modal runner, so an opened dialog is shown and handed to the
// test's onEditor or onPick, whose return value becomes the dialog's result. A test that needs
// users and contractors writes their files first and then calls startDocuments. TearDown undoes
// the global wiring.
class SlownikiNotatkiTest : public TerminarzTest {
protected:
    void SetUp() override {
        TerminarzTest::SetUp();
        const QString dane = env->dataDir();
        // The dictionary files must be in place before InicjujGroszownik, which loads them. They
        // are written in code page 1250, so the Polish letters are tested on the way in too.
        writeFile(dane + QStringLiteral("bankomaty.dat"), cp1250::encode(QStringLiteral("Bankomat Rynek\r\n")));
        writeFile(dane + QStringLiteral("sklepy.dat"), cp1250::encode(QStringLiteral("Żabka\r\nApteka\r\n")));
        // "żabka" repeats the shop "Żabka" in another case, which gives the check for single names
        // something to drop.
        writeFile(dane + QStringLiteral("StaliKontrahenci.dat"), cp1250::encode(QStringLiteral("Elektrownia\r\nżabka\r\n")));
        writeFile(dane + QStringLiteral("zakupy.dat"), cp1250::encode(QStringLiteral("masło\r\nchleb\r\n")));
        writeFile(dane + QStringLiteral("Tytuły Asystenta Groszownika.dat"), cp1250::encode(QStringLiteral("czynsz\r\n")));
        InicjujGroszownik();
        // Drops whatever was reported while loading, so that a test's warning count covers just
        // its own steps.
        warnings.clear();
        Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        Terminarz().PlikTerminarza = dane + QStringLiteral("Dane Terminarza.dat");
        // The wiring of the program.
        ZrodlaNotatki() = ZrodlaZapamietaka(&SlownikGroszownika);
        // The runner chooses the callback by the dialog's type and answers mrCancel for other
        // dialogs. A test must set the callback of each dialog it opens, because calling an empty
        // std::function throws. The lambda holds this, so it must be taken out before the fixture
        // goes.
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
        // The document units are finished before the finance data is released. After
        // stopDocuments, or without startDocuments, the list is empty and nothing is finished
        // twice.
        for (const TStartupUnit& u : m_dokumenty) u.fini();
        // The sources are global, so they are emptied before the dictionaries they read from are
        // released.
        ZrodlaNotatki() = {};
        ZwolnijGroszownik();
        TerminarzTest::TearDown();
    }

    std::function<int(TeNotatka&)> onEditor;
    std::function<int(TqmvSelectForm&)> onPick;

    // The documents' units as the program starts them; missing lists are not made.
    void startDocuments() {
        // A question asked while the units start is answered with Cancel, so the start does not
        // depend on a scripted answer. The warnings are then cleared, as in SetUp.
        warnings.defaultAnswer = mrCancel;
        m_dokumenty = JednostkiDokumentow({});
        for (const TStartupUnit& u : m_dokumenty) u.init();
        warnings.clear();
    }
    void stopDocuments() {
        for (const TStartupUnit& u : m_dokumenty) u.fini();
        // Emptying the list keeps TearDown from calling fini on the same units again.
        m_dokumenty.clear();
    }

    // Returns a bare pointer; the tests pass it on to a list at once or after filling in more
    // fields.
    static tQmvItem* party(const QString& nazwa, const QString& miasto) {
        auto* p = new tQmvItem;
        p->Dane.Nazwa = nazwa;
        p->Dane.Miasto = miasto;
        return p;
    }
    // Stores the parties through a real list and stream, so the file has the form that the program
    // itself writes. Call it before startDocuments, which does the reading.
    void writeParties(const QString& file, std::vector<tQmvItem*> parties) {
        tQmvList lista;
        for (tQmvItem* p : parties) lista.Add(p);
        tQmvStream s;
        lista.Store(s);
        writeFile(env->dataDir() + file, s.Bytes());
    }

private:
    std::vector<TStartupUnit> m_dokumenty;
    ModalRunner m_old;
};

TEST_F(SlownikiNotatkiTest, TheEditorOffersTheDictionariesLoadedAtStart) {
    // Cash machines, shops and regular contractors for "Kto:", each name once.
    QStringList kto;
    for (const auto& [nazwa, obiekt] : NazwyKto()) kto << nazwa;
    // The names of three files come sorted together, with Ż at the end, and the two spellings of
    // the shop give one line.
    EXPECT_EQ(kto, (QStringList{QStringLiteral("Apteka"), QStringLiteral("Bankomat Rynek"), QStringLiteral("Elektrownia"),
                                QStringLiteral("Żabka")}));
    // Shopping items and the assistant's titles for the fixed texts.
    EXPECT_EQ(StaleTeksty(), (QStringList{QStringLiteral("chleb"), QStringLiteral("czynsz"), QStringLiteral("masło")}));

    QStringList pick;
    // Notes the lines on offer, then picks index 2, "masło", and confirms.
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
        // The click opens the pick dialog while the editor is still up, so the runner is entered a
        // second time and calls onPick. The chosen text is added after a blank to what cbCo
        // already held.
        f.lbGdzie->DoClick();
        EXPECT_EQ(f.cbCo->currentText(), QStringLiteral("Kupić masło"));
        return int(mrCancel);
    };
    EdytujWpis(w);
    // Checked after the editor has closed: had the pick dialog not opened, the list would still be
    // empty and this would fail.
    EXPECT_EQ(pick, (QStringList{QStringLiteral("chleb"), QStringLiteral("czynsz"), QStringLiteral("masło")}));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(SlownikiNotatkiTest, TheEditorOffersTheUsersAndContractorsLoadedAtStart) {
    // The further fields are filled in before writeParties takes the item; the pointer is not used
    // after that.
    auto* hurtownia = party(QStringLiteral("Hurtownia Zbyszko"), QStringLiteral("Łódź"));
    hurtownia->Dane.Email = QStringLiteral("biuro@zbyszko.example.pl");
    hurtownia->Dane.Telefon = QStringLiteral("42 123 45 67");
    hurtownia->Dane.Faks = QStringLiteral("42 123 45 68");
    hurtownia->Dane.WWW = QStringLiteral("zbyszko.example.pl");
    // Two of the contractors clash on purpose with other names but for case: "ŻABKA" with the
    // shop, "anna nowak" with the user written next.
    writeParties(QStringLiteral("Kontrahenci.dat"),
                 {hurtownia, party(QStringLiteral("ŻABKA"), QStringLiteral("Kutno")),
                  party(QStringLiteral("anna nowak"), QStringLiteral("Radom"))});
    writeParties(QStringLiteral("Użytkownicy.dat"), {party(QStringLiteral("Anna Nowak"), QStringLiteral("Opole"))});
    writeFile(env->dataDir() + QStringLiteral("Tytuły płatności.dat"),
              cp1250::encode(QStringLiteral("abonament\r\n")));
    Terminarz().KontaktyTerminarza = std::make_unique<tQmvGenericLIst>();
    Terminarz().KontaktyTerminarza->Add(party(QStringLiteral("Jan Kowalski"), QStringLiteral("Kraków")));
    // Comes after all the files are written, since the units read their lists when they start.
    startDocuments();

    // Dictionary lines and parties sorted together; of names equal without regard to case the
    // first met stays: a dictionary line before a contractor, a user before a contractor.
    std::vector<std::pair<QString, QmvPersistent*>> nazwy = NazwyKto();
    QStringList kto;
    for (const auto& [nazwa, obiekt] : nazwy) kto << nazwa;
    EXPECT_EQ(kto, (QStringList{QStringLiteral("Anna Nowak"), QStringLiteral("Apteka"), QStringLiteral("Bankomat Rynek"),
                                QStringLiteral("Elektrownia"), QStringLiteral("Hurtownia Zbyszko"),
                                QStringLiteral("Jan Kowalski"), QStringLiteral("Żabka")}));
    // The town tells the two namesakes apart: the user is from Opole and the contractor from
    // Radom, so the user's object was kept.
    EXPECT_EQ(dynamic_cast<tQmvItem*>(nazwy[0].second)->Dane.Miasto, QStringLiteral("Opole"));
    // The name carries the very object held by the contractors' list, not a copy, so it is valid
    // just as long as that list is.
    EXPECT_EQ(nazwy[4].second, ListaDokumentow(tts_Kontrahenci)->Items(0));
    // A dictionary line has no object behind it. The null shows that "Żabka" came from the shops
    // and that the contractor of that name was dropped.
    EXPECT_EQ(nazwy[6].second, nullptr);
    // The payment titles of the document lists join the fixed texts.
    EXPECT_EQ(StaleTeksty(), (QStringList{QStringLiteral("abonament"), QStringLiteral("chleb"), QStringLiteral("czynsz"),
                                          QStringLiteral("masło")}));

    // Choosing the contractor fills the contact boxes from its data.
    auto* w = add(rwZadanie, EncodeDate(2002, 1, 3));
    onEditor = [&](TeNotatka& f) {
        const int i = f.cbKto->findText(QStringLiteral("Hurtownia Zbyszko"));
        EXPECT_EQ(i, 4);
        // Changing the index is enough to make the editor copy the town, e-mail, telephone, fax
        // and web address from the object behind the name.
        f.cbKto->setCurrentIndex(i);
        EXPECT_EQ(f.cbGdzie->currentText(), QStringLiteral("Łódź"));
        EXPECT_EQ(f.eEmail->text(), QStringLiteral("biuro@zbyszko.example.pl"));
        EXPECT_EQ(f.eTelefon->text(), QStringLiteral("42 123 45 67"));
        EXPECT_EQ(f.eFaks->text(), QStringLiteral("42 123 45 68"));
        EXPECT_EQ(f.eWWW->text(), QStringLiteral("zbyszko.example.pl"));
        SavePicture(f, QStringLiteral("notatka-kontrahent.png"));
        f.cbKto->showPopup();
        SavePicture(*f.cbKto->view()->window(), QStringLiteral("notatka-kto-kontrahenci.png"));
        f.cbKto->hidePopup();
        // OK is pressed through its handler, and the result it leaves in the dialog is passed back
        // as the runner's answer. EdytujWpis then returns true and the entry holds the new texts.
        f.bOKClick();
        return f.result();
    };
    ASSERT_TRUE(EdytujWpis(w));
    EXPECT_EQ(w->Kto(), QStringLiteral("Hurtownia Zbyszko"));
    EXPECT_EQ(w->Gdzie(), QStringLiteral("Łódź"));
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'\n').toStdString();

    // Once the lists are freed at the end, only the dictionaries and the contacts are offered.
    stopDocuments();
    kto.clear();
    for (const auto& [nazwa, obiekt] : NazwyKto()) kto << nazwa;
    EXPECT_EQ(kto, (QStringList{QStringLiteral("Apteka"), QStringLiteral("Bankomat Rynek"), QStringLiteral("Elektrownia"),
                                QStringLiteral("Jan Kowalski"), QStringLiteral("Żabka")}));
}

}  // namespace
