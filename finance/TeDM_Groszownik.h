#pragma once
// The data module of the finance records: the file dialogs of key files ("gwk"), of the older
// files to import ("gw") and of the export, the pictures of banks and account kinds that the
// accounts' descriptions name by index, and the pick dialog "Wybierz rachunek" over the
// accounts of a list.
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

namespace groszownik {

class TKonta;
class TKonto;

// What one file dialog asks for.
struct TOknoPliku {
    QString Filtr;        // "opis|*.ext|opis|*.ext"
    QString Rozszerzenie; // default extension, without the dot
    QString Tytul;
    bool Zapis = false;
    bool PytajONadpisanie = false;
    QString Katalog;      // the folder it starts in
};

class TeDM_Groszownik {
public:
    // The open and save dialogs start in the documents folder.
    TeDM_Groszownik();

    TOknoPliku OpenDialog;
    TOknoPliku SaveDialog;
    TOknoPliku ImportDialog;
    TOknoPliku ExportDialog;

    // The pictures by index: 0..8 the account kinds, 9..18 banks and cards (see
    // ObrazekBanku). Drawn on first use.
    const QList<QPixmap>& Obrazki();

    // Shows a file dialog modally; the chosen file, or empty when cancelled. The dialog's
    // folder follows the last choice.
    QString Wybierz(TOknoPliku& okno, QWidget* parent = nullptr);
    // The accounts of the list the user picks (several may be chosen); empty when cancelled.
    std::vector<TKonto*> WybierzRachunki(const TKonta& konta, QWidget* parent = nullptr);

private:
    QList<QPixmap> m_obrazki;
};

// The data module of the unit; written by InicjujGroszownik and ZwolnijGroszownik only.
extern std::unique_ptr<TeDM_Groszownik> DM_Groszownik;

}  // namespace groszownik
