/*
 * Gives the finance tests a common base that registers the classes streams create by id, frees the
 * global state afterwards and turns objects into bytes for comparison.
 */
#pragma once
// A fresh class registry with the finance classes, and the finance units freed after each test.
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "common/QmvObjectsFixture.h"
#include "finance/Newdefi98.h"
#include "finance/qmv_dm_Groszownik.h"
#include "finance/waluty.h"

using namespace groszownik;

class GroszownikTest : public QmvObjectsTest {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        RegisterWalutyTypes();
        RegisterGroszownikTypes();
        RegisterNewdefi98Types();
    }
    void TearDown() override {
        // The finance units are freed before the base fixture is torn down.
        ZwolnijGroszownik();
        ZwolnijWaluty();
        QmvObjectsTest::TearDown();
    }

    static QByteArray stored(tQmvObject& o) {
        tQmvStream s;
        o.Store(s);
        return s.Bytes();
    }
    static QByteArray stored(tQmvList& l) {
        tQmvStream s;
        l.Store(s);
        return s.Bytes();
    }
    // Whole money.
    static TMoney zl(double z) { return TMoney(z * 10000 + (z < 0 ? -0.5 : 0.5)); }
};
