#pragma once
// Text routines of the base unit: character filters, case-insensitive search and
// comparison, fields of lists, replace-all, trimming, capitals of Polish names and
// addresses, plain text to mini-HTML and back, the section bar of reports and a one-slot
// save of a canvas's drawing state. Positions are 1-based, 0 means "not found"; CRLF is the
// line break. Case rules are Unicode's, so Polish letters fold as expected (ą/Ą, ż/Ż…).
#include <QBrush>
#include <QChar>
#include <QFont>
#include <QPen>
#include <QString>

class QPainter;

// Letters are what QChar calls letters (Polish ones included); digits are 0-9.
bool NieAlfanumeryczny(QChar ch);

// Filters in place: digits 0-9; letters; letters, digits, blank, "-", "." and "_".
void ZostawCyfry(QString& text);
void ZostawLitery(QString& text);
void ZostawZnakiNazwy(QString& text);
QString TylkoCyfry(const QString& text);
QString TylkoLitery(const QString& text);
QString TylkoZnakiNazwy(const QString& text);

// 1-based position of sub in text ignoring case, 0 when absent (or sub is empty).
int PosBezWielkosci(const QString& sub, const QString& text);
bool ZawieraBezWielkosci(const QString& sub, const QString& text);
bool ZaczynaSieOd(const QString& sub, const QString& text);
bool RowneBezWielkosci(const QString& a, const QString& b);
// How often ch occurs in text.
int IleZnakow(QChar ch, const QString& text);

// Fields of ";"/"=" lists: the text before the first ";" or "="; the text after the first
// "=" (an "=" anywhere wins), else after the first ";", else empty; the n-th field.
QString PierwszePole(const QString& text);
QString ResztaPoPolu(const QString& text);
QString PoleNr(int n, const QString& text);
// The n-th field (from 1) of a list split at sep; empty for n = 0 or too few separators;
// the last field runs to the end.
QString PoleRozdzielone(QChar sep, int n, const QString& text);

// Replaces every occurrence of oldText, found ignoring case, by newText, left to right; the
// search goes on after each inserted text and never looks into it. Nothing happens when
// oldText is empty or exactly equal to newText.
void ZamienWszystko(const QString& oldText, const QString& newText, QString& text);

// Blanks (or ch) removed at both ends.
void Obetnij(QString& text);
void ObetnijZnak(QString& text, QChar ch);
// A null-terminated UTF-8 text; empty for none.
QString PCharNaTekst(const char* text);

// Capitals for a Polish name or address: "ul. jana pawła ii 5" gives "ul. Jana Pawła II 5",
// "dom w lesie" gives "Dom w Lesie". Roman numerals count only as whole words ("Armii" stays),
// and the abbreviation "n/" (nad) stays small.
QString PoprawAdres(const QString& text);

// The hidden value between "<z>" and "</z>" of a list line, as it stands; empty when the
// markers are missing or reversed.
QString WartoscZ(const QString& text);

// The text with every line break (CR LF, CR or LF) written as LF.
QString LfLineBreaks(const QString& text);

// Program text for one mini-HTML line: CRLF becomes "<br>", other control characters blanks.
// Markup in the text stays markup.
QString TekstNaHtml(const QString& text);
// The same for text that comes from outside (files, user entries, servers): "&", "<", ">"
// and '"' are written as entities first, so the text can never become markup.
QString TekstZewnetrznyNaHtml(const QString& text);
// Plain text of a mini-HTML or HTML fragment (ZamienHtmlNaTekst without keeping codes).
QString HtmlNaTekst(const QString& text);
// HTML to plain text in place: line breaks and rules to lines, head, form and script blocks
// and every tag removed (with keepCodes <b> <i> <u>, their ends and <hr> stay), entities decoded,
// empty lines dropped, every line ended with CRLF, runs of blanks made one blank.
void ZamienHtmlNaTekst(QString& text, bool keepCodes);
// Removes every span from openMarker through the next closeMarker (ignoring case), at most
// 2048 of them.
void UsunBloki(const QString& openMarker, const QString& closeMarker, QString& text);

// The colour of section bars; "#CF8A45" at start, written by the cost meter's report page.
extern QString KolorNaglowka;
// "<br><font color="clWhite" bgcolor="KolorNaglowka"><b>   title   </b></font>   text<br><hr>"
// (clBlack on the light colours "#E3E8CE" and "#F0F2E3").
QString NaglowekSekcjiHtml(const QString& title, const QString& text);

// A canvas's drawing state: background colour and mode, brush, pen and font.
struct TStanPlotna {
    QBrush background;
    Qt::BGMode backgroundMode = Qt::TransparentMode;
    QBrush brush;
    QPen pen;
    QFont font;

    static TStanPlotna Z(const QPainter& canvas);
    void NaPlotno(QPainter& canvas) const;
};

// One slot for a canvas's drawing state: background colour and mode, brush, pen and font,
// and the text alignment the caller keeps beside the painter (QPainter has none). A second
// save before the restore replaces the first. The restore sets the state on the painter
// (which may be another one, as after a new page), empties the slot and returns the saved
// text alignment (0 when the slot was empty, which changes nothing).
void ZapamietajCanvas(const QPainter* canvas, int textAlignment = 0);
int PrzywrocCanvas(QPainter* canvas);

// Raises QmvError with the message when the condition holds; false otherwise.
bool BladGdy(bool condition, const QString& message);
