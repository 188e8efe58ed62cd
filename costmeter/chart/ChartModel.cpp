/*
 * Stores the chart's values, names, colours and settings, and decides when the layout is
 * recalculated and the chart painted. A typical setter stores its value, marks m_dirty and calls
 * Changed(), which notifies the owner, runs Recalc() and requests a repaint; Paint() then draws
 * from the computed coordinates. m_dirty is 1 when a full layout is due and 2 after a change of
 * values alone. BeginUpdate() suspends layout and painting until EndUpdate(). Series and points
 * are numbered from 1 in the interface, while the vectors start at 0.
 */
#include "costmeter/chart/ChartModel.h"

#include <algorithm>

#include "costmeter/chart/ChartQt.h"
#include "costmeter/chart/ChartText.h"

namespace kosztomierz {

namespace {

constexpr TColor kPalette[12] = {clBlue, clRed,  clLime,  clAqua, clYellow, clFuchsia,
                                 clNavy, clMaroon, clGreen, clTeal, clOlive, clPurple};

// Cycles through 1 to 5: series 5 gets marker 5 and series 6 starts again at 1.
int DefaultMarker(int series) { return (series - 1) % 5 + 1; }

}  // namespace

// --- TLegend ------------------------------------------------------------------------------

void TLegend::SetVisible(bool v) {
    m_visible = v;
    Changed();
}

void TLegend::SetFrame(bool v) {
    m_frame = v;
    Changed();
}

void TLegend::SetColor(TColor c) {
    m_color = c;
    Changed();
}

void TLegend::SetAlignment(TLegendAlignment a) {
    m_alignment = a;
    Changed();
}

// Leaves OnChange alone and does not call it. The model's own callback therefore survives
// SetLegend(), which reports the change once by itself.
void TLegend::Assign(const TLegend& other) {
    m_visible = other.m_visible;
    m_frame = other.m_frame;
    m_color = other.m_color;
    m_alignment = other.m_alignment;
}

void TLegend::Changed() {
    if (OnChange) OnChange();
}

// --- ChartModel: storage, properties, update cycle ----------------------------------------

ChartModel::ChartModel()
    : HintOptions{hoSeries, hoPoint, hoValue, hoPercent, hoFocus},
      m_font(ChartFontFace(QStringLiteral("Arial"))),
      m_titleFont(ChartFontFace(QStringLiteral("MS Sans Serif"))) {
    m_font.setPixelSize(11);
    m_titleFont.setPixelSize(11);
    // Lets a setter called directly on the legend trigger a new layout of the chart.
    m_legend.OnChange = [this] { LegendChanged(); };
    m_nSeries = 2;
    m_nPoint = 6;
    // Old counts of 0 make every colour slot count as new, so the 6 slots take the first six
    // palette entries.
    ResizeData(0, 0);
}

ChartModel::~ChartModel() = default;

void ChartModel::SetChartSize(int width, int height) {
    m_width = width;
    m_height = height;
}

// The object remains the caller's and must outlive its use here. Passing null returns to the
// model's own metrics.
void ChartModel::SetMetrics(ChartMetrics* metrics) { m_metrics = metrics; }

ChartMetrics& ChartModel::Metrics() const {
    if (m_metrics) return *m_metrics;
    // The fallback is created on first use. The cast allows this from const methods such as hit
    // testing.
    auto* self = const_cast<ChartModel*>(this);
    if (!self->m_ownMetrics) self->m_ownMetrics = std::make_unique<QtChartMetrics>();
    return *self->m_ownMetrics;
}

// Call this after m_nSeries and m_nPoint have their new values, passing the previous counts.
// Values, markers and colours inside both sizes are kept; the coordinates are reset, so a new
// layout must follow.
void ChartModel::ResizeData(int oldSeries, int oldPoints) {
    if (m_nSeries < 1 || m_nPoint < 1) {
        m_values.clear();
        m_coords.clear();
        m_colors.clear();
        m_markers.clear();
        return;
    }
    if (!m_values.empty()) {
        // The old array has to be read with the old row length: with 6 old points, series 2 point
        // 1 sits at index 6, wherever it goes in the new array.
        const std::vector<double> old = std::move(m_values);
        m_values.assign(size_t(m_nSeries) * m_nPoint, 0.0);
        const int ms = std::min(m_nSeries, oldSeries);
        const int mp = std::min(m_nPoint, oldPoints);
        for (int s = 1; s <= ms; ++s)
            for (int p = 1; p <= mp; ++p) m_values[ValueIndex(s, p)] = old[size_t(s - 1) * oldPoints + (p - 1)];
        m_markers.resize(m_nSeries);
        // Surviving series keep their markers; added ones get the default.
        for (int s = oldSeries + 1; s <= m_nSeries; ++s) m_markers[s - 1] = DefaultMarker(s);
    } else {
        m_values.assign(size_t(m_nSeries) * m_nPoint, 0.0);
        m_markers.resize(m_nSeries);
        for (int s = 1; s <= m_nSeries; ++s) m_markers[s - 1] = DefaultMarker(s);
    }

    // A pie stores one number per point, as it uses the first series alone. Percent kinds store a
    // pair per value, position and then share. For 2 series of 6 points that makes 6 entries for a
    // pie, 24 for percent kinds and 12 for the rest.
    size_t coords = size_t(m_nPoint) * m_nSeries;
    if (m_kind == ckPie) coords = m_nPoint;
    else if (IsPercentKind(m_kind)) coords *= 2;
    m_coords.assign(coords, 0);

    // The colour table serves both series and points, so it follows the larger count. Growing from
    // 6 to 8 slots fills 7 and 8 from the palette, and slot 13 starts the palette over.
    const int slotCount = std::max(m_nPoint, m_nSeries);
    const int oldSlotCount = std::max(oldSeries, oldPoints);
    m_colors.resize(slotCount);
    for (int i = oldSlotCount + 1; i <= slotCount; ++i) m_colors[i - 1] = kPalette[(i - 1) % 12];

    while (m_seriesNames.size() > m_nSeries) m_seriesNames.removeLast();
    while (m_seriesNames.size() < m_nSeries) m_seriesNames.append(QString());
    while (m_pointNames.size() > m_nPoint) m_pointNames.removeLast();
    while (m_pointNames.size() < m_nPoint) m_pointNames.append(QString());
}

bool ChartModel::SetNSeries(int n) {
    // A count out of range is refused before anything has changed.
    if (n < 1 || n > MaxCount) return false;
    const int old = m_nSeries;
    m_nSeries = n;
    ResizeData(old, m_nPoint);
    m_dirty = 1;
    Changed();
    return true;
}

bool ChartModel::SetNPoint(int n) {
    if (n < 1 || n > MaxCount) return false;
    const int old = m_nPoint;
    m_nPoint = n;
    ResizeData(m_nSeries, old);
    m_dirty = 1;
    Changed();
    return true;
}

void ChartModel::SetKind(TCKind kind) {
    m_kind = kind;
    m_horizontal = IsHorizontalKind(kind);
    // The counts stay the same, so the data is preserved; the call is needed because the size of
    // m_coords depends on the kind.
    ResizeData(m_nSeries, m_nPoint);
    m_dirty = 1;
    Changed();
}

void ChartModel::SetOptions(TCOptions options) {
    m_options = options;
    m_dirty = 1;
    Changed();
}

// The mask keeps the index within 0 to 3, so 4 wraps to 0.
QString ChartModel::GetCaption(int index) const { return m_captions[index & 3].Text; }

void ChartModel::SetCaption(int index, const QString& text) {
    m_captions[index & 3].Text = text;
    m_dirty = 1;
    Changed();
}

void ChartModel::SetTitleFont(const QFont& font) {
    m_titleFont = font;
    m_dirty = 1;
    Changed();
}

void ChartModel::FontChanged(const QFont& font) {
    m_font = font;
    m_dirty = 1;
    Changed();
}

void ChartModel::SetFontColor(TColor c) {
    m_fontColor = c;
    // A colour does not move anything, so m_dirty is left as it is and a repaint is enough.
    Changed();
}

void ChartModel::SetTitleFontColor(TColor c) {
    m_titleFontColor = c;
    Changed();
}

void ChartModel::SetBorderWidth(int w) {
    if (w <= 0) return;
    m_borderWidth = w;
    m_dirty = 1;
    Changed();
}

TColor ChartModel::GetChartColor(int index) const { return m_chartColors[index & 3]; }

void ChartModel::SetChartColor(int index, TColor color) {
    m_chartColors[index & 3] = color;
    Changed();
}

void ChartModel::SetChart3D(bool on) {
    m_chart3D = on;
    ResizeData(m_nSeries, m_nPoint);
    m_dirty = 1;
    Changed();
}

void ChartModel::SetLineWidth(int w) {
    if (w < 0) return;
    m_lineWidth = w;
    // The width matters for flat line charts alone. For other charts it is just stored, without a
    // notification or repaint.
    if (m_kind == ckLine && !m_chart3D) Changed();
}

void ChartModel::SetPercent3D(int p) {
    if (p < 1 || p > 100) return;
    m_percent3D = p;
    m_dirty = 1;
    Changed();
}

// Index 0 selects the X axis, any other number the Y axis.
void ChartModel::SetAxis(int index, TAxisOptions options) {
    (index == 0 ? m_xAxis : m_yAxis) = options;
    m_dirty = 1;
    Changed();
}

void ChartModel::SetLegend(const TLegend& legend) {
    m_legend.Assign(legend);
    m_dirty = 1;
    Changed();
}

void ChartModel::LegendChanged() {
    m_dirty = 1;
    Changed();
}

void ChartModel::SetShowHint(bool on) {
    m_showHint = on;
    // Once hints are off MouseMove() returns at once, so a visible hint or outline has to be
    // removed here.
    if (!on) {
        HideHint();
        ClearFocus();
    }
}

void ChartModel::SetValue(int ASeries, int APoint, double AValue) {
    if (ASeries < 1 || ASeries > m_nSeries || APoint < 1 || APoint > m_nPoint) return;
    m_values[ValueIndex(ASeries, APoint)] = AValue;
    if (m_dirty != 1) m_dirty = 2;  // a pending full layout stays pending
    Changed();
}

double ChartModel::GetValue(int ASeries, int APoint) const {
    if (ASeries < 1 || ASeries > m_nSeries || APoint < 1 || APoint > m_nPoint) return 0;
    return m_values[ValueIndex(ASeries, APoint)];
}

void ChartModel::SetSeriesColor(int AIndex, TColor AColor) {
    // The limit is the number of colour slots, not of series: with 2 series and 6 points, index 6
    // is valid.
    if (AIndex < 1 || AIndex > int(m_colors.size())) return;
    m_colors[AIndex - 1] = AColor;
    Changed();
}

TColor ChartModel::GetSeriesColor(int AIndex) const {
    if (AIndex < 1 || AIndex > int(m_colors.size())) return clBlack;
    return m_colors[AIndex - 1];
}

void ChartModel::SetPointLabel(int AIndex, const QString& AText) {
    if (AIndex < 1 || AIndex > m_nPoint) return;
    m_pointNames[AIndex - 1] = AText;
    m_dirty = 1;
    Changed();
}

QString ChartModel::GetPointLabel(int AIndex) const {
    if (AIndex < 1 || AIndex > m_nPoint) return QString();
    return m_pointNames[AIndex - 1];
}

void ChartModel::SetSeriesName(int AIndex, const QString& AText) {
    if (AIndex < 1 || AIndex > m_nSeries) return;
    m_seriesNames[AIndex - 1] = AText;
    m_dirty = 1;
    Changed();
}

QString ChartModel::GetSeriesName(int AIndex) const {
    if (AIndex < 1 || AIndex > m_nSeries) return QString();
    return m_seriesNames[AIndex - 1];
}

QString ChartModel::SeriesText(int n) const {
    const QString name = GetSeriesName(n);
    return name.isEmpty() ? QStringLiteral("Series ") + QString::number(n) : name;
}

QString ChartModel::PointText(int n) const {
    const QString name = GetPointLabel(n);
    if (!name.isEmpty()) return name;
    return IsPieKind(m_kind) ? QStringLiteral("Slice ") + QString::number(n) : QString::number(n);
}

double ChartModel::GetPercent(int ASeries, int APoint) const {
    if (ASeries < 1 || ASeries > m_nSeries || APoint < 1 || APoint > m_nPoint) return 0;
    // Shares are held in hundredths of a percent, so 2500 becomes 25. Kinds without shares, and
    // pie series other than the first, give 0.
    if (IsPercentKind(m_kind) || m_kind == ckDoughnut || (m_kind == ckPie && ASeries == 1))
        return Share(ASeries, APoint) * 0.01;
    return 0;
}

int ChartModel::Marker(int ASeries) const {
    if (ASeries < 1 || ASeries > m_nSeries) return 0;
    return m_markers[ASeries - 1];
}

int ChartModel::Pos(int s, int p) const {
    // There is no range check here; callers must pass an existing series and point.
    const size_t i = size_t(ValueIndex(s, p));
    if (IsPercentKind(m_kind)) return m_coords[2 * i];
    return m_coords[i];
}

int ChartModel::Share(int s, int p) const {
    const size_t i = size_t(ValueIndex(s, p));
    if (IsPercentKind(m_kind)) return m_coords[2 * i + 1];
    // For a pie m_coords has entries for the first series alone, so other series must return
    // before the lookup.
    if (m_kind == ckPie && s != 1) return 0;
    return m_coords[i];
}

// This is a flag and not a counter: after nested calls, the first EndUpdate() already resumes
// layout and painting.
void ChartModel::BeginUpdate() { m_painting = false; }

void ChartModel::EndUpdate() {
    m_painting = true;
    // Changes made during the pause were not laid out, so a full layout is requested whatever they
    // were.
    m_dirty = 1;
    Changed();
}

void ChartModel::DoChange() {
    if (OnChange) OnChange();
}

void ChartModel::Changed() {
    // The owner is notified even while updates are suspended; only layout and repaint wait.
    DoChange();
    if (!m_painting) return;
    if (m_dirty != 0) {
        // The hint, outline and hit refer to positions in the old layout, so they are dropped
        // before Recalc() replaces it.
        if (m_showHint) {
            HideHint();
            ClearFocus();
            m_hit = THitInfo();
        }
        Recalc();
        m_skipMove = true;
    }
    Invalidate();
}

void ChartModel::Paint(ChartCanvas& canvas) {
    if (!m_painting) return;
    // SetChartSize() merely stores the size, so a resize is noticed here and forces a full layout
    // before drawing.
    if (m_width != m_lastWidth || m_height != m_lastHeight) {
        m_lastWidth = m_width;
        m_lastHeight = m_height;
        m_dirty = 1;
    }
    if (m_dirty != 0) Recalc();
    DrawChart(canvas);
}

void ChartModel::DrawChart(ChartCanvas& canvas) {
    // The order sets what covers what: the plot background goes under the data and the axes over
    // it. Pies and doughnuts have neither.
    canvas.FillRect(CRect{0, 0, m_width, m_height}, BackColor());
    DrawTexts(canvas);
    if (!IsPieKind(m_kind)) DrawBackground(canvas);
    DrawKind(canvas);
    if (!IsPieKind(m_kind)) DrawAxes(canvas);
}

}  // namespace kosztomierz
