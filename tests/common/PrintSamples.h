#pragma once
// Texts to print in tests and benchmarks.
#include <QString>
#include <QStringList>

// A connection report's rows: a header, rows of seven cells (date, connection, time, units,
// cost, a description with bold, transfer) and a totals row.
QStringList ReportTableRows(int rows);
// A day plan's text for printing, as the planner makes it: a rule and a bold heading per
// day, then four entries.
QString DayPlanText(int days);
