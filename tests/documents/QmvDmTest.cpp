/*
 * Checks how a party, with its names, addresses and contact data, is written to a stream and read
 * back. A hand-written byte image fixes the stored form: an item must produce it exactly, and
 * reading it must give the same item again. Two related values share one text joined by a bar, and
 * the joining and splitting are tested on their own. The last test feeds bare texts to the reader
 * and checks how it fills in names that were left empty.
 */
#include <gtest/gtest.h>

#include "common/QmvObjectsFixture.h"
#include "documents/Qmv_dm.h"

using namespace dokumenty;

namespace {

class QmvDmTest : public QmvObjectsTest {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        // Get() hands back a base pointer and must find the class from the id in the stream, so
        // the types have to be registered before a test reads an item.
        RegisterQmvDmTypes();
    }
};

// Zero bytes serve for empty texts as well as zero numbers: an empty text is just its two-byte
// length, so Z(12) stands for six of them.
QByteArray Z(int n) { return QByteArray(n, '\0'); }

// A party item as a contacts file holds it.
QByteArray partyItemBytes() {
    // Marks on the first and last byte show that the block is stored whole and in its place.
    QByteArray blok = Z(243);
    blok[0] = char(0xAA);
    blok[242] = char(0x55);
    // Numbers are little-endian, so B5 0F is 0x0FB5, or 4021. A text is a two-byte length and then
    // one byte per character in Windows-1250, where "Łódź" is A3 F3 64 9F. The postal codes take
    // 0D 00, 13 bytes: six, the bar and six.
    return Hex("B5 0F") + Hex("05") +                                      // id 4021, the byte
           Hex("0B 00 4A 61 6E 4B 6F 77 61 6C 73 6B 69") +                 // Skrot
           Hex("0C 00 4A 61 6E 20 4B 6F 77 61 6C 73 6B 69") +              // Nazwa
           Hex("0C 00 4A 61 6E 20 4B 6F 77 61 6C 73 6B 69") +              // ImieNazwisko
           Hex("00 00") +                                                 // Firma
           Hex("07 00 50 6F 6C 6E 61 20 31") +                             // Adres = AdresW
           Hex("0D 00 30 30 2D 39 35 30 7C 30 31 2D 31 30 30") +           // Kod|KodW
           Hex("04 00 A3 F3 64 9F") +                                     // Miasto = MiastoW "Łódź"
           Z(12) +                                                        // Bank .. Paszport
           Hex("15 00 41 42 43 31 32 33 7C 50 72 65 7A 79 64 65 6E 74 7C 32 30 30 31") +  // Dowod
           Hex("09 00 6A 61 6E 40 78 2E 70 6C 7C") +                       // Email|WWW
           Hex("0C 00 32 32 20 31 32 33 20 34 35 20 36 37") +              // Telefon
           Z(4) +                                                         // Faks, Komorka
           Hex("01 00 41") + Z(20) + Hex("07 00 00 00") + Z(40) + Z(88) + Z(11) + Z(88) +  // generic part
           Hex("04 03 02 01") + blok;
}

}  // namespace

TEST_F(QmvDmTest, PartyItemStreamFormIsByteExact) {
    tQmvItem item;
    item.Bajt = 5;
    item.Dane.Skrot = QStringLiteral("JanKowalski");
    item.Dane.Nazwa = item.Dane.ImieNazwisko = QStringLiteral("Jan Kowalski");
    item.Dane.Adres = item.Dane.AdresW = QStringLiteral("Polna 1");
    item.Dane.Kod = QStringLiteral("00-950");
    item.Dane.KodW = QStringLiteral("01-100");
    item.Dane.Miasto = item.Dane.MiastoW = QStringLiteral("Łódź");
    item.Dane.Dowod = QStringLiteral("ABC123");
    item.Dane.DowodWystawca = QStringLiteral("Prezydent");
    item.Dane.DowodDataW = QStringLiteral("2001");
    item.Dane.Email = QStringLiteral("jan@x.pl");
    item.Dane.Telefon = QStringLiteral("22 123 45 67");
    item.Texts[0] = QStringLiteral("A");
    item.Numbers[0] = 7;
    item.Liczba = 0x01020304;
    item.Blok[0] = 0xAA;
    item.Blok[242] = 0x55;

    tQmvStream out;
    out.Put(&item);
    // Compared as hex text so that a failure shows the differing bytes legibly.
    EXPECT_EQ(out.Bytes().toHex(' '), partyItemBytes().toHex(' '));

    tQmvStream in(partyItemBytes());
    std::unique_ptr<QmvPersistent> read = in.Get();
    // Ownership stays with read; back only borrows the item and is valid as long as read lives.
    auto* back = dynamic_cast<tQmvItem*>(read.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(in.Remaining(), 0);
    // Holds because the name and the person are both filled in already, so the reader has nothing
    // to add.
    EXPECT_EQ(back->Dane, item.Dane);
    EXPECT_EQ(back->Bajt, 5);
    EXPECT_EQ(back->Liczba, 0x01020304);
    EXPECT_EQ(back->Blok[242], 0x55);
    // Writing the item that was read shows that reading lost nothing, even in fields not compared
    // above.
    tQmvStream again;
    again.Put(back);
    EXPECT_EQ(again.Bytes(), partyItemBytes());
}

TEST(Pary, JoinAndSplit) {
    // Equal parts are written once, without a bar; an empty second part keeps the bar, so "a" and
    // "a|" differ in the store.
    struct Join {
        const char *main, *second, *text;
    } joins[] = {{"a", "a", "a"}, {"a", "b", "a|b"}, {"a", "", "a|"}, {"", "b", "|b"}, {"", "", ""}};
    for (const Join& j : joins)
        EXPECT_EQ(ZlaczPare(QString::fromUtf8(j.main), QString::fromUtf8(j.second)), QString::fromUtf8(j.text));
    // Not an exact inverse of joining: an empty side takes the other's value, so "a|" gives "a"
    // twice. Only the first bar divides, and "a|b|c" leaves "b|c" as the second part.
    struct Split {
        const char *text, *main, *second;
    } splits[] = {{"a", "a", "a"}, {"a|b", "a", "b"}, {"a|", "a", "a"}, {"|b", "b", "b"},
                  {"a|b|c", "a", "b|c"}, {"", "", ""}, {"|", "", ""}};
    for (const Split& s : splits) {
        // Filled beforehand to prove that both results are overwritten, even by an empty text.
        QString m = QStringLiteral("x"), d = QStringLiteral("y");
        RozdzielPare(QString::fromUtf8(s.text), m, d);
        EXPECT_EQ(m, QString::fromUtf8(s.main)) << s.text;
        EXPECT_EQ(d, QString::fromUtf8(s.second)) << s.text;
    }
}

TEST(Dane, ReadingMakesAPartyWhole) {
    // An empty name is taken from the firm or the person. A name standing alone goes to the person
    // if it has exactly one blank, otherwise to the firm. An empty key is made from the name
    // without blanks and punctuation: "Bud-Pol S.A." gives "BudPolSA", while the 16 letters of
    // "Przedsiębiorstwo" are cut to six and an ellipsis.
    struct Case {
        const char* name;
        const char *skrot, *nazwa, *imie, *firma;                  // as stored
        const char *eSkrot, *eNazwa, *eImie, *eFirma;              // as read
    } cases[] = {
        {"name from the firm", "", "", "", "Bud-Pol S.A.", "BudPolSA", "Bud-Pol S.A.", "", "Bud-Pol S.A."},
        {"name from the person", "", "", "Anna Nowak", "", "AnnaNowak", "Anna Nowak", "Anna Nowak", ""},
        {"one blank: a person", "", "Jan Kowalski", "", "", "JanKowalski", "Jan Kowalski", "Jan Kowalski", ""},
        {"no blank: a firm", "X", "Kowalski", "", "", "X", "Kowalski", "", "Kowalski"},
        {"two blanks: a firm", "X", "Zakład Usług Leśnych", "", "", "X", "Zakład Usług Leśnych", "",
         "Zakład Usług Leśnych"},
        {"long key shortened", "", "Przedsiębiorstwo", "", "", "Przeds…", "Przedsiębiorstwo", "", "Przedsiębiorstwo"},
        {"both given: nothing moves", "K", "Nazwa", "Jan Kowalski", "Firma", "K", "Nazwa", "Jan Kowalski", "Firma"},
        {"all empty", "", "", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        tQmvStream s;
        for (const char* t : {c.skrot, c.nazwa, c.imie, c.firma}) s.WriteStr(QString::fromUtf8(t));
        // These 14 texts follow the four names in the order the reader expects; moving one would
        // shift all that come after it.
        for (const char* t : {"Polna 1", "", "Łódź|Kraków", "", "", "", "", "", "", "ABC|Urząd", "a@b.pl", "", "", ""})
            s.WriteStr(QString::fromUtf8(t));
        // Writing left the position at the end, so the reader must be sent back to the start.
        s.SetPosition(0);
        TDane d;
        WczytajDane(s, d);
        EXPECT_EQ(d.Skrot, QString::fromUtf8(c.eSkrot)) << c.name;
        EXPECT_EQ(d.Nazwa, QString::fromUtf8(c.eNazwa)) << c.name;
        EXPECT_EQ(d.ImieNazwisko, QString::fromUtf8(c.eImie)) << c.name;
        EXPECT_EQ(d.Firma, QString::fromUtf8(c.eFirma)) << c.name;
        EXPECT_EQ(d.AdresW, QStringLiteral("Polna 1"));
        EXPECT_EQ(d.Miasto, QStringLiteral("Łódź"));
        EXPECT_EQ(d.MiastoW, QStringLiteral("Kraków"));
        EXPECT_EQ(d.Dowod, QStringLiteral("ABC"));
        EXPECT_EQ(d.DowodWystawca, QStringLiteral("Urząd"));
        // The document and e-mail texts do not follow the pair rule: a part that is missing stays
        // empty, whereas the address without a bar above was copied to both fields.
        EXPECT_EQ(d.DowodDataW, QString());
        EXPECT_EQ(d.Email, QStringLiteral("a@b.pl"));
        EXPECT_EQ(d.WWW, QString());
        EXPECT_EQ(s.Remaining(), 0);
    }
}
