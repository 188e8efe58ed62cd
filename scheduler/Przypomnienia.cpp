#include "scheduler/Przypomnienia.h"

#include <algorithm>
#include <cmath>

#include "base/DsystemText.h"
#include "base/QmvApplication.h"
#include "base/QmvWarning.h"
#include "scheduler/DsystemPlanner.h"
#include "scheduler/PlanDnia.h"
#include "scheduler/ZapamietakLog.h"

namespace zapamietak {

namespace {

class DialogKomunikatem : public IDialogPrzypomnienia {
public:
    TOdpowiedzPrzypomnienia pokaz(const QString& caption, const QString& header, const QString& body,
                                  int seconds) override {
        // Asked as a question nobody may answer by default: the countdown and another window
        // taking the focus give Anuluj, never OK.
        const int wynik = ShowWarningDialog(caption, header, body, seconds, false, QString(), true);
        // Read at once: a later dialog sets the flag anew.
        if (WarningTimedOut) return TOdpowiedzPrzypomnienia::Odliczanie;
        return wynik == mrOK ? TOdpowiedzPrzypomnienia::OK : TOdpowiedzPrzypomnienia::Anuluj;
    }
};

const TDateTime kPowtorzenie = MinutyPowtorzenia / (24.0 * 60.0);

std::pair<TDateTime, TDateTime> klucz(const TTerminarzItem& w) { return {w.Utworzono(), w.DataCzas()}; }

}  // namespace

IDialogPrzypomnienia& DialogPrzypomnieniaKomunikatem() {
    static DialogKomunikatem dialog;
    return dialog;
}

TPrzypomnienia::TPrzypomnienia() : m_graj(GrajDzwiek) { m_lista.SetOwnsItems(false); }

TPrzypomnienia::~TPrzypomnienia() { m_lista.Clear(); }

void TPrzypomnienia::UstawPrzypomnienia(TDateTime now) {
    const TDateTime dzis = std::floor(now);
    if (dzis != m_data) {
        m_zakonczone.clear();
        m_odlozone.clear();
    }
    m_data = dzis;
    m_lista.Clear();
    struct Zwolnij {
        TPrzypomnienia* self;
        ~Zwolnij() { self->zwolnijPrzechowane(); }
    } zwolnij{this};

    // The day's entries as the day filter with every choice on finds them.
    TFiltrWpisow wszystko;
    wszystko.Notatki = wszystko.Zadania = wszystko.KasaZaplacona = wszystko.Wplywy = wszystko.DoZaplaty = true;
    wszystko.Wazne = wszystko.NieWazne = wszystko.Pilne = wszystko.NiePilne = true;
    wszystko.Zrobione = wszystko.NieZrobione = true;
    const auto dnia = WpisyOkresu(dzis, dzis, wszystko);

    for (TTerminarzItem* wpis : dnia.front()) {
        if (!wpis->Przypomnij() || wpis->Rodzaj() != rwZadanie || wpis->Zrobione()) continue;
        if (m_zakonczone.count(klucz(*wpis))) continue;
        wpis->PrzypomnijO = wpis->DataCzas() - MinutyNaCzas(m_opcje.MinutyWczesniej);
        // Put off earlier today: it waits for that moment.
        if (const auto o = m_odlozone.find(klucz(*wpis)); o != m_odlozone.end())
            wpis->PrzypomnijO = std::max(wpis->PrzypomnijO, o->second);
        m_lista.Add(wpis);
    }
}

void TPrzypomnienia::tick(TDateTime now) {
    ++m_glebokosc;
    struct Wyjscie {
        TPrzypomnienia* self;
        ~Wyjscie() {
            if (--self->m_glebokosc == 0) self->zwolnijPrzechowane();
        }
    } wyjscie{this};

    bool oprozniono = false;
    if (std::floor(now) != m_data) UstawPrzypomnienia(now);
    const int ile = m_lista.Count();
    for (int i = 0; i < ile; ++i) {
        try {
            // A pass run inside a dialog may have packed the list.
            auto* wpis = i < m_lista.Count() ? dynamic_cast<TTerminarzItem*>(m_lista.Items(i)) : nullptr;
            if (!wpis || !wpis->Przypomnij()) continue;
            if (now > wpis->PrzypomnijO) przypomnij(wpis, now, oprozniono);
        } catch (...) {
            // One entry's failure does not stop the others: logged, not shown.
            qCWarning(lcZapamietak).noquote()
                << "reminder pass: slot" << i << "failed:" << ExceptionMessage(std::current_exception());
        }
    }
    if (oprozniono) m_lista.Pack();
}

void TPrzypomnienia::przypomnij(TTerminarzItem* wpis, TDateTime now, bool& oprozniono) {
    wpis->PrzypomnijO += kPowtorzenie;
    // An overdue reminder comes back 10 minutes after now, not at the next tick.
    if (wpis->PrzypomnijO <= now) wpis->PrzypomnijO = now + kPowtorzenie;
    m_odlozone[klucz(*wpis)] = wpis->PrzypomnijO;

    if (m_opcje.Komunikatem) {
        // Down while the dialog is up, so a pass run meanwhile passes it over.
        wpis->SetPrzypomnij(false);
        TOdpowiedzPrzypomnienia odp = TOdpowiedzPrzypomnienia::Anuluj;
        try {
            const QString naglowek = HtmlNaTekst(OpisWpisuHtml(*wpis, 250));
            IDialogPrzypomnienia& dialog = m_dialog ? *m_dialog : DialogPrzypomnieniaKomunikatem();
            odp = dialog.pokaz(TytulPrzypomnienia, naglowek, TrescPrzypomnienia, SekundyPrzypomnienia);
        } catch (...) {
            wpis->SetPrzypomnij(true);
            throw;
        }
        if (odp == TOdpowiedzPrzypomnienia::OK) {
            oprozniono = true;
            m_zakonczone.insert(klucz(*wpis));
            oproznijSlot(wpis);
        } else {
            wpis->SetPrzypomnij(true);
        }
    }
    if (m_opcje.Muzyka && !m_opcje.PlikMuzyki.isEmpty()) {
        if (m_graj) m_graj(m_opcje.PlikMuzyki);
        if (!m_opcje.Komunikatem) {
            // The sound alone completes the reminder.
            wpis->SetPrzypomnij(false);
            m_zakonczone.insert(klucz(*wpis));
            oproznijSlot(wpis);
        }
    }
}

void TPrzypomnienia::oproznijSlot(const TTerminarzItem* wpis) {
    // By identity: a pass inside the dialog may have moved the entry to another slot.
    const int i = m_lista.IndexOf(wpis);
    if (i >= 0) m_lista.SetItem(i, nullptr);
}

void TPrzypomnienia::Przejmij(QmvPersistent* wpis) {
    if (!wpis) return;
    m_przechowane.emplace_back(wpis);
    if (m_glebokosc == 0) zwolnijPrzechowane();
}

void TPrzypomnienia::zwolnijPrzechowane() {
    if (m_glebokosc > 0) return;
    std::erase_if(m_przechowane, [this](const std::unique_ptr<QmvPersistent>& p) { return m_lista.IndexOf(p.get()) < 0; });
}

void WczytajTerminarzPonownie(TPrzypomnienia& przypomnienia, TTerminarz& terminarz) {
    terminarz.WczytajPonownie([&](QmvPersistent* p) { przypomnienia.Przejmij(p); });
}

void UsunWpisZTerminarza(TPrzypomnienia& przypomnienia, TTerminarzItem* wpis, TTerminarz& terminarz) {
    if (terminarz.WyjmijWpis(wpis)) przypomnienia.Przejmij(wpis);
}

}  // namespace zapamietak
