/*
 * Prints cash vouchers, KP for money received and KW for money paid out, with two or three copies
 * stacked on one page. ParametryKP gathers the data from an invoice, and DrukujKPKW runs the print
 * job: it cuts the page into strips and has DrukujBlankietKP draw one copy in each. The labels
 * come from TekstyKP, whose empty fields also choose the layout of the signatures. The drawing
 * code writes to the canvas of the current job, so it can run only while a job is open.
 */
#include "documents/DowodyKasowe.h"

#include <QPainter>
#include <algorithm>

#include "base/DsystemFormat.h"
#include "base/QmvApp.h"
#include "base/QmvCursors.h"
#include "base/SysFormat.h"
#include "documents/KursorDruku.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_opcje.h"
#include "platform/QmvPrinter.h"

namespace dokumenty {

// The buyer becomes the paying party and the seller the issuer. The report number, its position
// and the cash symbols are not set here and stay as constructed.
TParametryKP ParametryKP(TCustomFaktura& doc) {
    TParametryKP p;
    p.Rodzaj = RodzajKP;
    p.Strona = doc.Nabywca;
    p.Wystawca = doc.Sprzedawca;
    const QString data = FormatDateTime(u"d/mm/yyyy", doc.DataWystawienia());
    p.Data = data;
    p.Kwota = doc.SumaBruttoTekst();
    // Stays 0 when the sum raises QmvError, so the words can still be made and the voucher built;
    // other exceptions pass through.
    TMoney brutto = 0;
    try {
        brutto = doc.SumaBrutto();
    } catch (const QmvError&) {
        // the amount's text says "?" already
    }
    p.Slownie = KwotaSlownie(brutto);
    // Serves twice: as the "Za co" text on the form and, after "KP ", as the title of the print
    // job.
    p.Tytul = Formatuj(u"%s %s z %s", {doc.NazwaDokumentu(), doc.Numer(), data});
    p.NrDokumentu = doc.Numer();
    return p;
}

QString TytulWydrukuKPKW(int Rodzaj, const QString& Tytul) {
    if (Rodzaj == RodzajKP) return QStringLiteral("KP ") + Tytul;
    if (Rodzaj == RodzajKW) return QStringLiteral("KW ") + Tytul;
    // An empty title marks an unknown kind; DrukujKPKW takes it as the sign not to print.
    return QString();
}

QString OpisStronyKP(const TDane& D, bool nipZNazwa) {
    QString s = D.Nazwa;
    // The tax number is added only when the option is on and the number is present, so empty
    // brackets never appear.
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

// Strips touch: each begins where the one before ends. With Gora 100, Dol 1100 and three copies h
// is 333, giving 100-433, 433-766 and 766-1100; the last takes Dol itself and so absorbs the
// remainder of the division. Two copies give 100-600 and 600-1100.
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
        // Cash paid out is credited to the cash account, so here "MA" heads the cash column and
        // "WINIEN" the other; a KP has them the other way round.
        t.KolumnaKonta = QStringLiteral("WINIEN") + CRLF + QStringLiteral("Konto nr");
        t.Podpisy = QStringLiteral("Wystawił:     Gł. księgowy:    Zatwierdził:");
        t.KwotaPowyzsza = QStringLiteral("Kwotę powyższą:");
        t.KwitLewy = QStringLiteral("wypłaciłem:");
        t.KwitPrawy = QStringLiteral("otrzymałem:");
        t.PodpisLewy = QStringLiteral("(podpis kasjera)");
        t.PodpisPrawy = QStringLiteral("(podpis odbiorcy)");
    } else {
        // Any kind other than KW gets the KP labels. KwitLewy, KwitPrawy and PodpisPrawy stay
        // empty, which makes DrukujBlankietKP print one centred signature in place of two.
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

// ---------------------------------------------------------------- printing

namespace dokumenty {

namespace {

enum : int { kKursorRysuje = 131, kKursorKonczy = 138 };


void liniaPozioma(int x1, int x2, int y) { Druk().PlotnoDruku->drawLine(x1, y, x2, y); }
void liniaPionowa(int x, int y1, int y2) { Druk().PlotnoDruku->drawLine(x, y1, x, y2); }

}  // namespace

// Draws one copy from the top of R downwards. A text call given the address of a y moves it below
// the text; one given nullptr leaves it alone, and the returned height is used where needed. Each
// section prints its texts first and its lines afterwards, since only then is its bottom known.
// R.Bottom is not read: the height follows the texts.
void DrukujBlankietKP(const TRect& R, const TEgzemplarzKP& e, const TParametryKP& p) {
    const TOpcjeDruku& o = OpcjeDruku();
    const TCzcionka* Title = &o.TitleFont;
    const TCzcionka* Opis = &o.OpisFont;
    const TCzcionka* Text = &o.TextFont;
    const TTekstyKP t = TekstyKP(p.Rodzaj);
    const int L = R.Left, P = R.Right;
    const int X1 = L + MmNaX(50), X2 = X1 + MmNaX(10);
    // The right-hand part begins at two thirds of the width and XM halves it: with L = 0 and P =
    // 1500, X3 is 1000 and XM is 1250. X2 and X4 are the text margins beside X1 and X3.
    const int X3 = L + int(Zaokraglij(2.0 * (P - L) / 3.0)), X4 = X3 + MmNaX(10);
    const int XM = (X3 + P) / 2;
    int Y = R.Top + MmNaY(25);

    // The issuer and the place and date of issue.
    int yPrawy = Y, yLewy = Y;
    DrukujNapisCzcionka(&yPrawy, X4, yPrawy, P, QStringLiteral("Data i miejsce wystawienia:"), DT_RIGHT, Opis);
    DrukujNapisCzcionka(&yPrawy, X4, yPrawy, P, p.Wystawca.MiastoW + QStringLiteral(", ") + p.Data,
                        DT_RIGHT | DT_WORDBREAK, Text);
    DrukujNapisCzcionka(&yLewy, X2, yLewy, X3, QStringLiteral("Nazwa i adres wystawcy:"), DT_LEFT, Opis);
    DrukujNapisCzcionka(&yLewy, X2, yLewy, X3,
                        p.Wystawca.Nazwa + CRLF + p.Wystawca.Adres + QStringLiteral(", ") + p.Wystawca.Kod + u' ' +
                            p.Wystawca.Miasto,
                        DT_LEFT | DT_WORDBREAK, Text);
    // The two columns ran down independently; the longer one sets where the section ends.
    Y = std::max(yPrawy, yLewy) + MmNaY(5);
    liniaPionowa(X1, R.Top, Y);
    liniaPionowa(P, R.Top, Y);
    liniaPozioma(L, P, Y);

    // The copy's number and title, and the voucher's name.
    Y += MmNaY(25);
    // Three texts share this row at the same Y, so none may move it; the tallest decides the step
    // down.
    int wiersz = 0;
    wiersz = std::max(wiersz, DrukujNapisCzcionka(nullptr, L, Y, X1, e.Numer, DT_LEFT | DT_SINGLELINE, Title).height());
    wiersz = std::max(wiersz, DrukujNapisCzcionka(nullptr, X2, Y, X3, e.Nazwa, DT_LEFT | DT_SINGLELINE, Title).height());
    wiersz = std::max(wiersz, DrukujNapisCzcionka(nullptr, X2, Y, P - MmNaX(10), t.Naglowek, DT_RIGHT | DT_SINGLELINE,
                                                  Title)
                                  .height());
    Y += wiersz + MmNaY(5);
    liniaPionowa(X1, R.Top, Y);
    liniaPozioma(L, P, Y);
    // Kept as the top of the account columns, whose vertical lines are drawn only after the total.
    const int Y0 = Y;

    // Who pays or is paid, and the columns of the accounts.
    int yStrona = Y0;
    DrukujNapisCzcionka(&yStrona, X2, yStrona, X3, t.OpisStrony, DT_LEFT, Opis);
    DrukujNapisCzcionka(&yStrona, X2, yStrona, X3, OpisStronyKP(p.Strona, o.NIPzNazwa), DT_LEFT | DT_WORDBREAK, Text);
    int yKasa = Y0, yKonto = Y0;
    DrukujNapisCzcionka(&yKasa, X3, yKasa, XM, t.KolumnaKasy, DT_CENTER | DT_WORDBREAK, Opis);
    DrukujNapisCzcionka(&yKonto, XM, yKonto, P, t.KolumnaKonta, DT_CENTER | DT_WORDBREAK, Opis);
    Y = std::max({yStrona, yKasa, yKonto});
    liniaPozioma(X1, P, Y);

    // What for, and the amount.
    Y += MmNaY(5);
    // The amount goes first because the next call moves Y; printed later, it would no longer stand
    // level with "Za co:".
    DrukujNapisCzcionka(nullptr, X4, Y, P, p.Kwota, DT_CENTER | DT_SINGLELINE, Text);
    DrukujNapisCzcionka(&Y, X2, Y, X3, QStringLiteral("Za co:"), DT_LEFT, Opis);
    DrukujNapisCzcionka(&Y, X2, Y, X3, p.Tytul + u' ', DT_LEFT | DT_WORDBREAK, Text);
    liniaPozioma(X1, P, Y);

    // The cash symbols and the total.
    Y += MmNaY(5);
    DrukujNapisCzcionka(&Y, XM, Y, P, QStringLiteral("Symbole pl.kas.: ") + p.Symbole, DT_CENTER | DT_WORDBREAK, Opis);
    const int razem = DrukujNapisCzcionka(nullptr, X2, Y, X3, QStringLiteral("RAZEM: "), DT_RIGHT | DT_SINGLELINE, Text)
                          .height();
    Y += std::max(razem, DrukujNapisCzcionka(nullptr, X4, Y, P, p.Kwota, DT_CENTER | DT_SINGLELINE, Title).height());
    liniaPozioma(X3, XM, Y);
    // The account columns end here, so X3 and XM get their lines now; the amount in words below
    // runs the full width.
    liniaPionowa(X3, Y0, Y);
    liniaPionowa(XM, Y0, Y);

    // The amount in words.
    Y += MmNaY(5);
    DrukujNapisCzcionka(&Y, X2, Y, P, QStringLiteral("Słownie:"), DT_LEFT | DT_WORDBREAK, Opis);
    DrukujNapisCzcionka(&Y, X2, Y, P, p.Slownie, DT_LEFT | DT_WORDBREAK, Text);
    Y += MmNaY(5);
    liniaPionowa(X1, Y0, Y);
    liniaPionowa(P, Y0, Y);
    liniaPozioma(X1, P, Y);
    // The top of the last section, where both halves start and from which its vertical lines are
    // drawn.
    const int Y1 = Y;

    // The cash report, the signatures.
    int yLewa = Y1, yPrawa = Y1;
    DrukujNapisCzcionka(&yLewa, X2, yLewa, X3, RaportKasowyKP(p), DT_LEFT | DT_WORDBREAK, Opis);
    // Shares the top line with the cash report, aligned to the other side, and does not move
    // yLewa.
    DrukujNapisCzcionka(nullptr, X2, Y1, X3, t.Podpisy, DT_RIGHT | DT_SINGLELINE, Opis);
    DrukujNapisCzcionka(&yPrawa, X3, yPrawa, P, t.KwotaPowyzsza, DT_CENTER | DT_SINGLELINE, Text);
    // Only a KW has these two texts, the cashier's on the left and the recipient's on the right,
    // in one row.
    if (!t.KwitLewy.isEmpty()) {
        const int h = DrukujNapisCzcionka(nullptr, X4, yPrawa, P - MmNaX(10), t.KwitLewy, DT_LEFT | DT_SINGLELINE, Text)
                          .height();
        DrukujNapisCzcionka(nullptr, X4, yPrawa, P - MmNaX(10), t.KwitPrawy, DT_RIGHT | DT_SINGLELINE, Text);
        yPrawa += h;
    }
    // Leaves blank space for signing above the captions.
    yPrawa += MmNaY(90);
    if (t.PodpisPrawy.isEmpty()) {
        DrukujNapisCzcionka(&yPrawa, X3, yPrawa, P, t.PodpisLewy, DT_CENTER | DT_SINGLELINE, Opis);
    } else {
        const int h = DrukujNapisCzcionka(nullptr, X4, yPrawa, P - MmNaX(10), t.PodpisLewy, DT_LEFT | DT_SINGLELINE, Opis)
                          .height();
        DrukujNapisCzcionka(nullptr, X4, yPrawa, P - MmNaX(10), t.PodpisPrawy, DT_RIGHT | DT_SINGLELINE, Opis);
        yPrawa += h;
    }
    Y = std::max(yLewa, yPrawa) + MmNaY(10);
    liniaPionowa(X1, Y1, Y);
    liniaPionowa(X3, Y1, Y);
    liniaPionowa(P, Y1, Y);
    liniaPozioma(X1, P, Y);

    // The footer and the stamp's caption come last, as the caption is placed against the form's
    // bottom line, known only now.
    DrukujStopke();
    DrukujNapisCzcionka(nullptr, X1, Y, X3 - MmNaX(10), QStringLiteral("(pieczęć)"), DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
                        Opis);
}

// Returns false for an unknown kind and true once everything is printed; errors come out as
// exceptions.
bool DrukujKPKW(const TParametryKP& p) {
    // Declared before zadanie, so it is destroyed after the print job on every way out, including
    // the early return and a throw.
    const KursorDomyslnyNaKoniec kursor;
    SprawdzDrukarke();
    SetScreenCursor(kKursorRysuje);
    ZadanieDruku zadanie;
    zadanie.GeometriaDrukarki();
    qmvprint::Printer().setOrientation(QPageLayout::Portrait);
    const QString tytul = TytulWydrukuKPKW(p.Rodzaj, p.Tytul);
    // Tested before printing is started, so there is no begun job to close.
    if (tytul.isEmpty()) return false;
    zadanie.RozpocznijDrukowanie(tytul, {});
    try {
        const TOpcjeDruku& o = OpcjeDruku();
        zadanie.PlotnoDruku->setBackgroundMode(Qt::TransparentMode);
        UstawCzcionke(o.TextFont);
        // The line helpers draw with the canvas's current pen, so setting it once here covers
        // every copy.
        QPen pen = zadanie.PlotnoDruku->pen();
        pen.setStyle(Qt::SolidLine);
        zadanie.PlotnoDruku->setPen(pen);
        // Both lists must be built with the same KP3 value: the loop below counts the strips and
        // uses that index for the copies.
        const std::vector<TEgzemplarzKP> egzemplarze = EgzemplarzeKP(p.Rodzaj, o.KP3);
        const std::vector<TPasKP> pasy = PasyKP(zadanie.ProstokatDruku.Top, zadanie.ProstokatDruku.Bottom, o.KP3);
        for (size_t i = 0; i < pasy.size(); ++i)
            DrukujBlankietKP(TRect{zadanie.ProstokatDruku.Left, pasy[i].Gora, zadanie.ProstokatDruku.Right, pasy[i].Dol}, egzemplarze[i], p);
    } catch (...) {
        // A job already begun has to be closed on the error path too; the exception then goes on
        // to the caller.
        zadanie.ZakonczDrukowaniePoBledzie();
        throw;
    }
    SetScreenCursor(kKursorKonczy);
    zadanie.ZakonczDrukowanie();
    return true;
}

// ParametryKP sets the KP kind, whose title is never empty, so this either returns true or throws.
bool TCustomFaktura::DrukujKP() { return DrukujKPKW(ParametryKP(*this)); }

}  // namespace dokumenty
