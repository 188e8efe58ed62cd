#pragma once
// The colour picker: a swatch with a drop-down arrow. The arrow opens a palette of the 16
// basic colours, the swatch the colour dialog.
#include <QColorDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/QmvColors.h"

class TElColorCombo;

// One of the 16 palette colours, top to bottom (0..15).
TColor PaletteColor(int index);
// The palette stripe under a y position: (y - 2) div 7, truncating; -1 outside 0..15.
int PaletteStripeAt(int y);
// Where the palette shows for a combo (screen coordinates): under it, or above it when it
// would pass the bottom of the screen; as wide as the combo less 9 pixels.
QRect PalettePopupRect(const QRect& comboOnScreen, int paletteHeight, const QRect& screen);

// The palette form: a borderless pop-up that hides itself when it loses the focus.
class TColorListDlg : public QWidget {
    Q_OBJECT
public:
    explicit TColorListDlg(TElColorCombo* combo);

    QWidget* Image1() const { return m_image; }
    void Popup(TElColorCombo* combo);
    void Image1MouseDown(int y);

private:
    TElColorCombo* m_combo;
    QWidget* m_image;
};

class TElColorCombo : public QWidget {
    Q_OBJECT
public:
    explicit TElColorCombo(QWidget* parent = nullptr);
    ~TElColorCombo() override;

    TColor SelectedColor() const { return m_color; }
    void SetSelectedColor(TColor color);
    bool Flat() const { return m_flat; }
    void SetFlat(bool on);
    // Options of the colour dialog.
    QColorDialog::ColorDialogOptions DialogOptions() const { return m_dialogOptions; }
    void SetDialogOptions(QColorDialog::ColorDialogOptions options) { m_dialogOptions = options; }
    bool Hovered() const { return m_hover; }
    bool Pressed() const { return m_pressed; }
    TColorListDlg* Palette() const { return m_palette; }

    // The colour dialog: gets the current colour, gives back true and the chosen one when
    // the user confirms. Tests install their own; without one Qt's colour dialog runs.
    using ColorDialog = std::function<bool(QWidget* parent, TColor& color)>;
    static ColorDialog SetColorDialog(ColorDialog dialog);

    QSize sizeHint() const override { return QSize(40, 20); }

signals:
    void OnChange();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    TColor m_color = clLime;
    bool m_flat = true;
    bool m_hover = false;
    bool m_pressed = false;
    QColorDialog::ColorDialogOptions m_dialogOptions;
    TColorListDlg* m_palette;
};
