#pragma once
// The fonts the windows are laid out for (Tahoma and Georgia in their styles), added for this
// program alone from the folder in the current user's "Software\QMV" value "Czcionki" (default:
// the default data folder; an empty value: the program's folder). A missing file is neither
// added nor reported. Needs the application object; runs before any window.
#include <QString>

inline constexpr int PrivateFontCount = 6;
// "tahoma.ttf", "tahomabd.ttf", "georgia.ttf", "georgiab.ttf", "georgiai.ttf", "georgiaz.ttf".
QString PrivateFontFile(int index);

void InstallPrivateFonts();
// Removes what was added; a flag stays set only when its removal fails.
void RemovePrivateFonts();
// Whether the font of an index is added now.
bool PrivateFontAdded(int index);
// The path the font of an index was added from (empty when it is not added).
QString PrivateFontPath(int index);
