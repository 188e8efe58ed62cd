#pragma once
// Windows-1250 at the edge of files and streams. The table is a bijection over all 256
// bytes (the five bytes the code page leaves undefined map to the C1 controls of the same
// number), so bytes read from a file are written back unchanged.
#include <QByteArray>
#include <QString>

namespace cp1250 {

// The character a byte stands for.
QChar toChar(unsigned char byte);
// The byte of a character, or -1 when the code page has none.
int toByte(QChar ch);

QString decode(const char* data, qsizetype size);
QString decode(const QByteArray& bytes);
// Characters the code page cannot hold become '?'.
QByteArray encode(const QString& text);
// True when every character of the text has a byte.
bool canEncode(const QString& text);

}  // namespace cp1250
