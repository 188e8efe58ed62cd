// A file of the finance program's older format ("Domowa Kasa.gw"): a list of old accounts,
// events and standing orders, read as a list file is read, then written and read again. What
// is read from any bytes writes back to bytes that read the same way, and every old account
// read holds both of its lists.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "base/QmvList.h"
#include "base/QmvStream.h"
#include "finance/Newdefi98.h"

using namespace groszownik;

namespace fuzz_old_finance_records {

namespace {

QByteArray stored(tQmvList& list) {
    tQmvStream s;
    list.Store(s);
    return s.Bytes();
}

void checkRecords(const tQmvList& list) {
    for (QmvPersistent* p : list.Entries()) {
        if (auto* k = dynamic_cast<TKonto98*>(p)) {
            FUZZ_CHECK(k->Lista1 && k->Lista2);
            checkRecords(*k->Lista1);
            checkRecords(*k->Lista2);
        }
        if (auto* d = dynamic_cast<TqmvDataItem*>(p)) FUZZ_CHECK(d->Nazwa().size() <= 14);
    }
}

}  // namespace

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    RegisterNewdefi98Types();
    tQmvList list;
    qmvfuzz::LoadList(list, data, size);
    checkRecords(list);
    const QByteArray once = stored(list);
    tQmvList again;
    tQmvStream in2(once);
    again.Load(in2);
    FUZZ_CHECK(in2.Remaining() == 0);
    FUZZ_CHECK(stored(again) == once);
    return 0;
}

}  // namespace fuzz_old_finance_records
