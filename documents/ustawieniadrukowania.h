#pragma once
// The print settings chooser: it leads to the options of transfer forms, of invoices and of
// other prints.
#include <QDialog>

class TqmvColorButton;
class TqmvHtmlLabel;

namespace dokumenty {

class TeUstawieniaDrukowania : public QDialog {
    Q_OBJECT
public:
    explicit TeUstawieniaDrukowania(QWidget* parent = nullptr);

    void bPrzelewyClick();
    void bFakturyClick();
    void bInneClick();
    // The last option window confirmed from here: 1 transfers, 2 invoices, 3 other prints.
    int Tag = 0;

    TqmvColorButton *bPrzelewy, *bFaktury, *bInne;
};

// Shows the chooser; true when an option window opened from it was confirmed.
bool PokazUstawieniaDrukowania();

}  // namespace dokumenty
