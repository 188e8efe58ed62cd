#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <utility>
#include <QWidget>

#include "TaryfyFixture.h"
#include "base/QmvError.h"
#include "base/SaveLedger.h"
#include "base/QmvWarning.h"
#include "costmeter/DialupItems.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/TekstyPowitania.h"
#include "costmeter/mjras.h"
#include "documents/JednostkiDokumentow.h"
#include "platform/QmvFileLayer.h"
#include "platform/RasSimulated.h"
#include "scheduler/Terminarz_dm.h"

using namespace kosztomierz;

namespace {

constexpr TDateTime kMinuta = 1.0 / 1440;

QByteArray Zera(int n) { return QByteArray(n, '\0'); }

class DaneKosztomierzaTest : public TaryfyTest {
protected:
    // The unit's start in an empty data folder: each missing file is created empty.
    void otworz() {
        InicjujDaneKosztomierza([this](const QString& t) { splash << t; });
        warnings.clear();
    }
    QString plik(const char* nazwa) const { return env->dataDir() + QString::fromUtf8(nazwa); }
    QStringList bledyZapisu() const {
        QStringList out;
        for (const QString& t : warnings.texts())
            if (t.startsWith(QStringLiteral("Nie udało się zapisać"))) out << t;
        return out;
    }
    TRaportItem* raport(TDateTime start, double minut, double taryfowych, int impulsy, TMoney koszt,
                        int64_t odebrano = 0, int64_t wyslano = 0, int scalonych = 0) {
        auto* r = new TRaportItem;
        r->SetStart(start);
        r->SetCzasTrwania(minut * kMinuta);
        r->SetCzasTaryfowy(taryfowych * kMinuta);
        r->SetImpulsy(impulsy);
        r->SetKoszt(koszt);
        r->SetOdebrano(odebrano);
        r->SetWyslano(wyslano);
        r->SetScalonych(scalonych);
        ListaRaportow->Add(r);
        return r;
    }

    QStringList splash;
};

}  // namespace

TEST_F(DaneKosztomierzaTest, StartReadsTheSixListsAndTellsTheSplashLine) {
    InicjujDaneKosztomierza([this](const QString& t) { splash << t; });
    // The classes, in the order of registration, under their ids.
    const tQmvList* rejestr = TypeRegistry();
    ASSERT_TRUE(rejestr);
    ASSERT_GE(rejestr->Count(), 6);
    std::vector<std::pair<int, QString>> klasy;
    for (int i = rejestr->Count() - 6; i < rejestr->Count(); ++i) {
        auto* rec = rejestr->ItemAs<tQmvRecObject>(i);
        klasy.emplace_back(rec->ID, rec->ClassRef->ClassName());
    }
    EXPECT_EQ(klasy, (std::vector<std::pair<int, QString>>{{729, QStringLiteral("TDialupItem")},
                                                           {728, QStringLiteral("TRaportItem")},
                                                           {733, QStringLiteral("TKontoPocztowe")},
                                                           {735, QStringLiteral("TAplikacjaInternetowa")},
                                                           {737, QStringLiteral("TUstawieniaKosztomierza")},
                                                           {746, QStringLiteral("TTaryfaInternetowa")}}));
    const int ile = rejestr->Count();
    RegisterDmKosztomatTypes();  // again: nothing changes
    EXPECT_EQ(TypeRegistry()->Count(), ile);

    EXPECT_EQ(splash, QStringList({QStringLiteral("Rejestruję bazy danych..."),
                                   QStringLiteral("Odczytuję raporty połączeń..."),
                                   QStringLiteral("Odczytuję ustawienia połączeń Dial-Up..."),
                                   QStringLiteral("Odczytuję konta pocztowe..."),
                                   QStringLiteral("Odczytuję aplikacje internetowe..."),
                                   QStringLiteral("Odczytuję ustawienia programu..."),
                                   QStringLiteral("Odczytuję taryfy internetowe..."),
                                   QStringLiteral("Przygotowuję program...")}));
    // The files take the default names of their kinds.
    const QStringList pliki = {plik("Raporty Kosztomierza.dat"),   plik("Połączenia Dial-Up.dat"),
                               plik("Konta pocztowe.dat"),         plik("Aplikacje Internetowe.dat"),
                               plik("Ustawienia Kosztomierza.dat"), plik("Taryfy Internetowe.dat")};
    EXPECT_EQ(QStringList({SciezkaRaportow, SciezkaDialup, SciezkaKontPocztowych, SciezkaAplikacji, SciezkaUstawien,
                           SciezkaTaryf}),
              pliki);
    // A first start: each missing file was made empty without a question.
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(readFile(pliki[i]), Hex("00 00 00 00 00 00"));
    EXPECT_EQ(ListaRaportow->Kind, tts_Dziennik_Kosztomierza);
    EXPECT_EQ(ListaDialup->Kind, tts_Nowy_DialupItems);
    EXPECT_EQ(ListaKontPocztowych->Kind, tts_Konta_Pocztowe);
    EXPECT_EQ(ListaAplikacji->Kind, tts_Aplikacje_Internetowe);
    EXPECT_EQ(ListaUstawien->Kind, ttsUstawieniaKosztomierza);
    EXPECT_EQ(ListaTaryf->Kind, tts_TaryfyInternetowe);

    // A second start finds the files without a question.
    ZamknijDaneKosztomierza();
    warnings.clear();
    InicjujDaneKosztomierza();
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(SciezkaDialup, pliki[1]);
}

TEST_F(DaneKosztomierzaTest, EachItemClassIsWrittenByteExactly) {
    otworz();
    auto* r = raport(45307.5, 90, 180, 3, 5000, int64_t(3) << 30, 1000);
    r->SetTelefon(QStringLiteral("0202122"));
    r->SetPolaczenie(QStringLiteral("Łódź"));
    r->SetTaryfa(QStringLiteral("Dom"));
    r->SetCzasTrwania(0.0625);
    r->SetCzasTaryfowy(0.125);

    auto* d = new TDialupItem;
    d->SetNazwa(QStringLiteral("Dom"));
    d->SetTaryfa(QStringLiteral("Łódź"));
    d->SetDzienRozliczenia(10);
    d->SetTenRachImpulsow(7);
    d->SetTenRachKoszt(123400);
    d->SetDomyslne(true);
    d->SetRyczaltStd(true);
    d->SetZRyczaltuStdZostalo(0.0625);
    d->SetTenRachCzas(0.125);
    d->BiezacyRaport = r;  // held only while the program runs
    d->KosztBiezacy.Impulsy = 5;
    d->ClientIP = QStringLiteral("10.0.0.2");
    ListaDialup->Add(d);

    auto* k = new TKontoPocztowe;
    k->Texts[0] = QStringLiteral("a");
    ListaKontPocztowych->Add(k);
    auto* a = new TAplikacjaInternetowa;
    a->Numbers[10] = -1;
    ListaAplikacji->Add(a);
    Ustawienia();  // a new record with the defaults

    ZapiszWszystko();
    EXPECT_EQ(warnings.count(), 0) << warnings.lastText().toStdString();

    const QByteArray puste11 = Hex("00 00").repeated(11);
    EXPECT_EQ(readFile(SciezkaRaportow),
              Hex("01 00 01 00 00 00 D8 02") +                                       // one item, class id 728
                  Hex("07 00 30 32 30 32 31 32 32  04 00 A3 F3 64 9F  00 00  03 00 44 6F 6D") +  // texts 0-3
                  Hex("00 00").repeated(7) +                                          // texts 4-10
                  Hex("00 00 00 00  FF FF FF 7F  E8 03 00 00  03 00 00 00") + Zera(28) +  // numbers
                  Hex("88 13 00 00 00 00 00 00") + Zera(80) +                         // amounts
                  Zera(11) +                                                          // flags
                  Hex("00 00 00 00 70 1F E6 40  00 00 00 00 00 00 B0 3F  00 00 00 00 00 00 C0 3F") +
                  Zera(64));  // dates
    EXPECT_EQ(readFile(SciezkaDialup),
              Hex("01 00 01 00 00 00 D9 02") + Hex("03 00 44 6F 6D  04 00 A3 F3 64 9F") + Hex("00 00").repeated(9) +
                  Hex("0A 00 00 00 00 00 00 00 07 00 00 00") + Zera(32) +          // numbers
                  Zera(8) + Hex("08 E2 01 00 00 00 00 00") + Zera(72) +            // amounts
                  Hex("00 00 01 01") + Zera(7) +                                   // flags
                  Hex("00 00 00 00 00 00 B0 3F") + Zera(40) + Hex("00 00 00 00 00 00 C0 3F") + Zera(32));
    EXPECT_EQ(readFile(SciezkaKontPocztowych),
              Hex("01 00 01 00 00 00 DD 02  01 00 61") + Hex("00 00").repeated(10) + Zera(44 + 88 + 11 + 88));
    EXPECT_EQ(readFile(SciezkaAplikacji),
              Hex("01 00 01 00 00 00 DF 02") + puste11 + Zera(40) + Hex("FF FF FF FF") + Zera(88 + 11 + 88));
    EXPECT_EQ(readFile(SciezkaUstawien),
              Hex("01 00 01 00 00 00 E1 02") + puste11 + Zera(44 + 88 + 11 + 88) +  // the generic slots
                  Hex("00 00").repeated(251) +                                        // mega texts
                  Hex("00 00 00 00 0C 00 00 00 00 00 00 00 00 00 00 00 08 00 00 00") + Zera(32) +
                  Hex("04 00 00 00") + Zera(12) + Hex("02 00 00 00 01 00 00 00") + Zera(928) +  // mega numbers
                  Zera(2008) +                                                                  // mega amounts
                  Hex("01 00 01 01 00 01 01 00 01 00 01 01 00 00 01 01 01") + Zera(234) +       // mega flags
                  Zera(2008));                                                                  // mega dates
    EXPECT_EQ(readFile(SciezkaTaryf), Hex("00 00 00 00 00 00"));

    // Read back: the classes and slots, and nothing of what was held only while running.
    ZamknijDaneKosztomierza();
    InicjujDaneKosztomierza();
    ASSERT_EQ(ListaDialup->Count(), 1);
    auto* d2 = ListaDialup->ItemAs<TDialupItem>(0);
    ASSERT_TRUE(d2);
    EXPECT_EQ(d2->Taryfa(), QStringLiteral("Łódź"));
    EXPECT_EQ(d2->TenRachKoszt(), 123400);
    EXPECT_TRUE(d2->Domyslne());
    EXPECT_EQ(d2->BiezacyRaport, nullptr);
    EXPECT_EQ(d2->RasEntry, nullptr);
    EXPECT_EQ(d2->KosztBiezacy, TKosztPolaczenia{});
    EXPECT_TRUE(d2->ClientIP.isEmpty());
    auto* r2 = ListaRaportow->ItemAs<TRaportItem>(0);
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->Odebrano(), 0x7FFFFFFF);
    EXPECT_EQ(r2->Polaczenie(), QStringLiteral("Łódź"));
    EXPECT_TRUE(ListaKontPocztowych->ItemAs<TKontoPocztowe>(0));
    EXPECT_TRUE(ListaAplikacji->ItemAs<TAplikacjaInternetowa>(0));
    EXPECT_EQ(Ustawienia()->GorkaPolaczenia(), 12);
    EXPECT_EQ(ListaUstawien->Count(), 1);
}

TEST_F(DaneKosztomierzaTest, DamagedFileCostsOnlyItsOwnList) {
    otworz();
    raport(45307.5, 10, 12, 4, 12000);
    auto* d = new TDialupItem;
    d->SetNazwa(QStringLiteral("Dom"));
    ListaDialup->Add(d);
    Ustawienia()->SetGorkaPolaczenia(20);
    ZapiszWszystko();
    ZamknijDaneKosztomierza();

    // The reports file claims two items and ends inside the second one.
    QByteArray uszkodzony = readFile(plik("Raporty Kosztomierza.dat"));
    uszkodzony[0] = 2;
    uszkodzony[2] = 2;
    uszkodzony += Hex("D8 02 05 00 41 42");
    writeFile(plik("Raporty Kosztomierza.dat"), uszkodzony);

    warnings.clear();
    InicjujDaneKosztomierza();
    ASSERT_GE(warnings.count(), 1);
    EXPECT_TRUE(warnings.texts()[0].startsWith(
        QStringLiteral("Plik istnieje, ale nie mogę go otworzyć! Tworzę awaryjną kopię zapasową.")));
    ASSERT_EQ(ListaRaportow->Count(), 1);  // what was read before the damage
    ASSERT_EQ(ListaDialup->Count(), 1);
    EXPECT_EQ(Ustawienia()->GorkaPolaczenia(), 20);

    // The reports unchanged since that read: saving everything (as the exit does) asks nothing
    // of them and writes no emergency copy; the others are saved.
    ListaDialup->ItemAs<TDialupItem>(0)->SetTenRachImpulsow(3);
    const auto kopieListy = [&] { return QDir(env->dataDir()).entryList({QStringLiteral("Raporty*.akz.*")}); };
    warnings.clear();
    warnings.defaultAnswer = mrCancel;
    for (int i = 0; i < 2; ++i) ZapiszWszystko();
    EXPECT_EQ(readFile(plik("Raporty Kosztomierza.dat")), uszkodzony);
    EXPECT_EQ(bledyZapisu(), QStringList());
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(kopieListy(), QStringList());
    // A new report: saving never puts less over the damaged file unless the user agrees. The
    // user's "Nie" is not followed by a failure of the save.
    raport(45307.6, 5, 6, 2, 6000);
    ZapiszWszystko();
    EXPECT_EQ(readFile(plik("Raporty Kosztomierza.dat")), uszkodzony);
    EXPECT_EQ(bledyZapisu(), QStringList());
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.shown[0].destructive);
    // The reports go to a private copy, offered at the next start, which the message names.
    const QString kopia = SaveLedger::instance().sessionCopy(plik("Raporty Kosztomierza.dat"));
    ASSERT_FALSE(kopia.isEmpty());
    EXPECT_TRUE(warnings.shown[1].body.contains(kopia));
    EXPECT_EQ(kopieListy(), QStringList());
    // Asked once: the next save (the exit after a hang-up) follows that answer unasked.
    raport(45307.7, 5, 6, 2, 6000);
    warnings.clear();
    ZapiszWszystko();
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(readFile(plik("Raporty Kosztomierza.dat")), uszkodzony);
    EXPECT_EQ(SaveLedger::instance().sessionCopy(plik("Raporty Kosztomierza.dat")), kopia);
    EXPECT_EQ(bledyZapisu(), QStringList());
    ZamknijDaneKosztomierza();
    warnings.clear();
    InicjujDaneKosztomierza();
    EXPECT_EQ(ListaDialup->ItemAs<TDialupItem>(0)->TenRachImpulsow(), 3);
}

TEST_F(DaneKosztomierzaTest, FailedSavesAreToldInOrderAndStopNothing) {
    otworz();
    raport(45307.5, 10, 12, 4, 12000);
    ListaTaryf->Add(new TTaryfaInternetowa);
    ListaKontPocztowych->Add(new TKontoPocztowe);
    SciezkaKontPocztowych = env->dataDir() + QStringLiteral("brak/brak/Konta pocztowe.dat");
    SciezkaTaryf = env->dataDir() + QStringLiteral("brak/brak/Taryfy Internetowe.dat");
    warnings.defaultAnswer = mrCancel;  // no folder made, nothing saved elsewhere
    ZapiszWszystko();
    // Each file that cannot be written is told once, by the list, naming the file.
    QStringList bledy;
    for (const QString& t : warnings.texts())
        if (t.startsWith(QStringLiteral("Niestety, zapisanie danych nie było możliwe.")))
            bledy << t.section(u'\n', 2, 2);
    EXPECT_EQ(bledy, QStringList({QStringLiteral("Nie mogę zapisać pliku %1: folder %2 nie istnieje.\r")
                                      .arg(SciezkaKontPocztowych, env->dataDir() + QStringLiteral("brak/brak")),
                                  QStringLiteral("Nie mogę zapisać pliku %1: folder %2 nie istnieje.\r")
                                      .arg(SciezkaTaryf, env->dataDir() + QStringLiteral("brak/brak"))}));
    EXPECT_EQ(bledyZapisu(), QStringList());
    EXPECT_EQ(readFile(plik("Raporty Kosztomierza.dat")).left(6), Hex("01 00 01 00 00 00"));

    // A save refused by the user is the user's choice: the list says the file stayed as it
    // was, and the unit adds no failure.
    ListaRaportow->FreeAll();
    warnings.clear();
    ZapiszWszystko();  // much less than the file holds: asked, refused
    EXPECT_EQ(bledyZapisu(), QStringList());
    EXPECT_TRUE(warnings.texts().contains(
        QStringLiteral("Plik %1 został bez zmian: nie zapisałem w nim danych programu.").arg(SciezkaRaportow)));
    EXPECT_EQ(readFile(plik("Raporty Kosztomierza.dat")).left(6), Hex("01 00 01 00 00 00"));

    // A list that does not exist is passed over.
    ListaKontPocztowych.reset();
    ListaTaryf.reset();
    ListaRaportow.reset();
    warnings.clear();
    ZapiszWszystko();
    EXPECT_EQ(warnings.count(), 0);
}

// An error that leaves the reading or the saving of a list (here raised while a question of
// the list is open) is told with OK alone, naming the file; it costs only that list. A save
// is told once, not followed by the unit's own word of failure.
TEST_F(DaneKosztomierzaTest, AnErrorLeavingTheReadOrTheSaveOfAListIsToldWithOkAlone) {
    const QString blad = QStringLiteral("Okno pytania się nie otworzyło.\r\nBrak pamięci.");
    bool rzucone = false;
    const auto rzucPierwszy = [&](const WarningRequest&) {
        if (!std::exchange(rzucone, true)) throw QmvError(blad);
    };

    // A file that was there and is gone is asked about as the program starts.
    qunsetenv("QMV_DATA_DIR");
    const QString dane = env->home() + QStringLiteral("/.local/share/QMV/");
    InicjujDaneKosztomierza();
    ZamknijDaneKosztomierza();
    ASSERT_TRUE(QFile::remove(dane + QStringLiteral("Taryfy Internetowe.dat")));
    warnings.clear();
    warnings.whileOpen = rzucPierwszy;
    InicjujDaneKosztomierza();
    warnings.whileOpen = nullptr;
    ASSERT_EQ(warnings.count(), 2) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(warnings.texts()[1], dane + QStringLiteral("Taryfy Internetowe.dat: ") + blad);
    EXPECT_TRUE(warnings.shown[1].information);
    EXPECT_FALSE(ListaTaryf);
    EXPECT_TRUE(ListaDialup);

    // A folder gone before a save: its question.
    ListaKontPocztowych->Add(new TKontoPocztowe);
    SciezkaKontPocztowych = dane + QStringLiteral("brak/Konta pocztowe.dat");
    rzucone = false;
    warnings.clear();
    warnings.whileOpen = rzucPierwszy;
    ZapiszWszystko();
    warnings.whileOpen = nullptr;
    ASSERT_EQ(warnings.count(), 2) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(warnings.texts()[1], SciezkaKontPocztowych + QStringLiteral(": ") + blad);
    EXPECT_TRUE(warnings.shown[1].information);
    EXPECT_TRUE(bledyZapisu().isEmpty());
}

// A read-only data folder: one message for the whole session, whatever the number of saves,
// naming the files that were not written (the reports first) and where their data was kept;
// nothing asked, no permission changed, every file as it was. Writable again, the next save
// writes what was kept in the program.
TEST_F(DaneKosztomierzaTest, ReadOnlyDataFolderIsToldOnceNamingTheFiles) {
    otworz();
    raport(45307.5, 10, 12, 4, 12000);
    ZapiszWszystko();
    QMap<QString, QByteArray> przed;
    for (const QString& n : QDir(env->dataDir()).entryList(QDir::Files)) przed[n] = readFile(env->dataDir() + n);
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
    const WritableAgain back{env->dataDir()};
    warnings.clear();
    raport(45307.6, 5, 6, 2, 6000);
    auto* d = new TDialupItem;
    d->SetNazwa(QStringLiteral("Dom"));
    ListaDialup->Add(d);
    for (int i = 0; i < 4; ++i) ZapiszWszystko();
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    const WarningRequest& w = warnings.shown[0];
    EXPECT_EQ(w.header, QStringLiteral("Nie mogę zapisać danych: folder %1 jest tylko do odczytu.")
                            .arg(env->dataDir().chopped(1)));
    EXPECT_TRUE(w.body.startsWith(
        QStringLiteral("Pliki, których nie zapisałem: Raporty Kosztomierza.dat, Połączenia Dial-Up.dat.\r\n")))
        << w.body.toStdString();
    const QString kopie = EmergencyFolder();
    const QString kopiaRaportow = kopie + QStringLiteral("Raporty Kosztomierza.dat.akz.20011231.120000");
    EXPECT_TRUE(w.body.contains(QStringLiteral("Do tego czasu ich kopie są w folderze %1: Raporty Kosztomierza.dat"
                                               ".akz.20011231.120000, Połączenia Dial-Up.dat.akz.20011231.120000.")
                                    .arg(kopie.chopped(1))))
        << w.body.toStdString();
    EXPECT_FALSE(w.body.contains(QStringLiteral("podałeś")));
    EXPECT_FALSE(w.header.contains(u'?'));
    EXPECT_TRUE(w.information);
    EXPECT_EQ(readFile(kopiaRaportow).left(6), Hex("02 00 02 00 00 00"));

    QMap<QString, QByteArray> po;
    for (const QString& n : QDir(env->dataDir()).entryList(QDir::Files)) po[n] = readFile(env->dataDir() + n);
    EXPECT_EQ(po, przed);
    for (const QString& n : przed.keys()) EXPECT_FALSE(qmvfs::isReadOnly(env->dataDir() + n));

    // Writable again: the file takes the data, and its copy goes.
    const QByteArray trzymane = readFile(kopiaRaportow);
    ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal));
    ZapiszWszystko();
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(readFile(SciezkaRaportow), trzymane);
    EXPECT_FALSE(QFileInfo::exists(kopiaRaportow));
}

// A truncated tariff file: the tariffs read whole stay, the file and its emergency copy are
// named, and neither the file nor the week's copy is saved over unless the user says so.
TEST_F(DaneKosztomierzaTest, TruncatedTariffFileIsToldAndKept) {
    struct Przypadek {
        const char* co;
        int obciecie;  // bytes cut off the end
        int wCalosci;
    } przypadki[] = {{"inside the second tariff's zones", 5000, 1}, {"inside the first tariff's zones", 9000, 0}};
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.co);
        ZamknijDaneKosztomierza();
        QDir(env->dataDir()).removeRecursively();
        clock.set(EncodeDate(2001, 12, 31) + EncodeTime(12, 0, 0, 0));
        otworz();
        for (const char* n : {"Pierwsza", "Druga"}) {
            auto* t = new TTaryfaInternetowa;
            WzorcowaTaryfa(*t, QString::fromUtf8(n));
            ListaTaryf->Add(t);
        }
        ZapiszWszystko();
        clock.set(EncodeDate(2002, 1, 8) + EncodeTime(12, 0, 0, 0));  // a new week
        ZapiszWszystko();
        const QString kopiaTygodnia = plik("Kopia 28 Taryfy Internetowe.dat");
        const QByteArray dobry = readFile(SciezkaTaryf);
        ASSERT_EQ(readFile(kopiaTygodnia), dobry);
        ASSERT_GT(dobry.size(), p.obciecie + 100);
        const QByteArray uciety = dobry.left(dobry.size() - p.obciecie);
        writeFile(SciezkaTaryf, uciety);
        ZamknijDaneKosztomierza();

        warnings.clear();
        InicjujDaneKosztomierza();
        ASSERT_EQ(ListaTaryf->Count(), p.wCalosci);
        ASSERT_EQ(warnings.count(), 1);
        const QStringList kopie = QDir(env->dataDir()).entryList({QStringLiteral("_akz_*Taryfy Internetowe.dat.akz")});
        ASSERT_EQ(kopie.size(), 1);
        EXPECT_EQ(readFile(env->dataDir() + kopie[0]), uciety);
        EXPECT_EQ(warnings.shown[0].body,
                  QStringLiteral("plik: %1\r\nbłąd: Stream read error\r\nodczytałem w całości %2 z 2 pozycji zapisanych "
                                 "w pliku\r\nawaryjna kopia zapasowa: %3\r\nBez Twojej zgody program nie zapisze "
                                 "niczego w miejsce tego pliku.")
                      .arg(plik("Taryfy Internetowe.dat"))
                      .arg(p.wCalosci)
                      .arg(env->dataDir() + kopie[0]));

        // Saved (at a hang-up, at the end) unchanged: nothing asked, nothing written.
        warnings.clear();
        ZapiszWszystko();
        EXPECT_EQ(warnings.count(), 0);
        EXPECT_EQ(readFile(SciezkaTaryf), uciety);
        // Changed, then saved: asked; left alone it is a no.
        auto* nowa = new TTaryfaInternetowa;
        WzorcowaTaryfa(*nowa, QStringLiteral("Trzecia"));
        ListaTaryf->Add(nowa);
        warnings.clear();
        warnings.defaultAnswer = -1;
        ZapiszWszystko();
        warnings.defaultAnswer = mrOK;
        EXPECT_EQ(readFile(SciezkaTaryf), uciety);
        EXPECT_EQ(readFile(kopiaTygodnia), dobry);
        ASSERT_GE(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].destructive);
        EXPECT_TRUE(warnings.shown[0].header.startsWith(QStringLiteral("Plik ") + SciezkaTaryf));
    }
}

// A first start from nothing (no data folder, no remembered path): no question at all.
TEST_F(DaneKosztomierzaTest, FirstStartAsksNothing) {
    qunsetenv("QMV_DATA_DIR");
    const QString dane = env->home() + QStringLiteral("/.local/share/QMV/");
    ASSERT_FALSE(QFileInfo::exists(dane));
    InicjujDaneKosztomierza();
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(SciezkaTaryf, dane + QStringLiteral("Taryfy Internetowe.dat"));
    EXPECT_EQ(QDir(dane).entryList(QDir::Files).size(), 6);
    // A file that was there and is gone is asked about.
    ZamknijDaneKosztomierza();
    QFile::remove(dane + QStringLiteral("Taryfy Internetowe.dat"));
    InicjujDaneKosztomierza();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.texts()[0].startsWith(dane + QStringLiteral("Taryfy Internetowe.dat: Nie powiodła się")));
}

// The planner's first start after the cost meter made the data folder (and looked at the
// planner's entries for its greeting): each file the planner never met is made quietly.
TEST_F(DaneKosztomierzaTest, PlannerStartedAfterTheCostMeterInAFreshHomeAsksNothing) {
    qunsetenv("QMV_DATA_DIR");
    const auto uruchom = [](std::vector<TStartupUnit> jednostki) {
        for (TStartupUnit& u : jednostki) u.init();
        for (auto u = jednostki.rbegin(); u != jednostki.rend(); ++u)
            if (u->fini) u->fini();
    };
    dokumenty::RegisterDokumentyTypes();
    std::vector<TStartupUnit> kosztomat = dokumenty::JednostkiDokumentow({});
    kosztomat.push_back({QStringLiteral("dm_kosztomat"), {}, [] { InicjujDaneKosztomierza(); }, &ZamknijDaneKosztomierza});
    kosztomat.push_back({QStringLiteral("powitanie"), {}, [] { ZadaniaNaDzis(); }, {}});
    uruchom(kosztomat);
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();

    std::vector<TStartupUnit> zapamiat = dokumenty::JednostkiDokumentow({});
    zapamiat.push_back({QStringLiteral("Terminarz_dm"), {}, [] { zapamietak::InicjujTerminarz(); }, &zapamietak::ZwolnijTerminarz});
    uruchom(zapamiat);
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    const QString dane = env->home() + QStringLiteral("/.local/share/QMV/");
    EXPECT_TRUE(QFileInfo::exists(dane + QStringLiteral("Dane Terminarza.dat")));
    EXPECT_TRUE(QFileInfo::exists(dane + QStringLiteral("Kontakty Terminarza.dat")));

    // A file met before and gone is still asked about.
    QFile::remove(dane + QStringLiteral("Dane Terminarza.dat"));
    warnings.answerNo();
    uruchom(zapamiat);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.texts()[0].startsWith(dane + QStringLiteral("Dane Terminarza.dat: Nie powiodła się")));
}

TEST_F(DaneKosztomierzaTest, SettingsRecordIsTheFirstOneOrANewOne) {
    EXPECT_EQ(RaisedText([] { Ustawienia(); }), QStringLiteral("!454UTAR2"));
    otworz();
    TUstawieniaKosztomierza* u = Ustawienia();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->GorkaPolaczenia(), 12);
    EXPECT_EQ(Ustawienia(), u);
    EXPECT_EQ(ListaUstawien->Count(), 1);

    // Entries of another class before it are passed over; a list of only such entries gets
    // a new record in front.
    ListaUstawien->Clear();
    delete u;
    ListaUstawien->Add(nullptr);
    ListaUstawien->Add(new TKontoPocztowe);
    auto* w = new TUstawieniaKosztomierza;
    w->SetPoczatekMiesiaca(15);
    ListaUstawien->Add(w);
    EXPECT_EQ(Ustawienia(), w);
    ListaUstawien->FreeItem(2);
    TUstawieniaKosztomierza* nowy = Ustawienia();
    EXPECT_EQ(ListaUstawien->First(), nowy);
    EXPECT_EQ(nowy->PoczatekMiesiaca(), 1);
}

TEST_F(DaneKosztomierzaTest, DialupItemsAreFoundByExactOrShownName) {
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("Dom")), nullptr);  // no list
    otworz();
    auto dodaj = [](const char* nazwa, bool domyslne = false) {
        auto* d = new TDialupItem;
        d->SetNazwa(QString::fromUtf8(nazwa));
        d->SetDomyslne(domyslne);
        ListaDialup->Add(d);
        return d;
    };
    auto* dom = dodaj("Dom", true);
    auto* praca = dodaj("Praca");
    dodaj("Praca");
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("Dom")), dom);
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("<b>Dom</b>")), dom);
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("Praca")), praca);  // the first
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("praca")), nullptr);
    EXPECT_EQ(ZnajdzDialupItem(QStringLiteral("<b>Praca</b>")), nullptr);
}

TEST_F(DaneKosztomierzaTest, SummaryOfTodayTheWeekAndTheMonth) {
    otworz();
    clock.set(Chwila(2024, 1, 16, 12, 0));
    EXPECT_EQ(Podsumowanie(),
              QStringLiteral("Dzisiaj: <b>0</b> połączeń (<b>0 B</b>), <b></b>, koszt <b>0,00 zł</b><br>"
                             "(naliczono 0 impulsów za , strata 0%)<br>"
                             "Ostatnie 7 dni:    0  -  0 B  -  - <b>0,00 zł</b>, 0,00 zł dziennie<br>"
                             "W tym miesiącu:    0  -  0 B  -  - <b>0,00 zł</b>, 0,00 zł dziennie"));

    raport(Chwila(2023, 12, 31, 23, 59, 59), 300, 300, 50, 99900);    // last month
    raport(Chwila(2024, 1, 9, 23, 59, 59), 60, 60, 10, 30000, 2000);  // 7 days ago: the month only
    raport(Chwila(2024, 1, 10, 0, 0), 30, 36, 6, 18000, 0, 1000, 1);  // 6 days ago, two merged
    raport(Chwila(2024, 1, 16, 10, 0), 10, 12, 4, 12000, 1048576);    // today, the last one
    EXPECT_EQ(Podsumowanie(),
              QStringLiteral("<b>Ostatnie połączenie: 10 min. - 1,20 zł</b> (4 imp. - 12 min.)<br>"
                             "transfer 1024,0 kB - efektywnie 1,7 kB/sek - średnio 1,20 zł za 1 MB<br><br>"
                             "Dzisiaj: <b>1</b> połączenie (<b>1024,0 kB</b>), <b>10 min.</b>, koszt <b>1,20 zł</b><br>"
                             "(naliczono 4 impulsy za 12 min., strata 17%)<br>"
                             "Ostatnie 7 dni:    3  -  1,0 MB  - 40 min. - <b>3,00 zł</b>, 0,43 zł dziennie<br>"
                             "W tym miesiącu:    4  -  1,0 MB  - 1 godz. 40 min. - <b>6,00 zł</b>, 0,38 zł dziennie"));
    EXPECT_EQ(StatystykaDzisiaj.Polaczen, 1);
    EXPECT_EQ(StatystykaTydzien.Polaczen, 3);
    EXPECT_EQ(StatystykaTydzien.Razem, 1048576 + 1000);
    EXPECT_EQ(StatystykaMiesiac.Impulsow, 20);
    EXPECT_EQ(StatystykaMiesiac.Koszt, 60000);
    EXPECT_EQ(StatystykaOkresu(EncodeDate(2023, 12, 1), EncodeDate(2023, 12, 31)).Koszt, 99900);

    // The first day of a month: the month and today are the same day, the week reaches back.
    clock.set(Chwila(2024, 2, 1, 8, 0));
    raport(Chwila(2024, 2, 1, 7, 0), 5, 6, 2, 6000);
    Podsumowanie();
    EXPECT_EQ(StatystykaMiesiac, StatystykaDzisiaj);
    EXPECT_EQ(StatystykaTydzien.Polaczen, 1);
    EXPECT_EQ(StatystykaDzisiaj.Koszt, 6000);

    // A last report of several merged connections has no line of its own.
    raport(Chwila(2024, 2, 1, 7, 30), 5, 6, 2, 6000, 0, 0, 2);
    EXPECT_TRUE(Podsumowanie().startsWith(QStringLiteral("Dzisiaj: <b>4</b>")));
}

// Each poll's price is that of the whole connection from its start, by the tariff as it is at
// that poll, also when the tariff is changed meanwhile or a new connection starts on the item.
TEST_F(DaneKosztomierzaTest, EveryPollPricesTheWholeConnectionByTheTariffAsItIsThen) {
    otworz();
    TTaryfaInternetowa taryfa;
    WzorcowaTaryfa(taryfa);
    auto* d = new TDialupItem;
    d->SetNazwa(QStringLiteral("Dom"));
    ListaDialup->Add(d);
    TqmvRasEntry e;
    e.EntryName = QStringLiteral("Dom");
    for (const TDateTime start : {Chwila(2024, 1, 16, 17, 50), Chwila(2024, 1, 16, 21, 41, 7)}) {
        e.StartTime = start;
        for (int s = 30; s <= 40 * 60; s += 30) {
            if (s == 20 * 60) taryfa.SetCena(PonPtWieczor, 4500);
            e.Duration = MSecsToDateTime(s * 1000);
            const TKosztPolaczenia k = ZaksiegujPolaczenie(d, taryfa, e, 0, 0);
            TKosztPolaczenia odPoczatku;
            ObliczKosztPolaczenia(taryfa, odPoczatku, start, start + e.Duration);
            ASSERT_EQ(k, odPoczatku) << s;
        }
    }
}

// The main window's road: every poll prices the connection again and books it; a connection
// belongs to the day, week and month of its start.
TEST_F(DaneKosztomierzaTest, RunningConnectionsAreBookedIntoTheirReports) {
    otworz();
    TTaryfaInternetowa taryfa;
    WzorcowaTaryfa(taryfa);
    auto* d = new TDialupItem;
    d->SetNazwa(QStringLiteral("Dom"));
    d->SetTaryfa(QStringLiteral("Wzorcowa"));
    ListaDialup->Add(d);
    TqmvRasEntry e;
    e.EntryName = QStringLiteral("Dom");
    e.PhoneNumber = QStringLiteral("0202122");
    // Polls a connection every 30 s for `sekund` seconds from its start, then ends it.
    auto polaczenie = [&](TDateTime start, int sekund, int64_t odebrano = 0) {
        e.StartTime = start;
        TKosztPolaczenia k;
        for (int s = 30; s <= sekund; s += 30) {
            e.Duration = MSecsToDateTime(s * 1000);
            clock.set(MSecsToDateTime(DateTimeToMSecs(start) + s * 1000));
            k = ZaksiegujPolaczenie(d, taryfa, e, odebrano, 1000);
        }
        TRaportItem* r = d->BiezacyRaport;
        ZakonczPolaczenie(d);
        return std::make_pair(k, r);
    };

    // Across midnight and the end of a month (night zone: 6 minutes for 0,15 zł).
    auto [k1, r1] = polaczenie(Chwila(2024, 1, 31, 23, 58), 7 * 60, int64_t(5) << 30);
    ASSERT_EQ(ListaRaportow->Count(), 1);
    ASSERT_EQ(ListaRaportow->Last(), r1);
    EXPECT_EQ(r1->Start(), Chwila(2024, 1, 31, 23, 58));
    EXPECT_EQ(DateTimeToMSecs(r1->CzasTrwania()), 7 * 60000);
    EXPECT_EQ(DateTimeToMSecs(r1->CzasTaryfowy()), 12 * 60000);
    EXPECT_EQ(r1->Impulsy(), 2);
    EXPECT_EQ(r1->Koszt(), 3000);
    EXPECT_EQ(r1->Odebrano(), 0x7FFFFFFF);
    EXPECT_EQ(r1->Wyslano(), 1000);
    EXPECT_EQ(r1->Telefon(), QStringLiteral("0202122"));
    EXPECT_EQ(r1->Polaczenie(), QStringLiteral("Dom"));
    EXPECT_EQ(r1->Taryfa(), QStringLiteral("Wzorcowa"));
    EXPECT_EQ(k1.Koszt, 3000);
    EXPECT_EQ(d->BiezacyRaport, nullptr);
    EXPECT_EQ(d->KosztBiezacy, TKosztPolaczenia{});

    // The next connection opens a new report (day zone: 3 minutes for 0,30 zł).
    auto [k2, r2] = polaczenie(Chwila(2024, 2, 1, 10, 0), 4 * 60);
    ASSERT_EQ(ListaRaportow->Count(), 2);
    EXPECT_NE(r2, r1);
    EXPECT_EQ(r2->Koszt(), 6000);

    // Saturday, with 3 minutes of the basic package: the package, then the weekend day zone
    // (6 minutes for 0,20 zł) from where the package ran out.
    d->SetRyczaltStd(true);
    d->SetZRyczaltuStdZostalo(3 * kMinuta);
    auto [k3, r3] = polaczenie(Chwila(2024, 2, 3, 10, 0), 5 * 60);
    EXPECT_EQ(r3->Impulsy(), 1);
    EXPECT_EQ(r3->Koszt(), 2000);
    EXPECT_EQ(DateTimeToMSecs(r3->CzasTaryfowy()), 9 * 60000);
    EXPECT_LE(DateTimeToMSecs(d->ZRyczaltuStdZostalo()), 0);

    // The bill holds each connection's final figures once.
    EXPECT_EQ(d->TenRachKoszt(), 3000 + 6000 + 2000);
    EXPECT_EQ(d->TenRachImpulsow(), 2 + 2 + 1);
    EXPECT_EQ(DateTimeToMSecs(d->TenRachCzas()), (12 + 6 + 9) * 60000);

    // Totals by the day of the start.
    clock.set(Chwila(2024, 2, 1, 12, 0));
    Podsumowanie();
    EXPECT_EQ(StatystykaDzisiaj.Polaczen, 1);
    EXPECT_EQ(StatystykaDzisiaj.Koszt, 6000);
    EXPECT_EQ(StatystykaTydzien.Polaczen, 2);  // 26 January to 1 February
    EXPECT_EQ(StatystykaMiesiac.Polaczen, 1);
    EXPECT_EQ(StatystykaOkresu(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31)).Koszt, 3000);
    EXPECT_EQ(StatystykaOkresu(EncodeDate(2024, 1, 31), EncodeDate(2024, 1, 31)).Razem, int64_t(0x7FFFFFFF) + 1000);

    clock.set(Chwila(2024, 2, 7, 12, 0));  // 1 to 7 February: 31 January has left the week
    Podsumowanie();
    EXPECT_EQ(StatystykaDzisiaj.Polaczen, 0);
    EXPECT_EQ(StatystykaTydzien.Polaczen, 2);
    EXPECT_EQ(StatystykaTydzien.Koszt, 8000);
    EXPECT_EQ(StatystykaMiesiac, StatystykaTydzien);
}

TEST_F(DaneKosztomierzaTest, StatusLineOfAWatchedConnection) {
    otworz();
    auto* d = new TDialupItem;
    d->SetNazwa(QStringLiteral("Dom"));
    ListaDialup->Add(d);
    EXPECT_EQ(RaisedText([&] { OpisPolaczenia(d); }), QStringLiteral("!TDI6764: RasEntries nie zostało zainicjowane."));

    auto sim = std::make_shared<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
    sim->addEntry(QStringLiteral("Dom"), QStringLiteral("0202122"));
    QWidget okno;
    {
        tQmvRasControl watcher(&okno, sim);
        auto* obcy = new TDialupItem;
        obcy->SetNazwa(QStringLiteral("Praca"));
        ListaDialup->Add(obcy);
        EXPECT_EQ(RaisedText([&] { RasEntryPolaczenia(obcy); }), QStringLiteral("!TDI6765: Nie znalazazłem połączenia dialup!"));

        d->SetDomyslne(true);
        EXPECT_EQ(OpisPolaczenia(d),
                  QStringLiteral("Dom</b> (0202122)  <a href=\"IP:\"></a> Rozłączony, "
                                 "<b><a href=\"P:Dom\">Połącz</a></b> • (połączenie domyślne)"));
        EXPECT_EQ(d->RasEntry, watcher.FindEntry(QStringLiteral("Dom")));

        const uint64_t h = sim->startConnection(QStringLiteral("Dom"), ras::csConnected);
        sim->setIp(h, QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.1"));
        watcher.Poll();
        clock.advanceMs(1000);
        watcher.Poll();
        d->BiezacyRaport = raport(Chwila(2024, 1, 16, 10, 0), 10, 12, 4, 12000);
        EXPECT_EQ(OpisPolaczenia(d),
                  QStringLiteral("Dom</b> (0202122) modem <a href=\"IP:10.0.0.2\">10.0.0.2</a> "
                                 "<b>Połączony</b>, <a href=\"R:Dom\">Rozłącz</a> • "
                                 "trwa <b>10 min.</b> od 10:00:00, koszt <b>1,20 zł</b>"));
        EXPECT_EQ(d->ClientIP, QStringLiteral("10.0.0.2"));
        EXPECT_EQ(d->ServerIP, QStringLiteral("10.0.0.1"));

        sim->endConnection(h);
        watcher.Poll();
        EXPECT_TRUE(OpisPolaczenia(d).endsWith(QStringLiteral("• trwało <b>10 min.</b> od 10:00:00, koszt <b>1,20 zł</b>")));
    }
    d->RasEntry = nullptr;  // the watcher is gone
}
