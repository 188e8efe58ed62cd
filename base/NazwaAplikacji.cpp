/*
 * Reads the texts and the version number from a program file's version block and builds from them
 * one display name, falling back to the file's own name.
 */
#include "base/NazwaAplikacji.h"

#include "base/QmvFiles.h"
#include "platform/VersionBlock.h"

void GetAppNameInfo(const QString& fileName, TNazwaAplikacji& info) {
    // Clears what an earlier call left, so a file without a version block shows no old values.
    info = TNazwaAplikacji();
    qmvver::VersionInfo v;
    if (qmvver::readVersionBlock(fileName, v)) {
        info.InternalName = v.value(QStringLiteral("InternalName"));
        info.OriginalFilename = v.value(QStringLiteral("OriginalFilename"));
        info.CompanyName = v.value(QStringLiteral("CompanyName"));
        info.ProductName = v.value(QStringLiteral("ProductName"));
        info.Comments = v.value(QStringLiteral("Comments"));
        info.FileDescription = v.value(QStringLiteral("FileDescription"));
        info.Wersja = QStringLiteral("%1.%2.%3.%4").arg(v.version[0]).arg(v.version[1]).arg(v.version[2]).arg(v.version[3]);
    }
    if (!info.ProductName.isEmpty() || !info.CompanyName.isEmpty())
        info.Nazwa = info.ProductName + QStringLiteral(" (") + info.CompanyName + QStringLiteral(") ") + info.Wersja;
    else
        info.Nazwa = GetField(u'.', 1, fileName.mid(fileName.lastIndexOf(u'/') + 1));
}
