#pragma once
// Mini-HTML texts printed as whole jobs, and the engine's own tags.
//
// The engine's tags (any case): "<br>_" "<br>." (a line break, three blanks), "<hr>_"
// "<hr>." (a rule, three blanks), "<hr>" (a rule ending its line), "<center>" "<right>"
// "<left>" (paragraph alignment), "<lefthalf>" "<half>" "</half>" (half-width markers,
// skipped on lines of their own), "<righthalf>" (a vertical bar), "<newpage>" (on its own
// line: the next line starts a new page), "<halfpage>" (on its own line: a dashed rule across
// the middle of the page, text goes on below it), and the font tags of the print settings
// "<opisfont>" "<textfont>" "<titlefont>" "<kopertafont>" "<okienkofont>" "<fakturaopisfont>"
// "<fakturafont>" "<fakturatextfont>" "<fakturatitlefont>".
#include <QString>
#include <QStringList>

#include "documents/dprinter.h"

namespace dokumenty {

// Expands the engine's tags in place. Every marker that belongs on a line of its own is put
// on one (not only the first).
void RozwinZnaczniki(QString& Text);
// The mini-HTML that selects a font: its face and size, then <i> or </i>, <b> or </b>,
// <u> or </u>.
QString ZnacznikCzcionki(const TCzcionka& Font);
// Rescales every indent tag ("<IND ..." with its number between double quotes) from a
// 96-dpi screen to Dpi.
void SkalujWciecia(int Dpi, QString& Line);
// The lines of a text split at CR LF, CR or LF (a final break makes no empty line).
QStringList LinieTekstu(const QString& Text);

// Prints a mini-HTML text as one job: lines measured and paged one by one, the page number
// from page 2 on right of and below the drawing rectangle, the footer on the last page.
// Font (when given) replaces the canvas font, FontSize (> 0) its size; Spacing is the gap
// after every line in 0.1 mm. A busy printer and a cancelled dialog raise; a failure while
// drawing ends the job, then goes on.
bool DrukujTekst(const QString& Title, QString Text, const TCzcionka* Font, int FontSize, int Spacing,
                 bool PunchHoles);

// The planner's day plan (its text for printing) as the job "Plan dnia": the body font at
// its own size, lines 0.2 mm apart, punch holes.
bool DrukujPlanDnia(const QString& Tekst);

}  // namespace dokumenty
