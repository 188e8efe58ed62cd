/*
 * Lays out rows of "|"-separated text as a ruled table and draws them page by page on the running
 * print job. DrukujTabele copies the rows and options into a Tabela and gives it to
 * RysowanieTabeli, which expands the tags, fixes the column widths, derives the row heights from
 * them and then draws. Each stage reads what the stage before it left in the shared members. Every
 * position and size is in dots of the job's canvas, so nothing can be measured until the job has
 * started. The expanded rows go back to the caller whether the drawing succeeds or throws.
 */
#include "documents/dprinter_drawtabele.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <algorithm>
#include <numeric>

#include "base/DsystemFormat.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvWarning.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_opcje.h"
#include "documents/dprinter_tekst.h"

namespace dokumenty {

void SiatkaDoListy(const QAbstractItemModel* Grid, QStringList* List) {
    if (!List || !Grid) return;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        QStringList komorki;
        for (int c = 0; c < Grid->columnCount(); ++c) komorki << Grid->index(r, c).data(Qt::DisplayRole).toString();
        List->append(komorki.join(u'|'));
    }
}

// PoleRozdzielone counts fields from 1, hence the shift: Index 0 asks it for field 1.
QString PoleWiersza(int Index, const QString& Row) { return PoleRozdzielone(u'|', Index + 1, Row); }

namespace {

// Which grid lines a cell gets.
struct LinieSiatki {
    // A wszystkie flag rules both edges of a cell in its direction and makes the wewnetrzne flag
    // of that direction irrelevant; wewnetrzne alone leaves out the table's outer edges.
    // DrukujTabele sets none of them, so its tables are fully ruled.
    bool wewnetrznePionowe = true, wszystkiePionowe = true, wewnetrznePoziome = true, wszystkiePoziome = true;
};

struct Tabela {
    QStringList wiersze;
    bool naglowek = false, suma = false, naglowekNaPierwszej = false;
    QString header, footer, caption, closing;
    std::vector<int> procenty;
    int kolumnaRozciagana = -1;
    std::set<int> zachowane;
    int wciecie = 0, odstep = 0;
    LinieSiatki linie;
};

// Works on the caller's Tabela by reference: the table must outlive this object, and przygotuj
// changes its texts and rows in place, which is how DrukujTabele gets the expanded rows back.
class RysowanieTabeli {
public:
    explicit RysowanieTabeli(Tabela& t) : t(t) {}

    // The order is fixed. The widths need the cells and the area left between header and footer,
    // the heights need the final widths because text wraps at them, and drawing needs both.
    void rysuj() {
        przygotuj();
        szerokosci();
        wysokosci();
        rysujWiersze();
    }

private:
    // The font of a row's cells.
    void czcionkaWiersza(int r) {
        const TOpcjeDruku& o = OpcjeDruku();
        // Measuring and drawing both choose the font here. If they differed, the text would not
        // fit the widths and heights worked out for it.
        const bool opis = (r == 0 && t.naglowek) || (r == int(t.wiersze.size()) - 1 && t.suma);
        UstawCzcionke(opis ? o.OpisFont : o.TextFont);
    }

    void przygotuj() {
        area = Druk().ProstokatDruku;
        headerBox = area;
        footerBox = area;
        // The font tags must go in before RozwinZnaczniki expands them. Empty texts get none, so
        // that the later isEmpty tests still mean "not given".
        for (QString* s : {&t.header, &t.caption, &t.closing})
            if (!s->isEmpty()) s->prepend(QStringLiteral("<textfont>"));
        if (!t.footer.isEmpty()) t.footer.prepend(QStringLiteral("<opisfont>"));
        for (QString* s : {&t.header, &t.footer, &t.caption, &t.closing}) RozwinZnaczniki(*s);
        if (!t.header.isEmpty()) {
            // The header's height plus 2 mm. headerBottom is kept because every later page starts
            // its rows there as well.
            const int hh = MierzHtml(t.header, headerBox).height();
            headerBottom = headerBox.Top + hh + MmNaY(20);
            area.Top = headerBottom;
        }
        if (!t.footer.isEmpty()) {
            const int hf = MierzHtml(t.footer, footerBox).height();
            // The footer box grows upwards from the bottom edge by the text's height plus 2 mm,
            // and the rows end where it begins.
            footerBox.Top = footerBox.Bottom - hf - MmNaY(20);
            area.Bottom = footerBox.Top;
        }
        // All rows are expanded as one text and split into lines again, so a line break inside a
        // row makes a new row. Row and column counts are therefore taken only after this.
        QString razem = t.wiersze.join(CRLF);
        RozwinZnaczniki(razem);
        t.wiersze = LinieTekstu(razem);
        kolumny = 0;
        komorki.clear();
        komorki.reserve(size_t(t.wiersze.size()));
        for (const QString& w : t.wiersze) {
            // The widest row sets the number of columns: "a|b|c" has two separators and so three
            // columns. Shorter rows are filled up by komorka.
            kolumny = std::max(kolumny, int(w.count(u'|')) + 1);
            komorki.push_back(w.split(u'|'));
        }
        szer.assign(size_t(kolumny), 0);
        wys.assign(size_t(t.wiersze.size()), 0);
    }

    QString komorka(int r, int c) const {
        // A row with fewer cells gives empty text for the others, which are still measured and
        // ruled.
        const QStringList& w = komorki[size_t(r)];
        return c < w.size() ? w[c] : QString();
    }

    void szerokosci() {
        const int wciecie = MmNaX(t.wciecie);
        for (int r = 0; r < int(komorki.size()); ++r) {
            czcionkaWiersza(r);
            for (int c = 0; c < kolumny; ++c) {
                // pudelko takes two insets off the column and the third stays as slack: with an
                // inset of 10 dots, a text 200 wide asks for 230 and gets a box of 210.
                const int W = MierzHtml(komorka(r, c), area).width() + 3 * wciecie;
                szer[size_t(c)] = std::max(szer[size_t(c)], W);
            }
        }
        // A percentage replaces the measured width: 25 on an area 4000 dots wide gives 1000.
        // Columns with 0, or beyond the end of the list, keep the measured one.
        for (int c = 0; c < kolumny && c < int(t.procenty.size()); ++c)
            if (t.procenty[size_t(c)] != 0)
                szer[size_t(c)] = int(Zaokraglij(t.procenty[size_t(c)] * double(area.Width()) * 0.01));
        int64_t total = std::accumulate(szer.begin(), szer.end(), int64_t(0));
        int64_t avail = area.Width();
        if (total > avail) {
            // Kept columns leave both sums, so the others share what remains in proportion. Widths
            // 1000, 3000 and 2000 on 5000 dots with column 0 kept: 4000 / 5000 = 0.8, which gives
            // 1000, 2400 and 1600. Indexes outside the table are ignored.
            for (int c : t.zachowane)
                if (c >= 0 && c < kolumny) {
                    total -= szer[size_t(c)];
                    avail -= szer[size_t(c)];
                }
            // Kept columns that fill the page leave nothing to shrink the others to.
            if (avail <= 0 || total <= 0) RaiseWarning(TekstTabelaZaSzeroka);
            for (int c = 0; c < kolumny; ++c)
                if (!t.zachowane.contains(c)) szer[size_t(c)] = int(double(avail) / double(total) * szer[size_t(c)]);
        } else if (t.kolumnaRozciagana >= 0 && t.kolumnaRozciagana < kolumny) {
            // The table fits here, so the rest of the area is at least the column's present width
            // and stretching never narrows it.
            int64_t inne = 0;
            for (int c = 0; c < kolumny; ++c)
                if (c != t.kolumnaRozciagana) inne += szer[size_t(c)];
            szer[size_t(t.kolumnaRozciagana)] = int(area.Width() - inne);
        }
        int64_t bezRozciaganej = 0;
        for (int c = 0; c < kolumny; ++c)
            if (c != t.kolumnaRozciagana) bezRozciaganej += szer[size_t(c)];
        if (bezRozciaganej > area.Width()) RaiseWarning(TekstTabelaZaSzeroka);
    }

    // The box of a cell's text in the column starting at x.
    TRect pudelko(int x, int c, int top, int bottom) const {
        // Used for measuring and for drawing, so that text wraps alike in both. The right edge is
        // held inside the area.
        const int wciecie = MmNaX(t.wciecie);
        return TRect{x + wciecie, top, std::min(x + szer[size_t(c)] - wciecie, area.Right), bottom};
    }

    void wysokosci() {
        const int odstep = MmNaY(t.odstep);
        for (int r = 0; r < int(komorki.size()); ++r) {
            czcionkaWiersza(r);
            int x = area.Left;
            for (int c = 0; c < kolumny; ++c) {
                // A cell that cannot be measured is logged and adds nothing to its row's height;
                // the other cells still count, and x moves on past it.
                try {
                    const int h = MierzHtml(komorka(r, c), pudelko(x, c, 0, 0)).height() + 2 * odstep;
                    wys[size_t(r)] = std::max(wys[size_t(r)], h);
                } catch (const std::exception& e) {
                    qCWarning(lcDokumenty) << "table cell" << r << c << "not measured:" << e.what();
                }
                x += szer[size_t(c)];
            }
        }
    }

    // Runs once before the first row and again after each page break, when the new page is already
    // current. The page number starts with page two.
    void stopkaStrony() {
        DrukujStopke();
        if (Druk().LiczbaStron() > 1) naRogu(QString::number(Druk().LiczbaStron()));
        if (!t.header.isEmpty() && Druk().LiczbaStron() == 1 && t.naglowekNaPierwszej) RysujHtml(t.header, headerBox);
        if (!t.footer.isEmpty()) RysujHtml(t.footer, footerBox);
    }

    // In the 10-mm box at the drawing rectangle's bottom-right corner.
    static void naRogu(const QString& tekst) {
        const TRect p = Druk().ProstokatDruku;
        RysujHtml(tekst, TRect{p.Right, p.Bottom, p.Right + MmNaX(100), p.Bottom + MmNaY(100)});
    }

    void rysujWiersze() {
        int y = area.Top;
        if (!t.caption.isEmpty()) {
            DrukujBlok(&y, t.caption + QStringLiteral("<br>"), area, &OpcjeDruku().TitleFont, 0, 0);
            y += MmNaY(15);
        }
        stopkaStrony();
        const int n = int(komorki.size());
        const int odstep = MmNaY(t.odstep);
        for (int r = 0; r < n; ++r) {
            int x = area.Left;
            const int h = wys[size_t(r)];
            // A row taller than the page starts at the top of the page it is on.
            if (y + h > area.Bottom && y > area.Top) {
                // Only page one gets this mark; later pages have their number in the same corner.
                if (Druk().LiczbaStron() == 1) naRogu(QStringLiteral(">>"));
                // Saved and restored around the page change so that the canvas's settings carry
                // over to the new page.
                ZapamietajCanvas(Druk().PlotnoDruku);
                Druk().NowaStrona();
                PrzywrocCanvas(Druk().PlotnoDruku);
                // The area starts again from the whole drawing rectangle, so the room for header
                // and footer has to be cut off once more. Column widths stay as they were.
                area = Druk().ProstokatDruku;
                if (!t.header.isEmpty()) area.Top = headerBottom;
                if (!t.footer.isEmpty()) area.Bottom = footerBox.Top;
                y = area.Top;
                stopkaStrony();
            }
            // Edges are merged within one row only. The line between two rows belongs to both, so
            // the rows on either side of a page break each have their own.
            linie.clear();
            for (int c = 0; c < kolumny; ++c) {
                // Set again for each cell, so that a font change made while drawing one cell does
                // not reach the next.
                czcionkaWiersza(r);
                const int w = szer[size_t(c)];
                RysujHtml(komorka(r, c), pudelko(x, c, y + odstep, y + h));
                liniaKomorki(r, c, n, TRect{x, y, x + w, y + h});
                x += w;
            }
            rysujLinie();
            y += h;
        }
        if (!t.closing.isEmpty())
            DrukujBlok(&y, QStringLiteral("<br>") + t.closing, area, &OpcjeDruku().OpisFont, 0, 0);
    }

    // The lines of a cell, gathered for its row.
    void liniaKomorki(int r, int c, int n, const TRect& b) {
        // With only wewnetrznePionowe on and three columns, the first cell gets its right edge,
        // the middle one both and the last its left.
        const LinieSiatki& l = t.linie;
        const bool lewa = l.wszystkiePionowe || (l.wewnetrznePionowe && c > 0);
        const bool prawa = l.wszystkiePionowe || (l.wewnetrznePionowe && c < kolumny - 1);
        // Even with inner lines only, a header row keeps its top line, and a totals row its bottom
        // line.
        const bool gora = l.wszystkiePoziome || (l.wewnetrznePoziome && (r > 0 || t.naglowek));
        const bool dol = l.wszystkiePoziome || (l.wewnetrznePoziome && (r < n - 1 || t.suma));
        if (lewa) linie.emplace_back(b.Left, b.Top, b.Left, b.Bottom);
        if (prawa) linie.emplace_back(b.Right, b.Top, b.Right, b.Bottom);
        if (gora) linie.emplace_back(b.Left, b.Top, b.Right, b.Top);
        if (dol) linie.emplace_back(b.Left, b.Bottom, b.Right, b.Bottom);
    }

    // A row's lines with the canvas's pen: an edge two cells share once, and the pieces of a
    // horizontal line that meet as one line.
    void rysujLinie() {
        std::vector<QLine> out;
        out.reserve(linie.size());
        for (const QLine& l : linie) {
            if (std::find(out.begin(), out.end(), l) != out.end()) continue;
            if (l.y1() == l.y2()) {
                const auto ciag = std::find_if(out.begin(), out.end(), [&](const QLine& o) {
                    return o.y1() == o.y2() && o.y1() == l.y1() && o.x2() == l.x1();
                });
                if (ciag != out.end()) {
                    ciag->setP2(l.p2());
                    continue;
                }
            }
            out.push_back(l);
        }
        Druk().PlotnoDruku->drawLines(out.data(), int(out.size()));
    }

    Tabela& t;
    TRect area, headerBox, footerBox;
    int headerBottom = 0;
    int kolumny = 0;
    std::vector<QStringList> komorki;
    std::vector<int> szer, wys;
    std::vector<QLine> linie;  // of the row being drawn
};

}  // namespace

void DrukujTabele(QStringList& Rows, const TOpcjeTabeli& Opcje) {
    ZadanieDruku zadanie;
    // Outside the try block: if the job does not start, the exception leaves Rows unchanged and
    // there is no job to end.
    zadanie.RozpocznijDrukowanie(Opcje.Title, {.DziurkiWydruku = true, .MarginesyUzytkownika = true});
    Tabela t;
    t.wiersze = Rows;
    t.naglowek = Opcje.FirstRowHeader;
    t.suma = Opcje.LastRowTotals;
    t.naglowekNaPierwszej = Opcje.HeaderOnFirstPage;
    t.header = Opcje.Header;
    t.footer = Opcje.Footer;
    t.caption = Opcje.Caption;
    t.closing = Opcje.Closing;
    t.procenty = Opcje.Percents;
    t.kolumnaRozciagana = Opcje.StretchColumn;
    t.zachowane = Opcje.KeepColumns;
    t.wciecie = Opcje.Inset;
    t.odstep = Opcje.RowGap;
    try {
        RysowanieTabeli(t).rysuj();
    } catch (...) {
        // Rows gets whatever expansion was done, the job is closed by its error route, and the
        // exception goes on to the caller, who sees the warning only after the job has ended.
        Rows = t.wiersze;
        zadanie.ZakonczDrukowaniePoBledzie();
        throw;
    }
    Rows = t.wiersze;
    zadanie.ZakonczDrukowanie();
}

}  // namespace dokumenty
