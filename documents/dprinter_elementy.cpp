/*
 * Draws the building blocks of printed pages on the canvas of the current job, and a printer test
 * page made from them. Everything goes through Druk(), so a job must be running. Blocks of
 * mini-HTML pass through DrukujBlokWyrownany, while plain texts end in DrukujNapis or
 * DrukujNapisCzcionka, on which the row and label-value routines are built. Fonts set on the way
 * stay on the canvas for whatever is drawn next; DrukujLinie is the one that puts its pen back.
 */
#include "documents/dprinter_elementy.h"

#include <QPainter>
#include <cmath>

#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter_opcje.h"
#include "documents/dprinter_tekst.h"

namespace dokumenty {

namespace {

// Halves go to the even neighbour in the default rounding mode: 25.5 gives 26, but 76.5 gives 76.
int ZaokraglijDoParzystej(double v) { return int(std::nearbyint(v)); }

}  // namespace

int DrukujBlok(int* VarY, const QString& Text, TRect Rect, const TCzcionka* Font, int Size, int Align) {
    // Rect is a copy, so the caller's rectangle keeps its top. Repeated calls with the same Rect
    // and VarY stack their blocks downwards.
    if (VarY) Rect.Top = *VarY;
    const int H = DrukujBlokWyrownany(Text, Rect, Font, Size, Align);
    if (VarY) *VarY += H;
    return H;
}

int DrukujBlokWyrownany(QString Text, TRect R, const TCzcionka* Font, int Size, int Align) {
    // The font goes first because it brings its own size, which Size then overrides. Both must be
    // set before the text is measured.
    if (Font) UstawCzcionke(*Font);
    if (Size > 0) UstawRozmiarCzcionki(Size);
    // Tags are expanded before line breaks are replaced, so that breaks brought in by an expansion
    // become <br> too.
    RozwinZnaczniki(Text);
    ZamienWszystko(CRLF, QStringLiteral("<br>"), Text);
    const int W = MierzHtml(Text, R).width();
    // Only the left edge moves. For a text 400 wide in 0-1000, centring starts it at 500 - 200 =
    // 300 and right alignment at 600, so at least the measured width remains and the text wraps as
    // measured.
    if (Align == 1) R.Left = (R.Left + R.Right) / 2 - W / 2;
    else if (Align == 2) R.Left = R.Right - W;
    return RysujHtml(Text, R).height();
}

QSize DrukujNapis(int* VarY, int Left, int Y, int Right, const QString& Text, int Format, int FontSize) {
    const int wysokosc = 2 * Druk().RozdzielczoscY;
    TRect band = (Format & DT_BOTTOM) ? TRect{Left, Y - wysokosc, Right, Y} : TRect{Left, Y, Right, Y + wysokosc};
    if (FontSize > 0) UstawRozmiarCzcionki(FontSize);
    // DT_NOPREFIX prints "&" as it is instead of taking it as an underline mark.
    const int h = RysujTekst(Text, band, Format | DT_NOPREFIX);
    if (VarY) *VarY += h;
    return QSize(band.Width(), h);
}

QSize DrukujNapisCzcionka(int* VarY, int Left, int Y, int Right, QString Text, int Format, const TCzcionka* Font) {
    // A blank still has the height of a line, so an empty text keeps its place among stacked
    // texts.
    if (Text.isEmpty()) Text = QStringLiteral(" ");
    QSize size(0, 0);
    const int wysokosc = 5 * Druk().RozdzielczoscY;
    TRect band = (Format & (DT_BOTTOM | DT_VCENTER)) ? TRect{Left, Y - wysokosc, Right, Y}
                                                      : TRect{Left, Y, Right, Y + wysokosc};
    if (Font) UstawCzcionke(*Font);
    Format |= DT_NOPREFIX;
    if (!(Format & DT_CALCRECT)) {
        // Measured on a copy, because DT_CALCRECT changes the rectangle to fit the text and the
        // drawing below needs the full band.
        TRect miara = band;
        RysujTekst(Text, miara, Format | DT_CALCRECT);
        size.setWidth(miara.Width());
    }
    const int h = RysujTekst(Text, band, Format | DT_NOCLIP);
    size.setHeight(h);
    if (VarY) *VarY += h;
    return size;
}

QSize DrukujWiersz(const TRect& Rect, const QStringList& Texts, int Format, const TCzcionka* FontEven,
                   const TCzcionka* FontOdd) {
    QSize size(0, 0);
    int y = Rect.Top;
    for (int i = 0; i < Texts.size(); ++i) {
        const int top = y;
        // The call moves y to the next text. The result is the widest text by the sum of the
        // heights: 300 x 50 over 200 x 40 gives 300 x 90.
        const QSize s = DrukujNapisCzcionka(&y, Rect.Left, top, Rect.Right, Texts[i], Format, i % 2 == 0 ? FontEven : FontOdd);
        size.setWidth(std::max(size.width(), s.width()));
        size.setHeight(size.height() + s.height());
    }
    return size;
}

QSize DrukujPary(const TRect& Rect, const QStringList& Texts, int Format, const TCzcionka* FontLabel,
                 const TCzcionka* FontValue, int Gap) {
    QSize size(0, 0);
    const int ostatni = int(Texts.size()) - 1;
    // Three texts make two columns, the second without a value. An empty list still makes one
    // column of two blanks, since -1 / 2 is 0.
    for (int j = 0; j <= ostatni / 2; ++j) {
        const QString etykieta = 2 * j < Texts.size() ? Texts[2 * j] : QString();
        const QString wartosc = 2 * j + 1 < Texts.size() ? Texts[2 * j + 1] : QString();
        TRect kolumna = Rect;
        // The width gathered so far, gaps included, is also the offset of the next column.
        kolumna.Left = Rect.Left + size.width();
        const QSize s = DrukujWiersz(kolumna, {etykieta, wartosc}, Format, FontLabel, FontValue);
        size.setWidth(size.width() + s.width() + MmNaX(Gap));
        size.setHeight(std::max(size.height(), s.height()));
    }
    return size;
}

void DrukujLinie(int* VarY, int Left, int GapBefore, int Y, int GapAfter, int Right, int PenWidth) {
    QPen pen = Druk().PlotnoDruku->pen();
    const QPen stary = pen;
    pen.setWidth(PenWidth);
    Druk().PlotnoDruku->setPen(pen);
    // The line's height on the page comes from Y alone. Y was passed by value, so GapBefore moves
    // only the running position and not the line.
    if (VarY) *VarY += MmNaY(GapBefore);
    Druk().PlotnoDruku->drawLine(Left, Y, Right, Y);
    if (VarY) *VarY += MmNaY(GapAfter);
    Druk().PlotnoDruku->setPen(stary);
}

void DrukujPaser(int X, int Y, int R) {
    // Converted separately for each axis, so the mark stays round when the two resolutions differ.
    const int rx = MmNaX(R), ry = MmNaY(R);
    Druk().PlotnoDruku->drawEllipse(QRect(X - rx, Y - ry, 2 * rx, 2 * ry));
    // R = 50 gives arms of 75, that is 7.5 mm from the centre and 2.5 mm beyond the circle.
    const int r15 = ZaokraglijDoParzystej(1.5 * R);
    Druk().PlotnoDruku->drawLine(X - MmNaX(r15), Y, X + MmNaX(r15), Y);
    Druk().PlotnoDruku->drawLine(X, Y - MmNaY(r15), X, Y + MmNaY(r15));
}

void DrukujPoleKoloru(int X, int Y, int Side, const QColor& Colour, int N) {
    Druk().PlotnoDruku->setBrush(QBrush(Colour, Qt::SolidPattern));
    QPen pen = Druk().PlotnoDruku->pen();
    // No outline, so that only the sample colour shows. Brush and pen stay like this, and lines
    // drawn later need a solid pen again.
    pen.setStyle(Qt::NoPen);
    Druk().PlotnoDruku->setPen(pen);
    const int w = MmNaX(Side), h = MmNaY(Side);
    Druk().PlotnoDruku->drawRect(QRect(X, Y, w, h));
    DrukujNapisCzcionka(nullptr, X, Y + h, X + w, QString::number((10 - N) * 10), DT_CENTER | DT_SINGLELINE,
                        &OpcjeDruku().OpisFont);
}

bool DrukujZnakiDziurkacza() {
    // True also when there is nothing to draw: no canvas, a job without punch marks, or the option
    // switched off.
    if (!Druk().PlotnoDruku || !Druk().DziurkiWydruku || !OpcjeDruku().DziurkiDziurkacza) return true;
    const int x = MmNaXOdBrzegu(120);
    const int m = (Druk().ProstokatKartki.Top + Druk().ProstokatKartki.Bottom) / 2;
    const int y1 = m - MmNaY(400);
    const int y2 = y1 + MmNaY(810);
    for (const int y : {y1, y2}) {
        // The circle's box reaches from 2 mm before the point to 3 mm after it, so it is 5 mm
        // across.
        const int left = x - MmNaX(20), top = y - MmNaY(20);
        Druk().PlotnoDruku->drawEllipse(QRect(left, top, x + MmNaX(30) - left, y + MmNaY(30) - top));
    }
    // Ticks 1 mm long, measured from the sheet's edge and not from the drawing rectangle: one at
    // mid-height, the others 49.5 mm above and below it.
    const int x1 = Druk().ProstokatKartki.Left + MmNaX(40), x2 = Druk().ProstokatKartki.Left + MmNaX(50);
    for (const int y : {m, m - MmNaY(495), m + MmNaY(495)}) Druk().PlotnoDruku->drawLine(x1, y, x2, y);
    return true;
}

namespace {

// Describes to the user what RysujStroneProbna draws; a change to the page has to be matched here.
const QString TekstProbny = QStringLiteral(
    "<b>Ten wydruk próbny pokazuje możliwości Twojej drukarki.</b><hr>Linijka zaczyna się w miejscu, gdzie "
    "drukarka myśli, że jest brzeg strony. Zobacz, ile miejsca nie mogło być zadrukowane - czyli jaki kawałek "
    "linijki został obcięty.<br>Pasy kolorów pokazują drukowanie podstawowych barw drukarskich. Jeśli masz dostęp "
    "do wzorca kolorów Pantone lub podobnego, porównaj je. Może się przestraszysz...<br>Pasery drukarskie (te "
    "kółka z celownikami) pokazują pasowanie kolorów. Jeśli jest poprawne, będą składały się z czarnej kreski. "
    "Jeśli są błędy, kolory będą rozjechane. Widzisz przy okazji także najcieńszą linię, jaką umie wydrukować "
    "Twoja drukarka.<br>Złóż teraz kartkę dokładnie we czworo i zobacz pod światło, czy małe pasery w rogach "
    "zachodzą na siebie. Jeśli tak nie jest, znaczy to, że Twoja drukarka krzywo podaje papier. A zatem i wydruki "
    "będą krzywo drukowane na kartce...");

void RysujStroneProbna() {
    const TOpcjeDruku& o = OpcjeDruku();
    const TRect P = Druk().ProstokatDruku;
    QPen pen = Druk().PlotnoDruku->pen();
    pen.setStyle(Qt::SolidLine);
    Druk().PlotnoDruku->setPen(pen);
    Druk().PlotnoDruku->setBackgroundMode(Qt::TransparentMode);
    // Tick lengths: 5 mm at full centimetres, 3.5 mm at halves, 2 mm elsewhere. Tens are tested
    // first because they are multiples of five as well.
    const auto dlugosc = [](int i) { return i % 10 == 0 ? 50 : i % 5 == 0 ? 35 : 20; };
    for (int i = 15; i <= 350; ++i) {  // top ruler, millimetres from the canvas's origin
        // i counts millimetres and MmNaX takes tenths, hence the factor of 10.
        const int x = MmNaX(10 * i);
        const int dol = P.Top + MmNaY(dlugosc(i));
        Druk().PlotnoDruku->drawLine(x, P.Top, x, dol);
        if (i % 10 == 0 && i >= 30)
            DrukujNapisCzcionka(nullptr, 0, dol, x, QString::number(i), DT_RIGHT | DT_SINGLELINE, &o.OpisFont);
    }
    for (int i = 15; i <= 350; ++i) {  // left ruler
        const int y = MmNaY(10 * i);
        const int prawo = P.Left + MmNaX(dlugosc(i));
        Druk().PlotnoDruku->drawLine(P.Left, y, prawo, y);
        if (i % 10 == 0 && i >= 30)
            DrukujNapisCzcionka(nullptr, prawo, y, P.Right, QString::number(i), DT_BOTTOM | DT_SINGLELINE, &o.OpisFont);
    }
    // Each mark lies 10 mm in from both edges of its corner. The distances must stay equal, as the
    // text asks the user to fold the sheet in four and see whether the marks meet.
    const int dx = MmNaX(100), dy = MmNaY(100);
    DrukujPaser(P.Left + dx, P.Top + dy, 50);
    DrukujPaser(P.Right - dx, P.Top + dy, 50);
    DrukujPaser(P.Left + dx, P.Bottom - dy, 50);
    DrukujPaser(P.Right - dx, P.Bottom - dy, 50);
    const char* const nazwy[] = {"cyan", "magenta", "yellow", "black"};
    for (int k = 0; k < 4; ++k) {
        // The four strips start 40, 60, 80 and 100 mm below the top, which leaves the text at 120
        // mm clear of them.
        const int y = P.Top + MmNaY(400 + 200 * k);
        DrukujNapisCzcionka(nullptr, P.Left + MmNaX(200), y, P.Left + MmNaX(700), QString::fromLatin1(nazwy[k]),
                            DT_CENTER | DT_BOTTOM | DT_SINGLELINE, &o.OpisFont);
        for (int n = 0; n <= 10; ++n) {
            // From full colour at n = 0 to white at n = 10. For n = 3, v is 76 and the label under
            // the square says 70.
            const int v = ZaokraglijDoParzystej(25.5 * n);
            const QColor kolory[] = {QColor(v, 255, 255), QColor(255, v, 255), QColor(255, 255, v), QColor(v, v, v)};
            DrukujPoleKoloru(P.Left + MmNaX(200 + 50 * n), y, 50, kolory[k], n);
        }
    }
    DrukujBlok(nullptr, TekstProbny, TRect{P.Left + MmNaX(200), P.Top + MmNaY(1200), P.Right, P.Bottom},
               &o.TextFont, 0, 1);
}

}  // namespace

bool DrukujStroneProbna() {
    ZadanieDruku zadanie;
    zadanie.RozpocznijDrukowanie(QStringLiteral("Linijka i pasery"), {});
    bool wynik = true;
    try {
        RysujStroneProbna();
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "printer test page:" << e.what();
        wynik = false;
    }
    // Reached after a failed drawing too: the failure is logged and becomes the result, whereas
    // DrukujTabele uses the error route and rethrows.
    zadanie.ZakonczDrukowanie();
    return wynik;
}

}  // namespace dokumenty
