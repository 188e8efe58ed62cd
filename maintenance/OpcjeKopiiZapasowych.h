#pragma once
// The backup options window: the settings of the big and the small copies (shared by both
// programs) and the list of big backups to restore from.
#include <QDialog>
#include <QHash>
#include <functional>

#include "base/KopieZapasowe.h"
#include "controls/TypedValueEdit.h"

class QLineEdit;
class QMenu;
class QTabWidget;
class TqmvClickableLabel;
class TqmvColorButton;
class TqmvHtmlCheckBox;
class TqmvHtmlLabel;
class TqmvHtmlRadioButton;
class TqmvHTMListbox;

namespace konserwacja {

// What happens to old big backups: the three radio buttons over two settings.
enum class TUsuwanieDuzychKopii { Automatycznie, Zapytaj, NieUsuwaj };
TUsuwanieDuzychKopii UsuwanieDuzychKopii(const TUstawieniaKopii& u);
void UstawUsuwanieDuzychKopii(TUstawieniaKopii& u, TUsuwanieDuzychKopii w);

class TeOpcjeKopiiZapasowych : public QDialog {
    Q_OBJECT
public:
    explicit TeOpcjeKopiiZapasowych(QWidget* parent = nullptr);
    // The settings go back (all nine) however the window closes; a number still being typed
    // goes with them when it can be taken, else it is told and the number before it goes.
    ~TeOpcjeKopiiZapasowych() override;
    void done(int r) override;

    // Fills the restore list from the backup folder.
    void PokazKopie();
    // A link of the restore list: only a backup the list shows is restored from.
    void lbKopieZapasoweAnchorClick(const QString& anchor);

    // The folder picker and the opening of a folder (tests set their own).
    static std::function<QString(QWidget* parent, const QString& folder)> WybierzFolder;
    static std::function<void(const QString& folder)> OtworzFolder;

    TqmvHtmlLabel* lbNaglowek;
    QTabWidget* pc;
    QWidget *tsDuzeKopie, *tsMaleKopie, *tsOdtwarzanie;
    TqmvClickableLabel* lbLokalizacja;
    QMenu* pmLokalizacja;
    QLineEdit* deLokalizacja;
    TqmvColorButton* bWybierzFolder;
    TqmvHtmlCheckBox* cbDuzeKopie;
    TTypedSpinBox* ceDuzeKopieCoDni;
    TqmvHtmlRadioButton *cbUsuwajDuzeKopieAutomaytcznie, *cbUsuwajDuzeKopieZapytaj, *cbUsuwajDuzeKopieNieUsuwaj;
    TTypedSpinBox* ceUsuwajDuzeKopieStarszeNiz;
    TqmvColorButton* bAnuluj;
    TqmvHtmlCheckBox* cbMaleKopie;
    TqmvHtmlRadioButton *cbUsuwajMaleKopieAutomatycznie, *cbUsuwajMaleKopieNieUsuwaj;
    TTypedSpinBox* ceUsuwajMaleKopieStarszeNiz;
    TqmvHtmlLabel* lbDostepneKopie;
    TqmvHTMListbox* lbKopieZapasowe;
    TqmvColorButton* bZamknij;

private:
    void wczytaj();
    void zapisz();
    void pcChange();

    QHash<QString, QString> m_kopie;  // link -> backup
};

// Shows the window modally; true when it was closed with its close button.
bool PokazOpcjeKopii(QWidget* parent = nullptr);

}  // namespace konserwacja
