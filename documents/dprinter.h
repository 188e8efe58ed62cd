#pragma once
// The print engine: one print job at a time, to the selected printer (platform/QmvPrinter)
// or into preview pages. It works out the page geometry of the printer, gives the drawing
// routines a canvas (PlotnoDruku) and a drawing rectangle (ProstokatDruku), opens the printer
// dialog at the start of every job and ends the job with the printer's end of document or
// with the preview window.
//
// Lengths handed to the engine are tenths of a millimetre; positions on the canvas are dots
// of the target. A printer canvas has its origin at the printable area's top-left corner; a
// preview page's canvas at the sheet's corner (and 96 dots per inch), with the same numbers.
//
// Every job is a ZadanieDruku its owner begins and ends. An owner ends its job also when its
// drawing fails (ZakonczDrukowaniePoBledzie), then lets the failure go on.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/MiniHtml.h"
#include "platform/QmvColors.h"
#include "platform/QmvPrinter.h"

class QPainter;
class QPaintDevice;

namespace dokumenty {

// A rectangle as the class library has it: Right and Bottom lie just outside, so the width
// is Right - Left.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QRect qrect() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TRect&) const = default;
};

struct TMarginesy {
    int Lewy = 0, Gorny = 0, Prawy = 0, Dolny = 0;
    bool operator==(const TMarginesy&) const = default;
};

// A font of the print settings: the face as the settings name it (drawn through the font
// table of platform/QmvFonts), the size in points, the colour and the style.
struct TCzcionka {
    QString Nazwa;
    int Rozmiar = 8;
    TColor Kolor = clBlack;
    bool Pogrubiona = false, Kursywa = false, Podkreslona = false, Przekreslona = false;
    bool operator==(const TCzcionka&) const = default;

    // The font on a target of that vertical resolution: size in whole pixels.
    QFont NaUrzadzenie(int dpiY) const;
};

// Points to pixels at a resolution (halves to even).
int PunktyNaPiksele(double points, int dpi);

// ---- a print job -------------------------------------------------------------------------

class MiernikDruku;
class ZadanieDruku;

// The printer dialog that begins every job: it may choose another printer (then it runs the
// job's GeometriaDrukarki), copies and orientation, sets the printer's job title and the
// job's Podglad, and returns false when cancelled. With none installed the job goes straight
// to the selected printer.
using TWyborDrukarki = std::function<bool(ZadanieDruku& zadanie, const QString& title)>;
TWyborDrukarki UstawWyborDrukarki(TWyborDrukarki wybor);

// The preview window: made for a preview job when it begins, shown modally when it ends (the
// pages are the job's StronyPodgladu, the first one current).
class IOknoPodgladu {
public:
    virtual ~IOknoPodgladu() = default;
    virtual void PokazModalnie() = 0;
};
using TOknoPodgladu = std::function<std::unique_ptr<IOknoPodgladu>(ZadanieDruku& zadanie)>;
TOknoPodgladu UstawOknoPodgladu(TOknoPodgladu okno);

// The kind of a job, as its owner begins it.
struct TRodzajZadania {
    bool DziurkiWydruku = false;        // punch-hole marks (and the wider left margin)
    bool TrybFaktury = false;           // margins from the invoice settings
    bool MarginesyUzytkownika = false;  // margins from the print settings
};

// What a job is and where it draws: its flags, the geometry of its target and its canvas.
struct StanDruku {
    // Margins from the invoice settings; from the print settings; punch-hole marks and the
    // wider left margin; the job goes to preview pages; the job reached the printer.
    bool TrybFaktury = false, MarginesyUzytkownika = false, DziurkiWydruku = true, Podglad = false,
         Wydrukowano = false;
    // Geometry of the target (96 and 96 in a preview job).
    int RozdzielczoscX = 0, RozdzielczoscY = 0;
    QPoint PrzesuniecieWydruku;  // printing offset from the sheet's corner
    QSize RozmiarKartki;         // the whole sheet
    QSize RozmiarObszaru;        // the printer's printable size
    TMarginesy MarginesyFizyczne, Marginesy;
    TRect ProstokatDruku;   // the drawing rectangle, canvas coordinates
    TRect ProstokatKartki;  // the whole sheet, canvas coordinates
    TRect ObszarDrukarki;   // the printable area, sheet coordinates
    // The canvas (null outside the job) and the colour its text is drawn in (the canvas
    // font's colour; lines use the pen).
    QPainter* PlotnoDruku = nullptr;
    QColor KolorTekstu = Qt::black;
    // Preview job: its pages, the page being drawn (later shown, from 0) and the scale
    // factors (round(96 / printer's dpi x 10000)).
    qmvprint::PreviewPages* StronyPodgladu = nullptr;
    int BiezacaStrona = 0;
    int64_t WspolczynnikPodgladuX = 0, WspolczynnikPodgladuY = 0;
};

// One print job, begun and ended by the routine that owns it:
//     ZadanieDruku zadanie;
//     zadanie.RozpocznijDrukowanie(...);  drawing on PlotnoDruku inside ProstokatDruku,
//     NowaStrona between pages;  zadanie.ZakonczDrukowanie();
// From its beginning to its end the job is the one the drawing routines draw in (Druk()); a
// job begun inside another's printer dialog (the test page) is a second object that leaves
// the first as it was. Destroyed while running, the job is dropped: nothing is printed.
class ZadanieDruku : public StanDruku {
public:
    ZadanieDruku();
    ~ZadanieDruku();
    ZadanieDruku(const ZadanieDruku&) = delete;
    ZadanieDruku& operator=(const ZadanieDruku&) = delete;

    // Begins the job and returns true. A busy printer and a cancelled dialog raise
    // ("!Przerwano drukowanie."); a failure after the document or the preview was begun
    // drops what was begun, then goes on.
    bool RozpocznijDrukowanie(const QString& Title, const TRodzajZadania& Rodzaj);
    bool NowaStrona();
    // Ends the job: the printer's end of document, or the preview window shown and the pages
    // freed. A PDF file the engine named itself is announced to the user.
    bool ZakonczDrukowanie();
    // ZakonczDrukowanie from a failure's cleanup: a second failure is logged, not raised.
    void ZakonczDrukowaniePoBledzie();
    // Drops a running job: nothing is printed or shown.
    void Porzuc();
    // Whether the job runs (begun and not ended).
    bool Trwa() const;
    // Pages so far: the preview pages, else the printer's page number.
    int LiczbaStron() const;

    // The geometry from the selected printer; the same scaled for the preview.
    void GeometriaDrukarki();
    void GeometriaPodgladu();
    // Tenths of a millimetre to dots (halves to even); from the sheet's left edge.
    int MmNaX(int v) const;
    int MmNaY(int v) const;
    int MmNaXOdBrzegu(int v) const;

    // The job's measurer of text (made for its canvas).
    MiernikDruku& Miernik();
    // One slot for the canvas's background, brush, pen, font and text colour (not a stack).
    void ZapamietajStanCanvas(QPainter* Canvas);
    void PrzywrocStanCanvas(QPainter* Canvas);

private:
    void Marginesy36(QPoint offset, QSize sheet, QSize printable);
    void PoczatekPlotna(bool stanZadania);
    void NowyMiernik(QPaintDevice* device);
    void Wejdz();
    void Wyjdz();

    struct Zasoby;
    std::unique_ptr<Zasoby> d;
};

// The engine's shared state: the job the drawing routines draw in (written by that job and
// its owner); between jobs, what the last one left (its flags and geometry, no canvas).
ZadanieDruku& Druk();
// Whether a job runs.
bool TrwaDrukowanie();
// Forgets what the last job left (tests).
void ResetujDrukowanie();
// Ends a document the printer still has open and raises "Drukarka twierdzi, że już
// drukuje."; true otherwise.
bool SprawdzDrukarke();

// ---- geometry -----------------------------------------------------------------------------

// The running job's conversions (Druk()).
inline int MmNaX(int v) { return Druk().MmNaX(v); }
inline int MmNaY(int v) { return Druk().MmNaY(v); }
inline int MmNaXOdBrzegu(int v) { return Druk().MmNaXOdBrzegu(v); }
int Wiekszy(int a, int b);
bool DrukarkaKolorowa();

// ---- canvas -------------------------------------------------------------------------------

// A font of the first face of Names that this machine can draw (installed, or through the
// font table), else the class library's default face; Size points, black.
TCzcionka UtworzCzcionke(const QStringList& Names, int Size);
// The canvas font := font at the job's resolution (its colour for text).
void UstawCzcionke(const TCzcionka& font);
// The canvas font's size := points at the job's resolution.
void UstawRozmiarCzcionki(int points);
// The footer text (the application's title) and the footer itself: 4 points, centred, its
// text ending 5 mm above the printable area's bottom.
QString TekstStopki();
void DrukujStopke();

// ---- text on the canvas -------------------------------------------------------------------

// Measures the text of the running job (canvas fonts at its resolution) and draws runs
// where they were measured. Point sizes become whole pixels at the job's resolution.
class MiernikDruku : public minihtml::Measurer {
public:
    MiernikDruku(QPaintDevice* device, int dpiY);
    ~MiernikDruku() override;
    int addFont(const QFont& font) override;
    double ascent(int font) override;
    double descent(int font) override;
    double advance(int font, QStringView text) override;
    void drawText(QPainter& painter, int font, const QFont& qfont, QPointF pos, QStringView text) override;
    // One line of the font: its ascent and descent, each rounded up.
    int lineHeight(int font) { return int(std::ceil(ascent(font) - 1e-6) + std::ceil(descent(font) - 1e-6)); }

protected:
    const QFont& font(int handle) const { return m_fonts[size_t(handle)].font; }

private:
    struct Font {
        QFont font;  // for the device
        std::unique_ptr<QFontMetricsF> metrics;
        QHash<QString, double> advances;  // of short runs (words, cells) met so far
    };
    QPaintDevice* m_device;
    int m_dpiY;
    std::vector<Font> m_fonts;
    QHash<QFont, int> m_handles;  // by the font as asked for, pixel-sized
};
// The measurer each job makes (tests install one with fixed metrics).
using TMiernikDruku = std::function<std::unique_ptr<MiernikDruku>(QPaintDevice* device, int dpiY)>;
TMiernikDruku UstawMiernikDruku(TMiernikDruku miernik);
// The running job's measurer.
inline MiernikDruku& Miernik() { return Druk().Miernik(); }

// The mini-HTML engine on the canvas: the text laid out word-wrapped at the rectangle's
// width in the canvas font and text colour (links black, no pictures), its height never
// capped by the rectangle (a text with no line has one line's height of the canvas font).
// RysujHtml draws it from the rectangle's top-left corner, nothing clipped, and leaves the
// canvas as it was.
QSize MierzHtml(const QString& html, const TRect& r);
QSize RysujHtml(const QString& html, const TRect& r);

// The system's text drawing flags.
enum : int {
    DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8, DT_WORDBREAK = 16,
    DT_SINGLELINE = 32, DT_NOCLIP = 256, DT_CALCRECT = 1024, DT_NOPREFIX = 2048,
};
// Plain text in the canvas font and text colour, in the band as the flags say (vertical
// centre and bottom for a single line; word break at blanks; clipped to the band unless
// DT_NOCLIP). With DT_CALCRECT nothing is drawn and the band's Right and Bottom become the
// text's. Returns the text's height.
int RysujTekst(const QString& text, TRect& band, int format);

}  // namespace dokumenty
