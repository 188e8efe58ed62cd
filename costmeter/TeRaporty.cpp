/*
 * Runs the connection reports dialog around one TWidokRaportow, m_widok, which computes the rows,
 * totals, daily costs and summary. Odswiez is the centre: it copies the choices from the lists
 * into m_widok, recomputes it for the present moment, then renews the grid, the summary and, if
 * its days changed, the chart. TModelRaportow keeps no data of its own and reads cells straight
 * from m_widok, so it has to be reset after each recompute. Deleting reports or changing the
 * billing day also ends in Odswiez. The choices are read from the settings in the constructor and
 * written back when the dialog closes.
 */
#include "costmeter/TeRaporty.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "base/QmvClock.h"
#include "base/QmvCursors.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorCombo.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvInputBox.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/TypedValueEdit.h"
#include "costmeter/DialupItems.h"
#include "costmeter/KontrolkiKosztomierza.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/chart/SChart.h"
#include "platform/QmvFonts.h"

namespace kosztomierz {

namespace {

constexpr TColor kKolorSerii = 6399962;
const QString kSekcja = QStringLiteral("Raporty");

// The position of a line matters beyond its looks: Odswiez works with the index of the chosen
// line, and that index is what the settings keep. Reordering the lines would change the meaning of
// choices already saved.
TqmvHTMLComboBox* lista(QWidget* rodzic, const char* nazwa, const QStringList& linie) {
    auto* c = Nazwany(new TqmvHTMLComboBox(rodzic), nazwa);
    c->SetEditHeight(18);
    for (const QString& l : linie) c->AddItem(l);
    return c;
}

}  // namespace

// ---- the grid's model

TModelRaportow::TModelRaportow(TWidokRaportow& widok, QObject* parent) : QAbstractTableModel(parent), m_widok(widok) {}

// The view's row 0 holds the titles, which go to the header, so one row less is reported here.
// With 12 rows in the view (titles, ten reports, totals) the grid has 11.
int TModelRaportow::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_widok.LiczbaWierszy() - 1;
}

int TModelRaportow::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : LiczbaKolumnRaportu; }

QVariant TModelRaportow::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Grid rows count from 0 below the titles, rows of the view from 0 at the titles. In a view of
    // 12 rows the last grid row, 10, becomes 11, which is the totals row.
    const int wiersz = index.row() + 1;
    const bool sumy = wiersz == m_widok.LiczbaWierszy() - 1;
    switch (role) {
    case Qt::DisplayRole: return m_widok.Komorka(wiersz, index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == 1 || index.column() == 2) return int(Qt::AlignCenter);
        if (index.column() == 3) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (index.column() == 3) return QColor(Qt::white);
        // An empty value leaves the choice to the grid, so the other columns keep its usual
        // background.
        return {};
    case Qt::FontRole:
        if (sumy) {
            // Only the bold setting is given; the grid's delegate fills in the rest from the
            // grid's own font.
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant TModelRaportow::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return m_widok.Komorka(0, section);
}

// A reset makes the grid read everything again, but it also drops the selection and the current
// cell. Whoever wants a row kept must note it beforehand and set it again, as bUsunRaportClick
// does.
void TModelRaportow::Przeladuj() {
    beginResetModel();
    endResetModel();
}

// ---- the window

TeRaporty::TeRaporty(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TERAPORTY"));
    setWindowTitle(QStringLiteral("Raporty Kosztomierza"));
    setFont(DefaultFormFont());
    resize(760, 520);

    auto* zewn = new QVBoxLayout(this);
    zewn->setContentsMargins(0, 0, 0, 0);
    auto* Panel1 = Nazwany(new TqmvPanel(this), "Panel1");
    Panel1->SetColor(kHouseCream);
    zewn->addWidget(Panel1);
    auto* u = new QVBoxLayout(Panel1);
    u->setContentsMargins(8, 8, 8, 8);

    auto* qmvPanel1 = Nazwany(new TqmvPanel(Panel1), "qmvPanel1");
    auto* gora = new QHBoxLayout(qmvPanel1);
    gora->setContentsMargins(0, 0, 0, 0);
    cbJakiOkres = lista(qmvPanel1, "cbJakiOkres", NazwyOkresowRaportow());
    cbJakiRaport = lista(qmvPanel1, "cbJakiRaport", NazwyRodzajowRaportu());
    cbKompresuj = lista(qmvPanel1, "cbKompresuj",
                        {QStringLiteral("każde połączenie osobno"), QStringLiteral("scalaj w grupy")});
    cbJakiWykres = lista(qmvPanel1, "cbJakiWykres", NazwyWykresow());
    ccRap = Nazwany(new TElColorCombo(qmvPanel1), "ccRap");
    ccRap->setToolTip(QStringLiteral("kolor wykresu"));
    qmvClickableLabel1 = Nazwany(new TqmvClickableLabel(QStringLiteral("menu"), qmvPanel1), "qmvClickableLabel1");
    gora->addWidget(new QLabel(QStringLiteral("Okres:"), qmvPanel1));
    gora->addWidget(cbJakiOkres, 2);
    gora->addWidget(cbJakiRaport, 2);
    gora->addWidget(cbKompresuj, 2);
    gora->addWidget(cbJakiWykres, 1);
    gora->addWidget(ccRap);
    gora->addWidget(qmvClickableLabel1);
    u->addWidget(qmvPanel1);

    Splitter2 = Nazwany(new QSplitter(Qt::Vertical, Panel1), "Splitter2");
    sgRap = Nazwany(new QTableView(Splitter2), "sgRap");
    m_model = new TModelRaportow(m_widok, this);
    sgRap->setModel(m_model);
    sgRap->verticalHeader()->hide();
    // The row height comes from the dialog's font, so setFont has to run before this line.
    sgRap->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    sgRap->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgRap->setSelectionMode(QAbstractItemView::SingleSelection);
    sgRap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgRap->setWordWrap(false);
    // Columns fit their content, measured on a bounded sample of rows.
    sgRap->horizontalHeader()->setResizeContentsPrecision(100);
    sgRap->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter see the grid's key presses before the grid does.
    sgRap->installEventFilter(this);
    chRap = new TSChart(Splitter2);
    chRap->setObjectName(QStringLiteral("chRap"));
    chRap->SetNSeries(1);
    chRap->Legend().SetVisible(false);
    chRap->SetChart3D(false);
    chRap->SetYAxis(TAxisOptions{aoLabel, aoTick, aoGrid});
    chRap->SetShowHint(true);
    chRap->OnGetHint = [this](int s, int p, int l, QString& hint) { PodpowiedzWykresu(*chRap, s, p, l, hint); };
    Splitter2->addWidget(sgRap);
    Splitter2->addWidget(chRap);
    Splitter2->setStretchFactor(0, 3);
    Splitter2->setStretchFactor(1, 2);
    u->addWidget(Splitter2, 1);

    lbPodsumowanie = Nazwany(new TqmvHtmlLabel(Panel1), "lbPodsumowanie");
    lbPodsumowanie->SetBorderWidth(4);
    lbPodsumowanie->SetColor(clWhite);
    lbPodsumowanie->setMinimumHeight(24);
    u->addWidget(lbPodsumowanie);

    pmRaporty = Nazwany(new QMenu(this), "pmRaporty");
    Odwie1 = pmRaporty->addAction(QStringLiteral("&Odśwież"));
    Kompresujraporty1 = pmRaporty->addAction(QStringLiteral("&Scalaj raporty"));
    Kompresujraporty1->setCheckable(true);
    pmRaporty->addSeparator();
    Usuzaznaczonyraport1 = pmRaporty->addAction(QStringLiteral("&Usuń zaznaczony raport"));
    Usuwszystkie1 = pmRaporty->addAction(QStringLiteral("Usuń &wszystkie"));
    pmRaporty->addSeparator();
    Zmieokresrachunku1 = pmRaporty->addAction(QStringLiteral("Zmień okres &rachunku..."));
    pmRaporty->addSeparator();
    Drukujraport1 = pmRaporty->addAction(QStringLiteral("&Drukuj raport..."));
    Drukujraport1->setEnabled(DrukowanieRaportowDostepne());
    qmvClickableLabel1->SetDropDownMenu(pmRaporty);
    sgRap->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so it is the viewport that
    // maps it to the screen; mapping from sgRap would shift the menu by the height of the header.
    connect(sgRap, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmRaporty->popup(sgRap->viewport()->mapToGlobal(p)); });

    // The choices of the last time.
    cbJakiOkres->SetItemIndex(std::clamp(ReadSettingInt(kSekcja, QStringLiteral("cbJakiOkres.ItemIndex"), orMiesiac), 0,
                                         cbJakiOkres->Count() - 1));
    cbJakiRaport->SetItemIndex(std::clamp(ReadSettingInt(kSekcja, QStringLiteral("cbJakiRaport.ItemIndex"), rrPozycja),
                                          0, cbJakiRaport->Count() - 1));
    // A saved index may not fit the list, so it is clamped: with the two lines here, 5 becomes 1
    // and -1 becomes 0. The lists must already be filled, as std::clamp needs an upper bound that
    // is not below the lower one.
    cbKompresuj->SetItemIndex(
        std::clamp(ReadSettingInt(kSekcja, QStringLiteral("cbKompresuj.ItemIndex"), 0), 0, cbKompresuj->Count() - 1));
    cbJakiWykres->SetItemIndex(
        std::clamp(ReadSettingInt(kSekcja, QStringLiteral("cbJakiWykres.ItemIndex"), 1), 0, cbJakiWykres->Count() - 1));
    ccRap->SetSelectedColor(TColor(ReadSettingInt(kSekcja, QStringLiteral("ccRap.SelectedColor"), int(kKolorSerii))));

    // Connected only after the saved choices are set, since currentIndexChanged also fires when
    // code changes the index. Earlier, each restored choice would have recomputed the reports; now
    // the single Odswiez at the end of the constructor does it once.
    for (TqmvHTMLComboBox* c : {cbJakiOkres, cbJakiRaport, cbKompresuj})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ObsluzZdarzenie([this] { Odswiez(); }); });
    connect(cbJakiWykres, &QComboBox::currentIndexChanged, this, [this] { ObsluzZdarzenie([this] { cbJakiWykresClick(); }); });
    // The kind of chart and its colour change only how the chart is drawn, so they skip the
    // recompute.
    connect(ccRap, &TElColorCombo::OnChange, this, [this] { ObsluzZdarzenie([this] { cbJakiWykresClick(); }); });
    connect(Odwie1, &QAction::triggered, this, [this] { ObsluzZdarzenie([this] { Odswiez(); }); });
    connect(Kompresujraporty1, &QAction::triggered, this, [this] { ObsluzZdarzenie([this] { Kompresujraporty1Click(); }); });
    connect(Usuzaznaczonyraport1, &QAction::triggered, this, [this] { ObsluzZdarzenie([this] { bUsunRaportClick(); }); });
    connect(Usuwszystkie1, &QAction::triggered, this, [this] { ObsluzZdarzenie([this] { bUsunWszystkieRaportyClick(); }); });
    connect(Zmieokresrachunku1, &QAction::triggered, this,
            [this] { ObsluzZdarzenie([this] { Zmieokresrachunku1Click(); }); });
    connect(Drukujraport1, &QAction::triggered, this, [this] { ObsluzZdarzenie([this] { Drukujraport1Click(); }); });

    ObsluzZdarzenie([this] { Odswiez(); });
}

TeRaporty::~TeRaporty() = default;

// The order matters: m_widok gets the choices before it computes, the model is reset only once the
// new rows are there, and the columns are measured after that, on the new contents.
void TeRaporty::Odswiez() {
    CursorGuard kursor(crCRD);
    // With no line chosen the index is -1, and the reports of the whole time are shown.
    m_widok.Okres = cbJakiOkres->ItemIndex() < 0 ? orWszystkie : cbJakiOkres->ItemIndex();
    m_widok.Rodzaj = cbJakiRaport->ItemIndex();
    m_widok.Scalaj = cbKompresuj->ItemIndex() == 1;
    // Keeps the menu's check mark in step with the list. setChecked does not emit triggered, so
    // Kompresujraporty1Click is not called back from here.
    Kompresujraporty1->setChecked(m_widok.Scalaj);
    m_widok.Odswiez(Now());
    m_model->Przeladuj();
    lbPodsumowanie->SetText(m_widok.Podsumowanie);
    sgRap->resizeColumnsToContents();
    // Another grouping of the same period leaves the chart's days as they were.
    if (m_widok.PierwszyDzienWykresu != m_pierwszyDzienWykresu || m_widok.KosztyDni != m_kosztyDni) {
        m_widok.WypelnijWykres(*chRap, ccRap->SelectedColor());
        // What the chart was filled with is kept for the next comparison. The starting value of -1
        // in the header stands for a chart not filled yet.
        m_pierwszyDzienWykresu = m_widok.PierwszyDzienWykresu;
        m_kosztyDni = m_widok.KosztyDni;
    }
    chRap->setVisible(m_widok.WykresWidoczny());
    // Applied after the filling and also when it was skipped, so the chart always ends up with the
    // chosen kind and colour.
    cbJakiWykresClick();
}

void TeRaporty::cbJakiWykresClick() { UstawRodzajWykresu(*chRap, cbJakiWykres->ItemIndex(), ccRap->SelectedColor()); }

int TeRaporty::AktualnyWiersz() const {
    const QModelIndex i = sgRap->currentIndex();
    return i.isValid() ? i.row() + 1 : -1;
}

// Takes a row as AktualnyWiersz gives it, with 1 for the first row below the titles. The last one
// accepted is the totals row; anything outside, such as -1 for no current row, changes nothing.
void TeRaporty::UstawAktualnyWiersz(int wiersz) {
    if (wiersz < 1 || wiersz > m_model->rowCount()) return;
    sgRap->setCurrentIndex(m_model->index(wiersz - 1, 0));
}

// The row is noted first because Odswiez resets the model and loses the current cell. Afterwards
// the row above becomes current: deleting row 5 selects row 4, while deleting row 1 stays on 1,
// where the next row has moved up. If UsunRaport returns false, the grid and its current cell stay
// as they are.
void TeRaporty::bUsunRaportClick() {
    const int wiersz = AktualnyWiersz();
    if (!m_widok.UsunRaport(wiersz, Now())) return;
    // Rows, totals, chart and summary as they are now.
    Odswiez();
    UstawAktualnyWiersz(wiersz >= 2 ? wiersz - 1 : wiersz);
}

void TeRaporty::bUsunWszystkieRaportyClick() {
    if (!m_widok.UsunWszystkie(Now())) return;
    Odswiez();
}

void TeRaporty::Drukujraport1Click() {
    if (!DrukowanieRaportowDostepne()) return;
    // Prints the rows as last computed by Odswiez; the texts of the two lists name the period and
    // the kind of report.
    DrukujRaport(WydrukRaportu(m_widok, Now(), cbJakiOkres->currentText(), cbJakiRaport->currentText()));
}

void TeRaporty::Zmieokresrachunku1Click() {
    TUstawieniaKosztomierza* u = Ustawienia();
    const QString obecny = QString::number(u->PoczatekMiesiaca());
    // Returns the day, or 0 for anything that is not one, so the result also serves as the test. "
    // 07 " gives 7, while "32", "+5", "031" and an empty text give 0. Only the digits 0 to 9
    // count, and the limit of two characters comes before the conversion.
    const auto dzienMiesiaca = [](const QString& tekst) {
        const QString t = tekst.trimmed();
        bool ok = !t.isEmpty();
        for (QChar c : t) ok = ok && c.unicode() >= u'0' && c.unicode() <= u'9';
        const int dzien = ok && t.size() <= 2 ? t.toInt() : 0;
        return dzien >= 1 && dzien <= 31 ? dzien : 0;
    };
    const QString odmowa = RefusalInField(QStringLiteral("Okres rachunku"),
                                          QStringLiteral("Wpisz dzień miesiąca: liczbę od 1 do 31."));
    // A refused day is told and the window stays open, holding the day it had.
    const QString tekst =
        InputText(QStringLiteral("Okres rachunku"),
                  QStringLiteral("Dzień miesiąca, w którym zaczyna się nowy rachunek (od 1 do 31):"), obecny,
                  [&](const QString& t) { return dzienMiesiaca(t) ? QString() : odmowa; })
            .trimmed();
    // The comparison is between texts: an unchanged day ends here without saving, but "07" typed
    // over "7" goes on and stores 7 again.
    if (tekst == obecny) return;
    const int dzien = dzienMiesiaca(tekst);
    // The last check before storing, so that no number outside 1 to 31 reaches the settings.
    if (!dzien) throw QmvError(odmowa);
    u->SetPoczatekMiesiaca(dzien);
    ZapiszWszystko();
    // The start of the bill has moved, so the reports are computed again with the new day.
    Odswiez();
}

// Only moves the list; its currentIndexChanged then runs Odswiez, so a call here would compute
// everything twice.
void TeRaporty::Kompresujraporty1Click() { cbKompresuj->SetItemIndex(Kompresujraporty1->isChecked() ? 1 : 0); }

// Delete pressed in the grid does the same as the menu's command for the selected report.
// Returning true keeps the key from the grid; all other events go on to QDialog.
bool TeRaporty::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgRap && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        ObsluzZdarzenie([this] { bUsunRaportClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The names must match those the constructor reads, or a choice would fall back to its default
// next time.
void TeRaporty::zapiszUstawienia() const {
    WriteSettingInt(kSekcja, QStringLiteral("cbJakiOkres.ItemIndex"), cbJakiOkres->ItemIndex());
    WriteSettingInt(kSekcja, QStringLiteral("cbJakiRaport.ItemIndex"), cbJakiRaport->ItemIndex());
    WriteSettingInt(kSekcja, QStringLiteral("cbKompresuj.ItemIndex"), cbKompresuj->ItemIndex());
    WriteSettingInt(kSekcja, QStringLiteral("cbJakiWykres.ItemIndex"), cbJakiWykres->ItemIndex());
    WriteSettingInt(kSekcja, QStringLiteral("ccRap.SelectedColor"), int(ccRap->SelectedColor()));
}

// accept, reject, Esc and the window's close button all lead through done, so saving here covers
// each way of closing the dialog.
void TeRaporty::done(int r) {
    zapiszUstawienia();
    QDialog::done(r);
}

void PokazRaporty(QWidget* parent) {
    TeRaporty f(parent);
    ExecModal(f);
}

}  // namespace kosztomierz
