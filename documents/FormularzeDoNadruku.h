#pragma once
// The pre-printed forms dialog: packs of blank transfer forms for three kinds of form, the
// order's net and gross sum, and an order text handed to the order step.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "base/DsystemFormat.h"

class TqmvColorButton;
class TqmvHTMLComboBox;
class TqmvHtmlLabel;

namespace dokumenty {

struct TPakietFormularzy {
    const char16_t* html;  // the combo's line
    TMoney cena;           // net, 0 for "-"
};
// The pack lists' eight items: "-" and seven packs.
const std::array<TPakietFormularzy, 8>& PakietyFormularzy();

// The net sum of the chosen packs (index 0 adds nothing).
TMoney SumaFormularzy(int ogolny, int skrocony, int podatkowy);
// Gross: the net sum with VAT 22%, rounded.
TMoney BruttoFormularzy(TMoney netto);
// The sum label's mini-HTML.
QString TekstSumyFormularzy(TMoney netto);
// The order text: the chosen packs (general, shortened, tax) joined by "<br>", then "- " and
// the sum label. Raises "Wybierz któryś z wariantów przelewu!" when none is chosen.
QString TekstZamowieniaFormularzy(int ogolny, int skrocony, int podatkowy, const QString& tekstSumy);

// The information website about transfer forms (a setting of the build) and its shown text.
inline const QString AdresInformacjiOPrzelewach = QStringLiteral("http://www.qmv.example.pl/przelewy.html");
inline const QString TekstAdresuInformacjiOPrzelewach = QStringLiteral("www.qmv.example.pl/przelewy");
// Opens a link of the dialog: only an http or https address, through the allowed-address
// opener; false for anything else.
bool OtworzLinkFormularzy(const QString& adres);

// The order step: given the order text and the net sum, true when the order went out.
using TZamowienieFormularzy = std::function<bool(const QString& tekst, TMoney netto)>;
TZamowienieFormularzy UstawZamowienieFormularzy(TZamowienieFormularzy krok);
// The order step unless another is set: after the user agrees, a mail to the maker with the
// order as plain text, written in the desktop's mail program.
bool WyslijZamowienieFormularzy(const QString& tekst, TMoney netto);

class TeFormularzeDoNadruku : public QDialog {
    Q_OBJECT
public:
    explicit TeFormularzeDoNadruku(QWidget* parent = nullptr);

    void FormShow();
    void cbOgolnyChange();
    void bZamowClick();

    TMoney Suma = 0;
    TqmvHtmlLabel *lbInformacja, *lbOpis, *lbWybierz, *lbSkrocony, *lbOgolny, *lbPodatkowy, *lbSumaZam;
    TqmvHTMLComboBox *cbSkrocony, *cbOgolny, *cbPodatkowy;
    TqmvColorButton* bZamow;
};

// Shows the dialog; true when it closed with OK (the order went out).
bool PokazFormularzeDoNadruku();

}  // namespace dokumenty
