#pragma once
// The directory of postal codes ("Kody.dat", reference data: a missing file is not offered to
// be made) and the look-up of a code in it.
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "base/QmvGenericList.h"
#include "base/QmvStream.h"

namespace dokumenty {

// A postal code item; the generic item's stream form.
class TKodItem : public tQmvGenericItem {
    QMV_CLASS(TKodItem, tQmvGenericItem)
    TKodItem() = default;
};

// A postal code record: 8 strings and a 16-byte block, kept as read and written back
// unchanged.
class TKodPocztowy : public tQmvObject {
    QMV_CLASS(TKodPocztowy, tQmvObject)
    static constexpr int TekstyCount = 8;
    static constexpr int BlokSize = 16;

    TKodPocztowy() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    QString Teksty[TekstyCount];
    uint8_t Blok[BlokSize] = {};
};

// The postal codes, loaded at start-up; nullptr before.
tQmvGenericLIst* ListaKodow();
QString PlikKodow();

// A postal code written "dd-ddd".
bool JestKodemPocztowym(const QString& text);
// The first entry of the postal-code list, in list order, one of whose texts is the code;
// nullptr for a text that is no postal code, when none holds it, or before the loading. An
// index of the codes is made at the first look-up and again whenever the list's length has
// changed.
QmvPersistent* ZnajdzKod(const QString& kod);

// The look-up's index over one list: each code to the first entry that holds it.
class TIndeksKodow {
public:
    void Zbuduj(const tQmvList& lista);
    QmvPersistent* Znajdz(const QString& kod) const;
    int Liczba() const { return int(m_kody.size()); }

private:
    QHash<QString, QmvPersistent*> m_kody;
};

inline constexpr QStringView TekstRejestrujeBazyKodow = u"Rejestruję bazy danych...";
inline constexpr QStringView TekstOdczytujeKody = u"Odczytuję bazę kodów pocztowych...";

// Registers TKodItem (4051) and TKodPocztowy (4052). Runs once.
void RegisterDefKodyTypes();
// Registers the classes and loads "Kody.dat" through the locator; a missing file leaves the
// list empty without a question.
void InicjujKody(const std::function<void(const QString&)>& splashText = {});
void ZwolnijKody();

}  // namespace dokumenty
