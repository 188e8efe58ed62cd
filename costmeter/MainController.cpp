#include "costmeter/MainController.h"

#include <QHostAddress>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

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

constexpr int kLiczbaPunktow = 30;
constexpr int kNajwiecejLiniiLogu = 100;

// Runs a step of the start whose errors are logged and dropped (the start must go on).
template <class F>
void cicho(const char* krok, F f) {
    try {
        f();
    } catch (const EHalt&) {
        throw;
    } catch (...) {
        qCWarning(lcKosztomierz) << "The start-up step" << krok << "failed:" << ExceptionMessage(std::current_exception());
    }
}

// Sets the flag back when the scope ends, on every path.
struct PrzywrocPoWyjsciu {
    bool& flaga;
    ~PrzywrocPoWyjsciu() { flaga = true; }
};

int64_t roznicaLicznikow(int64_t teraz, int64_t przedtem) {
    int64_t r;
    if (__builtin_sub_overflow(teraz, przedtem, &r)) throw EIntOverflow(QStringLiteral("Integer overflow"));
    return r;
}

// Bytes per second of a 2 s sample, never below 0.
int64_t predkosc(int64_t teraz, int64_t przedtem) {
    return std::max<int64_t>(0, Zaokraglij(double(roznicaLicznikow(teraz, przedtem)) * 0.5));
}

}  // namespace

QString FolderPolaczen() {
    QString root = qEnvironmentVariable(ras::kRootVariable);
    while (root.endsWith(u'/')) root.chop(1);
    return root + QStringLiteral("/etc/ppp/peers");
}

QString KluczLaczeniaBezHasla(TDateTime dzis) {
    return QStringLiteral("KmzLaczAutom") + QString::number(int64_t(std::floor(std::floor(dzis) * 0.01)));
}

bool PoprawnyAdresIPv4(const QString& adres) {
    const QStringList czesci = adres.split(u'.');
    if (czesci.size() != 4) return false;
    for (const QString& c : czesci) {
        if (c.isEmpty() || c.size() > 3) return false;
        for (QChar z : c)
            if (z < u'0' || z > u'9') return false;
        if (c.toInt() > 255) return false;
    }
    return true;
}

QString TekstPrognozy(TDateTime dzis) {
    dzis = std::floor(dzis);
    QString P = Formatuj(u"<b>Kosztomierz Plus</b>     %s<br>", {DataDlugaZDniem(dzis)});
    const TDateTime poczatek = PierwszyDzienMiesiaca(dzis);
    const TStatystykaOkresu m = StatystykaOkresu(poczatek, dzis);
    int rok, miesiac, dzien;
    DecodeDate(dzis, rok, miesiac, dzien);
    const int n = std::max(1, dzien);
    if (m.Polaczen == 0) return P + QStringLiteral("Żadnych połączeń w tym miesiącu.");

    P += OdmianaRzeczownika(QStringLiteral("Przez %d %s "), QStringLiteral("dzień"), QStringLiteral("dni"),
                            QStringLiteral("dni"), n) +
         Formatuj(u"było %d połączeń – %m. ", {m.Polaczen, Curr(m.Koszt)});
    // The forecast in whole złoty.
    const int64_t f = Zaokraglij(double(DaysInAMonth(rok, miesiac)) * double(m.Koszt) / JednostekNaZloty / n);
    const TDateTime poprzedni = PierwszyDzienMiesiaca(poczatek - 1);
    const TStatystykaOkresu p = StatystykaOkresu(poprzedni, poczatek - 1);
    if (p.Koszt == 0)
        return P + QStringLiteral("W poprzednim miesiącu nie było żadnych połączeń. ") +
               QStringLiteral("Nie mam więc dla Ciebie żadnej prognozy.");
    if (n <= 2)
        return P + Formatuj(u"<b>%s zamknął się sumą %m.</b>", {FormatDateTime(u"mmmm yyyy", poprzedni), Curr(p.Koszt)});

    P += Formatuj(u"Do końca miesiąca twój rachunek wyniesie <b>około %m.</b> ", {Curr(f * JednostekNaZloty)});
    const double pz = double(p.Koszt) / JednostekNaZloty;
    const int64_t d = f != 0 ? Zaokraglij((double(f) - pz) / pz * 100) : 0;
    if (d == 1) P += Formatuj(u"To mniej więcej tyle samo, co w zeszłym miesiącu. (%m)", {Curr(p.Koszt)});
    else if (d >= 2) P += Formatuj(u"To <b>o %d%% więcej,</b> niż w zeszłym miesiącu! (%m)", {d, Curr(p.Koszt)});
    else P += Formatuj(u"To <b>%d%%</b>  tego, co w zeszłym miesiącu. (%m)", {Zaokraglij(double(f) / pz * 100), Curr(p.Koszt)});
    return P;
}

// ---- TeMainController

TeMainController::TeMainController(QWidget* form, IOknoKosztomierza* okno, ChartModel* wykres,
                                   std::shared_ptr<ras::IRasBackend> backend)
    : QObject(nullptr), ch(wykres), m_form(form), m_okno(okno) {
    qmvRasControl = new tQmvRasControl(form, backend);
    qmvRasControl->SetTimerInterval(500);
    qmvRasControl->OnQmvEntryChanged = [this](tQmvRasControl*, TqmvRasEntry* e) { qmvRasControlQmvEntryChanged(e); };
    DialUp1 = new TDialUp(this, backend ? backend : ras::DefaultBackend());
    DialUp1->DialMode = dmAsync;
    DialUp1->SetLanguage(ralgPolish);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { timerEvent1(); }));

    // FormCreate: the settings record, the "Start" page; the form storage brings the options.
    m_pierwszePokazanie = true;
    try {
        Settings = Ustawienia();
    } catch (const QmvError& e) {
        qCWarning(lcKosztomierz) << "Reading the settings record failed:" << e.message();
        Settings = nullptr;
    }
    if (m_okno) m_okno->UstawAktywnaStrone(StronaStart);
    Opcje = WczytajOpcjeKosztomierza();
    for (int k = 0; k < kLiczbaPunktow; ++k) m_etykietyPunktow << QString();

    if (ch) {
        ch->BeginUpdate();
        ch->SetNSeries(2);
        ch->SetNPoint(kLiczbaPunktow);
        ch->SetKind(ckSBar);
        ch->SetOptions(TCOptions{coBarNoGap});
        ch->Legend().SetVisible(false);
        ch->SetXAxis(TAxisOptions{});
        ch->SetYAxis(TAxisOptions{aoLabel, aoTick, aoGrid});
        ch->SetChart3D(false);
        ch->SetSeriesName(1, QStringLiteral("wysłano"));
        ch->SetSeriesName(2, QStringLiteral("odebrano"));
        ch->EndUpdate();
    }
}

TeMainController::~TeMainController() {
    if (qmvRasControl) qmvRasControl->OnQmvEntryChanged = nullptr;
}

void TeMainController::odswiez() {
    if (m_okno) m_okno->Odswiez();
}

void TeMainController::timerEvent1() { Timer1Timer(Now()); }

QString TeMainController::cbRasText() const {
    if (cbRasIndex < 0 || cbRasIndex >= int(cbRas.size())) return {};
    return cbRas[size_t(cbRasIndex)].nazwa;
}

TDialupItem* TeMainController::wybranyItem() const {
    if (cbRasIndex < 0 || cbRasIndex >= int(cbRas.size())) return nullptr;
    const TqmvRasEntry* e = cbRas[size_t(cbRasIndex)].entry;
    return e ? ZnajdzDialupItem(e->EntryName) : nullptr;
}

// ---- start, entries, the combo

void TeMainController::FormShow() {
    if (!m_pierwszePokazanie) return;
    m_pierwszePokazanie = false;
    if (m_okno) m_okno->TekstPowitalny(QStringLiteral("Ustawiam opcje programu..."));
    cicho("OdswiezPolaczenia", [this] { OdswiezPolaczenia(); });
    cicho("StartStatistics", [this] { DialUp1->StartStatistics(true, true, QString(), 0); });
    cicho("Timer1Timer", [this] { Timer1Timer(Now()); });
    cicho("cbRasChange", [this] { cbRasChange(); });
    cbIkonkawTrayuClick();
    cc1Change();
    Podsumowanie();
    lbWybranaData = NaglowekDnia(Date());
    Timer1Tag = 555;
    PokazRaport(Now());
    Timer1->start();
    odswiez();
}

void TeMainController::OdswiezPolaczenia() {
    const TqmvRasEntries& entries = qmvRasControl->Entries();
    cbRas.clear();
    cbRasIndex = -1;
    for (int i = 0; i < entries.Count(); ++i) cbRas.push_back({entries.Name(i), entries.Object(i)});

    if (ListaDialup) {
        for (int i = 0; i < entries.Count(); ++i) {
            if (ZnajdzDialupItem(entries.Name(i))) continue;
            auto* item = new TDialupItem;
            item->SetNowe(true);
            item->SetNazwa(entries.Name(i));
            ListaDialup->Add(item);
        }
    }

    const QString domyslne = ReadRegValue(HKCU, QStringLiteral("RemoteAccess"), QStringLiteral("default"), QString());
    if (ListaDialup) {
        for (int i = 0; i < ListaDialup->Count(); ++i) {
            auto* item = dynamic_cast<TDialupItem*>(ListaDialup->Items(i));
            if (!item) continue;
            TqmvRasEntry* e = entries.Find(item->Nazwa());
            item->SetWKsiazce(e != nullptr);
            item->SetDomyslne(item->Nazwa() == domyslne);
            item->RasEntry = e;
            // Asked only for entries of the phone book, and only when the user answers: a
            // question nobody answered (an unattended start) is no.
            if (!ZnajdzTaryfe(item->Taryfa()) && item->WKsiazce() && Okna.PokazParametryLacza) {
                const bool tak = ShowWarning(QStringLiteral("Dla połączenia ") + item->Nazwa() +
                                             QStringLiteral(" nie ma jeszcze ") +
                                             QStringLiteral("ustawionej taryfy. Czy chcesz to zrobić teraz?") + CRLF +
                                             QStringLiteral("Jeśli nie ustawisz taryfy, połączenia nie będą taryfikowane."));
                if (tak && !WarningTimedOut) Okna.PokazParametryLacza(item, StronaTaryfy);
            }
        }
    }

    for (size_t i = 0; i < cbRas.size(); ++i)
        if (!domyslne.isEmpty() && cbRas[i].nazwa == domyslne) cbRasIndex = int(i);
    if (cbRasIndex < 0 && !cbRas.empty()) cbRasIndex = 0;

    Poczz1.clear();
    for (const auto& p : cbRas) Poczz1 << p.nazwa;
    cbRasChange();
}

void TeMainController::PolaczZMenu(int tag) {
    if (tag >= 0 && tag < int(cbRas.size())) {
        cbRasIndex = tag;
        // The dialer follows the selection, so the entry chosen in the menu is the one dialed.
        cbRasChange();
    }
    bPolaczClick();
}

void TeMainController::WybierzPolaczenie(int index) {
    if (index < -1 || index >= int(cbRas.size())) return;
    cbRasIndex = index;
    cbRasChange();
}

void TeMainController::cbRasChange() {
    DialUp1->Entry = cbRasText();
    TDialupItem* item = wybranyItem();
    if (item) {
        AktualnaTaryfa = ZnajdzTaryfe(item->Taryfa());
        lbTDIVisible = true;
        lbTDI = OpisPolaczenia(item);
        QString T;
        if (AktualnaTaryfa) {
            T = QStringLiteral("Aktualna taryfa: <a href=\"T\">") + OpisTaryfy(*AktualnaTaryfa, false) +
                QStringLiteral("...&gt;</a>");
            if (item->RyczaltStd()) {
                if (item->ZRyczaltuStdZostalo() > 0)
                    T += Formatuj(u"<br>jest ryczałt internetowy, zostało %s (%d%%)",
                                  {CzasSlownie(item->ZRyczaltuStdZostalo()), 100 - ProcentRyczaltuWykorzystany(item)});
                else
                    T += QStringLiteral("<br>wykorzystano cały ryczałt internetowy");
            }
            if (item->RyczaltUlg()) {
                if (item->ZRyczaltuUlgZostalo() > 0)
                    T += Formatuj(u"<br>jest ryczałt specjalny, zostało %s (%d%%)",
                                  {CzasSlownie(item->ZRyczaltuUlgZostalo()), 100 - ProcentRyczaltuWykorzystany(item)});
                else
                    T += QStringLiteral("<br>wykorzystano cały ryczałt specjalny");
            }
        } else {
            T = QStringLiteral("<b>Brak taryfy dla tego połączenia!   <a href=\"T\">Ustaw taryfę...</A>");
        }
        T += Formatuj(u"<br>w tym rachunku: %d poł., <b>%s</b>, %d impulsów -> <b>%s</b><br>prognoza rachunku za to "
                      u"połączenie: %s",
                      {item->TenRachPolaczen(), CzasSlownie(item->TenRachCzas()), item->TenRachImpulsow(),
                       KwotaZl(item->TenRachKoszt()), KwotaZl(PrognozaRachunku(item))});
        lbTaryfa = T;
    } else {
        lbTaryfa = QStringLiteral("Nie ma żadnych połączeń... <a href=\"N\">Dodaj nowe!</a>");
        lbTDIVisible = false;
        AktualnaTaryfa = nullptr;
    }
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
    DialUp1->HasStoredPassword(haslo);

    if (PrzekroczonyLimitKosztu(Opcje, StatystykaDzisiaj, StatystykaTydzien, StatystykaMiesiac) != TLimit::Brak) {
        if (Opcje.cbNieLaczGdyPrzekroczonoLimit)
            throw QmvError(QStringLiteral("Przekroczyłeś limit połączeń!<Br>Kazałeś nie łączyć w takiej sytuacji.") +
                           CRLF + Podsumowanie());
        if (!ShowWarning(QStringLiteral("Przekroczyłeś limit połączeń!<br>Czy połączyć mimo wszystko?") + CRLF +
                         Podsumowanie()))
            return;
    }

    if (haslo) {
        DialUp1->Dial();
        return;
    }
    const bool tradycyjnie = ShowWarningOnce(
        QStringLiteral("Uwaga: Windows dla tego połączenia nie pamięta hasła! Automatyczne połączenie nie będzie "
                       "możliwe. Czy połączyć tradycyjnie?") +
            CRLF + QStringLiteral("Będziesz mógł podać hasło ręcznie."),
        KluczLaczeniaBezHasla(Date()), true);
    if (tradycyjnie) bLaczSystemowoClick();
    else throw QmvError(QStringLiteral("Nie będę nawet próbował łączyć, bo połączenie nie doszłoby w ogóle do skutku."));
}

void TeMainController::bRozlaczClick() {
    if (Opcje.cbPotwierdzajRozlaczanie && qmvRasControl->IsAnyActive() &&
        !ShowWarning(QStringLiteral("Czy na pewno rozłączyć?") + CRLF + lbInfo))
        return;
    qmvRasControl->HangUpAll();
    ZapiszWszystko();
}

void TeMainController::bLaczSystemowoClick() { qmvRasControl->DialWithSystemDialer(DialUp1->Entry); }

// ---- the road of a connection

void TeMainController::qmvRasControlQmvEntryChanged(TqmvRasEntry* Entry) {
    if (!Entry) return;
    TDialupItem* item = ZnajdzDialupItem(Entry->EntryName);
    TKosztPolaczenia K;
    std::exception_ptr bladWyceny;
    const bool zmianaStatusu = Entry->PrevStatus != Entry->Status;
    lbInfoEnabled = false;
    {
        PrzywrocPoWyjsciu wlacz{lbInfoEnabled};

        // 1. The combo's texts follow a change of status; a connection made is counted.
        if (zmianaStatusu) {
            cbRasChange();
            if (Entry->Status == swPolaczony && item) item->SetTenRachPolaczen(item->TenRachPolaczen() + 1);
        }

        // 2. The status text.
        QString S;
        if (Entry->IsConnected())
            S = Formatuj(u"%s: %s • %s • %s", {Entry->EntryName, Entry->PhoneNumber, Entry->PhaseText(), Entry->StateText()});
        else if (Entry->IsDisconnected())
            S = Formatuj(u"%s: %s", {Entry->EntryName, Entry->PhaseText()});
        else
            S = Formatuj(u"%s: %s • %s • %s", {Entry->EntryName, Entry->PhoneNumber, Entry->StateText(), Entry->PhaseText()});
        if ((Entry->Status == swAutoryzacja || Entry->Status == swPolaczony) && DialUp1->ConnectionSpeed() != 0)
            S += Formatuj(u" (%d bps)", {DialUp1->ConnectionSpeed()});

        // 3. The summary at the end of a connection.
        if (Entry->PrevStatus == swPolaczony && Entry->Status == swRozlaczony && Opcje.cbRaportPoZakonczeniuPol)
            ShowWarningDialog(QStringLiteral("Zakończono połączenie"), QStringLiteral("Oto podsumowanie:<hr>"),
                              Podsumowanie(), 60, false, QString());

        // 4. The coloured square and the tray picture.
        if (!(Settings && Settings->NiePokazujKolorowychProstokatow())) {
            int kwadrat = -1;
            switch (Entry->Status) {
                case swOtwieranie:
                    kwadrat = 2;
                    trayIcon = TObrazekTraya::icoZolty;
                    break;
                case swAutoryzacja:
                    kwadrat = 5;
                    trayIcon = TObrazekTraya::icoPomar;
                    break;
                case swPolaczony: {
                    kwadrat = 1;
                    const bool odebrano = DialUp1->BytesRecv() != OstatnioOdebrano;
                    const bool wyslano = DialUp1->BytesXmit() != OstatnioWyslano;
                    trayIcon = odebrano && wyslano ? TObrazekTraya::przBoth
                               : odebrano         ? TObrazekTraya::przReceived
                               : wyslano          ? TObrazekTraya::przTransmit
                                                  : TObrazekTraya::icoZielony;
                    break;
                }
                case swRozlaczony:
                    if (Entry->PrevStatus == swOtwieranie || Entry->PrevStatus == swAutoryzacja) {
                        kwadrat = 3;
                        trayIcon = TObrazekTraya::icoCzerw;
                    } else if (Entry->PrevStatus == swPolaczony) {
                        kwadrat = 0;
                        trayIcon = TObrazekTraya::icoBialy;
                    } else {
                        kwadrat = 4;
                        trayIcon = TObrazekTraya::icoSzary;
                    }
                    break;
                default: break;
            }
            if (kwadrat >= 0) S = Formatuj(u"<IMG src=\"idx:%d\"> ", {kwadrat}) + S;
        }
        const QString L = S;

        // 5. An ended connection: the next one opens a new report and books from zero.
        if (Entry->IsDisconnected() && item) ZakonczPolaczenie(item);

        // 6. Pricing, by the tariff of the entry that is connected.
        const TTaryfaInternetowa* taryfa = item ? ZnajdzTaryfe(item->Taryfa()) : nullptr;
        if (Entry->Duration != 0 && Entry->StartTime != 0 && (Entry->Status == swPolaczony || Entry->PrevStatus == swPolaczony) && taryfa) {
            try {
                DialUp1->UpdateStatistics();
                K = ZaksiegujPolaczenie(item, *taryfa, *Entry, DialUp1->BytesRecv(), DialUp1->BytesXmit());
                if (item->KosztBiezacy.CzasTaryfowy != item->KosztPoprzedni.CzasTaryfowy) cbRasChange();
                S += Formatuj(u" • <b>%s</b> • koszt <b>%s</b>, impulsów: <b>%d</b><br>czas taryfowy: %s<br>",
                              {FormatDateTime(u"h:mm:ss", Entry->Duration), KwotaZl(K.Koszt), K.Impulsy,
                               FormatDateTime(u"hh:mm:ss", K.CzasTaryfowy)});
                if (K.CzasTaryfowy != Entry->Duration)
                    S += Formatuj(u"<br>zostało <b>%s</b>", {SekundySlownie(CzasWSekundach(K.CzasTaryfowy - Entry->Duration))});
                if (DialUp1->ConnectionSpeed() != 0) S += RozmiarSlownie(DialUp1->BytesRecv() + DialUp1->BytesXmit(), false);
            } catch (...) {
                // Told once per connection, not at every poll.
                const QString klucz = Entry->EntryName + u'|' + QString::number(Entry->StartTime, 'g', 17);
                if (!m_zgloszoneBledyWyceny.contains(klucz)) {
                    m_zgloszoneBledyWyceny.insert(klucz);
                    bladWyceny = std::current_exception();
                } else {
                    qCDebug(lcKosztomierz) << "Pricing the connection of" << Entry->EntryName
                                           << "failed again:" << ExceptionMessage(std::current_exception());
                }
            }
        }

        // 7-9. The log line on a change of status, at most 100 lines, the status line.
        if (zmianaStatusu) lb.prepend(FormatDateTime(u"hh:mm", Now()) + QStringLiteral(": ") + L);
        while (lb.size() > kNajwiecejLiniiLogu) lb.removeLast();
        lbInfo = S;
        trayHint = HtmlNaTekst(L);
    }
    odswiez();
    if (bladWyceny) std::rethrow_exception(bladWyceny);
}

void TeMainController::lbTaryfaAnchorClick(const QString& Anchor) {
    if (Anchor == QStringLiteral("N")) {
        const int kod = DialUp1->CreateEntry();
        OdswiezPolaczenia();
        if (kod != 0) throw QmvError(ras::ErrorText(kod));
    } else if (Anchor == QStringLiteral("T")) {
        if (!Okna.PokazParametryLacza) return;
        Okna.PokazParametryLacza(ZnajdzDialupItem(cbRasText()), StronaTaryfy);
        cbRasChange();
    } else if (Anchor.startsWith(QStringLiteral("P:"), Qt::CaseInsensitive)) {
        bPolaczClick();
    } else if (Anchor.startsWith(QStringLiteral("R:"), Qt::CaseInsensitive)) {
        bRozlaczClick();
    } else if (Anchor.startsWith(QStringLiteral("IP:"), Qt::CaseInsensitive)) {
        if (!qmvRasControl->IsAnyConnected())
            throw QmvError(QStringLiteral("Rozszyfrowywanie działa tylko wtedy, gdy jesteś podłączony do internetu"));
        const QString adres = Anchor.mid(3).trimmed();
        // Only a real address goes to the name look-up.
        if (Okna.RozszyfrujAdresIP && PoprawnyAdresIPv4(adres)) Okna.RozszyfrujAdresIP(adres);
    }
}

void TeMainController::lbTaryfaDblClick() { DoSchowka(lbTaryfa); }

// ---- the clock, the transfer monitor, the report page

void TeMainController::Timer1Timer(TDateTime now) {
    lbCzas = FormatDateTime(u"h:mm\"</b>.\"ss", now);
    if (Timer1Tag == 555) {
        Timer1->setInterval(2000);
        Timer1Tag = 0;
        if (CommandLineHas(QStringLiteral("/auto"))) Schowajdoikonkikoozegara1Click();
        if (Opcje.cbRaportNaStarcie)
            ShowWarningDialog(QStringLiteral("Dzień dobry!"), QStringLiteral("Oto krótkie podsumowanie na początek:<hr>"),
                              Podsumowanie(), 90, false, QString());
    }
    PokazTransfer(now);

    if (LicznikTykniec > 4) LicznikTykniec = 0;
    else ++LicznikTykniec;
    if (LicznikTykniec != 0) {
        odswiez();
        return;
    }

    const QString B = NaglowekSekcjiHtml(QStringLiteral("Podsumowanie"), Podsumowanie());
    if (m_okno && m_okno->AktywnaStrona() == StronaRaport) {
        lbRaport.erase(std::remove_if(lbRaport.begin(), lbRaport.end(), [](const TLiniaRaportu& l) { return l.odFormy; }),
                       lbRaport.end());
        lbRaport.insert(lbRaport.begin(), {B, true});
    }
    odswiez();

    const TLimit limit = PrzekroczonyLimit(Opcje, StatystykaDzisiaj, StatystykaTydzien, StatystykaMiesiac);
    if (limit != TLimit::Brak && Opcje.cbPrzerywajGdyPrzekroczeLimit && cbPrzerywajGdyPrzekroczeLimitTag == 0 &&
        qmvRasControl->IsAnyConnected()) {
        cbPrzerywajGdyPrzekroczeLimitTag = 555;
        const int wynik = ShowWarningDialog(
            QStringLiteral("Przekroczono limit"),
            QStringLiteral("Przekraczasz limit połączeń.") + CRLF + QStringLiteral("Może spróbować rozłączyć połączenie?"),
            B, 60, false, QString());
        if (wynik == mrOK) {
            bRozlaczClick();
            cbPrzerywajGdyPrzekroczeLimitTag = 0;
        }
    }
}

void TeMainController::PokazTransfer(TDateTime now) {
    if (qmvRasControl->IsAnyActive()) {
        // The counters are read here too, so an entry that is not priced has its traffic shown.
        DialUp1->UpdateStatistics();
        std::copy(PredkoscOdbierania.begin() + 1, PredkoscOdbierania.end(), PredkoscOdbierania.begin());
        std::copy(PredkoscWysylania.begin() + 1, PredkoscWysylania.end(), PredkoscWysylania.begin());
        OstatniaPredkoscOdbierania = predkosc(DialUp1->BytesRecv(), OstatnioOdebrano);
        OstatniaPredkoscWysylania = predkosc(DialUp1->BytesXmit(), OstatnioWyslano);
        PredkoscOdbierania[30] = float(OstatniaPredkoscOdbierania);
        PredkoscWysylania[30] = float(OstatniaPredkoscWysylania);
        OstatnioOdebrano = DialUp1->BytesRecv();
        OstatnioWyslano = DialUp1->BytesXmit();
    }
    const QString T = Formatuj(u"%s/%s", {RozmiarSlownie(OstatniaPredkoscOdbierania, false),
                                          RozmiarSlownie(OstatniaPredkoscWysylania, false)});
    m_etykietyPunktow.removeFirst();
    m_etykietyPunktow << FormatDateTime(u"h:mm:ss", now) + u' ' + T;
    if (ch) {
        ch->BeginUpdate();
        for (int k = 1; k <= kLiczbaPunktow; ++k) ch->SetPointLabel(k, m_etykietyPunktow[k - 1]);
        ch->SetSeriesName(1, QStringLiteral("wysłano"));
        ch->SetSeriesName(2, QStringLiteral("odebrano"));
        for (int k = 1; k <= kLiczbaPunktow; ++k) {
            ch->SetValue(1, k, PredkoscWysylania[size_t(k)]);
            ch->SetValue(2, k, PredkoscOdbierania[size_t(k)]);
        }
        ch->EndUpdate();
    }
    const int64_t predkoscLacza = DialUp1->ConnectionSpeed();
    lbTransfer = Formatuj(
        u"%d / %d • ogółem wysłano %s, odebrano %s<br>przepustowość <b>%s/sek</b> przy połączeniu %d (%s/s)",
        {OstatniaPredkoscWysylania, OstatniaPredkoscOdbierania, RozmiarSlownie(DialUp1->BytesXmit(), false),
         RozmiarSlownie(DialUp1->BytesRecv(), false),
         RozmiarSlownie(OstatniaPredkoscWysylania + OstatniaPredkoscOdbierania, false), predkoscLacza,
         RozmiarSlownie(Zaokraglij(double(predkoscLacza) / 9), false)});
}

void TeMainController::PokazRaport(TDateTime now) {
    lbRaport.clear();
    KolorNaglowka = QStringLiteral("#1D5287");
    lbRaport.insert(lbRaport.begin(), {NaglowekSekcjiHtml(QStringLiteral("Podsumowanie"), Podsumowanie()), true});
    const QString prognoza = NaglowekSekcjiHtml(QStringLiteral("Prognoza"), TekstPrognozy(now));
    lbRaport.push_back({prognoza, false});
    lb << prognoza;
    if (Okna.ZadaniaNaDzis) lbRaport.push_back({NaglowekSekcjiHtml(QStringLiteral("Terminarz"), Okna.ZadaniaNaDzis()), false});
    odswiez();
}

void TeMainController::Resetujstatystyki1Click() {
    DialUp1->StartStatistics(true, true, QString(), 0);
    PredkoscOdbierania.fill(0);
    PredkoscWysylania.fill(0);
    OstatnioOdebrano = 0;
    OstatnioWyslano = 0;
    PokazTransfer(Now());
    odswiez();
}

void TeMainController::cc1Change() {
    if (!ch) return;
    ch->SetSeriesColor(1, Opcje.cc1);
    ch->SetSeriesColor(2, Opcje.cc2);
}

void TeMainController::pcChange(int page) {
    if (page == StronaTransfer) PokazTransfer(Now());
    else if (page == StronaRaport) PokazRaport(Now());
    odswiez();
}

void TeMainController::qmvClickableLabel2Click() { ShowWarning(Podsumowanie()); }

bool TeMainController::FormCloseQuery() {
    if (Opcje.cbRaportPrzyZamykaniu)
        ShowWarningDialog(QStringLiteral("Do widzenia"), QStringLiteral("Krótkie podsumowanie na zakończenie:<hr>"),
                          Podsumowanie(), 90, false, QString());
    return true;
}

void TeMainController::FormDestroy() {
    Timer1->stop();
    ZapiszWszystko();
    ZapiszOpcjeKosztomierza(Opcje);
}

// ---- tray, autostart, menus

void TeMainController::cbIkonkawTrayuClick() {
    trayVisible = Opcje.cbIkonkawTrayu;
    odswiez();
}

void TeMainController::Pokaoknoprogramu1Click() {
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

void TeMainController::cbAutostartClick() { UstawAutostart(AutostartKosztomierza, Opcje.cbAutostart, ProgramFilePath()); }

void TeMainController::Zachowajwszystko1Click() { ZapiszWszystko(); }

void TeMainController::PokafolderDialUp1Click() {
    if (m_okno) m_okno->OtworzFolder(FolderPolaczen());
}

void TeMainController::Ustawtaryfdlabiecegopoaczenia1Click() {
    if (!Okna.PokazParametryLacza) return;
    TDialupItem* item = ZnajdzDialupItem(cbRasText());
    if (Okna.PokazParametryLacza(item, StronaTaryfy) && Okna.PokazRachunek) Okna.PokazRachunek(item);
    cbRasChange();
}

void TeMainController::Systemoweustawieniapoczenia1Click() {
    if (!Okna.PokazParametryLacza) return;
    Okna.PokazParametryLacza(ZnajdzDialupItem(cbRasText()), StronaWybierania);
    cbRasChange();
}

void TeMainController::Ustawieniataryf1Click() {
    if (!Okna.PokazTaryfy) return;
    Okna.PokazTaryfy();
    // A tariff may have been renamed or deleted: the texts follow.
    cbRasChange();
}

void TeMainController::Ustawieniadrukowania1Click() {
    if (Okna.UstawieniaDrukowania) Okna.UstawieniaDrukowania();
}

void TeMainController::Ustawieniakopiizapasowych1Click() {
    if (Okna.OpcjeKopiiZapasowych) Okna.OpcjeKopiiZapasowych();
}

void TeMainController::Rozliczenierachunku1Click() {
    if (Okna.PokazRachunek) Okna.PokazRachunek(wybranyItem());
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
