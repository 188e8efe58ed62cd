// The printer dialog, the preview window, the print option windows and the pre-printed
// forms dialog driven offscreen; one job from the dialog through the preview into a PDF file.
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <deque>
#include <functional>

#include "DrukFixture.h"
#include "common/KolejnoscKlikniecia.h"
#include "common/KlawiszeLiczb.h"
#include "common/PdfTools.h"
#include "common/ScenariuszOkien.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/TypedValueEdit.h"
#include "documents/FormularzeDoNadruku.h"
#include "documents/TeDPrinter.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "documents/UstawieniaOpcjiPrzelewow.h"
#include "documents/UstawieniaOpcjiRoznychDrukow.h"
#include "documents/dprinter_okna.h"
#include "documents/dprinter_tekst.h"
#include "documents/qmvPrinterDialog.h"
#include "documents/ustawieniadrukowania.h"
#include "base/QmvCursors.h"
#include "base/QmvRegistry.h"
#include "platform/QmvUrlOpener.h"

using namespace dokumenty;

namespace {

void zdjecie(QWidget& w, const QString& nazwa) {
    // Layout requests wait in the event queue after a change of text or page; they are delivered
    // first so that the picture shows the widgets in their final places.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    SavePicture(w, nazwa);
}

// The save dialog answered with a file.
int zapiszJako(QDialog& d, const QString& plik) {
    auto& f = jako<QFileDialog>(d);
    // The folder and the bare name are set apart, as the dialog keeps them: the folder as its
    // directory, the name in its edit.
    f.setDirectory(QFileInfo(plik).absolutePath());
    auto* nazwa = f.findChild<QLineEdit*>("fileNameEdit");
    if (!nazwa) throw std::runtime_error("no file name edit");
    nazwa->setText(QFileInfo(plik).fileName());
    // QFileDialog keeps accept() protected, so it is called by name through the meta-object,
    // directly and not queued, so that the dialog has closed when mrOK is returned.
    QMetaObject::invokeMethod(&f, "accept", Qt::DirectConnection);
    return mrOK;
}

class OknaDrukuTest : public DrukTest {
protected:
    // A test may install an order step that refers to its own local variables, so the step is
    // taken out before anything else can call it.
    void TearDown() override {
        UstawZamowienieFormularzy({});
        DrukTest::TearDown();
    }
    // A preview job of that many pages, each saying its number.
    void podglad(int strony, const QString& tytul = QStringLiteral("Próba")) {
        // With the windows installed by UzyjOkienDrukowania this helper does not return until the
        // printer dialog and the preview have been answered, so their steps must be queued before
        // it is called.
        zadanie.RozpocznijDrukowanie(tytul, {});
        for (int i = 1; i <= strony; ++i) {
            // The job starts with its first page open; a new page is asked for from the second one
            // on, so podglad(3) gives three pages and no blank one.
            if (i > 1) zadanie.NowaStrona();
            RysujHtml(QStringLiteral("<b>Strona %1</b> podglądu").arg(i), Druk().ProstokatDruku);
        }
        zadanie.ZakonczDrukowanie();
    }
};

// ---- printer dialog ---------------------------------------------------------------------

TEST_F(OknaDrukuTest, PrinterLineShowsColourAndPaperInMillimetres) {
    // Pixels divided by the resolution and multiplied by 25.4 give millimetres: 4960 / 600 * 25.4
    // = 209.97, shown as 210, and 794 / 96 * 25.4 = 210.08 gives the same paper at screen
    // resolution.
    EXPECT_EQ(OpisDrukarki(false, QSize(4960, 7016), 600, 600), "drukarka czarno-biała!,  papier 210x297 mm");
    EXPECT_EQ(OpisDrukarki(true, QSize(7016, 4960), 600, 600), "może drukować w kolorze,  papier 297x210 mm");
    EXPECT_EQ(OpisDrukarki(true, QSize(794, 1123), 96, 96), "może drukować w kolorze,  papier 210x297 mm");
}

TEST_F(OknaDrukuTest, PrinterDialogKeepsCopiesAndOrientationAndFollowsThePrinter) {
    printer->names = {QStringLiteral("Laser"), QStringLiteral("Kolorowa"), qmvprint::PdfPrinterName};
    qmvprint::PageGeometry letter = printer->geometry();
    letter.sheet = QSize(5100, 6600);  // 8.5 x 11 in
    letter.printable = QSize(4800, 6300);
    // The second printer gets a sheet of its own, so a change of the printer in the dialog can be
    // told from the numbers: 8.5 inches are 215.9 mm, shown as 216, and 11 inches are 279.4 mm,
    // shown as 279.
    printer->geometries = {printer->geometry(), letter};
    printer->setCopies(3);
    Scenariusz okna;
    // The step is queued before the dialog opens, because PokazOknoDrukarki returns only after the
    // dialog has been answered. The steps take the dialogs in the order in which they open, and
    // wszystkie() at the end tells whether each had its turn.
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeQmvPrinterDialog>(d);
        EXPECT_EQ(f.windowTitle(), "Drukowanie");
        EXPECT_EQ(f.lbNazwaWydruku->text(), "Plan dnia");
        EXPECT_EQ(printer->title(), "Plan dnia");
        EXPECT_EQ(f.cbDrukarka->Count(), 3);
        EXPECT_EQ(f.cbDrukarka->ItemIndex(), 0);
        // The copies the printer keeps from the last job, not 1.
        EXPECT_EQ(f.ceKopie->text(), "3 egz.");
        EXPECT_EQ(f.lbCanPrintInColor->text(), "drukarka czarno-biała!,  papier 210x297 mm");
        EXPECT_TRUE(f.rbPionowo->isChecked());
        zdjecie(f, "printer-dialog.png");
        // Each button shows its whole caption in bold, as it is drawn when focused or default.
        for (TqmvColorButton* b : {f.qmvColorButton1, f.bopcje, f.bWydrukuj, f.bPodglad, f.bAnuluj}) {
            QFont gruba = b->font();
            gruba.setBold(true);
            // The room for the caption is the width less the inner border and 4 pixels on both
            // sides. The bold text is measured with its mnemonic handled as in drawing, so the &
            // of a shortcut does not count as a letter.
            EXPECT_GE(b->width() - 2 * (b->InnerBorder() + 4),
                      QFontMetrics(gruba).size(Qt::TextShowMnemonic, b->text()).width())
                << b->text().toStdString();
        }
        // Another printer: its geometry and line at once.
        printer->color = true;
        f.cbDrukarka->SetItemIndex(1);
        EXPECT_EQ(printer->printerIndex(), 1);
        EXPECT_EQ(zadanie.RozmiarKartki, QSize(5100, 6600));
        EXPECT_EQ(f.lbCanPrintInColor->text(), "może drukować w kolorze,  papier 216x279 mm");
        // Landscape and back to portrait: both buttons work and the sheet turns.
        f.rbPoziomo->click();
        EXPECT_EQ(printer->orientation(), QPageLayout::Landscape);
        EXPECT_EQ(zadanie.RozmiarKartki, QSize(6600, 5100));
        EXPECT_EQ(f.lbCanPrintInColor->text(), "może drukować w kolorze,  papier 279x216 mm");
        zdjecie(f, "printer-dialog-landscape.png");
        f.rbPionowo->click();
        EXPECT_EQ(printer->orientation(), QPageLayout::Portrait);
        EXPECT_EQ(zadanie.RozmiarKartki, QSize(5100, 6600));
        f.ceKopie->setValue(2);
        EXPECT_EQ(printer->copies(), 2);
        // Landscape is chosen again just before printing, so that the next dialog has something
        // other than the portrait it started with to show as kept.
        f.rbPoziomo->click();
        f.bWydrukuj->click();
        return f.result();
    });
    EXPECT_TRUE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    // True from the dialog means go on; Podglad then tells whether the job goes to the printer or
    // to the preview.
    EXPECT_FALSE(zadanie.Podglad);
    // What was chosen holds for the next job's dialog.
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeQmvPrinterDialog>(d);
        EXPECT_EQ(f.cbDrukarka->ItemIndex(), 1);
        EXPECT_EQ(f.ceKopie->value(), 2);
        EXPECT_TRUE(f.rbPoziomo->isChecked());
        f.bPodglad->click();
        return f.result();
    });
    EXPECT_TRUE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    EXPECT_TRUE(zadanie.Podglad);
    EXPECT_EQ(printer->copies(), 2);
    EXPECT_EQ(printer->orientation(), QPageLayout::Landscape);
    // The close box and "Anuluj" cancel.
    okna.potem([](QDialog&) { return 0; });
    okna.potem([](QDialog& d) {
        jako<TeQmvPrinterDialog>(d).bAnuluj->click();
        return d.result();
    });
    EXPECT_FALSE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    // Podglad was left true by the job before, so this also shows that a cancelled dialog does not
    // keep the old choice.
    EXPECT_FALSE(zadanie.Podglad);
    EXPECT_FALSE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    EXPECT_TRUE(okna.wszystkie());
}

// The copies are the printer's once the typing ends: a number out of 1 to 999 is refused,
// not cut to its first digits (1500 gave 150), whichever comes first, by "Wydrukuj" and by
// "Podgląd..." alike; one message naming the field, the dialog open, the printer's copies as
// they were. Closed by its close box with such a number typed, the job is cancelled and
// nothing is told. An allowed number goes to the printer with the click.
TEST_F(OknaDrukuTest, PrinterDialogRefusesCopiesOutOfTheRangeWhicheverComesFirst) {
    printer->names = {QStringLiteral("Laser")};
    printer->setCopies(3);
    // The leading exclamation mark is part of the recorded text of the message.
    const QString odmowa = QStringLiteral("!W polu „ilość egzemplarzy” wpisz wartość od 1 do 999.");
    Scenariusz okna;
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeQmvPrinterDialog>(d);
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        for (TqmvColorButton* b : {f.bWydrukuj, f.bPodglad}) {
            for (Kolejnosc k : WszystkieKolejnosci) {
                // Enter in the edit presses the default button of the dialog, so this order makes
                // sense for that button alone and is passed over for the other.
                if (k == Kolejnosc::Enter && !b->isDefault()) continue;
                // One number lies above the range and one below. 1500 also has more digits than
                // the range allows, so cutting it would give an allowed number and hide the
                // mistake.
                for (const char* zle : {"1500", "0"}) {
                    SCOPED_TRACE(b->objectName().toStdString() + ", " + NazwaKolejnosci(k) + ", " + zle);
                    EXPECT_TRUE(WpiszIKliknij(f.ceKopie, QString::fromLatin1(zle), b, k, warnings));
                    EXPECT_EQ(warnings.texts(), QStringList{odmowa});
                    // mostOpen is the largest number of messages open at one time: leaving the
                    // edit and clicking the button both lead to the check, and still there may be
                    // one message and not a second on top of it.
                    EXPECT_EQ(warnings.mostOpen, 1);
                    EXPECT_TRUE(f.isVisible());
                    // A result of 0 means that the dialog has been neither accepted nor rejected;
                    // together with its being visible this shows that the refused click did not
                    // close it.
                    EXPECT_EQ(f.result(), 0);
                    EXPECT_TRUE(f.ceKopie->hasFocus());
                    // The edit shows the last good number again, with its suffix, and has the
                    // focus, so the user can type at once.
                    EXPECT_EQ(f.ceKopie->text(), QStringLiteral("3 egz."));
                    EXPECT_EQ(printer->copies(), 3);
                }
            }
        }
        zdjecie(f, "printer-dialog-copies-refused.png");
        warnings.clear();
        f.ceKopie->setFocus(Qt::TabFocusReason);
        f.ceKopie->selectAll();
        // The keys are sent one by one and the edit is not left, so the printer must still have
        // its 3 copies; closing the dialog in this state has to drop the number without checking
        // it aloud.
        for (char c : {'1', '5', '0', '0'}) QTest::keyClick(f.ceKopie, c);
        EXPECT_EQ(printer->copies(), 3);  // nothing while it is typed
        f.close();
        QApplication::processEvents();
        EXPECT_EQ(warnings.count(), 0);
        return f.result();
    });
    EXPECT_FALSE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    EXPECT_EQ(printer->copies(), 3);
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeQmvPrinterDialog>(d);
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // The allowed number is typed and the button clicked at once: the value has to reach the
        // printer within that click, before the dialog closes, for the 12 copies checked below.
        EXPECT_TRUE(WpiszIKliknij(f.ceKopie, QStringLiteral("12"), f.bPodglad, Kolejnosc::Klik, warnings));
        return f.result();
    });
    EXPECT_TRUE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    EXPECT_TRUE(zadanie.Podglad);
    EXPECT_EQ(printer->copies(), 12);
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_TRUE(okna.wszystkie());
}

// A PDF file holds one copy: with the PDF target the dialog offers one.
TEST_F(OknaDrukuTest, ThePdfTargetOffersOneCopy) {
    printer->names = {QStringLiteral("Laser"), qmvprint::PdfPrinterName};
    printer->setCopies(3);
    Scenariusz okna;
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeQmvPrinterDialog>(d);
        EXPECT_EQ(f.ceKopie->text(), "3 egz.");
        EXPECT_TRUE(f.ceKopie->isEnabled());
        // Choosing the PDF target changes the copies of the printer as well as the edit. Going
        // back to a real printer frees the edit again.
        f.cbDrukarka->SetItemIndex(1);
        EXPECT_EQ(f.ceKopie->text(), "1 egz.");
        EXPECT_FALSE(f.ceKopie->isEnabled());
        EXPECT_EQ(printer->copies(), 1);
        zdjecie(f, "printer-dialog-pdf.png");
        f.cbDrukarka->SetItemIndex(0);
        EXPECT_TRUE(f.ceKopie->isEnabled());
        f.bWydrukuj->click();
        return f.result();
    });
    EXPECT_TRUE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    EXPECT_TRUE(okna.wszystkie());
}

TEST_F(OknaDrukuTest, WithoutPrintersOnlyThePreviewIsOffered) {
    // With no printer there is nothing to print on, but pages can still be drawn for the preview,
    // so that button has to stay usable and its answer has to be accepted.
    printer->names.clear();
    Scenariusz okna;
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeQmvPrinterDialog>(d);
        EXPECT_FALSE(f.bWydrukuj->isEnabled());
        EXPECT_TRUE(f.bPodglad->isEnabled());
        f.bPodglad->click();
        return f.result();
    });
    EXPECT_TRUE(PokazOknoDrukarki(zadanie, "Próba"));
    EXPECT_TRUE(zadanie.Podglad);
}

// The engine's job begins with the dialog; a confirmed settings change cancels it.
TEST_F(OknaDrukuTest, ConfirmedNewSettingsInTheDialogCancelTheJob) {
    // This puts the real windows into the print engine, so starting a job opens the printer dialog
    // by itself. The three steps below belong to windows opened from one another: the click in one
    // step opens the next window, whose step runs before that click returns.
    UzyjOkienDrukowania();
    Scenariusz okna;
    okna.potem([](QDialog& d) {
        jako<TeQmvPrinterDialog>(d).qmvColorButton1->click();
        return d.result();
    });
    okna.potem([](QDialog& d) {
        auto& f = jako<TeUstawieniaDrukowania>(d);
        f.bInne->click();
        return f.result();
    });
    okna.potem([](QDialog& d) {
        auto& f = jako<TeOpcjeDruku>(d);
        f.ceGornyMargines->setValue(40);
        f.bOK->click();
        return f.result();
    });
    // The change of settings brings up a question, and yes is the answer that ends the job.
    warnings.answerYes();
    // The cancelled job reaches the caller as an exception; RaisedText gives back its text, so
    // nothing after RozpocznijDrukowanie would run in real code.
    EXPECT_EQ(RaisedText([this] {
                  zadanie.RozpocznijDrukowanie("Plan dnia", {.DziurkiWydruku = true, .MarginesyUzytkownika = true});
              }),
              "!Przerwano drukowanie.");
    EXPECT_TRUE(warnings.texts().first().startsWith("Nowe opcje będą aktywne przy następnym drukowaniu."));
    // The job is gone but the new margin is kept, and no document was begun on the printer.
    EXPECT_EQ(OpcjeDruku().GornyMargines, 40);
    EXPECT_TRUE(printer->documents.empty());
    EXPECT_FALSE(TrwaDrukowanie());
    EXPECT_TRUE(okna.wszystkie());
}

// Esc on the open list of printers closes the list alone: the dialog stays, no job is
// cancelled ("Przerwano drukowanie." is not told), the printer stays; the next Esc is Anuluj.
// The preview's zoom list takes its Esc and arrows the same way: the preview stays, its
// pages do not scroll.
TEST_F(OknaDrukuTest, EscOnAnOpenListClosesTheListAlone) {
    printer->names = {QStringLiteral("Laser"), QStringLiteral("Atrament")};
    // Keys are sent to the native window below and not to a widget, so the test has to wait until
    // the window really has the focus.
    const auto aktywuj = [](QWidget& w) {
        w.windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w.windowHandle(); }));
    };
    const auto escNaLiscie = [](QComboBox* lista, std::initializer_list<Qt::Key> klawisze) {
        lista->setFocus(Qt::TabFocusReason);
        lista->showPopup();
        // Without an open list there is no window to send the keys to; the helper reports this and
        // leaves before it would use a null pointer.
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr);
        if (!popup) return;
        // As the system brings the keys: to the focused window, its shortcuts asked first.
        for (Qt::Key k : klawisze) QTest::keyClick(popup->windowHandle(), k);
        QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(popup->isVisible());
    };
    Scenariusz okna;
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeQmvPrinterDialog>(d);
        aktywuj(f);
        // The printer in use is remembered before the list opens, so that closing the list can be
        // shown to choose nothing.
        const int drukarka = printer->printerIndex();
        escNaLiscie(f.cbDrukarka, {});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        EXPECT_EQ(printer->printerIndex(), drukarka);
        EXPECT_EQ(warnings.count(), 0);
        zdjecie(f, "printer-dialog-list-closed.png");
        // The open list had taken the focus, so the dialog is made active again before the second
        // Esc, which now has no list to close and cancels the dialog.
        aktywuj(f);
        QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(f.result(), int(mrCancel));
        return f.result();
    });
    EXPECT_FALSE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    EXPECT_TRUE(okna.wszystkie());

    UzyjOkienDrukowania();
    okna.potem([](QDialog& d) {
        jako<TeQmvPrinterDialog>(d).bPodglad->click();
        return d.result();
    });
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeDPrinter>(d);
        aktywuj(f);
        // At 200% the page is larger than the window, so the scroll bar has a range. Without one,
        // arrow keys that slipped through to the preview would change nothing and the check below
        // would prove nothing.
        f.cbZOOM->setCurrentText("200%");  // a page to scroll
        EXPECT_GT(f.sb->verticalScrollBar()->maximum(), 0);
        const int przewiniecie = f.sb->verticalScrollBar()->value();
        const QString zoom = f.cbZOOM->currentText();
        // Two steps down move the highlight in the list; Esc must then drop that move, so the zoom
        // and the scroll position are compared with those noted before.
        escNaLiscie(f.cbZOOM, {Qt::Key_Down, Qt::Key_Down});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        EXPECT_EQ(f.sb->verticalScrollBar()->value(), przewiniecie);
        EXPECT_EQ(f.cbZOOM->currentText(), zoom);  // Esc takes nothing from the list
        return int(mrCancel);
    });
    podglad(3);
    EXPECT_TRUE(okna.wszystkie()) << okna.otwarte.join(", ").toStdString();
    EXPECT_TRUE(printer->documents.empty());
}

// ---- preview window -----------------------------------------------------------------------

TEST_F(OknaDrukuTest, PreviewCaptionsZoomAndPageIndex) {
    // The page number is counted from 0 and shown from 1: page 1 of 3 gives "1 <" on the left,
    // "strona 2 z 3" in the middle and "> 3" on the right. On the first and the last page the side
    // without a neighbour is a single blank.
    EXPECT_EQ(PodpisyDlaStrony(0, 1), (PodpisyStron{" ", "  strona 1 z 1  ", " "}));
    EXPECT_EQ(PodpisyDlaStrony(1, 3), (PodpisyStron{"    1 < ", "  strona 2 z 3  ", " > 3    "}));
    EXPECT_EQ(PodpisyDlaStrony(0, 3), (PodpisyStron{" ", "  strona 1 z 3  ", " > 2    "}));
    EXPECT_EQ(PozycjeZoomu().size(), 12);
    EXPECT_EQ(PozycjeZoomu().at(3), "35%");
    // The factor is in hundredths of a percent: 5000 halves 794 to 397, and 10000 would leave it
    // as it is. With nothing chosen, position -1, the factor is 0.
    EXPECT_EQ(WspolczynnikZoomu(4), 5000);
    EXPECT_EQ(WspolczynnikZoomu(-1), 0);
    EXPECT_EQ(RozmiarWZoomie(QSize(794, 1123), 5000), QSize(397, 562));  // 561.5 to even
    EXPECT_EQ(RozmiarWZoomie(QSize(794, 1123), 2500), QSize(198, 281));  // 198.5, 280.75
}

TEST_F(OknaDrukuTest, PreviewWindowPagesZoomsSavesAndPrints) {
    UzyjOkienDrukowania();
    Scenariusz okna;
    okna.potem([](QDialog& d) {
        jako<TeQmvPrinterDialog>(d).bPodglad->click();
        return d.result();
    });
    const QString pdf = TestOutputDir() + "/podglad-strona.pdf";
    const QString png = TestOutputDir() + "/podglad-strona.png";
    // Files of an earlier run are removed first, so that the checks at the end cannot pass on an
    // old result.
    QFile::remove(pdf);
    QFile::remove(png);
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeDPrinter>(d);
        EXPECT_EQ(f.windowTitle(), "Podgląd wydruku");
        EXPECT_EQ(f.cbZOOM->currentText(), "100%");
        EXPECT_EQ(f.bTaStrona->Caption(), "  strona 1 z 3  ");
        EXPECT_EQ(f.bPoprzedniaStrona->Caption(), " ");
        EXPECT_EQ(f.bNastepnaStrona->Caption(), " > 2    ");
        EXPECT_EQ(f.pb->size(), QSize(794, 1123));
        zdjecie(f, "preview-page1.png");
        // The window moves the page index of the job itself, so Druk().BiezacaStrona, counted from
        // 0, is the state that the captions, the shown page and the saving share.
        f.bNastepnaStrona->DoClick();
        EXPECT_EQ(Druk().BiezacaStrona, 1);
        EXPECT_EQ(f.bPoprzedniaStrona->Caption(), "    1 < ");
        EXPECT_EQ(f.bTaStrona->Caption(), "  strona 2 z 3  ");
        f.bTaStrona->DoClick();  // the indicator goes on too
        EXPECT_EQ(Druk().BiezacaStrona, 2);
        EXPECT_EQ(f.bNastepnaStrona->Caption(), " ");
        f.bNastepnaStrona->DoClick();  // no page after the last
        EXPECT_EQ(Druk().BiezacaStrona, 2);
        f.Poprzedniastrona1->trigger();
        EXPECT_EQ(Druk().BiezacaStrona, 1);
        f.cbZOOM->setCurrentText("50%");
        EXPECT_EQ(f.pb->size(), QSize(397, 562));
        zdjecie(f, "preview-page2-50.png");
        // The page has to be larger than the window again, or the two scroll actions would have
        // nowhere to go.
        f.cbZOOM->setCurrentText("200%");
        f.Niej1->trigger();
        EXPECT_GT(f.sb->verticalScrollBar()->value(), 0);
        f.Wyej1->trigger();
        EXPECT_EQ(f.sb->verticalScrollBar()->value(), 0);
        // The shown page as PDF and as a picture.
        okna.potem([&](QDialog& s) {
            EXPECT_EQ(s.objectName(), "sdEMF");
            EXPECT_EQ(s.windowTitle(), "Zapisz podgląd do pliku");
            return zapiszJako(s, pdf);
        });
        // Saving opens its dialog inside this call, which is why the step that answers it is
        // queued just before.
        f.Zachowajdopliku1->trigger();
        okna.potem([&](QDialog& s) {
            EXPECT_EQ(s.objectName(), "sdBMP");
            return zapiszJako(s, png);
        });
        f.mapbitow1->trigger();
        // The program's own printer dialog, without a preview of the preview; cancelled, it
        // leaves the window open and nothing printed.
        okna.potem([](QDialog& p) {
            auto* dialog = dynamic_cast<TeQmvPrinterDialog*>(&p);
            EXPECT_NE(dialog, nullptr);
            if (dialog) {
                EXPECT_EQ(dialog->lbNazwaWydruku->text(), "Próba");
                // The printer dialog is opened from the preview here, so its preview button is
                // hidden.
                EXPECT_TRUE(dialog->bPodglad->isHidden());
                zdjecie(*dialog, "preview-printer-dialog.png");
            }
            return int(mrCancel);
        });
        f.bDrukuj->DoClick();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(printer->documents.empty());
        // The page index lost: the internal error, the page stays.
        Druk().BiezacaStrona = 7;
        // Index 7 does not exist among three pages. The click has to end in the message and leave
        // the index alone; the line after the checks sets a valid index again for the steps that
        // follow.
        f.bNastepnaStrona->DoClick();
        EXPECT_TRUE(warnings.lastText().contains("Błąd wewnętrzny EMF315."));
        EXPECT_EQ(Druk().BiezacaStrona, 7);
        Druk().BiezacaStrona = 1;
        // Answering mrOK is enough to print: the window then closes by itself and its result is
        // handed back.
        okna.potem([](QDialog&) { return int(mrOK); });
        f.Wydrukuj1->trigger();
        return f.result();
    });
    podglad(3);
    EXPECT_TRUE(okna.wszystkie()) << okna.otwarte.join(", ").toStdString();
    // Printed from the preview: every page, under "PW-" and the title.
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_EQ(printer->documents[0].title, "PW-Próba");
    EXPECT_EQ(printer->documents[0].pages, 3);
    EXPECT_TRUE(printer->documents[0].ended);
    // Printing from the preview turns the preview job into a printed one: the flag is cleared,
    // Wydrukowano is set and no job is left running.
    EXPECT_FALSE(Druk().Podglad);
    EXPECT_TRUE(Druk().Wydrukowano);
    EXPECT_FALSE(TrwaDrukowanie());
    EXPECT_EQ(warnings.texts().size(), 1);  // the internal error only
    // Saving takes the page on view alone, not the job: one page, and it is the second, since the
    // index was 1 at that moment.
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(PdfText(pdf).contains("Strona 2"));  // the page shown when it was saved
    QImage obraz(png);
    // The window stood at 200% when the picture was saved, yet the picture has the size the page
    // has at 100%.
    EXPECT_EQ(obraz.size(), QSize(794, 1123));
}

// A print from the preview that could not begin leaves the job's title as it was, so a
// second try is not "PW-PW-...".
TEST_F(OknaDrukuTest, AFailedPrintFromThePreviewKeepsTheTitle) {
    // This stands in for the printer dialog: it sets the title as the dialog does and chooses the
    // preview. The return statement assigns Podglad and returns the same true, which lets the job
    // go on.
    UstawWyborDrukarki([](ZadanieDruku& z, const QString& tytul) {
        qmvprint::Printer().setTitle(tytul);
        return z.Podglad = true;
    });
    // This stands in for the preview window. It tries to print twice on a printer that refuses to
    // begin and then once on a willing one, all within one job, so a prefix left behind by a
    // failed try would show in the title of the document that succeeds.
    struct Okno : IOknoPodgladu {
        Okno(ZadanieDruku& z, qmvprint::FakePrinter& p) : zadanie(z), drukarka(p) {}
        void PokazModalnie() override {
            drukarka.refuseBegin = true;
            EXPECT_THROW(DrukujStronyPodgladu(zadanie), QmvError);
            EXPECT_THROW(DrukujStronyPodgladu(zadanie), QmvError);
            drukarka.refuseBegin = false;
            DrukujStronyPodgladu(zadanie);
        }
        ZadanieDruku& zadanie;
        qmvprint::FakePrinter& drukarka;
    };
    // The window gets the fake printer by reference; the printer belongs to the fixture and
    // outlives the job.
    UstawOknoPodgladu([this](ZadanieDruku& z) { return std::make_unique<Okno>(z, *printer); });
    podglad(2);
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_EQ(printer->documents[0].title, "PW-Próba");
    EXPECT_EQ(printer->documents[0].pages, 2);
    // The prefix is given to the document alone: after the print the printer again has the title
    // of the job.
    EXPECT_EQ(printer->title(), "Próba");
}

// ---- option windows ---------------------------------------------------------------------

TEST_F(OknaDrukuTest, ChooserIsTrueOnlyWhenAnOptionWindowWasConfirmed) {
    Scenariusz okna;
    // The three option windows share the base class TeOknoOpcji, so one step can cancel whichever
    // of them opens.
    auto anuluj = [](QDialog& d) {
        static_cast<TeOknoOpcji&>(d).bAnuluj->click();
        return d.result();
    };
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeUstawieniaDrukowania>(d);
        zdjecie(f, "print-settings.png");
        // The chooser is already open at this point; the three steps are added here for the
        // windows that the next three clicks open one after the other.
        okna.potem(anuluj).potem(anuluj).potem(anuluj);
        f.bPrzelewy->click();
        f.bFaktury->click();
        f.bInne->click();
        EXPECT_EQ(f.Tag, 0);
        return 0;
    });
    const TOpcjeDruku przed = OpcjeDruku();
    const TOpcjeFaktur przedFaktury = OpcjeFaktur();
    EXPECT_FALSE(PokazUstawieniaDrukowania());
    EXPECT_EQ(OpcjeDruku(), przed);
    EXPECT_EQ(OpcjeFaktur(), przedFaktury);
    // Minus one is the default passed in, so getting it back means that the value was not written
    // at all, not merely that it is unchanged.
    EXPECT_EQ(ReadSettingInt("-Druki", "GornyMargines", -1), -1);
    EXPECT_EQ(ReadSettingInt("-Faktury", "IleKopii", -1), -1);

    okna.potem([&](QDialog& d) {
        auto& f = jako<TeUstawieniaDrukowania>(d);
        okna.potem([](QDialog& o) {
            static_cast<TeOknoOpcji&>(o).bOK->click();
            return o.result();
        });
        okna.potem(anuluj);
        f.bFaktury->click();
        f.bInne->click();
        // The invoice options were confirmed and the other options then cancelled: the later
        // cancel does not take the Tag back to 0. The chooser answers true because of it, although
        // the step itself returns 0.
        EXPECT_EQ(f.Tag, 2);
        return 0;
    });
    EXPECT_TRUE(PokazUstawieniaDrukowania());
    EXPECT_TRUE(okna.wszystkie());
}

TEST_F(OknaDrukuTest, OptionsOfOtherPrintsShowAndStoreTheRecord) {
    OpcjeDruku().FormatNumeru = "0/yy";
    // Red is set here to show what OK does with it: the window offers no colour of this font to
    // the test, and the record comes back with black.
    OpcjeDruku().KopertaFont.Kolor = clRed;
    Scenariusz okna;
    okna.potem([](QDialog& d) {
        auto& f = jako<TeOpcjeDruku>(d);
        EXPECT_EQ(f.windowTitle(), "Opcje druków");
        EXPECT_EQ(f.pc->count(), 5);
        QStringList zakladki;
        for (int i = 0; i < f.pc->count(); ++i) zakladki << f.pc->tabText(i);
        EXPECT_EQ(zakladki, (QStringList{"Ogólne", "Numeracja druków", "Marginesy", "Czcionki", "Koperty"}));
        EXPECT_EQ(f.ceGornyMargines->text(), "od góry 25 mm");
        EXPECT_EQ(f.ceLewyMargines->value(), 25);
        EXPECT_EQ(f.cePrawyMargines->value(), 15);
        EXPECT_TRUE(f.cbDziurkiDziurkacza->Checked());
        EXPECT_EQ(f.cbFormatNumeru->currentText(), "0/yy");
        EXPECT_EQ(f.cbFormatNumeru->count(), 14);
        EXPECT_EQ(f.ceNumer->text(), "1/QMV/2000");
        EXPECT_EQ(f.fontTresc.nazwa->currentText(), OpcjeDruku().TextFont.Nazwa);
        EXPECT_EQ(f.fontTresc.rozmiar->value(), 11);
        // Each page is made current before its picture, since the pages not on view are hidden.
        for (int i = 0; i < f.pc->count(); ++i) {
            f.pc->setCurrentIndex(i);
            zdjecie(f, QStringLiteral("print-options-%1.png").arg(i + 1));
        }
        f.ceGornyMargines->setValue(30);
        f.ceDolnyMargines->setValue(12);
        f.cbDziurkiDziurkacza->SetChecked(false);
        f.cbKPw3egzemplarzach->SetChecked(true);
        // The box can be edited, so a pattern that is not among its 14 entries must be taken as
        // typed.
        f.cbFormatNumeru->setEditText("FV/0/yyyy");
        f.fontNaglowek.nazwa->setEditText("Brak Takiej Czcionki");
        f.fontNaglowek.rozmiar->setValue(20);
        f.bOK->click();
        return f.result();
    });
    EXPECT_TRUE(PokazOpcjeDruku());
    // This refers to the live record and not to a copy, so the values are those that the printing
    // code will read next.
    const TOpcjeDruku& o = OpcjeDruku();
    EXPECT_EQ(o.GornyMargines, 30);
    EXPECT_EQ(o.DolnyMargines, 12);
    EXPECT_FALSE(o.DziurkiDziurkacza);
    EXPECT_TRUE(o.KP3);
    EXPECT_EQ(o.FormatNumeru, "FV/0/yyyy");
    EXPECT_EQ(o.TitleFont.Nazwa, "Brak Takiej Czcionki");  // a face as typed stays
    EXPECT_EQ(o.TitleFont.Rozmiar, 20);
    EXPECT_TRUE(o.TitleFont.Pogrubiona);
    EXPECT_EQ(o.KopertaFont.Kolor, clBlack);
    // Written at once.
    EXPECT_EQ(ReadSettingInt("-Druki", "GornyMargines", 0), 30);
    EXPECT_EQ(ReadSettingString("-Druki", "FormatNumeru", ""), "FV/0/yyyy");
    EXPECT_EQ(ReadSettingString("-Druki", "TitleFont.Name", ""), "Brak Takiej Czcionki");
}

TEST_F(OknaDrukuTest, InvoiceOptionsKeepAFaceThatIsNotInstalled) {
    OpcjeFaktur().TitleFont.Nazwa = "Brak Takiej Czcionki";
    OpcjeFaktur().TekstyZamykajace = {"zamówienie", "zapłata", "wystawienie"};
    // The first face the system reports is used, because the fonts differ from one machine to
    // another.
    const QString zainstalowana = ZainstalowaneCzcionki().value(0);
    Scenariusz okna;
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeOpcjeFaktur>(d);
        EXPECT_EQ(f.windowTitle(), "Opcje faktur");
        // The face is not in the list, so no entry is current. Confirming the window must not
        // replace it by an empty name or by the first entry, which the check of TitleFont after
        // the window confirms.
        EXPECT_EQ(f.fontNaglowek.nazwa->currentIndex(), -1);
        EXPECT_EQ(f.cbNazwaSWW->currentText(), "SWW/PKWiU");
        EXPECT_EQ(f.ceFakturaIleKopii->text(), "ilość kopii faktury: 1");
        EXPECT_EQ(f.mPotwierdzenieZaplaty->toPlainText(), "zapłata");
        EXPECT_EQ(f.mPotwierdzenieWystawienia->toPlainText(), "wystawienie");
        EXPECT_EQ(f.mPotwierdzenieZamowienia->toPlainText(), "zamówienie");
        for (int i = 0; i < f.pc->count(); ++i) {
            f.pc->setCurrentIndex(i);
            zdjecie(f, QStringLiteral("invoice-options-%1.png").arg(i + 1));
        }
        f.ceFakturaIleKopii->setValue(3);
        f.cbNabywcaOdGory->SetChecked(true);
        f.cbNazwaSWW->setCurrentText("KOB");
        f.ceLewyMargines->setValue(31);
        f.fontTresc.nazwa->setCurrentText(zainstalowana);
        // The three closing texts are kept in the order zamówienie, zapłata, wystawienie, so this
        // edit ends up at index 1.
        f.mPotwierdzenieZaplaty->setPlainText("Dziękujemy za wpłatę.");
        f.bOK->click();
        return f.result();
    });
    EXPECT_TRUE(PokazOpcjeFaktur());
    // The pointer shape has to be the normal one again once the window is gone.
    EXPECT_EQ(CurrentScreenCursor(), int(crDefault));
    const TOpcjeFaktur& o = OpcjeFaktur();
    EXPECT_EQ(o.TitleFont.Nazwa, "Brak Takiej Czcionki");
    EXPECT_EQ(o.TextFont.Nazwa, zainstalowana);
    EXPECT_EQ(o.IleKopii, 3);
    EXPECT_TRUE(o.NabywcaOdGory);
    EXPECT_EQ(o.NazwaSWW, "KOB");
    EXPECT_EQ(o.LewyMargines, 31);
    EXPECT_EQ(o.TekstyZamykajace[1], "Dziękujemy za wpłatę.");
    EXPECT_EQ(ReadSettingInt("-Faktury", "IleKopii", 0), 3);
    EXPECT_EQ(ReadSettingString("-Faktury", "TitleFont.Name", ""), "Brak Takiej Czcionki");
}

TEST_F(OknaDrukuTest, TransferOptionsShowShiftsInMillimetresAndPrintTheTestPage) {
    // Shifts are whole tenths of a millimetre. 1.5 mm gives 15; -0.25 mm gives -2.5, and a half
    // goes to the even neighbour, so -2 and not -3.
    EXPECT_EQ(PrzesuniecieZMm(1.5), 15);
    EXPECT_EQ(PrzesuniecieZMm(-0.25), -2);  // -2.5 to even
    EXPECT_DOUBLE_EQ(PrzesuniecieNaMm(-66), -6.6);
    OpcjeDruku().PrzesunieciePN.LG.x = 15;
    OpcjeDruku().PrzesuniecieWPpodatki.PD.y = -66;
    OpcjeDruku().PrzesuniecieSkladanka.x = 3;
    Scenariusz okna;
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeOpcjePrzelewow>(d);
        EXPECT_EQ(f.windowTitle(), "Opcje druków");
        EXPECT_EQ(f.przesPN.LGx->text(), "1,5 mm w prawo");
        EXPECT_DOUBLE_EQ(f.przesPOD.PDy->value(), -6.6);
        EXPECT_DOUBLE_EQ(f.przesSkladankaX->value(), 0.3);
        // The box is ticked but cannot be changed by the user.
        EXPECT_FALSE(f.cbCzerwoneMaszynowo->isEnabled());
        EXPECT_TRUE(f.cbCzerwoneMaszynowo->Checked());
        for (int i = 0; i < f.pc->count(); ++i) {
            f.pc->setCurrentIndex(i);
            zdjecie(f, QStringLiteral("transfer-options-%1.png").arg(i + 1));
        }
        // The test page as a job of its own.
        f.bLinijka->click();
        EXPECT_EQ(printer->documents.size(), 1u);
        // The edit is in millimetres and the record in tenths: -2.5 is stored as -25.
        f.przes.PGx->setValue(-2.5);
        f.cbEliksir->SetChecked(true);
        f.fontCzerwoneOpis.rozmiar->setValue(9);
        f.bOK->click();
        return f.result();
    });
    EXPECT_TRUE(PokazOpcjePrzelewow());
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_EQ(printer->documents[0].title, "Linijka i pasery");
    const TOpcjeDruku& o = OpcjeDruku();
    // These shifts were shown and not touched. 15 became 1.5 mm in the edit and has to come back
    // as 15, without a loss from the conversion both ways.
    EXPECT_EQ(o.PrzesunieciePN.LG.x, 15);  // 1.5 mm stored as 15 again
    EXPECT_EQ(o.PrzesuniecieWPpodatki.PD.y, -66);
    EXPECT_EQ(o.Przesuniecie.PG.x, -25);
    EXPECT_TRUE(o.Elixir);
    EXPECT_EQ(o.CzerwoneDrukiOpis.Rozmiar, 9);
    EXPECT_EQ(o.CzerwoneDrukiOpis.Kolor, clRed);
    EXPECT_EQ(o.CzerwoneTlo, TColor(0xE1E1FF));
    EXPECT_EQ(o.Czerwonelinie, TColor(0x8080FF));
    EXPECT_EQ(ReadSettingInt("-Druki", "Przesuniecie.PG.x", 0), -25);
    EXPECT_EQ(ReadSettingInt("-Druki", "PrzesunieciePN.LG.x", 0), 15);
}

namespace {

// The settings store as bytes: its file and its log.
QByteArray magazyn(const TempHome& env) {
    // A write may so far be in the write-ahead log alone, next to the database file, so both are
    // read. The bar between them keeps the two parts apart in the comparison, and a file that does
    // not exist counts as empty.
    QFile baza(env.registryFile()), log(env.registryFile() + QStringLiteral("-wal"));
    QByteArray b;
    if (baza.open(QIODevice::ReadOnly)) b += baza.readAll();
    b += '|';
    if (log.open(QIODevice::ReadOnly)) b += log.readAll();
    return b;
}

// The option windows' numbers: each window, how it is shown, and its edits with a number
// they refuse (and the refusal), an allowed one and where it is kept once taken.
struct PoleOpcji {
    // A function and not a pointer to the edit, because the window does not exist yet when the
    // table is built; each opened window is asked for its own edit. In the same way zapisane reads
    // the options when it is called, after OK.
    QAbstractSpinBox* (*pole)(QDialog&);
    const char *zle, *odmowa, *dobre;
    std::function<double()> zapisane;
};
struct OknoOpcji {
    const char* nazwa;
    // The answer is true when the window was confirmed and false when it was cancelled.
    bool (*pokaz)();
    std::vector<PoleOpcji> pola;
};

// An edit may stand in more than one row, with different refused numbers. Its allowed number must
// then be the same in each row, because all allowed numbers are typed before one OK and the last
// typed stays. The sample number of the print options is kept nowhere that the table reads, so its
// row simply returns 2. The sign and the decimal mark are part of what is typed: the shifts accept
// both, with one decimal place at most.
std::vector<OknoOpcji> OknaOpcji() {
    return {
        {"print-options",
         &PokazOpcjeDruku,
         {{[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeDruku>(d).ceGornyMargines; }, "250",
           "!W polu „Marginesy – od góry” wpisz wartość od 0 do 200.", "40",
           [] { return double(OpcjeDruku().GornyMargines); }},
          // A minus or a letter the box cannot take stays typed and is refused the same way.
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeDruku>(d).ceGornyMargines; }, "-3",
           "!W polu „Marginesy – od góry” wpisz wartość od 0 do 200.", "40",
           [] { return double(OpcjeDruku().GornyMargines); }},
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeDruku>(d).ceNumer; }, "1a",
           "!W polu „Numeracja druków – przykładowy numer druku” wpisz wartość od 0 do 8.", "2",
           [] { return 2.0; }},
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeDruku>(d).fontOkienko.rozmiar; }, "80",
           "!W polu „Koperty – w okienku adresowym: (oraz nadawca na kopercie) – rozmiar” wpisz wartość od 8 do 16.",
           "9", [] { return double(OpcjeDruku().OkienkoFont.Rozmiar); }}}},
        {"invoice-options",
         &PokazOpcjeFaktur,
         {{[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeFaktur>(d).ceFakturaIleKopii; }, "12",
           "!W polu „Numeracja faktur – ilość kopii faktury” wpisz wartość od 0 do 8.", "4",
           [] { return double(OpcjeFaktur().IleKopii); }},
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeFaktur>(d).ceFakturaIleKopii; }, "-3",
           "!W polu „Numeracja faktur – ilość kopii faktury” wpisz wartość od 0 do 8.", "4",
           [] { return double(OpcjeFaktur().IleKopii); }},
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeFaktur>(d).ceDolnyMargines; }, "3x",
           "!W polu „Marginesy – od dołu” wpisz wartość od 0 do 200.", "33",
           [] { return double(OpcjeFaktur().DolnyMargines); }},
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeFaktur>(d).ceDolnyMargines; }, "999",
           "!W polu „Marginesy – od dołu” wpisz wartość od 0 do 200.", "33",
           [] { return double(OpcjeFaktur().DolnyMargines); }},
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjeFaktur>(d).fontNaglowek.rozmiar; }, "4",
           "!W polu „Czcionki – Nagłówek i numer faktury – rozmiar” wpisz wartość od 10 do 36.", "24",
           [] { return double(OpcjeFaktur().TitleFont.Rozmiar); }}}},
        {"transfer-options",
         &PokazOpcjePrzelewow,
         {{[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjePrzelewow>(d).przes.PGx; }, "200",
           "!W polu „4 pełne odcinki – prawy górny, w prawo” wpisz wartość od -150 do 150.", "-2.5",
           [] { return double(OpcjeDruku().Przesuniecie.PG.x); }},
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjePrzelewow>(d).przesSkladankaY; }, "-151",
           "!W polu „samokopiujące, w dół” wpisz wartość od -150 do 150.", "12,5",
           [] { return double(OpcjeDruku().PrzesuniecieSkladanka.y); }},
          {[](QDialog& d) -> QAbstractSpinBox* { return jako<TeOpcjePrzelewow>(d).przesSkladankaY; }, "1,25",
           "!W polu „samokopiujące, w dół” wpisz liczbę z najwyżej 1 miejscem po przecinku.", "12,5",
           [] { return double(OpcjeDruku().PrzesuniecieSkladanka.y); }}}},
    };
}

// The edit's page made the current one (of the window's page control and of the one inside).
void pokazStrone(QWidget* pole) {
    // The pages of a QTabWidget are children of a stack that is itself a child of the tab widget,
    // so the tab widget of a page is its grandparent. The walk goes on to the top and so brings up
    // the inner page as well as the outer page that holds it.
    for (QWidget* w = pole; w; w = w->parentWidget())
        if (auto* pc = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (pc->indexOf(w) >= 0) pc->setCurrentWidget(w);
}

}  // namespace

// Each number of the print option windows refuses what is out of its range whichever comes
// first (Enter, "Ustaw opcje!" from the edit, the mouse, a click while the refusal is open):
// one message naming the field, the window open, the edit back to its number, the options and
// the settings store as they were; the close box with such a number typed cancels, telling
// nothing. An allowed number is stored with "Ustaw opcje!".
TEST_F(OknaDrukuTest, OptionWindowsRefuseANumberOutOfItsRangeWhicheverComesFirst) {
    // The first access may create or change the files of the store. It is made before the first
    // snapshot, so that the comparisons later see the writes of the windows alone.
    ReadSettingInt(QStringLiteral("-Druki"), QStringLiteral("GornyMargines"), 0);  // the store open
    for (const OknoOpcji& o : OknaOpcji()) {
        SCOPED_TRACE(o.nazwa);
        // The state is taken anew for each window, since the window before it has ended with a
        // confirmed change.
        const QByteArray ustawienia = magazyn(*env);
        const TOpcjeDruku druki = OpcjeDruku();
        const TOpcjeFaktur faktury = OpcjeFaktur();
        Scenariusz okna;
        okna.potem([&](QDialog& d) {
            auto& f = dynamic_cast<TeOknoOpcji&>(d);
            f.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            for (const PoleOpcji& p : o.pola) {
                QAbstractSpinBox* pole = p.pole(f);
                SCOPED_TRACE(pole->objectName().toStdString());
                pokazStrone(pole);
                EXPECT_TRUE(pole->isVisible());
                // The text is noted with its prefix and suffix, before anything is typed; after
                // each refusal the edit has to show exactly this again.
                const QString pokazane = pole->text();
                // Every key stays on view while it is typed.
                pole->setFocus(Qt::TabFocusReason);
                pole->selectAll();
                for (char c : QByteArray(p.zle)) QTest::keyClick(pole, c);
                // The edit shows a decimal comma, so a point in the typed number is looked for as
                // a comma.
                EXPECT_TRUE(pole->text().contains(QString::fromLatin1(p.zle).replace(u'.', u',')))
                    << pole->text().toStdString();
                for (Kolejnosc k : WszystkieKolejnosci) {
                    SCOPED_TRACE(NazwaKolejnosci(k));
                    // The edit is filled anew for each order of events, because the refusal before
                    // it put the old number back.
                    EXPECT_TRUE(WpiszIKliknij(pole, QString::fromLatin1(p.zle), f.bOK, k, warnings));
                    EXPECT_EQ(warnings.texts(), QStringList{QString::fromUtf8(p.odmowa)});
                    EXPECT_EQ(warnings.mostOpen, 1);
                    EXPECT_TRUE(f.isVisible());
                    EXPECT_EQ(f.result(), 0);
                    EXPECT_TRUE(pole->hasFocus());
                    EXPECT_EQ(pole->text(), pokazane);
                    EXPECT_EQ(OpcjeDruku(), druki);
                    EXPECT_EQ(OpcjeFaktur(), faktury);
                    // Compared inside EXPECT_TRUE, so that a difference does not print the whole
                    // store into the log.
                    EXPECT_TRUE(magazyn(*env) == ustawienia);
                }
            }
            zdjecie(f, QString::fromLatin1(o.nazwa) + QStringLiteral("-refused.png"));
            warnings.clear();
            QAbstractSpinBox* pole = o.pola.front().pole(f);
            pokazStrone(pole);
            pole->setFocus(Qt::TabFocusReason);
            pole->selectAll();
            // The last refused number is typed and left standing, so the close box meets an edit
            // that has not been checked yet.
            for (char c : QByteArray(o.pola.front().zle)) QTest::keyClick(pole, c);
            f.close();
            QApplication::processEvents();
            EXPECT_FALSE(f.isVisible());
            return f.result();
        });
        // The steps above run inside this call; the window was closed with a refused number in it,
        // so the answer has to be false and the message list, cleared before the close, still
        // empty.
        EXPECT_FALSE(o.pokaz());
        EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
        EXPECT_EQ(OpcjeDruku(), druki);
        EXPECT_EQ(OpcjeFaktur(), faktury);
        EXPECT_TRUE(magazyn(*env) == ustawienia);

        okna.potem([&](QDialog& d) {
            auto& f = dynamic_cast<TeOknoOpcji&>(d);
            f.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            // All edits are filled in one window and confirmed once, so this also shows that no
            // edit loses its number when the page is changed or the next edit takes the focus.
            for (const PoleOpcji& p : o.pola) {
                QAbstractSpinBox* pole = p.pole(f);
                pokazStrone(pole);
                pole->setFocus(Qt::TabFocusReason);
                pole->selectAll();
                for (char c : QByteArray(p.dobre)) QTest::keyClick(pole, c);
            }
            f.bOK->click();
            return f.result();
        });
        EXPECT_TRUE(o.pokaz());
        EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
        for (const PoleOpcji& p : o.pola) {
            const double dobre = QString::fromLatin1(p.dobre).replace(u',', u'.').toDouble();
            // Shifts are kept in tenths of a millimetre.
            EXPECT_EQ(p.zapisane(), QByteArray(o.nazwa) == "transfer-options" ? dobre * 10 : dobre) << p.dobre;
        }
        // This guards the comparison itself: after a confirmed change the bytes must differ, or
        // the equal snapshots above would mean nothing.
        EXPECT_FALSE(magazyn(*env) == ustawienia);
        EXPECT_TRUE(okna.wszystkie());
    }
}

// Every number edit of the print windows keeps "-3" and letters on view while they are typed,
// then takes the number (a shift below zero) or refuses it once, naming its field; nothing is
// stored.
TEST_F(OknaDrukuTest, NoKeyTypedInANumberIsDroppedSilently) {
    ReadSettingInt(QStringLiteral("-Druki"), QStringLiteral("GornyMargines"), 0);  // the store open
    const QByteArray ustawienia = magazyn(*env);
    {
        TeOpcjeFaktur faktury;
        // The helper returns how many number edits it tried. The lower bound keeps the test from
        // passing on a window in which it found none.
        EXPECT_GE(SprawdzKlawiszeLiczbOkna(faktury, warnings), 8);
        TeOpcjeDruku druki;
        EXPECT_GE(SprawdzKlawiszeLiczbOkna(druki, warnings), 9);
        TeOpcjePrzelewow przelewy;
        EXPECT_GE(SprawdzKlawiszeLiczbOkna(przelewy, warnings), 8);
    }
    EXPECT_TRUE(magazyn(*env) == ustawienia);
    printer->names = {QStringLiteral("Laser")};
    printer->setCopies(3);
    Scenariusz okna;
    okna.potem([&](QDialog& d) {
        // The copies are the one number in the printer dialog. The dialog is then cancelled, so
        // the 3 copies have to be there afterwards.
        EXPECT_EQ(SprawdzKlawiszeLiczbOkna(d, warnings), 1);
        return int(mrCancel);
    });
    EXPECT_FALSE(PokazOknoDrukarki(zadanie, "Plan dnia"));
    EXPECT_EQ(printer->copies(), 3);
}

// "Anuluj" of each print window with a number typed that the window refuses closes it at the
// first click of the mouse (its press, the events between, its release); reached by Tab, Enter
// on it closes it too, not the window's default button. Nothing is told, the options, the
// printer's copies and the settings store stay as they were, and no job is printed.
TEST_F(OknaDrukuTest, AnulujClosesEachPrintWindowAtTheFirstClickWhateverIsTyped) {
    printer->names = {QStringLiteral("Laser")};
    printer->setCopies(3);
    std::vector<std::pair<const char*, std::function<bool()>>> okna = {
        {"printer-dialog", [&] { return PokazOknoDrukarki(zadanie, "Plan dnia"); }}};
    // The printer dialog stands first and the option windows follow in the order of OknaOpcji, so
    // window i belongs to entry i - 1 of opcje; the two lists must keep the same order.
    for (const OknoOpcji& o : OknaOpcji()) okna.emplace_back(o.nazwa, o.pokaz);
    const std::vector<OknoOpcji> opcje = OknaOpcji();
    ReadSettingInt(QStringLiteral("-Druki"), QStringLiteral("GornyMargines"), 0);  // the store open
    const QByteArray ustawienia = magazyn(*env);
    const TOpcjeDruku druki = OpcjeDruku();
    const TOpcjeFaktur faktury = OpcjeFaktur();
    for (size_t i = 0; i < okna.size(); ++i) {
        for (const bool mysz : {true, false}) {
            SCOPED_TRACE(std::string(okna[i].first) + (mysz ? ", mysz" : ", Tab i Enter"));
            // Cleared in each round, so that a message is charged to the window and the way of
            // closing that caused it.
            warnings.clear();
            Scenariusz s;
            s.potem([&](QDialog& d) {
                d.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                QAbstractSpinBox* pole = nullptr;
                TqmvColorButton* anuluj = nullptr;
                QByteArray zle;
                if (auto* f = dynamic_cast<TeQmvPrinterDialog*>(&d)) {
                    pole = f->ceKopie;
                    anuluj = f->bAnuluj;
                    zle = "1500";
                } else {
                    // The last edit of each window is taken. It can lie on a page that is not on
                    // view, so its page is brought up before it gets the focus.
                    const PoleOpcji& p = opcje[i - 1].pola.back();
                    pole = p.pole(d);
                    anuluj = dynamic_cast<TeOknoOpcji&>(d).bAnuluj;
                    zle = p.zle;
                }
                pokazStrone(pole);
                pole->setFocus(Qt::TabFocusReason);
                pole->selectAll();
                if (mysz) {
                    for (char c : zle) QTest::keyClick(pole, c);
                    // The press moves the focus out of the edit, and the events handled before the
                    // release are the moment when a message could open and swallow the rest of the
                    // click. The window has to close with this one click all the same.
                    QTest::mousePress(anuluj, Qt::LeftButton);
                    QApplication::processEvents();
                    QTest::mouseRelease(anuluj, Qt::LeftButton);
                } else {
                    anuluj->setFocus(Qt::TabFocusReason);
                    // Enter goes to the button that has the focus; if the default button took it
                    // instead, the window would be confirmed and the call would answer true.
                    QTest::keyClick(anuluj, Qt::Key_Return);
                }
                QApplication::processEvents();
                EXPECT_FALSE(d.isVisible());
                return d.result();
            });
            EXPECT_FALSE(okna[i].second());
            EXPECT_TRUE(s.wszystkie());
            // Events still waiting are handled before counting, so that a message put off until
            // after the closing would be seen too.
            QApplication::processEvents();
            EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
            EXPECT_EQ(printer->copies(), 3);
            EXPECT_TRUE(printer->documents.empty());
            EXPECT_EQ(OpcjeDruku(), druki);
            EXPECT_EQ(OpcjeFaktur(), faktury);
            EXPECT_TRUE(magazyn(*env) == ustawienia);
        }
    }
}

// ---- pre-printed forms ------------------------------------------------------------------

TEST_F(OknaDrukuTest, FormsSumsAndOrderText) {
    // The arguments are the positions chosen for the general, the short and the tax form; 0 means
    // none. The sums are in ten-thousandths of a złoty, so 490000 is 49,00 zł.
    EXPECT_EQ(SumaFormularzy(2, 0, 1), 490000);
    EXPECT_EQ(TekstSumyFormularzy(490000), "suma zamówienia: <b>49,00 zł</b><br>plus VAT (brutto 59,78 zł), wysyłka gratis");
    EXPECT_EQ(TekstSumyFormularzy(0), "suma zamówienia: <b>0,00 zł</b><br>plus VAT (brutto 0,00 zł), wysyłka gratis");
    // The tax added is 22 percent: 550,00 zł become 671,00 zł, as 49,00 zł became 59,78 zł above.
    EXPECT_EQ(BruttoFormularzy(5500000), 6710000);
    // An order with nothing chosen raises an error instead of giving an empty text, which is how
    // the dialog comes to its message.
    EXPECT_EQ(RaisedText([] { TekstZamowieniaFormularzy(0, 0, 0, "x"); }), "!Wybierz któryś z wariantów przelewu!");
    const QString jeden = TekstZamowieniaFormularzy(0, 3, 0, "S");
    // The pack's plain text as the markup routines give it: blanks collapsed, the line ended.
    EXPECT_EQ(jeden, "przelew skrócony:  200 szt. 45 zł\r\n- S");
    const QString trzy = TekstZamowieniaFormularzy(1, 2, 7, "S");
    // Three kinds are joined by two breaks, and their order is fixed: general, short, tax.
    EXPECT_EQ(trzy.count("<br>"), 2);
    EXPECT_LT(trzy.indexOf("przelew ogólny: "), trzy.indexOf("przelew skrócony: "));
    EXPECT_LT(trzy.indexOf("przelew skrócony: "), trzy.indexOf("przelew podatkowy: "));
    EXPECT_TRUE(trzy.contains("5000 szt. 550 zł"));
}

TEST_F(OknaDrukuTest, FormsDialogOrdersThroughItsStepAndOpensOnlyWebLinks) {
    QList<QUrl> otwarte;
    // The opener is replaced by one that notes the address, so no browser starts. The former one
    // is kept and put back at the end, because the opener is global and this one refers to a local
    // list.
    const UrlOpener stary = SetUrlOpener([&](const QUrl& u) {
        otwarte << u;
        return true;
    });
    EXPECT_FALSE(OtworzLinkFormularzy("ftp://www.qmv.example.pl/"));
    EXPECT_FALSE(OtworzLinkFormularzy("mailto:a@b.pl"));
    EXPECT_FALSE(OtworzLinkFormularzy("file:///etc/passwd"));
    EXPECT_FALSE(OtworzLinkFormularzy("javascript:alert(1)"));
    // A refused address must not get as far as the opener, whatever the function answers.
    EXPECT_TRUE(otwarte.isEmpty());
    EXPECT_TRUE(OtworzLinkFormularzy(AdresInformacjiOPrzelewach));
    ASSERT_EQ(otwarte.size(), 1);
    EXPECT_EQ(otwarte[0].scheme(), "http");

    QString zamowienie;
    TMoney netto = 0;
    bool wyslano = false;
    // The order step answers whether the order went out. It reads wyslano by reference, so the
    // scenario can let the first try fail and the second succeed without installing another step.
    UstawZamowienieFormularzy([&](const QString& t, TMoney n) {
        zamowienie = t;
        netto = n;
        return wyslano;
    });
    Scenariusz okna;
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeFormularzeDoNadruku>(d);
        EXPECT_EQ(f.windowTitle(), "Formularze do nadruku");
        EXPECT_EQ(f.cbOgolny->Count(), 8);
        EXPECT_TRUE(f.lbSumaZam->Text().contains("0,00 zł"));
        // Nothing is chosen yet, so the click ends in a message, and the window stays open for a
        // choice.
        f.bZamow->click();
        EXPECT_TRUE(warnings.lastText().contains("Wybierz któryś z wariantów przelewu!"));
        EXPECT_TRUE(f.isVisible());
        f.cbOgolny->SetItemIndex(2);
        f.cbPodatkowy->SetItemIndex(1);
        // These are the positions 2 and 1 of the general and the tax form, the same choice as in
        // the test of the sums, which ties the dialog to SumaFormularzy.
        EXPECT_EQ(f.Suma, 490000);
        EXPECT_TRUE(f.lbSumaZam->Text().contains("<b>49,00 zł</b>"));
        EXPECT_TRUE(f.lbSumaZam->Text().contains("brutto 59,78 zł"));
        zdjecie(f, "forms-dialog.png");
        // The notice's link: the setting's web address.
        emit f.lbInformacja->AnchorClick("informacja");
        EXPECT_EQ(otwarte.size(), 2);
        // An order that did not go out keeps the window open.
        f.bZamow->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        // From here on the step reports success, so the same click that left the window open a
        // moment ago now closes it.
        wyslano = true;
        f.bZamow->click();
        return f.result();
    });
    EXPECT_TRUE(PokazFormularzeDoNadruku());
    // The step is given the net sum; the gross amount is found in the text alone.
    EXPECT_EQ(netto, 490000);
    EXPECT_TRUE(zamowienie.startsWith("przelew ogólny: "));
    EXPECT_TRUE(zamowienie.contains("<br>przelew podatkowy: "));
    EXPECT_TRUE(zamowienie.endsWith("- suma zamówienia: <b>49,00 zł</b><br>plus VAT (brutto 59,78 zł), wysyłka gratis"));
    SetUrlOpener(stary);
}

TEST_F(OknaDrukuTest, TheDefaultOrderStepWritesAMailToTheMakerWhenAgreed) {
    QList<QUrl> otwarte;
    const UrlOpener stary = SetUrlOpener([&](const QUrl& u) {
        otwarte << u;
        return true;
    });
    // The order step asks first; with no as the answer it must report failure and open nothing, so
    // the caller does not take the order for sent.
    warnings.answerNo();
    EXPECT_FALSE(WyslijZamowienieFormularzy("przelew ogólny: 100 szt. 29 zł- suma", 290000));
    EXPECT_TRUE(otwarte.isEmpty());
    warnings.answerYes();
    EXPECT_TRUE(WyslijZamowienieFormularzy("przelew ogólny: 100 szt. 29 zł<br>przelew podatkowy: 50 szt. 20 zł- suma", 490000));
    ASSERT_EQ(otwarte.size(), 1);
    EXPECT_EQ(otwarte[0].scheme(), "mailto");
    // The address carries the text of the order in encoded form, so it is decoded before the
    // search.
    EXPECT_TRUE(otwarte[0].toString(QUrl::FullyDecoded).contains("przelew podatkowy"));
    SetUrlOpener(stary);
}

// ---- a whole job: dialog, preview, print to a PDF file -------------------------------------

class OknaDrukuPdfTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        ResetujDrukowanie();
        SetApplicationTitle("Zapamietak Plus");
        // These tests run on the real printer class instead of the fake one, since a file has to
        // come out. The former printer is kept in the fixture and put back later.
        m_old = qmvprint::SetPrinter(std::make_unique<qmvprint::QtPrinter>());
        UzyjOkienDrukowania();
    }
    void TearDown() override {
        // The job is reset and the engine released while the printer they worked with is still
        // installed; the windows are taken out next and the former printer comes back last, before
        // the base class ends its own environment.
        ResetujDrukowanie();
        ZwolnijDrukowanie();
        UstawWyborDrukarki({});
        UstawOknoPodgladu({});
        qmvprint::SetPrinter(std::move(m_old));
        QmvTest::TearDown();
    }
    static int wybierzPdf(QDialog& d) {
        auto& f = jako<TeQmvPrinterDialog>(d);
        // The PDF target is the last entry whatever printers the machine has, so it is found by
        // the count and then checked by its name.
        f.cbDrukarka->SetItemIndex(f.cbDrukarka->Count() - 1);
        EXPECT_EQ(f.cbDrukarka->currentText(), qmvprint::PdfPrinterName);
        EXPECT_EQ(f.lbCanPrintInColor->text(), "może drukować w kolorze,  papier 210x297 mm");
        f.bPodglad->click();
        return f.result();
    }
    // The patterns also take names with something after .pdf, and hidden files are listed, so a
    // temporary file left beside the real one would be noticed.
    static QStringList pdfy() { return QDir(qmvprint::DocumentsFolder()).entryList({"*.pdf", "*.pdf.*", "*.pdf*"}, QDir::Files | QDir::Hidden); }
    // The <newpage> in the text makes the second page that the preview and the finished file are
    // expected to have.
    const QString tekst = QStringLiteral("<b>Plan dnia</b><br>Spotkanie w banku o 10:00<newpage>Druga strona planu");

private:
    std::unique_ptr<qmvprint::IPrinter> m_old;
};

TEST_F(OknaDrukuPdfTest, DialogPreviewAndPrintIntoAPdfFile) {
    Scenariusz okna;
    okna.potem(wybierzPdf);
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeDPrinter>(d);
        EXPECT_EQ(f.bTaStrona->Caption(), "  strona 1 z 2  ");
        zdjecie(f, "job-preview.png");
        // The second printer dialog is opened from the preview. It must still have the PDF target
        // chosen in the first one.
        okna.potem([](QDialog& p) {
            auto& dialog = jako<TeQmvPrinterDialog>(p);
            EXPECT_EQ(dialog.cbDrukarka->currentText(), qmvprint::PdfPrinterName);
            dialog.bWydrukuj->click();
            return dialog.result();
        });
        f.bDrukuj->DoClick();
        return f.result();
    });
    // The call goes through the printer dialog, the preview and the printing and returns when the
    // file is written, so everything can be checked right after it.
    DrukujTekst("Plan dnia", tekst, &OpcjeDruku().TextFont, 0, 2, true);
    EXPECT_TRUE(okna.wszystkie()) << okna.otwarte.join(", ").toStdString();
    const QString komunikat = warnings.lastText();
    ASSERT_TRUE(komunikat.startsWith("Wydruk zapisałem w pliku:")) << komunikat.toStdString();
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    // The message has its text on the first line and the path of the file after it, so the path is
    // what follows the first line break.
    const QString plik = komunikat.section(u'\n', 1).trimmed();
    EXPECT_TRUE(plik.endsWith("PW-Plan dnia.pdf")) << plik.toStdString();
    EXPECT_EQ(PdfPages(plik), 2);
    // The extracted text has a form feed between pages, which lets each page be searched by
    // itself.
    const QStringList strony = PdfText(plik).split(u'\f');
    EXPECT_TRUE(strony.value(0).contains("Plan dnia"));
    EXPECT_TRUE(strony.value(0).contains("Spotkanie w banku o 10:00"));
    EXPECT_TRUE(strony.value(1).contains("Druga strona planu"));
    PdfToPng(plik, TestOutputDir() + "/job-pdf");
    // Just this one file may be in the folder: neither the preview nor the writing may leave a
    // second one.
    EXPECT_EQ(pdfy(), QStringList{"PW-Plan dnia.pdf"});
}

// A preview closed without printing, or whose print dialog was cancelled, leaves no file.
TEST_F(OknaDrukuPdfTest, AJobCancelledInThePreviewLeavesNoFile) {
    Scenariusz okna;
    okna.potem(wybierzPdf);
    okna.potem([&](QDialog& d) {
        auto& f = jako<TeDPrinter>(d);
        // The print dialog is cancelled first, which leaves the preview open, and then the preview
        // itself is closed; the job ends without having been printed in either window.
        okna.potem([](QDialog&) { return int(mrCancel); });
        f.bDrukuj->DoClick();
        f.bZamknij->DoClick();
        return f.result();
    });
    DrukujTekst("Plan dnia", tekst, &OpcjeDruku().TextFont, 0, 2, true);
    EXPECT_TRUE(okna.wszystkie());
    EXPECT_TRUE(pdfy().isEmpty()) << pdfy().join(", ").toStdString();
    // The job is over but not printed; code that goes by this flag must not take a cancelled
    // preview for a finished print.
    EXPECT_FALSE(Druk().Wydrukowano);
    EXPECT_FALSE(TrwaDrukowanie());
}

}  // namespace
