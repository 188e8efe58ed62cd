/*
 * Runs the cost meter's main window without drawing it: texts, colours, chart samples and options
 * live in members, and odswiez() asks the window to show them. Changes of a connection come from
 * qmvRasControl, become status text, and are priced by the entry's tariff and booked; a two-second
 * clock samples the traffic counters, renews the summary and checks the limits. Dialogs raised
 * from those callbacks wait in a queue with its own timer. The constructor wires the callbacks,
 * FormShow then loads the entries and starts the clock, and FormDestroy saves everything at the
 * end.
 */
#include "costmeter/MainController.h"

#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvEndpoints.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "costmeter/DialUp.h"
#include "costmeter/DialupItems.h"
#include "costmeter/KosztomierzLog.h"
#include "costmeter/chart/ChartModel.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/mjras.h"
#include "platform/RasBackend.h"

namespace kosztomierz {

namespace {

// The transfer chart: points, and its series.
constexpr int kLiczbaPunktow = 30;
constexpr int kLiczbaSerii = 2;
// Series and points of the chart are numbered from 1, unlike the label list, which is indexed from
// 0.
constexpr int kSeriaWyslano = 1;
constexpr int kSeriaOdebrano = 2;
// New lines are put at the front of the log, so trimming to this length from the back drops the
// oldest ones.
constexpr int kNajwiecejLiniiLogu = 100;
// The connection watcher polls every half second.
constexpr int kOdstepSprawdzaniaMs = 500;
// The clock: its first tick comes at once, from the start-up tick on every 2 s; the summary
// and the limits at every sixth tick.
constexpr int kPierwszeTykniecieMs = 1;
// kSekundProbki is derived from this interval, so changing it keeps the rates right, but it also
// changes how often the summary is renewed.
constexpr int kOdstepZegaraMs = 2000;
constexpr double kSekundProbki = kOdstepZegaraMs / 1000.0;
// Six ticks of 2 s make one summary and one check of the limits every 12 s.
constexpr int kTykniecNaPodsumowanie = 6;
// Countdowns of the dialogs, in seconds.
constexpr int kSekundPodsumowania = 90;         // the summaries at start and at closing
constexpr int kSekundPodsumowaniaPolaczenia = 60;
constexpr int kSekundPytaniaOLimit = 60;
// Bits the line carries for each byte of data.
constexpr int kBitowNaBajtLacza = 9;

// Index 0 is the sample that drops out, 1 to kLiczbaPunktow the points of the chart.
static_assert(std::tuple_size_v<decltype(TeMainController::PredkoscOdbierania)> == kLiczbaPunktow + 1);

// Runs a step of the start whose errors are logged and dropped (the start must go on).
template <class F>
void cicho(const char* krok, F f) {
    // Each start-up step gets its own call, so one that fails does not keep the next from running.
    try {
        f();
    } catch (const EHalt&) {
        // EHalt is let through: it must reach the caller and not be dropped as a failed step.
        throw;
    } catch (...) {
        qCWarning(lcKosztomierz) << "The start-up step" << krok << "failed:" << ExceptionMessage(std::current_exception());
    }
}

// Sets the flag back when the scope ends, on every path.
struct PrzywrocPoWyjsciu {
    // Held by reference, so the flag must outlive the guard; the value in wartosc is written when
    // the guard is destroyed, also while an exception unwinds.
    bool& flaga;
    bool wartosc = true;
    ~PrzywrocPoWyjsciu() { flaga = wartosc; }
};

// What of the connections could not be read, why, and what to do about it; empty when nothing
// was refused.
QString OdmowaOdczytuPolaczen(const ras::PhoneBookAccess& a) {
    // An error of the folder outranks an error of single files, because then no file in it could
    // be looked at; the cause and the advice below both follow the error chosen here.
    if (!a.refused()) return {};
    const bool folder = a.folderError != 0;
    const int blad = folder ? a.folderError : a.entryError;
    const bool dostep = blad == EACCES || blad == EPERM;
    const QString przyczyna = dostep ? QStringLiteral("brak dostępu") : QString::fromLocal8Bit(std::strerror(blad));
    // One unreadable file is "go", the folder's connections or several files are "je".
    const bool jeden = !folder && a.unreadable.size() == 1;
    QString t;
    if (folder) {
        // Folder and file names pass through TekstZewnetrznyNaHtml because the sentence is shown
        // as HTML. The arguments go to one arg() call, so a "%1" inside a folder name is not taken
        // for a placeholder.
        t = QStringLiteral("Nie mogę odczytać połączeń z folderu %1: %2.").arg(TekstZewnetrznyNaHtml(a.folder), przyczyna);
    } else {
        QStringList nazwy;
        for (const QString& n : a.unreadable) nazwy << TekstZewnetrznyNaHtml(n);
        t = (nazwy.size() == 1 ? QStringLiteral("Nie mogę odczytać pliku połączenia %1 w folderze %2: %3.")
                               : QStringLiteral("Nie mogę odczytać plików połączeń %1 w folderze %2: %3."))
                .arg(nazwy.join(QStringLiteral(", ")), TekstZewnetrznyNaHtml(a.folder), przyczyna);
    }
    // For causes other than missing rights, advice about permissions or a group would not help, so
    // the text ends here with the hint to check as administrator.
    if (!dostep) return t + QStringLiteral(" Sprawdź to jako administrator.");
    // Without a known group the user can only be sent to the administrator; with one, the last
    // sentence names the group to join.
    if (a.group.isEmpty())
        return t + (jeden ? QStringLiteral(" Poproś administratora o prawo jego odczytu.")
                          : QStringLiteral(" Poproś administratora o prawo ich odczytu."));
    return t + QStringLiteral(" Czytać %1 mogą członkowie grupy %2: dodaj swoje konto do tej grupy (jako "
                              "administrator), a potem wyloguj się i zaloguj ponownie.")
                   .arg(jeden ? QStringLiteral("go") : QStringLiteral("je"), TekstZewnetrznyNaHtml(a.group));
}

// Subtracts with an overflow check, since signed overflow is undefined in C++; a difference that
// does not fit int64_t raises EIntOverflow.
int64_t roznicaLicznikow(int64_t teraz, int64_t przedtem) {
    int64_t roznica;
    if (__builtin_sub_overflow(teraz, przedtem, &roznica)) throw EIntOverflow(QStringLiteral("Integer overflow"));
    return roznica;
}

// Bytes per second of a sample of one clock tick, never below 0.
int64_t predkosc(int64_t teraz, int64_t przedtem) {
    // 9000 bytes more than at the previous sample give 9000 / 2.0 = 4500 bytes per second. A
    // counter that started again, say 100 after 5000, gives a negative difference and so 0.
    return std::max<int64_t>(0, Zaokraglij(double(roznicaLicznikow(teraz, przedtem)) / kSekundProbki));
}

}  // namespace

// Trailing slashes are cut before the fixed path is added: "/tmp/x/" gives "/tmp/x/etc/ppp/peers",
// while an unset variable or "/" gives "/etc/ppp/peers".
QString FolderPolaczen() {
    QString root = qEnvironmentVariable(ras::kRootVariable);
    while (root.endsWith(u'/')) root.chop(1);
    return root + QStringLiteral("/etc/ppp/peers");
}

// Builds one sentence from the connection's name and the cause. A refused read of the phone book
// replaces the text of the code, since it explains the failure better than a code that merely
// follows from it.
QString TekstBleduLaczenia(const QString& polaczenie, int kod, const QString& plik, const ras::PhoneBookAccess& dostep) {
    QString powod = dostep.refused() ? OdmowaOdczytuPolaczen(dostep) : ras::ErrorText(kod);
    // The cause comes after a colon, so its first letter is made small; the check for empty text
    // keeps the index valid.
    if (!powod.isEmpty()) powod[0] = powod[0].toLower();
    if (kod == ras::errCannotFindPhonebookEntry && !plik.isEmpty()) {
        // The full stop is taken off and put back after the bracket, so that "brak wpisu." becomes
        // "brak wpisu (plik)." with a single stop.
        if (powod.endsWith(u'.')) powod.chop(1);
        powod += QStringLiteral(" (") + plik + QStringLiteral(").");
    }
    return QStringLiteral("Nie mogę połączyć z „") + polaczenie + QStringLiteral("”: ") + powod;
}

// The key holds the date's day number divided by 100 and rounded down, so it changes every 100
// days: days 45050 and 45099 give 450, day 45150 gives 451. bPolaczClick passes it to
// ShowWarningOnce.
QString KluczLaczeniaBezHasla(TDateTime dzis) {
    return QStringLiteral("KmzLaczAutom") + QString::number(int64_t(std::floor(std::floor(dzis) * 0.01)));
}

bool PoprawnyAdresIPv4(const QString& adres) {
    const QStringList czesci = adres.split(u'.');
    if (czesci.size() != 4) return false;
    for (const QString& c : czesci) {
        // split() keeps empty parts, so they are refused here; the limit of three characters also
        // keeps the number far from overflowing toInt().
        if (c.isEmpty() || c.size() > 3) return false;
        // Compared with '0' to '9' directly, because toInt() alone would accept a sign or spaces
        // around the number.
        for (QChar z : c)
            if (z < u'0' || z > u'9') return false;
        if (c.toInt() > 255) return false;
    }
    return true;
}

// Writes the forecast as HTML: this month's count and cost so far, then an estimate for the whole
// month compared with the previous one. It returns early when this month has no connections, when
// last month cost nothing, or in the first two days of a month.
QString TekstPrognozy(TDateTime dzis) {
    // The time of day is cut off so that the periods below begin and end on whole days.
    dzis = std::floor(dzis);
    QString tekst = Formatuj(u"<b>Kosztomierz Plus</b>     %s<br>", {DataDlugaZDniem(dzis)});
    const TDateTime poczatek = PierwszyDzienMiesiaca(dzis);
    const TStatystykaOkresu tenMiesiac = StatystykaOkresu(poczatek, dzis);
    int rok, miesiac, dzien;
    DecodeDate(dzis, rok, miesiac, dzien);
    // The number of days passed is a divisor below, so it is kept at 1 or more.
    const int dni = std::max(1, dzien);
    if (tenMiesiac.Polaczen == 0) return tekst + QStringLiteral("Żadnych połączeń w tym miesiącu.");

    tekst += OdmianaRzeczownika(QStringLiteral("Przez %d %s "), QStringLiteral("dzień"), QStringLiteral("dni"),
                                QStringLiteral("dni"), dni) +
             Formatuj(u"%s %d %s – %m. ",
                      {FormaRzeczownika(QStringLiteral("było"), QStringLiteral("były"), QStringLiteral("było"),
                                        tenMiesiac.Polaczen),
                       tenMiesiac.Polaczen, SlowoPolaczen(tenMiesiac.Polaczen), Curr(tenMiesiac.Koszt)});
    // The forecast in whole złoty.
    const int64_t prognoza =
        Zaokraglij(double(DaysInAMonth(rok, miesiac)) * double(tenMiesiac.Koszt) / JednostekNaZloty / dni);
    // The day before the first of this month lies in the previous month, also across a new year,
    // and serves as that month's last day.
    const TDateTime poczatekPoprzedniego = PierwszyDzienMiesiaca(poczatek - 1);
    const TStatystykaOkresu poprzedniMiesiac = StatystykaOkresu(poczatekPoprzedniego, poczatek - 1);
    // The cost of last month is a divisor in the comparison below, so a month with no cost must
    // leave here.
    if (poprzedniMiesiac.Koszt == 0)
        return tekst + QStringLiteral("W poprzednim miesiącu nie było żadnych połączeń. ") +
               QStringLiteral("Nie mam więc dla Ciebie żadnej prognozy.");
    // One or two days are too few to extrapolate from, so the text gives last month's total
    // instead.
    if (dni <= 2)
        return tekst + Formatuj(u"<b>%s zamknął się sumą %m.</b>",
                                {FormatDateTime(u"mmmm yyyy", poczatekPoprzedniego), Curr(poprzedniMiesiac.Koszt)});

    // The forecast is in whole złoty and is scaled back to money units for display. With 12 zł
    // spent in 10 days of a 30-day month it is 30 * 12 / 10 = 36 zł.
    tekst += Formatuj(u"Do końca miesiąca twój rachunek wyniesie <b>około %m.</b> ", {Curr(prognoza * JednostekNaZloty)});
    const double poprzedniKosztZl = double(poprzedniMiesiac.Koszt) / JednostekNaZloty;
    // A forecast of 36 zł against 30 zł last month gives (36 - 30) / 30 = 20, shown as 20% more. A
    // forecast of 24 zł gives -20, which takes the last branch and is shown as 80% of last month.
    const int64_t wzrostProcent =
        prognoza != 0 ? Zaokraglij((double(prognoza) - poprzedniKosztZl) / poprzedniKosztZl * 100) : 0;
    if (wzrostProcent == 1)
        tekst += Formatuj(u"To mniej więcej tyle samo, co w zeszłym miesiącu. (%m)", {Curr(poprzedniMiesiac.Koszt)});
    else if (wzrostProcent >= 2)
        tekst += Formatuj(u"To <b>o %d%% więcej,</b> niż w zeszłym miesiącu! (%m)",
                          {wzrostProcent, Curr(poprzedniMiesiac.Koszt)});
    else
        tekst += Formatuj(u"To <b>%d%%</b>  tego, co w zeszłym miesiącu. (%m)",
                          {Zaokraglij(double(prognoza) / poprzedniKosztZl * 100), Curr(poprzedniMiesiac.Koszt)});
    return tekst;
}

// ---- TeMainController

TeMainController::TeMainController(QWidget* form, IOknoKosztomierza* okno, ChartModel* wykres,
                                   std::shared_ptr<ras::IRasBackend> backend)
    : QObject(nullptr), ch(wykres), m_form(form), m_okno(okno) {
    // The watcher and the dialer get the same backend when one is passed in; with a null pointer
    // the dialer takes the default one.
    qmvRasControl = new tQmvRasControl(form, backend);
    qmvRasControl->SetTimerInterval(kOdstepSprawdzaniaMs);
    // The handlers set here capture this, which is why the destructor has to take them off again.
    qmvRasControl->OnQmvEntryChanged = [this](tQmvRasControl*, TqmvRasEntry* e) { qmvRasControlQmvEntryChanged(e); };
    DialUp1 = new TDialUp(this, backend ? backend : ras::DefaultBackend());
    DialUp1->DialMode = dmAsync;
    DialUp1->SetLanguage(ralgPolish);
    // A dial that fails, at once or before it connects, is told.
    DialUp1->OnError = [this](TDialUp* d, int kod, const QString&) {
        // Cleared before the error is told, so a later asynchronous event of the same attempt
        // finds no name and does not report it twice.
        m_wybierane.clear();
        bladLaczenia(d->Entry, kod);
    };
    // m_wybierane holds the entry being dialed and is empty at other times; the asynchronous
    // handler uses it to tell whether an event belongs to an attempt still open.
    DialUp1->OnDialing = [this](TDialUp* d) { m_wybierane = d->Entry; };
    DialUp1->OnAsyncEvent = [this](TDialUp*, int32_t stan, int blad, const QString&) {
        // Once the attempt has connected or failed, further events are not the dialer's to report;
        // the watcher follows the connection from there.
        if (m_wybierane.isEmpty()) return;
        if (stan == ras::csConnected) {
            m_wybierane.clear();
        } else if (stan == ras::csDisconnected || (blad != 0 && blad != ras::errPending)) {
            // Takes the name and empties the member in one step, before bladLaczenia can lead to
            // further events. A plain disconnection without an error code ends the attempt
            // silently.
            const QString nazwa = std::exchange(m_wybierane, QString());
            if (blad != 0 && blad != ras::errPending) bladLaczenia(nazwa, blad);
        }
    };
    // The poll's error is queued, since a dialog opened here would hold up the watcher's own
    // timer.
    qmvRasControl->OnPollError = [this](std::exception_ptr blad) { pokazPozniej([blad] { HandleException(blad); }); };
    Timer1 = new QTimer(this);
    // Set but not started: FormShow starts the clock when the entries and texts are ready.
    Timer1->setInterval(kPierwszeTykniecieMs);
    connect(Timer1, &QTimer::timeout, this, [this] {
        try {
            // Exceptions must not leave a slot, because Qt does not support throwing through its
            // event loop; they are caught here and shown from the queue.
            timerEvent1();
        } catch (...) {
            const std::exception_ptr blad = std::current_exception();
            pokazPozniej([blad] { HandleException(blad); });
        }
    });
    m_pokazOczekujacych = new QTimer(this);
    m_pokazOczekujacych->setSingleShot(true);
    // With an interval of 0 the queue runs as soon as control is back in the event loop, after the
    // callback that filled it has returned.
    m_pokazOczekujacych->setInterval(0);
    connect(m_pokazOczekujacych, &QTimer::timeout, this, [this] { PokazOczekujace(); });

    // FormCreate: the settings record, the "Start" page; the form storage brings the options.
    m_pierwszePokazanie = true;
    // Only a QmvError is survived here. Settings is then null, and the places that read it test
    // for that and go on drawing the coloured squares.
    try {
        Settings = Ustawienia();
    } catch (const QmvError& e) {
        qCWarning(lcKosztomierz) << "Reading the settings record failed:" << e.message();
        Settings = nullptr;
    }
    if (m_okno) m_okno->UstawAktywnaStrone(StronaStart);
    // Read before the chart is set up and before FormShow, whose steps already rely on the
    // options.
    Opcje = WczytajOpcjeKosztomierza();
    // The counters are followed from now on, before the window shows: a connection's traffic
    // counts from its start even while the start-up questions are open.
    cicho("FollowStatistics", [this] { DialUp1->FollowStatistics(); });
    // The label list starts with one empty text for each point, so PokazTransfer can drop the
    // first and add one at the end while the length stays at 30.
    for (int k = 0; k < kLiczbaPunktow; ++k) m_etykietyPunktow << QString();

    if (ch) {
        // The chart's settings are made between BeginUpdate and EndUpdate so that they count as
        // one change.
        ch->BeginUpdate();
        ch->SetNSeries(kLiczbaSerii);
        ch->SetNPoint(kLiczbaPunktow);
        ch->SetKind(ckSBar);
        ch->SetOptions(TCOptions{coBarNoGap});
        ch->Legend().SetVisible(false);
        ch->SetXAxis(TAxisOptions{});
        ch->SetYAxis(TAxisOptions{aoLabel, aoTick, aoGrid});
        ch->SetChart3D(false);
        ch->SetSeriesName(kSeriaWyslano, QStringLiteral("wysłano"));
        ch->SetSeriesName(kSeriaOdebrano, QStringLiteral("odebrano"));
        ch->EndUpdate();
    }
}

// The control was created with the form and may still be alive after this object, so the handlers
// that hold this are removed; otherwise a later poll would call into a destroyed controller.
TeMainController::~TeMainController() {
    if (qmvRasControl) {
        qmvRasControl->OnQmvEntryChanged = nullptr;
        qmvRasControl->OnPollError = nullptr;
    }
}

// Queues a dialog instead of opening it inside the caller. While the queue is being shown the
// timer is not started, because the running loop takes new entries too.
void TeMainController::pokazPozniej(std::function<void()> pokaz) {
    m_oczekujace.push_back(std::move(pokaz));
    // A timer of its own: a modal loop run from the clock's or the watcher's timeout would
    // hold that timer until it ends (a timer is not run again inside its own handler).
    if (!m_pokazuje) m_pokazOczekujacych->start();
}

// Shows the queued dialogs one after another in the order they came.
void TeMainController::PokazOczekujace() {
    // A dialog runs its own event loop, from which this method can be entered again; the flag
    // keeps a second dialog from opening over the first.
    if (m_pokazuje) return;
    m_pokazuje = true;
    PrzywrocPoWyjsciu koniec{m_pokazuje, false};
    while (!m_oczekujace.empty()) {
        // The entry is moved out and removed before it runs, so that entries added meanwhile, or a
        // queue emptied by FormDestroy, do not touch the function being executed.
        std::function<void()> pokaz = std::move(m_oczekujace.front());
        m_oczekujace.pop_front();
        try {
            // Errors are handled for each entry separately, so a failing dialog does not keep the
            // ones behind it from being shown.
            pokaz();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
}

void TeMainController::odswiez() {
    // The window pointer may be null; the controller then works on without a display, and the
    // other uses of m_okno test for it as well.
    if (m_okno) m_okno->Odswiez();
}

void TeMainController::timerEvent1() { Timer1Timer(Now()); }

// Gives an empty text when nothing is selected (-1) or the index is past the end; bPolaczClick
// takes an empty name as "no connection chosen".
QString TeMainController::cbRasText() const {
    if (cbRasIndex < 0 || cbRasIndex >= int(cbRas.size())) return {};
    return cbRas[size_t(cbRasIndex)].nazwa;
}

// Finds the settings of the selected entry by its name. The result is null when nothing is
// selected, when the row has no entry object, or when no settings carry that name, so callers must
// test it.
TDialupItem* TeMainController::wybranyItem() const {
    if (cbRasIndex < 0 || cbRasIndex >= int(cbRas.size())) return nullptr;
    const TqmvRasEntry* e = cbRas[size_t(cbRasIndex)].entry;
    return e ? ZnajdzDialupItem(e->EntryName) : nullptr;
}

// ---- start, entries, the combo

void TeMainController::FormShow() {
    // The window can be shown many times, but the start-up work belongs to the first showing.
    if (!m_pierwszePokazanie) return;
    m_pierwszePokazanie = false;
    if (m_okno) m_okno->TekstPowitalny(QStringLiteral("Ustawiam opcje programu..."));
    // Comes first, because the tick, the texts and the summary below work with the list of entries
    // and the selection made here.
    cicho("OdswiezPolaczenia", [this] { OdswiezPolaczenia(); });
    cicho("FollowStatistics", [this] {
        DialUp1->FollowStatistics();
        // The first rate is measured from here, not from the connection's start.
        OstatnioOdebrano = DialUp1->BytesRecv();
        OstatnioWyslano = DialUp1->BytesXmit();
    });
    cicho("Timer1Timer", [this] { Timer1Timer(Now()); });
    cicho("cbRasChange", [this] { cbRasChange(); });
    cbIkonkawTrayuClick();
    cc1Change();
    Podsumowanie();
    lbWybranaData = NaglowekDnia(Date());
    // Set after the direct call of Timer1Timer above, so that the timer's own first tick takes the
    // start-up branch, when the window is already being shown.
    Timer1Tag = kTagTykniecieStartowe;
    PokazRaport(Now());
    // Started last; the first tick comes after 1 ms and then lengthens the interval itself.
    Timer1->start();
    odswiez();
}

// Rebuilds all that depends on the phone book: the combo, the settings of each connection, the
// menu and the selection. The combo's rows and RasEntry in the settings are plain pointers to the
// control's entries, so they have to be renewed together.
void TeMainController::OdswiezPolaczenia() {
    const TqmvRasEntries& entries = qmvRasControl->Entries();
    cbRas.clear();
    cbRasIndex = -1;
    for (int i = 0; i < entries.Count(); ++i) cbRas.push_back({entries.Name(i), entries.Object(i)});

    if (ListaDialup) {
        for (int i = 0; i < entries.Count(); ++i) {
            // Entries that already have settings keep them; an entry seen for the first time gets
            // a new item marked with SetNowe.
            if (ZnajdzDialupItem(entries.Name(i))) continue;
            auto* item = new TDialupItem;
            item->SetNowe(true);
            item->SetNazwa(entries.Name(i));
            ListaDialup->Add(item);
        }
    }

    const QString domyslne = ReadRegValue(HKCU, QStringLiteral("RemoteAccess"), QStringLiteral("default"), QString());
    // An entry's "no" to the tariff question holds while the list of entries stays the same.
    QStringList nazwy;
    // The names joined by line breaks act as a fingerprint of the list. A "no" stored under "a\nb"
    // no longer matches once a third entry makes it "a\nb\nc", and the question is asked again.
    for (int i = 0; i < entries.Count(); ++i) nazwy << entries.Name(i);
    const QString listaWpisow = nazwy.join(u'\n');
    if (ListaDialup) {
        for (int i = 0; i < ListaDialup->Count(); ++i) {
            auto* item = dynamic_cast<TDialupItem*>(ListaDialup->Items(i));
            if (!item) continue;
            TqmvRasEntry* e = entries.Find(item->Nazwa());
            // Settings whose entry has gone from the phone book stay in the list, marked as not in
            // it and with a null RasEntry.
            item->SetWKsiazce(e != nullptr);
            item->SetDomyslne(item->Nazwa() == domyslne);
            item->RasEntry = e;
            // Asked only for entries of the phone book, and only when the user answers: a
            // question nobody answered (an unattended start) is no.
            if (!ZnajdzTaryfe(item->Taryfa()) && item->WKsiazce() && Okna.PokazParametryLacza &&
                ReadSettingString(kSekcjaBezTaryfy, item->Nazwa(), QString()) != listaWpisow) {
                const bool tak = ShowWarning(QStringLiteral("Dla połączenia ") + item->Nazwa() +
                                             QStringLiteral(" nie ma jeszcze ") +
                                             QStringLiteral("ustawionej taryfy. Czy chcesz to zrobić teraz?") + CRLF +
                                             QStringLiteral("Jeśli nie ustawisz taryfy, połączenia nie będą taryfikowane."));
                // WarningTimedOut tells about the latest warning, so it is read right after it. A
                // timed-out question stores nothing and will come back at the next refresh.
                if (!WarningTimedOut) {
                    if (tak) Okna.PokazParametryLacza(item, StronaTaryfy);
                    else WriteSettingString(kSekcjaBezTaryfy, item->Nazwa(), listaWpisow);
                }
            }
        }
    }

    // The system's default entry is selected if it is in the list, otherwise the first row; an
    // empty list leaves -1, meaning no selection.
    for (size_t i = 0; i < cbRas.size(); ++i)
        if (!domyslne.isEmpty() && cbRas[i].nazwa == domyslne) cbRasIndex = int(i);
    if (cbRasIndex < 0 && !cbRas.empty()) cbRasIndex = 0;

    // The menu has the same order as cbRas, so the position of a menu item can be used as the
    // index that PolaczZMenu expects.
    Poczz1.clear();
    for (const auto& p : cbRas) Poczz1 << p.nazwa;
    cbRasChange();
}

void TeMainController::PolaczZMenu(int tag) {
    // A tag outside the list changes nothing in the selection, and the entry chosen so far is
    // dialed.
    if (tag >= 0 && tag < int(cbRas.size())) {
        cbRasIndex = tag;
        // The dialer follows the selection, so the entry chosen in the menu is the one dialed.
        cbRasChange();
    }
    bPolaczClick();
}

void TeMainController::WybierzPolaczenie(int index) {
    // -1 is accepted and clears the selection; other indexes outside the list are ignored.
    if (index < -1 || index >= int(cbRas.size())) return;
    cbRasIndex = index;
    cbRasChange();
}

// Brings the dialer and the texts in line with the selection. In place of the tariff it shows, in
// this order of preference, the selected item's data, the reason entries could not be read, a link
// to add an entry, or a hint on how to make one by hand.
void TeMainController::cbRasChange() {
    DialUp1->Entry = cbRasText();
    // What of the entries could not be read stands in place of the tariff, or under it.
    const QString odmowa = OdmowaOdczytuPolaczen(qmvRasControl->Backend().phoneBookAccess());
    TDialupItem* item = wybranyItem();
    if (item) {
        // A pointer found by the tariff's name, not a copy, so this method must run again after
        // the tariffs have been edited, as Ustawieniataryf1Click does.
        AktualnaTaryfa = ZnajdzTaryfe(item->Taryfa());
        lbTDIVisible = true;
        lbTDI = OpisPolaczenia(item);
        QString tekstTaryfy;
        if (AktualnaTaryfa) {
            tekstTaryfy = QStringLiteral("Aktualna taryfa: <a href=\"T\">") +
                          OpisTaryfy(*AktualnaTaryfa, false) + QStringLiteral("...&gt;</a>");
            if (item->RyczaltStd()) {
                // ProcentRyczaltuWykorzystany gives the part used and the text shows what is left:
                // with 25% used it says 75%.
                if (item->ZRyczaltuStdZostalo() > 0)
                    tekstTaryfy += Formatuj(u"<br>jest ryczałt internetowy, zostało %s (%d%%)",
                                            {CzasSlownie(item->ZRyczaltuStdZostalo()),
                                             100 - ProcentRyczaltuWykorzystany(item)});
                else
                    tekstTaryfy += QStringLiteral("<br>wykorzystano cały ryczałt internetowy");
            }
            if (item->RyczaltUlg()) {
                if (item->ZRyczaltuUlgZostalo() > 0)
                    tekstTaryfy += Formatuj(u"<br>jest ryczałt specjalny, zostało %s (%d%%)",
                                            {CzasSlownie(item->ZRyczaltuUlgZostalo()),
                                             100 - ProcentRyczaltuWykorzystany(item)});
                else
                    tekstTaryfy += QStringLiteral("<br>wykorzystano cały ryczałt specjalny");
            }
        } else {
            tekstTaryfy =
                QStringLiteral("<b>Brak taryfy dla tego połączenia!   <a href=\"T\">Ustaw taryfę...</A>");
        }
        tekstTaryfy += Formatuj(u"<br>w tym rachunku: %d poł., <b>%s</b>, %s -> <b>%s</b><br>prognoza "
                                u"rachunku za to połączenie: %s",
                                {item->TenRachPolaczen(), CzasSlownie(item->TenRachCzas()),
                                 LiczbaImpulsow(item->TenRachImpulsow()),
                                 KwotaZl(item->TenRachKoszt()), KwotaZl(PrognozaRachunku(item))});
        // Some entries may be readable while others are not, so the refusal is added below the
        // tariff and does not replace it.
        if (!odmowa.isEmpty()) tekstTaryfy += QStringLiteral("<br>") + odmowa;
        lbTaryfa = tekstTaryfy;
    } else if (!odmowa.isEmpty()) {
        lbTaryfa = odmowa;
        lbTDIVisible = false;
        AktualnaTaryfa = nullptr;
    } else if (DialUp1->Backend().canEditEntries()) {
        lbTaryfa = QStringLiteral("Nie ma żadnych połączeń... <a href=\"N\">Dodaj nowe!</a>");
        lbTDIVisible = false;
        AktualnaTaryfa = nullptr;
    } else {
        // No program to make one: where an entry is made by hand.
        const QString folder = DialUp1->Backend().entryFile(QString());
        lbTaryfa = QStringLiteral("Nie ma żadnych połączeń... ") +
                   (folder.isEmpty() ? QStringLiteral("Dodaj połączenie w ustawieniach systemu.")
                                     : QStringLiteral("Dodaj plik połączenia pppd w folderze %1 (jako administrator).")
                                           .arg(TekstZewnetrznyNaHtml(folder)));
        lbTDIVisible = false;
        AktualnaTaryfa = nullptr;
    }
    // The gauge needs a selected item, a tariff that still exists and at least one allowance. It
    // shows the part used, whereas the text above shows the part left.
    ggZostaloVisible = item && AktualnaTaryfa && (item->RyczaltStd() || item->RyczaltUlg());
    if (ggZostaloVisible) {
        ggZostaloProgress = ProcentRyczaltuWykorzystany(item);
        ggZostaloHint = Formatuj(u"Wykorzystano %d%% ryczałtu...", {ggZostaloProgress});
    }
    odswiez();
}

// ---- dialing and hanging up

void TeMainController::bPolaczClick() {
    if (DialUp1->Entry.isEmpty()) throw QmvError(QStringLiteral("Wybierz jakieś połączenie lub utwórz nowe!"));
    bool haslo = false;
    // The return value is an error code and the answer itself comes back in haslo, so haslo means
    // something only when the code is errNone.
    if (const int kod = DialUp1->HasStoredPassword(haslo); kod != ras::errNone) {
        bladLaczenia(DialUp1->Entry, kod);
        return;
    }

    if (PrzekroczonyLimitKosztu(Opcje, StatystykaDzisiaj, StatystykaTydzien, StatystykaMiesiac) != TLimit::Brak) {
        // With this option on, an exceeded limit is a refusal with no question; with it off, the
        // user may still decide to connect.
        if (Opcje.cbNieLaczGdyPrzekroczonoLimit)
            throw QmvError(QStringLiteral("Przekroczyłeś limit połączeń!<Br>Kazałeś nie łączyć w takiej sytuacji.") +
                           CRLF + Podsumowanie());
        if (!ShowWarning(QStringLiteral("Przekroczyłeś limit połączeń!<br>Czy połączyć mimo wszystko?") + CRLF +
                         Podsumowanie()))
            return;
    }

    // With a stored password the program dials by itself; its result comes later, through the
    // dialer's handlers set in the constructor.
    if (haslo) {
        DialUp1->Dial();
        return;
    }
    const bool tradycyjnie = ShowWarningOnce(
        QStringLiteral("Uwaga: System nie pamięta hasła dla tego połączenia! Automatyczne połączenie nie będzie "
                       "możliwe. Czy połączyć tradycyjnie?") +
            CRLF + QStringLiteral("Systemowe łączenie użyje tego, co zapisano w ustawieniach połączenia."),
        KluczLaczeniaBezHasla(Date()), true);
    // Without a password only the system's dialer is left; if the user declines it, the attempt
    // ends with an error that says why.
    if (tradycyjnie) bLaczSystemowoClick();
    else throw QmvError(QStringLiteral("Nie będę nawet próbował łączyć, bo połączenie nie doszłoby w ogóle do skutku."));
}

void TeMainController::bRozlaczClick() {
    // The question is asked only if the option is on and something is active; it quotes the status
    // line so the user sees which connection would end.
    if (Opcje.cbPotwierdzajRozlaczanie && qmvRasControl->IsAnyActive() &&
        !ShowWarning(QStringLiteral("Czy na pewno rozłączyć?") + CRLF + lbInfo))
        return;
    qmvRasControl->HangUpAll();
    // Saves at once after hanging up, so what was booked so far does not wait for the program's
    // end.
    ZapiszWszystko();
}

void TeMainController::bLaczSystemowoClick() {
    if (DialUp1->Entry.isEmpty()) throw QmvError(QStringLiteral("Wybierz jakieś połączenie lub utwórz nowe!"));
    qmvRasControl->DialWithSystemDialer(DialUp1->Entry);
}

// The one place that reports a failed dial, whether it failed in the password check, in the dialer
// or in an asynchronous event. It writes the log, the status line, the tray hint and a queued
// dialog.
void TeMainController::bladLaczenia(const QString& polaczenie, int kod) {
    const ras::IRasBackend& ras = DialUp1->Backend();
    // A file that cannot be read is the cause whatever the code says.
    const QString tekst = TekstBleduLaczenia(polaczenie, kod, ras.entryFile(polaczenie),
                                             kod != ras::errNone ? ras.entryAccess(polaczenie) : ras::PhoneBookAccess{});
    qCWarning(lcKosztomierz) << "Dialing" << polaczenie << "failed:" << kod << tekst;
    QString linia = tekst;
    // A null Settings counts as "show the squares"; the picture is chosen under the same condition
    // as the red mark, so the two agree.
    if (!(Settings && Settings->NiePokazujKolorowychProstokatow())) {
        linia = Formatuj(u"<IMG src=\"idx:%d\"> ", {int(psCzerwony)}) + linia;
        trayIcon = TObrazekTraya::icoCzerw;
    }
    lb.prepend(FormatDateTime(u"hh:mm", Now()) + QStringLiteral(": ") + linia);
    while (lb.size() > kNajwiecejLiniiLogu) lb.removeLast();
    lbInfo = linia;
    // The hint gets the sentence without the IMG tag added to the line for the log.
    trayHint = tekst;
    odswiez();
    // Queued because this method is also called from the dialer's callbacks; the text is captured
    // by value, since the local is gone when the dialog opens.
    pokazPozniej([tekst] { ShowInformation(tekst); });
}

// ---- the road of a connection

void TeMainController::qmvRasControlQmvEntryChanged(TqmvRasEntry* Entry) {
    if (!Entry) return;
    TDialupItem* item = ZnajdzDialupItem(Entry->EntryName);
    TKosztPolaczenia koszt;
    std::exception_ptr bladWyceny;
    // Guards the counting and the new log line below; without it each poll of a running connection
    // would add another of both.
    const bool zmianaStatusu = Entry->PrevStatus != Entry->Status;
    lbInfoEnabled = false;
    {
        // Switches the status line on again at the end of this block, also after an exception and
        // before odswiez() is called.
        PrzywrocPoWyjsciu wlaczInfo{lbInfoEnabled};

        // 1. The combo's texts follow a change of status; a connection made is counted.
        if (zmianaStatusu) {
            cbRasChange();
            if (Entry->Status == swPolaczony && item) item->SetTenRachPolaczen(item->TenRachPolaczen() + 1);
        }

        // 2. The status text. The reason a connection failed or ended stays with the entry until
        // it is dialed again, so it stays on the status line and goes into the log.
        if (Entry->Status == swOtwieranie || Entry->Status == swPolaczony) m_bladPolaczenia.remove(Entry->EntryName);
        // errPending means that the operation is still going on, so it is not remembered as a
        // failure.
        if (Entry->Error != 0 && Entry->Error != ras::errPending) m_bladPolaczenia[Entry->EntryName] = Entry->Error;
        QString tekstStanu;
        if (Entry->IsConnected())
            tekstStanu = Formatuj(u"%s: %s • %s • %s",
                                  {Entry->EntryName, Entry->PhoneNumber, Entry->PhaseText(), Entry->StateText()});
        else if (Entry->IsDisconnected()) {
            tekstStanu = Formatuj(u"%s: %s", {Entry->EntryName, Entry->PhaseText()});
            // value() gives 0 for an entry without a remembered error, and then nothing is added
            // to the text.
            if (const int32_t blad = m_bladPolaczenia.value(Entry->EntryName))
                tekstStanu += QStringLiteral(" • ") + RasStateText(Entry->State, blad);
        } else
            tekstStanu = Formatuj(u"%s: %s • %s • %s",
                                  {Entry->EntryName, Entry->PhoneNumber, Entry->StateText(), Entry->PhaseText()});
        if ((Entry->Status == swAutoryzacja || Entry->Status == swPolaczony) && DialUp1->ConnectionSpeed() != 0)
            tekstStanu += Formatuj(u" (%d bps)", {DialUp1->ConnectionSpeed()});

        // 3. The summary at the end of a connection.
        if (Entry->PrevStatus == swPolaczony && Entry->Status == swRozlaczony && Opcje.cbRaportPoZakonczeniuPol)
            pokazPozniej([] {
                // The summary is put together when the queue runs, after the pricing in step 6 has
                // booked the last part of this connection.
                ShowInformationDialog(QStringLiteral("Zakończono połączenie"), QStringLiteral("Oto podsumowanie:<hr>"),
                                      Podsumowanie(), kSekundPodsumowaniaPolaczenia);
            });

        // 4. The coloured square and the tray picture.
        if (!(Settings && Settings->NiePokazujKolorowychProstokatow())) {
            // Left empty for a status not handled below; the text then gets no mark and the tray
            // picture stays as it was.
            std::optional<TProstokatStatusu> prostokat;
            switch (Entry->Status) {
                case swOtwieranie:
                    prostokat = psZolty;
                    trayIcon = TObrazekTraya::icoZolty;
                    break;
                case swAutoryzacja:
                    prostokat = psPomaranczowy;
                    trayIcon = TObrazekTraya::icoPomar;
                    break;
                case swPolaczony: {
                    prostokat = psZielony;
                    // Compared with the counters read at the latest sample of PokazTransfer. If
                    // 1500 bytes are received against 1000 then, and the sent count is unchanged,
                    // the picture is przReceived.
                    const bool odebrano = DialUp1->BytesRecv() != OstatnioOdebrano;
                    const bool wyslano = DialUp1->BytesXmit() != OstatnioWyslano;
                    trayIcon = odebrano && wyslano ? TObrazekTraya::przBoth
                               : odebrano         ? TObrazekTraya::przReceived
                               : wyslano          ? TObrazekTraya::przTransmit
                                                  : TObrazekTraya::icoZielony;
                    break;
                }
                case swRozlaczony:
                    // The status before tells how it ended: red for a dial that never got
                    // connected, white for a connection that had been made, grey for everything
                    // else.
                    if (Entry->PrevStatus == swOtwieranie || Entry->PrevStatus == swAutoryzacja) {
                        prostokat = psCzerwony;
                        trayIcon = TObrazekTraya::icoCzerw;
                    } else if (Entry->PrevStatus == swPolaczony) {
                        prostokat = psBialy;
                        trayIcon = TObrazekTraya::icoBialy;
                    } else {
                        prostokat = psSzary;
                        trayIcon = TObrazekTraya::icoSzary;
                    }
                    break;
                default: break;
            }
            if (prostokat) tekstStanu = Formatuj(u"<IMG src=\"idx:%d\"> ", {int(*prostokat)}) + tekstStanu;
        }
        // The log line and the tray hint: the status without the pricing.
        const QString liniaLogu = tekstStanu;

        // 5. An ended connection: the next one opens a new report and books from zero.
        if (Entry->IsDisconnected() && item) ZakonczPolaczenie(item);
        // The transfer page and the forecast show it ended.
        if (Entry->PrevStatus == swPolaczony && Entry->IsDisconnected()) {
            PokazTransfer(Now());
            odswiezPrognoze(Now());
        }

        // 6. Pricing, by the tariff of the entry that is connected.
        const TTaryfaInternetowa* taryfa = item ? ZnajdzTaryfe(item->Taryfa()) : nullptr;
        // PrevStatus is tested too, so that the event which ends a connection is still priced with
        // its final duration. Without a tariff, a start time or a duration there is nothing to
        // price.
        if (Entry->Duration != 0 && Entry->StartTime != 0 && (Entry->Status == swPolaczony || Entry->PrevStatus == swPolaczony) && taryfa) {
            try {
                DialUp1->FollowStatistics();
                // A moment the tariff has no price for is told, and nothing more is booked.
                TDateTime bezCeny = 0;
                if (ChwilaBezCeny(*taryfa, Entry->StartTime, Entry->StartTime + Entry->Duration, bezCeny))
                    throw EqmvException(TekstBrakuCeny(*taryfa, Entry->EntryName, bezCeny));
                koszt = ZaksiegujPolaczenie(item, *taryfa, *Entry, DialUp1->BytesRecv(), DialUp1->BytesXmit());
                // The selection's texts are rebuilt only when the booked tariff time has moved,
                // which is when the allowance and the bill can differ, and not at every poll.
                if (item->KosztBiezacy.CzasTaryfowy != item->KosztPoprzedni.CzasTaryfowy) cbRasChange();
                tekstStanu += Formatuj(u" • <b>%s</b> • koszt <b>%s</b>, impulsów: <b>%d</b><br>czas taryfowy: %s<br>",
                                       {CzasTrwaniaTekst(Entry->Duration), KwotaZl(koszt.Koszt),
                                        koszt.Impulsy, CzasTaryfowyTekst(koszt.CzasTaryfowy)});
                // The time left and the traffic each on a line of their own.
                if (koszt.CzasTaryfowy != Entry->Duration)
                    tekstStanu += Formatuj(u"<br>zostało <b>%s</b><br>",
                                           {SekundySlownie(CzasWSekundach(koszt.CzasTaryfowy - Entry->Duration))});
                if (DialUp1->ConnectionSpeed() != 0)
                    tekstStanu += RozmiarSlownie(DialUp1->BytesRecv() + DialUp1->BytesXmit(), false);
            } catch (...) {
                // Told once per connection, not at every poll.
                const QString kluczPolaczenia = Entry->EntryName + u'|' + QString::number(Entry->StartTime, 'g', 17);
                // The key is the entry's name with its start time in 17 digits, enough to tell any
                // two doubles apart. A new connection of the same entry is therefore reported
                // afresh, while repeated failures of this one go to the debug log.
                if (!m_zgloszoneBledyWyceny.contains(kluczPolaczenia)) {
                    m_zgloszoneBledyWyceny.insert(kluczPolaczenia);
                    // Kept and not thrown here, so that the log, the status line and the tray hint
                    // below are still brought up to date.
                    bladWyceny = std::current_exception();
                } else {
                    qCDebug(lcKosztomierz) << "Pricing the connection of" << Entry->EntryName
                                           << "failed again:" << ExceptionMessage(std::current_exception());
                }
            }
        }

        // 7-9. The log line on a change of status, at most 100 lines, the status line; the
        // selected entry's line on the transfer page follows its running connection.
        if (zmianaStatusu) lb.prepend(FormatDateTime(u"hh:mm", Now()) + QStringLiteral(": ") + liniaLogu);
        while (lb.size() > kNajwiecejLiniiLogu) lb.removeLast();
        // The status line carries cost and traffic, which change all the time; the log and the
        // hint use the shorter line saved before the pricing.
        lbInfo = tekstStanu;
        trayHint = HtmlNaTekst(liniaLogu);
        if (item && item == wybranyItem()) lbTDI = OpisPolaczenia(item);
    }
    odswiez();
    // Thrown last, when the window already shows the new state.
    if (bladWyceny) std::rethrow_exception(bladWyceny);
}

// Handles the links of the tariff text. "N" and "T" must match exactly, whereas "P:", "R:" and
// "IP:" are prefixes compared without regard to case; an unknown anchor does nothing.
void TeMainController::lbTaryfaAnchorClick(const QString& Anchor) {
    if (Anchor == QStringLiteral("N")) {
        const int kod = DialUp1->CreateEntry();
        // The list is read again before the error code is looked at, so it is up to date even when
        // creating the entry failed.
        OdswiezPolaczenia();
        if (kod != 0) throw QmvError(ras::ErrorText(kod));
    } else if (Anchor == QStringLiteral("T")) {
        if (!Okna.PokazParametryLacza) return;
        // cbRasChange writes the "T" link only while an item is selected, so the name normally
        // leads to settings. The texts are rebuilt afterwards because another tariff may have been
        // chosen.
        Okna.PokazParametryLacza(ZnajdzDialupItem(cbRasText()), StronaTaryfy);
        cbRasChange();
    } else if (Anchor.startsWith(QStringLiteral("P:"), Qt::CaseInsensitive)) {
        bPolaczClick();
    } else if (Anchor.startsWith(QStringLiteral("R:"), Qt::CaseInsensitive)) {
        bRozlaczClick();
    } else if (const QString przedrostekIP = QStringLiteral("IP:");
               Anchor.startsWith(przedrostekIP, Qt::CaseInsensitive)) {
        // The look-up needs a connection that is made, not one still being dialed, hence
        // IsAnyConnected and not IsAnyActive.
        if (!qmvRasControl->IsAnyConnected())
            throw QmvError(QStringLiteral("Rozszyfrowywanie działa tylko wtedy, gdy jesteś podłączony do internetu"));
        const QString adres = Anchor.mid(przedrostekIP.size()).trimmed();
        // Only a real address goes to the name look-up.
        if (Okna.RozszyfrujAdresIP && PoprawnyAdresIPv4(adres)) Okna.RozszyfrujAdresIP(adres);
    }
}

void TeMainController::lbTaryfaDblClick() { DoSchowka(lbTaryfa); }

// ---- the clock, the transfer monitor, the report page

void TeMainController::Timer1Timer(TDateTime now) {
    lbCzas = FormatDateTime(u"h:mm\"</b>.\"ss", now);
    // Runs once: the tag is cleared and the interval goes from 1 ms to 2 s. Hiding the window and
    // the greeting wait for this tick, after FormShow has finished.
    if (Timer1Tag == kTagTykniecieStartowe) {
        Timer1->setInterval(kOdstepZegaraMs);
        Timer1Tag = 0;
        if (CommandLineHas(QStringLiteral("/auto"))) Schowajdoikonkikoozegara1Click();
        if (Opcje.cbRaportNaStarcie)
            pokazPozniej([] {
                ShowInformationDialog(QStringLiteral("Dzień dobry!"),
                                      QStringLiteral("Oto krótkie podsumowanie na początek:<hr>"), Podsumowanie(),
                                      kSekundPodsumowania);
            });
    }
    PokazTransfer(now);

    // The counter runs 0, 1, 2, 3, 4, 5 and back to 0; the part below the return is reached only
    // at 0.
    if (LicznikTykniec >= kTykniecNaPodsumowanie - 1) LicznikTykniec = 0;
    else ++LicznikTykniec;
    if (LicznikTykniec != 0) {
        odswiez();
        return;
    }

    const QString podsumowanie = NaglowekSekcjiHtml(QStringLiteral("Podsumowanie"), Podsumowanie());
    // The forecast follows the running connection's cost.
    odswiezPrognoze(now);
    // Only the lines marked odFormy are replaced; the forecast and the day's tasks, added by
    // PokazRaport without the mark, stay in place. The fresh summary goes back to the top.
    if (m_okno && m_okno->AktywnaStrona() == StronaRaport) {
        lbRaport.erase(std::remove_if(lbRaport.begin(), lbRaport.end(), [](const TLiniaRaportu& l) { return l.odFormy; }),
                       lbRaport.end());
        lbRaport.insert(lbRaport.begin(), {podsumowanie, true});
    }
    odswiez();

    const TLimit limit = PrzekroczonyLimit(Opcje, StatystykaDzisiaj, StatystykaTydzien, StatystykaMiesiac);
    // All four conditions must hold: a limit exceeded, the option on, no question already asked,
    // and a connection made, since otherwise there is nothing to hang up.
    if (limit != TLimit::Brak && Opcje.cbPrzerywajGdyPrzekroczeLimit && cbPrzerywajGdyPrzekroczeLimitTag == 0 &&
        qmvRasControl->IsAnyConnected()) {
        // Asked once: the tag keeps the later ticks from asking again while it waits or is open.
        cbPrzerywajGdyPrzekroczeLimitTag = kTagLimitBezRozlaczenia;
        pokazPozniej([this] { zapytajOLimit(); });
    }
}

void TeMainController::zapytajOLimit() {
    // The connection may have ended while the question waited: then nothing to ask yet.
    if (!qmvRasControl->IsAnyConnected()) {
        // The tag is cleared so that the question can be asked during a later connection.
        cbPrzerywajGdyPrzekroczeLimitTag = 0;
        return;
    }
    const int wynik = ShowWarningDialog(
        QStringLiteral("Przekroczono limit"),
        QStringLiteral("Przekraczasz limit połączeń.") + CRLF + QStringLiteral("Może spróbować rozłączyć połączenie?"),
        NaglowekSekcjiHtml(QStringLiteral("Podsumowanie"), Podsumowanie()), kSekundPytaniaOLimit, false, QString());
    // After an OK the tag is cleared and a later connection over the limit is asked about again.
    // After any other answer it stays set, so the clock does not repeat the question.
    if (wynik == mrOK) {
        bRozlaczClick();
        cbPrzerywajGdyPrzekroczeLimitTag = 0;
    }
}

// Takes one sample of the traffic, moves the chart on by one point and writes the transfer line.
// Without an active connection it still adds a point, at zero.
void TeMainController::PokazTransfer(TDateTime now) {
    const bool aktywne = qmvRasControl->IsAnyActive();
    if (aktywne) {
        // The counters are read here too, so an entry that is not priced has its traffic shown.
        DialUp1->FollowStatistics();
        OstatniaPredkoscOdbierania = predkosc(DialUp1->BytesRecv(), OstatnioOdebrano);
        // Both rates are worked out before the last counters are overwritten below; in the other
        // order each difference would be 0.
        OstatniaPredkoscWysylania = predkosc(DialUp1->BytesXmit(), OstatnioWyslano);
        OstatnioOdebrano = DialUp1->BytesRecv();
        OstatnioWyslano = DialUp1->BytesXmit();
    } else {
        // Nothing moves without a connection: the bars go on at zero with their labels.
        OstatniaPredkoscOdbierania = 0;
        OstatniaPredkoscWysylania = 0;
    }
    // Moves samples 1 to 30 down to 0 to 29 and leaves 30 free for the new one. Copying forwards
    // within the same array is allowed here, because the target begins before the source.
    std::copy(PredkoscOdbierania.begin() + 1, PredkoscOdbierania.end(), PredkoscOdbierania.begin());
    std::copy(PredkoscWysylania.begin() + 1, PredkoscWysylania.end(), PredkoscWysylania.begin());
    PredkoscOdbierania[kLiczbaPunktow] = float(OstatniaPredkoscOdbierania);
    PredkoscWysylania[kLiczbaPunktow] = float(OstatniaPredkoscWysylania);
    const QString predkosci = Formatuj(u"%s/%s", {RozmiarSlownie(OstatniaPredkoscOdbierania, false),
                                                  RozmiarSlownie(OstatniaPredkoscWysylania, false)});
    // The labels move in step with the samples: one goes from the front and one is added at the
    // back, so each stays with its bar.
    m_etykietyPunktow.removeFirst();
    m_etykietyPunktow << FormatDateTime(u"h:mm:ss", now) + u' ' + predkosci;
    if (ch) {
        ch->BeginUpdate();
        // Point k of the chart takes label k - 1, because the list counts from 0. Sample 0 is
        // never drawn.
        for (int k = 1; k <= kLiczbaPunktow; ++k) ch->SetPointLabel(k, m_etykietyPunktow[k - 1]);
        ch->SetSeriesName(kSeriaWyslano, QStringLiteral("wysłano"));
        ch->SetSeriesName(kSeriaOdebrano, QStringLiteral("odebrano"));
        for (int k = 1; k <= kLiczbaPunktow; ++k) {
            ch->SetValue(kSeriaWyslano, k, PredkoscWysylania[size_t(k)]);
            ch->SetValue(kSeriaOdebrano, k, PredkoscOdbierania[size_t(k)]);
        }
        ch->EndUpdate();
    }
    if (!aktywne) {
        // An ended connection is shown as ended, with what it moved.
        if (DialUp1->BytesXmit() != 0 || DialUp1->BytesRecv() != 0)
            lbTransfer = Formatuj(u"Połączenie zakończone • wysłano %s, odebrano %s",
                                  {RozmiarSlownie(DialUp1->BytesXmit(), false), RozmiarSlownie(DialUp1->BytesRecv(), false)});
        else
            lbTransfer = QStringLiteral("Brak połączenia");
        // The totals are kept after a connection ends and are shown here; the line with rates and
        // throughput is for active connections.
        return;
    }
    const int64_t predkoscLacza = DialUp1->ConnectionSpeed();
    // The two leading numbers are bytes per second, sent and then received. The line speed is in
    // bits, so it is divided by 9 for comparison: 56000 becomes 6222 bytes per second.
    lbTransfer = Formatuj(
        u"%d / %d • ogółem wysłano %s, odebrano %s<br>przepustowość <b>%s/sek</b> przy połączeniu %d (%s/s)",
        {OstatniaPredkoscWysylania, OstatniaPredkoscOdbierania, RozmiarSlownie(DialUp1->BytesXmit(), false),
         RozmiarSlownie(DialUp1->BytesRecv(), false),
         RozmiarSlownie(OstatniaPredkoscWysylania + OstatniaPredkoscOdbierania, false), predkoscLacza,
         RozmiarSlownie(Zaokraglij(double(predkoscLacza) / kBitowNaBajtLacza), false)});
}

// Builds the report page anew: summary, forecast and, if the hook is set, the tasks of the day.
// Only the summary is marked as the form's own, which lets the clock replace it.
void TeMainController::PokazRaport(TDateTime now) {
    lbRaport.clear();
    KolorNaglowka = QStringLiteral("#1D5287");
    lbRaport.insert(lbRaport.begin(), {NaglowekSekcjiHtml(QStringLiteral("Podsumowanie"), Podsumowanie()), true});
    const QString prognoza = NaglowekSekcjiHtml(QStringLiteral("Prognoza"), TekstPrognozy(now));
    lbRaport.push_back({prognoza, false});
    lb << prognoza;
    // The exact HTML is kept because odswiezPrognoze finds the old forecast by comparing whole
    // texts.
    m_prognoza = prognoza;
    if (Okna.ZadaniaNaDzis) lbRaport.push_back({NaglowekSekcjiHtml(QStringLiteral("Terminarz"), Okna.ZadaniaNaDzis()), false});
    odswiez();
}

// Replaces the old forecast wherever it stands in the report and in the log, leaving the other
// lines alone. Before the first PokazRaport there is none, and nothing happens.
void TeMainController::odswiezPrognoze(TDateTime now) {
    if (m_prognoza.isEmpty()) return;
    const QString prognoza = NaglowekSekcjiHtml(QStringLiteral("Prognoza"), TekstPrognozy(now));
    if (prognoza == m_prognoza) return;
    for (TLiniaRaportu& l : lbRaport)
        if (l.html == m_prognoza) l.html = prognoza;
    for (QString& l : lb)
        if (l == m_prognoza) l = prognoza;
    // Updated after both loops, which still need the old text to find their lines.
    m_prognoza = prognoza;
}

void TeMainController::Resetujstatystyki1Click() {
    DialUp1->StartStatistics(true, true, QString(), 0);
    PredkoscOdbierania.fill(0);
    PredkoscWysylania.fill(0);
    // The last counters go to zero together with the statistics; otherwise the next sample would
    // be measured against the old totals.
    OstatnioOdebrano = 0;
    OstatnioWyslano = 0;
    PokazTransfer(Now());
    odswiez();
}

void TeMainController::cc1Change() {
    // The controller may have been built without a chart; the colours then stay in the options.
    if (!ch) return;
    ch->SetSeriesColor(kSeriaWyslano, Opcje.cc1);
    ch->SetSeriesColor(kSeriaOdebrano, Opcje.cc2);
}

void TeMainController::pcChange(int page) {
    if (page == StronaTransfer) PokazTransfer(Now());
    else if (page == StronaRaport) PokazRaport(Now());
    odswiez();
}

void TeMainController::qmvClickableLabel2Click() { ShowWarning(Podsumowanie()); }

// The summary is shown directly, not queued, because FormDestroy empties the queue. It is only
// information: the answer is always true and the window may close.
bool TeMainController::FormCloseQuery() {
    if (Opcje.cbRaportPrzyZamykaniu)
        ShowInformationDialog(QStringLiteral("Do widzenia"), QStringLiteral("Krótkie podsumowanie na zakończenie:<hr>"),
                              Podsumowanie(), kSekundPodsumowania);
    return true;
}

void TeMainController::FormDestroy() {
    // The clock is stopped first, so no further tick changes the figures or queues a dialog while
    // they are being saved.
    Timer1->stop();
    // What waited to be shown has no one to read it any more.
    m_pokazOczekujacych->stop();
    m_oczekujace.clear();
    ZapiszWszystko();
    ZapiszOpcjeKosztomierza(Opcje);
}

// ---- tray, autostart, menus

void TeMainController::cbIkonkawTrayuClick() {
    trayVisible = Opcje.cbIkonkawTrayu;
    odswiez();
}

void TeMainController::Pokaoknoprogramu1Click() {
    // Hiding the window turns the tray icon on regardless of the option, so showing the window
    // again puts the icon back to what the option says.
    trayVisible = Opcje.cbIkonkawTrayu;
    if (m_okno) m_okno->PokazOkno();
    odswiez();
}

void TeMainController::Schowajdoikonkikoozegara1Click() {
    trayVisible = true;
    // Without a notification area a hidden window could not be brought back: it is minimised.
    if (m_okno) {
        if (m_okno->TrayDostepny()) m_okno->UkryjOkno();
        else m_okno->MinimalizujOkno();
    }
    odswiez();
}

// Passes on the option's present value, so the same call both sets and removes the autostart.
void TeMainController::cbAutostartClick() { UstawAutostart(AutostartKosztomierza, Opcje.cbAutostart, ProgramFilePath()); }

void TeMainController::Zachowajwszystko1Click() { ZapiszWszystko(); }

void TeMainController::PokafolderDialUp1Click() {
    const QString folder = FolderPolaczen();
    // The folder may be missing when ppp is not installed; the error says so instead of opening a
    // path that does not exist.
    if (!QFileInfo(folder).isDir())
        throw QmvError(QStringLiteral("Nie ma folderu połączeń %1. Połączenia pppd powstają w nim po zainstalowaniu "
                                      "pakietu ppp.")
                           .arg(folder));
    if (m_okno) m_okno->OtworzFolder(folder);
}

// Gives the settings of the selected connection to a window that needs one, and never returns
// null: with no such connection it throws, giving the reason the main window shows.
TDialupItem* TeMainController::polaczenieDlaOkna(const QString& okno) {
    if (TDialupItem* item = ZnajdzDialupItem(cbRasText())) return item;
    // What the main window says in place of the tariff, as plain text.
    QString powod = HtmlNaTekst(lbTaryfa).trimmed();
    // The caption of the link is removed, because in an error message there is nothing to click.
    powod.remove(QStringLiteral("Dodaj nowe!"));
    throw QmvError(QStringLiteral("Okno „%1” dotyczy jednego połączenia, a nie ma żadnego do wybrania.").arg(okno) +
                   CRLF + powod.trimmed());
}

void TeMainController::Ustawtaryfdlabiecegopoaczenia1Click() {
    if (!Okna.PokazParametryLacza) return;
    TDialupItem* item = polaczenieDlaOkna(QStringLiteral("Parametry łącza"));
    // The bill is opened only after the parameters window has returned true, and only if that hook
    // is set.
    if (Okna.PokazParametryLacza(item, StronaTaryfy) && Okna.PokazRachunek) Okna.PokazRachunek(item);
    cbRasChange();
}

void TeMainController::Systemoweustawieniapoczenia1Click() {
    if (!Okna.PokazParametryLacza) return;
    // The same window as for the tariff, opened on its dialing page. The check of the connection
    // comes first and may throw, so the window never opens without an item.
    Okna.PokazParametryLacza(polaczenieDlaOkna(QStringLiteral("Parametry łącza")), StronaWybierania);
    cbRasChange();
}

void TeMainController::Ustawieniataryf1Click() {
    if (!Okna.PokazTaryfy) return;
    Okna.PokazTaryfy();
    // A tariff may have been renamed or deleted: the texts follow.
    cbRasChange();
}

void TeMainController::Ustawieniadrukowania1Click() {
    // The members of Okna are optional hooks; one that is not set makes its menu command do
    // nothing.
    if (Okna.UstawieniaDrukowania) Okna.UstawieniaDrukowania();
}

void TeMainController::Ustawieniakopiizapasowych1Click() {
    if (Okna.OpcjeKopiiZapasowych) Okna.OpcjeKopiiZapasowych();
}

void TeMainController::Rozliczenierachunku1Click() {
    if (!Okna.PokazRachunek) return;
    TDialupItem* item = wybranyItem();
    // Normally the selected item is used; the helper is called when there is none, and either
    // finds the settings by name or throws the explanation.
    Okna.PokazRachunek(item ? item : polaczenieDlaOkna(QStringLiteral("Rachunek za telefon")));
}

void TeMainController::RaportyKosztomierza1Click() {
    if (Okna.PokazRaporty) Okna.PokazRaporty();
}

void TeMainController::Informacjeousudze1Click() { OtworzAdres(AdresInformacjiOUsludze); }
void TeMainController::Zakonto1Click() { OtworzAdres(AdresZalozeniaKonta); }
void TeMainController::Sprawdpoczt1Click() { OtworzAdres(AdresPocztyWWW); }
void TeMainController::Zmieustawieniakonta1Click() { OtworzAdres(AdresUstawienKonta); }

void TeMainController::Automatycznaaktualizacja1Click() {
    if (Okna.AutomatycznaAktualizacja) Okna.AutomatycznaAktualizacja(QStringLiteral("Kosztomierz"));
}

void TeMainController::Dziapomocytechnicznejinformacje1Click() { OtworzAdres(AdresPomocyKosztomierza); }

void TeMainController::Kontakttechniczny1Click() {
    if (Okna.PokazKontaktTechniczny) Okna.PokazKontaktTechniczny(QStringLiteral("Kosztomierz"));
}

void TeMainController::StronyWWW1Click() { OtworzAdres(AdresWWWProducenta); }

void TeMainController::Oprogramie1Click() {
    if (Okna.ShowAboutBox) Okna.ShowAboutBox();
}

}  // namespace kosztomierz
