/*
 * Lets a QPainter draw on a pretend printer and keeps the drawing as data that can be queried.
 * begin() opens a document record, then builds a Device and a painter on it; Qt passes the
 * painting to RecordingEngine, which maps coordinates to dots and hands a DrawCall to record().
 * That stamps the document and page, stores the call and runs the test's hook. An exception thrown
 * for a text waits in m_pending until a later call can raise it. end() and abort() destroy the
 * painter before the device it paints on.
 */
#include "platform/QmvFakePrinter.h"

#include <utility>

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <climits>
#include <cmath>

namespace qmvprint {

namespace {

class RecordingEngine : public QPaintEngine {
public:
    // With AllFeatures QPainter leaves transformations to the engine, so coordinates arrive
    // unmapped and each draw method applies m_transform itself.
    explicit RecordingEngine(FakePrinter& printer) : QPaintEngine(QPaintEngine::AllFeatures), m_printer(printer) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the parts flagged as changed are copied; the others keep their values from earlier
    // updates.
    void updateState(const QPaintEngineState& state) override {
        const QPaintEngine::DirtyFlags f = state.state();
        if (f & DirtyTransform) m_transform = state.transform();
        if (f & DirtyPen) m_pen = state.pen();
        if (f & DirtyBrush) m_brush = state.brush();
        if (f & DirtyFont) m_font = state.font();
    }

    // Each line becomes its own DrawCall. An exception from record() leaves the loop, so the lines
    // after it go unrecorded.
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            DrawCall c = make(DrawCall::Line);
            c.line = m_transform.map(lines[i]);
            m_printer.record(std::move(c));
        }
    }
    void drawLines(const QLine* lines, int count) override {
        // The temporary array lives until the end of the full expression, so the pointer stays
        // valid during the call.
        for (int i = 0; i < count; ++i) drawLines(std::array{QLineF(lines[i])}.data(), 1);
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            DrawCall c = make(DrawCall::Rect);
            // mapRect gives an upright bounding rectangle: under a quarter turn a 100 by 20
            // rectangle is recorded as 20 by 100.
            c.rect = m_transform.mapRect(rects[i]);
            m_printer.record(std::move(c));
        }
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) drawRects(std::array{QRectF(rects[i])}.data(), 1);
    }
    void drawEllipse(const QRectF& r) override {
        DrawCall c = make(DrawCall::Ellipse);
        c.rect = m_transform.mapRect(r);
        m_printer.record(std::move(c));
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        DrawCall c = make(DrawCall::Polygon);
        // The points are mapped before the bounds are taken; bounding first could give too large a
        // rectangle under rotation. The draw mode isn't kept, so an open polyline and a filled
        // polygon look alike.
        c.rect = m_transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect();
        m_printer.record(std::move(c));
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        QPolygonF poly;
        for (int i = 0; i < count; ++i) poly << QPointF(points[i]);
        drawPolygon(poly.constData(), count, mode);
    }
    void drawPath(const QPainterPath& path) override {
        DrawCall c = make(DrawCall::Path);
        c.rect = m_transform.map(path).boundingRect();
        m_printer.record(std::move(c));
    }
    void drawPoints(const QPointF* points, int count) override {
        for (int i = 0; i < count; ++i) {
            DrawCall c = make(DrawCall::Point);
            c.pos = m_transform.map(points[i]);
            m_printer.record(std::move(c));
        }
    }
    // One drawText can arrive as several items, for instance one per wrapped line, and each makes
    // its own record.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        DrawCall c = make(DrawCall::Text);
        c.pos = m_transform.map(p);
        c.text = item.text();
        c.font = item.font();
        m_printer.record(std::move(c));
    }
    // Only the target rectangle is kept, not the pixels or the source rectangle.
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
        DrawCall c = make(DrawCall::Image);
        c.rect = m_transform.mapRect(r);
        m_printer.record(std::move(c));
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        DrawCall c = make(DrawCall::Image);
        c.rect = m_transform.mapRect(r);
        m_printer.record(std::move(c));
    }

private:
    // Pen and brush are copied at this moment, so later changes of the painter's state don't alter
    // recorded calls.
    DrawCall make(DrawCall::Kind kind) const {
        DrawCall c;
        c.kind = kind;
        c.pen = m_pen;
        c.brush = m_brush;
        return c;
    }

    FakePrinter& m_printer;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
};

// At 600 dpi, 210 mm gives 4960.63 and so 4961 dots; 297 mm gives 7016.
int A4Dots(double mm, int dpi) { return int(std::nearbyint(mm / 25.4 * dpi)); }

}  // namespace

// The printable area as a paint device of the printer's resolution.
class FakePrinter::Device : public QPaintDevice {
public:
    // The geometry is copied, so a change of orientation or printer during a document doesn't
    // reach the device in use.
    Device(FakePrinter& printer, const PageGeometry& g) : m_engine(printer), m_g(g) {}
    ~Device() override = default;
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&m_engine); }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return m_g.printable.width();
            case PdmHeight: return m_g.printable.height();
            // Dots back to millimetres: 4661 dots at 600 dpi give 197.
            case PdmWidthMM: return int(std::lround(m_g.printable.width() * 25.4 / m_g.dpiX));
            case PdmHeightMM: return int(std::lround(m_g.printable.height() * 25.4 / m_g.dpiY));
            case PdmNumColors: return INT_MAX;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmPhysicalDpiX: return m_g.dpiX;
            case PdmDpiY:
            case PdmPhysicalDpiY: return m_g.dpiY;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    RecordingEngine m_engine;
    PageGeometry m_g;
};

// A default QSize is invalid and selects the computed size. With the default arguments the sheet
// is 4961 by 7016 dots and the printable area 4661 by 6716.
FakePrinter::FakePrinter(int dpi, QPoint offset, QSize sheet, QSize printable) {
    m_geometry.dpiX = m_geometry.dpiY = dpi;
    m_geometry.offset = offset;
    m_geometry.sheet = sheet.isValid() ? sheet : QSize(A4Dots(210, dpi), A4Dots(297, dpi));
    m_geometry.printable = printable.isValid()
                               ? printable
                               : QSize(m_geometry.sheet.width() - 2 * offset.x(), m_geometry.sheet.height() - 2 * offset.y());
}

FakePrinter::~FakePrinter() {
    m_painter.reset();
    m_device.reset();
}

void FakePrinter::setPrinterIndex(int i) {
    if (i >= 0 && i < int(names.size())) index = i;
}

PageGeometry FakePrinter::geometry() const {
    PageGeometry g = index < int(geometries.size()) ? geometries[size_t(index)] : m_geometry;
    // Stored geometries are portrait; landscape swaps the axes of the copy g, so 4661 by 6716
    // becomes 6716 by 4661.
    if (m_orientation == QPageLayout::Landscape) {
        std::swap(g.dpiX, g.dpiY);
        g.offset = QPoint(g.offset.y(), g.offset.x());
        g.sheet.transpose();
        g.printable.transpose();
    }
    return g;
}

bool FakePrinter::isPrinting() const { return m_painter != nullptr; }

QPainter* FakePrinter::begin() {
    m_error.clear();
    if (refuseBegin || isPrinting()) {
        m_error = QStringLiteral("Drukarka testowa nie drukuje.");
        return nullptr;
    }
    // The first page counts as begun, hence 1. The entry must exist before anything is drawn,
    // since record() takes its numbers from it.
    documents.push_back(FakeDocument{m_title, 1});
    m_device = std::make_unique<Device>(*this, geometry());
    m_painter = std::make_unique<QPainter>(m_device.get());
    // The printer keeps ownership; the pointer is good until end() or abort().
    return m_painter.get();
}

void FakePrinter::rethrowPending() {
    if (!m_pending) return;
    // Cleared before the throw, so one failure is raised only once.
    std::exception_ptr e = std::exchange(m_pending, nullptr);
    std::rethrow_exception(e);
}

void FakePrinter::newPage() {
    if (!isPrinting()) return;
    // A waiting failure or a throwing hook leaves before the count goes up, so the document stays
    // on its old page. On page 1 the hook receives 2.
    rethrowPending();
    if (onNewPage) onNewPage(documents.back().pages + 1);
    ++documents.back().pages;
}

void FakePrinter::end() {
    if (!isPrinting()) return;
    m_painter.reset();
    m_device.reset();
    documents.back().ended = true;
    // Thrown last, so the printer is already idle and the document marked as ended when the caller
    // sees the exception.
    rethrowPending();
}

void FakePrinter::abort() {
    if (!isPrinting()) return;
    // A failure still waiting is dropped here, so abort() doesn't raise it.
    m_pending = nullptr;
    m_painter.reset();
    m_device.reset();
    documents.back().aborted = true;
}

int FakePrinter::pageNumber() const { return isPrinting() ? documents.back().pages : 0; }

void FakePrinter::record(DrawCall call) {
    call.document = int(documents.size());
    call.page = documents.empty() ? 0 : documents.back().pages;
    calls.push_back(call);
    // The call is already stored when an older failure is thrown here. If text A fails, a
    // following text B is recorded without running the hook, and a line after it is recorded and
    // then raises A's exception.
    if (call.kind != DrawCall::Text) rethrowPending();
    if (!onCall || m_pending) return;
    if (call.kind != DrawCall::Text) {
        onCall(calls.back());
        return;
    }
    try {
        onCall(calls.back());
    } catch (...) {
        m_pending = std::current_exception();
    }
}

std::vector<DrawCall> FakePrinter::callsOn(int page, int document) const {
    // After two documents, 0 becomes 2.
    if (document == 0) document = int(documents.size());
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
        if (c.document == document && c.page == page) out.push_back(c);
    return out;
}

QStringList FakePrinter::textsOn(int page, int document) const {
    QStringList out;
    for (const DrawCall& c : callsOn(page, document))
        if (c.kind == DrawCall::Text) out << c.text;
    return out;
}

QString FakePrinter::allText(int document) const {
    if (document == 0) document = int(documents.size());
    QStringList out;
    for (const DrawCall& c : calls)
        if (c.document == document && c.kind == DrawCall::Text) out << c.text;
    return out.join(u'\n');
}

}  // namespace qmvprint
