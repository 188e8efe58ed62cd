// Writes settings into a store while another process does the same; the exit code is the
// number of writes that failed.
//   qmv_store_helper <store file> <key> <prefix> <count>
#include <cstdio>
#include <cstdlib>

#include <QString>

#include "platform/RegistryStore.h"

int main(int argc, char** argv) {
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
