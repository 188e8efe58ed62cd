/*
 * Gives the log category its single definition, which qCWarning calls elsewhere share.
 */
#include "finance/GroszownikLog.h"

namespace groszownik {

Q_LOGGING_CATEGORY(lcGroszownik, "qmv.groszownik")

}  // namespace groszownik
