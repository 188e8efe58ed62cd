#include "documents/Qmv_dm.h"

#include "base/DsystemFormat.h"
#include "base/DsystemText.h"

namespace dokumenty {

QMV_IMPLEMENT_CLASS(tQmvItem, tQmvGenericItem)

QString ZlaczPare(const QString& main, const QString& second) {
    if (main == second) return main;
    return main + u'|' + second;
}

void RozdzielPare(const QString& text, QString& main, QString& second) {
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) {
        main = text;
        second = text;
        return;
    }
    main = text.left(bar);
    second = text.mid(bar + 1);
    if (main.isEmpty()) main = second;
    if (second.isEmpty()) second = main;
}

void ZapiszDane(tQmvStream& S, const TDane& d) {
    S.WriteStr(d.Skrot);
    S.WriteStr(d.Nazwa);
    S.WriteStr(d.ImieNazwisko);
    S.WriteStr(d.Firma);
    S.WriteStr(ZlaczPare(d.Adres, d.AdresW));
    S.WriteStr(ZlaczPare(d.Kod, d.KodW));
    S.WriteStr(ZlaczPare(d.Miasto, d.MiastoW));
    S.WriteStr(d.Bank);
    S.WriteStr(d.Konto);
    S.WriteStr(d.NIP);
    S.WriteStr(d.Regon);
    S.WriteStr(d.Pesel);
    S.WriteStr(d.Paszport);
    S.WriteStr(d.Dowod + u'|' + d.DowodWystawca + u'|' + d.DowodDataW);
    S.WriteStr(d.Email + u'|' + d.WWW);
    S.WriteStr(d.Telefon);
    S.WriteStr(d.Faks);
    S.WriteStr(d.Komorka);
}

void WczytajDane(tQmvStream& S, TDane& d) {
    d.Skrot = S.ReadStr();
    d.Nazwa = S.ReadStr();
    d.ImieNazwisko = S.ReadStr();
    d.Firma = S.ReadStr();
    if (d.Nazwa.isEmpty()) d.Nazwa = d.Firma;
    if (d.Nazwa.isEmpty()) d.Nazwa = d.ImieNazwisko;
    if (d.Skrot.isEmpty()) d.Skrot = Skroc(12, TylkoLitery(d.Nazwa));
    if (d.ImieNazwisko.isEmpty() && d.Firma.isEmpty() && !d.Nazwa.isEmpty()) {
        if (IleZnakow(u' ', d.Nazwa) == 1)
            d.ImieNazwisko = d.Nazwa;
        else
            d.Firma = d.Nazwa;
    }
    RozdzielPare(S.ReadStr(), d.Adres, d.AdresW);
    RozdzielPare(S.ReadStr(), d.Kod, d.KodW);
    RozdzielPare(S.ReadStr(), d.Miasto, d.MiastoW);
    d.Bank = S.ReadStr();
    d.Konto = S.ReadStr();
    d.NIP = S.ReadStr();
    d.Regon = S.ReadStr();
    d.Pesel = S.ReadStr();
    d.Paszport = S.ReadStr();
    const QString dowod = S.ReadStr();
    d.Dowod = PoleRozdzielone(u'|', 1, dowod);
    d.DowodWystawca = PoleRozdzielone(u'|', 2, dowod);
    d.DowodDataW = PoleRozdzielone(u'|', 3, dowod);
    const QString email = S.ReadStr();
    d.Email = PoleRozdzielone(u'|', 1, email);
    d.WWW = PoleRozdzielone(u'|', 2, email);
    d.Telefon = S.ReadStr();
    d.Faks = S.ReadStr();
    d.Komorka = S.ReadStr();
}

void tQmvItem::Load(tQmvStream& S) {
    S.Read(&Bajt, 1);
    WczytajDane(S, Dane);
    tQmvGenericItem::Load(S);
    S.Read(&Liczba, sizeof Liczba);
    S.Read(Blok, sizeof Blok);
}

void tQmvItem::Store(tQmvStream& S) {
    S.WriteByte(Bajt);
    ZapiszDane(S, Dane);
    tQmvGenericItem::Store(S);
    S.WriteInt32(Liczba);
    S.Write(Blok, sizeof Blok);
}

void RegisterQmvDmTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::tQmvItem);
    if (done && done->ClassRef == &tQmvItem::StaticClass()) return;
    RegisterType<tQmvItem>(qmvid::tQmvItem);
}

}  // namespace dokumenty
