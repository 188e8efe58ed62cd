/*
 * Builds Polish sample texts of a chosen size for printing, computed from loop counters alone, so
 * the same argument gives the same text. ReportTableRows and DayPlanText share nothing.
 */
#include "common/PrintSamples.h"

QStringList ReportTableRows(int rows) {
    QStringList out{"Data|Połączenie|Czas|Jednostki|Koszt|Opis|Transfer"};
    // Row 37 reads 2002-01-10 (37 % 28 = 9, plus 1), 00:37:00, 2 units, 3,37 zł and 1369 kB.
    for (int i = 1; i <= rows; ++i)
        out << QStringLiteral("2002-01-%1|Dom|00:%2:00|%3|%4,%5 zł|połączenie <b>nr %6</b>|%7 kB")
                   .arg(1 + i % 28, 2, 10, QChar('0'))
                   .arg(i % 60, 2, 10, QChar('0'))
                   .arg(i % 9 + 1)
                   .arg(i / 10)
                   .arg(i % 100, 2, 10, QChar('0'))
                   .arg(i)
                   .arg(i * 37);
    out << "Razem||40:00:00|600|123,45 zł||4 440 kB";
    return out;
}

QString DayPlanText(int days) {
    static const char* const dni[] = {"poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota", "niedziela"};
    QString s;
    // Date and weekday repeat together after 28 days, as 28 is a multiple of 7.
    for (int d = 0; d < days; ++d) {
        s += QStringLiteral("<hr><b>%1 stycznia</b>, %2\r\n")
                 .arg(d % 28 + 1, 2, 10, QChar('0'))
                 .arg(QString::fromUtf8(dni[d % 7]));
        for (int e = 0; e < 4; ++e)
            s += QStringLiteral(" <b>%1:30: Jan Kowalski</b>, spotkanie w sprawie umowy nr %2, Biuro, ul. Długa %3\r\n")
                     .arg(8 + e)
                     .arg(d * 4 + e)
                     .arg(e + 1);
    }
    return s;
}
