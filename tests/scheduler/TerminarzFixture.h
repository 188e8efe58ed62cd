#pragma once
// A fresh class registry and empty planner lists for each test.
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "common/QmvTestEnv.h"
#include "documents/Qmv_dm.h"
#include "scheduler/Terminarz_dm.h"

using namespace zapamietak;
using namespace dokumenty;

class TerminarzTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        FreeTypeRegistry();
        RegisterQmvListTypes();
        RegisterQmvGenericListTypes();
        RegisterQmvDmTypes();
        RegisterTerminarzTypes();
    }
    void TearDown() override {
        TempList().Clear();
        ZwolnijTerminarz();
        FreeTypeRegistry();
        QmvTest::TearDown();
    }

    // An entry added to a fresh entries list (created on first use).
    TTerminarzItem* add(int32_t rodzaj, TDateTime dataCzas) {
        if (!ListaTerminarza) ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        auto* w = new TTerminarzItem(rodzaj);
        w->SetDataCzas(dataCzas);
        ListaTerminarza->Add(w);
        return w;
    }
};
