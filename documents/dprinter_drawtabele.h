#pragma once
// Text rows printed as a ruled table: cells between "|" characters, columns fitted to the
// page, rows broken across pages with the decoration on every page.
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

class QAbstractItemModel;

namespace dokumenty {

// Appends one row per grid row, top to bottom: its cells left to right with "|" between
// every two (empty cells included). Nothing happens without a list.
void SiatkaDoListy(const QAbstractItemModel* Grid, QStringList* List);
// The cell at Index (from 0) of a row; empty when the row has fewer fields.
QString PoleWiersza(int Index, const QString& Row);

// What a table print is given. Header (mini-HTML above the table, on the first page only
// when HeaderOnFirstPage, its height kept free on every page), Footer (at the bottom of every
// page), Caption (above the first row) and Closing (after the last row) may be empty.
// Percents: per column a width in percent of the table's width (0: measured).
// StretchColumn (-1: none) takes the width a narrower table leaves; KeepColumns keep their
// measured width when the table must shrink. Inset and RowGap in 0.1 mm.
struct TOpcjeTabeli {
    bool FirstRowHeader = false;  // the first row: a header in the description font
    bool LastRowTotals = false;   // the last row: totals in the description font
    bool HeaderOnFirstPage = false;
    QString Title;  // the job's
    QString Header, Footer, Caption, Closing;
    std::vector<int> Percents;
    int StretchColumn = -1;
    std::set<int> KeepColumns;
    int Inset = 0, RowGap = 0;
};

// The table as one job (punch holes, the print settings' margins). The rows are expanded
// in place (the engine's tags). Columns that cannot fit raise "Tabela nie daje sie
// wydrukować!" after the job has ended.
void DrukujTabele(QStringList& Rows, const TOpcjeTabeli& Opcje);

inline const QString TekstTabelaZaSzeroka =
    QStringLiteral("Tabela nie daje sie wydrukować!\r\nZmniejsz czcionkę albo wydrukuj w poziomie.");

}  // namespace dokumenty
