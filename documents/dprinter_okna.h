#pragma once
// What the print windows share: the system's print dialog over the engine's printer, the
// printer dialog and the preview window installed into the engine's jobs, and the small
// helpers their forms are built with.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "controls/TypedValueEdit.h"
#include "documents/dprinter.h"

class QComboBox;
class QGridLayout;
class QTabWidget;
class QWidget;
class TqmvColorButton;
class TqmvHtmlCheckBox;

namespace dokumenty {

// The system's print dialog for the engine's printer (its printer, copies and orientation;
// the PDF target's file). What the user chose there becomes the printer's. False when
// cancelled. Runs modally through ExecModal.
bool DialogSystemowyDrukarki(QWidget* parent);

// The printer dialog begins every job and the preview window shows every preview job (the
// programs call it once at start).
void UzyjOkienDrukowania();

// The installed screen fonts, sorted (the face combos' items).
QStringList ZainstalowaneCzcionki();

// The window's controls are named as the form names them.
template <class W>
W* NazwanaKontrolka(W* w, const char* nazwa) {
    w->setObjectName(QString::fromLatin1(nazwa));
    return w;
}

// Centres a window on the screen it will show on.
void WysrodkujNaEkranie(QWidget* okno);

// A face combo and its size edit.
struct PoleCzcionki {
    QComboBox* nazwa = nullptr;
    TTypedSpinBox* rozmiar = nullptr;
    // Face as text (a face that is not installed stays) and size.
    void Pokaz(const TCzcionka& c) const;
    void Zapisz(TCzcionka& c) const;
};

// The frame of the option windows: a page control above a bottom panel with "Anuluj" and
// the bold default "Ustaw opcje!" (modal result OK), whose click runs bOKClick first.
class TeOknoOpcji : public QDialog {
    Q_OBJECT
public:
    TeOknoOpcji(const char* nazwa, const QString& caption, QWidget* parent);

    QTabWidget* pc;
    TqmvColorButton *bAnuluj, *bOK;

protected:
    virtual void bOKClick() = 0;
    // A page of the page control with a grid on it.
    QGridLayout* Strona(const QString& caption, QTabWidget* kontrolka = nullptr);
    // A face combo (the installed fonts; editable when the face is taken as text) and its
    // size edit, with their label, on a row of the grid of a page; a refused size names the
    // page and the label.
    PoleCzcionki Czcionka(QGridLayout* siatka, int wiersz, const QString& opis, const char* nazwa,
                          const char* nazwaRozmiaru, int od, int doRozmiaru, bool edytowalna = true);
    // The page "Marginesy": its caption above the four margin edits (0 to 200, shown as
    // "od góry 25 mm"..., a refusal naming "Marginesy – od góry") set around a sheet, then the
    // punch-hole box; row 5 and on are free.
    struct StronaMarginesow {
        QGridLayout* siatka;
        TTypedSpinBox *gorny, *lewy, *prawy, *dolny;
        TqmvHtmlCheckBox* dziurki;
    };
    StronaMarginesow DodajStroneMarginesow(const QString& opis, const char* nazwaDziurek, const QString& tekstDziurek);
};

}  // namespace dokumenty
