#pragma once
// The last error of the file and system layers in Windows numbering, told to the user.
#include <QString>
#include <cstdint>

// The symbolic Windows name of an error code (the ERROR_ names of the codes our layers
// produce, and -1..-8 the LZERROR_ names of the expander); empty for any other code.
QString WindowsErrorName(int code);

// With the last error's name: Text := "Błąd systemowy nr <code>: <name>"; flag 2 raises it
// (QmvError), else flag 1 shows it. A code without a name (0 among them) leaves Text as it
// was and does nothing.
void ReportLastError(uint8_t flags, QString& text);
