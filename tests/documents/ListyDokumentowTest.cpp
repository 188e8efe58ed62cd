/*
 * Checks the start and the end of the program's document lists on an empty data folder.
 * InicjujQmvDm loads the document lists and dictionaries and reports its progress through a
 * callback, and ZwolnijQmvDm releases them so that a second start can follow. JednostkiDokumentow
 * wraps this and the loading of the four directories into units with an init and a fini, which the
 * second test runs in order. Both tests insist that a start without files asks the user nothing.
 */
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

TEST_F(DokumentyTest, AnEmptyDataFolderStartsQuietlyWithEmptyLists) {
    QStringList splash;
    InicjujQmvDm([&](const QString& t) { splash << t; });
    EXPECT_EQ(splash, (QStringList{QStringLiteral("Rejestruję bazy danych..."),
                                   QStringLiteral("Odczytuję bazy użytkowników i kontrahentów..."),
                                   QStringLiteral("Odczytuję dzienniki i raporty..."),
                                   QStringLiteral("Odczytuję bazę towarów i faktur..."),
                                   QStringLiteral("Odczytuję bazy tekstowe...")}));
    EXPECT_EQ(warnings.count(), 0) << "a first start asks nothing: " << warnings.texts().join(u'\n').toStdString();
    for (const TListaDokumentow& l : ListyDokumentow) {
        ASSERT_TRUE(ListaDokumentow(l.Rodzaj)) << l.Rodzaj;
        EXPECT_EQ(ListaDokumentow(l.Rodzaj)->Count(), 0);
    }
    ASSERT_TRUE(SlownikDokumentow(tts_Tytuly_Platnosci_Wypelniaka));
    EXPECT_EQ(SlownikDokumentow(tts_Tytuly_Platnosci_Podatkow)->Count(), 0);
    // Lists and dictionaries have separate accessors: a kind that the asked accessor does not
    // serve gives null, not an empty list.
    EXPECT_FALSE(ListaDokumentow(tts_Dane_Terminarza));
    EXPECT_FALSE(SlownikDokumentow(tts_Uzytkownicy));

    // The next start reads them without a question either.
    ZwolnijQmvDm();
    warnings.clear();
    InicjujQmvDm();
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(DokumentyTest, TheStartUpUnitsLoadEveryListAndFreeItAtTheEnd) {
    // Should a unit ask something after all, the question is answered with cancel, and the count
    // below reports it.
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
    // The texts by unit: five from Qmv_dm, one each from the banks and the tax offices, two from
    // the postal codes. The template unit tells nothing, which is why the last text is that of the
    // postal codes.
    EXPECT_EQ(splash.size(), 5 + 1 + 1 + 2);
    EXPECT_EQ(splash.last(), QStringLiteral("Odczytuję bazę kodów pocztowych..."));
    EXPECT_EQ(warnings.count(), 0) << "a first start asks nothing";
    EXPECT_TRUE(ListaDokumentow(tts_Kontrahenci) && ListaBankow() && ListaUrzedowSkarbowych() && ListaKodow() &&
                ListaWzorcow());
    for (const TStartupUnit& u : units) u.fini();
    // After fini the accessors must return null and not a pointer to a freed list.
    EXPECT_FALSE(ListaDokumentow(tts_Kontrahenci) || ListaBankow() || ListaUrzedowSkarbowych() || ListaKodow() ||
                 ListaWzorcow());
}
