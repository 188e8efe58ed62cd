/*
 * Keeps a tab bar, a notebook and the wizard trees on the same index. The bar's currentChanged
 * signal leads through follow to the page and the trees, and only then to OnClick. While
 * SetNotebook rebuilds the tabs, m_filling blocks that path.
 */
#include "controls/QmvTabSet.h"

#include "controls/QmvWizardTree.h"

TNotebook::TNotebook(QWidget* parent) : QStackedWidget(parent) {}

// The name is stored as the page's window title, where PageName reads it; the notebook becomes the
// page's parent and owner.
QWidget* TNotebook::AddPage(const QString& name, QWidget* page) {
    if (!page) page = new QWidget;
    page->setWindowTitle(name);
    addWidget(page);
    return page;
}

QStringList TNotebook::Pages() const {
    QStringList names;
    for (int i = 0; i < count(); ++i) names << PageName(i);
    return names;
}

QString TNotebook::PageName(int index) const {
    const QWidget* page = widget(index);
    return page ? page->windowTitle() : QString();
}

// "Witamy | Start" gives "Witamy " with its trailing space, and a name that begins with "<" gives
// an empty text.
QString TabTextOfPageName(const QString& pageName) {
    QString text = pageName;
    text.replace(u'<', u'|');
    return text.section(u'|', 0, 0);
}

// ---------------------------------------------------------------------------------------

TqmvTabSet::TqmvTabSet(QWidget* parent) : QTabBar(parent) {
    setShape(QTabBar::RoundedSouth);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (m_filling) return;
        follow(index);
        emit OnClick(index);
    });
}

QStringList TqmvTabSet::Tabs() const {
    QStringList tabs;
    for (int i = 0; i < count(); ++i) tabs << tabText(i);
    return tabs;
}

void TqmvTabSet::SetNotebook(TNotebook* notebook) {
    m_notebook = notebook;
    if (!notebook) return;
    const int old = currentIndex();
    m_filling = true;
    while (count() > 0) removeTab(count() - 1);
    for (const QString& name : notebook->Pages()) addTab(TabTextOfPageName(name));
    // With three new tabs an old index of 1 is kept, while 2 falls back to 0; without tabs the
    // index is -1.
    setCurrentIndex(old >= 0 && old < count() - 1 ? old : (count() > 0 ? 0 : -1));
    m_filling = false;
    // The signal was blocked during the filling, so the page and trees are moved here. OnClick is
    // not raised.
    follow(currentIndex());
}

void TqmvTabSet::follow(int index) {
    if (m_notebook && index >= 0 && index < m_notebook->count()) m_notebook->setCurrentIndex(index);
    // Trees are looked up at each change, within this bar's top-level window only, so they need no
    // registration here.
    for (TQmvWizardTree* tree : window()->findChildren<TQmvWizardTree*>())
        if (tree->TabSet() == this) tree->SetItemIndex(index);
}

void TqmvTabSet::NextTab() {
    if (count() == 0) return;
    // With a single tab the index stays the same, so Qt sends no change and OnClick is not raised.
    setCurrentIndex(currentIndex() >= count() - 1 ? 0 : currentIndex() + 1);
}

void TqmvTabSet::PreviousTab() {
    if (count() == 0) return;
    setCurrentIndex(currentIndex() <= 0 ? count() - 1 : currentIndex() - 1);
}
