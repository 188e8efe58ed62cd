#pragma once
// Application-wide facts the routines of every unit read.
#include <QString>

// The application's title (the caption of messages, the footer of prints).
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// True once the program has begun to close down.
bool ApplicationClosingDown();
void SetApplicationClosingDown(bool closing);

// The line break of texts in files and messages.
inline const QString CRLF = QStringLiteral("\r\n");
