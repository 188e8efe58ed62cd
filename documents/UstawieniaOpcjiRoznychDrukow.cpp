/*
 * Builds the options window for ordinary prints and envelopes, along with the number-format combo
 * and sample-number edit as free functions that other windows can use. The constructor lays out
 * the pages and ends with FormShow, which loads the shared record from OpcjeDruku(); bOKClick
 * copies the controls back and has the record stored. The sample number is the exception: it is
 * neither loaded nor stored.
 */
#include "documents/UstawieniaOpcjiRoznychDrukow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "base/QmvWarning.h"
#include "controls/QmvModal.h"
#include "controls/TypedValueEdit.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter_opcje.h"

namespace dokumenty {

QStringList FormatyNumeru() {
    QStringList l{QStringLiteral("0"),
                  QStringLiteral("0/\"QMV\"/yyyy"),
                  QStringLiteral("0/'\"MAG\"/mm/yyyy"),
                  QStringLiteral("0/mm/yyyy"),
                  QStringLiteral("0/mmm/yyyy"),
                  QStringLiteral("0/yy"),
                  QStringLiteral("0/yyyy"),
                  QStringLiteral("0/yyyy/mm"),
                  QStringLiteral("0/yyyy/mmm"),
                  QStringLiteral("F/0/\"jakiśtekst\"/mm/yy"),
                  QStringLiteral("FV/01/0/yy"),
                  QStringLiteral("yy/0"),
                  QStringLiteral("yyyy/0"),
                  QStringLiteral("yyyy/mm/0")};
    // QStringList sorts by character code, so the digit comes first, then capitals, then small
    // letters: "0" leads, "F/0/..." comes before "FV/01/0/yy", and the formats beginning with the
    // year close the list.
    l.sort();
    return l;
}

QString PodpowiedzFormatuNumeru() {
    return QStringLiteral("y - rok, m - miesiąc, d - dzień, 0 - właściwy numer rachunku\n"
                          "np. 0/mm/yyyy da numery \"1/12/1999\" i \"532/01/1999\"\n"
                          "a yy/mmm/0 da \"99/sty/45\" i \"99/lis/43221\"");
}

// The combo starts on its first item, "0", so a window that uses it has to put the stored format
// in afterwards, as FormShow does with setEditText.
QComboBox* KombiFormatuNumeru(const char* nazwa, QWidget* rodzic) {
    auto* c = NazwanaKontrolka(new QComboBox(rodzic), nazwa);
    c->setEditable(true);
    // A typed format stays in the edit line and is not added to the offered list; currentText()
    // returns it all the same.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(FormatyNumeru());
    c->setToolTip(PodpowiedzFormatuNumeru());
    c->setMinimumWidth(160);
    return c;
}

// The suffix is fixed text and does not follow the chosen format: the starting value 1 shows as
// "1/QMV/2000". The result is typed as a plain QSpinBox, so SetFieldName has to be called in here,
// while the type is still TTypedSpinBox.
QSpinBox* PrzykladowyNumer(const char* nazwa, const QString& pole, QWidget* rodzic) {
    auto* e = NazwanaKontrolka(new TTypedSpinBox(rodzic), nazwa);
    e->SetFieldName(pole);
    e->setRange(0, 8);
    e->setValue(1);
    e->setSuffix(QStringLiteral("/QMV/2000"));
    return e;
}

// The pages are built in the order of their tabs, with s and r moved on to each new one. FormShow
// comes last because it writes through the control pointers set on the way.
TeOpcjeDruku::TeOpcjeDruku(QWidget* parent) : TeOknoOpcji("TEOPCJEDRUKU", QStringLiteral("Opcje druków"), parent) {
    QGridLayout* s = Strona(QStringLiteral("Ogólne"));
    cbKPw3egzemplarzach = NazwanaKontrolka(
        new TqmvHtmlCheckBox(QStringLiteral("drukuj KP w 3 egzemplarzach"), s->parentWidget()), "cbKPw3egzemplarzach");
    s->addWidget(cbKPw3egzemplarzach, 0, 0);
    s->setRowStretch(1, 1);

    s = Strona(QStringLiteral("Numeracja druków"));
    QWidget* r = s->parentWidget();
    cbFormatNumeru = KombiFormatuNumeru("cbFormatNumeru", r);
    ceNumer = PrzykladowyNumer("ceNumer", QStringLiteral("Numeracja druków – przykładowy numer druku"), r);
    lbPomoc = NazwanaKontrolka(new TqmvHTMListbox(r), "lbPomoc");
    // Each array element becomes one list item with its own markup; the literals are UTF-16 and
    // turn into a QString as they are added.
    for (const char16_t* linia :
         {u"przykład: <b>0/\"QMV\"/m/yyyy</b> daje <b>45/QMV/1/2000</b><hr>", u"<br>",
          u"<b>0</b> to kolejny nr faktury<br>w cudzysłowie dowolny tekst<br'>",
          u"<b>m</b> to numer miesiąca<br><b>mmm</b> to nazwa miesiąca<br>",
          u"<b>yy</b> to rok dwucyfrowo<br><b>yyyy</b> to rok czterocyfrowo<br>"})
        lbPomoc->AddItem(QString::fromUtf16(linia));
    // The list is help text, so it is disabled and takes neither the focus nor a selection.
    lbPomoc->setEnabled(false);
    s->addWidget(new QLabel(QStringLiteral("Ogólny format numeru:"), r), 0, 0);
    s->addWidget(cbFormatNumeru, 0, 1);
    s->addWidget(new QLabel(QStringLiteral("Przykładowy numer druku:"), r), 1, 0);
    s->addWidget(ceNumer, 1, 1);
    s->addWidget(lbPomoc, 2, 0, 1, 2);

    // The base class builds this page and hands back its controls. They are copied into the
    // window's own members, since FormShow and bOKClick work through those; m itself ends with the
    // constructor.
    const StronaMarginesow m = DodajStroneMarginesow(
        QStringLiteral("marginesy różnych druków, liczone od brzegu kartki:"), "cbDziurkiDziurkacza",
        QStringLiteral("na drukach biurowych dziurki dla dziurkacza na lewym marginesie każdej strony"));
    s = m.siatka;
    r = s->parentWidget();
    ceGornyMargines = m.gorny;
    ceLewyMargines = m.lewy;
    cePrawyMargines = m.prawy;
    ceDolnyMargines = m.dolny;
    cbDziurkiDziurkacza = m.dziurki;
    auto* uwaga = new QLabel(
        QStringLiteral("Marginesy w razie potrzeby zostaną zwiększone tak, by żadna część wydruku nie została "
                       "obcięta. Zależy to od konkretnej drukarki - plujki na przykład muszą mieć dolny margines nawet "
                       "kilka centymetrów. Ustawienia marginesów nie dotyczą przelewów ani kopert. Ustawienia "
                       "marginesów na fakturze dokonuje się w oknie ustawienia opcji faktur."),
        r);
    uwaga->setWordWrap(true);
    s->addWidget(uwaga, 5, 0, 1, 3);
    s->setRowStretch(6, 1);

    s = Strona(QStringLiteral("Czcionki"));
    fontNaglowek = Czcionka(s, 0, QStringLiteral("Tytuł druków:"), "fontNaglowek", "fontNaglowekSize", 10, 36);
    fontTresc = Czcionka(s, 1, QStringLiteral("Główna treść druku:"), "fontTresc", "fontTrescSize", 8, 16);
    fontOpisy = Czcionka(s, 2, QStringLiteral("Opisy i teksty dodatkowe:"), "fontOpisy", "fontOpisySize", 6, 12);
    s->setRowStretch(3, 1);

    s = Strona(QStringLiteral("Koperty"));
    fontKoperta = Czcionka(s, 0, QStringLiteral("Adres na kopercie:"), "fontKoperta", "fontKopertaSize", 8, 16);
    fontOkienko = Czcionka(s, 1, QStringLiteral("w okienku adresowym: (oraz nadawca na kopercie)"), "fontOkienko",
                           "fontOkienkoSize", 8, 16);
    s->setRowStretch(2, 1);
    FormShow();
}

// A failure while loading is logged and leaves the remaining controls as they were, but the window
// still opens.
void TeOpcjeDruku::FormShow() {
    try {
        const TOpcjeDruku& o = OpcjeDruku();
        ceGornyMargines->setValue(o.GornyMargines);
        ceLewyMargines->setValue(o.LewyMargines);
        cePrawyMargines->setValue(o.PrawyMargines);
        ceDolnyMargines->setValue(o.DolnyMargines);
        cbDziurkiDziurkacza->SetChecked(o.DziurkiDziurkacza);
        cbKPw3egzemplarzach->SetChecked(o.KP3);
        fontNaglowek.Pokaz(o.TitleFont);
        fontTresc.Pokaz(o.TextFont);
        fontOpisy.Pokaz(o.OpisFont);
        fontKoperta.Pokaz(o.KopertaFont);
        fontOkienko.Pokaz(o.OkienkoFont);
        // Sets the text and not an index, because the stored format may be one the user typed that
        // is missing from the list.
        cbFormatNumeru->setEditText(o.FormatNumeru);
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "print options shown:" << e.what();
    }
}

// The counterpart of FormShow, writing straight into the shared record.
void TeOpcjeDruku::bOKClick() {
    try {
        TOpcjeDruku& o = OpcjeDruku();
        o.GornyMargines = ceGornyMargines->value();
        o.LewyMargines = ceLewyMargines->value();
        o.PrawyMargines = cePrawyMargines->value();
        o.DolnyMargines = ceDolnyMargines->value();
        o.DziurkiDziurkacza = cbDziurkiDziurkacza->Checked();
        o.KP3 = cbKPw3egzemplarzach->Checked();
        fontKoperta.Zapisz(o.KopertaFont);
        // Both envelope fonts are forced to black after Zapisz; the title, caption and text fonts
        // below keep the colour Zapisz leaves.
        o.KopertaFont.Kolor = clBlack;
        fontOkienko.Zapisz(o.OkienkoFont);
        o.OkienkoFont.Kolor = clBlack;
        fontNaglowek.Zapisz(o.TitleFont);
        fontOpisy.Zapisz(o.OpisFont);
        fontTresc.Zapisz(o.TextFont);
        o.FormatNumeru = cbFormatNumeru->currentText();
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "print options stored:" << e.what();
    }
    // Reached after a logged failure too, since the exception ends inside the catch.
    ZapiszOpcjeDruku();
}

// The window is created anew for each call, so it opens with the record's current values and not
// with edits cancelled earlier.
bool PokazOpcjeDruku() {
    TeOpcjeDruku okno;
    WysrodkujNaEkranie(&okno);
    return ExecModal(okno) == mrOK;
}

}  // namespace dokumenty
