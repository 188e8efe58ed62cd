/*
 * Looks a face name up in one fixed table, where the first match wins, and builds fonts from the
 * result; the same table feeds Qt's own substitution list.
 */
#include "platform/QmvFonts.h"

namespace {

struct FaceMapping {
    const char* windows;
    const char* installed;
};

constexpr FaceMapping kFaces[] = {
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Georgia", "DejaVu Serif"},
    {"Arial", "Liberation Sans"},
    {"Arial CE", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times New Roman CE", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier New CE", "Liberation Mono"},
};

}  // namespace

QString MapFontFace(const QString& face) {
    const QString trimmed = face.trimmed();
    for (const FaceMapping& m : kFaces)
        if (trimmed.compare(QLatin1String(m.windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.installed);
    // Trimming serves the comparison alone: " tahoma " matches, but an unmatched name keeps its
    // blanks.
    return face;
}

QFont WindowsFont(const QString& face, double pointSize, bool bold) {
    QFont f(MapFontFace(face));
    if (pointSize > 0) f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont DefaultFormFont() {
    QFont f(MapFontFace(QStringLiteral("Tahoma")));
    // Set in pixels, so the height does not follow the screen's resolution: 8 pt at 96 dpi is 8 *
    // 96 / 72 = 10.67, rounded to 11.
    f.setPixelSize(11);
    return f;
}

void InstallFontSubstitutes() {
    for (const FaceMapping& m : kFaces)
        QFont::insertSubstitution(QString::fromLatin1(m.windows), QString::fromLatin1(m.installed));
}
