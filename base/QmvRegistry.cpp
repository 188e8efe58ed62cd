/*
 * Reads and writes program settings as text, numbers and flags through one settings store kept for
 * the process. The section routines near the end build a key under the current user and pass it to
 * the registry routines, which fetch the store anew through SharedRegistryStore, so a replaced
 * file is noticed at the next call. Section flags and numbers are stored as text and converted
 * back on reading. A refused write comes back from the store through a listener, which informs the
 * user.
 */
#include "base/QmvRegistry.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <memory>

#include "base/BaseLog.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvWarning.h"
#include "platform/RegistryStore.h"

using qmvreg::RegistryStore;
using qmvreg::RegValue;
using qmvreg::Status;

namespace {

const QString kExtString = QStringLiteral("*** ext string ***");

// The section is appended as it is, so one with a backslash inside addresses a deeper key: "A\B"
// gives Software\QMV\A\B.
QString sectionKey(const QString& section) { return QmvRegKey + u'\\' + section; }

// The first byte is the lowest: 2C 01 gives 44 + 256 = 300. Shorter data is not sign-extended, so
// a single FF gives 255 while four give -1; no bytes give 0. Callers must check for at most four
// bytes, as a fifth would shift past the 32 bits.
qint32 smallBinary(const QByteArray& b) {
    quint32 v = 0;
    for (qsizetype i = 0; i < b.size(); ++i) v |= quint32(quint8(b[i])) << (8 * i);
    return qint32(v);
}

// A write the store refused for want of room: told once in the session for each file and cause.
void tellRefusedWrite(const QString& path, qmvreg::Refusal cause) {
    static QSet<QString> told;
    const QString file = QFileInfo(path).absoluteFilePath();
    // The cause is part of the key, so the same file refused for the other cause is told again.
    const QString key = QString::number(int(cause)) + u'\t' + file;
    if (told.contains(key)) {
        qCWarning(lcBase) << "A write to the settings store" << file << "was refused again";
        return;
    }
    // Marked before the message is shown, so a refusal met while it is open, or a message that
    // throws, does not bring up a second one.
    told.insert(key);
    const bool tooLarge = cause == qmvreg::Refusal::FileTooLarge;
    const QString header = QStringLiteral("Nie mogę zapisać ustawień w pliku %1: %2")
                               .arg(file, tooLarge ? QStringLiteral("plik jest za duży.")
                                                   : QStringLiteral("brak miejsca na dysku."));
    const QString body =
        QStringLiteral("Zmian w ustawieniach (także odpowiedzi na pytania programu) nie zapamiętam, %1; ustawienia "
                       "zapisane wcześniej nadal odczytuję.")
            .arg(tooLarge ? QStringLiteral("dopóki system nie pozwoli na zapis pliku tej wielkości")
                          : QStringLiteral("dopóki nie zwolnisz miejsca na dysku")) +
        CRLF + QStringLiteral("Do końca pracy programu nie powtórzę tego komunikatu.");
    // The store calls this from inside a write, so an exception from the message must end here to
    // keep the write routines from raising.
    try {
        ShowInformationParts(header, body);
    } catch (...) {
        qCWarning(lcBase) << "Telling the refused write to" << file << "failed:"
                          << ExceptionMessage(std::current_exception());
    }
}

}  // namespace

// The reference holds only until a later call opens the store again, which destroys the old
// object. Fetch it for each operation and do not keep it.
RegistryStore& SharedRegistryStore() {
    struct Otwarty {
        std::unique_ptr<RegistryStore> store;
        QString path;
        dev_t dev = 0;
        ino_t ino = 0;
        mode_t mode = 0;
    };
    static Otwarty o;
    const QString path = RegistryStore::defaultPath();
    struct stat st {};
    // A missing file also forces a new opening; the zeroed st is then not compared.
    const bool jest = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (!o.store || !o.store->isOpen() || path != o.path || !jest || st.st_dev != o.dev || st.st_ino != o.ino ||
        st.st_mode != o.mode) {
        o.store.reset();  // the old connection goes before the file is opened again
        o.store = std::make_unique<RegistryStore>(path);
        // The listener belongs to the store object, so each newly made one needs it set.
        o.store->setRefusalListener(&tellRefusedWrite);
        o.path = path;
        // The identity is taken after the opening, so a file made by it is the one recorded and
        // the next call finds a match.
        struct stat teraz {};
        if (::stat(QFile::encodeName(path).constData(), &teraz) == 0) {
            o.dev = teraz.st_dev;
            o.ino = teraz.st_ino;
            o.mode = teraz.st_mode;
        }
    }
    return *o.store;
}

bool RemoveSettingsStoreIfEmpty() { return SharedRegistryStore().removeIfEmpty(); }

QString ReadRegValue(TRegRoot root, const QString& key, const QString& name, const QString& def) {
    RegistryStore& store = SharedRegistryStore();
    RegValue v;
    switch (store.readValue(root, key, name, v)) {
        case Status::NoKey:
        case Status::Failed: return def;
        case Status::NoValue: return QString();
        case Status::Ok: break;
    }
    switch (v.type) {
        case qmvreg::vtString: return v.text;
        case qmvreg::vtExpandString: return kExtString;
        case qmvreg::vtInteger: return QString::number(v.number);
        case qmvreg::vtBinary:
            // Empty binary data also comes here and reads as "0".
            if (v.bytes.size() <= 4) return QString::number(smallBinary(v.bytes));
            // The class library's text for data that does not fit the read.
            return QStringLiteral("Invalid data type for '%1'").arg(name);
        default: return QString();
    }
}

int ReadRegInteger(TRegRoot root, const QString& key, const QString& name, int def) {
    RegistryStore& store = SharedRegistryStore();
    RegValue v;
    // Unlike ReadRegValue, a value missing from an existing key gives the default here.
    if (store.readValue(root, key, name, v) != Status::Ok) return def;
    switch (v.type) {
        case qmvreg::vtString: {
            int n;
            return TryStrToInt(v.text, n) ? n : def;
        }
        case qmvreg::vtInteger: return v.number;
        case qmvreg::vtBinary: return v.bytes.size() <= 4 ? smallBinary(v.bytes) : def;
        default: return def;
    }
}

bool WriteRegString(TRegRoot root, const QString& key, const QString& name, const QString& value) {
    RegistryStore& store = SharedRegistryStore();
    return store.writeString(root, key, name, value);
}

bool WriteRegInteger(TRegRoot root, const QString& key, const QString& name, int value) {
    RegistryStore& store = SharedRegistryStore();
    return store.writeInteger(root, key, name, value);
}

bool GetRegValueNames(TRegRoot root, const QString& key, QStringList& list) {
    RegistryStore& store = SharedRegistryStore();
    return store.valueNames(root, key, list) == Status::Ok;
}

bool GetRegKeyNames(TRegRoot root, const QString& key, QStringList& list) {
    RegistryStore& store = SharedRegistryStore();
    return store.subkeyNames(root, key, list) == Status::Ok;
}

bool DeleteRegKey(TRegRoot root, const QString& key) {
    RegistryStore& store = SharedRegistryStore();
    return store.deleteKey(root, key);
}

bool DeleteRegValue(TRegRoot root, const QString& key, const QString& name) {
    RegistryStore& store = SharedRegistryStore();
    return store.deleteValue(root, key, name);
}

// The whole text is compared, without trimming: " true" with a leading blank is false.
bool StrToBoolean(const QString& s) {
    for (const char* w : {"1", "true", "tak", "yes"})
        if (s.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// WriteSettingBool stores these words, so StrToBoolean must go on recognising the one for true.
QString BooleanToStr(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The digits are gathered without the sign in 64 bits; out is written only on success.
bool TryStrToInt(const QString& s, int& out) {
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    // Refuses the empty text and a lone sign.
    if (i == s.size()) return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
        // Lets through 2147483648, the size of the lowest 32-bit number, and stops above it, so a
        // long row of digits cannot overflow v.
        if (v > qint64(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    // With the sign known, "-2147483648" passes and "2147483648" is refused.
    if (v > INT32_MAX || v < INT32_MIN) return false;
    out = int(v);
    return true;
}

QString ReadSettingString(const QString& section, const QString& name, const QString& def) {
    return ReadRegValue(HKCU, sectionKey(section), name, def);
}

void WriteSettingString(const QString& section, const QString& name, const QString& value) {
    WriteRegString(HKCU, sectionKey(section), name, value);
}

bool ReadSettingBool(const QString& section, const QString& name, bool def) {
    return StrToBoolean(ReadRegValue(HKCU, sectionKey(section), name, BooleanToStr(def)));
}

void WriteSettingBool(const QString& section, const QString& name, bool value) {
    WriteSettingString(section, name, BooleanToStr(value));
}

// The default serves twice: as text for a missing key, and again when the text found does not
// convert.
int ReadSettingInt(const QString& section, const QString& name, int def) {
    int n;
    return TryStrToInt(ReadSettingString(section, name, QString::number(def)), n) ? n : def;
}

void WriteSettingInt(const QString& section, const QString& name, int value) {
    WriteSettingString(section, name, QString::number(value));
}

// A missing key, a missing value and an unrecognised text all read as false.
bool ReadDontShowAgain(const QString& key) { return ReadSettingBool(DontShowAgainSection, key, false); }

void InstallDontShowAgainReader() { SetDontShowAgainReader(&ReadDontShowAgain); }
