#include "maintenance/OpcjeKopiiZapasowych.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QApplication>
#include <QSpinBox>
#include <QTabWidget>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QWindow>
#include <functional>

#include "base/KopieZapasowe.h"
#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "common/ZrzutUstawien.h"
#include "common/KlawiszeLiczb.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPickDialog.h"
#include "controls/QmvWarningDialog.h"
#include "base/DsystemText.h"
#include "maintenance/DuzaKopiaZapasowa.h"

using namespace konserwacja;

namespace {

class OpcjeKopii : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        QDir().mkpath(kopie());
        UstawieniaKopii = TUstawieniaKopii();
        UstawieniaKopii.SciezkaKopiiZapasowych = kopie();
        ZapiszUstawieniaKopii();
    }
    void TearDown() override {
        UstawieniaKopii = TUstawieniaKopii();
        QmvTest::TearDown();
    }
    QString kopie() const { return env->root() + QStringLiteral("/kopie/"); }
};


// The close button of the title bar: the close comes from the window system.
inline void zamknijJakPasekTytulu(QWidget& w) {
    QCloseEvent e;
    QApplication::sendEvent(w.windowHandle(), &e);
}

// How the typing of a number of days ends: in the box (Enter), by leaving it (Tab), or by
// closing the window with the typing still on (its "Zamknij" button, which keeps it open
// while the number is refused, then the title bar; the title bar's close button; the window
// destroyed with its owner).
enum class KoniecPisania { Enter, Tab, Zamknij, Zamkniecie, Zniszczenie };
const std::pair<KoniecPisania, const char*> kKonce[] = {
    {KoniecPisania::Enter, "Enter"},
    {KoniecPisania::Tab, "Tab"},
    {KoniecPisania::Zamknij, "Zamknij"},
    {KoniecPisania::Zamkniecie, "zamknięcie okna"},
    {KoniecPisania::Zniszczenie, "zniszczenie okna"},
};

// The number boxes of the window with their page and refusal.
struct LiczbaDni {
    QSpinBox* (*pole)(TeOpcjeKopiiZapasowych&);
    QWidget* (*strona)(TeOpcjeKopiiZapasowych&);
    int TUstawieniaKopii::*ustawienie;
    const char* odmowa;
};
const LiczbaDni kLiczbyDni[] = {
    {[](TeOpcjeKopiiZapasowych& o) -> QSpinBox* { return o.ceDuzeKopieCoDni; },
     [](TeOpcjeKopiiZapasowych& o) { return o.tsDuzeKopie; }, &TUstawieniaKopii::DuzeKopieCoDni,
     "!W polu „Duże kopie – twórz nową kopię zapasową co … dni” wpisz wartość od 0 do 9\u00A0999."},
    {[](TeOpcjeKopiiZapasowych& o) -> QSpinBox* { return o.ceUsuwajDuzeKopieStarszeNiz; },
     [](TeOpcjeKopiiZapasowych& o) { return o.tsDuzeKopie; }, &TUstawieniaKopii::KasujDuzeKopiePoDniach,
     "!W polu „Duże kopie – usuwaj kopie starsze niż … dni” wpisz wartość od 0 do 9\u00A0999."},
    {[](TeOpcjeKopiiZapasowych& o) -> QSpinBox* { return o.ceUsuwajMaleKopieStarszeNiz; },
     [](TeOpcjeKopiiZapasowych& o) { return o.tsMaleKopie; }, &TUstawieniaKopii::KasujMaleKopiePoDniach,
     "!W polu „Małe kopie – usuwaj kopie starsze niż … dni” wpisz wartość od 0 do 9\u00A0999."},
};

class LiczbyDniTest : public OpcjeKopii {
protected:
    // The section as the window writes it when closed untouched.
    void SetUp() override {
        OpcjeKopii::SetUp();
        otworz();
        okno->close();
        okno.reset();
        wzor = ZrzutSekcji(SekcjaKopii);
        ASSERT_TRUE(wzor.contains(QStringLiteral("Duże kopie co dni = 1: 31 34")));
    }
    void otworz() {
        okno.reset();
        DeleteRegKey(HKCU, QmvRegKey + u'\\' + SekcjaKopii);
        UstawieniaKopii = TUstawieniaKopii();
        UstawieniaKopii.SciezkaKopiiZapasowych = kopie();
        ZapiszUstawieniaKopii();
        okno = std::make_unique<TeOpcjeKopiiZapasowych>();
        okno->show();
        okno->activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return okno->isActiveWindow(); }));
        warnings.clear();
    }
    static void klawisz(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& tekst = {}) {
        QKeyEvent press(QEvent::KeyPress, key, m, tekst);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, m, tekst);
        QApplication::sendEvent(w, &release);
    }
    // Types over the number, one key at a time, the box not left.
    static void wpiszWPole(QSpinBox* e, const char* tekst) {
        e->setFocus(Qt::TabFocusReason);
        klawisz(e, Qt::Key_A, Qt::ControlModifier);
        for (const char* c = tekst; *c; ++c) {
            const int key = *c == '-' ? int(Qt::Key_Minus) : *c >= 'a' ? Qt::Key_A + (*c - 'a') : Qt::Key_0 + (*c - '0');
            klawisz(e, key, Qt::NoModifier, QString(QChar(*c)));
        }
    }
    // Ends the typing in that order; the window is closed and destroyed afterwards. `w`
    // looks at the box of a closed window before it goes.
    void zakoncz(QSpinBox* e, KoniecPisania k, const std::function<void()>& w) {
        switch (k) {
            case KoniecPisania::Enter: klawisz(e, Qt::Key_Return); break;
            case KoniecPisania::Tab: klawisz(e, Qt::Key_Tab); break;
            case KoniecPisania::Zamknij: okno->bZamknij->click(); break;
            case KoniecPisania::Zamkniecie: zamknijJakPasekTytulu(*okno); break;
            case KoniecPisania::Zniszczenie: break;
        }
        QApplication::processEvents();
        if (k != KoniecPisania::Zniszczenie && okno->isVisible()) zamknijJakPasekTytulu(*okno);
        EXPECT_TRUE(k == KoniecPisania::Zniszczenie || !okno->isVisible());
        if (k != KoniecPisania::Zniszczenie) w();
        okno.reset();
        UstawieniaKopii = TUstawieniaKopii();
        WczytajUstawieniaKopii();
    }

    std::unique_ptr<TeOpcjeKopiiZapasowych> okno;
    QStringList wzor;
};

}  // namespace

TEST(UsuwanieDuzychKopii, ThreeRadioButtonsOverTwoSettings) {
    TUstawieniaKopii u;
    for (auto w : {TUsuwanieDuzychKopii::Automatycznie, TUsuwanieDuzychKopii::Zapytaj, TUsuwanieDuzychKopii::NieUsuwaj}) {
        UstawUsuwanieDuzychKopii(u, w);
        EXPECT_EQ(UsuwanieDuzychKopii(u), w);
    }
    u.KasujDuzeKopieAutomatycznie = u.KasujDuzeKopieZapytaj = true;
    EXPECT_EQ(UsuwanieDuzychKopii(u), TUsuwanieDuzychKopii::Automatycznie);
}

TEST_F(OpcjeKopii, ShowsTheSettingsAndWritesThemBackHoweverItCloses) {
    WriteSettingString(SekcjaKopii, QStringLiteral("Kasuj duże kopie automatycznie"), QStringLiteral("NIE"));
    WriteSettingString(SekcjaKopii, QStringLiteral("Kasuj duże kopie zapytaj"), QStringLiteral("NIE"));
    WriteSettingInt(SekcjaKopii, QStringLiteral("Duże kopie co dni"), 9);
    WriteSettingString(SekcjaKopii, QStringLiteral("Kasuj małe kopie automatycznie"), QStringLiteral("TAK"));
    const auto staryWybor = TeOpcjeKopiiZapasowych::WybierzFolder;
    const auto stareOtwieranie = TeOpcjeKopiiZapasowych::OtworzFolder;
    const QString inny = env->root() + QStringLiteral("/inny");
    QDir().mkpath(inny);
    {
        TeOpcjeKopiiZapasowych okno;
        okno.resize(520, 560);
        EXPECT_EQ(okno.windowTitle(), "Opcje kopii zapasowych");
        EXPECT_EQ(okno.deLokalizacja->text(), kopie());
        EXPECT_TRUE(okno.cbDuzeKopie->isChecked());
        EXPECT_EQ(okno.ceDuzeKopieCoDni->value(), 9);
        EXPECT_TRUE(okno.cbUsuwajDuzeKopieNieUsuwaj->isChecked());
        EXPECT_FALSE(okno.cbUsuwajDuzeKopieZapytaj->isChecked());
        EXPECT_EQ(okno.ceUsuwajDuzeKopieStarszeNiz->value(), 21);
        EXPECT_TRUE(okno.cbUsuwajMaleKopieAutomatycznie->isChecked());
        EXPECT_EQ(okno.pc->currentWidget(), okno.tsDuzeKopie);
        okno.show();
        SavePicture(okno, QStringLiteral("OpcjeKopiiZapasowych-duze.png"));
        okno.pc->setCurrentWidget(okno.tsMaleKopie);
        SavePicture(okno, QStringLiteral("OpcjeKopiiZapasowych-male.png"));

        // The folder picker puts its folder (no trailing "/") in the edit.
        TeOpcjeKopiiZapasowych::WybierzFolder = [&](QWidget*, const QString&) { return inny; };
        okno.bWybierzFolder->click();
        EXPECT_EQ(okno.deLokalizacja->text(), inny);
        QString otwarty;
        TeOpcjeKopiiZapasowych::OtworzFolder = [&](const QString& f) { otwarty = f; };
        okno.bAnuluj->click();
        EXPECT_EQ(otwarty, inny);
        EXPECT_TRUE(okno.isVisible());
        okno.cbDuzeKopie->setChecked(false);
        okno.cbUsuwajDuzeKopieAutomaytcznie->setChecked(true);
        EXPECT_FALSE(okno.cbUsuwajDuzeKopieNieUsuwaj->isChecked());
        okno.ceUsuwajDuzeKopieStarszeNiz->setValue(30);
        okno.cbUsuwajMaleKopieNieUsuwaj->setChecked(true);
        EXPECT_FALSE(okno.cbUsuwajMaleKopieAutomatycznie->isChecked());
    }
    TeOpcjeKopiiZapasowych::WybierzFolder = staryWybor;
    TeOpcjeKopiiZapasowych::OtworzFolder = stareOtwieranie;
    UstawieniaKopii = TUstawieniaKopii();
    WczytajUstawieniaKopii();
    EXPECT_EQ(UstawieniaKopii.SciezkaKopiiZapasowych, inny + u'/');
    EXPECT_FALSE(UstawieniaKopii.WykonujDuzeKopie);
    EXPECT_TRUE(UstawieniaKopii.KasujDuzeKopieAutomatycznie);
    EXPECT_FALSE(UstawieniaKopii.KasujDuzeKopieZapytaj);
    EXPECT_EQ(UstawieniaKopii.KasujDuzeKopiePoDniach, 30);
    EXPECT_EQ(UstawieniaKopii.DuzeKopieCoDni, 9);
    EXPECT_FALSE(UstawieniaKopii.KasujMaleKopieAutomatycznie);
    EXPECT_EQ(ReadSettingString(SekcjaKopii, QStringLiteral("Wykonuj duże kopie"), QString()), "NIE");
}

TEST_F(OpcjeKopii, TheLocationMenuOffersTheUsualFoldersAndTheDataFolder) {
    const QString wDanych = env->dataDir() + QStringLiteral("Kopie zapasowe/");
    {
        TeOpcjeKopiiZapasowych okno;
        const QList<QAction*> a = okno.pmLokalizacja->actions();
        ASSERT_EQ(a.size(), 6);
        EXPECT_TRUE(a[1]->isSeparator());
        EXPECT_EQ(a[2]->text(), kopie());
        EXPECT_EQ(okno.pmLokalizacja->defaultAction(), a[2]);
        EXPECT_EQ(a[3]->text(), wDanych);
        okno.lbLokalizacja->MenuItemClick(a[3]);
        EXPECT_EQ(okno.deLokalizacja->text(), wDanych);
    }
    // Closing wrote the choice to the one stored value; the data folder's entry is now the
    // default and stands once.
    EXPECT_EQ(ReadSettingString(SekcjaKopii, QStringLiteral("Ścieżka kopii zapasowych"), QString()), wDanych);
    TeOpcjeKopiiZapasowych okno;
    const QList<QAction*> a = okno.pmLokalizacja->actions();
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a[2]->text(), wDanych);
    EXPECT_EQ(okno.deLokalizacja->text(), wDanych);
}

TEST_F(OpcjeKopii, TheRestorePageListsTheBackupsAndTakesOnlyTheirLinks) {
    writeFile(env->dataDir() + QStringLiteral("Dane Terminarza.dat"), "dane");
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, false, false, false));
    const QString kabina = OstatniaDuzaKopia();
    TeOpcjeKopiiZapasowych okno;
    okno.resize(520, 560);
    okno.show();
    okno.pc->setCurrentWidget(okno.tsOdtwarzanie);
    ASSERT_EQ(okno.lbKopieZapasowe->Count(), 1);
    EXPECT_EQ(okno.lbDostepneKopie->Text(), "Kopie zapasowe dostępne w <b>" + kopie());
    SavePicture(okno, QStringLiteral("OpcjeKopiiZapasowych-odtwarzanie.png"));

    // A link that names no listed backup does nothing.
    warnings.clear();
    okno.lbKopieZapasoweAnchorClick(QStringLiteral("/etc/passwd"));
    EXPECT_EQ(warnings.count(), 0);
    // A listed one asks first; declined, nothing happens.
    warnings.answerNo();
    okno.lbKopieZapasoweAnchorClick(kabina);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.lastText().startsWith("Czy spróbować odtworzyć dane z kopii zapasowej?"));
}

TEST_F(OpcjeKopii, ARestoreThroughItsLinksOverTheWindowOnTop) {
    // A long folder: the confirmation must still show the whole name.
    UstawieniaKopii.SciezkaKopiiZapasowych =
        env->root() + QStringLiteral("/bardzo-dluga-nazwa-folderu-z-kopiami-zapasowymi-naszych-programow/kopie/");
    QDir().mkpath(UstawieniaKopii.SciezkaKopiiZapasowych);
    ZapiszUstawieniaKopii();
    const QString dane = writeFile(env->dataDir() + QStringLiteral("Dane Terminarza.dat"), "stare dane");
    ASSERT_TRUE(DuzaKopiaZapasowa(QStringLiteral("P"), QString(), false, false, false, false));
    const QString kabina = OstatniaDuzaKopia();
    writeFile(dane, "nowe dane");

    TeOpcjeKopiiZapasowych okno;
    okno.resize(520, 560);
    okno.setModal(true);
    okno.show();
    okno.pc->setCurrentWidget(okno.tsOdtwarzanie);
    ASSERT_EQ(okno.lbKopieZapasowe->Count(), 1);

    // The real message dialogs, run by a script that looks at each.
    IWarningService* scripted = CurrentWarningService();
    InstallWarningDialog();
    struct Okno {
        QString klasa;
        QWidget* wlasciciel;
        QString tekst;
    };
    std::vector<Okno> okna;
    bool okPrzedWyborem = true;
    ModalRunner old = SetModalRunner([&](QDialog& d) -> int {
        QString tekst;
        if (auto* w = qobject_cast<TeQmvWarningDialog*>(&d)) tekst = w->lb->Text();
        if (auto* m = qobject_cast<QMessageBox*>(&d)) tekst = m->text();
        okna.push_back({QString::fromLatin1(d.metaObject()->className()), d.parentWidget(), tekst});
        if (qobject_cast<TeQmvWarningDialog*>(&d)) {
            if (okna.size() == 1) {
                d.show();
                SavePicture(d, QStringLiteral("OdtwarzaniePytanie.png"));
            }
            return mrOK;
        }
        if (qobject_cast<QMessageBox*>(&d)) return QMessageBox::Ok;
        auto* f = qobject_cast<TqmvSelectForm*>(&d);
        if (!f) return mrCancel;
        d.show();
        okPrzedWyborem = f->okbtn->isEnabled();
        SavePicture(d, QStringLiteral("OdtwarzanieWybor.png"));
        // The link of the only line, clicked.
        TqmvHTMListbox* lista = f->SelectList;
        const QRect r = lista->visualItemRect(lista->item(0));
        for (int y = r.top(); y < r.bottom(); y += 2)
            for (int x = r.left(); x < r.right(); x += 4)
                if (!lista->AnchorAt(QPoint(x, y)).isEmpty()) {
                    QMouseEvent klik(QEvent::MouseButtonPress, QPointF(x, y),
                                     QPointF(lista->viewport()->mapToGlobal(QPoint(x, y))), Qt::LeftButton,
                                     Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(lista->viewport(), &klik);
                    return d.result();
                }
        ADD_FAILURE() << "no link in the line";
        return mrCancel;
    });
    okno.lbKopieZapasoweAnchorClick(kabina);
    SetModalRunner(old);
    SetWarningService(scripted);

    EXPECT_FALSE(okPrzedWyborem);
    // The question, the safety backup's report, the pick list, the outcome.
    ASSERT_EQ(okna.size(), 4u);
    EXPECT_EQ(okna[0].klasa, "TeQmvWarningDialog");
    EXPECT_TRUE(okna[0].tekst.contains(TekstZewnetrznyNaHtml(kabina))) << okna[0].tekst.toStdString();
    EXPECT_EQ(okna[1].klasa, "QMessageBox");
    EXPECT_EQ(okna[2].klasa, "TqmvSelectForm");
    EXPECT_EQ(okna[3].klasa, "TeQmvWarningDialog");
    EXPECT_TRUE(okna[3].tekst.contains("Plik danych zostanie odtworzony")) << okna[3].tekst.toStdString();
    for (const Okno& o : okna) {
        SCOPED_TRACE(o.klasa.toStdString());
        EXPECT_EQ(o.wlasciciel, &okno);
    }
    // The chosen file waits for the next start.
    EXPECT_EQ(readFile(PlikOczekujacy(dane)), "stare dane");
}

TEST_F(OpcjeKopii, TheCloseButtonEndsWithOk) {
    ModalRunner old = SetModalRunner([](QDialog& d) {
        auto& okno = dynamic_cast<TeOpcjeKopiiZapasowych&>(d);
        okno.bZamknij->click();
        return okno.result();
    });
    EXPECT_TRUE(PokazOpcjeKopii());
    SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(PokazOpcjeKopii());
    SetModalRunner(old);
}

// A number out of the range is never taken, not even its first digits ("1200" of "12000"),
// nor a minus or a letter dropped from it ("3" of "-3"): what is typed stays on view, the
// settings keep what they held, the refusal is told once and the box shows the number it
// had; the "Zamknij" button stays held back while it is refused.
TEST_F(LiczbyDniTest, ARefusedNumberIsNeverStoredHoweverTheTypingEnds) {
    for (const LiczbaDni& p : kLiczbyDni) {
        for (const auto& [koniec, nazwa] : kKonce) {
          for (const char* zle : {"12000", "-3", "3a"}) {
            SCOPED_TRACE(std::string(p.odmowa) + ", " + nazwa + ", " + zle);
            otworz();
            okno->pc->setCurrentWidget(p.strona(*okno));
            QSpinBox* e = p.pole(*okno);
            const int przed = e->value();
            wpiszWPole(e, zle);
            EXPECT_EQ(e->text(), e->prefix() + QString::fromLatin1(zle) + e->suffix());
            EXPECT_EQ(e->value(), przed);  // not while typed either
            zakoncz(e, koniec, [&] {
                if (koniec == KoniecPisania::Tab && &p == kLiczbyDni && zle[0] == '1')
                    SavePicture(*okno, QStringLiteral("OpcjeKopiiZapasowych-odmowa.png"));
                EXPECT_EQ(e->value(), przed);
                EXPECT_EQ(e->text(), e->prefix() + QString::number(przed) + e->suffix());
                EXPECT_NE(okno->result(), int(mrOK));
            });
            EXPECT_EQ(ZrzutSekcji(SekcjaKopii), wzor);
            EXPECT_EQ(UstawieniaKopii.*p.ustawienie, przed);
            EXPECT_EQ(warnings.texts(), QStringList{QString::fromUtf8(p.odmowa)});
          }
        }
    }
}

// Each box shows its sentence whole, up to its suffix, with the largest number it takes and
// with a number of one digit more typed (to be refused).
TEST_F(LiczbyDniTest, EveryBoxShowsItsSentenceWholeWithFiveDigitsTyped) {
    otworz();
    for (const LiczbaDni& p : kLiczbyDni) {
        okno->pc->setCurrentWidget(p.strona(*okno));
        QSpinBox* e = p.pole(*okno);
        for (const char* liczba : {"99999", "9999"}) {
            SCOPED_TRACE(std::string(p.odmowa) + ", " + liczba);
            wpiszWPole(e, liczba);
            auto* l = e->findChild<QLineEdit*>();
            ASSERT_NE(l, nullptr);
            ASSERT_EQ(l->text(), e->prefix() + QString::fromLatin1(liczba) + e->suffix());
            // The whole text and the cursor after it fit where the edit draws: inside its
            // margins of 2 pixels.
            const QMargins m = l->textMargins();
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()) + 1,
                      l->contentsRect().width() - m.left() - m.right() - 2 * 2);
            if (&p == kLiczbyDni && liczba[4])
                SavePicture(*okno, QStringLiteral("OpcjeKopiiZapasowych-piec-cyfr.png"));
        }
    }
}

// Every number box of the window keeps "-3" and letters on view while they are typed, then
// refuses them once, naming its field; nothing is stored.
TEST_F(LiczbyDniTest, NoKeyTypedInANumberIsDroppedSilently) {
    otworz();
    EXPECT_EQ(SprawdzKlawiszeLiczbOkna(*okno, warnings), int(std::size(kLiczbyDni)));
    okno->close();
    okno.reset();
    EXPECT_EQ(ZrzutSekcji(SekcjaKopii), wzor);
}

TEST_F(LiczbyDniTest, AnAllowedNumberIsStoredHoweverTheTypingEnds) {
    int liczba = 40;
    for (const LiczbaDni& p : kLiczbyDni) {
        for (const auto& [koniec, nazwa] : kKonce) {
            SCOPED_TRACE(std::string(p.odmowa) + ", " + nazwa);
            otworz();
            okno->pc->setCurrentWidget(p.strona(*okno));
            QSpinBox* e = p.pole(*okno);
            ++liczba;
            wpiszWPole(e, QByteArray::number(liczba).constData());
            zakoncz(e, koniec, [&] { EXPECT_EQ(e->value(), liczba); });
            EXPECT_EQ(UstawieniaKopii.*p.ustawienie, liczba);
            EXPECT_EQ(warnings.count(), 0) << warnings.lastText().toStdString();
        }
    }
}
