/*
 * Mirrors a tab set's captions as tree steps and passes a chosen step on to the tab set.
 */
#include "controls/QmvWizardTree.h"

TQmvWizardTree::TQmvWizardTree(QWidget* parent) : TWizardTree(parent) {}

void TQmvWizardTree::SetTabSet(QTabBar* tabSet) {
    m_tabSet = tabSet;
    if (!tabSet) {
        SetItems({QStringLiteral("Start"), QStringLiteral("..."), QStringLiteral("Koniec")});
        return;
    }
    QStringList steps;
    for (int i = 0; i < tabSet->count(); ++i) steps << tabSet->tabText(i);
    if (tabSet->count() <= 2) steps << QStringLiteral("(1)") << QStringLiteral("(2)") << QStringLiteral("(3)");
    SetItems(steps);
}

void TQmvWizardTree::SetItemIndex(int index) {
    TWizardTree::SetItemIndex(index);
    QTabBar* t = m_tabSet;
    // With two tabs the tree has five steps, so choosing step 2, 3 or 4 moves the tree alone.
    if (t && index >= 0 && index < t->count() && t->currentIndex() != index) t->setCurrentIndex(index);
}
