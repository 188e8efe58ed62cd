#pragma once
// The logging category of this library: failures that are caught and not shown go here.
#include <QLoggingCategory>

namespace dokumenty {

Q_DECLARE_LOGGING_CATEGORY(lcDokumenty)

}  // namespace dokumenty
