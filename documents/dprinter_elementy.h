#pragma once
// Small drawing routines used inside a job, and the printer test page. Lengths in tenths of
// a millimetre, positions in dots; VarY (nullptr for none) is a running vertical position
// that a routine advances by what it drew. Formats are the DT_ flags of dprinter.h.
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include "documents/dprinter.h"

namespace dokumenty {

// A mini-HTML block in Rect (its top at *VarY when given) aligned 0 left, 1 centre,
// 2 right; Font replaces the canvas font when given, Size (> 0) its size. Returns the height.
int DrukujBlok(int* VarY, const QString& Text, TRect Rect, const TCzcionka* Font, int Size, int Align);
int DrukujBlokWyrownany(QString Text, TRect R, const TCzcionka* Font, int Size, int Align);
// One text in a band two inches high below Y (above Y with DT_BOTTOM); FontSize (> 0) sets
// the canvas font's size, which stays. Returns the band's width and the text's height.
QSize DrukujNapis(int* VarY, int Left, int Y, int Right, const QString& Text, int Format, int FontSize);
// One text in a band five inches high (above Y with DT_BOTTOM or DT_VCENTER), in Font when
// given (it stays on the canvas); an empty text is one blank. Returns the text's width and
// height (with DT_CALCRECT in Format only the height, and nothing is drawn).
QSize DrukujNapisCzcionka(int* VarY, int Left, int Y, int Right, QString Text, int Format, const TCzcionka* Font);
// The texts one below another from Rect's top, even ones in FontEven, odd ones in FontOdd.
QSize DrukujWiersz(const TRect& Rect, const QStringList& Texts, int Format, const TCzcionka* FontEven,
                   const TCzcionka* FontOdd);
// Label-over-value columns side by side, Gap apart; the width includes the gap after the
// last column. A missing label or value is an empty text.
QSize DrukujPary(const TRect& Rect, const QStringList& Texts, int Format, const TCzcionka* FontLabel,
                 const TCzcionka* FontValue, int Gap);
// A horizontal line at Y from Left to Right, PenWidth dots wide; *VarY advances by both gaps.
void DrukujLinie(int* VarY, int Left, int GapBefore, int Y, int GapAfter, int Right, int PenWidth);
// A registration mark: a circle of radius R round (X, Y) with a cross one and a half times
// as long.
void DrukujPaser(int X, int Y, int R);
// A colour square of side Side with its percentage (10 - N) x 10 below it; leaves the pen
// clear.
void DrukujPoleKoloru(int X, int Y, int Side, const QColor& Colour, int N);
// The punch-hole marks of the current page, when the job asks for them and the print option
// "Dziurki Dziurkacza" is on.
bool DrukujZnakiDziurkacza();
// The printer test page ("Linijka i pasery") as a whole job: rulers, registration marks,
// colour samples and the explanation. False when drawing failed (the job is ended all the
// same); a cancelled dialog raises.
bool DrukujStroneProbna();

}  // namespace dokumenty
