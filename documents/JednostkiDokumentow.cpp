/*
 * Joins the documents' data units to the program's start-up: one function registers their classes,
 * the other lists each unit with its loading and freeing functions.
 */
#include "documents/JednostkiDokumentow.h"

#include "documents/DefBanki.h"
#include "documents/DefUrzedySkarbowe.h"
#include "documents/Qmv_dm.h"
#include "documents/defKody.h"
#include "documents/qmv_dm_formularzeHtm.h"

namespace dokumenty {

void RegisterDokumentyTypes() {
    RegisterDefBankiTypes();
    RegisterFormularzeTypes();
    RegisterDefUrzedySkarboweTypes();
    RegisterDefKodyTypes();
    RegisterQmvDmTypes();
}

// Each lambda holds its own copy of splashText, so the returned list may outlive the caller's
// function object. The templates are loaded without a splash text.
std::vector<TStartupUnit> JednostkiDokumentow(const std::function<void(const QString&)>& splashText) {
    return {
        {QStringLiteral("Qmv_dm"), {}, [splashText] { InicjujQmvDm(splashText); }, &ZwolnijQmvDm},
        {QStringLiteral("DefBanki"), {}, [splashText] { InicjujBanki(splashText); }, &ZwolnijBanki},
        {QStringLiteral("DefUrzedySkarbowe"), {}, [splashText] { InicjujUrzedySkarbowe(splashText); },
         &ZwolnijUrzedySkarbowe},
        {QStringLiteral("defKody"), {}, [splashText] { InicjujKody(splashText); }, &ZwolnijKody},
        {QStringLiteral("qmv_dm_formularzeHtm"), {}, &InicjujWzorce, &ZwolnijWzorce},
    };
}

}  // namespace dokumenty
