#include "documents/DowodyKasowe.h"

#include "base/DsystemFormat.h"
#include "base/QmvApp.h"
#include "base/SysFormat.h"

namespace dokumenty {

TParametryKP ParametryKP(TCustomFaktura& doc) {
    TParametryKP p;
    p.Rodzaj = RodzajKP;
    p.Strona = doc.Nabywca;
    p.Wystawca = doc.Sprzedawca;
    const QString data = FormatDateTime(u"d/mm/yyyy", doc.DataWystawienia());
    p.Data = data;
    p.Kwota = doc.SumaBruttoTekst();
    TMoney brutto = 0;
    try {
        brutto = doc.SumaBrutto();
    } catch (const QmvError&) {
        // the amount's text says "?" already
    }
    p.Slownie = KwotaSlownie(brutto);
    p.Tytul = Formatuj(u"%s %s z %s", {doc.NazwaDokumentu(), doc.Numer(), data});
    p.NrDokumentu = doc.Numer();
    return p;
}

QString TytulWydrukuKPKW(int Rodzaj, const QString& Tytul) {
    if (Rodzaj == RodzajKP) return QStringLiteral("KP ") + Tytul;
    if (Rodzaj == RodzajKW) return QStringLiteral("KW ") + Tytul;
    return QString();
}

QString OpisStronyKP(const TDane& D, bool nipZNazwa) {
    QString s = D.Nazwa;
    if (nipZNazwa && !D.NIP.isEmpty()) s += QStringLiteral(" (NIP: ") + D.NIP + u')';
    return s + CRLF + D.Adres + QStringLiteral(", ") + D.Kod + u' ' + D.Miasto;
}

std::vector<TEgzemplarzKP> EgzemplarzeKP(int Rodzaj, bool kp3) {
    std::vector<TEgzemplarzKP> out{
        {QStringLiteral("1"), Rodzaj == RodzajKW ? QStringLiteral("Dowód wypłaty") : QStringLiteral("Pokwitowanie dla wpłacającego")},
        {QStringLiteral("2"), QStringLiteral("Polecenie księgowania")},
    };
    if (kp3) out.push_back({QStringLiteral("3"), QStringLiteral("Polecenie księgowania - kopia")});
    return out;
}

std::vector<TPasKP> PasyKP(int Gora, int Dol, bool kp3) {
    const int n = kp3 ? 3 : 2;
    const int h = (Dol - Gora) / n;
    std::vector<TPasKP> out;
    for (int i = 0; i < n; ++i) out.push_back({Gora + i * h, i == n - 1 && kp3 ? Dol : Gora + (i + 1) * h});
    return out;
}

TTekstyKP TekstyKP(int Rodzaj) {
    TTekstyKP t;
    if (Rodzaj == RodzajKW) {
        t.Naglowek = QStringLiteral("Dowód wypłaty   KW");
        t.OpisStrony = QStringLiteral("Komu:");
        t.KolumnaKasy = QStringLiteral("MA") + CRLF + QStringLiteral("Kasa");
        t.KolumnaKonta = QStringLiteral("WINIEN") + CRLF + QStringLiteral("Konto nr");
        t.Podpisy = QStringLiteral("Wystawił:     Gł. księgowy:    Zatwierdził:");
        t.KwotaPowyzsza = QStringLiteral("Kwotę powyższą:");
        t.KwitLewy = QStringLiteral("wypłaciłem:");
        t.KwitPrawy = QStringLiteral("otrzymałem:");
        t.PodpisLewy = QStringLiteral("(podpis kasjera)");
        t.PodpisPrawy = QStringLiteral("(podpis odbiorcy)");
    } else {
        t.Naglowek = QStringLiteral("Dowód wpłaty   KP");
        t.OpisStrony = QStringLiteral("Nazwa i adres wpłacającego:");
        t.KolumnaKasy = QStringLiteral("WINIEN") + CRLF + QStringLiteral("Kasa");
        t.KolumnaKonta = QStringLiteral("MA") + CRLF + QStringLiteral("Konto nr");
        t.Podpisy = QStringLiteral("Wystawił:     Sprawdził:    Zatwierdził:");
        t.KwotaPowyzsza = QStringLiteral("Kwotę powyższą otrzymałem:");
        t.PodpisLewy = QStringLiteral("(podpis przyjmującego)");
    }
    return t;
}

QString RaportKasowyKP(const TParametryKP& p) {
    return QStringLiteral("Raport kasowy: ") + CRLF + QStringLiteral("numer: ") + p.NrRaportu + CRLF +
           QStringLiteral("pozycja: ") + p.Pozycja + CRLF + CRLF + QStringLiteral("Nr dokumentu: ") + p.NrDokumentu;
}

}  // namespace dokumenty
