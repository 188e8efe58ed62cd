#pragma once
// TSChart: the chart control. The chart itself (data, geometry, drawing, hit testing,
// hints) lives in ChartModel; this widget gives it a size, fonts, colours from the palette,
// a buffered paint pass with the focus outline XORed on top, the mouse and the hint popup.
#include <QImage>
#include <QWidget>
#include <memory>

#include "costmeter/chart/ChartModel.h"
#include "costmeter/chart/ChartQt.h"

namespace kosztomierz {

// The chart's hint: a popup with a thin border that lets the mouse through to the chart.
class TSCHintWindow : public QWidget {
public:
    explicit TSCHintWindow(QWidget* owner);
    // Shows the text (lines separated by CR) with the popup's bottom-left corner at the
    // global position.
    void ActivateHint(const QString& text, const QPoint& bottomLeft);
    const QString& Text() const { return m_text; }
    // Size for a text: measured, 6 pixels wider and 2 higher.
    QSize HintSize(const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

class TSChart : public QWidget, public ChartModel {
public:
    explicit TSChart(QWidget* parent = nullptr);
    ~TSChart() override;

    QSize sizeHint() const override { return QSize(320, 220); }
    // The open hint popup, or none.
    TSCHintWindow* HintWindow() const { return m_hint.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    void Invalidate() override;
    void FocusInvalidate() override;
    void ShowHintWindow(const QString& text, int X, int Y) override;
    void HideHintWindow() override;

private:
    QtChartMetrics m_qtMetrics;
    ChartTextCache m_texts;
    QImage m_cache;
    bool m_cacheValid = false;
    std::unique_ptr<TSCHintWindow> m_hint;
};

}  // namespace kosztomierz
