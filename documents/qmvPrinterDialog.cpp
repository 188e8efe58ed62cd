/*
 * Shows the dialog that opens a print job and keeps its controls in step with the shared printer
 * object. Changes go straight to that printer, not at the closing button: copies, orientation and
 * printer index are set as the user picks them. cbDrukarkaChange is the central refresh, which
 * selects the printer, measures the sheet through the job and shows the result; the constructor,
 * the orientation buttons and the system dialog's button all go through it. PokazOknoDrukarki runs
 * the window and turns its modal result into print, preview or cancel. The flag m_ladowanie mutes
 * the handlers while code sets the controls.
 */
#include "documents/qmvPrinterDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "base/QmvApplication.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/TypedValueEdit.h"
#include "documents/dprinter.h"
#include "documents/dprinter_okna.h"
#include "documents/ustawieniadrukowania.h"
#include "platform/QmvFonts.h"
#include "platform/QmvPrinter.h"

namespace dokumenty {

namespace {

// A sheet with an "A" on it, upright or on its side.
QPixmap ObrazekKartki(bool poziomo) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    const QRect kartka = poziomo ? QRect(2, 8, 28, 20) : QRect(6, 2, 20, 28);
    g.setPen(Qt::black);
    g.setBrush(Qt::white);
    g.drawRect(kartka);
    QFont f = g.font();
    // In pixels, so that the letter keeps its proportion to the 32 pixel icon at any screen
    // resolution.
    f.setPixelSize(14);
    f.setBold(true);
    g.setFont(f);
    g.drawText(kartka, Qt::AlignCenter, QStringLiteral("A"));
    return p;
}

TqmvColorButton* Przycisk(const char* nazwa, const QString& tekst, QWidget* rodzic) {
    auto* b = NazwanaKontrolka(new TqmvColorButton(tekst, rodzic), nazwa);
    b->SetColor(kHouseGreen);
    // The width follows the text in the button's font plus 24 pixels, so a longer caption makes a
    // wider button.
    b->setMinimumSize(b->fontMetrics().horizontalAdvance(tekst) + 24, 25);
    return b;
}

}  // namespace

QString OpisDrukarki(bool kolorowa, QSize kartka, int dpiX, int dpiY) {
    // Device units to whole millimetres: 4960 units at 600 dpi are 209.97 and give 210. A
    // resolution of zero gives 0 instead of a division by zero.
    const auto mm = [](int du, int dpi) { return dpi > 0 ? int(std::nearbyint(du * 25.4 / dpi)) : 0; };
    return Format(QStringLiteral("%s,  papier %dx%d mm"),
                  {kolorowa ? QStringLiteral("może drukować w kolorze") : QStringLiteral("drukarka czarno-biała!"),
                   mm(kartka.width(), dpiX), mm(kartka.height(), dpiY)});
}

// Keeps a reference to the job, which therefore has to outlive the dialog.
TeQmvPrinterDialog::TeQmvPrinterDialog(ZadanieDruku& zadanie, const QString& title, QWidget* parent)
    : QDialog(parent), m_zadanie(zadanie) {
    setObjectName(QStringLiteral("TEQMVPRINTERDIALOG"));
    setWindowTitle(QStringLiteral("Drukowanie"));
    // Set before the child controls are made, since they inherit the font and Przycisk measures
    // its caption with it.
    setFont(DefaultFormFont());
    FillBackground(this, kHouseCream);

    Label1 = NazwanaKontrolka(new QLabel(QStringLiteral("nazwa wydruku:"), this), "Label1");
    lbNazwaWydruku = NazwanaKontrolka(new QLabel(title, this), "lbNazwaWydruku");
    // A title that contains markup characters is shown literally.
    lbNazwaWydruku->setTextFormat(Qt::PlainText);
    QFont pogrubiona = lbNazwaWydruku->font();
    pogrubiona.setBold(true);
    lbNazwaWydruku->setFont(pogrubiona);
    Label2 = NazwanaKontrolka(new QLabel(QStringLiteral("nazwa drukarki:"), this), "Label2");
    cbDrukarka = NazwanaKontrolka(new TqmvHTMLComboBox(this), "cbDrukarka");
    cbDrukarka->SetEditHeight(18);
    cbDrukarka->setMinimumWidth(260);
    Label3 = NazwanaKontrolka(new QLabel(QStringLiteral("ilość egzemplarzy:"), this), "Label3");
    // The printer takes the copies when the typing ends; a number out of the range is refused.
    ceKopie = NazwanaKontrolka(new TTypedSpinBox(this), "ceKopie");
    ceKopie->setRange(1, 999);
    ceKopie->setSuffix(QStringLiteral(" egz."));
    ceKopie->SetFieldName(QStringLiteral("ilość egzemplarzy"));
    lbCanPrintInColor = NazwanaKontrolka(new QLabel(this), "lbCanPrintInColor");
    rbPionowo = NazwanaKontrolka(new QRadioButton(QStringLiteral("pionowo"), this), "rbPionowo");
    rbPionowo->setIcon(ObrazekKartki(false));
    rbPoziomo = NazwanaKontrolka(new QRadioButton(QStringLiteral("poziomo"), this), "rbPoziomo");
    rbPoziomo->setIcon(ObrazekKartki(true));
    for (QRadioButton* r : {rbPionowo, rbPoziomo}) r->setIconSize(QSize(32, 32));
    qmvColorButton1 = Przycisk("qmvColorButton1", QStringLiteral("Ustawienia drukowania... >"), this);
    bopcje = Przycisk("bopcje", QStringLiteral("Opcje drukarki..."), this);
    bopcje->SetTakesValues(true);
    bWydrukuj = Przycisk("bWydrukuj", QStringLiteral("&Wydrukuj"), this);
    bWydrukuj->SetModalResult(mrOK);
    bWydrukuj->SetDefault(true);
    bPodglad = Przycisk("bPodglad", QStringLiteral("&Podgląd..."), this);
    bPodglad->SetModalResult(mrPodglad);
    bPodglad->SetTakesValues(true);
    bAnuluj = Przycisk("bAnuluj", QStringLiteral("&Anuluj"), this);
    bAnuluj->SetModalResult(mrCancel);
    bAnuluj->SetCancel(true);

    auto* siatka = new QGridLayout;
    siatka->addWidget(Label1, 0, 0);
    siatka->addWidget(lbNazwaWydruku, 0, 1, 1, 2);
    siatka->addWidget(Label2, 1, 0);
    siatka->addWidget(cbDrukarka, 1, 1, 1, 2);
    siatka->addWidget(Label3, 2, 0);
    siatka->addWidget(ceKopie, 2, 1);
    siatka->addWidget(lbCanPrintInColor, 3, 1, 1, 2);
    auto* orientacja = new QHBoxLayout;
    orientacja->addWidget(rbPionowo);
    orientacja->addWidget(rbPoziomo);
    orientacja->addStretch();
    siatka->addLayout(orientacja, 4, 1, 1, 2);
    siatka->setColumnStretch(2, 1);
    auto* ustawienia = new QHBoxLayout;
    ustawienia->addWidget(qmvColorButton1);
    ustawienia->addWidget(bopcje);
    ustawienia->addStretch();
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bWydrukuj);
    przyciski->addWidget(bPodglad);
    przyciski->addWidget(bAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(siatka);
    uklad->addSpacing(6);
    uklad->addLayout(ustawienia);
    uklad->addSpacing(6);
    uklad->addLayout(przyciski);

    // FormCreate: the printers, the chosen one, its copies and what it offers.
    qmvprint::IPrinter& drukarka = qmvprint::Printer();
    // The handlers are connected further down, after this filling, so opening the dialog does not
    // count as a choice by the user.
    m_ladowanie = true;
    // The combo shows HTML, so a printer name with "&" or an angle bracket has to be escaped to
    // appear as it is.
    for (const QString& n : drukarka.printers()) cbDrukarka->AddItem(n.toHtmlEscaped());
    ceKopie->setValue(drukarka.copies());
    m_ladowanie = false;
    qmvprint::Printer().setTitle(title);
    cbDrukarkaChange(false);
    // Without a printer nothing can be printed; the preview button is not touched here.
    bWydrukuj->setEnabled(!drukarka.printers().isEmpty());

    // The signal also comes when code changes the index, hence the test of the flag; the same
    // holds for the two connections below.
    connect(cbDrukarka, &QComboBox::currentIndexChanged, this, Guarded([this](int) {
                if (!m_ladowanie) cbDrukarkaChange(true);
            }));
    connect(ceKopie, &QSpinBox::valueChanged, this, Guarded([this](int) {
                if (!m_ladowanie) ceKopieChange();
            }));
    for (QRadioButton* r : {rbPionowo, rbPoziomo})
        connect(r, &QRadioButton::toggled, this, Guarded([this](bool wlaczony) {
                    // Switching the orientation toggles both buttons, one off and one on. Reacting
                    // to the one that goes on handles the change once.
                    if (wlaczony && !m_ladowanie) rbOrientacjaClick();
                }));
    connect(bopcje, &TqmvColorButton::OnClick, this, Guarded([this] { bopcjeClick(); }));
    connect(qmvColorButton1, &TqmvColorButton::OnClick, this, Guarded([this] { qmvColorButton1Click(); }));
    // Done here because PokazOknoDrukarki centres the window before it is shown and needs its
    // final size.
    adjustSize();
}

TeQmvPrinterDialog::~TeQmvPrinterDialog() = default;

void TeQmvPrinterDialog::showEvent(QShowEvent* e) {
    // FormShow: the dialog takes the colour of the program's main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* glowne = qobject_cast<QMainWindow*>(w)) {
            // The first main window found decides; when there is none, the cream set in the
            // constructor stays.
            FillBackground(this, glowne->palette().color(QPalette::Window));
            break;
        }
    QDialog::showEvent(e);
}

// With zKombi true the combo's choice goes to the printer; with false the printer's current index
// is shown in the combo first. Everything after that reads the printer, so the index has to be set
// before copies, sheet and orientation are looked at.
void TeQmvPrinterDialog::cbDrukarkaChange(bool zKombi) {
    qmvprint::IPrinter& drukarka = qmvprint::Printer();
    // The flag is a plain switch, not a counter: this method leaves it false. A caller that mutes
    // the handlers itself must do so after this call, as bopcjeClick does.
    m_ladowanie = true;
    if (!zKombi) cbDrukarka->SetItemIndex(drukarka.printerIndex());
    m_ladowanie = false;
    // A negative index means nothing is selected, and the printer is left as it is.
    if (cbDrukarka->ItemIndex() >= 0) drukarka.setPrinterIndex(cbDrukarka->ItemIndex());
    // A PDF file holds one copy.
    const bool pdf = drukarka.printers().value(drukarka.printerIndex()) == qmvprint::PdfPrinterName;
    // Set on the printer directly, because the edit's handler is muted while the 1 is shown. The
    // earlier number is not kept: going back to another printer leaves the edit at 1.
    if (pdf) drukarka.setCopies(1);
    m_ladowanie = true;
    if (pdf) ceKopie->setValue(1);
    ceKopie->setEnabled(!pdf);
    m_ladowanie = false;
    // Measures again for the printer now selected; the description below reads the sheet size and
    // resolution from the job, so this has to come first.
    m_zadanie.GeometriaDrukarki();
    lbCanPrintInColor->setText(OpisDrukarki(DrukarkaKolorowa(), m_zadanie.RozmiarKartki, m_zadanie.RozdzielczoscX,
                                            m_zadanie.RozdzielczoscY));
    m_ladowanie = true;
    const bool poziomo = drukarka.orientation() == QPageLayout::Landscape;
    // The two buttons exclude each other, so checking one clears the other; both are set so that
    // one is checked from the first call on.
    rbPoziomo->setChecked(poziomo);
    rbPionowo->setChecked(!poziomo);
    m_ladowanie = false;
}

void TeQmvPrinterDialog::ceKopieChange() { qmvprint::Printer().setCopies(ceKopie->value()); }

void TeQmvPrinterDialog::rbOrientacjaClick() {
    // Either button sets the orientation, and the sheet is measured again for it.
    qmvprint::Printer().setOrientation(rbPoziomo->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    cbDrukarkaChange(false);
}

void TeQmvPrinterDialog::bopcjeClick() {
    qmvprint::IPrinter& drukarka = qmvprint::Printer();
    // Handed over first, so that the system dialog opens with the number shown here.
    drukarka.setCopies(ceKopie->value());
    DialogSystemowyDrukarki(this);
    // The result of the system dialog is not needed: the controls are read back from the printer
    // either way. The refresh does not update the copies for an ordinary printer, so they are
    // shown separately below.
    cbDrukarkaChange(false);
    m_ladowanie = true;
    ceKopie->setValue(drukarka.copies());
    m_ladowanie = false;
}

void TeQmvPrinterDialog::qmvColorButton1Click() {
    // False means there is nothing to tell the user, and the dialog stays open.
    if (!PokazUstawieniaDrukowania()) return;
    // The running job does not take up the new options, so agreeing closes the dialog as cancelled
    // and the user starts the printing again.
    if (ShowWarning(QStringLiteral("Nowe opcje będą aktywne przy następnym drukowaniu.\r\nZamknąć okienko? "
                                   "Będziesz mógł jeszcze raz uruchomić drukowanie tak, by uwględniono nowe opcje.")))
        done(mrCancel);
}

// Returns true for printing and for a preview, false for any other result. The results 4 and
// mrPodglad are treated alike.
bool PokazOknoDrukarki(ZadanieDruku& zadanie, const QString& Title) {
    TeQmvPrinterDialog okno(zadanie, Title);
    WysrodkujNaEkranie(&okno);
    okno.raise();
    okno.activateWindow();
    const int r = ExecModal(okno);
    // Written for every result, so a cancelled or directly printed job does not keep a preview
    // mark from before.
    zadanie.Podglad = r == 4 || r == mrPodglad;
    return r == mrOK || r == 4 || r == mrPodglad;
}

}  // namespace dokumenty
