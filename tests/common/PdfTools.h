#pragma once
// The poppler tools on a PDF file written by a test.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/QmvPrinter.h"

// The text of the file (pdftotext -layout), pages separated by form feeds; empty on failure.
QString PdfText(const QString& pdf);
// The number of pages (pdfinfo); 0 on failure.
int PdfPages(const QString& pdf);
// Renders every page to "<prefix>-N.png" at the resolution (pdftoppm); the files written.
QStringList PdfToPng(const QString& pdf, const QString& prefix, int dpi = 60);

// Makes the PDF-file target of a new printer the process-wide printer, writing into the file
// (removed first when it is there); returns it (valid while it is installed). The printer
// before it goes into *previous unless that already holds one.
qmvprint::QtPrinter* UsePdfPrinter(const QString& path, std::unique_ptr<qmvprint::IPrinter>* previous);
