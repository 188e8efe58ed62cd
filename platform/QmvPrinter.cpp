/*
 * Runs print jobs on a CUPS printer or into an A4 PDF file, and records preview pages that can be
 * replayed at another size. Printer() hands out one shared object, which SetPrinter can swap. A
 * job sets printer, orientation, title and copies first, then calls begin, draws with the returned
 * painter, calls newPage between sheets and closes with end or abort. An active painter marks a
 * job as running, and a null d->printer marks the PDF target. The preview works apart from the
 * printer: addPage records, finish closes the page and DrawPage replays it.
 */
#include "platform/QmvPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/PlatformLog.h"

namespace qmvprint {

namespace {

std::unique_ptr<IPrinter>& ThePrinter() {
    static std::unique_ptr<IPrinter> printer;
    return printer;
}

QPageLayout PdfLayout(QPageLayout::Orientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

IPrinter& Printer() {
    auto& p = ThePrinter();
    // Null on first use and again after SetPrinter(nullptr), so a default printer can be made more
    // than once in a process.
    if (!p) {
        p = std::make_unique<QtPrinter>();
        // The static flag registers the routine once, however many default printers are made. The
        // routine drops whatever ThePrinter() holds at that moment, a printer installed by
        // SetPrinter included.
        static const bool cleanup = [] {  // QPrinter goes before the application does
            qAddPostRoutine([] { ThePrinter().reset(); });
            return true;
        }();
        (void)cleanup;
    }
    return *p;
}

std::unique_ptr<IPrinter> SetPrinter(std::unique_ptr<IPrinter> printer) {
    std::unique_ptr<IPrinter> old = std::move(ThePrinter());
    ThePrinter() = std::move(printer);
    return old;
}

// ---- QtPrinter ----------------------------------------------------------------------------

struct QtPrinter::Impl {
    std::unique_ptr<QPrinter> printer;  // the selected CUPS printer; none for the PDF target
    std::unique_ptr<QSaveFile> file;    // the PDF target's document
    std::unique_ptr<QPdfWriter> pdf;
    // Declared last and so destroyed first, while the device it paints on still exists; pdf goes
    // before file for the same reason.
    QPainter painter;
};

QtPrinter::QtPrinter() : d(std::make_unique<Impl>()) {
    m_names = QPrinterInfo::availablePrinterNames();
    // A system printer of the same name is taken out, so the last entry is the PDF target and
    // isPdfTarget() can go by the index alone.
    m_names.removeAll(PdfPrinterName);
    m_names.append(PdfPrinterName);
    // With no default printer among the names, indexOf gives -1 and the last entry is taken: of
    // three names that is index 2.
    const int def = int(m_names.indexOf(QPrinterInfo::defaultPrinterName()));
    setPrinterIndex(def >= 0 ? def : int(m_names.size()) - 1);
}

QtPrinter::~QtPrinter() {
    if (isPrinting()) abort();
}

QStringList QtPrinter::printers() const { return m_names; }

bool QtPrinter::isPdfTarget() const { return m_index == int(m_names.size()) - 1; }

void QtPrinter::setPrinterIndex(int index) {
    // A running document keeps its device: replacing d->printer here would destroy what the
    // painter draws on. An index out of range leaves the selection as it was.
    if (isPrinting() || index < 0 || index >= int(m_names.size())) return;
    m_index = index;
    d->printer.reset();
    if (isPdfTarget()) return;
    d->printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(m_names[index]), QPrinter::HighResolution);
    // Not full page, so the painter's origin is the corner of the printable area, which is what
    // geometry() reports as offset.
    d->printer->setFullPage(false);
    // A new QPrinter knows nothing of an orientation chosen earlier, so it is applied again.
    d->printer->setPageOrientation(m_orientation);
}

PageGeometry QtPrinter::geometry() const {
    PageGeometry g;
    if (!d->printer) {
        const QPageLayout layout = PdfLayout(m_orientation);
        g.dpiX = g.dpiY = PdfResolution;
        // The PDF layout has no margins, so sheet and printable are equal and offset stays (0, 0).
        const QRect full = layout.fullRectPixels(PdfResolution);
        g.sheet = full.size();
        g.printable = full.size();
        return g;
    }
    const int res = d->printer->resolution();
    g.dpiX = g.dpiY = res;
    const QPageLayout layout = d->printer->pageLayout();
    const QRect paint = layout.paintRectPixels(res);
    g.offset = paint.topLeft();
    g.sheet = layout.fullRectPixels(res).size();
    g.printable = paint.size();
    return g;
}

bool QtPrinter::isColor() const {
    if (!d->printer) return true;
    return QPrinterInfo::printerInfo(m_names[m_index]).supportedColorModes().contains(QPrinter::Color);
}

void QtPrinter::setOrientation(QPageLayout::Orientation orientation) {
    // The page layout is fixed once a document has begun. Otherwise the value is kept in
    // m_orientation too, for the PDF target and for printers selected later.
    if (isPrinting()) return;
    m_orientation = orientation;
    if (d->printer) d->printer->setPageOrientation(orientation);
}

// Zero or a negative number becomes 1. The PDF branch of begin() does not use the count.
void QtPrinter::setCopies(int copies) { m_copies = std::max(1, copies); }

bool QtPrinter::isPrinting() const { return d->painter.isActive(); }

QPainter* QtPrinter::begin() {
    m_error.clear();
    if (isPrinting()) {
        m_error = QStringLiteral("Drukarka już drukuje.");
        return nullptr;
    }
    if (d->printer) {
        d->printer->setDocName(m_title);
        d->printer->setCopyCount(m_copies);
        if (!d->painter.begin(d->printer.get())) {
            m_error = QStringLiteral("Nie udało się rozpocząć drukowania na drukarce \"%1\".").arg(m_names[m_index]);
            return nullptr;
        }
    } else {
        QString path = m_outputFile;
        if (path.isEmpty()) path = NewPdfFileName(DocumentsFolder(), m_title);
        // QSaveFile writes to a temporary file and gives it the final name on commit(), so an
        // older file at path survives a failed or aborted job.
        d->file = std::make_unique<QSaveFile>(path);
        if (!d->file->open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("Nie mogę zapisać pliku \"%1\".").arg(QDir::toNativeSeparators(path));
            qCWarning(lcPlatform) << "PDF file" << path << d->file->errorString();
            d->file.reset();
            return nullptr;
        }
        d->pdf = std::make_unique<QPdfWriter>(d->file.get());
        d->pdf->setResolution(PdfResolution);
        d->pdf->setPageLayout(PdfLayout(m_orientation));
        d->pdf->setTitle(m_title);
        d->pdf->setCreator(QCoreApplication::applicationName());
        if (!d->painter.begin(d->pdf.get())) {
            m_error = QStringLiteral("Nie mogę zapisać pliku \"%1\".").arg(QDir::toNativeSeparators(path));
            // The writer holds a pointer to the file, so it goes first.
            d->pdf.reset();
            d->file.reset();
            return nullptr;
        }
    }
    m_page = 1;
    return &d->painter;
}

void QtPrinter::newPage() {
    if (!isPrinting()) return;
    if (d->printer) d->printer->newPage();
    else d->pdf->newPage();
    ++m_page;
}

void QtPrinter::end() {
    if (!isPrinting()) return;
    // Ending the painter finishes the output and makes isPrinting() false, so it comes before the
    // printer's state is read and before the file is committed.
    const bool zakonczony = d->painter.end();
    m_page = 0;
    if (d->printer && (!zakonczony || d->printer->printerState() == QPrinter::Error)) {
        m_error = QStringLiteral("Nie udało się wydrukować na drukarce \"%1\".").arg(m_names[m_index]);
        qCWarning(lcPlatform) << "printer" << m_names[m_index] << "did not take the document";
    }
    if (d->file) {
        // The writer must be gone before commit() closes the file beneath it.
        d->pdf.reset();
        const QString path = d->file->fileName();
        if (d->file->commit()) {
            m_lastFile = path;
        } else {
            m_error = QStringLiteral("Nie mogę zapisać pliku \"%1\".").arg(QDir::toNativeSeparators(path));
            qCWarning(lcPlatform) << "PDF file" << path << d->file->errorString();
        }
        d->file.reset();
    }
}

void QtPrinter::abort() {
    if (!isPrinting()) return;
    // The job is cancelled while the painter is still active; ending the painter first would
    // complete the document and send it.
    if (d->printer) d->printer->abort();
    d->painter.end();
    m_page = 0;
    if (d->file) {
        d->pdf.reset();
        d->file->cancelWriting();
        d->file.reset();  // an uncommitted file leaves nothing behind
    }
}

// ---- PDF file names -----------------------------------------------------------------------

QString NewPdfFileName(const QString& folder, const QString& title) {
    QString base;
    // Control characters and both slashes become "_", then leading dots go, so the file is not
    // hidden: ".a/b" gives "a_b.pdf". A title of dots alone ends up empty and takes the default
    // name.
    for (QChar c : title.trimmed()) base += (c.unicode() < 32 || c == u'/' || c == u'\\') ? QChar(u'_') : c;
    while (base.startsWith(u'.')) base.remove(0, 1);
    if (base.isEmpty()) base = QStringLiteral("Wydruk");
    const QDir dir(folder);
    QString name = base + QStringLiteral(".pdf");
    // Numbering starts at 2, since the plain name counts as the first: with "a.pdf" and "a
    // (2).pdf" present the result is "a (3).pdf".
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n) name = QStringLiteral("%1 (%2).pdf").arg(base).arg(n);
    return dir.filePath(name);
}

QString DocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system names no documents folder. The result of
    // mkpath is not checked here; a missing folder shows up when begin() opens the file.
    if (folder.isEmpty()) folder = QDir::homePath();
    QDir().mkpath(folder);
    return folder;
}

// ---- preview pages ------------------------------------------------------------------------

PreviewPages::~PreviewPages() { finish(); }

QPainter* PreviewPages::addPage(QSize size) {
    finish();
    // The picture lives on the heap, so the painter's pointer to it stays valid when the Page is
    // moved into m_pages and when the vector grows.
    Page page{std::make_unique<QPicture>(), size};
    m_painter = std::make_unique<QPainter>(page.picture.get());
    m_painter->fillRect(QRect(QPoint(0, 0), size), Qt::white);
    m_pages.push_back(std::move(page));
    return m_painter.get();
}

void PreviewPages::finish() {
    if (!m_painter) return;
    m_painter->end();
    m_painter.reset();
    Page& last = m_pages.back();
    // Set after the painter has ended, because ending it stores the bounds of what was drawn; the
    // page must count as the whole sheet.
    last.picture->setBoundingRect(QRect(QPoint(0, 0), last.size));
}

void DrawPage(QPainter& painter, const QPicture& page, QSize pageSize, const QRectF& target) {
    // An empty size would mean a division by zero in the scale below.
    if (pageSize.isEmpty()) return;
    // QPicture::play scales its units (the default resolution's) to the device's resolution.
    const QPaintDevice* device = painter.device();
    const QPicture probe;
    // The factor by which play() will enlarge the picture. With a 600 dpi device and a 100 dpi
    // picture it is 6; a page 1000 wide on a target 500 wide is scaled by 500 / 1000 / 6, and
    // play's factor of 6 brings that back to 0.5.
    const double fx = device ? double(device->logicalDpiX()) / probe.logicalDpiX() : 1.0;
    const double fy = device ? double(device->logicalDpiY()) / probe.logicalDpiY() : 1.0;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / pageSize.width() / fx, target.height() / pageSize.height() / fy);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

}  // namespace qmvprint
