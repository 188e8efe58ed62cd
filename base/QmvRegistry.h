#pragma once
// Settings and registry routines over the settings store. None of them raises: a read that
// fails gives its default, a write that fails is skipped. A write the store refuses for want
// of room (a file size limit, a full disk) is told once in the session for its file and cause,
// by every routine that writes through the shared store.
//
// The rule every caller must know: a value missing from a key that exists reads as the
// empty text, not as the default. So ReadSettingBool with default true reads false once its
// section exists without the value, and ReadSettingInt gives its default (the empty text does
// not convert). Only a missing key gives the defaults.
#include <QString>
#include <QStringList>

namespace qmvreg {
class RegistryStore;
}

// A root by number: 0 classes root, 1 current user, 2 local machine, 3 users, 4 dynamic
// data; any other number the classes root.
using TRegRoot = int;
inline constexpr TRegRoot HKCR = 0;
inline constexpr TRegRoot HKCU = 1;
inline constexpr TRegRoot HKLM = 2;
inline constexpr TRegRoot HKU = 3;
inline constexpr TRegRoot HKDD = 4;

// The maker's key under the current user; settings sections lie below it.
inline const QString QmvRegKey = QStringLiteral("Software\\QMV");
// Paths of data files by kind name and of the programs by product name (local machine).
inline const QString QmvPathsRegKey = QStringLiteral("Software\\QMV\\ścieżki");

// The settings store of this process, opened once and kept: opened again when the store's
// path (QMV_REGISTRY) changes or its file is replaced, removed or becomes read-only. Its
// refused writes are told (see above).
qmvreg::RegistryStore& SharedRegistryStore();

// The store's file goes when it holds no value (see RegistryStore::removeIfEmpty);
// a later routine of the store makes it again. True when removed.
bool RemoveSettingsStoreIfEmpty();

// A value as text: a string as it is; an expandable string as "*** ext string ***"; a 32-bit
// number in decimal; binary data of up to four bytes as a little-endian number, longer binary
// data as the text of the registry's read error; any other type and a missing value as "".
// The default when the key cannot be opened or the read fails.
QString ReadRegValue(TRegRoot root, const QString& key, const QString& name, const QString& def);
// A value as a number: a 32-bit number as it is, a string converted, binary data of up to
// four bytes as a number; the default otherwise.
int ReadRegInteger(TRegRoot root, const QString& key, const QString& name, int def);
// Open the key (creating it) and write; an empty text writes an empty string. True when
// written; a failure is otherwise silent.
bool WriteRegString(TRegRoot root, const QString& key, const QString& name, const QString& value);
bool WriteRegInteger(TRegRoot root, const QString& key, const QString& name, int value);
// The names of the values (sub-keys) of an existing key; false when it cannot be opened.
// The list is cleared first.
bool GetRegValueNames(TRegRoot root, const QString& key, QStringList& list);
bool GetRegKeyNames(TRegRoot root, const QString& key, QStringList& list);
// Deletes the key with its sub-keys; false on failure.
bool DeleteRegKey(TRegRoot root, const QString& key);
// Deletes one value of a key; false when it is missing or on failure.
bool DeleteRegValue(TRegRoot root, const QString& key, const QString& name);

// True for "1", "true", "tak" and "yes" in any letter case; everything else is false.
bool StrToBoolean(const QString& s);
// "True" or "False".
QString BooleanToStr(bool b);

// A whole number written in decimal: an optional sign and digits, in the 32-bit range;
// blanks, hexadecimal and anything else do not convert.
bool TryStrToInt(const QString& s, int& out);

// Settings under the current user's "Software\QMV\" + section.
QString ReadSettingString(const QString& section, const QString& name, const QString& def);
void WriteSettingString(const QString& section, const QString& name, const QString& value);
bool ReadSettingBool(const QString& section, const QString& name, bool def);
void WriteSettingBool(const QString& section, const QString& name, bool value);
int ReadSettingInt(const QString& section, const QString& name, int def);
void WriteSettingInt(const QString& section, const QString& name, int value);

// The don't-show-again answers of the message dialog: section "DontShowAgain", one flag per
// key. The start-up installs the reader into the message service.
inline const QString DontShowAgainSection = QStringLiteral("DontShowAgain");
bool ReadDontShowAgain(const QString& key);
void InstallDontShowAgainReader();
