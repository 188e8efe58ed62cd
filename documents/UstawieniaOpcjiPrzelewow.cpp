/*
 * Builds the options window for transfer forms and moves its settings to and from the shared
 * record that OpcjeDruku() returns. The constructor makes the pages and ends with FormShow, which
 * fills the controls from the record; bOKClick copies them back and has the record stored. Shifts
 * are whole tenths of a millimetre in the record and millimetres in the edits, so both directions
 * go through PrzesuniecieNaMm and PrzesuniecieZMm. A setting added to bOKClick needs its
 * counterpart in FormShow, or OK would overwrite the stored value with one that was never loaded.
 */
#include "documents/UstawieniaOpcjiPrzelewow.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <array>
#include <cmath>
#include <utility>

#include "base/QmvApplication.h"
#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvModal.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter_elementy.h"

namespace dokumenty {

namespace {

const QString TekstUjemne = QStringLiteral("Wpisz wartość ujemną, jeśli w przeciwnym kierunku (w lewo/w górę)");

// A shift edit; a refusal names the part ("4 pełne odcinki – lewy górny") and the way.
TTypedDoubleSpinBox* Przesuniecie(const QString& nazwa, bool x, const QString& czesc, QWidget* r) {
    auto* e = new TTypedDoubleSpinBox(r);
    e->setObjectName(nazwa);
    // With one decimal this range gives -1500 to 1500 tenths after PrzesuniecieZMm, so each value
    // the edit can show fits the record's unit exactly.
    e->setRange(-150, 150);
    e->setDecimals(1);
    e->setSingleStep(0.5);
    // The direction shown is that of a positive value: x grows to the right and y downwards.
    const QString kierunek = x ? QStringLiteral("w prawo") : QStringLiteral("w dół");
    e->setSuffix(QStringLiteral(" mm ") + kierunek);
    e->SetFieldName(czesc + QStringLiteral(", ") + kierunek);
    return e;
}

// Takes off a single closing colon, so that a row caption can also serve inside a field name.
QString BezDwukropka(QString opis) {
    if (opis.endsWith(u':')) opis.chop(1);
    return opis;
}

// A sub-page of shifts: a row of x and y edits for each caption.
QGridLayout* StronaPrzesuniec(QTabWidget* pc, const QString& caption) {
    // The page is made without a parent; addTab hands it to the tab widget, which then owns it.
    // Callers get it back through the grid's parentWidget().
    auto* strona = new QWidget;
    auto* s = new QGridLayout(strona);
    pc->addTab(strona, caption);
    return s;
}

// The caller passes the first free row: 4 under four parts, 2 under two rows. The row after the
// hint takes the spare height, which keeps the edits together at the top.
void Ujemne(QGridLayout* s, int wiersz) {
    auto* l = new QLabel(TekstUjemne, s->parentWidget());
    l->setWordWrap(true);
    s->addWidget(l, wiersz, 0, 1, 3);
    s->setRowStretch(wiersz + 1, 1);
}

// Makes a sub-page with an x and a y edit for each of four parts. The page owns the edits and the
// returned struct merely points at them. The object names are put together from the prefix, part
// and axis: "przes_", "LG" and x give "przes_LGx".
TeOpcjePrzelewow::EdycjePrzesuniec CzteryOdcinki(QTabWidget* pc, const QString& caption, const QString& prefiks,
                                                 const std::array<QString, 4>& opisy) {
    QGridLayout* s = StronaPrzesuniec(pc, caption);
    QWidget* r = s->parentWidget();
    TeOpcjePrzelewow::EdycjePrzesuniec e{};
    // The rows of pola, czesci and opisy run in step: LG, LD, PG, PD. A different order in one of
    // them would put a caption or an object name on another part's edit.
    TTypedDoubleSpinBox** pola[4][2] = {{&e.LGx, &e.LGy}, {&e.LDx, &e.LDy}, {&e.PGx, &e.PGy}, {&e.PDx, &e.PDy}};
    const char* czesci[4] = {"LG", "LD", "PG", "PD"};
    for (int i = 0; i < 4; ++i) {
        const QString czesc = caption + QStringLiteral(" – ") + BezDwukropka(opisy[size_t(i)]);
        *pola[i][0] = Przesuniecie(prefiks + QLatin1String(czesci[i]) + u'x', true, czesc, r);
        *pola[i][1] = Przesuniecie(prefiks + QLatin1String(czesci[i]) + u'y', false, czesc, r);
        s->addWidget(new QLabel(opisy[size_t(i)], r), i, 0);
        s->addWidget(*pola[i][0], i, 1);
        s->addWidget(*pola[i][1], i, 2);
    }
    Ujemne(s, 4);
    return e;
}

}  // namespace

double PrzesuniecieNaMm(int dziesiate) { return dziesiate / 10.0; }
int PrzesuniecieZMm(double mm) { return int(std::nearbyint(mm * 10)); }

// The pairs must match those in Zapisz; a pair mixed up in one of the two would carry a shift over
// to another part at the next OK.
void TeOpcjePrzelewow::EdycjePrzesuniec::Pokaz(const TPrzesuniecia& p) const {
    for (auto [e, t] : std::initializer_list<std::pair<TTypedDoubleSpinBox*, int>>{{LGx, p.LG.x}, {LGy, p.LG.y}, {LDx, p.LD.x}, {LDy, p.LD.y}, {PGx, p.PG.x},
                        {PGy, p.PG.y}, {PDx, p.PD.x}, {PDy, p.PD.y}})
        e->setValue(PrzesuniecieNaMm(t));
}

// The table holds addresses, because the loop has to write into p itself and not into copies of
// its numbers.
void TeOpcjePrzelewow::EdycjePrzesuniec::Zapisz(TPrzesuniecia& p) const {
    for (auto [e, t] : std::initializer_list<std::pair<TTypedDoubleSpinBox*, int*>>{{LGx, &p.LG.x}, {LGy, &p.LG.y}, {LDx, &p.LD.x}, {LDy, &p.LD.y}, {PGx, &p.PG.x},
                        {PGy, &p.PG.y}, {PDx, &p.PD.x}, {PDy, &p.PD.y}})
        *t = PrzesuniecieZMm(e->value());
}

// Creates the controls page by page and fills them last, once the pointers FormShow uses are set.
// The variables s and r mean the page in hand and move on with each Strona call, so the place of a
// statement decides which page its control lands on.
TeOpcjePrzelewow::TeOpcjePrzelewow(QWidget* parent)
    : TeOknoOpcji("TEOPCJEPRZELEWOW", QStringLiteral("Opcje druków"), parent) {
    auto pole = [](const char* nazwa, const QString& tekst, QWidget* r) {
        return NazwanaKontrolka(new TqmvHtmlCheckBox(tekst, r), nazwa);
    };
    QGridLayout* s = Strona(QStringLiteral("Przelewy"));
    QWidget* r = s->parentWidget();
    bLinijka = NazwanaKontrolka(new TqmvColorButton(QStringLiteral("Wydrukuj arkusz testowy drukarki"), r), "bLinijka");
    bLinijka->SetColor(kHouseGreen);
    bLinijka->setMinimumSize(bLinijka->fontMetrics().horizontalAdvance(bLinijka->Caption()) + 24, 25);
    s->addWidget(bLinijka, 0, 0, Qt::AlignLeft);
    cbZusLogo = pole("cbZusLogo", QStringLiteral("na oryginalnych drukach ZUS drukuj duże logo ZUS w tle"), r);
    cbEliksir = pole("cbEliksir", QStringLiteral("drukuj jak do wpłat na elixir (tylko odcinki A i B)"), r);
    cbCzerwoneMaszynowo = pole("cbCzerwoneMaszynowo",
                               QStringLiteral("druki nowego typu wypełniaj z pominięciem kratek<hr><font size=\"7\">"
                                              "zalecane i <b>wymagane</b> dla wydruków z komputera"),
                               r);
    // The user cannot change this box: it shows the stored CzerwoneMaszynowo, and bOKClick writes
    // the shown state back.
    cbCzerwoneMaszynowo->setEnabled(false);
    cbWielkieLitery = pole("cbWielkieLitery", QStringLiteral("wypełniaj kratki tylko WIELKIMI LITERAMI"), r);
    cbDopasujKratki = pole("cbDopasujKratki", QStringLiteral("dopasuj ilość kratek w wierszu do ilości danych"), r);
    cbCZerwoneZGwiazdkami = pole("cbCZerwoneZGwiazdkami",
                                 QStringLiteral("kwota na przelewach otoczona gwiazdkami (np. **123,99*)<br>opcja nie "
                                                "zalecana przy wypełnianiu komputerowym"),
                                 r);
    cbDrukujNIPwNazwie = pole(
        "cbDrukujNIPwNazwie",
        QStringLiteral("drukuj numer NIP w nazwie użytkownika/kontrahenta na drukach starego typu"), r);
    // Row 0 holds the button, so the seven boxes take rows 1 to 7; w ends at 8, and that empty row
    // takes the spare height.
    int w = 1;
    for (QWidget* c : std::initializer_list<QWidget*>{cbZusLogo, cbEliksir, cbCzerwoneMaszynowo, cbWielkieLitery,
                                                      cbDopasujKratki, cbCZerwoneZGwiazdkami, cbDrukujNIPwNazwie})
        s->addWidget(c, w++, 0);
    s->setRowStretch(w, 1);

    s = Strona(QStringLiteral("Przesunięcia na formularzach"));
    r = s->parentWidget();
    auto* podstrony = NazwanaKontrolka(new QTabWidget(r), "pcPrzesuniecia");
    s->addWidget(podstrony, 0, 0);
    // Here the left-hand parts are the shortened slips: LG and LD get the "skrócony" captions, PG
    // and PD the full ones.
    przesPN = CzteryOdcinki(podstrony, QStringLiteral("ze skróconym potwierdzeniem"), QStringLiteral("przesPN_"),
                            {QStringLiteral("skrócony górny:"), QStringLiteral("skrócony dolny:"),
                             QStringLiteral("pelny górny:"), QStringLiteral("pelny dolny:")});
    const std::array<QString, 4> pelne{QStringLiteral("lewy górny:"), QStringLiteral("lewy dolny:"),
                                       QStringLiteral("prawy górny:"), QStringLiteral("prawy dolny:")};
    przes = CzteryOdcinki(podstrony, QStringLiteral("4 pełne odcinki"), QStringLiteral("przes_"), pelne);
    {
        QGridLayout* p = StronaPrzesuniec(podstrony, QStringLiteral("samokopiujące"));
        QWidget* pr = p->parentWidget();
        auto* l = new QLabel(
            QStringLiteral("Przesunięcie odcinków na formularzach samokopiujących drukowanych na składance:"), pr);
        l->setWordWrap(true);
        p->addWidget(l, 0, 0, 1, 3);
        const QString czesc = QStringLiteral("samokopiujące");
        przesSkladankaX = Przesuniecie(QStringLiteral("przesSkladankaX"), true, czesc, pr);
        przesSkladankaY = Przesuniecie(QStringLiteral("przesSkladankaY"), false, czesc, pr);
        p->addWidget(przesSkladankaX, 1, 1);
        p->addWidget(przesSkladankaY, 1, 2);
        Ujemne(p, 2);
    }
    {
        QGridLayout* p = StronaPrzesuniec(podstrony, QStringLiteral("ZUS"));
        QWidget* pr = p->parentWidget();
        const QString gorny = QStringLiteral("ZUS – górny"), dolny = QStringLiteral("ZUS – dolny");
        przesZUS_PGx = Przesuniecie(QStringLiteral("przesZUS_PGx"), true, gorny, pr);
        przesZUS_PGy = Przesuniecie(QStringLiteral("przesZUS_PGy"), false, gorny, pr);
        przesZUS_PDx = Przesuniecie(QStringLiteral("przesZUS_PDx"), true, dolny, pr);
        przesZUS_PDy = Przesuniecie(QStringLiteral("przesZUS_PDy"), false, dolny, pr);
        p->addWidget(new QLabel(QStringLiteral("górny:"), pr), 0, 0);
        p->addWidget(przesZUS_PGx, 0, 1);
        p->addWidget(przesZUS_PGy, 0, 2);
        p->addWidget(new QLabel(QStringLiteral("dolny:"), pr), 1, 0);
        p->addWidget(przesZUS_PDx, 1, 1);
        p->addWidget(przesZUS_PDy, 1, 2);
        Ujemne(p, 2);
    }
    przesPOD = CzteryOdcinki(podstrony, QStringLiteral("Podatki"), QStringLiteral("przesPOD_"), pelne);
    // These three boxes belong to the outer page: r still points at it, because the blocks above
    // used their own pr. Rows 1 to 3 follow the tab widget in row 0.
    cbDrukujX = pole("cbDrukujX", QStringLiteral("drukuj znacznik X na formularzach (nie zalecane, to pole dla banku)"), r);
    cbDRukujZnaczniki = pole("cbDRukujZnaczniki",
                             QStringLiteral("drukuj znaczniki pozycjonujące w rogach formularza (zalecane!)"), r);
    cbDrukujPolaNaSile = pole("cbDrukujPolaNaSile",
                              QStringLiteral("przesuń pola do obszaru, gdzie drukarka nie może drukować<br>zalecane! "
                                             "górna linia formularza w poziomie z reguły nie może być drukowana"),
                              r);
    s->addWidget(cbDrukujX, 1, 0);
    s->addWidget(cbDRukujZnaczniki, 2, 0);
    s->addWidget(cbDrukujPolaNaSile, 3, 0);

    s = Strona(QStringLiteral("Czcionki"));
    fontCzerwone = Czcionka(s, 0, QStringLiteral("Czcionka wypełnienia pól nowych przelewów:"), "fontCzerwone",
                            "fontCzerwoneSize", 10, 36);
    fontCzerwoneOpis = Czcionka(s, 1, QStringLiteral("Czcionka opisów pól nowych przelewów:"), "fontCzerwoneOpis",
                                "fontCzerwoneOpisSize", 6, 12);
    s->setRowStretch(2, 1);

    connect(bLinijka, &TqmvColorButton::OnClick, this, Guarded([this] { bLinijkaClick(); }));
    FormShow();
}

// An exception ends the filling at that point and is logged, so the window still opens, with the
// remaining controls as they were.
void TeOpcjePrzelewow::FormShow() {
    try {
        const TOpcjeDruku& o = OpcjeDruku();
        cbDopasujKratki->SetChecked(o.Inteligentny);
        cbZusLogo->SetChecked(o.ZusLogo);
        cbEliksir->SetChecked(o.Elixir);
        cbWielkieLitery->SetChecked(o.CzerwoneWielkieLitery);
        cbCzerwoneMaszynowo->SetChecked(o.CzerwoneMaszynowo);
        cbDrukujX->SetChecked(o.DrukujX);
        cbDrukujPolaNaSile->SetChecked(o.DrukujPolaNaSile);
        cbDRukujZnaczniki->SetChecked(o.DrukujZnaczniki);
        cbCZerwoneZGwiazdkami->SetChecked(o.CzerwoneGwiazdki);
        cbDrukujNIPwNazwie->SetChecked(o.NIPzNazwa);
        fontCzerwone.Pokaz(o.CzerwoneDruki);
        fontCzerwoneOpis.Pokaz(o.CzerwoneDrukiOpis);
        przes.Pokaz(o.Przesuniecie);
        przesPN.Pokaz(o.PrzesunieciePN);
        przesPOD.Pokaz(o.PrzesuniecieWPpodatki);
        przesSkladankaX->setValue(PrzesuniecieNaMm(o.PrzesuniecieSkladanka.x));
        przesSkladankaY->setValue(PrzesuniecieNaMm(o.PrzesuniecieSkladanka.y));
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "transfer options shown:" << e.what();
    }
}

// Returns each control's value to the field FormShow read it from. The record is the shared one,
// so the new values are in force even before they are stored.
void TeOpcjePrzelewow::bOKClick() {
    try {
        TOpcjeDruku& o = OpcjeDruku();
        o.Inteligentny = cbDopasujKratki->Checked();
        o.ZusLogo = cbZusLogo->Checked();
        o.Elixir = cbEliksir->Checked();
        o.CzerwoneWielkieLitery = cbWielkieLitery->Checked();
        o.CzerwoneMaszynowo = cbCzerwoneMaszynowo->Checked();
        o.DrukujX = cbDrukujX->Checked();
        o.DrukujPolaNaSile = cbDrukujPolaNaSile->Checked();
        o.DrukujZnaczniki = cbDRukujZnaczniki->Checked();
        o.CzerwoneGwiazdki = cbCZerwoneZGwiazdkami->Checked();
        o.NIPzNazwa = cbDrukujNIPwNazwie->Checked();
        fontCzerwone.Zapisz(o.CzerwoneDruki);
        // The colours are fixed, black for the filling and red for the captions; set after Zapisz,
        // they replace whatever colour it left.
        o.CzerwoneDruki.Kolor = clBlack;
        fontCzerwoneOpis.Zapisz(o.CzerwoneDrukiOpis);
        o.CzerwoneDrukiOpis.Kolor = clRed;
        o.CzerwoneTlo = TColor(0xE1E1FF);
        o.Czerwonelinie = TColor(0x8080FF);
        przes.Zapisz(o.Przesuniecie);
        przesPN.Zapisz(o.PrzesunieciePN);
        przesPOD.Zapisz(o.PrzesuniecieWPpodatki);
        o.PrzesuniecieSkladanka.x = PrzesuniecieZMm(przesSkladankaX->value());
        o.PrzesuniecieSkladanka.y = PrzesuniecieZMm(przesSkladankaY->value());
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "transfer options stored:" << e.what();
    }
    // Stands outside the try block, so storing is also attempted after a logged failure.
    ZapiszOpcjeDruku();
}

// The edits are not copied into the record here, so unconfirmed changes stay in the window.
void TeOpcjePrzelewow::bLinijkaClick() { DrukujStroneProbna(); }

// The result tells how the window was closed; the copying itself has been done by bOKClick.
bool PokazOpcjePrzelewow() {
    TeOpcjePrzelewow okno;
    WysrodkujNaEkranie(&okno);
    return ExecModal(okno) == mrOK;
}

}  // namespace dokumenty
