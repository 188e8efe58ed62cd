#pragma once
// What the fuzz targets share: the process they run in, the scope of one run, and the input
// cut into parts.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/RasBackend.h"

class tQmvList;

namespace qmvfuzz {

// For a fuzzer process: HOME, the XDG folders, the settings store and the data folder in a
// temporary folder, offscreen Qt, an application object.
void InitProcess(int* argc, char*** argv);

// Registers the class ids of both programs (once; again after the registry was freed).
void RegisterAllTypes();

// One run: a message service that answers No and shows nothing, and a fixed clock
// (2001-12-31 12:00) unless the run sets another. Both are put back at the end.
class RunScope {
public:
    explicit RunScope(double now = 0);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    void setNow(double now);

private:
    struct State;
    State* m;
};

// The input cut at every 0x1E byte (the record separator) into at most n parts; the last
// part keeps the rest, missing parts are empty.
QList<QByteArray> Parts(const uint8_t* data, size_t size, int n);
// A little-endian value from the front of the bytes (zero bytes where they run out).
uint64_t TakeBits(const QByteArray& bytes, int count = 8);
double TakeDouble(const QByteArray& bytes);

// A folder of this process that targets may write in.
QString ScratchDir();

// Reads list data into the list as a damaged file is read: what was read before a fault
// stays.
void LoadList(tQmvList& list, const uint8_t* data, size_t size);

// What the cost meter asks a Remote Access backend: every entry's number and dial
// parameters (the entries are returned), every connection's state and addresses (the
// connections are returned).
QStringList AskEntries(ras::IRasBackend& backend);
std::vector<ras::ConnInfo> PollConnections(ras::IRasBackend& backend);

}  // namespace qmvfuzz

// A property that must hold; its failure is a fault like a crash.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: FUZZ_CHECK failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
