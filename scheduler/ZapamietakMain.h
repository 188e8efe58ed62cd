#pragma once
// The planner's one window: the header with the clock, today's heading, the page of the plan
// with its period and kind choices and the entry commands, the options page, the tray icon,
// the two timers (the 1 s clock and the 20 s reminder pass) and reading the entries file
// again whenever the application is activated.
//
// What the window computes lives in PlanDnia.h, Przypomnienia.h and OpcjeZapamietaka.h.
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

#include "scheduler/OpcjeZapamietaka.h"
#include "scheduler/PlanDnia.h"
#include "scheduler/Przypomnienia.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class TqmvClickableLabel;
class TqmvColorButton;
class TqmvHTMListbox;
class TqmvHtmlLabel;

namespace zapamietak {

// The pictures of the plan's lines ("idx:2" urgent, "idx:3" repeating, "idx:4" reminded).
QList<QPixmap> ObrazkiTerminarza();
// The program's icon (window and tray).
QIcon IkonaZapamietaka();

extern const QString TekstNaglowka;  // the header's text
extern const QString TekstUstawiamPlany;  // "Ustawiam plany na dziś"
extern const QString TekstWybierzWpis;  // "Wybierz i zaznacz jakiś wpis!"
extern const QString TekstWybierzWpisTerminarza;  // "Wybierz i zaznacz jakiś wpis Terminarza!"
extern const QString TekstCzyUsunac;  // "Czy usunąć ten wpis?"

class TeMain : public QWidget {
    Q_OBJECT
public:
    explicit TeMain(QWidget* parent = nullptr);
    ~TeMain() override;

    // ---- controls (named as on the form) ----
    QLabel* imgNaglowek;
    TqmvHtmlLabel* lbNaglowek;
    QLabel* lbCzas;
    TqmvClickableLabel* lbOpcje;
    TqmvHtmlLabel* lbDzis;
    QTabWidget* pcStrony;
    TqmvHTMListbox* lbTerminarz;
    QRadioButton *rbDzis, *rbJutro, *rbTydzien, *rbMiesiac, *rbPojutrze, *rbWczoraj;
    QRadioButton *rbNieZrobione, *rbWazne, *rbPilne, *rbWszystkie;
    QCheckBox* cbTYlkoGdyCosSieDzieje;
    TqmvColorButton* bZmienWpis;
    TqmvColorButton* bNowyWpis;
    TqmvColorButton* bUsunWpis;
    QCheckBox *cbAutoChowaj, *cbAutostart, *cbIkonkawTrayu, *cbJakoIkonke, *cbImieniny, *cbOpisySwiat,
        *cbTerminyPodatkowe, *cbPoPoludniuJuzJutro, *cbPrzypominajKomunikatem, *cbPrzypominajWAV,
        *cbPrzypomnienieGdyAutostartIkona, *cbPrzypomnienieJuzNaStarcie, *cbMinioneWstecz;
    QLineEdit* ePrzypominajWAV;
    TqmvColorButton* bZapisz;
    QSpinBox* cePrzypomnijKiedy;
    QMenu* pmMenu;
    QAction *aDrukuj, *aMailem, *aOpcjeDrukowania, *aOpcjeKopii, *aAktualizacja, *aKontakt, *aOProgramie, *aSchowaj,
        *aPokaz, *aZamknij;
    QSystemTrayIcon* tray;
    QTimer* Timer1;
    QTimer* TimerZapamietak;

    // ---- what the window does (also called by tests) ----
    void Timer1Timer();
    void TimerZapamietakTimer();
    void UstawPrzypomnienia();
    void PokazPlan();
    void FormShow();
    // The application became active: the entries file is read again, or as soon as no modal
    // window is open and no command runs.
    void AplikacjaAktywna();
    bool PrzeladowanieOdlozone() const { return m_przeladuj; }
    void bNowyWpisClick();
    void bZmienWpisClick();
    void bUsunWpisClick();
    void lbTerminarzDblClick();
    void Schowajdoikonkikoozegara1Click();
    void Pokaoknoprogramu1Click();
    void trayDblClick();
    void Zamknij1Click();
    void cbAutostartClick();
    void bZapiszClick();
    // The entry of the selected line (nullptr for a heading or no selection).
    TTerminarzItem* WybranyWpis() const;

    TPrzypomnienia& Przypomnienia() { return m_przypomnienia; }
    const TOpcjeZapamietaka& Opcje() const { return m_opcje; }
    // Whether the window is hidden to the tray (the icon is then on when a tray exists).
    bool WIkonce() const { return m_wIkonce; }
    bool IkonkaWidoczna() const { return m_ikonka; }
    // The clock's tag: 0 or 1.
    int Tag1() const { return m_tag1; }

    // Picks the sound file (the file dialog unless a test sets another); empty: none.
    static std::function<QString(QWidget*, const QString& current)> WybierzPlikMuzyki;

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    QWidget* buildPlanPage();
    QWidget* buildOptionsPage();
    void buildMenu();
    void loadOptions();
    void optionsChanged();
    void radioClicked();
    void ustawIkonke(bool on);
    void sprobujPrzeladowac();
    void przeladuj();
    // Runs a command: the reload waits while it runs.
    template <class F>
    void komenda(F f);

    TPrzypomnienia m_przypomnienia;
    TOpcjeZapamietaka m_opcje;
    TOpcjeZapamietaka m_zapisane;
    int m_tag1 = 0;
    int m_tag = 0;
    int m_komendy = 0;
    bool m_przeladuj = false;
    bool m_wIkonce = false;
    bool m_ikonka = false;
    bool m_ladowanie = false;
};

}  // namespace zapamietak
