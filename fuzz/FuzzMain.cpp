// The libFuzzer entry points of one target; QMV_FUZZ_ONE names its function.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qmvfuzz::InitProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return QMV_FUZZ_ONE(data, size); }
