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
// Every job: RozpocznijDrukowanie; drawing on PlotnoDruku inside ProstokatDruku with
// NowaStrona between pages; ZakonczDrukowanie. A caller that owns a whole job ends it also
// when its drawing fails (ZakonczDrukowaniePoBledzie), then lets the failure go on.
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

// ---- state of the engine (shared by every printing routine) -------------------------------

// Job flags: margins from the invoice settings; from the print settings; punch-hole marks
// and the wider left margin; the job goes to preview pages; the last job reached the printer.
extern bool TrybFaktury, MarginesyUzytkownika, DziurkiWydruku, Podglad, Wydrukowano;
// Geometry of the current target (96 and 96 while a preview job runs).
extern int RozdzielczoscX, RozdzielczoscY;
extern QPoint PrzesuniecieWydruku;  // printing offset from the sheet's corner
extern QSize RozmiarKartki;         // the whole sheet
extern TMarginesy MarginesyFizyczne, Marginesy;
extern TRect ProstokatDruku;  // the drawing rectangle, canvas coordinates
extern TRect ProstokatKartki;  // the whole sheet, canvas coordinates
extern TRect ObszarDrukarki;   // the printable area, sheet coordinates
// The canvas of the running job (null between jobs) and the colour its text is drawn in
// (the canvas font's colour; lines use the pen).
extern QPainter* PlotnoDruku;
extern QColor KolorTekstu;
// Preview job: its pages, the page being drawn (later shown, from 0) and the scale factors
// (round(96 / printer's dpi x 10000)).
extern qmvprint::PreviewPages* StronyPodgladu;
extern int BiezacaStrona;
extern int64_t WspolczynnikPodgladuX, WspolczynnikPodgladuY;

// Ends a running job without printing and puts every value back to its start (tests).
void ResetujDrukowanie();

// ---- windows the print windows install --------------------------------------------------

// The printer dialog that begins every job: it may choose another printer (then it runs
// GeometriaDrukarki), copies and orientation, sets the printer's job title and Podglad, and
// returns false when cancelled. With none installed the job goes straight to the selected
// printer.
using TWyborDrukarki = std::function<bool(const QString& title)>;
TWyborDrukarki UstawWyborDrukarki(TWyborDrukarki wybor);
bool WybierzDrukarke(const QString& Title);

// The preview window: made when a preview job begins, shown modally when it ends (the pages
// are in StronyPodgladu, the first one current).
class IOknoPodgladu {
public:
    virtual ~IOknoPodgladu() = default;
    virtual void PokazModalnie() = 0;
};
using TOknoPodgladu = std::function<std::unique_ptr<IOknoPodgladu>()>;
TOknoPodgladu UstawOknoPodgladu(TOknoPodgladu okno);

// ---- jobs ---------------------------------------------------------------------------------

// Begins a job and returns true. A busy printer and a cancelled dialog raise
// ("!Przerwano drukowanie."); a failure after the document or the preview was begun drops
// what was begun, then goes on.
bool RozpocznijDrukowanie(const QString& Title, bool PunchHoles, bool InvoiceMode, bool UserMargins);
bool NowaStrona();
// Ends the job: the printer's end of document, or the preview window shown and the pages
// freed. A PDF file the engine named itself is announced to the user.
bool ZakonczDrukowanie();
// ZakonczDrukowanie from a failure's cleanup: a second failure is logged, not raised.
void ZakonczDrukowaniePoBledzie();
// Whether a job runs.
bool TrwaDrukowanie();
// Pages so far: the preview pages, else the printer's page number.
int LiczbaStron();
// Ends a document the printer still has open and raises "Drukarka twierdzi, że już
// drukuje."; true otherwise.
bool SprawdzDrukarke();

// ---- geometry -----------------------------------------------------------------------------

void GeometriaDrukarki();
void GeometriaPodgladu();
// Tenths of a millimetre to dots (halves to even); from the sheet's left edge.
int MmNaX(int v);
int MmNaY(int v);
int MmNaXOdBrzegu(int v);
int Wiekszy(int a, int b);
bool DrukarkaKolorowa();

// ---- canvas -------------------------------------------------------------------------------

// One slot for the canvas's background, brush, pen, font and text colour (not a stack).
void ZapamietajStanCanvas(QPainter* Canvas);
void PrzywrocStanCanvas(QPainter* Canvas);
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
MiernikDruku& Miernik();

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
