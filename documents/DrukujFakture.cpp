#include "documents/DrukujFakture.h"

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvClock.h"
#include "documents/DokumentyLog.h"

namespace dokumenty {

namespace {

const QString kOdstep = QStringLiteral("  –  ");

TMoney roznica(TMoney a, TMoney b) {
    TMoney r;
    if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow(kIntOverflowError);
    return r;
}

QString kwota(const std::function<TMoney()>& f) {
    try {
        return KwotaZl(f());
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "kwota na fakturze" << e.message();
        return QStringLiteral("?");
    }
}

}  // namespace

std::vector<TEgzemplarzFaktury> EgzemplarzeFaktury(bool proForma, int ileKopii, bool kopiaPierwsza,
                                                    bool kopiaDoOdeslania, bool bezNapisuOryginalKopia) {
    std::vector<TEgzemplarzFaktury> out;
    QString pierwszy;
    if (ileKopii > 0)
        pierwszy = kopiaPierwsza ? QStringLiteral("kopia") : QStringLiteral("oryginał");
    else if (!bezNapisuOryginalKopia)
        pierwszy = QStringLiteral("oryginał/kopia");
    out.push_back({pierwszy, !kopiaPierwsza, false});
    if (proForma) return out;
    for (int i = 1; i <= ileKopii; ++i) {
        const bool oryginal = i == 1 && kopiaPierwsza;
        const bool doOdeslania = i == 2 && kopiaDoOdeslania;
        out.push_back({oryginal ? QStringLiteral("oryginał")
                                : doOdeslania ? QStringLiteral("kopia do podpisu") : QStringLiteral("kopia"),
                       oryginal, doOdeslania});
    }
    return out;
}

QString PouczenieEgzemplarza(const TCustomFaktura& doc, bool pouczenia, const TEgzemplarzFaktury& e) {
    if (!pouczenia || doc.JestParagonem() || doc.JestDowodemDostawy()) return QString();
    const bool rr = doc.FakturaRR();
    if (e.Oryginal)
        return rr ? QStringLiteral("Ten egzemplarz nabywca/wystawca wręcza rolnikowi ryczałtowemu.")
                  : QStringLiteral("Ten egzemplarz otrzymuje nabywca.");
    if (!e.DoOdeslania || rr)
        return rr ? QStringLiteral("Ten egzemplarz rolnikowi ryczałtowy podpisuje i przekazuje wystawcy.")
                  : QStringLiteral("Ten egzemplarz zatrzymuje i przechowuje wystawca.");
    const TDane& s = doc.Sprzedawca;
    QString t = MaAdresKorespondencyjny(s)
                    ? Formatuj(u"Prosimy o podpisanie tej kopii faktury i odesłanie jej na adres: %s, %s %s.",
                               {s.AdresW, s.KodW, s.MiastoW})
                    : QStringLiteral("Prosimy o podpisanie tej kopii faktury i odesłanie jej na adres wystawcy.");
    if (doc.FakturaVAT())
        t += CRLF + QStringLiteral("Faktura VAT nie może być podstawą ") +
             QStringLiteral("do odliczenia podatku, jeśli nie jest poparta ") + QStringLiteral("pełną kopią u wystawcy.");
    return t;
}

bool PytacONazwiskoOdbiorcy(const TCustomFaktura& doc, bool pytaj) {
    return pytaj && doc.Nabywca.ImieNazwisko.isEmpty() && !doc.Zamowienie();
}

QString TytulWydrukuFaktury(const TCustomFaktura& doc) { return doc.NazwaDokumentu() + u' ' + doc.Numer(); }

QString NapisNumeruStrony(const TCustomFaktura& doc, int strona) {
    if (strona >= 2) return QStringLiteral("ciąg dalszy - strona ") + QString::number(strona);
    return doc.Numer().isEmpty() ? QString() : QStringLiteral("numer");
}

QString NapisDuplikatu() { return QStringLiteral("duplikat - wykonany ") + DataDluga(Date()); }

QStringList MiejsceIDataFaktury(const TCustomFaktura& doc) {
    QString sprzedaz = QStringLiteral("-");
    if (doc.DataSprzedazy() != 0)
        sprzedaz = FormatujDate(doc.SprzedazWMiesiacu() ? QStringLiteral("mmmm yyyy") : QStringLiteral("d mmmmm yyyy"),
                                doc.DataSprzedazy());
    return {QStringLiteral("miejsce i data wystawienia:"),
            doc.Sprzedawca.Miasto + QStringLiteral(", ") + DataDluga(doc.DataWystawienia()),
            QStringLiteral("data sprzedaży:"), sprzedaz};
}

std::vector<TStronaFaktury> StronyFaktury(const TCustomFaktura& doc, bool nabywcaOdGory, bool daneKontaktowe) {
    if (doc.JestParagonem()) return {};
    const TDane& s = doc.Sprzedawca;
    const QString sprzedawca = OpisDanych(s, true, true, false, daneKontaktowe);
    const QString nabywca = OpisDanych(doc.Nabywca, true, false, true, daneKontaktowe);
    if (doc.FakturaRR())
        return {{QStringLiteral("Sprzedawca - rolnik Ryczałtowy:"), sprzedawca,
                 Formatuj(u"Numer dowodu osobistego: <b>%s</b>, wydany <u>%s</u> przez <u>%s</u>.",
                          {s.Dowod, s.DowodDataW, s.DowodWystawca})},
                {QStringLiteral("Nabywca - wystawca dokumentu RR:"), nabywca, QString()}};
    const bool wz = doc.JestDowodemDostawy();
    TStronaFaktury sp{wz ? QStringLiteral("Dostawca:") : QStringLiteral("Sprzedawca:"), sprzedawca, QString()};
    TStronaFaktury nb{wz ? QStringLiteral("Odbiorca:") : QStringLiteral("Nabywca:"), nabywca, QString()};
    if (nabywcaOdGory) return {nb, sp};
    return {sp, nb};
}

QStringList DaneKorekty(const TCustomFaktura& doc) {
    if (!doc.Korekta()) return {};
    QString korygowany = doc.NazwaDokumentu() + u' ' + doc.NumerKorygowanego() + QStringLiteral(" z ") +
                         DataKrotka(doc.DataKorygowanego());
    ZamienWszystko(QStringLiteral("korekta"), QString(), korygowany);
    return {QStringLiteral("tytuł korekty - podstawa zmniejszenia podatku:"), doc.TytulKorekty(),
            QStringLiteral("dane dokumentu, którego dotyczy korekta:"), korygowany};
}

TKolumnyTowarow KolumnyTowarow(const TCustomFaktura& doc) {
    TKolumnyTowarow k;
    k.Ilosci = doc.PotrzebneIlosci();
    k.Cena = true;
    k.VAT = true;
    if (doc.BezVAT()) {
        k.Cena = k.Ilosci;
        k.VAT = false;
        k.NaglowekCeny = QStringLiteral("cena");
        k.NaglowekWartosci = QStringLiteral("wartość");
    } else if (doc.CenyBrutto()) {
        k.NaglowekCeny = QStringLiteral("cena brutto");
        k.NaglowekVAT = QStringLiteral("VAT");
        k.NaglowekWartosci = QStringLiteral("wartość brutto");
    } else if (doc.FakturaRR()) {
        k.NaglowekCeny = QStringLiteral("cena");
        k.NaglowekVAT = QStringLiteral("ZZP Vat");
        k.NaglowekVATRysowany = QStringLiteral("ZZP VAT");
        k.NaglowekWartosci = QStringLiteral("wartość ");
    } else {
        k.NaglowekCeny = QStringLiteral("cena netto");
        k.NaglowekVAT = QStringLiteral("VAT");
        k.NaglowekWartosci = QStringLiteral("wartość netto");
    }
    if (k.NaglowekVATRysowany.isEmpty()) k.NaglowekVATRysowany = k.NaglowekVAT;
    return k;
}

TWierszTowaru WierszTowaru(const TCustomFaktura& doc, const TTowaryItem& L, int lp, const QString& nazwaSWW) {
    const TKolumnyTowarow k = KolumnyTowarow(doc);
    TWierszTowaru w;
    w.Lp = QString::number(lp);
    w.Nazwa = L.Nazwa() + u' ';
    if (k.Ilosci) {
        w.Ilosc = L.IloscTekst();
        w.Jednostka = L.Jednostka();
    }
    if (k.Cena) w.Cena = L.CenaTekst();
    if (k.VAT) w.VAT = L.StawkaVATTekst();
    w.Wartosc = L.WartoscTekst();

    QString opis;
    if (!L.SWW().isEmpty()) {
        if (doc.FakturaRR())
            opis = QStringLiteral("SWW/klasa/jakość: ") + L.SWW();
        else if (!nazwaSWW.isEmpty())
            opis = nazwaSWW + QStringLiteral(": ") + L.SWW();
        else
            opis = QStringLiteral("SWW/PKWiU: ") + L.SWW();
    }
    if (!L.Opis().isEmpty()) opis += kOdstep + L.Opis() + u' ';
    if (!L.Kod().isEmpty()) opis = Formatuj(u"[%s]    ", {L.Kod()}) + opis;
    w.Opis = opis;

    if (doc.Korekta()) {
        QString przed = QStringLiteral("- przed korektą: ");
        if (k.Ilosci) przed += Formatuj(u"ilość %g %s", {Curr(L.IloscPrzed()), L.Jednostka()});
        QString wartosc;
        try {
            wartosc = CenaZl(IloczynKwot(L.IloscPrzed(), L.CenaPrzed()));
        } catch (const QmvError& e) {
            qCWarning(lcDokumenty) << "wartość przed korektą" << L.Nazwa() << e.message();
            wartosc = QStringLiteral("?");
        }
        const QString cena = CenaZl(L.CenaPrzed());
        if (doc.BezVAT())
            przed += Formatuj(u", cena: %s, wartość: %s", {cena, wartosc});
        else
            przed += Formatuj(u", cena: %s, VAT %s, wartość: %s", {cena, StawkaNaTekst(L.StawkaPrzed()), wartosc});
        w.PrzedKorekta = przed;
    }
    return w;
}

QString DoPrzeniesienia(TMoney suma) { return QStringLiteral("do przeniesienia: ") + KwotaZl(suma); }

QString ZPrzeniesienia(TMoney suma) { return QStringLiteral("z przeniesienia: ") + KwotaZl(suma); }

QString ZdanieORabacie(const TCustomFaktura& doc) {
    QString s;
    if (doc.Rabat() != 0) s = Formatuj(u"Udzielono %g%% rabatu od całości sprzedaży.", {Curr(doc.Rabat())});
    if (doc.Korekta() && doc.RabatPrzedKorekta() != doc.Rabat())
        s += Formatuj(u" Rabat przed korektą: %g%%", {Curr(doc.RabatPrzedKorekta())});
    return s.trimmed();
}

TRazemFaktury RazemFaktury(TCustomFaktura& doc) {
    if (doc.BezVAT()) return {QStringLiteral("Razem wartość:   ") + doc.SumaBruttoTekst(), true};
    if (doc.CenyBrutto()) return {QStringLiteral("Suma brutto:   ") + doc.SumaBruttoTekst(), true};
    return {QStringLiteral("Suma netto:   ") + doc.SumaNettoTekst(), false};
}

TTabelaStawek TabelaStawek(TCustomFaktura& doc) {
    TTabelaStawek t;
    if (doc.BezVAT()) return t;
    t.Drukuj = true;
    t.Naglowki = doc.FakturaRR() ? QStringList{QStringLiteral("podsumowanie:"), QStringLiteral("wartość"),
                                               QStringLiteral("ZZP VAT"), QStringLiteral("razem do zapłaty")}
                                 : QStringList{QStringLiteral("wg stawek VAT:"), QStringLiteral("wartość netto"),
                                               QStringLiteral("VAT"), QStringLiteral("wartość brutto")};
    t.Razem = {QStringLiteral("Razem:"), doc.SumaNettoTekst(), doc.SumaVATTekst(), doc.SumaBruttoTekst()};
    try {
        doc.PodsumujStawki();
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "podsumowanie stawek" << doc.Numer() << e.message();
        return t;
    }
    for (const TPodsumowanieStawek* s : doc.PodsumowanieStawek())
        t.Wiersze.push_back({StawkaNaTekst(s->Stawka), KwotaZl(s->Netto),
                             s->Stawka < 0 ? QStringLiteral("-") : KwotaZl(s->VAT), KwotaZl(s->Brutto)});
    return t;
}

QStringList SumaSlownie(TCustomFaktura& doc) {
    TMoney brutto = 0;
    try {
        brutto = doc.SumaBrutto();
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "suma słownie" << doc.Numer() << e.message();
    }
    return {doc.FakturaRR() ? QStringLiteral("Suma do zapłaty na rzecz rolnika ryczałtowego:") : QStringLiteral("Suma brutto:"),
            doc.SumaBruttoTekst(), QStringLiteral("słownie:"), KwotaSlownie(brutto)};
}

TPlatnoscFaktury PlatnoscFaktury(TCustomFaktura& doc, bool niePlacGotowkiNatychmiast) {
    TPlatnoscFaktury p;
    QString forma = doc.FormaPlatnosci();
    if (ZawieraBezWielkosci(QStringLiteral("przelew"), forma) || ZawieraBezWielkosci(QStringLiteral("kont"), forma))
        forma += CRLF + doc.Sprzedawca.Konto + CRLF + doc.Sprzedawca.Bank;
    if (doc.TerminPlatnosci() == doc.DataWystawienia() && ZawieraBezWielkosci(QStringLiteral("got"), forma) &&
        niePlacGotowkiNatychmiast)
        return p;
    p.Drukuj = true;
    if (doc.BezPlatnosci()) return p;
    p.Pary = {QStringLiteral("suma brutto:"), doc.SumaBruttoTekst(), QStringLiteral("termin płatności:"),
              DataDluga(doc.TerminPlatnosci())};
    if (!forma.isEmpty()) p.Pary << QStringLiteral("forma płatności:") << forma;
    return p;
}

QStringList PodsumowanieKorekty(TCustomFaktura& doc) {
    if (!doc.Korekta()) return {};
    return {QStringLiteral("Podsumowanie korekty: (różnica między korektą a dokumentem korygowanym)"),
            QStringLiteral("Wartość netto:"),
            kwota([&] { return roznica(doc.SumaNetto(), doc.NettoKorygowanego()); }),
            QStringLiteral("Kwota VAT:"),
            kwota([&] { return roznica(doc.SumaVAT(), doc.VATKorygowanego()); }),
            QStringLiteral("Wartość brutto:"),
            kwota([&] { return roznica(doc.SumaBrutto(), doc.BruttoKorygowanego()); })};
}

TPodpisyFaktury PodpisyFaktury(const TCustomFaktura& doc, bool podpisNaRachunku) {
    TPodpisyFaktury p;
    if (doc.FakturaRR())
        p.Wystawca = QStringLiteral("Data i podpis rolnika ryczałtowego") + CRLF + CRLF + CRLF + doc.Sprzedawca.ImieNazwisko;
    else if (doc.FakturaVAT())
        p.Wystawca = QStringLiteral("Imię i nazwisko osoby upoważnionej") + CRLF + QStringLiteral("do wystawienia faktury VAT:");
    else
        p.Wystawca = QStringLiteral("Imię i nazwisko osoby wystawiającej");
    p.NazwiskoWystawcy = doc.Sprzedawca.ImieNazwisko;
    if (doc.JestDowodemDostawy()) {
        p.Odbiorca = true;
        p.OdbiorcaEtykieta = QStringLiteral("W IMIENIU ODBIORCY KWITUJĘ ODBIÓR TOWARU") + CRLF +
                             QStringLiteral("zgodnego z powyższą specyfikacją") + CRLF +
                             QStringLiteral("i w należytym stanie:") + CRLF +
                             QStringLiteral("- imię i nazwisko odbierającego,") + CRLF +
                             QStringLiteral("ew. cechy dowodu tożsamości:");
    } else if (!doc.JestParagonem() && (doc.FakturaVAT() || podpisNaRachunku)) {
        p.Odbiorca = true;
        p.OdbiorcaEtykieta = QStringLiteral("Imię i nazwisko nabywcy lub osoby upoważnionej") + CRLF +
                             QStringLiteral("do odbioru dokumentu:");
    }
    if (p.Odbiorca) p.NazwiskoOdbiorcy = doc.Nabywca.ImieNazwisko;
    return p;
}

}  // namespace dokumenty
