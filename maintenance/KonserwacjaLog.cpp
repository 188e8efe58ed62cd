/*
 * Defines the logging category through which the maintenance code reports.
 */
#include "maintenance/KonserwacjaLog.h"

namespace konserwacja {

Q_LOGGING_CATEGORY(lcKonserwacja, "qmv.konserwacja")

}  // namespace konserwacja
