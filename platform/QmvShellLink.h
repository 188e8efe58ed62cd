#pragma once
// Shell links as desktop entries (.desktop files of the XDG Desktop Entry rules): the target
// and its arguments go into Exec, quoted as the rules say; what a Windows link has and a
// desktop entry lacks (the arguments as written, the icon index, the show command, the hot
// key) is kept in X-QMV- keys, so a link reads back as it was written.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qmvlink {

// The extension of a link file.
inline const QString kLinkExt = QStringLiteral(".desktop");

struct LinkData {
    QString target;
    QString arguments;  // one command-line text, as Windows keeps it
    QString description;
    QString workingDir;
    QString iconFile;
    int iconIndex = 0;
    int showCmd = 1;
    uint16_t hotKey = 0;  // low byte the key, high byte 1 Shift, 2 Control, 4 Alt
};

enum class LinkError { None, CreateInstance, QueryInterface, Write, Read, NotFound };
enum class Language { French, English };

// The error texts in the language last set (French until then).
void setLanguage(Language language);
Language language();
QString errorText(LinkError error);

// Writes the entry (folders made as needed; the file is marked executable, as desktop
// launchers require). False when it cannot be written.
bool save(const QString& path, const LinkData& data);
// Reads an entry; false when the file cannot be read or holds no desktop entry.
bool load(const QString& path, LinkData& data);

// Exec of a target and its arguments, and back. parseExec gives false for a line with an
// unclosed quote; field codes (%f, %U ...) are dropped and "%%" is a percent sign.
QString buildExec(const QString& target, const QStringList& args);
bool parseExec(const QString& exec, QStringList& argv);
// One argument quoted for Exec (before the string escapes of the file).
QString quoteExecArg(const QString& arg);

// A Windows command-line text split into arguments and joined back (the rules of the C
// run-time: blanks separate, quotes group, backslashes escape only a quote).
QStringList splitWindowsArgs(const QString& text);
QString joinWindowsArgs(const QStringList& args);

// The autostart entry of a program: $XDG_CONFIG_HOME/autostart/<program>.desktop.
QString autostartPath(const QString& program);
// Writes the entry that starts target with its arguments at logon (on), or removes it (off).
bool setAutostart(const QString& program, const QString& displayName, const QString& target,
                  const QString& arguments, bool on);

// The string escapes of a desktop entry value (\s \n \t \r \\).
QString escapeValue(const QString& value);
QString unescapeValue(const QString& value);

}  // namespace qmvlink
