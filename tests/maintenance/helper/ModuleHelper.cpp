// Asks once for the network module (a signature check) and the sound module (a sound), then
// prints every module of ours mapped into it, one path a line.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "maintenance/PodpisPliku.h"
#include "scheduler/QmvSound.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    konserwacja::SprawdzPodpis(QByteArray(), QByteArray(), QByteArray());
    zapamietak::SoundOutput().playFile(QString());
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return 1;
    QStringList seen;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int at = line.indexOf('/');
        const QString path = at < 0 ? QString() : QString::fromLocal8Bit(line.mid(at));
        if (path.contains(QStringLiteral("/libqmv")) && !seen.contains(path)) seen << path;
    }
    for (const QString& path : seen) std::printf("%s\n", qPrintable(path));
    return 0;
}
