#include "finance/GroszownikLog.h"

namespace zapamietak {

Q_LOGGING_CATEGORY(lcGroszownik, "qmv.groszownik")

}  // namespace zapamietak
