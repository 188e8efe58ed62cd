#pragma once
// The printer under the print engine: one process-wide printer object that offers the
// printers CUPS knows (QPrinter, QPrinterInfo) and a PDF-file target, the preview pages of a
// job kept as QPicture, and (QmvFakePrinter.h) a printer for tests that records what is
// drawn.
//
// Device units: dots of the selected printer. The painter of a printer document has its
// origin at the printable area's top-left corner, as a Windows printer canvas has.
#include <QPageLayout>
#include <QPicture>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QRectF;

namespace qmvprint {

// The name of the PDF-file target in the printer list.
inline const QString PdfPrinterName = QStringLiteral("Plik PDF");

// The selected printer's page, for its current orientation, in its own dots.
struct PageGeometry {
    int dpiX = 600, dpiY = 600;
    QPoint offset;    // where the printable area begins, from the sheet's top-left corner
    QSize sheet;      // the whole sheet
    QSize printable;  // the printable area
    bool operator==(const PageGeometry&) const = default;
};

class IPrinter {
public:
    virtual ~IPrinter() = default;

    // The printers to choose from and the selected one.
    virtual QStringList printers() const = 0;
    virtual int printerIndex() const = 0;
    virtual void setPrinterIndex(int index) = 0;

    virtual PageGeometry geometry() const = 0;
    virtual bool isColor() const = 0;
    virtual QPageLayout::Orientation orientation() const = 0;
    virtual void setOrientation(QPageLayout::Orientation orientation) = 0;
    virtual int copies() const = 0;
    virtual void setCopies(int copies) = 0;
    // The job's title (spooler, PDF document title, the PDF file's default name).
    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    // The file a PDF target writes; empty: a new file named after the title in the user's
    // documents folder. Other printers ignore it.
    virtual QString outputFileName() const = 0;
    virtual void setOutputFileName(const QString& path) = 0;

    // A document is begun and not yet ended or aborted.
    virtual bool isPrinting() const = 0;
    // Begins a document and returns its painter (owned by the printer; valid until end or
    // abort); nullptr when the printer refuses, with errorString() saying why.
    virtual QPainter* begin() = 0;
    virtual void newPage() = 0;
    // Ends the document: the pages go to the printer or into the file.
    virtual void end() = 0;
    // Drops the document: nothing is printed and no file is left.
    virtual void abort() = 0;
    // The page being drawn, from 1; 0 outside a document.
    virtual int pageNumber() const = 0;
    virtual QString errorString() const = 0;
    // The file the last document went into (PDF target), else empty.
    virtual QString lastOutputFile() const = 0;
};

// The process-wide printer; a QtPrinter is made on first use (it needs the application).
IPrinter& Printer();
// Installs another printer (tests: a fake); returns the one before (may be null).
std::unique_ptr<IPrinter> SetPrinter(std::unique_ptr<IPrinter> printer);

// The CUPS printers, then the PDF-file target. The system's default printer is selected
// when there is one, else the PDF target.
class QtPrinter : public IPrinter {
public:
    QtPrinter();
    ~QtPrinter() override;

    QStringList printers() const override;
    int printerIndex() const override { return m_index; }
    void setPrinterIndex(int index) override;
    PageGeometry geometry() const override;
    bool isColor() const override;
    QPageLayout::Orientation orientation() const override { return m_orientation; }
    void setOrientation(QPageLayout::Orientation orientation) override;
    int copies() const override { return m_copies; }
    void setCopies(int copies) override;
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    QString outputFileName() const override { return m_outputFile; }
    void setOutputFileName(const QString& path) override { m_outputFile = path; }
    bool isPrinting() const override;
    QPainter* begin() override;
    void newPage() override;
    void end() override;
    void abort() override;
    int pageNumber() const override { return m_page; }
    QString errorString() const override { return m_error; }
    QString lastOutputFile() const override { return m_lastFile; }

    bool isPdfTarget() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QStringList m_names;
    int m_index = 0;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_copies = 1;
    QString m_title, m_outputFile, m_error, m_lastFile;
    int m_page = 0;
};

// The resolution of the PDF-file target and its sheet (A4, no unprintable border).
inline constexpr int PdfResolution = 600;

// A new PDF file's path in the folder for a job of that title: "<title>.pdf", then
// "<title> (2).pdf" ..., never a file that exists. Characters a file name cannot hold
// become "_"; an empty title gives "Wydruk".
QString NewPdfFileName(const QString& folder, const QString& title);
// The user's documents folder (made when missing).
QString DocumentsFolder();

// The preview pages of a job: each a QPicture of the whole sheet in the preview's units.
class PreviewPages {
public:
    PreviewPages() = default;
    ~PreviewPages();
    PreviewPages(const PreviewPages&) = delete;
    PreviewPages& operator=(const PreviewPages&) = delete;

    // Ends the current page's painter and starts a new page of that size, filled white;
    // returns its painter (valid until the next page or finish).
    QPainter* addPage(QSize size);
    // Ends the current page's painter (the page is complete).
    void finish();
    int count() const { return int(m_pages.size()); }
    const QPicture& page(int index) const { return *m_pages.at(size_t(index)).picture; }
    QSize pageSize(int index) const { return m_pages.at(size_t(index)).size; }

private:
    struct Page {
        std::unique_ptr<QPicture> picture;
        QSize size;
    };
    std::vector<Page> m_pages;
    std::unique_ptr<QPainter> m_painter;
};

// Draws a page stretched over the target rectangle (the painter's own units). QPicture
// replays at the device's resolution by itself; this undoes that, so the page lands exactly
// on the target whatever the device.
void DrawPage(QPainter& painter, const QPicture& page, QSize pageSize, const QRectF& target);

}  // namespace qmvprint
