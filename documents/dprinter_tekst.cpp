/*
 * Turns a marked-up text into a paged print job. DrukujTekst starts the job, lets RozwinZnaczniki
 * replace the engine's tags by plain mini-HTML, splits the result with LinieTekstu and then
 * scales, measures and draws line by line, moving to a new page where a line does not fit. The
 * expansion has to come before the splitting, because it inserts the line breaks that set the
 * markers apart. The font tags take their fonts from the print settings.
 */
#include "documents/dprinter_tekst.h"

#include <QPainter>
#include <cmath>

#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvError.h"
#include "documents/dprinter_opcje.h"

namespace dokumenty {

void RozwinZnaczniki(QString& Text) {
    const auto zamien = [&Text](const QString& a, const QString& b) { ZamienWszystko(a, b, Text); };
    zamien(QStringLiteral("<hr>"), QStringLiteral("<hr>") + CRLF);
    zamien(QStringLiteral("<br>_"), QStringLiteral("<br>   "));
    zamien(QStringLiteral("<hr>_"), QStringLiteral("<hr>   "));
    zamien(QStringLiteral("<br>."), QStringLiteral("<br>   "));
    zamien(QStringLiteral("<hr>."), QStringLiteral("<hr>   "));
    zamien(QStringLiteral("<center>"), QStringLiteral("<p align=\"alCenter\">"));
    zamien(QStringLiteral("<right>"), QStringLiteral("<p align=\"alRight\">"));
    zamien(QStringLiteral("<left>"), QStringLiteral("<p align=\"alLeft\">"));
    // Has to precede the next replacement, which then puts this marker on its own line too.
    zamien(QStringLiteral("<lefthalf>"), QStringLiteral("<half>"));
    zamien(QStringLiteral("<half>"), CRLF + QStringLiteral("<half>") + CRLF);
    zamien(QStringLiteral("<righthalf>"), QStringLiteral("|"));
    zamien(QStringLiteral("</half>"), CRLF + QStringLiteral("</half>") + CRLF);
    // A marker that already stood on its own line gets an empty line on each side: a, marker, b on
    // three lines become five.
    zamien(QStringLiteral("<newpage>"), CRLF + QStringLiteral("<newpage>") + CRLF);
    zamien(QStringLiteral("<halfpage>"), CRLF + QStringLiteral("<halfpage>") + CRLF);
    for (const auto& [nazwa, czcionka] : CzcionkiZnacznikow())
        zamien(u'<' + nazwa + u'>', ZnacznikCzcionki(*czcionka));
}

// A style that is off is closed explicitly, so that bold, italic or underline left on by the text
// before does not carry over into this font.
QString ZnacznikCzcionki(const TCzcionka& Font) {
    return QStringLiteral("<font face=\"%1\" size=\"%2\">").arg(Font.Nazwa).arg(Font.Rozmiar) +
           (Font.Kursywa ? QStringLiteral("<i>") : QStringLiteral("</i>")) +
           (Font.Pogrubiona ? QStringLiteral("<b>") : QStringLiteral("</b>")) +
           (Font.Podkreslona ? QStringLiteral("<u>") : QStringLiteral("</u>"));
}

// The number is multiplied by Dpi / 96: an indent of 20 at 600 dpi becomes 125, one of 10 at 300
// dpi is 31.25 and becomes 31. The scan goes on one character after the tag's start, so a
// rewritten tag is not scaled twice.
void SkalujWciecia(int Dpi, QString& Line) {
    const qsizetype dlugosc = Line.size();
    // The second bound keeps the index inside the line when a replacement has shortened it.
    for (qsizetype i = 0; i < dlugosc && i < Line.size(); ++i) {
        if (Line[i] != u'<') continue;
        // The tag must close within 25 characters, otherwise it stays as it is. Upper case serves
        // the matching alone; the replacement is made in the line itself.
        const QString okno = Line.mid(i, 25).toUpper();
        if (!okno.startsWith(QLatin1String("<IND "))) continue;
        const qsizetype koniec = okno.indexOf(u'>');
        if (koniec < 0) continue;
        const qsizetype c1 = okno.indexOf(u'"');
        const qsizetype c2 = c1 < 0 ? -1 : okno.indexOf(u'"', c1 + 1);
        int n = 0;
        if (c2 > c1) {
            bool ok = false;
            n = okno.mid(c1 + 1, c2 - c1 - 1).toInt(&ok);
            if (!ok) n = 0;
        }
        // Zero also stands for a missing or unreadable number, and such a tag is left unchanged.
        if (n == 0) continue;
        // Multiplied in 64 bits, so that a product outside the 32-bit range is seen and raised as
        // an error instead of wrapping round.
        const int64_t iloczyn = int64_t(n) * Dpi;
        if (iloczyn > INT32_MAX || iloczyn < INT32_MIN) throw EIntOverflow(kIntOverflowError);
        const long double x = std::nearbyintl((long double)iloczyn * (1.0L / 96.0L));
        Line.replace(i, koniec + 1, QStringLiteral("<ind x=\"%1\">").arg(qint64(x)));
    }
}

QStringList LinieTekstu(const QString& Text) {
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n) {
        qsizetype j = i;
        while (j < n && Text[j] != u'\r' && Text[j] != u'\n') ++j;
        out << Text.mid(i, j - i);
        // CR LF counts as one break. "a", CR LF, CR LF, "b", LF gives three lines: "a", an empty
        // one and "b". An empty text gives none.
        if (j < n && Text[j] == u'\r' && j + 1 < n && Text[j + 1] == u'\n') ++j;
        i = j + 1;
    }
    return out;
}

namespace {

// The page number right of and below the drawing rectangle, in a box 10 mm each way.
void NumerStrony(const QString& tekst) {
    const TRect r = Druk().ProstokatDruku;
    RysujHtml(tekst, TRect{r.Right, r.Bottom, r.Right + MmNaX(100), r.Bottom + MmNaY(100)});
}

}  // namespace

bool DrukujTekst(const QString& Title, QString Text, const TCzcionka* Font, int FontSize, int Spacing,
                 bool PunchHoles) {
    ZadanieDruku zadanie;
    // Stands before the try block: when the start itself raises, there is no begun job to end
    // here.
    zadanie.RozpocznijDrukowanie(Title, {.DziurkiWydruku = PunchHoles, .MarginesyUzytkownika = true});
    try {
        if (Font) UstawCzcionke(*Font);
        // After the font, so that the given size wins over the font's own.
        if (FontSize > 0) UstawRozmiarCzcionki(FontSize);
        TRect R = zadanie.ProstokatDruku;
        RozwinZnaczniki(Text);
        const QStringList linie = LinieTekstu(Text);
        for (QString linia : linie) {
            SkalujWciecia(zadanie.RozdzielczoscX, linia);
            if (linia == QLatin1String("<half>") || linia == QLatin1String("</half>")) continue;
            const int H = MierzHtml(linia, R).height();
            // A line that fits on no page starts at the top of the page it is on; only a
            // line below the top moves to a new page.
            const bool nowaStrona = linia == QLatin1String("<newpage>");
            if (nowaStrona || (R.Top + H > zadanie.ProstokatDruku.Bottom && R.Top > zadanie.ProstokatDruku.Top)) {
                // Saved and restored around the page change, so that the new page goes on with the
                // canvas state of the old one.
                zadanie.ZapamietajStanCanvas(zadanie.PlotnoDruku);
                zadanie.NowaStrona();
                zadanie.PrzywrocStanCanvas(zadanie.PlotnoDruku);
                R = zadanie.ProstokatDruku;
            } else if (linia == QLatin1String("<halfpage>")) {
                const int y = (zadanie.ProstokatDruku.Top + zadanie.ProstokatDruku.Bottom) / 2;
                R.Top = y;
                zadanie.ZapamietajStanCanvas(zadanie.PlotnoDruku);
                QPen pen = zadanie.PlotnoDruku->pen();
                pen.setStyle(Qt::DashLine);
                zadanie.PlotnoDruku->setPen(pen);
                zadanie.PlotnoDruku->drawLine(R.Left, y, R.Right, y);
                // Text goes on 1 mm below the rule; restoring the canvas keeps the dashed pen from
                // later drawing.
                R.Top = y + MmNaY(10);
                zadanie.PrzywrocStanCanvas(zadanie.PlotnoDruku);
            }
            const int H2 = RysujHtml(linia, R).height();
            R.Top += H2 + MmNaY(Spacing);
            if (zadanie.LiczbaStron() > 1) NumerStrony(QString::number(zadanie.LiczbaStron()));
        }
        // Still inside the try block, so a failure in the footer also ends the job before it is
        // passed on.
        DrukujStopke();
    } catch (...) {
        zadanie.ZakonczDrukowaniePoBledzie();
        throw;
    }
    zadanie.ZakonczDrukowanie();
    return true;
}

bool DrukujPlanDnia(const QString& Tekst) {
    // A size of -1 is not above zero, so the font keeps its own size.
    return DrukujTekst(QStringLiteral("Plan dnia"), Tekst, &OpcjeDruku().TextFont, -1, 2, true);
}

}  // namespace dokumenty
