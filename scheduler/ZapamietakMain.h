#pragma once
// The planner's one window: the header with the clock, today's heading, the page of the plan
// with its period and kind choices and the entry commands, the options page, the tray icon,
// the two timers (the 1 s clock and the 20 s reminder pass) and the application's activation.
// Everything it does runs in TeMainController (ZapamietakController.h); the window shows the
// controller's texts and states and hands its events over.
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "scheduler/ZapamietakController.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class TCurrencyEdit;
class TqmvClickableLabel;
class TqmvColorButton;
class TqmvHTMListbox;
class TqmvHtmlLabel;

namespace zapamietak {

// The pictures of the plan's lines ("idx:2" urgent, "idx:3" repeating, "idx:4" reminded).
QList<QPixmap> ObrazkiTerminarza();
// The program's icon (window and tray).
QIcon IkonaZapamietaka();

// The text of the window's header.
inline const QString TekstNaglowka =
    QStringLiteral("<b>Zobacz przypomnienia na dziś.</b><br>Sprawdź, co jeszcze mamy ciekawego.");

class TeMain : public QWidget, public IOknoZapamietaka {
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
    TCurrencyEdit* cePrzypomnijKiedy;
    QMenu* pmMenu;
    QAction *aDrukuj, *aMailem, *aOpcjeDrukowania, *aOpcjeKopii, *aAktualizacja, *aKontakt, *aOProgramie, *aSchowaj,
        *aPokaz, *aZamknij;
    QSystemTrayIcon* tray;
    QTimer* Timer1;
    QTimer* TimerZapamietak;

    TeMainController& Kontroler() { return *m_c; }

    // ---- what the window does (also called by tests): the controller's handlers at now ----
    void Timer1Timer();
    void TimerZapamietakTimer();
    void UstawPrzypomnienia();
    void PokazPlan();
    void FormShow();
    void AplikacjaAktywna();
    bool PrzeladowanieOdlozone() const { return m_c->PrzeladowanieOdlozone(); }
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

    TPrzypomnienia& Przypomnienia() { return m_c->Przypomnienia(); }
    const TOpcjeZapamietaka& Opcje() const { return m_c->Opcje(); }
    // Whether the window is hidden to the tray (the icon is then on when a tray exists).
    bool WIkonce() const { return m_c->WIkonce(); }
    bool IkonkaWidoczna() const { return m_c->trayVisible; }
    // The clock's tag: 0 or 1.
    int Tag1() const { return m_c->Timer1Tag; }

    // Picks the sound file (the file dialog unless a test sets another); empty: none.
    static std::function<QString(QWidget*, const QString& current)> WybierzPlikMuzyki;
    // "Opcje kopii zapasowych...": the backup options window, set by the program; the command
    // is disabled while it is not set.
    static std::function<void(QWidget* parent)> OpcjeKopiiZapasowych;

    // ---- IOknoZapamietaka ----
    void Odswiez() override;
    void OdswiezPlan() override;
    void PokazOpcje() override;
    // The entry of the selected line (nullptr for a heading or no selection).
    TTerminarzItem* WybranyWpis() const override;
    bool NowyWpis(int rodzaj, TDateTime dzien) override;
    bool EdytujWpis(TTerminarzItem* wpis) override;
    QString ZnajdzPlikMuzyki(const QString& biezacy) override;
    bool TrayDostepny() const override;
    bool Widoczne() const override;
    bool Zminimalizowane() const override;
    bool Aktywne() const override;
    bool OknoModalneOtwarte() const override;
    QPoint Polozenie() const override;
    void PokazOkno() override;
    void UkryjOkno() override;
    void MinimalizujOkno() override;
    void Zamknij() override;
    void PokazStroneTerminarza() override;
    void TekstPowitalny(const QString& tekst) override;
    void PrzypomnijZaChwile() override;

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
    // The options as the controls show them.
    TOpcjeZapamietaka opcjeZKontrolek() const;
    void optionsChanged();
    void radioClicked();

    std::unique_ptr<TeMainController> m_c;
    bool m_ladowanie = false;  // the controls are being filled: their signals change nothing
    bool m_zamkniete = false;  // closed for good: a later close changes nothing
};

}  // namespace zapamietak
