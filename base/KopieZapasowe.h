#pragma once
// Small rotating copies and emergency copies of data files.
#include <QString>

// Makes the small copy of Plik; przenies moves the file when this week's copy exists;
// porzadki removes old small copies afterwards.
bool MalaKopiaZapasowa(const QString& plik, bool przenies, bool porzadki);
// Makes the emergency copy of an unreadable file.
bool AwaryjnaKopiaZapasowa(const QString& plik);
