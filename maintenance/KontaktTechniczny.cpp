/*
 * Gathers facts about the program and computer, lets the user complete them in a five-page wizard,
 * and sends the result as a report. The constructor builds the pages, fills the grid and restores
 * the last choices; finishing the wizard calls Wyslij(), which reads the widgets back and has
 * RaportKontaktu() build mini-HTML. The print routes use that text as it is, the mail routes pass
 * it through RaportTekstem() first. Typed values travel as private-use marker characters until the
 * template is filled. The fax list and its combo box share one order, and the radio buttons'
 * object names serve as setting names.
 */
#include "maintenance/KontaktTechniczny.h"

#include <sys/utsname.h>

#include <QButtonGroup>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/DsystemFormat.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/NazwaAplikacji.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvWizardFrame.h"
#include "documents/dprinter_opcje.h"
#include "documents/dprinter_tekst.h"
#include "documents/qmvUserData.h"
#include "documents/qmv_dm_formularzeHtm.h"
#include "maintenance/KonserwacjaLog.h"
#include "maintenance/PunktyKoncowe.h"
#include "maintenance/qmvMapi.h"
#include "platform/QmvPrinter.h"

namespace konserwacja {

namespace {

const QString CRLF = QStringLiteral("\r\n");
// The settings section of the seven radio buttons; reading and writing must both use it, or saved
// choices are not found again.
const QString SekcjaKontaktu = QStringLiteral("Kontakt Techniczny");
const QString TekstDoKilkuDni =
    QStringLiteral("Jeśli wszystko pójdzie OK i wiadomość do nas dotrze, ") + QStringLiteral("spodziewaj się odpowiedzi w ciągu kilku dni.");

// Writes the rows with a marker character in place of each value and appends the value itself to
// wstawki. A marker is U+E100 plus the value's position in that list, so the same list must be
// passed on through the whole report.
QString Wiersze(const std::vector<TWierszRaportu>& wiersze, QStringList& wstawki) {
    QString t;
    for (const TWierszRaportu& w : wiersze) {
        // Taken before the append, so the size is the index the value is about to get: with three
        // values already in the list the marker is U+E103.
        const QString znacznik = QString(QChar(char16_t(0xE100 + wstawki.size())));
        wstawki << w.wartosc;
        // Only the value is held back. The label goes in as markup and passes through the template
        // filling, so it must be the program's own text.
        t += Format("%s:   <b>%s</b>", {w.etykieta, znacznik}) + CRLF;
    }
    return t;
}

// What the user typed as mini-HTML text: markup characters as entities, line breaks as <br>.
QString Wstawka(const QString& tekst) {
    QString t = tekst;
    // The pair goes first: were lone CRs turned into LF before it, a CR LF would count as two line
    // breaks. After the three steps "a\r\nb\rc\nd" has exactly three breaks, each a CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), CRLF);
    return TekstZewnetrznyNaHtml(t);
}

// Each name is followed by a comma and a blank, the last one too: A and B give "A, B, ". An empty
// list gives an empty text.
QString Lista(const QStringList& nazwy) {
    QString t;
    for (const QString& n : nazwy) t += n + QStringLiteral(", ");
    return t;
}

// Gives the value of the first line that starts with the key and "=", or an empty text when the
// file cannot be opened or has no such line.
QString OsRelease(const QString& klucz) {
    QFile f(QStringLiteral("/etc/os-release"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QString linia = QString::fromUtf8(l).trimmed();
        // The "=" belongs to the match, so that a key does not also catch longer ones: VERSION
        // would not match a VERSION_ID line.
        if (!linia.startsWith(klucz + QLatin1Char('='))) continue;
        QString w = linia.mid(klucz.size() + 1);
        // Drops one character at each end when the value opens with a quote, so "Abc 1" in quotes
        // becomes Abc 1. The length test keeps a lone quote from giving a negative length, which
        // mid() takes as "to the end".
        if (w.size() >= 2 && (w.startsWith(QLatin1Char('"')) || w.startsWith(QLatin1Char('\'')))) w = w.mid(1, w.size() - 2);
        return w;
    }
    return QString();
}

QString LubMyslnik(const QString& t) { return t.isEmpty() ? QStringLiteral("-") : t; }

// Adds one choice to a page: a radio button with its description under it. The html must hold a
// "<br>", as its first one is the split point; later ones stay in the description, as in the fax
// choice. Both widgets belong to rodzic.
QRadioButton* Opcja(const QString& html, QVBoxLayout* uklad, QWidget* rodzic) {
    // The bold part is the button's caption, the rest the text below it.
    const int br = html.indexOf(QStringLiteral("<br>"));
    // A radio button shows plain text, so the tags are stripped here and the bold look comes back
    // through the font.
    auto* rb = new QRadioButton(HtmlNaTekst(html.left(br)).trimmed(), rodzic);
    QFont f = rb->font();
    f.setBold(true);
    rb->setFont(f);
    uklad->addWidget(rb);
    auto* opis = new TqmvHtmlLabel(rodzic);
    opis->SetAutoSizeHeight(true);
    // Skips the four characters of "<br>" itself.
    opis->SetText(html.mid(br + 4));
    opis->setContentsMargins(20, 0, 0, 0);
    uklad->addWidget(opis);
    return rb;
}

}  // namespace

QString TekstRodzajuKontaktu(TRodzajKontaktu rodzaj) {
    switch (rodzaj) {
    case rkTechnikalia: return QStringLiteral("Kontakt techniczny");
    case rkZlotaRybka: return QStringLiteral("Złota Rybka");
    case rkInne: return QStringLiteral("Kontakt ogólny");
    default: return QString();
    }
}

QString OpisSystemu() {
    utsname u{};
    // When uname() fails the release stays empty and is shown as "-", like a missing os-release
    // entry.
    const QString jadro = ::uname(&u) == 0 ? QString::fromUtf8(u.release) : QString();
    return LubMyslnik(OsRelease(QStringLiteral("PRETTY_NAME"))) + QStringLiteral(", ") +
           LubMyslnik(OsRelease(QStringLiteral("VERSION_ID"))) + QStringLiteral(": ") + LubMyslnik(jadro);
}

// Sizes in the text are in kB and are turned into bytes. The load is the share of memory that is
// not available: with 8000 kB in all and 2000 kB available, 100 * 6000 / 8000 gives 75%.
QString OpisPamieci(const QString& meminfo) {
    // -1 means "line not seen", which keeps it apart from a real 0, as on a machine without swap.
    int64_t calkowita = -1, dostepna = -1, wymiana = -1;
    for (const QString& linia : meminfo.split(QLatin1Char('\n'))) {
        // simplified() squeezes the column padding to single blanks, so p[0] is the name with its
        // colon and p[1] the number.
        const QStringList p = linia.simplified().split(QLatin1Char(' '));
        if (p.size() < 2) continue;
        const int64_t kb = p[1].toLongLong();
        if (p[0] == QLatin1String("MemTotal:")) calkowita = kb * 1024;
        if (p[0] == QLatin1String("MemAvailable:")) dostepna = kb * 1024;
        if (p[0] == QLatin1String("SwapTotal:")) wymiana = kb * 1024;
    }
    // One missing figure turns the whole text into "-". The test on the total also protects the
    // division below from zero.
    if (calkowita <= 0 || dostepna < 0 || wymiana < 0) return QStringLiteral("-");
    const int obciazenie = int((100 * (calkowita - dostepna)) / calkowita);
    return Format("%s, wirtualnie %s (na dysku %s), wykorzystane %d%%",
                  {RozmiarSlownie(calkowita, false), RozmiarSlownie(calkowita + wymiana, false),
                   RozmiarSlownie(wymiana, false), obciazenie});
}

std::vector<TWierszRaportu> InformacjeTechniczne(const QString& plikProgramu) {
    TNazwaAplikacji n;
    GetAppNameInfo(plikProgramu.isEmpty() ? ProgramFilePath() : plikProgramu, n);
    QString meminfo;
    QFile f(QStringLiteral("/proc/meminfo"));
    if (f.open(QIODevice::ReadOnly)) meminfo = QString::fromLatin1(f.readAll());
    QStringList polaczenia, siec;
    GetRegKeyNames(HKCU, QStringLiteral("RemoteAccess\\Profile"), polaczenia);
    GetRegValueNames(HKCU, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections"),
                     siec);
    // The PDF entry is left out of the printers reported. This filtered list serves the grid only,
    // as its indexes no longer match the printer indexes.
    QStringList drukarki = qmvprint::Printer().printers();
    drukarki.removeAll(qmvprint::PdfPrinterName);
    return {
        {QStringLiteral("program"), PoprawAdres(n.ProductName + QStringLiteral(", ") + n.CompanyName)},
        {QStringLiteral("wersja"), PoprawAdres(n.Wersja)},
        {QStringLiteral("data"), PoprawAdres(n.Comments)},
        // The system: the distribution and the kernel (no browser or office suite of the
        // system to name).
        {QStringLiteral("System"), OpisSystemu()},
        {QStringLiteral("komputer"), QString()},
        {QStringLiteral("RAM i dysk"), OpisPamieci(meminfo)},
        {QStringLiteral("modem"), QString()},
        {QStringLiteral("internet"), Lista(polaczenia)},
        {QStringLiteral("grafika"), QString()},
        {QStringLiteral("drukarka"), Lista(drukarki)},
        {QStringLiteral("media"), QString()},
        {QStringLiteral("sieć"), Lista(siec)},
        {QStringLiteral("perf enum"), QString()},
    };
}

// The first number of each pair is the position in the list given, which Wyslij() later uses as a
// printer index. For "Laser" and "Fax A" the result is the single pair 1, "Fax A".
std::vector<std::pair<int, QString>> DrukarkiFaksowe(const QStringList& drukarki) {
    std::vector<std::pair<int, QString>> w;
    for (int i = 0; i < drukarki.size(); ++i)
        for (const char* s : {"faks", "fax", "bitware"})
            if (drukarki[i].contains(QLatin1String(s), Qt::CaseInsensitive)) {
                w.emplace_back(i, drukarki[i]);
                // One match is enough: a name such as "Bitware Fax" holds two of the words and
                // must still be listed once.
                break;
            }
    return w;
}

QString RaportKontaktu(TRodzajKontaktu rodzaj, const QString& tresc, const std::vector<TWierszRaportu>& dane,
                       const std::vector<TWierszRaportu>& informacje, const QWidget* formularz) {
    // The message takes slot 0 and so U+E100; the sender's rows follow, then the facts. With two
    // sender rows, the first fact is slot 3, U+E103. The append order must agree with the markers.
    QStringList wstawki;
    const QString znacznikTresci = QString(QChar(char16_t(0xE100)));
    wstawki << tresc;
    QString t = QStringLiteral("<br><center><titlefont>Studio QMV: ") + TekstRodzajuKontaktu(rodzaj) +
                QStringLiteral("<textfont><br>") + QStringLiteral("wygenerowano dnia: <b>[DATA]</b><br><left><hr>");
    t += CRLF + QStringLiteral("-") + CRLF + QStringLiteral("<left><textFont><b>Treść wiadomości:</b><br>") + znacznikTresci +
         QStringLiteral("<hr>");
    t += CRLF + QStringLiteral("-") + CRLF + QStringLiteral("<hr><textfont>wysyłający:<br>") + Wiersze(dane, wstawki);
    t += CRLF + QStringLiteral("-") + CRLF + QStringLiteral("<opisfont></i><hr>informacje techniczne:<br>") +
         Wiersze(informacje, wstawki);
    // At this point the text holds markers where the typed values will be, so a "[DATA]" typed by
    // the user is not there to be replaced.
    dokumenty::WypelnijWzorzec(nullptr, nullptr, t);
    dokumenty::WstawPolaFormy(formularz, t);
    // What was typed goes in last, escaped, in one pass.
    QString wynik;
    wynik.reserve(t.size());
    for (QChar ch : t) {
        // An ordinary character gives a negative index, for example 65 - 57600 for "A", and is
        // copied unchanged. Inserted values go to wynik and are not scanned again, so a marker
        // character inside one is not expanded.
        const int i = ch.unicode() - 0xE100;
        if (i >= 0 && i < wstawki.size())
            wynik += Wstawka(wstawki[i]);
        else
            wynik += ch;
    }
    return wynik;
}

QString RaportTekstem(const QString& raport) {
    // The plain text takes a "." or "_" at a line's start for a paragraph mark; a typed line
    // that begins with one keeps it.
    const QChar kropka(char16_t(0xE200)), podkreslenie(char16_t(0xE201));
    // The swap must come before HtmlNaTekst() and be undone after it: "<br>.profil" crosses the
    // conversion with U+E200 in place of the dot and comes out starting with ".profil".
    QString t = raport;
    t.replace(QStringLiteral("<br>."), QStringLiteral("<br>") + kropka);
    t.replace(QStringLiteral("<br>_"), QStringLiteral("<br>") + podkreslenie);
    t = HtmlNaTekst(t);
    t.replace(kropka, QLatin1Char('.'));
    t.replace(podkreslenie, QLatin1Char('_'));
    return t;
}

QString TematKontaktu(const QString& program, TRodzajKontaktu rodzaj) {
    return program + QStringLiteral(" - ") + TekstRodzajuKontaktu(rodzaj);
}

// ---- the window ---------------------------------------------------------------------------

TeKontaktTechniczny::TeKontaktTechniczny(const QString& NazwaProgramu, QWidget* parent)
    : QDialog(parent), m_program(NazwaProgramu) {
    setWindowTitle(QStringLiteral("Kontakt techniczny"));
    resize(660, 480);
    m_frame = new TqmvWizardFrame(this);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(6, 6, 6, 6);
    auto* tytul = new QLabel(this);
    QFont ft = tytul->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 3);
    tytul->setFont(ft);
    uklad->addWidget(tytul);
    uklad->addWidget(m_frame);

    // The order here sets the page numbers: s[0] to s[4] below and the page test in CanLeave rely
    // on it. The text after the first "|" becomes the heading above the frame.
    const QStringList strony = {
        QStringLiteral(" Witamy | Podstawowe informacje"),
        QStringLiteral(" Twoje dane | Informacje | Informacje o Tobie i kontakt"),
        QStringLiteral(" Informacje | Informacje o programie i komputerze"),
        QStringLiteral(" Meritum | Opis problemu, życzenia, pomysły..."),
        QStringLiteral(" Wyślij | Wyślij formularz wprost do QMV"),
    };
    std::vector<QWidget*> s;
    for (const QString& nazwa : strony) s.push_back(m_frame->AddPage(nazwa));
    // The list is captured by value because the handler outlives the constructor. A page number
    // outside the list gives a blank heading.
    auto ustawTytul = [this, tytul, strony](int i) {
        const QString n = strony.value(i);
        tytul->setText(QStringLiteral("  ") + n.mid(n.indexOf(QLatin1Char('|')) + 1).trimmed());
    };
    // The first heading is set by hand, since PageEntered is connected only afterwards.
    ustawTytul(0);
    connect(m_frame, &TqmvWizardFrame::PageEntered, this, ustawTytul);

    auto* u0 = new QVBoxLayout(s[0]);
    auto* w0 = new TqmvHtmlLabel(s[0]);
    w0->SetAutoSizeHeight(true);
    w0->SetText(QStringLiteral("Wybierz, <b>czego dotyczy</b> Twoja wiadomość:"));
    u0->addWidget(w0);
    rbTechnikalia = Opcja(QStringLiteral("<b>kwestie techniczne</b><br>jeśli program lub jakaś funkcja nie działa tak, "
                                         "jak tego oczekujesz, wykryłeś błąd, masz problemy z uruchomieniem jakiejś "
                                         "funkcji, nie wiesz jak wykonać jakąś czynność"),
                          u0, s[0]);
    rbZlotaRybka = Opcja(QStringLiteral("<b>Złota Rybka</b><br>jeśli brakuje Ci jakiejś opcji w programie, masz specjalne "
                                        "życzenie, coś chciałbyś zmienić lub masz jakieś propozycje"),
                         u0, s[0]);
    rbInne = Opcja(QStringLiteral("<b>inne</b><br>jeśli żaden z powyższych tematów nie pasuje do Twojej kwestii"), u0, s[0]);
    u0->addStretch(1);
    // No kind is checked at first, so Rodzaj() can give rkBrak until the user or the saved
    // settings pick one; CanLeave below deals with that case.
    auto* grupaRodzaju = new QButtonGroup(this);
    for (QRadioButton* r : {rbTechnikalia, rbZlotaRybka, rbInne}) grupaRodzaju->addButton(r);

    auto* u1 = new QVBoxLayout(s[1]);
    qmvUserData1 = new dokumenty::TqmvUserData(s[1]);
    qmvUserData1->setObjectName(QStringLiteral("qmvUserData1"));
    u1->addWidget(qmvUserData1);

    auto* u2 = new QVBoxLayout(s[2]);
    sgInformacje = new QTableWidget(s[2]);
    sgInformacje->setObjectName(QStringLiteral("sgInformacje"));
    sgInformacje->setColumnCount(2);
    sgInformacje->horizontalHeader()->hide();
    sgInformacje->verticalHeader()->hide();
    sgInformacje->horizontalHeader()->setStretchLastSection(true);
    // Collected once, when the window is built. From here on the grid holds the data and
    // Informacje() reads it back with the user's changes.
    const std::vector<TWierszRaportu> informacje = InformacjeTechniczne();
    sgInformacje->setRowCount(int(informacje.size()));
    for (int i = 0; i < int(informacje.size()); ++i) {
        auto* etykieta = new QTableWidgetItem(informacje[size_t(i)].etykieta);
        // Enabled but not editable: labels reach the report unescaped, so the user must not be
        // able to change them. The value cells keep the default flags and can be edited, which
        // lets the user fill in rows that start empty.
        etykieta->setFlags(Qt::ItemIsEnabled);
        sgInformacje->setItem(i, 0, etykieta);
        sgInformacje->setItem(i, 1, new QTableWidgetItem(informacje[size_t(i)].wartosc));
    }
    sgInformacje->resizeColumnToContents(0);
    u2->addWidget(sgInformacje);

    auto* u3 = new QVBoxLayout(s[3]);
    auto* w3 = new TqmvHtmlLabel(s[3]);
    w3->SetAutoSizeHeight(true);
    w3->SetText(QStringLiteral("<b>Napisz teraz</b>, w czym problem. Opisz swój problem dokładnie. Aby przejść do nowej "
                               "linii, naciśnij Enter."));
    u3->addWidget(w3);
    mTresc = new QPlainTextEdit(s[3]);
    mTresc->setObjectName(QStringLiteral("mTresc"));
    u3->addWidget(mTresc);

    auto* u4 = new QVBoxLayout(s[4]);
    rbFaksem = Opcja(QStringLiteral("<b>faksem wprost z komputera</b><br>twój serwis faksujący to:<br>kopia faksu zostanie "
                                    "zachowana w programie faksującym"),
                     u4, s[4]);
    cbFaks = new TqmvHTMLComboBox(s[4]);
    u4->addWidget(cbFaks);
    rbPoczta = Opcja(QStringLiteral("<b>pocztą lub faksem ręcznie</b><br>formularz zostanie wydrukowany na drukarce, zapakuj "
                                    "go w kopertę i wyślij na nasz adres albo włóż do faksu i prześlij"),
                     u4, s[4]);
    rbMailem = Opcja(QStringLiteral("<b>mailem</b><br>czyli internetową pocztą elektroniczną, za pośrednictwem Twojego "
                                    "programu pocztowego. Kopia wiadomości zostanie zachowana w programie pocztowym."),
                     u4, s[4]);
    rbInternetem = Opcja(QStringLiteral("<b>internetem wprost do QMV</b><br>wiadomość zostanie przesłana wprost do QMV, "
                                        "bez pośrednictwa Twojego programu pocztowego, zatem kopia wiadomości nie "
                                        "zostanie zachowana"),
                         u4, s[4]);
    u4->addStretch(1);
    auto* grupaFormy = new QButtonGroup(this);
    for (QRadioButton* r : {rbFaksem, rbPoczta, rbMailem, rbInternetem}) grupaFormy->addButton(r);
    // The default way of sending; it stands unless wczytajUstawienia() below restores another.
    rbMailem->setChecked(true);
    // The names must be set before wczytajUstawienia() runs, as each is the name its button's
    // state is stored under. Renaming one loses the saved choice.
    rbTechnikalia->setObjectName(QStringLiteral("rbTechnikalia"));
    rbZlotaRybka->setObjectName(QStringLiteral("rbZlotaRybka"));
    rbInne->setObjectName(QStringLiteral("rbInne"));
    rbFaksem->setObjectName(QStringLiteral("rbFaksem"));
    rbPoczta->setObjectName(QStringLiteral("rbPoczta"));
    rbMailem->setObjectName(QStringLiteral("rbMailem"));
    rbInternetem->setObjectName(QStringLiteral("rbInternetem"));
    cbFaks->setObjectName(QStringLiteral("cbFaks"));

    // The full printer list is passed, with the PDF entry, because the indexes kept in m_faksy go
    // to setPrinterIndex() later.
    m_faksy = DrukarkiFaksowe(qmvprint::Printer().printers());
    // Items are added in the order of m_faksy, so the combo box's current index is also an index
    // into m_faksy. The box shows HTML, hence the escaping of printer names.
    for (const auto& [indeks, nazwa] : m_faksy) cbFaks->AddItem(TekstZewnetrznyNaHtml(nazwa));
    if (!m_faksy.empty()) cbFaks->SetItemIndex(0);
    // This comes before the settings are read, so that a saved fax choice is not restored on a
    // computer without a fax printer.
    rbFaksem->setEnabled(!m_faksy.empty());
    cbFaks->setEnabled(!m_faksy.empty());
    wczytajUstawienia();

    m_frame->Back()->UpdateCaption();
    m_frame->CanLeave = [this](int strona) {
        if (strona == 0 && Rodzaj() == rkBrak) {
            ShowInformation(QStringLiteral("Wybierz rodzaj wiadomości!") + CRLF +
                            QStringLiteral("Jeśli nie wiesz, na co się zdecydować, wybierz INNE."));
            return false;
        }
        return true;
    };
    // The window closes only on mrOK; after a failure it stays open with everything typed, and the
    // user can try another way. Errors are caught here because exceptions must not escape into
    // Qt's event loop.
    connect(m_frame->Next(), &TqmvDalejWsteczButton::OnAfterFastEnd, this, [this] {
        try {
            if (Wyslij() == mrOK) accept();
        } catch (const QmvError& e) {
            ShowInformation(e.message());
        }
    });
}

// Saves the choices however the window was closed, cancelling included. The buttons still exist
// here, since the base class deletes child widgets only after this body.
TeKontaktTechniczny::~TeKontaktTechniczny() { zapiszUstawienia(); }

void TeKontaktTechniczny::wczytajUstawienia() {
    const QString s = SekcjaKontaktu;
    // "?" is the answer for a value that does not exist. All seven are written together, so a
    // missing rbMailem means nothing was saved yet and the defaults stay.
    if (!ReadRegValue(HKCU, QmvRegKey + QStringLiteral("\\") + s, QStringLiteral("rbMailem"), QStringLiteral("?"))
             .startsWith(QLatin1Char('?'))) {
        // Only saved "true" values are applied; checking a button clears the others of its group.
        // If the saved choice was the fax and that button is disabled now, the mail default
        // remains.
        for (QRadioButton* r : {rbTechnikalia, rbZlotaRybka, rbInne, rbFaksem, rbPoczta, rbMailem, rbInternetem})
            if (ReadSettingBool(s, r->objectName(), false) && r->isEnabled()) r->setChecked(true);
    }
}

void TeKontaktTechniczny::zapiszUstawienia() {
    for (QRadioButton* r : {rbTechnikalia, rbZlotaRybka, rbInne, rbFaksem, rbPoczta, rbMailem, rbInternetem})
        WriteSettingBool(SekcjaKontaktu, r->objectName(), r->isChecked());
}

TRodzajKontaktu TeKontaktTechniczny::Rodzaj() const {
    if (rbTechnikalia->isChecked()) return rkTechnikalia;
    if (rbZlotaRybka->isChecked()) return rkZlotaRybka;
    if (rbInne->isChecked()) return rkInne;
    return rkBrak;
}

// A disabled way does not count even if checked. fkFaks also requires a selected printer, which
// lets Wyslij() index m_faksy without a further test.
TFormaKontaktu TeKontaktTechniczny::Forma() const {
    if (rbFaksem->isEnabled() && rbFaksem->isChecked() && cbFaks->currentIndex() >= 0) return fkFaks;
    if (rbPoczta->isEnabled() && rbPoczta->isChecked()) return fkPoczta;
    if (rbMailem->isEnabled() && rbMailem->isChecked()) return fkMail;
    if (rbInternetem->isEnabled() && rbInternetem->isChecked()) return fkInternet;
    return fkBrak;
}

std::vector<TWierszRaportu> TeKontaktTechniczny::Informacje() const {
    std::vector<TWierszRaportu> w;
    // Reads the cells as they stand now. A value cell may have no item, which gives an empty
    // value; the label cells were all filled by the constructor.
    for (int i = 0; i < sgInformacje->rowCount(); ++i)
        w.push_back({sgInformacje->item(i, 0)->text(), sgInformacje->item(i, 1) ? sgInformacje->item(i, 1)->text() : QString()});
    return w;
}

int TeKontaktTechniczny::Wyslij() {
    const TFormaKontaktu forma = Forma();
    // Checked before the report is built; the handler connected in the constructor shows the text
    // and leaves the window open.
    if (forma == fkBrak)
        throw EqmvException(QStringLiteral("Wybierz formę przesłania informacji do QMV!") + CRLF +
                            QStringLiteral("Masz do wyboru kilka opcji, najszybciej będzie internetem."));
    std::vector<TWierszRaportu> dane;
    const QStringList wartosci = qmvUserData1->Wartosci();
    // value() gives an empty text for an index past the end, so a shorter list from the widget
    // still yields every row.
    for (int i = 0; i < dokumenty::UserDataCount; ++i)
        dane.push_back({dokumenty::UserDataValueNames[i].toString(), wartosci.value(i)});
    const QString raport = RaportKontaktu(Rodzaj(), mTresc->toPlainText(), dane, Informacje(), this);
    const TPunktyKoncowe& p = PunktyKoncowe();
    const dokumenty::TCzcionka* czcionka = &dokumenty::OpcjeDruku().TextFont;
    if (forma == fkFaks) {
        qmvprint::IPrinter& drukarka = qmvprint::Printer();
        const int poprzednia = drukarka.printerIndex();
        const int faks = m_faksy[size_t(cbFaks->currentIndex())].first;
        // Puts the earlier printer back on every way out of this block: printed, not printed or an
        // exception. The index must be read before setPrinterIndex() changes it.
        struct Przywroc {
            qmvprint::IPrinter& d;
            int i;
            ~Przywroc() { d.setPrinterIndex(i); }
        } przywroc{drukarka, poprzednia};
        drukarka.setPrinterIndex(faks);
        const QString tekst = QStringLiteral("<textfont><b>WYSŁAĆ FAKSEM! <b>") + p.NumeryFaksuProducenta +
                              QStringLiteral("</b><hr>") + raport;
        if (!dokumenty::DrukujTekst(QStringLiteral("Faks do ") + p.NumeryFaksuProducenta, tekst, czcionka, 10, 3, true))
            return mrNone;
        ShowInformation(QStringLiteral("Numer faksu: ") + p.NumeryFaksuProducenta +
                        QStringLiteral(". Wpisz go, gdy faks zapyta, pod jaki numer wysłać.") + CRLF +
                        QStringLiteral("Odpowiedź otrzymasz w ciągu kilku dni faksem."));
        return mrOK;
    }
    if (forma == fkPoczta) {
        const QString tekst = QStringLiteral("<textfont><b>WYSŁAĆ FAKSEM! <b>") + p.NumeryFaksuProducenta +
                              QStringLiteral("</b> lub pocztą: ") + p.AdresPocztowyProducenta + QStringLiteral("</b><hr>") +
                              raport;
        if (!dokumenty::DrukujTekst(QStringLiteral("Wiadomość dla QMV"), tekst, czcionka, 10, 3, true)) return mrNone;
        ShowInformation(QStringLiteral("Wyślij wydruk do QMV faksem lub pocztą. Adres i numer faksu znajdziesz na górze wydruku.") +
                        CRLF + QStringLiteral("Odpowiedź prześlemy tą samą drogą w ciągu kilku dni."));
        return mrOK;
    }
    const QString tekst = RaportTekstem(raport);
    const QString temat = TematKontaktu(m_program, Rodzaj());
    if (forma == fkMail) {
        if (!WyslijMapi(tekst, QString(), temat, NazwaNadawcyMapi, p.AdresPomocyTechnicznej, true)) {
            ShowWarning(QStringLiteral("Nie udało się wysłać!"));
            return mrNone;
        }
        ShowInformation(QStringLiteral("Wiadomość została przekazana do Twojego programu pocztowego. Zostanie wysłana przy "
                                   "okazji.") +
                    CRLF + TekstDoKilkuDni);
        return mrOK;
    }
    // Filled in by WyslijSmtp(); when it stays empty the message below goes without a second line.
    QString powod;
    if (!WyslijSmtp(tekst, QString(), temat, NazwaNadawcyMapi, p.AdresPomocyTechnicznej, true, &powod)) {
        ShowInformation(QStringLiteral("Nie udało się wysłać!") + (powod.isEmpty() ? QString() : CRLF + powod));
        return mrNone;
    }
    ShowInformation(QStringLiteral("Wiadomość została przekazana do naszego serwera pocztowego. ") + CRLF + TekstDoKilkuDni);
    return mrOK;
}

bool PokazKontaktTechniczny(const QString& NazwaProgramu) {
    // Being a local object, the window saves the radio buttons' state in its destructor before
    // this function returns.
    TeKontaktTechniczny okno(NazwaProgramu);
    okno.exec();
    return false;
}

}  // namespace konserwacja
