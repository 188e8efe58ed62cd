/*
 * Saves program links as desktop entry files and loads them back, and switches autostart on or off
 * by writing or removing such a file. On saving, the Windows-style argument text is split, quoted
 * again for the Exec line and escaped as a value; loading undoes these steps in reverse order. The
 * original argument text, icon index, window state and hot key travel in extra X-QMV keys. The one
 * piece of shared state is the language, which selects the texts of errorText.
 */
#include "platform/QmvShellLink.h"

#include "platform/QmvPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "platform/QmvFileLayer.h"

namespace qmvlink {

namespace {

Language g_language = Language::French;

const QString kGroup = QStringLiteral("[Desktop Entry]");
const QString kArgsKey = QStringLiteral("X-QMV-Arguments");
const QString kIconIndexKey = QStringLiteral("X-QMV-IconIndex");
const QString kShowCmdKey = QStringLiteral("X-QMV-ShowCmd");
const QString kHotKeyKey = QStringLiteral("X-QMV-HotKey");

// Characters that make quoteExecArg put an argument in quotes. The percent sign is not among them,
// as it is doubled with or without quotes.
bool isReserved(QChar c) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

bool isFieldCode(QChar c) { return QStringLiteral("fFuUickdDnNvm").contains(c); }

// "%%" is a percent sign; a field code is dropped.
QString expandPercents(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A percent sign at the end, or before a letter that is no field code, is copied as it
        // stands: "50%" stays "50%", "50%%" also gives "50%", and "a%fb" gives "ab".
        if (s[i] == u'%' && i + 1 < s.size()) {
            if (s[i + 1] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (isFieldCode(s[i + 1])) {
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Missing, empty or non-numeric text gives def, so a link without the extra keys still loads.
int toInt(const QString& s, int def) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : def;
}

}  // namespace

void setLanguage(Language l) { g_language = l; }
Language language() { return g_language; }

QString errorText(LinkError error) {
    const bool fr = g_language == Language::French;
    switch (error) {
        case LinkError::None: return QString();
        case LinkError::CreateInstance:
            return fr ? QStringLiteral("\"CoCreateInstance\" a échoué.") : QStringLiteral("\"CoCreateInstance\" failed.");
        case LinkError::QueryInterface:
            return fr ? QStringLiteral("\"PersistFile QueryInterface\" a échoué.")
                      : QStringLiteral("\"PersistFile QueryInterface\" failed.");
        case LinkError::Write: return fr ? QStringLiteral("Erreur en écriture.") : QStringLiteral("Write error.");
        case LinkError::Read: return fr ? QStringLiteral("Erreur en lecture.") : QStringLiteral("Read error.");
        case LinkError::NotFound: return fr ? QStringLiteral("Lien non trouvé.") : QStringLiteral("Link not found.");
    }
    // Reached only by a value outside the enumerators listed above.
    return QString();
}

QString escapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Backslashes are doubled so that unescapeValue can tell a real backslash followed by n
        // from an escaped line break. A line break left as it is would end the entry's line.
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u' ' && i == 0) out += QStringLiteral("\\s");
        else out += c;
    }
    return out;
}

QString unescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone backslash at the end of the value is kept.
        if (c != u'\\' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[++i];
        if (n == u's') out += u' ';
        else if (n == u'n') out += u'\n';
        else if (n == u't') out += u'\t';
        else if (n == u'r') out += u'\r';
        else if (n == u'\\') out += u'\\';
        else {
            // An unknown escape keeps both characters, so the backslashes of Exec quoting in a
            // file from another program, such as \$, reach parseExec intact.
            out += c;
            out += n;
        }
    }
    return out;
}

QString quoteExecArg(const QString& arg) {
    // An empty argument needs quotes, or it would vanish between two blanks.
    bool quote = arg.isEmpty();
    for (QChar c : arg)
        if (isReserved(c)) quote = true;
    QString out;
    if (quote) out += u'"';
    for (QChar c : arg) {
        // Inside quotes these four need a backslash: a b$c becomes "a b\$c". On saving,
        // escapeValue then doubles that backslash, so the file holds "a b\\$c".
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) out += u'\\';
        if (c == u'%') out += u'%';
        out += c;
    }
    if (quote) out += u'"';
    return out;
}

QString buildExec(const QString& target, const QStringList& args) {
    QStringList parts{quoteExecArg(target)};
    for (const QString& a : args) parts << quoteExecArg(a);
    return parts.join(u' ');
}

bool parseExec(const QString& exec, QStringList& argv) {
    argv.clear();
    QString cur;
    // inToken says that an argument has begun, even an empty one; quoted remembers that part of it
    // stood in quotes, after inQuotes is false again.
    bool inToken = false, inQuotes = false, quoted = false;
    auto finish = [&] {
        // Nothing has begun, so runs of blanks add no empty arguments.
        if (!inToken) return;
        // A field code standing alone is the launcher's business, not an argument.
        if (!(!quoted && cur.size() == 2 && cur[0] == u'%' && isFieldCode(cur[1]))) argv << expandPercents(cur);
        cur.clear();
        inToken = quoted = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            // Within quotes a backslash escapes just these four characters; before another one it
            // is an ordinary character and stays.
            if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                cur += exec[++i];
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cur += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            finish();
        } else if (c == u'"') {
            // The opening quote already begins an argument, so "" yields an empty one.
            inQuotes = inToken = quoted = true;
        } else if (c == u'\\' && i + 1 < exec.size()) {
            cur += exec[++i];
            inToken = true;
        } else {
            cur += c;
            inToken = true;
        }
    }
    // An unclosed quote makes the whole line invalid; no partial list is handed out.
    if (inQuotes) {
        argv.clear();
        return false;
    }
    // The last argument has no blank after it to close it.
    finish();
    return true;
}

// Splits by the Windows rules, where a backslash is special only in front of a quote, so paths
// need no escaping. An unclosed quote is accepted and runs to the end of the text.
QStringList splitWindowsArgs(const QString& text) {
    QStringList args;
    QString cur;
    bool inToken = false, inQuotes = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\\') {
            qsizetype k = 0;
            while (i + k < text.size() && text[i + k] == u'\\') ++k;
            if (i + k < text.size() && text[i + k] == u'"') {
                cur += QString(k / 2, u'\\');
                if (k % 2) {
                    cur += u'"';
                    i += k + 1;
                } else {
                    i += k;
                }
            } else {
                cur += QString(k, u'\\');
                i += k;
            }
            inToken = true;
            continue;
        }
        if (c == u'"') {
            // A doubled quote inside quotes is a literal quote, and the quoted part goes on.
            if (inQuotes && i + 1 < text.size() && text[i + 1] == u'"') {
                cur += u'"';
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            inToken = true;
        } else if ((c == u' ' || c == u'\t') && !inQuotes) {
            if (inToken) args << cur;
            cur.clear();
            inToken = false;
        } else {
            cur += c;
            inToken = true;
        }
        ++i;
    }
    if (inToken) args << cur;
    return args;
}

QString joinWindowsArgs(const QStringList& args) {
    QStringList parts;
    for (const QString& a : args) {
        // An argument without blanks, tabs or quotes is written as it is, backslashes included. An
        // empty one takes the long way and becomes "".
        if (!a.isEmpty() && !a.contains(u' ') && !a.contains(u'\t') && !a.contains(u'"')) {
            parts << a;
            continue;
        }
        QString q = QStringLiteral("\"");
        qsizetype slashes = 0;
        for (QChar c : a) {
            if (c == u'\\') {
                ++slashes;
                continue;
            }
            // Backslashes are held back until the next character is known. Before a quote they are
            // doubled, with one more for the quote itself: one backslash and a quote become three
            // and a quote. Before other characters they stay single.
            if (c == u'"') q += QString(slashes * 2 + 1, u'\\');
            else q += QString(slashes, u'\\');
            slashes = 0;
            q += c;
        }
        q += QString(slashes * 2, u'\\');
        q += u'"';
        parts << q;
    }
    return parts.join(u' ');
}

bool save(const QString& path, const LinkData& d) {
    const QFileInfo fi(path);
    if (path.isEmpty() || fi.isDir()) return false;
    if (!QDir().mkpath(fi.absolutePath())) return false;
    QString name = d.description;
    // Without a description the file's name, less the link extension, serves as Name. Comment is
    // then left out, so load() gives an empty description back and not this substitute.
    if (name.isEmpty()) {
        name = fi.fileName();
        if (name.endsWith(kLinkExt, Qt::CaseInsensitive)) name.chop(kLinkExt.size());
    }
    QStringList lines{kGroup, QStringLiteral("Type=Application"), QStringLiteral("Version=1.0"),
                      QStringLiteral("Name=") + escapeValue(name)};
    if (!d.description.isEmpty()) lines << QStringLiteral("Comment=") + escapeValue(d.description);
    // Two layers, in this order: quoting for the command line, then escaping for the file. load()
    // has to take them off the other way round.
    lines << QStringLiteral("Exec=") + escapeValue(buildExec(d.target, splitWindowsArgs(d.arguments)));
    if (!d.workingDir.isEmpty()) lines << QStringLiteral("Path=") + escapeValue(d.workingDir);
    if (!d.iconFile.isEmpty()) lines << QStringLiteral("Icon=") + escapeValue(d.iconFile);
    lines << QStringLiteral("Terminal=false");
    // The text as the caller gave it, because splitting and joining would lose its spacing and
    // quoting style.
    if (!d.arguments.isEmpty()) lines << kArgsKey + u'=' + escapeValue(d.arguments);
    if (d.iconIndex != 0) lines << kIconIndexKey + u'=' + QString::number(d.iconIndex);
    lines << kShowCmdKey + u'=' + QString::number(d.showCmd);
    if (d.hotKey != 0) lines << kHotKeyKey + u'=' + QString::number(d.hotKey);
    if (!qmvfs::writeWholeFile(path, (lines.join(u'\n') + u'\n').toUtf8())) return false;
    // Amounts to mode 0755; the execute bit is there because some desktops start an entry only if
    // it has one. The result is not checked, so a file system without such modes does not make the
    // save fail.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    return true;
}

bool load(const QString& path, LinkData& d) {
    QByteArray bytes;
    if (QFileInfo(path).isDir() || !qmvfs::readWholeFile(path, bytes)) return false;
    QHash<QString, QString> keys;
    bool inGroup = false, found = false;
    for (QString line : QString::fromUtf8(bytes).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        // Blanks in front of a line go; a value keeps its blanks to the end of the line (the
        // writer escapes only a leading one).
        qsizetype start = 0;
        while (start < line.size() && line[start].isSpace()) ++start;
        const QString t = line.mid(start);
        if (t.isEmpty() || t.startsWith(u'#')) continue;
        if (t.startsWith(u'[')) {
            // Keys count only while the main group is open, so the Exec or Name of an action group
            // cannot replace the program's own.
            inGroup = t.trimmed() == kGroup;
            found = found || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = t.indexOf(u'=');
        // Skips lines without "=" and lines with nothing in front of it.
        if (eq <= 0) continue;
        const QString key = t.left(eq).trimmed();
        qsizetype v = eq + 1;
        while (v < t.size() && (t[v] == u' ' || t[v] == u'\t')) ++v;
        // The first of several equal keys wins.
        if (!keys.contains(key)) keys.insert(key, t.mid(v));
    }
    // Up to here d has not been touched, so a file that cannot be read or has no main group leaves
    // the caller's data as it was.
    if (!found) return false;

    d = LinkData();
    QStringList argv;
    if (keys.value(QStringLiteral("Type")) == QLatin1String("Link")) {
        d.target = unescapeValue(keys.value(QStringLiteral("URL")));
    } else if (parseExec(unescapeValue(keys.value(QStringLiteral("Exec"))), argv) && !argv.isEmpty()) {
        // Removing the program leaves only its arguments in argv, which the comparison below
        // relies on.
        d.target = argv.takeFirst();
    }
    const QString raw = unescapeValue(keys.value(kArgsKey));
    // The saved text is used only while it still means the same as Exec. With a raw text of "a",
    // two blanks and "b", and an Exec of "prog a b", both give a and b, so the raw text returns
    // with its blanks. If Exec was edited to "prog a c", the result is "a c".
    d.arguments = splitWindowsArgs(raw) == argv ? raw : joinWindowsArgs(argv);
    d.description = unescapeValue(keys.value(QStringLiteral("Comment")));
    d.workingDir = unescapeValue(keys.value(QStringLiteral("Path")));
    d.iconFile = unescapeValue(keys.value(QStringLiteral("Icon")));
    d.iconIndex = toInt(keys.value(kIconIndexKey), 0);
    // save() always writes this key; 1 is for entries made by other programs.
    d.showCmd = toInt(keys.value(kShowCmdKey), 1);
    d.hotKey = uint16_t(toInt(keys.value(kHotKeyKey), 0));
    return true;
}

QString autostartPath(const QString& program) {
    return qmvpaths::xdgConfigHome() + QStringLiteral("/autostart/") + program + kLinkExt;
}

bool setAutostart(const QString& program, const QString& displayName, const QString& target,
                  const QString& arguments, bool on) {
    const QString path = autostartPath(program);
    // Switching off succeeds when there is no entry, so it can be repeated without harm.
    if (!on) return !QFile::exists(path) || QFile::remove(path);
    LinkData d;
    d.target = target;
    d.arguments = arguments;
    d.description = displayName;
    // An existing entry is written anew with the current target and arguments, and save() makes
    // the autostart folder if it is missing.
    return save(path, d);
}

}  // namespace qmvlink
