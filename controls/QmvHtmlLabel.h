#pragma once
// A label, a check box and a radio button whose captions are mini-HTML. Links behave as in the mini-HTML
// lists: web and mail addresses open through the allowed-address opener on a click, any
// other link comes back through AnchorClick.
#include <QAbstractButton>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include "platform/QmvColors.h"

namespace minihtml {
struct Options;
}

class TqmvHtmlLabel : public QWidget {
    Q_OBJECT
public:
    explicit TqmvHtmlLabel(QWidget* parent = nullptr);
    explicit TqmvHtmlLabel(const QString& html, QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    void SetText(const QString& html);
    // Pixels between the edge and the text.
    int BorderWidth() const { return m_border; }
    void SetBorderWidth(int pixels);
    // The height follows the text at the current width.
    bool AutoSizeHeight() const { return m_autoSize; }
    void SetAutoSizeHeight(bool on);
    TColor URLColor() const { return m_urlColor; }
    void SetURLColor(TColor c);
    // Transparent unless a colour is set.
    void SetColor(TColor c);
    void SetImages(const QList<QPixmap>& images);

    minihtml::Options TextOptions() const;
    QRect TextRect() const;
    QString AnchorAt(QPoint pos) const;
    // Height the text needs at a width (borders included).
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

signals:
    void AnchorClick(const QString& anchor);
    void AnchorEnter(const QString& anchor);
    void Clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void fitHeight();

    QString m_text;
    int m_border = 0;
    bool m_autoSize = false;
    TColor m_urlColor = clBlue;
    QList<QPixmap> m_images;
};

class TqmvHtmlCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit TqmvHtmlCheckBox(QWidget* parent = nullptr);
    explicit TqmvHtmlCheckBox(const QString& html, QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool on) { setChecked(on); }
    TColor URLColor() const { return m_urlColor; }
    void SetURLColor(TColor c);

    QRect BoxRect() const;
    QRect TextRect() const;
    QString AnchorAt(QPoint pos) const;
    QSize sizeHint() const override;

signals:
    void AnchorClick(const QString& anchor);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    // Drawn as a radio button.
    bool m_radio = false;

private:
    minihtml::Options TextOptions() const;

    TColor m_urlColor = clBlue;
};

// The radio button: one of the radio buttons of its parent is checked at a time.
class TqmvHtmlRadioButton : public TqmvHtmlCheckBox {
    Q_OBJECT
public:
    explicit TqmvHtmlRadioButton(QWidget* parent = nullptr);
    explicit TqmvHtmlRadioButton(const QString& html, QWidget* parent = nullptr);
};
