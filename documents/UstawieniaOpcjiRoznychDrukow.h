#pragma once
// The options of ordinary prints: the number format, margins, punch holes, the print fonts
// and the envelope fonts.
#include "documents/dprinter_okna.h"

class QComboBox;
class QSpinBox;
class TqmvHTMListbox;
class TqmvHtmlCheckBox;

namespace dokumenty {

// The number formats the format combos offer (sorted; any text may be typed) and their hint.
QStringList FormatyNumeru();
QString PodpowiedzFormatuNumeru();
// A format combo: editable, sorted items, the hint.
QComboBox* KombiFormatuNumeru(const char* nazwa, QWidget* rodzic);
// A sample number edit: 0 to 8, shown as "n/QMV/2000"; a refusal names `pole`.
QSpinBox* PrzykladowyNumer(const char* nazwa, const QString& pole, QWidget* rodzic);

class TeOpcjeDruku : public TeOknoOpcji {
    Q_OBJECT
public:
    explicit TeOpcjeDruku(QWidget* parent = nullptr);

    void FormShow();

    TqmvHtmlCheckBox *cbKPw3egzemplarzach, *cbDziurkiDziurkacza;
    QComboBox* cbFormatNumeru;
    QSpinBox* ceNumer;
    TTypedSpinBox *ceGornyMargines, *ceLewyMargines, *cePrawyMargines, *ceDolnyMargines;
    TqmvHTMListbox* lbPomoc;
    PoleCzcionki fontNaglowek, fontTresc, fontOpisy, fontKoperta, fontOkienko;

protected:
    void bOKClick() override;
};

// Shows the window; true when closed with "Ustaw opcje!" (the settings are then written).
bool PokazOpcjeDruku();

}  // namespace dokumenty
