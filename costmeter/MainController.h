#pragma once
// What the cost meter's main window does, without the window: the phone-book entries and the
// selected one, dialing and hanging up, the road of a connection (every change the watcher
// reports: status text, squares and tray picture, pricing the whole connection again from its
// start by the tariff of the entry that is connected, booking into the bill and the running
// report, the log), the 2 s clock with the transfer monitor, the summary and the limits every
// sixth tick with the question to hang up, the report page with its forecast, the options and
// what the menus run. The window (TeMain) shows the texts and states kept here and hands its
// clicks over; tests drive this class with a simulated Remote Access, a fake clock and the
// scripted message service.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "base/SysDate.h"
#include "costmeter/ObrazkiKosztomierza.h"
#include "costmeter/OpcjeKosztomierza.h"
#include "costmeter/TaryfyInternetowe.h"
#include "platform/RasBackend.h"

class QTimer;
class QWidget;
namespace ras {
class IRasBackend;
}

namespace kosztomierz {

class ChartModel;
class TDialUp;
class TDialupItem;
class TUstawieniaKosztomierza;
class TqmvRasEntry;
class tQmvRasControl;
struct TStatystykaOkresu;

// The pages of the main window.
enum TStronaKosztomierza : int { StronaStart = 0, StronaTransfer = 1, StronaRaport = 2, StronaOpcje = 3 };

// The pages of the link-parameters window.
enum TStronaParametrowLacza : int { StronaTaryfy = 0, StronaWybierania = 1 };

// What the controller asks of its window. Every method has a harmless default, so tests
// implement only what they look at.
class IOknoKosztomierza {
public:
    virtual ~IOknoKosztomierza() = default;
    // The texts or states kept by the controller changed.
    virtual void Odswiez() {}
    virtual void PokazOkno() {}
    virtual void UkryjOkno() {}
    virtual void MinimalizujOkno() {}
    // Whether the desktop has a notification area for the tray icon.
    virtual bool TrayDostepny() const { return false; }
    virtual int AktywnaStrona() const { return StronaStart; }
    virtual void UstawAktywnaStrone(int) {}
    // The splash window's status line.
    virtual void TekstPowitalny(const QString&) {}
    // Opens a folder with the desktop's file manager.
    virtual void OtworzFolder(const QString&) {}
};

// The windows and routines of other parts of the program that the menus and links open. A
// command whose routine is not set is shown disabled and does nothing.
struct TOknaKosztomierza {
    // The link-parameters window of an item on a page; true when it ended with OK.
    std::function<bool(TDialupItem* item, int strona)> PokazParametryLacza;
    std::function<void(TDialupItem* item)> PokazRachunek;
    std::function<void()> PokazRaporty;
    std::function<void()> PokazTaryfy;
    std::function<void()> UstawieniaDrukowania;
    std::function<void()> OpcjeKopiiZapasowych;
    std::function<void(const QString& produkt)> AutomatycznaAktualizacja;
    std::function<void(const QString& produkt)> PokazKontaktTechniczny;
    std::function<void()> ShowAboutBox;
    // Looks up the name of a dotted IPv4 address and shows it.
    std::function<void(const QString& adres)> RozszyfrujAdresIP;
    // The text of today's tasks for the report page.
    std::function<QString()> ZadaniaNaDzis;
};

// The maker's web pages that the menus open.
inline const QString AdresInformacjiOUsludze = QStringLiteral("http://poczta.qmv.example.pl/informacje.html");
inline const QString AdresZalozeniaKonta = QStringLiteral("http://poczta.qmv.example.pl/nowe-konto.html");
inline const QString AdresPocztyWWW = QStringLiteral("http://poczta.qmv.example.pl/");
inline const QString AdresUstawienKonta = QStringLiteral("http://poczta.qmv.example.pl/ustawienia.html");
inline const QString AdresPomocyKosztomierza = QStringLiteral("http://www.qmv.example.pl/pomoc/kosztomierz.html");
// The settings section that keeps, per entry, the list of entries it answered "no" to the
// tariff question at: the question comes again only when that list changes.
inline const QString kSekcjaBezTaryfy = QStringLiteral("BezTaryfy");
// The folder of the phone-book entries the "Pokaż folder Dial-Up..." command opens.
QString FolderPolaczen();

// The forecast box's text for a day: this month so far, the month's forecast and the
// previous month, from the reports list.
QString TekstPrognozy(TDateTime dzis);

// The don't-show-again key of the question about a missing stored password, for a day: it
// holds for the 100 days that share trunc(day / 100).
QString KluczLaczeniaBezHasla(TDateTime dzis);

// Why dialing an entry failed: "Nie mogę połączyć z „NAZWA”: " and the error's text; an
// entry that is missing names its file (`plik`, when known); one whose file cannot be read
// (`dostep` refused) tells that, with who may read it.
QString TekstBleduLaczenia(const QString& polaczenie, int kod, const QString& plik = {},
                           const ras::PhoneBookAccess& dostep = {});

// True for a dotted IPv4 address (four numbers 0..255).
bool PoprawnyAdresIPv4(const QString& adres);

class TeMainController : public QObject {
    Q_OBJECT
public:
    // form: the window that owns the connection watcher; okno: the window's side (may be
    // null); ch: the transfer chart (may be null); backend: the process's default when null.
    // Runs FormCreate: the settings record, the stored options.
    TeMainController(QWidget* form, IOknoKosztomierza* okno, ChartModel* ch,
                     std::shared_ptr<ras::IRasBackend> backend = nullptr);
    ~TeMainController() override;

    // ---- parts ---------------------------------------------------------------------------
    tQmvRasControl* qmvRasControl = nullptr;
    TDialUp* DialUp1 = nullptr;
    QTimer* Timer1 = nullptr;
    // Timer1Tag holds kTagTykniecieStartowe from FormShow until the start-up tick, then 0.
    static constexpr int kTagTykniecieStartowe = 555;
    int Timer1Tag = 0;
    ChartModel* ch = nullptr;
    TOknaKosztomierza Okna;
    // The options page; the window writes every change here and runs its handler.
    TOpcjeKosztomierza Opcje;
    // kTagLimitBezRozlaczenia after the limit question was answered no in this run, else 0.
    static constexpr int kTagLimitBezRozlaczenia = 555;
    int cbPrzerywajGdyPrzekroczeLimitTag = 0;
    // The tariff of the entry selected in the combo (shown, not used for pricing).
    TTaryfaInternetowa* AktualnaTaryfa = nullptr;
    TUstawieniaKosztomierza* Settings = nullptr;

    // ---- what the window shows -----------------------------------------------------------
    QString lbWybranaData;
    QString lbCzas;
    QString lbInfo;
    bool lbInfoEnabled = true;
    QString lbTaryfa;
    QString lbTDI;
    bool lbTDIVisible = false;
    QString lbTransfer;
    bool ggZostaloVisible = false;
    int ggZostaloProgress = 0;
    QString ggZostaloHint;
    // The log, newest first; the forecast boxes are appended at its end.
    QStringList lb;
    struct TLiniaRaportu {
        QString html;
        bool odFormy = false;  // the summary box the timer replaces
    };
    std::vector<TLiniaRaportu> lbRaport;
    struct TPozycjaPolaczenia {
        QString nazwa;
        TqmvRasEntry* entry = nullptr;
    };
    std::vector<TPozycjaPolaczenia> cbRas;
    int cbRasIndex = -1;
    QString cbRasText() const;
    // The captions of the "Połącz z" submenu; an item's index is its tag.
    QStringList Poczz1;
    bool trayVisible = false;
    TObrazekTraya trayIcon = TObrazekTraya::Program;
    QString trayHint;

    // ---- transfer monitor ----------------------------------------------------------------
    std::array<float, 31> PredkoscOdbierania{};
    std::array<float, 31> PredkoscWysylania{};
    int64_t OstatniaPredkoscOdbierania = 0;
    int64_t OstatniaPredkoscWysylania = 0;
    int64_t OstatnioOdebrano = 0;  // the counters at the last sample
    int64_t OstatnioWyslano = 0;
    int LicznikTykniec = 0;

    // ---- handlers (the window's events) --------------------------------------------------
    void FormShow();
    bool FirstShowPending() const { return m_pierwszePokazanie; }
    void OdswiezPolaczenia();
    void PolaczZMenu(int tag);
    // The user picked another line of the combo.
    void WybierzPolaczenie(int index);
    void cbRasChange();
    void bPolaczClick();
    void bRozlaczClick();
    void bLaczSystemowoClick();
    void qmvRasControlQmvEntryChanged(TqmvRasEntry* Entry);
    void lbTaryfaAnchorClick(const QString& Anchor);
    void lbTaryfaDblClick();

    void Timer1Timer(TDateTime now);
    void PokazTransfer(TDateTime now);
    void PokazRaport(TDateTime now);
    void Resetujstatystyki1Click();
    void cc1Change();
    void pcChange(int page);
    void qmvClickableLabel2Click();
    // Never refuses.
    bool FormCloseQuery();

    // The messages and questions of the clock and of the connection watcher (the limit
    // question, the summaries, their errors) are shown once the handler that raised them has
    // returned, so that both timers keep running while one is open; one at a time, in order.
    // PokazOczekujace shows those waiting (the window's event loop runs it by itself).
    void PokazOczekujace();
    int Oczekujace() const { return int(m_oczekujace.size()); }
    // The end: all lists and the options are written.
    void FormDestroy();

    void cbIkonkawTrayuClick();
    void Pokaoknoprogramu1Click();
    void Schowajdoikonkikoozegara1Click();
    void cbAutostartClick();
    void Zachowajwszystko1Click();
    void PokafolderDialUp1Click();
    void Ustawtaryfdlabiecegopoaczenia1Click();
    void Systemoweustawieniapoczenia1Click();
    void Ustawieniataryf1Click();
    void Ustawieniadrukowania1Click();
    void Ustawieniakopiizapasowych1Click();
    void Rozliczenierachunku1Click();
    void RaportyKosztomierza1Click();
    void Informacjeousudze1Click();
    void Zakonto1Click();
    void Sprawdpoczt1Click();
    void Zmieustawieniakonta1Click();
    void Automatycznaaktualizacja1Click();
    void Dziapomocytechnicznejinformacje1Click();
    void Kontakttechniczny1Click();
    void StronyWWW1Click();
    void Oprogramie1Click();

private:
    void odswiez();
    TDialupItem* wybranyItem() const;
    // The connection of the window named okno; with none, a refusal saying why there is none.
    TDialupItem* polaczenieDlaOkna(const QString& okno);
    void timerEvent1();
    void pokazPozniej(std::function<void()> pokaz);
    void zapytajOLimit();
    // The forecast box (on the report page and at the log's end) computed again for now.
    void odswiezPrognoze(TDateTime now);
    // A dial that failed: the status line, the log and the message say why.
    void bladLaczenia(const QString& polaczenie, int kod);

    QWidget* m_form = nullptr;
    IOknoKosztomierza* m_okno = nullptr;
    bool m_pierwszePokazanie = true;
    QStringList m_etykietyPunktow;  // the chart's point labels 1..30
    QString m_prognoza;              // the forecast box as shown
    QSet<QString> m_zgloszoneBledyWyceny;  // connections whose pricing error was told
    // The error that ended or stopped an entry's last attempt, kept until it is dialed again.
    QHash<QString, int32_t> m_bladPolaczenia;
    // The entry of the dial under way, until it connects or fails.
    QString m_wybierane;
    std::deque<std::function<void()>> m_oczekujace;  // messages waiting to be shown
    bool m_pokazuje = false;  // one of them is on the screen
    QTimer* m_pokazOczekujacych = nullptr;
};

}  // namespace kosztomierz
