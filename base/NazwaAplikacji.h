#pragma once
// The names of a program file, from the version block our build embeds in each executable.
#include <QString>

struct TNazwaAplikacji {
    QString InternalName;
    QString OriginalFilename;
    // "ProductName (CompanyName) Wersja" when the product or the company is known, else the
    // file's name up to its first ".".
    QString Nazwa;
    QString CompanyName;
    QString ProductName;
    // "major.minor.release.build"; empty without version information.
    QString Wersja;
    QString Comments;
    QString FileDescription;
};

// Fills Info from the file's version block; a file without one (or a missing file) gives
// empty fields and the file-name display name.
void GetAppNameInfo(const QString& fileName, TNazwaAplikacji& info);
