#pragma once
// Print jobs on the fake printer: a fresh engine, settings read from the test's store, and
// text measured with fixed metrics (ascent 0.8, descent 0.2 and every character 0.5 of the
// pixel size), so positions and page breaks do not depend on the installed faces.
#include <QPainter>

#include "base/QmvApp.h"
#include "base/QmvError.h"
#include "common/QmvTestEnv.h"
#include "documents/dprinter.h"
#include "documents/dprinter_opcje.h"
#include "platform/QmvFakePrinter.h"

class FixedMeasurer : public dokumenty::MiernikDruku {
public:
    using MiernikDruku::MiernikDruku;
    double ascent(int f) override { return 0.8 * font(f).pixelSize(); }
    double descent(int f) override { return 0.2 * font(f).pixelSize(); }
    double advance(int f, QStringView text) override { return 0.5 * font(f).pixelSize() * text.size(); }
};

class DrukTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        dokumenty::ResetujDrukowanie();
        SetApplicationTitle(QStringLiteral("Zapamietak Plus"));
        usePrinter(600);
        dokumenty::UstawMiernikDruku(
            [](QPaintDevice* d, int dpi) { return std::make_unique<FixedMeasurer>(d, dpi); });
    }
    void TearDown() override {
        zadanie.Porzuc();
        dokumenty::ResetujDrukowanie();
        dokumenty::ZwolnijDrukowanie();
        dokumenty::UstawMiernikDruku({});
        dokumenty::UstawWyborDrukarki({});
        dokumenty::UstawOknoPodgladu({});
        qmvprint::SetPrinter(std::move(m_old));
        QmvTest::TearDown();
    }

    // A fake printer of that resolution (offset 150 dots unless given), A4.
    qmvprint::FakePrinter& usePrinter(int dpi, QPoint offset = QPoint(150, 150)) {
        auto p = std::make_unique<qmvprint::FakePrinter>(dpi, offset);
        printer = p.get();
        auto old = qmvprint::SetPrinter(std::move(p));
        if (!m_old) m_old = std::move(old);
        return *printer;
    }

    // The recorded calls of a kind on a page (document 0: the last).
    std::vector<qmvprint::DrawCall> callsOf(qmvprint::DrawCall::Kind kind, int page, int document = 0) const {
        std::vector<qmvprint::DrawCall> out;
        for (const auto& c : printer->callsOn(page, document))
            if (c.kind == kind) out.push_back(c);
        return out;
    }

    qmvprint::FakePrinter* printer = nullptr;
    dokumenty::ZadanieDruku zadanie;  // the test's own job

private:
    std::unique_ptr<qmvprint::IPrinter> m_old;
};

// A preview window that records how it was used.
struct FakePreview : dokumenty::IOknoPodgladu {
    explicit FakePreview(int& shown, int& destroyed, int& pagesSeen)
        : m_shown(shown), m_destroyed(destroyed), m_pages(pagesSeen) {}
    ~FakePreview() override { ++m_destroyed; }
    void PokazModalnie() override {
        ++m_shown;
        m_pages = dokumenty::Druk().StronyPodgladu ? dokumenty::Druk().StronyPodgladu->count() : -1;
        if (fail) throw QmvError(QStringLiteral("Podgląd się zepsuł"));
    }
    bool fail = false;
    int& m_shown;
    int& m_destroyed;
    int& m_pages;
};
