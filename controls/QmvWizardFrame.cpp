/*
 * Assembles a wizard page from a notebook, a tab set, a tree and the Back and Next buttons. The
 * hidden tab set is the hub: the buttons step it, it moves the notebook and the tree, and its
 * OnClick is passed on as PageEntered.
 */
#include "controls/QmvWizardFrame.h"

#include <QVBoxLayout>

TqmvWizardFrame::TqmvWizardFrame(QWidget* parent) : QWidget(parent) {
    m_notebook = new TNotebook(this);
    m_tabSet = new TqmvTabSet(this);
    m_tabSet->hide();
    m_tree = new TQmvWizardTree(this);
    // Disabled, the tree shows the current step but takes no clicks.
    m_tree->setEnabled(false);
    m_tree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_back = new TqmvDalejWsteczButton(dwWstecz, m_tabSet, this);
    m_next = new TqmvDalejWsteczButton(dwDalej, m_tabSet, this);
    for (TqmvDalejWsteczButton* b : {m_back, m_next}) {
        b->SetAllowFastEnd(true);
        b->setMinimumSize(80, 25);
    }
    m_next->OnDalej = [this](int index, TqmvDAlejWstecz, bool& allow) {
        // Without a CanLeave function the value of allow is left as the button set it.
        if (CanLeave) allow = CanLeave(index);
    };
    connect(m_tabSet, &TqmvTabSet::OnClick, this, &TqmvWizardFrame::PageEntered);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_back);
    m_buttons->addWidget(m_next);
    auto* right = new QVBoxLayout;
    right->addWidget(m_notebook, 1);
    right->addWidget(m_tabSet);
    right->addLayout(m_buttons);
    auto* all = new QHBoxLayout(this);
    all->addWidget(m_tree);
    all->addLayout(right, 1);
}

QWidget* TqmvWizardFrame::AddPage(const QString& name, QWidget* page) {
    page = m_notebook->AddPage(name, page);
    // Rebuilds all the tabs for each added page, without raising PageEntered.
    m_tabSet->SetNotebook(m_notebook);
    m_tree->SetTabSet(m_tabSet);
    // SetNotebook moved the trees before the first page's call had bound this one, so its index is
    // set by hand.
    m_tree->SetItemIndex(m_tabSet->currentIndex());
    m_back->UpdateCaption();
    m_next->UpdateCaption();
    return page;
}
