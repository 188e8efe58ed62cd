#pragma once
// The connection reports window: the reports of a period in a grid (one row each, or one per
// group), the totals row, the cost of each day on a chart and the summary line; deleting
// reports and printing the grid. What it shows is computed by TWidokRaportow.
#include <QAbstractTableModel>
#include <QDialog>

#include "costmeter/RaportyKosztomierza.h"

class QAction;
class QMenu;
class QSplitter;
class QTableView;
class TElColorCombo;
class TqmvClickableLabel;
class TqmvHTMLComboBox;
class TqmvHtmlLabel;
class TqmvPanel;

namespace kosztomierz {

class TSChart;

// The grid's rows below its titles: the reports or groups, then the totals.
class TModelRaportow : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModelRaportow(TWidokRaportow& widok, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The view was rebuilt.
    void Przeladuj();

private:
    TWidokRaportow& m_widok;
};

class TeRaporty : public QDialog {
    Q_OBJECT
public:
    explicit TeRaporty(QWidget* parent = nullptr);
    ~TeRaporty() override;

    TWidokRaportow& Widok() { return m_widok; }

    // Rebuilds everything for the present day.
    void Odswiez();
    void cbJakiWykresClick();
    void bUsunRaportClick();
    void bUsunWszystkieRaportyClick();
    void Drukujraport1Click();
    void Zmieokresrachunku1Click();
    void Kompresujraporty1Click();
    // The grid row of the current cell (0 the titles), -1 for none.
    int AktualnyWiersz() const;
    void UstawAktualnyWiersz(int wiersz);

    TqmvHTMLComboBox* cbJakiOkres = nullptr;
    TqmvHTMLComboBox* cbJakiRaport = nullptr;
    TqmvHTMLComboBox* cbKompresuj = nullptr;
    TqmvHTMLComboBox* cbJakiWykres = nullptr;
    TElColorCombo* ccRap = nullptr;
    QTableView* sgRap = nullptr;
    TSChart* chRap = nullptr;
    TqmvHtmlLabel* lbPodsumowanie = nullptr;
    QMenu* pmRaporty = nullptr;
    QAction* Odwie1 = nullptr;
    QAction* Kompresujraporty1 = nullptr;
    QAction* Usuzaznaczonyraport1 = nullptr;
    QAction* Usuwszystkie1 = nullptr;
    QAction* Zmieokresrachunku1 = nullptr;
    QAction* Drukujraport1 = nullptr;
    TqmvClickableLabel* qmvClickableLabel1 = nullptr;
    QSplitter* Splitter2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void zapiszUstawienia() const;

    TWidokRaportow m_widok;
    TModelRaportow* m_model = nullptr;
    // The days the chart shows.
    TDateTime m_pierwszyDzienWykresu = -1;
    std::vector<double> m_kosztyDni;
};

// The reports window, modal.
void PokazRaporty(QWidget* parent = nullptr);

}  // namespace kosztomierz
