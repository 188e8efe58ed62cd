/*
 * Loads a module in steps, each of which can end in a logged refusal: the file must exist, load,
 * carry the expected tag and export the entry. The entry is looked up only once the tag has
 * matched.
 */
#include "platform/QmvModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstring>

#include "platform/PlatformLog.h"
#include "platform/QmvPaths.h"

namespace qmvmodule {

QString ProgramFolder() { return qmvpaths::executableDir(); }

QFunctionPointer LoadModuleEntry(const QString& name, const char* expectedTag, const char* entry,
                                 const QString& folder) {
    const QString dir = folder.isEmpty() ? ProgramFolder() : folder;
    const QString path = QDir(dir).absoluteFilePath(QStringLiteral("lib") + name + QStringLiteral(".so"));
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcPlatform) << "The module" << path << "is not beside the program";
        return nullptr;
    }
    QLibrary lib(path);
    if (!lib.load()) {
        qCWarning(lcPlatform) << "The module" << path << "does not load:" << lib.errorString();
        return nullptr;
    }
    // The symbol is a char array, so its address is already the text and needs no further
    // dereference.
    const auto* tag = reinterpret_cast<const char*>(lib.resolve(QMV_MODULE_TAG_SYMBOL));
    QString refused;
    if (!tag)
        refused = QStringLiteral("it carries no version tag");
    else if (std::strcmp(tag, expectedTag) != 0)
        refused = QStringLiteral("its version tag is \"%1\", not \"%2\"")
                      .arg(QString::fromUtf8(tag, qsizetype(strnlen(tag, 100))), QString::fromUtf8(expectedTag));
    QFunctionPointer f = refused.isEmpty() ? lib.resolve(entry) : nullptr;
    if (refused.isEmpty() && !f) refused = QStringLiteral("it has no entry %1").arg(QString::fromUtf8(entry));
    if (!refused.isEmpty()) {
        qCWarning(lcPlatform) << "The module" << path << "is refused:" << qUtf8Printable(refused);
        lib.unload();
        return nullptr;
    }
    // Destroying a QLibrary does not unload its library, so the returned pointer stays valid after
    // lib is gone.
    return f;
}

}  // namespace qmvmodule
