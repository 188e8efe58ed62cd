#pragma once
// The wizard's page notebook and the tab set that selects its page. The Next/Back buttons
// (TqmvDalejWsteczButton) step the tab set; every change of its tab shows the notebook's
// page and moves the wizard trees bound to it, then raises OnClick: the place for the work
// of a page that is entered.
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>

// Pages with names. A page name may carry more than the tab's text: "Witamy | Podstawowe
// informacje" (the tab set shows what stands before the first "|" or "<").
class TNotebook : public QStackedWidget {
    Q_OBJECT
public:
    explicit TNotebook(QWidget* parent = nullptr);

    // Adds a page (a new empty one when none is given); returns it for the caller to fill.
    QWidget* AddPage(const QString& name, QWidget* page = nullptr);
    QStringList Pages() const;
    QString PageName(int index) const;
    int PageIndex() const { return currentIndex(); }
    void SetPageIndex(int index) { setCurrentIndex(index); }
};

// The tab text of a page name: every "<" turned into "|", then what stands before the
// first "|".
QString TabTextOfPageName(const QString& pageName);

class TqmvTabSet : public QTabBar {
    Q_OBJECT
public:
    explicit TqmvTabSet(QWidget* parent = nullptr);

    QStringList Tabs() const;
    int TabIndex() const { return currentIndex(); }
    void SetTabIndex(int index) { setCurrentIndex(index); }

    TNotebook* Notebook() const { return m_notebook; }
    // Fills the tabs from the notebook's page names; the tab index is kept when it is 0 or
    // more and below the new last index, else the first tab is chosen. The page shown
    // follows the tab. A notebook that is destroyed is forgotten.
    void SetNotebook(TNotebook* notebook);

    // The next tab (from the last back to the first) and the previous one (from the first
    // to the last).
    virtual void NextTab();
    virtual void PreviousTab();

signals:
    // The tab changed (by a click, a Next/Back button or the program); the page and the
    // trees have followed.
    void OnClick(int tabIndex);

private:
    // The page and the bound trees follow the tab.
    void follow(int index);


    QPointer<TNotebook> m_notebook;
    bool m_filling = false;
};
