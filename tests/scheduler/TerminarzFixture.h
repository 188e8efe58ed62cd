#pragma once
// A fresh class registry and empty planner lists for each test.
#include "common/QmvObjectsFixture.h"
#include "documents/Qmv_dm.h"
#include "scheduler/Terminarz_dm.h"

using namespace zapamietak;
using namespace dokumenty;

class TerminarzTest : public QmvObjectsTest {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        RegisterQmvDmTypes();
        RegisterTerminarzTypes();
    }
    void TearDown() override {
        ZwolnijTerminarz();
        QmvObjectsTest::TearDown();
    }

    // An entry added to a fresh entries list (created on first use).
    TTerminarzItem* add(int32_t rodzaj, TDateTime dataCzas) {
        if (!Terminarz().ListaTerminarza) Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        auto* w = new TTerminarzItem(rodzaj);
        w->SetDataCzas(dataCzas);
        Terminarz().ListaTerminarza->Add(w);
        return w;
    }
};
