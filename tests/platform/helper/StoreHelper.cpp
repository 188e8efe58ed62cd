// Writes settings into a store while another process does the same; the exit code is the
// number of writes that failed.
//   qmv_store_helper <store file> <key> <prefix> <count>
// Also prints its own version block as it reads it from memory and from its own file:
//   qmv_store_helper version
// Under a file size limit of <bytes> (SIGXFSZ caught as the programs catch it), opens the
// store, reads the string <name> of <key> and writes <size> bytes over it, printing
// "open <open> <reading only>", "read <status> <text>", "write <written> <refusal>" and
// "told <refusal>" for each refusal the listener hears of:
//   qmv_store_helper limit <bytes> <store> <key> <name> <size>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

#include <QString>

#include "platform/QmvSignals.h"
#include "platform/RegistryStore.h"
#include "platform/VersionBlock.h"

namespace {

int limitMode(char** argv) {
    InstallProgramSignals();
    rlimit low{};
    ::getrlimit(RLIMIT_FSIZE, &low);
    low.rlim_cur = rlim_t(std::atoll(argv[2]));
    if (::setrlimit(RLIMIT_FSIZE, &low) != 0) return 100;
    const QString key = QString::fromUtf8(argv[4]);
    const QString name = QString::fromUtf8(argv[5]);
    qmvreg::RegistryStore store(QString::fromLocal8Bit(argv[3]));
    store.setRefusalListener([](const QString&, qmvreg::Refusal cause) { std::printf("told %d\n", int(cause)); });
    std::printf("open %d %d\n", store.isOpen(), store.readingOnly());
    qmvreg::RegValue v;
    const qmvreg::Status status = store.readValue(qmvreg::CurrentUser, key, name, v);
    std::printf("read %d %s\n", int(status), qPrintable(v.text));
    const bool written = store.writeString(qmvreg::CurrentUser, key, name, QString(std::atoi(argv[6]), u'x'));
    std::printf("write %d %d\n", written, int(store.lastRefusal()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "limit") == 0) return limitMode(argv);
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
