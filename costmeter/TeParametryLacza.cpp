/*
 * Shows and edits the settings of one dial-up entry in a modal dialog with a tariff page and a
 * connecting page. The values live in the model m_m; the controls push user edits into it through
 * signals, and the pokaz methods copy its state back to the controls. Building the window loads
 * nothing: the first show runs FormShow, which reads the model and then fills both pages. The
 * tariff page is stored when OK calls Zatwierdz, while the connecting page is stored piece by
 * piece by its own buttons. Signals are blocked while controls are filled, so that loading is not
 * taken for user input.
 */
#include "costmeter/TeParametryLacza.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/QmvCursors.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "controls/EditorAtEnd.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvInputBox.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "costmeter/DialupItems.h"
#include "costmeter/KontrolkiKosztomierza.h"
#include "costmeter/ObrazkiOperatorow.h"
#include "costmeter/TeTaryfyInternetowe.h"
#include "platform/QmvColors.h"
#include "platform/QmvFonts.h"

namespace kosztomierz {

namespace {

// The minimum width follows the caption: a text 60 pixels wide gives a button at least 84 wide, so
// longer captions are not cut off.
TqmvColorButton* przycisk(const char* nazwa, const QString& tekst, QWidget* rodzic) {
    auto* b = Nazwany(new TqmvColorButton(tekst, rodzic), nazwa);
    b->SetColor(kHouseGreen);
    b->setMinimumSize(b->fontMetrics().horizontalAdvance(tekst) + 24, 25);
    return b;
}

}  // namespace

TeParametryLacza::TeParametryLacza(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend, QWidget* parent)
    : QDialog(parent), m_m(std::make_unique<TParametryLacza>(Item, std::move(backend))) {
    setObjectName(QStringLiteral("TEPARAMETRYLACZA"));
    setWindowTitle(QStringLiteral("Parametry łącza"));
    setFont(DefaultFormFont());
    resize(500, 420);
    // Held as a replaceable function, so another way of showing the tariffs can be put in;
    // bZmienTaryfyClick skips the call when it is empty.
    PokazTaryfyOkno = [](QWidget* rodzic) { PokazTaryfy(rodzic); };

    auto* zewn = new QVBoxLayout(this);
    zewn->setContentsMargins(0, 0, 0, 0);
    qmvPanel1 = Nazwany(new TqmvPanel(this), "qmvPanel1");
    qmvPanel1->SetColor(kHouseCream);
    zewn->addWidget(qmvPanel1);
    auto* uklad = new QVBoxLayout(qmvPanel1);
    uklad->setContentsMargins(8, 8, 8, 8);

    pc = Nazwany(new QTabWidget(qmvPanel1), "pc");
    uklad->addWidget(pc, 1);

    // ---- tsTaryfy
    tsTaryfy = Nazwany(new QWidget, "tsTaryfy");
    auto* t = new QGridLayout(tsTaryfy);
    // w is the current grid row, and only the last control added to a row uses w++. The tariff
    // caption, cbTaryfy and bZmienTaryfy therefore share row 1, and lbOpisTaryfy lands in row 2. A
    // control added to the end of a row has to take over the increment.
    int w = 0;
    t->addWidget(new QLabel(QStringLiteral("Połączenie:"), tsTaryfy), w, 0);
    lbNazwa = PogrubionyNapis(tsTaryfy, "lbNazwa");
    t->addWidget(lbNazwa, w++, 1, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Taryfa:"), tsTaryfy), w, 0);
    cbTaryfy = Nazwany(new TqmvHTMLComboBox(tsTaryfy), "cbTaryfy");
    cbTaryfy->SetImages(ObrazkiOperatorow());
    cbTaryfy->SetEditHeight(18);
    t->addWidget(cbTaryfy, w, 1);
    bZmienTaryfy = przycisk("bZmienTaryfy", QStringLiteral("Taryfy..."), tsTaryfy);
    t->addWidget(bZmienTaryfy, w++, 2);
    lbOpisTaryfy = Nazwany(new TqmvHtmlLabel(tsTaryfy), "lbOpisTaryfy");
    lbOpisTaryfy->SetImages(ObrazkiOperatorow());
    lbOpisTaryfy->SetColor(clWhite);
    lbOpisTaryfy->SetBorderWidth(4);
    lbOpisTaryfy->setMinimumHeight(110);
    t->addWidget(lbOpisTaryfy, w++, 0, 1, 3);
    cbRyczaltPodstawowy = Nazwany(new TqmvHtmlCheckBox(QStringLiteral("ryczałt podstawowy:"), tsTaryfy),
                                  "cbRyczaltPodstawowy");
    t->addWidget(cbRyczaltPodstawowy, w, 0);
    lbOpisRyczaltuPodstawowego = Nazwany(new QLabel(tsTaryfy), "lbOpisRyczaltuPodstawowego");
    t->addWidget(lbOpisRyczaltuPodstawowego, w++, 1, 1, 2);
    cbRyczaltSpecjalny = Nazwany(new TqmvHtmlCheckBox(QStringLiteral("ryczałt specjalny:"), tsTaryfy),
                                 "cbRyczaltSpecjalny");
    t->addWidget(cbRyczaltSpecjalny, w, 0);
    lbOpisRyczaltuSpecjalnego = Nazwany(new QLabel(tsTaryfy), "lbOpisRyczaltuSpecjalnego");
    t->addWidget(lbOpisRyczaltuSpecjalnego, w++, 1, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Nowy rachunek zaczyna się dnia:"), tsTaryfy), w, 0);
    ceDzienRozliczenia = Nazwany(new TCurrencyEdit(tsTaryfy), "ceDzienRozliczenia");
    ceDzienRozliczenia->SetFieldName(kPoleDniaRozliczenia);
    ceDzienRozliczenia->SetDisplayFormat(QStringLiteral("0"));
    ceDzienRozliczenia->SetDecimalPlaces(0);
    // The bounds are passed in ten-thousandths, so day 5 would be 50000, whereas AsInteger and
    // SetAsInteger are used with whole days. The cast comes before the multiplication to keep it
    // in 64 bits.
    ceDzienRozliczenia->SetRange(int64_t(kNajwczesniejszyDzienRozliczenia) * 10000,
                                 int64_t(kNajpozniejszyDzienRozliczenia) * 10000);
    ceDzienRozliczenia->setFixedWidth(60);
    t->addWidget(ceDzienRozliczenia, w++, 1, Qt::AlignLeft);
    // After the last w++ this is the empty row below the controls; it takes the spare height and
    // keeps the rows above together at the top.
    t->setRowStretch(w, 1);
    t->setColumnStretch(1, 1);
    pc->addTab(tsTaryfy, QStringLiteral("Taryfa"));

    // ---- tsLaczenie
    tsLaczenie = Nazwany(new QWidget, "tsLaczenie");
    auto* l = new QGridLayout(tsLaczenie);
    w = 0;
    l->addWidget(new QLabel(QStringLiteral("Telefon:"), tsLaczenie), w, 0);
    lbTelefon = PogrubionyNapis(tsLaczenie, "lbTelefon");
    l->addWidget(lbTelefon, w++, 1);
    l->addWidget(new QLabel(QStringLiteral("Użytkownik:"), tsLaczenie), w, 0);
    lbUser = PogrubionyNapis(tsLaczenie, "lbUser");
    l->addWidget(lbUser, w++, 1);
    l->addWidget(new QLabel(QStringLiteral("Hasło:"), tsLaczenie), w, 0);
    lbHaslo = PogrubionyNapis(tsLaczenie, "lbHaslo");
    l->addWidget(lbHaslo, w, 1);
    bUstawNazweHaslo = przycisk("bUstawNazweHaslo", QStringLiteral("Ustaw login i hasło..."), tsLaczenie);
    l->addWidget(bUstawNazweHaslo, w++, 2);
    lbUwagaOHasle = Nazwany(new TqmvHtmlLabel(tsLaczenie), "lbUwagaOHasle");
    lbUwagaOHasle->SetBorderWidth(4);
    lbUwagaOHasle->SetColor(clInfoBk);
    {
        // With height-for-width set, the layout asks the label how tall it must be at its present
        // width, and the Minimum policy keeps it from being squeezed below that.
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Minimum);
        p.setHeightForWidth(true);
        lbUwagaOHasle->setSizePolicy(p);
    }
    l->addWidget(lbUwagaOHasle, w++, 0, 1, 3);
    bUstawNrTelefonu = przycisk("bUstawNrTelefonu", QStringLiteral("Zmień numer i ustawienia połączenia..."), tsLaczenie);
    l->addWidget(bUstawNrTelefonu, w++, 0, 1, 3, Qt::AlignLeft);
    lbUwagaOWpisie = Nazwany(new QLabel(tsLaczenie), "lbUwagaOWpisie");
    lbUwagaOWpisie->setWordWrap(true);
    l->addWidget(lbUwagaOWpisie, w++, 0, 1, 3);
    cbDomyslne = Nazwany(new TqmvHtmlCheckBox(QStringLiteral("połączenie domyślne"), tsLaczenie), "cbDomyslne");
    // Display only: the state changes through bUstawDomyslne, and pokazLaczenie then ticks the box
    // from the model.
    cbDomyslne->setEnabled(false);
    l->addWidget(cbDomyslne, w, 0, 1, 2);
    bUstawDomyslne = przycisk("bUstawDomyslne", QStringLiteral("Ustaw jako domyślne"), tsLaczenie);
    l->addWidget(bUstawDomyslne, w++, 2);
    cbAutoConnect = Nazwany(
        new TqmvHtmlCheckBox(QStringLiteral("łącz automatycznie, gdy program potrzebuje internetu"), tsLaczenie),
        "cbAutoConnect");
    l->addWidget(cbAutoConnect, w, 0, 1, 2);
    // This button stores the automatic connecting option beside it; qmvColorButton1 below stores
    // the two disconnecting options together.
    qmvColorButton2 = przycisk("qmvColorButton2", QStringLiteral("Zapisz"), tsLaczenie);
    l->addWidget(qmvColorButton2, w++, 2);
    cbAutoDisconnect = Nazwany(
        new TqmvHtmlCheckBox(QStringLiteral("rozłączaj, gdy połączenie nie jest używane"), tsLaczenie), "cbAutoDisconnect");
    l->addWidget(cbAutoDisconnect, w++, 0, 1, 2);
    cbExitDisconnect = Nazwany(
        new TqmvHtmlCheckBox(QStringLiteral("rozłączaj przy zamykaniu programów"), tsLaczenie), "cbExitDisconnect");
    l->addWidget(cbExitDisconnect, w, 0, 1, 2);
    qmvColorButton1 = przycisk("qmvColorButton1", QStringLiteral("Zapisz"), tsLaczenie);
    l->addWidget(qmvColorButton1, w++, 2);
    l->setRowStretch(w, 1);
    l->setColumnStretch(1, 1);
    pc->addTab(tsLaczenie, QStringLiteral("Łączenie"));

    qmvPanel2 = Nazwany(new TqmvPanel(qmvPanel1), "qmvPanel2");
    auto* dol = new QHBoxLayout(qmvPanel2);
    dol->setContentsMargins(0, 6, 0, 0);
    dol->addStretch();
    // Inside the class the member bkOK hides the button kind of the same name, so the kind needs
    // the global qualifier. bkCancel has no such clash.
    bkOK = Nazwany(new TqmvColorButton(::bkOK, qmvPanel2), "bkOK");
    bAnuluj = Nazwany(new TqmvColorButton(bkCancel, qmvPanel2), "bAnuluj");
    for (TqmvColorButton* b : {bkOK, bAnuluj}) {
        b->SetColor(kHouseGreen);
        b->setMinimumSize(86, 27);
        dol->addWidget(b);
    }
    uklad->addWidget(qmvPanel2);

    // The model takes the new index first, because cbTaryfyClick only displays what the model
    // holds for the chosen tariff.
    connect(cbTaryfy, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_m->WybierzTaryfe(i);
        ObsluzZdarzenie([this] { cbTaryfyClick(); });
    });
    // The tariff page handlers change only the model's copy; nothing is stored until Zatwierdz
    // runs.
    connect(cbRyczaltPodstawowy, &QAbstractButton::toggled, this, [this](bool on) { m_m->cbRyczaltPodstawowy = on; });
    connect(cbRyczaltSpecjalny, &QAbstractButton::toggled, this, [this](bool on) { m_m->cbRyczaltSpecjalny = on; });
    connect(ceDzienRozliczenia, &TCurrencyEdit::ValueChanged, this,
            [this] { m_m->ceDzienRozliczenia = int(ceDzienRozliczenia->AsInteger()); });
    // These three wait in the model for one of the two save buttons, which pass no values of their
    // own.
    connect(cbAutoConnect, &QAbstractButton::toggled, this, [this](bool on) { m_m->cbAutoConnect = on; });
    connect(cbAutoDisconnect, &QAbstractButton::toggled, this, [this](bool on) { m_m->cbAutoDisconnect = on; });
    connect(cbExitDisconnect, &QAbstractButton::toggled, this, [this](bool on) { m_m->cbExitDisconnect = on; });
    // Not wrapped in ObsluzZdarzenie like the others: bkOKClick wraps the storing itself, as it
    // needs the result to decide whether the window may close.
    connect(bkOK, &TqmvCustomColorButton::OnClick, this, [this] { bkOKClick(); });
    connect(bZmienTaryfy, &TqmvCustomColorButton::OnClick, this, [this] { ObsluzZdarzenie([this] { bZmienTaryfyClick(); }); });
    connect(bUstawNazweHaslo, &TqmvCustomColorButton::OnClick, this,
            [this] { ObsluzZdarzenie([this] { bUstawNazweHasloClick(); }); });
    connect(bUstawDomyslne, &TqmvCustomColorButton::OnClick, this,
            [this] { ObsluzZdarzenie([this] { bUstawDomyslneClick(); }); });
    connect(bUstawNrTelefonu, &TqmvCustomColorButton::OnClick, this,
            [this] { ObsluzZdarzenie([this] { bUstawNrTelefonuClick(); }); });
    connect(qmvColorButton1, &TqmvCustomColorButton::OnClick, this,
            [this] { ObsluzZdarzenie([this] { qmvColorButton1Click(); }); });
    connect(qmvColorButton2, &TqmvCustomColorButton::OnClick, this,
            [this] { ObsluzZdarzenie([this] { qmvColorButton2Click(); }); });
}

TeParametryLacza::~TeParametryLacza() = default;

// Qt can send a show event more than once, for instance after the window was hidden. Loading again
// would overwrite what the user has typed, so only the first one loads. The flag is set before
// FormShow, so a failed load is not repeated, and endKeepingTyped reads it too.
void TeParametryLacza::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_pokazane) return;
    m_pokazane = true;
    ObsluzZdarzenie([this] { FormShow(); });
}

// Wczytaj has to come first, since everything after it copies from the model into the controls.
void TeParametryLacza::FormShow() {
    CursorGuard kursor(kKursorPap);
    m_m->Wczytaj();
    WypelnijTaryfy();
    {
        const QSignalBlocker b1(cbRyczaltPodstawowy), b2(cbRyczaltSpecjalny), b3(ceDzienRozliczenia);
        cbRyczaltPodstawowy->setChecked(m_m->cbRyczaltPodstawowy);
        cbRyczaltSpecjalny->setChecked(m_m->cbRyczaltSpecjalny);
        ceDzienRozliczenia->SetAsInteger(m_m->ceDzienRozliczenia);
    }
    lbNazwa->setText(m_m->lbNazwa);
    pokazLaczenie();
    // Taken last, when the tariff page is completely filled. An earlier snapshot would make the
    // loaded values look like user edits in endKeepingTyped.
    m_tekstyPokazane = FieldTexts(tsTaryfy);
}

void TeParametryLacza::WypelnijTaryfy() {
    {
        // Clearing and refilling a combo box moves its current index. Unblocked, each move would
        // reach WybierzTaryfe and could replace the model's choice before it is read below.
        const QSignalBlocker cisza(cbTaryfy);
        cbTaryfy->Clear();
        // LinieTaryf and Taryfy run in parallel: line i describes tariff i, so Taryfy must be at
        // least as long.
        for (int i = 0; i < m_m->LinieTaryf.size(); ++i)
            cbTaryfy->AddItem(m_m->LinieTaryf[i], static_cast<QmvPersistent*>(m_m->Taryfy[size_t(i)]));
        cbTaryfy->SetItemIndex(m_m->WybranaTaryfa);
    }
    // The blocked signal did not update the descriptions, so it is done by hand once the block has
    // ended.
    cbTaryfyClick();
}

void TeParametryLacza::cbTaryfyClick() { pokazTaryfe(); }

// Each flat-rate check box is shown or hidden together with its description. Hiding does not
// untick the box, so its value in the model stays as it was.
void TeParametryLacza::pokazTaryfe() {
    lbOpisTaryfy->SetText(m_m->lbOpisTaryfy);
    lbOpisRyczaltuPodstawowego->setText(m_m->lbOpisRyczaltuPodstawowego);
    lbOpisRyczaltuSpecjalnego->setText(m_m->lbOpisRyczaltuSpecjalnego);
    cbRyczaltPodstawowy->setHidden(!m_m->RyczaltPodstawowyDostepny);
    lbOpisRyczaltuPodstawowego->setHidden(!m_m->RyczaltPodstawowyDostepny);
    cbRyczaltSpecjalny->setHidden(!m_m->RyczaltSpecjalnyDostepny);
    lbOpisRyczaltuSpecjalnego->setHidden(!m_m->RyczaltSpecjalnyDostepny);
}

// Redraws the whole connecting page from the model; handlers that may have changed several of its
// values call it afterwards.
void TeParametryLacza::pokazLaczenie() {
    lbTelefon->setText(m_m->lbTelefon);
    lbUser->setText(m_m->lbUser);
    lbHaslo->setText(m_m->lbHaslo);
    bUstawNazweHaslo->setEnabled(m_m->MoznaUstawicHaslo && m_m->Item());
    lbUwagaOHasle->SetText(m_m->UwagaOHasle);
    lbUwagaOHasle->setHidden(m_m->UwagaOHasle.isEmpty());
    bUstawNrTelefonu->setEnabled(m_m->Item() != nullptr && m_m->EdycjaWpisuDostepna);
    bUstawNrTelefonu->setToolTip(m_m->PodpowiedzEdycjiWpisu);
    lbUwagaOWpisie->setText(m_m->PodpowiedzEdycjiWpisu);
    lbUwagaOWpisie->setHidden(m_m->PodpowiedzEdycjiWpisu.isEmpty());
    cbDomyslne->setChecked(m_m->cbDomyslne);
    bUstawDomyslne->setEnabled(m_m->bUstawDomyslneEnabled);
    // The blockers last to the end of the method and cover the three boxes whose toggled signal
    // writes to the model. cbDomyslne has no such handler and needs none.
    const QSignalBlocker b1(cbAutoConnect), b2(cbAutoDisconnect), b3(cbExitDisconnect);
    cbAutoConnect->setChecked(m_m->cbAutoConnect);
    cbAutoDisconnect->setChecked(m_m->cbAutoDisconnect);
    cbExitDisconnect->setChecked(m_m->cbExitDisconnect);
    // Without an available profile the disconnecting options and their save button are greyed out;
    // cbAutoConnect and its button do not depend on it.
    for (QWidget* p : {static_cast<QWidget*>(cbAutoDisconnect), static_cast<QWidget*>(cbExitDisconnect),
                       static_cast<QWidget*>(qmvColorButton1)})
        p->setEnabled(m_m->ProfilDostepny);
}

void TeParametryLacza::bkOKClick() {
    // The edit being typed in gives its value first.
    m_m->ceDzienRozliczenia = int(ceDzienRozliczenia->AsInteger());
    // A true result lets the OK stand. When Zatwierdz raises, as it does with no tariff chosen,
    // the code goes on to withdraw the pending OK and puts the focus on the tariff list.
    if (ObsluzZdarzenie([this] { m_m->Zatwierdz(); })) return;
    // The window stays open for a tariff to be chosen.
    SetPendingModalResult(bkOK, mrNone);
    cbTaryfy->setFocus();
}

// Only the tariff page is compared, since the connecting page has its own save buttons. The texts
// are matched against the snapshot from FormShow, so a value changed and then typed back counts as
// unchanged. The m_pokazane test matters because before the first show there is no snapshot to
// compare with.
void TeParametryLacza::endKeepingTyped() {
    const bool zmienione = m_pokazane && m_m->Item() && FieldTexts(tsTaryfy) != m_tekstyPokazane;
    EndKeepingTyped(
        *this, zmienione,
        [this] {
            m_m->ceDzienRozliczenia = int(ceDzienRozliczenia->AsInteger());
            // No tariff chosen raises: nothing is stored.
            m_m->Zatwierdz();
            return true;
        },
        tsTaryfy);
}

// The refresh starts as soon as PokazTaryfyOkno returns, so a replacement must not return before
// its window is closed. The model rebuilds its list first; the dialog's method of the same name
// then copies that list into the combo box.
void TeParametryLacza::bZmienTaryfyClick() {
    if (PokazTaryfyOkno) PokazTaryfyOkno(this);
    m_m->WypelnijTaryfy();
    WypelnijTaryfy();
}

void TeParametryLacza::bUstawNazweHasloClick() {
    // The password box starts empty: left empty, the stored password stays.
    TqmvInputBoxResult r = InputTextPair(QStringLiteral("Ustaw login i hasło"), QStringLiteral("Nazwa użytkownika"),
                                         m_m->lbUser, QStringLiteral("#Hasło:"), QString());
    // Cancelling leaves both the model and the page untouched.
    if (!r.Ok) return;
    CursorGuard kursor(kKursorPap + 3);
    m_m->UstawNazweIHaslo(r.Tekst1, r.Tekst2);
    pokazLaczenie();
}

// The redraw ticks cbDomyslne and updates whether the button is enabled, both from the model's new
// state.
void TeParametryLacza::bUstawDomyslneClick() {
    m_m->UstawDomyslne();
    pokazLaczenie();
}

void TeParametryLacza::bUstawNrTelefonuClick() { m_m->EdytujWpis(); }

// The toggled handlers have already put both options into the model; the redraw then shows what it
// holds after saving.
void TeParametryLacza::qmvColorButton1Click() {
    m_m->ZapiszRozlaczanie();
    pokazLaczenie();
}

void TeParametryLacza::qmvColorButton2Click() { m_m->ZapiszLaczenieAutomatyczne(); }

// A null Item gives false without opening a window. Page 1 opens the connecting page and any other
// number the tariff page. The result is true only when the dialog ends with OK, but false does not
// mean nothing changed: the buttons on the connecting page act at once, before the dialog is
// closed.
bool PokazParametryLacza(TDialupItem* Item, int Page, std::shared_ptr<ras::IRasBackend> backend, QWidget* parent) {
    if (!Item) return false;
    TeParametryLacza f(Item, std::move(backend), parent);
    f.pc->setCurrentWidget(Page == 1 ? f.tsLaczenie : f.tsTaryfy);
    return ExecModal(f) == mrOK;
}

}  // namespace kosztomierz
