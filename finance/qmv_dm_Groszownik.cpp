/*
 * Holds the working part of the account book: balances, interest, descriptions, queries and
 * start-up. A TKonto owns two lists, the booked transactions and the planned ones of Buchalter;
 * AddTransakcja sorts them newest first, so a running sum walks from the end. saldo() does the
 * balance arithmetic for the other methods, and GetSaldo may also store the result in
 * BiezaceSaldo, which the texts, the expected balance and the list total read without working it
 * out again. ZbierzTransakcje filters, groups and sorts the transactions of one account or of the
 * global Konta. InicjujGroszownik sets up the globals and ZwolnijGroszownik takes them down.
 */
#include "finance/qmv_dm_Groszownik.h"

#include <QRandomGenerator>
#include <algorithm>
#include <map>

#include "base/DsystemDates.h"
#include "base/DsystemText.h"
#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "base/QmvFiles.h"
#include "finance/GroszownikLog.h"
#include "finance/Newdefi98.h"
#include "finance/TeDM_Groszownik.h"
#include "finance/waluty.h"

namespace groszownik {

QMV_IMPLEMENT_CLASS(TTransakcja, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TTransakcje, tQmvGenericLIst)
QMV_IMPLEMENT_CLASS(TKonto, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TKonta, tQmvGenericLIst)

namespace {

// Texts of the start-up.
constexpr QStringView TekstPrzygotowujeBazy = u"Przygotowuję bazy danych...";
constexpr QStringView TekstOdczytujeSlowniki = u"Odczytuję podręczne słowniki danych...";
constexpr QStringView TekstPrzygotowujeProgram = u"Przygotowuję program...";

// An amount brought to whole grosze, exact halves up.
TMoney doGroszy(TMoney a) {
    // Adds half a grosz, then floors. If a grosz had 100 units, 150 would give 200, -150 would
    // give -100 and -151 would give -200. 128 bits keep the addition from overflowing.
    __int128 g = __int128(a) + JednostekNaGrosz / 2;
    __int128 q = g / JednostekNaGrosz;
    // C++ division rounds toward zero, so a negative value with a remainder has to go one step
    // lower.
    if (g % JednostekNaGrosz != 0 && g < 0) --q;  // floor
    return TMoney(q * JednostekNaGrosz);
}

// A balance brought to whole grosze; amounts of ten billion złoty or more stay as they are.
TMoney saldoDoGroszy(TMoney a) {
    constexpr TMoney kGranica = TMoney(10000000000) * JednostekNaZloty;
    return a >= kGranica ? a : doGroszy(a);
}

// Drops the time of day, so the date limits below take in the whole of their last day.
int dzien(TDateTime d) { return DateOf(d); }

template <class T>
int porownaj(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Texts in Polish order without regard to case.
int porownajTeksty(const QString& a, const QString& b) {
    static const TStringList porzadek;
    return porzadek.CompareStrings(a, b);
}

template <class F>
void kazdaTransakcja(const TTransakcje* lista, F&& f) {
    if (!lista) return;
    // Entries of another class are passed over, as are null ones.
    for (QmvPersistent* p : lista->Entries())
        if (auto* t = dynamic_cast<TTransakcja*>(p)) f(*t);
}

QString tekst(const QString& s) { return TekstZewnetrznyNaHtml(s); }

const QString kInd = QStringLiteral("<ind x=\"125\">");

}  // namespace

// ---- transactions -------------------------------------------------------------------------------

TMoney TTransakcja::Kwota() const { return doGroszy(Wplynelo()) - doGroszy(Wydano()); }

// Without an account there is no currency to convert from, so the amount is taken as it is.
TMoney TTransakcja::KwotaZl() const { return Konto ? Konto->NaZlote(Kwota()) : Kwota(); }

int PorownajTransakcje(const TTransakcja* a, const TTransakcja* b) {
    if (!a || !b) return 0;
    // b stands on the left, so later dates come first; sumaZTransakcji relies on that. With equal
    // dates the smaller signed amount comes first, -50 before 20, so a walk from the end adds
    // income before expenses.
    if (int c = porownaj(b->Data(), a->Data())) return c;
    if (int c = porownaj(a->Kwota(), b->Kwota())) return c;
    if (int c = porownajTeksty(b->Tytul(), a->Tytul())) return c;
    if (int c = porownajTeksty(b->Strona(), a->Strona())) return c;
    if (int c = porownaj(b->Narzedzie(), a->Narzedzie())) return c;
    return porownaj(b->Kategoria(), a->Kategoria());
}

int PorownajTransakcjeKwota(const TTransakcja* a, const TTransakcja* b) {
    if (!a || !b) return 0;
    const TMoney x = a->KwotaZl(), y = b->KwotaZl();
    // Largest first by size, whatever the sign: -300 zł goes before 200 zł.
    return porownaj(y < 0 ? -y : y, x < 0 ? -x : x);
}

// ---- the account: stream ----------------------------------------------------------------------

TTransakcje* TKonto::Transakcje() {
    // Made on first use, so callers of this method need no null test. The const methods read
    // m_transakcje itself and have to test it.
    if (!m_transakcje) m_transakcje = std::make_unique<TTransakcje>();
    return m_transakcje.get();
}

TTransakcje* TKonto::Buchalter() {
    if (!m_buchalter) m_buchalter = std::make_unique<TTransakcje>();
    return m_buchalter.get();
}

// A flag set in the file counts even when the list is missing, so a true result does not promise
// that m_buchalter exists.
bool TKonto::MaBuchalter() const { return FlagaBuchaltera != 0 || (m_buchalter && m_buchalter->Count() > 0); }

void TKonto::przypiszKonto(TTransakcje* lista) {
    if (!lista) return;
    // The entries point back to this account, and KwotaZl converts through that pointer, so the
    // account must keep its address while they live.
    for (QmvPersistent* p : lista->Entries())
        if (auto* t = dynamic_cast<TTransakcja*>(p)) t->Konto = this;
}

void TKonto::Load(tQmvStream& S) {
    tQmvGenericItem::Load(S);
    Transakcje()->Load(S);
    S.Read(BlokA, sizeof BlokA);
    S.Read(BlokB, sizeof BlokB);
    S.Read(BlokC, sizeof BlokC);
    S.Read(&FlagaBuchaltera, 1);
    S.Read(Zarezerwowane, sizeof Zarezerwowane);
    // The flag decides what follows in the stream: a list object when it is set, a filler block
    // when it is 0. Taking the wrong branch would shift whatever is read next.
    if (FlagaBuchaltera) {
        std::unique_ptr<QmvPersistent> obj = S.Get();
        if (obj) {
            auto* lista = dynamic_cast<TTransakcje*>(obj.get());
            // obj still owns the object here, so it is freed when this throws.
            if (!lista) throw EInvalidCast(kInvalidCast);
            obj.release();
            m_buchalter.reset(lista);
        }
    } else {
        S.Read(Wypelnienie, sizeof Wypelnienie);
    }
    // A settlement date before the opening is raised to the opening date, so the period between
    // them is not negative.
    if (DataRozliczenia() < DataOtwarcia()) SetDataRozliczenia(DataOtwarcia());
    // Done last, when both lists hold the entries just read.
    przypiszKonto(m_transakcje.get());
    przypiszKonto(m_buchalter.get());
}

void TKonto::Store(tQmvStream& S) {
    tQmvGenericItem::Store(S);
    Transakcje()->Store(S);
    S.Write(BlokA, sizeof BlokA);
    S.Write(BlokB, sizeof BlokB);
    S.Write(BlokC, sizeof BlokC);
    // A non-zero flag from the file is written back unchanged; otherwise it becomes 1 when the
    // list has entries. An empty Buchalter with flag 0 is therefore not stored, and the filler
    // goes out instead.
    const uint8_t flaga = FlagaBuchaltera != 0 ? FlagaBuchaltera : uint8_t(MaBuchalter() ? 1 : 0);
    S.WriteByte(flaga);
    S.Write(Zarezerwowane, sizeof Zarezerwowane);
    if (flaga)
        S.Put(m_buchalter.get());
    else
        S.Write(Wypelnienie, sizeof Wypelnienie);
}

// ---- the account: balances --------------------------------------------------------------------

int TKonto::WalutaIdx() const { return Waluta() >= 0 && Waluta() < WalutyCount ? Waluta() : 0; }

TMoney TKonto::SumaZTransakcji(TDateTime Date) { return sumaZTransakcji(Date, Date == 0); }

TMoney TKonto::sumaZTransakcji(TDateTime Date, bool zapiszSalda) const {
    TMoney t = SaldoPoczatkowe();
    if (!m_transakcje) return t;
    const auto& e = m_transakcje->Entries();
    // From the end means oldest first, so after each step t is the balance right after that entry.
    // With an opening balance of 100 and entries of 50 and then -30, SaldoPo becomes 150 and 120.
    for (auto it = e.rbegin(); it != e.rend(); ++it) {
        auto* tr = dynamic_cast<TTransakcja*>(*it);
        // A skipped entry neither changes the sum nor gets a new SaldoPo.
        if (!tr || tr->PominWSumach()) continue;
        // Date 0 means no limit, so entries dated in the future count too.
        if (Date != 0 && dzien(tr->Data()) > dzien(Date)) continue;
        t += tr->Kwota();
        if (zapiszSalda) tr->SetSaldoPo(t);
    }
    return t;
}

TMoney TKonto::saldo(int Kind, TDateTime Date) const {
    // Date 0 refreshes the transactions' running balances; the account's own slots stay.
    const TMoney t = sumaZTransakcji(Date, Date == 0);
    // The limit is compared as a signed balance, so a debt limit is a negative number: the lowest
    // balance allowed.
    const TMoney limit = LimitDlugu();
    const bool rachunek = Rodzaj() == rkRachunek;
    const bool kredytowe = Rodzaj() == rkKartaCharge || Rodzaj() == rkKartaKredytowa || Rodzaj() == rkKredyt;
    TMoney r = 0;
    switch (Kind) {
    case 0:  // what can be spent
        // Subtracting the negative limit adds the credit that is left. A bank account with 100 and
        // an overdraft limit of -500 can spend 600; a card at -300 with a limit of -1000 can spend
        // 700. At or below the limit the result is 0.
        if (rachunek)
            r = MaDebet() ? (t > limit ? t - limit : 0) : t;
        else if (kredytowe)
            r = limit >= t ? 0 : t - limit;
        else
            r = t < 0 ? 0 : t;
        break;
    case 1:  // savings
        r = rachunek ? t : (t < 0 ? 0 : t);
        break;
    case 2:  // debts
        r = t > 0 ? 0 : t;
        break;
    case 3:
        r = t;
        break;
    default:
        break;
    }
    return saldoDoGroszy(r);
}

TMoney TKonto::GetSaldo(int Kind, TDateTime Date) {
    const TMoney r = saldo(Kind, Date);
    // A past day's balance is history: the current balance stays.
    if (Kind == 3 && (Date == 0 || dzien(Date) >= dzien(::Date()))) SetBiezaceSaldo(r);
    return r;
}

void TKonto::GetPelneSaldo(TMoney& Kind0, TMoney& Kind1, TMoney& Kind2, TMoney& Kind3, TDateTime Date) {
    Kind0 = GetSaldo(0, Date);
    Kind1 = GetSaldo(1, Date);
    Kind2 = GetSaldo(2, Date);
    Kind3 = GetSaldo(3, Date);
}

TMoney TKonto::GetOczekiwaneSaldo(TDateTime Date) {
    const int doDnia = dzien(Date);
    // Up to today the planned entries play no part, and the booked balance is the answer.
    if (doDnia <= dzien(::Date())) return GetSaldo(3, Date);
    // This is the stored balance, only as fresh as the last GetSaldo of kind 3 for today, a later
    // day or date 0.
    TMoney s = BiezaceSaldo();
    if (!m_buchalter) return s;
    const auto& e = m_buchalter->Entries();
    for (auto it = e.rbegin(); it != e.rend(); ++it) {
        auto* t = dynamic_cast<TTransakcja*>(*it);
        if (!t || t->PominWSumach()) continue;
        const int od = dzien(t->Data());
        if (od > doDnia) continue;
        const TMoney k = t->Kwota();
        int64_t razy = 1;
        if (t->Powtarzaj() && t->OkresDni() > 0) {
            // Counts the repeats after the first one: from day 100 to day 121 with a period of 7
            // there are 3, so the amount is taken 4 times. IloscPowtorzen includes the first one,
            // so a value of 3 caps the repeats at 2 and the amount is taken 3 times.
            int64_t dalsze = (doDnia - od) / t->OkresDni();
            if (t->IloscPowtorzen() > 0) dalsze = std::min<int64_t>(dalsze, t->IloscPowtorzen() - 1);
            razy += std::max<int64_t>(dalsze, 0);
        }
        s += k * razy;
    }
    return s;
}

TMoney TKonto::GetSrednieDzienneSaldo(TDateTime From, TDateTime To) {
    // Days before the opening are left out of both the sum and the divisor.
    const int od = std::max(dzien(From), dzien(DataOtwarcia()));
    const int64_t dni = int64_t(dzien(To)) - od + 1;
    // An empty or reversed range ends here, before dni is used as a divisor.
    if (dni <= 0) return 0;
    TMoney suma = 0;
    // Each day's share is rounded to grosze on its own. Each saldo call walks the whole list, so
    // the work grows with days times transactions.
    for (int d = od; d <= dzien(To); ++d) suma += doGroszy(IlorazPieniezny(saldo(3, d), dni));
    return suma;
}

TMoney TKonto::GetSredniaKwotaTransakcji(TDateTime From, TDateTime To) const {
    TMoney suma = 0;
    int64_t ile = 0;
    kazdaTransakcja(m_transakcje.get(), [&](const TTransakcja& t) {
        const int d = dzien(t.Data());
        // Both end days count in full.
        if (t.PominWSumach() || d < dzien(From) || d > dzien(To)) return;
        suma += t.Kwota();
        ++ile;
    });
    // With no entry in the range the result is 0 instead of a division by zero.
    return ile ? IlorazPieniezny(suma, ile) : 0;
}

void TKonto::OcenaSalda(QString& S) const {
    // Judges the stored balance and does not work it out anew. A balance of 0, like a kind the
    // switch does not list, gives an empty text.
    const TMoney b = BiezaceSaldo();
    S.clear();
    if (b == 0) return;
    switch (Rodzaj()) {
    case rkRachunek:
        if (b < 0)
            S = MaDebet() && b >= LimitDlugu() ? QStringLiteral("dozwolony debet") : QStringLiteral("niedozwolone zadłużenie");
        else if (MaProgSkarbonki() && b >= ProgSkarbonki())
            S = QStringLiteral("Skarbonka");
        else if (MaProgSkarbonki2() && b >= ProgSkarbonki2())
            S = QStringLiteral("SuperSkarbonka");
        else
            S = QStringLiteral("saldo dodatnie");
        break;
    case rkKartaCharge:
    case rkKartaKredytowa:
    case rkKredyt:
        if (b >= 0)
            S = QStringLiteral("saldo dodatnie");
        else if (b < LimitDlugu())
            S = QStringLiteral("przekroczony limit");
        else
            S = QStringLiteral("zadłużenie");
        break;
    case rkLokata:
        S = b > 0 ? QStringLiteral("oszczędności") : QStringLiteral("saldo ujemne");
        break;
    case rkBudzet:
        S = b >= 0 ? QStringLiteral("wolne środki") : QStringLiteral("deficyt");
        break;
    default:
        break;
    }
    S = S.trimmed();
}

QString TKonto::OcenaSalda() const {
    QString s;
    OcenaSalda(s);
    return s;
}

TMoney TKonto::Odsetki(TRodzajeOdsetek Rodzaje, TDateTime From, TDateTime To) const {
    // Simple interest, added up day by day from the balance of that day; interest already counted
    // does not raise the balance of the next day. Days before the opening are left out.
    if (!NaliczajOdsetki()) return 0;
    const int od = std::max(dzien(From), dzien(DataOtwarcia()));
    TMoney suma = 0;
    for (int d = od; d <= dzien(To); ++d) {
        try {
            const TMoney s = saldo(3, d);
            TMoney stopa = 0;
            switch (Rodzaj()) {
            case rkRachunek:
                // The first test that holds sets the rate, so their order is the rule: the second
                // threshold is tried before the first and wins when a balance is above both. A
                // balance of exactly 0 that reaches the last test gets no rate.
                if (s < LimitDlugu() || s < 0)
                    stopa = OdsetkiZaKredyt();
                else if (MaSaldoNieOprocentowane() && s < SaldoNieOprocentowane())
                    stopa = 0;
                else if (MaProgSkarbonki2() && s > ProgSkarbonki2())
                    stopa = OdsetkiSkarbonki2();
                else if (MaProgSkarbonki() && s > ProgSkarbonki())
                    stopa = OdsetkiSkarbonki();
                else if (s > 0)
                    stopa = OdsetkiNormalne();
                break;
            case rkKartaKredytowa:
            case rkKredyt:
                if (s < LimitDlugu())
                    stopa = OdsetkiZaKredytPrzekroczony();
                else if (s < 0)
                    stopa = OdsetkiZaKredyt();
                break;
            case rkLokata:
                if (s > 0) stopa = OdsetkiNormalne();
                break;
            default:
                // The remaining kinds have no interest here. The kind is the same on each day, so
                // suma is still 0 at this point.
                return suma;
            }
            // The sign of the rate, not of the balance, chooses the flag: a negative rate counts
            // under Charges, a positive one under Income.
            if (stopa == 0 || (stopa < 0 && !Rodzaje.Charges) || (stopa > 0 && !Rodzaje.Income)) continue;
            // s × rate% / 365, the rate a money value (percent a year).
            suma += IlorazPieniezny(__int128(s) * stopa, __int128(JednostekNaZloty) * 100 * 365);
        } catch (const std::exception& e) {
            // One failing day is logged and left out; the sum of the other days is still returned.
            qCWarning(lcGroszownik) << "Odsetki: dzień" << d << "pominięty:" << e.what();
        }
    }
    return suma;
}

// ---- the account: money texts -----------------------------------------------------------------

TMoney TKonto::NaZlote(TMoney Amount) const { return doGroszy(PrzeliczWalute(WalutaIdx(), 0, Amount)); }

QString TKonto::ZlStr(TMoney Amount) const { return KwotaZl(NaZlote(Amount)); }

QString TKonto::WalStr(TMoney Amount) const {
    return Formatuj(u"%02n %s", {Curr(Amount), TabelaWalut[WalutaIdx()].Symbol});
}

QString TKonto::GetWalutaDisplayFormat() const {
    return QStringLiteral(",0.00 \"") + TabelaWalut[WalutaIdx()].Symbol + u'"';
}

// ---- the account: descriptions ----------------------------------------------------------------

int TKonto::ImageIdx() const { return ObrazekBanku(Numer(), Rodzaj()); }

QString TKonto::GEtKrotkiOpis() const {
    return Formatuj(u"<img src=\"idx:%d\"> %s</b>", {ImageIdx(), tekst(Nazwa())});
}

QString TKonto::GetOpisHtml(bool WithBalance) const {
    QString s = Formatuj(u"<img src=\"idx:%d\"> <b>%s</b> %s (%s)<br>",
                         {ImageIdx(), tekst(Nazwa()), tekst(Numer()), NazwaRodzajuKonta(Rodzaj())});
    if (WithBalance) s += Formatuj(u"saldo: <b>%s</b>    %s", {WalStr(BiezaceSaldo()), tekst(Opis())});
    return s;
}

QString TKonto::GetSzczegolowyOpisHtml() {
    QString s = Formatuj(u"<img src=\"idx:%d\"> ", {ImageIdx()});
    s += Formatuj(u"<b>%s</b> %s (%s)       ", {tekst(Nazwa()), tekst(Numer()), NazwaRodzajuKonta(Rodzaj())});
    // The balance shown is the stored one, while the amount to spend is worked out on the spot,
    // which also refreshes SaldoPo of the transactions.
    s += Formatuj(u"<br>     saldo: %s, do wykorzystania: %s", {WalStr(BiezaceSaldo()), WalStr(saldo(0, 0))});
    if (MaDebet()) s += Formatuj(u" (w tym debet %s)", {WalStr(LimitDlugu())});
    return s;
}

void TKonto::HtmlSzczegoly(QStringList& list) const {
    list.clear();
    // linia takes ready HTML; jesli takes plain text, converts it and leaves the line out when it
    // is empty. The link from SerwisInternetowy must go through linia, as a second conversion
    // would spoil its tag.
    const auto linia = [&](const QString& etykieta, const QString& wartosc) { list << etykieta + kInd + wartosc; };
    const auto jesli = [&](const QString& etykieta, const QString& wartosc) {
        if (!wartosc.isEmpty()) linia(etykieta, tekst(wartosc));
    };
    const auto procent = [&](const char16_t* etykieta, TMoney stopa) {
        // The label becomes part of the format string here, so it must not contain a percent sign.
        list << Formatuj(QString::fromUtf16(etykieta) + kInd + QStringLiteral("%n%%"), {Curr(stopa)});
    };
    jesli(QStringLiteral("opis:"), Opis());
    jesli(QStringLiteral("bank:"), Bank());
    jesli(QStringLiteral("numer:"), Numer());
    jesli(QStringLiteral("posiadacz:"), NazwaPosiadacza());
    jesli(QStringLiteral("adres posiadacza:"), AdresPosiadacza());
    jesli(QStringLiteral("rachunek obciążany:"), RachunekObciazany());
    if (Internet() > 0 && Internet() < SerwisyInternetoweCount)
        linia(QStringLiteral("powiązany z:"), SerwisInternetowy(Internet()));
    linia(QStringLiteral("saldo początkowe:"),
          WalStr(SaldoPoczatkowe()) + QStringLiteral(" (") + DataDluga(DataOtwarcia()) + u')');
    switch (Rodzaj()) {
    case rkRachunek:
        procent(u"odsetki:", OdsetkiNormalne());
        if (MaDebet()) linia(QStringLiteral("limit zadłużenia:"), WalStr(LimitDlugu()));
        if (MaProgSkarbonki())
            linia(QStringLiteral("próg skarbonki:"),
                  WalStr(ProgSkarbonki()) + Formatuj(u", odsetki %n%%", {Curr(OdsetkiSkarbonki())}));
        if (MaProgSkarbonki2())
            linia(QStringLiteral("próg superskarbonki:"),
                  WalStr(ProgSkarbonki2()) + Formatuj(u", odsetki %n%%", {Curr(OdsetkiSkarbonki2())}));
        break;
    case rkKartaCharge:
        linia(QStringLiteral("limit wydatków:"), WalStr(LimitDlugu()));
        procent(u"prowizja obciążeniowa:", ProwizjaObciazeniowa());
        break;
    case rkKartaKredytowa:
        linia(QStringLiteral("limit kredytu:"), WalStr(LimitDlugu()));
        procent(u"odsetki od kredytu:", OdsetkiZaKredyt());
        procent(u"spłata minimum:", MinimalnaSplataProc());
        linia(QStringLiteral("ale nie mniej niż:"), WalStr(MinimalnaSplata()));
        linia(QStringLiteral("najbliższa rata:"), DataDluga(DataRozliczenia()));
        break;
    case rkKredyt:
        linia(QStringLiteral("kwota kredytu:"), WalStr(LimitDlugu()));
        procent(u"odsetki od kredytu:", OdsetkiZaKredyt());
        linia(QStringLiteral("okres kredytu:"),
              DataDluga(DataOtwarcia()) + QStringLiteral(" - ") + DataDluga(DataRozliczenia()));
        break;
    case rkLokata:
        linia(QStringLiteral("kwota lokaty:"), WalStr(SaldoPoczatkowe()));
        procent(u"oprocentowanie:", OdsetkiNormalne());
        linia(QStringLiteral("data wygaśnięcia:"), DataDluga(DataRozliczenia()));
        if (LokataOdnawialna()) linia(QStringLiteral("lokata odnawialna:"), QStringLiteral("tak"));
        if (LokataKapitalizowana())
            linia(QStringLiteral("odsetki:"), QStringLiteral("dopisywane do lokaty"));
        else
            jesli(QStringLiteral("przeksięgowywane na:"), RachunekObciazany());
        if (!LokataOdnawialna()) jesli(QStringLiteral("przeksięgowywana na:"), RachunekObciazany());
        break;
    default:
        break;
    }
    if (NaliczajOdsetki()) {
        // Covers the time since the last settlement up to today, with charges and income in one
        // sum; a sum of 0 gets no line.
        const TMoney o = Odsetki({.Charges = true, .Income = true}, OstatniaDataRozliczenia(), ::Date());
        if (o != 0) linia(QStringLiteral("bieżące odsetki:"), WalStr(o));
    }
}

void TKonto::HtmlSalda(QStringList& list) {
    list.clear();
    const TMoney biezace = BiezaceSaldo();
    list << QStringLiteral("bieżące saldo:") + kInd + WalStr(biezace) + u' ' + OcenaSalda();
    const TMoney k0 = saldo(0, 0), k1 = saldo(1, 0), k2 = saldo(2, 0);
    // Lines that would repeat the balance or show a zero are left out. The comparison is with the
    // stored balance, while k0 has just been worked out.
    if (k0 != biezace) list << QStringLiteral("do wykorzystania:") + kInd + WalStr(k0);
    if (k1 != 0) list << QStringLiteral("oszczędności:") + kInd + WalStr(k1);
    if (k2 != 0) list << QStringLiteral("długi:") + kInd + WalStr(k2);
    list << QStringLiteral("ilość transakcji:") + kInd + QString::number(m_transakcje ? m_transakcje->Count() : 0);
    // The second test is needed because a set flag alone makes MaBuchalter true.
    if (MaBuchalter() && m_buchalter)
        list << QStringLiteral("buchalter:") + kInd +
                    OdmianaRzeczownika(QStringLiteral("%d %s"), QStringLiteral("wpis"), QStringLiteral("wpisy"),
                                       QStringLiteral("wpisów"), m_buchalter->Count());
}

void TKonto::GetCiekaweDaneKonta() {
    // 0 stands for "none found yet", so both are reset before the walk. Entries without an entry
    // time are passed over and cannot become the first one.
    PierwszyWpis = OstatniWpis = 0;
    kazdaTransakcja(m_transakcje.get(), [&](const TTransakcja& t) {
        const TDateTime w = t.Wprowadzono();
        if (w == 0) return;
        if (PierwszyWpis == 0 || w < PierwszyWpis) PierwszyWpis = w;
        if (w > OstatniWpis) OstatniWpis = w;
    });
    const TDateTime dzis = ::Date();
    SredniaOdOtwarcia = GetSredniaKwotaTransakcji(DataOtwarcia(), dzis);
    Srednia30Dni = GetSredniaKwotaTransakcji(dzis - 30, dzis);
    // Goes through saldo and not GetSaldo, so BiezaceSaldo stays as it is.
    Saldo30DniTemu = saldo(3, dzis - 30);
}

void TKonto::HtmlInformacje(QStringList& list, const std::function<int(int)>& random) {
    list.clear();
    const bool brak = !m_transakcje || m_transakcje->Count() == 0;
    if (brak) list << QStringLiteral("Nie masz jeszcze żadnych transakcji!");
    // Fills the fields that the facts below quote, so it has to come before the switch.
    GetCiekaweDaneKonta();
    // A caller can pass its own choice and so get a repeatable result. Of the 7 draws, 0 to 3 have
    // a fact each and 4 to 6 share the default, so the balance of a month ago comes up three times
    // in seven.
    const int fakt = random ? random(7) : int(QRandomGenerator::global()->bounded(7));
    const auto kiedy = [&](const char16_t* fmt, TDateTime w) {
        if (w == 0)
            list << QStringLiteral("Nie ma jeszcze żadnych transakcji!");
        else
            list << Formatuj(QStringView(fmt), {DataDluga(w), DataWzgledna(w)});
    };
    switch (fakt) {
    case 0:
        kiedy(u"Pierwszą transakcję wprowadziłeś w %s, czyli %s.", PierwszyWpis);
        break;
    case 1:
        kiedy(u"Ostatnią transakcję wprowadziłeś w %s, czyli %s.", OstatniWpis);
        break;
    case 2:
        list << Formatuj(u"Średnia kwota transakcji wynosi %s.", {WalStr(SredniaOdOtwarcia)});
        break;
    case 3:
        list << Formatuj(u"W ciągu ostatnich 30 dni średnia kwota transakcji wyniosła %s.", {WalStr(Srednia30Dni)});
        break;
    default: {
        QString porownanie;
        PorownanieKwotSlownie(porownanie, saldo(3, ::Date()), Saldo30DniTemu);
        list << Formatuj(u"Miesiąc temu saldo rachunku wyniosło %s, czyli %s niż dziś.",
                         {WalStr(Saldo30DniTemu), porownanie});
        break;
    }
    }
}

// ---- the account: transactions ----------------------------------------------------------------

TTransakcja* TKonto::AddTransakcja(const TNowaTransakcja& Nowa) {
    auto* t = new TTransakcja;
    t->SetTytul(Nowa.Tytul);
    t->SetStrona(Nowa.Strona);
    t->SetUwagi(Nowa.Uwagi);
    t->SetNarzedzie(Nowa.Narzedzie);
    t->SetKategoria(Nowa.Kategoria);
    t->SetData(Nowa.Data);
    t->SetDataKsiegowania(Nowa.DataKsiegowania);
    // The signed amount is split into two fields that hold no minus sign: -50 becomes Wydano 50,
    // 50 becomes Wplynelo 50, and 0 sets neither.
    if (Nowa.Kwota < 0) t->SetWydano(-Nowa.Kwota);
    if (Nowa.Kwota > 0) t->SetWplynelo(Nowa.Kwota);
    t->SetWprowadzono(Now());
    t->Konto = this;
    TTransakcje* lista = Nowa.DoBuchaltera ? Buchalter() : Transakcje();
    lista->Add(t);
    // Sorting again restores the newest-first order that the running sums need. SaldoPo and
    // BiezaceSaldo are not brought up to date here; GetSaldo(3, 0) does both.
    lista->Sort([](QmvPersistent* a, QmvPersistent* b) {
        return PorownajTransakcje(dynamic_cast<TTransakcja*>(a), dynamic_cast<TTransakcja*>(b));
    });
    return t;
}

TTransakcja* TKonto::CZyJestPodobnaTransakcja(const TTransakcja& T, bool Exact) const {
    if (!m_transakcje) return nullptr;
    const auto& e = m_transakcje->Entries();
    // Walks from the end, so of several matches the oldest is returned. Planned entries in
    // Buchalter are not searched, and T itself is passed over when it is already in the list.
    for (auto it = e.rbegin(); it != e.rend(); ++it) {
        auto* t = dynamic_cast<TTransakcja*>(*it);
        if (!t || t == &T) continue;
        if (Exact) {
            if (t->Tytul() == T.Tytul() && t->Strona() == T.Strona() && t->Uwagi() == T.Uwagi() &&
                t->Wydano() == T.Wydano() && t->Wplynelo() == T.Wplynelo() && t->Data() == T.Data() &&
                t->DataKsiegowania() == T.DataKsiegowania() && t->Narzedzie() == T.Narzedzie() &&
                t->Kategoria() == T.Kategoria())
                return t;
        } else {
            const bool data = dzien(t->Data()) == dzien(T.Data()) ||
                              dzien(t->DataKsiegowania()) == dzien(T.DataKsiegowania());
            const __int128 roznica = __int128(t->Kwota()) - T.Kwota();
            const __int128 wzor = T.Kwota();
            // The amounts may differ by a tenth of T's amount: for 100, values from 90 to 110
            // pass; for 0, only 0 does. Multiplying by ten avoids a rounded division, and 128 bits
            // leave room for it.
            const bool kwota = (roznica < 0 ? -roznica : roznica) * 10 <= (wzor < 0 ? -wzor : wzor);
            if (data && t->Narzedzie() == T.Narzedzie() && kwota && !t->Flags[0]) return t;
        }
    }
    return nullptr;
}

int TKonto::najwiekszaGrupa(TGrupowanie g, int brak) {
    TZapytanieTransakcji q;
    q.Konto = this;
    q.Grupowanie = g;
    // Puts the group with the largest amount first, whatever its sign, so the front row is the
    // answer.
    q.WedlugKwoty = true;
    TWynikTransakcji w;
    ZbierzTransakcje(q, w);
    if (w.Wiersze.empty()) return brak;
    const TTransakcja* t = w.Wiersze.front();
    // w owns the group rows and ends with this method, so a number is returned and not the row.
    return g == TGrupowanie::Narzedzie ? t->Narzedzie() : t->Kategoria();
}

// The values for "none" differ because the query reads them so: there a negative Narzedzie means
// no choice, while for Kategoria it is 0.
int TKonto::GetNajwiekszeNarzedzie() { return najwiekszaGrupa(TGrupowanie::Narzedzie, -1); }

int TKonto::GetNajwiekszaKategoria() { return najwiekszaGrupa(TGrupowanie::Kategoria, 0); }

// ---- the query ----------------------------------------------------------------------------------

namespace {

QString kluczGrupy(const TTransakcja& t, TGrupowanie g) {
    // Keys are compared within one kind of grouping, so numbers and texts cannot clash. Weeks and
    // months are named by the day number of their first day, which keeps the same month of two
    // years apart.
    switch (g) {
    case TGrupowanie::Kategoria:
        return QString::number(t.Kategoria());
    case TGrupowanie::Narzedzie:
        return QString::number(t.Narzedzie());
    case TGrupowanie::Dzien:
        return QString::number(dzien(t.Data()));
    case TGrupowanie::Tydzien:
        return QString::number(dzien(PoczatekTygodnia(t.Data())));
    case TGrupowanie::Miesiac:
        return QString::number(dzien(PierwszyDzienMiesiaca(t.Data())));
    case TGrupowanie::DataKsiegowania:
        return QString::number(dzien(t.DataKsiegowania()));
    case TGrupowanie::Tytul:
        // Case is folded, so titles that differ only in capitals fall into one group.
        return t.Tytul().toCaseFolded();
    case TGrupowanie::Strona:
        return t.Strona().toCaseFolded();
    case TGrupowanie::Brak:
        break;
    }
    return QString();
}

bool pasuje(const TTransakcja& t, const TZapytanieTransakcji& q) {
    // Category 0, a negative Narzedzie, a zero date and an empty text each leave their condition
    // open. KategoriaWGrupie lets a group category take in its members as well.
    if (q.Kategoria != 0 && !KategoriaWGrupie(t.Kategoria(), q.Kategoria)) return false;
    if (q.Narzedzie >= 0 && t.Narzedzie() != q.Narzedzie) return false;
    if (q.Od != 0 && dzien(t.Data()) < dzien(q.Od)) return false;
    if (q.Do != 0 && dzien(t.Data()) > dzien(q.Do)) return false;
    if (!q.Tekst.isEmpty()) {
        // Joined with spaces, so a searched phrase may run from the end of one text into the next.
        const QString razem = t.Tytul() + u' ' + t.Strona() + u' ' + t.Uwagi();
        if (!razem.contains(q.Tekst, Qt::CaseInsensitive)) return false;
    }
    return true;
}

}  // namespace

void ZbierzTransakcje(const TZapytanieTransakcji& Zapytanie, TWynikTransakcji& Wynik, bool Wyczysc) {
    // Without clearing, new rows join the old ones, and the sort and Suma cover both. Groups of an
    // earlier call are not continued, because the map below is local to one call.
    if (Wyczysc) {
        Wynik.Wiersze.clear();
        Wynik.Grupy.clear();
    }
    std::vector<TKonto*> konta;
    if (Zapytanie.Konto) {
        konta.push_back(Zapytanie.Konto);
    } else if (Konta) {
        for (QmvPersistent* p : Konta->Entries())
            if (auto* k = dynamic_cast<TKonto*>(p)) konta.push_back(k);
    }
    std::map<QString, TTransakcja*> grupy;
    const auto zl = [](const TTransakcja& t, TMoney m) { return t.Konto ? t.Konto->NaZlote(m) : m; };
    for (TKonto* konto : konta) {
        // A closed account is left out even when the query names it, so the result can be empty.
        if (konto->Zamkniety()) continue;
        kazdaTransakcja(konto->TransakcjeJesli(), [&](TTransakcja& t) {
            if (!pasuje(t, Zapytanie)) return;
            if (Zapytanie.Grupowanie == TGrupowanie::Brak) {
                // Points at the account's own transaction, so Wynik must not be used after that
                // transaction is gone.
                Wynik.Wiersze.push_back(&t);
                return;
            }
            const QString klucz = kluczGrupy(t, Zapytanie.Grupowanie);
            auto it = grupy.find(klucz);
            if (it == grupy.end()) {
                auto wiersz = std::make_unique<TTransakcja>();
                // The group starts from its first transaction; later ones change just the first
                // two texts, the count and the two amounts.
                wiersz->AssignFrom(&t);
                wiersz->SetUwagi(QStringLiteral("zbiorcze"));
                wiersz->SetIloscWGrupie(1);
                // Converted before anything is added, so accounts in different currencies can
                // share a group.
                wiersz->SetWydano(zl(t, t.Wydano()));
                wiersz->SetWplynelo(zl(t, t.Wplynelo()));
                wiersz->SetWprowadzono(Now());
                // The map and Wiersze hold plain pointers, while Grupy owns the row. Moving the
                // unique_ptr into Grupy does not move the object, so both pointers stay good.
                grupy.emplace(klucz, wiersz.get());
                Wynik.Wiersze.push_back(wiersz.get());
                Wynik.Grupy.push_back(std::move(wiersz));
                return;
            }
            TTransakcja& w = *it->second;
            for (int i = 0; i < 2; ++i) {
                const QString tekst = w.Texts[i];
                const QString dolaczany = t.Texts[i];
                // A text already contained is not repeated: "Sklep" adds nothing to "Sklep Nowy",
                // and an empty text adds nothing either.
                if (!tekst.contains(dolaczany)) w.Texts[i] = tekst + QStringLiteral("\r\n") + dolaczany;
            }
            w.SetIloscWGrupie(w.IloscWGrupie() + 1);
            w.SetWydano(w.Wydano() + zl(t, t.Wydano()));
            w.SetWplynelo(w.Wplynelo() + zl(t, t.Wplynelo()));
        });
    }
    // Both sorts are stable, so rows that compare equal stay in the order they were collected,
    // account by account.
    if (Zapytanie.WedlugKwoty)
        std::stable_sort(Wynik.Wiersze.begin(), Wynik.Wiersze.end(),
                         [](const TTransakcja* a, const TTransakcja* b) { return PorownajTransakcjeKwota(a, b) < 0; });
    else
        std::stable_sort(Wynik.Wiersze.begin(), Wynik.Wiersze.end(),
                         [](const TTransakcja* a, const TTransakcja* b) { return PorownajTransakcje(a, b) < 0; });
    TMoney suma = 0;
    for (const TTransakcja* t : Wynik.Wiersze) suma += t->KwotaZl();
    // Suma is the size of the net amount, not the turnover: -50 and 20 give 30.
    Wynik.Suma = suma < 0 ? -suma : suma;
}

// ---- the account list ---------------------------------------------------------------------------

TMoney TKonta::SumaSald() const {
    // Adds the stored balances of the open accounts, each converted first, so the total is as
    // fresh as their last GetSaldo. TKonta::Store saves this sum in the daily summary.
    TMoney suma = 0;
    for (QmvPersistent* p : Entries())
        if (auto* k = dynamic_cast<const TKonto*>(p); k && !k->Zamkniety()) suma += k->NaZlote(k->BiezaceSaldo());
    return suma;
}

TMoney SumaSaldKont() { return Konta ? Konta->SumaSald() : 0; }

// ---- the unit -----------------------------------------------------------------------------------

QString PlikGroszownika;
QString PlikSzybkiegoStartu;
// Null before InicjujGroszownik and after ZwolnijGroszownik, which is why ZbierzTransakcje and
// SumaSaldKont test it.
std::unique_ptr<TKonta> Konta;
std::unique_ptr<tQmvList> TypoweKonta;
std::unique_ptr<tQmvList> LimityGW;
std::unique_ptr<TKonto> PusteKonto;

namespace {

QString plikTypowychKont;
QString plikLimitowGW;

}  // namespace

QString PlikTypowychKont() { return plikTypowychKont; }
QString PlikLimitowGW() { return plikLimitowGW; }

namespace {

// lista and plik are filled at start-up and emptied at the end; kind stays, so the table can be
// filled again.
struct Slownik {
    TDataFileKind kind;
    std::unique_ptr<TStringList> lista;
    QString plik;
};

// In the order they are read.
Slownik g_slowniki[] = {
    {tts_Groszownik_Stali_Kontrahenci, nullptr, {}}, {tts_Groszownik_Sklepy, nullptr, {}},
    {tts_Groszownik_Bankomaty, nullptr, {}},         {tts_Groszownik_Zakupy, nullptr, {}},
    {tts_Groszownik_TYtulyAsystenta, nullptr, {}},
};

}  // namespace

// Null both for a kind outside the table and for a dictionary that is not loaded. The table keeps
// ownership, so the pointer must not be held past ZwolnijGroszownik.
const TStringList* SlownikGroszownika(TDataFileKind kind) {
    for (const Slownik& s : g_slowniki)
        if (s.kind == kind) return s.lista.get();
    return nullptr;
}

QString PlikSlownikaGroszownika(TDataFileKind kind) {
    for (const Slownik& s : g_slowniki)
        if (s.kind == kind) return s.plik;
    return QString();
}

void RegisterGroszownikTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TKonto);
    // TKonto is the first type registered and stands for the others, so a repeated call does
    // nothing.
    if (done && done->ClassRef == &TKonto::StaticClass()) return;
    RegisterType<TKonto>(qmvid::TKonto);
    RegisterType<TKonta>(qmvid::TKonta);
    RegisterType<TTransakcja>(qmvid::TTransakcja);
    RegisterType<TTransakcje>(qmvid::TTransakcje);
}

void InicjujGroszownik(const std::function<void(const QString&)>& splashText) {
    const auto status = [&](QStringView text) {
        if (splashText) splashText(text.toString());
    };
    // The types are registered before the lists are read from files below, because objects in a
    // stream are made from their class ids.
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterGroszownikTypes();
    status(TekstPrzygotowujeBazy);
    DM_Groszownik = std::make_unique<TeDM_Groszownik>();
    const QString dokumenty = GetMyDocumentsDir();
    // Settles the path and reads no accounts; Konta starts out empty. The file name is joined to
    // dokumenty without a separator, so the folder text must end with one.
    PlikGroszownika = LocateDataFile(tts_Groszownik, dokumenty + QStringLiteral("Domowa Kasa.gwk"));
    Konta = std::make_unique<TKonta>();
    TypoweKonta = CreateFromFile<tQmvList>(tts_Groszownik_typowe_konta, plikTypowychKont);
    LimityGW = CreateFromFile<tQmvList>(ttsLimityGW, plikLimitowGW);
    status(TekstOdczytujeSlowniki);
    // Each call also fills in s.plik, which PlikSlownikaGroszownika returns later.
    for (Slownik& s : g_slowniki) s.lista = LoadSortedStringList(s.kind, s.plik);
    PlikSzybkiegoStartu =
        LocateDataFile(ttsGroszownikSzybkiStart, dokumenty + QStringLiteral("Groszownik SzybkiStart.dat"));
    PusteKonto = std::make_unique<TKonto>();
    status(TekstPrzygotowujeProgram);
    ReplaceTempStrings();
}

void ZwolnijGroszownik() {
    Konta.reset();
    TypoweKonta.reset();
    LimityGW.reset();
    PusteKonto.reset();
    DM_Groszownik.reset();
    for (Slownik& s : g_slowniki) {
        s.lista.reset();
        s.plik.clear();
    }
    // The paths are emptied too, so they no longer name files of the closed session and
    // InicjujGroszownik can start afresh.
    PlikGroszownika.clear();
    PlikSzybkiegoStartu.clear();
    plikTypowychKont.clear();
    plikLimitowGW.clear();
}

}  // namespace groszownik
