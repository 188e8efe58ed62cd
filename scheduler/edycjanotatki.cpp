/*
 * Lets the user edit one planner entry in a modal window and supplies the values, names and texts
 * that window needs. An entry's fields pass through a plain TPolaNotatki: PolaZWpisu reads them,
 * FormShow puts them into the controls, Pola reads the controls back and PolaDoWpisu writes the
 * result into the entry. The functions at the end create or take an entry, run the window and
 * report to Terminarz() only when it ended with OK. Names and fixed texts come from the callbacks
 * in ZrodlaNotatki(), which must be set before a window is built, because its constructor already
 * reads the names. Times are held as hour * 100 + minute, so 830 is 8:30.
 */
#include "scheduler/edycjanotatki.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>
#include <utility>

#include "base/DsystemDates.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/QmvClock.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "controls/EditorAtEnd.h"
#include "controls/HouseColours.h"
#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/QmvPickDialog.h"
#include "documents/Qmv_dm.h"
#include "scheduler/DsystemPlanner.h"
#include "scheduler/MonthCal.h"
#include "scheduler/Telefonia.h"

namespace zapamietak {

// ---- values -------------------------------------------------------------------------------

TPolaNotatki PolaZWpisu(const TTerminarzItem& w) {
    TPolaNotatki p;
    // The entry keeps day and time in one number, days before the point and the part of a day
    // after it: 45000.5 becomes Data 45000 and Czas 1200.
    p.Data = std::floor(w.DataCzas());
    p.Czas = CzasNaGGMM(w.DataCzas());
    p.CzasTrwania = CzasNaGGMM(w.CzasTrwania());
    p.Rodzaj = w.Rodzaj();
    p.Kwota = w.Kwota();
    p.Kto = w.Kto();
    p.Komentarz = w.Komentarz();
    p.Co = w.Co();
    p.Gdzie = w.Gdzie();
    p.Email = w.Email();
    p.WWW = w.WWW();
    p.Telefon = w.Telefon();
    p.Faks = w.Faks();
    p.Wazne = w.Wazne();
    p.Pilne = w.Pilne();
    p.Zrobione = w.Zrobione();
    p.Przypomnij = w.Przypomnij();
    p.Powtarzaj = w.Powtarzaj();
    p.SposobPowtarzania = w.SposobPowtarzania();
    return p;
}

// The reverse of PolaZWpisu. A field added to one has to be added to the other, and to FormShow
// and Pola, or an edit loses it.
void PolaDoWpisu(const TPolaNotatki& p, TTerminarzItem& w) {
    w.SetRodzaj(p.Rodzaj);
    // The date is cut to whole days first, so a time of day carried in p.Data is not added on top
    // of p.Czas.
    w.SetDataCzas(std::floor(p.Data) + GGMMNaCzas(p.Czas));
    w.SetCzasTrwania(GGMMNaCzas(p.CzasTrwania));
    w.SetKwota(p.Kwota);
    w.SetKto(p.Kto);
    w.SetKomentarz(p.Komentarz);
    w.SetCo(p.Co);
    w.SetGdzie(p.Gdzie);
    w.SetEmail(p.Email);
    w.SetWWW(p.WWW);
    w.SetTelefon(p.Telefon);
    w.SetFaks(p.Faks);
    w.SetWazne(p.Wazne);
    w.SetPilne(p.Pilne);
    w.SetZrobione(p.Zrobione);
    w.SetPrzypomnij(p.Przypomnij);
    w.SetPowtarzaj(p.Powtarzaj);
    w.SetSposobPowtarzania(p.SposobPowtarzania);
}

// The sum is made on parts of a day, not on the hhmm numbers, so that minutes carry into hours:
// 850 and 30 give 920, where plain addition would give 880.
int KoniecGGMM(int czas, int czasTrwania) { return CzasNaGGMM(GGMMNaCzas(czas) + GGMMNaCzas(czasTrwania)); }

// Tells which of the time, duration and amount boxes a kind uses. For an unknown kind, such as the
// -1 of an empty choice, it returns false and leaves p untouched, so the caller must not read p
// then.
bool PolaRodzaju(int rodzaj, TPolaRodzaju& p) {
    switch (rodzaj) {
    case rwNotatka:
        p = {false, false, false};
        return true;
    case rwZadanie:
        p = {true, true, false};
        return true;
    case rwKasa:
        p = {false, false, true};
        return true;
    default:
        return false;
    }
}

// One set of sources for the whole program, created empty on the first call. It is returned by
// reference so that the program can fill it in; a callback left empty is allowed, and the readers
// here test for it.
TZrodlaNotatki& ZrodlaNotatki() {
    static TZrodlaNotatki zrodla;
    return zrodla;
}

TZrodlaNotatki ZrodlaZapamietaka(std::function<const TStringList*(TDataFileKind)> slownikGroszownika) {
    TZrodlaNotatki z;
    // The callback is moved into the lambda, so it lives as long as the returned sources do,
    // whatever becomes of the caller's own copy.
    z.Slownik = [groszownik = std::move(slownikGroszownika)](TDataFileKind kind) -> const TStringList* {
        // The given source goes first. If there is none, or it returns nullptr for this kind, the
        // dictionary of the documents is used instead.
        if (groszownik)
            if (const TStringList* s = groszownik(kind)) return s;
        return dokumenty::SlownikDokumentow(kind);
    };
    z.ListaStron = [](TDataFileKind kind) -> const tQmvList* { return dokumenty::ListaDokumentow(kind); };
    return z;
}

namespace {

// The result is borrowed and may be nullptr, either because no source is set or because the source
// has no such dictionary; the callers skip it then.
const TStringList* slownik(TDataFileKind kind) {
    const auto& z = ZrodlaNotatki();
    return z.Slownik ? z.Slownik(kind) : nullptr;
}

// Adds each party's name together with a pointer to the party itself, which KtoChange later uses
// to fill the contact boxes. The pointers are not owned, so the parties must outlive the window
// that offers them. A null list adds nothing and entries of another type are passed over.
void dodajStrony(TStringList& out, const tQmvList* lista) {
    if (!lista) return;
    for (QmvPersistent* p : lista->Entries())
        if (auto* strona = dynamic_cast<dokumenty::tQmvItem*>(p)) out.AddObject(strona->Dane.Nazwa, strona);
}

}  // namespace

std::vector<std::pair<QString, QmvPersistent*>> NazwyKto() {
    // The list is shared scratch space, so its old contents and settings are replaced before use.
    // Sorted together with dupIgnore makes a name found in several sources appear once.
    TStringList& t = TempStrings();
    t.Clear();
    t.SetSorted(true);
    t.SetDuplicates(dupIgnore);
    for (TDataFileKind k : {tts_Groszownik_Bankomaty, tts_Groszownik_Sklepy, tts_Groszownik_Stali_Kontrahenci})
        if (const TStringList* s = slownik(k))
            for (int i = 0; i < s->Count(); ++i) t.Add(s->Strings(i));
    dodajStrony(t, Terminarz().KontaktyTerminarza.get());
    const auto& z = ZrodlaNotatki();
    if (z.ListaStron) {
        dodajStrony(t, z.ListaStron(tts_Uzytkownicy));
        dodajStrony(t, z.ListaStron(tts_Kontrahenci));
    }
    // The result is copied out, since the next user of the shared list would overwrite it. Names
    // that came from a dictionary were added without an object.
    std::vector<std::pair<QString, QmvPersistent*>> out;
    out.reserve(t.Count());
    for (int i = 0; i < t.Count(); ++i) out.emplace_back(t.Strings(i), t.Objects(i));
    // The sorting and duplicate rule are put back, so that later users of the shared list do not
    // have their lines reordered or dropped.
    t.SetDuplicates(dupAccept);
    t.SetSorted(false);
    return out;
}

QStringList StaleTeksty() {
    TStringList& t = TempStrings();
    t.Clear();
    t.SetSorted(false);
    // Equal texts from different dictionaries are all kept, unlike in NazwyKto.
    t.SetDuplicates(dupAccept);
    for (TDataFileKind k : {tts_Tytuly_Platnosci_Wypelniaka, tts_Tytuly_Platnosci_Podatkow, tts_Groszownik_Zakupy,
                            tts_Groszownik_TYtulyAsystenta})
        if (const TStringList* s = slownik(k))
            for (int i = 0; i < s->Count(); ++i) t.Add(s->Strings(i));
    // Sorted once after everything is added, so the texts of the four dictionaries end up mixed in
    // one order and not grouped by source.
    t.Sort();
    return t.ToStringList();
}

QString PickStringFromList(const QStringList& list, const QString& Caption, const QString& Title,
                           const QString& Current) {
    // indexOf gives -1 when Current is not in the list, so the picker then starts without a
    // matching line.
    const int i = PickFromList(&list, Caption, Title, int(list.indexOf(Current)));
    // An index outside the list, such as a negative one when nothing was chosen, becomes an empty
    // string. An empty line that was really picked looks the same to the caller.
    return i >= 0 && i < list.size() ? list[i] : QString();
}

// Returns the trimmed address, or an empty string if it should not be opened. This is a filter for
// building a mailto link, not a full check of the address.
QString AdresPocztyDoOtwarcia(const QString& adres) {
    const QString a = adres.trimmed();
    if (!a.contains(u'@')) return QString();
    // These characters have a meaning of their own in a link: "?" starts the header fields, "&"
    // separates them, "#" starts a fragment and "%" an escape. An address followed by "?subject=x"
    // is therefore refused whole instead of being shortened.
    for (QChar c : a)
        if (c == u'?' || c == u'&' || c == u'#' || c == u'%' || c.isSpace() || c.category() == QChar::Other_Control)
            return QString();
    return a;
}

// ---- boxes --------------------------------------------------------------------------------

TCzasEdit::TCzasEdit(QWidget* parent) : TTypedSpin<QSpinBox>(parent) {
    // The range bounds only the whole number. 1275 lies inside it although it is no time; the
    // minutes are checked in Odmowa.
    setRange(0, 2359);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight);
}

QString TCzasEdit::textFromValue(int value) const {
    // Both parts are padded to two digits: 830 shows as "08:30" and 5 as "00:05".
    return QStringLiteral("%1:%2").arg(value / 100, 2, 10, QLatin1Char('0')).arg(value % 100, 2, 10, QLatin1Char('0'));
}

// Everything but digits is dropped, so "8:30" and "830" both give 830. A text without digits gives
// 0.
int TCzasEdit::valueFromText(const QString& text) const {
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    return digits.isEmpty() ? 0 : digits.toInt();
}

// Invalid is not returned for any text, because Qt would then reject the keystroke and half-typed
// times could not be entered.
QValidator::State TCzasEdit::validate(QString& input, int&) const {
    // A time that is none stays on view, to be refused when the typing ends.
    return Odmowa(input).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

// Returns the message to show for a text that is no time, and an empty string for a good one, so
// an empty result means acceptance. Colons are skipped wherever they stand: "8:5" is read as 85
// and refused, as 85 minutes are too many.
QString TCzasEdit::Odmowa(const QString& text) {
    QString digits;
    bool inne = false;  // a character of no time
    for (QChar c : text) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            digits += c;
        else if (c != u':')
            inne = true;
    }
    bool ok = false;
    // With a foreign character or more than four digits no conversion is made and ok stays false.
    // toInt also fails on an empty string, so an empty box is refused here even though
    // valueFromText would read it as 0.
    const int hhmm = !inne && digits.size() <= 4 ? digits.toInt(&ok) : -1;
    // The hour and the minutes are tested apart: 2400 fails on 24 hours, 1275 on 75 minutes, and
    // 2359 passes.
    if (!ok || hhmm < 0 || hhmm / 100 > 23 || hhmm % 100 > 59)
        return QStringLiteral("Wpisz czas od 00:00 do 23:59 (minuty od 00 do 59), na przykład 830 dla 8:30.");
    return {};
}

// ---- the window ---------------------------------------------------------------------------

namespace {

// Busy days of the month of a date (bit d-1 for day d).
int dniZajete(TDateTime dzien) {
    const tQmvGenericLIst* lista = Terminarz().ListaTerminarza.get();
    if (!lista) return 0;
    int y, m, d;
    DecodeDate(dzien, y, m, d);
    const TDateTime od = EncodeDate(y, m, 1);
    // The first day of the next month is the excluded end, so an entry late on the last day still
    // counts.
    const TDateTime do_ = od + DaysInAMonth(y, m);
    int mask = 0;
    for (QmvPersistent* p : lista->Entries()) {
        const auto* w = dynamic_cast<const TTerminarzItem*>(p);
        if (!w || w->DataCzas() < od || w->DataCzas() >= do_) continue;
        // The time of day is cut off before the subtraction. An entry on the 15th at 14:30 gives
        // 14 and sets bit 14; the highest possible bit is 30, which still fits an int. Several
        // entries on one day set the same bit.
        mask |= 1 << (int(std::floor(w->DataCzas()) - od));
    }
    return mask;
}

QToolButton* przycisk(const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    // Without focus the buttons are left out of the Tab order, which goes from field to field, and
    // a click does not take the focus from the box being typed in.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* zPrzyciskiem(QLineEdit* e, QToolButton* b, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    // Adding to the layout makes the new widget w the parent of both controls, in place of the
    // window that was passed to them when they were created.
    l->addWidget(e, 1);
    l->addWidget(b);
    return w;
}

}  // namespace

// Builds the controls, lays them out and only then connects the signals. The entry is not known
// yet at this point; its values come in FormShow.
TeNotatka::TeNotatka(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Notatka"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FillBackground(this, clBtnFace);

    deData = new TMonthCalendar(this);
    deData->CalColors()->SetBackColor(clWhite);
    deData->CalColors()->SetMonthBackColor(clWhite);
    deData->CalColors()->SetTextColor(clBlack);
    deData->CalColors()->SetTitleBackColor(TColor(6851939));
    deData->CalColors()->SetTrailingTextColor(clSilver);
    deData->SetNotoday(false);
    deData->SetNotodayCircle(false);
    deData->SetMultiSelect(false);
    deData->SetWeekNumbers(false);
    deData->SetFirstDayOfWeek(0);
    // The calendar asks for the marks of a month through this callback, and the answer goes back
    // through the reference stany.
    deData->OnSetDayState = [](TMonthCalendar*, TDateTime dt, int& stany) { stany = dniZajete(dt); };
    deData->OnSelect = [this](TMonthCalendar*, TDateTime, TDateTime) { DataChange(); };
    deData->OnSelChange = [this](TMonthCalendar*, TDateTime, TDateTime) { DataChange(); };

    auto* ramka = new TqmvPanel(this);
    ramka->SetSingleBorder(true);
    ramka->SetColor(clBtnFace);
    lbDzisiaj = new TqmvHtmlLabel(ramka);
    lbDzisiaj->SetBorderWidth(3);
    auto* ramkaLay = new QVBoxLayout(ramka);
    ramkaLay->setContentsMargins(1, 1, 1, 1);
    ramkaLay->addWidget(lbDzisiaj);

    ceCzas = new TCzasEdit(this);
    ceCzasTrwania = new TCzasEdit(this);
    ceCzas->SetFieldName(QStringLiteral("Godzina"));
    ceCzasTrwania->SetFieldName(QStringLiteral("Czas trwania"));
    ceKoniec = new TCzasEdit(this);
    // The end time is derived: CzasChange sets it from the start and the duration, so it can be
    // neither typed into nor reached with Tab, and Pola does not read it.
    ceKoniec->setReadOnly(true);
    ceKoniec->setFocusPolicy(Qt::NoFocus);
    // The position of an item is the kind number itself: FormShow selects by Rodzaj and Pola
    // stores ItemIndex. Reordering PozycjeRodzaju would change the meaning of saved entries.
    cbRodzaj = new TqmvHTMLComboBox(this);
    // The kind in bold up to the item's "</b>", its description after it.
    for (const QString& s : PozycjeRodzaju) cbRodzaj->AddItem(QStringLiteral("<b>") + s);
    cbCo = new TqmvLuCombo(this);
    cbKto = new TqmvLuCombo(this);
    cbGdzie = new TqmvLuCombo(this);
    eKomentarz = new TqmvLuEdit(this);
    eEmail = new QLineEdit(this);
    eWWW = new QLineEdit(this);
    eTelefon = new QLineEdit(this);
    eFaks = new QLineEdit(this);
    bEmail = przycisk(QStringLiteral("napisz"), this);
    bWWW = przycisk(QStringLiteral("otwórz"), this);
    bTelefon = przycisk(QStringLiteral("zadzwoń"), this);
    bFaks = przycisk(QString(), this);
    // The amount: at most two decimals shown; typed ones are kept to 1/10,000, rounded.
    ceKwota = new TCurrencyEdit(this);
    ceKwota->SetDisplayFormat(QStringLiteral(",0.00\" zł\""));
    ceKwota->SetDecimalPlaces(4);
    ceKwota->SetRoundTypedDecimals(true);
    ceKwota->SetFieldName(QStringLiteral("Kwota"));
    // The names a field goes by where no typed edit names it (a lost message shows them).
    const std::tuple<QWidget*, const char*, const char*> nazwy[] = {
        {cbRodzaj, "cbRodzaj", "Rodzaj"},       {cbCo, "cbCo", "Co"},          {cbKto, "cbKto", "Kto"},
        {cbGdzie, "cbGdzie", "Gdzie"},          {eKomentarz, "eKomentarz", "Komentarz"},
        {eEmail, "eEmail", "e-mail"},           {eWWW, "eWWW", "www"},          {eTelefon, "eTelefon", "telefon"},
        {eFaks, "eFaks", "faks"}};
    for (const auto& [pole, obiekt, nazwa] : nazwy) {
        pole->setObjectName(QString::fromLatin1(obiekt));
        pole->setAccessibleName(QString::fromUtf8(nazwa));
    }
    cbWazne = new QCheckBox(QStringLiteral("ważne"), this);
    cbPilne = new QCheckBox(QStringLiteral("pilne"), this);
    cbZrobione = new QCheckBox(QStringLiteral("zrobione"), this);
    cbPrzypomnij = new QCheckBox(QStringLiteral("przypomnij!"), this);
    cbPowtarzaj = new QCheckBox(QStringLiteral("powtarzaj:"), this);
    // Here too the position is the stored value, SposobPowtarzania, so the order of the items must
    // stay fixed.
    cbJakPowtarzac = new TqmvHTMLComboBox(this);
    for (QStringView s : SposobyPowtarzania) cbJakPowtarzac->AddItem(s.toString());
    bOK = new TqmvColorButton(bkOK, this);
    bOK->SetCaption(QStringLiteral("&OK"));
    bOK->SetDefault(true);
    bAnuluj = new TqmvColorButton(bkCancel, this);
    bAnuluj->SetCaption(QStringLiteral("&Anuluj"));

    lbCo = new TqmvClickableLabel(QStringLiteral("Co:   (kliknij by wstawić stały tekst)"), this);
    lbGdzie = new TqmvClickableLabel(QStringLiteral("Gdzie:"), this);
    lbKomentarz = new TqmvClickableLabel(QStringLiteral("Komentarz:"), this);
    for (TqmvClickableLabel* l : {lbCo, lbGdzie, lbKomentarz}) {
        l->SetColor(clBtnFace);
        l->SetShowAccelChar(false);
        l->SetAutoSize(true);
    }
    const auto label = [this](const QString& t) {
        auto* l = new QLabel(t, this);
        return l;
    };

    auto* left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("Data:")));
    left->addWidget(deData);
    left->addWidget(ramka, 1);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // r is the current grid row. The last widget of a row advances it with r++, so a label that
    // shares the row has to be added before its box.
    int r = 0;
    auto* czasy = new QHBoxLayout;
    czasy->addWidget(label(QStringLiteral("Godzina:")));
    czasy->addWidget(ceCzas);
    czasy->addSpacing(8);
    czasy->addWidget(label(QStringLiteral("Czas trwania...")));
    czasy->addWidget(ceCzasTrwania);
    czasy->addWidget(label(QStringLiteral("...do:")));
    czasy->addWidget(ceKoniec);
    czasy->addStretch();
    g->addLayout(czasy, r++, 0, 1, 2);
    g->addWidget(label(QStringLiteral("Rodzaj:")), r, 0);
    g->addWidget(cbRodzaj, r++, 1);
    g->addWidget(lbCo, r++, 0, 1, 2);
    g->addWidget(cbCo, r++, 0, 1, 2);
    g->addWidget(label(QStringLiteral("Kto:")), r, 0);
    g->addWidget(cbKto, r++, 1);
    g->addWidget(lbGdzie, r, 0);
    g->addWidget(cbGdzie, r++, 1);
    g->addWidget(lbKomentarz, r, 0);
    g->addWidget(eKomentarz, r++, 1);
    g->addWidget(label(QStringLiteral("e-mail:")), r, 0);
    g->addWidget(zPrzyciskiem(eEmail, bEmail, this), r++, 1);
    g->addWidget(label(QStringLiteral("www:")), r, 0);
    g->addWidget(zPrzyciskiem(eWWW, bWWW, this), r++, 1);
    g->addWidget(label(QStringLiteral("telefon:")), r, 0);
    g->addWidget(zPrzyciskiem(eTelefon, bTelefon, this), r++, 1);
    g->addWidget(label(QStringLiteral("faks:")), r, 0);
    g->addWidget(zPrzyciskiem(eFaks, bFaks, this), r++, 1);
    g->addWidget(label(QStringLiteral("Kwota:")), r, 0);
    g->addWidget(ceKwota, r++, 1);
    auto* flagi = new QHBoxLayout;
    for (QCheckBox* c : {cbWazne, cbPilne, cbZrobione, cbPrzypomnij}) flagi->addWidget(c);
    flagi->addStretch();
    g->addLayout(flagi, r++, 0, 1, 2);
    auto* powt = new QHBoxLayout;
    powt->addWidget(cbPowtarzaj);
    powt->addWidget(cbJakPowtarzac, 1);
    g->addLayout(powt, r++, 0, 1, 2);
    // r now points past the last used row. Giving that empty row the stretch keeps the rows above
    // together when the window is taller than they need.
    g->setRowStretch(r, 1);
    g->setColumnMinimumWidth(0, lbKomentarz->sizeHint().width() + 4);

    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bOK);
    przyciski->addWidget(bAnuluj);

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(g, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(przyciski);
    setMinimumWidth(700);

    // The kind and repeat lists were filled before these connections, so adding their items does
    // not run the handlers.
    connect(cbRodzaj, &QComboBox::currentIndexChanged, this, [this] { RodzajChange(); });
    connect(cbJakPowtarzac, &QComboBox::currentIndexChanged, this, [this] { RodzajChange(); });
    connect(ceCzas, &QSpinBox::valueChanged, this, [this] { CzasChange(); });
    connect(ceCzasTrwania, &QSpinBox::valueChanged, this, [this] { CzasChange(); });
    connect(cbKto, &QComboBox::currentTextChanged, this, [this] { KtoChange(); });
    for (TqmvClickableLabel* l : {lbCo, lbGdzie, lbKomentarz})
        connect(l, &TqmvClickableLabel::OnClick, this, [this] {
            // StalyTekstClick reports empty dictionaries by throwing. The exception is turned into
            // a message here because Qt does not support exceptions passing through its signal
            // delivery.
            try {
                StalyTekstClick();
            } catch (const std::exception& e) {
                ShowInformation(QString::fromUtf8(e.what()));
            }
        });
    connect(bTelefon, &QToolButton::clicked, this, [this] { eTelefonButtonClick(); });
    connect(bWWW, &QToolButton::clicked, this, [this] { eWWWButtonClick(); });
    connect(bEmail, &QToolButton::clicked, this, [this] { eEmailButtonClick(); });
    connect(bOK, &TqmvColorButton::OnClick, this, [this] { bOKClick(); });

    // The names offered for "Kto:".
    for (const auto& [nazwa, obiekt] : NazwyKto()) cbKto->AddItem(nazwa, obiekt);
    // QComboBox selects the first item added to an empty list; this takes that choice back. The
    // change also runs KtoChange, which empties the contact boxes again.
    cbKto->setCurrentIndex(-1);
}

void TeNotatka::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can be shown more than once. Filling it again would overwrite what the user has
    // typed since.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TeNotatka::FormShow() {
    // Also set here, so that after a direct call to FormShow the first showing does not fill the
    // controls a second time.
    m_shown = true;
    // The entry is borrowed and must outlive the window. Without one the controls stay as the
    // constructor left them.
    if (!Wpis) return;
    const TPolaNotatki p = PolaZWpisu(*Wpis);
    // While this is set, KtoChange returns at once, so the entry's own place, phone and addresses
    // are not replaced by those of the party with the same name.
    m_filling = true;
    deData->SetDate(p.Data);
    deData->RequestDayStates();
    // A kind outside the list selects nothing.
    cbRodzaj->SetItemIndex(p.Rodzaj >= 0 && p.Rodzaj < cbRodzaj->Count() ? p.Rodzaj : -1);
    ceCzas->setValue(p.Czas);
    ceCzasTrwania->setValue(p.CzasTrwania);
    ceKwota->SetValue(p.Kwota);
    // "Kto" first: its change clears the contact boxes filled after it.
    cbKto->setEditText(p.Kto);
    eKomentarz->setText(p.Komentarz);
    cbCo->setEditText(p.Co);
    cbGdzie->setEditText(p.Gdzie);
    eEmail->setText(p.Email);
    eWWW->setText(p.WWW);
    eTelefon->setText(p.Telefon);
    eFaks->setText(p.Faks);
    cbWazne->setChecked(p.Wazne);
    cbPilne->setChecked(p.Pilne);
    cbZrobione->setChecked(p.Zrobione);
    cbPrzypomnij->setChecked(p.Przypomnij);
    cbPowtarzaj->setChecked(p.Powtarzaj);
    cbJakPowtarzac->SetItemIndex(p.SposobPowtarzania >= 0 && p.SposobPowtarzania < cbJakPowtarzac->Count()
                                     ? p.SposobPowtarzania
                                     : -1);
    m_filling = false;
    // The three handlers are called directly because Qt signals a change only when a value
    // differs: an entry at 00:00 may leave the box at the value it already had.
    RodzajChange();
    CzasChange();
    DataChange();
    // The state to compare with on closing is read from the controls, not taken from p, so that a
    // value the controls show differently does not count as an edit. It must come after all the
    // filling above.
    m_polaPokazane = Pola();
    m_tekstyPokazane = FieldTexts(this);
}

void TeNotatka::setBoxColor(QWidget* box, bool white) {
    QPalette p = box->palette();
    // Only the background changes. A grey box can still be typed in, and Pola reads its value
    // whatever the kind is.
    p.setColor(QPalette::Base, ColorToQColor(white ? clWhite : clBtnFace));
    box->setPalette(p);
}

void TeNotatka::RodzajChange() {
    TPolaRodzaju p;
    // With no valid kind chosen the boxes keep their present colours.
    if (!PolaRodzaju(cbRodzaj->ItemIndex(), p)) return;
    setBoxColor(ceCzas, p.Czas);
    setBoxColor(ceCzasTrwania, p.CzasTrwania);
    setBoxColor(ceKwota, p.Kwota);
}

void TeNotatka::CzasChange() { ceKoniec->setValue(KoniecGGMM(ceCzas->value(), ceCzasTrwania->value())); }

void TeNotatka::DataChange() {
    QString s;
    OpisDniaRoboczego(s, deData->SelStart());
    lbDzisiaj->SetText(s);
}

void TeNotatka::KtoChange() {
    if (m_filling) return;
    const int i = cbKto->currentIndex();
    // While a name is being typed the current index may still point to an earlier item. The item
    // counts only if its text equals the text in the box; otherwise there is no object.
    auto* obj = i >= 0 && cbKto->itemText(i) == cbKto->currentText()
                    ? static_cast<QmvPersistent*>(cbKto->ItemObject(i))
                    : nullptr;
    // dynamic_cast passes nullptr through, so a name typed freely, a dictionary name without an
    // object and an object of another type all take the else branch.
    if (auto* strona = dynamic_cast<dokumenty::tQmvItem*>(obj)) {
        cbGdzie->setEditText(strona->Dane.Miasto);
        eEmail->setText(strona->Dane.Email);
        eTelefon->setText(strona->Dane.Telefon);
        eFaks->setText(strona->Dane.Faks);
        eWWW->setText(strona->Dane.WWW);
    } else {
        // The details are emptied so that those of the party chosen before do not stay beside a
        // different name.
        cbGdzie->setEditText(QString());
        eEmail->clear();
        eTelefon->clear();
        eFaks->clear();
        eWWW->clear();
    }
}

void TeNotatka::StalyTekstClick() {
    const QStringList teksty = StaleTeksty();
    // This throws and so ends the method; the handler connected in the constructor shows the text.
    if (teksty.isEmpty()) RaiseWarning(TekstSlownikiPuste);
    const QString wybrany =
        PickStringFromList(teksty, QStringLiteral("Stałe teksty ze słownika"), QStringLiteral("Wybierz jeden z nich"),
                           QString());
    // The text is added after what is already in the box, so several fixed texts can be joined. An
    // empty result, as after cancelling, leaves the box alone.
    if (!wybrany.isEmpty()) cbCo->setEditText(cbCo->currentText() + QStringLiteral(" ") + wybrany);
}

TPolaNotatki TeNotatka::Pola() const {
    TPolaNotatki p;
    p.Data = deData->SelStart();
    // value() returns the last value taken, which can lag behind the typed text; bOKClick
    // therefore calls TakeValue on both time boxes before it calls Pola.
    p.Czas = ceCzas->value();
    p.CzasTrwania = ceCzasTrwania->value();
    p.Rodzaj = cbRodzaj->ItemIndex();
    p.Kwota = ceKwota->Value();
    p.Co = cbCo->currentText();
    p.Kto = cbKto->currentText();
    p.Gdzie = cbGdzie->currentText();
    p.Komentarz = eKomentarz->text();
    p.Email = eEmail->text();
    p.WWW = eWWW->text();
    p.Telefon = eTelefon->text();
    p.Faks = eFaks->text();
    p.Wazne = cbWazne->isChecked();
    p.Pilne = cbPilne->isChecked();
    p.Zrobione = cbZrobione->isChecked();
    p.Przypomnij = cbPrzypomnij->isChecked();
    p.Powtarzaj = cbPowtarzaj->isChecked();
    p.SposobPowtarzania = cbJakPowtarzac->ItemIndex();
    return p;
}

void TeNotatka::bOKClick() {
    // Typed but not yet taken values count; a time that is none is told and not saved.
    if (!ceCzas->TakeValue() || !ceCzasTrwania->TakeValue()) return;
    // Reached only when both times were accepted, so a refused time leaves the entry unchanged and
    // the window open.
    if (Wpis) PolaDoWpisu(Pola(), *Wpis);
    done(mrOK);
}

void TeNotatka::endKeepingTyped() {
    // The raw texts are compared as well as the values, because a text typed but not yet taken by
    // its box shows up only there. Before FormShow has run there is no saved state to compare
    // with, and without an entry there is nowhere to write.
    const bool zmieniony = m_shown && Wpis && (Pola() != m_polaPokazane || FieldTexts(this) != m_tekstyPokazane);
    EndKeepingTyped(*this, zmieniony, [this] {
        PolaDoWpisu(Pola(), *Wpis);
        return true;
    });
}

void TeNotatka::eTelefonButtonClick() {
    ZadzwonPodNumer(eTelefon->text(), NazwaAplikacjiTelefonu, cbCo->currentText());
}

void TeNotatka::eWWWButtonClick() {
    const QString a = eWWW->text().trimmed();
    if (!a.isEmpty()) OtworzAdres(a);
}

void TeNotatka::eEmailButtonClick() {
    const QString a = AdresPocztyDoOtwarcia(eEmail->text());
    // The test comes before the prefix is added, as the joined string would never be empty. A
    // refused or blank address does nothing.
    if (!a.isEmpty()) OtworzAdres(QStringLiteral("mailto:") + a);
}

// ---- entry points -------------------------------------------------------------------------

namespace {

bool edytuj(TTerminarzItem* wpis, QWidget* parent) {
    TeNotatka f(parent);
    // Must be set before the window is run, since the first showing fills the controls from it.
    f.Wpis = wpis;
    return ExecModal(f) == mrOK;
}

}  // namespace

// The entry belongs to this function until OK. On any other ending it is destroyed and nullptr is
// returned; Terminarz() has not heard of it in either case, so adding it is up to the caller.
std::unique_ptr<TTerminarzItem> EdytujNowyWpis(int Rodzaj, TDateTime Data, QWidget* parent) {
    auto wpis = std::make_unique<TTerminarzItem>(Rodzaj);
    // A date of 0 stands for the present moment. A date without a time part starts the entry at
    // 00:00.
    wpis->SetDataCzas(Data == 0 ? Now() : Data);
    if (!edytuj(wpis.get(), parent)) return nullptr;
    return wpis;
}

// A null entry returns false without opening a window. Otherwise the entry is changed in place,
// and saying so to Terminarz() is left to the caller.
bool EdytujIstniejacyWpis(TTerminarzItem* Wpis, QWidget* parent) { return Wpis && edytuj(Wpis, parent); }

bool NowyWpis(int Rodzaj, TDateTime Data, QWidget* parent) {
    auto wpis = EdytujNowyWpis(Rodzaj, Data, parent);
    if (!wpis) return false;
    // Ownership passes to the planner here, and wpis must not be used afterwards.
    Terminarz().DodajWpis(std::move(wpis));
    return true;
}

bool EdytujWpis(TTerminarzItem* Wpis, QWidget* parent) {
    if (!EdytujIstniejacyWpis(Wpis, parent)) return false;
    // The window has already written the new values into the entry, so this call comes after the
    // change and only when OK was chosen.
    Terminarz().ZmienWpis(Wpis);
    return true;
}

}  // namespace zapamietak
