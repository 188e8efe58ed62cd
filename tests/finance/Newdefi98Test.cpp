// The older finance records: their stream forms, byte for byte.
#include <gtest/gtest.h>

#include "GroszownikFixture.h"
#include "base/QmvError.h"

namespace {

QByteArray zera(int n) { return QByteArray(n, '\0'); }

// The common part: identifier 7, second value 02.., first value 01.., the name "Konto".
QByteArray czesc() {
    return Hex("07 00 00 00") + Hex("02 02 02 02 02 02 02 02") + Hex("01 01 01 01 01 01 01 01") +
           Hex("05 4B 6F 6E 74 6F") + zera(9);
}

QByteArray zdarzenie() {
    return czesc() + Hex("01") + zera(16) + Hex("03 00 61 62 63") + Hex("00 00") + Hex("01 00 78") + zera(25) +
           Hex("AA") + zera(257) + zera(251) + Hex("BB");
}

TEST_F(GroszownikTest, TheBaseWritesItsSecondValueFirst) {
    TqmvDataItem d;
    d.Identyfikator = 7;
    d.PierwszaWartosc.fill(1);
    d.DrugaWartosc.fill(2);
    d.SetNazwa(QStringLiteral("Konto"));
    EXPECT_EQ(stored(d), czesc());
    EXPECT_EQ(d.Nazwa(), QStringLiteral("Konto"));
    d.SetNazwa(QStringLiteral("Rachunek oszczędnościowy"));
    EXPECT_EQ(d.Nazwa(), QStringLiteral("Rachunek oszcz"));  // 14 characters at most
}

TEST_F(GroszownikTest, AnEventAndAStandingOrderRoundTrip) {
    tQmvStream s(zdarzenie());
    TZdarzenie98 z(QmvBlank);
    z.Load(s);
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(z.Identyfikator, 7);
    EXPECT_EQ(z.Tekst1, QByteArray("abc"));
    EXPECT_EQ(z.Tekst3, QByteArray("x"));
    EXPECT_EQ(z.Pole12[251], 0xBB);
    EXPECT_EQ(stored(z), zdarzenie());

    // A standing order reads exactly 57 bytes more.
    const QByteArray zlecenie = zdarzenie() + Hex("01 02 03") + zera(53) + Hex("CC");
    tQmvStream t(zlecenie);
    TZlecenie98 o(QmvBlank);
    o.Load(t);
    EXPECT_EQ(t.Position(), zdarzenie().size() + 57);
    EXPECT_EQ(o.Zlecenie4[53], 0xCC);
    EXPECT_EQ(stored(o), zlecenie);
}

TEST_F(GroszownikTest, AnOldAccountWithoutListsGetsTwoEmptyOnes) {
    QByteArray konto = czesc() + Hex("09");
    for (int i = 0; i < 11; ++i) konto += Hex("00 00");
    konto += zera(32) + Hex("00 00 00 00") + zera(72 + 56 + 56 + 100 + 64) + Hex("00 00") + zera(60 + 164 + 519);
    const QByteArray bezList = konto + Hex("00 00 00 00");
    tQmvStream s(bezList);
    TKonto98 k(QmvBlank);
    k.Load(s);
    EXPECT_EQ(s.Remaining(), 0);
    ASSERT_TRUE(k.Lista1);
    ASSERT_TRUE(k.Lista2);
    EXPECT_EQ(k.Lista1->Count(), 0);
    // Stored, both lists are written as objects (class 4020, empty, sorted flag 1).
    EXPECT_EQ(stored(k), konto + Hex("B4 0F 00 00 00 00 00 00 01") + Hex("B4 0F 00 00 00 00 00 00 01"));

    // Lists with an event, a standing order and an empty slot: the slot is packed away, the
    // rest comes back as it was.
    const QByteArray lista1 = Hex("B4 0F 03 00 03 00 00 00") + Hex("AD 0F") + zdarzenie() + Hex("00 00") +
                              Hex("AE 0F") + zdarzenie() + zera(57) + Hex("00");
    const QByteArray lista2 = Hex("B4 0F 00 00 00 00 00 00 01");
    tQmvStream z(konto + lista1 + lista2);
    TKonto98 p(QmvBlank);
    p.Load(z);
    EXPECT_EQ(z.Remaining(), 0);
    ASSERT_EQ(p.Lista1->Count(), 2);
    EXPECT_TRUE(dynamic_cast<TZlecenie98*>(p.Lista1->Items(1)));
    const QByteArray spakowana = Hex("B4 0F 02 00 02 00 00 00") + Hex("AD 0F") + zdarzenie() + Hex("AE 0F") +
                                 zdarzenie() + zera(57) + Hex("00");
    EXPECT_EQ(stored(p), konto + spakowana + lista2);

    // Another class where a list belongs stops the load.
    tQmvStream zla(konto + Hex("AD 0F") + zdarzenie());
    TKonto98 q(QmvBlank);
    EXPECT_THROW(q.Load(zla), EInvalidCast);
}

TEST_F(GroszownikTest, OldRecordsTravelInAListFile) {
    tQmvList lista;
    auto* k = new TKonto98;
    k->Teksty[0] = "Konto";
    k->SetNazwa(QStringLiteral("ROR"));
    lista.Add(k);
    const QString plik = env->dataDir() + QStringLiteral("Domowa Kasa.gw");
    ASSERT_TRUE(lista.SaveToFile(plik, false));
    const QByteArray b = readFile(plik);
    EXPECT_EQ(b.left(8), Hex("01 00 01 00 00 00 AB 0F"));  // class 4011
    tQmvList wczytana;
    ASSERT_TRUE(wczytana.LoadFromFile(plik, false));
    auto* w = wczytana.ItemAs<TKonto98>(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Teksty[0], QByteArray("Konto"));
    EXPECT_EQ(w->Nazwa(), QStringLiteral("ROR"));
    tQmvStream s;
    wczytana.Store(s);
    EXPECT_EQ(s.Bytes(), b);
}

}  // namespace
