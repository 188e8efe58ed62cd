#pragma once
// The chart without a window: NSeries x NPoint values shown as one of twelve kinds, the
// properties and their update cycle, the geometry computed from them (range, scale, layout,
// pixel positions), the drawing of every kind on a ChartCanvas, the legend, hit testing,
// hint texts and the mouse handling. TSChart (SChart.h) puts it on a widget.
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "costmeter/chart/ChartCanvas.h"
#include "costmeter/chart/ChartTypes.h"

namespace kosztomierz {

// One bar or stack segment: series s at point p, its front rectangle, its depth and the 3-D
// faces drawn.
struct BarSegment {
    int Series = 0;
    int Point = 0;
    CRect Rect;
    int Depth = 0;
    bool TopFace = true;
    bool SideFace = true;
};

class TLegend {
public:
    bool Visible() const { return m_visible; }
    bool Frame() const { return m_frame; }
    TColor Color() const { return m_color; }
    TLegendAlignment Alignment() const { return m_alignment; }
    void SetVisible(bool v);
    void SetFrame(bool v);
    void SetColor(TColor c);
    void SetAlignment(TLegendAlignment a);
    // Copies Visible, Frame, Color and Alignment (not OnChange).
    void Assign(const TLegend& other);

    std::function<void()> OnChange;

private:
    void Changed();

    bool m_visible = true;
    bool m_frame = true;
    TColor m_color = clWindow;
    TLegendAlignment m_alignment = laRight;
};

class ChartModel {
public:
    static constexpr int MaxCount = 1024;

    ChartModel();
    virtual ~ChartModel();
    ChartModel(const ChartModel&) = delete;
    ChartModel& operator=(const ChartModel&) = delete;

    // Size of the control; a change relays the chart out at the next paint.
    int ChartWidth() const { return m_width; }
    int ChartHeight() const { return m_height; }
    void SetChartSize(int width, int height);

    // Text measurements for the layout (not owned; null: the fonts' own metrics).
    void SetMetrics(ChartMetrics* metrics);
    ChartMetrics& Metrics() const;

    // --- properties -------------------------------------------------------------------
    int NSeries() const { return m_nSeries; }
    int NPoint() const { return m_nPoint; }
    // 1..1024; any other count is ignored and false returned (the chart keeps what it has).
    bool SetNSeries(int n);
    bool SetNPoint(int n);
    TCKind Kind() const { return m_kind; }
    void SetKind(TCKind kind);
    TCOptions Options() const { return m_options; }
    void SetOptions(TCOptions options);
    THintOptions HintOptions;
    QString GetCaption(int index) const;  // 0 Title, 1 TopCaption, 2 LeftCaption, 3 BottomCaption
    void SetCaption(int index, const QString& text);
    QString Title() const { return GetCaption(0); }
    void SetTitle(const QString& t) { SetCaption(0, t); }
    void SetTopCaption(const QString& t) { SetCaption(1, t); }
    void SetLeftCaption(const QString& t) { SetCaption(2, t); }
    void SetBottomCaption(const QString& t) { SetCaption(3, t); }
    const TCaption& Caption(int index) const { return m_captions[index & 3]; }
    const QFont& ChartFont() const { return m_font; }
    const QFont& TitleFont() const { return m_titleFont; }
    void SetTitleFont(const QFont& font);
    TColor FontColor() const { return m_fontColor; }
    TColor TitleFontColor() const { return m_titleFontColor; }
    void SetFontColor(TColor c);
    void SetTitleFontColor(TColor c);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int w);
    TColor GetChartColor(int index) const;  // 0 ForeColor, 1 BackColor, 2 GridColor, 3 WallColor
    void SetChartColor(int index, TColor color);
    TColor ForeColor() const { return m_chartColors[0]; }
    TColor BackColor() const { return m_chartColors[1]; }
    TColor GridColor() const { return m_chartColors[2]; }
    TColor WallColor() const { return m_chartColors[3]; }
    void SetForeColor(TColor c) { SetChartColor(0, c); }
    void SetBackColor(TColor c) { SetChartColor(1, c); }
    void SetGridColor(TColor c) { SetChartColor(2, c); }
    void SetWallColor(TColor c) { SetChartColor(3, c); }
    bool Chart3D() const { return m_chart3D; }
    void SetChart3D(bool on);
    int LineWidth() const { return m_lineWidth; }
    void SetLineWidth(int w);
    int Percent3D() const { return m_percent3D; }
    void SetPercent3D(int p);
    bool BufferedDisplay = true;
    TAxisOptions GetAxis(int index) const { return index == 0 ? m_xAxis : m_yAxis; }
    void SetAxis(int index, TAxisOptions options);  // 0 XAxis (categories), 1 YAxis (values)
    TAxisOptions XAxis() const { return m_xAxis; }
    TAxisOptions YAxis() const { return m_yAxis; }
    void SetXAxis(TAxisOptions o) { SetAxis(0, o); }
    void SetYAxis(TAxisOptions o) { SetAxis(1, o); }
    TLegend& Legend() { return m_legend; }
    const TLegend& Legend() const { return m_legend; }
    void SetLegend(const TLegend& legend);
    // The chart's own hints, focus outline and hover (the inherited ShowHint).
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on);

    // Events.
    std::function<void(int ASeries, int APoint, int ALegend, QString& Hint)> OnGetHint;
    std::function<void(int ASeries, int APoint, int ALegend)> OnClick;
    std::function<void()> OnChange;

    // --- operations (1-based) ---------------------------------------------------------
    void SetValue(int ASeries, int APoint, double AValue);
    double GetValue(int ASeries, int APoint) const;
    void SetSeriesColor(int AIndex, TColor AColor);
    TColor GetSeriesColor(int AIndex) const;
    void SetPointLabel(int AIndex, const QString& AText);
    QString GetPointLabel(int AIndex) const;
    void SetSeriesName(int AIndex, const QString& AText);
    QString GetSeriesName(int AIndex) const;
    QString SeriesText(int n) const;
    QString PointText(int n) const;
    double GetPercent(int ASeries, int APoint) const;
    int Marker(int ASeries) const;
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return !m_painting; }
    // Fonts changed from outside (the widget's font): full layout.
    void FontChanged(const QFont& font);

    // --- geometry ---------------------------------------------------------------------
    // Lays out and positions everything (on dirty 2 keeps what the values do not move).
    void Recalc();
    int Dirty() const { return m_dirty; }
    double NegativeExtent() const { return m_negExtent; }
    double PositiveExtent() const { return m_posExtent; }
    int Intervals() const { return m_intervals; }
    int Depth() const { return m_depth; }
    int Zero() const { return m_zero; }
    const CRect& Area() const { return m_area; }
    const CRect& Plot() const { return m_plot; }
    const CRect& LegendBox() const { return m_legendBox; }
    int LegendColumns() const { return m_legendColumns; }
    int LegendTextWidth() const { return m_legendTextWidth; }
    int LabelWidth() const { return m_labelWidth; }
    int LabelHeight() const { return m_labelHeight; }
    // Pixel position of a value along the value axis (stacked kinds: end of its segment).
    int Pos(int s, int p) const;
    // Share of a value in hundredths of a percent (100 % and pie kinds).
    int Share(int s, int p) const;
    // x of point p on the line and area kinds (the first on the left edge, the last on the right).
    int PointX(int p) const;
    // Width and height of a pie in a box of W x H (flat: a circle; 3-D: an ellipse and rim).
    void PieSize(int W, int H, int& w, int& h) const;
    // The text of an axis value label k steps below P.
    QString ValueLabel(int k) const;

    // --- drawing ----------------------------------------------------------------------
    // Size check and the whole chart; nothing while updating.
    void Paint(ChartCanvas& canvas);
    void DrawChart(ChartCanvas& canvas);
    void DrawTexts(ChartCanvas& canvas);
    void DrawBackground(ChartCanvas& canvas);
    void DrawAxes(ChartCanvas& canvas);
    void DrawLegend(ChartCanvas& canvas);
    void DrawKind(ChartCanvas& canvas);
    // The focus outline of the item under the mouse, when one is shown.
    void DrawFocus(ChartCanvas& canvas);
    QString PieLabel(int s, int p) const;

    // --- hit testing, hints, mouse ----------------------------------------------------
    bool HitTest(int X, int Y, THitInfo& hit) const;
    QString HintText(const THitInfo& hit) const;
    const THitInfo& Hit() const { return m_hit; }
    bool FocusShown() const { return m_focusShown; }
    bool Pressed() const { return m_pressed; }
    bool SkipMove() const { return m_skipMove; }
    bool HintVisible() const { return m_hintVisible; }
    const QString& HintShown() const { return m_hintText; }
    CPoint HintAnchor() const { return m_hintAt; }
    enum MouseButton { mbLeft, mbRight, mbMiddle };
    void MouseDown(MouseButton button, int X, int Y);
    void MouseMove(int X, int Y);
    void MouseUp(MouseButton button, int X, int Y);
    void CMMouseLeave();
    void UpdateHint(int X, int Y);
    // Shows the text with the hint's bottom-left corner at the point (client coordinates).
    void ShowHintText(const QString& text, int X, int Y);
    void HideHint();

protected:
    // Hooks for the widget.
    virtual void Invalidate() {}
    virtual void FocusInvalidate() {}
    virtual void ShowHintWindow(const QString& text, int X, int Y) {}
    virtual void HideHintWindow() {}

    void Changed();

private:
    int ValueIndex(int s, int p) const { return (s - 1) * m_nPoint + (p - 1); }
    void ResizeData(int oldSeries, int oldPoints);
    void DoChange();
    void LegendChanged();
    void ClearFocus();

    // Layout parts.
    void CalcLayout();
    void CalcRange();
    void CalcPercents();
    void CalcCoords();
    void CalcCoordsH();
    void CalcCoordsStacked();
    void CalcCoordsStackedH();
    void CalcCoordsStackedArea();
    void CalcShares();
    int ValueOffset(double magnitude) const;
    int PlaceValue(double v) const;
    int LegendCount() const;
    QString LegendText(int i) const;

    // Kinds (drawing with a canvas, hit test without).
    // One bar or stack segment: drawn on c (in 3-D with the faces asked for), or (without a
    // canvas) tested against pt.
    bool BarBox(ChartCanvas* c, THitInfo& hit, CPoint pt, const BarSegment& segment) const;
    bool DrawBar(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    bool DrawStackedBar(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    bool DrawHBar(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    bool DrawStackedHBar(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    bool DrawStack(ChartCanvas* c, THitInfo& hit, CPoint pt, bool horizontal, int d,
                   const std::vector<std::pair<int, int>>& across) const;
    bool DrawLine(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    bool DrawArea(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    bool DrawStackedArea(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    bool DrawPie(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    void DrawPieSlices(ChartCanvas& c, const CRect& r, int ring) const;
    bool DrawLegendPass(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    bool Dispatch(ChartCanvas* c, THitInfo& hit, CPoint pt) const;
    std::vector<CPoint> StackedAreaBand(int s) const;
    int RowOffset(int s) const;
    int RowDepth() const;
    bool IsStackedBar() const { return m_kind == ckSBar || m_kind == ckS100Bar; }

    // Data.
    int m_nPoint = 0;
    int m_nSeries = 0;
    std::vector<double> m_values;
    std::vector<TColor> m_colors;  // slots 1..max(NPoint, NSeries) at 0..
    std::vector<int> m_coords;
    QStringList m_pointNames;
    QStringList m_seriesNames;
    std::vector<int> m_markers;
    TCKind m_kind = ckBar;
    TCOptions m_options{coLineShowMarker};
    TCaption m_captions[4];
    QFont m_font;
    QFont m_titleFont;
    TColor m_fontColor = clWindowText;
    TColor m_titleFontColor = clWindowText;
    TColor m_chartColors[4] = {clWindowText, clWindow, clBtnShadow, clBtnFace};
    bool m_chart3D = true;
    int m_lineWidth = 1;
    int m_borderWidth = 10;
    int m_percent3D = 27;
    TLegend m_legend;
    TAxisOptions m_xAxis{aoLabel, aoTick};
    TAxisOptions m_yAxis{aoLabel, aoTick, aoGrid};
    bool m_showHint = false;

    // State.
    int m_dirty = 1;
    bool m_painting = true;
    bool m_horizontal = false;
    bool m_pressed = false;
    double m_negExtent = 0;
    double m_posExtent = 0;
    int m_intervals = 1;
    int m_depth = 0;
    int m_zero = 0;
    int m_legendColumns = 1;
    int m_legendTextWidth = 0;
    THitInfo m_hit;
    CRect m_area;
    CRect m_plot;
    CRect m_legendBox;
    int m_labelWidth = 0;
    int m_labelHeight = 0;
    bool m_skipMove = true;
    int m_width = 320;
    int m_height = 220;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
    bool m_focusShown = false;
    bool m_hintVisible = false;
    QString m_hintText;
    CPoint m_hintAt;
    ChartMetrics* m_metrics = nullptr;
    std::unique_ptr<ChartMetrics> m_ownMetrics;
};

// Shared drawing primitives of the kinds, walls and legend.
// The side face that the segment (X1, Y1)-(X2, Y2) shows when extruded backward by depth.
void DrawSide(ChartCanvas& c, int X1, int Y1, int X2, int Y2, int depth, TColor colorA, TColor colorB,
              bool outline = false);
std::vector<CPoint> SidePoints(int X1, int Y1, int X2, int Y2, int depth);
// A box: the front rectangle r, and the faces asked for extruded backward by depth.
struct BoxLook {
    TColor Front = 0;
    TColor Side = 0;
    bool TopFace = true;
    bool SideFace = true;
};
void DrawBox(ChartCanvas& c, CRect r, int depth, const BoxLook& look);
void FillQuad(ChartCanvas& c, int X1, int Y1, int X2, int Y2, TColor color);
// A text turned by angle tenths of a degree (900: reading upward), anchored at its top.
void TextOutAngle(ChartCanvas& c, int X, int Y, const QString& text, int angle, TTextAlign align = taLeft);
TColor Darker(TColor color);
double PercentToAngle(double pct);
CPoint PolarPoint(double r, bool half, double angle);
CPoint PolarPointPercent(double r, bool half, double pct);
int AngleQuadrant(double a);
double PointAngle(int dx, int dy);
void RingRect(CRect& R, int i, int n, bool wide);
// The text shortened with "..." (or ".") to fit the width.
QString FitText(ChartMetrics& metrics, const QFont& font, const QString& text, int width);
// Every how many category labels one is drawn, so that labels Widest pixels wide with Gap
// between them never overlap when Count of them stand Spacing pixels apart (1: all of them).
int LabelStep(int Count, double Spacing, int Widest, int Gap);

}  // namespace kosztomierz
