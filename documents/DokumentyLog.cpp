/*
 * Defines the category that logging rules can select as "qmv.dokumenty".
 */
#include "documents/DokumentyLog.h"

namespace dokumenty {

Q_LOGGING_CATEGORY(lcDokumenty, "qmv.dokumenty")

}  // namespace dokumenty
