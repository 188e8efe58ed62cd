/*
 * Shows the system's messages in modal windows and turns the way they close into an answer.
 * showDialog opens either a plain system box or a TeQmvWarningDialog, whose m_model holds the
 * countdown and its result. The handlers for ticks, clicks and lost focus change the model first,
 * then call apply to bring the controls in line, and close with the model's Result if it has
 * ended. The buttons close the window through their own modal results.
 */
#include "controls/QmvWarningDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "base/DsystemStartup.h"
#include "base/DsystemText.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvRegistry.h"
#include "controls/ControlsLog.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "platform/QmvFonts.h"

namespace {

constexpr int kClientSize = 482;

// The fixed width of 40 leaves room around an icon of at most 32 pixels; the parent owns the
// label.
QLabel* stopImage(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    l->setFixedWidth(40);
    return l;
}

}  // namespace

// Builds every control, even those this message hides. What stays the same while the window is
// open is set here; what the countdown can change is left to apply.
TeQmvWarningDialog::TeQmvWarningDialog(const WarningRequest& request, QWidget* parent)
    : QDialog(parent), m_model(request) {
    setObjectName(QStringLiteral("TeQmvWarningDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(m_model.Caption);
    setFont(DefaultFormFont());
    FillBackground(this, clWhite);
    setFixedSize(kClientSize, kClientSize);

    Panel2 = new TqmvPanel(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel2);
    auto* frame = new QVBoxLayout(Panel2);
    frame->setContentsMargins(4, 4, 4, 4);
    frame->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    iStop = stopImage(Panel2);
    top->addWidget(iStop);
    panelLB = new TqmvPanel(Panel2);
    auto* textBox = new QVBoxLayout(panelLB);
    textBox->setContentsMargins(0, 0, 0, 0);
    lb = new TqmvHtmlLabel(panelLB);
    // Inside the 482 pixels, 8 go to the margins and 40 to the icon, so 414 fits in the remaining
    // 434. The width is fixed because fitToText derives the text's height from it.
    lb->setFixedWidth(414);
    lb->SetBorderWidth(4);
    lb->SetAutoSizeHeight(true);
    lb->SetText(m_model.LabelText);
    textBox->addWidget(lb, 0, Qt::AlignTop | Qt::AlignLeft);
    textBox->addStretch(1);
    top->addWidget(panelLB, 1);
    frame->addLayout(top, 1);

    Gauge1 = new QProgressBar(Panel2);
    Gauge1->setFixedHeight(11);
    Gauge1->setTextVisible(false);
    Gauge1->setRange(0, 100);
    Gauge1->setToolTip(m_model.GaugeHint);
    frame->addWidget(Gauge1);

    pBottom = new TqmvPanel(Panel2);
    pBottom->setFixedHeight(30);
    auto* bottom = new QHBoxLayout(pBottom);
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->setSpacing(4);
    lbCzas = new TClickLabel(m_model.CzasText, pBottom);
    QFont small = font();
    small.setPointSizeF(7);
    lbCzas->setFont(small);
    bottom->addWidget(lbCzas);
    cbDontShowAgain = new TqmvHtmlCheckBox(QStringLiteral("nie pokazuj więcej takich informacji"), pBottom);
    bottom->addWidget(cbDontShowAgain);
    bottom->addStretch(1);
    bStoj = new TqmvColorButton(QStringLiteral("?"), pBottom);
    bStoj->setFixedWidth(21);
    bottom->addWidget(bStoj);
    bOK = new TqmvColorButton(bkOK, pBottom);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->SetCaption(m_model.OkCaption);
    bOK->SetModalResult(mrOK);
    bottom->addWidget(bOK);
    bAnuluj = new TqmvColorButton(bkCancel, pBottom);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    bAnuluj->SetCaption(m_model.CancelCaption);
    bAnuluj->SetModalResult(mrCancel);
    bottom->addWidget(bAnuluj);
    frame->addWidget(pBottom);

    // A destructive question: Enter, like Esc and the countdown, answers "Nie". A question
    // that needs an explicit answer: Enter does nothing, Esc closes it unanswered, and only
    // "Nie" itself answers No.
    bOK->SetDefault(false);
    // Both buttons are cleared first, so that defaultButton alone decides which one, if either,
    // Enter presses and shows in bold.
    bAnuluj->SetDefault(false);
    if (TqmvColorButton* b = defaultButton()) {
        b->SetDefault(true);
        QFont bold = b->font();
        bold.setBold(true);
        b->setFont(bold);
    }
    // The separate result mrNo lets showDialog tell a pressed "Nie" from a window closed without
    // an answer.
    if (m_model.Explicit) {
        bAnuluj->SetCancel(false);
        bAnuluj->SetModalResult(mrNo);
    }
    iStop->setVisible(m_model.StopVisible);
    bAnuluj->setVisible(m_model.CancelVisible);
    cbDontShowAgain->setVisible(m_model.DontShowVisible);

    Timer1 = new QTimer(this);
    Timer1->setInterval(TWarningDialogModel::TimerInterval);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(bStoj, &TqmvCustomColorButton::OnClick, this, [this] { lbCzasClick(); });
    connect(lbCzas, &TClickLabel::clicked, this, [this] { lbCzasClick(); });
    // The setting is stored as soon as the box is toggled, whichever button closes the message
    // later; unticking stores false.
    connect(cbDontShowAgain, &QAbstractButton::toggled, this, [](bool checked) {
        WriteSettingBool(DontShowAgainSection, DontShowKey, checked);
    });
    // This signal reports focus changes among all the program's windows, so focusMoved has to sort
    // out which concern this dialog. With the dialog as receiver, the connection ends when it is
    // destroyed.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TeQmvWarningDialog::focusMoved);
    apply();
}

// Must follow each change of the model, as the controls and the timer don't watch it themselves.
void TeQmvWarningDialog::apply() {
    Gauge1->setVisible(m_model.GaugeVisible);
    Gauge1->setValue(std::clamp(m_model.Progress, 0, 100));
    bStoj->setVisible(m_model.StojVisible);
    lbCzas->setVisible(m_model.CzasVisible);
    lbCzas->setText(m_model.CzasText);
    // Starting a running timer would restart its interval, so it is started only when idle.
    if (m_model.TimerEnabled && !Timer1->isActive()) Timer1->start();
    if (!m_model.TimerEnabled) Timer1->stop();
}

void TeQmvWarningDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The countdown, colour and size are set up on the first showing only; hiding and showing the
    // window again doesn't restart them.
    if (m_shown) return;
    m_shown = true;
    QApplication::beep();
    // The main window's colour where the screen shows it, else the system's window colour.
    QColor colour = QApplication::palette().color(QPalette::Base);
    // From 16 bits per pixel up, the main window's colour is used, provided there is a main
    // window.
    if (ScreenBitsPerPixel() > 15 && ApplicationMainForm())
        colour = ApplicationMainForm()->palette().color(QPalette::Window);
    FillBackground(this, colour);
    // The gauge hides and the first tick runs; then the window fits its text.
    m_model.Show(MonotonicMs());
    // The order matters: apply settles whether the gauge shows, fitToText counts the gauge's
    // height only if it does, and the centring below needs the final height.
    apply();
    fitToText();
    // On an available area of 1920 x 1080 at the origin, a window of 482 x 300 goes to (959 - 240,
    // 539 - 149) = (719, 390).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // Without a default button the focus stays off both, so that no key answers.
    if (TqmvColorButton* b = defaultButton()) b->setFocus();
    else setFocus();
}

void TeQmvWarningDialog::fitToText() {
    // A short text: the window shrinks to it. Panel2 holds the text's panel, its border, the
    // buttons' row, and the gauge only while it shows (it is hidden on showing).
    const int textHeight = lb->heightForWidth(lb->width());
    lb->setFixedHeight(textHeight);
    const int around = 8 + (Gauge1->isHidden() ? 0 : Gauge1->height()) + pBottom->height();
    // With the gauge hidden, around is 8 + 30 = 38. A text 60 high gives 38 + 60 + 124 = 222, and
    // one 400 high would give 562 and is held at 482. The window therefore becomes smaller only
    // for texts under 320 pixels.
    if (textHeight + 4 < kClientSize - around) setFixedHeight(std::min(kClientSize, around + textHeight + 124));
}

// Tick returning true means the countdown has ended, and the dialog closes with the model's
// result. It must get the same clock that showEvent gave to Show.
void TeQmvWarningDialog::Timer1Timer() {
    if (m_model.Tick(MonotonicMs())) {
        apply();
        done(m_model.Result);
        return;
    }
    apply();
}

void TeQmvWarningDialog::lbCzasClick() {
    m_model.Stop();
    apply();
}

void TeQmvWarningDialog::leaveUnanswered() {
    // A message that already has a result is left alone, so it isn't abandoned after the countdown
    // or a focus change has ended it.
    if (m_model.Result != mrNone) return;
    m_model.Abandon();
    apply();
    done(m_model.Result);
}

// Gets the presses that no child widget keeps for itself. The countdown label accepts its own,
// which is why its clicked signal is connected separately.
void TeQmvWarningDialog::mousePressEvent(QMouseEvent* e) {
    lbCzasClick();
    QDialog::mousePressEvent(e);
}

void TeQmvWarningDialog::focusMoved(QWindow* now) {
    // Only the focus going from this dialog to another window of the program counts: not the
    // whole program losing the focus, nor a window the desktop activates late, before this
    // dialog ever had the focus.
    if (now && now == windowHandle()) {
        m_wasActive = true;
        return;
    }
    // A null window means that the focus left the program. The checks on visibility and Result
    // keep a dialog that has already ended from being closed a second time.
    if (!isVisible() || !now || !m_wasActive || m_model.Result != mrNone) return;
    // A window opened on top of this dialog belongs to it, so moving there doesn't count as
    // leaving.
    if (now->transientParent() == windowHandle()) return;
    m_model.Deactivated();
    apply();
    done(m_model.Result);
}

TeQmvMessageListBox::TeQmvMessageListBox(const QString& caption, const QString& titleHtml, const QString& lines,
                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TeQmvMessageListBox"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Komunikat") : caption);
    setFont(DefaultFormFont());
    FillBackground(this, clWhite);
    resize(564, 324);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    iStop = stopImage(this);
    top->addWidget(iStop);
    lbTYtul = new TqmvHtmlLabel(titleHtml, this);
    lbTYtul->SetAutoSizeHeight(true);
    lbTYtul->SetBorderWidth(4);
    top->addWidget(lbTYtul, 1);
    layout->addLayout(top);
    lb = new TqmvHTMListbox(this);
    // A closing line break would add an empty last line: "a", "b" and a final break split into
    // three parts, of which two are kept. An empty text leaves the list empty. Only one such part
    // is dropped, so blank lines before it remain.
    QStringList items = LfLineBreaks(lines).split(u'\n');
    if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
    for (const QString& line : items) lb->AddItem(line);
    layout->addWidget(lb, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    // The global scope is needed because the member bkOK hides the button kind of the same name.
    bkOK = new TqmvColorButton(::bkOK, this);
    bAnuluj = new TqmvColorButton(::bkCancel, this);
    bottom->addWidget(bkOK);
    bottom->addWidget(bAnuluj);
    layout->addLayout(bottom);
}

int TQmvWarningDialogService::showDialog(const WarningRequest& r) {
    if (r.systemBox) {
        // Without a body the header stands alone, with no line break after it.
        QString text = r.body.isEmpty() ? r.header : r.header + QStringLiteral("\n") + r.body;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // A report that asks nothing has OK alone.
        QMessageBox::StandardButtons przyciski = QMessageBox::Ok;
        if (!r.information) przyciski |= QMessageBox::Cancel;
        QMessageBox box(QMessageBox::NoIcon, r.caption, text, przyciski, OknoNaWierzchu());
        // Plain text makes markup characters in the message appear as written.
        box.setTextFormat(Qt::PlainText);
        return ExecModal(box) == QMessageBox::Ok ? mrOK : mrCancel;
    }
    // The dialog lives on the stack, so whatever is needed from its model must be read before this
    // function returns.
    TeQmvWarningDialog dialog(r, OknoNaWierzchu());
    qCDebug(lcControls) << "Showing the message" << r.header;
    dialog.raise();
    dialog.activateWindow();
    const int result = ExecModal(dialog);
    WarningTimedOut = dialog.Model().TimedOut;
    // mrNo passes through only for a question that asked for an explicit answer. Apart from mrOK,
    // any other way of closing is reported as mrCancel.
    if (r.explicitAnswer && result == mrNo) return mrNo;
    return result == mrOK ? mrOK : mrCancel;
}

bool TQmvWarningDialogService::showMessageList(const QString& caption, const QString& titleHtml,
                                               const QString& lines) {
    TeQmvMessageListBox box(caption, titleHtml, lines, OknoNaWierzchu());
    return ExecModal(box) == mrOK;
}

void InstallWarningDialog() {
    // The service is static because SetWarningService gets its address, which must stay valid
    // after this function returns.
    static TQmvWarningDialogService service;
    SetWarningService(&service);
}
