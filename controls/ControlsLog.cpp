/*
 * Defines the logging category that the controls write their messages to.
 */
#include "controls/ControlsLog.h"

Q_LOGGING_CATEGORY(lcControls, "qmv.controls")
