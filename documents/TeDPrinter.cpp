/*
 * Shows the pages of a print job in a modal window, writes a single page to a PDF or PNG file and
 * prints the whole set. The window keeps no page number of its own: BiezacaStrona in the
 * referenced job is the shared state that paging changes and that painting, captions and zoom
 * read. The refresh and paint code quietly does nothing without a valid page, while the paging and
 * saving commands raise a message. Saving and printing are free functions that need only the job,
 * so they work without the window.
 */
#include "documents/TeDPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

#include "base/QmvApplication.h"
#include "base/QmvCursorTable.h"
#include "base/QmvCursors.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "controls/HouseColours.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvModal.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter_okna.h"
#include "documents/qmvPrinterDialog.h"
#include "platform/QmvFonts.h"
#include "platform/QmvPrinter.h"

namespace dokumenty {

namespace {

const QString TekstBleduStrony = QStringLiteral("Błąd wewnętrzny EMF315.");
// The position in this table is also the index in cbZOOM, so inserting or reordering entries means
// correcting Zoom100. Entries are multiples of 100 because the item text divides them by 100
// without a remainder.
constexpr int WspolczynnikiZoomu[] = {1000, 2000, 2500, 3500, 5000, 7500, 10000, 12500, 15000, 20000, 30000, 40000};
// Counted from 0: the seventh entry, 10000, is the 100% item.
constexpr int Zoom100 = 6;

// The job's page BiezacaStrona, when there is one.
bool JestStrona(const ZadanieDruku& z) {
    // The null test comes first because count() needs the pages. This is the quiet check;
    // indeksStrony is the one that raises.
    return z.StronyPodgladu && z.BiezacaStrona >= 0 && z.BiezacaStrona < z.StronyPodgladu->count();
}

// The page of the preview: BiezacaStrona stretched over the whole box.
class PoleStrony : public QWidget {
public:
    // Only a reference is kept, so the job must outlive the widget.
    explicit PoleStrony(const ZadanieDruku& zadanie) : m_zadanie(zadanie) {}

protected:
    // White is laid down first, so a job without a valid page gives a blank sheet. The page is
    // fitted to the widget's whole rectangle, which makes zooming purely a matter of the widget's
    // size.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!JestStrona(m_zadanie)) return;
        const qmvprint::PreviewPages& s = *m_zadanie.StronyPodgladu;
        qmvprint::DrawPage(p, s.page(m_zadanie.BiezacaStrona), s.pageSize(m_zadanie.BiezacaStrona), QRectF(rect()));
    }

private:
    const ZadanieDruku& m_zadanie;
};

const qmvprint::PreviewPages& Strony(const ZadanieDruku& z) {
    // The dereference below counts on RaiseWarning not returning.
    if (!z.StronyPodgladu) RaiseWarning(TekstBleduStrony);
    return *z.StronyPodgladu;
}

// Writes through a file that replaces the target only when it was written whole.
template <class F>
void ZapiszPlik(const QString& plik, F&& pisz) {
    // pisz gets the open file and returns whether it succeeded. If it throws instead, the
    // destructor discards the uncommitted data and the old target stays.
    QSaveFile f(plik);
    const QString blad = QStringLiteral("Nie mogę zapisać pliku \"%1\".").arg(plik);
    if (!f.open(QIODevice::WriteOnly)) RaiseWarning(blad);
    // commit() is tried only after pisz has returned true, so a failed drawing never replaces an
    // existing file.
    if (!pisz(f) || !f.commit()) {
        qCWarning(lcDokumenty) << "preview page" << plik << f.errorString();
        f.cancelWriting();
        RaiseWarning(blad);
    }
}

}  // namespace

// Captions count from 1 while i counts from 0. For i = 2 of n = 5 they read "2 <", "strona 3 z 5"
// and "> 4", apart from the padding. The first page has a lone space for the previous caption, the
// last page one for the next.
PodpisyStron PodpisyDlaStrony(int i, int n) {
    PodpisyStron p;
    p.ta = Format(QStringLiteral("  strona %d z %d  "), {i + 1, n});
    p.poprzednia = i == 0 ? QStringLiteral(" ") : Format(QStringLiteral("    %d < "), {i});
    p.nastepna = i < n - 1 ? Format(QStringLiteral(" > %d    "), {i + 2}) : QStringLiteral(" ");
    return p;
}

QStringList PozycjeZoomu() {
    QStringList l;
    for (int f : WspolczynnikiZoomu) l << QString::number(f / 100) + u'%';
    return l;
}

// Returns 0 for a position outside the table, including the -1 a combo box reports with no
// selection. RefreshZoom takes 0 as "leave the size alone".
int WspolczynnikZoomu(int pozycja) {
    if (pozycja < 0 || pozycja >= int(std::size(WspolczynnikiZoomu))) return 0;
    return WspolczynnikiZoomu[pozycja];
}

// At 5000 a page of 794 x 1123 becomes 397 x 562, since 561.5 goes to the even neighbour; at 12500
// the width 992.5 becomes 992. Width times factor is computed in int first, so at the largest
// factor, 40000, a side may be at most 53687.
QSize RozmiarWZoomie(QSize strona, int f) {
    return QSize(int(std::nearbyint(strona.width() * f * 0.0001)), int(std::nearbyint(strona.height() * f * 0.0001)));
}

// ---- the window ---------------------------------------------------------------------------

TeDPrinter::TeDPrinter(ZadanieDruku& zadanie, QWidget* parent) : QDialog(parent), m_zadanie(zadanie) {
    setObjectName(QStringLiteral("TEDPRINTER"));
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    setFont(DefaultFormFont());
    FillBackground(this, clWhite);
    setWindowState(Qt::WindowMaximized);
    resize(900, 700);

    auto etykieta = [this](const char* nazwa, const QString& tekst) {
        auto* l = NazwanaKontrolka(new TqmvClickableLabel(tekst, this), nazwa);
        l->SetColor(kHouseGreen);
        l->SetInnerBorder(3);
        l->SetAutoSize(true);
        return l;
    };
    bDrukuj = etykieta("bDrukuj", QStringLiteral("&Drukuj"));
    bOpcje = etykieta("bOpcje", QStringLiteral("&Opcje..."));
    // The texts of the three page labels are starting values. RefreshPage replaces them, and they
    // stay as they are when the job has no valid page.
    bPoprzedniaStrona = etykieta("bPoprzedniaStrona", QStringLiteral("<"));
    bTaStrona = etykieta("bTaStrona", QStringLiteral("  strona 1 z 1  "));
    bNastepnaStrona = etykieta("bNastepnaStrona", QStringLiteral(">"));
    bZamknij = etykieta("bZamknij", QStringLiteral("&Zamknij"));
    cbZOOM = NazwanaKontrolka(new QComboBox(this), "cbZOOM");
    cbZOOM->addItems(PozycjeZoomu());

    auto* gora = new QHBoxLayout;
    gora->setContentsMargins(4, 4, 4, 4);
    for (QWidget* w : std::initializer_list<QWidget*>{bDrukuj, bOpcje, bPoprzedniaStrona, bTaStrona, bNastepnaStrona,
                                                     cbZOOM})
        gora->addWidget(w);
    gora->addStretch();
    gora->addWidget(bZamknij);

    sb = NazwanaKontrolka(new QScrollArea(this), "sb");
    sb->setAlignment(Qt::AlignCenter);
    FillBackground(sb->viewport(), clSilver);
    pb = NazwanaKontrolka(new PoleStrony(m_zadanie), "pb");
    // The scroll area takes ownership of pb. It does not resize its widget by default, so pb keeps
    // the size RefreshZoom gives it and the scroll bars follow from that.
    sb->setWidget(pb);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addLayout(gora);
    uklad->addWidget(sb, 1);

    // The menu: the four scrolling commands are hidden, so they live on the window for their keys.
    pmOpcje = NazwanaKontrolka(new QMenu(this), "pmOpcje");
    // Creates an action owned by the window and wires it to a member function. With a null menu
    // the action goes on the window itself; an empty key sequence leaves it without a shortcut.
    auto akcja = [this](QMenu* menu, const char* nazwa, const QString& tekst, const QKeySequence& klawisz,
                        void (TeDPrinter::*h)()) {
        auto* a = NazwanaKontrolka(new QAction(tekst, this), nazwa);
        if (!klawisz.isEmpty()) a->setShortcut(klawisz);
        connect(a, &QAction::triggered, this, Guarded([this, h] { (this->*h)(); }));
        if (menu) menu->addAction(a);
        else addAction(a);
        return a;
    };
    Wyej1 = akcja(nullptr, "Wyej1", QStringLiteral("Wyżej"), QKeySequence(Qt::Key_Up), &TeDPrinter::Wyej1Click);
    Niej1 = akcja(nullptr, "Niej1", QStringLiteral("Niżej"), QKeySequence(Qt::Key_Down), &TeDPrinter::Niej1Click);
    Wprawo1 = akcja(nullptr, "Wprawo1", QStringLiteral("W prawo"), QKeySequence(Qt::Key_Right), &TeDPrinter::Wprawo1Click);
    Wlewo1 = akcja(nullptr, "Wlewo1", QStringLiteral("W lewo"), QKeySequence(Qt::Key_Left), &TeDPrinter::Wlewo1Click);
    Poprzedniastrona1 = akcja(pmOpcje, "Poprzedniastrona1", QStringLiteral("Poprzednia strona"),
                              QKeySequence(Qt::Key_PageUp), &TeDPrinter::bPoprzedniaStronaClick);
    Nastepnastrona1 = akcja(pmOpcje, "Nastpnastrona1", QStringLiteral("Następna strona"),
                            QKeySequence(Qt::Key_PageDown), &TeDPrinter::bNastepnaStronaClick);
    pmOpcje->addSeparator();
    QMenu* zachowaj = pmOpcje->addMenu(QStringLiteral("Zachowaj jako"));
    zachowaj->setObjectName(QStringLiteral("Zachowajjako1"));
    Zachowajdopliku1 = akcja(zachowaj, "Zachowajdopliku1", QStringLiteral("plik PDF..."), {},
                             &TeDPrinter::Zachowajdopliku1Click);
    mapbitow1 = akcja(zachowaj, "mapbitow1", QStringLiteral("obraz PNG..."), {}, &TeDPrinter::mapbitow1Click);
    Wydrukuj1 = akcja(pmOpcje, "Wydrukuj1", QStringLiteral("Wydrukuj"), {}, &TeDPrinter::Wydrukuj1Click);
    pmOpcje->addSeparator();
    Zamknij1 = akcja(pmOpcje, "Zamknij1", QStringLiteral("Zamknij"), QKeySequence(Qt::Key_Escape),
                     &TeDPrinter::bZamknijClick);
    // These three are in the menu already. Adding them to the window too makes Page Up, Page Down
    // and Esc work while the menu is closed.
    addAction(Poprzedniastrona1);
    addAction(Nastepnastrona1);
    addAction(Zamknij1);
    // Esc and the arrows on the open zoom list are the list's.
    PopupsTakeTheirKeys();
    bOpcje->SetDropDownMenu(pmOpcje);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is in window coordinates, while popup() expects screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint p) { pmOpcje->popup(mapToGlobal(p)); });

    connect(bDrukuj, &TqmvClickableLabel::OnClick, this, Guarded([this] { Wydrukuj1Click(); }));
    connect(bPoprzedniaStrona, &TqmvClickableLabel::OnClick, this, Guarded([this] { bPoprzedniaStronaClick(); }));
    // Clicking the page indicator also goes forward, the same as the next-page label.
    connect(bTaStrona, &TqmvClickableLabel::OnClick, this, Guarded([this] { bNastepnaStronaClick(); }));
    connect(bNastepnaStrona, &TqmvClickableLabel::OnClick, this, Guarded([this] { bNastepnaStronaClick(); }));
    connect(bZamknij, &TqmvClickableLabel::OnClick, this, Guarded([this] { bZamknijClick(); }));
    // Connected only after the items were added, because filling an empty combo box selects its
    // first item and would already call RefreshZoom.
    connect(cbZOOM, &QComboBox::currentIndexChanged, this, Guarded([this](int) { RefreshZoom(); }));
}

TeDPrinter::~TeDPrinter() = default;

void TeDPrinter::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can be shown more than once; the flag keeps a later show from resetting the zoom
    // the user has chosen.
    if (!m_pokazano) {
        m_pokazano = true;
        FormShow();
    }
}

void TeDPrinter::FormShow() {
    // Without the blocker, changing the index would run RefreshZoom through the signal and then
    // again below. With it, the explicit call is the one that sizes the page.
    const QSignalBlocker blokada(cbZOOM);
    cbZOOM->setCurrentIndex(Zoom100);
    RefreshPage();
    RefreshZoom();
}

// The paging and saving commands call this before anything else, so a missing page is reported
// before the job changes or a file dialog opens.
int TeDPrinter::indeksStrony() const {
    const qmvprint::PreviewPages& s = Strony(m_zadanie);
    if (m_zadanie.BiezacaStrona < 0 || m_zadanie.BiezacaStrona >= s.count()) RaiseWarning(TekstBleduStrony);
    return m_zadanie.BiezacaStrona;
}

void TeDPrinter::RefreshZoom() {
    const int f = WspolczynnikZoomu(cbZOOM->currentIndex());
    if (f == 0 || !JestStrona(m_zadanie)) return;
    // Fixing the size resizes pb at once, which repaints the page at the new scale.
    pb->setFixedSize(RozmiarWZoomie(m_zadanie.StronyPodgladu->pageSize(m_zadanie.BiezacaStrona), f));
}

// Updates the captions only. Callers that change the page must also call pb->update() to have it
// redrawn.
void TeDPrinter::RefreshPage() {
    if (!JestStrona(m_zadanie)) return;
    const PodpisyStron p = PodpisyDlaStrony(m_zadanie.BiezacaStrona, m_zadanie.StronyPodgladu->count());
    bPoprzedniaStrona->SetCaption(p.poprzednia);
    bTaStrona->SetCaption(p.ta);
    bNastepnaStrona->SetCaption(p.nastepna);
    for (QWidget* w : {static_cast<QWidget*>(bPoprzedniaStrona), static_cast<QWidget*>(bTaStrona),
                       static_cast<QWidget*>(bNastepnaStrona)})
        w->updateGeometry();  // the captions' widths change the bar's layout
}

void TeDPrinter::bPoprzedniaStronaClick() {
    const int i = indeksStrony();
    // On the first page the index stays 0, and the refresh below merely repeats the same state.
    if (i >= 1) m_zadanie.BiezacaStrona = i - 1;
    // update() only schedules the painting, which then reads the index already changed above.
    pb->update();
    RefreshPage();
}

void TeDPrinter::bNastepnaStronaClick() {
    const int i = indeksStrony();
    // With 5 pages the last index is 4, and there the index no longer moves.
    if (i < Strony(m_zadanie).count() - 1) m_zadanie.BiezacaStrona = i + 1;
    pb->update();
    RefreshPage();
}

void TeDPrinter::Wydrukuj1Click() {
    // The program's printer dialog, for its choices only: the preview's own geometry stays.
    ZadanieDruku wybor;
    // The dialog works on the local job wybor, so what it stores there is dropped on return and
    // m_zadanie keeps its settings.
    TeQmvPrinterDialog okno(wybor, qmvprint::Printer().title(), this);
    okno.bPodglad->hide();
    WysrodkujNaEkranie(&okno);
    if (ExecModal(okno) != mrOK) return;
    DrukujStronyPodgladu(m_zadanie);
    // Reached only when printing did not raise; after a failure the preview stays open. The result
    // is mrCancel here too, so the sign of a finished print is Wydrukowano in the job.
    done(mrCancel);
}

QString TeDPrinter::zapytajOPlik(const char* nazwa, const QString& domyslny, const QString& rozszerzenie,
                                 const QString& filtr) {
    QFileDialog d(this, QStringLiteral("Zapisz podgląd do pliku"), qmvprint::DocumentsFolder(), filtr);
    d.setObjectName(QString::fromLatin1(nazwa));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // Added when the typed name has no extension, so "faktura" becomes "faktura.pdf" when the
    // suffix is pdf.
    d.setDefaultSuffix(rozszerzenie);
    d.selectFile(domyslny);
    if (ExecModal(d) != mrOK || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().constFirst();
}

void TeDPrinter::Zachowajdopliku1Click() {
    // The index is fixed before the dialog runs, and that same page is saved afterwards.
    const int i = indeksStrony();
    const QString plik = zapytajOPlik("sdEMF", QStringLiteral("Podgląd wydruku.pdf"), QStringLiteral("pdf"),
                                      QStringLiteral("pdf: Dokumenty PDF (*.pdf)"));
    if (!plik.isEmpty()) ZapiszStronePdf(m_zadanie, i, plik);
}

void TeDPrinter::mapbitow1Click() {
    // Same path as for PDF. "sdBMP" is just the dialog's object name; the PNG format is set in
    // ZapiszStronePng.
    const int i = indeksStrony();
    const QString plik = zapytajOPlik("sdBMP", QStringLiteral("Podgląd wydruku.png"), QStringLiteral("png"),
                                      QStringLiteral("png: Obrazy PNG (*.png)"));
    if (!plik.isEmpty()) ZapiszStronePng(m_zadanie, i, plik);
}

void TeDPrinter::bZamknijClick() { done(mrCancel); }

namespace {
// kierunek is -1 or 1. The scroll bar limits the value to its range, so a step past the edge stays
// at the edge.
void Przewin(QScrollBar* pasek, int kierunek) { pasek->setValue(pasek->value() + kierunek * pasek->singleStep()); }
}  // namespace

void TeDPrinter::Wyej1Click() { Przewin(sb->verticalScrollBar(), -1); }
void TeDPrinter::Niej1Click() { Przewin(sb->verticalScrollBar(), 1); }
void TeDPrinter::Wprawo1Click() { Przewin(sb->horizontalScrollBar(), 1); }
void TeDPrinter::Wlewo1Click() { Przewin(sb->horizontalScrollBar(), -1); }

void OknoPodgladuWydruku::PokazModalnie() {
    // The window lives only for this call, but it works on the caller's job, so the page reached
    // and the print flags remain there afterwards.
    TeDPrinter okno(m_zadanie);
    ExecModal(okno);
}

// ---- pages to files and to the printer ------------------------------------------------------

void ZapiszStronePdf(const ZadanieDruku& zadanie, int strona, const QString& plik) {
    const qmvprint::PreviewPages& s = Strony(zadanie);
    // Page sizes are in 1/96 inch. A page of 794 x 1123 gives about 210.1 x 297.1 mm for the
    // sheet. The index is passed on without a check here; the window's commands take it from
    // indeksStrony.
    const QSize rozmiar = s.pageSize(strona);
    constexpr int dpi = qmvprint::PdfResolution;
    ZapiszPlik(plik, [&](QSaveFile& f) {
        QPdfWriter pdf(&f);
        pdf.setResolution(dpi);
        // Zero margins put the origin at the sheet's corner, so the target rectangle below covers
        // the full sheet. Portrait takes width and height as given, and a wide page stays wide.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(rozmiar.width() * 25.4 / 96, rozmiar.height() * 25.4 / 96),
                                                QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF()));
        pdf.setTitle(qmvprint::Printer().title());
        QPainter p;
        if (!p.begin(&pdf)) return false;
        qmvprint::DrawPage(p, s.page(strona), rozmiar,
                           QRectF(0, 0, rozmiar.width() * double(dpi) / 96, rozmiar.height() * double(dpi) / 96));
        // Ending the painter completes the PDF, so it has to happen before ZapiszPlik commits the
        // file. A false result cancels the file.
        return p.end();
    });
}

void ZapiszStronePng(const ZadanieDruku& zadanie, int strona, const QString& plik) {
    const qmvprint::PreviewPages& s = Strony(zadanie);
    QImage obraz;
    {
        const CursorGuard klepsydra(crHourGlass);
        const QSize kartka = zadanie.RozmiarKartki;
        // The job's sheet size decides the picture's size; when it is empty the page's own size is
        // used. The page is stretched over the picture either way.
        obraz = QImage(kartka.isEmpty() ? s.pageSize(strona) : kartka, QImage::Format_RGB32);
        // A new QImage has undefined contents, so it needs filling before the page is drawn.
        obraz.fill(Qt::white);
        QPainter p(&obraz);
        qmvprint::DrawPage(p, s.page(strona), s.pageSize(strona), QRectF(obraz.rect()));
    }
    // The block above has ended the painter and its cursor guard, so the picture is complete
    // before it is encoded.
    const CursorGuard drukarka(crHP01);
    ZapiszPlik(plik, [&](QSaveFile& f) { return obraz.save(&f, "PNG"); });
}

void DrukujStronyPodgladu(ZadanieDruku& zadanie) {
    const qmvprint::PreviewPages& s = Strony(zadanie);
    qmvprint::IPrinter& d = qmvprint::Printer();
    // the job's own title is put back however the print ends
    const QString tytul = d.title();
    const auto przywroc = qScopeGuard([&d, tytul] { d.setTitle(tytul); });
    d.setTitle(PrefiksWydrukuZPodgladu + tytul);
    // Read before the print starts, because the name is cleared afterwards. True means the caller
    // gave no file name.
    const bool nazwanySam = d.outputFileName().isEmpty();
    QPainter* p = d.begin();
    if (!p) {
        d.setOutputFileName(QString());
        RaiseWarning(d.errorString());
    }
    try {
        const QSize obszar = d.geometry().printable;
        for (int i = 0; i < s.count(); ++i) {
            // begin() already opens the first page, so 3 pages need 2 calls.
            if (i > 0) d.newPage();
            qmvprint::DrawPage(*p, s.page(i), s.pageSize(i), QRectF(0, 0, obszar.width(), obszar.height()));
        }
    } catch (...) {
        d.abort();  // nothing half-written is left
        d.setOutputFileName(QString());
        // Passing the error on skips the lines that mark the job as printed.
        throw;
    }
    d.end();
    // Cleared on each way out after begin(), so that the name does not carry over to the next job.
    d.setOutputFileName(QString());
    // Errors that appear only on finishing are caught here, before the job is marked as printed.
    if (!d.errorString().isEmpty()) RaiseWarning(d.errorString());
    zadanie.Podglad = false;
    zadanie.Wydrukowano = true;
    // The user is told the file's name only when they did not choose it and a file was really
    // reported.
    if (nazwanySam && !d.lastOutputFile().isEmpty())
        ShowInformation(QStringLiteral("Wydruk zapisałem w pliku:\r\n") + d.lastOutputFile());
}

}  // namespace dokumenty
