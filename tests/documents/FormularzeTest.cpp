/*
 * Checks the filling of templates and the storing of template items. WypelnijWzorzec replaces the
 * placeholders of the two parties, the date and the path inside the given text, and WstawPolaFormy
 * does the same with the fields of a dialog, found by object name. The storage tests compare items
 * with bytes assembled by hand, then load a whole list through InicjujWzorce, which fills a list
 * shared by the program that ZwolnijWzorce has to release before it is loaded anew.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "base/DsystemShell.h"
#include "base/SysDate.h"
#include "documents/DokumentyFixture.h"
#include "documents/qmv_dm_formularzeHtm.h"

using namespace dokumenty;

namespace {

class FormularzeTest : public DokumentyTest {
protected:
    // The template list and the program path are global and would reach the next test, so they are
    // put back before the base class takes its environment down. ZwolnijWzorce also runs after
    // tests that loaded no list.
    void TearDown() override {
        ZwolnijWzorce();
        SetProgramFilePath(QString());
        DokumentyTest::TearDown();
    }
};

}  // namespace

TEST_F(FormularzeTest, PlaceholdersAreFilled) {
    // Today is Monday, 31 December 2001.
    SetProgramFilePath(QStringLiteral("/opt/qmv/zapamiat"));
    const TDane u = PrzykladowaStrona();
    // The second party has a name and a postal code alone, so a known placeholder such as
    // [KTELEFON] has to become an empty text, unlike an unknown one, which stays as written.
    TDane k;
    k.Nazwa = QStringLiteral("Bud-Pol");
    k.Kod = QStringLiteral("90-001");
    struct Case {
        const char *text, *filled;
    } cases[] = {
        {"Dnia [DATA] r.", "Dnia 31 grudnia 2001 r."},
        {"[UNAZWA] #unazwa [unazwa]", "Jan Kowalski Jan Kowalski Jan Kowalski"},
        {"#UKODW #UKOD", "30-002 00-001"},
        {"#UKOD #UKODW", "00-001 30-002"},
        {"#UADRESW/#UADRES #UMIASTOW/#UMIASTO #UULICA", "Krótka 2/Polna 1 Kraków/Łódź Polna 1"},
        {"#UDOWOD, #UDOWODWYSTAWCA, #UDOWODDATAW", "ABC123, Prezydent, 2001"},
        {"[UEMAIL] [UE-MAIL] #ue-mail", "jan@x.pl jan@x.pl jan@x.pl"},
        {"[KNAZWA] #KKOD, [KTELEFON]!", "Bud-Pol 90-001, !"},
        {"[*f10]tekst #*f7", "<font size=\"10\">tekst <font size=\"7\">"},
        {"#*DATADŁUGA | #*datadługa | [*DATA] | #data", "poniedziałek, 31 grudnia 2001 | poniedziałek, 31 grudnia "
                                                       "2001 | 31 grudnia 2001 | 31 grudnia 2001"},
        {"[*PATH]", "/opt/qmv/zapamiat"},
        {"[NIEZNANE] #XNAZWA [U] #", "[NIEZNANE] #XNAZWA [U] #"},
        {"#database", "31 grudnia 2001base"},
        {"[UNAZWA]<hr>_<center>#KKOD", "Jan Kowalski<hr>\r\n_<p align=\"alCenter\">90-001"},
    };
    // The longer name has to win whatever the order in the text: if #UKOD were replaced first,
    // #UKODW would come out as 00-001W. A placeholder with # needs no word end, so #database
    // becomes the date followed by "base". Upper and lower case are alike, and the markup <hr> and
    // <center> is rewritten in the same call.
    for (const Case& c : cases) {
        QString t = QString::fromUtf8(c.text);
        WypelnijWzorzec(&u, &k, t);
        EXPECT_EQ(t, QString::fromUtf8(c.filled)) << c.text;
    }

    // Without a party its placeholders stay as written.
    QString t = QStringLiteral("[UNAZWA] #unazwa [KNAZWA]");
    WypelnijWzorzec(nullptr, nullptr, t);
    EXPECT_EQ(t, QStringLiteral("[UNAZWA] #unazwa [KNAZWA]"));

    // A value holding its own placeholder does not loop.
    TDane loop;
    // The inserted value is not searched again: one [UNAZWA] turns into the value with both its
    // placeholders left in it.
    loop.Nazwa = QStringLiteral("[UNAZWA] #UNAZWA");
    t = QStringLiteral("[UNAZWA]");
    WypelnijWzorzec(&loop, nullptr, t);
    EXPECT_EQ(t, QStringLiteral("[UNAZWA] [UNAZWA] #UNAZWA"));
}

TEST_F(FormularzeTest, FormFieldsAreFilledButNeverAPassword) {
    QDialog form;
    auto* temat = new QLineEdit(QStringLiteral("Pytanie o fakturę"), &form);
    temat->setObjectName(QStringLiteral("eTemat"));
    auto* tresc = new QPlainTextEdit(QStringLiteral("wiersz 1\nwiersz 2"), &form);
    tresc->setObjectName(QStringLiteral("mTresc"));
    auto* haslo = new QLineEdit(QStringLiteral("tajne"), &form);
    haslo->setObjectName(QStringLiteral("eHaslo"));
    haslo->setEchoMode(QLineEdit::Password);
    auto* wybor = new QComboBox(&form);
    wybor->setObjectName(QStringLiteral("cbProgram"));
    wybor->addItems({QStringLiteral("kosztomat"), QStringLiteral("zapamiat")});
    // A combo box gives its current text, here the second item. The check box below gives its
    // caption, although it is not ticked.
    wybor->setCurrentIndex(1);
    auto* check = new QCheckBox(QStringLiteral("pilne"), &form);
    check->setObjectName(QStringLiteral("cbPilne"));
    auto* dlugi = new QLineEdit(&form);
    // QLineEdit cuts at 32767 characters unless told otherwise, so the limit is raised first; else
    // the cut to 32768 made by WstawPolaFormy could not be seen.
    dlugi->setMaxLength(40000);
    dlugi->setText(QString(40000, u'x'));
    dlugi->setObjectName(QStringLiteral("eDlugi"));

    // [ETEMAT] finds eTemat in spite of the case. The password field is treated like the field
    // that does not exist: its placeholder stays in the text.
    QString t = QStringLiteral("[eTemat]/[ETEMAT]: [mTresc] [eHaslo] [cbProgram] [cbPilne] [eNieMa]");
    WstawPolaFormy(&form, t);
    EXPECT_EQ(t, QStringLiteral("Pytanie o fakturę/Pytanie o fakturę: wiersz 1\nwiersz 2 [eHaslo] zapamiat pilne "
                                "[eNieMa]"));
    t = QStringLiteral("[eDlugi]");
    WstawPolaFormy(&form, t);
    EXPECT_EQ(t.size(), 32768);
    t = QStringLiteral("[eTemat]");
    WstawPolaFormy(nullptr, t);
    EXPECT_EQ(t, QStringLiteral("[eTemat]"));
}

TEST_F(FormularzeTest, TemplateItemsRoundTripByteForByte) {
    // A template with one page with one field, then the party data.
    auto* wzorzec = new TWzorzecFormularza;
    wzorzec->Texts[0] = QStringLiteral("KP");
    wzorzec->Strony = std::make_unique<tQmvList>();
    auto* strona = new TStronaFormularza;
    strona->Numbers[0] = 1;
    strona->Pola = std::make_unique<tQmvList>();
    auto* pole = new TPoleFormularza;
    pole->Texts[0] = QStringLiteral("kwota");
    strona->Pola->Add(pole);
    wzorzec->Strony->Add(strona);
    // The first and the last byte of the 1241-byte block are marked, so a block written too short
    // or shifted by one byte shows.
    wzorzec->Blok[0] = 0x01;
    wzorzec->Blok[1240] = 0xFE;
    QByteArray blok = Z(1241);
    blok[0] = 0x01;
    blok[1240] = char(0xFE);
    // An item starts with its two-byte type number, low byte first. The text kwota follows with
    // its length 5, then zeros for what was left unset.
    const QByteArray poleBytes = Hex("E1 0F") + Hex("05 00 6B 77 6F 74 61") + Z(20) + Z(231);
    // The page number 1 takes four bytes, after 22 bytes of zeros. The list header before the
    // field carries the count 1; compare the six zero bytes of a page without fields.
    const QByteArray stronaBytes = Hex("E0 0F") + Z(22) + Hex("01 00 00 00") + Z(40) + Z(88 + 11 + 88) +
                                   Hex("01 00 01 00 00 00") + poleBytes;
    const QByteArray wzorzecBytes = Hex("DF 0F") + Hex("02 00 4B 50") + Z(20) + Z(231) + Hex("01 00 01 00 00 00") +
                                    stronaBytes + blok;

    auto* dane = new TDaneDoFormularza;
    dane->Dane1.Skrot = QStringLiteral("A");
    dane->Dane1.Nazwa = dane->Dane1.Firma = QStringLiteral("Ab");
    dane->Dane2.Skrot = QStringLiteral("B");
    dane->Dane2.Nazwa = dane->Dane2.Firma = QStringLiteral("Bc");
    // The party again has 18 strings: four written out, nine empty ones in 18 bytes, then "||" and
    // "|", which are stored although nothing here sets them, and three empty ones.
    const QByteArray party1 = Hex("01 00 41  02 00 41 62  00 00  02 00 41 62") + Z(18) + Hex("02 00 7C 7C 01 00 7C") + Z(6);
    const QByteArray party2 = Hex("01 00 42  02 00 42 63  00 00  02 00 42 63") + Z(18) + Hex("02 00 7C 7C 01 00 7C") + Z(6);
    const QByteArray daneBytes = Hex("E2 0F") + Z(253) + party1 + party2;

    // A page without fields stores an empty list.
    auto* pusta = new TStronaFormularza;
    // The 253 zeros are the body of the page above with nothing set: 22 + 4 + 40 + 187.
    const QByteArray pustaBytes = Hex("E0 0F") + Z(253) + Hex("00 00 00 00 00 00");

    struct Case {
        QmvPersistent* item;
        QByteArray bytes;
    } cases[] = {{wzorzec, wzorzecBytes}, {dane, daneBytes}, {pusta, pustaBytes}};
    for (const Case& c : cases) {
        // The items were made with plain new; the pointer takes each over so that it is freed
        // after its check.
        std::unique_ptr<QmvPersistent> owned(c.item);
        SprawdzZapis(c.item, c.bytes);
    }
}

TEST_F(FormularzeTest, TemplatesAreLoadedAndAMissingFileAsksNothing) {
    InicjujWzorce();
    EXPECT_EQ(warnings.count(), 0);
    ASSERT_TRUE(ListaWzorcow());
    EXPECT_EQ(ListaWzorcow()->Count(), 0);
    EXPECT_TRUE(PlikWzorcow().endsWith(QStringLiteral("/Wzorce.dat")));
    // The empty list must go before the second load, which has to read the file written below.
    ZwolnijWzorce();

    tQmvGenericLIst list;
    list.Add(new TWzorzecFormularza);
    list.Add(new TDaneDoFormularza);
    tQmvStream s;
    list.Store(s);
    // The name is written in another case than PlikWzorcow gives it: the file must be found all
    // the same.
    writeFile(env->dataDir() + QStringLiteral("wzorce.DAT"), s.Bytes());
    InicjujWzorce();
    ASSERT_EQ(ListaWzorcow()->Count(), 2);
    // The stored template was never given a list of pages, but after reading it has one, so code
    // that walks the pages need not expect null.
    EXPECT_TRUE(ListaWzorcow()->ItemAs<TWzorzecFormularza>(0)->Strony);
    EXPECT_EQ(warnings.count(), 0);
}
