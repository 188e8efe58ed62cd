/*
 * Runs the order dialog for packs of pre-printed transfer forms, from choosing the packs to
 * handing over the order text. Each change of a pack list recomputes the net sum through
 * SumaFormularzy, keeps it in Suma and shows it in the sum label. The order button turns the
 * chosen indexes and that label into one text and passes it, with Suma, to the order step. The
 * step is a replaceable function held in one static variable; while it is empty,
 * WyslijZamowienieFormularzy prepares a mail. The dialog closes with mrOK when the step returns
 * true, and stays open otherwise.
 */
#include "documents/FormularzeDoNadruku.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/QmvApplication.h"
#include "base/QmvEndpoints.h"
#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter_okna.h"
#include "platform/QmvFonts.h"

namespace dokumenty {

namespace {

// Amounts are whole numbers of ten-thousandths of a złoty, so 20 * Zl is stored as 200000.
constexpr TMoney Zl = 10000;

// The static inside the function is created at first use, so setting a step does not depend on the
// order in which globals are initialised. The reference lets UstawZamowienieFormularzy replace the
// value that bZamowClick reads.
TZamowienieFormularzy& KrokZamowienia() {
    static TZamowienieFormularzy krok;
    return krok;
}

QString Linie(std::initializer_list<const char16_t*> linie) {
    QStringList l;
    for (const char16_t* s : linie) l << QString::fromUtf16(s);
    return l.join(u'\n');
}

// A small picture of a transfer form: its parts side by side, the top ones shorter when the
// confirmation is shortened.
QPixmap ObrazekFormularza(bool skrocony, QColor kolor) {
    QPixmap p(64, 44);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(kolor);
    g.drawRect(0, 0, 63, 43);
    // Four parts, 13 pixels wide and 15 apart, start at x = 2, 17, 32 and 47. A shortened part
    // starts at y = 22 with height 19, a full one at y = 2 with height 39, so both end on the same
    // bottom row, 40.
    for (int i = 0; i < 4; ++i) {
        const QRect odcinek(2 + i * 15, (skrocony && i < 2) ? 22 : 2, 13, (skrocony && i < 2) ? 19 : 39);
        g.fillRect(odcinek, kolor.lighter(180));
        g.drawRect(odcinek);
        for (int y = odcinek.top() + 4; y < odcinek.bottom() - 2; y += 5) g.drawLine(odcinek.left() + 2, y, odcinek.right() - 2, y);
    }
    return p;
}

}  // namespace

// The position in this table is the item index of the combos, which are filled from it in this
// order, and it is also what the sum and the order text look up. Item 0 must stay the empty
// choice. The price stands twice, in the shown text and in the number, and both have to change
// together.
const std::array<TPakietFormularzy, 8>& PakietyFormularzy() {
    static const std::array<TPakietFormularzy, 8> p{{
        {u"-", 0},
        {u"    50 szt.   <b> 20 zł</b>", 20 * Zl},
        {u"  100 szt.   <b> 29 zł</b>", 29 * Zl},
        {u"  200 szt.   <b> 45 zł</b>", 45 * Zl},
        {u"  500 szt.   <b> 95 zł</b>", 95 * Zl},
        {u"1000 szt.   <b>160 zł</b>", 160 * Zl},
        {u"2000 szt.   <b>260 zł</b>", 260 * Zl},
        {u"5000 szt.   <b>550 zł</b>", 550 * Zl},
    }};
    return p;
}

// Index 0 and the -1 of a combo without a selection add nothing, and so does an index past the
// table. For indexes 1, 0 and 2 the sum is 20 zł + 29 zł = 490000 units.
TMoney SumaFormularzy(int ogolny, int skrocony, int podatkowy) {
    TMoney suma = 0;
    for (int i : {ogolny, skrocony, podatkowy})
        if (i > 0 && i < int(PakietyFormularzy().size())) suma += PakietyFormularzy()[size_t(i)].cena;
    return suma;
}

// Rounds to a whole ten-thousandth of a złoty, not to a grosz: 490000 * 1.22 gives 597800, which
// is 59.78 zł.
TMoney BruttoFormularzy(TMoney netto) { return TMoney(std::nearbyint(double(netto) * 1.22)); }

QString TekstSumyFormularzy(TMoney netto) {
    return Formatuj(QStringLiteral("suma zamówienia: <b>%s</b><br>plus VAT (brutto %s), wysyłka gratis"),
                    {KwotaZl(netto), KwotaZl(BruttoFormularzy(netto))});
}

// The check comes first, so no text is built for an empty order. With indexes 1, 0 and 2 the
// result names the general pack, then "<br>", the tax pack, and last "- " with the sum label. The
// "<br>" marks stay in the text, because the mail step turns them into line ends itself.
QString TekstZamowieniaFormularzy(int ogolny, int skrocony, int podatkowy, const QString& tekstSumy) {
    if (ogolny <= 0 && skrocony <= 0 && podatkowy <= 0) RaiseWarning(QStringLiteral("Wybierz któryś z wariantów przelewu!"));
    QString tekst;
    const std::pair<int, const char16_t*> rodzaje[] = {
        {ogolny, u"przelew ogólny: "}, {skrocony, u"przelew skrócony: "}, {podatkowy, u"przelew podatkowy: "}};
    for (auto [i, etykieta] : rodzaje) {
        if (i <= 0 || i >= int(PakietyFormularzy().size())) continue;
        if (!tekst.isEmpty()) tekst += QStringLiteral("<br>");
        tekst += QString::fromUtf16(etykieta) + HtmlNaTekst(QString::fromUtf16(PakietyFormularzy()[size_t(i)].html));
    }
    return tekst + QStringLiteral("- ") + tekstSumy;
}

// The address is parsed strictly and must have an http or https scheme and a host, so "mailto:"
// links, local files and relative addresses are refused and logged. What is opened is the parsed
// address in encoded form, not the string that came in.
bool OtworzLinkFormularzy(const QString& adres) {
    const QUrl url(adres.trimmed(), QUrl::StrictMode);
    const QString schemat = url.scheme().toLower();
    if (!url.isValid() || (schemat != u"http" && schemat != u"https") || url.host().isEmpty()) {
        qCWarning(lcDokumenty) << "link refused:" << adres;
        return false;
    }
    return OtworzAdres(url.toString(QUrl::FullyEncoded));
}

// The previous step is returned so that a caller can put it back later. Passing an empty function
// brings back the mail.
TZamowienieFormularzy UstawZamowienieFormularzy(TZamowienieFormularzy krok) {
    TZamowienieFormularzy old = std::move(KrokZamowienia());
    KrokZamowienia() = std::move(krok);
    return old;
}

// The "<br>" marks become line ends before HtmlNaTekst handles the rest of the markup. The same
// plain text is shown in the question and put in the mail. A refusal returns false, which leaves
// the dialog open with its choices.
bool WyslijZamowienieFormularzy(const QString& tekst, TMoney netto) {
    QString tresc = HtmlNaTekst(QString(tekst).replace(QStringLiteral("<br>"), QStringLiteral("\r\n")));
    if (!ShowWarning(QStringLiteral("Zamówienie formularzy do nadruku\r\n") + tresc +
                     QStringLiteral("\r\nPrzygotować list z zamówieniem do ") + AdresPocztyProducenta + u'?'))
        return false;
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), QStringLiteral("Zamówienie formularzy do nadruku (") + KwotaZl(netto) +
                                                  QStringLiteral(" netto)"));
    q.addQueryItem(QStringLiteral("body"), tresc);
    QUrl url(QStringLiteral("mailto:") + AdresPocztyProducenta);
    // The query is attached through QUrl and encoded as a whole, so the spaces, line ends and
    // Polish letters of the order can travel in a mailto address. The result is that of opening
    // the address; it does not say that the user sent the mail.
    url.setQuery(q);
    return OtworzAdres(url.toString(QUrl::FullyEncoded));
}

// ---- the window ---------------------------------------------------------------------------

TeFormularzeDoNadruku::TeFormularzeDoNadruku(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TEFORMULARZEDONADRUKU"));
    setWindowTitle(QStringLiteral("Formularze do nadruku"));
    setFont(DefaultFormFont());
    FillBackground(this, kHouseCream);
    auto etykieta = [this](const char* nazwa, const QString& html) {
        auto* l = NazwanaKontrolka(new TqmvHtmlLabel(html, this), nazwa);
        l->SetAutoSizeHeight(true);
        return l;
    };
    // The link's target "informacja" is just a marker. The click handler below ignores it and
    // opens AdresInformacjiOPrzelewach.
    lbInformacja = etykieta(
        "lbInformacja",
        Linie({u"Od stycznia 2002 wchodzą w życie nowe wzory przelewu podatkowego. Płatności na rzecz urzędu skarbowego "
               u"będą wymagać ",
               u"specjalnych druków. Sprawdź na "}) +
            QStringLiteral("<a href=\"informacja\">%1</a>.<br>").arg(TekstAdresuInformacjiOPrzelewach));
    lbOpis = etykieta(
        "lbOpis",
        Linie({u"   Jeśli chcesz mieć <b>gwarancję</b>, że Twoje przelewy będą akceptowane w każdym banku, skorzystaj ze "
               u"naszych <b>formularzy do' ",
               u"nadruku.</b> Do drukarek laserowych i atramentowych zalecane są formularze drukowane na papierze "
               u"formatu A4, offsetowym o ",
               u"gramaturze 90 g. Formularze mają specjalną perforację.<br>",
               u"   Formularze dostępne są w pakietach po 50 lub 100 sztuk, pakowanych w firmowym etui. Ceny netto, VAT "
               u"22%.  <b>Nie doliczamy ",
               u"kosztów przesyłki!</b>"}));
    for (TqmvHtmlLabel* l : {lbInformacja, lbOpis}) {
        l->setFixedWidth(220);
        l->SetBorderWidth(6);
        l->SetColor(kHouseGreen);
    }
    lbWybierz = etykieta("lbWybierz", QStringLiteral("Wybierz rodzaj formularzy, jakie chcesz zamówić:"));
    lbSkrocony = etykieta(
        "lbSkrocony",
        Linie({u"<b>Przelew ogólny ze skróconym potwierdzeniem</b><br>(dwa pełne odcinki, dwa skrócone)<br>",
               u"Druk <b>zalecany</b> do drukowania na typowych drukarkach, jedyny nadający się do drukowania np. "
               u"książeczek wpłat - ma na górze ",
               u"miejsce na ", u"rachunek czy fakturę dla klienta. W pełni zgodny z Polską Normą.' "}));
    lbOgolny = etykieta("lbOgolny", Linie({u"<b>Przelew ogólny,</b> cztery pełne odcinki w poziomie.<br>",
                                           u"Sprawdź, czy Twoja drukarka umie zadrukować górną linię.<br>",
                                           u"Druk zgodny z Polską Normą. "}));
    lbPodatkowy = etykieta(
        "lbPodatkowy",
        Linie({u"<b>Przelew podatkowy</b>, cztery pełne odcinki w poziomie.<br>",
               u"Druk w pełni zgodny z wytycznymi Ministerstwa Finansów i Polską Normą. Obowiązkowy od 1 stycznia 2002, "
               u"można już zamówić."}));
    // Builds one pack list. The index is set to 0 before the signal is connected, because the
    // handler reads all three combos and the sum label, and during construction some of these
    // pointers are not set yet.
    auto kombi = [this](const char* nazwa) {
        auto* c = NazwanaKontrolka(new TqmvHTMLComboBox(this), nazwa);
        for (const TPakietFormularzy& p : PakietyFormularzy()) c->AddItem(QString::fromUtf16(p.html));
        c->SetEditHeight(18);
        c->setMinimumWidth(150);
        c->SetItemIndex(0);
        connect(c, &QComboBox::currentIndexChanged, this, Guarded([this](int) { cbOgolnyChange(); }));
        return c;
    };
    cbSkrocony = kombi("cbSkrocony");
    cbOgolny = kombi("cbOgolny");
    cbPodatkowy = kombi("cbPodatkowy");
    lbSumaZam = etykieta("lbSumaZam", QString());
    bZamow = NazwanaKontrolka(new TqmvColorButton(QStringLiteral("Przygotuj zamówienie >"), this), "bZamow");
    bZamow->SetColor(kHouseGreen);
    bZamow->setMinimumSize(180, 25);
    connect(bZamow, &TqmvColorButton::OnClick, this, Guarded([this] { bZamowClick(); }));
    // The link's address is the setting's, opened only as a web address.
    connect(lbInformacja, &TqmvHtmlLabel::AnchorClick, this,
            [](const QString&) { OtworzLinkFormularzy(AdresInformacjiOPrzelewach); });

    auto* lewy = new QVBoxLayout;
    lewy->addWidget(lbInformacja);
    lewy->addStretch();
    lewy->addWidget(lbOpis);
    auto* glowny = new QGridLayout;
    glowny->addWidget(lbWybierz, 0, 0, 1, 3);
    // Row 0 holds the heading, so the form kinds take rows 1 to 3, and w is left at 4 for the sum
    // and the button.
    int w = 1;
    for (auto [opis, c, skrocony, kolor] : std::initializer_list<std::tuple<TqmvHtmlLabel*, TqmvHTMLComboBox*, bool, QColor>>{
             {lbSkrocony, cbSkrocony, true, QColor(200, 60, 60)}, {lbOgolny, cbOgolny, false, QColor(200, 60, 60)},
          {lbPodatkowy, cbPodatkowy, false, QColor(40, 120, 60)}}) {
        auto* obrazek = new QLabel(this);
        obrazek->setPixmap(ObrazekFormularza(skrocony, kolor));
        obrazek->setAlignment(Qt::AlignTop);
        opis->setMinimumWidth(300);
        glowny->addWidget(obrazek, w, 0);
        glowny->addWidget(opis, w, 1);
        glowny->addWidget(c, w, 2, Qt::AlignTop);
        ++w;
    }
    glowny->addWidget(lbSumaZam, w, 1);
    glowny->addWidget(bZamow, w, 2, Qt::AlignBottom);
    glowny->setColumnStretch(1, 1);
    auto* uklad = new QHBoxLayout(this);
    uklad->addLayout(lewy);
    uklad->addLayout(glowny, 1);
    // Has to come last: it computes the first sum, for which the combos and the label must exist.
    FormShow();
}

void TeFormularzeDoNadruku::FormShow() { cbOgolnyChange(); }

// One handler serves the three combos, since the sum depends on all of them. Suma is kept for
// bZamowClick, so any code that changes a choice must lead here before the order is made.
void TeFormularzeDoNadruku::cbOgolnyChange() {
    Suma = SumaFormularzy(cbOgolny->ItemIndex(), cbSkrocony->ItemIndex(), cbPodatkowy->ItemIndex());
    lbSumaZam->SetText(TekstSumyFormularzy(Suma));
}

// The text is built before the step is chosen: when no pack is selected the warning leaves the
// method here, and neither the step nor done() runs.
void TeFormularzeDoNadruku::bZamowClick() {
    const QString tekst =
        TekstZamowieniaFormularzy(cbOgolny->ItemIndex(), cbSkrocony->ItemIndex(), cbPodatkowy->ItemIndex(), lbSumaZam->Text());
    const TZamowienieFormularzy& krok = KrokZamowienia();
    if (krok ? krok(tekst, Suma) : WyslijZamowienieFormularzy(tekst, Suma)) done(mrOK);
}

// Closing the window in another way, or a step that returned false, gives a result other than mrOK
// and therefore false.
bool PokazFormularzeDoNadruku() {
    TeFormularzeDoNadruku okno;
    WysrodkujNaEkranie(&okno);
    return ExecModal(okno) == mrOK;
}

}  // namespace dokumenty
