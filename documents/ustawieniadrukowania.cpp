/*
 * Shows a small modal chooser with three buttons, each opening one window of print options. The
 * windows report whether they were confirmed, and the click handlers record that in Tag.
 * PokazUstawieniaDrukowania reads Tag once the chooser has closed and turns it into a yes or no
 * for its caller.
 */
#include "documents/ustawieniadrukowania.h"

#include <QLabel>
#include <QVBoxLayout>

#include "base/QmvApplication.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "base/QmvWarning.h"
#include "controls/QmvModal.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "documents/UstawieniaOpcjiPrzelewow.h"
#include "documents/UstawieniaOpcjiRoznychDrukow.h"
#include "documents/dprinter_okna.h"
#include "platform/QmvFonts.h"

namespace dokumenty {

TeUstawieniaDrukowania::TeUstawieniaDrukowania(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TEUSTAWIENIADRUKOWANIA"));
    setWindowTitle(QStringLiteral("Ustawienia drukowania"));
    setFont(DefaultFormFont());
    FillBackground(this, kHouseCream);
    auto* uklad = new QVBoxLayout(this);
    // Adds one description, its button and a gap of 8 pixels to the layout, so the order of the
    // calls below is the order on screen from top to bottom. The dialog is the parent of both
    // widgets and deletes them; the members only point to the buttons.
    auto przycisk = [&](const char* nazwa, const QString& opis, const QString& tekst) {
        auto* l = new QLabel(opis, this);
        l->setWordWrap(true);
        l->setMinimumWidth(320);
        auto* b = NazwanaKontrolka(new TqmvColorButton(tekst, this), nazwa);
        b->SetColor(kHouseGreen);
        b->setMinimumHeight(25);
        uklad->addWidget(l);
        uklad->addWidget(b);
        uklad->addSpacing(8);
        return b;
    };
    bPrzelewy = przycisk("bPrzelewy",
                         QStringLiteral("Ustaw parametry drukowania przelewów, przesunięcia na formularzach, czcionki "
                                        "wypełniania formularzy itd."),
                         QStringLiteral("Opcje przelewów... >"));
    bFaktury = przycisk("bFaktury",
                        QStringLiteral("Ustaw czcionki drukowania faktur, format numeru, teksty potwierdzeń, ilość kopii "
                                       "faktury, układ wydruku itd."),
                        QStringLiteral("Opcje faktur... >"));
    bInne = przycisk("bInne",
                     QStringLiteral("Ustaw czcionki drukowania różnych druków, opcje drukowania kopert i stron "
                                    "adresowych, format numeru KP itd."),
                     QStringLiteral("Opcje innych druków... >"));
    connect(bPrzelewy, &TqmvColorButton::OnClick, this, Guarded([this] { bPrzelewyClick(); }));
    connect(bFaktury, &TqmvColorButton::OnClick, this, Guarded([this] { bFakturyClick(); }));
    connect(bInne, &TqmvColorButton::OnClick, this, Guarded([this] { bInneClick(); }));
}

void TeUstawieniaDrukowania::bPrzelewyClick() {
    // Tag changes only on confirmation. Confirming transfers and then cancelling invoices leaves
    // 1, while confirming both in that order leaves 2.
    if (PokazOpcjePrzelewow()) Tag = 1;
}
void TeUstawieniaDrukowania::bFakturyClick() {
    if (PokazOpcjeFaktur()) Tag = 2;
}
void TeUstawieniaDrukowania::bInneClick() {
    if (PokazOpcjeDruku()) Tag = 3;
}

bool PokazUstawieniaDrukowania() {
    TeUstawieniaDrukowania okno;
    WysrodkujNaEkranie(&okno);
    ExecModal(okno);
    // The answer rests on Tag, which starts at 0, and not on how the chooser was closed.
    // Dismissing it after a confirmed option window therefore still gives true.
    return okno.Tag != 0;
}

}  // namespace dokumenty
