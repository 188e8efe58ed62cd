#include "base/QmvFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "base/Cp1250.h"
#include "base/QmvError.h"

bool AppendLineToFile(const QString& fileName, const QString& line) {
    if (fileName.isEmpty()) return false;
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EInOutError(QStringLiteral("File access denied"));
    const QByteArray bytes = cp1250::encode(line) + "\r\n";
    if (f.write(bytes) != bytes.size()) throw EInOutError(QStringLiteral("Disk full"));
    return true;
}

TDateTime GetFileDate(const QString& fileName) {
    const QFileInfo fi(fileName);
    if (!fi.exists()) return 0;
    const QDateTime t = fi.lastModified();
    const QDate d = t.date();
    const QTime tm = t.time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec());
}

qint64 FileSizeByName(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.size();
}
