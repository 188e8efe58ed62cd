/*
 * Builds the tabbed backup options window and moves the settings between its controls and the
 * shared UstawieniaKopii. The constructor creates the controls, connects them and ends with
 * wczytaj, which reads the stored settings into them. Nothing is written back until the destructor
 * calls zapisz, so the window has no way to discard a change. The restore page is filled when its
 * tab is shown: PokazKopie fills the list and, beside it, the map m_kopie, against which a clicked
 * link is checked before a restore starts. PokazOpcjeKopii runs this whole cycle on a stack
 * object.
 */
#include "maintenance/OpcjeKopiiZapasowych.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/QmvApplication.h"
#include "base/QmvFiles.h"
#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/TypedValueEdit.h"
#include "maintenance/DuzaKopiaZapasowa.h"
#include "maintenance/KonserwacjaLog.h"
#include "platform/QmvFonts.h"

namespace konserwacja {

namespace {

// Hands back the pointer it was given, with its own type, so a control can be created, named and
// stored in its member in one expression.
template <class W>
W* nazwany(W* w, const char* nazwa) {
    w->setObjectName(QString::fromLatin1(nazwa));
    return w;
}

// The explanation under a check box or a radio button, in small print.
TqmvHtmlLabel* objasnienie(const QString& tekst, QWidget* rodzic) {
    auto* l = new TqmvHtmlLabel(tekst, rodzic);
    QFont f = l->font();
    f.setPointSizeF(7);
    l->setFont(f);
    l->SetAutoSizeHeight(true);
    l->setContentsMargins(20, 0, 0, 0);
    l->SetBorderWidth(0);
    return l;
}

// A number of days shown inside its sentence; a refusal names the page and the sentence.
TTypedSpinBox* liczbaDni(const char* nazwa, const QString& strona, const QString& przed, QWidget* rodzic) {
    auto* e = nazwany(new TTypedSpinBox(rodzic), nazwa);
    e->setRange(0, 9999);
    e->setPrefix(przed);
    e->setSuffix(QStringLiteral(" dni"));
    // For the small copies this gives "Małe kopie – usuwaj kopie starsze niż … dni": the ellipsis
    // stands where the number is shown.
    e->SetFieldName(strona + QStringLiteral(" – ") + przed + QStringLiteral("…") + e->suffix());
    return e;
}

// Wide enough for one digit more than the largest number (typed, until it is refused), with
// the sentence around it: the box's own hint holds the largest number and no room to spare.
void szerokoscLiczbyDni(TTypedSpinBox* e) {
    // Both measures depend on the font the box has at the moment of the call, so a later change of
    // font would leave the width wrong.
    e->setMinimumWidth(e->sizeHint().width() + e->fontMetrics().horizontalAdvance(u'9'));
}

// The minimum size follows the caption: a text 100 pixels wide gives a button at least 124 by 25.
TqmvColorButton* przycisk(const char* nazwa, const QString& tekst, QWidget* rodzic) {
    auto* b = nazwany(new TqmvColorButton(tekst, rodzic), nazwa);
    b->SetColor(kHouseGreen);
    b->setMinimumSize(b->fontMetrics().horizontalAdvance(tekst) + 24, 25);
    return b;
}

}  // namespace

// The automatic flag is looked at first, so it wins when both are set; with neither set the old
// copies stay.
TUsuwanieDuzychKopii UsuwanieDuzychKopii(const TUstawieniaKopii& u) {
    if (u.KasujDuzeKopieAutomatycznie) return TUsuwanieDuzychKopii::Automatycznie;
    if (u.KasujDuzeKopieZapytaj) return TUsuwanieDuzychKopii::Zapytaj;
    return TUsuwanieDuzychKopii::NieUsuwaj;
}

// Writes both flags each time, so at most one is left true: Zapytaj gives false and true,
// NieUsuwaj gives false and false. A pair that was read with both set is stored as Automatycznie
// alone.
void UstawUsuwanieDuzychKopii(TUstawieniaKopii& u, TUsuwanieDuzychKopii w) {
    u.KasujDuzeKopieAutomatycznie = w == TUsuwanieDuzychKopii::Automatycznie;
    u.KasujDuzeKopieZapytaj = w == TUsuwanieDuzychKopii::Zapytaj;
}

std::function<QString(QWidget*, const QString&)> TeOpcjeKopiiZapasowych::WybierzFolder = [](QWidget* parent,
                                                                                            const QString& folder) {
    // Gives an empty string when the user cancels; the handler of bWybierzFolder relies on that to
    // keep the old folder.
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Lokalizacja kopii zapasowych"), folder);
};
std::function<void(const QString&)> TeOpcjeKopiiZapasowych::OtworzFolder = [](const QString& folder) {
    // fromLocalFile turns the path into a proper file URL; parsed as a URL directly, a folder name
    // with a # or a % in it would be misread.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
};

// The control pointers have no value until this body sets them, so code that uses a control has to
// come after the line that creates it.
TeOpcjeKopiiZapasowych::TeOpcjeKopiiZapasowych(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TeOpcjeKopiiZapasowych"));
    setWindowTitle(QStringLiteral("Opcje kopii zapasowych"));
    // Set before the window is shown, since setWindowFlags hides a window that is already visible.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFont(DefaultFormFont());
    resize(520, 470);

    auto* zewn = new QVBoxLayout(this);
    // No margin here, so the cream panel reaches the window's edges; the spacing comes from the
    // panel's own layout.
    zewn->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TqmvPanel(this);
    panel->SetColor(kHouseCream);
    zewn->addWidget(panel);
    auto* uklad = new QVBoxLayout(panel);
    uklad->setContentsMargins(8, 8, 8, 8);

    lbNaglowek = nazwany(new TqmvHtmlLabel(QStringLiteral("<b>Opcje kopii zapasowych.</b> Podane ustawienia dotyczą "
                                                          "wszystkich naszych programów.<br>"),
                                           panel),
                         "lbNaglowek");
    lbNaglowek->SetAutoSizeHeight(true);
    uklad->addWidget(lbNaglowek);
    pc = nazwany(new QTabWidget(panel), "pc");
    uklad->addWidget(pc, 1);

    // ---- the big copies
    tsDuzeKopie = nazwany(new QWidget, "tsDuzeKopie");
    // The page has no parent yet; addTab below hands it to the tab widget, which then owns it
    // together with the controls created on it.
    auto* d = new QVBoxLayout(tsDuzeKopie);
    auto* wiersz = new QHBoxLayout;
    lbLokalizacja = nazwany(new TqmvClickableLabel(QStringLiteral("&Lokalizacja kopii zapasowych...    "), tsDuzeKopie),
                            "lbLokalizacja");
    deLokalizacja = nazwany(new QLineEdit(tsDuzeKopie), "deLokalizacja");
    // The path cannot be typed, so zapisz needs no check for a half-written one; wczytaj and the
    // folder picker set the text.
    deLokalizacja->setReadOnly(true);
    bWybierzFolder = przycisk("bWybierzFolder", QStringLiteral("..."), tsDuzeKopie);
    wiersz->addWidget(lbLokalizacja);
    wiersz->addWidget(deLokalizacja, 1);
    wiersz->addWidget(bWybierzFolder);
    d->addLayout(wiersz);
    // Filled once, here: a folder picked later in the window does not change the entries or the
    // default one.
    pmLokalizacja = nazwany(new QMenu(this), "pmLokalizacja");
    {
        QString folder = KatalogProgramu();
        pmLokalizacja->addAction(folder);
        pmLokalizacja->addSeparator();
        // Serves as the menu's default entry and for the comparison below. cleanPath drops a
        // trailing slash there, so "/dane/kopie/" and "/dane/kopie" count as one folder and are
        // not both listed.
        const QString biezacy = FolderKopiiZapasowych();
        QAction* domyslny = pmLokalizacja->addAction(biezacy);
        pmLokalizacja->setDefaultAction(domyslny);
        // The data folder's own, unless it is the folder already set.
        if (QDir::cleanPath(DomyslnyFolderKopii()) != QDir::cleanPath(biezacy))
            pmLokalizacja->addAction(DomyslnyFolderKopii());
        pmLokalizacja->addAction(GetMyDocumentsDir());
        pmLokalizacja->addAction(GetDesktopDir());
    }
    lbLokalizacja->SetDropDownMenu(pmLokalizacja);
    lbLokalizacja->SetActAsComboToEdit(true);
    lbLokalizacja->SetFocusControl(deLokalizacja);
    d->addWidget(objasnienie(QStringLiteral("Duże kopie zapasowe powstają w tym folderze. Ustawienie dotyczy "
                                            "wszystkich naszych programów."),
                             tsDuzeKopie));
    cbDuzeKopie = nazwany(new TqmvHtmlCheckBox(QStringLiteral("wykonuj <b>duże kopie</b> zapasowe"), tsDuzeKopie),
                          "cbDuzeKopie");
    d->addWidget(cbDuzeKopie);
    d->addWidget(objasnienie(QStringLiteral("Duża kopia to jeden plik zawierający wszystkie dane, które możesz "
                                            "zmieniać w naszych programach. Jego nazwa zawiera datę i godzinę "
                                            "wykonania kopii."),
                             tsDuzeKopie));
    ceDuzeKopieCoDni = liczbaDni("ceDuzeKopieCoDni", QStringLiteral("Duże kopie"),
                                 QStringLiteral("twórz nową kopię zapasową co "), tsDuzeKopie);
    d->addWidget(ceDuzeKopieCoDni, 0, Qt::AlignLeft);
    cbUsuwajDuzeKopieAutomaytcznie = nazwany(
        new TqmvHtmlRadioButton(QStringLiteral("usuwaj <b>automatycznie</b> stare kopie"), tsDuzeKopie),
        "cbUsuwajDuzeKopieAutomaytcznie");
    d->addWidget(cbUsuwajDuzeKopieAutomaytcznie);
    d->addWidget(objasnienie(QStringLiteral("Zwykle wystarczą dwie, trzy ostatnie kopie - starsze zostaną "
                                            "usunięte bez pytania."),
                             tsDuzeKopie));
    cbUsuwajDuzeKopieZapytaj = nazwany(
        new TqmvHtmlRadioButton(QStringLiteral("<b>zapytaj</b>, czy usunąć stare kopie"), tsDuzeKopie),
        "cbUsuwajDuzeKopieZapytaj");
    d->addWidget(cbUsuwajDuzeKopieZapytaj);
    d->addWidget(objasnienie(QStringLiteral("Zapytam o każdą starą kopię. Może to się z czasem stać męczące."),
                             tsDuzeKopie));
    cbUsuwajDuzeKopieNieUsuwaj = nazwany(
        new TqmvHtmlRadioButton(QStringLiteral("<b>nie usuwaj</b> starych kopii"), tsDuzeKopie),
        "cbUsuwajDuzeKopieNieUsuwaj");
    d->addWidget(cbUsuwajDuzeKopieNieUsuwaj);
    d->addWidget(objasnienie(QStringLiteral("Nieusunięte kopie zajmują miejsce na dysku."), tsDuzeKopie));
    ceUsuwajDuzeKopieStarszeNiz =
        liczbaDni("ceUsuwajDuzeKopieStarszeNiz", QStringLiteral("Duże kopie"),
                  QStringLiteral("usuwaj kopie starsze niż "), tsDuzeKopie);
    d->addWidget(ceUsuwajDuzeKopieStarszeNiz, 0, Qt::AlignLeft);
    // Takes up the spare height, which keeps the settings together at the top and the folder
    // button at the bottom of the page.
    d->addStretch(1);
    bAnuluj = przycisk("bAnuluj", QStringLiteral("Pokaż zawartość folderu..."), tsDuzeKopie);
    // The form's cancel button: Esc presses it.
    bAnuluj->SetCancel(true);
    d->addWidget(bAnuluj, 0, Qt::AlignRight);
    pc->addTab(tsDuzeKopie, QStringLiteral("Duże kopie"));

    // ---- the small copies
    tsMaleKopie = nazwany(new QWidget, "tsMaleKopie");
    auto* m = new QVBoxLayout(tsMaleKopie);
    cbMaleKopie = nazwany(new TqmvHtmlCheckBox(QStringLiteral("wykonuj <b>małe kopie</b> zapasowe"), tsMaleKopie),
                          "cbMaleKopie");
    m->addWidget(cbMaleKopie);
    m->addWidget(objasnienie(QStringLiteral("Mała kopia to duplikat pliku danych obok niego, o nazwie \"kopia numer "
                                            "nazwa_pliku.dat\", robiony przy każdym zapisie."),
                             tsMaleKopie));
    cbUsuwajMaleKopieAutomatycznie = nazwany(
        new TqmvHtmlRadioButton(QStringLiteral("usuwaj <b>automatycznie</b> stare kopie"), tsMaleKopie),
        "cbUsuwajMaleKopieAutomatycznie");
    m->addWidget(cbUsuwajMaleKopieAutomatycznie);
    m->addWidget(objasnienie(QStringLiteral("Stare małe kopie zostaną usunięte bez pytania."), tsMaleKopie));
    cbUsuwajMaleKopieNieUsuwaj = nazwany(
        new TqmvHtmlRadioButton(QStringLiteral("<b>nie usuwaj</b> starych kopii"), tsMaleKopie),
        "cbUsuwajMaleKopieNieUsuwaj");
    m->addWidget(cbUsuwajMaleKopieNieUsuwaj);
    m->addWidget(objasnienie(QStringLiteral("Nieusunięte kopie zajmują miejsce na dysku."), tsMaleKopie));
    // The same sentence stands on the page of the big copies; only the page name passed here tells
    // the two boxes apart when a number is refused.
    ceUsuwajMaleKopieStarszeNiz =
        liczbaDni("ceUsuwajMaleKopieStarszeNiz", QStringLiteral("Małe kopie"),
                  QStringLiteral("usuwaj kopie starsze niż "), tsMaleKopie);
    m->addWidget(ceUsuwajMaleKopieStarszeNiz, 0, Qt::AlignLeft);
    m->addStretch(1);
    pc->addTab(tsMaleKopie, QStringLiteral("Małe kopie"));

    // ---- restoring
    tsOdtwarzanie = nazwany(new QWidget, "tsOdtwarzanie");
    auto* o = new QVBoxLayout(tsOdtwarzanie);
    lbDostepneKopie = nazwany(new TqmvHtmlLabel(tsOdtwarzanie), "lbDostepneKopie");
    // Room for two lines of text and 4 pixels: with a line height of 15 that is 34. The height is
    // fixed, so the list below does not move when PokazKopie changes the heading.
    lbDostepneKopie->setFixedHeight(2 * lbDostepneKopie->fontMetrics().height() + 4);
    o->addWidget(lbDostepneKopie);
    lbKopieZapasowe = nazwany(new TqmvHTMListbox(tsOdtwarzanie), "lbKopieZapasowe");
    lbKopieZapasowe->SetItemHeight(16);
    o->addWidget(lbKopieZapasowe, 1);
    pc->addTab(tsOdtwarzanie, QStringLiteral("Odtwarzanie danych"));

    // Measured in the window's font, which the pages take once they are in the tabs.
    for (TTypedSpinBox* e : {ceDuzeKopieCoDni, ceUsuwajDuzeKopieStarszeNiz, ceUsuwajMaleKopieStarszeNiz})
        szerokoscLiczbyDni(e);

    bZamknij = przycisk("bZamknij", QStringLiteral("Zamknij"), panel);
    // PokazOpcjeKopii compares the result of the window with this value to tell the close button
    // from the other ways out.
    bZamknij->SetModalResult(mrOK);
    uklad->addWidget(bZamknij, 0, Qt::AlignRight);

    // Changes only the text of the field; the setting itself follows in zapisz. The picker starts
    // at the folder shown, and an empty answer leaves it as it was.
    connect(bWybierzFolder, &TqmvCustomColorButton::OnClick, this, Guarded([this] {
                const QString f = WybierzFolder(this, deLokalizacja->text());
                if (!f.isEmpty()) deLokalizacja->setText(f);
            }));
    // Opens the folder now in the field, which may be one just picked and not yet stored.
    connect(bAnuluj, &TqmvCustomColorButton::OnClick, this, Guarded([this] { OtworzFolder(deLokalizacja->text()); }));
    // Connected after the pages are added, because the first addTab already emits currentChanged,
    // before the restore page exists. wczytaj calls pcChange itself to make up for the missed
    // signal.
    connect(pc, &QTabWidget::currentChanged, this, Guarded([this] { pcChange(); }));
    connect(lbKopieZapasowe, &TqmvHTMListbox::AnchorClick, this,
            Guarded([this](int, const QString& anchor) { lbKopieZapasoweAnchorClick(anchor); }));

    // Has to stay last: it sets controls on both settings pages and, through pcChange, may fill
    // the restore list.
    wczytaj();
}

// The child controls still exist while this body runs, as the base class deletes them afterwards,
// so their values can be read here. Typed numbers are taken again for a window destroyed without
// passing through done. An exception leaving a destructor would end the program, so a failure is
// only logged and the window still goes away.
TeOpcjeKopiiZapasowych::~TeOpcjeKopiiZapasowych() {
    try {
        TakeTypedValuesAtClose(this);
        zapisz();
    } catch (...) {
        qCWarning(lcKonserwacja) << "The backup settings were not saved:" << ExceptionMessage(std::current_exception());
    }
}

// Takes the number being typed while the window is still on screen, before QDialog::done hides it
// and ends the modal loop. Nothing is stored here; that waits for the destructor.
void TeOpcjeKopiiZapasowych::done(int r) {
    TakeTypedValuesAtClose(this);
    QDialog::done(r);
}

// Reads the stored settings afresh before filling the controls, so a change another program has
// saved since the last reading is shown, and is not overwritten with older values when the window
// closes. The field gets the folder from FolderKopiiZapasowych, not the raw
// SciezkaKopiiZapasowych.
void TeOpcjeKopiiZapasowych::wczytaj() {
    WczytajUstawieniaKopii();
    const TUstawieniaKopii& u = UstawieniaKopii;
    deLokalizacja->setText(FolderKopiiZapasowych());
    cbDuzeKopie->setChecked(u.WykonujDuzeKopie);
    ceDuzeKopieCoDni->setValue(u.DuzeKopieCoDni);
    // Goes through the same conversion as other callers, so two flags set at once still select a
    // single button.
    switch (UsuwanieDuzychKopii(u)) {
        case TUsuwanieDuzychKopii::Automatycznie:
            cbUsuwajDuzeKopieAutomaytcznie->setChecked(true);
            break;
        case TUsuwanieDuzychKopii::Zapytaj:
            cbUsuwajDuzeKopieZapytaj->setChecked(true);
            break;
        case TUsuwanieDuzychKopii::NieUsuwaj:
            cbUsuwajDuzeKopieNieUsuwaj->setChecked(true);
            break;
    }
    ceUsuwajDuzeKopieStarszeNiz->setValue(u.KasujDuzeKopiePoDniach);
    cbMaleKopie->setChecked(u.WykonujMaleKopie);
    (u.KasujMaleKopieAutomatycznie ? cbUsuwajMaleKopieAutomatycznie : cbUsuwajMaleKopieNieUsuwaj)->setChecked(true);
    ceUsuwajMaleKopieStarszeNiz->setValue(u.KasujMaleKopiePoDniach);
    pcChange();
}

// The counterpart of wczytaj: a setting added to one has to be added to the other, or it is shown
// but not kept. UstawieniaKopii is changed in place before it is written out, so if the writing
// throws, the running program already holds the new values.
void TeOpcjeKopiiZapasowych::zapisz() {
    TUstawieniaKopii& u = UstawieniaKopii;
    // A copy, because DodajBackslash changes its argument in place and the field should keep its
    // text.
    QString folder = deLokalizacja->text();
    DodajBackslash(folder);
    u.SciezkaKopiiZapasowych = folder;
    u.WykonujDuzeKopie = cbDuzeKopie->isChecked();
    u.DuzeKopieCoDni = ceDuzeKopieCoDni->value();
    // The third button is not asked: when neither of the first two is checked, the old copies are
    // kept.
    UstawUsuwanieDuzychKopii(u, cbUsuwajDuzeKopieAutomaytcznie->isChecked() ? TUsuwanieDuzychKopii::Automatycznie
                                : cbUsuwajDuzeKopieZapytaj->isChecked()     ? TUsuwanieDuzychKopii::Zapytaj
                                                                            : TUsuwanieDuzychKopii::NieUsuwaj);
    u.KasujDuzeKopiePoDniach = ceUsuwajDuzeKopieStarszeNiz->value();
    u.WykonujMaleKopie = cbMaleKopie->isChecked();
    u.KasujMaleKopieAutomatycznie = cbUsuwajMaleKopieAutomatycznie->isChecked();
    u.KasujMaleKopiePoDniach = ceUsuwajMaleKopieStarszeNiz->value();
    ZapiszUstawieniaKopii();
}

void TeOpcjeKopiiZapasowych::pcChange() {
    // The folder is read only when the restore page is in front, and again on each return to it,
    // so the list follows copies made or removed meanwhile.
    if (pc->currentWidget() == tsOdtwarzanie) PokazKopie();
}

// List and map are emptied and refilled together; a link left in the map from an earlier filling
// would still be accepted after its line had gone. The folder comes from FolderKopiiZapasowych,
// not from the field, whose text reaches the settings only in zapisz.
void TeOpcjeKopiiZapasowych::PokazKopie() {
    lbKopieZapasowe->Clear();
    m_kopie.clear();
    const QString folder = FolderKopiiZapasowych();
    lbDostepneKopie->SetText(NaglowekListyKopii(folder));
    for (const TKopiaNaLiscie& k : ListaKopii(folder)) {
        // The link holds the path as written into the line.
        m_kopie.insert(TekstZewnetrznyNaHtml(k.sciezka), k.sciezka);
        lbKopieZapasowe->AddItem(k.linia);
    }
}

void TeOpcjeKopiiZapasowych::lbKopieZapasoweAnchorClick(const QString& anchor) {
    // value gives an empty string for a link that is not in the map, so the test below covers both
    // an unknown link and an empty path.
    const QString sciezka = m_kopie.value(anchor);
    if (sciezka.isEmpty()) {
        qCWarning(lcKonserwacja) << "A restore from a backup the list does not show is refused:" << anchor;
        return;
    }
    OdtworzZKopii(sciezka);
}

bool PokazOpcjeKopii(QWidget* parent) {
    TeOpcjeKopiiZapasowych okno(parent);
    // The result is worked out first, then okno is destroyed and saves the settings. They are
    // therefore stored by the time the caller goes on, even when it gets false.
    return ExecModal(okno) == mrOK;
}

}  // namespace konserwacja
