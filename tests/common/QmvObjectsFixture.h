#pragma once
// A fresh class registry with the classes of the list units, for tests of streams and lists.
#include <memory>

#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvStream.h"
#include "common/QmvTestEnv.h"

class QmvObjectsTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        FreeTypeRegistry();
        RegisterQmvListTypes();
        RegisterQmvGenericListTypes();
        LastListError.clear();
    }
    void TearDown() override {
        TempList().Clear();
        FreeTypeRegistry();
        QmvTest::TearDown();
    }

    // A generic list of n empty items, and its bytes.
    static std::unique_ptr<tQmvGenericLIst> genericList(int n) {
        auto l = std::make_unique<tQmvGenericLIst>();
        for (int i = 0; i < n; ++i) l->Add(new tQmvGenericItem);
        return l;
    }
    static QByteArray genericListBytes(int n) {
        return written([&](tQmvStream& s) { genericList(n)->Store(s); });
    }

    // The bytes a stream holds after fill wrote to it.
    template <class F>
    static QByteArray written(F fill) {
        tQmvStream s;
        fill(s);
        return s.Bytes();
    }
};

