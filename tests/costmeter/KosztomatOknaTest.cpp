// The link-parameters, phone-bill and reports windows driven offscreen, and the road a new
// user takes from an empty data folder: a tariff, the link parameters, a connection, its
// report, the reports window and the bill.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <sys/stat.h>
#include <deque>
#include <functional>
#include <vector>
#include <utility>

#include "KosztomierzFixture.h"
#include "common/KolejnoscKlikniecia.h"
#include "common/KlawiszeLiczb.h"
#include "common/ScenariuszOkien.h"
#include "Klawiatura.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvInputBox.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/QmvWarningDialog.h"
#include "costmeter/EdycjaTaryfyInternetowej.h"
#include "costmeter/TeMain.h"
#include "costmeter/TeParametryLacza.h"
#include "costmeter/TeRachunek.h"
#include "costmeter/TeRaporty.h"
#include "costmeter/TeTaryfyInternetowe.h"
#include "costmeter/chart/SChart.h"

using namespace kosztomierz;

namespace {

void zdjecie(QWidget& w, const QString& nazwa) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    QDir().mkpath(TestOutputDir());
    ASSERT_TRUE(w.grab().save(TestOutputDir() + u'/' + nazwa));
}

// Each file of a folder with its inode and modification time: a file written again, even
// with the same bytes, shows.
QMap<QString, QByteArray> stanPlikow(const QString& folder) {
    QMap<QString, QByteArray> stan;
    const QDir dir(folder);
    for (const QString& n : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(n));
        struct stat st {};
        if (::stat(QFile::encodeName(f.fileName()).constData(), &st) != 0 || !f.open(QIODevice::ReadOnly)) continue;
        stan[n] = QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) +
                  '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' ' + f.readAll();
    }
    return stan;
}

class OknaKosztomierzaTest : public KosztomierzTest {
protected:
    void SetUp() override {
        KosztomierzTest::SetUp();
        clock.set(Chwila(2024, 3, 15, 10, 0));  // a Friday
        ASSERT_TRUE(sim->parseScript(SkryptDomPraca));
        rasControl = std::make_unique<tQmvRasControl>(&formularz, sim);
    }
    void TearDown() override {
        rasControl.reset();
        KosztomierzTest::TearDown();
    }
    TTaryfaInternetowa* pakietowa() {
        TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Pakietowa"));
        t->SetRyczaltStandardowy(true);
        t->SetRyczaltStandardowyMinut(600);
        t->SetRyczaltStandardowyCena(390000);
        return t;
    }
    TRaportItem* raport(TDateTime start, TMoney koszt, const QString& polaczenie = QStringLiteral("Dom")) {
        auto* r = new TRaportItem;
        r->SetStart(start);
        r->SetCzasTrwania(EncodeTime(0, 7, 30, 0));
        r->SetCzasTaryfowy(EncodeTime(0, 9, 0, 0));
        r->SetImpulsy(3);
        r->SetKoszt(koszt);
        r->SetPolaczenie(polaczenie);
        r->SetTelefon(QStringLiteral("0202122"));
        r->SetTaryfa(QStringLiteral("Wzorcowa"));
        r->SetOdebrano(2500000);
        r->SetWyslano(120000);
        ListaRaportow->Add(r);
        return r;
    }

    // A row of the bill's edits: a value refused with its message, then one applied with "Tak"
    // and what it stores.
    struct PoleRachunku {
        TCurrencyEdit* TeRachunek::*pole;
        const char* zle;
        QString odmowa;
        const char* dobre;
        std::function<void(TFormularzRachunku&)> zapisane;
    };
    // Enter in each edit of the bill of dom: the refused value is told once, the window stays
    // with the focus in the edit, the item and the files as they were; the good one is asked
    // about and stored (zapisuje: the files written), the window still open. obraz: the window's
    // picture, if named.
    void SprawdzPolaRachunku(TDialupItem* dom, const std::vector<PoleRachunku>& pola, bool zapisuje,
                             const QString& obraz = {}) {
        Scenariusz s;
        s.potem([&](QDialog& d) {
            auto& f = jako<TeRachunek>(d);
            f.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            TFormularzRachunku oczekiwany = FormularzRachunku(*dom);
            for (const auto& p : pola) {
                TCurrencyEdit* e = f.*p.pole;
                SCOPED_TRACE(std::string(p.zle) + ' ' + e->objectName().toStdString());
                const auto pliki = stanPlikow(env->dataDir());
                EXPECT_TRUE(WpiszIKliknij(e, QString::fromLatin1(p.zle), f.bZastosuj, Kolejnosc::Enter, warnings));
                EXPECT_EQ(warnings.texts(), QStringList{p.odmowa});
                EXPECT_EQ(warnings.mostOpen, 1);
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(f.result(), 0);
                EXPECT_TRUE(e->hasFocus());
                EXPECT_EQ(FormularzRachunku(*dom), oczekiwany);
                EXPECT_TRUE(stanPlikow(env->dataDir()) == pliki);

                EXPECT_TRUE(WpiszIKliknij(e, QString::fromLatin1(p.dobre), f.bZastosuj, Kolejnosc::Enter, warnings));
                EXPECT_EQ(warnings.texts(), QStringList{PytanieOZastosowanieRachunku()});  // answered "Tak"
                p.zapisane(oczekiwany);
                EXPECT_EQ(FormularzRachunku(*dom), oczekiwany);
                if (zapisuje) {
                    EXPECT_FALSE(stanPlikow(env->dataDir()) == pliki);
                }
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(f.result(), 0);
                if (HasFailure()) break;  // the rest would only repeat it
            }
            if (!obraz.isEmpty()) zdjecie(f, obraz);
            return int(mrCancel);
        });
        EXPECT_FALSE(PokazRachunek(dom, sim));
        EXPECT_TRUE(s.wszystkie());
    }

    QWidget formularz;
    std::unique_ptr<tQmvRasControl> rasControl;  // the watcher the windows ask for phone numbers
};

TEST_F(OknaKosztomierzaTest, LinkParametersOnBothPages) {
    dodajTaryfe(QStringLiteral("Zwykła"));
    TTaryfaInternetowa* p = pakietowa();
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("Pakietowa"));
    dom->SetRyczaltStd(true);
    dom->SetDzienRozliczenia(5);
    Scenariusz s;
    // Opened on the dialing page, OK keeps the package: the box is hidden only by the page.
    s.potem([&](QDialog& d) {
        auto& f = jako<TeParametryLacza>(d);
        EXPECT_EQ(f.pc->currentWidget(), f.tsLaczenie);
        EXPECT_EQ(f.lbTelefon->text(), QStringLiteral("0202122"));
        EXPECT_EQ(f.lbUser->text(), QStringLiteral("jan"));
        EXPECT_EQ(f.lbHaslo->text(), QStringLiteral("********"));
        EXPECT_TRUE(f.bUstawNazweHaslo->isEnabled());
        EXPECT_TRUE(f.lbUwagaOHasle->isHidden());
        EXPECT_EQ(f.cbTaryfy->currentIndex(), 1);
        zdjecie(f, QStringLiteral("link-parameters-dialing.png"));
        f.bkOK->click();
        return f.result();
    });
    EXPECT_TRUE(PokazParametryLacza(dom, 1, sim));
    EXPECT_TRUE(dom->RyczaltStd());

    s.potem([&](QDialog& d) {
        auto& f = jako<TeParametryLacza>(d);
        EXPECT_EQ(f.pc->currentWidget(), f.tsTaryfy);
        EXPECT_EQ(f.lbNazwa->text(), QStringLiteral("Dom"));
        EXPECT_TRUE(f.cbRyczaltPodstawowy->isVisible());
        EXPECT_TRUE(f.cbRyczaltPodstawowy->isChecked());
        EXPECT_FALSE(f.cbRyczaltSpecjalny->isVisible());
        EXPECT_EQ(f.lbOpisRyczaltuPodstawowego->text(), QStringLiteral("39,00 zł za 600 min."));
        EXPECT_EQ(f.ceDzienRozliczenia->text(), QStringLiteral("5"));
        zdjecie(f, QStringLiteral("link-parameters-tariff.png"));
        // Another tariff: its description and boxes at once.
        f.cbTaryfy->setCurrentIndex(0);
        EXPECT_FALSE(f.cbRyczaltPodstawowy->isVisible());
        EXPECT_TRUE(f.lbOpisTaryfy->Text().contains(QStringLiteral("<b>Zwykła</b>")));
        // No tariff: told, the window stays.
        f.cbTaryfy->setCurrentIndex(-1);
        EXPECT_EQ(f.lbOpisTaryfy->Text(), kBezTaryfyWybierz);
        f.bkOK->click();
        EXPECT_TRUE(warnings.lastText().contains(kMusiszUstawicTaryfe));
        EXPECT_TRUE(f.isVisible());
        f.cbTaryfy->setCurrentIndex(0);
        f.bkOK->click();
        return f.result();
    });
    EXPECT_TRUE(PokazParametryLacza(dom, 7, sim));
    EXPECT_EQ(dom->Taryfa(), QStringLiteral("Zwykła"));
    EXPECT_FALSE(dom->RyczaltStd());
    EXPECT_FALSE(PokazParametryLacza(nullptr, 0, sim));
    EXPECT_TRUE(s.wszystkie());
    (void)p;
}

TEST_F(OknaKosztomierzaTest, UserNameAndPasswordThroughTheInputBox) {
    TDialupItem* praca = dodajItem(QStringLiteral("Praca"), QString());
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeParametryLacza>(d);
        EXPECT_EQ(f.lbHaslo->text(), kHasloNieUstawione);
        f.bUstawNazweHaslo->click();
        EXPECT_EQ(f.lbHaslo->text(), QStringLiteral("********"));
        EXPECT_EQ(f.lbUser->text(), QStringLiteral("anna"));
        f.bAnuluj->click();
        return f.result();
    });
    s.potem([&](QDialog& d) {
        auto& f = jako<TeQmvInputBox>(d);
        EXPECT_EQ(f.eInput1->text(), QStringLiteral("anna"));
        // The password box starts empty and hides what is typed.
        EXPECT_EQ(f.eInput2->text(), QString());
        EXPECT_EQ(f.eInput2->echoMode(), QLineEdit::Password);
        wpisz(f.eInput2, QStringLiteral("hasło"));
        f.qmvColorButton1->click();
        return f.result();
    });
    EXPECT_FALSE(PokazParametryLacza(praca, 1, sim));
    EXPECT_EQ(warnings.lastText(), kParametryUstawione);
    EXPECT_TRUE(sim->calls.contains(QStringLiteral("setPassword(Praca)")));
    EXPECT_TRUE(s.wszystkie());
}

// A system that keeps the user names and passwords where the program may not write.
class RasBezHasel : public ras::SimulatedRas {
public:
    bool canSetDialParams() const override { return false; }
};

// A system with no program to change entries: the button is off and the page names the file.
class RasBezEdytora : public ras::SimulatedRas {
public:
    bool canEditEntries() const override { return false; }
    QString entryFile(const QString& entry) const override { return QStringLiteral("/etc/ppp/peers/") + entry; }
};

TEST_F(OknaKosztomierzaTest, WithoutAnEntryEditorTheChangeButtonIsOffAndThePeerFileNamed) {
    auto bez = std::make_shared<RasBezEdytora>();
    ASSERT_TRUE(bez->parseScript(QStringLiteral("entry Dom phone=0202122 user=jan password=yes\n")));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QString());
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeParametryLacza>(d);
        EXPECT_FALSE(f.bUstawNrTelefonu->isEnabled());
        EXPECT_TRUE(f.lbUwagaOWpisie->isVisible());
        EXPECT_TRUE(f.lbUwagaOWpisie->text().contains(QStringLiteral("/etc/ppp/peers/Dom"))) << f.lbUwagaOWpisie->text().toStdString();
        EXPECT_EQ(f.bUstawNrTelefonu->toolTip(), f.lbUwagaOWpisie->text());
        zdjecie(f, QStringLiteral("link-parameters-no-editor.png"));
        return int(mrCancel);
    });
    EXPECT_FALSE(PokazParametryLacza(dom, 1, bez));
    EXPECT_TRUE(s.wszystkie());
}

TEST_F(OknaKosztomierzaTest, PasswordKeptByTheSystemIsSaidSo) {
    auto bez = std::make_shared<RasBezHasel>();
    ASSERT_TRUE(bez->parseScript(QStringLiteral("entry Dom phone=0202122 user=jan password=yes\n")));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QString());
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeParametryLacza>(d);
        EXPECT_TRUE(f.lbUwagaOHasle->isVisible());
        EXPECT_EQ(f.lbUwagaOHasle->Text(), kHasloTylkoAdministrator);
        EXPECT_FALSE(f.bUstawNazweHaslo->isEnabled());
        EXPECT_EQ(f.lbHaslo->text(), QStringLiteral("********"));
        zdjecie(f, QStringLiteral("link-parameters-system-secrets.png"));
        return int(mrCancel);
    });
    EXPECT_FALSE(PokazParametryLacza(dom, 1, bez));
    EXPECT_TRUE(s.wszystkie());
}

// Esc on the open list of tariffs closes the list alone, the tariff chosen before kept; the
// next Esc is the window's Anuluj.
TEST_F(OknaKosztomierzaTest, EscOnTheOpenTariffListClosesTheListAlone) {
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    dodajTaryfe(QStringLiteral("Netia nocna"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("Netia nocna"));
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeParametryLacza>(d);
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        const int wybrana = f.cbTaryfy->currentIndex();
        f.cbTaryfy->setFocus(Qt::TabFocusReason);
        f.cbTaryfy->showPopup();
        QWidget* lista = QApplication::activePopupWidget();
        EXPECT_NE(lista, nullptr);
        if (!lista) return int(mrCancel);
        // The key as the system brings it: to the focused window, shortcuts asked first.
        QTest::keyClick(lista->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(lista->isVisible());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        EXPECT_EQ(f.cbTaryfy->currentIndex(), wybrana);
        EXPECT_EQ(warnings.count(), 0);
        zdjecie(f, QStringLiteral("link-parameters-list-closed.png"));
        // The window active again, as the desktop makes it once the list is gone.
        f.windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == f.windowHandle(); }));
        QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(f.result(), int(mrCancel));
        return f.result();
    });
    EXPECT_FALSE(PokazParametryLacza(dom, 0, sim));
    EXPECT_TRUE(s.wszystkie());
    EXPECT_EQ(dom->Taryfa(), QStringLiteral("Netia nocna"));
}

TEST_F(OknaKosztomierzaTest, PhoneBillShowsAndAppliesByHand) {
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetTenRachKoszt(125000);
    dom->SetTenRachCzas(1 + EncodeTime(2, 3, 4, 0));
    dom->SetTenRachImpulsow(41);
    dom->SetTenRachPolaczen(6);
    dom->SetStaryRachKoszt(980000);
    dom->SetDzienRozliczenia(1);
    dom->SetRyczaltUlg(true);
    dom->SetRyczaltUlgCzas(EncodeTime(5, 0, 0, 0));
    dom->SetZRyczaltuUlgZostalo(EncodeTime(3, 30, 0, 0));
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRachunek>(d);
        EXPECT_EQ(f.lbNazwa->text(), QStringLiteral("Dom"));
        EXPECT_EQ(f.lbTelefon->text(), QStringLiteral("0202122"));
        EXPECT_EQ(f.lbUser->text(), QStringLiteral("jan"));
        EXPECT_EQ(f.ceTenRachKoszt->text(), QStringLiteral("12,50 zł"));
        EXPECT_EQ(f.ceTenRachCZas->text(), QStringLiteral("26:03:04"));
        EXPECT_EQ(f.ceZRyczaltuUlgZostalo->text(), QStringLiteral("3:30:00"));
        EXPECT_TRUE(f.pRyczaltSpecjalny->isVisible());
        EXPECT_FALSE(f.pRyczaltStandardowy->isVisible());
        EXPECT_TRUE(f.lbTaryfa->Text().contains(QStringLiteral("tp sa Internet")));
        EXPECT_FALSE(f.lbPrognoza->text().isEmpty());
        zdjecie(f, QStringLiteral("phone-bill.png"));
        f.ceTenRachImpulsow->SetAsInteger(50);
        warnings.answerNo();
        f.bZastosuj->click();
        EXPECT_EQ(dom->TenRachImpulsow(), 41);
        warnings.answerYes();
        f.bZastosuj->click();
        EXPECT_EQ(dom->TenRachImpulsow(), 50);
        EXPECT_TRUE(f.isVisible());  // apply keeps the window open
        f.bAnuluj->click();
        return f.result();
    });
    EXPECT_FALSE(PokazRachunek(dom, sim));
    EXPECT_EQ(dom->TenRachCzas(), 1 + EncodeTime(2, 3, 4, 0));
    EXPECT_EQ(dom->StaryRachKoszt(), 980000);
    EXPECT_FALSE(PokazRachunek(nullptr, sim));
}

// Every edit of the cost meter's windows that can refuse a typed value names its field in the
// refusal, each field by a name of its own.
TEST_F(OknaKosztomierzaTest, EveryTypedValueOfTheWindowsNamesItsField) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    TeParametryLacza parametry(dom, sim);
    TeRachunek rachunek(dom, sim);
    TeEdycjaTaryfyInternetowej edytor;
    edytor.Taryfa = t;
    TeTaryfyInternetowe taryfy;
    for (QDialog* okno : std::initializer_list<QDialog*>{&parametry, &rachunek, &edytor, &taryfy}) {
        SCOPED_TRACE(okno->objectName().toStdString());
        QSet<QString> nazwy;
        int edycji = 0;
        for (TCurrencyEdit* e : okno->findChildren<TCurrencyEdit*>()) {
            if (e->isReadOnly()) continue;
            ++edycji;
            EXPECT_FALSE(e->FieldName().isEmpty()) << e->objectName().toStdString();
            EXPECT_FALSE(nazwy.contains(e->FieldName())) << e->FieldName().toStdString();
            nazwy.insert(e->FieldName());
        }
        EXPECT_GT(edycji, 0);
    }
}

// Every number, time and money edit of the windows keeps "-3" and letters on view while they
// are typed; then takes the number or refuses it once, naming its field, the value kept.
TEST_F(OknaKosztomierzaTest, NoKeyTypedInANumberIsDroppedSilently) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    TeParametryLacza parametry(dom, sim);
    EXPECT_EQ(SprawdzKlawiszeLiczbOkna(parametry, warnings), 1);
    TeRachunek rachunek(dom, sim);
    // The bill's figures as the item's slots keep them.
    const auto przezRachunek = [&] {
        TFormularzRachunku f = rachunek.Formularz();
        for (int64_t* czas : {&f.TenRachCzas, &f.StaryRachCzas, &f.ZRyczaltuStdZostalo, &f.RyczaltStdCzas,
                              &f.ZRyczaltuUlgZostalo, &f.RyczaltUlgCzas})
            *czas = CzasNaSpakowany(SpakowanyNaCzas(*czas));
        rachunek.UstawFormularz(f);
    };
    EXPECT_GE(SprawdzKlawiszeLiczbOkna(rachunek, warnings, {}, przezRachunek), 5);
    TeEdycjaTaryfyInternetowej edytor;
    edytor.Taryfa = t;
    edytor.show();
    for (TqmvHtmlCheckBox* strefa : edytor.cbStrefa)
        if (strefa && !strefa->isChecked()) strefa->click();  // every zone's edits open
    // The editor's figures as a tariff keeps them.
    const auto przezTaryfe = [&] {
        TTaryfaInternetowa kopia;
        ZapiszFormularzTaryfy(edytor.Formularz(), kopia);
        edytor.UstawFormularz(FormularzTaryfy(kopia));
    };
    EXPECT_GE(SprawdzKlawiszeLiczbOkna(edytor, warnings, {}, przezTaryfe), 20);
    TeTaryfyInternetowe taryfy;
    EXPECT_GE(SprawdzKlawiszeLiczbOkna(taryfy, warnings), 1);
}

// A billing day no month has (0, as a new entry holds it) shows as the first, the day the
// forecast counts with; a day out of 1 to 31 is never written, nor the files touched.
TEST_F(OknaKosztomierzaTest, PhoneBillNeverShowsNorWritesADayOutOfTheMonth) {
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetDzienRozliczenia(0);
    ZapiszWszystko();
    const auto pliki = stanPlikow(env->dataDir());
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRachunek>(d);
        EXPECT_EQ(f.ceDzienRozliczenia->text(), QStringLiteral("1"));
        EXPECT_EQ(f.ceDzienRozliczenia->Refusal(f.ceDzienRozliczenia->Value()), QString());
        // A day out of the range that reaches "Zastosuj" all the same is refused there.
        for (int dzien : {0, 32, -1}) {
            warnings.clear();
            f.Model().Formularz.DzienRozliczenia = dzien;
            EXPECT_FALSE(f.Model().Zastosuj()) << dzien;
            EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral(
                                            "!W polu „Nowy rachunek zaczyna się dnia” wpisz wartość od 1 do 31.")});
            EXPECT_EQ(dom->DzienRozliczenia(), 0);
            EXPECT_TRUE(stanPlikow(env->dataDir()) == pliki);
        }
        // What the window shows is what "Zastosuj" writes.
        warnings.clear();
        warnings.answerYes();
        f.bZastosuj->click();
        EXPECT_EQ(warnings.texts(), QStringList{PytanieOZastosowanieRachunku()});
        EXPECT_EQ(dom->DzienRozliczenia(), 1);
        EXPECT_EQ(f.ceDzienRozliczenia->text(), QStringLiteral("1"));
        return int(mrCancel);
    });
    EXPECT_FALSE(PokazRachunek(dom, sim));
    EXPECT_TRUE(s.wszystkie());
}

TEST_F(OknaKosztomierzaTest, PhoneBillRefusesValuesBelowZeroAndTimesThatAreNone) {
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetTenRachKoszt(125000);
    dom->SetTenRachCzas(EncodeTime(0, 25, 0, 0));
    dom->SetTenRachImpulsow(41);
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRachunek>(d);
        // Typed by hand and applied without leaving the edit: each is told and put back.
        const struct {
            TCurrencyEdit* e;
            const char* wpisane;
            const char* widac;
            const char* pole;
        } tabela[] = {{f.ceTenRachKoszt, "-5", "12,50 zł", "ten rachunek – koszt"},
                      {f.ceTenRachImpulsow, "-3", "41", "ten rachunek – impulsów"},
                      {f.ceTenRachCZas, "2599", "0:25:00", "ten rachunek – czas (godz:min:sek)"},
                      {f.ceStaryRachPolaczen, "-1", "0", "poprzedni – połączeń"}};
        for (const auto& c : tabela) {
            warnings.clear();
            c.e->clear();
            wpisz(c.e, QString::fromLatin1(c.wpisane));
            f.bZastosujClick();
            EXPECT_EQ(warnings.count(), 1) << c.wpisane;
            EXPECT_TRUE(warnings.lastText().startsWith(QStringLiteral("!W polu „") + QString::fromUtf8(c.pole) +
                                                       QStringLiteral("” wpisz")))
                << warnings.lastText().toStdString();
            EXPECT_EQ(c.e->text(), QString::fromUtf8(c.widac)) << c.wpisane;
        }
        EXPECT_EQ(dom->TenRachKoszt(), 125000);
        EXPECT_EQ(dom->TenRachImpulsow(), 41);
        EXPECT_EQ(dom->TenRachCzas(), EncodeTime(0, 25, 0, 0));
        // The model itself refuses them too, naming the field.
        warnings.clear();
        f.Model().Formularz.TenRachImpulsow = -3;
        EXPECT_FALSE(f.Model().Zastosuj());
        EXPECT_EQ(warnings.lastText(), QStringLiteral("!Pole \"impulsy tego rachunku\" nie może być ujemne."));
        f.Model().Formularz = FormularzRachunku(*dom);
        f.Model().Formularz.StaryRachCzas = 2599;
        EXPECT_FALSE(f.Model().Zastosuj());
        EXPECT_EQ(warnings.lastText(),
                  QStringLiteral("!Pole \"czas poprzedniego rachunku\" nie jest czasem: minuty i sekundy muszą być od 0 do 59."));
        EXPECT_EQ(warnings.count(), 2);  // no question: nothing was to be applied
        return int(mrCancel);
    });
    EXPECT_FALSE(PokazRachunek(dom, sim));
    EXPECT_TRUE(s.wszystkie());
    EXPECT_EQ(dom->TenRachImpulsow(), 41);
    EXPECT_EQ(dom->StaryRachCzas(), 0);
}

// A value refused as the focus leaves its edit for "Zastosuj" stops the apply before the
// question, whether the click comes at once or while the refusal is open (the shortcut's
// delayed click): one message, nothing written. Mended, the question's "Tak" writes it.
TEST_F(OknaKosztomierzaTest, PhoneBillRefusedValueThenApplyAsksNothing) {
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetTenRachImpulsow(41);
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRachunek>(d);
        TCurrencyEdit* e = f.ceTenRachImpulsow;
        auto skupienie = [](QWidget* w, QEvent::Type t) {
            QFocusEvent z(t, Qt::MouseFocusReason);
            QApplication::sendEvent(w, &z);
        };
        auto wpiszIWyjdz = [&](const QString& tekst) {
            skupienie(e, QEvent::FocusIn);
            e->clear();
            wpisz(e, tekst);
            skupienie(e, QEvent::FocusOut);  // the click on the button takes the focus
        };
        for (const bool podczasOdmowy : {false, true}) {
            SCOPED_TRACE(podczasOdmowy);
            warnings.clear();
            warnings.mostOpen = 0;
            bool klikniete = false;
            warnings.whileOpen = [&](const WarningRequest&) {
                if (podczasOdmowy && !std::exchange(klikniete, true)) f.bZastosuj->click();
            };
            wpiszIWyjdz(QStringLiteral("-3"));
            if (!podczasOdmowy) f.bZastosuj->click();
            QCoreApplication::processEvents();
            EXPECT_EQ(warnings.texts(),
                      QStringList{QStringLiteral("!W polu „ten rachunek – impulsów” wpisz wartość od 0 do "
                                                  "2\u00A0147\u00A0483\u00A0647.")});
            EXPECT_EQ(warnings.mostOpen, 1);
            EXPECT_EQ(dom->TenRachImpulsow(), 41);
            EXPECT_EQ(e->AsInteger(), 41);
        }
        warnings.whileOpen = nullptr;
        warnings.clear();
        wpiszIWyjdz(QStringLiteral("50"));
        warnings.answerYes();
        f.bZastosuj->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(warnings.texts(), QStringList{PytanieOZastosowanieRachunku()});
        EXPECT_EQ(dom->TenRachImpulsow(), 50);
        return int(mrCancel);
    });
    EXPECT_FALSE(PokazRachunek(dom, sim));
    EXPECT_TRUE(s.wszystkie());
    EXPECT_EQ(dom->TenRachImpulsow(), 50);
}

// Each window whose edit refuses a value, with the value typed and the click on its OK or
// "Zastosuj" coming before the edit is left (Enter, a shortcut), with the mouse (the press
// leaves the edit) and while the refusal is open: one message, the window stays open, the
// item and the files as they were.
TEST_F(OknaKosztomierzaTest, RefusedValueKeepsEachWindowOpenWhicheverComesFirst) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetDzienRozliczenia(5);
    ZapiszWszystko();
    const auto pliki = stanPlikow(env->dataDir());
    ASSERT_TRUE(pliki.contains(QStringLiteral("Połączenia Dial-Up.dat"))) << pliki.keys().join(u' ').toStdString();
    const QString zlyDzien = QStringLiteral("!W polu „Nowy rachunek zaczyna się dnia” wpisz wartość od 1 do 31.");
    const QString zlaGodzina = QStringLiteral("!W polu „Od poniedziałku do piątku, dzień – między” wpisz godzinę od "
                                              "00:00 do 23:59 jako liczbę, na przykład 830 dla 8:30.");
    const struct {
        const char* nazwa;
        std::function<bool()> pokaz;
        std::function<std::pair<TCurrencyEdit*, TqmvColorButton*>(QDialog&)> poleIPrzycisk;
        QString tekst, odmowa;
        std::function<int64_t()> zapisane;
    } okna[] = {
        {"link-parameters", [&] { return PokazParametryLacza(dom, 0, sim); },
         [](QDialog& d) {
             auto& f = jako<TeParametryLacza>(d);
             return std::pair{f.ceDzienRozliczenia, f.bkOK};
         },
         QStringLiteral("45"), zlyDzien, [&] { return int64_t(dom->DzienRozliczenia()); }},
        {"phone-bill", [&] { return PokazRachunek(dom, sim); },
         [](QDialog& d) {
             auto& f = jako<TeRachunek>(d);
             return std::pair{f.ceDzienRozliczenia, f.bZastosuj};
         },
         QStringLiteral("45"), zlyDzien, [&] { return int64_t(dom->DzienRozliczenia()); }},
        {"tariff-editor", [&] { return EdytujTaryfe(t); },
         [](QDialog& d) {
             auto& f = jako<TeEdycjaTaryfyInternetowej>(d);
             return std::pair{f.ceOd[PonPtDzien], f.bOK};
         },
         QStringLiteral("2575"), zlaGodzina, [&] { return t->Od(PonPtDzien); }},
    };
    for (const auto& o : okna) {
        SCOPED_TRACE(o.nazwa);
        const int64_t przed = o.zapisane();
        Scenariusz s;
        s.potem([&](QDialog& d) {
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            auto [pole, przycisk] = o.poleIPrzycisk(d);
            const QString pokazane = pole->text();
            for (Kolejnosc k : WszystkieKolejnosci) {
                if (k == Kolejnosc::Enter && !przycisk->isDefault()) continue;
                SCOPED_TRACE(NazwaKolejnosci(k));
                EXPECT_TRUE(WpiszIKliknij(pole, o.tekst, przycisk, k, warnings));
                EXPECT_EQ(warnings.texts(), QStringList{o.odmowa});
                EXPECT_EQ(warnings.mostOpen, 1);
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(d.result(), 0);
                EXPECT_TRUE(pole->hasFocus());
                EXPECT_EQ(o.zapisane(), przed);
            }
            przycisk->setFocus();
            EXPECT_EQ(pole->text(), pokazane);
            zdjecie(d, QString::fromLatin1(o.nazwa) + QStringLiteral("-refused.png"));
            return int(mrCancel);
        });
        EXPECT_FALSE(o.pokaz());
        EXPECT_TRUE(s.wszystkie());
        EXPECT_EQ(o.zapisane(), przed);
    }
    EXPECT_EQ(stanPlikow(env->dataDir()), pliki);
}

// A refusal of the bill names its field as the window labels it, and the range it takes.
QString OdmowaPolaRachunku(const char* pole, const char* powod) {
    return QStringLiteral("!W polu „%1” %2").arg(QString::fromUtf8(pole), QString::fromUtf8(powod));
}
const char* const kKwotaRachunku = "wpisz wartość od 0 do 999\u00A0999\u00A0999,99.";
const char* const kLiczbaRachunku = "wpisz wartość od 0 do 2\u00A0147\u00A0483\u00A0647.";
const char* const kCzasRachunku = "wpisz czas od 0:00:00 do 99999:59:59 jako godziny, minuty i sekundy (minuty i "
                                  "sekundy od 0 do 59), na przykład 13005 dla 1:30:05.";

// Enter in any edit of the bill is its "Zastosuj": a value the edit refuses is told once, the
// window stays and nothing is written; a good one is asked about and, with "Tak", written and
// saved, the window still open.
TEST_F(OknaKosztomierzaTest, PhoneBillEnterInEachEditTellsTheRefusalOrApplies) {
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetDzienRozliczenia(5);
    dom->SetTenRachImpulsow(41);
    dom->SetRyczaltStd(true);
    dom->SetRyczaltUlg(true);
    ZapiszWszystko();
    const auto w = OdmowaPolaRachunku;
    const char* kwota = kKwotaRachunku;
    const char* liczba = kLiczbaRachunku;
    const char* zlyCzas = kCzasRachunku;
    using F = TFormularzRachunku;
    const std::vector<PoleRachunku> pola = {
        {&TeRachunek::ceDzienRozliczenia, "45", w("Nowy rachunek zaczyna się dnia", "wpisz wartość od 1 do 31."), "12",
         [](F& f) { f.DzienRozliczenia = 12; }},
        {&TeRachunek::ceTenRachKoszt, "-5", w("ten rachunek – koszt", kwota), "7,5",
         [](F& f) { f.TenRachKoszt = 75000; }},
        {&TeRachunek::ceTenRachCZas, "2599", w("ten rachunek – czas (godz:min:sek)", zlyCzas), "13005",
         [](F& f) { f.TenRachCzas = 13005; }},
        {&TeRachunek::ceTenRachImpulsow, "-3", w("ten rachunek – impulsów", liczba), "50",
         [](F& f) { f.TenRachImpulsow = 50; }},
        {&TeRachunek::ceTenRachPolaczen, "-1", w("ten rachunek – połączeń", liczba), "6",
         [](F& f) { f.TenRachPolaczen = 6; }},
        {&TeRachunek::ceStaryRachKoszt, "-0,01", w("poprzedni – koszt", kwota), "98,1",
         [](F& f) { f.StaryRachKoszt = 981000; }},
        {&TeRachunek::ceStaryRachCZas, "160", w("poprzedni – czas (godz:min:sek)", zlyCzas), "250000",
         [](F& f) { f.StaryRachCzas = 250000; }},
        {&TeRachunek::ceStaryRachImpulsow, "-2", w("poprzedni – impulsów", liczba), "7",
         [](F& f) { f.StaryRachImpulsow = 7; }},
        {&TeRachunek::ceStaryRachPolaczen, "-4", w("poprzedni – połączeń", liczba), "3",
         [](F& f) { f.StaryRachPolaczen = 3; }},
        {&TeRachunek::ceZRyczaltuStdZostalo, "99", w("Ryczałt podstawowy", zlyCzas), "23000",
         [](F& f) { f.ZRyczaltuStdZostalo = 23000; }},
        {&TeRachunek::ceRyczaltStdCzas, "6000", w("Ryczałt podstawowy – zostało z", zlyCzas), "100000",
         [](F& f) { f.RyczaltStdCzas = 100000; }},
        {&TeRachunek::ceZRyczaltuUlgZostalo, "1060", w("Ryczałt specjalny", zlyCzas), "4500",
         [](F& f) { f.ZRyczaltuUlgZostalo = 4500; }},
        {&TeRachunek::ceRyczaltUlgCzas, "-1", w("Ryczałt specjalny – zostało z", zlyCzas), "20000",
         [](F& f) { f.RyczaltUlgCzas = 20000; }},
    };
    SprawdzPolaRachunku(dom, pola, true, QStringLiteral("phone-bill-enter.png"));
}

// Each figure of the bill takes no number its slot cannot hold: a larger one is refused with
// the range of the field, the item as it was; the largest one is written exactly.
TEST_F(OknaKosztomierzaTest, PhoneBillStoresNoNumberAsAnother) {
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetDzienRozliczenia(5);
    dom->SetTenRachImpulsow(41);
    dom->SetRyczaltStd(true);
    ZapiszWszystko();
    const auto w = OdmowaPolaRachunku;
    const char* dzien = "wpisz wartość od 1 do 31.";
    const char* kwota = kKwotaRachunku;
    const char* liczba = kLiczbaRachunku;
    const char* czas = kCzasRachunku;
    using F = TFormularzRachunku;
    const std::vector<PoleRachunku> pola = {
        {&TeRachunek::ceDzienRozliczenia, "-3", w("Nowy rachunek zaczyna się dnia", dzien), "31",
         [](F& f) { f.DzienRozliczenia = 31; }},
        {&TeRachunek::ceDzienRozliczenia, "0", w("Nowy rachunek zaczyna się dnia", dzien), "1",
         [](F& f) { f.DzienRozliczenia = 1; }},
        {&TeRachunek::ceTenRachImpulsow, "9999999999", w("ten rachunek – impulsów", liczba), "2147483647",
         [](F& f) { f.TenRachImpulsow = 2147483647; }},
        {&TeRachunek::ceTenRachPolaczen, "4294967297", w("ten rachunek – połączeń", liczba), "2147483647",
         [](F& f) { f.TenRachPolaczen = 2147483647; }},
        {&TeRachunek::ceStaryRachImpulsow, "2147483648", w("poprzedni – impulsów", liczba), "2147483647",
         [](F& f) { f.StaryRachImpulsow = 2147483647; }},
        {&TeRachunek::ceStaryRachPolaczen, "99999999999999999999", w("poprzedni – połączeń", liczba), "0",
         [](F& f) { f.StaryRachPolaczen = 0; }},
        {&TeRachunek::ceTenRachKoszt, "999999999999999", w("ten rachunek – koszt", kwota), "999999999,99",
         [](F& f) { f.TenRachKoszt = int64_t(99999999999) * 100; }},
        {&TeRachunek::ceStaryRachKoszt, "1000000000", w("poprzedni – koszt", kwota), "0,01",
         [](F& f) { f.StaryRachKoszt = 100; }},
        {&TeRachunek::ceTenRachCZas, "9999995959", w("ten rachunek – czas (godz:min:sek)", czas), "999995959",
         [](F& f) { f.TenRachCzas = 999995959; }},
        {&TeRachunek::ceStaryRachCZas, "1000000000", w("poprzedni – czas (godz:min:sek)", czas), "125959",
         [](F& f) { f.StaryRachCzas = 125959; }},
        {&TeRachunek::ceRyczaltStdCzas, "99999999999999999999", w("Ryczałt podstawowy – zostało z", czas), "100000",
         [](F& f) { f.RyczaltStdCzas = 100000; }},
    };
    SprawdzPolaRachunku(dom, pola, false);
}

// "Anuluj" with a value the edit refuses still typed closes the bill at the first click, by
// the mouse (whose press comes before the release, with the events between), by Esc or by its
// shortcut; reached by Tab, Enter there closes it too (not the apply of the default button).
// Nothing is told, nothing written, the files and the settings store as they were.
TEST_F(OknaKosztomierzaTest, PhoneBillCancelClosesAtOnceWhateverIsTyped) {
    dodajTaryfe(QStringLiteral("tp sa Internet"));
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("tp sa Internet"));
    dom->SetDzienRozliczenia(5);
    dom->SetTenRachImpulsow(41);
    dom->SetRyczaltStd(true);
    ZapiszWszystko();
    const auto magazyn = [&] {
        return QStringList{QString::fromLatin1(readFile(env->registryFile()).toHex()),
                           QString::fromLatin1(readFile(env->registryFile() + QStringLiteral("-wal")).toHex())};
    };
    const auto pliki = stanPlikow(env->dataDir());
    const QStringList ustawienia = magazyn();
    const TFormularzRachunku przed = FormularzRachunku(*dom);
    const struct {
        const char* jak;
        TCurrencyEdit* TeRachunek::*pole;
        const char* tekst;
        std::function<void(TeRachunek&)> anuluj;
    } sposoby[] = {
        {"mysz, impulsy", &TeRachunek::ceTenRachImpulsow, "-3",
         [](TeRachunek& f) {
             QTest::mousePress(f.bAnuluj, Qt::LeftButton);
             QApplication::processEvents();
             QTest::mouseRelease(f.bAnuluj, Qt::LeftButton);
         }},
        {"mysz, dzień", &TeRachunek::ceDzienRozliczenia, "45",
         [](TeRachunek& f) {
             QTest::mousePress(f.bAnuluj, Qt::LeftButton);
             QApplication::processEvents();
             QTest::mouseRelease(f.bAnuluj, Qt::LeftButton);
         }},
        {"Esc", &TeRachunek::ceZRyczaltuStdZostalo, "99",
         [](TeRachunek& f) { QTest::keyClick(f.focusWidget(), Qt::Key_Escape); }},
        {"skrót", &TeRachunek::ceTenRachKoszt, "-5", [](TeRachunek& f) { f.bAnuluj->click(); }},
        // Nothing typed: Tab to the button, and Enter there.
        {"Tab, Enter", &TeRachunek::ceStaryRachPolaczen, "",
         [](TeRachunek& f) {
             f.bAnuluj->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.bAnuluj, Qt::Key_Return);
         }},
    };
    for (const auto& sp : sposoby) {
        SCOPED_TRACE(sp.jak);
        warnings.clear();
        Scenariusz s;
        s.potem([&](QDialog& d) {
            auto& f = jako<TeRachunek>(d);
            f.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            TCurrencyEdit* e = f.*sp.pole;
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            for (QChar c : QString::fromLatin1(sp.tekst)) QTest::keyClick(e, c.toLatin1());
            sp.anuluj(f);
            QApplication::processEvents();
            EXPECT_FALSE(f.isVisible());
            return f.result();
        });
        EXPECT_FALSE(PokazRachunek(dom, sim));
        EXPECT_TRUE(s.wszystkie());
        QApplication::processEvents();
        EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
        EXPECT_EQ(FormularzRachunku(*dom), przed);
    }
    EXPECT_TRUE(stanPlikow(env->dataDir()) == pliki);
    EXPECT_TRUE(magazyn() == ustawienia);
}

// "Anuluj" of each window with a typed-value edit closes it at the first click of the mouse
// (its press, the events between, its release) whatever is typed; reached by Tab, Enter on it
// closes it too (not the OK of the default button, with an allowed value typed). Nothing is
// told, nothing written: the entry, the tariff, the files and the settings store as they were.
// The tariff list closes by "Zamknij" the same way.
TEST_F(OknaKosztomierzaTest, AnulujClosesEachWindowAtTheFirstClickWhateverIsTyped) {
    TTaryfaInternetowa* t = pakietowa();
    TDialupItem* dom = dodajItem(QStringLiteral("Dom"), QStringLiteral("Pakietowa"));
    dom->SetDzienRozliczenia(5);
    dom->SetTenRachImpulsow(41);
    ZapiszWszystko();
    const auto magazyn = [&] {
        return QStringList{QString::fromLatin1(readFile(env->registryFile()).toHex()),
                           QString::fromLatin1(readFile(env->registryFile() + QStringLiteral("-wal")).toHex())};
    };
    const auto bajtyTaryfy = [t] {
        tQmvStream s;
        t->Store(s);
        return s.Bytes();
    };
    const auto pliki = stanPlikow(env->dataDir());
    const QStringList ustawienia = magazyn();
    const QByteArray taryfa = bajtyTaryfy();
    const TFormularzRachunku rachunek = FormularzRachunku(*dom);
    using Pole = std::pair<QWidget*, TqmvColorButton*>;
    const struct {
        const char* nazwa;
        std::function<bool()> pokaz;
        std::function<Pole(QDialog&)> poleIPrzycisk;
        const char *zle, *dobre;
    } okna[] = {
        {"link-parameters", [&] { return PokazParametryLacza(dom, 0, sim); },
         [](QDialog& d) {
             auto& f = jako<TeParametryLacza>(d);
             return Pole{f.ceDzienRozliczenia, f.bAnuluj};
         },
         "45", "12"},
        {"tariff-editor, hour", [&] { return EdytujTaryfe(t); },
         [](QDialog& d) {
             auto& f = jako<TeEdycjaTaryfyInternetowej>(d);
             return Pole{f.ceOd[PonPtDzien], f.bAnuluj};
         },
         "2575", "700"},
        {"tariff-editor, price", [&] { return EdytujTaryfe(t); },
         [](QDialog& d) {
             auto& f = jako<TeEdycjaTaryfyInternetowej>(d);
             return Pole{f.ceCena[PonPtWieczor], f.bAnuluj};
         },
         "-5", "7"},
        {"phone-bill", [&] { return PokazRachunek(dom, sim); },
         [](QDialog& d) {
             auto& f = jako<TeRachunek>(d);
             return Pole{f.ceTenRachImpulsow, f.bAnuluj};
         },
         "-3", "50"},
        {"tariff-list", [&] {
             PokazTaryfy(nullptr);
             return false;
         },
         [](QDialog& d) {
             auto& f = jako<TeTaryfyInternetowe>(d);
             return Pole{f.ceGodzina, f.bZamknij};
         },
         "2599", "900"},
    };
    for (const auto& o : okna) {
        for (const bool mysz : {true, false}) {
            SCOPED_TRACE(std::string(o.nazwa) + (mysz ? ", mysz" : ", Tab i Enter"));
            warnings.clear();
            Scenariusz s;
            s.potem([&](QDialog& d) {
                d.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                auto [pole, anuluj] = o.poleIPrzycisk(d);
                pole->setFocus(Qt::TabFocusReason);
                QMetaObject::invokeMethod(pole, "selectAll");
                for (QChar c : QString::fromLatin1(mysz ? o.zle : o.dobre)) QTest::keyClick(pole, c.toLatin1());
                if (mysz) {
                    QTest::mousePress(anuluj, Qt::LeftButton);
                    QApplication::processEvents();
                    QTest::mouseRelease(anuluj, Qt::LeftButton);
                } else {
                    anuluj->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(anuluj, Qt::Key_Return);
                }
                QApplication::processEvents();
                EXPECT_FALSE(d.isVisible());
                return d.result();
            });
            EXPECT_FALSE(o.pokaz());
            EXPECT_TRUE(s.wszystkie());
            QApplication::processEvents();
            EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
            EXPECT_EQ(dom->DzienRozliczenia(), 5);
            EXPECT_EQ(FormularzRachunku(*dom), rachunek);
            EXPECT_TRUE(bajtyTaryfy() == taryfa);
            // The tariff list saves the lists as it closes, whatever happened in it.
            if (QByteArray(o.nazwa) == "tariff-list") continue;
            EXPECT_TRUE(stanPlikow(env->dataDir()) == pliki);
            EXPECT_TRUE(magazyn() == ustawienia);
        }
    }
}

TEST_F(OknaKosztomierzaTest, ReportsWindowGroupsDeletesAndKeepsItsChoices) {
    raport(Chwila(2024, 3, 15, 8, 0), 12000);
    raport(Chwila(2024, 3, 14, 20, 0), 6000, QStringLiteral("Praca"));
    raport(Chwila(2024, 2, 20, 20, 0), 9000);
    raport(Chwila(2024, 3, 2, 9, 0), 3000);
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRaporty>(d);
        f.cbJakiOkres->setCurrentIndex(orRok);
        f.cbJakiRaport->setCurrentIndex(rrDzien);
        EXPECT_EQ(f.sgRap->model()->rowCount(), 5);
        EXPECT_EQ(f.sgRap->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Połączenie"));
        EXPECT_EQ(f.sgRap->model()->index(4, 3).data().toString(), QStringLiteral("3,00 zł"));
        EXPECT_EQ(f.sgRap->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignRight | Qt::AlignVCenter));
        EXPECT_TRUE(f.chRap->isVisible());
        EXPECT_EQ(f.chRap->NPoint(), 366);
        EXPECT_TRUE(f.Drukujraport1->isEnabled());
        EXPECT_TRUE(f.lbPodsumowanie->Text().contains(QStringLiteral("<b>4</b> połączenia")));
        zdjecie(f, QStringLiteral("reports-by-day.png"));

        f.cbKompresuj->setCurrentIndex(1);
        f.cbJakiRaport->setCurrentIndex(rrMiesiac);
        EXPECT_EQ(f.sgRap->model()->rowCount(), 3);
        EXPECT_EQ(f.sgRap->model()->index(0, 0).data().toString(), QStringLiteral("(marzec 2024)"));
        f.cbJakiWykres->setCurrentIndex(0);
        EXPECT_EQ(f.chRap->Kind(), ckLine);
        zdjecie(f, QStringLiteral("reports-by-month.png"));

        // Delete on a group asks about its reports ("Nie" keeps them); on a report it asks and
        // takes it out, and the totals row, the chart and the summary follow.
        f.UstawAktualnyWiersz(1);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        warnings.answerNo();
        QApplication::sendEvent(f.sgRap, &del);
        EXPECT_EQ(warnings.lastText(), QStringLiteral("Usunąć 3 raporty tej grupy z listy?"));
        EXPECT_TRUE(warnings.shown.back().destructive);
        EXPECT_EQ(ListaRaportow->Count(), 4);
        f.cbKompresuj->setCurrentIndex(0);
        f.cbJakiRaport->setCurrentIndex(rrPozycja);
        const auto* m = f.sgRap->model();
        EXPECT_EQ(m->index(m->rowCount() - 1, 3).data().toString(), QStringLiteral("3,00 zł"));
        EXPECT_EQ(f.chRap->GetValue(1, 365), 0.6);  // 14 March
        f.UstawAktualnyWiersz(2);
        warnings.answerYes();
        QApplication::sendEvent(f.sgRap, &del);
        EXPECT_EQ(warnings.lastText(), QStringLiteral("Usunąć ten raport z listy?"));
        EXPECT_EQ(ListaRaportow->Count(), 3);
        EXPECT_EQ(m->rowCount(), 4);
        EXPECT_EQ(f.AktualnyWiersz(), 1);
        EXPECT_EQ(m->index(m->rowCount() - 1, 3).data().toString(), QStringLiteral("2,40 zł"));
        EXPECT_EQ(m->index(m->rowCount() - 1, 1).data().toString(), QStringLiteral("(3)"));
        EXPECT_EQ(f.chRap->GetValue(1, 365), 0.0);
        EXPECT_TRUE(f.lbPodsumowanie->Text().contains(QStringLiteral("<b>3</b> połączenia, w sumie <b>2,40 zł</b>")))
            << f.lbPodsumowanie->Text().toStdString();
        // The group of March goes whole.
        f.cbKompresuj->setCurrentIndex(1);
        f.cbJakiRaport->setCurrentIndex(rrMiesiac);
        f.UstawAktualnyWiersz(1);
        warnings.answerYes();
        QApplication::sendEvent(f.sgRap, &del);
        EXPECT_EQ(warnings.lastText(), QStringLiteral("Usunąć 2 raporty tej grupy z listy?"));
        EXPECT_EQ(ListaRaportow->Count(), 1);
        EXPECT_EQ(m->rowCount(), 2);
        EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("90 gr"));
        zdjecie(f, QStringLiteral("reports-after-delete.png"));
        f.cbKompresuj->setCurrentIndex(0);
        f.cbJakiRaport->setCurrentIndex(rrPozycja);
        f.reject();
        return f.result();
    });
    PokazRaporty();
    // The choices come back next time.
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRaporty>(d);
        EXPECT_EQ(f.cbJakiOkres->currentIndex(), int(orRok));
        EXPECT_EQ(f.cbJakiRaport->currentIndex(), int(rrPozycja));
        EXPECT_EQ(f.cbJakiWykres->currentIndex(), 0);
        return int(mrCancel);
    });
    PokazRaporty();
    EXPECT_TRUE(s.wszystkie());
}

// "Zmień okres rachunku…": a day that is none typed in its window ("-3", a letter, 32) stays
// in the edit until OK takes it; then it is refused once, naming the field, and the window
// stays open with the day it had, its prompt whole; nothing is written. A day of the month
// then is taken and written.
TEST_F(OknaKosztomierzaTest, TheBillPeriodWindowStaysOpenAfterARefusalWithItsPromptWhole) {
    ASSERT_EQ(Ustawienia()->PoczatekMiesiaca(), 1);
    const auto pliki = stanPlikow(env->dataDir());
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRaporty>(d);
        f.Zmieokresrachunku1->trigger();
        EXPECT_EQ(Ustawienia()->PoczatekMiesiaca(), 15);
        return int(mrCancel);
    });
    s.potem([&](QDialog& d) {
        auto& f = jako<TeQmvInputBox>(d);
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // The prompt fits its label, above the edit and inside the window.
        QLabel* l = f.lbPrompt1;
        const QRect potrzebny = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 1000),
                                                              Qt::TextWordWrap, l->text());
        EXPECT_LE(potrzebny.height(), l->height()) << l->text().toStdString();
        EXPECT_LE(potrzebny.width(), l->width());
        EXPECT_LE(l->geometry().bottom(), f.eInput1->geometry().top());
        EXPECT_LE(f.eInput1->geometry().bottom(), f.pBottom->geometry().top());
        EXPECT_TRUE(f.rect().contains(l->geometry()));
        for (const char* zly : {"-3", "3a", "32", "x"}) {
            SCOPED_TRACE(zly);
            warnings.clear();
            f.eInput1->setFocus(Qt::TabFocusReason);
            f.eInput1->selectAll();
            wpisz(f.eInput1, QString::fromLatin1(zly));
            EXPECT_EQ(f.eInput1->text(), QString::fromLatin1(zly));  // every key on view
            f.qmvColorButton1->click();
            EXPECT_EQ(warnings.texts(),
                      QStringList{QStringLiteral("!W polu „Okres rachunku” wpisz dzień miesiąca: liczbę od 1 do 31.")});
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.result(), 0);
            EXPECT_EQ(f.eInput1->text(), QStringLiteral("1"));
            EXPECT_EQ(Ustawienia()->PoczatekMiesiaca(), 1);
            EXPECT_TRUE(stanPlikow(env->dataDir()) == pliki);
        }
        zdjecie(f, QStringLiteral("okres-rachunku-odmowa.png"));
        f.eInput1->selectAll();
        wpisz(f.eInput1, QStringLiteral("15"));
        f.qmvColorButton1->click();
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    PokazRaporty();
    EXPECT_TRUE(s.wszystkie());
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(Ustawienia()->PoczatekMiesiaca(), 15);
}

// The user's own deletes of reports (one row, every report) with "Tak": saved at exit without
// the shrink question or a failure, and gone when the files are read again.
TEST_F(OknaKosztomierzaTest, DeletedReportsStayDeletedAfterTheExitSave) {
    struct Case {
        const char* name;
        bool wszystkie;
    } cases[] = {{"the only report", false}, {"every report", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListaRaportow->FreeAll();
        raport(Chwila(2024, 3, 15, 8, 0), 12000);
        if (c.wszystkie) raport(Chwila(2024, 3, 14, 8, 0), 6000);
        ZapiszWszystko();
        warnings.clear();
        warnings.defaultAnswer = mrCancel;  // Enter: "Nie" on a question that deletes
        Scenariusz s;
        s.potem([&](QDialog& d) {
            auto& f = jako<TeRaporty>(d);
            f.cbJakiOkres->setCurrentIndex(orRok);
            f.cbJakiRaport->setCurrentIndex(rrPozycja);
            f.UstawAktualnyWiersz(1);
            warnings.answerYes();
            if (c.wszystkie) {
                f.Usuwszystkie1->trigger();
            } else {
                QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
                QApplication::sendEvent(f.sgRap, &del);
            }
            EXPECT_EQ(ListaRaportow->Count(), 0);
            f.reject();
            return f.result();
        });
        PokazRaporty();
        ZapiszWszystko();  // "Plik" > "Wyjście"
        EXPECT_TRUE(s.wszystkie());
        ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
        EXPECT_EQ(warnings.lastText(), c.wszystkie ? QStringLiteral("Usunąć wszystkie raporty?")
                                                   : QStringLiteral("Usunąć ten raport z listy?"));
        warnings.defaultAnswer = mrOK;
        ZamknijDaneKosztomierza();
        InicjujDaneKosztomierza();
        EXPECT_EQ(ListaRaportow->Count(), 0);
    }
}

// Reports lost without the user's delete are asked about at exit; "Nie" leaves the file as it
// was, says so once, and is no failure: no "Niestety..." and no "Nie udało się zapisać raportów!",
// also at a second save.
TEST_F(OknaKosztomierzaTest, ReportsLostWithoutADeleteAreAskedAndNieIsNoFailure) {
    raport(Chwila(2024, 3, 15, 8, 0), 12000);
    raport(Chwila(2024, 3, 14, 8, 0), 6000);
    raport(Chwila(2024, 3, 13, 8, 0), 3000);
    ZapiszWszystko();
    const QByteArray przed = [] {
        QFile f(SciezkaRaportow);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(przed.isEmpty());
    warnings.clear();
    ListaRaportow->FreeAll();
    warnings.answerNo();
    ZapiszWszystko();
    ZapiszWszystko();
    ASSERT_EQ(warnings.count(), 2) << warnings.texts().join(u'|').toStdString();
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Plik, który chcesz zapisać, zawiera dużo mniej")));
    EXPECT_EQ(warnings.texts()[1],
              QStringLiteral("Plik %1 został bez zmian: nie zapisałem w nim danych programu.").arg(SciezkaRaportow));
    EXPECT_TRUE(warnings.shown[1].information);
    QFile f(SciezkaRaportow);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), przed);
    ZamknijDaneKosztomierza();
    InicjujDaneKosztomierza();
    EXPECT_EQ(ListaRaportow->Count(), 3);
}

// ---- the road of a new user

class DrogaKosztomierzaTest : public TaryfyTest {
protected:
    void SetUp() override {
        TaryfyTest::SetUp();
        clock.set(Chwila(2024, 3, 15, 10, 0));
        sim = std::make_shared<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
    }
    void TearDown() override {
        okno.reset();
        TaryfyTest::TearDown();
    }
    void minie(int ms) {
        for (int t = 0; t < ms; t += 500) {
            clock.advanceMs(500);
            okno->Kontroler().qmvRasControl->Poll();
            if ((t + 500) % 2000 == 0) okno->Kontroler().Timer1Timer(clock.now());
        }
    }
    QStringList plikiDanych() const {
        return QDir(env->dataDir()).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    }

    std::shared_ptr<ras::SimulatedRas> sim;
    std::unique_ptr<TeMain> okno;
};

// The first start's tariff question opens "Parametry łącza"; the billing day typed as 45
// and OK clicked at once with the mouse: the refusal opens over the window, which stays
// open; the day mended, OK stores it. With the real message dialog, seen as a picture.
TEST_F(DrogaKosztomierzaTest, DayOutOfTheMonthOnTheFirstStartIsRefusedOverTheOpenWindow) {
    ASSERT_TRUE(sim->parseScript(QStringLiteral("entry Dom phone=0202122 user=jan password=yes\n")));
    InicjujDaneKosztomierza();
    dodajTaryfe(QStringLiteral("Moja taryfa"));
    ZapiszWszystko();
    TQmvWarningDialogService dialogi;
    IWarningService* poprzedni = SetWarningService(&dialogi);
    Scenariusz s;
    s.potem([&](QDialog& d) {
        auto& w = jako<TeQmvWarningDialog>(d);
        EXPECT_TRUE(w.lb->Text().contains(QStringLiteral("nie ma jeszcze ustawionej taryfy")));
        return int(mrOK);
    });
    TeParametryLacza* parametry = nullptr;
    s.potem([&](QDialog& d) {
        auto& f = jako<TeParametryLacza>(d);
        parametry = &f;
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.cbTaryfy->setCurrentIndex(0);
        f.ceDzienRozliczenia->setFocus(Qt::MouseFocusReason);
        f.ceDzienRozliczenia->selectAll();
        QTest::keyClicks(f.ceDzienRozliczenia, QStringLiteral("45"));
        QTest::mouseClick(f.bkOK, Qt::LeftButton);
        EXPECT_EQ(f.result(), 0);
        QApplication::processEvents();  // the refusal
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        EXPECT_EQ(f.ceDzienRozliczenia->text(), QStringLiteral("1"));
        f.ceDzienRozliczenia->setFocus(Qt::MouseFocusReason);
        f.ceDzienRozliczenia->selectAll();
        QTest::keyClicks(f.ceDzienRozliczenia, QStringLiteral("12"));
        QTest::mouseClick(f.bkOK, Qt::LeftButton);
        return f.result();
    });
    s.potem([&](QDialog& d) {
        auto& w = jako<TeQmvWarningDialog>(d);
        EXPECT_EQ(w.lb->Text(), QStringLiteral("W polu „Nowy rachunek zaczyna się dnia” wpisz wartość od 1 do 31."));
        // The message over the window it came from, both as drawn.
        if (parametry) {
            EXPECT_TRUE(parametry->isVisible());
            EXPECT_EQ(parametry->result(), 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QImage obraz = parametry->grab().toImage();
            const QImage komunikat = w.grab().toImage();
            QPainter p(&obraz);
            const QRect ramka(QPoint((obraz.width() - komunikat.width()) / 2, (obraz.height() - komunikat.height()) / 2),
                              komunikat.size());
            p.drawImage(ramka.topLeft(), komunikat);
            p.setPen(Qt::black);
            p.drawRect(ramka.adjusted(-1, -1, 0, 0));
            p.end();
            QDir().mkpath(TestOutputDir());
            EXPECT_TRUE(obraz.save(TestOutputDir() + QStringLiteral("/road-link-parameters-day-refused.png")));
        }
        return int(mrOK);
    });
    okno = std::make_unique<TeMain>(sim);
    okno->show();
    QApplication::processEvents();
    EXPECT_TRUE(s.wszystkie());
    EXPECT_EQ(s.otwarte, (QStringList{QStringLiteral("TeQmvWarningDialog"), QStringLiteral("TEPARAMETRYLACZA"),
                                      QStringLiteral("TeQmvWarningDialog")}));
    TDialupItem* dom = ZnajdzDialupItem(QStringLiteral("Dom"));
    ASSERT_NE(dom, nullptr);
    EXPECT_EQ(dom->Taryfa(), QStringLiteral("Moja taryfa"));
    EXPECT_EQ(dom->DzienRozliczenia(), 12);
    SetWarningService(poprzedni);
}

TEST_F(DrogaKosztomierzaTest, FromAnEmptyDataFolderToTheBill) {
    ASSERT_TRUE(plikiDanych().isEmpty());
    ASSERT_TRUE(sim->parseScript(QStringLiteral(R"(
entry Dom phone=0202122 user=jan password=yes speed=50666
dial 0 Dom state opening
dial 2 Dom state authenticating
dial 4 Dom state connected
dial 4 Dom ip 10.12.0.9 10.12.0.1
dial 4 Dom rate 300 5000
)")));
    // The program's start: every list file is offered and made.
    InicjujDaneKosztomierza();
    EXPECT_EQ(plikiDanych().size(), 6);
    warnings.clear();

    Scenariusz s;
    // The start asks about the entry without a tariff; yes opens the link parameters, whose
    // "Taryfy..." leads to the tariff list and a new tariff.
    s.potem([&](QDialog& d) {
        auto& f = jako<TeParametryLacza>(d);
        EXPECT_EQ(f.pc->currentWidget(), f.tsTaryfy);
        EXPECT_EQ(f.cbTaryfy->count(), 0);
        EXPECT_EQ(f.lbOpisTaryfy->Text(), kBezTaryfyWybierz);
        f.bZmienTaryfy->click();
        EXPECT_EQ(f.cbTaryfy->count(), 1);
        f.cbTaryfy->setCurrentIndex(0);
        EXPECT_TRUE(f.lbOpisTaryfy->Text().contains(QStringLiteral("Moja taryfa")));
        f.ceDzienRozliczenia->SetAsInteger(1);
        f.bkOK->click();
        return f.result();
    });
    s.potem([&](QDialog& d) {
        auto& f = jako<TeTaryfyInternetowe>(d);
        EXPECT_EQ(f.lb->Count(), 0);
        f.bNowaTaryfa->click();
        EXPECT_EQ(f.lb->Count(), 1);
        f.bZamknij->click();
        return f.result();
    });
    s.potem([&](QDialog& d) {
        auto& f = jako<TeEdycjaTaryfyInternetowej>(d);
        wpisz(f.eNazwa, QStringLiteral("Moja taryfa"));
        for (int k : {PonPtDzien, SobNiedzDzien}) {
            f.ceCoSekund[k]->SetValue(600000);  // 60 s
            f.ceCena[k]->SetValue(1000);        // 0,10 zł
        }
        f.bOK->click();
        return f.result();
    });
    okno = std::make_unique<TeMain>(sim);
    okno->show();
    TeMainController& k = okno->Kontroler();
    EXPECT_TRUE(s.wszystkie());
    EXPECT_EQ(s.otwarte, (QStringList{QStringLiteral("TEPARAMETRYLACZA"), QStringLiteral("TETARYFYINTERNETOWE"),
                                      QStringLiteral("TEEDYCJATARYFYINTERNETOWEJ")}));
    EXPECT_TRUE(warnings.texts().first().startsWith(QStringLiteral("Dla połączenia Dom nie ma jeszcze ustawionej taryfy")));
    EXPECT_TRUE(k.lbTaryfa.startsWith(QStringLiteral("Aktualna taryfa: <a href=\"T\">Moja taryfa")));
    // The report page's tasks box, without a planner file (none is made).
    ASSERT_FALSE(k.lbRaport.empty());
    EXPECT_TRUE(k.lbRaport.back().html.contains(QStringLiteral("Na dziś nic nie zaplanowałeś")));

    // A connection of 4 minutes 20 seconds from its authentication: 5 units of 60 s.
    okno->bPolacz->click();
    minie(4000);
    EXPECT_TRUE(k.qmvRasControl->IsAnyConnected());
    minie(258000);
    warnings.answerYes();  // "Czy na pewno rozłączyć?"
    okno->bRozlacz->click();
    minie(1000);
    EXPECT_FALSE(k.qmvRasControl->IsAnyActive());
    ASSERT_EQ(ListaRaportow->Count(), 1);
    const auto* r = ListaRaportow->ItemAs<TRaportItem>(0);
    EXPECT_EQ(r->Taryfa(), QStringLiteral("Moja taryfa"));
    EXPECT_EQ(r->Impulsy(), 5);
    EXPECT_EQ(r->Koszt(), 5000);
    okno->pc->setCurrentIndex(StronaStart);
    zdjecie(*okno, QStringLiteral("road-main-window.png"));

    // The reports window shows it; the bill holds it.
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRaporty>(d);
        f.cbJakiOkres->setCurrentIndex(orDzis);
        EXPECT_EQ(f.sgRap->model()->rowCount(), 2);
        EXPECT_EQ(f.sgRap->model()->index(0, 3).data().toString(), QStringLiteral("0,50 zł"));
        EXPECT_EQ(f.sgRap->model()->index(0, 8).data().toString(), QStringLiteral("Moja taryfa"));
        EXPECT_TRUE(f.lbPodsumowanie->Text().contains(QStringLiteral("<b>1</b> połączenie, w sumie <b>50 gr</b>")));
        zdjecie(f, QStringLiteral("road-reports.png"));
        return int(mrCancel);
    });
    okno->Akcje.at(QStringLiteral("RaportyKosztomierza1Click"))->trigger();
    s.potem([&](QDialog& d) {
        auto& f = jako<TeRachunek>(d);
        EXPECT_EQ(f.ceTenRachKoszt->text(), QStringLiteral("0,50 zł"));
        EXPECT_EQ(f.ceTenRachImpulsow->text(), QStringLiteral("5"));
        EXPECT_EQ(f.ceTenRachPolaczen->text(), QStringLiteral("1"));
        EXPECT_EQ(f.ceTenRachCZas->text(), QStringLiteral("0:05:00"));
        zdjecie(f, QStringLiteral("road-bill.png"));
        return int(mrCancel);
    });
    okno->Akcje.at(QStringLiteral("Rozliczenierachunku1Click"))->trigger();
    EXPECT_TRUE(s.wszystkie());

    // Closed and started again: everything came from the files the program wrote.
    okno->close();
    okno.reset();
    ZamknijDaneKosztomierza();
    InicjujDaneKosztomierza();
    ASSERT_EQ(ListaTaryf->Count(), 1);
    TDialupItem* dom = ZnajdzDialupItem(QStringLiteral("Dom"));
    ASSERT_NE(dom, nullptr);
    EXPECT_EQ(dom->Taryfa(), QStringLiteral("Moja taryfa"));
    EXPECT_EQ(dom->DzienRozliczenia(), 1);
    EXPECT_EQ(dom->TenRachKoszt(), 5000);
    ASSERT_EQ(ListaRaportow->Count(), 1);
    EXPECT_EQ(ListaRaportow->ItemAs<TRaportItem>(0)->Koszt(), 5000);
    EXPECT_FALSE(QFileInfo::exists(env->dataDir() + QStringLiteral("Dane Terminarza.dat")));
}

}  // namespace
