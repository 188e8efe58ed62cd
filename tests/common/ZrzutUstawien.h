#pragma once
// Every value of a settings section as the store holds it (name, type and data), to compare
// a section whole, byte for byte.
#include <QStringList>

#include "base/QmvRegistry.h"
#include "platform/RegistryStore.h"

// One line per value: "name = type: data" (text as UTF-8 hex, numbers in decimal, binary hex).
inline QStringList ZrzutSekcji(const QString& sekcja) {
    const QString klucz = QmvRegKey + u'\\' + sekcja;
    qmvreg::RegistryStore& s = SharedRegistryStore();
    QStringList nazwy;
    s.valueNames(HKCU, klucz, nazwy);
    QStringList out;
    for (const QString& n : nazwy) {
        qmvreg::RegValue v;
        if (s.readValue(HKCU, klucz, n, v) != qmvreg::Status::Ok) {
            out << n + QStringLiteral(" = ?");
            continue;
        }
        const QByteArray dane = v.type == qmvreg::vtInteger ? QByteArray::number(v.number)
                                : v.bytes.isEmpty()         ? v.text.toUtf8().toHex(' ')
                                                            : v.bytes.toHex(' ');
        out << n + QStringLiteral(" = ") + QString::number(v.type) + QStringLiteral(": ") + QString::fromLatin1(dane);
    }
    out.sort();
    return out;
}
