/*
 * Connects printing with the application's windows and provides the common frame of the print
 * option dialogs. The system print dialog works on a temporary QPrinter filled from the print
 * engine, and the choices are copied back only after it is accepted. TeOknoOpcji builds the tabs
 * and the button panel, and its helpers add pages, font rows and the margins page. PoleCzcionki
 * then moves a font setting into such a row and back.
 */
#include "documents/dprinter_okna.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/QmvApplication.h"
#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "documents/TeDPrinter.h"
#include "documents/qmvPrinterDialog.h"
#include "platform/QmvFonts.h"
#include "platform/QmvPrinter.h"

namespace dokumenty {

bool DialogSystemowyDrukarki(QWidget* parent) {
    qmvprint::IPrinter& d = qmvprint::Printer();
    const QStringList nazwy = d.printers();
    // value() gives an empty name when the index is outside the list, where indexing would fail.
    const QString wybrana = nazwy.value(d.printerIndex());
    QPrinter printer(QPrinter::HighResolution);
    QString proponowany;
    // PDF is an entry in the engine's printer list, so for QPrinter it becomes an output format
    // with a file name instead of a printer name.
    if (wybrana == qmvprint::PdfPrinterName) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        proponowany = d.outputFileName().isEmpty() ? qmvprint::NewPdfFileName(qmvprint::DocumentsFolder(), d.title())
                                                   : d.outputFileName();
        printer.setOutputFileName(proponowany);
    } else {
        printer.setPrinterName(wybrana);
    }
    printer.setCopyCount(d.copies());
    printer.setPageOrientation(d.orientation());
    printer.setDocName(d.title());
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("pd"));
    // Read back from the printer once it is set up, so the comparison below shows what the user
    // changed and not a name QPrinter did not accept.
    const bool bylPdf = printer.outputFormat() == QPrinter::PdfFormat;
    const QString bylaDrukarka = printer.printerName();
    // Nothing has been written to the engine so far, so cancelling leaves its settings as they
    // were.
    if (ExecModal(dialog) != mrOK) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const int indeks = int(nazwy.indexOf(qmvprint::PdfPrinterName));
        if (!bylPdf && indeks >= 0) d.setPrinterIndex(indeks);
        // A file the user named; the proposed one is left to the engine to announce.
        if (printer.outputFileName() != proponowany) d.setOutputFileName(printer.outputFileName());
    } else if (bylPdf || printer.printerName() != bylaDrukarka) {
        // A printer missing from the engine's list gives -1, and the engine then keeps its present
        // choice.
        const int indeks = int(nazwy.indexOf(printer.printerName()));
        if (indeks >= 0) d.setPrinterIndex(indeks);
    }
    // Orientation and copies are taken over after every accepted dialog, whichever kind of output
    // was chosen.
    d.setOrientation(printer.pageLayout().orientation());
    d.setCopies(printer.copyCount());
    return true;
}

void UzyjOkienDrukowania() {
    // Both windows reach the engine as callbacks. The preview is created anew on each call and
    // belongs to the caller through the unique_ptr.
    UstawWyborDrukarki(&PokazOknoDrukarki);
    UstawOknoPodgladu([](ZadanieDruku& zadanie) -> std::unique_ptr<IOknoPodgladu> {
        return std::make_unique<OknoPodgladuWydruku>(zadanie);
    });
}

QStringList ZainstalowaneCzcionki() {
    QStringList f = QFontDatabase::families();
    // Ignoring case keeps names that begin with a small letter from ending up behind all the
    // capitals.
    f.sort(Qt::CaseInsensitive);
    return f;
}

void WysrodkujNaEkranie(QWidget* okno) {
    // The size must be final before the centre is worked out. frameGeometry includes the title
    // bar, matching move(), which places the frame's corner. Without a screen the window stays
    // where it is.
    okno->adjustSize();
    if (QScreen* ekran = QGuiApplication::primaryScreen()) {
        QRect r = okno->frameGeometry();
        r.moveCenter(ekran->availableGeometry().center());
        okno->move(r.topLeft());
    }
}

// ---- the option windows' frame ------------------------------------------------------------

void PoleCzcionki::Pokaz(const TCzcionka& c) const {
    // An editable list can show a face that is not installed. A fixed one finds no entry and shows
    // none, and Zapisz then leaves the stored face alone, so opening and accepting the dialog does
    // not lose it.
    if (nazwa->isEditable()) {
        nazwa->setEditText(c.Nazwa);
    } else {
        nazwa->setCurrentIndex(nazwa->findText(c.Nazwa, Qt::MatchFixedString));
    }
    rozmiar->setValue(c.Rozmiar);
}

void PoleCzcionki::Zapisz(TCzcionka& c) const {
    if (nazwa->isEditable()) c.Nazwa = nazwa->currentText();
    else if (nazwa->currentIndex() >= 0) c.Nazwa = nazwa->currentText();  // none chosen: the face stays
    c.Rozmiar = rozmiar->value();
}

TeOknoOpcji::TeOknoOpcji(const char* nazwa, const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(nazwa));
    setWindowTitle(caption);
    setFont(DefaultFormFont());
    FillBackground(this, kHouseCream);
    // Created in the base constructor, so a derived window can add its pages from its own
    // constructor.
    pc = NazwanaKontrolka(new QTabWidget(this), "pc");
    auto* dol = NazwanaKontrolka(new TqmvPanel(this), "pnDol");
    dol->SetColor(kHouseGreen);
    bAnuluj = NazwanaKontrolka(new TqmvColorButton(QStringLiteral("Anuluj"), dol), "bAnuluj");
    bAnuluj->SetModalResult(mrCancel);
    bAnuluj->SetCancel(true);
    bOK = NazwanaKontrolka(new TqmvColorButton(QStringLiteral("Ustaw opcje!"), dol), "bOK");
    bOK->SetModalResult(mrOK);
    bOK->SetDefault(true);
    // A widget's font cannot be changed in place: it is copied, made bold and set again.
    QFont f = bOK->font();
    f.setBold(true);
    bOK->setFont(f);
    for (TqmvColorButton* b : {bAnuluj, bOK}) {
        b->SetColor(kHouseGreen);
        b->setMinimumSize(100, 25);
    }
    auto* przyciski = new QHBoxLayout(dol);
    przyciski->addStretch();
    przyciski->addWidget(bAnuluj);
    przyciski->addWidget(bOK);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(6, 6, 6, 6);
    // The stretch of 1 gives all extra height to the tabs; the button panel keeps its own.
    uklad->addWidget(pc, 1);
    uklad->addWidget(dol);
    connect(bOK, &TqmvColorButton::OnClick, this, Guarded([this] { bOKClick(); }));
}

QGridLayout* TeOknoOpcji::Strona(const QString& caption, QTabWidget* kontrolka) {
    // Needs no parent here because addTab takes ownership of the page. The page can be reached
    // again as the returned layout's parentWidget, which the helpers below rely on.
    auto* strona = new QWidget;
    auto* siatka = new QGridLayout(strona);
    (kontrolka ? kontrolka : pc)->addTab(strona, caption);
    return siatka;
}

PoleCzcionki TeOknoOpcji::Czcionka(QGridLayout* siatka, int wiersz, const QString& opis, const char* nazwa,
                                   const char* nazwaRozmiaru, int od, int doRozmiaru, bool edytowalna) {
    // siatka must come from Strona, since the new controls become children of the page that the
    // layout belongs to.
    QWidget* rodzic = siatka->parentWidget();
    PoleCzcionki p;
    p.nazwa = NazwanaKontrolka(new TqmvLuCombo(rodzic), nazwa);
    p.nazwa->addItems(ZainstalowaneCzcionki());
    p.nazwa->setEditable(edytowalna);
    p.nazwa->setMinimumWidth(200);
    p.rozmiar = NazwanaKontrolka(new TTypedSpinBox(rodzic), nazwaRozmiaru);
    p.rozmiar->setRange(od, doRozmiaru);
    p.rozmiar->setSuffix(QStringLiteral(" pt"));
    // The field name joins the page caption, the label without its colon and "rozmiar": the label
    // "Tekst:" on a page "Czcionki" gives "Czcionki – Tekst – rozmiar". The caption is looked up
    // among the tabs of pc.
    QString pole = opis;
    if (pole.endsWith(u':')) pole.chop(1);
    p.rozmiar->SetFieldName(pc->tabText(pc->indexOf(rodzic)) + QStringLiteral(" – ") + pole +
                            QStringLiteral(" – rozmiar"));
    siatka->addWidget(new QLabel(opis, rodzic), wiersz, 0);
    siatka->addWidget(p.nazwa, wiersz, 1);
    siatka->addWidget(p.rozmiar, wiersz, 2);
    return p;
}

TeOknoOpcji::StronaMarginesow TeOknoOpcji::DodajStroneMarginesow(const QString& opis, const char* nazwaDziurek,
                                                    const QString& tekstDziurek) {
    QGridLayout* s = Strona(QStringLiteral("Marginesy"));
    QWidget* r = s->parentWidget();
    // The prefix serves twice: with a space added it stands before the number, and without it ends
    // the field name, as in "Marginesy – od góry".
    auto margines = [r](const char* nazwa, const QString& prefix) {
        auto* e = NazwanaKontrolka(new TTypedSpinBox(r), nazwa);
        e->setRange(0, 200);
        e->setPrefix(prefix + u' ');
        e->setSuffix(QStringLiteral(" mm"));
        e->SetFieldName(QStringLiteral("Marginesy – ") + prefix);
        return e;
    };
    // Braced initialisation runs from left to right, so the fields are created, and by default
    // reached with Tab, in this order. The order must also match the members of StronaMarginesow.
    StronaMarginesow m{s,
                       margines("ceGornyMargines", QStringLiteral("od góry")),
                       margines("ceLewyMargines", QStringLiteral("od lewej")),
                       margines("cePrawyMargines", QStringLiteral("od prawej")),
                       margines("ceDolnyMargines", QStringLiteral("od dołu")),
                       NazwanaKontrolka(new TqmvHtmlCheckBox(tekstDziurek, r), nazwaDziurek)};
    s->addWidget(new QLabel(opis, r), 0, 0, 1, 3);
    // The fields are laid out like the sheet: top and bottom in the middle column, left and right
    // at the sides between them.
    s->addWidget(m.gorny, 1, 1);
    s->addWidget(m.lewy, 2, 0);
    s->addWidget(m.prawy, 2, 2);
    s->addWidget(m.dolny, 3, 1);
    s->addWidget(m.dziurki, 4, 0, 1, 3);
    return m;
}

}  // namespace dokumenty
