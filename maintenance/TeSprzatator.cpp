/*
 * Leads through the removal of programs, shortcuts, backup copies and databases in six pages.
 * Entering one of pages 1 to 4 makes m_model search, lists what it found and ticks rows according
 * to the choice on page 0; the last page gathers the resulting paths for approval. Check boxes and
 * model entries match by row, as do the summary's rows and m_summary. The deleting is done from
 * finish, which takes the ticked paths first, then on request the uninstaller itself through ae,
 * and the programs' settings last.
 */
#include "maintenance/TeSprzatator.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/DataFileKinds.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "controls/QmvHtmlCheckListBox.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvModal.h"
#include "controls/QmvWizardFrame.h"
#include "maintenance/AppErase.h"
#include "maintenance/Instalator.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

namespace konserwacja {

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr int kPodsumowanie = 5;

}  // namespace

// A QRadioButton shows plain text, so the formatted caption is a label beside it. The buttons
// share page as their parent, which is what makes them exclude one another.
QRadioButton* PrzyciskRadiowyHtml(const QString& html, QWidget* page, QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    auto* rb = new QRadioButton(page);
    auto* text = new TqmvHtmlLabel(html, page);
    text->SetAutoSizeHeight(true);
    row->addWidget(rb, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    layout->addLayout(row);
    return rb;
}

// The position in this list is the page number, so the order has to agree with the page constants
// and with kPodsumowanie.
QStringList TeSprzatator_MainForm::PageNames() {
    return {QStringLiteral(" Dzień dobry "), QStringLiteral(" Pliki programów "), QStringLiteral(" Skróty "),
            QStringLiteral(" Kopie zapasowe "), QStringLiteral(" Bazy danych "), QStringLiteral(" Podsumowanie ")};
}

TeSprzatator_MainForm::TeSprzatator_MainForm(QWidget* parent)
    : QDialog(parent), ae(std::make_unique<TAppEraser>()), m_model(std::make_unique<TSprzatator>()) {
    setWindowTitle(QStringLiteral("Sprzatator"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ae->DelPathIfEmpty = true;
    m_model->SplashText = [this](const QString& t) { splash(t); };

    auto* all = new QVBoxLayout(this);
    m_frame = new TqmvWizardFrame(this);
    all->addWidget(m_frame);
    const QStringList names = PageNames();
    {
        QWidget* page = m_frame->AddPage(names[0]);
        auto* l = new QVBoxLayout(page);
        auto* welcome = new QLabel(QStringLiteral("Sprzatator usunie z dysku programy Studia QMV, ich skróty, kopie "
                                                  "zapasowe i bazy danych. Zanim cokolwiek usunie, pokaże listę plików "
                                                  "do zatwierdzenia."),
                                   page);
        welcome->setWordWrap(true);
        l->addWidget(welcome);
        rbWywalWszystko = PrzyciskRadiowyHtml(QStringLiteral("<b>wywal wszystko</b>     czyli usuń programy, bazy danych, skróty, "
                                                   "wpisy w Rejestrze i wszystko inne, co kojarzy się z QMV"),
                                    page, l);
        rbWywalNiektore = PrzyciskRadiowyHtml(QStringLiteral("<b>usuń niektóre komponenty</b>     sam wybiorę, które programy "
                                                   "i bazy danych chcę usunąć "),
                                    page, l);
        rbWywalZbedne = PrzyciskRadiowyHtml(QStringLiteral("<b>usuń zbędne elementy</b>   usuń wszystko, co można bezpiecznie "
                                                 "usunąć - pliki kopii zapasowych, duplikaty baz danych etc."),
                                  page, l);
        rbWywalZbedne->setChecked(true);
        l->addStretch(1);
    }
    const QString second[5] = {QString(), QStringLiteral("Tylko instalowane dawniej niż tydzień"),
                               QStringLiteral("Zbędne skróty"), QStringLiteral("Tylko starsze niż tydzień"),
                               QStringLiteral("Tylko nie używane")};
    for (int p = stronaProgramy; p <= stronaBazy; ++p) {
        QWidget* page = m_frame->AddPage(names[p]);
        auto* l = new QVBoxLayout(page);
        auto* list = new TqmvHtmlCheckListBox(page);
        m_lists[p] = list;
        l->addWidget(list, 1);
        auto* row = new QHBoxLayout;
        m_all[p] = new QPushButton(QStringLiteral("Zaznacz wszystkie"), page);
        m_second[p] = new QPushButton(second[p], page);
        m_counts[p] = new TqmvHtmlLabel(page);
        m_counts[p]->SetAutoSizeHeight(true);
        row->addWidget(m_all[p]);
        row->addWidget(m_second[p]);
        row->addStretch(1);
        l->addLayout(row);
        // The label is still empty here; the minimum height reserves its line, so the list above
        // does not shrink when the count appears.
        m_counts[p]->setMinimumHeight(m_counts[p]->fontMetrics().height() + 6);
        l->addWidget(m_counts[p]);
        // Both buttons change the model first, and refresh then copies its flags to the boxes.
        connect(m_all[p], &QPushButton::clicked, this, [this, p] {
            m_model->ZaznaczWszystkie(p);
            refresh(p);
        });
        connect(m_second[p], &QPushButton::clicked, this, [this, p] {
            m_model->ZaznaczZbedne(p);
            refresh(p);
        });
        // Works in the other direction: the box just clicked is copied to the model's entry of the
        // same row, and the count line follows.
        connect(list, &TqmvHtmlCheckListBox::ClickCheck, this, [this, p](int i) {
            TListaSprzatania& items = m_model->Lista(p);
            if (i >= 0 && i < int(items.size())) items[size_t(i)].zaznaczona = m_lists[p]->Checked(i);
            m_counts[p]->SetText(TSprzatator::LiniaIle(items));
        });
    }
    lbProgramy = m_lists[stronaProgramy];
    lbSkroty = m_lists[stronaSkroty];
    lbKopieZapasowe = m_lists[stronaKopie];
    lbBazyDanych = m_lists[stronaBazy];
    {
        QWidget* page = m_frame->AddPage(names[kPodsumowanie]);
        auto* l = new QVBoxLayout(page);
        m_counts[kPodsumowanie] = new TqmvHtmlLabel(page);
        m_counts[kPodsumowanie]->SetAutoSizeHeight(true);
        m_counts[kPodsumowanie]->setMinimumHeight(m_counts[kPodsumowanie]->fontMetrics().height() + 6);
        l->addWidget(m_counts[kPodsumowanie]);
        lbPodsumowanie = new TqmvHtmlCheckListBox(page);
        l->addWidget(lbPodsumowanie, 1);
        lbKopieUzywane = new TqmvHtmlLabel(page);
        lbKopieUzywane->SetAutoSizeHeight(true);
        lbKopieUzywane->hide();
        l->addWidget(lbKopieUzywane);
        cbUsunMyself = new TqmvHtmlCheckBox(QStringLiteral("<b>usuń Sprzatatora,</b> bo już nie jest potrzebny"), page);
        l->addWidget(cbUsunMyself);
        // Ticks on the summary stay in this list box and are not passed back to the model; finish
        // reads them from here as well.
        connect(lbPodsumowanie, &TqmvHtmlCheckListBox::ClickCheck, this, [this] {
            QStringList checked;
            for (int i = 0; i < lbPodsumowanie->Count(); ++i)
                if (lbPodsumowanie->Checked(i)) checked << m_summary.value(i);
            m_counts[kPodsumowanie]->SetText(TSprzatator::LiniaPodsumowania(checked));
        });
    }
    connect(m_frame, &TqmvWizardFrame::PageEntered, this, &TeSprzatator_MainForm::pageEntered);
    connect(m_frame->Next(), &TqmvDalejWsteczButton::OnAfterFastEnd, this, &TeSprzatator_MainForm::finish);
    m_frame->TabSet()->SetTabIndex(0);
    // A dialog border: the window is not resized.
    setFixedSize(640, 480);
}

TeSprzatator_MainForm::~TeSprzatator_MainForm() = default;

// Page 0 has no list and no count line, and the summary has neither of the two buttons. For such a
// page, or a number out of range, these four accessors return nullptr, which callers have to
// expect.
TqmvHtmlCheckListBox* TeSprzatator_MainForm::List(int page) const {
    return page == kPodsumowanie ? lbPodsumowanie : page >= stronaProgramy && page <= stronaBazy ? m_lists[page] : nullptr;
}
TqmvHtmlLabel* TeSprzatator_MainForm::CountLine(int page) const {
    return page >= stronaProgramy && page <= kPodsumowanie ? m_counts[page] : nullptr;
}
QPushButton* TeSprzatator_MainForm::SelectAllButton(int page) const {
    return page >= stronaProgramy && page <= stronaBazy ? m_all[page] : nullptr;
}
QPushButton* TeSprzatator_MainForm::SecondButton(int page) const {
    return page >= stronaProgramy && page <= stronaBazy ? m_second[page] : nullptr;
}

// With neither of the first two buttons checked the answer is wywalZbedne, the choice the
// constructor starts with.
TWyborSprzatania TeSprzatator_MainForm::Wybor() const {
    return rbWywalWszystko->isChecked() ? wywalWszystko : rbWywalNiektore->isChecked() ? wywalNiektore : wywalZbedne;
}

void TeSprzatator_MainForm::splash(const QString& text) {
    if (SplashText) SplashText(text);
}

void TeSprzatator_MainForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    splash(QStringLiteral("Czekaj, właśnie sprawdzam, co można usunąć..."));
}

void TeSprzatator_MainForm::refresh(int page) {
    const TListaSprzatania& items = m_model->Lista(page);
    for (int i = 0; i < m_lists[page]->Count() && i < int(items.size()); ++i)
        m_lists[page]->SetChecked(i, items[size_t(i)].zaznaczona);
    m_counts[page]->SetText(TSprzatator::LiniaIle(items));
}

// Each visit searches anew, so a choice changed on page 0 takes effect when the page is entered
// again. The order matters: the search fills the model's list, its rows go into the box list, the
// preselection sets the flags and refresh shows them.
void TeSprzatator_MainForm::fill(int page) {
    static const char16_t* const texts[] = {u"", u"Szukam programów danych...", u"Wyszukuję skróty...", u"",
                                            u"Szukam baz danych..."};
    // The backup copies are searched for without a message and without disabling the window, which
    // is why their slot in texts is empty.
    const bool busy = page != stronaKopie;
    if (busy) {
        splash(QString::fromUtf16(texts[page]));
        setEnabled(false);
    }
    m_lists[page]->Clear();
    m_model->Szukaj(page);
    for (const TPozycjaSprzatania& p : m_model->Lista(page)) m_lists[page]->AddItem(p.linia);
    m_model->Preselekcja(page, Wybor());
    refresh(page);
    if (busy) setEnabled(true);
}

// Serves both the first summary and the shorter one shown after a deletion. Row i stands for
// m_summary[i], and the rows start ticked, so ticks taken away earlier are not remembered.
void TeSprzatator_MainForm::pokazPodsumowanie(const QStringList& sciezki) {
    m_summary = sciezki;
    lbPodsumowanie->Clear();
    for (const QString& path : m_summary) {
        const int i = lbPodsumowanie->AddItem(m_model->LiniaWPodsumowaniu(path));
        lbPodsumowanie->SetChecked(i, true);
    }
    m_counts[kPodsumowanie]->SetText(TSprzatator::LiniaPodsumowania(m_summary));
}

void TeSprzatator_MainForm::podsumowanie() {
    splash(QStringLiteral("Przygotowuję podsumowanie..."));
    // The kept copies go only with everything.
    if (Wybor() == wywalWszystko) {
        m_model->SzukajKopiiAwaryjnych();
    } else {
        // After going back from wywalWszystko to another choice, these lists still hold the
        // earlier search; they are emptied before the model builds the summary.
        m_model->KopieAwaryjne.clear();
        m_model->KopieUzywane.clear();
    }
    pokazPodsumowanie(m_model->Podsumowanie());
    const QString uzywane = m_model->LiniaKopiiUzywanych();
    // The line is plain text and the label reads HTML, hence the conversion.
    lbKopieUzywane->SetText(TekstZewnetrznyNaHtml(uzywane));
    lbKopieUzywane->setVisible(!uzywane.isEmpty());
    cbUsunMyself->SetChecked(Wybor() == wywalWszystko);
}

void TeSprzatator_MainForm::pageEntered(int page) {
    if (page >= stronaProgramy && page <= stronaBazy) fill(page);
    else if (page == kPodsumowanie) podsumowanie();
}

// Works in stages with two ways out. Refusing the first warning leaves the files untouched;
// refusing the second, after the ticked paths have been handled, keeps the uninstaller and leaves
// the wizard open. What is deleted follows the ticks on the summary, not those on the earlier
// pages.
void TeSprzatator_MainForm::finish() {
    QStringList checked;
    for (int i = 0; i < lbPodsumowanie->Count(); ++i)
        if (lbPodsumowanie->Checked(i)) checked << m_summary.value(i);
    const QString kopie = m_model->OpisKopiiAwaryjnych(checked);
    // LiniaPodsumowania gives HTML for the count label, so it is turned into plain text for the
    // message. The line about kept copies takes part when it is not empty.
    if (!ShowWarningDestructive(HtmlNaTekst(TSprzatator::LiniaPodsumowania(checked)) + CRLF +
                                (kopie.isEmpty() ? QString() : kopie + CRLF) +
                                QStringLiteral("Pliki usunięte być może wylądują w Koszu i będą możliwe ") +
                                QStringLiteral("do odzyskania, a być może już nie...")))
        return;
    const TSprzatator::TWynikUsuwania w = m_model->Usun(checked);
    // With everything, the registry's entries of what went go too.
    const bool wszystko = Wybor() == wywalWszystko;
    if (wszystko) {
        TSprzatator::PorzadkujKopieAwaryjne();
        TSprzatator::ZapomnijSciezki(checked);
    }
    QString raport = TSprzatator::LiniaUsunietych(w);
    const QFileInfo self(ProgramFilePath());
    // The program's files the self-eraser takes, the program's own among them.
    QStringList samousuwane;
    if (cbUsunMyself->Checked()) {
        // With the program in D:/Qmv, the name x.dll becomes D:/Qmv/x.dll. The full paths let
        // PozostalePliki tell these files from what else is in the folder; further down the eraser
        // gets the bare name x.dll again, with D:/Qmv as its Path.
        for (const QString& name : TSprzatator::PlikiSamousuwania(self.absoluteFilePath()))
            samousuwane << self.absolutePath() + u'/' + name;
        // The program's folder goes with the uninstaller only when nothing else is left in it.
        const QString zostaje = TSprzatator::LiniaFolderuZostaje(
            self.absolutePath(), TSprzatator::PozostalePliki(self.absolutePath(), samousuwane));
        if (!zostaje.isEmpty()) raport += CRLF + CRLF + zostaje;
    }
    // Shown before the question about the uninstaller itself, so the user decides knowing what the
    // first deletion has done.
    ShowInformation(raport);
    if (cbUsunMyself->Checked()) {
        if (!ShowWarningDestructive(QStringLiteral("Sprzatator za chwilę usunięty z systemu. Czy aby na pewno?") + CRLF +
                                    QStringLiteral("A może jednak zachować program na przyszłość..."))) {
            // The wizard stays, its summary without what is gone.
            QStringList zostaly;
            // exists() follows links, so a link whose target has just been deleted counts as
            // missing although the link is still on the disk; isSymLink() keeps such a path on the
            // list.
            for (const QString& path : std::as_const(m_summary))
                if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) zostaly << path;
            pokazPodsumowanie(zostaly);
            return;
        }
        // Deleted after the second confirmation, so declining it leaves the uninstall entries in
        // place for the uninstaller that stays.
        DeleteRegKey(HKLM, KluczDeinstalacjiSprzatatora);
        DeleteRegKey(HKLM, KluczDeinstalacjiQmv);
        ae->Files.clear();
        for (const QString& path : samousuwane) ae->Files << QFileInfo(path).fileName();
        ae->Path = self.absolutePath();
        ae->Erase();
        // What the install and the programs made of their own goes too: the installer's entries
        // of the programs now gone, the empty backups' folders, a data folder left empty.
        QStringList usuwane{self.absoluteFilePath()};
        for (const TPozycjaSprzatania& p : m_model->Programy) usuwane << p.sciezka;
        TSprzatator::ZapomnijProgramy(usuwane);
        // The program's own path.
        if (wszystko) TSprzatator::ZapomnijSciezki(samousuwane);
        // canonicalFilePath() is empty for a path that does not exist; the cleaned absolute path
        // then stands in, so a missing D:/Qmv/../Qmv still compares as D:/Qmv. For existing
        // folders the canonical form makes a link and its target equal.
        auto kanoniczna = [](const QString& f) {
            const QString c = QFileInfo(f).canonicalFilePath();
            return c.isEmpty() ? QDir::cleanPath(QFileInfo(f).absoluteFilePath()) : c;
        };
        // The program's folder is passed separately as the first argument, so a data folder that
        // is the same place is left out. The text check drops the second path when both functions
        // return the same one.
        QStringList dane;
        for (const QString& f : {qmvpaths::dataDir(), DefaultDataDir()})
            if (kanoniczna(f) != kanoniczna(self.absolutePath()) && !dane.contains(f)) dane << f;
        TSprzatator::UsunPusteFoldery({self.absolutePath()}, dane);
    }
    // With everything, the programs' settings go last, a program left or not, unless a running
    // program keeps a copy (it writes its settings again at its close). Nothing of the
    // uninstaller's own end writes a setting after this.
    if (wszystko && m_model->KopieUzywane.isEmpty()) TSprzatator::ZapomnijUstawienia();
    // Reached with or without the uninstaller's own removal; after either refused warning the
    // method has already returned and the dialog stays open.
    done(mrOK);
}

}  // namespace konserwacja
