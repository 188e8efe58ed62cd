#pragma once
// The 3-D progress bar: an upright box in a simple isometric view that fills from the
// bottom, with the percentage written beside the fill level.
#include <QFont>
#include <QWidget>
#include <cstdint>

#include "platform/QmvColors.h"

enum TRBColorScheme { rcPurpleBlue, rcAcid, rcLightGreen, rcLightBlue };

struct TRarBarColors {
    TColor TopColor, SideColor1, SideColor2, EmptyColor1, EmptyColor2, EmptyFrameColor1, EmptyFrameColor2,
        BottomFrameColor, BottomColor, FilledFrameColor, FilledColor, FilledSideColor1, FilledSideColor2,
        EmptyLineColor, FilledLineColor, FontColor;
    bool operator==(const TRarBarColors&) const = default;
};
// The colours a scheme sets (TopColor and SideColor2 always alike).
TRarBarColors RarBarSchemeColors(TRBColorScheme scheme);

struct TRarBarFill {
    int height;          // H: the box from its top to its bottom corner
    int fill;            // F: the filled pixels, 0 .. H - 10
    std::int64_t percent;  // P: not limited to 0 .. 100
};
// The fill of a bar of the given control height. A box whose inner height (H - 10) is not
// above 0, or an empty range (Max = Min), fills nothing and shows 0%.
TRarBarFill RarBarFillOf(int controlHeight, int y, int min, int max, int progress);

class TRarBar : public QWidget {
    Q_OBJECT
public:
    explicit TRarBar(QWidget* parent = nullptr);

    // Stored without limiting; the bar redraws at once.
    int Min() const { return m_min; }
    void SetMin(int v);
    int Max() const { return m_max; }
    void SetMax(int v);
    int Progress() const { return m_progress; }
    void SetProgress(int v);
    bool ShowPercentage() const { return m_showPercentage; }
    void SetShowPercentage(bool on);

    TRBColorScheme ColorScheme() const { return m_scheme; }
    // Sets every colour of the scheme and the font's colour.
    void SetColorScheme(TRBColorScheme scheme);
    const TRarBarColors& Colors() const { return m_colors; }
    void SetColors(const TRarBarColors& colors);
    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    // The box's origin inside the control.
    int X() const { return m_x; }
    void SetX(int v);
    int Y() const { return m_y; }
    void SetY(int v);
    // The font of the percentage (bold unless set otherwise); its colour is FontColor.
    QFont Font() const { return m_font; }
    void SetFont(const QFont& font);

    TRarBarFill Fill() const { return RarBarFillOf(height(), m_y, m_min, m_max, m_progress); }
    QString PercentText() const;
    // Draws the whole control into an image of its size.
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent*) override;
    QSize sizeHint() const override { return QSize(60, 180); }

private:
    void changed();

    int m_min = 0, m_max = 100, m_progress = 0;
    bool m_showPercentage = true;
    TRBColorScheme m_scheme = rcPurpleBlue;
    TRarBarColors m_colors;
    TColor m_color = clBtnFace;
    int m_x = 0, m_y = 5;
    QFont m_font;
};
