#pragma once
// The logging category of this library: failures that are caught and not shown go here.
#include <QLoggingCategory>

namespace groszownik {

Q_DECLARE_LOGGING_CATEGORY(lcGroszownik)

}  // namespace groszownik
