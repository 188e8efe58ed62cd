#pragma once
// The eighteen Polish letters in seven code pages, and conversion of texts between them.
// Only those letters change; every other character passes unchanged.
#include <QByteArray>
#include <QString>
#include <QStringView>

enum : int { cpNPL = 1, cpLatin2 = 2, cpMazovia = 3, cpWindows = 4, cpCyfromat = 5, cpDHN = 6, cpISO8859_2 = 7 };

// Indexed by code page number (1..7); 0 is unused.
inline constexpr QStringView CodePageNames[8] = {u"",        u"NPL", u"Latin2", u"Mazovia",
                                                 u"Windows", u"Cyfromat", u"DHN", u"ISO-8859-2"};

// The bytes of Ą ą Ć ć Ę ę Ł ł Ń ń Ó ó Ś ś Ź ź Ż ż in each code page (index cp - 1).
extern const unsigned char PolishLetters[7][18];

// Bytes in code page fromCP with their Polish letters moved to code page toCP (later letters
// win where a source byte repeats: from NPL, Z and z become Ż and ż). Nothing changes for an
// empty text or equal code pages; a code page outside 1..7 raises ERangeError.
QByteArray ConvertPolish(int fromCP, int toCP, const QByteArray& bytes);
// The same for a text, taken character by character as Windows-1250 bytes (the programs' own
// code page); characters without such a byte stay as they are. Converting to another code page
// than NPL or Windows gives the target's bytes as Windows-1250 characters.
QString ConvertPolish(int fromCP, int toCP, const QString& text);
