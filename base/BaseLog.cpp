/*
 * Defines the logging category that prints as qmv.base, under lcBase.
 */
#include "base/BaseLog.h"

Q_LOGGING_CATEGORY(lcBase, "qmv.base")
