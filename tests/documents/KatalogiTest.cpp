/*
 * Checks the three directories of the program: banks, tax offices and postal codes. A test writes
 * a list file into the data folder of the fixture, lets an Inicjuj function read it into a global
 * list, and then asks the look-up functions, which hand back the list's own items.
 * RozbijNumerKonta needs no list: it splits an account number into check digits, bank and account,
 * and the search for the bank of an account is tested on the same kinds of numbers. The item
 * classes are also compared byte for byte with their stored form.
 */
#include <gtest/gtest.h>

#include "documents/DefBanki.h"
#include "documents/DefUrzedySkarbowe.h"
#include "documents/DokumentyFixture.h"
#include "documents/defKody.h"

using namespace dokumenty;

namespace {

class KatalogiTest : public DokumentyTest {
protected:
    // The three lists are global, so they are released after each test, also when it loaded just
    // one of them or none; otherwise the next test would find the items of this one.
    void TearDown() override {
        ZwolnijBanki();
        ZwolnijUrzedySkarbowe();
        ZwolnijKody();
        DokumentyTest::TearDown();
    }
    void writeList(const QString& name, std::initializer_list<QmvPersistent*> items, bool sorted = false) {
        // The flag picks the class of the list that is stored and puts nothing in order: the
        // postal code test gets its items back in the order they were given.
        std::unique_ptr<tQmvList> list(sorted ? new tQmvGenericLIst : new tQmvList);
        for (QmvPersistent* p : items) list->Add(p);
        tQmvStream s;
        list->Store(s);
        writeFile(env->dataDir() + name, s.Bytes());
    }
};

TBAnk* bank(const char* numer, const char* skrot, const char* nazwa) {
    auto* b = new TBAnk;
    b->SetNumer(QString::fromUtf8(numer));
    b->SetSkrot(QString::fromUtf8(skrot));
    b->SetNazwa(QString::fromUtf8(nazwa));
    return b;
}

}  // namespace

TEST(RozbijNumerKonta, PartsOfAnAccountNumber) {
    // In the first row 61 is the check, the next eight digits are the bank and the last 16 are
    // grouped by four. The digits 20114020040000123456789012 can be read in two ways: as sort code
    // 20114020 with 18 digits left, or as check 20, bank 11402004 and 16 digits left. Blanks
    // without a dash choose the second reading, anything else in these rows the first. A 26-digit
    // number with a wrong check gives question marks, while a text without a valid code gives
    // empty parts.
    struct Case {
        const char* name;
        const char* text;
        const char *kontrolne, *bank, *konto;
    } cases[] = {
        {"26 digits, valid IBAN", "61109010140000071219812874", "61", "10901014", "0000 0712 1981 2874"},
        {"the same with blanks", "61 1090 1014 0000 0712 1981 2874", "61", "10901014", "0000 0712 1981 2874"},
        {"the same with PL", "PL61 1090 1014 0000 0712 1981 2874", "61", "10901014", "0000 0712 1981 2874"},
        {"a wrong check", "62109010140000071219812874", "?", "?", "?"},
        {"an account not of 16 digits is not grouped", "PL64 1090 1014 0000 0712 1981", "64", "10901014",
         "000007121981"},
        {"both codes valid, IBAN, no blank: a sort code first", "20114020040000123456789012", "", "20114020",
         "040000123456789012"},
        {"both codes valid, IBAN with blanks", "20 1140 2004 0000 1234 5678 9012", "20", "11402004",
         "0000123456789012"},
        {"both codes valid, a dash", "20 1140 2004-0000-1234 5678 9012", "", "20114020", "040000123456789012"},
        {"a sort code and a dash keep the typed account", "10901014-00000712-19812874", "", "10901014",
         "00000712-19812874"},
        {"one dash only: the digits", "10901014-0000071219812874", "", "10901014", "0000071219812874"},
        {"a sort code alone", "10901014", "", "10901014", ""},
        {"no valid code", "12345678", "", "", ""},
        {"no digits", "konto", "", "", ""},
        {"empty", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const TBankSkladnikiNumeruKonta p = RozbijNumerKonta(QString::fromUtf8(c.text));
        EXPECT_EQ(p.Kontrolne, QString::fromUtf8(c.kontrolne)) << c.name;
        EXPECT_EQ(p.Bank, QString::fromUtf8(c.bank)) << c.name;
        EXPECT_EQ(p.Konto, QString::fromUtf8(c.konto)) << c.name;
    }
}

TEST_F(KatalogiTest, BankOfAnAccount) {
    // Two banks share the number 10901014, so the rows also show that the first one in the list is
    // taken.
    writeList(QStringLiteral("banki.dat"), {bank("11402004", "BRE", "Bank Rozwoju Eksportu"),
                                           bank("10901014", "BZ WBK", "O/Wrocław"),
                                           bank("10901014", "drugi", "not this one"),
                                           bank("17160014", "BNP", "Oddział")});
    QStringList splash;
    InicjujBanki([&](const QString& t) { splash << t; });
    EXPECT_EQ(splash, QStringList{QStringLiteral("Odczytuję bazę banków...")});
    ASSERT_EQ(ListaBankow()->Count(), 4);
    struct Case {
        const char *text, *opis;
    } cases[] = {
        {"10901014", "BZ WBK O/Wrocław"},
        {"1090-1014", "BZ WBK O/Wrocław"},
        {"PL61 1090 1014 0000 0712 1981 2874", "BZ WBK O/Wrocław"},
        {"10901014-00000712-19812874", "BZ WBK O/Wrocław"},
        {"20 1140 2004 0000 1234 5678 9012", "BRE Bank Rozwoju Eksportu"},
        // the account's bank part (16001462) is not listed: the first 8 characters are
        {"17160014 6200 0007 1219 8128 74", "BNP Oddział"},
        {"12345676", ""},  // a valid code no bank has
        {"62109010140000071219812874", ""},
        {"", ""},
    };
    // The number starting with 62 holds the digits of a listed bank, but its check is wrong, so no
    // bank is named.
    for (const Case& c : cases) EXPECT_EQ(OpisBankuKonta(QString::fromUtf8(c.text)), QString::fromUtf8(c.opis)) << c.text;
    // Pointers are compared: the result is the item in the list itself, the first of the two with
    // this number.
    EXPECT_EQ(ZnajdzBank(QStringLiteral("10901014")), ListaBankow()->Items(1));
    EXPECT_FALSE(ZnajdzBank(QStringLiteral("konto")));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(KatalogiTest, MissingDirectoriesGiveEmptyListsWithoutAQuestion) {
    InicjujBanki();
    InicjujUrzedySkarbowe();
    InicjujKody();
    EXPECT_EQ(warnings.count(), 0);
    // The lists must exist although they are empty; the test stops here if one is null, because
    // the next line calls through all three.
    ASSERT_TRUE(ListaBankow() && ListaUrzedowSkarbowych() && ListaKodow());
    EXPECT_EQ(ListaBankow()->Count() + ListaUrzedowSkarbowych()->Count() + ListaKodow()->Count(), 0);
    // Loading a missing directory does not create its file.
    EXPECT_FALSE(QFileInfo::exists(PlikBankow()));
    EXPECT_TRUE(PlikBankow().endsWith(QStringLiteral("/banki.dat")));
    // The tax offices' file is the kind's own default name.
    EXPECT_TRUE(PlikUrzedowSkarbowych().endsWith(QStringLiteral("/skarbowe.dat")));
    EXPECT_TRUE(PlikKodow().endsWith(QStringLiteral("/Kody.dat")));
    EXPECT_FALSE(OpisBankuKonta(QStringLiteral("10901014")).size());
    EXPECT_FALSE(ZnajdzKod(QStringLiteral("00-950")));
}

TEST_F(KatalogiTest, DirectoryItemsRoundTripByteForByte) {
    auto* b = bank("10901014", "BZ WBK", "O/Wrocław");
    b->SetIBAN(true);
    // 1090 is 0x442, stored low byte first as 42 04 00 00. Texts are stored in code page 1250,
    // where B3 is ł; in the tax office below A3, F3 and 9F are Ł, ó and ź.
    b->SetNumerBRIR(1090);
    const QByteArray bankBytes = Hex("47 7D") + Hex("08 00 31 30 39 30 31 30 31 34") + Z(2) +
                                 Hex("06 00 42 5A 20 57 42 4B") + Hex("09 00 4F 2F 57 72 6F 63 B3 61 77") + Z(14) +
                                 Hex("42 04 00 00") + Z(40) + Z(88) + Hex("00 01") + Z(9) + Z(88);

    auto* us = new TUrzadSkarbowy;
    us->Teksty[0] = QStringLiteral("US Łódź");
    // Texts 11 and 12 are both filled because Bajt is stored between them. The zeros account for
    // the other texts at two bytes each: 20 bytes for texts 1 to 10, 8 bytes for texts 13 to 16.
    us->Teksty[11] = QStringLiteral("12");
    us->Teksty[12] = QStringLiteral("13");
    us->Bajt = 5;
    us->Blok[0] = 0xAB;
    us->Blok[234] = 0xCD;
    QByteArray blok = Z(235);
    blok[0] = char(0xAB);
    blok[234] = char(0xCD);
    const QByteArray usBytes = Hex("C7 09") + Hex("07 00 55 53 20 A3 F3 64 9F") + Z(20) + Hex("02 00 31 32") +
                               Hex("05") + Hex("02 00 31 33") + Z(8) + blok;

    auto* kod = new TKodPocztowy;
    kod->Teksty[0] = QStringLiteral("00-950");
    kod->Teksty[1] = QStringLiteral("Warszawa");
    // This is the last byte of a block of 16, so the whole block has to be written for it to
    // appear.
    kod->Blok[15] = 0x7F;
    const QByteArray kodBytes = Hex("D4 0F") + Hex("06 00 30 30 2D 39 35 30") + Hex("08 00 57 61 72 73 7A 61 77 61") +
                                Z(12) + Z(15) + Hex("7F");
    auto* item = new TKodItem;
    item->Texts[0] = QStringLiteral("90-001");
    const QByteArray itemBytes = Hex("D3 0F") + Hex("06 00 39 30 2D 30 30 31") + Z(20) + Z(231);

    struct Case {
        QmvPersistent* item;
        QByteArray bytes;
    } cases[] = {{b, bankBytes}, {us, usBytes}, {kod, kodBytes}, {item, itemBytes}};
    for (const Case& c : cases) {
        std::unique_ptr<QmvPersistent> owned(c.item);
        SprawdzZapis(c.item, c.bytes);
    }
}

TEST_F(KatalogiTest, PostalCodeLookUpFindsTheFirstEntryHoldingTheCode) {
    auto kod = [](const char* k, const char* miasto) {
        auto* p = new TKodPocztowy;
        p->Teksty[0] = QString::fromUtf8(k);
        p->Teksty[1] = QString::fromUtf8(miasto);
        return p;
    };
    auto* item = new TKodItem;
    item->Texts[3] = QStringLiteral("30-001");
    // The list mixes two item classes, holds 00-950 twice and has one entry with its code in the
    // second text, so the index must look at each text of either class and keep the first entry
    // for a code.
    writeList(QStringLiteral("Kody.dat"),
              {kod("00-950", "Warszawa"), kod("90-001", "Łódź"), kod("00-950", "not this one"), item,
               kod("Kraków", "30-002")},
              true);
    QStringList splash;
    InicjujKody([&](const QString& t) { splash << t; });
    EXPECT_EQ(splash, (QStringList{QStringLiteral("Rejestruję bazy danych..."),
                                   QStringLiteral("Odczytuję bazę kodów pocztowych...")}));
    tQmvGenericLIst* lista = ListaKodow();
    ASSERT_EQ(lista->Count(), 5);
    EXPECT_EQ(ZnajdzKod(QStringLiteral("00-950")), lista->Items(0));
    EXPECT_EQ(ZnajdzKod(QStringLiteral("90-001")), lista->Items(1));
    EXPECT_EQ(ZnajdzKod(QStringLiteral("30-001")), lista->Items(3));
    EXPECT_EQ(ZnajdzKod(QStringLiteral("30-002")), lista->Items(4)) << "any text of the entry";
    EXPECT_FALSE(ZnajdzKod(QStringLiteral("00950")));
    // Warszawa is a text of the first entry and is still not found: a text that is not shaped like
    // a postal code gives no entry.
    EXPECT_FALSE(ZnajdzKod(QStringLiteral("Warszawa")));
    EXPECT_FALSE(ZnajdzKod(QStringLiteral("11-111")));

    // A list that grew is indexed again.
    lista->Add(kod("11-111", "Nowe"));
    EXPECT_EQ(ZnajdzKod(QStringLiteral("11-111")), lista->Items(5));

    EXPECT_TRUE(JestKodemPocztowym(QStringLiteral("00-950")));
    // Two digits, a plain hyphen and three digits are required, nothing more: the row with the
    // longer dash and the one with a fourth digit at the end both fail.
    for (const char* t : {"00950", "0-0950", "00-95a", "00–950", "00-9500", ""})
        EXPECT_FALSE(JestKodemPocztowym(QString::fromUtf8(t))) << t;
}

TEST_F(KatalogiTest, TaxOfficesAreRead) {
    auto* us = new TUrzadSkarbowy;
    // Index 16 is the last text of a tax office, so reading it back right means that the fields
    // before it were passed over with the right lengths.
    us->Teksty[16] = QStringLiteral("ostatni");
    writeList(QStringLiteral("skarbowe.dat"), {us});
    QStringList splash;
    InicjujUrzedySkarbowe([&](const QString& t) { splash << t; });
    EXPECT_EQ(splash, QStringList{QStringLiteral("Odczytuję bazę urzędów skarbowych...")});
    ASSERT_EQ(ListaUrzedowSkarbowych()->Count(), 1);
    EXPECT_EQ(ListaUrzedowSkarbowych()->ItemAs<TUrzadSkarbowy>(0)->Teksty[16], QStringLiteral("ostatni"));
}
