#pragma once
// What the chart draws on: a canvas with the class library's drawing semantics (rectangles
// and ellipses with exclusive right and bottom edges, pies and arcs between radial points
// running counter-clockwise on the screen, texts anchored at their top edge), and the text
// measurements the layout takes. The Qt implementation is in ChartQt.h; tests record.
#include <QFont>
#include <QString>
#include <vector>

#include "costmeter/chart/ChartTypes.h"

namespace kosztomierz {

// A clip or hit region made of rectangles and ellipses joined or cut away in order.
class ChartRegion {
public:
    enum Shape : std::uint8_t { Rect, Ellipse };
    enum Op : std::uint8_t { Add, Cut };
    struct Part {
        Op op;
        Shape shape;
        CRect r;
    };

    ChartRegion() = default;
    static ChartRegion OfRect(const CRect& r) { return ChartRegion().Join(Rect, r); }
    static ChartRegion OfEllipse(const CRect& r) { return ChartRegion().Join(Ellipse, r); }
    ChartRegion& Join(Shape s, const CRect& r) {
        m_parts.push_back({Add, s, r});
        return *this;
    }
    ChartRegion& Remove(Shape s, const CRect& r) {
        m_parts.push_back({Cut, s, r});
        return *this;
    }
    bool Contains(int x, int y) const;
    const std::vector<Part>& Parts() const { return m_parts; }

private:
    std::vector<Part> m_parts;
};

// Whether the pixel (x, y) lies in the ellipse inscribed in r.
bool EllipseContains(const CRect& r, int x, int y);
// Whether the pixel lies in the polygon (odd-even filling when alternate, else winding).
bool PolygonContains(const std::vector<CPoint>& pts, int x, int y, bool alternate);

enum TTextAlign : std::uint8_t { taLeft, taRight, taCenter };
enum class ChartFontRole : std::uint8_t { Chart, Title };

class ChartCanvas {
public:
    virtual ~ChartCanvas() = default;

    virtual void SetPen(TColor color, int width = 1) = 0;
    virtual void SetPenClear() = 0;
    virtual void SetBrush(TColor color) = 0;
    virtual void SetBrushClear() = 0;
    // The font for texts, with that font's colour.
    virtual void SetFont(ChartFontRole role) = 0;
    // Pen and brush combine with what is there by XOR.
    virtual void SetXor(bool on) = 0;

    virtual void Polygon(const CPoint* pts, int count, bool alternate = false) = 0;
    virtual void Polyline(const CPoint* pts, int count) = 0;
    void Polygon(const std::vector<CPoint>& pts, bool alternate = false) {
        Polygon(pts.data(), int(pts.size()), alternate);
    }
    void Polygon(std::initializer_list<CPoint> pts, bool alternate = false) {
        Polygon(pts.begin(), int(pts.size()), alternate);
    }
    void Polyline(const std::vector<CPoint>& pts) { Polyline(pts.data(), int(pts.size())); }
    void Polyline(std::initializer_list<CPoint> pts) { Polyline(pts.begin(), int(pts.size())); }
    virtual void Line(CPoint from, CPoint to) = 0;  // the end pixel is not drawn
    virtual void Rectangle(const CRect& r) = 0;
    virtual void FillRect(const CRect& r, TColor color) = 0;  // no outline
    virtual void Ellipse(const CRect& r) = 0;
    virtual void Pie(const CRect& r, CPoint start, CPoint end) = 0;
    virtual void Arc(const CRect& r, CPoint start, CPoint end) = 0;
    // The text with its top edge at y; x is its left edge, right edge or centre. angle in
    // tenths of a degree counter-clockwise (900: reading upward), anchored the same way in
    // the turned frame.
    virtual void TextOut(int x, int y, const QString& text, TTextAlign align, int angle = 0) = 0;
    // A text of lines separated by CR, each line centred in r.
    virtual void TextBox(const CRect& r, const QString& text) = 0;

    virtual void SetClip(const ChartRegion& region) = 0;
    virtual void ClearClip() = 0;
};

class ChartMetrics {
public:
    virtual ~ChartMetrics() = default;
    // The height of "Wg": the font's line height.
    virtual int TextHeight(const QFont& font) = 0;
    virtual int TextWidth(const QFont& font, const QString& text) = 0;
    // Width and height of a text of lines separated by CR.
    virtual CPoint TextExtent(const QFont& font, const QString& text) = 0;
    virtual int AverageCharWidth(const QFont& font) = 0;
};

}  // namespace kosztomierz
