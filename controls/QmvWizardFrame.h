#pragma once
// The frame every setup wizard shares: the page notebook on the right, the tree of steps on
// the left (disabled: it only follows), a hidden tab set that selects the page, and the Back
// and Next buttons that step the tab set (both with fast end: Back on the first page closes
// the window, Next on the last one finishes). Checks that keep the user on a page run before
// Next moves on; the work of a page runs when the page is entered.
#include <QHBoxLayout>
#include <QWidget>
#include <functional>

#include "controls/QmvColorButton.h"
#include "controls/QmvTabSet.h"
#include "controls/QmvWizardTree.h"

class TqmvWizardFrame : public QWidget {
    Q_OBJECT
public:
    explicit TqmvWizardFrame(QWidget* parent = nullptr);

    TNotebook* Notebook() const { return m_notebook; }
    TqmvTabSet* TabSet() const { return m_tabSet; }
    TQmvWizardTree* Tree() const { return m_tree; }
    TqmvDalejWsteczButton* Back() const { return m_back; }
    TqmvDalejWsteczButton* Next() const { return m_next; }
    // The row under the pages: a wizard's own buttons go in front of Back and Next.
    QHBoxLayout* Buttons() const { return m_buttons; }

    // Adds a page (a new empty one when none is given) with its name; the tabs, the steps and
    // the buttons' captions follow.
    QWidget* AddPage(const QString& name, QWidget* page = nullptr);
    int PageIndex() const { return m_tabSet->currentIndex(); }

    // Asked when Next is pressed on a page that is not the last; false keeps the page.
    std::function<bool(int pageIndex)> CanLeave;

signals:
    // A page was entered (by Next, Back, or the program choosing a tab).
    void PageEntered(int pageIndex);

private:
    TNotebook* m_notebook;
    TqmvTabSet* m_tabSet;
    TQmvWizardTree* m_tree;
    TqmvDalejWsteczButton* m_back;
    TqmvDalejWsteczButton* m_next;
    QHBoxLayout* m_buttons;
};
