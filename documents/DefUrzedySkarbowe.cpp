/*
 * Keeps the list of tax offices and reads and writes its records. InicjujUrzedySkarbowe registers
 * the record class and then loads the file into g_urzedy, which the accessor lends out until
 * ZwolnijUrzedySkarbowe destroys it.
 */
#include "documents/DefUrzedySkarbowe.h"

namespace dokumenty {

QMV_IMPLEMENT_CLASS(TUrzadSkarbowy, tQmvObject)

namespace {

std::unique_ptr<tQmvList> g_urzedy;
QString g_plikUrzedow;

}  // namespace

// Load and Store must mirror each other: 12 strings, one byte, 5 strings, then the raw block. A
// changed order or count in one of them would shift every later field.
void TUrzadSkarbowy::Load(tQmvStream& S) {
    for (int i = 0; i < 12; ++i) Teksty[i] = S.ReadStr();
    S.Read(&Bajt, 1);
    for (int i = 12; i < TekstyCount; ++i) Teksty[i] = S.ReadStr();
    S.Read(Blok, sizeof Blok);
}

void TUrzadSkarbowy::Store(tQmvStream& S) {
    for (int i = 0; i < 12; ++i) S.WriteStr(Teksty[i]);
    S.WriteByte(Bajt);
    for (int i = 12; i < TekstyCount; ++i) S.WriteStr(Teksty[i]);
    S.Write(Blok, sizeof Blok);
}

tQmvList* ListaUrzedowSkarbowych() { return g_urzedy.get(); }

QString PlikUrzedowSkarbowych() { return g_plikUrzedow; }

void RegisterDefUrzedySkarboweTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TUrzadSkarbowy);
    if (done && done->ClassRef == &TUrzadSkarbowy::StaticClass()) return;
    RegisterType<TUrzadSkarbowy>(qmvid::TUrzadSkarbowy);
}

void InicjujUrzedySkarbowe(const std::function<void(const QString&)>& splashText) {
    if (splashText) splashText(TekstOdczytujeUrzedy.toString());
    RegisterQmvListTypes();
    // The class is registered before the load so that the file's records can be matched to it.
    RegisterDefUrzedySkarboweTypes();
    // "urzedy.dat" is only a suggestion: the locator gives the kind's own default name
    // ("skarbowe.dat") once the path key exists, as it does after the first start.
    g_plikUrzedow = QStringLiteral("urzedy.dat");
    g_urzedy = CreateFromFile<tQmvList>(tts_UrzedySkarbowe_Nowe, g_plikUrzedow);
}

void ZwolnijUrzedySkarbowe() {
    g_urzedy.reset();
    g_plikUrzedow.clear();
}

}  // namespace dokumenty
