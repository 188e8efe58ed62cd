#pragma once
// The LZ expander's copy: a file compressed by the Microsoft compression tool (SZDD) is
// expanded through libmspack, any other file is copied as it is. The destination is written
// to a temporary file in its folder and renamed over, so a failed copy leaves it untouched.
#include <QString>
#include <cstdint>

namespace qmvlz {

// The expander's error codes.
enum : int {
    LZERROR_BADINHANDLE = -1,
    LZERROR_BADOUTHANDLE = -2,
    LZERROR_READ = -3,
    LZERROR_WRITE = -4,
    LZERROR_GLOBALLOC = -5,
    LZERROR_GLOBLOCK = -6,
    LZERROR_BADVALUE = -7,
    LZERROR_UNKNOWNALG = -8,
};

// Whether the bytes begin with the SZDD signature.
bool isSzdd(const char* head, int64_t size);

// Copies source to destination. The number of bytes written; or, when the source cannot be
// opened, minus its Windows error code (-2 missing, -3 folder missing, -5 no access); when
// the destination cannot be created, minus its Windows error code; when the copy fails, an
// LZERROR code.
int64_t copy(const QString& source, const QString& destination);

}  // namespace qmvlz
