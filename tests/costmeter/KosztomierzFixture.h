#pragma once
// The cost meter's main window without a window: its lists read from an empty data folder,
// a simulated Remote Access on the test's clock, a recording window side and a chart model.
#include <QWidget>
#include <memory>

#include "TaryfyFixture.h"
#include "base/DsystemStartup.h"
#include "costmeter/DialupItems.h"
#include "costmeter/MainController.h"
#include "costmeter/chart/ChartModel.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/mjras.h"
#include "platform/RasSimulated.h"

using namespace kosztomierz;

// The window's side as the controller sees it: what it was asked to do.
struct OknoTestowe : IOknoKosztomierza {
    void Odswiez() override { ++odswiezen; }
    void PokazOkno() override { polecenia << QStringLiteral("pokaż"); }
    void UkryjOkno() override { polecenia << QStringLiteral("ukryj"); }
    void MinimalizujOkno() override { polecenia << QStringLiteral("minimalizuj"); }
    bool TrayDostepny() const override { return tray; }
    int AktywnaStrona() const override { return strona; }
    void UstawAktywnaStrone(int s) override { strona = s; }
    void TekstPowitalny(const QString& t) override { powitania << t; }
    void OtworzFolder(const QString& f) override { polecenia << QStringLiteral("folder ") + f; }

    int odswiezen = 0;
    QStringList polecenia;
    QStringList powitania;
    bool tray = false;
    int strona = StronaStart;
};

class KosztomierzTest : public TaryfyTest {
protected:
    void SetUp() override {
        TaryfyTest::SetUp();
        InicjujDaneKosztomierza();
        warnings.clear();
        sim = std::make_shared<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
    }
    void TearDown() override {
        c.reset();
        form.reset();
        ResetCommandLineArguments();
        TaryfyTest::TearDown();
    }

    // A dial-up item for an entry, priced by a tariff.
    TDialupItem* dodajItem(const QString& nazwa, const QString& taryfa) {
        auto* i = new TDialupItem;
        i->SetNazwa(nazwa);
        i->SetTaryfa(taryfa);
        ListaDialup->Add(i);
        return i;
    }
    // Creates the controller (FormCreate) on the script.
    void utworz(const QString& skrypt) {
        ASSERT_TRUE(sim->parseScript(skrypt));
        form = std::make_unique<QWidget>();
        c = std::make_unique<TeMainController>(form.get(), &okno, &wykres, sim);
    }
    // FormCreate and FormShow.
    void uruchom(const QString& skrypt) {
        utworz(skrypt);
        if (!c) return;
        c->FormShow();
    }
    // Time goes on in steps of 500 ms: the watcher polls at each, the clock ticks every 2 s.
    void uplyw(int ms) {
        for (int t = 0; t < ms; t += 500) {
            clock.advanceMs(500);
            m_doTykniecia -= 500;
            c->qmvRasControl->Poll();
            if (m_doTykniecia <= 0) {
                m_doTykniecia += 2000;
                c->Timer1Timer(clock.now());
            }
            // The messages of the clock and the watcher come once their handler has returned.
            c->PokazOczekujace();
        }
    }
    int indeks(const QString& nazwa) const {
        for (size_t i = 0; i < c->cbRas.size(); ++i)
            if (c->cbRas[i].nazwa == nazwa) return int(i);
        return -1;
    }
    TRaportItem* ostatniRaport() const {
        return ListaRaportow->Count() ? dynamic_cast<TRaportItem*>(ListaRaportow->Last()) : nullptr;
    }
    QStringList podpisy() const {
        QStringList out;
        for (const WarningRequest& r : warnings.shown) out << r.caption;
        return out;
    }

    std::shared_ptr<ras::SimulatedRas> sim;
    std::unique_ptr<QWidget> form;
    OknoTestowe okno;
    ChartModel wykres;
    std::unique_ptr<TeMainController> c;

private:
    int m_doTykniecia = 2000;
};

// Two entries; "Dom" keeps its password and connects 6 s after it is dialed: opening,
// authenticating at 2 s (the start of the connection), connected at 3 s.
inline const QString SkryptDomPraca = QStringLiteral(R"(
entry Dom phone=0202122 user=jan password=yes speed=50666
entry Praca phone=0209876 user=anna password=no
dial 0 Dom state opening
dial 1 Dom state 2
dial 2 Dom state authenticating
dial 3 Dom state connected
dial 3 Dom ip 10.12.0.9 10.12.0.1
dial 3 Dom rate 300 5000
)");
