/*
 * Looks up one version string of a program file and shows it in a plain-text label, with or
 * without a prefix. VersionInfoText returns its failures as texts too, so the label displays them
 * just like values. The setters store their part of the request and then call rebuild, which
 * repeats the whole lookup. The language code travels by reference and may be replaced on the way.
 */
#include "controls/VersionLabel.h"

#include <QFile>
#include <QFileInfo>

#include "base/DsystemShell.h"
#include "platform/VersionBlock.h"

namespace {

struct Item {
    const char* key;
    const char* prefix;
};
// Indexed directly by TVersionResources, so the rows must keep the order of the enum:
// vrFileVersion is 2 and picks the "FileVersion" row.
constexpr Item kItems[] = {
    {"CompanyName", "Company Name:"},   {"FileDescription", "File Description:"},
    {"FileVersion", "File Version:"},   {"InternalName", "Internal Name:"},
    {"LegalCopyright", "Legal Copyright:"}, {"OriginalFilename", "Original Filename:"},
    {"ProductName", "Product Name:"},   {"ProductVersion", "Product Version:"},
    {"Comments", "Comments:"},          {"Flags", "Flags:"},
};

}  // namespace

QString VersionResourceKeyOf(TVersionResources r) { return QString::fromLatin1(kItems[r].key); }
QString VersionResourcePrefixOf(TVersionResources r) { return QString::fromLatin1(kItems[r].prefix); }

QString VersionInfoText(const QString& fileName, TVersionResources resource, const QString& key, QString& langCharset) {
    const QString file = fileName.isEmpty() ? ProgramFilePath() : fileName;
    // The trial open tells a file that exists but cannot be read from one without a version block;
    // a path that is no regular file goes straight on to readVersionBlock.
    if (QFileInfo(file).isFile()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("< Error retrieving version info >");
    }
    qmvver::VersionInfo info;
    if (!qmvver::readVersionBlock(file, info)) return QStringLiteral("< No Data Available >");
    // Our blocks carry no flags: none is set.
    if (resource == vrFlags) return QString();
    // Writes to the caller's variable: after a lookup that gets this far, the label's
    // m_langCharset no longer holds "-1".
    if (langCharset == QLatin1String("-1")) langCharset = VersionTranslation;
    bool found = false;
    QString value;
    if (langCharset.compare(VersionTranslation, Qt::CaseInsensitive) == 0) {
        for (const auto& [k, v] : info.strings)
            if (k == key) {
                found = true;
                value = v;
                break;
            }
    }
    if (!found) return QStringLiteral("< Error retrieving string version info >");
    // An empty or one-character value counts as missing.
    if (value.size() < 2) return QStringLiteral("< No Version Info >");
    return value;
}

TVersionLabel::TVersionLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    rebuild();
}

void TVersionLabel::SetVersionResource(TVersionResources resource) {
    m_resource = resource;
    m_key = VersionResourceKeyOf(resource);
    m_prefix = VersionResourcePrefixOf(resource);
    rebuild();
}

void TVersionLabel::SetVersionResourceKey(const QString& key) {
    m_key = key;
    m_prefix = key;
    rebuild();
}

void TVersionLabel::SetInfoPrefix(const QString& prefix) {
    m_prefix = prefix;
    rebuild();
}

void TVersionLabel::SetShowInfoPrefix(bool on) {
    m_showPrefix = on;
    rebuild();
}

void TVersionLabel::SetLangCharset(const QString& langCharset) {
    m_langCharset = langCharset;
    rebuild();
}

void TVersionLabel::SetFilename(const QString& fileName) {
    m_fileName = fileName;
    rebuild();
}

void TVersionLabel::rebuild() {
    const QString value = VersionInfoText(m_fileName, m_resource, m_key, m_langCharset);
    setText(m_showPrefix ? m_prefix + u' ' + value : value);
    adjustSize();
}
