#pragma once
// Windows font faces that forms, settings and texts name, mapped to the faces installed
// here. Every place that turns a face name into a font goes through this table.
#include <QFont>
#include <QString>

// The installed face for a Windows face ("Tahoma" -> "DejaVu Sans"); any other name is
// returned as it is. Names compare without regard to case.
QString MapFontFace(const QString& face);

// A font of the given Windows face and point size.
QFont WindowsFont(const QString& face, double pointSize, bool bold = false);

// The forms' font: Tahoma 8 pt (11 pixels high), mapped.
QFont DefaultFormFont();

// Registers the table as Qt font substitutes, so a QFont that names a Windows face finds
// its installed counterpart too.
void InstallFontSubstitutes();
