#pragma once
// The preview window: the pages of a preview job, paged, zoomed and scrolled; the shown page
// saved as PDF or as a picture; all pages printed on the printer.
#include <QDialog>
#include <QSize>
#include <QString>

#include "documents/dprinter.h"

class QAction;
class QComboBox;
class QFileDialog;
class QMenu;
class QScrollArea;
class TqmvClickableLabel;

namespace dokumenty {

// The captions of the page labels for page i (from 0) of n: previous, indicator, next.
struct PodpisyStron {
    QString poprzednia, ta, nastepna;
    bool operator==(const PodpisyStron&) const = default;
};
PodpisyStron PodpisyDlaStrony(int i, int n);

// The zoom items and their factors in ten-thousandths.
QStringList PozycjeZoomu();
int WspolczynnikZoomu(int pozycja);
// A page of that size at a factor in ten-thousandths (halves to even).
QSize RozmiarWZoomie(QSize strona, int wspolczynnik);

// The prefix of a job printed from the preview.
inline const QString PrefiksWydrukuZPodgladu = QStringLiteral("PW-");

class TeDPrinter : public QDialog {
    Q_OBJECT
public:
    // The window of a preview job (its pages, the page shown).
    explicit TeDPrinter(ZadanieDruku& zadanie, QWidget* parent = nullptr);
    ~TeDPrinter() override;

    void FormShow();
    void RefreshZoom();
    void RefreshPage();
    void bPoprzedniaStronaClick();
    void bNastepnaStronaClick();
    void Wydrukuj1Click();
    void Zachowajdopliku1Click();
    void mapbitow1Click();
    void bZamknijClick();
    void Wyej1Click();
    void Niej1Click();
    void Wprawo1Click();
    void Wlewo1Click();

    QScrollArea* sb;
    QWidget* pb;
    TqmvClickableLabel *bDrukuj, *bOpcje, *bPoprzedniaStrona, *bTaStrona, *bNastepnaStrona, *bZamknij;
    QComboBox* cbZOOM;
    QMenu* pmOpcje;
    QAction *Wyej1, *Niej1, *Wprawo1, *Wlewo1, *Poprzedniastrona1, *Nastepnastrona1, *Zachowajdopliku1, *mapbitow1,
        *Wydrukuj1, *Zamknij1;

protected:
    void showEvent(QShowEvent*) override;

private:
    ZadanieDruku& m_zadanie;
    // The index of BiezacaStrona among the pages, else "Błąd wewnętrzny EMF315." is raised.
    int indeksStrony() const;
    // The save dialog; the chosen file, empty when cancelled.
    QString zapytajOPlik(const char* nazwa, const QString& domyslny, const QString& rozszerzenie,
                         const QString& filtr);
    bool m_pokazano = false;
};

// The engine's preview window: a TeDPrinter shown modally for the job's pages.
class OknoPodgladuWydruku : public IOknoPodgladu {
public:
    explicit OknoPodgladuWydruku(ZadanieDruku& zadanie) : m_zadanie(zadanie) {}
    void PokazModalnie() override;

private:
    ZadanieDruku& m_zadanie;
};

// A page of the preview job written to a file as a one-page PDF or as a PNG picture of the
// sheet at 96 dpi (nothing is left of a file that could not be written whole). Raise the
// message on failure.
void ZapiszStronePdf(const ZadanieDruku& zadanie, int strona, const QString& plik);
void ZapiszStronePng(const ZadanieDruku& zadanie, int strona, const QString& plik);
// Every page of the preview job on the engine's printer, each stretched over the printable
// area, as the job "PW-" + its title. A failure drops the document and goes on.
void DrukujStronyPodgladu(ZadanieDruku& zadanie);

}  // namespace dokumenty
