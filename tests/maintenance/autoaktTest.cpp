#include "maintenance/autoakt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <sys/stat.h>

#include "base/Cp1250.h"
#include "base/DsystemShell.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "maintenance/PodpisPliku.h"
#include "maintenance/TeAutoAktualizacja.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvWizardFrame.h"
#include "maintenance/PunktyKoncowe.h"
#include "PodpisyTestowe.h"
#include "SerwerPython.h"

using namespace konserwacja;

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString Zle = QStringLiteral("Nie udało się pobrać prawidłowych danych!");

struct TZadanieZapisane {
    QString metoda, cel;
    QJsonObject naglowki;
};

// The update server of a test: a folder of signed files behind a loopback HTTP server, the
// endpoints pointing at it with the test's key.
class AktualizacjaTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        m_root = env->root() + QStringLiteral("/serwer/");
        m_log = env->root() + QStringLiteral("/zadania.jsonl");
        QDir().mkpath(m_root);
        m_serwer = std::make_unique<TSerwerPython>(QStringLiteral("serwer_http.py"), QStringList{m_root, m_log});
        ASSERT_GT(m_serwer->port(), 0) << m_serwer->bledy().constData();
        TPunktyKoncowe p = PunktyKoncoweKompilacji();
        p.AdresSerweraAktualizacji = baza();
        p.KluczPublicznyAktualizacji = m_klucz.publiczny();
        m_punkty = std::make_unique<TZmianaPunktowKoncowych>(p);
        QDir().mkpath(KatalogDanych());
    }
    void TearDown() override {
        m_punkty.reset();
        m_serwer.reset();
        QmvTest::TearDown();
    }
    QString baza() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_serwer->port()); }
    // A file on the server with its signature (or with the signature of other bytes).
    void naSerwerze(const QString& sciezka, const QByteArray& bajty, const QByteArray* podpisanych = nullptr) {
        writeFile(m_root + sciezka, bajty);
        writeFile(m_root + sciezka + ".sig", m_klucz.podpisz(podpisanych ? *podpisanych : bajty));
    }
    void indeks(const QString& tekst) { naSerwerze("a.qmv", cp1250::encode(tekst)); }
    std::vector<TZadanieZapisane> zadania() {
        std::vector<TZadanieZapisane> w;
        for (const QByteArray& l : readFile(m_log).split('\n')) {
            if (l.isEmpty()) continue;
            const QJsonObject o = QJsonDocument::fromJson(l).object();
            w.push_back({o["method"].toString(), o["target"].toString(), o["headers"].toObject()});
        }
        return w;
    }
    bool pobrano(const QString& cel) {
        for (const auto& z : zadania())
            if (z.metoda == "GET" && z.cel.endsWith(cel)) return true;
        return false;
    }
    QString dane(const QString& nazwa) { return KatalogDanych() + nazwa; }
    std::vector<TAktualizacja::TPozycjaListy> pobierzIndeks(TAktualizacja& a) {
        TIndeksAktualizacji i;
        return a.PobierzIndeks(i);
    }

    TKluczTestowy m_klucz;
    QString m_root, m_log;
    std::unique_ptr<TSerwerPython> m_serwer;
    std::unique_ptr<TZmianaPunktowKoncowych> m_punkty;
};

const QString IndeksPelny = QStringLiteral(
    "[Informacja]\r\n"
    "Informacja=Nowa wersja!  Zobacz   koniecznie.    \r\n"
    "[Zapamietak]\r\n"
    "<info>=Poprawki z grudnia = ważne\r\n"
    "porady.dat=2.0;Porady na każdy dzień;pliki/porady.dat\r\n"
    "SETUP.EXE=3.1;Nowy program;pliki/setup.exe\r\n"
    "../zly.dat=1;x;pliki/porady.dat\r\n"
    "-rf=1;x;pliki/porady.dat\r\n"
    "a.qmv=1;x;pliki/porady.dat\r\n"
    "c:zly=1;x;pliki/porady.dat\r\n"
    "pusty.dat=1;;pliki/porady.dat\r\n"
    "[Kosztomierz]\r\n"
    "kosztomat.dat=1;x;k.dat\r\n");

}  // namespace

TEST(AutoaktTekstTest, NewsTextBlanksAndFields) {
    EXPECT_EQ(DekodujInformacje("a  b   c    d"), "a\r\nb  c   d");
    EXPECT_EQ(DekodujInformacje("a    b"), "a   b");
    EXPECT_EQ(DekodujInformacje("x  \r\ny"), "x\r\ny");
    for (const char* dobra : {"porady.dat", "Setup.exe", "a b.dat", "kopia.dat"})
        EXPECT_TRUE(NazwaLokalnaDozwolona(QString::fromUtf8(dobra))) << dobra;
    for (const char* zla : {"", ".", "..", "-rf", "a/b", "a\\b", "c:x", "..x", "a\tb", "A.QMV", "aa.rap", ".pobieranie-1"})
        EXPECT_FALSE(NazwaLokalnaDozwolona(QString::fromUtf8(zla))) << zla;
    EXPECT_EQ(AdresPliku("http://s/", "pliki/nowy plik ż.dat"), "http://s/pliki/nowy%20plik%20%C5%BC.dat");
    EXPECT_EQ(WartoscRunOnce("/dane/", "setup.exe"), "/dane/setup.exe -o /dane/");
    EXPECT_EQ(WartoscRunOnce("/moje dane/", "setup.exe"), "\"/moje dane/setup.exe\" -o \"/moje dane/\"");
    EXPECT_TRUE(PlikProgramu("SETUP.EXE", "MZ"));
    EXPECT_TRUE(PlikProgramu("aktualizuj", "\x7f" "ELF"));
    EXPECT_TRUE(PlikProgramu("aktualizuj", "#!/bin/sh"));
    EXPECT_FALSE(PlikProgramu("porady.dat", "QMV1"));
}

TEST(AutoaktTekstTest, IndexLinesAreSplitAsFieldsAndHostileNamesAreDropped) {
    const TIndeksAktualizacji i = CzytajIndeks(cp1250::encode(IndeksPelny), "zapamietak");
    EXPECT_EQ(i.informacja, "Nowa wersja!\r\nZobacz  koniecznie.");
    EXPECT_EQ(i.infoAktualizacji, "Poprawki z grudnia = ważne");
    ASSERT_EQ(i.pliki.size(), 2u);
    EXPECT_EQ(i.pliki[0].nazwa, "porady.dat");
    EXPECT_EQ(i.pliki[0].wersja, "2.0");
    EXPECT_EQ(i.pliki[0].opis, "Porady na każdy dzień");
    EXPECT_EQ(i.pliki[0].sciezka, "pliki/porady.dat");
    EXPECT_EQ(i.pliki[1].nazwa, "SETUP.EXE");
    EXPECT_EQ(RaisedText([] { CzytajIndeks(cp1250::encode(IndeksPelny), "Groszownik"); }),
              "Nie ma żadnych plików do zaktualizowania!");
    EXPECT_EQ(RaisedText([] { CzytajIndeks("[Informacja]\r\nInformacja=\r\n[Zapamietak]\r\na=1;b;c\r\n", "Zapamietak"); }),
              Zle);
}

TEST(AutoaktTekstTest, SignaturesAndProtectedSecrets) {
    TempHome dom;
    TKluczTestowy klucz;
    const QByteArray dane = "plik";
    EXPECT_TRUE(SprawdzPodpis(dane, klucz.podpisz(dane), klucz.publiczny()));
    EXPECT_FALSE(SprawdzPodpis("plik!", klucz.podpisz(dane), klucz.publiczny()));
    EXPECT_FALSE(SprawdzPodpis(dane, klucz.podpisz(dane).left(63), klucz.publiczny()));
    EXPECT_FALSE(SprawdzPodpis(dane, klucz.podpisz(dane), TKluczTestowy().publiczny()));

    const QString chroniony = ChronSekret("tajne hasło");
    EXPECT_TRUE(chroniony.startsWith("qmvs1:"));
    EXPECT_FALSE(chroniony.contains("tajne"));
    EXPECT_EQ(OdkryjSekret(chroniony).value_or("?"), "tajne hasło");
    EXPECT_NE(ChronSekret("tajne hasło"), chroniony);  // a fresh nonce every time
    QByteArray zmieniony = QByteArray::fromBase64(chroniony.mid(6).toLatin1());
    zmieniony[14] = char(zmieniony[14] ^ 1);
    EXPECT_FALSE(OdkryjSekret("qmvs1:" + QString::fromLatin1(zmieniony.toBase64())).has_value());
    EXPECT_FALSE(OdkryjSekret("tajne hasło").has_value());
    EXPECT_EQ(OdkryjSekret("").value_or("?"), "");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QMV/klucz-sekretow").constData(), &st), 0)
        ;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AktualizacjaTest, TheUpdateRunsEndToEnd) {
    indeks(IndeksPelny);
    naSerwerze("pliki/porady.dat", "nowe porady");
    naSerwerze("pliki/setup.exe", "MZ nowy program");
    writeFile(dane("porady.dat"), "stare porady");
    // The last update was the day before the files changed: they are new.
    WriteSettingInt("Zapamietak", WartoscOstatniejAktualizacji, DateOf(Now()) - 3000);

    TAktualizacja a("Zapamietak");
    QStringList naglowki;
    a.OnHttp = [&](const QString& l) { naglowki << l; };
    const auto pozycje = pobierzIndeks(a);
    ASSERT_EQ(pozycje.size(), 2u);
    EXPECT_GT(pozycje[0].data, 0);
    EXPECT_TRUE(pozycje[0].tekst.startsWith("<b><u>NOWE!</u></b><br>"));
    EXPECT_TRUE(pozycje[0].tekst.endsWith("<br><b>porady.dat</b> (2.0)<br>Porady na każdy dzień"));
    EXPECT_TRUE(naglowki.filter("Last-Modified").size() == 2);
    // The index is kept byte for byte; the dates are logged.
    EXPECT_EQ(readFile(dane("a.qmv")), cp1250::encode(IndeksPelny));
    const QString raport = cp1250::decode(readFile(dane("aa.rap")));
    EXPECT_EQ(raport.count("HEAD: Last-Modified: "), 2);

    EXPECT_EQ(a.PobierzWybrane({pozycje[0].plik, pozycje[1].plik}), mrOK);
    EXPECT_EQ(readFile(dane("porady.dat")), "nowe porady");
    EXPECT_EQ(readFile(dane("Kopia porady.dat")), "stare porady");
    EXPECT_EQ(readFile(dane("SETUP.EXE")), "MZ nowy program");
    EXPECT_TRUE(QFileInfo(dane("SETUP.EXE")).isExecutable());
    EXPECT_FALSE(QFileInfo(dane("porady.dat")).isExecutable());
    EXPECT_EQ(ReadRegValue(HKCU, KluczRunOnce, "SETUP.EXE", "?"), WartoscRunOnce(KatalogDanych(), "SETUP.EXE"));
    const QString wpis = QString::fromUtf8(readFile(PlikUruchomieniaRaz("SETUP.EXE")));
    EXPECT_TRUE(wpis.contains("Exec=" + KatalogDanych() + "SETUP.EXE -o " + KatalogDanych())) << wpis.toStdString();
    EXPECT_EQ(QDir(KatalogDanych()).entryList({".pobieranie-*"}, QDir::Files | QDir::Hidden).size(), 0);
    const QStringList t = warnings.texts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_TRUE(t[0].startsWith("Pobrałem plik OK: " + dane("porady.dat") + ", 0,011 kB" + CRLF +
                                "Uruchom program ponownie, aby zobaczyć zmiany." + CRLF + CRLF +
                                "W razie błędu masz na dysku kopię zapasową w pliku "));
    EXPECT_EQ(t[2], dane("SETUP.EXE") + CRLF + "Ten plik EXE zostanie zaktualizowany przy następnym uruchomieniu Windows." +
                        CRLF + "Zamknij wszystkie programy, zakończ pracę komputera i uruchom go jeszcze raz!");

    // What the server saw: the agents and senders of each client, never a proxy.
    const auto z = zadania();
    ASSERT_FALSE(z.empty());
    EXPECT_EQ(z[0].cel, "/a.qmv");
    EXPECT_EQ(z[0].naglowki["User-Agent"].toString(), "DI2001 Zapamietak");
    EXPECT_EQ(z[0].naglowki["From"].toString(), "Zapamietak");
    EXPECT_EQ(z[0].naglowki["Accept"].toString(), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    for (const auto& r : z) {
        EXPECT_FALSE(r.cel.startsWith("http:"));
        if (r.metoda == "HEAD") {
            EXPECT_EQ(r.naglowki["From"].toString(), "Studio QMV: Automatyczna Aktualizacja 2000");
        }
    }

    // The started program removes its run-once entry.
    UsunUruchomienieRaz(dane("SETUP.EXE"));
    EXPECT_FALSE(QFile::exists(PlikUruchomieniaRaz("SETUP.EXE")));
    EXPECT_EQ(ReadRegValue(HKCU, KluczRunOnce, "SETUP.EXE", "?"), "");

    // A second look: the files are no longer new.
    WriteSettingInt("Zapamietak", WartoscOstatniejAktualizacji, int(EncodeDate(2099, 1, 1)));
    TAktualizacja b("Zapamietak");
    const auto znow = pobierzIndeks(b);
    EXPECT_TRUE(znow[0].tekst.startsWith("(już było ściągnięte)<br>"));
}

TEST_F(AktualizacjaTest, FailedDownloadsLeaveTheOldFileAlone) {
    naSerwerze("pliki/dobry.dat", "dobry");
    naSerwerze("pliki/krotki.dat", "krotki");
    const QByteArray inne = "inne bajty";
    naSerwerze("pliki/podmieniony.exe", "MZ obcy program", &inne);
    writeFile(m_root + "pliki/bezpodpisu.dat", "bez podpisu");
    struct Case {
        QString nazwa, sciezka, tekst;
    } cases[] = {
        {"a.dat", "pliki/nie-ma.dat", "404: Nie udało się pobrać danych!"},
        {"b.dat", "krotki/pliki/krotki.dat",
         "Pobrano plik mniejszy niż oczekiwano. Zapewne coś po drodze uszkodziło plik. Powtórz jeszcze raz procedurę "
         "aktualizacji o innej porze albo zamów aktualizację na CD-ROM."},
        {"c.exe", "pliki/podmieniony.exe", Zle},
        {"d.dat", "pliki/bezpodpisu.dat", Zle},
    };
    for (const Case& c : cases) {
        warnings.clear();
        writeFile(dane(c.nazwa), "stary");
        TAktualizacja a("Zapamietak");
        EXPECT_FALSE(a.PobierzPlik(c.nazwa, c.sciezka)) << c.nazwa.toStdString();
        EXPECT_EQ(a.Tag, TAktualizacja::TagBlad);
        EXPECT_EQ(readFile(dane(c.nazwa)), "stary");
        EXPECT_FALSE(QFile::exists(dane("Kopia " + c.nazwa)));
        EXPECT_FALSE(QFileInfo(dane(c.nazwa)).isExecutable());
        EXPECT_EQ(warnings.texts(), QStringList{c.tekst});
    }
    EXPECT_EQ(ReadRegValue(HKCU, KluczRunOnce, "c.exe", "?"), "?");
    EXPECT_EQ(QDir(KatalogDanych()).entryList({".pobieranie-*"}, QDir::Files | QDir::Hidden).size(), 0);
    // One good file among failures: the run counts as done.
    TAktualizacja a("Zapamietak");
    EXPECT_EQ(a.PobierzWybrane({{"a.dat", "1", "x", "pliki/nie-ma.dat"}, {"e.dat", "1", "x", "pliki/dobry.dat"}}), mrOK);
    EXPECT_EQ(readFile(dane("e.dat")), "dobry");
    EXPECT_EQ(a.PobierzWybrane({{"a.dat", "1", "x", "pliki/nie-ma.dat"}}), mrCancel);
}

TEST_F(AktualizacjaTest, BadIndexesNeverReplaceTheKeptOne) {
    writeFile(dane("a.qmv"), "stary indeks");
    TAktualizacja a("Zapamietak");
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), "Nie udało się pobrać danych!");  // 404
    const QByteArray inne = "inny";
    naSerwerze("a.qmv", cp1250::encode(IndeksPelny), &inne);
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), Zle);
    EXPECT_EQ(readFile(dane("a.qmv")), "stary indeks");
    // More than an index may hold.
    indeks("[Informacja]\r\nInformacja=" + QString(int(LimitIndeksu), 'x') + "\r\n");
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), Zle);
    EXPECT_EQ(readFile(dane("a.qmv")), "stary indeks");
    indeks("[Informacja]\r\nInformacja=x\r\n[Kosztomierz]\r\na=1;b;c\r\n");
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), "Nie ma żadnych plików do zaktualizowania!");
}

TEST_F(AktualizacjaTest, AFailedHeadStillListsTheFile) {
    indeks("[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nb.dat=1.5;Opis;bezhead/b.dat\r\nc.dat=1;C;brak/c.dat\r\n");
    naSerwerze("b.dat", "b");
    TAktualizacja a("Zapamietak");
    const auto p = pobierzIndeks(a);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].data, 0);
    EXPECT_EQ(p[0].tekst, "<br><b>b.dat</b> (1.5)<br>Opis");
    EXPECT_EQ(p[1].tekst, "<br><b>c.dat</b> (1)<br>C");
    const QString raport = cp1250::decode(readFile(dane("aa.rap")));
    EXPECT_TRUE(raport.contains("ERROR: 500 Serwer padl")) << raport.toStdString();
    EXPECT_TRUE(raport.contains("ERROR: 404 Not Found"));
}

TEST_F(AktualizacjaTest, ClosingDuringADownloadEndsItAndFetchesNothingMore) {
    naSerwerze("pliki/duzy.dat", "duzy");
    naSerwerze("pliki/nastepny.dat", "nastepny");
    writeFile(dane("duzy.dat"), "stary");
    TAktualizacja a("Zapamietak");
    a.Pompa = [&] {
        if (a.Tag > 20) a.Zamknij();  // the user closes once some bytes came
    };
    const int wynik = a.PobierzWybrane({{"duzy.dat", "1", "x", "wolny/pliki/duzy.dat"},
                                        {"nastepny.dat", "1", "x", "pliki/nastepny.dat"}});
    EXPECT_EQ(wynik, mrCancel);
    EXPECT_EQ(a.Tag, TAktualizacja::TagZamkniety);
    EXPECT_EQ(readFile(dane("duzy.dat")), "stary");
    EXPECT_FALSE(QFile::exists(dane("nastepny.dat")));
    EXPECT_FALSE(pobrano("nastepny.dat"));
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(QDir(KatalogDanych()).entryList({".pobieranie-*"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(AktualizacjaTest, AProxyGetsAbsoluteRequestsWithBasicAuthentication) {
    indeks("[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nb.dat=1;B;b.dat\r\n");
    naSerwerze("b.dat", "b");
    TAktualizacja a("Zapamietak");
    a.Baza = "http://aktualizacje.qmv.example.pl/";
    a.Proxy = {true, "127.0.0.1", QString::number(m_serwer->port()), "jan", "tajne:hasło"};
    ASSERT_EQ(pobierzIndeks(a).size(), 1u);
    ASSERT_TRUE(a.PobierzPlik("b.dat", "b.dat"));
    const auto z = zadania();
    ASSERT_GE(z.size(), 4u);
    for (const auto& r : z) {
        EXPECT_TRUE(r.cel.startsWith("http://aktualizacje.qmv.example.pl/")) << r.cel.toStdString();
        EXPECT_EQ(r.naglowki["Proxy-Authorization"].toString(),
                  "Basic " + QString::fromLatin1(QStringLiteral("jan:tajne:hasło").toUtf8().toBase64()));
    }
    // Without the proxy set, a proxy of the environment is never used.
    qputenv("http_proxy", "http://127.0.0.1:1");
    TAktualizacja b("Zapamietak");
    EXPECT_EQ(pobierzIndeks(b).size(), 1u);
    qunsetenv("http_proxy");
    const QString raport = cp1250::decode(readFile(dane("aa.rap")));
    EXPECT_FALSE(raport.contains("tajne"));
}

TEST_F(AktualizacjaTest, TheWizardWalksThroughItsPagesAndKeepsTheProxyPasswordProtected) {
    indeks(IndeksPelny);
    naSerwerze("pliki/porady.dat", "nowe porady");
    naSerwerze("pliki/setup.exe", "MZ nowy program");
    int kopie = 0;
    UstawDuzaKopiePrzedAktualizacja([&] { return ++kopie > 0; });
    {
        TeAutoAktualizacja w("Zapamietak");
        w.show();
        EXPECT_EQ(w.eNazwa->text(), "Zapamietak");
        EXPECT_TRUE(w.eNazwa->isReadOnly());
        EXPECT_EQ(w.eProxyPass->echoMode(), QLineEdit::Password);
        w.eProxyHost->setText("proxy.example.pl");
        w.eProxyUser->setText("jan");
        w.eProxyPass->setText("tajne hasło");
        SavePicture(w, "aktualizacja-0.png");
        w.Frame()->Next()->click();
        ASSERT_TRUE(WaitUntil([&] { return w.Frame()->PageIndex() == 2; }, 20000));
        EXPECT_EQ(w.lb->count(), 2);
        EXPECT_TRUE(w.lb->Selected(0) && w.lb->Selected(1));
        EXPECT_TRUE(warnings.texts().contains("Nowa wersja!" + CRLF + "Zobacz  koniecznie.")) << warnings.texts().join("|").toStdString();
        SavePicture(w, "aktualizacja-2.png");
        // Only the protected form of the password is stored.
        const QString zapisane = ReadSettingString(SekcjaAutoRejestracji, "ProxyHaslo", "");
        EXPECT_TRUE(zapisane.startsWith("qmvs1:"));
        EXPECT_FALSE(zapisane.contains("tajne"));
        EXPECT_EQ(OdkryjSekret(zapisane).value_or("?"), "tajne hasło");
        w.Frame()->Next()->click();
        ASSERT_TRUE(WaitUntil([&] { return !w.isVisible(); }, 20000));
        EXPECT_EQ(w.result(), mrOK);
        EXPECT_EQ(kopie, 1);
        EXPECT_EQ(readFile(dane("porady.dat")), "nowe porady");
    }
    {
        // The next run shows what was kept.
        TeAutoAktualizacja w("Zapamietak");
        EXPECT_EQ(w.eProxyPass->text(), "tajne hasło");
        EXPECT_FALSE(w.gbProxy->isChecked());
    }
    UstawDuzaKopiePrzedAktualizacja(nullptr);
    PoAktualizacji("Zapamietak");
    EXPECT_EQ(ReadSettingInt("Zapamietak", WartoscOstatniejAktualizacji, 0), DateOf(Now()));
    EXPECT_EQ(warnings.lastText(),
              "Jak najszybciej zamknij program i uruchom Windows ponownie, aby zobaczyć efekty wprowadzonych zmian.");
}

TEST_F(AktualizacjaTest, TheWizardClosedDuringADownloadEndsAtOnce) {
    indeks("[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nduzy.dat=1;Duży;wolny/duzy.dat\r\n"
           "maly.dat=1;Mały;maly.dat\r\n");
    naSerwerze("duzy.dat", "duzy");
    naSerwerze("maly.dat", "maly");
    TeAutoAktualizacja w("Zapamietak");
    w.show();
    w.cbWykonajKopieZapasowa->setChecked(false);
    w.Frame()->Next()->click();
    ASSERT_TRUE(WaitUntil([&] { return w.Frame()->PageIndex() == 2; }, 20000));
    w.cbWykonajKopieZapasowa->setChecked(false);
    QTimer zamykacz;
    bool zrobione = false;
    QObject::connect(&zamykacz, &QTimer::timeout, [&] {
        if (zrobione || w.Aktualizacja().Tag < 20) return;
        zrobione = true;
        SavePicture(w, "aktualizacja-3.png");
        w.bZamknij->click();
    });
    zamykacz.start(10);
    w.Frame()->Next()->click();
    ASSERT_TRUE(WaitUntil([&] { return !w.isVisible(); }, 20000));
    EXPECT_TRUE(zrobione);
    EXPECT_EQ(w.result(), mrCancel);
    EXPECT_FALSE(QFile::exists(dane("duzy.dat")));
    EXPECT_FALSE(pobrano("maly.dat"));
}

TEST_F(AktualizacjaTest, AFailingIndexReturnsToTheFirstPage) {
    TeAutoAktualizacja w("Zapamietak");
    w.show();
    w.Frame()->Next()->click();
    ASSERT_TRUE(WaitUntil([&] { return warnings.count() > 0; }, 20000));
    EXPECT_EQ(warnings.lastText(), "Nie udało się pobrać danych!" + CRLF + "Spróbuj jeszcze raz za jakiś czas lub ściągnij "
                                   "nasze programy wprost z " + PunktyKoncowe().AdresWWWProducenta);
    EXPECT_EQ(w.Frame()->PageIndex(), 0);
}
