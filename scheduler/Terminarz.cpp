// The owner of the planner's entries and contacts. Kept apart from the entry class, its
// filter and its description, so a program that only reads entries links none of this.
#include "base/QmvCursors.h"
#include "base/QmvList.h"
#include "documents/Qmv_dm.h"
#include "scheduler/Terminarz_dm.h"
#include "scheduler/ZapamietakLog.h"

namespace zapamietak {

TTerminarz::TTerminarz(QObject* parent) : QObject(parent) {}

TTerminarz::~TTerminarz() = default;

// The classes are registered before either file is read, because a list file names its items by
// class id and reading must find a class for each id. The entries are read before the contacts,
// and a status text goes out ahead of each step, so the splash names the step that is running.
void TTerminarz::InicjujTerminarz(const std::function<void(const QString&)>& splashText) {
    const auto status = [&](QStringView text) {
        // Calling an empty std::function throws, so without a callback the texts are dropped here.
        if (splashText) splashText(text.toString());
    };
    status(TekstRejestrujeBazy);
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    dokumenty::RegisterQmvDmTypes();
    RegisterTerminarzTypes();
    status(TekstOdczytujeDzienniki);
    ListaTerminarza = CreateFromFile<tQmvGenericLIst>(tts_Dane_Terminarza, PlikTerminarza);
    status(TekstOdczytujeKontakty);
    KontaktyTerminarza = CreateFromFile<tQmvGenericLIst>(tts_Kontakty_Terminarza, PlikKontaktowTerminarza);
}

void TTerminarz::ZwolnijTerminarz() {
    ListaTerminarza.reset();
    KontaktyTerminarza.reset();
    PlikTerminarza.clear();
    PlikKontaktowTerminarza.clear();
}

namespace {

// Holds the save cursor for one scope, so it also comes down when a save throws. The destructor
// sets crDefault and not the cursor that was up before, so an inner guard would end an outer one
// early.
struct KursorZapisu {
    KursorZapisu() { SetScreenCursor(crSAVE); }
    ~KursorZapisu() { SetScreenCursor(crDefault); }
};

}  // namespace

void TTerminarz::ZapiszTerminarz() {
    KursorZapisu kursor;
    if (ListaTerminarza) ListaTerminarza->SaveToFile(PlikTerminarza, true);
    if (KontaktyTerminarza) KontaktyTerminarza->SaveToFile(PlikKontaktowTerminarza, true);
}

void TTerminarz::PosortujWpisy() {
    if (ListaTerminarza) ListaTerminarza->Sort([](QmvPersistent* a, QmvPersistent* b) { return PorownajWpisy(a, b); });
}

int TTerminarz::FiltrujWpisyDnia(const TFiltrWpisow& filtr) {
    if (!ListaTerminarza) return 0;
    tQmvList& wynik = TempList();
    wynik.Clear();
    for (QmvPersistent* item : ListaTerminarza->Entries()) {
        // Items of another class, and null ones, give a null cast and are not counted.
        const auto* wpis = dynamic_cast<const TTerminarzItem*>(item);
        if (wpis && WpisPasuje(*wpis, filtr)) wynik.Add(item);
    }
    return wynik.Count();
}

TTerminarzItem* TTerminarz::DodajWpis(std::unique_ptr<TTerminarzItem> wpis) {
    if (!wpis) return nullptr;
    if (!ListaTerminarza) ListaTerminarza = std::make_unique<tQmvGenericLIst>();
    // The raw pointer is taken first because release() empties wpis, while the sort, the signal
    // and the return value still need the entry.
    TTerminarzItem* w = wpis.get();
    if (ListaTerminarza->IndexOf(w) < 0) ListaTerminarza->Add(wpis.release());
    PosortujWpisy();
    ZapiszZmiane(w);
    return w;
}

void TTerminarz::ZmienWpis(TTerminarzItem* wpis) {
    PosortujWpisy();
    ZapiszZmiane(wpis);
}

// Removal alone reaches neither the file nor the views; a ZapiszZmiane call has to follow. A
// missing list or a null entry gives false.
bool TTerminarz::WyjmijWpis(TTerminarzItem* wpis) {
    return ListaTerminarza && wpis && ListaTerminarza->RemoveAll(wpis) > 0;
}

void TTerminarz::ZapiszZmiane(TTerminarzItem* wpis) {
    if (ListaTerminarza) {
        // The inner block ends the save cursor before the signal, so the receivers run with the
        // default one. If the save throws, WpisyZmienione is not emitted. With no list nothing is
        // saved, yet the signal still goes out.
        KursorZapisu kursor;
        ListaTerminarza->SaveToFile(PlikTerminarza, true);
    }
    emit WpisyZmienione(wpis);
}

void TTerminarz::WczytajPonownie(const std::function<void(QmvPersistent*)>& przejmij) {
    // A list holding what its file does not (a save refused or declined, a file not read
    // whole) stays as it is: the next save, or the close, tries its file again.
    if (ListaTerminarza && ListaTerminarza->HoldsUnsavedData()) {
        qCInfo(lcZapamietak) << "Not reading" << PlikTerminarza << "again: the entries hold what it does not";
    } else if (ListaTerminarza) {
        // A copy of the pointers, since Clear() empties the list they come from. The old entries
        // are handed to przejmij after they have left the list and before the file is read, so a
        // reading that throws does not leave them without a holder. przejmij must be callable
        // whenever the list has entries.
        const std::vector<QmvPersistent*> stare = ListaTerminarza->Entries();
        ListaTerminarza->Clear();
        for (QmvPersistent* p : stare) przejmij(p);
        ListaTerminarza->LoadFromFile(PlikTerminarza, false);
    }
    // Emitted on all three paths, also when the entries were kept because of unsaved data; an
    // exception from the reading skips it.
    emit WpisyWczytane();
}

TTerminarz& Terminarz() {
    // Built on the first call and destroyed at program exit, so callers may keep the reference
    // while the program runs.
    static TTerminarz terminarz;
    return terminarz;
}

void InicjujTerminarz(const std::function<void(const QString&)>& splashText) {
    Terminarz().InicjujTerminarz(splashText);
}

void ZwolnijTerminarz() { Terminarz().ZwolnijTerminarz(); }

void ZapiszTerminarz() { Terminarz().ZapiszTerminarz(); }

int FiltrujWpisyDnia(const TFiltrWpisow& filtr) { return Terminarz().FiltrujWpisyDnia(filtr); }

}  // namespace zapamietak
