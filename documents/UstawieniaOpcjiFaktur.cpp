/*
 * Lets the user edit the invoice options in a tabbed dialog and stores them. The constructor
 * builds the tabs and, as its last step, has FormShow copy the record returned by OpcjeFaktur()
 * into the controls; bOKClick copies them back into that record and calls ZapiszOpcjeFaktur. The
 * two copies mirror each other, so a new option needs a control, a line in FormShow and a line in
 * bOKClick. PokazOpcjeFaktur runs the dialog and reports whether it was accepted.
 */
#include "documents/UstawieniaOpcjiFaktur.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <tuple>

#include "base/QmvCursorTable.h"
#include "base/QmvCursors.h"
#include "base/QmvWarning.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvModal.h"
#include "documents/DokumentyLog.h"
#include "documents/UstawieniaOpcjiRoznychDrukow.h"
#include "documents/dprinter_opcje.h"

namespace dokumenty {

namespace {
// The order of the closing texts in the record: order, payment, invoice's issue.
enum { TekstZamowienia = 0, TekstZaplaty = 1, TekstWystawienia = 2 };
}  // namespace

// Each tab follows one pattern: Strona returns the tab's grid, the grid's parent widget becomes
// the parent of the controls, and the pointers go into members for FormShow and bOKClick. The
// variables s, r and w are reused from tab to tab, so they must be set again before a new tab is
// filled.
TeOpcjeFaktur::TeOpcjeFaktur(QWidget* parent) : TeOknoOpcji("TEOPCJEFAKTUR", QStringLiteral("Opcje faktur"), parent) {
    auto pole = [](const char* nazwa, const QString& tekst, QWidget* r) {
        return NazwanaKontrolka(new TqmvHtmlCheckBox(tekst, r), nazwa);
    };
    QGridLayout* s = Strona(QStringLiteral("Numeracja faktur"));
    QWidget* r = s->parentWidget();
    cbFakturaFormatNumeru = KombiFormatuNumeru("cbFakturaFormatNumeru", r);
    ceNumerFaktury =
        PrzykladowyNumer("ceNumerFaktury", QStringLiteral("Numeracja faktur – przykładowy numer faktury"), r);
    cbNazwaSWW = NazwanaKontrolka(new QComboBox(r), "cbNazwaSWW");
    cbNazwaSWW->setEditable(true);
    // The four items are only suggestions. Any typed text is accepted and stored, but it is not
    // added to the list.
    cbNazwaSWW->setInsertPolicy(QComboBox::NoInsert);
    cbNazwaSWW->addItems({QStringLiteral("SWW/PKWiU"), QStringLiteral("SWW"), QStringLiteral("PKWiU"), QStringLiteral("KOB")});
    cbFakturaBezNapisuOryginalKopia = pole("cbFakturaBezNapisuOryginalKopia", QStringLiteral("bez napisu oryginał/kopia"), r);
    ceFakturaIleKopii = NazwanaKontrolka(new TTypedSpinBox(r), "ceFakturaIleKopii");
    // Zero is a real choice with its own meaning, explained by the label beside the box, so the
    // range does not start at 1.
    ceFakturaIleKopii->setRange(0, 8);
    ceFakturaIleKopii->setPrefix(QStringLiteral("ilość kopii faktury: "));
    ceFakturaIleKopii->SetFieldName(QStringLiteral("Numeracja faktur – ilość kopii faktury"));
    s->addWidget(new QLabel(QStringLiteral("Format numeru faktury:"), r), 0, 0);
    s->addWidget(cbFakturaFormatNumeru, 0, 1);
    s->addWidget(new QLabel(QStringLiteral("Przykładowy numer faktury:"), r), 1, 0);
    s->addWidget(ceNumerFaktury, 1, 1);
    s->addWidget(new QLabel(QStringLiteral("oznaczenie kolumny SWW:"), r), 2, 0);
    s->addWidget(cbNazwaSWW, 2, 1);
    s->addWidget(cbFakturaBezNapisuOryginalKopia, 3, 0, 1, 2);
    s->addWidget(ceFakturaIleKopii, 4, 0);
    s->addWidget(new QLabel(QStringLiteral("0 oznacza napis \"oryginał/kopia\""), r), 4, 1);
    // Rows 0 to 4 are in use; the empty row 5 takes the spare height and keeps the controls at the
    // top.
    s->setRowStretch(5, 1);

    // The margins tab comes ready made, with its controls returned in a structure. They are copied
    // into members below because FormShow and bOKClick reach them there.
    const StronaMarginesow m =
        DodajStroneMarginesow(QStringLiteral("marginesy faktury, liczone od brzegu kartki:"), "cbFakturaDziurkiDziurkacza",
                  QStringLiteral("dziurki dziurkacza na lewym marginesie każdej strony"));
    s = m.siatka;
    ceGornyMargines = m.gorny;
    ceLewyMargines = m.lewy;
    cePrawyMargines = m.prawy;
    ceDolnyMargines = m.dolny;
    cbFakturaDziurkiDziurkacza = m.dziurki;
    s->setRowStretch(5, 1);

    s = Strona(QStringLiteral("Opcje"));
    r = s->parentWidget();
    int w = 0;
    // Each entry holds the address of a member, the object name and the text. Writing through the
    // address sets the member itself, although the loop works on copies of the tuples. The order
    // of entries is the order on the tab.
    for (auto [kontrolka, nazwa, tekst] : std::initializer_list<std::tuple<TqmvHtmlCheckBox**, const char*, const char16_t*>>{
             {&cbFakturaKopiaDoOdeslania, "cbFakturaKopiaDoOdeslania",
              u"przy dwóch lub więcej kopiach jedna do odesłania przez nabywcę"},
             {&cbPouczenia, "cbPouczenia", u"drukuj pouczenia w rodzaju \"ten egzemplarz otrzymuje nabywca\""},
             {&cbPlatnoscNaDole, "cbPlatnoscNaDole",
              u"drukuj termin i formę płatności na dole faktury, pod podsumowaniem, zamiast na górze"},
             {&cbPodpisNaRachunku, "cbPodpisNaRachunku", u"drukuj miejsce na podpis odbiorcy na rachunku bez VAT"},
             {&cbPytajONazwiskoOdbiorcy, "cbPytajONazwiskoOdbiorcy",
              u"jeśli nie podano w danych kontrahenta, pytaj o imię nazwisko osoby odbierającej fakturę"},
             {&cbNieDrukujPlatnosciGotowkowejNatychmiast, "cbNieDrukujPlatnosciGotowkowejNatychmiast",
              u"nie drukuj informacji o terminie i formie płatności, jeśli gotówką w dniu wystawienia faktury"},
             {&cbNaFakturzeWszystkieDostepneDane, "cbNaFakturzeWszystkieDostepneDane",
              u"na fakturze drukuj wszystkie dostępne dane - numery telefonów, faksów itp."},
             {&cbKopiaPIerwsza, "cbKopiaPIerwsza", u"pierwsza kartka to kopia (standardowo - oryginał)"},
             {&cbNabywcaOdGory, "cbNabywcaOdGory", u"nabywca pierwszy od góry (standardowo - sprzedawca)"}}) {
        *kontrolka = pole(nazwa, QString::fromUtf16(tekst), r);
        s->addWidget(*kontrolka, w++, 0);
    }
    // After nine check boxes in rows 0 to 8, w is 9, the first free row.
    s->setRowStretch(w, 1);

    s = Strona(QStringLiteral("Czcionki"));
    // A face that is not installed shows no selection.
    fontNaglowek = Czcionka(s, 0, QStringLiteral("Nagłówek i numer faktury:"), "fontNaglowek", "fontNaglowekSize", 10,
                            36, false);
    fontTresc = Czcionka(s, 1, QStringLiteral("Główna treść faktury:"), "fontTresc", "fontTrescSize", 8, 16, false);
    fontOpisy = Czcionka(s, 2, QStringLiteral("Opisy i teksty dodatkowe:"), "fontOpisy", "fontOpisySize", 6, 12, false);
    s->setRowStretch(3, 1);

    s = Strona(QStringLiteral("Potwierdzenia"));
    r = s->parentWidget();
    // A new grid starts, so the row counter goes back to 0.
    w = 0;
    // The boxes appear as payment, issue, order, which is not their order in the record. That is
    // why the copying code uses the named indices and not the position here.
    for (auto [kontrolka, nazwa, tekst] : std::initializer_list<std::tuple<QPlainTextEdit**, const char*, const char16_t*>>{
             {&mPotwierdzenieZaplaty, "mPotwierdzenieZaplaty", u"Treść stopki potwierdzenia zapłaty mailem:"},
             {&mPotwierdzenieWystawienia, "mPotwierdzenieWystawienia",
              u"Treść stopki potwierdzenia wystawienia faktury mailem:"},
             {&mPotwierdzenieZamowienia, "mPotwierdzenieZamowienia",
              u"Treść stopki potwierdzenia przyjęcia zamówienia mailem:"}}) {
        // Every entry takes two rows, the label and then its text box: rows 0 and 1, 2 and 3, 4
        // and 5.
        s->addWidget(new QLabel(QString::fromUtf16(tekst), r), w++, 0);
        *kontrolka = NazwanaKontrolka(new QPlainTextEdit(r), nazwa);
        (*kontrolka)->setMinimumHeight(50);
        s->addWidget(*kontrolka, w++, 0);
    }
    // Must stay last, since FormShow uses the controls of every tab and they have to exist by
    // then.
    FormShow();
}

// Copies the record into the controls. A standard exception on the way is logged and not passed
// on: the window still opens, and the controls not yet reached keep the state they were built
// with.
void TeOpcjeFaktur::FormShow() {
    try {
        const TOpcjeFaktur& o = OpcjeFaktur();
        cbFakturaKopiaDoOdeslania->SetChecked(o.KopiaDoOdeslania);
        cbFakturaDziurkiDziurkacza->SetChecked(o.DziurkiDziurkacza);
        cbFakturaBezNapisuOryginalKopia->SetChecked(o.BezNapisuOryginalKopia);
        cbPouczenia->SetChecked(o.Pouczenia);
        cbPlatnoscNaDole->SetChecked(o.PlatnoscNaDole);
        cbPodpisNaRachunku->SetChecked(o.PodpisNaRachunku);
        cbPytajONazwiskoOdbiorcy->SetChecked(o.PytajONazwiskoOdbiorcy);
        cbNieDrukujPlatnosciGotowkowejNatychmiast->SetChecked(o.NieDrukujPlatnosciGotowkowejNatychmiast);
        cbNaFakturzeWszystkieDostepneDane->SetChecked(o.NaFakturzeWszystkieDostepneDane);
        cbKopiaPIerwsza->SetChecked(o.KopiaPierwsza);
        cbNabywcaOdGory->SetChecked(o.NabywcaOdGory);
        ceFakturaIleKopii->setValue(o.IleKopii);
        // The indices must match those in bOKClick, otherwise the texts would change places on
        // each OK.
        mPotwierdzenieZaplaty->setPlainText(o.TekstyZamykajace[TekstZaplaty]);
        mPotwierdzenieWystawienia->setPlainText(o.TekstyZamykajace[TekstWystawienia]);
        mPotwierdzenieZamowienia->setPlainText(o.TekstyZamykajace[TekstZamowienia]);
        cbFakturaFormatNumeru->setEditText(o.FormatNumeru);
        // Sets the edit field directly, so a stored name that is not among the four items is shown
        // as well.
        cbNazwaSWW->setEditText(o.NazwaSWW);
        ceGornyMargines->setValue(o.GornyMargines);
        ceLewyMargines->setValue(o.LewyMargines);
        cePrawyMargines->setValue(o.PrawyMargines);
        ceDolnyMargines->setValue(o.DolnyMargines);
        fontNaglowek.Pokaz(o.TitleFont);
        fontTresc.Pokaz(o.TextFont);
        fontOpisy.Pokaz(o.OpisFont);
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "invoice options shown:" << e.what();
    }
    // Ends the hourglass that PokazOpcjeFaktur set. It stands after the try block so that the
    // cursor is also restored when the filling failed.
    SetScreenCursor(crDefault);
}

// Copies the controls into the record and saves it. Values are assigned one by one to the live
// record, so if a standard exception interrupts the copying, the fields assigned before it keep
// their new values.
void TeOpcjeFaktur::bOKClick() {
    try {
        // A reference, not a copy: this is the record FormShow reads, so the next opening of the
        // dialog starts from these values.
        TOpcjeFaktur& o = OpcjeFaktur();
        o.KopiaDoOdeslania = cbFakturaKopiaDoOdeslania->Checked();
        o.DziurkiDziurkacza = cbFakturaDziurkiDziurkacza->Checked();
        o.BezNapisuOryginalKopia = cbFakturaBezNapisuOryginalKopia->Checked();
        o.Pouczenia = cbPouczenia->Checked();
        o.PlatnoscNaDole = cbPlatnoscNaDole->Checked();
        o.PodpisNaRachunku = cbPodpisNaRachunku->Checked();
        o.PytajONazwiskoOdbiorcy = cbPytajONazwiskoOdbiorcy->Checked();
        o.NieDrukujPlatnosciGotowkowejNatychmiast = cbNieDrukujPlatnosciGotowkowejNatychmiast->Checked();
        o.NaFakturzeWszystkieDostepneDane = cbNaFakturzeWszystkieDostepneDane->Checked();
        o.KopiaPierwsza = cbKopiaPIerwsza->Checked();
        o.NabywcaOdGory = cbNabywcaOdGory->Checked();
        o.IleKopii = ceFakturaIleKopii->value();
        o.TekstyZamykajace[TekstZaplaty] = mPotwierdzenieZaplaty->toPlainText();
        o.TekstyZamykajace[TekstWystawienia] = mPotwierdzenieWystawienia->toPlainText();
        o.TekstyZamykajace[TekstZamowienia] = mPotwierdzenieZamowienia->toPlainText();
        o.FormatNumeru = cbFakturaFormatNumeru->currentText();
        // For an editable box this is the text in the edit field, whether picked or typed.
        o.NazwaSWW = cbNazwaSWW->currentText();
        o.GornyMargines = ceGornyMargines->value();
        o.LewyMargines = ceLewyMargines->value();
        o.PrawyMargines = cePrawyMargines->value();
        o.DolnyMargines = ceDolnyMargines->value();
        // Counterpart of Pokaz in FormShow; each font object must go with the same field of the
        // record in both places.
        fontNaglowek.Zapisz(o.TitleFont);
        fontTresc.Zapisz(o.TextFont);
        fontOpisy.Zapisz(o.OpisFont);
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "invoice options stored:" << e.what();
    }
    // Outside the try block: it runs after a logged failure too, and an exception from the saving
    // itself is not caught here.
    ZapiszOpcjeFaktur();
}

bool PokazOpcjeFaktur() {
    // Covers the building of the window. The constructor's call to FormShow sets the default
    // cursor again, so the hourglass is gone before the dialog waits for the user.
    SetScreenCursor(crHourGlass);
    TeOpcjeFaktur okno;
    WysrodkujNaEkranie(&okno);
    // True only when the dialog ended with mrOK; any other way of closing it gives false.
    return ExecModal(okno) == mrOK;
}

}  // namespace dokumenty
