#pragma once
// The wizard's step indicator: a column of small boxes joined by lines, one per step, the
// current one highlighted and its caption bold. The first and the last step stand at the left
// margin, the steps between them in an indented column.
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/QmvColors.h"

struct TWizardTreeMetrics {
    int BoxHeight = 17;
    int BoxWidth = 16;
    int HorizontalSpace = 4;  // gap between box and text, and the indentation step
    int VerticalSpace = 8;    // half the vertical gap between boxes
    int TopMargin = 4;
    int LeftMargin = 4;
};

// Where one step is drawn. Rectangles exclude their right and bottom edges as Qt's do.
struct TWizardTreeItemGeometry {
    QRect box;
    QRect hit;       // what a click selects: box, gap and text
    QPoint textPos;  // top-left corner of the caption
    // The connecting line drawn right after this step's box, as pen moves: from the first
    // point on, each next point is reached by a line that leaves that point itself out
    // (the next line, if any, starts there). Empty when the step draws none.
    std::vector<QPoint> line;
};

struct TWizardTreeGeometry {
    std::vector<TWizardTreeItemGeometry> items;
    // The trunk from the first box down to the last one (two points, the end left out);
    // empty with fewer than two steps.
    std::vector<QPoint> trunk;
};

// The geometry of a tree whose captions have the given widths and height.
TWizardTreeGeometry WizardTreeLayout(const TWizardTreeMetrics& m, const std::vector<int>& textWidths, int textHeight);

class TWizardTree : public QWidget {
    Q_OBJECT
public:
    explicit TWizardTree(QWidget* parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return m_itemIndex; }
    // Ignores values below -1, values not below the item count and the current value.
    virtual void SetItemIndex(int index);

    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor c);
    TColor LineColor() const { return m_lineColor; }
    void SetLineColor(TColor c);
    TColor SelectedBoxColor() const { return m_selectedBoxColor; }
    void SetSelectedBoxColor(TColor c);
    TColor BoxColor() const { return m_boxColor; }
    void SetBoxColor(TColor c);

    const TWizardTreeMetrics& Metrics() const { return m_metrics; }
    int BoxHeight() const { return m_metrics.BoxHeight; }
    void SetBoxHeight(int v) { setMetric(&TWizardTreeMetrics::BoxHeight, v); }
    int BoxWidth() const { return m_metrics.BoxWidth; }
    void SetBoxWidth(int v) { setMetric(&TWizardTreeMetrics::BoxWidth, v); }
    int HorizontalSpace() const { return m_metrics.HorizontalSpace; }
    void SetHorizontalSpace(int v) { setMetric(&TWizardTreeMetrics::HorizontalSpace, v); }
    int VerticalSpace() const { return m_metrics.VerticalSpace; }
    void SetVerticalSpace(int v) { setMetric(&TWizardTreeMetrics::VerticalSpace, v); }
    int TopMargin() const { return m_metrics.TopMargin; }
    void SetTopMargin(int v) { setMetric(&TWizardTreeMetrics::TopMargin, v); }
    int LeftMargin() const { return m_metrics.LeftMargin; }
    void SetLeftMargin(int v) { setMetric(&TWizardTreeMetrics::LeftMargin, v); }

    QString Version() const { return QStringLiteral("1.0"); }

    // The geometry as the tree draws it now (captions measured in the tree's font, the
    // current one bold).
    TWizardTreeGeometry Geometry() const;
    // The step under a point of the tree, -1 for none.
    int ItemAt(QPoint pos) const;

    // Asked before a click changes the step; clearing allow keeps the step.
    std::function<void(int newItemIndex, bool& allow)> OnChanging;

signals:
    // After a click changed the step.
    void OnChange();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    // At least 133 x 140, wide enough for the captions.
    QSize sizeHint() const override;

private:
    void setMetric(int TWizardTreeMetrics::*field, int v);
    void setColor(TColor& field, TColor c);

    QStringList m_items;
    int m_itemIndex = 0;
    TColor m_color = clBlack;
    TColor m_fontColor = clWhite;
    TColor m_lineColor = clWhite;
    TColor m_selectedBoxColor = clLime;
    TColor m_boxColor = clGray;
    TWizardTreeMetrics m_metrics;
};
