#pragma once
// The options of transfer forms: how they are filled, the shifts of their parts, the marks,
// the filling fonts, and the printer test page.
#include "documents/dprinter_okna.h"
#include "documents/dprinter_opcje.h"

class TqmvHtmlCheckBox;

namespace dokumenty {

// A shift in tenths of a millimetre as the edit shows it (millimetres, one decimal) and back
// (halves to even).
double PrzesuniecieNaMm(int dziesiate);
int PrzesuniecieZMm(double mm);

class TeOpcjePrzelewow : public TeOknoOpcji {
    Q_OBJECT
public:
    explicit TeOpcjePrzelewow(QWidget* parent = nullptr);

    void FormShow();
    void bLinijkaClick();

    // The x and y edits of the four parts of a landscape form.
    struct EdycjePrzesuniec {
        TTypedDoubleSpinBox *LGx, *LGy, *LDx, *LDy, *PGx, *PGy, *PDx, *PDy;
        void Pokaz(const TPrzesuniecia& p) const;
        void Zapisz(TPrzesuniecia& p) const;
    };

    TqmvColorButton* bLinijka;
    TqmvHtmlCheckBox *cbZusLogo, *cbEliksir, *cbCzerwoneMaszynowo, *cbWielkieLitery, *cbDopasujKratki,
        *cbCZerwoneZGwiazdkami, *cbDrukujNIPwNazwie, *cbDrukujX, *cbDRukujZnaczniki, *cbDrukujPolaNaSile;
    EdycjePrzesuniec przesPN, przes, przesPOD;
    TTypedDoubleSpinBox *przesSkladankaX, *przesSkladankaY, *przesZUS_PGx, *przesZUS_PDx, *przesZUS_PGy,
        *przesZUS_PDy;
    PoleCzcionki fontCzerwone, fontCzerwoneOpis;

protected:
    void bOKClick() override;
};

// Shows the window; true when closed with "Ustaw opcje!".
bool PokazOpcjePrzelewow();

}  // namespace dokumenty
