#pragma once
// The directory of tax offices (reference data: a missing file is not offered to be made).
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/QmvList.h"
#include "base/QmvStream.h"

namespace dokumenty {

// A tax office. Stream form: strings 1-12, the byte, strings 13-17, a 235-byte block. The
// fields are kept as read and written back unchanged.
class TUrzadSkarbowy : public tQmvObject {
    QMV_CLASS(TUrzadSkarbowy, tQmvObject)
    static constexpr int TekstyCount = 17;
    static constexpr int BlokSize = 235;

    TUrzadSkarbowy() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    QString Teksty[TekstyCount];
    uint8_t Bajt = 0;
    uint8_t Blok[BlokSize] = {};
};

// The tax offices, loaded at start-up; nullptr before.
tQmvList* ListaUrzedowSkarbowych();
QString PlikUrzedowSkarbowych();

inline constexpr QStringView TekstOdczytujeUrzedy = u"Odczytuję bazę urzędów skarbowych...";

// Registers TUrzadSkarbowy (2503). Runs once.
void RegisterDefUrzedySkarboweTypes();
// Registers the class and loads the tax offices' file (kind 37) through the locator; a
// missing file leaves the list empty without a question.
void InicjujUrzedySkarbowe(const std::function<void(const QString&)>& splashText = {});
void ZwolnijUrzedySkarbowe();

}  // namespace dokumenty
