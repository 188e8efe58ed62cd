/*
 * Turns the number left by the file layer into its symbolic Windows name and, as the caller's
 * flags ask, throws it or shows it. The table decides what is reported: a code with no row
 * produces neither text, exception nor message. The error number itself is kept by qmvfs; the code
 * here holds nothing but constants.
 */
#include "base/BledySystemowe.h"

#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "platform/QmvFileLayer.h"

namespace {

struct ErrorName {
    int code;
    const char* name;
};

// The codes the file, copy, LZ and settings layers can leave behind, with a few close kin.
constexpr ErrorName kNames[] = {
    {-8, "LZERROR_UNKNOWNALG"},
    {-7, "LZERROR_BADVALUE"},
    {-6, "LZERROR_GLOBLOCK"},
    {-5, "LZERROR_GLOBALLOC"},
    {-4, "LZERROR_WRITE"},
    {-3, "LZERROR_READ"},
    {-2, "LZERROR_BADOUTHANDLE"},
    {-1, "LZERROR_BADINHANDLE"},
    {1, "ERROR_INVALID_FUNCTION"},
    {2, "ERROR_FILE_NOT_FOUND"},
    {3, "ERROR_PATH_NOT_FOUND"},
    {4, "ERROR_TOO_MANY_OPEN_FILES"},
    {5, "ERROR_ACCESS_DENIED"},
    {6, "ERROR_INVALID_HANDLE"},
    {8, "ERROR_NOT_ENOUGH_MEMORY"},
    {13, "ERROR_INVALID_DATA"},
    {14, "ERROR_OUTOFMEMORY"},
    {15, "ERROR_INVALID_DRIVE"},
    {16, "ERROR_CURRENT_DIRECTORY"},
    {17, "ERROR_NOT_SAME_DEVICE"},
    {18, "ERROR_NO_MORE_FILES"},
    {19, "ERROR_WRITE_PROTECT"},
    {21, "ERROR_NOT_READY"},
    {23, "ERROR_CRC"},
    {25, "ERROR_SEEK"},
    {29, "ERROR_WRITE_FAULT"},
    {30, "ERROR_READ_FAULT"},
    {31, "ERROR_GEN_FAILURE"},
    {32, "ERROR_SHARING_VIOLATION"},
    {33, "ERROR_LOCK_VIOLATION"},
    {38, "ERROR_HANDLE_EOF"},
    {39, "ERROR_HANDLE_DISK_FULL"},
    {50, "ERROR_NOT_SUPPORTED"},
    {53, "ERROR_BAD_NETPATH"},
    {80, "ERROR_FILE_EXISTS"},
    {82, "ERROR_CANNOT_MAKE"},
    {87, "ERROR_INVALID_PARAMETER"},
    {109, "ERROR_BROKEN_PIPE"},
    {110, "ERROR_OPEN_FAILED"},
    {111, "ERROR_BUFFER_OVERFLOW"},
    {112, "ERROR_DISK_FULL"},
    {120, "ERROR_CALL_NOT_IMPLEMENTED"},
    {122, "ERROR_INSUFFICIENT_BUFFER"},
    {123, "ERROR_INVALID_NAME"},
    {145, "ERROR_DIR_NOT_EMPTY"},
    {170, "ERROR_BUSY"},
    {183, "ERROR_ALREADY_EXISTS"},
    {206, "ERROR_FILENAME_EXCED_RANGE"},
    {223, "ERROR_FILE_TOO_LARGE"},
    {267, "ERROR_DIRECTORY"},
    {1223, "ERROR_CANCELLED"},
    {1460, "ERROR_TIMEOUT"},
    {1921, "ERROR_CANT_RESOLVE_FILENAME"},
};

}  // namespace

QString WindowsErrorName(int code) {
    // A plain walk that stops at the first match, so the rows may stand in any order; a code
    // should still have one row, as a second would never be reached.
    for (const ErrorName& e : kNames)
        if (e.code == code) return QString::fromLatin1(e.name);
    return QString();
}

void ReportLastError(uint8_t flags, QString& text) {
    // Read before anything else is done, so that no later file work can replace the number.
    const int code = qmvfs::lastError();
    const QString name = WindowsErrorName(code);
    if (name.isEmpty()) return;
    // The text is set before the throw, so the caller's variable is filled even when QmvError
    // leaves here. Code 5 gives "Błąd systemowy nr 5: ERROR_ACCESS_DENIED".
    text = QStringLiteral("Błąd systemowy nr %1: %2").arg(code).arg(name);
    // Tested first: flags 3 throws and shows nothing, flags 0 only fills the text.
    if (flags & 2) throw QmvError(text);
    if (flags & 1) ShowWarning(text);
}
