#pragma once
// The cursor of a document's print job: back to the default one when the job's routine is
// left, whatever happens.
#include "base/QmvCursors.h"

namespace dokumenty {

struct KursorDomyslnyNaKoniec {
    KursorDomyslnyNaKoniec() = default;
    KursorDomyslnyNaKoniec(const KursorDomyslnyNaKoniec&) = delete;
    KursorDomyslnyNaKoniec& operator=(const KursorDomyslnyNaKoniec&) = delete;
    ~KursorDomyslnyNaKoniec() { SetScreenCursor(crDefault); }
};

}  // namespace dokumenty
