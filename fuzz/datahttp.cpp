// The date of an HTTP Last-Modified header, as a server sends it.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "base/DsystemDates.h"
#include "base/SysDate.h"
#include "base/SysFormat.h"

namespace fuzz_datahttp {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& header : {QString::fromLatin1(bytes), QString::fromUtf8(bytes)}) {
        const TDateTime d = DataHttp(header);
        // 0, or a date the type can show.
        FUZZ_CHECK(d == 0 || InDateRange(d));
        FormatDateTime(u"yyyy-mm-dd hh:nn:ss", d);
    }
    return 0;
}

}  // namespace fuzz_datahttp
