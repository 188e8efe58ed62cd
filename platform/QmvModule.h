#pragma once
// The programs' modules (network, sound): a module is loaded only from the folder of the
// running program, never from a folder named at build time, and only when it carries the
// version tag the program expects.
#include <QString>
#include <QtGlobal>

// The tag a module exports (a string naming the module and the version of its interface).
#define QMV_MODULE_TAG_SYMBOL "qmvWersjaModulu"
// Defines a module's tag; one use in each module.
#define QMV_MODULE_TAG(text) extern "C" Q_DECL_EXPORT const char qmvWersjaModulu[] = text

namespace qmvmodule {

// The folder of the running program (the executable's own, links resolved).
QString ProgramFolder();

// Loads "lib" + name + ".so" from folder (empty: ProgramFolder()) and returns its function
// entry. nullptr, with the reason logged, when the file is not there, does not load, carries
// no tag or another tag than expected, or lacks the entry; a refused module is unloaded.
// A module once loaded stays loaded for the program's life.
QFunctionPointer LoadModuleEntry(const QString& name, const char* expectedTag, const char* entry,
                                 const QString& folder = QString());

}  // namespace qmvmodule
