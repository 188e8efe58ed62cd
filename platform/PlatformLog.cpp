/*
 * Defines the log category behind LocalZone's warning, filterable by Qt logging rules.
 */
#include "platform/PlatformLog.h"

Q_LOGGING_CATEGORY(lcPlatform, "qmv.platform")
