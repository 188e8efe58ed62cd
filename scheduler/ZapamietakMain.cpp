/*
 * Builds the scheduler's main window and passes what happens in it to a TeMainController, which
 * holds the texts and rows to be shown. Clicks, drops and two timers go from the controls through
 * thin handlers into m_c; results come back when Odswiez and OdswiezPlan copy the controller's
 * fields into the controls. PokazOpcje and opcjeZKontrolek carry the options between the stored
 * record and the controls, with m_ladowanie blocking the way back during loading. The controls
 * must exist before the options are loaded and the timers start, and m_zamkniete marks a final
 * close so that it is handled once.
 */
#include "scheduler/ZapamietakMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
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
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvInputBox.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvPanel.h"
#include "controls/Splash.h"
#include "controls/TypedValueEdit.h"
#include "scheduler/edycjanotatki.h"

namespace zapamietak {

namespace {

// Qt splits the filters at each double semicolon and starts with the first one, so the dialog
// opens showing WAV files; the last entry covers the four kinds together.
const QString kFiltrMuzyki = QStringLiteral(
    "Pliki WAV muzyka CD (*.wav);;Pliki MP3 muzyka internetowa (*.mp3);;Pliki MOD syntezator (*.mod);;"
    "Pliki RMI syntezator MIDI (*.rmi);;cała muzyka (*.wav *.mp3 *.mod *.rmi)");

QPixmap obrazek(const std::function<void(QPainter&)>& rysuj) {
    QPixmap p(16, 16);
    // A new pixmap has undefined content, so it is cleared before anything is drawn; a picture
    // whose routine draws nothing then stays fully transparent.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    rysuj(g);
    return p;
}

// The folder the sound file dialog starts in.
QString folderMuzyki(const QString& biezacy) {
    // Only the folder has to exist, not the file: a sound that was since deleted still opens the
    // dialog where it used to be.
    if (!biezacy.isEmpty() && QFileInfo(biezacy).absoluteDir().exists()) return QFileInfo(biezacy).absolutePath();
    for (const QString& d : {QStringLiteral("/usr/share/sounds"), QDir::homePath()})
        if (QDir(d).exists()) return d;
    // An empty start folder leaves the choice to the file dialog.
    return QString();
}

}  // namespace

// The pictures are told apart by their position in this list, so a new one belongs at the end;
// inserting one earlier would shift the numbers of those after it.
QList<QPixmap> ObrazkiTerminarza() {
    QList<QPixmap> l;
    // Two blank pictures take places 0 and 1, so that the urgent mark lands at 2.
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
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This arc runs from 30 to 180 degrees and the next from 210 to 360, leaving two gaps of
        // 30 degrees where the arrowheads go.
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
    // Gives four ruled lines, at y = 14, 18, 22 and 26.
    for (int y = 14; y <= 26; y += 4) g.drawLine(QPointF(8, y), QPointF(24, y));
    g.setPen(QPen(QColor(200, 30, 30), 2));
    // The two strokes share the point (12, 22) and so form one tick; they are drawn last to lie
    // over the ruled lines.
    g.drawLine(QPointF(9, 18), QPointF(12, 22));
    g.drawLine(QPointF(12, 22), QPointF(19, 13));
    return QIcon(p);
}

// Empty until it is assigned. buildMenu looks at it once to enable its menu entry, so it has to be
// set before the window is created, or the entry stays disabled.
std::function<void(QWidget*)> TeMain::OpcjeKopiiZapasowych;
// The chooser can be replaced by another routine with the same signature. The default one returns
// an empty string when the user cancels.
std::function<QString(QWidget*, const QString&)> TeMain::WybierzPlikMuzyki = [](QWidget* parent,
                                                                                 const QString& biezacy) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Znajdź plik muzyki"), folderMuzyki(biezacy),
                                        kFiltrMuzyki);
};

TeMain::TeMain(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Zapamiętak Plus"));
    setWindowIcon(IkonaZapamietaka());
    // The window takes no drops of its own; the sound file field does, and eventFilter hands its
    // drag events to the window's handlers.
    setAcceptDrops(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(clBtnFace));
    setPalette(pal);
    setAutoFillBackground(true);
    // The window hides to the tray: only "Zamknij" ends the program.
    if (QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);

    // The header comes before the menu because buildMenu attaches its menu to lbOpcje. The
    // handlers connected in the build methods capture this and read m_c only when they run, since
    // the controller is created later.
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

    // A tray icon starts hidden. Odswiez shows or hides it as the controller's trayVisible says.
    tray = new QSystemTrayIcon(IkonaZapamietaka(), this);
    tray->setToolTip(QStringLiteral("QMV: Zapamietak"));
    tray->setContextMenu(pmMenu);
    connect(tray, &QSystemTrayIcon::activated, this, Guarded([this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::DoubleClick) trayDblClick();
            }));

    Timer1 = new QTimer(this);
    // The clock ticks once a second, while reminders are checked every 20 seconds. Both timers are
    // only prepared here and start at the end of the constructor, when the controller they call
    // exists.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    TimerZapamietak = new QTimer(this);
    TimerZapamietak->setInterval(20000);
    connect(TimerZapamietak, &QTimer::timeout, this, Guarded([this] { TimerZapamietakTimer(); }));

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, Guarded([this](Qt::ApplicationState s) {
                    if (s == Qt::ApplicationActive) AplikacjaAktywna();
                }));

    m_c = std::make_unique<TeMainController>(this);
    PokazOpcje();
    // The size is taken after the options are loaded, and is fixed so the user cannot change it.
    // Each dimension has its own minimum: a hint of 580 by 700 gives 600 by 700.
    setFixedSize(sizeHint().expandedTo(QSize(600, 560)));
    // The stored place, when it is on a screen; else centred.
    const QPoint miejsce(Opcje().Left, Opcje().Top);
    // A negative Left skips the lookup. screenAt returns null when the point is on no screen, for
    // instance after a monitor was unplugged, and the window is then centred instead of opening
    // out of sight.
    QScreen* ekran = Opcje().Left >= 0 ? QGuiApplication::screenAt(miejsce) : nullptr;
    if (ekran) {
        move(miejsce);
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        // Lines up the two centres. On a free area of 1920 by 1040 starting at (0, 0), a window of
        // 600 by 560 goes to (959, 519) - (299, 279) = (660, 240).
        move(s->availableGeometry().center() - rect().center());
    }

    // The first tick is made by hand, because a QTimer sends its first timeout only after a full
    // interval. TimerZapamietak gets no such early call here.
    Timer1Timer();
    Timer1->start();
    TimerZapamietak->start();
}

TeMain::~TeMain() {
    // Nothing reaches the controller once it is gone (it goes before the controls do).
    Timer1->stop();
    TimerZapamietak->stop();
    // m_c is destroyed before the QObject base drops its connections, so a change of application
    // state in between would reach a dead controller. The instance is checked because the
    // application object may already be gone.
    if (QCoreApplication* app = QCoreApplication::instance()) QObject::disconnect(app, nullptr, this, nullptr);
}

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
    // The clock's text changes every second: with a size of its own, wide enough for the
    // widest digits, a change repaints the label and lays out nothing.
    const QFontMetrics fm(f);
    // Finds the widest digit of the font, starting from 0 and replacing it only when a later digit
    // is strictly wider.
    QChar cyfra = u'0';
    for (char16_t c = u'1'; c <= u'9'; ++c) {
        if (fm.horizontalAdvance(QChar(c)) > fm.horizontalAdvance(cyfra)) cyfra = QChar(c);
    }
    // The size is measured with a colon and with a dot, and the larger of each dimension is kept.
    // If 0 is the widest digit, the samples are "00:00" and "00.00". The initial invalid size
    // loses to the first sample.
    QSize rozmiar;
    for (const QChar znak : {QChar(u':'), QChar(u'.')}) {
        lbCzas->setText(QString(2, cyfra) + znak + QString(2, cyfra));
        rozmiar = rozmiar.expandedTo(lbCzas->sizeHint());
    }
    lbCzas->setFixedSize(rozmiar);
    // Removes the sample text; the fixed size remains, so the header does not move when the real
    // time arrives.
    lbCzas->clear();
    lbOpcje = new TqmvClickableLabel(QStringLiteral("&Opcje"), this);
    lbOpcje->SetBorder(true);
    lbOpcje->SetInnerBorder(3);
    lbOpcje->SetColor(clBtnFace);
    lbOpcje->SetAutoSize(true);
}

QWidget* TeMain::buildPlanPage() {
    // Created without a parent because addTab, called in the constructor, takes the page over;
    // buildOptionsPage does the same.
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

    // Radio buttons exclude each other among siblings with the same parent. Adding them to the
    // layouts of two separate widgets moves them under those widgets, so one period and one kind
    // can be chosen at the same time. Left directly on the page, all ten would form a single
    // group.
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
    // This box narrows the plan, so it takes the same route as the radio buttons and not the one
    // of the check boxes on the options page.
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
    bNowyWpis->setObjectName(QStringLiteral("bNowyWpis"));
    bNowyWpis->SetDefault(true);
    bUsunWpis = new TqmvColorButton(QStringLiteral("Usuń"), page);
    connect(bZmienWpis, &TqmvColorButton::OnClick, this, Guarded([this] { bZmienWpisClick(); }));
    connect(bNowyWpis, &TqmvColorButton::OnClick, this, Guarded([this] { bNowyWpisClick(); }));
    connect(bUsunWpis, &TqmvColorButton::OnClick, this, Guarded([this] { bUsunWpisClick(); }));

    for (TqmvColorButton* b : {bZmienWpis, bNowyWpis, bUsunWpis}) {
        // Room for the caption in bold (the default button's).
        QFont f = b->font();
        f.setBold(true);
        // The extra 24 pixels are the margin around the caption: a bold text 60 pixels wide gives
        // a button at least 84 wide.
        b->setMinimumWidth(QFontMetrics(f).horizontalAdvance(b->Caption()) + 24);
        lr->addWidget(b);
    }

    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(4, 4, 4, 4);
    // The list has the only stretch factor, so it gets the spare height of the page.
    lay->addWidget(lbTerminarz, 1);
    lay->addWidget(okres);
    lay->addWidget(rodzaje);
    return page;
}

QWidget* TeMain::buildOptionsPage() {
    auto* page = new QWidget;
    const auto box = [page](const QString& t) { return new QCheckBox(t, page); };
    cbAutoChowaj = box(QStringLiteral("zamiast kończyć program, chowaj go do ikonki"));
    cbAutostart = box(QStringLiteral("uruchom na starcie systemu"));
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
        "przypomnij od razu, gdy automatycznie uruchomiony na starcie systemu jako ikonka koło zegara"));
    cbPrzypomnienieJuzNaStarcie = box(QStringLiteral(
        "pierwsze przypomnienie już na starcie programu (standardowo dopiero po 10 minutach)"));
    for (QCheckBox* c : {cbPrzypomnienieGdyAutostartIkona, cbPrzypomnienieJuzNaStarcie}) c->setToolTip(c->text());

    ePrzypominajWAV = new QLineEdit(page);
    // The path cannot be typed, only chosen with the button or dropped as a file, so each new path
    // passes through the controller.
    ePrzypominajWAV->setReadOnly(true);
    // The filter sees drag and drop events before the field does, which is how the window handles
    // them for it.
    ePrzypominajWAV->installEventFilter(this);
    ePrzypominajWAV->setAcceptDrops(true);
    auto* bWybierz = new QToolButton(page);
    bWybierz->setText(QStringLiteral("..."));
    connect(bWybierz, &QToolButton::clicked, this, Guarded([this] { m_c->WybierzPlikMuzyki(); }));
    bZapisz = new TqmvColorButton(QStringLiteral("►"), page);
    bZapisz->setToolTip(QStringLiteral("zapisz wszystko"));
    bZapisz->setFixedWidth(36);
    connect(bZapisz, &TqmvColorButton::OnClick, this, Guarded([this] { bZapiszClick(); }));
    cePrzypomnijKiedy = new TCurrencyEdit(page);
    cePrzypomnijKiedy->SetDisplayFormat(QStringLiteral("0\" min. wcześniej\""));
    cePrzypomnijKiedy->SetDecimalPlaces(0);
    // Up to a day ahead; a negative lead is refused with a message.
    cePrzypomnijKiedy->SetRange(0, int64_t(24 * 60) * 10000);
    cePrzypomnijKiedy->SetFieldName(QStringLiteral("przypominaj komunikatem... min. wcześniej"));
    cePrzypomnijKiedy->setFixedWidth(140);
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
    lpr->addWidget(cePrzypomnijKiedy, 0, 1, 1, 3, Qt::AlignLeft);
    lpr->addWidget(uwaga, 1, 0, 1, 4);
    lpr->addWidget(cbPrzypominajWAV, 2, 0);
    lpr->addWidget(ePrzypominajWAV, 2, 1);
    lpr->addWidget(bWybierz, 2, 2);
    lpr->addWidget(bZapisz, 2, 3);
    lpr->addWidget(cbPrzypomnienieGdyAutostartIkona, 3, 0, 1, 4);
    lpr->addWidget(cbPrzypomnienieJuzNaStarcie, 4, 0, 1, 4);
    // Only the column with the file path grows, which keeps the two buttons at the right edge.
    lpr->setColumnStretch(1, 1);

    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(program);
    lay->addWidget(plan);
    lay->addWidget(przyp);
    lay->addStretch();

    // The clicked signal comes from the user's action and not from setChecked, so loading the
    // options does not trigger these handlers as toggled would.
    for (QCheckBox* c : {cbAutoChowaj, cbIkonkawTrayu, cbImieniny, cbOpisySwiat, cbTerminyPodatkowe,
                         cbPoPoludniuJuzJutro, cbPrzypominajKomunikatem, cbPrzypominajWAV,
                         cbPrzypomnienieGdyAutostartIkona, cbPrzypomnienieJuzNaStarcie, cbMinioneWstecz})
        connect(c, &QCheckBox::clicked, this, Guarded([this] { optionsChanged(); }));
    // The order matters: cbAutostartClick passes no values, so optionsChanged must first give the
    // controller the new state of the boxes.
    for (QCheckBox* c : {cbAutostart, cbJakoIkonke})
        connect(c, &QCheckBox::clicked, this, Guarded([this] {
                    optionsChanged();
                    cbAutostartClick();
                }));
    // A typed lead counts once the edit takes it, when the typing ends.
    connect(cePrzypomnijKiedy, &TCurrencyEdit::ValueTaken, this, Guarded([this] { optionsChanged(); }));
    return page;
}

void TeMain::buildMenu() {
    // One menu serves both the tray icon and the lbOpcje label in the header.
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
    // The action is also added to the window itself, so that Escape works while the menu is
    // closed.
    addAction(aSchowaj);
    aPokaz = pmMenu->addAction(QStringLiteral("Pokaż okno programu"));
    aZamknij = pmMenu->addAction(QStringLiteral("Zamknij"));
    // Printing, mail and the shared windows come with their own units.
    for (QAction* a : {aMailem, aAktualizacja, aKontakt})
        a->setEnabled(false);
    // Checked only once, unlike the three commands refreshed below each time the menu opens.
    aOpcjeKopii->setEnabled(bool(OpcjeKopiiZapasowych));
    connect(aOpcjeKopii, &QAction::triggered, this, Guarded([this] {
                if (OpcjeKopiiZapasowych) OpcjeKopiiZapasowych(this);
            }));
    // The mail, update and contact commands work once the program has set their routines.
    connect(pmMenu, &QMenu::aboutToShow, this, [this] {
        // The controller does not exist yet while buildMenu runs, so its routines can be examined
        // only when the menu is about to open.
        aMailem->setEnabled(bool(m_c->WyslijMapi));
        aAktualizacja->setEnabled(bool(m_c->AutomatycznaAktualizacja));
        aKontakt->setEnabled(bool(m_c->PokazKontaktTechniczny));
    });
    connect(aMailem, &QAction::triggered, this, Guarded([this] {
                m_c->mailem1Click(InputText(QStringLiteral("Podaj adres email"), QStringLiteral("Adres email"), QString()));
            }));
    connect(aAktualizacja, &QAction::triggered, this, Guarded([this] {
                if (m_c->AutomatycznaAktualizacja) m_c->AutomatycznaAktualizacja(QStringLiteral("Zapamietak"));
            }));
    connect(aKontakt, &QAction::triggered, this, Guarded([this] {
                if (m_c->PokazKontaktTechniczny) m_c->PokazKontaktTechniczny(QStringLiteral("Zapamietak"));
            }));
    connect(aDrukuj, &QAction::triggered, this, Guarded([this] { m_c->Drukujplandnia1Click(); }));
    connect(aOpcjeDrukowania, &QAction::triggered, this, Guarded([this] { m_c->Opcjedrukowania1Click(); }));
    connect(aOProgramie, &QAction::triggered, this, Guarded([] { ShowAboutBox(); }));
    connect(aSchowaj, &QAction::triggered, this, Guarded([this] { Schowajdoikonkikoozegara1Click(); }));
    connect(aPokaz, &QAction::triggered, this, Guarded([this] { Pokaoknoprogramu1Click(); }));
    connect(aZamknij, &QAction::triggered, this, Guarded([this] { Zamknij1Click(); }));
    lbOpcje->SetDropDownMenu(pmMenu);
}

// ---- options ----

void TeMain::PokazOpcje() {
    // The controls are filled one by one. A handler running in the middle would read a mixture of
    // new and old values through opcjeZKontrolek and send it on as the user's choice, so
    // m_ladowanie makes optionsChanged and radioClicked do nothing until the end.
    const TOpcjeZapamietaka& o = Opcje();
    m_ladowanie = true;
    cbAutoChowaj->setChecked(o.AutoChowaj);
    cbAutostart->setChecked(o.Autostart);
    cbIkonkawTrayu->setChecked(o.IkonkawTrayu);
    cbJakoIkonke->setChecked(o.JakoIkonke);
    cbImieniny->setChecked(o.Imieniny);
    cbOpisySwiat->setChecked(o.OpisySwiat);
    cbTerminyPodatkowe->setChecked(o.TerminyPodatkowe);
    cbPoPoludniuJuzJutro->setChecked(o.PoPoludniuJuzJutro);
    cbTYlkoGdyCosSieDzieje->setChecked(o.TylkoGdyCosSieDzieje);
    cbPrzypominajKomunikatem->setChecked(o.PrzypominajKomunikatem);
    ePrzypominajWAV->setText(o.PlikMuzyki);
    // The edit's range starts at 0, so a negative stored lead, say -5, is shown as 0.
    cePrzypomnijKiedy->SetAsInteger(std::max(0, o.PrzypomnijKiedy));
    cbPrzypominajWAV->setChecked(o.PrzypominajWAV);
    cbPrzypomnienieGdyAutostartIkona->setChecked(o.PrzypomnienieGdyAutostartIkona);
    cbPrzypomnienieJuzNaStarcie->setChecked(o.PrzypomnienieJuzNaStarcie);
    cbMinioneWstecz->setChecked(o.MinioneWstecz);
    const std::pair<TOkresPlanu, QRadioButton*> okresy[] = {
        {TOkresPlanu::Dzis, rbDzis},         {TOkresPlanu::Jutro, rbJutro},     {TOkresPlanu::Tydzien, rbTydzien},
        {TOkresPlanu::Miesiac, rbMiesiac},   {TOkresPlanu::Pojutrze, rbPojutrze}, {TOkresPlanu::Wczoraj, rbWczoraj}};
    // The value Brak matches no row, so in a new window it leaves the whole group without a
    // choice. The kinds below work the same way.
    for (auto [okres, r] : okresy) r->setChecked(okres == o.Okres);
    const std::pair<TRodzajePlanu, QRadioButton*> rodzaje[] = {{TRodzajePlanu::NieZrobione, rbNieZrobione},
                                                               {TRodzajePlanu::Wazne, rbWazne},
                                                               {TRodzajePlanu::Pilne, rbPilne},
                                                               {TRodzajePlanu::Wszystkie, rbWszystkie}};
    for (auto [rodzaj, r] : rodzaje) r->setChecked(rodzaj == o.Rodzaje);
    m_ladowanie = false;
}

TOpcjeZapamietaka TeMain::opcjeZKontrolek() const {
    // Starts from the current options so that fields without a control here, such as Left and Top,
    // pass through unchanged. An option that gets a control needs a line both here and in
    // PokazOpcje.
    TOpcjeZapamietaka o = Opcje();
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
    // Uses the last value the edit accepted, not digits still being typed, and turns
    // ten-thousandths into whole minutes: 150000 gives 15.
    o.PrzypomnijKiedy = int(cePrzypomnijKiedy->TakenValue() / 10000);
    o.PrzypominajWAV = cbPrzypominajWAV->isChecked();
    o.PrzypomnienieGdyAutostartIkona = cbPrzypomnienieGdyAutostartIkona->isChecked();
    o.PrzypomnienieJuzNaStarcie = cbPrzypomnienieJuzNaStarcie->isChecked();
    o.MinioneWstecz = cbMinioneWstecz->isChecked();
    // The first checked button decides, and Brak stands for none, mirroring the table in
    // PokazOpcje.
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
    return o;
}

void TeMain::optionsChanged() {
    if (!m_ladowanie) m_c->ZmienOpcje(opcjeZKontrolek());
}

void TeMain::radioClicked() {
    // Sends the same full record as optionsChanged, but through a separate controller method meant
    // for a change in the plan's selection.
    if (!m_ladowanie) m_c->ZmienWyborPlanu(opcjeZKontrolek());
}

void TeMain::cbAutostartClick() { m_c->cbAutostartClick(); }

void TeMain::bZapiszClick() { m_c->bZapiszClick(); }

QString TeMain::ZnajdzPlikMuzyki(const QString& biezacy) {
    // With no chooser set, the result is the same empty string as after a cancelled dialog.
    return WybierzPlikMuzyki ? WybierzPlikMuzyki(this, biezacy) : QString();
}

bool TeMain::eventFilter(QObject* watched, QEvent* event) {
    // The window refuses drops itself, so its two drag handlers run only through these calls.
    // Returning true keeps the field from processing the event as well, even when the handler did
    // not accept the file.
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

namespace {

// The first dropped file, as a local path (empty for none).
QString upuszczonyPlik(const QMimeData* dane) {
    // Other files in the same drop are ignored. A remote address in first place gives an empty
    // path, even if a local file follows it.
    const QList<QUrl> urls = dane->urls();
    return !urls.isEmpty() && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
}

}  // namespace

void TeMain::dragEnterEvent(QDragEnterEvent* e) {
    // This only asks whether the file would do, which decides if the drop is allowed; the
    // controller is given the path in dropEvent.
    if (PlikMuzykiDoPrzyjecia(upuszczonyPlik(e->mimeData()))) e->acceptProposedAction();
}

void TeMain::dropEvent(QDropEvent* e) {
    if (m_c->UpuszczonyPlikMuzyki(upuszczonyPlik(e->mimeData()))) e->acceptProposedAction();
}

// ---- showing, clock, reminders ----

void TeMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a showing made by the program counts as FormShow.
    if (!e->spontaneous()) FormShow();
}

void TeMain::FormShow() { m_c->FormShow(Now()); }

void TeMain::Timer1Timer() { m_c->Timer1Timer(Now()); }

void TeMain::TimerZapamietakTimer() { m_c->TimerZapamietakTimer(Now()); }

void TeMain::UstawPrzypomnienia() { m_c->UstawPrzypomnienia(Now()); }

void TeMain::PokazStroneTerminarza() {
    // Page 0 is the plan because the constructor adds it first; changing the order of the tabs
    // would break this.
    pcStrony->setCurrentIndex(0);
    SplashPreparing();
}

void TeMain::TekstPowitalny(const QString& tekst) {
    // Only while the start-up's splash window is up (a showing from the tray makes none).
    if (SplashWindow() && SplashWindow()->isVisible()) SetSplashText(tekst);
}

// A zero delay puts the check off until control returns to the event loop, so it does not run
// inside the caller. With this as the context object, it is dropped if the window is destroyed
// first.
void TeMain::PrzypomnijZaChwile() { QTimer::singleShot(0, this, Guarded([this] { TimerZapamietakTimer(); })); }

void TeMain::Odswiez() {
    const TeMainController& c = *m_c;
    // Timer1 ticks each second, so a control is touched only when its value differs, which avoids
    // needless repainting and layout.
    if (lbCzas->text() != c.lbCzas) lbCzas->setText(c.lbCzas);
    if (lbDzis->Text() != c.lbDzis) lbDzis->SetText(c.lbDzis);
    // Where the system has no tray, the icon is left alone whatever the controller asks for.
    if (TrayDostepny() && tray->isVisible() != c.trayVisible) tray->setVisible(c.trayVisible);
}

// ---- the plan ----

void TeMain::PokazPlan() { m_c->PokazPlan(Now()); }

void TeMain::OdswiezPlan() {
    // Repainting is held back while the list is emptied and refilled, so the user does not see it
    // grow row by row.
    lbTerminarz->setUpdatesEnabled(false);
    lbTerminarz->Clear();
    // Each row carries the pointer of its entry, which WybranyWpis later gets back from the list.
    // After an entry is deleted the rows must be rebuilt, or a row would still point to it.
    for (const TWierszPlanu& w : m_c->lbTerminarz) lbTerminarz->AddItem(w.Html, w.Wpis);
    lbTerminarz->setUpdatesEnabled(true);
    cbTYlkoGdyCosSieDzieje->setEnabled(m_c->cbTYlkoGdyCosSieDziejeEnabled);
}

// The cast is unchecked: it relies on OdswiezPlan storing the entry's own pointer with each row.
TTerminarzItem* TeMain::WybranyWpis() const { return static_cast<TTerminarzItem*>(lbTerminarz->SelectedObject()); }

// The namespace prefix is needed because the member of the same name hides the free function
// inside the class; EdytujWpis has the same need.
bool TeMain::NowyWpis(int rodzaj, TDateTime dzien) { return zapamietak::NowyWpis(rodzaj, dzien, this); }

bool TeMain::EdytujWpis(TTerminarzItem* wpis) { return zapamietak::EdytujWpis(wpis, this); }

void TeMain::bNowyWpisClick() { m_c->bNowyWpisClick(); }

void TeMain::bZmienWpisClick() { m_c->bZmienWpisClick(); }

void TeMain::bUsunWpisClick() { m_c->bUsunWpisClick(); }

void TeMain::lbTerminarzDblClick() { m_c->lbTerminarzDblClick(); }

// ---- activation ----

void TeMain::AplikacjaAktywna() { m_c->AplikacjaAktywna(); }

bool TeMain::OknoModalneOtwarte() const { return QApplication::activeModalWidget() != nullptr; }

// ---- tray and closing ----

bool TeMain::TrayDostepny() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

// Qt reports a minimised window as visible too, so telling the two states apart also takes
// Zminimalizowane.
bool TeMain::Widoczne() const { return isVisible(); }

bool TeMain::Zminimalizowane() const { return isMinimized(); }

bool TeMain::Aktywne() const { return isActiveWindow(); }

// pos() includes the window frame, as does move() in the constructor, so a place saved from here
// can be restored without drifting by the frame's width.
QPoint TeMain::Polozenie() const { return pos(); }

void TeMain::PokazOkno() {
    // A plain show() would leave a minimised window minimised. Raising and activating then bring
    // it to the front and ask for the keyboard focus.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void TeMain::UkryjOkno() { hide(); }

void TeMain::MinimalizujOkno() { showMinimized(); }

// Goes through closeEvent, so the controller's FormCloseQuery still has its say.
void TeMain::Zamknij() { close(); }

void TeMain::Schowajdoikonkikoozegara1Click() { m_c->Schowajdoikonkikoozegara1Click(); }

void TeMain::Pokaoknoprogramu1Click() { m_c->Pokaoknoprogramu1Click(); }

void TeMain::trayDblClick() { m_c->trayDblClick(); }

void TeMain::Zamknij1Click() {
    // Closed for good already (by the menu, or as the program ends on a signal).
    if (m_zamkniete) return;
    m_c->Zamknij1Click();
}

void TeMain::closeEvent(QCloseEvent* e) {
    // Closed for good once: the options are not stored nor anything asked again.
    if (m_zamkniete) {
        // Accepts at once, without a second call to quit().
        e->accept();
        return;
    }
    // The close is decided on the window as it was closed: a refusal told first takes the
    // activation away for a while.
    const TOkolicznosciZamkniecia z = m_c->OkolicznosciZamkniecia(e->spontaneous());
    // A value still being typed is taken, or told and left as it was, before the options go.
    TakeTypedValuesAtClose(this);
    if (!m_c->FormCloseQuery(z)) {
        // After a refusal nothing below runs: the timers go on, the tray icon stays as it is and
        // m_zamkniete remains false, so the next attempt is asked again.
        e->ignore();
        return;
    }
    e->accept();
    // Set before quit(), which may itself ask windows to close and so lead back here.
    m_zamkniete = true;
    tray->hide();
    Timer1->stop();
    TimerZapamietak->stop();
    // Needed because the constructor turned off quitting with the last window; accepting the event
    // alone would leave the program running without one.
    QCoreApplication::quit();
}

}  // namespace zapamietak
