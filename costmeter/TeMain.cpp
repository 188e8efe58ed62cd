/*
 * Builds the main window in code and ties it to a TeMainController, which holds the state shown
 * here. Input goes one way, from widget signals through lambdas into controller methods or the
 * controller's Opcje; output goes the other way, when Odswiez copies the controller's fields into
 * the widgets that differ from them. The constructor's order matters: the pages come first, since
 * the controller is given the chart, then the controller, its window callbacks, the menus, the
 * stored options and the first refresh. Closing the window and quitting the application both end
 * in zakoncz, which does its work once.
 */
#include "costmeter/TeMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "base/QmvApplication.h"
#include "base/QmvApp.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvColorCombo.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvPanel.h"
#include "controls/Splash.h"
#include "controls/TypedValueEdit.h"
#include "costmeter/KontrolkiKosztomierza.h"
#include "costmeter/ObrazkiKosztomierza.h"
#include "costmeter/ObrazkiOperatorow.h"
#include "costmeter/TeParametryLacza.h"
#include "costmeter/TeRachunek.h"
#include "costmeter/TeRaporty.h"
#include "costmeter/TeTaryfyInternetowe.h"
#include "costmeter/TekstyPowitania.h"
#include "costmeter/chart/SChart.h"
#include "documents/ustawieniadrukowania.h"
#include "platform/QmvColors.h"
#include "platform/QmvFonts.h"
#include "platform/RasBackend.h"

namespace kosztomierz {

namespace {

// A label whose height follows its text at the width the layout gives it.
void wysokoscWgTekstu(QWidget* w) {
    // A layout asks a widget for its height at a given width only when the size policy carries the
    // height-for-width flag. The policy is a value, so it has to be set back on the widget after
    // the change.
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Minimum);
    p.setHeightForWidth(true);
    w->setSizePolicy(p);
}

}  // namespace

// The builders connect signals to lambdas that use m_c, which is still null while they run. This
// holds because the lambdas look m_c up when they are called, so nothing before the make_unique
// below may set off one of those signals.
TeMain::TeMain(std::shared_ptr<ras::IRasBackend> backend, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("eMain"));
    setWindowTitle(QStringLiteral("Kosztomierz Plus"));
    setWindowIcon(IkonaProgramu());
    setFont(DefaultFormFont());
    FillBackground(this, kHouseCream);

    auto* srodek = new QWidget(this);
    auto* uklad = new QVBoxLayout(srodek);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    auto* gora = new TqmvPanel(srodek);
    // The top panel gets its menu label here, but the menu behind it only later in zbudujMenu, so
    // the panel has to exist before that call.
    zbudujGore(gora);
    uklad->addWidget(gora);
    auto* dol = new QHBoxLayout;
    dol->setContentsMargins(6, 6, 6, 6);
    dol->setSpacing(6);
    dol->addWidget(zbudujLewy());
    pc = Nazwany(new QTabWidget(srodek), "pc");
    pc->setTabPosition(QTabWidget::West);
    // The order of the addTab calls is the page numbering that AktywnaStrona, UstawAktywnaStrone
    // and pcChange work with: 0 Start, 1 Transfer, 2 Raport, 3 Opcje. Moving a tab changes the
    // number the controller sees.
    pc->addTab(zbudujStart(), QStringLiteral("Start"));
    pc->addTab(zbudujTransfer(), QStringLiteral("Transfer"));
    pc->addTab(zbudujRaport(), QStringLiteral("Raport"));
    pc->addTab(zbudujOpcje(), QStringLiteral("Opcje"));
    dol->addWidget(pc, 1);
    uklad->addLayout(dol, 1);
    setCentralWidget(srodek);

    tray = new QSystemTrayIcon(this);
    tray->setObjectName(QStringLiteral("tray"));

    // A null backend is replaced before the controller and the lambdas below take their copies of
    // the shared pointer, so they all work on the same backend and keep it alive.
    if (!backend) backend = ras::DefaultBackend();
    // The chart passed here was made by zbudujTransfer, so the pages have to be built before the
    // controller.
    m_c = std::make_unique<TeMainController>(this, this, ch, backend);
    // The controller opens other windows through these functions. A member of Okna left empty
    // means the window is not available, and ustawDostepnoscPolecen then disables the commands
    // listed for it.
    m_c->Okna.PokazTaryfy = [this] { PokazTaryfy(this); };
    m_c->Okna.PokazParametryLacza = [this, backend](TDialupItem* item, int strona) {
        return PokazParametryLacza(item, strona, backend, this);
    };
    m_c->Okna.PokazRachunek = [this, backend](TDialupItem* item) { PokazRachunek(item, backend, this); };
    m_c->Okna.PokazRaporty = [this] { PokazRaporty(this); };
    m_c->Okna.ZadaniaNaDzis = [] { return ZadaniaNaDzis(); };
    m_c->Okna.ShowAboutBox = [] { ::ShowAboutBox(); };
    m_c->Okna.UstawieniaDrukowania = [] { dokumenty::PokazUstawieniaDrukowania(); };

    // Called only now because it ends by reading m_c->Okna to enable the commands, and because the
    // tray needs the PopupMenu1 it creates on the next line.
    zbudujMenu();
    tray->setContextMenu(PopupMenu1);
    tray->setIcon(IkonaProgramu());
    tray->setToolTip(QStringLiteral("Kosztomierz Plus"));
    // Only a double click opens the window; other activation reasons fall through, and the context
    // menu comes from setContextMenu.
    connect(tray, &QSystemTrayIcon::activated, this, Guarded([this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::DoubleClick) m_c->Pokaoknoprogramu1Click();
            }));

    // The stored options into the controls.
    const TOpcjeKosztomierza& o = m_c->Opcje;
    // The names are the keys under which zbudujOpcje registered the boxes, compared with letter
    // case, so the odd capital in cbLImitDzienny has to stay the same everywhere. A name missing
    // from the map makes at() throw std::out_of_range. An option added to opcjaZmieniona needs a
    // row here too, or the first change of any box overwrites its stored value with the control's
    // default.
    const std::pair<const char*, bool> flagi[] = {
        {"cbIkonkawTrayu", o.cbIkonkawTrayu},
        {"cbAutostart", o.cbAutostart},
        {"cbJakoIkonke", o.cbJakoIkonke},
        {"cbPotwierdzajLaczenie", o.cbPotwierdzajLaczenie},
        {"cbLImitDzienny", o.cbLImitDzienny},
        {"cbLimitTygodniowy", o.cbLimitTygodniowy},
        {"cbLimitMiesieczny", o.cbLimitMiesieczny},
        {"cbNieLaczGdyPrzekroczonoLimit", o.cbNieLaczGdyPrzekroczonoLimit},
        {"cbPrzerywajGdyPrzekroczeLimit", o.cbPrzerywajGdyPrzekroczeLimit},
        {"cbRaportNaStarcie", o.cbRaportNaStarcie},
        {"cbRaportPrzyZamykaniu", o.cbRaportPrzyZamykaniu},
        {"cbRaportPoZakonczeniuPol", o.cbRaportPoZakonczeniuPol},
        {"cbLimitCzasuDzienny", o.cbLimitCzasuDzienny},
        {"cbLimitCzasuTygodniowy", o.cbLimitCzasuTygodniowy},
        {"cbLimitCzasuMiesieczny", o.cbLimitCzasuMiesieczny},
        {"cbPotwierdzajRozlaczanie", o.cbPotwierdzajRozlaczanie},
    };
    for (const auto& [n, v] : flagi) {
        // Without the blocker, the first box to change would run opcjaZmieniona, which copies
        // every control into Opcje. The limits, not yet loaded into their edits, would be
        // overwritten there before the wartosci table below reads them.
        QSignalBlocker b(CheckBoxes.at(QString::fromLatin1(n)));
        CheckBoxes.at(QString::fromLatin1(n))->setChecked(v);
    }
    const std::pair<const char*, TMoney> wartosci[] = {
        {"ceLImitDzienny", o.ceLImitDzienny},           {"ceLimitTygodniowy", o.ceLimitTygodniowy},
        {"ceLimitMiesieczny", o.ceLimitMiesieczny},     {"ceLimitCzasuDzienny", o.ceLimitCzasuDzienny},
        {"ceLimitCzasuTygodniowy", o.ceLimitCzasuTygodniowy}, {"ceLimitCzasuMiesieczny", o.ceLimitCzasuMiesieczny},
    };
    for (const auto& [n, v] : wartosci) {
        // The edits are filled silently for the same reason: a handler running halfway would copy
        // the edits still unset back into the options.
        QSignalBlocker b(Edits.at(QString::fromLatin1(n)));
        Edits.at(QString::fromLatin1(n))->SetValue(v);
    }
    {
        // Both combos are blocked together because their shared handler stores both colours: a
        // change signal from cc1 would write the old colour of cc2 into the options before the
        // next line reads it.
        QSignalBlocker b1(cc1), b2(cc2);
        cc1->SetSelectedColor(o.cc1);
        cc2->SetSelectedColor(o.cc2);
    }

    // The stored placement, when it lies on a screen; else centred.
    resize(680, 470);
    // The saved rectangle counts when any part of it touches the desktop, so a window half off the
    // screen comes back where it was, while one left on a monitor since removed is centred
    // instead.
    QRect r;
    bool max = false;
    const QScreen* ekran = QGuiApplication::primaryScreen();
    if (WczytajPolozenieOkna(r, max) && ekran && ekran->availableVirtualGeometry().intersects(r)) {
        setGeometry(r);
        // The rectangle saved by zakoncz is the unmaximised one, so it is set first and the
        // maximised state put on top; restoring the window then returns to that size.
        if (max) setWindowState(windowState() | Qt::WindowMaximized);
    } else if (ekran) {
        // Moves the window's centre onto the screen's. With a free area of 1920 x 1040 at 0,0 and
        // a window of 680 x 470, the centres are 959,519 and 339,234, so the top left corner goes
        // to 620,285.
        move(ekran->availableGeometry().center() - rect().center());
    }
    // An end of the session that closes no window still writes everything.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { zakoncz(); });
    // The first refresh writes to the labels, lists, menu and tray icon, so it comes after all of
    // them have been made.
    Odswiez();
}

// Resetting in the body, rather than leaving it to member destruction, also means that the
// window's other members are still alive while the controller's destructor runs.
TeMain::~TeMain() {
    // The controller goes first: the watcher it uses is a child of this window.
    m_c.reset();
}

// ---- building

void TeMain::zbudujGore(QWidget* gora) {
    FillBackground(gora, kHouseBlue);
    gora->setMinimumHeight(50);
    auto* u = new QHBoxLayout(gora);
    u->setContentsMargins(6, 2, 6, 2);
    auto* obrazek = Nazwany(new QLabel(gora), "Image2");
    obrazek->setPixmap(ObrazekProgramu(32));
    u->addWidget(obrazek);
    lbWybranaData = Nazwany(new TqmvHtmlLabel(gora), "lbWybranaData");
    SetTextColour(lbWybranaData, clWhite);
    lbWybranaData->SetURLColor(clWhite);
    wysokoscWgTekstu(lbWybranaData);
    // The stretch of 1 gives this label all the spare width, so the labels after it stay at the
    // right edge.
    u->addWidget(lbWybranaData, 1);
    qmvClickableLabel2 = Nazwany(new TqmvClickableLabel(QStringLiteral("  i  "), gora), "qmvClickableLabel2");
    qmvClickableLabel2->SetColor(kHouseBlue);
    SetTextColour(qmvClickableLabel2, clWhite);
    qmvClickableLabel2->setToolTip(QStringLiteral("Krótkie podsumowanie"));
    u->addWidget(qmvClickableLabel2);
    lbCzas = Nazwany(new TqmvHtmlLabel(gora), "lbCzas");
    lbCzas->setFont(WindowsFont(QStringLiteral("Tahoma"), 12, true));
    SetTextColour(lbCzas, clWhite);
    // The minimum keeps the neighbours from shifting as the text changes, as long as it fits in 80
    // pixels.
    lbCzas->setMinimumWidth(80);
    u->addWidget(lbCzas);
    // Only the label is made here; zbudujMenu attaches PopupMenu1 to it once that menu exists.
    qmvClickableLabel1 = Nazwany(new TqmvClickableLabel(QStringLiteral("menu"), gora), "qmvClickableLabel1");
    qmvClickableLabel1->SetColor(kHouseBlue);
    SetTextColour(qmvClickableLabel1, clWhite);
    u->addWidget(qmvClickableLabel1);
    connect(qmvClickableLabel2, &TqmvClickableLabel::OnClick, this, Guarded([this] { m_c->qmvClickableLabel2Click(); }));
}

// The panel is made as a child of the window and moves under the central widget when the
// constructor's layout takes it in. The list of connections stays empty here; Odswiez fills it
// from the controller.
QWidget* TeMain::zbudujLewy() {
    auto* lewy = Nazwany(new TqmvPanel(this), "pLewy");
    lewy->setFixedWidth(210);
    auto* u = new QVBoxLayout(lewy);
    u->setContentsMargins(0, 0, 0, 0);
    lbInfo = Nazwany(new TqmvHtmlLabel(lewy), "lbInfo");
    lbInfo->SetImages(ProstokatyStatusu());
    lbInfo->SetColor(clWhite);
    lbInfo->SetBorderWidth(4);
    lbInfo->setMinimumHeight(120);
    u->addWidget(lbInfo, 1);
    cbRas = Nazwany(new TqmvHTMLComboBox(lewy), "cbRas");
    cbRas->SetEditHeight(16);
    u->addWidget(cbRas);
    auto* przyciski = new QHBoxLayout;
    przyciski->setSpacing(3);
    bPolacz = Nazwany(new TqmvColorButton(QStringLiteral("Połącz"), lewy), "bPolacz");
    bRozlacz = Nazwany(new TqmvColorButton(QStringLiteral("Rozłącz"), lewy), "bRozlacz");
    bLaczSystemowo = Nazwany(new TqmvColorButton(QStringLiteral("System"), lewy), "bLaczSystemowo");
    for (TqmvColorButton* b : {bPolacz, bRozlacz, bLaczSystemowo}) {
        b->SetColor(kHouseGreen);
        b->setMinimumHeight(25);
        przyciski->addWidget(b);
    }
    u->addLayout(przyciski);
    ggZostalo = Nazwany(new QProgressBar(lewy), "ggZostalo");
    // QProgressBar ignores a value outside its range, so a ggZostaloProgress below 0 or above 100
    // would leave the bar at its previous position.
    ggZostalo->setRange(0, 100);
    ggZostalo->setTextVisible(false);
    ggZostalo->setFixedHeight(8);
    u->addWidget(ggZostalo);
    auto* male = new QHBoxLayout;
    QmvRxSpeedButton1 = Nazwany(new TQmvRxSpeedButton(lewy), "QmvRxSpeedButton1");
    QmvRxSpeedButton1->setText(QStringLiteral("ukryj"));
    QmvRxSpeedButton2 = Nazwany(new TQmvRxSpeedButton(lewy), "QmvRxSpeedButton2");
    QmvRxSpeedButton2->setText(QStringLiteral("zapisz"));
    male->addWidget(QmvRxSpeedButton1);
    male->addStretch();
    male->addWidget(QmvRxSpeedButton2);
    u->addLayout(male);

    // This signal also comes when code changes the index, not just the user, which is why Odswiez
    // blocks cbRas while it refills the list.
    connect(cbRas, &QComboBox::currentIndexChanged, this, Guarded([this](int i) { m_c->WybierzPolaczenie(i); }));
    connect(bPolacz, &QPushButton::clicked, this, Guarded([this] { m_c->bPolaczClick(); }));
    connect(bRozlacz, &QPushButton::clicked, this, Guarded([this] { m_c->bRozlaczClick(); }));
    connect(bLaczSystemowo, &QPushButton::clicked, this, Guarded([this] { m_c->bLaczSystemowoClick(); }));
    connect(QmvRxSpeedButton1, &QToolButton::clicked, this, Guarded([this] { m_c->Schowajdoikonkikoozegara1Click(); }));
    connect(QmvRxSpeedButton2, &QToolButton::clicked, this, Guarded([this] { m_c->Zachowajwszystko1Click(); }));
    return lewy;
}

QWidget* TeMain::zbudujStart() {
    // The page has no parent yet; it belongs to the tab widget once the constructor passes it to
    // addTab. The same goes for the other three pages.
    auto* s = Nazwany(new QWidget, "tsKosztomierz");
    auto* u = new QVBoxLayout(s);
    u->setContentsMargins(4, 4, 4, 4);
    lbTaryfa = Nazwany(new TqmvHtmlLabel(s), "lbTaryfa");
    lbTaryfa->SetImages(ObrazkiOperatorow());
    wysokoscWgTekstu(lbTaryfa);
    lbTaryfa->SetBorderWidth(2);
    u->addWidget(lbTaryfa);
    lb = Nazwany(new TqmvHTMListbox(s), "lb");
    lb->SetImages(ProstokatyStatusu());
    lb->SetColor(clWhite);
    lb->SetSelectionInvisible(true);
    u->addWidget(lb, 1);
    for (TqmvHtmlLabel* l : {lbTaryfa}) {
        // Links in lbTaryfa, lbTDI and lbTransfer all end in the same controller method, which
        // gets the anchor's text and not the label it came from.
        connect(l, &TqmvHtmlLabel::AnchorClick, this, Guarded([this](const QString& a) { m_c->lbTaryfaAnchorClick(a); }));
        // Double clicks on the label reach the controller through eventFilter. A label added to
        // this loop also has to be named in the condition there, or its double clicks go
        // unhandled.
        l->installEventFilter(this);
    }
    return s;
}

QWidget* TeMain::zbudujTransfer() {
    auto* s = Nazwany(new QWidget, "tsTransfer");
    auto* u = new QVBoxLayout(s);
    u->setContentsMargins(4, 4, 4, 4);
    lbTDI = Nazwany(new TqmvHtmlLabel(s), "lbTDI");
    wysokoscWgTekstu(lbTDI);
    u->addWidget(lbTDI);
    // The chart is drawn on by the controller, which gets this pointer in the constructor; the
    // window owns it through the page.
    ch = new TSChart(s);
    ch->setObjectName(QStringLiteral("ch"));
    u->addWidget(ch, 1);
    auto* d = new QHBoxLayout;
    lbTransfer = Nazwany(new TqmvHtmlLabel(s), "lbTransfer");
    wysokoscWgTekstu(lbTransfer);
    d->addWidget(lbTransfer, 1);
    cc1 = Nazwany(new TElColorCombo(s), "cc1");
    cc1->setToolTip(QStringLiteral("chwilowa prędkość wysyłania"));
    cc2 = Nazwany(new TElColorCombo(s), "cc2");
    cc2->setToolTip(QStringLiteral("chwilowa prędkość odbierania"));
    d->addWidget(cc1, 0, Qt::AlignTop);
    d->addWidget(cc2, 0, Qt::AlignTop);
    u->addLayout(d);
    for (TqmvHtmlLabel* l : {lbTDI, lbTransfer}) {
        connect(l, &TqmvHtmlLabel::AnchorClick, this, Guarded([this](const QString& a) { m_c->lbTaryfaAnchorClick(a); }));
        l->installEventFilter(this);
    }
    // One handler serves both combos, so it stores both colours whichever one changed. The options
    // are updated before cc1Change is called, so that method already finds the new colours in
    // them.
    auto kolory = Guarded([this] {
        m_c->Opcje.cc1 = cc1->SelectedColor();
        m_c->Opcje.cc2 = cc2->SelectedColor();
        m_c->cc1Change();
    });
    connect(cc1, &TElColorCombo::OnChange, this, kolory);
    connect(cc2, &TElColorCombo::OnChange, this, kolory);
    return s;
}

QWidget* TeMain::zbudujRaport() {
    auto* s = Nazwany(new QWidget, "tsRaport");
    auto* u = new QVBoxLayout(s);
    u->setContentsMargins(4, 4, 4, 4);
    // Nothing is added to the list here; its lines come from the controller's lbRaport through
    // Odswiez.
    lbRaport = Nazwany(new TqmvHTMListbox(s), "lbRaport");
    lbRaport->SetImages(ProstokatyStatusu());
    lbRaport->SetColor(clWhite);
    lbRaport->SetSelectionInvisible(true);
    u->addWidget(lbRaport);
    return s;
}

// Lays the options out on a grid in which w is the next free row. The helper lambdas register each
// control under its name in CheckBoxes or Edits, and the constructor and opcjaZmieniona find the
// controls there again by those names.
QWidget* TeMain::zbudujOpcje() {
    auto* s = Nazwany(new QWidget, "tsOpcje");
    auto* g = new QGridLayout(s);
    g->setContentsMargins(8, 8, 8, 8);
    g->setVerticalSpacing(2);
    // The name given here is the key in CheckBoxes, so two boxes with one name would leave the
    // first out of the map, without its signal connected at the end of this method.
    auto flaga = [&](const char* nazwa, const QString& tekst) {
        auto* c = Nazwany(new QCheckBox(tekst, s), nazwa);
        CheckBoxes[QString::fromLatin1(nazwa)] = c;
        return c;
    };
    QString grupa;  // the heading over the edits, for the field names of their refusals
    // Uses the heading set by the last naglowek call, so a heading has to be placed before its
    // edits. For the daily cost limit the field name becomes "Limity kosztów – limit dzienny",
    // which tells it apart from the time limits.
    auto edycja = [&](const char* nazwa, const QString& format, TZakresEdycji zakres, const QString& pole) {
        auto* e = Nazwany(new TCurrencyEdit(s), nazwa);
        e->SetFieldName(grupa + QStringLiteral(" – ") + pole);
        // Minutes and hours in their number forms ("1 godzina", "2 godziny", "7 godzin").
        if (format == FormatMinut) {
            e->SetDisplayFormat(QStringLiteral("0"));
            e->SetUnitForms(QStringLiteral("minuta"), QStringLiteral("minuty"), QStringLiteral("minut"));
        } else if (format == FormatGodzin) {
            e->SetDisplayFormat(QStringLiteral("0"));
            e->SetUnitForms(QStringLiteral("godzina"), QStringLiteral("godziny"), QStringLiteral("godzin"));
        } else {
            e->SetDisplayFormat(format);
        }
        // Money limits take two decimals; minutes and hours are whole numbers.
        e->SetDecimalPlaces(format == FormatLimituKwoty ? 2 : 0);
        e->SetRange(zakres.min, zakres.max);
        e->setFixedWidth(90);
        Edits[QString::fromLatin1(nazwa)] = e;
        return e;
    };
    int w = 0;
    // Takes a row of its own across both columns and sets grupa for the edits that follow it.
    auto naglowek = [&](const QString& tekst) {
        grupa = tekst;
        auto* l = new QLabel(QStringLiteral("<b>") + tekst + QStringLiteral("</b>"), s);
        g->addWidget(l, w++, 0, 1, 2);
    };
    naglowek(QStringLiteral("Program"));
    g->addWidget(flaga("cbIkonkawTrayu", QStringLiteral("pokaż ikonkę koło zegara")), w++, 0, 1, 2);
    // The row advances only with the last control placed in it. Here the heading took row 0 and
    // the tray box row 1, so this box and the next one share row 2, in columns 0 and 1, and w then
    // becomes 3.
    g->addWidget(flaga("cbAutostart", QStringLiteral("uruchom na starcie systemu")), w, 0);
    g->addWidget(flaga("cbJakoIkonke", QStringLiteral("...jako ikonkę")), w++, 1);
    g->addWidget(flaga("cbPotwierdzajLaczenie", QStringLiteral("każ potwierdzać łączenie")), w++, 0, 1, 2);
    g->addWidget(flaga("cbPotwierdzajRozlaczanie", QStringLiteral("każ potwierdzać rozłączanie")), w++, 0, 1, 2);
    naglowek(QStringLiteral("Limity kosztów"));
    // In the limit rows the box stands in column 0 with w unchanged, and the edit beside it in
    // column 1 moves w on. Forgetting that step would put the next limit on top of this one.
    g->addWidget(flaga("cbLImitDzienny", QStringLiteral("limit dzienny:")), w, 0);
    g->addWidget(edycja("ceLImitDzienny", FormatLimituKwoty, ZakresLimituDziennego, QStringLiteral("limit dzienny")),
                 w++, 1);
    g->addWidget(flaga("cbLimitTygodniowy", QStringLiteral("7-dniowy:")), w, 0);
    g->addWidget(edycja("ceLimitTygodniowy", FormatLimituKwoty, ZakresLimituTygodniowego, QStringLiteral("7-dniowy")),
                 w++, 1);
    g->addWidget(flaga("cbLimitMiesieczny", QStringLiteral("miesięczny:")), w, 0);
    g->addWidget(edycja("ceLimitMiesieczny", FormatLimituKwoty, ZakresLimituMiesiecznego, QStringLiteral("miesięczny")),
                 w++, 1);
    g->addWidget(flaga("cbNieLaczGdyPrzekroczonoLimit", QStringLiteral("gdy przekroczę limit, odmawiaj łączenia")), w++, 0,
                 1, 2);
    g->addWidget(
        flaga("cbPrzerywajGdyPrzekroczeLimit", QStringLiteral("...i zaproponuj przerwanie bieżącego połączenia")), w++, 0,
        1, 2);
    naglowek(QStringLiteral("Limity czasu"));
    g->addWidget(flaga("cbLimitCzasuDzienny", QStringLiteral("dziennie:")), w, 0);
    g->addWidget(edycja("ceLimitCzasuDzienny", FormatMinut, ZakresCzasuDziennego, QStringLiteral("dziennie")), w++, 1);
    g->addWidget(flaga("cbLimitCzasuTygodniowy", QStringLiteral("tygodniowo:")), w, 0);
    g->addWidget(edycja("ceLimitCzasuTygodniowy", FormatGodzin, ZakresCzasuTygodniowego, QStringLiteral("tygodniowo")),
                 w++, 1);
    g->addWidget(flaga("cbLimitCzasuMiesieczny", QStringLiteral("miesięcznie:")), w, 0);
    g->addWidget(edycja("ceLimitCzasuMiesieczny", FormatGodzin, ZakresCzasuMiesiecznego, QStringLiteral("miesięcznie")),
                 w++, 1);
    naglowek(QStringLiteral("Podsumowania"));
    g->addWidget(flaga("cbRaportNaStarcie", QStringLiteral("pokaż krótki raport na starcie ")), w++, 0, 1, 2);
    g->addWidget(flaga("cbRaportPrzyZamykaniu", QStringLiteral("przy zamykaniu programu")), w++, 0, 1, 2);
    g->addWidget(flaga("cbRaportPoZakonczeniuPol", QStringLiteral("po zakończeniu połączenia")), w++, 0, 1, 2);
    // By now w is the first unused row. This empty row and the empty column 2 take up the spare
    // space, so the controls stay packed at the top left.
    g->setRowStretch(w, 1);
    g->setColumnStretch(2, 1);

    for (auto& [n, c] : CheckBoxes) {
        // The handler outlives the loop, so it captures its own copy of the key.
        const QString nazwa = n;
        // The options are stored first, because the two extra methods below act on a setting that
        // has just changed and should find its new value in Opcje.
        connect(c, &QCheckBox::toggled, this, Guarded([this, nazwa] {
                    opcjaZmieniona();
                    if (nazwa == QStringLiteral("cbIkonkawTrayu")) m_c->cbIkonkawTrayuClick();
                    else if (nazwa == QStringLiteral("cbAutostart")) m_c->cbAutostartClick();
                }));
    }
    // A typed value counts once the edit takes it, when the typing ends.
    for (auto& [n, e] : Edits) connect(e, &TCurrencyEdit::ValueTaken, this, Guarded([this] { opcjaZmieniona(); }));
    return s;
}

// Copies every box and every limit into Opcje, whichever one changed, so the controls have to hold
// the stored values before this can run. The two colours are not included; the handler in
// zbudujTransfer stores them. It changes the options in memory and saves nothing itself.
void TeMain::opcjaZmieniona() {
    TOpcjeKosztomierza& o = m_c->Opcje;
    auto c = [this](const char* n) { return CheckBoxes.at(QString::fromLatin1(n))->isChecked(); };
    // TakenValue is the last value the edit accepted, so ticking a box while a limit is half typed
    // does not store the unfinished number.
    auto v = [this](const char* n) { return Edits.at(QString::fromLatin1(n))->TakenValue(); };
    o.cbIkonkawTrayu = c("cbIkonkawTrayu");
    o.cbAutostart = c("cbAutostart");
    o.cbJakoIkonke = c("cbJakoIkonke");
    o.cbPotwierdzajLaczenie = c("cbPotwierdzajLaczenie");
    o.cbLImitDzienny = c("cbLImitDzienny");
    o.cbLimitTygodniowy = c("cbLimitTygodniowy");
    o.cbLimitMiesieczny = c("cbLimitMiesieczny");
    o.cbNieLaczGdyPrzekroczonoLimit = c("cbNieLaczGdyPrzekroczonoLimit");
    o.cbPrzerywajGdyPrzekroczeLimit = c("cbPrzerywajGdyPrzekroczeLimit");
    o.cbRaportNaStarcie = c("cbRaportNaStarcie");
    o.cbRaportPrzyZamykaniu = c("cbRaportPrzyZamykaniu");
    o.cbRaportPoZakonczeniuPol = c("cbRaportPoZakonczeniuPol");
    o.cbLimitCzasuDzienny = c("cbLimitCzasuDzienny");
    o.cbLimitCzasuTygodniowy = c("cbLimitCzasuTygodniowy");
    o.cbLimitCzasuMiesieczny = c("cbLimitCzasuMiesieczny");
    o.cbPotwierdzajRozlaczanie = c("cbPotwierdzajRozlaczanie");
    o.ceLImitDzienny = v("ceLImitDzienny");
    o.ceLimitTygodniowy = v("ceLimitTygodniowy");
    o.ceLimitMiesieczny = v("ceLimitMiesieczny");
    o.ceLimitCzasuDzienny = v("ceLimitCzasuDzienny");
    o.ceLimitCzasuTygodniowy = v("ceLimitCzasuTygodniowy");
    o.ceLimitCzasuMiesieczny = v("ceLimitCzasuMiesieczny");
}

// Builds the menu bar first and the pop-up menu second, since most pop-up entries are copies that
// look up their original in Akcje.
void TeMain::zbudujMenu() {
    // Creates a menu command that calls the controller method h and files it in Akcje under the
    // given name. That name is the link to the pop-up copies and to the table in
    // ustawDostepnoscPolecen, so it has to match in all three places.
    auto akcja = [this](QMenu* menu, const QString& tekst, const char* nazwa, void (TeMainController::*h)(),
                        const QKeySequence& skrot = {}) {
        QAction* a = menu->addAction(tekst);
        a->setObjectName(QString::fromLatin1(nazwa));
        if (!skrot.isEmpty()) a->setShortcut(skrot);
        connect(a, &QAction::triggered, this, Guarded([this, h] { ((*m_c).*h)(); }));
        Akcje[QString::fromLatin1(nazwa)] = a;
        return a;
    };
    using C = TeMainController;
    QMenu* plik = menuBar()->addMenu(QStringLiteral("&Plik"));
    akcja(plik, QStringLiteral("Pokaż okno programu"), "Pokaoknoprogramu1Click", &C::Pokaoknoprogramu1Click);
    akcja(plik, QStringLiteral("Schowaj do ikonki koło zegara"), "Schowajdoikonkikoozegara1Click",
          &C::Schowajdoikonkikoozegara1Click);
    akcja(plik, QStringLiteral("Zachowaj wszystko..."), "Zachowajwszystko1Click", &C::Zachowajwszystko1Click,
          QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* wyjscie = plik->addAction(QStringLiteral("Wyjście"));
    wyjscie->setObjectName(QStringLiteral("Wyjcie1Click"));
    // Leaves through close() and not through a controller method, so the menu, the tray's
    // "Zamknij" and the window's own close button share closeEvent. Qt sends the close event to a
    // hidden window too, so this works while only the tray icon is showing.
    connect(wyjscie, &QAction::triggered, this, [this] { close(); });
    Akcje[QStringLiteral("Wyjcie1Click")] = wyjscie;

    QMenu* ustawienia = menuBar()->addMenu(QStringLiteral("&Ustawienia"));
    akcja(ustawienia, QStringLiteral("Ustaw taryfę dla bieżącego połączenia..."), "Ustawtaryfdlabiecegopoaczenia1Click",
          &C::Ustawtaryfdlabiecegopoaczenia1Click);
    akcja(ustawienia, QStringLiteral("Systemowe ustawienia połączenia..."), "Systemoweustawieniapoczenia1Click",
          &C::Systemoweustawieniapoczenia1Click);
    akcja(ustawienia, QStringLiteral("Pokaż folder Dial-Up..."), "PokafolderDialUp1Click", &C::PokafolderDialUp1Click);
    akcja(ustawienia, QStringLiteral("&Ustawienia taryf..."), "Ustawieniataryf1Click", &C::Ustawieniataryf1Click,
          QKeySequence(Qt::CTRL | Qt::Key_T));
    akcja(ustawienia, QStringLiteral("Ustawienia drukowania..."), "Ustawieniadrukowania1Click",
          &C::Ustawieniadrukowania1Click);
    akcja(ustawienia, QStringLiteral("Ustawienia kopii zapasowych..."), "Ustawieniakopiizapasowych1Click",
          &C::Ustawieniakopiizapasowych1Click);

    QMenu* raporty = menuBar()->addMenu(QStringLiteral("&Raporty"));
    akcja(raporty, QStringLiteral("&Rachunek za telefon..."), "Rozliczenierachunku1Click", &C::Rozliczenierachunku1Click,
          QKeySequence(Qt::CTRL | Qt::Key_A));
    akcja(raporty, QStringLiteral("Raporty &Kosztomierza..."), "RaportyKosztomierza1Click", &C::RaportyKosztomierza1Click,
          QKeySequence(Qt::CTRL | Qt::Key_R));
    akcja(raporty, QStringLiteral("Resetuj statystyki"), "Resetujstatystyki1Click", &C::Resetujstatystyki1Click);

    QMenu* poczta = menuBar()->addMenu(QStringLiteral("Poczta.qm&v"));
    poczta->setObjectName(QStringLiteral("Poczta1"));
    akcja(poczta, QStringLiteral("Informacje o usłudze..."), "Informacjeousudze1Click", &C::Informacjeousudze1Click);
    akcja(poczta, QStringLiteral("Załóż konto..."), "Zakonto1Click", &C::Zakonto1Click);
    akcja(poczta, QStringLiteral("Sprawdź pocztę przez WWW..."), "Sprawdpoczt1Click", &C::Sprawdpoczt1Click);
    akcja(poczta, QStringLiteral("Zmień ustawienia konta..."), "Zmieustawieniakonta1Click", &C::Zmieustawieniakonta1Click);

    QMenu* pomoc = menuBar()->addMenu(QStringLiteral("Pomo&c"));
    akcja(pomoc, QStringLiteral("Automatyczna aktualizacja..."), "Automatycznaaktualizacja1Click",
          &C::Automatycznaaktualizacja1Click);
    akcja(pomoc, QStringLiteral("Dział pomocy technicznej - informacje..."), "Dziapomocytechnicznejinformacje1Click",
          &C::Dziapomocytechnicznejinformacje1Click);
    akcja(pomoc, QStringLiteral("Kontakt techniczny..."), "Kontakttechniczny1Click", &C::Kontakttechniczny1Click);
    akcja(pomoc, QStringLiteral("Strony WWW studia QMV..."), "StronyWWW1Click", &C::StronyWWW1Click);
    akcja(pomoc, QStringLiteral("&O programie..."), "Oprogramie1Click", &C::Oprogramie1Click,
          QKeySequence(Qt::CTRL | Qt::Key_F1));

    // The pop-up menu of the tray icon and of the "menu" label.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Stays empty until Odswiez fills it with the controller's list of connections.
    Poczz1 = PopupMenu1->addMenu(QStringLiteral("Połącz z"));
    Poczz1->setObjectName(QStringLiteral("Poczz1"));
    // The copy triggers the original action instead of calling the controller, so both do the same
    // thing. The original has to be in Akcje already, or at() throws. The "Popup" suffix on the
    // name lets ustawDostepnoscPolecen find the original again.
    auto pAkcja = [this](QMenu* menu, const QString& tekst, const char* wzor) {
        QAction* a = menu->addAction(tekst);
        QAction* w = Akcje.at(QString::fromLatin1(wzor));
        a->setObjectName(QString::fromLatin1(wzor) + QStringLiteral("Popup"));
        connect(a, &QAction::triggered, w, &QAction::trigger);
        return a;
    };
    // These two commands have no original in the menu bar, so they call the controller directly.
    // Without the "Popup" suffix they are passed over by ustawDostepnoscPolecen and stay enabled.
    QAction* system = PopupMenu1->addAction(QStringLiteral("System..."));
    connect(system, &QAction::triggered, this, Guarded([this] { m_c->bLaczSystemowoClick(); }));
    QAction* rozlacz = PopupMenu1->addAction(QStringLiteral("Rozłącz wszystko"));
    connect(rozlacz, &QAction::triggered, this, Guarded([this] { m_c->bRozlaczClick(); }));
    PopupMenu1->addSeparator();
    QMenu* pPomoc = PopupMenu1->addMenu(QStringLiteral("Pomo&c"));
    pAkcja(pPomoc, QStringLiteral("Strony WWW studia QMV..."), "StronyWWW1Click");
    pAkcja(pPomoc, QStringLiteral("&Automatyczna aktualizacja..."), "Automatycznaaktualizacja1Click");
    pAkcja(pPomoc, QStringLiteral("&Kontakt techniczny..."), "Kontakttechniczny1Click");
    pAkcja(pPomoc, QStringLiteral("&O programie..."), "Oprogramie1Click");
    PopupMenu1->addSeparator();
    pAkcja(PopupMenu1, QStringLiteral("Schowaj do ikonki koło zegara"), "Schowajdoikonkikoozegara1Click");
    pAkcja(PopupMenu1, QStringLiteral("Pokaż okno programu"), "Pokaoknoprogramu1Click");
    pAkcja(PopupMenu1, QStringLiteral("Zamknij"), "Wyjcie1Click");
    qmvClickableLabel1->SetDropDownMenu(PopupMenu1);

    // The menu bar's own menus are its children, while PopupMenu1 is a child of the window and
    // needs its own connection below.
    for (QMenu* m : menuBar()->findChildren<QMenu*>())
        connect(m, &QMenu::aboutToShow, this, [this] { ustawDostepnoscPolecen(); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { ustawDostepnoscPolecen(); });
    // Set once at the start as well, because a shortcut such as Ctrl+T obeys the enabled state
    // even when no menu has been opened yet.
    ustawDostepnoscPolecen();
}

// Enables a command when the function it needs in Okna is set. Commands missing from the table are
// left as they are.
void TeMain::ustawDostepnoscPolecen() {
    const TOknaKosztomierza& o = m_c->Okna;
    const std::pair<const char*, bool> stan[] = {
        {"Ustawtaryfdlabiecegopoaczenia1Click", bool(o.PokazParametryLacza)},
        {"Systemoweustawieniapoczenia1Click", bool(o.PokazParametryLacza)},
        {"Ustawieniataryf1Click", bool(o.PokazTaryfy)},
        {"Ustawieniadrukowania1Click", bool(o.UstawieniaDrukowania)},
        {"Ustawieniakopiizapasowych1Click", bool(o.OpcjeKopiiZapasowych)},
        {"Rozliczenierachunku1Click", bool(o.PokazRachunek)},
        {"RaportyKosztomierza1Click", bool(o.PokazRaporty)},
        {"Automatycznaaktualizacja1Click", bool(o.AutomatycznaAktualizacja)},
        {"Kontakttechniczny1Click", bool(o.PokazKontaktTechniczny)},
        {"Oprogramie1Click", bool(o.ShowAboutBox)},
    };
    // The originals come first, since the loop below copies their state to the pop-up entries.
    for (const auto& [n, wlaczona] : stan) Akcje.at(QString::fromLatin1(n))->setEnabled(wlaczona);
    // The search goes through submenus too, so the entries under the pop-up's help menu are
    // covered.
    for (QAction* a : PopupMenu1->findChildren<QAction*>()) {
        const QString n = a->objectName();
        if (n.endsWith(QStringLiteral("Popup"))) {
            // Drops the five letters of "Popup": "Oprogramie1ClickPopup" becomes
            // "Oprogramie1Click", the key in Akcje. A name with no match leaves its entry
            // unchanged.
            const auto it = Akcje.find(n.chopped(5));
            if (it != Akcje.end()) a->setEnabled(it->second->isEnabled());
        }
    }
}

// ---- the controller's side

void TeMain::Odswiez() {
    // Safe to call often, since texts, lists and the icon are written only when they differ.
    // Labels are compared with their own text; the lists and the connection menu are compared with
    // the copies last shown, so whoever changes one of those widgets elsewhere has to update its
    // copy too.
    const TeMainController& c = *m_c;
    if (lbWybranaData->Text() != c.lbWybranaData) lbWybranaData->SetText(c.lbWybranaData);
    if (lbCzas->Text() != c.lbCzas) lbCzas->SetText(c.lbCzas);
    if (lbInfo->Text() != c.lbInfo) lbInfo->SetText(c.lbInfo);
    lbInfo->setEnabled(c.lbInfoEnabled);
    if (lbTaryfa->Text() != c.lbTaryfa) lbTaryfa->SetText(c.lbTaryfa);
    if (lbTDI->Text() != c.lbTDI) lbTDI->SetText(c.lbTDI);
    lbTDI->setVisible(c.lbTDIVisible);
    if (lbTransfer->Text() != c.lbTransfer) lbTransfer->SetText(c.lbTransfer);
    ggZostalo->setVisible(c.ggZostaloVisible);
    // A hidden bar keeps its old value and hint; both are written again on the refresh that shows
    // it.
    if (c.ggZostaloVisible) {
        ggZostalo->setValue(c.ggZostaloProgress);
        ggZostalo->setToolTip(c.ggZostaloHint);
    }

    QStringList nazwy;
    for (const auto& p : c.cbRas) nazwy << p.nazwa;
    {
        // Clearing and refilling the combo moves its current index, which would call
        // WybierzPolaczenie and change the controller's choice in the middle of the refresh. The
        // inner braces end the blocking as soon as the index is right again.
        QSignalBlocker b(cbRas);
        if (nazwy != m_cbRas) {
            cbRas->Clear();
            for (const QString& n : nazwy) cbRas->AddItem(n);
            m_cbRas = nazwy;
        }
        // Checked even when the names are unchanged, as the controller may choose another
        // connection from the same list. After a refill it also puts back the choice that Clear
        // lost.
        if (cbRas->currentIndex() != c.cbRasIndex) cbRas->setCurrentIndex(c.cbRasIndex);
    }
    if (c.Poczz1 != m_poczz1) {
        Poczz1->clear();
        for (int i = 0; i < c.Poczz1.size(); ++i) {
            QAction* a = Poczz1->addAction(c.Poczz1[i]);
            // The entry keeps its position and not its name, so PolaczZMenu(i) relies on the menu
            // matching the controller's list; rebuilding whenever the names differ keeps the two
            // in step.
            connect(a, &QAction::triggered, this, Guarded([this, i] { m_c->PolaczZMenu(i); }));
        }
        m_poczz1 = c.Poczz1;
    }
    if (c.lb != m_lb) {
        // With updates off, the list repaints once after the refill instead of showing the empty
        // and half-filled stages.
        lb->setUpdatesEnabled(false);
        lb->Clear();
        for (const QString& l : c.lb) lb->AddItem(l);
        lb->setUpdatesEnabled(true);
        m_lb = c.lb;
    }
    std::vector<QString> raport;
    // Only the html of a report line is shown, so a change in its other data does not cause a
    // refill.
    for (const auto& l : c.lbRaport) raport.push_back(l.html);
    if (raport != m_lbRaport) {
        lbRaport->setUpdatesEnabled(false);
        lbRaport->Clear();
        for (const QString& l : raport) lbRaport->AddItem(l);
        lbRaport->setUpdatesEnabled(true);
        m_lbRaport = raport;
    }

    if (int(c.trayIcon) != m_trayIcon) {
        tray->setIcon(IkonaTraya(c.trayIcon));
        m_trayIcon = int(c.trayIcon);
    }
    // An empty hint falls back to the program's name, so the icon does not lose its tooltip.
    const QString hint = c.trayHint.isEmpty() ? QStringLiteral("Kosztomierz Plus") : c.trayHint;
    if (tray->toolTip() != hint) tray->setToolTip(hint);
    // Without a system tray the icon is left alone. The difference then remains, so a later
    // refresh tries again and the icon appears once a tray is there.
    if (tray->isVisible() != c.trayVisible && TrayDostepny()) tray->setVisible(c.trayVisible);
}

void TeMain::PokazOkno() {
    // Clears just the minimised bit, so a window that was maximised before comes back maximised.
    // show() alone would leave it minimised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TeMain::UkryjOkno() { hide(); }

// Adds the bit to the present state, which keeps a maximised window's state for PokazOkno to
// return to.
void TeMain::MinimalizujOkno() { setWindowState(windowState() | Qt::WindowMinimized); }

bool TeMain::TrayDostepny() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

// Before the tabs exist this answers 0, the number of the Start page.
int TeMain::AktywnaStrona() const { return pc ? pc->currentIndex() : 0; }

// Once the first show is over, a change of page made here also reaches the controller's pcChange
// through the tab signal.
void TeMain::UstawAktywnaStrone(int strona) {
    if (pc) pc->setCurrentIndex(strona);
}

void TeMain::TekstPowitalny(const QString& tekst) {
    // SplashText may be empty; the text is then dropped.
    if (SplashText) SplashText(tekst);
}

void TeMain::OtworzFolder(const QString& folder) {
    // fromLocalFile turns the path into a file URL, so blanks and special characters in a folder
    // name are handled. A refusal by the desktop is reported with the folder's name.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        RaiseWarning(QStringLiteral("Nie udało się otworzyć folderu %1: pulpit nie ma programu, który go pokaże.").arg(folder));
}

// ---- events

void TeMain::showEvent(QShowEvent* e) {
    // Runs at every show, including each return from the tray, while the branch below is meant for
    // the first one.
    QMainWindow::showEvent(e);
    if (m_c->FirstShowPending()) {
        try {
            m_c->FormShow();
        } catch (...) {
            // An exception must not leave a Qt event handler, so it is reported here and the
            // window still appears.
            HandleException(std::current_exception());
        }
        // Connected after FormShow, so page changes made during the start do not call pcChange. It
        // stands inside the branch because a second connection would call pcChange twice per
        // change; this relies on FirstShowPending turning false after the first show.
        connect(pc, &QTabWidget::currentChanged, this, Guarded([this](int i) { m_c->pcChange(i); }));
    }
}

// The event is accepted in every case, so closing cannot be called off here: a failure in
// FormCloseQuery is reported and the shutdown goes on. When zakoncz has already run, only the
// accept and the quit remain.
void TeMain::closeEvent(QCloseEvent* e) {
    if (!m_zamkniete) {
        // A value still being typed is taken, or told and left as it was, before anything goes.
        TakeTypedValuesAtClose(this);
        try {
            // Comes before zakoncz, while the controller has not yet been through FormDestroy.
            m_c->FormCloseQuery();
        } catch (...) {
            HandleException(std::current_exception());
        }
        zakoncz();
    }
    e->accept();
    // The window may be hidden in the tray: the program ends with it.
    QCoreApplication::quit();
}

// The last save, reached from closeEvent or from aboutToQuit, whichever comes first. The quit() in
// closeEvent leads back here through aboutToQuit, and the flag makes that second call return at
// once.
void TeMain::zakoncz() {
    if (m_zamkniete) return;
    // Set before the work and not after it, so a call that arrives while a message is open during
    // the saves does not start them again.
    m_zamkniete = true;
    // Repeated from closeEvent because a session that ends without closing the window comes
    // straight here.
    TakeTypedValuesAtClose(this);
    // normalGeometry is the rectangle the window has when not maximised; the constructor reads it
    // back together with the maximised flag.
    ZapiszPolozenieOkna(normalGeometry(), isMaximized());
    // A file the last saves cannot write is told once, with its copy, as the program ends.
    BeginSavesAtClose();
    try {
        // A failure is caught so that the tray icon below is still removed.
        m_c->FormDestroy();
    } catch (...) {
        HandleException(std::current_exception());
    }
    tray->hide();
}

// Sends a double click on one of the three labels to the controller and returns true, so the label
// itself does not get that event. Other events, and other watched objects, go on to the base
// class.
bool TeMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == lbTaryfa || watched == lbTDI || watched == lbTransfer)) {
        try {
            m_c->lbTaryfaDblClick();
        } catch (...) {
            HandleException(std::current_exception());
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace kosztomierz
