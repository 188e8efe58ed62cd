/*
 * Loads and stores form templates and fills the placeholders of a template text. The stored side
 * is a tree in which a template owns a list of pages and a page owns a list of fields, and each
 * Load reads back exactly the sequence its Store writes. The text side collects pairs of name and
 * value and replaces them in the caller's string, step by step. The loaded templates sit in one
 * list shared by the module, available between InicjujWzorce and ZwolnijWzorce.
 */
#include "documents/qmv_dm_formularzeHtm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <vector>

#include "base/DataFileKinds.h"
#include "base/DsystemDates.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/QmvClock.h"
#include "documents/dprinter_tekst.h"

namespace dokumenty {

QMV_IMPLEMENT_CLASS(TWzorzecFormularza, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TStronaFormularza, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TPoleFormularza, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TDaneDoFormularza, tQmvGenericItem)

namespace {

// The module owns this list and ListaWzorcow lends out a plain pointer to it. That pointer dangles
// after ZwolnijWzorce or a second InicjujWzorce.
std::unique_ptr<tQmvGenericLIst> g_wzorce;
QString g_plikWzorcow;

void wczytajListe(tQmvStream& S, std::unique_ptr<tQmvList>& lista) {
    if (!lista) lista = std::make_unique<tQmvList>();
    lista->Load(S);
}

void zapiszListe(tQmvStream& S, tQmvList* lista) {
    if (lista) {
        lista->Store(S);
    } else {
        // The loader expects a list at this place in every case, so a missing one is written as an
        // empty list to keep the following data aligned.
        tQmvList pusta;
        pusta.Store(S);
    }
}

struct TNazwa {
    QString nazwa;
    QString wartosc;
};

// Each name in order: "[name]", then "#name"; a "#" name that begins later names is replaced
// after their "#" forms, so "#UKODW" is never read as "#UKOD" followed by "W".
void zamien(const std::vector<TNazwa>& nazwy, QString& Text) {
    // Marks the names whose "#" form has been replaced early, on behalf of a shorter name. With
    // UKOD before UKODW, the turn of UKOD replaces "[UKOD]", "#UKODW" and then "#UKOD"; the turn
    // of UKODW is left with "[UKODW]" alone. Bracketed names need no such care because the closing
    // bracket ends them.
    std::vector<bool> zrobione(nazwy.size(), false);
    for (size_t i = 0; i < nazwy.size(); ++i) {
        ZamienWszystko(u'[' + nazwy[i].nazwa + u']', nazwy[i].wartosc, Text);
        if (zrobione[i]) continue;
        for (size_t j = i + 1; j < nazwy.size(); ++j)
            if (!zrobione[j] && nazwy[j].nazwa.size() > nazwy[i].nazwa.size() &&
                nazwy[j].nazwa.startsWith(nazwy[i].nazwa, Qt::CaseInsensitive)) {
                ZamienWszystko(u'#' + nazwy[j].nazwa, nazwy[j].wartosc, Text);
                zrobione[j] = true;
            }
        ZamienWszystko(u'#' + nazwy[i].nazwa, nazwy[i].wartosc, Text);
        zrobione[i] = true;
    }
}

void zamienStrone(QChar przedrostek, const TDane& D, QString& Text) {
    std::vector<TNazwa> nazwy;
    nazwy.reserve(KluczeDanychCount);
    // The whole set of names goes to zamien in one call, because it can put a longer name first
    // only if it sees both. The prefix U and the key KOD give UKOD.
    for (QStringView k : KluczeDanych) nazwy.push_back({przedrostek + k.toString(), WartoscKlucza(D, k)});
    zamien(nazwy, Text);
}

QString tekstPola(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    // For a spin box this is the displayed text, with any prefix and suffix, not the bare number.
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return QString();
}

bool poleHasla(const QWidget* w) {
    auto* e = qobject_cast<const QLineEdit*>(w);
    // Any echo mode but Normal counts, so fields that show nothing at all are held back as well as
    // those that show dots.
    return e && e->echoMode() != QLineEdit::Normal;
}

}  // namespace

// Keys come without the U or K prefix and are compared exactly. ULICA and ADRES share one value,
// as do EMAIL and E-MAIL. A key added to KluczeDanych needs a line here too, or its placeholder is
// filled with the empty text.
QString WartoscKlucza(const TDane& D, QStringView k) {
    if (k == u"IMIENAZWISKO") return D.ImieNazwisko;
    if (k == u"NAZWA") return D.Nazwa;
    if (k == u"FIRMA") return D.Firma;
    if (k == u"ULICA" || k == u"ADRES") return D.Adres;
    if (k == u"KOD") return D.Kod;
    if (k == u"MIASTO") return D.Miasto;
    if (k == u"MIASTOW") return D.MiastoW;
    if (k == u"ADRESW") return D.AdresW;
    if (k == u"KODW") return D.KodW;
    if (k == u"BANK") return D.Bank;
    if (k == u"KONTO") return D.Konto;
    if (k == u"NIP") return D.NIP;
    if (k == u"REGON") return D.Regon;
    if (k == u"PESEL") return D.Pesel;
    if (k == u"PASZPORT") return D.Paszport;
    if (k == u"DOWOD") return D.Dowod;
    if (k == u"DOWODWYSTAWCA") return D.DowodWystawca;
    if (k == u"DOWODDATAW") return D.DowodDataW;
    if (k == u"EMAIL" || k == u"E-MAIL") return D.Email;
    if (k == u"TELEFON") return D.Telefon;
    if (k == u"FAKS") return D.Faks;
    if (k == u"KOMORKA") return D.Komorka;
    return QString();
}

void TWzorzecFormularza::Load(tQmvStream& S) {
    tQmvGenericItem::Load(S);
    wczytajListe(S, Strony);
    // The block is read and written as raw bytes and is not interpreted here. Its size is part of
    // the stored form, so changing BlokSize would shift whatever follows in existing files.
    S.Read(Blok, sizeof Blok);
}

void TWzorzecFormularza::Store(tQmvStream& S) {
    tQmvGenericItem::Store(S);
    zapiszListe(S, Strony.get());
    S.Write(Blok, sizeof Blok);
}

void TStronaFormularza::Load(tQmvStream& S) {
    tQmvGenericItem::Load(S);
    wczytajListe(S, Pola);
}

void TStronaFormularza::Store(tQmvStream& S) {
    tQmvGenericItem::Store(S);
    zapiszListe(S, Pola.get());
}

void TDaneDoFormularza::Load(tQmvStream& S) {
    tQmvGenericItem::Load(S);
    WczytajDane(S, Dane1);
    WczytajDane(S, Dane2);
}

void TDaneDoFormularza::Store(tQmvStream& S) {
    tQmvGenericItem::Store(S);
    ZapiszDane(S, Dane1);
    ZapiszDane(S, Dane2);
}

void WypelnijWzorzec(const TDane* Uzytkownik, const TDane* Kontrahent, QString& Text) {
    if (Uzytkownik) zamienStrone(u'U', *Uzytkownik, Text);
    if (Kontrahent) zamienStrone(u'K', *Kontrahent, Text);
    // Each of these gives an opening tag only: "[*f10]" becomes a font tag of size 10, with no
    // closing tag added.
    zamien({{QStringLiteral("*f7"), QStringLiteral("<font size=\"7\">")},
            {QStringLiteral("*f8"), QStringLiteral("<font size=\"8\">")},
            {QStringLiteral("*f10"), QStringLiteral("<font size=\"10\">")},
            {QStringLiteral("*f12"), QStringLiteral("<font size=\"12\">")}},
           Text);
    // The date is taken once, so the short and long forms agree even if midnight passes during the
    // filling.
    const TDateTime dzis = Date();
    // "*DATADŁUGA" begins with "*DATA", so zamien replaces its "#" form first although it stands
    // later in this list. "DATA" has no star and is a separate name.
    zamien({{QStringLiteral("*DATA"), DataDluga(dzis)},
            {QStringLiteral("DATA"), DataDluga(dzis)},
            {QStringLiteral("*DATADŁUGA"), DataDlugaZDniem(dzis)},
            {QStringLiteral("*PATH"), ProgramFilePath()}},
           Text);
    // Runs last, so it works on the text with the values already in place.
    RozwinZnaczniki(Text);
}

void WstawPolaFormy(const QWidget* Form, QString& Text) {
    if (!Form) return;
    // The search goes through nested children too, so fields inside panels are found, but the form
    // itself is not among them. An unnamed widget is skipped, as its placeholder would be a bare
    // "[]".
    for (const QWidget* w : Form->findChildren<const QWidget*>()) {
        if (w->objectName().isEmpty() || poleHasla(w)) continue;
        ZamienWszystko(u'[' + w->objectName() + u']', tekstPola(w).left(32768), Text);
    }
}

tQmvGenericLIst* ListaWzorcow() { return g_wzorce.get(); }

QString PlikWzorcow() { return g_plikWzorcow; }

void RegisterFormularzeTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TDaneDoFormularza);
    // TDaneDoFormularza is registered last, so finding it under its id with this very class shows
    // that the other three are in place.
    if (done && done->ClassRef == &TDaneDoFormularza::StaticClass()) return;
    RegisterType<TWzorzecFormularza>(qmvid::TWzorzecFormularza);
    RegisterType<TStronaFormularza>(qmvid::TStronaFormularza);
    RegisterType<TPoleFormularza>(qmvid::TPoleFormularza);
    RegisterType<TDaneDoFormularza>(qmvid::TDaneDoFormularza);
}

void InicjujWzorce() {
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    // The types are registered before the file is read, since loading needs them to create the
    // items from their class ids.
    RegisterFormularzeTypes();
    g_wzorce = std::make_unique<tQmvGenericLIst>();
    g_wzorce->Kind = tts_Wzorce;
    g_plikWzorcow = LocateDataFile(tts_Wzorce, KatalogDanych() + QStringLiteral("Wzorce.dat"));
    g_wzorce->LoadFromFile(g_plikWzorcow, true);
}

void ZwolnijWzorce() {
    g_wzorce.reset();
    g_plikWzorcow.clear();
}

}  // namespace dokumenty
