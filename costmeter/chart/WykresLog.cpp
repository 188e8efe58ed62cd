/*
 * Defines the logging category lcWykres, which filter rules address as qmv.kosztomierz.wykres.
 */
#include "costmeter/chart/WykresLog.h"

namespace kosztomierz {

Q_LOGGING_CATEGORY(lcWykres, "qmv.kosztomierz.wykres")

}  // namespace kosztomierz
