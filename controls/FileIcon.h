#pragma once
// The icon reference of a shell link: a file and the index of an icon in it. Assigning
// copies both.
#include <QString>

struct TFileIcon {
    QString FileName;
    int IconIndex = 0;
    bool operator==(const TFileIcon&) const = default;
};
