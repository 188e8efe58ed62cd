// The finance key file (the account list) as the planner's finance records read it: the
// access code, the password asked for a protected file, the scrambled accounts, the summary
// and the remark. A file read whole writes back to bytes that read and write the same.
//
// Input: one option byte ('P': the password dialog is answered with the user "jan" and the
// password "tajne", anything else cancels it), then the file.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <QLineEdit>

#include "base/QmvError.h"
#include "base/QmvStream.h"
#include "base/QmvWarning.h"
#include "controls/QmvModal.h"
#include "finance/hash.h"
#include "finance/qmv_dm_Groszownik.h"

using namespace groszownik;

namespace fuzz_key_file {

namespace {

// The bytes of the list as written, or none when the bytes do not read whole.
std::optional<QByteArray> Odczytaj(const QByteArray& bajty, TKonta& konta) {
    tQmvStream in(bajty);
    try {
        konta.Load(in);
    } catch (const QmvError&) {
        return std::nullopt;
    }
    tQmvStream out;
    konta.Store(out);
    return out.Bytes();
}

}  // namespace

int fuzzOne(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qmvfuzz::RunScope scope;
    RegisterGroszownikTypes();
    const bool haslo = data[0] == 'P';
    const ModalRunner poprzedni = SetModalRunner([haslo](QDialog& d) {
        auto* f = qobject_cast<TeHash*>(&d);
        if (!f || !haslo) return int(mrCancel);
        f->eUser->setText(QStringLiteral("jan"));
        f->eHaslo1->setText(QStringLiteral("tajne"));
        return int(mrOK);
    });
    const QByteArray plik(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TKonta konta(QmvBlank);
    if (const std::optional<QByteArray> zapis = Odczytaj(plik, konta)) {
        FUZZ_CHECK(zapis->size() >= TKonta::KodSize);
        TKonta znowu(QmvBlank);
        const std::optional<QByteArray> drugi = Odczytaj(*zapis, znowu);
        FUZZ_CHECK(drugi.has_value() && *drugi == *zapis);
        FUZZ_CHECK(znowu.KodDostepu() == konta.KodDostepu() && znowu.Uwaga == konta.Uwaga);
        konta.SumaSald();
    }
    SetModalRunner(poprzedni);
    return 0;
}

}  // namespace fuzz_key_file
