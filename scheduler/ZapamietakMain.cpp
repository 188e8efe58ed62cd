#include "scheduler/ZapamietakMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "base/DsystemDates.h"
#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvCursors.h"
#include "base/QmvWarning.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvPanel.h"
#include "controls/Splash.h"
#include "scheduler/DsystemPlanner.h"
#include "scheduler/edycjanotatki.h"

namespace zapamietak {

const QString TekstNaglowka =
    QStringLiteral("<b>Zobacz przypomnienia na dziś.</b><br>Sprawdź, co jeszcze mamy ciekawego.");
const QString TekstUstawiamPlany = QStringLiteral("Ustawiam plany na dziś");
const QString TekstWybierzWpis = QStringLiteral("Wybierz i zaznacz jakiś wpis!");
const QString TekstWybierzWpisTerminarza = QStringLiteral("Wybierz i zaznacz jakiś wpis Terminarza!");
const QString TekstCzyUsunac = QStringLiteral("Czy usunąć ten wpis?");

namespace {

const QString kFiltrMuzyki = QStringLiteral(
    "Pliki WAV muzyka CD (*.wav);;Pliki MP3 muzyka internetowa (*.mp3);;Pliki MOD syntezator (*.mod);;"
    "Pliki RMI syntezator MIDI (*.rmi);;cała muzyka (*.wav *.mp3 *.mod *.rmi)");

QPixmap obrazek(const std::function<void(QPainter&)>& rysuj) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    rysuj(g);
    return p;
}

// The folder the sound file dialog starts in.
QString folderMuzyki(const QString& biezacy) {
    if (!biezacy.isEmpty() && QFileInfo(biezacy).absoluteDir().exists()) return QFileInfo(biezacy).absolutePath();
    for (const QString& d : {QStringLiteral("/usr/share/sounds"), QDir::homePath()})
        if (QDir(d).exists()) return d;
    return QString();
}

}  // namespace

QList<QPixmap> ObrazkiTerminarza() {
    QList<QPixmap> l;
    l << obrazek([](QPainter&) {}) << obrazek([](QPainter&) {});
    // 2: urgent, a red exclamation mark in a circle.
    l << obrazek([](QPainter& g) {
        g.setBrush(QColor(220, 30, 30));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRectF(1, 1, 14, 14));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(7, 3.5, 2, 6.5));
        g.drawEllipse(QRectF(7, 11, 2, 2));
    });
    // 3: repeating, two arrows in a circle.
    l << obrazek([](QPainter& g) {
        g.setPen(QPen(QColor(30, 110, 40), 2));
        g.setBrush(Qt::NoBrush);
        g.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
        g.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(30, 110, 40));
        g.drawPolygon(QPolygonF({QPointF(12, 1.5), QPointF(15.5, 6), QPointF(10, 6.5)}));
        g.drawPolygon(QPolygonF({QPointF(4, 14.5), QPointF(0.5, 10), QPointF(6, 9.5)}));
    });
    // 4: reminded, a bell.
    l << obrazek([](QPainter& g) {
        QPainterPath bell;
        bell.moveTo(3, 12);
        bell.cubicTo(5, 10, 4, 3, 8, 3);
        bell.cubicTo(12, 3, 11, 10, 13, 12);
        bell.closeSubpath();
        g.setPen(QPen(QColor(120, 80, 0), 1));
        g.setBrush(QColor(250, 200, 40));
        g.drawPath(bell);
        g.drawEllipse(QRectF(6.5, 12, 3, 3));
    });
    return l;
}

QIcon IkonaZapamietaka() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 1));
    g.setBrush(QColor(255, 252, 220));
    g.drawRoundedRect(QRectF(4.5, 3.5, 23, 26), 2, 2);
    g.setBrush(QColor(104, 141, 99));
    g.drawRect(QRectF(4.5, 3.5, 23, 6));
    g.setPen(QPen(QColor(150, 150, 150), 1));
    for (int y = 14; y <= 26; y += 4) g.drawLine(QPointF(8, y), QPointF(24, y));
    g.setPen(QPen(QColor(200, 30, 30), 2));
    g.drawLine(QPointF(9, 18), QPointF(12, 22));
    g.drawLine(QPointF(12, 22), QPointF(19, 13));
    return QIcon(p);
}

std::function<QString(QWidget*, const QString&)> TeMain::WybierzPlikMuzyki = [](QWidget* parent,
                                                                                 const QString& biezacy) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Znajdź plik muzyki"), folderMuzyki(biezacy),
                                        kFiltrMuzyki);
};

template <class F>
void TeMain::komenda(F f) {
    struct Koniec {
        TeMain* self;
        ~Koniec() {
            --self->m_komendy;
            self->sprobujPrzeladowac();
        }
    };
    ++m_komendy;
    Koniec koniec{this};
    f();
}

TeMain::TeMain(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Zapamietak"));
    setWindowIcon(IkonaZapamietaka());
    setAcceptDrops(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(clBtnFace));
    setPalette(pal);
    setAutoFillBackground(true);
    // The window hides to the tray: only "Zamknij" ends the program.
    if (QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);

    buildHeader();
    lbDzis = new TqmvHtmlLabel(this);
    lbDzis->SetBorderWidth(2);
    lbDzis->SetAutoSizeHeight(true);
    pcStrony = new QTabWidget(this);
    pcStrony->addTab(buildPlanPage(), QStringLiteral("Terminarz"));
    pcStrony->addTab(buildOptionsPage(), QStringLiteral("Opcje"));
    buildMenu();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    auto* naglowek = new QHBoxLayout;
    naglowek->addWidget(imgNaglowek);
    naglowek->addWidget(lbNaglowek, 1);
    naglowek->addWidget(lbCzas);
    naglowek->addWidget(lbOpcje);
    lay->addLayout(naglowek);
    lay->addWidget(lbDzis);
    lay->addWidget(pcStrony, 1);

    tray = new QSystemTrayIcon(IkonaZapamietaka(), this);
    tray->setToolTip(QStringLiteral("QMV: Zapamietak"));
    tray->setContextMenu(pmMenu);
    connect(tray, &QSystemTrayIcon::activated, this, Guarded([this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::DoubleClick) trayDblClick();
            }));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    TimerZapamietak = new QTimer(this);
    TimerZapamietak->setInterval(20000);
    connect(TimerZapamietak, &QTimer::timeout, this, Guarded([this] { TimerZapamietakTimer(); }));

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, Guarded([this](Qt::ApplicationState s) {
                    if (s == Qt::ApplicationActive) AplikacjaAktywna();
                }));

    loadOptions();
    setFixedSize(sizeHint().expandedTo(QSize(600, 560)));
    // The stored place, when it is on a screen; else centred.
    const QPoint miejsce(m_opcje.Left, m_opcje.Top);
    QScreen* ekran = m_opcje.Left >= 0 ? QGuiApplication::screenAt(miejsce) : nullptr;
    if (ekran) {
        move(miejsce);
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        move(s->availableGeometry().center() - rect().center());
    }

    Timer1Timer();
    Timer1->start();
    TimerZapamietak->start();
}

TeMain::~TeMain() = default;

void TeMain::buildHeader() {
    imgNaglowek = new QLabel(this);
    imgNaglowek->setPixmap(IkonaZapamietaka().pixmap(32, 32));
    lbNaglowek = new TqmvHtmlLabel(TekstNaglowka, this);
    lbNaglowek->SetAutoSizeHeight(true);
    lbCzas = new QLabel(this);
    QFont f = lbCzas->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    lbCzas->setFont(f);
    lbOpcje = new TqmvClickableLabel(QStringLiteral("&Opcje"), this);
    lbOpcje->SetBorder(true);
    lbOpcje->SetInnerBorder(3);
    lbOpcje->SetColor(clBtnFace);
    lbOpcje->SetAutoSize(true);
}

QWidget* TeMain::buildPlanPage() {
    auto* page = new QWidget;
    lbTerminarz = new TqmvHTMListbox(page);
    lbTerminarz->SetItemHeight(16);
    lbTerminarz->SetImages(ObrazkiTerminarza());
    lbTerminarz->SetColor(clWhite);
    connect(lbTerminarz, &QAbstractItemView::doubleClicked, this, Guarded([this] { lbTerminarzDblClick(); }));

    const auto radio = [page](const QString& t) { return new QRadioButton(t, page); };
    rbDzis = radio(QStringLiteral("dziś"));
    rbJutro = radio(QStringLiteral("i jutro"));
    rbTydzien = radio(QStringLiteral("w tygodniu"));
    rbMiesiac = radio(QStringLiteral("w miesiącu"));
    rbPojutrze = radio(QStringLiteral("pojutrze"));
    rbWczoraj = radio(QStringLiteral("do wczoraj"));
    cbTYlkoGdyCosSieDzieje = new QCheckBox(QStringLiteral("tylko dni, gdy coś się dzieje"), page);
    rbNieZrobione = radio(QStringLiteral("nie zrobione"));
    rbWazne = radio(QStringLiteral("ważne"));
    rbPilne = radio(QStringLiteral("pilne"));
    rbWszystkie = radio(QStringLiteral("wszystkie"));

    auto* okres = new QWidget(page);
    auto* lo = new QHBoxLayout(okres);
    lo->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* r : {rbDzis, rbJutro, rbTydzien, rbMiesiac, rbPojutrze, rbWczoraj}) {
        lo->addWidget(r);
        connect(r, &QRadioButton::clicked, this, Guarded([this] { radioClicked(); }));
    }
    lo->addSpacing(8);
    lo->addWidget(cbTYlkoGdyCosSieDzieje);
    lo->addStretch();
    connect(cbTYlkoGdyCosSieDzieje, &QCheckBox::clicked, this, Guarded([this] { radioClicked(); }));
    auto* rodzaje = new QWidget(page);
    auto* lr = new QHBoxLayout(rodzaje);
    lr->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* r : {rbNieZrobione, rbWazne, rbPilne, rbWszystkie}) {
        lr->addWidget(r);
        connect(r, &QRadioButton::clicked, this, Guarded([this] { radioClicked(); }));
    }
    lr->addStretch();

    bZmienWpis = new TqmvColorButton(QStringLiteral("Zmień..."), page);
    bNowyWpis = new TqmvColorButton(QStringLiteral("Nowy wpis... >"), page);
    bNowyWpis->SetDefault(true);
    bUsunWpis = new TqmvColorButton(QStringLiteral("Usuń"), page);
    connect(bZmienWpis, &TqmvColorButton::OnClick, this, Guarded([this] { bZmienWpisClick(); }));
    connect(bNowyWpis, &TqmvColorButton::OnClick, this, Guarded([this] { bNowyWpisClick(); }));
    connect(bUsunWpis, &TqmvColorButton::OnClick, this, Guarded([this] { bUsunWpisClick(); }));

    for (TqmvColorButton* b : {bZmienWpis, bNowyWpis, bUsunWpis}) {
        // Room for the caption in bold (the default button's).
        QFont f = b->font();
        f.setBold(true);
        b->setMinimumWidth(QFontMetrics(f).horizontalAdvance(b->Caption()) + 24);
        lr->addWidget(b);
    }

    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(lbTerminarz, 1);
    lay->addWidget(okres);
    lay->addWidget(rodzaje);
    return page;
}

QWidget* TeMain::buildOptionsPage() {
    auto* page = new QWidget;
    const auto box = [page](const QString& t) { return new QCheckBox(t, page); };
    cbAutoChowaj = box(QStringLiteral("zamiast kończyć program, chowaj go do ikonki"));
    cbAutostart = box(QStringLiteral("uruchom na starcie Windows"));
    cbJakoIkonke = box(QStringLiteral("...jako ikonkę"));
    cbIkonkawTrayu = box(QStringLiteral("pokaż ikonkę koło zegara"));
    cbImieniny = box(QStringLiteral("pokaż imiona solenizantów"));
    cbOpisySwiat = box(QStringLiteral("pokaż opisy świąt i innych szczególnych dni"));
    cbTerminyPodatkowe = box(QStringLiteral("pokaż terminy podatkowe"));
    cbPoPoludniuJuzJutro = box(QStringLiteral("po 20:00 planuj już na następny dzień"));
    cbMinioneWstecz = box(QStringLiteral("wpisy za dni minione pokazuj w odwrotnej kolejności"));
    cbPrzypominajKomunikatem = box(QStringLiteral("przypominaj komunikatem..."));
    cbPrzypominajWAV = box(QStringLiteral("przypominaj muzyką:"));
    cbPrzypomnienieGdyAutostartIkona = box(QStringLiteral(
        "przypomnij od razu, gdy automatycznie uruchomiony na starcie Windows jako ikonka koło zegara"));
    cbPrzypomnienieJuzNaStarcie = box(QStringLiteral(
        "pierwsze przypomnienie już na starcie programu (standardowo dopiero po 10 minutach)"));
    for (QCheckBox* c : {cbPrzypomnienieGdyAutostartIkona, cbPrzypomnienieJuzNaStarcie}) c->setToolTip(c->text());

    ePrzypominajWAV = new QLineEdit(page);
    ePrzypominajWAV->setReadOnly(true);
    ePrzypominajWAV->installEventFilter(this);
    ePrzypominajWAV->setAcceptDrops(true);
    auto* bWybierz = new QToolButton(page);
    bWybierz->setText(QStringLiteral("..."));
    connect(bWybierz, &QToolButton::clicked, this, Guarded([this] {
                const QString f = WybierzPlikMuzyki ? WybierzPlikMuzyki(this, ePrzypominajWAV->text()) : QString();
                if (!f.isEmpty()) {
                    ePrzypominajWAV->setText(f);
                    optionsChanged();
                }
            }));
    bZapisz = new TqmvColorButton(QStringLiteral("►"), page);
    bZapisz->setToolTip(QStringLiteral("zapisz wszystko"));
    bZapisz->setFixedWidth(36);
    connect(bZapisz, &TqmvColorButton::OnClick, this, Guarded([this] { bZapiszClick(); }));
    cePrzypomnijKiedy = new QSpinBox(page);
    cePrzypomnijKiedy->setRange(0, 24 * 60);
    cePrzypomnijKiedy->setSuffix(QStringLiteral(" min. wcześniej"));
    auto* uwaga = new TqmvHtmlLabel(
        QStringLiteral("Przypominanie działa tylko dla tych wpisów, dla których zaznaczyłeś opcję przypomnienia"),
        page);
    uwaga->SetAutoSizeHeight(true);

    auto* program = new QGroupBox(QStringLiteral("Program"), page);
    auto* lp = new QGridLayout(program);
    lp->addWidget(cbAutoChowaj, 0, 0, 1, 2);
    lp->addWidget(cbAutostart, 1, 0);
    lp->addWidget(cbJakoIkonke, 1, 1);
    lp->addWidget(cbIkonkawTrayu, 2, 0, 1, 2);
    auto* plan = new QGroupBox(QStringLiteral("Plan"), page);
    auto* lpl = new QVBoxLayout(plan);
    for (QCheckBox* c : {cbImieniny, cbOpisySwiat, cbTerminyPodatkowe, cbPoPoludniuJuzJutro, cbMinioneWstecz})
        lpl->addWidget(c);
    auto* przyp = new QGroupBox(QStringLiteral("Przypomnienia"), page);
    auto* lpr = new QGridLayout(przyp);
    lpr->addWidget(cbPrzypominajKomunikatem, 0, 0);
    lpr->addWidget(cePrzypomnijKiedy, 0, 1, 1, 3);
    lpr->addWidget(uwaga, 1, 0, 1, 4);
    lpr->addWidget(cbPrzypominajWAV, 2, 0);
    lpr->addWidget(ePrzypominajWAV, 2, 1);
    lpr->addWidget(bWybierz, 2, 2);
    lpr->addWidget(bZapisz, 2, 3);
    lpr->addWidget(cbPrzypomnienieGdyAutostartIkona, 3, 0, 1, 4);
    lpr->addWidget(cbPrzypomnienieJuzNaStarcie, 4, 0, 1, 4);
    lpr->setColumnStretch(1, 1);

    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(program);
    lay->addWidget(plan);
    lay->addWidget(przyp);
    lay->addStretch();

    for (QCheckBox* c : {cbAutoChowaj, cbIkonkawTrayu, cbImieniny, cbOpisySwiat, cbTerminyPodatkowe,
                         cbPoPoludniuJuzJutro, cbPrzypominajKomunikatem, cbPrzypominajWAV,
                         cbPrzypomnienieGdyAutostartIkona, cbPrzypomnienieJuzNaStarcie, cbMinioneWstecz})
        connect(c, &QCheckBox::clicked, this, Guarded([this] { optionsChanged(); }));
    for (QCheckBox* c : {cbAutostart, cbJakoIkonke})
        connect(c, &QCheckBox::clicked, this, Guarded([this] {
                    optionsChanged();
                    cbAutostartClick();
                }));
    connect(cePrzypomnijKiedy, &QSpinBox::valueChanged, this, Guarded([this] { optionsChanged(); }));
    return page;
}

void TeMain::buildMenu() {
    pmMenu = new QMenu(this);
    aDrukuj = pmMenu->addAction(QStringLiteral("Drukuj plan dnia..."));
    aMailem = pmMenu->addAction(QStringLiteral("Wyślij plan dnia mailem..."));
    pmMenu->addSeparator();
    aOpcjeDrukowania = pmMenu->addAction(QStringLiteral("Opcje &drukowania..."));
    aOpcjeKopii = pmMenu->addAction(QStringLiteral("Opcje &kopii zapasowych..."));
    pmMenu->addSeparator();
    aAktualizacja = pmMenu->addAction(QStringLiteral("&Automatyczna aktualizacja..."));
    aKontakt = pmMenu->addAction(QStringLiteral("&Kontakt techniczny..."));
    aOProgramie = pmMenu->addAction(QStringLiteral("&O programie..."));
    pmMenu->addSeparator();
    aSchowaj = pmMenu->addAction(QStringLiteral("Schowaj do ikonki koło zegara"));
    aSchowaj->setShortcut(QKeySequence(Qt::Key_Escape));
    aSchowaj->setShortcutContext(Qt::WindowShortcut);
    addAction(aSchowaj);
    aPokaz = pmMenu->addAction(QStringLiteral("Pokaż okno programu"));
    aZamknij = pmMenu->addAction(QStringLiteral("Zamknij"));
    // Printing, mail and the shared windows come with their own units.
    for (QAction* a : {aDrukuj, aMailem, aOpcjeDrukowania, aOpcjeKopii, aAktualizacja, aKontakt})
        a->setEnabled(false);
    connect(aOProgramie, &QAction::triggered, this, Guarded([] { ShowAboutBox(); }));
    connect(aSchowaj, &QAction::triggered, this, Guarded([this] { Schowajdoikonkikoozegara1Click(); }));
    connect(aPokaz, &QAction::triggered, this, Guarded([this] { Pokaoknoprogramu1Click(); }));
    connect(aZamknij, &QAction::triggered, this, Guarded([this] { Zamknij1Click(); }));
    lbOpcje->SetDropDownMenu(pmMenu);
}

// ---- options ----

void TeMain::loadOptions() {
    m_ladowanie = true;
    m_opcje = WczytajOpcjeZapamietaka();
    m_zapisane = m_opcje;
    cbAutoChowaj->setChecked(m_opcje.AutoChowaj);
    cbAutostart->setChecked(m_opcje.Autostart);
    cbIkonkawTrayu->setChecked(m_opcje.IkonkawTrayu);
    cbJakoIkonke->setChecked(m_opcje.JakoIkonke);
    cbImieniny->setChecked(m_opcje.Imieniny);
    cbOpisySwiat->setChecked(m_opcje.OpisySwiat);
    cbTerminyPodatkowe->setChecked(m_opcje.TerminyPodatkowe);
    cbPoPoludniuJuzJutro->setChecked(m_opcje.PoPoludniuJuzJutro);
    cbTYlkoGdyCosSieDzieje->setChecked(m_opcje.TylkoGdyCosSieDzieje);
    cbPrzypominajKomunikatem->setChecked(m_opcje.PrzypominajKomunikatem);
    ePrzypominajWAV->setText(m_opcje.PlikMuzyki);
    cePrzypomnijKiedy->setValue(std::max(0, m_opcje.PrzypomnijKiedy));
    cbPrzypominajWAV->setChecked(m_opcje.PrzypominajWAV);
    cbPrzypomnienieGdyAutostartIkona->setChecked(m_opcje.PrzypomnienieGdyAutostartIkona);
    cbPrzypomnienieJuzNaStarcie->setChecked(m_opcje.PrzypomnienieJuzNaStarcie);
    cbMinioneWstecz->setChecked(m_opcje.MinioneWstecz);
    const std::pair<TOkresPlanu, QRadioButton*> okresy[] = {
        {TOkresPlanu::Dzis, rbDzis},         {TOkresPlanu::Jutro, rbJutro},     {TOkresPlanu::Tydzien, rbTydzien},
        {TOkresPlanu::Miesiac, rbMiesiac},   {TOkresPlanu::Pojutrze, rbPojutrze}, {TOkresPlanu::Wczoraj, rbWczoraj}};
    for (auto [o, r] : okresy) r->setChecked(o == m_opcje.Okres);
    const std::pair<TRodzajePlanu, QRadioButton*> rodzaje[] = {{TRodzajePlanu::NieZrobione, rbNieZrobione},
                                                               {TRodzajePlanu::Wazne, rbWazne},
                                                               {TRodzajePlanu::Pilne, rbPilne},
                                                               {TRodzajePlanu::Wszystkie, rbWszystkie}};
    for (auto [o, r] : rodzaje) r->setChecked(o == m_opcje.Rodzaje);
    m_ladowanie = false;
    m_przypomnienia.SetOpcje(OpcjePrzypomnien(m_opcje));
}

void TeMain::optionsChanged() {
    if (m_ladowanie) return;
    TOpcjeZapamietaka o = m_opcje;
    o.AutoChowaj = cbAutoChowaj->isChecked();
    o.Autostart = cbAutostart->isChecked();
    o.IkonkawTrayu = cbIkonkawTrayu->isChecked();
    o.JakoIkonke = cbJakoIkonke->isChecked();
    o.Imieniny = cbImieniny->isChecked();
    o.OpisySwiat = cbOpisySwiat->isChecked();
    o.TerminyPodatkowe = cbTerminyPodatkowe->isChecked();
    o.PoPoludniuJuzJutro = cbPoPoludniuJuzJutro->isChecked();
    o.TylkoGdyCosSieDzieje = cbTYlkoGdyCosSieDzieje->isChecked();
    o.PrzypominajKomunikatem = cbPrzypominajKomunikatem->isChecked();
    o.PlikMuzyki = ePrzypominajWAV->text();
    o.PrzypomnijKiedy = cePrzypomnijKiedy->value();
    o.PrzypominajWAV = cbPrzypominajWAV->isChecked();
    o.PrzypomnienieGdyAutostartIkona = cbPrzypomnienieGdyAutostartIkona->isChecked();
    o.PrzypomnienieJuzNaStarcie = cbPrzypomnienieJuzNaStarcie->isChecked();
    o.MinioneWstecz = cbMinioneWstecz->isChecked();
    o.Okres = rbDzis->isChecked()       ? TOkresPlanu::Dzis
              : rbJutro->isChecked()    ? TOkresPlanu::Jutro
              : rbTydzien->isChecked()  ? TOkresPlanu::Tydzien
              : rbMiesiac->isChecked()  ? TOkresPlanu::Miesiac
              : rbPojutrze->isChecked() ? TOkresPlanu::Pojutrze
              : rbWczoraj->isChecked()  ? TOkresPlanu::Wczoraj
                                        : TOkresPlanu::Brak;
    o.Rodzaje = rbNieZrobione->isChecked() ? TRodzajePlanu::NieZrobione
                : rbWazne->isChecked()     ? TRodzajePlanu::Wazne
                : rbPilne->isChecked()     ? TRodzajePlanu::Pilne
                : rbWszystkie->isChecked() ? TRodzajePlanu::Wszystkie
                                           : TRodzajePlanu::Brak;
    const bool ikonka = o.IkonkawTrayu != m_opcje.IkonkawTrayu;
    const bool plan = o.Imieniny != m_opcje.Imieniny || o.OpisySwiat != m_opcje.OpisySwiat ||
                      o.TerminyPodatkowe != m_opcje.TerminyPodatkowe ||
                      o.PoPoludniuJuzJutro != m_opcje.PoPoludniuJuzJutro || o.MinioneWstecz != m_opcje.MinioneWstecz;
    m_opcje = o;
    ZapiszOpcjeZapamietaka(m_opcje, &m_zapisane);
    m_zapisane = m_opcje;
    m_przypomnienia.SetOpcje(OpcjePrzypomnien(m_opcje));
    if (ikonka && !m_wIkonce) ustawIkonke(m_opcje.IkonkawTrayu);
    if (plan) PokazPlan();
}

void TeMain::radioClicked() {
    optionsChanged();
    PokazPlan();
}

void TeMain::cbAutostartClick() { UstawAutostart(AutostartZapamietaka, cbAutostart->isChecked(), ProgramFilePath()); }

void TeMain::bZapiszClick() {
    QString plik = ePrzypominajWAV->text();
    plik.remove(u'"');
    if (!plik.isEmpty() && QFileInfo(plik).isFile()) {
        GrajDzwiek(plik);
        return;
    }
    const QString f = WybierzPlikMuzyki ? WybierzPlikMuzyki(this, ePrzypominajWAV->text()) : QString();
    if (!f.isEmpty()) {
        ePrzypominajWAV->setText(f);
        optionsChanged();
    }
}

bool TeMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ePrzypominajWAV) {
        if (event->type() == QEvent::DragEnter) {
            dragEnterEvent(static_cast<QDragEnterEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::Drop) {
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TeMain::dragEnterEvent(QDragEnterEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile() && QFileInfo(urls.first().toLocalFile()).isFile())
        e->acceptProposedAction();
}

void TeMain::dropEvent(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    const QString f = urls.first().toLocalFile();
    if (!QFileInfo(f).isFile()) return;
    ePrzypominajWAV->setText(f);
    optionsChanged();
    e->acceptProposedAction();
}

// ---- showing, clock, reminders ----

void TeMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TeMain::FormShow() {
    m_wIkonce = false;
    ustawIkonke(m_opcje.IkonkawTrayu);
    lbDzis->SetText(NaglowekDnia(::Date()));
    // Only while the start-up's splash window is up (a showing from the tray makes none).
    if (SplashWindow() && SplashWindow()->isVisible()) SetSplashText(TekstUstawiamPlany);
    PokazPlan();
    try {
        UstawPrzypomnienia();
    } catch (...) {
        HandleException(std::current_exception());
    }
    pcStrony->setCurrentIndex(0);
    SplashPreparing();
    if (PrzypomnijPrzyPokazaniu(m_opcje, CommandLineText()))
        QTimer::singleShot(0, this, Guarded([this] { TimerZapamietakTimer(); }));
}

void TeMain::Timer1Timer() {
    lbCzas->setText(TekstZegara(Now(), m_tag1));
    m_tag1 = 1 - m_tag1;
    sprobujPrzeladowac();
}

void TeMain::UstawPrzypomnienia() { m_przypomnienia.UstawPrzypomnienia(Now()); }

void TeMain::TimerZapamietakTimer() {
    m_przypomnienia.tick(Now());
    sprobujPrzeladowac();
}

// ---- the plan ----

void TeMain::PokazPlan() {
    const std::vector<TWierszPlanu> wiersze = PlanOkresu(Now(), OpcjePlanu(m_opcje));
    lbTerminarz->setUpdatesEnabled(false);
    lbTerminarz->Clear();
    for (const TWierszPlanu& w : wiersze) lbTerminarz->AddItem(w.Html, w.Wpis);
    lbTerminarz->setUpdatesEnabled(true);
    cbTYlkoGdyCosSieDzieje->setEnabled(TylkoGdyCosSieDziejeDostepne(m_opcje.Okres));
}

TTerminarzItem* TeMain::WybranyWpis() const { return static_cast<TTerminarzItem*>(lbTerminarz->SelectedObject()); }

void TeMain::bNowyWpisClick() {
    komenda([this] {
        TDateTime dzien = ::Date();
        if (TTerminarzItem* w = WybranyWpis()) dzien = std::floor(w->DataCzas());
        NowyWpis(rwZadanie, dzien, this);
        ZapiszTerminarz();
        PokazPlan();
        UstawPrzypomnienia();
    });
}

void TeMain::bZmienWpisClick() {
    komenda([this] {
        TTerminarzItem* w = WybranyWpis();
        if (!w) RaiseWarning(TekstWybierzWpis);
        EdytujWpis(w, this);
        PokazPlan();
        UstawPrzypomnienia();
        ZapiszTerminarz();
    });
}

void TeMain::bUsunWpisClick() {
    komenda([this] {
        TTerminarzItem* w = WybranyWpis();
        if (!w) RaiseWarning(TekstWybierzWpisTerminarza);
        if (ShowWarningDestructive(TekstCzyUsunac + CRLF + HtmlNaTekst(OpisWpisuHtml(*w, 150))))
            UsunWpisZTerminarza(m_przypomnienia, w);
        ZapiszTerminarz();
        PokazPlan();
        UstawPrzypomnienia();
    });
}

void TeMain::lbTerminarzDblClick() {
    if (WybranyWpis())
        bZmienWpisClick();
    else
        bNowyWpisClick();
}

// ---- activation ----

void TeMain::AplikacjaAktywna() {
    m_przeladuj = true;
    sprobujPrzeladowac();
}

void TeMain::sprobujPrzeladowac() {
    if (!m_przeladuj) return;
    // An open editor or question, a running command or reminder: their entries stay as they
    // are until they end.
    if (m_komendy > 0 || m_przypomnienia.WPrzebiegu() || QApplication::activeModalWidget()) return;
    m_przeladuj = false;
    przeladuj();
}

void TeMain::przeladuj() {
    CursorGuard kursor(crREAD);
    WczytajTerminarzPonownie(m_przypomnienia);
    PokazPlan();
}

// ---- tray and closing ----

void TeMain::ustawIkonke(bool on) {
    m_ikonka = on;
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray->setVisible(on);
}

void TeMain::Schowajdoikonkikoozegara1Click() {
    ustawIkonke(true);
    m_wIkonce = true;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
    } else {
        // No tray on this desktop: the window only goes to the task bar.
        showMinimized();
    }
}

void TeMain::Pokaoknoprogramu1Click() {
    m_wIkonce = false;
    ustawIkonke(m_opcje.IkonkawTrayu);
    if (isMinimized()) {
        // Back from the task bar (a desktop without a tray): shown as from the tray.
        showNormal();
        FormShow();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TeMain::trayDblClick() {
    if (isVisible() && !isMinimized())
        Schowajdoikonkikoozegara1Click();
    else
        Pokaoknoprogramu1Click();
}

void TeMain::Zamknij1Click() {
    m_tag = TagZamknij;
    close();
}

void TeMain::closeEvent(QCloseEvent* e) {
    const bool zMenu = m_tag == TagZamknij;
    m_tag = 0;
    const bool widoczne = isVisible() && !isMinimized();
    const bool aktywne = isActiveWindow();
    const bool zNadawca = zMenu || e->spontaneous();
    switch (DecyzjaZamkniecia(zMenu, zNadawca, widoczne, aktywne, m_opcje)) {
    case TZamkniecie::Ukryj:
        e->ignore();
        Schowajdoikonkikoozegara1Click();
        return;
    case TZamkniecie::ZamknijIZapytaj:
        if (!ShowWarning(PytanieAutostartu)) {
            cbAutostart->setChecked(false);
            optionsChanged();
            cbAutostartClick();
        }
        break;
    case TZamkniecie::Zamknij:
        break;
    }
    m_opcje.Left = pos().x();
    m_opcje.Top = pos().y();
    ZapiszOpcjeZapamietaka(m_opcje, &m_zapisane);
    m_zapisane = m_opcje;
    e->accept();
    tray->hide();
    Timer1->stop();
    TimerZapamietak->stop();
    QCoreApplication::quit();
}

}  // namespace zapamietak
