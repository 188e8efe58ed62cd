/*
 * Builds one window that serves both as the start-up splash and as the about box, and keeps track
 * of it in a single guarded pointer. The free functions create the window on demand, so callers
 * need no set order. As a splash it is removed by its own timer; as an about box it is switched to
 * a dialog frame, run modally, then switched back and hidden. Because start-up work may hold up
 * the event loop, text changes on a visible window are painted directly.
 */
#include "controls/Splash.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/QmvApplication.h"
#include "base/QmvEndpoints.h"
#include "controls/HouseColours.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/VersionLabel.h"
#include "platform/QmvFonts.h"

namespace {

// Becomes null by itself when the window is deleted, so a later call creates a new one instead of
// using a dead pointer.
QPointer<TeDm_Splash> g_splash;

// The maker's logo: its short name on the colour of the top bar.
QPixmap makerLogo() {
    QPixmap pm(153, 56);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ColorToQColor(kHouseBlue));
    p.setPen(Qt::NoPen);
    // One pixel smaller on each side than the pixmap, which leaves room for the smoothed edge.
    p.drawRoundedRect(QRectF(1, 1, 151, 54), 8, 8);
    p.setPen(Qt::white);
    p.setFont(WindowsFont(QStringLiteral("Georgia"), 22, true));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("QMV"));
    return pm;
}

QString contactHtml() {
    return QStringLiteral("<b>Studio QMV</b><br>") + AdresPocztowyProducenta.toHtmlEscaped() + QStringLiteral("<br>") +
           QStringLiteral("<a href=\"") + AdresWWWProducenta + QStringLiteral("\">") + AdresWWWProducenta +
           QStringLiteral("</a>, <a href=\"mailto:") + AdresPocztyProducenta + QStringLiteral("\">") +
           AdresPocztyProducenta + QStringLiteral("</a><br>tel./faks: ") + NumeryFaksuProducenta;
}

// The status line of the about box: the maker's e-mail and web address.
QString aboutStatus() { return AdresPocztyProducenta + QStringLiteral(", ") + AdresWWWProducenta; }

TVersionLabel* versionLabel(QWidget* parent, TVersionResources r) {
    auto* l = new TVersionLabel(parent);
    l->SetVersionResource(r);
    l->SetShowInfoPrefix(false);
    return l;
}

}  // namespace

// The rows are stacked without gaps. Those of fixed height take 58 + 44 + 84 + 16 = 202 of the 304
// pixels, and the white middle, the one row with a stretch, takes what remains. A change of the
// window's height therefore shows up there.
TeDm_Splash::TeDm_Splash(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Dm_Splash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFont(DefaultFormFont());
    setFixedSize(536, 304);
    FillBackground(this, kHouseCream);

    qmvPanel1 = new TqmvPanel(this);
    qmvPanel1->SetSingleBorder(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(qmvPanel1);
    auto* col = new QVBoxLayout(qmvPanel1);
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);

    qmvPanel2 = new TqmvPanel(qmvPanel1);
    qmvPanel2->setFixedHeight(58);
    FillBackground(qmvPanel2, kHouseBlue);
    auto* bar = new QVBoxLayout(qmvPanel2);
    bar->setContentsMargins(8, 4, 8, 4);
    bar->setSpacing(0);
    VersionLabel3 = versionLabel(qmvPanel2, vrProductName);
    VersionLabel3->setFont(WindowsFont(QStringLiteral("Tahoma"), 16, true));
    SetTextColour(VersionLabel3, clWhite);
    bar->addWidget(VersionLabel3);
    VersionLabel4 = versionLabel(qmvPanel2, vrFileDescription);
    VersionLabel4->setWordWrap(true);
    VersionLabel4->setAlignment(Qt::AlignCenter);
    SetTextColour(VersionLabel4, clWhite);
    bar->addWidget(VersionLabel4);
    col->addWidget(qmvPanel2);

    auto* band = new QWidget(qmvPanel1);
    band->setFixedHeight(44);
    FillBackground(band, clWhite);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(8, 6, 8, 6);
    Image1 = new QLabel(band);
    Image1->setFixedSize(32, 32);
    row->addWidget(Image1);
    VersionLabel1 = versionLabel(band, vrFileVersion);
    VersionLabel1->SetInfoPrefix(QStringLiteral("wersja: "));
    row->addWidget(VersionLabel1);
    row->addStretch(1);
    VersionLabel2 = versionLabel(band, vrComments);
    VersionLabel2->SetInfoPrefix(QStringLiteral("data: "));
    QFont bold = font();
    bold.setBold(true);
    VersionLabel2->setFont(bold);
    SetTextColour(VersionLabel2, clBlack);
    row->addWidget(VersionLabel2);
    col->addWidget(band);

    auto* middle = new QWidget(qmvPanel1);
    FillBackground(middle, clWhite);
    col->addWidget(middle, 1);

    qmvPanel7 = new TqmvPanel(qmvPanel1);
    QWidget* bottom = qmvPanel7;
    bottom->setFixedHeight(84);
    auto* brow = new QHBoxLayout(bottom);
    brow->setContentsMargins(8, 4, 8, 4);
    lbKontakt = new TqmvHtmlLabel(contactHtml(), bottom);
    brow->addWidget(lbKontakt, 1);
    lbLogo = new QLabel(bottom);
    lbLogo->setPixmap(makerLogo());
    lbLogo->setFixedSize(153, 56);
    brow->addWidget(lbLogo);
    col->addWidget(bottom);

    lbCo = new QLabel(QStringLiteral("Odczytuję dane..."), qmvPanel1);
    lbCo->setFixedHeight(16);
    lbCo->setAlignment(Qt::AlignCenter);
    FillBackground(lbCo, kHouseGreen);
    col->addWidget(lbCo);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    // The time counts from construction, but a tick is delivered only when events are processed,
    // so the splash outlasts start-up work that blocks the loop.
    Timer1->start();
}

void TeDm_Splash::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Read at each showing, so an application icon set after the window was built still appears.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) Image1->setPixmap(icon.pixmap(32, 32));
}

void TeDm_Splash::SetAboutMode(bool on) {
    if (on == m_about) return;
    m_about = on;
    // setWindowFlags hides a window that is on the screen, so its state is noted first and it is
    // shown again afterwards.
    const bool visible = isVisible();
    setWindowFlags(on ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                      : Qt::SplashScreen | Qt::FramelessWindowHint);
    if (visible) show();
}

void TeDm_Splash::Timer1Timer() {
    // A message shown over the splash is its child: the splash waits for it to be closed.
    if (!m_about) {
        const QList<QDialog*> dialogs = findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
        // Returning before the timer is touched keeps it running, and the check is repeated a
        // second later.
        if (std::any_of(dialogs.begin(), dialogs.end(), [](const QDialog* d) { return d->isVisible(); })) return;
    }
    // With the tag at 0 the first tick stops the timer. In the about box a tag of 2 would let two
    // more ticks pass, counting 2, 1, 0, before the one that stops it; the splash goes at its
    // first unblocked tick whatever the tag is.
    if (Timer1Tag <= 0) Timer1->stop();
    --Timer1Tag;
    if (m_about) return;
    hide();
    // The deletion waits for the event loop. Forgetting the window now keeps a call made in
    // between from writing into one that is about to go.
    if (g_splash == this) g_splash = nullptr;
    deleteLater();
}

TeDm_Splash* SplashWindow() { return g_splash; }

namespace {

TeDm_Splash* createSplash() {
    if (!g_splash) {
        g_splash = new TeDm_Splash;
        // Closing the about box must only hide the window, since ShowAboutBox goes on using it
        // after the modal loop.
        g_splash->setAttribute(Qt::WA_DeleteOnClose, false);
        if (QScreen* s = QGuiApplication::primaryScreen())
            g_splash->move(s->availableGeometry().center() - g_splash->rect().center());
        g_splash->show();
    }
    return g_splash;
}

}  // namespace

void ShowSplash() {
    TeDm_Splash* s = createSplash();
    if (!s->isVisible()) s->show();
    // Start-up work blocks the event loop: paint now, without running other events.
    s->repaint();
}

void SetSplashText(const QString& text) {
    TeDm_Splash* s = createSplash();
    s->lbCo->setText(text);
    // Once there is a main form, the window takes over its background colour.
    if (QWidget* main = ApplicationMainForm()) FillBackground(s, main->palette().color(QPalette::Window));
    if (s->isVisible()) s->repaint();
}

void SplashPreparing() {
    // The check comes first because SetSplashText would otherwise create and show a window just
    // for this message.
    if (g_splash && g_splash->isVisible()) SetSplashText(QStringLiteral("Przygotowuję program..."));
}

void ShowAboutBox() {
    TeDm_Splash* s = createSplash();
    // createSplash may have just shown the window. Hidden, it is not shown again by the change of
    // frame, and ExecModal brings it up as a dialog.
    if (s->isVisible()) s->hide();
    const int height = s->height();
    s->SetAboutMode(true);
    s->lbCo->setText(aboutStatus());
    // The height goes from 304 to 320 and back to the value saved above; without the restoring,
    // each opening would add another 16 pixels.
    s->setFixedHeight(height + 16);
    s->setWindowTitle(QStringLiteral("O programie"));
    // The timer may tick during this loop, but in about mode Timer1Timer returns before it deletes
    // anything, so s stays valid.
    ExecModal(*s);
    s->hide();
    s->SetAboutMode(false);
    s->setFixedHeight(height);
}

// Does nothing when no window exists, and the pointer is null afterwards.
void FreeSplash() { delete g_splash.data(); }
