/*
 * Builds the form for one tariff, fills it from that tariff and writes it back on OK. The
 * constructor lays out six zone rows and two package rows. Showing the form runs FormShow, which
 * moves the tariff through a TFormularzTaryfy record into the controls. bOKClick reads the
 * controls into such a record once, then checks it, asks about hours without a price and stores
 * it, so a refused form leaves the tariff as it was. EdytujTaryfe and NowaTaryfa run the form
 * modally; both set Taryfa first and save the lists only after OK.
 */
#include "costmeter/EdycjaTaryfyInternetowej.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "controls/EditorAtEnd.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "costmeter/KontrolkiKosztomierza.h"
#include "costmeter/dm_kosztomat.h"
#include "platform/QmvColors.h"
#include "platform/QmvFonts.h"

namespace kosztomierz {

namespace {

constexpr int kWysokosc = 21;

// Indexed by zone number: 0 to 2 are the weekday zones, 3 to 5 those of the weekend and holidays,
// each in the order day, evening, night. budujStrefy builds object names from these, for instance
// "ce" + "PonPtNoc" + "Od", so changing a string renames the controls.
const char* const kStrefy[LiczbaStref] = {"PonPtDzien",    "PonPtWieczor",    "PonPtNoc",
                                          "SobNiedzDzien", "SobNiedzWieczor", "SobNiedzNoc"};
// How refusals name the zones: the band of their days, then the part of the day.
const char* const kNazwyStref[LiczbaStref] = {
    "Od poniedziałku do piątku, dzień",     "Od poniedziałku do piątku, wieczór",
    "Od poniedziałku do piątku, noc",       "W soboty, niedziele i święta, dzień",
    "W soboty, niedziele i święta, wieczór", "W soboty, niedziele i święta, noc"};

// These formats also tell liczba what kind of field it builds: it compares the format it is given
// with them and derives sign, range and time-of-day handling from the match. Two kinds must
// therefore keep different texts, and a new format gets no limits until liczba knows it.
const QString kGodzina = QStringLiteral("00:00");
const QString kSekundy = QStringLiteral("0.##\" sek.\"");
const QString kCena = QStringLiteral("0.00\" zł\"");
const QString kKwota = QStringLiteral(",0.00\" zł\"");
const QString kMinuty = QStringLiteral("0\" minut\"");

QLabel* napis(QWidget* rodzic, const QString& tekst, int x, int y, int w,
              Qt::Alignment wyrownanie = Qt::AlignCenter, int h = kWysokosc) {
    auto* l = new QLabel(tekst, rodzic);
    l->setGeometry(x, y, w, h);
    l->setAlignment(wyrownanie | Qt::AlignVCenter);
    return l;
}

// Creates one number edit whose rules follow from its format. With kCena, for example, the edit
// shows "zł", refuses negative values and is limited to 0..kNajwiekszaKwota; with kGodzina it
// becomes a time of day and gets no range here.
TCurrencyEdit* liczba(QWidget* rodzic, const QString& nazwa, const QString& format, int miejsc, int x, int y,
                      int w) {
    auto* e = new TCurrencyEdit(rodzic);
    e->setObjectName(nazwa);
    // Polish needs three plural forms (1 minuta, 2 minuty, 5 minut), which a fixed suffix cannot
    // give. kMinuty thus serves only as the mark of the kind and is never set as the display
    // format.
    if (format == kMinuty) {
        e->SetDisplayFormat(QStringLiteral("0"));
        e->SetUnitForms(QStringLiteral("minuta"), QStringLiteral("minuty"), QStringLiteral("minut"));
    } else {
        e->SetDisplayFormat(format);
    }
    e->SetTimeOfDay(format == kGodzina);
    // Prices, fees, package minutes and unit lengths are never negative.
    e->SetNotNegative(format == kCena || format == kKwota || format == kMinuty || format == kSekundy);
    // Each holds no more than what stores it.
    if (format == kSekundy) e->SetRange(0, kNajdluzszyImpuls);
    if (format == kCena || format == kKwota) e->SetRange(0, kNajwiekszaKwota);
    if (format == kMinuty) e->SetRange(0, kNajwiekszaLiczba);
    e->SetDecimalPlaces(miejsc);
    e->setGeometry(x, y, w, kWysokosc);
    return e;
}

QLabel* pasek(QWidget* rodzic, const QString& tekst, int y) {
    QLabel* l = napis(rodzic, tekst, 0, y, 598, Qt::AlignLeft, 18);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    FillBackground(l, kHouseGreen);
    return l;
}

TqmvHtmlCheckBox* pole(QWidget* rodzic, const QString& nazwa, const QString& tekst, int x, int y, int w) {
    auto* c = new TqmvHtmlCheckBox(tekst, rodzic);
    c->setObjectName(nazwa);
    c->setGeometry(x, y, w, kWysokosc);
    return c;
}

// A raised error becomes the message; nothing leaves the event handler.
template <class F>
bool bezpiecznie(F&& f) {
    // The result tells the caller whether f ran to its end. False means that the message has
    // already been shown, so callers only decide what becomes of the form.
    try {
        f();
        return true;
    } catch (const QmvError& e) {
        ShowInformation(e.message());
    } catch (const std::exception& e) {
        ShowInformation(QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace

// Every control gets a parent, the form or one of its panels, and Qt deletes it with that parent;
// the member pointers own nothing. Creation order is also Qt's default tab order, so moving a
// block changes how the user steps through the fields.
TeEdycjaTaryfyInternetowej::TeEdycjaTaryfyInternetowej(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TEEDYCJATARYFYINTERNETOWEJ"));
    setWindowTitle(QStringLiteral("Taryfy internetowe"));
    setFont(DefaultFormFont());
    setFixedSize(598, 433);
    FillBackground(this, kHouseCream);

    napis(this, QStringLiteral("Nazwa taryfy:"), 8, 8, 78, Qt::AlignLeft);
    eNazwa = new QLineEdit(this);
    eNazwa->setObjectName(QStringLiteral("eNazwa"));
    eNazwa->setGeometry(86, 8, 214, kWysokosc);
    napis(this, QStringLiteral("Dodatkowy opis:"), 312, 8, 90, Qt::AlignLeft);
    eOpis = new QLineEdit(this);
    eOpis->setObjectName(QStringLiteral("eOpis"));
    eOpis->setGeometry(404, 8, 186, kWysokosc);
    eNazwa->setAccessibleName(QStringLiteral("Nazwa taryfy"));
    eOpis->setAccessibleName(QStringLiteral("Dodatkowy opis"));

    pasek(this, QStringLiteral("   Od poniedziałku do piątku w dni robocze..."), 38);
    budujStrefy(PonPtDzien, 60);
    pasek(this, QStringLiteral("   W soboty, niedziele i święta..."), 136);
    budujStrefy(SobNiedzDzien, 158);

    pasek(this, QStringLiteral("   Dodatkowo dostępne Ryczalty minut..."), 234);
    QLabel* uwaga = napis(this,
                          QStringLiteral("Tylko specjalne Ryczalty internetowe. Bezpłatne jednostki licznikowe "
                                         "wykorzystasz rozmawiając..."),
                          8, 254, 582, Qt::AlignLeft, 18);
    uwaga->setWordWrap(true);

    cbRyczaltStandardowy = pole(this, QStringLiteral("cbRyczaltStandardowy"), QStringLiteral("ryczałt podstawowy:"),
                                8, 280, 140);
    // The fields of a package sit on a panel of their own, so that cbClick can hide them all with
    // one call while the box beside the panel stays in reach. Their coordinates count from the
    // panel's corner, not the form's.
    pRyczaltStandardowy = new TqmvPanel(this);
    pRyczaltStandardowy->setObjectName(QStringLiteral("pRyczaltStandardowy"));
    pRyczaltStandardowy->setGeometry(150, 280, 440, kWysokosc);
    ceRyczaltStandardowyMinut = liczba(pRyczaltStandardowy, QStringLiteral("ceRyczaltStandardowyMinut"), kMinuty, 0,
                                       0, 0, 74);
    napis(pRyczaltStandardowy, QStringLiteral("za"), 76, 0, 20);
    ceRyczaltStandardowyCena = liczba(pRyczaltStandardowy, QStringLiteral("ceRyczaltStandardowyCena"), kKwota, 2,
                                      98, 0, 76);
    cbRyczaltStandardowyPowtarzany =
        pole(pRyczaltStandardowy, QStringLiteral("cbRyczaltStandardowyPowtarzany"),
             QStringLiteral("może być kilka w miesiącu"), 186, 0, 200);

    cbRyczaltSpecjalny = pole(this, QStringLiteral("cbRyczaltSpecjalny"), QStringLiteral("ryczałt specjalny:"), 8,
                              306, 140);
    pRyczaltSpecjalny = new TqmvPanel(this);
    pRyczaltSpecjalny->setObjectName(QStringLiteral("pRyczaltSpecjalny"));
    pRyczaltSpecjalny->setGeometry(150, 306, 440, kWysokosc);
    ceRyczaltSpecjalnyMinut =
        liczba(pRyczaltSpecjalny, QStringLiteral("ceRyczaltSpecjalnyMinut"), kMinuty, 0, 0, 0, 74);
    napis(pRyczaltSpecjalny, QStringLiteral("za"), 76, 0, 20);
    ceRyczaltSpecjalnyCena =
        liczba(pRyczaltSpecjalny, QStringLiteral("ceRyczaltSpecjalnyCena"), kKwota, 2, 98, 0, 76);
    napis(pRyczaltSpecjalny, QStringLiteral("ale wyłącznie między"), 180, 0, 120);
    ceRyczaltSpecjalnyOd = liczba(pRyczaltSpecjalny, QStringLiteral("ceRyczaltSpecjalnyOd"), kGodzina, 0, 302, 0, 44);
    napis(pRyczaltSpecjalny, QStringLiteral("a"), 346, 0, 18);
    ceRyczaltSpecjalnyDo = liczba(pRyczaltSpecjalny, QStringLiteral("ceRyczaltSpecjalnyDo"), kGodzina, 0, 364, 0, 44);
    ceRyczaltStandardowyMinut->SetFieldName(QStringLiteral("ryczałt podstawowy"));
    ceRyczaltStandardowyCena->SetFieldName(QStringLiteral("ryczałt podstawowy – za"));
    ceRyczaltSpecjalnyMinut->SetFieldName(QStringLiteral("ryczałt specjalny"));
    ceRyczaltSpecjalnyCena->SetFieldName(QStringLiteral("ryczałt specjalny – za"));
    ceRyczaltSpecjalnyOd->SetFieldName(QStringLiteral("ryczałt specjalny – ale wyłącznie między"));
    ceRyczaltSpecjalnyDo->SetFieldName(QStringLiteral("ryczałt specjalny – a"));

    pBottom = new TqmvPanel(this);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottom->setGeometry(0, 393, 598, 40);
    bOK = new TqmvColorButton(bkOK, pBottom);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->SetColor(kHouseGreen);
    bOK->setGeometry(410, 6, 86, 27);
    bAnuluj = new TqmvColorButton(bkCancel, pBottom);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    bAnuluj->SetColor(kHouseGreen);
    bAnuluj->setGeometry(504, 6, 86, 27);

    connect(bOK, &TqmvCustomColorButton::OnClick, this, [this] { bOKClick(); });
    // Only these six boxes have a panel to show. Zones 0 and 3 are left out because their cbStrefa
    // entries are nullptr; the box for repeated packages is left out because nothing depends on it
    // visually.
    for (TqmvHtmlCheckBox* c : {cbStrefa[1], cbStrefa[2], cbStrefa[4], cbStrefa[5], cbRyczaltStandardowy,
                                cbRyczaltSpecjalny})
        connect(c, &QAbstractButton::toggled, this, [this] { cbClick(); });
    // The boxes start unticked and no toggled signal has fired yet, so without this call the
    // panels of unused zones would start out visible.
    cbClick();
}

// Builds the three rows of one day kind, starting with zone pierwsza at height y. The rows are 24
// pixels apart: with y = 60 they lie at 60, 84 and 108, which ends above the next heading at 136.
void TeEdycjaTaryfyInternetowej::budujStrefy(int pierwsza, int y) {
    for (int i = 0; i < 3; ++i) {
        const int k = pierwsza + i;
        const QString nazwa = QString::fromLatin1(kStrefy[k]);
        const int wiersz = y + 24 * i;
        // The day zone sits on the form; the others on their panels, shown by their boxes.
        QWidget* rodzic = this;
        // The columns line up although the parents differ: the day zone starts at x = 86 on the
        // form, the others at 0 on a panel that itself lies at 86. Inside a panel the row offset
        // is 0 too, since the panel already stands at wiersz.
        int x = 86, yy = wiersz;
        if (i == 0) {
            napis(this, QStringLiteral("między"), 8, wiersz, 74, Qt::AlignRight);
        } else {
            cbStrefa[k] = pole(this, QStringLiteral("cb") + nazwa, QStringLiteral("potem po"), 8, wiersz, 76);
            pStrefa[k] = new TqmvPanel(this);
            pStrefa[k]->setObjectName(QStringLiteral("p") + nazwa);
            pStrefa[k]->setGeometry(86, wiersz, 340, kWysokosc);
            rodzic = pStrefa[k];
            x = 0;
            yy = 0;
        }
        ceOd[k] = liczba(rodzic, QStringLiteral("ce") + nazwa + QStringLiteral("Od"), kGodzina, 0, x, yy, 44);
        napis(rodzic, i == 0 ? QStringLiteral("a") : QStringLiteral("do"), x + 46, yy, 18);
        ceDo[k] = liczba(rodzic, QStringLiteral("ce") + nazwa + QStringLiteral("Do"), kGodzina, 0, x + 66, yy, 44);
        napis(rodzic, QStringLiteral("każde"), x + 114, yy, 36);
        ceCoSekund[k] =
            liczba(rodzic, QStringLiteral("ce") + nazwa + QStringLiteral("CoSekund"), kSekundy, 2, x + 152, yy, 70);
        napis(rodzic, QStringLiteral("kosztuje"), x + 226, yy, 50);
        ceCena[k] = liczba(rodzic, QStringLiteral("ce") + nazwa + QStringLiteral("Cena"), kCena, 2, x + 278, yy, 62);
        if (i == 0) napis(this, QStringLiteral("plus"), 430, wiersz, 26);
        // The connection fee is a child of the form for all three rows, to the right of the
        // panels. It stays visible when its zone is unticked, so poleOdmowy goes on checking it.
        ceZaZainicjowanie[k] =
            liczba(this, QStringLiteral("ce") + nazwa + QStringLiteral("ZaZainicjowanie"), kKwota, 2, 458, wiersz, 58);
    }
    // The field names repeat the labels the user sees, preceded by the zone, for example "Od
    // poniedziałku do piątku, wieczór – potem po". If a label above changes, its name here has to
    // change with it, or a refusal would point to wording that is not on the form.
    for (int i = 0; i < 3; ++i) {
        const int k = pierwsza + i;
        const QString strefa = QString::fromUtf8(kNazwyStref[k]) + QStringLiteral(" – ");
        ceOd[k]->SetFieldName(strefa + (i == 0 ? QStringLiteral("między") : QStringLiteral("potem po")));
        ceDo[k]->SetFieldName(strefa + (i == 0 ? QStringLiteral("a") : QStringLiteral("do")));
        ceCoSekund[k]->SetFieldName(strefa + QStringLiteral("każde"));
        ceCena[k]->SetFieldName(strefa + QStringLiteral("kosztuje"));
        ceZaZainicjowanie[k]->SetFieldName(strefa + QStringLiteral("za zainicjowanie połączenia"));
    }
    QLabel* za = napis(this, QStringLiteral("za\nzainicjowanie\npołączenia"), 518, y, 78, Qt::AlignLeft, 66);
    za->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TeEdycjaTaryfyInternetowej::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A form that could not be filled must not stay open with empty controls, as OK would then
    // have nothing valid to write to; it closes as if cancelled.
    if (!bezpiecznie([this] { FormShow(); })) reject();
}

void TeEdycjaTaryfyInternetowej::FormShow() {
    if (!Taryfa) throw QmvError(QStringLiteral("3445.TR"));
    UstawFormularz(FormularzTaryfy(*Taryfa));
    // Ticking a box in UstawFormularz fires toggled only when its state changes; this call settles
    // the panels whatever the boxes held before.
    cbClick();
    // Taken from the filled controls, not from the tariff, so that endKeepingTyped compares
    // formatted text with formatted text and the formatting alone does not count as a change.
    m_tekstyPokazane = FieldTexts(this);
    // Set last: if anything above raises, the form counts as never shown and endKeepingTyped sees
    // no change to keep.
    m_pokazany = true;
}

void TeEdycjaTaryfyInternetowej::cbClick() {
    // Hiding a panel does not clear its fields. Values typed before unticking come back on ticking
    // again, and Formularz reads them even while they are hidden.
    for (int k : {1, 2, 4, 5}) pStrefa[k]->setVisible(cbStrefa[k]->isChecked());
    pRyczaltStandardowy->setVisible(cbRyczaltStandardowy->isChecked());
    pRyczaltSpecjalny->setVisible(cbRyczaltSpecjalny->isChecked());
}

// Gathers all controls, including those on hidden panels, without judging them; the checks are
// left to poleOdmowy and SprawdzFormularzTaryfy. Numbers pass through in the edits' own scale of
// 1/10000, so 30 minutes arrive as 300000.
TFormularzTaryfy TeEdycjaTaryfyInternetowej::Formularz() const {
    TFormularzTaryfy f;
    f.Nazwa = eNazwa->text();
    f.Opis = eOpis->text();
    for (int k = 0; k < LiczbaStref; ++k) {
        // A day zone has no box and counts as switched on.
        f.StrefaWlaczona[k] = cbStrefa[k] ? cbStrefa[k]->isChecked() : true;
        f.Od[k] = ceOd[k]->Value();
        f.Do[k] = ceDo[k]->Value();
        f.CoSekund[k] = ceCoSekund[k]->Value();
        f.Cena[k] = ceCena[k]->Value();
        f.ZaZainicjowanie[k] = ceZaZainicjowanie[k]->Value();
    }
    f.RyczaltStandardowy = cbRyczaltStandardowy->isChecked();
    f.RyczaltStandardowyPowtarzany = cbRyczaltStandardowyPowtarzany->isChecked();
    f.RyczaltStandardowyMinut = ceRyczaltStandardowyMinut->Value();
    f.RyczaltStandardowyCena = ceRyczaltStandardowyCena->Value();
    f.RyczaltSpecjalny = cbRyczaltSpecjalny->isChecked();
    f.RyczaltSpecjalnyMinut = ceRyczaltSpecjalnyMinut->Value();
    f.RyczaltSpecjalnyCena = ceRyczaltSpecjalnyCena->Value();
    f.RyczaltSpecjalnyOd = ceRyczaltSpecjalnyOd->Value();
    f.RyczaltSpecjalnyDo = ceRyczaltSpecjalnyDo->Value();
    return f;
}

// The counterpart of Formularz: a field added to one must be added to the other, or OK would store
// a value the user never saw.
void TeEdycjaTaryfyInternetowej::UstawFormularz(const TFormularzTaryfy& f) {
    eNazwa->setText(f.Nazwa);
    eOpis->setText(f.Opis);
    for (int k = 0; k < LiczbaStref; ++k) {
        // The day zones have no box to tick, so their flag in the record is passed over.
        if (cbStrefa[k]) cbStrefa[k]->setChecked(f.StrefaWlaczona[k]);
        ceOd[k]->SetValue(f.Od[k]);
        ceDo[k]->SetValue(f.Do[k]);
        ceCoSekund[k]->SetValue(f.CoSekund[k]);
        ceCena[k]->SetValue(f.Cena[k]);
        ceZaZainicjowanie[k]->SetValue(f.ZaZainicjowanie[k]);
    }
    cbRyczaltStandardowy->setChecked(f.RyczaltStandardowy);
    cbRyczaltStandardowyPowtarzany->setChecked(f.RyczaltStandardowyPowtarzany);
    ceRyczaltStandardowyMinut->SetValue(f.RyczaltStandardowyMinut);
    ceRyczaltStandardowyCena->SetValue(f.RyczaltStandardowyCena);
    cbRyczaltSpecjalny->setChecked(f.RyczaltSpecjalny);
    ceRyczaltSpecjalnyMinut->SetValue(f.RyczaltSpecjalnyMinut);
    ceRyczaltSpecjalnyCena->SetValue(f.RyczaltSpecjalnyCena);
    ceRyczaltSpecjalnyOd->SetValue(f.RyczaltSpecjalnyOd);
    ceRyczaltSpecjalnyDo->SetValue(f.RyczaltSpecjalnyDo);
}

TCurrencyEdit* TeEdycjaTaryfyInternetowej::poleOdmowy(QString& powod) const {
    // The search goes through the panels as well, because most edits are grandchildren of the
    // form.
    for (TCurrencyEdit* e : findChildren<TCurrencyEdit*>()) {
        // Visibility is asked relative to the form, so the answer depends on the panels and not on
        // whether the form itself is on screen. Fields of an unticked zone or package cannot block
        // OK this way. powod is overwritten at each field and ends as the reason of the edit
        // returned, or empty with nullptr.
        powod = e->isVisibleTo(this) ? e->Refusal(e->Value()) : QString();
        if (!powod.isEmpty()) return e;
    }
    return nullptr;
}

void TeEdycjaTaryfyInternetowej::bOKClick() {
    // An hour typed and not left (OK pressed at once) is checked as leaving would check it.
    QString powod;
    if (TCurrencyEdit* e = poleOdmowy(powod)) {
        ShowWarning(u'!' + powod);
        // Clearing the pending result of the OK button is what keeps the dialog open; every path
        // that does not store has to do it before returning.
        SetPendingModalResult(bOK, mrNone);
        e->setFocus();
        e->selectAll();
        return;
    }
    // One snapshot serves the checks, the warning and the store, so what is written is exactly
    // what was checked.
    const TFormularzTaryfy f = Formularz();
    const bool sprawdzono = bezpiecznie([&] {
        // Tested before the form is checked, because the store further down dereferences Taryfa.
        if (!Taryfa) throw QmvError(QStringLiteral("3445.TR"));
        SprawdzFormularzTaryfy(f, Taryfa);
    });
    if (sprawdzono) {
        // Hours without a price may be what the user wants: OK stores the tariff all the same,
        // Anuluj goes back to the zone to mend.
        if (const QString uwaga = OstrzezenieOGodzinachBezCeny(f); !uwaga.isEmpty() && !ShowWarning(uwaga)) {
            SetPendingModalResult(bOK, mrNone);
            // At the price of that zone, or at its box when it is not in use.
            const int k = StrefaBezCeny(f);
            // The name field is only the fallback for k = -1. For example, an evening zone that is
            // off gets the focus on its box, since its price lies on a hidden panel; a day zone
            // has no box and gets it on the price.
            QWidget* pole = eNazwa;
            if (k >= 0) pole = cbStrefa[k] && !cbStrefa[k]->isChecked() ? static_cast<QWidget*>(cbStrefa[k]) : ceCena[k];
            pole->setFocus();
            return;
        }
        // The store can still raise, for package minutes beyond 32 bits. The message is then shown
        // and control goes on below, as after a failed check.
        if (bezpiecznie([&] { ZapiszFormularzTaryfy(f, *Taryfa); })) return;
    }
    // The form stays open with the values typed, at the field to mend.
    SetPendingModalResult(bOK, mrNone);
    // The check reports only by raising, so the reason is worked out again here in the same order:
    // first an empty or taken name, then a negative unit. A form with both faults leads to the
    // name first; any other failure ends at the name too.
    const TTaryfaInternetowa* t = ZnajdzTaryfe(f.Nazwa);
    const int k = StrefaZUjemnymImpulsem(f);
    if (f.Nazwa.isEmpty() || (t && t != Taryfa) || k < 0)
        eNazwa->setFocus();
    else
        ceCoSekund[k]->setFocus();
}

void TeEdycjaTaryfyInternetowej::endKeepingTyped() {
    // False for a form never filled or without a tariff. The comparison covers only what
    // FieldTexts returns.
    const bool zmieniona = m_pokazany && Taryfa && FieldTexts(this) != m_tekstyPokazane;
    EndKeepingTyped(*this, zmieniona, [this] {
        QString powod;
        // The reason is dropped, as nobody is there to read it; for the same purpose the checks
        // run here without bezpiecznie, which would open a message.
        if (poleOdmowy(powod)) return false;
        const TFormularzTaryfy f = Formularz();
        // A name not unique or a unit below zero raises: nothing is stored.
        SprawdzFormularzTaryfy(f, Taryfa);
        ZapiszFormularzTaryfy(f, *Taryfa);
        return true;
    });
}

bool EdytujTaryfe(TTaryfaInternetowa* Taryfa, QWidget* parent) {
    if (!Taryfa) return false;
    TeEdycjaTaryfyInternetowej f(parent);
    // Has to precede ExecModal: showing the form runs FormShow, which raises without a tariff.
    f.Taryfa = Taryfa;
    // Leaving without OK needs no undoing, because the controls hold the only copy of the edits.
    if (ExecModal(f) != mrOK) return false;
    ZapiszWszystko();
    return true;
}

TTaryfaInternetowa* NowaTaryfa(QWidget* parent) {
    // The pointer owns the new tariff while it is edited, so cancelling deletes it. It is declared
    // before the form and therefore outlives it, which keeps f.Taryfa valid for the form's whole
    // life.
    auto t = std::make_unique<TTaryfaInternetowa>();
    TeEdycjaTaryfyInternetowej f(parent);
    f.Taryfa = t.get();
    if (ExecModal(f) != mrOK || !ListaTaryf) return nullptr;
    // Ownership is given up only once OK was pressed and a list exists to take the tariff.
    TTaryfaInternetowa* nowa = t.release();
    ListaTaryf->Add(nowa);
    ZapiszWszystko();
    return nowa;
}

}  // namespace kosztomierz
