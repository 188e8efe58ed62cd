// Writes settings into a store while another process does the same; the exit code is the
// number of writes that failed.
//   qmv_store_helper <store file> <key> <prefix> <count>
// Also prints its own version block as it reads it from memory and from its own file:
//   qmv_store_helper version
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QString>

#include "platform/RegistryStore.h"
#include "platform/VersionBlock.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "version") == 0) {
        qmvver::VersionInfo own, file;
        const bool hasOwn = qmvver::ownVersionBlock(own);
        const bool hasFile = qmvver::readVersionBlock(QString::fromLocal8Bit(argv[0]), file);
        std::printf("own: %d %s\nfile: %d %s\n", hasOwn, qPrintable(own.value(QStringLiteral("FileVersion"))), hasFile,
                    qPrintable(file.value(QStringLiteral("FileVersion"))));
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <store> <key> <prefix> <count>\n", argv[0]);
        return 100;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString key = QString::fromUtf8(argv[2]);
    const QString prefix = QString::fromUtf8(argv[3]);
    const int count = std::atoi(argv[4]);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        // A fresh connection per write, as the settings routines open one per call.
        qmvreg::RegistryStore store(path);
        if (!store.writeString(qmvreg::CurrentUser, key, prefix + QString::number(i), prefix)) ++failed;
        if (!store.writeInteger(qmvreg::CurrentUser, key, QStringLiteral("Ostatni"), i)) ++failed;
    }
    return failed > 99 ? 99 : failed;
}
