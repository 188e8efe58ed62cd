#pragma once
// The poppler tools on a PDF file written by a test.
#include <QString>
#include <QStringList>

// The text of the file (pdftotext -layout), pages separated by form feeds; empty on failure.
QString PdfText(const QString& pdf);
// The number of pages (pdfinfo); 0 on failure.
int PdfPages(const QString& pdf);
// Renders every page to "<prefix>-N.png" at the resolution (pdftoppm); the files written.
QStringList PdfToPng(const QString& pdf, const QString& prefix, int dpi = 60);
