#pragma once
// INI files of Windows-1250 bytes, read the way the Windows profile routines read them:
//
//   [Section]          a section: the name up to the first "]", blanks around it dropped
//   Key = Value        an entry: the key before the first "=", the value after it, both
//                      without the blanks around them
//   ; comment          skipped, as are empty lines and lines before the first section
//
// Lines end with CR LF, LF or CR. Section and key names compare without regard to letter
// case, Polish letters included. The first section of a name counts, and in it the first entry
// of a key. A value in a pair of equal quotes ('...' or "...") is read without them. Values
// are never cut, however long.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class TQmvIniFile {
public:
    TQmvIniFile() = default;

    // Reads a file (its name matched without regard to case when the exact one is missing).
    // False when there is no such file (the INI is then empty); raises EInOutError when it
    // exists but cannot be read.
    bool LoadFromFile(const QString& fileName);
    // Takes the bytes of an INI file.
    void LoadFromBytes(const QByteArray& bytes);

    // The section names in file order.
    QStringList ReadSections() const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The keys of a section in file order (lines without "=" count as keys with no value).
    QStringList ReadSection(const QString& section) const;
    // The entries of a section in file order as "key=value", each with its own value.
    QStringList ReadSectionValues(const QString& section) const;

    // The value of a key; def when the section or the key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // The value of a key as GetPrivateProfileInt reads it: def when the key is missing or its
    // value empty; else blanks, a sign, a base prefix (0x, 0o, 0b) and the digits that follow,
    // as far as they go, in 32 bits (0 when there are none).
    int ReadInteger(const QString& section, const QString& key, int def) const;

    // The integer at the start of a text, as ReadInteger takes it.
    static int IntegerPrefix(const QString& text);

private:
    struct Entry {
        QString key;
        QString value;  // quotes removed
        bool hasValue = false;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const Section* findSection(const QString& name) const;
    const Entry* findEntry(const QString& section, const QString& key) const;

    std::vector<Section> m_sections;
};
