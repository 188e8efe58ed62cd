#pragma once
// The uninstaller wizard ("/sprzatator", or the installer's first page): programs, shortcuts,
// backup copies and data files, a summary, the deletion and the uninstaller's own removal.
#include <QDialog>
#include <functional>
#include <memory>

#include "maintenance/Sprzatator.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TqmvHtmlCheckBox;
class TqmvHtmlCheckListBox;
class TqmvHtmlLabel;
class TqmvWizardFrame;

namespace konserwacja {

class TAppEraser;

// A radio button with a mini-HTML caption beside it, added to the page's layout.
QRadioButton* PrzyciskRadiowyHtml(const QString& html, QWidget* page, QVBoxLayout* layout);

class TeSprzatator_MainForm : public QDialog {
    Q_OBJECT
public:
    explicit TeSprzatator_MainForm(QWidget* parent = nullptr);
    ~TeSprzatator_MainForm() override;

    // Receives the splash line's texts (nothing by default).
    std::function<void(const QString&)> SplashText;

    TSprzatator& Model() { return *m_model; }
    TqmvWizardFrame* Frame() const { return m_frame; }
    TWyborSprzatania Wybor() const;

    QRadioButton* rbWywalWszystko;
    QRadioButton* rbWywalNiektore;
    QRadioButton* rbWywalZbedne;
    // The lists of the pages " Pliki programów " .. " Bazy danych ", by TStronaSprzatania.
    TqmvHtmlCheckListBox* lbProgramy;
    TqmvHtmlCheckListBox* lbSkroty;
    TqmvHtmlCheckListBox* lbKopieZapasowe;
    TqmvHtmlCheckListBox* lbBazyDanych;
    TqmvHtmlCheckListBox* lbPodsumowanie;
    // Below the summary: the kept copies a running program keeps, which stay.
    TqmvHtmlLabel* lbKopieUzywane;
    TqmvHtmlCheckBox* cbUsunMyself;
    TqmvHtmlCheckListBox* List(int page) const;
    TqmvHtmlLabel* CountLine(int page) const;
    // The page's two selection buttons ("Zaznacz wszystkie" and its own second one).
    QPushButton* SelectAllButton(int page) const;
    QPushButton* SecondButton(int page) const;

    static QStringList PageNames();

    // The self-eraser the finish uses (the program file and its folder).
    std::unique_ptr<TAppEraser> ae;

protected:
    void showEvent(QShowEvent*) override;

private:
    void pageEntered(int page);
    void fill(int page);
    void refresh(int page);
    void podsumowanie();
    // The summary page lists paths, all checked, under their count.
    void pokazPodsumowanie(const QStringList& sciezki);
    void finish();
    void splash(const QString& text);

    std::unique_ptr<TSprzatator> m_model;
    TqmvWizardFrame* m_frame;
    TqmvHtmlCheckListBox* m_lists[5] = {};
    TqmvHtmlLabel* m_counts[6] = {};
    QPushButton* m_all[5] = {};
    QPushButton* m_second[5] = {};
    QStringList m_summary;
};

}  // namespace konserwacja
