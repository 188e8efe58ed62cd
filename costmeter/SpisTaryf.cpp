/*
 * Feeds the tariff list window: it fills the lines, prices a sample connection, and clones or
 * deletes a tariff. The lines carry pointers to the tariffs held in ListaTaryf, so they have to be
 * filled again after a delete. Cloning and deleting check their argument first, change ListaTaryf,
 * then save everything.
 */
#include "costmeter/SpisTaryf.h"

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "costmeter/dm_kosztomat.h"

namespace kosztomierz {

bool FiltrPrzepuszcza(const TFiltrTaryf& f, const QString& nazwa) {
    switch (OperatorTaryfy(nazwa)) {
    case 0:
        return f.TPSA;
    case 1:
        return f.Netia;
    case 2:
        return f.Dialog;
    default:
        return f.Inne;
    }
}

void WypelnijSpisTaryf(const TFiltrTaryf& filtr) {
    TStringList& spis = TempStrings();
    spis.Clear();
    // The scratch list is already cleared here, so with no tariff list it ends up empty instead of
    // keeping earlier lines.
    if (!ListaTaryf) return;
    for (int i = 0; i < ListaTaryf->Count(); ++i) {
        auto* t = ListaTaryf->ItemAs<TTaryfaInternetowa>(i);
        if (t && FiltrPrzepuszcza(filtr, t->Nazwa())) spis.AddObject(OpisTaryfy(*t, true), t);
    }
    spis.Sort();
}

TPrzykladKosztu PrzykladowyKoszt(const TTaryfaInternetowa& t, TDateTime dzien, int ggmm, int64_t minut) {
    TPrzykladKosztu p;
    const TDateTime start = DateOf(dzien) + GGMMNaCzas(ggmm);
    // Whole minutes on the millisecond count, so a day or more is a length like any other.
    const TDateTime koniec = MSecsToDateTime(DateTimeToMSecs(start) + minut * 60000);
    // A unit that begins exactly at the end is charged too: 3 minutes in 60-second units give 4
    // impulses.
    ObliczKosztPolaczenia(t, p.Koszt, start, koniec);
    p.Opis = Formatuj(u"koszt <b>%s</b>, impulsów: <b>%d</b>, czas taryfowy: <b>%s</b><br>taryfa: %s",
                      {KwotaZl(p.Koszt.Koszt), p.Koszt.Impulsy, CzasTaryfowyTekst(p.Koszt.CzasTaryfowy),
                       p.Koszt.NazwaTaryfy});
    QString podpowiedz = p.Opis;
    // The breaks go in while the text is still markup. Only a comma followed by a blank is
    // replaced.
    ZamienWszystko(QStringLiteral(", "), QStringLiteral("<br>"), podpowiedz);
    p.Podpowiedz = HtmlNaTekst(podpowiedz);
    return p;
}

QString NazwaKlonu(const QString& nazwa) {
    QString kandydat;
    for (int i = 1; i <= 1501; ++i) {
        kandydat = Formatuj(u"Klon %d %s", {i, nazwa});
        // ZnajdzTaryfe ignores letter case, so an existing "klon 1 x" also rules out "Klon 1 X".
        if (!ZnajdzTaryfe(kandydat)) break;
    }
    return kandydat;
}

TTaryfaInternetowa* SklonujTaryfe(TTaryfaInternetowa* zrodlo) {
    BladGdy(!zrodlo || !ListaTaryf, kZaznaczTaryfe);
    auto klon = std::make_unique<TTaryfaInternetowa>();
    klon->AssignFrom(zrodlo);
    // Must follow AssignFrom, which brings the source's name along.
    klon->SetNazwa(NazwaKlonu(zrodlo->Nazwa()));
    const int miejsce = ListaTaryf->IndexOf(zrodlo);
    TTaryfaInternetowa* wynik = klon.get();
    // A source that is not in the list has its clone appended at the end.
    if (miejsce < 0)
        ListaTaryf->Add(klon.release());
    else
        ListaTaryf->Insert(miejsce + 1, klon.release());
    ZapiszWszystko();
    return wynik;
}

QString PytanieOUsuniecie(const TTaryfaInternetowa& t) {
    return QStringLiteral("Czy na pewno usunąć tę taryfę?") + CRLF + HtmlNaTekst(OpisTaryfy(t, true));
}

bool UsunTaryfe(TTaryfaInternetowa* t) {
    BladGdy(!t || !ListaTaryf, kZaznaczTaryfe);
    QString naglowek, tresc;
    SplitWarning(PytanieOUsuniecie(*t), naglowek, tresc);
    // No countdown, and a lost focus counts as No: nothing is deleted unless someone says so.
    const bool tak = ShowWarningDialog(ApplicationTitle(), naglowek, tresc, -1, false, QString(), true) == mrOK &&
                     !WarningTimedOut;
    if (!tak) return false;
    // Looked up only after the answer; a tariff not in the list is neither freed nor saved.
    const int i = ListaTaryf->IndexOf(t);
    if (i < 0) return false;
    // Has to precede FreeItem, after which t must not be used.
    ListaTaryf->NoteUserDelete(t);
    ListaTaryf->FreeItem(i);
    ZapiszWszystko();
    return true;
}

}  // namespace kosztomierz
