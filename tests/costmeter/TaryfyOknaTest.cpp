// The tariff list window and the tariff editor, driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "TaryfyFixture.h"
#include "Klawiatura.h"
#include "base/QmvApp.h"
#include "common/KlawiszeLiczb.h"
#include "common/KolejnoscKlikniecia.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/QmvWarningDialog.h"
#include "costmeter/EdycjaTaryfyInternetowej.h"
#include "costmeter/FormularzTaryfy.h"
#include "costmeter/TeTaryfyInternetowe.h"

using namespace kosztomierz;

namespace {

// Types over the whole text of an edit.
void zastap(QLineEdit* e, const QString& tekst) {
    e->selectAll();
    wpisz(e, tekst);
}

// Runs every modal window through a function for the test's lifetime.
struct Scenariusz {
    explicit Scenariusz(ModalRunner r) { poprzedni = SetModalRunner(std::move(r)); }
    ~Scenariusz() { SetModalRunner(poprzedni); }
    ModalRunner poprzedni;
};

QStringList nazwyLinii(TqmvHTMListbox* lb) {
    QStringList out;
    for (int i = 0; i < lb->Count(); ++i)
        out << static_cast<TTaryfaInternetowa*>(static_cast<QmvPersistent*>(lb->ItemObject(i)))->Nazwa();
    return out;
}

void zapiszObraz(QWidget& w, const char* nazwa) {
    QApplication::processEvents();  // pending layout
    SavePicture(w, QString::fromLatin1(nazwa));
}

QByteArray bajty(TTaryfaInternetowa& t) {
    tQmvStream s;
    t.Store(s);
    return s.Bytes();
}

// How the editor's refusals name the zones' fields: the band of days, the part of the day.
const char* const kStrefyWOdmowach[LiczbaStref] = {
    "Od poniedziałku do piątku, dzień",     "Od poniedziałku do piątku, wieczór",
    "Od poniedziałku do piątku, noc",       "W soboty, niedziele i święta, dzień",
    "W soboty, niedziele i święta, wieczór", "W soboty, niedziele i święta, noc"};

QString wPolu(const QString& pole, const char* powod) {
    return QStringLiteral("!W polu „") + pole + QStringLiteral("” ") + QString::fromUtf8(powod);
}
QString wPoluStrefy(int k, const char* pole, const char* powod) {
    return wPolu(QString::fromUtf8(kStrefyWOdmowach[k]) + QStringLiteral(" – ") + QString::fromUtf8(pole), powod);
}

void aktywuj(QWidget& w) {
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The focus goes into an edit and leaves it for the next control, nothing typed.
void przejdzPrzez(QWidget* pole) {
    pole->setFocus(Qt::TabFocusReason);
    QWidget* nastepny = pole->nextInFocusChain();
    while (!(nastepny->focusPolicy() & Qt::TabFocus) || !nastepny->isVisible()) nastepny = nastepny->nextInFocusChain();
    nastepny->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

}  // namespace

class TaryfyOknaTest : public TaryfyTest {
protected:
    void SetUp() override {
        TaryfyTest::SetUp();
        clock.set(Chwila(2024, 1, 16, 17, 58));  // a Tuesday
        OtworzDaneKosztomierza();
        warnings.clear();
    }
};

TEST_F(TaryfyOknaTest, EditorShowsTheTariffAndTogglesItsPanels) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Dialog nocna"));
    t->SetOpis(QStringLiteral("z ryczałtem"));
    t->SetZaZainicjowanie(PonPtDzien, 5000);
    t->SetRyczaltSpecjalny(true);
    t->SetRyczaltSpecjalnyMinut(600);
    t->SetRyczaltSpecjalnyCena(400000);
    t->SetRyczaltSpecjalnyOd(22000000);
    t->SetRyczaltSpecjalnyDo(6000000);
    TeEdycjaTaryfyInternetowej f;
    f.Taryfa = t;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Taryfy internetowe"));
    EXPECT_EQ(f.size(), QSize(598, 433));
    EXPECT_EQ(f.eNazwa->text(), QStringLiteral("Dialog nocna"));
    EXPECT_EQ(f.eOpis->text(), QStringLiteral("z ryczałtem"));
    EXPECT_EQ(f.ceOd[PonPtDzien]->text(), QStringLiteral("08:00"));
    EXPECT_EQ(f.ceDo[PonPtNoc]->text(), QStringLiteral("08:00"));
    EXPECT_EQ(f.ceCoSekund[PonPtDzien]->text(), QStringLiteral("180 sek."));
    EXPECT_EQ(f.ceCena[PonPtNoc]->text(), QStringLiteral("0,15 zł"));
    EXPECT_EQ(f.ceZaZainicjowanie[PonPtDzien]->text(), QStringLiteral("0,50 zł"));
    EXPECT_EQ(f.ceRyczaltSpecjalnyMinut->text(), QStringLiteral("600 minut"));
    EXPECT_EQ(f.ceRyczaltSpecjalnyCena->text(), QStringLiteral("40,00 zł"));
    EXPECT_EQ(f.ceRyczaltSpecjalnyOd->text(), QStringLiteral("22:00"));
    EXPECT_EQ(f.findChild<TCurrencyEdit*>(QStringLiteral("ceSobNiedzNocCoSekund")), f.ceCoSekund[SobNiedzNoc]);

    // Panels follow their boxes; the set-up fees stay visible.
    EXPECT_TRUE(f.pStrefa[PonPtWieczor]->isVisible());
    EXPECT_FALSE(f.pStrefa[SobNiedzWieczor]->isVisible());
    EXPECT_TRUE(f.ceZaZainicjowanie[SobNiedzWieczor]->isVisible());
    EXPECT_FALSE(f.pRyczaltStandardowy->isVisible());
    EXPECT_TRUE(f.pRyczaltSpecjalny->isVisible());
    // The band texts keep one blank between words.
    QStringList pasy;
    for (const QLabel* l : f.findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("   "))) pasy << l->text();
    EXPECT_TRUE(pasy.contains(QStringLiteral("   W soboty, niedziele i święta..."))) << pasy.join(u'|').toStdString();
    for (const QString& p : pasy) EXPECT_FALSE(p.trimmed().contains(QStringLiteral("  "))) << p.toStdString();
    zapiszObraz(f, "tariff-editor.png");
    f.cbStrefa[SobNiedzWieczor]->click();
    f.cbStrefa[PonPtNoc]->click();
    EXPECT_TRUE(f.pStrefa[SobNiedzWieczor]->isVisible());
    EXPECT_FALSE(f.pStrefa[PonPtNoc]->isVisible());
}

TEST_F(TaryfyOknaTest, EditorWritesOnlyOnOk) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Nocna"));
    tQmvStream przed;
    t->Store(przed);
    {
        // Cancel after typing: nothing changes, nothing is saved.
        Scenariusz s([](QDialog& d) {
            auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
            f.show();
            zastap(f.eNazwa, QStringLiteral("Inna"));
            zastap(f.ceCena[PonPtDzien], QStringLiteral("9"));
            f.bAnuluj->click();
            return f.result();
        });
        EXPECT_FALSE(EdytujTaryfe(t));
    }
    tQmvStream po;
    t->Store(po);
    EXPECT_EQ(po.Bytes(), przed.Bytes());
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList());  // never saved

    t = dodajTaryfe(QStringLiteral("Nocna"));
    {
        Scenariusz s([](QDialog& d) {
            auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
            f.show();
            zastap(f.eNazwa, QStringLiteral("Nocna łódzka"));
            zastap(f.ceCoSekund[PonPtDzien], QStringLiteral("2.55"));
            zastap(f.ceCena[PonPtDzien], QStringLiteral("0,3"));
            zastap(f.ceOd[PonPtDzien], QStringLiteral("730"));
            f.cbStrefa[SobNiedzWieczor]->click();
            zastap(f.ceRyczaltSpecjalnyOd, QStringLiteral("2200"));
            f.bOK->click();
            return f.result();
        });
        EXPECT_TRUE(EdytujTaryfe(t));
    }
    EXPECT_EQ(t->Nazwa(), QStringLiteral("Nocna łódzka"));
    EXPECT_EQ(t->CoSekund(PonPtDzien), 25500);
    EXPECT_EQ(t->Cena(PonPtDzien), 3000);
    EXPECT_EQ(t->Od(PonPtDzien), 7300000);
    EXPECT_TRUE(t->StrefaWlaczona(SobNiedzWieczor));
    EXPECT_EQ(t->RyczaltSpecjalnyOd(), 22000000);
    EXPECT_EQ(t->Cena(PonPtNoc), 1500);  // untouched fields stay
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList({"Nocna łódzka"}));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(TaryfyOknaTest, EditorRefusesTakenNameAndNegativeUnitAndKeepsWhatWasTyped) {
    dodajTaryfe(QStringLiteral("Nocna"));
    int proby = 0;
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        f.show();
        // A taken name in other letters.
        zastap(f.eNazwa, QStringLiteral("NOCNA"));
        zastap(f.ceCena[PonPtDzien], QStringLiteral("0,25"));
        f.bOK->click();
        ++proby;
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        EXPECT_EQ(f.eNazwa->text(), QStringLiteral("NOCNA"));
        EXPECT_EQ(f.ceCena[PonPtDzien]->Value(), 2500);
        // A negative unit: refused by its edit, which goes back to the unit before.
        zastap(f.eNazwa, QStringLiteral("Dzienna"));
        zastap(f.ceCoSekund[SobNiedzDzien], QStringLiteral("-5"));
        f.bOK->click();
        ++proby;
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.ceCoSekund[SobNiedzDzien]->Value(), 0);
        // Mended.
        zastap(f.ceCoSekund[SobNiedzDzien], QStringLiteral("60"));
        f.bOK->click();
        ++proby;
        return f.result();
    });
    TTaryfaInternetowa* nowa = NowaTaryfa();
    ASSERT_TRUE(nowa);
    EXPECT_EQ(proby, 3);
    EXPECT_EQ(warnings.texts(), QStringList({kNazwaTaryfyNieUnikalna,
                                             wPoluStrefy(SobNiedzDzien, "każde", "wpisz wartość od 0 do 86\u00A0399,99.")}));
    EXPECT_TRUE(warnings.shown[0].information);  // told, not asked: OK alone
    EXPECT_EQ(nowa->Nazwa(), QStringLiteral("Dzienna"));
    EXPECT_EQ(nowa->CoSekund(SobNiedzDzien), 600000);
    EXPECT_TRUE(nowa->StrefaWlaczona(PonPtDzien));
    EXPECT_TRUE(nowa->StrefaWlaczona(SobNiedzDzien));
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList({"Nocna", "Dzienna"}));
}

TEST_F(TaryfyOknaTest, EditorWarnsOnceOfHoursWithoutAPriceAndOfAnHourThatIsNone) {
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        f.show();
        zastap(f.eNazwa, QStringLiteral("Tylko w dzień"));
        // Working days 8:00 to 18:00 only; the weekend left as it came.
        zastap(f.ceOd[PonPtDzien], QStringLiteral("800"));
        zastap(f.ceDo[PonPtDzien], QStringLiteral("1800"));
        zastap(f.ceCoSekund[PonPtDzien], QStringLiteral("180"));
        zastap(f.ceCena[PonPtDzien], QStringLiteral("0,3"));
        // A bound typed as no hour, OK pressed at once.
        zastap(f.ceDo[PonPtDzien], QStringLiteral("2575"));
        f.bOK->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(warnings.lastText().startsWith(wPoluStrefy(PonPtDzien, "a", "wpisz godzinę od 00:00 do 23:59")));
        zastap(f.ceDo[PonPtDzien], QStringLiteral("1800"));
        f.bOK->click();
        return f.result();
    });
    TTaryfaInternetowa* t = NowaTaryfa();
    ASSERT_TRUE(t);
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.texts()[1],
              QStringLiteral("Ta taryfa nie ma ceny na każdą porę!\r\nŻadna strefa nie podaje ceny w dni robocze od 18:00 "
                             "do 8:00 ani w soboty, niedziele i święta przez całą dobę. Połączenia w tym czasie nie "
                             "zostaną wycenione. Uzupełnij strefy, jeśli to pomyłka."));
    EXPECT_EQ(t->Do(PonPtDzien), 18000000);
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList{QStringLiteral("Tylko w dzień")});
}

// Every price and fee of the editor refuses a value below zero whichever comes first: Enter in
// the edit, a click with the focus still in it, the mouse leaving it, a click while the refusal
// is open. One message, the editor open, the tariff and its file as they were; 0 and more taken.
TEST_F(TaryfyOknaTest, EditorRefusesANegativePriceOrFeeWhicheverComesFirst) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Wzorcowa"));
    t->SetStrefaWlaczona(SobNiedzWieczor, true);
    t->SetRyczaltStandardowy(true);
    t->SetRyczaltSpecjalny(true);
    t->SetRyczaltSpecjalnyCena(40000);
    ZapiszWszystko();
    const QByteArray plik = readFile(SciezkaTaryf);
    const QByteArray przed = bajty(*t);
    const char* ujemna = "wpisz wartość od 0 do 999\u00A0999\u00A0999,99.";
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        aktywuj(f);
        std::vector<TCurrencyEdit*> pola;
        std::vector<QString> odmowy;
        for (int k = 0; k < LiczbaStref; ++k) {
            pola.insert(pola.end(), {f.ceCena[k], f.ceZaZainicjowanie[k]});
            odmowy.insert(odmowy.end(), {wPoluStrefy(k, "kosztuje", ujemna),
                                         wPoluStrefy(k, "za zainicjowanie połączenia", ujemna)});
        }
        pola.insert(pola.end(), {f.ceRyczaltStandardowyCena, f.ceRyczaltSpecjalnyCena});
        odmowy.insert(odmowy.end(), {wPolu(QStringLiteral("ryczałt podstawowy – za"), ujemna),
                                     wPolu(QStringLiteral("ryczałt specjalny – za"), ujemna)});
        EXPECT_TRUE(f.bOK->isDefault());
        for (size_t i = 0; i < pola.size(); ++i) {
            TCurrencyEdit* pole = pola[i];
            const QString& odmowa = odmowy[i];
            SCOPED_TRACE(pole->objectName().toStdString());
            EXPECT_TRUE(pole->isVisible());
            const int64_t wartosc = pole->Value();
            for (const char* tekst : {"-1", "-0,01"}) {
                for (Kolejnosc k : WszystkieKolejnosci) {
                    SCOPED_TRACE(std::string(tekst) + ", " + NazwaKolejnosci(k));
                    EXPECT_TRUE(WpiszIKliknij(pole, QString::fromLatin1(tekst), f.bOK, k, warnings));
                    EXPECT_EQ(warnings.texts(), QStringList{odmowa});
                    EXPECT_EQ(warnings.mostOpen, 1);
                    EXPECT_TRUE(f.isVisible());
                    EXPECT_EQ(f.result(), 0);
                    EXPECT_TRUE(pole->hasFocus());
                    EXPECT_EQ(pole->Value(), wartosc);
                    EXPECT_TRUE(bajty(*t) == przed);
                    EXPECT_TRUE(readFile(SciezkaTaryf) == plik);
                }
            }
        }
        f.ceCena[PonPtDzien]->setFocus();
        zapiszObraz(f, "tariff-editor-negative-refused.png");
        // 0 and more are taken: zero for every other field.
        warnings.clear();
        for (size_t i = 0; i < pola.size(); ++i) {
            pola[i]->setFocus(Qt::TabFocusReason);
            zastap(pola[i], i % 2 ? QStringLiteral("0") : QStringLiteral("0,01"));
        }
        f.bOK->click();
        EXPECT_EQ(warnings.count(), 0);
        return f.result();
    });
    EXPECT_TRUE(EdytujTaryfe(t));
    for (int k = 0; k < LiczbaStref; ++k) {
        EXPECT_EQ(t->Cena(k), 100) << k;
        EXPECT_EQ(t->ZaZainicjowanie(k), 0) << k;
    }
    EXPECT_EQ(t->RyczaltStandardowyCena(), 100);
    EXPECT_EQ(t->RyczaltSpecjalnyCena(), 0);
    EXPECT_FALSE(readFile(SciezkaTaryf) == plik);
}

// The package minutes and the unit length of every zone refuse a value below zero as the
// prices do, whichever comes first; one message, the editor open, the tariff and its file as
// they were. 0 and more are taken.
TEST_F(TaryfyOknaTest, EditorRefusesNegativePackageMinutesAndUnitLengthsWhicheverComesFirst) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Wzorcowa"));
    t->SetRyczaltStandardowy(true);
    t->SetRyczaltStandardowyMinut(600);
    t->SetRyczaltSpecjalny(true);
    t->SetRyczaltSpecjalnyMinut(120);
    ZapiszWszystko();
    const QByteArray plik = readFile(SciezkaTaryf);
    const QByteArray przed = bajty(*t);
    const char* minuty = "wpisz wartość od 0 do 2\u00A0147\u00A0483\u00A0647 minut.";
    const char* sekundy = "wpisz wartość od 0 do 86\u00A0399,99.";
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        aktywuj(f);
        const std::vector<std::pair<TCurrencyEdit*, QString>> pola = {
            {f.ceRyczaltStandardowyMinut, wPolu(QStringLiteral("ryczałt podstawowy"), minuty)},
            {f.ceRyczaltSpecjalnyMinut, wPolu(QStringLiteral("ryczałt specjalny"), minuty)},
            {f.ceCoSekund[PonPtDzien], wPoluStrefy(PonPtDzien, "każde", sekundy)},
            {f.ceCoSekund[PonPtWieczor], wPoluStrefy(PonPtWieczor, "każde", sekundy)},
            {f.ceCoSekund[SobNiedzDzien], wPoluStrefy(SobNiedzDzien, "każde", sekundy)}};
        for (const auto& [pole, odmowa] : pola) {
            SCOPED_TRACE(pole->objectName().toStdString());
            EXPECT_TRUE(pole->isVisible());
            const int64_t wartosc = pole->Value();
            for (Kolejnosc k : WszystkieKolejnosci) {
                SCOPED_TRACE(NazwaKolejnosci(k));
                EXPECT_TRUE(WpiszIKliknij(pole, QStringLiteral("-30"), f.bOK, k, warnings));
                EXPECT_EQ(warnings.texts(), QStringList{odmowa});
                EXPECT_EQ(warnings.mostOpen, 1);
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(f.result(), 0);
                EXPECT_TRUE(pole->hasFocus());
                EXPECT_EQ(pole->Value(), wartosc);
                EXPECT_TRUE(bajty(*t) == przed);
                EXPECT_TRUE(readFile(SciezkaTaryf) == plik);
            }
        }
        warnings.clear();
        for (auto [pole, tekst] : {std::pair{f.ceRyczaltStandardowyMinut, "0"}, {f.ceRyczaltSpecjalnyMinut, "90"},
                                   {f.ceCoSekund[PonPtWieczor], "0"}, {f.ceCoSekund[SobNiedzDzien], "12,5"}}) {
            pole->setFocus(Qt::TabFocusReason);
            zastap(pole, QString::fromLatin1(tekst));
        }
        f.bOK->click();
        return f.result();
    });
    EXPECT_TRUE(EdytujTaryfe(t));
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(t->RyczaltStandardowyMinut(), 0);
    EXPECT_EQ(t->RyczaltSpecjalnyMinut(), 90);
    EXPECT_EQ(t->CoSekund(PonPtWieczor), 0);
    EXPECT_EQ(t->CoSekund(SobNiedzDzien), 125000);
    EXPECT_FALSE(readFile(SciezkaTaryf) == plik);
}

// A unit of a day or more is no unit the pricing can count with: every zone's "każde"
// refuses it whichever comes first, naming its field, the tariff and its file as they were;
// the longest unit below a day is taken. A longer one read from the file is not stored again.
TEST_F(TaryfyOknaTest, EditorRefusesAUnitOfADayOrMore) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Wzorcowa"));
    ZapiszWszystko();
    const QByteArray plik = readFile(SciezkaTaryf);
    const QByteArray przed = bajty(*t);
    const char* zaDlugi = "wpisz wartość od 0 do 86\u00A0399,99.";
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        aktywuj(f);
        for (int k : {PonPtDzien, PonPtWieczor, PonPtNoc, SobNiedzDzien, SobNiedzNoc}) {
            TCurrencyEdit* pole = f.ceCoSekund[k];
            SCOPED_TRACE(pole->objectName().toStdString());
            EXPECT_TRUE(pole->isVisible());
            const int64_t wartosc = pole->Value();
            for (const char* tekst : {"86400", "100000", "99999999"}) {
                for (Kolejnosc kol : WszystkieKolejnosci) {
                    SCOPED_TRACE(std::string(tekst) + ", " + NazwaKolejnosci(kol));
                    EXPECT_TRUE(WpiszIKliknij(pole, QString::fromLatin1(tekst), f.bOK, kol, warnings));
                    EXPECT_EQ(warnings.texts(), QStringList{wPoluStrefy(k, "każde", zaDlugi)});
                    EXPECT_EQ(warnings.mostOpen, 1);
                    EXPECT_TRUE(f.isVisible());
                    EXPECT_EQ(f.result(), 0);
                    EXPECT_EQ(pole->Value(), wartosc);
                    EXPECT_TRUE(bajty(*t) == przed);
                    EXPECT_TRUE(readFile(SciezkaTaryf) == plik);
                    if (HasFailure()) return int(mrCancel);
                }
            }
        }
        warnings.clear();
        f.ceCoSekund[PonPtDzien]->setFocus(Qt::TabFocusReason);
        zastap(f.ceCoSekund[PonPtDzien], QStringLiteral("86399,99"));
        f.bOK->click();
        return f.result();
    });
    EXPECT_TRUE(EdytujTaryfe(t));
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(t->CoSekund(PonPtDzien), kNajdluzszyImpuls);
    EXPECT_TRUE(OpisTaryfy(*t, true).contains(QStringLiteral("za 1439 min. 59 sek.")))
        << OpisTaryfy(*t, true).toStdString();

    // 100 000 s kept from before: shown, OK tells it at its field and stores nothing.
    t->SetCoSekund(SobNiedzDzien, int64_t(100000) * 10000);
    ZapiszWszystko();
    const QByteArray zapisany = readFile(SciezkaTaryf);
    Scenariusz s2([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        aktywuj(f);
        EXPECT_EQ(f.ceCoSekund[SobNiedzDzien]->text(), QStringLiteral("100000 sek."));
        warnings.clear();
        f.bOK->click();
        EXPECT_EQ(warnings.texts(), QStringList{wPoluStrefy(SobNiedzDzien, "każde", zaDlugi)});
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.ceCoSekund[SobNiedzDzien]->hasFocus());
        f.bAnuluj->click();
        return f.result();
    });
    EXPECT_FALSE(EdytujTaryfe(t));
    EXPECT_TRUE(readFile(SciezkaTaryf) == zapisany);
}

// A refusal told in a message while the user has gone on to another field: that field's typing
// ends when the message has given the focus back to the refused one, so it shows its value in
// its format ("180 sek."), not the number to type over.
TEST_F(TaryfyOknaTest, AFieldLeftWhileARefusalIsToldShowsItsFormat) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Wzorcowa"));
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        aktywuj(f);
        QWidget komunikat;  // the message takes the activation, as a dialog of the system does
        warnings.whileOpen = [&](const WarningRequest&) {
            komunikat.show();
            komunikat.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&komunikat));
        };
        TCurrencyEdit* od = f.ceOd[PonPtDzien];
        TCurrencyEdit* sekundy = f.ceCoSekund[PonPtDzien];
        od->setFocus(Qt::TabFocusReason);
        zastap(od, QStringLiteral("2599"));
        QTest::mouseClick(sekundy, Qt::LeftButton);
        QApplication::processEvents();  // the refusal, told
        warnings.whileOpen = nullptr;
        komunikat.hide();
        f.windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == f.windowHandle(); }));
        QApplication::processEvents();
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_TRUE(od->hasFocus());
        EXPECT_FALSE(sekundy->hasFocus());
        EXPECT_EQ(sekundy->text(), QStringLiteral("180 sek."));
        EXPECT_EQ(od->Value(), 8000000);
        f.bAnuluj->click();
        return f.result();
    });
    EXPECT_FALSE(EdytujTaryfe(t));
    EXPECT_EQ(t->Od(PonPtDzien), 8000000);
}

// A tariffs file that already holds a negative price is read as it is: the description and
// the sample cost show it. The editor shows it and lets the focus pass over it, but OK does not
// store it again: told, at the price, nothing written until it is mended.
TEST_F(TaryfyOknaTest, ANegativePriceFromTheFileIsReadAsItIsAndNotStoredAgain) {
    TTaryfaInternetowa* zapisana = dodajTaryfe(QStringLiteral("Ujemna"));
    UstawStrefe(*zapisana, PonPtDzien, 800, 1800, 6000000, -10000);  // every 10 min., -1,00 zł
    ZapiszWszystko();
    ZamknijDaneKosztomierza();
    OtworzDaneKosztomierza();
    ASSERT_EQ(ListaTaryf->Count(), 1);
    TTaryfaInternetowa* t = ListaTaryf->ItemAs<TTaryfaInternetowa>(0);
    EXPECT_EQ(t->Cena(PonPtDzien), -10000);
    EXPECT_TRUE(OpisTaryfy(*t, true).contains(QStringLiteral("<br>pon-pt od 8:00 do 18:00 - -1,00 zł za 10 min.<br>")))
        << OpisTaryfy(*t, true).toStdString();
    {
        TeTaryfyInternetowe w;
        w.ceGodzina->SetAsInteger(1000);
        w.ceIleMinut->SetAsInteger(60);
        w.show();
        EXPECT_EQ(w.ceCena->text(), QStringLiteral("-7,00 zł"));
        EXPECT_TRUE(w.lbWyliczenie->Text().startsWith(QStringLiteral("koszt <b>-7,00 zł</b>")));
    }
    EXPECT_EQ(warnings.count(), 0);

    const QByteArray plik = readFile(SciezkaTaryf);
    const QByteArray przed = bajty(*t);
    int krok = 0;
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        aktywuj(f);
        TCurrencyEdit* cena = f.ceCena[PonPtDzien];
        EXPECT_EQ(cena->text(), QStringLiteral("-1,00 zł"));
        przejdzPrzez(cena);
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_FALSE(cena->hasFocus());
        EXPECT_EQ(cena->Value(), -10000);
        f.bOK->click();
        EXPECT_EQ(warnings.texts(),
                  QStringList{wPoluStrefy(PonPtDzien, "kosztuje", "wpisz wartość od 0 do 999\u00A0999\u00A0999,99.")});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        EXPECT_TRUE(cena->hasFocus());
        EXPECT_TRUE(bajty(*t) == przed);
        EXPECT_TRUE(readFile(SciezkaTaryf) == plik);
        ++krok;
        if (krok == 1) {
            f.bAnuluj->click();
            return f.result();
        }
        zastap(cena, QStringLiteral("0,5"));
        f.bOK->click();
        return f.result();
    });
    EXPECT_FALSE(EdytujTaryfe(t));
    EXPECT_TRUE(readFile(SciezkaTaryf) == plik);
    warnings.clear();
    EXPECT_TRUE(EdytujTaryfe(t));
    EXPECT_EQ(krok, 2);
    EXPECT_EQ(t->Cena(PonPtDzien), 5000);
}

// A value the program set and the user did not type over is not refused when the focus
// passes over it: an hour that is none, read from the file, does not hold the focus. OK still
// refuses to store it.
TEST_F(TaryfyOknaTest, EditorLetsTheFocusPassAStoredValueItWouldNotTake) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Zła godzina"));
    t->SetDo(PonPtDzien, 25750000);  // 25:75
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        aktywuj(f);
        for (TCurrencyEdit* e : f.findChildren<TCurrencyEdit*>()) {
            if (!e->isVisible()) continue;
            przejdzPrzez(e);
            EXPECT_FALSE(e->hasFocus()) << e->objectName().toStdString();
        }
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(f.ceDo[PonPtDzien]->Value(), 25750000);
        f.bOK->click();
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.lastText().startsWith(wPoluStrefy(PonPtDzien, "a", "wpisz godzinę od 00:00 do 23:59")));
        EXPECT_TRUE(f.ceDo[PonPtDzien]->hasFocus());
        EXPECT_TRUE(f.isVisible());
        f.bAnuluj->click();
        return f.result();
    });
    EXPECT_FALSE(EdytujTaryfe(t));
    EXPECT_EQ(t->Do(PonPtDzien), 25750000);
}

// "Anuluj" on the warning of hours without a price keeps the editor open at the zone to mend,
// nothing written; OK stores the tariff as it is.
TEST_F(TaryfyOknaTest, EditorObeysTheAnswerToHoursWithoutAPrice) {
    TTaryfaInternetowa* t = dodajTaryfe(QStringLiteral("Wzorcowa"));
    ZapiszWszystko();
    const QByteArray plik = readFile(SciezkaTaryf);
    const QByteArray przed = bajty(*t);
    const QString naglowek = QStringLiteral("Ta taryfa nie ma ceny na każdą porę!");
    Scenariusz s([&](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        aktywuj(f);
        // The working-day night zone emptied: "Anuluj" goes back to its price.
        zastap(f.ceCena[PonPtNoc], QStringLiteral("0"));
        zastap(f.ceCoSekund[PonPtNoc], QStringLiteral("0"));
        f.eNazwa->setFocus();
        warnings.clear();
        warnings.answerNo();
        f.bOK->click();
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_EQ(warnings.shown.back().header, naglowek);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        EXPECT_TRUE(f.ceCena[PonPtNoc]->hasFocus());
        EXPECT_TRUE(bajty(*t) == przed);
        EXPECT_TRUE(readFile(SciezkaTaryf) == plik);
        zapiszObraz(f, "tariff-editor-hours-without-price-declined.png");
        // The weekend night zone off, the working days mended: the first weekend zone off, the
        // evening, is the box to tick.
        zastap(f.ceCena[PonPtNoc], QStringLiteral("0,15"));
        f.cbStrefa[SobNiedzNoc]->click();
        warnings.clear();
        warnings.answerNo();
        f.bOK->click();
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.cbStrefa[SobNiedzWieczor]->hasFocus());
        EXPECT_TRUE(bajty(*t) == przed);
        // OK on the warning stores it as it is.
        warnings.clear();
        warnings.answerYes();
        f.bOK->click();
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_EQ(warnings.shown.back().header, naglowek);
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    EXPECT_TRUE(EdytujTaryfe(t));
    EXPECT_FALSE(t->StrefaWlaczona(SobNiedzNoc));
    EXPECT_EQ(t->CoSekund(PonPtNoc), 0);
    EXPECT_EQ(t->Cena(PonPtNoc), 1500);
    ZamknijDaneKosztomierza();
    OtworzDaneKosztomierza();
    ASSERT_EQ(ListaTaryf->Count(), 1);
    EXPECT_FALSE(ListaTaryf->ItemAs<TTaryfaInternetowa>(0)->StrefaWlaczona(SobNiedzNoc));
}

TEST_F(TaryfyOknaTest, NewTariffCancelledIsNotAdded) {
    Scenariusz s([](QDialog& d) {
        auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
        f.show();
        zastap(f.eNazwa, QStringLiteral("Porzucona"));
        f.bAnuluj->click();
        return f.result();
    });
    EXPECT_EQ(NowaTaryfa(), nullptr);
    EXPECT_TRUE(ListaTaryf->Count() == 0);
    EXPECT_FALSE(EdytujTaryfe(nullptr));
}

// The sample cost is a figure to read, not to type: clicked into, it shows what it showed,
// the cost the line below it gives, decimal places and all.
TEST_F(TaryfyOknaTest, ListWindowShowsTheSampleCostAsItIsWhenClickedInto) {
    TTaryfaInternetowa* a = dodajTaryfe(QStringLiteral("Abonament"));
    // From 17:58 on a Tuesday: units of the day zone, then of the evening zone.
    const struct {
        TMoney cena;  // of a unit in both zones
        int minut;
        const char* koszt;
    } probki[] = {{8000, 7, "1,60 zł"}, {3000, 7, "0,60 zł"}, {3000, 1, "0,30 zł"}, {3000, 600, "21,30 zł"}};
    for (const auto& p : probki) {
        const QString koszt = QString::fromUtf8(p.koszt);
        SCOPED_TRACE(p.koszt);
        a->SetCena(PonPtDzien, p.cena);
        a->SetCena(PonPtWieczor, p.cena);
        TeTaryfyInternetowe w;
        w.ceIleMinut->SetAsInteger(p.minut);
        aktywuj(w);
        EXPECT_EQ(w.ceCena->text(), koszt);
        EXPECT_TRUE(w.lbWyliczenie->Text().startsWith(QStringLiteral("koszt <b>") + koszt + QStringLiteral("</b>")))
            << w.lbWyliczenie->Text().toStdString();
        EXPECT_EQ(SprawdzLiczbyDoOdczytu(w), 1);
        EXPECT_EQ(w.ceCena->text(), koszt);
        if (p.cena == 8000) zapiszObraz(w, "tariff-list-sample-cost-clicked.png");
    }
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(TaryfyOknaTest, ListWindowFiltersSelectsAndShowsTheSampleCost) {
    dodajTaryfe(QStringLiteral("TP SA Internet"));
    dodajTaryfe(QStringLiteral("Netia nocna"));
    dodajTaryfe(QStringLiteral("Dialog"));
    TTaryfaInternetowa* a = dodajTaryfe(QStringLiteral("Abonament"));
    a->SetZaZainicjowanie(PonPtDzien, 5000);
    TeTaryfyInternetowe w;
    EXPECT_EQ(w.ceGodzina->AsInteger(), 1758);  // the present time
    w.ceIleMinut->SetAsInteger(7);
    w.show();
    EXPECT_EQ(nazwyLinii(w.lb), QStringList({"Abonament", "TP SA Internet", "Netia nocna", "Dialog"}));
    // The first line is selected and priced: 17:58 to 18:05 on a Tuesday.
    EXPECT_EQ(w.Wybrana(), a);
    EXPECT_EQ(w.ceCena->Value(), 6000);
    EXPECT_EQ(w.ceCena->text(), QStringLiteral("0,60 zł"));
    EXPECT_TRUE(w.lbWyliczenie->isVisible());
    EXPECT_EQ(w.lbWyliczenie->Text(), QStringLiteral("koszt <b>0,60 zł</b>, impulsów: <b>2</b>, czas taryfowy: "
                                                     "<b>00:09:00</b><br>taryfa: Abonament"));
    EXPECT_EQ(w.ceCena->toolTip(), QStringLiteral("koszt 0,60 zł\r\nimpulsów: 2\r\nczas taryfowy: 00:09:00\r\n"
                                                  "taryfa: Abonament\r\n"));
    zapiszObraz(w, "tariff-list.png");
    // Each command shows its whole caption in bold, as it is drawn when focused or default.
    for (TqmvColorButton* b : {w.bNowaTaryfa, w.bZmien, w.bSklonuj, w.bUsun, w.bZamknij}) {
        QFont gruba = b->font();
        gruba.setBold(true);
        EXPECT_GE(b->width() - 2 * (b->InnerBorder() + 4),
                  QFontMetrics(gruba).size(Qt::TextShowMnemonic, b->text()).width())
            << b->text().toStdString();
    }
    w.activateWindow();
    if (QTest::qWaitForWindowActive(&w)) {
        w.bNowaTaryfa->setFocus();
        zapiszObraz(w, "tariff-list-command-focused.png");
    }

    // Another hour prices again.
    zastap(w.ceGodzina, QStringLiteral("2300"));
    EXPECT_EQ(w.ceCena->Value(), 1500 * 2);  // 23:00 and 23:06 in the night zone
    // An hour that is none is told and not taken.
    warnings.clear();
    {
        QFocusEvent wejscie(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w.ceGodzina, &wejscie);
        zastap(w.ceGodzina, QStringLiteral("2599"));
        QFocusEvent wyjscie(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w.ceGodzina, &wyjscie);
    }
    QApplication::processEvents();
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.lastText().startsWith(
        QStringLiteral("!W polu „Połączenie dzisiaj o godzinie” wpisz godzinę od 00:00 do 23:59")));
    EXPECT_EQ(w.ceGodzina->AsInteger(), 2300);
    EXPECT_EQ(w.ceCena->Value(), 1500 * 2);
    // A length of a day or more: told with its field and unit, not taken.
    warnings.clear();
    w.ceIleMinut->setFocus(Qt::TabFocusReason);
    zastap(w.ceIleMinut, QStringLiteral("9999999"));
    EXPECT_FALSE(w.ceIleMinut->TakeValue());
    EXPECT_EQ(warnings.texts(),
              QStringList{QStringLiteral("!W polu „trwające” wpisz wartość od 0 do 1\u00A0439 minut.")});
    EXPECT_EQ(w.ceIleMinut->AsInteger(), 7);
    EXPECT_EQ(w.ceCena->Value(), 1500 * 2);
    w.lb->setFocus(Qt::TabFocusReason);
    // The length in its number forms.
    EXPECT_EQ(w.ceIleMinut->text(), QStringLiteral("7 minut"));
    w.ceIleMinut->SetAsInteger(1);
    EXPECT_EQ(w.ceIleMinut->text(), QStringLiteral("1 minutę"));
    w.ceIleMinut->SetAsInteger(3);
    EXPECT_EQ(w.ceIleMinut->text(), QStringLiteral("3 minuty"));
    w.ceIleMinut->SetAsInteger(7);
    // The selection is kept through a filter change; without it the first line is taken.
    w.lb->SelectObject(static_cast<QmvPersistent*>(ZnajdzTaryfe(QStringLiteral("Dialog"))));
    w.cbTPSA->click();
    EXPECT_EQ(nazwyLinii(w.lb), QStringList({"Abonament", "Netia nocna", "Dialog"}));
    EXPECT_EQ(w.Wybrana()->Nazwa(), QStringLiteral("Dialog"));
    w.cbDialog->click();
    EXPECT_EQ(w.Wybrana(), a);
    w.cbInne->click();
    w.cbNetia->click();
    EXPECT_EQ(w.lb->Count(), 0);
    EXPECT_EQ(w.ceCena->Value(), 0);
    EXPECT_FALSE(w.lbWyliczenie->isVisible());

    // Commands that need a selection say so.
    warnings.clear();
    w.bZmien->click();
    w.bSklonuj->click();
    w.bUsun->click();
    EXPECT_EQ(warnings.texts(), QStringList({kZaznaczTaryfe, kZaznaczTaryfe, kZaznaczTaryfe}));
    for (const WarningRequest& r : warnings.shown) EXPECT_TRUE(r.information);  // told, not asked: OK alone
}

TEST_F(TaryfyOknaTest, ListWindowAddsClonesEditsAndDeletes) {
    dodajTaryfe(QStringLiteral("X"));
    dodajTaryfe(QStringLiteral("Klon 1 X"));
    TeTaryfyInternetowe w;
    w.show();
    ASSERT_EQ(w.Wybrana()->Nazwa(), QStringLiteral("Klon 1 X"));

    // Clone of X: after X in the list, saved.
    w.lb->SelectObject(static_cast<QmvPersistent*>(ZnajdzTaryfe(QStringLiteral("X"))));
    w.bSklonuj->click();
    EXPECT_EQ(nazwyTaryf(), QStringList({"X", "Klon 2 X", "Klon 1 X"}));
    EXPECT_EQ(w.lb->Count(), 3);
    EXPECT_EQ(w.Wybrana()->Nazwa(), QStringLiteral("X"));

    // New tariff: added, selected.
    {
        Scenariusz s([](QDialog& d) {
            auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
            f.show();
            zastap(f.eNazwa, QStringLiteral("Świąteczna"));
            zastap(f.ceCena[SobNiedzDzien], QStringLiteral("0,1"));
            f.bOK->click();
            return f.result();
        });
        w.bNowaTaryfa->click();
    }
    EXPECT_EQ(nazwyTaryf(), QStringList({"X", "Klon 2 X", "Klon 1 X", "Świąteczna"}));
    EXPECT_EQ(w.Wybrana()->Nazwa(), QStringLiteral("Świąteczna"));

    // Edit: renamed, the line follows.
    {
        Scenariusz s([](QDialog& d) {
            auto& f = static_cast<TeEdycjaTaryfyInternetowej&>(d);
            f.show();
            EXPECT_EQ(f.eNazwa->text(), QStringLiteral("Świąteczna"));
            zastap(f.eNazwa, QStringLiteral("Weekendowa"));
            f.bOK->click();
            return f.result();
        });
        w.bZmien->click();
    }
    EXPECT_EQ(w.Wybrana()->Nazwa(), QStringLiteral("Weekendowa"));
    EXPECT_TRUE(w.lb->ItemText(w.lb->ItemIndex()).contains(QStringLiteral("<b>Weekendowa</b>")));

    // Delete: No and a timed-out answer keep it; the question has no countdown.
    warnings.clear();
    warnings.answerNo();
    w.bUsun->click();
    warnings.answerTimeout();
    w.bUsun->click();
    EXPECT_EQ(nazwyTaryf().size(), 4);
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.shown[1].seconds, -1);
    EXPECT_EQ(warnings.shown[1].header, QStringLiteral("Czy na pewno usunąć tę taryfę?"));
    warnings.answerYes();
    w.bUsun->click();
    EXPECT_EQ(nazwyTaryf(), QStringList({"X", "Klon 2 X", "Klon 1 X"}));
    EXPECT_EQ(w.lb->Count(), 3);
    EXPECT_TRUE(w.Wybrana());
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList({"X", "Klon 2 X", "Klon 1 X"}));
}

TEST_F(TaryfyOknaTest, ShowingTheListSavesWhenItCloses) {
    dodajTaryfe(QStringLiteral("Jedyna"));
    Scenariusz s([](QDialog& d) {
        auto* w = qobject_cast<TeTaryfyInternetowe*>(&d);
        EXPECT_TRUE(w);
        d.show();
        EXPECT_EQ(w->lb->Count(), 1);
        w->bZamknij->click();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    PokazTaryfy();
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList({"Jedyna"}));
}

// The only tariff deleted with "Tak" in the window: one question (the delete), no shrink
// question and no failure at the window's save or at exit; gone when read again.
TEST_F(TaryfyOknaTest, DeletingTheOnlyTariffAsksOnceAndStaysDeleted) {
    dodajTaryfe(QStringLiteral("Jedyna"));
    ZapiszWszystko();
    warnings.clear();
    warnings.defaultAnswer = mrCancel;  // Enter: "Nie" on a question that deletes
    Scenariusz s([this](QDialog& d) {
        auto* w = qobject_cast<TeTaryfyInternetowe*>(&d);
        EXPECT_TRUE(w);
        d.show();
        w->lb->SetItemIndex(0);
        warnings.answerYes();
        w->bUsun->click();
        EXPECT_EQ(w->lb->Count(), 0);
        w->bZamknij->click();
        return d.result();
    });
    PokazTaryfy();
    ZapiszWszystko();  // at exit
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Czy na pewno usunąć tę taryfę?"));
    warnings.defaultAnswer = mrOK;
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList());
}

// The message of a connection its tariff has no price for, as the user sees it.
TEST_F(TaryfyOknaTest, TariffWithoutAPriceAsTheUserSeesIt) {
    TQmvWarningDialogService dialogi;
    IWarningService* poprzedni = SetWarningService(&dialogi);
    SetApplicationTitle(QStringLiteral("Kosztomierz Plus"));
    int pokazano = 0;
    Scenariusz s([&](QDialog& d) {
        d.show();
        auto* w = qobject_cast<TeQmvWarningDialog*>(&d);
        EXPECT_TRUE(w && w->iStop->isVisible());
        zapiszObraz(d, "taryfa-bez-ceny.png");
        ++pokazano;
        d.accept();
        return int(QDialog::Accepted);
    });
    TTaryfaInternetowa t;
    WzorcowaTaryfa(t, QStringLiteral("TP Internet"));
    for (int k = 0; k < LiczbaStref; ++k) t.SetStrefaWlaczona(k, false);
    ShowWarning(TekstBrakuCeny(t, QStringLiteral("Dom"), Chwila(2024, 1, 20, 23, 15)));
    EXPECT_EQ(pokazano, 1);
    SetApplicationTitle(QString());
    SetWarningService(poprzedni);
}
