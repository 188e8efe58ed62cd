#pragma once
// The options of invoices: numbering, margins, what is printed, fonts and the closing texts
// of confirmation mails.
#include "documents/dprinter_okna.h"

class QComboBox;
class QPlainTextEdit;
class TqmvHtmlCheckBox;

namespace dokumenty {

class TeOpcjeFaktur : public TeOknoOpcji {
    Q_OBJECT
public:
    explicit TeOpcjeFaktur(QWidget* parent = nullptr);

    void FormShow();

    QComboBox *cbFakturaFormatNumeru, *cbNazwaSWW;
    QSpinBox* ceNumerFaktury;
    TTypedSpinBox *ceFakturaIleKopii, *ceGornyMargines, *ceLewyMargines, *cePrawyMargines, *ceDolnyMargines;
    TqmvHtmlCheckBox *cbFakturaBezNapisuOryginalKopia, *cbFakturaDziurkiDziurkacza, *cbFakturaKopiaDoOdeslania,
        *cbPouczenia, *cbPlatnoscNaDole, *cbPodpisNaRachunku, *cbPytajONazwiskoOdbiorcy,
        *cbNieDrukujPlatnosciGotowkowejNatychmiast, *cbNaFakturzeWszystkieDostepneDane, *cbKopiaPIerwsza,
        *cbNabywcaOdGory;
    PoleCzcionki fontNaglowek, fontTresc, fontOpisy;
    QPlainTextEdit *mPotwierdzenieZaplaty, *mPotwierdzenieWystawienia, *mPotwierdzenieZamowienia;

protected:
    void bOKClick() override;
};

// Shows the window (the hourglass while it opens); true when closed with "Ustaw opcje!".
bool PokazOpcjeFaktur();

}  // namespace dokumenty
