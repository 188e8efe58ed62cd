/*
 * Builds the phone-bill dialog and carries its figures between the edits and TRachunek, which does
 * the loading, the applying and the forecast. The constructor only lays out the controls; the
 * first show event runs FormShow, which loads the model and fills the labels and edits from it.
 * Applying goes the other way: values still being typed are taken, Formularz gathers the edits
 * into the model and Zastosuj runs on them. The edits are filled again only if that succeeded, the
 * forecast in both cases. Until the model has been loaded, bZastosujClick does nothing.
 */
#include "costmeter/TeRachunek.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/QmvCursors.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "costmeter/KontrolkiKosztomierza.h"
#include "costmeter/ObrazkiOperatorow.h"
#include "costmeter/ParametryLacza.h"
#include "platform/QmvColors.h"
#include "platform/QmvFonts.h"

namespace kosztomierz {

namespace {

// Packed times: 260304 shows as "26:03:04".
const QString kFormatCzasu = QStringLiteral("0:00:00");

// The format and the number of decimals decide what kind of edit this becomes. kFormatCzasu gives
// a duration, two decimals give an amount of money, and the format "0" with no decimals gives a
// plain count, each with its own upper limit. The text in pole is the name the edit goes by when
// it refuses a value.
TCurrencyEdit* edycja(QWidget* rodzic, const char* nazwa, const QString& format, int miejsc, const QString& pole) {
    auto* e = Nazwany(new TCurrencyEdit(rodzic), nazwa);
    e->SetFieldName(pole);
    e->SetDisplayFormat(format);
    e->SetDecimalPlaces(miejsc);
    // Money, counts and times of a bill are never negative; a time's minutes and seconds
    // stay below 60. Each holds no more than what stores it.
    e->SetNotNegative(true);
    e->SetDuration(format == kFormatCzasu);
    // Time is tested first because it also has no decimals and would otherwise end up with the
    // limit for counts.
    if (format == kFormatCzasu)
        e->SetRange(0, TCurrencyEdit::Jednostki(kNajdluzszyCzasRachunku));
    else if (miejsc > 0)
        e->SetRange(0, kNajwiekszaKwota);
    else
        e->SetRange(0, kNajwiekszaLiczba);
    e->setFixedWidth(100);
    return e;
}

}  // namespace

TeRachunek::TeRachunek(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend, QWidget* parent)
    : QDialog(parent), m_m(std::make_unique<TRachunek>(Item, std::move(backend))) {
    setObjectName(QStringLiteral("TERACHUNEK"));
    setWindowTitle(QStringLiteral("Rachunek za telefon"));
    setFont(DefaultFormFont());

    auto* zewn = new QVBoxLayout(this);
    zewn->setContentsMargins(0, 0, 0, 0);
    // Nearly every control has tlo or a panel inside it as its parent, so Qt deletes them with the
    // dialog and the class's plain pointers own nothing.
    auto* tlo = new TqmvPanel(this);
    tlo->SetColor(kHouseCream);
    zewn->addWidget(tlo);
    auto* u = new QVBoxLayout(tlo);
    u->setContentsMargins(10, 10, 10, 8);

    auto* gora = new QGridLayout;
    gora->addWidget(new QLabel(QStringLiteral("Połączenie:"), tlo), 0, 0);
    lbNazwa = PogrubionyNapis(tlo, "lbNazwa");
    gora->addWidget(lbNazwa, 0, 1);
    gora->addWidget(new QLabel(QStringLiteral("Telefon:"), tlo), 1, 0);
    lbTelefon = PogrubionyNapis(tlo, "lbTelefon");
    gora->addWidget(lbTelefon, 1, 1);
    gora->addWidget(new QLabel(QStringLiteral("Użytkownik:"), tlo), 2, 0);
    lbUser = PogrubionyNapis(tlo, "lbUser");
    gora->addWidget(lbUser, 2, 1);
    gora->addWidget(new QLabel(QStringLiteral("Taryfa:"), tlo), 3, 0);
    lbTaryfa = Nazwany(new TqmvHtmlLabel(tlo), "lbTaryfa");
    lbTaryfa->SetImages(ObrazkiOperatorow());
    lbTaryfa->setMinimumHeight(18);
    gora->addWidget(lbTaryfa, 3, 1);
    gora->addWidget(new QLabel(QStringLiteral("Nowy rachunek zaczyna się dnia:"), tlo), 4, 0);
    ceDzienRozliczenia = edycja(tlo, "ceDzienRozliczenia", QStringLiteral("0"), 0, kPoleDniaRozliczenia);
    // Replaces the count limits set by edycja. The range is given in the edit's own units, ten
    // thousand to one, so 10000 to 310000 lets in the days 1 to 31.
    ceDzienRozliczenia->SetRange(10000, 310000);
    ceDzienRozliczenia->setFixedWidth(60);
    gora->addWidget(ceDzienRozliczenia, 4, 1, Qt::AlignLeft);
    gora->setColumnStretch(1, 1);
    u->addLayout(gora);

    auto* rach = new QGridLayout;
    rach->addWidget(new QLabel(QStringLiteral("<b>ten rachunek</b>"), tlo), 0, 1);
    rach->addWidget(new QLabel(QStringLiteral("<b>poprzedni</b>"), tlo), 0, 2);
    // The order here is the order of the rows: the same index picks the row's label, its name in
    // refusals and its place in the two arrays below. Index 1, for example, is the time in both
    // columns.
    const QString podpisy[] = {QStringLiteral("koszt"), QStringLiteral("czas (godz:min:sek)"),
                               QStringLiteral("impulsów"), QStringLiteral("połączeń")};
    for (int w = 0; w < 4; ++w) rach->addWidget(new QLabel(podpisy[w] + u':', tlo), w + 1, 0);
    // Refusals name the column and the row.
    const auto ten = [&](int w) { return QStringLiteral("ten rachunek – ") + podpisy[w]; };
    const auto stary = [&](int w) { return QStringLiteral("poprzedni – ") + podpisy[w]; };
    ceTenRachKoszt = edycja(tlo, "ceTenRachKoszt", QStringLiteral(",0.00\" zł\""), 2, ten(0));
    ceTenRachCZas = edycja(tlo, "ceTenRachCZas", kFormatCzasu, 0, ten(1));
    ceTenRachImpulsow = edycja(tlo, "ceTenRachImpulsow", QStringLiteral("0"), 0, ten(2));
    ceTenRachPolaczen = edycja(tlo, "ceTenRachPolaczen", QStringLiteral("0"), 0, ten(3));
    ceStaryRachKoszt = edycja(tlo, "ceStaryRachKoszt", QStringLiteral(",0.00\" zł\""), 2, stary(0));
    ceStaryRachCZas = edycja(tlo, "ceStaryRachCZas", kFormatCzasu, 0, stary(1));
    ceStaryRachImpulsow = edycja(tlo, "ceStaryRachImpulsow", QStringLiteral("0"), 0, stary(2));
    ceStaryRachPolaczen = edycja(tlo, "ceStaryRachPolaczen", QStringLiteral("0"), 0, stary(3));
    // Both arrays must follow the order of podpisy. Row 0 of the grid holds the column titles, so
    // entry w goes to row w + 1.
    const TCurrencyEdit* tenRach[] = {ceTenRachKoszt, ceTenRachCZas, ceTenRachImpulsow, ceTenRachPolaczen};
    const TCurrencyEdit* staryRach[] = {ceStaryRachKoszt, ceStaryRachCZas, ceStaryRachImpulsow, ceStaryRachPolaczen};
    for (int w = 0; w < 4; ++w) {
        rach->addWidget(const_cast<TCurrencyEdit*>(tenRach[w]), w + 1, 1);
        rach->addWidget(const_cast<TCurrencyEdit*>(staryRach[w]), w + 1, 2);
    }
    rach->setColumnStretch(3, 1);
    u->addLayout(rach);

    // Builds one package line, the time left and the time it is left from. The two edits are
    // passed as references to the class's pointers, so the call fills those members itself; the
    // panel is returned so that FormShow can hide the whole line at once.
    auto ryczalt = [&](const char* nazwa, const QString& tytul, TCurrencyEdit*& zostalo, const char* nZostalo,
                       TCurrencyEdit*& razem, const char* nRazem) {
        auto* p = Nazwany(new TqmvPanel(tlo), nazwa);
        auto* g = new QHBoxLayout(p);
        g->setContentsMargins(0, 2, 0, 2);
        g->addWidget(new QLabel(tytul + u':', p));
        zostalo = edycja(p, nZostalo, kFormatCzasu, 0, tytul);
        g->addWidget(zostalo);
        g->addWidget(new QLabel(QStringLiteral("zostało z"), p));
        razem = edycja(p, nRazem, kFormatCzasu, 0, tytul + QStringLiteral(" – zostało z"));
        g->addWidget(razem);
        g->addStretch();
        u->addWidget(p);
        return p;
    };
    pRyczaltStandardowy = ryczalt("pRyczaltStandardowy", QStringLiteral("Ryczałt podstawowy"), ceZRyczaltuStdZostalo,
                                  "ceZRyczaltuStdZostalo", ceRyczaltStdCzas, "ceRyczaltStdCzas");
    pRyczaltSpecjalny = ryczalt("pRyczaltSpecjalny", QStringLiteral("Ryczałt specjalny"), ceZRyczaltuUlgZostalo,
                                "ceZRyczaltuUlgZostalo", ceRyczaltUlgCzas, "ceRyczaltUlgCzas");

    auto* prognoza = new QHBoxLayout;
    prognoza->addWidget(new QLabel(QStringLiteral("Prognoza rachunku za ten miesiąc:"), tlo));
    lbPrognoza = PogrubionyNapis(tlo, "lbPrognoza");
    prognoza->addWidget(lbPrognoza, 1);
    u->addLayout(prognoza);
    u->addStretch();

    auto* dol = new QHBoxLayout;
    dol->addStretch();
    bZastosuj = Nazwany(new TqmvColorButton(QStringLiteral("&Zastosuj"), tlo), "bZastosuj");
    bZastosuj->SetTakesValues(true);
    // Enter in an edit applies, as the click does.
    bZastosuj->SetDefault(true);
    bAnuluj = Nazwany(new TqmvColorButton(bkCancel, tlo), "bAnuluj");
    for (TqmvColorButton* b : {bZastosuj, bAnuluj}) {
        b->SetColor(kHouseGreen);
        b->setMinimumSize(86, 27);
        dol->addWidget(b);
    }
    u->addLayout(dol);

    connect(bZastosuj, &TqmvCustomColorButton::OnClick, this, [this] { ObsluzZdarzenie([this] { bZastosujClick(); }); });
}

TeRachunek::~TeRachunek() = default;

// Qt sends a show event each time the window appears, not just the first time. The flag keeps a
// later one from loading again over figures already typed, and it is set before FormShow so that a
// show event arriving during the load does not start a second one.
void TeRachunek::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_pokazane) return;
    m_pokazane = true;
    ObsluzZdarzenie([this] { FormShow(); });
}

// Without an item nothing is loaded, and the controls stay as the constructor left them. Otherwise
// Wczytaj has to come first, since the texts, the visibility of the packages and the form are all
// read from the model afterwards.
void TeRachunek::FormShow() {
    if (!m_m->Item()) return;
    CursorGuard kursor(kKursorPap);
    m_m->Wczytaj();
    lbNazwa->setText(m_m->lbNazwa);
    lbTelefon->setText(m_m->lbTelefon);
    lbUser->setText(m_m->lbUser);
    lbTaryfa->SetText(m_m->lbTaryfa);
    // A hidden package still has its edits filled below, and Formularz still reads them, so its
    // figures go back to the model along with the rest.
    pRyczaltStandardowy->setHidden(!m_m->pRyczaltStandardowyVisible);
    pRyczaltSpecjalny->setHidden(!m_m->pRyczaltSpecjalnyVisible);
    UstawFormularz(m_m->Formularz);
    PokazPrognoze();
}

void TeRachunek::PokazPrognoze() { lbPrognoza->setText(m_m->lbPrognoza); }

// Reads what the edits hold, not text still being typed, which is why bZastosujClick calls
// TakeValue on them first. Times stay packed as they are shown: 1:02:03 is 10203, not a number of
// seconds.
TFormularzRachunku TeRachunek::Formularz() const {
    TFormularzRachunku f;
    f.DzienRozliczenia = int(ceDzienRozliczenia->AsInteger());
    f.TenRachKoszt = ceTenRachKoszt->Value();
    f.TenRachCzas = ceTenRachCZas->AsInteger();
    // Narrowing the counts to 32 bits relies on the upper limit that edycja put on these edits.
    f.TenRachImpulsow = int32_t(ceTenRachImpulsow->AsInteger());
    f.TenRachPolaczen = int32_t(ceTenRachPolaczen->AsInteger());
    f.StaryRachKoszt = ceStaryRachKoszt->Value();
    f.StaryRachCzas = ceStaryRachCZas->AsInteger();
    f.StaryRachImpulsow = int32_t(ceStaryRachImpulsow->AsInteger());
    f.StaryRachPolaczen = int32_t(ceStaryRachPolaczen->AsInteger());
    f.ZRyczaltuStdZostalo = ceZRyczaltuStdZostalo->AsInteger();
    f.RyczaltStdCzas = ceRyczaltStdCzas->AsInteger();
    f.ZRyczaltuUlgZostalo = ceZRyczaltuUlgZostalo->AsInteger();
    f.RyczaltUlgCzas = ceRyczaltUlgCzas->AsInteger();
    return f;
}

// The mirror of Formularz: a field added to one must be added to the other, or applying would lose
// it or leave the old figure on screen.
void TeRachunek::UstawFormularz(const TFormularzRachunku& f) {
    ceDzienRozliczenia->SetAsInteger(f.DzienRozliczenia);
    ceTenRachKoszt->SetValue(f.TenRachKoszt);
    ceTenRachCZas->SetAsInteger(f.TenRachCzas);
    ceTenRachImpulsow->SetAsInteger(f.TenRachImpulsow);
    ceTenRachPolaczen->SetAsInteger(f.TenRachPolaczen);
    ceStaryRachKoszt->SetValue(f.StaryRachKoszt);
    ceStaryRachCZas->SetAsInteger(f.StaryRachCzas);
    ceStaryRachImpulsow->SetAsInteger(f.StaryRachImpulsow);
    ceStaryRachPolaczen->SetAsInteger(f.StaryRachPolaczen);
    ceZRyczaltuStdZostalo->SetAsInteger(f.ZRyczaltuStdZostalo);
    ceRyczaltStdCzas->SetAsInteger(f.RyczaltStdCzas);
    ceZRyczaltuUlgZostalo->SetAsInteger(f.ZRyczaltuUlgZostalo);
    ceRyczaltUlgCzas->SetAsInteger(f.RyczaltUlgCzas);
}

// The edits are checked one after another, those in hidden package panels included, and the first
// refusal ends the click before the model's form is touched.
void TeRachunek::bZastosujClick() {
    // Only a window whose figures were read writes them back.
    if (!m_m->Wczytany()) return;
    // A value typed and not yet taken is checked as leaving its edit would.
    for (TCurrencyEdit* e : findChildren<TCurrencyEdit*>())
        if (!e->TakeValue()) return;
    m_m->Formularz = Formularz();
    // On success the edits show the form as the model now holds it; on failure they keep what was
    // typed, so it can be corrected.
    if (m_m->Zastosuj()) UstawFormularz(m_m->Formularz);
    PokazPrognoze();
}

// The dialog lives on the stack for just as long as ExecModal runs, so its edits are gone when the
// result is returned.
bool PokazRachunek(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend, QWidget* parent) {
    if (!Item) return false;
    TeRachunek f(Item, std::move(backend), parent);
    return ExecModal(f) == mrOK;
}

}  // namespace kosztomierz
