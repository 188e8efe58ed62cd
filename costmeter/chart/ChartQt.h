#pragma once
// The chart's canvas and text measurements over QPainter and QFontMetrics.
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStaticText>
#include <QPainter>

#include "costmeter/chart/ChartCanvas.h"

namespace kosztomierz {

class QtChartMetrics : public ChartMetrics {
public:
    int TextHeight(const QFont& font) override;
    int TextWidth(const QFont& font, const QString& text) override;
    CPoint TextExtent(const QFont& font, const QString& text) override;
    int AverageCharWidth(const QFont& font) override;
};

// Texts kept between paints (axis labels, legend entries) for one font: the width from the
// first paint, the laid-out glyphs from the second on.
class ChartTextCache {
public:
    struct Entry {
        int width = -1;
        bool seen = false;
        bool prepared = false;
        QStaticText text;
    };
    Entry& Find(const QFont& font, const QString& text);
    void Clear() { m_texts.clear(); }

private:
    QFont m_font;
    QHash<QString, Entry> m_texts;
};

// Draws with the class library's pixel rules: rectangles and ellipses cover Left..Right-1
// (one pixel less each way without a pen), lines leave out their end pixel, pies and arcs
// run counter-clockwise between the rays through two points.
class QPainterChartCanvas : public ChartCanvas {
public:
    QPainterChartCanvas(QPainter& painter, const QFont& font, TColor fontColor, const QFont& titleFont,
                        TColor titleFontColor, ChartTextCache* cache = nullptr);

    void SetPen(TColor color, int width = 1) override;
    void SetPenClear() override;
    void SetBrush(TColor color) override;
    void SetBrushClear() override;
    void SetFont(ChartFontRole role) override;
    void SetXor(bool on) override;
    using ChartCanvas::Polygon;
    using ChartCanvas::Polyline;
    void Polygon(const CPoint* pts, int count, bool alternate = false) override;
    void Polyline(const CPoint* pts, int count) override;
    void Line(CPoint from, CPoint to) override;
    void Rectangle(const CRect& r) override;
    void FillRect(const CRect& r, TColor color) override;
    void Ellipse(const CRect& r) override;
    void Pie(const CRect& r, CPoint start, CPoint end) override;
    void Arc(const CRect& r, CPoint start, CPoint end) override;
    void TextOut(int x, int y, const QString& text, TTextAlign align, int angle = 0) override;
    void TextBox(const CRect& r, const QString& text) override;
    void SetClip(const ChartRegion& region) override;
    void ClearClip() override;

private:
    void apply();
    // Start angle and span (1/16 degree, counter-clockwise) of the arc between two rays.
    void arcAngles(const CRect& r, CPoint start, CPoint end, int& a16, int& span16) const;

    QPainter& m_p;
    QFont m_font;
    QFont m_titleFont;
    QColor m_fontColor;
    QColor m_titleFontColor;
    QColor m_textColor;
    QColor m_penColor{Qt::black};
    int m_penWidth = 1;
    bool m_penClear = false;
    QColor m_brushColor{Qt::white};
    bool m_brushClear = false;
    bool m_penChanged = true;
    bool m_brushChanged = true;
    QFontMetrics m_fm;
    const QFont* m_current = &m_font;
    ChartTextCache* m_cache = nullptr;
};

}  // namespace kosztomierz
