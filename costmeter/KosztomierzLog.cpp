/*
 * Defines the logging category that the cost meter's messages go to.
 */
#include "costmeter/KosztomierzLog.h"

namespace kosztomierz {

Q_LOGGING_CATEGORY(lcKosztomierz, "qmv.kosztomierz")

}  // namespace kosztomierz
