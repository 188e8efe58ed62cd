#pragma once
// The printer dialog that begins every print job: the job's title, the printer, copies and
// orientation, the printer's colour ability and paper, the system's print dialog and the
// print settings; it ends with print, preview or cancel.
#include <QDialog>
#include <QSize>
#include <QString>

class QLabel;
class QRadioButton;
class TTypedSpinBox;
class TqmvColorButton;
class TqmvHTMLComboBox;

namespace dokumenty {

class ZadanieDruku;

// The line about the chosen printer: "może drukować w kolorze" or "drukarka czarno-biała!",
// then the sheet's width and height in whole millimetres (dots x 25.4 / dpi, rounded).
QString OpisDrukarki(bool kolorowa, QSize kartka, int dpiX, int dpiY);

// The modal result of "&Podgląd..." (4 counts the same).
inline constexpr int mrPodglad = 5;

class TeQmvPrinterDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog of that job (its geometry follows the printer and orientation chosen).
    TeQmvPrinterDialog(ZadanieDruku& zadanie, const QString& title, QWidget* parent = nullptr);
    ~TeQmvPrinterDialog() override;

    void cbDrukarkaChange(bool zKombi);
    void ceKopieChange();
    void rbOrientacjaClick();
    void bopcjeClick();
    void qmvColorButton1Click();

    QLabel *Label1, *lbNazwaWydruku, *Label2, *Label3, *lbCanPrintInColor;
    TqmvHTMLComboBox* cbDrukarka;
    TTypedSpinBox* ceKopie;
    QRadioButton *rbPionowo, *rbPoziomo;
    TqmvColorButton *qmvColorButton1, *bopcje, *bWydrukuj, *bPodglad, *bAnuluj;

protected:
    void showEvent(QShowEvent*) override;

private:
    ZadanieDruku& m_zadanie;
    bool m_ladowanie = false;
};

// Shows the dialog for the job: true for print or preview (the job's Podglad says which),
// false for cancel.
bool PokazOknoDrukarki(ZadanieDruku& zadanie, const QString& Title);

}  // namespace dokumenty
