/*
 * Shows the installer as a wizard of six pages over one TInstalator, which does the searching,
 * collecting and copying. Work is tied to moving between pages: canLeave decides whether a page
 * may be left, and pageEntered starts the search, the file collection or the copy for the page
 * just opened. The list rows match the model's vectors by index, so the lists are refilled
 * whenever the model is. Closing goes through done, which asks first while an install is under
 * way. The end of the file opens this window and the uninstaller's and registers both as hooks.
 */
#include "maintenance/InstalujSiebieSamego.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/DsystemFormat.h"
#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "base/DsystemText.h"
#include "documents/FormularzeDoNadruku.h"
#include "base/QmvCursorTable.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvHtmlCheckListBox.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvWizardFrame.h"
#include "controls/RarBar.h"
#include "controls/Splash.h"
#include "controls/VersionLabel.h"
#include "maintenance/KonserwacjaLog.h"
#include "maintenance/TeSprzatator.h"
#include "platform/QmvPaths.h"

namespace konserwacja {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The values are used as tab indexes and as indexes into PageNames, so their order must match that
// list and the order of the AddPage calls in the constructor.
enum Strona { sDzienDobry, sProgramy, sLokalizacja, sOpcje, sKopiowanie, sDziekuje };

void restartDomyslny() {
    // Asks logind; without the right the system says no and nothing happens.
    if (!QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("reboot")}))
        qCWarning(lcKonserwacja) << "the restart could not be requested";
}

// Empty until UstawRestartSystemu sets it; RestartSystemu then falls back to restartDomyslny.
// Being local to the function, the object is built at its first use, whichever caller comes first.
TRestartSystemu& restart() {
    static TRestartSystemu r;
    return r;
}

// The pre-printed forms window of the print engine, unless a test set another.
std::function<void(QWidget*)>& formularze() {
    static std::function<void(QWidget*)> f = [](QWidget*) { dokumenty::PokazFormularzeDoNadruku(); };
    return f;
}

QLabel* note(const QString& text, QWidget* page) {
    auto* l = new QLabel(text, page);
    l->setWordWrap(true);
    l->setContentsMargins(24, 0, 0, 6);
    return l;
}

}  // namespace

// Hands back the previous function so that the caller can restore it. An empty one brings the
// default restart back.
TRestartSystemu UstawRestartSystemu(TRestartSystemu r) {
    TRestartSystemu old = restart();
    restart() = std::move(r);
    return old;
}

void RestartSystemu() {
    if (restart()) restart()();
    else restartDomyslny();
}

void UstawFormularzePrzelewu(std::function<void(QWidget*)> open) { formularze() = std::move(open); }

QStringList TeInstaluj_MainForm::PageNames() {
    return {QStringLiteral("Dzień dobry"), QStringLiteral("Programy"), QStringLiteral("Lokalizacja"),
            QStringLiteral("Opcje"), QStringLiteral("Kopiowanie"), QStringLiteral("Dziękuję")};
}

// Sets the model's folders first, because the pages show them, then builds the pages in the order
// of Strona, and connects the frame only once every widget its handlers touch exists.
TeInstaluj_MainForm::TeInstaluj_MainForm(const QString& firstArgument, QWidget* parent)
    : QDialog(parent), m_model(std::make_unique<TInstalator>()) {
    setWindowTitle(QStringLiteral("Studio QMV programy komputerowe - Instalacja"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    CursorGuard busy(crHourGlass);

    // The source: the folder named first on the command line, else the program's own.
    QString source = firstArgument;
    // An argument that is no folder, such as the switch "-o", falls back to the program's own
    // folder in the same way as a missing one.
    if (source.isEmpty() || !QFileInfo(source).isDir()) source = KatalogProgramu();
    m_model->KatalogZrodlowy = qmvpaths::withSlash(QFileInfo(source).absoluteFilePath());
    // The folder chosen in an earlier run, saved by SetTargetFolder; without one, the maker's
    // folder is used.
    QString target = ReadSettingString(SekcjaInstalatora, QStringLiteral("de.Text"), QString());
    if (target.isEmpty()) target = qmvpaths::makerDir();
    m_model->KatalogDocelowy = qmvpaths::withSlash(target);

    auto* all = new QVBoxLayout(this);
    auto* header = new TqmvHtmlLabel(
        QStringLiteral("<b>Wiedomir - Instalacja</b><br>Dzień dobry, witamy w programie."), this);
    header->SetAutoSizeHeight(true);
    all->addWidget(header);
    auto* versions = new QHBoxLayout;
    for (TVersionResources r : {vrFileVersion, vrComments}) {
        auto* v = new TVersionLabel(this);
        v->SetVersionResource(r);
        v->SetFilename(ProgramFilePath());
        versions->addWidget(v);
    }
    versions->addStretch(1);
    all->addLayout(versions);
    m_frame = new TqmvWizardFrame(this);
    all->addWidget(m_frame, 1);

    const QStringList names = PageNames();
    // Dzień dobry
    {
        QWidget* page = m_frame->AddPage(names[sDzienDobry]);
        auto* l = new QVBoxLayout(page);
        l->addWidget(note(QStringLiteral("Ten program przeniesie programy Studia QMV do wybranego katalogu, utworzy do nich "
                                         "skróty i przygotuje je do pracy. Co chcesz zrobić?"),
                          page));
        rbZainstaluj = PrzyciskRadiowyHtml(QStringLiteral("<b>zainstaluj</b>   programy i przygotuj bazy danych, uaktualniając "
                                                "ewentualne starsze wersje"),
                                 page, l);
        rbOdinstaluj = PrzyciskRadiowyHtml(QStringLiteral("<b>odinstaluj</b>   czyli usuń wcześniej zainstalowane komponenty"),
                                 page, l);
        rbZainstaluj->setChecked(true);
        l->addStretch(1);
    }
    // Programy
    {
        QWidget* page = m_frame->AddPage(names[sProgramy]);
        auto* l = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Instaluj:"), page));
        // All three boxes start unchecked, so after the first search no program is ticked until
        // the user chooses.
        cbNoweProgramy = new QCheckBox(QStringLiteral("nowe programy"), page);
        cbNoweWersje = new QCheckBox(QStringLiteral("nowe wersje"), page);
        cbJuzZainstalowane = new QCheckBox(QStringLiteral("już zainstalowane"), page);
        for (QCheckBox* cb : {cbNoweProgramy, cbNoweWersje, cbJuzZainstalowane}) {
            row->addWidget(cb);
            // clicked fires only when the user acts, not when code sets a box. A click sets the
            // ticks of all programs anew from the three boxes, then shows them in the list.
            connect(cb, &QCheckBox::clicked, this, [this] {
                zaznaczZBoxow();
                pokazZaznaczenia();
            });
        }
        row->addStretch(1);
        l->addLayout(row);
        lb = new TqmvHtmlCheckListBox(page);
        lb->SetItemHeight(49);
        l->addWidget(lb, 1);
        connect(lb, &TqmvHtmlCheckListBox::ClickCheck, this, [this](int i) {
            // Carries a tick made by hand back to the model, where ZbierzPliki and
            // ZaznaczoneProgramy read it. The range test covers a row that has no program behind
            // it.
            if (i >= 0 && i < int(m_model->Programy.size())) m_model->Programy[size_t(i)].zaznaczony = lb->Checked(i);
        });
    }
    // Lokalizacja
    {
        QWidget* page = m_frame->AddPage(names[sLokalizacja]);
        auto* l = new QVBoxLayout(page);
        l->addWidget(new QLabel(QStringLiteral("Katalog (folder) docelowy:"), page));
        auto* row = new QHBoxLayout;
        de = new QLineEdit(m_model->KatalogDocelowy, page);
        // Read-only, so that the folder changes only through SetTargetFolder, which keeps the
        // model, the saved setting and the file list in step with the text.
        de->setReadOnly(true);
        auto* pick = new QPushButton(QStringLiteral("..."), page);
        pick->setFixedWidth(30);
        connect(pick, &QPushButton::clicked, this, [this] {
            const QString dir = QFileDialog::getExistingDirectory(this, QString(), de->text());
            if (!dir.isEmpty()) SetTargetFolder(dir);
        });
        row->addWidget(de, 1);
        row->addWidget(pick);
        l->addLayout(row);
        lbPliki = new TqmvHTMListbox(page);
        l->addWidget(lbPliki, 1);
        lbIle = new TqmvHtmlLabel(page);
        lbIle->SetAutoSizeHeight(true);
        l->addWidget(lbIle);
    }
    // Opcje
    {
        QWidget* page = m_frame->AddPage(names[sOpcje]);
        auto* l = new QVBoxLayout(page);
        cbSkrotyNaPulpicie = new QCheckBox(QStringLiteral("utwórz skróty na pulpicie"), page);
        cbSkrotyNaPulpicie->setChecked(true);
        l->addWidget(cbSkrotyNaPulpicie);
        l->addWidget(note(QStringLiteral("Na pulpicie pojawi się ikona każdego instalowanego programu."), page));
        cbSkrotyWMenuStart = new QCheckBox(QStringLiteral("utwórz skróty w menu Start"), page);
        cbSkrotyWMenuStart->setChecked(true);
        l->addWidget(cbSkrotyWMenuStart);
        l->addWidget(note(QStringLiteral("Programy będzie można uruchamiać z menu aplikacji."), page));
        cbPotwierdzaj = new QCheckBox(QStringLiteral("każ potwierdzać zastąpienie każdego pliku"), page);
        l->addWidget(cbPotwierdzaj);
        l->addWidget(note(QStringLiteral("Przed zastąpieniem pliku, który już jest na dysku, zapytam o zgodę."), page));
        l->addStretch(1);
    }
    // Kopiowanie
    {
        QWidget* page = m_frame->AddPage(names[sKopiowanie]);
        auto* l = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        auto* labels = new QVBoxLayout;
        lbProgram = new QLabel(page);
        QFont bold = lbProgram->font();
        bold.setBold(true);
        lbProgram->setFont(bold);
        lbData = new QLabel(page);
        lbOpis = new QLabel(page);
        labels->addWidget(lbProgram);
        labels->addWidget(lbData);
        labels->addWidget(lbOpis);
        labels->addWidget(new QLabel(QStringLiteral("z pliku:"), page));
        lbZ = new QLabel(page);
        labels->addWidget(lbZ);
        labels->addWidget(new QLabel(QStringLiteral("do pliku:"), page));
        lbDo = new QLabel(page);
        labels->addWidget(lbDo);
        lbPostep = new QLabel(page);
        labels->addWidget(lbPostep);
        labels->addStretch(1);
        for (QLabel* lab : {lbZ, lbDo}) lab->setWordWrap(true);
        row->addLayout(labels, 1);
        pgPliki = new TRarBar(page);
        // The bar counts files and not bytes; the byte figures go to lbPostep.
        pgPliki->SetShowPercentage(true);
        pgPliki->setFixedWidth(70);
        row->addWidget(pgPliki);
        l->addLayout(row, 1);
    }
    // Dziękuję
    {
        QWidget* page = m_frame->AddPage(names[sDziekuje]);
        auto* l = new QVBoxLayout(page);
        l->addWidget(new QLabel(QStringLiteral("Zakończyłem instalowanie programów."), page));
        mRaport = new QPlainTextEdit(page);
        mRaport->setReadOnly(true);
        l->addWidget(mRaport, 1);
        cbRestart = new QCheckBox(QStringLiteral("uruchom system ponownie"), page);
        l->addWidget(cbRestart);
    }

    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), m_frame);
    // reject ends in done, so Anuluj and the menu entry below get the same question as closing the
    // window.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_frame->Buttons()->insertWidget(0, cancel);
    lbMenu = new TqmvClickableLabel(QStringLiteral("Menu"), m_frame);
    auto* menu = new QMenu(lbMenu);
    menu->addAction(QStringLiteral("Przerwij instalowanie"), this, &QDialog::reject);
    menu->addSeparator();
    QAction* forms = menu->addAction(QStringLiteral("Zamów formularze przelewu..."), this, [this] {
        if (formularze()) formularze()(this);
    });
    // The entry is enabled or greyed once, while the window is built. The action tests the
    // function again because it can be replaced while the window is open.
    forms->setEnabled(bool(formularze()));
    lbMenu->SetDropDownMenu(menu);
    // Inserted at position 0 after Anuluj was, so Menu comes before it in the row.
    m_frame->Buttons()->insertWidget(0, lbMenu);

    // Returning false from this function keeps the wizard on its page.
    m_frame->CanLeave = [this](int page) { return canLeave(page); };
    connect(m_frame, &TqmvWizardFrame::PageEntered, this, &TeInstaluj_MainForm::pageEntered);
    connect(m_frame->Next(), &TqmvDalejWsteczButton::OnAfterFastEnd, this, &TeInstaluj_MainForm::finish);
    m_frame->TabSet()->SetTabIndex(sDzienDobry);
    // No programs have been searched for yet, so this leaves an empty file list and a line with
    // zero counts.
    zbierzPliki();
    resize(640, 480);
}

TeInstaluj_MainForm::~TeInstaluj_MainForm() = default;

QString TeInstaluj_MainForm::TargetFolder() const { return m_model->KatalogDocelowy; }

// The targets in Pliki are built from KatalogDocelowy, so the model is changed before the files
// are collected again. Choosing the same folder does nothing, with or without the final slash, as
// the comparison comes after withSlash.
void TeInstaluj_MainForm::SetTargetFolder(const QString& folder) {
    const QString target = qmvpaths::withSlash(folder);
    if (target == m_model->KatalogDocelowy) return;
    m_model->KatalogDocelowy = target;
    de->setText(target);
    WriteSettingString(SekcjaInstalatora, QStringLiteral("de.Text"), target);
    zbierzPliki();
}

void TeInstaluj_MainForm::splash(const QString& text) {
    if (SplashText) SplashText(text);
}

void TeInstaluj_MainForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window gets a show event each time it is shown; the rest belongs to the first time only.
    if (m_shown) return;
    m_shown = true;
    m_model->KatalogDocelowy = qmvpaths::withSlash(de->text());
    // The added space lets the switch match at the very end of the command line too, while the
    // spaces around it keep longer words out: "prog -o" matches, "prog -other" does not.
    if ((CommandLineText() + u' ').contains(QStringLiteral(" -o ")))
        ShowWarning(QStringLiteral("Rozpoczynam właśnie procedurę automatycznej aktualizacji internetowej."));
}

void TeInstaluj_MainForm::zaznaczZBoxow() {
    m_model->ZaznaczWedlugStanow(cbNoweProgramy->isChecked(), cbNoweWersje->isChecked(),
                                 cbJuzZainstalowane->isChecked());
}

// Stops at the shorter of the two, so it is harmless to call while the list is empty or not yet
// refilled.
void TeInstaluj_MainForm::pokazZaznaczenia() {
    for (int i = 0; i < lb->Count() && i < int(m_model->Programy.size()); ++i)
        lb->SetChecked(i, m_model->Programy[size_t(i)].zaznaczony);
}

// The window is disabled during the search, so that no click can reach the list or the model while
// both are being rebuilt.
void TeInstaluj_MainForm::szukajProgramow() {
    setEnabled(false);
    CursorGuard busy(crHourGlass);
    splash(QStringLiteral("Szukam zainstalowanych aplikacji..."));
    lb->Clear();
    lb->AddItem(QStringLiteral("<b>Szukam programów do zainstalowania..."));
    // Draws the message at once, since no paint event is handled until the search returns. The row
    // is then removed to make room for the real ones.
    lb->repaint();
    lb->Clear();
    m_model->SzukajProgramow();
    // Rows are added in the order of Programy, so row i stands for Programy[i]; the tick handler
    // and pokazZaznaczenia rely on that.
    for (const TProgramDoInstalacji& p : m_model->Programy) lb->AddItem(p.linia);
    // Fresh entries come unticked from the search. The boxes set the model first, and the rows,
    // which must exist by now, are then made to match.
    zaznaczZBoxow();
    pokazZaznaczenia();
    splash(QStringLiteral("Przygotowuję program..."));
    setEnabled(true);
}

void TeInstaluj_MainForm::zbierzPliki() {
    setEnabled(false);
    CursorGuard busy(crHourGlass);
    splash(QStringLiteral("Szukam plików poszczególnych programów..."));
    // Takes the ticks as they stand at this moment. The rows and the summary line below are filled
    // from its result, so they have to come after it.
    m_model->ZbierzPliki();
    lbPliki->Clear();
    for (const TPlikDoInstalacji& f : m_model->Pliki) lbPliki->AddItem(f.linia);
    zaznaczZBoxow();
    pokazZaznaczenia();
    lbIle->SetText(m_model->LiniaIle());
    setEnabled(true);
}

// Questions and refusals belong here, before the page changes. Once sKopiowanie is entered, the
// copy starts without asking again.
bool TeInstaluj_MainForm::canLeave(int page) {
    switch (page) {
        case sDzienDobry:
            if (rbOdinstaluj->isChecked()) {
                // The uninstaller runs to its end in its own window, and only then does the wizard
                // close. False is returned so that the frame does not move on to the next page of
                // a closed dialog.
                UruchomSprzatator();
                m_closeAllowed = true;
                done(mrAbort);
                return false;
            }
            return true;
        case sProgramy:
            if (m_model->ZaznaczoneProgramy() == 0) {
                ShowWarning(QStringLiteral("Wybierz jakieś programy do zainstalowania!"));
                return false;
            }
            return true;
        case sOpcje:
            // The list can be empty although programs are ticked, because DodajPlik may skip every
            // file.
            if (m_model->Pliki.empty()) {
                ShowWarning(QStringLiteral("Nie ma żadnych plików do zainstalowania!"));
                return false;
            }
            // The user's answer is the result, so a refusal stays on the options page and nothing
            // is copied. The summary carries bold tags for the label and is turned into plain text
            // for the message.
            return ShowWarning(QStringLiteral("Czy rozpocząć kopiowanie plików?") + CRLF +
                               HtmlNaTekst(m_model->LiniaIle()));
        default: return true;
    }
}

// The work is repeated on each entry. Going back to the programs page searches again and resets
// the ticks from the boxes, and entering the copy page again copies again.
void TeInstaluj_MainForm::pageEntered(int page) {
    if (page == sProgramy) szukajProgramow();
    else if (page == sLokalizacja) zbierzPliki();
    else if (page == sKopiowanie) kopiuj();
}

void TeInstaluj_MainForm::kopiuj() {
    TOpcjeKopiowania opcje;
    opcje.skrotyNaPulpicie = cbSkrotyNaPulpicie->isChecked();
    opcje.skrotyWMenu = cbSkrotyWMenuStart->isChecked();
    opcje.potwierdzajZastapienie = cbPotwierdzaj->isChecked();
    pgPliki->SetMin(0);
    // The copy reports an index from 1 before each file, so the bar reaches its maximum when the
    // last file begins, not when it is finished.
    pgPliki->SetMax(int(m_model->Pliki.size()));
    pgPliki->SetProgress(0);
    mRaport->clear();
    TWynikKopiowania w;
    {
        // The block ends the hourglass before any message below is shown.
        CursorGuard busy(crHourGlass);
        w = m_model->Kopiuj(opcje, [this](const TPostepKopiowania& s) {
            // Files without a product name, such as data files, leave the labels showing the last
            // named program.
            if (!s.info.ProductName.isEmpty()) {
                lbProgram->setText(s.info.ProductName);
                lbData->setText(s.info.Comments);
                lbOpis->setText(s.info.FileDescription);
            }
            lbZ->setText(s.plik->zrodlo);
            lbDo->setText(s.plik->cel);
            pgPliki->SetProgress(s.indeks);
            lbPostep->setText(Formatuj(u"%s z %s", {RozmiarSlownie(s.skopiowane, false), RozmiarSlownie(s.razem, false)}));
            // The copy runs inside this call and does not return to the event loop, so without a
            // direct repaint the labels and the bar would stand still until the end.
            repaint();
        });
    }
    // Filled after a failed copy as well, with the programs that were copied before it stopped.
    for (const QString& line : w.raport) mRaport->appendPlainText(line);
    // An empty message after a failure means the user already heard the reason when a read-only
    // target could not be made writable.
    if (!w.udane && !w.blad.isEmpty()) ShowInformation(w.blad);
    // The copy ran while the tab changed: the next page is chosen once that change is over.
    const int next = w.udane ? sDziekuje : sOpcje;
    // With this as its context, the call is dropped if the dialog is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this, next] {
        m_frame->TabSet()->SetTabIndex(next);
        for (TqmvDalejWsteczButton* b : {m_frame->Back(), m_frame->Next()}) b->UpdateCaption();
    });
}

// m_closeAllowed is set before done, so that the finished wizard closes without a question.
void TeInstaluj_MainForm::finish() {
    if (cbRestart->isChecked()) RestartSystemu();
    m_closeAllowed = true;
    done(mrOK);
}

// The single way out: reject, which Qt also calls for Esc and the window's close button, ends
// here. The question is left out on the first page, where nothing has begun, on the last, where
// all is done, and when m_closeAllowed is set. Answering no returns without closing the dialog.
void TeInstaluj_MainForm::done(int result) {
    const int page = m_frame->PageIndex();
    if (!m_closeAllowed && page != sDzienDobry && page != sDziekuje &&
        !ShowWarning(QStringLiteral("Czy chcesz przerwać instalowanie?")))
        return;
    QDialog::done(result);
}

void UruchomInstalator() {
    // value(1) is empty when no argument was given, and the constructor then uses the program's
    // own folder.
    TeInstaluj_MainForm form(QCoreApplication::arguments().value(1));
    // Set after the constructor, so the splash texts begin with the work done once the window
    // runs.
    form.SplashText = &SetSplashText;
    ExecModal(form);
}

void UruchomSprzatator() {
    TeSprzatator_MainForm form;
    form.SplashText = &SetSplashText;
    ExecModal(form);
}

// Only hands over the two functions; no window opens until a hook is called. It has to run before
// the code that uses the hooks.
void ZarejestrujInstalator() {
    SetInstallerHook(&UruchomInstalator);
    SetUninstallerHook(&UruchomSprzatator);
}

}  // namespace konserwacja
