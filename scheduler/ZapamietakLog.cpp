/*
 * Defines the Qt logging category by which the scheduler's messages are filtered.
 */
#include "scheduler/ZapamietakLog.h"

namespace zapamietak {

Q_LOGGING_CATEGORY(lcZapamietak, "qmv.zapamietak")

}  // namespace zapamietak
