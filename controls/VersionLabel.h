#pragma once
// A label that shows one item of a program file's version information (the version block
// our build embeds in each executable).
#include <QLabel>
#include <QString>

enum TVersionResources {
    vrCompanyName,
    vrFileDescription,
    vrFileVersion,
    vrInternalName,
    vrLegalCopyright,
    vrOriginalFilename,
    vrProductName,
    vrProductVersion,
    vrComments,
    vrFlags,
};

// The string table of our version blocks: Polish, code page 1250.
inline const QString VersionTranslation = QStringLiteral("041504E2");

// The key and the prefix of an item ("FileVersion", "File Version:").
QString VersionResourceKeyOf(TVersionResources resource);
QString VersionResourcePrefixOf(TVersionResources resource);

// The text of an item of a file (empty: the program's own file), without the prefix; the
// failures as the texts in angle brackets. langCharset "-1" is replaced by the file's first
// translation once read.
QString VersionInfoText(const QString& fileName, TVersionResources resource, const QString& key, QString& langCharset);

class TVersionLabel : public QLabel {
    Q_OBJECT
public:
    explicit TVersionLabel(QWidget* parent = nullptr);

    TVersionResources VersionResource() const { return m_resource; }
    // Also sets the key and the prefix of that item.
    void SetVersionResource(TVersionResources resource);
    QString VersionResourceKey() const { return m_key; }
    // Also sets the prefix to the same text.
    void SetVersionResourceKey(const QString& key);
    QString InfoPrefix() const { return m_prefix; }
    void SetInfoPrefix(const QString& prefix);
    bool ShowInfoPrefix() const { return m_showPrefix; }
    void SetShowInfoPrefix(bool on);
    QString LangCharset() const { return m_langCharset; }
    void SetLangCharset(const QString& langCharset);
    QString Filename() const { return m_fileName; }
    void SetFilename(const QString& fileName);
    // The text shown.
    QString InfoString() const { return text(); }

private:
    void rebuild();

    TVersionResources m_resource = vrFileVersion;
    QString m_key = QStringLiteral("FileVersion");
    QString m_prefix = QStringLiteral("File Version:");
    bool m_showPrefix = true;
    QString m_langCharset = QStringLiteral("-1");
    QString m_fileName;
};
