#pragma once
// The document units' classes registered afresh for each test, and what the tests of their
// stream forms share.
#include <gtest/gtest.h>

#include <memory>

#include "base/SysDate.h"
#include "common/QmvObjectsFixture.h"
#include "documents/JednostkiDokumentow.h"
#include "documents/Qmv_dm.h"

class DokumentyTest : public QmvObjectsTest {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        dokumenty::RegisterDokumentyTypes();
    }
    void TearDown() override {
        dokumenty::ZwolnijQmvDm();
        QmvObjectsTest::TearDown();
    }
};

inline QByteArray Z(int n) { return QByteArray(n, '\0'); }

// Put of the item gives the bytes; Get of the bytes reads an item of the same class to their
// end, and its Put gives them back. Returns the item read (nullptr when it was none).
inline std::unique_ptr<QmvPersistent> SprawdzZapis(QmvPersistent* item, const QByteArray& bytes) {
    const std::string name = item->ClassName().toStdString();
    tQmvStream out;
    out.Put(item);
    EXPECT_EQ(out.Bytes().toHex(' '), bytes.toHex(' ')) << name;
    tQmvStream in(bytes);
    std::unique_ptr<QmvPersistent> back = in.Get();
    EXPECT_EQ(in.Remaining(), 0) << name;
    if (!back) {
        ADD_FAILURE() << name << ": nothing read";
        return back;
    }
    EXPECT_EQ(back->ClassName(), item->ClassName());
    tQmvStream again;
    again.Put(back.get());
    EXPECT_EQ(again.Bytes().toHex(' '), bytes.toHex(' ')) << name;
    return back;
}

// A person with every field the documents and templates show: a correspondence address that
// differs, NIP, PESEL, telephone, e-mail, account, identity card.
inline dokumenty::TDane PrzykladowaStrona() {
    dokumenty::TDane d;
    d.Nazwa = d.ImieNazwisko = QStringLiteral("Jan Kowalski");
    d.Adres = QStringLiteral("Polna 1");
    d.Kod = QStringLiteral("00-001");
    d.Miasto = QStringLiteral("Łódź");
    d.AdresW = QStringLiteral("Krótka 2");
    d.KodW = QStringLiteral("30-002");
    d.MiastoW = QStringLiteral("Kraków");
    d.NIP = QStringLiteral("123-456-78-90");
    d.Pesel = QStringLiteral("70010112345");
    d.Telefon = QStringLiteral("22 123");
    d.Email = QStringLiteral("jan@x.pl");
    d.Konto = QStringLiteral("11 2222");
    d.Bank = QStringLiteral("PKO");
    d.Dowod = QStringLiteral("ABC123");
    d.DowodWystawca = QStringLiteral("Prezydent");
    d.DowodDataW = QStringLiteral("2001");
    return d;
}

// A goods line.
inline dokumenty::TTowaryItem* NowyTowar(const QString& nazwa, TMoney cena, TMoney stawka, TMoney ilosc,
                                          const QString& jednostka = QStringLiteral("szt.")) {
    auto* t = new dokumenty::TTowaryItem;
    t->SetNazwa(nazwa);
    t->SetCena(cena);
    t->SetStawka(stawka);
    t->SetIlosc(ilosc);
    t->SetJednostka(jednostka);
    return t;
}

// A VAT invoice FV 7/2001 of 1 December 2001, due on the 15th, by transfer, from a firm in
// Łódź (signed by Anna Nowak) to PrzykladowaStrona; no goods yet.
inline std::unique_ptr<dokumenty::TFaktura> PrzykladowaFaktura() {
    auto doc = std::make_unique<dokumenty::TFaktura>();
    doc->SetFakturaVAT(true);
    doc->SetNumer(QStringLiteral("FV 7/2001"));
    doc->SetDataWystawienia(EncodeDate(2001, 12, 1));
    doc->SetDataSprzedazy(EncodeDate(2001, 12, 1));
    doc->SetTerminPlatnosci(EncodeDate(2001, 12, 15));
    doc->SetFormaPlatnosci(QStringLiteral("przelew"));
    dokumenty::TDane& s = doc->Sprzedawca;
    s.Nazwa = s.Firma = QStringLiteral("Bud-Pol Sp. z o.o.");
    s.ImieNazwisko = QStringLiteral("Anna Nowak");
    s.Adres = s.AdresW = QStringLiteral("ul. Piotrkowska 100");
    s.Kod = s.KodW = QStringLiteral("90-001");
    s.Miasto = s.MiastoW = QStringLiteral("Łódź");
    s.NIP = QStringLiteral("725-000-11-22");
    s.Konto = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
    s.Bank = QStringLiteral("BZ WBK");
    doc->Nabywca = PrzykladowaStrona();
    return doc;
}
