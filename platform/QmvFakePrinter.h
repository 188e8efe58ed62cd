#pragma once
// A printer for tests: a fixed resolution, printing offset and sheet, and a record of every
// document, page and drawing call with its coordinates.
#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <exception>
#include <functional>
#include <memory>

#include "platform/QmvPrinter.h"

namespace qmvprint {

// One drawing call, in the printer's dots from the printable area's top-left corner (the
// painter's transformation applied).
struct DrawCall {
    enum Kind { Line, Rect, Ellipse, Polygon, Path, Text, Image, Point };
    Kind kind = Line;
    int document = 0;  // from 1
    int page = 0;      // from 1
    QLineF line;       // Line
    QRectF rect;       // Rect, Ellipse, Image; the bounding rectangle of a Polygon or Path
    QPointF pos;       // Text: the left end of its baseline; Point
    QString text;      // Text
    QFont font;        // Text
    QPen pen;
    QBrush brush;
};

struct FakeDocument {
    QString title;
    int pages = 0;
    bool ended = false, aborted = false;
};

class FakePrinter : public IPrinter {
public:
    // A sheet of A4 at that resolution with the same unprintable border on every side
    // unless a sheet and printable size are given.
    explicit FakePrinter(int dpi = 600, QPoint offset = QPoint(150, 150), QSize sheet = QSize(),
                         QSize printable = QSize());
    ~FakePrinter() override;

    QStringList printers() const override { return names; }
    int printerIndex() const override { return index; }
    void setPrinterIndex(int i) override;
    PageGeometry geometry() const override;
    bool isColor() const override { return color; }
    QPageLayout::Orientation orientation() const override { return m_orientation; }
    void setOrientation(QPageLayout::Orientation orientation) override { m_orientation = orientation; }
    int copies() const override { return m_copies; }
    void setCopies(int copies) override { m_copies = copies; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    QString outputFileName() const override { return m_output; }
    void setOutputFileName(const QString& path) override { m_output = path; }
    bool isPrinting() const override;
    QPainter* begin() override;
    void newPage() override;
    void end() override;
    void abort() override;
    int pageNumber() const override;
    QString errorString() const override { return m_error; }
    QString lastOutputFile() const override { return {}; }

    // Settings a test may change.
    QStringList names{QStringLiteral("Drukarka testowa"), PdfPrinterName};
    int index = 0;
    bool color = false;
    bool refuseBegin = false;  // begin() fails with errorString
    // Called with every call as it is recorded; a test may throw from it. A failure on a text
    // goes on at the printer's next call (another drawing call, a new page, the end): QPainter
    // frees the font engines of a text only when the text returns.
    std::function<void(const DrawCall&)> onCall;
    // Called with the number of each new page before it begins; a test may throw from it.
    std::function<void(int page)> onNewPage;
    // Geometry per printer index; the constructor's for any index not listed.
    std::vector<PageGeometry> geometries;

    // The record.
    std::vector<FakeDocument> documents;
    std::vector<DrawCall> calls;

    // The calls of one page (document and page from 1; document 0: the last one).
    std::vector<DrawCall> callsOn(int page, int document = 0) const;
    // The texts of one page in drawing order.
    QStringList textsOn(int page, int document = 0) const;
    // All texts of a document joined with "\n".
    QString allText(int document = 0) const;

    void record(DrawCall call);  // the paint engine's entry

private:
    class Device;
    PageGeometry m_geometry;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_copies = 1;
    QString m_title, m_output, m_error;
    std::unique_ptr<Device> m_device;
    std::unique_ptr<QPainter> m_painter;
    std::exception_ptr m_pending;  // a failure on a text, for the next call
    void rethrowPending();
};

}  // namespace qmvprint
