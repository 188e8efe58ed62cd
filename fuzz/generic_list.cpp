// A list file of any registered classes, read as the programs read their data files, then
// written and read again: what is read from any bytes writes back to bytes that read the
// same way.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvStream.h"

namespace fuzz_generic_list {

namespace {

QByteArray stored(tQmvList& list) {
    tQmvStream s;
    list.Store(s);
    return s.Bytes();
}

}  // namespace

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    if (size < 1) return 0;
    // The first byte picks the list class of the file.
    const auto make = [kind = data[0] % 3]() -> std::unique_ptr<tQmvList> {
        if (kind == 0) return std::make_unique<tQmvList>();
        if (kind == 1) return std::make_unique<tQmvSortedList>();
        return std::make_unique<tQmvGenericLIst>();
    };
    auto list = make();
    qmvfuzz::LoadList(*list, data + 1, size - 1);
    const QByteArray once = stored(*list);
    auto again = make();
    tQmvStream in2(once);
    again->Load(in2);
    FUZZ_CHECK(in2.Remaining() == 0);
    FUZZ_CHECK(stored(*again) == once);
    return 0;
}

}  // namespace fuzz_generic_list
