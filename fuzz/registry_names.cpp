// Names of keys and values in the settings store, as settings and window states write them:
// any name reaches its own key and value only, reads back what was written and goes with
// its key.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "base/QmvRegistry.h"
#include "platform/RegistryStore.h"

using namespace qmvreg;

namespace fuzz_registry_names {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    static RegistryStore* store = new RegistryStore(qmvfuzz::ScratchDir() + QStringLiteral("/fuzz-registry.sqlite"));
    FUZZ_CHECK(store->isOpen());
    const QList<QByteArray> parts = qmvfuzz::Parts(data, size, 4);
    const int root = parts[0].isEmpty() ? 1 : int(int8_t(parts[0][0]));
    const QString top = QStringLiteral("Fuzz");
    const QString key = top + u'\\' + QString::fromUtf8(parts[1]);
    const QString name = QString::fromUtf8(parts[2]);
    const QString text = QString::fromUtf8(parts[3]);

    FUZZ_CHECK(store->writeString(root, key, name, text));
    RegValue v;
    FUZZ_CHECK(store->readValue(root, key, name, v) == Status::Ok);
    FUZZ_CHECK(v.type == vtString && v.text == text);
    QStringList names;
    FUZZ_CHECK(store->valueNames(root, key, names) == Status::Ok && names == QStringList{name});
    // The key is where its path says: under each of its parts in turn.
    QString path = top;
    for (const QString& part : RegistryStore::splitKey(key).mid(1)) {
        FUZZ_CHECK(store->subkeyNames(root, path, names) == Status::Ok && names == QStringList{part});
        path += u'\\' + part;
    }
    FUZZ_CHECK(store->writeInteger(root, key, name, 7));
    FUZZ_CHECK(store->readValue(root, key, name, v) == Status::Ok && v.type == vtInteger && v.number == 7);
    FUZZ_CHECK(store->deleteKey(root, top));
    FUZZ_CHECK(!store->keyExists(root, top));
    FUZZ_CHECK(store->subkeyNames(root, QString(), names) == Status::Ok);
    FUZZ_CHECK(!names.contains(top, Qt::CaseInsensitive));

    // The same names through the settings routines.
    WriteSettingString(name, text, name);
    FUZZ_CHECK(ReadSettingString(name, text, QStringLiteral("-")) == name);
    DeleteRegKey(HKCU, QmvRegKey);
    return 0;
}

}  // namespace fuzz_registry_names
