#include "costmeter/dm_kosztomat.h"

#include "base/QmvCursors.h"
#include "base/QmvWarning.h"
#include "costmeter/TaryfyInternetowe.h"

namespace {
const QString kDomyslnaSciezkaTaryf = QStringLiteral("Taryfy Internetowe.dat");
}  // namespace

std::unique_ptr<tQmvList> ListaTaryf;
QString SciezkaTaryf = kDomyslnaSciezkaTaryf;

void RegisterDmKosztomatTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TTaryfaInternetowa);
    if (done && done->ClassRef == &TTaryfaInternetowa::StaticClass()) return;
    RegisterType<TTaryfaInternetowa>(qmvid::TTaryfaInternetowa);
}

void OtworzDaneKosztomierza() {
    RegisterDmKosztomatTypes();
    ListaTaryf = CreateFromFile<tQmvList>(tts_TaryfyInternetowe, SciezkaTaryf);
}

void ZamknijDaneKosztomierza() {
    ListaTaryf.reset();
    SciezkaTaryf = kDomyslnaSciezkaTaryf;
}

void ZapiszWszystko() {
    const CursorGuard cursor(crSAVE);
    if (ListaTaryf && !ListaTaryf->SaveToFile(SciezkaTaryf, true))
        ShowWarning(QStringLiteral("Nie udało się zapisać ustawień programu!"));
}
