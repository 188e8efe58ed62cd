#pragma once
// The cost meter's data items: connection reports, one settings-and-bill record per
// phone-book entry, mail accounts, internet applications and the program's settings record.
// Their meaning lies in fixed slots of the generic items; the slot positions are the format of
// their files. Also the per-connection bookkeeping of a dial-up item (booking a priced update
// into the current bill, flat-rate packages) and the totals of a period of reports.
#include <QString>
#include <cstdint>

#include "base/DsystemFormat.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/SysDate.h"
#include "costmeter/TaryfyInternetowe.h"

namespace kosztomierz {

class TqmvRasEntry;

// One finished or running connection.
class TRaportItem : public tQmvGenericItem {
    QMV_CLASS(TRaportItem, tQmvGenericItem)
    TRaportItem() = default;

    QMV_TEXT_SLOT(Telefon, 0)     // phone number of the entry
    QMV_TEXT_SLOT(Polaczenie, 1)  // phone-book entry name; Texts[2] is always empty
    QMV_TEXT_SLOT(Taryfa, 3)      // tariff of the entry at the time of the connection
    QMV_NUMBER_SLOT(Scalonych, 0)  // further connections merged into this one
    // A row of the reports window that stands for a group of reports (never in the list).
    QMV_FLAG_SLOT(Scalony, 0)
    // Bytes received and sent. The slots hold 32 bits: a larger count is kept as the largest
    // value a slot holds, a negative one as 0.
    int64_t Odebrano() const { return Numbers[1]; }
    void SetOdebrano(int64_t v) { Numbers[1] = Nasycone32(v); }
    int64_t Wyslano() const { return Numbers[2]; }
    void SetWyslano(int64_t v) { Numbers[2] = Nasycone32(v); }
    QMV_NUMBER_SLOT(Impulsy, 3)
    QMV_AMOUNT_SLOT(Koszt, 0)
    QMV_DATE_SLOT(Start, 0)
    QMV_DATE_SLOT(CzasTrwania, 1)   // days
    QMV_DATE_SLOT(CzasTaryfowy, 2)  // days paid for

    static int32_t Nasycone32(int64_t v);
};

// What covers the connection in progress, as the package bookkeeping saw it last.
enum TOdcinekPolaczenia : uint8_t {
    opBrak = 0,        // nothing booked yet
    opTaryfa = 1,      // priced by the tariff
    opRyczaltStd = 2,  // the basic package
    opRyczaltUlg = 3,  // the special package
};

// Settings and running bill of one phone-book entry.
class TDialupItem : public tQmvGenericItem {
    QMV_CLASS(TDialupItem, tQmvGenericItem)
    TDialupItem() = default;

    QMV_TEXT_SLOT(Nazwa, 0)   // phone-book entry name (the key)
    QMV_TEXT_SLOT(Taryfa, 1)  // name of the tariff used for this entry
    QMV_NUMBER_SLOT(DzienRozliczenia, 0)  // day of the month on which a new bill starts
    QMV_NUMBER_SLOT(StaryRachImpulsow, 1)
    QMV_NUMBER_SLOT(TenRachImpulsow, 2)
    QMV_NUMBER_SLOT(StaryRachPolaczen, 3)
    QMV_NUMBER_SLOT(TenRachPolaczen, 4)
    QMV_AMOUNT_SLOT(StaryRachKoszt, 0)
    QMV_AMOUNT_SLOT(TenRachKoszt, 1)
    QMV_FLAG_SLOT(WKsiazce, 0)    // found among the phone-book entries at start
    QMV_FLAG_SLOT(Nowe, 1)        // created at this start
    QMV_FLAG_SLOT(Domyslne, 2)    // the system's default connection
    QMV_FLAG_SLOT(RyczaltStd, 3)  // the basic package is active for this entry
    QMV_FLAG_SLOT(RyczaltUlg, 4)  // the special package is active for this entry
    QMV_DATE_SLOT(ZRyczaltuStdZostalo, 0)  // time left in the basic package (days)
    QMV_DATE_SLOT(ZRyczaltuUlgZostalo, 1)
    QMV_DATE_SLOT(RyczaltStdCzas, 2)  // size of the basic package (days)
    QMV_DATE_SLOT(RyczaltUlgCzas, 3)
    QMV_DATE_SLOT(StaryRachCzas, 5)  // paid time of the previous bill
    QMV_DATE_SLOT(TenRachCzas, 6)    // paid time of the current bill

    // Held only while the program runs (never stored; zero after loading).
    TqmvRasEntry* RasEntry = nullptr;        // the watched entry, found once
    TRaportItem* BiezacyRaport = nullptr;    // report of the connection in progress (owned by the list)
    TKosztPolaczenia KosztBiezacy;           // last priced state of the connection in progress
    TKosztPolaczenia KosztPoprzedni;         // the one before
    QString ServerIP;
    QString ClientIP;
    // Package bookkeeping of the connection in progress: the figures of its finished
    // stretches, what covers the present stretch, the duration at which it began and the
    // duration at the last update. Started afresh whenever KosztBiezacy is zeroed.
    TKosztPolaczenia RozliczoneOdcinki;
    TOdcinekPolaczenia RodzajOdcinka = opBrak;
    TDateTime PoczatekOdcinka = 0;
    TDateTime OstatniCzasTrwania = 0;
};

// Items whose slots have no meaning of their own; their lists are kept and written back.
class TKontoPocztowe : public tQmvGenericItem {
    QMV_CLASS(TKontoPocztowe, tQmvGenericItem)
    TKontoPocztowe() = default;
};

class TAplikacjaInternetowa : public tQmvGenericItem {
    QMV_CLASS(TAplikacjaInternetowa, tQmvGenericItem)
    TAplikacjaInternetowa() = default;
};

// The program's settings record. A new record has the defaults; one read from a file has
// what the file holds.
class TUstawieniaKosztomierza : public tQmvMegaItem {
    QMV_CLASS(TUstawieniaKosztomierza, tQmvMegaItem)
    TUstawieniaKosztomierza();

    QMV_FLAG_SLOT(_Ustawione, 0)
    QMV_MEGA_FLAG_SLOT(ImpulsBeep, 0)
    QMV_MEGA_NUMBER_SLOT(GorkaPolaczenia, 1)
    QMV_MEGA_FLAG_SLOT(DajSzanseKontynuowania, 2)
    QMV_MEGA_FLAG_SLOT(SprawdzajPoczte, 3)
    QMV_MEGA_NUMBER_SLOT(SprawdzajPoczteCoMinut, 4)
    QMV_MEGA_FLAG_SLOT(AutoStart, 5)
    QMV_MEGA_FLAG_SLOT(AutomatyczniePowtarzajWybieranie, 6)
    QMV_MEGA_FLAG_SLOT(UkryjOknoNaStarcie, 7)
    QMV_MEGA_FLAG_SLOT(UkryjOknoPoPolaczeniu, 8)
    QMV_MEGA_FLAG_SLOT(UkryjOknoPoZakonczeniuPolaczenia, 9)
    QMV_MEGA_FLAG_SLOT(PokazujMaleOkno, 10)
    QMV_MEGA_FLAG_SLOT(PokazujWTrayu, 11)
    QMV_MEGA_FLAG_SLOT(RozlaczGdyBrakRuchu, 12)
    QMV_MEGA_NUMBER_SLOT(RozlaczGdyBrakRuchuPrzez, 13)
    QMV_MEGA_FLAG_SLOT(PodsumowanieZanimPolaczysz, 14)
    QMV_MEGA_FLAG_SLOT(OIleNiePierwsze, 15)
    QMV_MEGA_FLAG_SLOT(RozlaczPolaczeniePrzedUplywem, 16)
    QMV_MEGA_NUMBER_SLOT(RozlaczPrzedUplywemIlu, 17)
    QMV_MEGA_NUMBER_SLOT(PoczatekMiesiaca, 18)
    QMV_MEGA_FLAG_SLOT(UruchomGdyCzekaPocztaNajpierwZapytaj, 19)
    QMV_MEGA_FLAG_SLOT(RozlaczPRzyWychodzeniu, 20)
    QMV_MEGA_NUMBER_SLOT(TimerCoIleSekund, 19)
    QMV_MEGA_FLAG_SLOT(NiePokazujKolorowychProstokatow, 31)
};

// Totals of the reports of a period.
struct TStatystykaOkresu {
    int32_t Polaczen = 0;      // connections (merged ones counted)
    int32_t Impulsow = 0;      // units
    int64_t Odebrano = 0;      // bytes received
    int64_t Wyslano = 0;       // bytes sent
    int64_t Razem = 0;         // received plus sent
    TDateTime CzasTrwania = 0;   // summed durations
    TDateTime CzasTaryfowy = 0;  // summed paid time
    TMoney Koszt = 0;

    bool operator==(const TStatystykaOkresu&) const = default;
};

// The totals of the reports in List whose Start falls on a day from Od to Do (whole days,
// both included). Entries that are no reports are skipped. Connections and units beyond
// 32 bits raise "Integer overflow".
TStatystykaOkresu StatystykaRaportow(const tQmvList& List, TDateTime Od, TDateTime Do);

// "<b>Nazwa</b>" for the default connection, else the name.
QString NazwaWyswietlana(const TDialupItem* Item);
// The watched entry of the item (found once, then kept), with the item's name and addresses
// brought up to date from it. Raises "TDI6764: RasEntries nie zostało zainicjowane." without a
// watcher and "TDI6765: Nie znalazazłem połączenia dialup!" when the entry is not watched.
TqmvRasEntry* RasEntryPolaczenia(TDialupItem* Item);
// The status line of the item's connection, with the anchors "P:", "R:" and "IP:".
QString OpisPolaczenia(TDialupItem* Item);
// 0..100: the share of the active packages that is used.
int ProcentRyczaltuWykorzystany(const TDialupItem* Item);
// The current bill forecast for a whole month, to the grosz.
TMoney PrognozaRachunku(const TDialupItem* Item);
// Books one priced update of the running connection into the current bill: the bill grows by
// the difference to the previous update. Units beyond 32 bits raise "Integer overflow".
void DodajKoszt(TDialupItem* Item, const TKosztPolaczenia& Nowy);
// Lets an active package take over the priced update Koszt of a connection that began at
// Start and has lasted CzasTrwania: the special package while the present time lies in its
// window, else the basic package, each only while it has time left. A covered stretch costs
// nothing and uses up the package by its length; a stretch that no package covers is priced
// by the tariff from its own beginning (for a connection that no package ever covered that is
// Koszt as given). True when a package covers the update.
bool ZastosujRyczalt(TDialupItem* Item, const TTaryfaInternetowa* Taryfa, TDateTime CzasTrwania,
                     TKosztPolaczenia& Koszt, TDateTime Start);
// The same with the connection's start taken from the item's watched entry (or, without one,
// from the present time less CzasTrwania).
bool ZastosujRyczalt(TDialupItem* Item, const TTaryfaInternetowa* Taryfa, TDateTime CzasTrwania,
                     TKosztPolaczenia& Koszt);
// Cost of one mebibyte of a report's transfer; 0 below 1024 bytes or without cost.
TMoney KosztZaMB(const TRaportItem* Raport);
// The same for a cost and a count of bytes.
TMoney KosztZaMB(TMoney Koszt, int64_t Bajty);
// The report's cost as "1,23 zł".
QString KosztRaportuTekst(const TRaportItem* Raport);

}  // namespace kosztomierz
