#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "base/Cp1250.h"
#include "documents/DefBanki.h"
#include "documents/DefUrzedySkarbowe.h"
#include "documents/DokumentyFixture.h"
#include "documents/defKody.h"
#include "documents/qmv_dm_formularzeHtm.h"

using namespace dokumenty;

namespace {

QByteArray listaStron(const QStringList& nazwy) {
    tQmvList lista;
    for (const QString& n : nazwy) {
        auto* item = new tQmvItem;
        item->Dane.Nazwa = n;
        item->Dane.Skrot = n.left(3);
        item->Dane.Firma = n;
        lista.Add(item);
    }
    tQmvStream s;
    lista.Store(s);
    return s.Bytes();
}

}  // namespace

TEST_F(DokumentyTest, AnEmptyDataFolderOffersEachListOnceAndStartsWithEmptyLists) {
    warnings.defaultAnswer = mrCancel;
    QStringList splash;
    InicjujQmvDm([&](const QString& t) { splash << t; });
    EXPECT_EQ(splash, (QStringList{QStringLiteral("Rejestruję bazy danych..."),
                                   QStringLiteral("Odczytuję bazy użytkowników i kontrahentów..."),
                                   QStringLiteral("Odczytuję dzienniki i raporty..."),
                                   QStringLiteral("Odczytuję bazę towarów i faktur..."),
                                   QStringLiteral("Odczytuję bazy tekstowe...")}));
    ASSERT_EQ(warnings.count(), ListyDokumentowCount) << warnings.texts().join(u'\n').toStdString();
    EXPECT_TRUE(warnings.texts()[0].contains(QStringLiteral("Użytkownicy.dat: Nie powiodła się inicjalizacja")));
    EXPECT_TRUE(warnings.texts()[10].contains(QStringLiteral("zamowienia.dat")));
    for (const TListaDokumentow& l : ListyDokumentow) {
        ASSERT_TRUE(ListaDokumentow(l.Rodzaj)) << l.Rodzaj;
        EXPECT_EQ(ListaDokumentow(l.Rodzaj)->Count(), 0);
        EXPECT_FALSE(QFileInfo::exists(PlikDokumentow(l.Rodzaj))) << "declined: not made";
    }
    ASSERT_TRUE(SlownikDokumentow(tts_Tytuly_Platnosci_Wypelniaka));
    EXPECT_EQ(SlownikDokumentow(tts_Tytuly_Platnosci_Podatkow)->Count(), 0);
    EXPECT_FALSE(ListaDokumentow(tts_Dane_Terminarza));
    EXPECT_FALSE(SlownikDokumentow(tts_Uzytkownicy));

    // Agreeing makes the files, and the next start reads them without a question.
    ZwolnijQmvDm();
    warnings.clear();
    warnings.defaultAnswer = mrOK;
    InicjujQmvDm();
    EXPECT_EQ(warnings.count(), ListyDokumentowCount);
    EXPECT_EQ(readFile(PlikDokumentow(tts_Kontrahenci)), Hex("00 00 00 00 00 00"));
    ZwolnijQmvDm();
    warnings.clear();
    InicjujQmvDm();
    EXPECT_EQ(warnings.count(), 0);
    ZwolnijQmvDm();
    EXPECT_FALSE(ListaDokumentow(tts_Uzytkownicy));
    EXPECT_TRUE(PlikDokumentow(tts_Uzytkownicy).isEmpty());
}

TEST_F(DokumentyTest, ListsAreReadWhateverTheCaseOfTheirNamesAndADamagedOneCostsOnlyItself) {
    warnings.defaultAnswer = mrCancel;
    writeFile(env->dataDir() + QStringLiteral("Użytkownicy.dat"), listaStron({QStringLiteral("Anna Nowak")}));
    writeFile(env->dataDir() + QStringLiteral("KONTRAHENCI.DAT"),
              listaStron({QStringLiteral("Bud-Pol"), QStringLiteral("Hurtownia Zbyszko")}));
    // Goods copied from Windows in capitals.
    {
        tQmvList towary;
        auto* t = new TTowaryItem;
        t->SetNazwa(QStringLiteral("Mąka"));
        towary.Add(t);
        tQmvStream s;
        towary.Store(s);
        writeFile(env->dataDir() + QStringLiteral("TOWARY.DAT"), s.Bytes());
    }
    // Invoices: a document, then a class id nobody registered.
    const QByteArray damaged = Hex("02 00 02 00 00 00") + Hex("CF 0F") + QByteArray(22 + 231, '\0') +
                               QByteArray(18 * 2, '\0') + QByteArray(18 * 2, '\0') + Hex("00 00 00 00 00 00") +
                               Hex("FF FF");
    writeFile(env->dataDir() + QStringLiteral("Faktury.dat"), damaged);
    writeFile(env->dataDir() + QStringLiteral("tytuły płatności.DAT"),
              cp1250::encode(QStringLiteral("za czynsz\r\nabonament\r\nza czynsz\r\n")));

    InicjujQmvDm();

    ASSERT_EQ(ListaDokumentow(tts_Uzytkownicy)->Count(), 1);
    EXPECT_EQ(ListaDokumentow(tts_Uzytkownicy)->ItemAs<tQmvItem>(0)->Dane.Nazwa, QStringLiteral("Anna Nowak"));
    ASSERT_EQ(ListaDokumentow(tts_Kontrahenci)->Count(), 2);
    EXPECT_EQ(ListaDokumentow(tts_Kontrahenci)->ItemAs<tQmvItem>(1)->Dane.Nazwa, QStringLiteral("Hurtownia Zbyszko"));
    EXPECT_TRUE(PlikDokumentow(tts_Kontrahenci).endsWith(QStringLiteral("/KONTRAHENCI.DAT")));
    ASSERT_EQ(ListaDokumentow(tts_Towary)->Count(), 1);
    EXPECT_EQ(ListaDokumentow(tts_Towary)->ItemAs<TTowaryItem>(0)->Nazwa(), QStringLiteral("Mąka"));
    EXPECT_TRUE(PlikDokumentow(tts_Towary).endsWith(QStringLiteral("/TOWARY.DAT")));

    // The damaged file: its message, an emergency copy, the document read before the damage.
    const QStringList texts = warnings.texts();
    const auto damagedMessage = std::find_if(texts.begin(), texts.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("Plik istnieje, ale nie mogę go otworzyć!"));
    });
    ASSERT_NE(damagedMessage, texts.end()) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(damagedMessage->contains(QStringLiteral("202: Próba obsługi niezarejestrowanego typu numer 65535.")));
    EXPECT_EQ(ListaDokumentow(tts_Faktury)->Count(), 1);
    EXPECT_EQ(readFile(env->dataDir() + QStringLiteral("Faktury.dat")), damaged) << "never overwritten";
    // The lists after it were still read.
    EXPECT_TRUE(ListaDokumentow(tts_Zamowienia));

    const TStringList* tytuly = SlownikDokumentow(tts_Tytuly_Platnosci_Wypelniaka);
    ASSERT_TRUE(tytuly);
    EXPECT_EQ(tytuly->ToStringList(), (QStringList{QStringLiteral("abonament"), QStringLiteral("za czynsz")}));
}

TEST_F(DokumentyTest, TheStartUpUnitsLoadEveryListAndFreeItAtTheEnd) {
    warnings.defaultAnswer = mrCancel;
    QStringList splash;
    const std::vector<TStartupUnit> units = JednostkiDokumentow([&](const QString& t) { splash << t; });
    QStringList names;
    for (const TStartupUnit& u : units) {
        names << u.name;
        u.init();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Qmv_dm"), QStringLiteral("DefBanki"),
                                  QStringLiteral("DefUrzedySkarbowe"), QStringLiteral("defKody"),
                                  QStringLiteral("qmv_dm_formularzeHtm")}));
    EXPECT_EQ(splash.size(), 5 + 1 + 1 + 2);
    EXPECT_EQ(splash.last(), QStringLiteral("Odczytuję bazę kodów pocztowych..."));
    EXPECT_EQ(warnings.count(), ListyDokumentowCount) << "the reference lists and templates ask nothing";
    EXPECT_TRUE(ListaDokumentow(tts_Kontrahenci) && ListaBankow() && ListaUrzedowSkarbowych() && ListaKodow() &&
                ListaWzorcow());
    for (const TStartupUnit& u : units) u.fini();
    EXPECT_FALSE(ListaDokumentow(tts_Kontrahenci) || ListaBankow() || ListaUrzedowSkarbowych() || ListaKodow() ||
                 ListaWzorcow());
}
