#pragma once
// The fuzz targets. Each is a plain function, fuzzOne, that takes one input and returns 0;
// libFuzzer calls it through LLVMFuzzerTestOneInput (FuzzMain.cpp), and the test suite
// replays the kept inputs through it (tests/fuzz). A fault found shows as a crash, a
// sanitizer report or a failed check (FUZZ_CHECK aborts).
#include <cstddef>
#include <cstdint>

#define QMV_FUZZ_TARGETS(X) \
    X(generic_list)         \
    X(planner_entries)      \
    X(tariffs)              \
    X(minihtml)             \
    X(format)               \
    X(format_datetime)      \
    X(datahttp)             \
    X(desktop_entry)        \
    X(registry_names)       \
    X(ras_script)           \
    X(pppd_files)           \
    X(version_block)        \
    X(old_finance_records)  \
    X(update_index)         \
    X(ini_reader)           \
    X(rates_file)           \
    X(key_file)             \
    X(cabinet)

#define QMV_FUZZ_DECLARE(name) \
    namespace fuzz_##name {    \
    int fuzzOne(const uint8_t* data, size_t size); \
    }
QMV_FUZZ_TARGETS(QMV_FUZZ_DECLARE)
#undef QMV_FUZZ_DECLARE
