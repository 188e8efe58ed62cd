#pragma once
// The wizard tree bound to a tab set: its steps are the tab set's tabs, and choosing a step
// chooses the tab.
#include <QPointer>
#include <QTabBar>

#include "controls/WizardTree.h"

class TQmvWizardTree : public TWizardTree {
    Q_OBJECT
public:
    explicit TQmvWizardTree(QWidget* parent = nullptr);

    QTabBar* TabSet() const { return m_tabSet; }
    // Copies the tabs into the steps; a tab set of at most two tabs gets the extra steps
    // "(1)", "(2)", "(3)"; without a tab set the steps are "Start", "...", "Koniec". A tab set
    // that is destroyed is forgotten.
    void SetTabSet(QTabBar* tabSet);

    // Also chooses the bound tab set's tab (when it has one of that index).
    void SetItemIndex(int index) override;

private:
    QPointer<QTabBar> m_tabSet;
};
