// The version block of a program file, read from any bytes; a block read writes back to one
// that reads the same.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "platform/VersionBlock.h"

using namespace qmvver;

namespace fuzz_version_block {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    VersionInfo info;
    if (!parseVersionBlock(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), info)) return 0;
    FUZZ_CHECK(info.present);
    VersionInfo again;
    FUZZ_CHECK(parseVersionBlock(encodeVersionBlock(info.version, info.strings), again));
    FUZZ_CHECK(std::equal(info.version, info.version + 4, again.version) && again.strings == info.strings);
    for (const auto& kv : info.strings) info.value(kv.first);
    return 0;
}

}  // namespace fuzz_version_block
