/*
 * Shows a four-page wizard that fetches a list of update files and then downloads the ones
 * selected from it. Entering page 1 or 3 starts the work through m_akt, which runs inside the call
 * while its callbacks update the labels and Pompa keeps events flowing. m_zajety marks that time:
 * closing then sets a flag and asks m_akt to stop, and the running method ends the dialog once its
 * call has returned. Rows of lb and entries of m_pozycje match by index, so the two must change
 * together.
 */
#include "maintenance/TeAutoAktualizacja.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "base/DsystemShell.h"
#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvWizardFrame.h"
#include "controls/VersionLabel.h"
#include "maintenance/KonserwacjaLog.h"
#include "maintenance/PodpisPliku.h"
#include "maintenance/PunktyKoncowe.h"

namespace konserwacja {

namespace {

const QString CRLF = QStringLiteral("\r\n");

TqmvHtmlLabel* Html(const QString& tekst, QWidget* rodzic) {
    auto* l = new TqmvHtmlLabel(rodzic);
    l->SetAutoSizeHeight(true);
    l->SetText(tekst);
    return l;
}

QLabel* Tytul(const QString& tekst, QWidget* rodzic) {
    auto* l = new QLabel(tekst, rodzic);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    l->setFont(f);
    return l;
}

}  // namespace

// ---- the port ----------------------------------------------------------------------------

QString TEdycjaPortu::Refusal(const QString& text) const { return OdmowaPortuProxy(text); }

// Dereferences the result of PortProxy unchecked, so a text in which PortProxy finds no port must
// be turned down by Refusal and not reach this method.
QString TEdycjaPortu::Taken(const QString& text) const { return QString::number(*PortProxy(text)); }

// ---- the wizard --------------------------------------------------------------------------

TeAutoAktualizacja::TeAutoAktualizacja(const QString& NazwaAplikacji, QWidget* parent)
    : QDialog(parent), m_akt(NazwaAplikacji) {
    // Pages are added in the order 0 to 3, and those numbers are written out in CanLeave,
    // stronaWejscie and the setCurrentIndex calls; inserting a page means changing them too.
    setWindowTitle(QStringLiteral("Aktualizacja internetowa"));
    resize(640, 460);
    m_frame = new TqmvWizardFrame(this);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(6, 6, 6, 6);
    uklad->addWidget(m_frame);
    m_frame->Back()->hide();
    m_frame->Next()->SetAllowFastEnd(false);
    // Enter in a field is Next (not "Zamknij", the first button that could take it); a port
    // typed and refused keeps the wizard on its page.
    m_frame->Next()->SetDefault(true);
    m_frame->Next()->SetTakesValues(true);
    bZamknij = new QPushButton(QStringLiteral("Z&amknij"), this);
    // Its mouse press leaves the focus in the field being typed in: the wizard closes at the
    // first click, a refused port told as it closes.
    bZamknij->setFocusPolicy(Qt::TabFocus);
    m_frame->Buttons()->insertWidget(1, bZamknij);
    connect(bZamknij, &QPushButton::clicked, this, [this] { reject(); });

    // 0: the program and the proxy
    QWidget* s0 = m_frame->AddPage(QStringLiteral("Aktualizacja"));
    auto* u0 = new QVBoxLayout(s0);
    u0->addWidget(Tytul(QStringLiteral("Aktualizacja internetowa"), s0));
    u0->addWidget(Html(QStringLiteral("Aktualizacja przebiega w dwóch krokach: najpierw pobiorę z serwera QMV listę "
                                      "plików, potem tylko te pliki, które wybierzesz."),
                       s0));
    lbOstatnia = Html(TekstOstatniejAktualizacji(ReadSettingInt(NazwaAplikacji, WartoscOstatniejAktualizacji, 0), Now()), s0);
    u0->addWidget(lbOstatnia);
    auto* fNazwa = new QFormLayout;
    eNazwa = new QLineEdit(NazwaProgramuDoPokazania(NazwaAplikacji), s0);
    eNazwa->setReadOnly(true);
    fNazwa->addRow(QStringLiteral("Program:"), eNazwa);
    u0->addLayout(fNazwa);
    gbProxy = new QGroupBox(QStringLiteral("Łączę się poprzez serwer proxy (cache)"), s0);
    gbProxy->setCheckable(true);
    gbProxy->setChecked(false);
    auto* fp = new QFormLayout(gbProxy);
    eProxyHost = new QLineEdit(gbProxy);
    eProxyPort = new TEdycjaPortu(gbProxy);
    eProxyPort->setText(QStringLiteral("80"));
    eProxyUser = new QLineEdit(gbProxy);
    eProxyPass = new QLineEdit(gbProxy);
    eProxyPass->setEchoMode(QLineEdit::Password);
    fp->addRow(QStringLiteral("Adres serwera proxy:"), eProxyHost);
    fp->addRow(QStringLiteral("Port:"), eProxyPort);
    fp->addRow(QStringLiteral("Nazwa użytkownika:"), eProxyUser);
    fp->addRow(QStringLiteral("Hasło:"), eProxyPass);
    fp->addRow(Html(QStringLiteral("<i>Te ustawienia są potrzebne bardzo rzadko. Wypełnij je tylko wtedy, gdy łączysz "
                                   "się z internetem przez serwer proxy.</i>"),
                    gbProxy));
    u0->addWidget(gbProxy);
    u0->addStretch(1);

    // 1: the index
    QWidget* s1 = m_frame->AddPage(QStringLiteral("Pobieranie danych"));
    auto* u1 = new QVBoxLayout(s1);
    u1->addWidget(Tytul(QStringLiteral("Łączenie..."), s1));
    u1->addWidget(Html(QStringLiteral("Łączę się z serwerem QMV i pobieram listę plików. Jeśli nie jesteś podłączony "
                                      "do internetu, połącz się teraz."),
                       s1));
    lbInfo = Html(QStringLiteral("Oczekuję na dane..."), s1);
    u1->addWidget(lbInfo);
    u1->addStretch(1);
    lbHttp = new QLabel(QStringLiteral("pobieranie danych z serwera QMV"), s1);
    u1->addWidget(lbHttp);

    // 2: the choice
    QWidget* s2 = m_frame->AddPage(QStringLiteral("Wybór plików"));
    auto* u2 = new QVBoxLayout(s2);
    u2->addWidget(Tytul(QStringLiteral("Wybierz pliki"), s2));
    u2->addWidget(new QLabel(QStringLiteral("Informacja o aktualizacji:"), s2));
    lbDataInfo = Html(QStringLiteral("brak"), s2);
    u2->addWidget(lbDataInfo);
    u2->addWidget(Html(QStringLiteral("<b>Sprawdź, które elementy aktualizacji są Ci potrzebne.   </b>Niektóre z nich "
                                      "są tylko dodatkami, bez których program działa tak samo."),
                       s2));
    lb = new TqmvHTMListbox(s2);
    lb->SetMultiSelect(true);
    lb->SetItemHeight(16);
    u2->addWidget(lb, 1);
    auto* wersja = new TVersionLabel(s2);
    wersja->SetVersionResource(vrFileVersion);
    auto* data = new TVersionLabel(s2);
    data->SetVersionResourceKey(QStringLiteral("Comments"));
    auto* uw = new QHBoxLayout;
    uw->addWidget(wersja);
    uw->addWidget(data);
    u2->addLayout(uw);
    cbWykonajKopieZapasowa =
        new QCheckBox(QStringLiteral("najpierw wykonaj kopię zapasową już zainstalowanego programu"), s2);
    cbWykonajKopieZapasowa->setChecked(true);
    u2->addWidget(cbWykonajKopieZapasowa);

    // 3: the downloads
    QWidget* s3 = m_frame->AddPage(QStringLiteral("Aktualizowanie"));
    auto* u3 = new QVBoxLayout(s3);
    u3->addWidget(Tytul(QStringLiteral("Pobieranie plików"), s3));
    u3->addWidget(Html(QStringLiteral("Każdy zastępowany plik zostaje zachowany pod zmienioną nazwą (np. "
                                      "\"porady.dat\" jako \"kopia porady.dat\"). Po zamknięciu tego okna zamknij "
                                      "program i uruchom go ponownie."),
                       s3));
    auto* f3 = new QFormLayout;
    lbNazwaPliku = new QLabel(s3);
    lbUrl = new QLabel(s3);
    lbGot = new QLabel(s3);
    // QLabel guesses rich text by default; the addresses and names handed in by OnPlik have to
    // appear character for character.
    for (QLabel* l : {lbNazwaPliku, lbUrl}) l->setTextFormat(Qt::PlainText);
    f3->addRow(QStringLiteral("nazwa pliku:"), lbNazwaPliku);
    f3->addRow(QStringLiteral("URL:"), lbUrl);
    f3->addRow(QStringLiteral("ściągnięto:"), lbGot);
    u3->addLayout(f3);
    pb = new QProgressBar(s3);
    u3->addWidget(pb);
    u3->addStretch(1);
    lbGet = new QLabel(s3);
    u3->addWidget(lbGet);
    for (QLabel* l : {lbHttp, lbGet}) l->setTextFormat(Qt::PlainText);

    // These callbacks run while pobierzIndeks or pobierzPliki is waiting inside m_akt. They
    // capture this, and the member m_akt holds them, so they go when the window goes.
    m_akt.OnHttp = [this](const QString& t) { lbHttp->setText(t); };
    m_akt.OnGet = [this](const QString& t) {
        lbGet->setText(t);
        lbHttp->setText(t);
    };
    m_akt.OnPlik = [this](const QString& url, const QString& cel) {
        lbUrl->setText(url);
        lbNazwaPliku->setText(cel);
    };
    // A length of zero or less means the total is not known, and the text gives just the received
    // amount. With 512000 of 2048000 bytes the text shows 512 and 2048 kB, the bar's maximum
    // becomes 2001 and its value 500; with no length the maximum is 501, so the bar stands almost
    // full. The added 1 keeps the maximum above zero, at which QProgressBar would show a busy
    // indicator.
    m_akt.OnPostep = [this](int64_t otrzymano, int64_t dlugosc) {
        if (dlugosc > 0)
            lbGot->setText(Format("%.3f kB z %.3f kB", {double(otrzymano) / 1000.0, double(dlugosc) / 1000.0}));
        else
            lbGot->setText(Format("%.3f kB", {double(otrzymano) / 1000.0}));
        // The bar counts in kilobytes so that large files stay within its range.
        pb->setMaximum(int(std::max<int64_t>(dlugosc, otrzymano) / 1024 + 1));
        // Set after the maximum, since QProgressBar ignores a value beyond its range.
        pb->setValue(int(otrzymano / 1024));
    };
    // Lets clicks through during a transfer. Because of this, reject() and closeEvent() can run
    // while pobierzIndeks or pobierzPliki is still on the stack, hence their m_zajety checks.
    m_akt.Pompa = [] { QCoreApplication::processEvents(); };

    m_frame->CanLeave = [this](int strona) {
        if (strona == 0) {
            // The proxy as typed holds from now on, and is kept for the next run.
            m_akt.Proxy = ProxyZFormularza();
            zapiszUstawienia();
        }
        return !m_zajety;
    };
    connect(m_frame, &TqmvWizardFrame::PageEntered, this, [this](int strona) { stronaWejscie(strona); });
    // This also fires on the setText in wczytajUstawienia, which therefore clears the flag after
    // filling the field.
    connect(eProxyPass, &QLineEdit::textChanged, this, [this] { m_hasloWpisane = true; });
    wczytajUstawienia();
    m_akt.Proxy = ProxyZFormularza();
}

TeAutoAktualizacja::~TeAutoAktualizacja() = default;

// An empty port stands for 80. Host and port are trimmed, while the user name and password keep
// their spaces, which may belong to them. The fields are filled in even with the group unchecked;
// wlaczony tells whether the proxy applies.
TProxy TeAutoAktualizacja::ProxyZFormularza() const {
    TProxy p;
    p.wlaczony = gbProxy->isChecked();
    p.host = eProxyHost->text().trimmed();
    p.port = eProxyPort->text().trimmed().isEmpty() ? QStringLiteral("80") : eProxyPort->text().trimmed();
    p.uzytkownik = eProxyUser->text();
    p.haslo = eProxyPass->text();
    return p;
}

void TeAutoAktualizacja::wczytajUstawienia() {
    const QString s = SekcjaAutoRejestracji;
    gbProxy->setChecked(ReadSettingBool(s, QStringLiteral("ProxyWlaczony"), false));
    eProxyHost->setText(ReadSettingString(s, QStringLiteral("ProxyHost"), QString()));
    eProxyPort->setText(ReadSettingString(s, QStringLiteral("ProxyPort"), QStringLiteral("80")));
    eProxyUser->setText(ReadSettingString(s, QStringLiteral("ProxyUzytkownik"), QString()));
    const QString chronione = ReadSettingString(s, QStringLiteral("ProxyHaslo"), QString());
    // There are three outcomes: nothing stored gives an empty password, a stored one that opens
    // gives its text, and one that does not open gives no value. The last one sets
    // m_hasloNieczytelne and brings up the placeholder.
    const std::optional<QString> haslo = chronione.isEmpty() ? QString() : OdkryjSekret(chronione);
    m_hasloNieczytelne = !haslo;
    if (!haslo) qCWarning(lcKonserwacja) << "the stored proxy password cannot be read; it is kept as stored";
    eProxyPass->setPlaceholderText(haslo ? QString() : kHasloNieczytelne);
    eProxyPass->setText(haslo.value_or(QString()));
    // The setText above may have raised this flag through textChanged. Left set, it would make the
    // next save protect and write the loaded password again as though it had been typed.
    m_hasloWpisane = false;
    cbWykonajKopieZapasowa->setChecked(ReadSettingBool(s, QStringLiteral("WykonajKopieZapasowa"), true));
}

void TeAutoAktualizacja::zapiszUstawienia() {
    const QString s = SekcjaAutoRejestracji;
    WriteSettingBool(s, QStringLiteral("ProxyWlaczony"), gbProxy->isChecked());
    WriteSettingString(s, QStringLiteral("ProxyHost"), eProxyHost->text().trimmed());
    WriteSettingString(s, QStringLiteral("ProxyPort"), eProxyPort->text().trimmed());
    WriteSettingString(s, QStringLiteral("ProxyUzytkownik"), eProxyUser->text());
    // Only the protected form is ever stored, and only a password typed here replaces the one
    // stored (one that cannot be opened or protected is never wiped).
    if (m_hasloWpisane) {
        const QString haslo = eProxyPass->text();
        const QString chronione = ChronSekret(haslo);
        // An empty protected form of a password that is not empty means the protection failed. A
        // field emptied by the user takes the other branch, which overwrites the stored password.
        if (!haslo.isEmpty() && chronione.isEmpty()) {
            qCWarning(lcKonserwacja) << "the proxy password cannot be protected; the stored one stays";
            // Told once per window. m_hasloWpisane stays set, so the next save tries again,
            // without a second message.
            if (!m_powiedzianoOHasle) {
                m_powiedzianoOHasle = true;
                ShowInformation(QStringLiteral("Nie mogę zapisać hasła serwera proxy (pole „Hasło”): nie mam "
                                               "czym go zaszyfrować (brak modułu sieci lub klucza haseł).") +
                                CRLF + QStringLiteral("Zapisane wcześniej hasło zostaje bez zmian."));
            }
        } else {
            WriteSettingString(s, QStringLiteral("ProxyHaslo"), chronione);
            m_hasloWpisane = false;
            m_hasloNieczytelne = false;
            eProxyPass->setPlaceholderText(QString());
        }
    }
    WriteSettingBool(s, QStringLiteral("WykonajKopieZapasowa"), cbWykonajKopieZapasowa->isChecked());
}

// Pages 0 and 2 need no work on entry. The timers have this as their context, so a shot still
// pending when the window is destroyed does not run. Coming back to page 1 fetches the list
// afresh.
void TeAutoAktualizacja::stronaWejscie(int strona) {
    // The page's work runs after the click that entered it has ended.
    if (strona == 1) QTimer::singleShot(0, this, [this] { pobierzIndeks(); });
    if (strona == 3) QTimer::singleShot(0, this, [this] { pobierzPliki(); });
}

// Fetches the list, fills lb and m_pozycje and moves on to page 2 by itself; a QmvError leads back
// to page 0, where the proxy can be corrected before another try.
void TeAutoAktualizacja::pobierzIndeks() {
    m_zajety = true;
    m_frame->Next()->setEnabled(false);
    lb->Clear();
    m_pozycje.clear();
    TIndeksAktualizacji indeks;
    std::vector<TAktualizacja::TPozycjaListy> pozycje;
    QString blad;
    // The error is kept as text, so that the busy flag and the Next button are restored the same
    // way on success and on failure, before a message opens.
    try {
        pozycje = m_akt.PobierzIndeks(indeks);
    } catch (const QmvError& e) {
        blad = e.message();
    }
    m_zajety = false;
    m_frame->Next()->setEnabled(true);
    // A close requested during the fetch comes first: neither the list nor an error that came with
    // the stop is shown.
    if (m_zamknijPoPowrocie || m_akt.Zamykanie()) return zakoncz(mrCancel);
    if (!blad.isEmpty()) {
        ShowInformation(blad + CRLF + QStringLiteral("Spróbuj jeszcze raz za jakiś czas ") +
                        QStringLiteral("lub ściągnij nasze programy wprost z ") + PunktyKoncowe().AdresWWWProducenta);
        m_frame->TabSet()->setCurrentIndex(0);
        return;
    }
    lbInfo->SetText(indeks.informacja);
    if (!indeks.infoAktualizacji.isEmpty()) lbDataInfo->SetText(indeks.infoAktualizacji);
    for (const auto& p : pozycje) {
        m_pozycje.push_back(p.plik);
        lb->AddItem(p.tekst);
    }
    ShowInformation(indeks.informacja);
    for (int i = 0; i < lb->count(); ++i) lb->SetSelected(i, true);
    m_frame->TabSet()->setCurrentIndex(2);
}

// Downloads the selected files and ends the dialog with the result. The optional backup comes
// before the first download, so that it holds the program as it was.
void TeAutoAktualizacja::pobierzPliki() {
    m_zajety = true;
    m_frame->Next()->setEnabled(false);
    // The backup box is on page 2, past the save made on leaving page 0, so its final state is
    // stored here.
    zapiszUstawienia();
    if (cbWykonajKopieZapasowa->isChecked()) {
        // A failed backup does not stop the update by itself; declining the warning ends the
        // wizard with mrCancel before a download starts.
        const bool kopia = DuzaKopiaPrzedAktualizacja();
        if (!kopia && !ShowWarning(QStringLiteral("Niestety, nie udało się wykonać kopii zapasowej.") + CRLF +
                                   QStringLiteral("Możesz kontynuować na własne ryzyko."))) {
            m_zajety = false;
            return zakoncz(mrCancel);
        }
    }
    std::vector<TPozycjaIndeksu> wybrane;
    // Selecting rows 0 and 2 passes m_pozycje[0] and m_pozycje[2]. The double bound keeps the
    // index valid in both lists; with no row selected an empty list is passed.
    for (int i = 0; i < lb->count() && i < int(m_pozycje.size()); ++i)
        if (lb->Selected(i)) wybrane.push_back(m_pozycje[size_t(i)]);
    const int wynik = m_akt.PobierzWybrane(wybrane);
    m_zajety = false;
    raise();
    // A close requested meanwhile outranks the result, so AutomatycznaAktualizacja does not record
    // the update day even if PobierzWybrane returned mrOK.
    zakoncz(m_akt.Zamykanie() ? mrCancel : wynik);
}

void TeAutoAktualizacja::zakoncz(int wynik) { done(wynik); }

void TeAutoAktualizacja::reject() {
    if (m_zajety) {
        // The running transfer ends; the window closes when it has returned.
        m_zamknijPoPowrocie = true;
        m_akt.Zamknij();
        return;
    }
    // Nothing typed is kept on closing; a refused port is still told.
    eProxyPort->Zamykanie();
    QDialog::reject();
}

// The base handler calls reject() itself, so closing an idle window also tells a refused port.
// During a transfer the event has to be ignored, or the window would close while pobierzIndeks or
// pobierzPliki is still working with it.
void TeAutoAktualizacja::closeEvent(QCloseEvent* e) {
    if (m_zajety) {
        e->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(e);
}

// The day is stored without the time, under the same section and name from which the wizard's
// constructor reads the last update.
void PoAktualizacji(const QString& NazwaAplikacji) {
    WriteSettingInt(NazwaAplikacji, WartoscOstatniejAktualizacji, DateOf(Now()));
    ShowWarning(QStringLiteral("Jak najszybciej zamknij program i uruchom system ponownie, aby zobaczyć efekty "
                               "wprowadzonych zmian."));
}

bool AutomatycznaAktualizacja(const QString& NazwaAplikacji) {
    int wynik;
    {
        // The inner block destroys the window before the advice to restart appears; wynik is
        // declared outside it to outlast the dialog.
        TeAutoAktualizacja okno(NazwaAplikacji);
        wynik = okno.exec();
    }
    if (wynik != mrOK) return false;
    PoAktualizacji(NazwaAplikacji);
    return true;
}

}  // namespace konserwacja
