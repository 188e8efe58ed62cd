// INI files of Windows-1250 bytes: sections, keys and values as the profile routines read
// them; every section and key listed is found again by its name, with its first value.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "base/Cp1250.h"
#include "base/QmvIni.h"

namespace fuzz_ini_reader {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Any bytes read as text write back unchanged.
    FUZZ_CHECK(cp1250::encode(cp1250::decode(bytes)) == bytes);
    TQmvIniFile ini;
    ini.LoadFromBytes(bytes);
    const QStringList sections = ini.ReadSections();
    // The look-ups are linear: a bounded number keeps a run short.
    for (const QString& s : sections.mid(0, 64)) {
        FUZZ_CHECK(ini.SectionExists(s));
        const QStringList keys = ini.ReadSection(s);
        const QStringList values = ini.ReadSectionValues(s);
        FUZZ_CHECK(keys.size() == values.size());
        for (qsizetype i = 0; i < keys.size() && i < 64; ++i) {
            const QString& k = keys[i];
            FUZZ_CHECK(values[i].startsWith(k + u'='));
            FUZZ_CHECK(ini.ValueExists(s, k));
            // The first entry of a key counts.
            qsizetype first = 0;
            while (keys[first].compare(k, Qt::CaseInsensitive) != 0) ++first;
            const QString value = values[first].mid(keys[first].size() + 1);
            FUZZ_CHECK(ini.ReadString(s, k, QStringLiteral("\x01")) == value);
            FUZZ_CHECK(ini.ReadInteger(s, k, -7) == (value.isEmpty() ? -7 : TQmvIniFile::IntegerPrefix(value)));
        }
    }
    return 0;
}

}  // namespace fuzz_ini_reader
