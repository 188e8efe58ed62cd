/*
 * Builds the tariff window in its constructor and reacts to its controls through small handlers. A
 * change of an operator filter, and showing the window, go to WypelnijListe, which refills the
 * list and puts the selection back; that ends in lbClick, which prices the sample connection for
 * the selected tariff. The hour and length edits go straight to lbClick. The command buttons call
 * functions that change the tariffs and then refill the list, so lines and price follow the data.
 * Tariff pointers live in the list lines, so a deleted tariff has to leave the list before the
 * selection is read again.
 */
#include "costmeter/TeTaryfyInternetowe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/DsystemText.h"
#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "costmeter/EdycjaTaryfyInternetowej.h"
#include "costmeter/ObrazkiOperatorow.h"
#include "costmeter/dm_kosztomat.h"
#include "platform/QmvColors.h"
#include "platform/QmvFonts.h"

namespace kosztomierz {

namespace {

TqmvPanel* panel(const char* nazwa, QWidget* rodzic) {
    auto* p = new TqmvPanel(rodzic);
    p->setObjectName(QString::fromLatin1(nazwa));
    return p;
}

TqmvColorButton* przycisk(const char* nazwa, const QString& tekst, QWidget* rodzic) {
    auto* b = new TqmvColorButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->SetColor(kHouseGreen);
    b->setMinimumSize(92, 27);
    return b;
}

TqmvHtmlCheckBox* filtr(const char* nazwa, const QString& tekst, QWidget* rodzic) {
    auto* c = new TqmvHtmlCheckBox(tekst, rodzic);
    c->setObjectName(QString::fromLatin1(nazwa));
    c->setChecked(true);
    return c;
}

// Used for the hour, the length and the price. The edit holds its value in ten-thousandths, so a
// whole number n is stored as n * 10000; see SetRange and lbClick.
TCurrencyEdit* liczba(const char* nazwa, const QString& format, QWidget* rodzic) {
    auto* e = new TCurrencyEdit(rodzic);
    e->setObjectName(QString::fromLatin1(nazwa));
    e->SetDisplayFormat(format);
    e->SetDecimalPlaces(0);
    e->setFixedWidth(72);
    return e;
}

// A raised error becomes the message; nothing leaves the event handler.
template <class F>
void bezpiecznie(F&& f) {
    // Qt does not carry exceptions through its event loop, so the connected handlers and showEvent
    // run their work through here.
    try {
        f();
    } catch (const QmvError& e) {
        ShowInformation(e.message());
    } catch (const std::exception& e) {
        ShowInformation(QString::fromUtf8(e.what()));
    }
}

}  // namespace

TeTaryfyInternetowe::TeTaryfyInternetowe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TETARYFYINTERNETOWE"));
    setWindowTitle(QStringLiteral("Taryfy internetowe"));
    setFont(DefaultFormFont());
    resize(560, 470);
    FillBackground(this, kHouseCream);

    auto* uklad = new QVBoxLayout(this);
    // The bottom margin is 0 because the layout of pBottom brings its own 8 pixels.
    uklad->setContentsMargins(8, 8, 8, 0);

    qmvPanel1 = panel("qmvPanel1", this);
    auto* filtry = new QHBoxLayout(qmvPanel1);
    filtry->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Pokaż taryfy:"), qmvPanel1);
    cbTPSA = filtr("cbTPSA", QStringLiteral("TP SA"), qmvPanel1);
    cbNetia = filtr("cbNetia", QStringLiteral("Netia"), qmvPanel1);
    cbDialog = filtr("cbDialog", QStringLiteral("Dialog"), qmvPanel1);
    cbInne = filtr("cbInne", QStringLiteral("inne"), qmvPanel1);
    filtry->addWidget(Label1);
    // The casts give the braced list one element type; without them the loop over mixed widget
    // classes does not compile.
    for (QWidget* w : {static_cast<QWidget*>(cbTPSA), static_cast<QWidget*>(cbNetia),
                       static_cast<QWidget*>(cbDialog), static_cast<QWidget*>(cbInne)})
        filtry->addWidget(w);
    filtry->addStretch();
    uklad->addWidget(qmvPanel1);

    lb = new TqmvHTMListbox(this);
    lb->setObjectName(QStringLiteral("lb"));
    lb->SetImages(ObrazkiOperatorow());
    lb->SetColor(clWhite);
    // Stretch 1 gives the list the spare height when the window grows; the panels are added
    // without stretch.
    uklad->addWidget(lb, 1);

    qmvPanel2 = panel("qmvPanel2", this);
    auto* przyklad = new QHBoxLayout(qmvPanel2);
    przyklad->setContentsMargins(0, 4, 0, 0);
    Label2 = new QLabel(QStringLiteral("Połączenie dzisiaj o godzinie"), qmvPanel2);
    ceGodzina = liczba("ceGodzina", QStringLiteral("00:00"), qmvPanel2);
    ceGodzina->SetTimeOfDay(true);
    ceGodzina->SetFieldName(Label2->text());
    Label3 = new QLabel(QStringLiteral("trwające"), qmvPanel2);
    ceIleMinut = liczba("ceIleMinut", QStringLiteral("0"), qmvPanel2);
    ceIleMinut->SetUnitForms(QStringLiteral("minutę"), QStringLiteral("minuty"), QStringLiteral("minut"));
    // The limits are in the edit's own scale: 1439 minutes, or 23 h 59 min, is 14390000.
    ceIleMinut->SetRange(0, int64_t(1439) * 10000);  // up to a day
    ceIleMinut->SetFieldName(Label3->text());
    Label5 = new QLabel(QStringLiteral("kosztuje"), qmvPanel2);
    ceCena = liczba("ceCena", QStringLiteral(",0.00\" zł\""), qmvPanel2);
    ceCena->setReadOnly(true);
    ceCena->setFixedWidth(96);
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(ceGodzina),
                       static_cast<QWidget*>(Label3), static_cast<QWidget*>(ceIleMinut),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(ceCena)})
        przyklad->addWidget(w);
    przyklad->addStretch();
    uklad->addWidget(qmvPanel2);

    qmvPanel3 = panel("qmvPanel3", this);
    auto* wyliczenie = new QVBoxLayout(qmvPanel3);
    wyliczenie->setContentsMargins(0, 0, 0, 0);
    lbWyliczenie = new TqmvHtmlLabel(qmvPanel3);
    lbWyliczenie->setObjectName(QStringLiteral("lbWyliczenie"));
    lbWyliczenie->SetBorderWidth(4);
    lbWyliczenie->SetColor(clWhite);
    // Hidden until lbClick has a tariff to describe.
    lbWyliczenie->hide();
    wyliczenie->addWidget(lbWyliczenie);
    uklad->addWidget(qmvPanel3);

    pBottom = panel("pBottom", this);
    auto* dol = new QHBoxLayout(pBottom);
    dol->setContentsMargins(0, 6, 0, 8);
    qmvPanel4 = panel("qmvPanel4", pBottom);
    auto* polecenia = new QHBoxLayout(qmvPanel4);
    polecenia->setContentsMargins(0, 0, 0, 0);
    bNowaTaryfa = przycisk("bNowaTaryfa", QStringLiteral("&Nowa taryfa..."), qmvPanel4);
    bZmien = przycisk("bZmien", QStringLiteral("Z&mień..."), qmvPanel4);
    bSklonuj = przycisk("bSklonuj", QStringLiteral("&Sklonuj"), qmvPanel4);
    bUsun = przycisk("bUsun", QStringLiteral("&Usuń"), qmvPanel4);
    for (QWidget* w : {bNowaTaryfa, bZmien, bSklonuj, bUsun}) polecenia->addWidget(w);
    dol->addWidget(qmvPanel4);
    dol->addStretch();
    bZamknij = new TqmvColorButton(bkClose, pBottom);
    bZamknij->setObjectName(QStringLiteral("bZamknij"));
    bZamknij->SetColor(kHouseGreen);
    bZamknij->setMinimumSize(92, 27);
    dol->addWidget(bZamknij);
    uklad->addWidget(pBottom);

    // FormCreate: the sample connection starts at the present time.
    ceGodzina->SetAsInteger(StrToInt(FormatDateTime(u"hhmm", Now())));
    ceIleMinut->SetAsInteger(60);

    // The signals are connected after the starting values are set, so those cannot start a pricing
    // before the list is filled. FormShow does the first one.
    for (TqmvHtmlCheckBox* c : {cbTPSA, cbNetia, cbDialog, cbInne})
        connect(c, &QAbstractButton::toggled, this, [this] { bezpiecznie([this] { cbclick(); }); });
    // Following the current row rather than mouse clicks makes keyboard moves price the sample
    // too.
    connect(lb, &QListWidget::currentRowChanged, this, [this] { bezpiecznie([this] { lbClick(); }); });
    for (TCurrencyEdit* e : {ceGodzina, ceIleMinut})
        connect(e, &TCurrencyEdit::ValueChanged, this, [this] { bezpiecznie([this] { lbClick(); }); });
    connect(bNowaTaryfa, &TqmvCustomColorButton::OnClick, this,
            [this] { bezpiecznie([this] { bNowaTaryfaClick(); }); });
    connect(bZmien, &TqmvCustomColorButton::OnClick, this, [this] { bezpiecznie([this] { bZmienClick(); }); });
    connect(bSklonuj, &TqmvCustomColorButton::OnClick, this, [this] { bezpiecznie([this] { bSklonujClick(); }); });
    connect(bUsun, &TqmvCustomColorButton::OnClick, this, [this] { bezpiecznie([this] { bUsunClick(); }); });
}

void TeTaryfyInternetowe::showEvent(QShowEvent* e) {
    // The base class handles the event first; the list is then refilled, so showing the window
    // again picks up changed tariffs.
    QDialog::showEvent(e);
    bezpiecznie([this] { FormShow(); });
}

void TeTaryfyInternetowe::FormShow() { WypelnijListe(); }

void TeTaryfyInternetowe::cbclick() { WypelnijListe(); }

TFiltrTaryf TeTaryfyInternetowe::Filtr() const {
    return {cbTPSA->isChecked(), cbNetia->isChecked(), cbDialog->isChecked(), cbInne->isChecked()};
}

TTaryfaInternetowa* TeTaryfyInternetowe::Wybrana() const {
    // The line's object is read back as QmvPersistent*, the same base that the SelectObject calls
    // cast to; keep both sides alike, as another base could mean another address. The result is
    // nullptr when no line is selected or the object is of another class.
    return dynamic_cast<TTaryfaInternetowa*>(static_cast<QmvPersistent*>(lb->SelectedObject()));
}

void TeTaryfyInternetowe::WypelnijListe() {
    // Wybrana inspects the selected object, so that tariff must still exist when this runs;
    // bUsunClick empties the list first for this reason.
    TTaryfaInternetowa* zapamietana = Wybrana();
    {
        // Clearing, adding and selecting would otherwise send currentRowChanged and price
        // half-filled states. The single lbClick after the block does it once.
        const QSignalBlocker cisza(lb);
        WypelnijSpisTaryf(Filtr());
        lb->Clear();
        // The list is shared and was filled by the call just above, so its lines are copied before
        // other code can use it.
        const TStringList& spis = TempStrings();
        for (int i = 0; i < spis.Count(); ++i) lb->AddItem(spis.Strings(i), spis.Objects(i));
        if (zapamietana) lb->SelectObject(static_cast<QmvPersistent*>(zapamietana));
        // If nothing is selected by now, the first line is taken. An empty list keeps no
        // selection, and lbClick then clears the price.
        if (lb->ItemIndex() < 0 && lb->Count() > 0) lb->SetItemIndex(0);
    }
    lbClick();
}

void TeTaryfyInternetowe::lbClick() {
    TTaryfaInternetowa* t = Wybrana();
    if (!t) {
        // Without a tariff the old price, its hint and the explanation must go, or they would seem
        // to belong to the empty selection.
        ceCena->SetValue(0);
        ceCena->setToolTip(QString());
        lbWyliczenie->hide();
        return;
    }
    // A value being typed prices the sample once its edit would take it; till then the one
    // taken before does (a length of millions of minutes is no sample to price).
    const auto wartosc = [](const TCurrencyEdit* e) {
        // An empty refusal means the typed value is acceptable. Dividing by 10000 gives whole
        // units: 60 minutes are held as 600000, and the hour 14:05 as 14050000, which gives 1405.
        return (e->Refusal(e->Value()).isEmpty() ? e->Value() : e->TakenValue()) / 10000;
    };
    const TPrzykladKosztu p = PrzykladowyKoszt(*t, Date(), int(wartosc(ceGodzina)), wartosc(ceIleMinut));
    ceCena->SetValue(p.Koszt.Koszt);
    ceCena->setToolTip(p.Podpowiedz);
    lbWyliczenie->SetText(p.Opis);
    // The text wraps, so its height depends on the width. A label that has been hidden may not
    // have been laid out yet; the floor of 400 avoids a height worked out for a very narrow
    // column.
    lbWyliczenie->setMinimumHeight(lbWyliczenie->heightForWidth(std::max(lbWyliczenie->width(), 400)));
    lbWyliczenie->show();
}

void TeTaryfyInternetowe::bNowaTaryfaClick() {
    TTaryfaInternetowa* t = NowaTaryfa(this);
    // No new tariff means nothing changed, so the list and selection stay as they are.
    if (!t) return;
    WypelnijListe();
    // WypelnijListe went back to the tariff selected before, so the new one is selected
    // explicitly.
    lb->SelectObject(static_cast<QmvPersistent*>(t));
    lbClick();
}

void TeTaryfyInternetowe::bZmienClick() {
    TTaryfaInternetowa* t = Wybrana();
    // The check stands before the editor opens because t is nullptr when no line is selected.
    BladGdy(!t, kZaznaczTaryfe);
    // A changed tariff may have a new line text or no longer pass the filter, hence the full
    // refill.
    if (EdytujTaryfe(t, this)) WypelnijListe();
    lbClick();
}

void TeTaryfyInternetowe::bSklonujClick() {
    SklonujTaryfe(Wybrana());
    // The selection stays on the tariff that was cloned, since WypelnijListe restores it; the copy
    // is not selected.
    WypelnijListe();
    lbClick();
}

void TeTaryfyInternetowe::bUsunClick() {
    if (!UsunTaryfe(Wybrana())) return;
    // The deleted tariff is gone: its line must not be remembered.
    {
        // With the list empty, Wybrana gives nullptr inside WypelnijListe and the first remaining
        // line is chosen. Signals are blocked so that clearing does not run lbClick on the deleted
        // tariff's line.
        const QSignalBlocker cisza(lb);
        lb->Clear();
    }
    WypelnijListe();
    lbClick();
}

void PokazTaryfy(QWidget* parent) {
    {
        // The inner block destroys the window before the lists are saved. The result of ExecModal
        // is not looked at, so closing the window in whatever way leads to the save.
        TeTaryfyInternetowe f(parent);
        ExecModal(f);
    }
    ZapiszWszystko();
}

}  // namespace kosztomierz
