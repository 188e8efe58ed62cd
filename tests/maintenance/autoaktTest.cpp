#include "maintenance/autoakt.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWindow>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QCoreApplication>
#include "common/KlawiszeLiczb.h"
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCryptographicHash>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>

#include "base/Cp1250.h"
#include "base/DsystemShell.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "common/KolejnoscKlikniecia.h"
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
const QString Brak404 =
    QStringLiteral("Serwer 127.0.0.1 odpowiedział błędem 404: nie ma na nim takiego pliku. (HTTP 404 Not Found)");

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
        p.NumerWydania = 0;
        m_punkty = std::make_unique<TZmianaPunktowKoncowych>(p);
        QDir().mkpath(KatalogDanych());
    }
    void TearDown() override {
        m_punkty.reset();
        m_serwer.reset();
        QmvTest::TearDown();
    }
    QString baza() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_serwer->port()); }
    static QByteArray sha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256); }
    // Where a server path lies on the server: its mode folder ("wolny/"...) is none.
    QString naDysku(const QString& sciezka) const {
        for (const char* tryb : {"krotki/", "wolny/", "kapie/", "ogromny/", "strumien/", "powoli/", "bezhead/"})
            if (sciezka.startsWith(tryb)) return m_root + sciezka.mid(int(strlen(tryb)));
        return m_root + sciezka;
    }
    // The signature line of a file offered as nazwa from sciezka by the index of that serial.
    QByteArray podpisPliku(const QString& nazwa, const QString& sciezka, const QByteArray& bajty, uint64_t numer = 1) {
        return m_klucz.podpisz(TrescPodpisuPliku(numer, nazwa, sciezka, sha256(bajty))).toBase64() + "\n";
    }
    // A file on the server, signed for the index line (local name, server path) that offers it.
    void naSerwerze(const QString& nazwa, const QString& sciezka, const QByteArray& bajty, uint64_t numer = 1) {
        writeFile(naDysku(sciezka), bajty);
        writeFile(naDysku(sciezka) + ".sig", podpisPliku(nazwa, sciezka, bajty, numer));
    }
    QByteArray podpisIndeksu(const QByteArray& bajty, uint64_t numer) {
        return QByteArray::number(quint64(numer)) + "\n" +
               m_klucz.podpisz(TrescPodpisuIndeksu(numer, sha256(bajty))).toBase64() + "\n";
    }
    void indeks(const QString& tekst, uint64_t numer = 1) {
        const QByteArray b = cp1250::encode(tekst);
        writeFile(m_root + "a.qmv", b);
        writeFile(m_root + "a.qmv.sig", podpisIndeksu(b, numer));
    }
    // An index of that serial served and accepted, as before the files of a run.
    void przyjmijIndeks(uint64_t numer = 1) {
        indeks("[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nx.dat=1;X;x.dat\r\n[Kosztomierz]\r\nx.dat=1;X;x.dat\r\n",
               numer);
        TAktualizacja a("Zapamietak");
        ASSERT_EQ(pobierzIndeks(a).size(), 1u);
    }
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
    // The settings store's files as they lie on the disk.
    QByteArray bajtySkladu() {
        return readFile(env->registryFile()) + QByteArray("\0-wal\0", 6) + readFile(env->registryFile() + "-wal");
    }
    // The first page's proxy as stored before a run.
    static void zapiszProxy(const QString& host, const QString& port) {
        WriteSettingBool(SekcjaAutoRejestracji, "ProxyWlaczony", true);
        WriteSettingString(SekcjaAutoRejestracji, "ProxyHost", host);
        WriteSettingString(SekcjaAutoRejestracji, "ProxyPort", port);
    }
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
    // Three blanks become two, then two blanks a line break, then a doubled break one.
    const std::pair<const char*, const char*> przypadki[] = {
        {"Nowa   wersja", "Nowa\r\nwersja"},
        {"a  b   c    d", "a\r\nb\r\nc\r\n d"},
        {"a      b", "a\r\nb"},
        {"x  \r\ny", "x\r\ny"},
        {"a b", "a b"},
    };
    for (const auto& [z, na] : przypadki) EXPECT_EQ(DekodujInformacje(z), na) << z;
    for (const char* dobra : {"porady.dat", "Setup.exe", "a b.dat", "kopia.dat"})
        EXPECT_TRUE(NazwaLokalnaDozwolona(QString::fromUtf8(dobra))) << dobra;
    for (const char* zla : {"", ".", "..", "-rf", "a/b", "a\\b", "c:x", "..x", "a\tb", "A.QMV", "aa.rap", ".pobieranie-1"})
        EXPECT_FALSE(NazwaLokalnaDozwolona(QString::fromUtf8(zla))) << zla;
    EXPECT_EQ(AdresPliku("http://s/", "pliki/nowy plik ż.dat"), "http://s/pliki/nowy%20plik%20%C5%BC.dat");
    EXPECT_EQ(WartoscRunOnce("/dane/", "setup.exe"), "/dane/setup.exe -o /dane/");
    EXPECT_EQ(WartoscRunOnce("/moje dane/", "setup.exe"), "\"/moje dane/setup.exe\" -o \"/moje dane/\"");
    // Only the line's local name makes a program; the bytes never do.
    EXPECT_TRUE(PlikProgramu("SETUP.EXE"));
    EXPECT_TRUE(PlikProgramu("setup.exe"));
    EXPECT_FALSE(PlikProgramu("aktualizuj"));
    EXPECT_FALSE(PlikProgramu("porady.dat"));
    EXPECT_TRUE(PoczatekProgramu("\x7f" "ELF"));
    EXPECT_TRUE(PoczatekProgramu("#!/bin/sh"));
    EXPECT_FALSE(PoczatekProgramu("QMV1"));
    EXPECT_FALSE(NazwaLokalnaDozwolona("A.QMV.SIG"));
}

TEST(AutoaktTekstTest, IndexLinesAreSplitAsFieldsAndHostileNamesAreDropped) {
    const TIndeksAktualizacji i = CzytajIndeks(cp1250::encode(IndeksPelny), "zapamietak");
    EXPECT_EQ(i.informacja, "Nowa wersja!\r\nZobacz\r\nkoniecznie.");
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
    naSerwerze("porady.dat", "pliki/porady.dat", "nowe porady");
    naSerwerze("SETUP.EXE", "pliki/setup.exe", "MZ nowy program");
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
    // The index is kept byte for byte with its signature; the dates are logged.
    EXPECT_EQ(readFile(dane("a.qmv")), cp1250::encode(IndeksPelny));
    EXPECT_EQ(readFile(dane("a.qmv.sig")), readFile(m_root + "a.qmv.sig"));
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
    EXPECT_EQ(t[2], dane("SETUP.EXE") + CRLF + "Ten plik EXE zostanie zaktualizowany przy następnym uruchomieniu systemu." +
                        CRLF + "Zamknij wszystkie programy, zakończ pracę komputera i uruchom go jeszcze raz!");
    for (const WarningRequest& r : warnings.shown) EXPECT_TRUE(r.information) << r.header.toStdString();  // OK alone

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
    przyjmijIndeks();
    naSerwerze("e.dat", "pliki/dobry.dat", "dobry");
    naSerwerze("b.dat", "krotki/pliki/krotki.dat", "krotki");
    writeFile(m_root + "pliki/podmieniony.exe", "MZ obcy program");
    writeFile(m_root + "pliki/podmieniony.exe.sig", podpisPliku("c.exe", "pliki/podmieniony.exe", "inne bajty"));
    writeFile(m_root + "pliki/bezpodpisu.dat", "bez podpisu");
    struct Case {
        QString nazwa, sciezka, tekst;
    } cases[] = {
        {"a.dat", "pliki/nie-ma.dat", "404: Nie udało się pobrać danych!" + CRLF + Brak404},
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
        EXPECT_TRUE(warnings.shown.back().information);  // OK alone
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
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), "Nie udało się pobrać danych!" + CRLF + Brak404);
    writeFile(m_root + "a.qmv", cp1250::encode(IndeksPelny));
    writeFile(m_root + "a.qmv.sig", podpisIndeksu("inny", 1));
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), Zle);
    EXPECT_EQ(readFile(dane("a.qmv")), "stary indeks");
    // More than an index may hold: refused as soon as the size is announced.
    indeks("[Informacja]\r\nInformacja=" + QString(int(LimitIndeksu), 'x') + "\r\n");
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }),
              "Nie udało się pobrać danych!" + CRLF + "Plik " + baza() +
                  "a.qmv jest za duży: serwer zapowiada 1 048 603 B, a dopuszczalne jest najwyżej 1 048 576 B.");
    EXPECT_EQ(readFile(dane("a.qmv")), "stary indeks");
    indeks("[Informacja]\r\nInformacja=x\r\n[Kosztomierz]\r\na=1;b;c\r\n");
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), "Nie ma żadnych plików do zaktualizowania!");
}

TEST_F(AktualizacjaTest, AFailedHeadStillListsTheFile) {
    indeks("[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nb.dat=1.5;Opis;bezhead/b.dat\r\nc.dat=1;C;brak/c.dat\r\n");
    naSerwerze("b.dat", "bezhead/b.dat", "b");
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
    przyjmijIndeks();
    naSerwerze("duzy.dat", "wolny/pliki/duzy.dat", "duzy");
    naSerwerze("nastepny.dat", "pliki/nastepny.dat", "nastepny");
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
    naSerwerze("b.dat", "b.dat", "b");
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

// The proxy's port keeps "-3" and letters on view while they are typed, then refuses them once
// in its own words; the port it had stays.
TEST_F(AktualizacjaTest, NoKeyTypedInThePortIsDroppedSilently) {
    TeAutoAktualizacja w("Zapamietak");
    w.gbProxy->setChecked(true);
    EXPECT_EQ(SprawdzKlawiszeLiczbOkna(w, warnings, QStringLiteral("Port serwera proxy „")), 1);
    EXPECT_EQ(w.eProxyPort->text(), QStringLiteral("80"));
}

TEST_F(AktualizacjaTest, TheWizardWalksThroughItsPagesAndKeepsTheProxyPasswordProtected) {
    indeks(IndeksPelny);
    naSerwerze("porady.dat", "pliki/porady.dat", "nowe porady");
    naSerwerze("SETUP.EXE", "pliki/setup.exe", "MZ nowy program");
    int kopie = 0;
    UstawDuzaKopiePrzedAktualizacja([&] { return ++kopie > 0; });
    {
        TeAutoAktualizacja w("Zapamietak");
        w.show();
        EXPECT_EQ(w.eNazwa->text(), "Zapamiętak");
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
        EXPECT_TRUE(warnings.texts().contains("Nowa wersja!" + CRLF + "Zobacz" + CRLF + "koniecznie.")) << warnings.texts().join("|").toStdString();
        for (const WarningRequest& r : warnings.shown) EXPECT_TRUE(r.information) << r.header.toStdString();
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
              "Jak najszybciej zamknij program i uruchom system ponownie, aby zobaczyć efekty wprowadzonych zmian.");
}

// A stored proxy password that cannot be opened is never wiped: the field says so, a save
// without typing keeps it byte for byte, a typed one replaces it; a typed one that cannot be
// protected leaves the stored one too, and says so.
TEST_F(AktualizacjaTest, AStoredProxyPasswordThatCannotBeOpenedIsKeptUntilOneIsTyped) {
    const QString uszkodzone = QStringLiteral("qmvs1:") + QString::fromLatin1(QByteArray(40, '\x5a').toBase64());
    WriteSettingString(SekcjaAutoRejestracji, "ProxyHaslo", uszkodzone);
    auto zapisane = [] { return ReadSettingString(SekcjaAutoRejestracji, "ProxyHaslo", ""); };
    {
        TeAutoAktualizacja w("Zapamietak");
        EXPECT_EQ(w.eProxyPass->text(), "");
        EXPECT_EQ(w.eProxyPass->placeholderText(), "(nie mogę odczytać zapisanego hasła)");
        w.eProxyHost->setText("proxy.example.pl");
        ASSERT_TRUE(w.Frame()->CanLeave(0));  // the first page's settings are saved
        EXPECT_EQ(ReadSettingString(SekcjaAutoRejestracji, "ProxyHost", ""), "proxy.example.pl");
        EXPECT_EQ(zapisane(), uszkodzone);
        ASSERT_TRUE(w.Frame()->CanLeave(0));
        EXPECT_EQ(zapisane(), uszkodzone);
    }
    {
        TeAutoAktualizacja w("Zapamietak");
        w.eProxyPass->setText("nowe hasło");
        ASSERT_TRUE(w.Frame()->CanLeave(0));
        EXPECT_NE(zapisane(), uszkodzone);
        EXPECT_EQ(OdkryjSekret(zapisane()).value_or("?"), "nowe hasło");
        EXPECT_TRUE(w.eProxyPass->placeholderText().isEmpty());
    }
    // The key of protected secrets is no longer the user's alone: nothing can be opened or
    // protected, and nothing stored is lost.
    const QString dobre = zapisane();
    const QString klucz =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QMV/klucz-sekretow";
    ASSERT_EQ(::chmod(QFile::encodeName(klucz).constData(), 0644), 0);
    warnings.clear();
    {
        TeAutoAktualizacja w("Zapamietak");
        EXPECT_EQ(w.eProxyPass->placeholderText(), "(nie mogę odczytać zapisanego hasła)");
        ASSERT_TRUE(w.Frame()->CanLeave(0));
        EXPECT_EQ(zapisane(), dobre);
        EXPECT_EQ(warnings.count(), 0);
        w.eProxyPass->setText("jeszcze inne");
        ASSERT_TRUE(w.Frame()->CanLeave(0));
        EXPECT_EQ(zapisane(), dobre);
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.texts()[0].startsWith("Nie mogę zapisać hasła serwera proxy (pole „Hasło”)"));
        EXPECT_TRUE(warnings.shown[0].information);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(klucz).constData(), 0600), 0);
    EXPECT_EQ(OdkryjSekret(zapisane()).value_or("?"), "nowe hasło");
}

// The first page speaks Polish: its labels, and the program's name with its Polish letters
// (the name the wizard is given is the key of the program's settings and index section).
TEST_F(AktualizacjaTest, TheFirstPageNamesTheProgramAndItsFieldsInPolish) {
    for (const auto& [klucz, nazwa] : {std::pair{"Zapamietak", "Zapamiętak"}, std::pair{"Kosztomierz", "Kosztomierz"}}) {
        SCOPED_TRACE(klucz);
        TeAutoAktualizacja w(klucz);
        w.show();
        EXPECT_EQ(w.eNazwa->text(), QString::fromUtf8(nazwa));
        auto etykieta = [&w](QWidget* pole) {
            for (QFormLayout* f : w.findChildren<QFormLayout*>())
                if (auto* l = qobject_cast<QLabel*>(f->labelForField(pole))) return l->text();
            return QString();
        };
        EXPECT_EQ(etykieta(w.eNazwa), "Program:");
        EXPECT_EQ(etykieta(w.eProxyHost), "Adres serwera proxy:");
        EXPECT_EQ(etykieta(w.eProxyPort), "Port:");
        EXPECT_EQ(etykieta(w.eProxyUser), "Nazwa użytkownika:");
        EXPECT_EQ(etykieta(w.eProxyPass), "Hasło:");
        w.gbProxy->setChecked(true);
        SavePicture(w, QStringLiteral("aktualizacja-0-%1.png").arg(klucz));
    }
}

// A port typed that is no whole number from 1 to 65535 is refused, naming the field, however
// the typing ends: Enter, Next clicked from the edit, the edit left before the click (and the
// click while its refusal is open), the wizard closed. It is told once, the edit shows the
// port it had, and nothing is written to the settings store.
TEST_F(AktualizacjaTest, ARefusedProxyPortIsToldOnceAndNeverStored) {
    zapiszProxy("127.0.0.1", "3128");
    const QByteArray sklad = bajtySkladu();
    auto odmowa = [](const QString& port) {
        return "!Port serwera proxy „" + port + "” jest nieprawidłowy: w polu „Port” wpisz liczbę całkowitą od 1 do 65535.";
    };
    {
        TeAutoAktualizacja w("Zapamietak");
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        TqmvDalejWsteczButton* dalej = w.Frame()->Next();
        EXPECT_TRUE(dalej->isDefault());  // Enter in the edit clicks it
        for (const QString zly : {"abc", "0", "65536", "-1", "8080x"}) {
            for (Kolejnosc k : WszystkieKolejnosci) {
                SCOPED_TRACE(zly.toStdString() + ", " + NazwaKolejnosci(k));
                ASSERT_TRUE(WpiszIKliknij(w.eProxyPort, zly, dalej, k, warnings));
                EXPECT_EQ(warnings.texts(), QStringList{odmowa(zly)});
                EXPECT_EQ(warnings.mostOpen, 1);
                EXPECT_EQ(w.Frame()->PageIndex(), 0);
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(w.eProxyPort->text(), "3128");
                EXPECT_TRUE(w.eProxyPort->hasFocus());  // back to be mended
                EXPECT_TRUE(bajtySkladu() == sklad)
                    << "written: ProxyPort " << ReadSettingString(SekcjaAutoRejestracji, "ProxyPort", "").toStdString();
            }
        }
    }

    // Closed with such a port typed: by "Zamknij" from the edit, after leaving the edit, while
    // the refusal is open, by Esc, by the mouse with the events between its press and its
    // release (the wizard closes at the first click), by Tab to "Zamknij" and Enter there.
    for (int sposob = 0; sposob < 6; ++sposob) {
        SCOPED_TRACE(sposob);
        TeAutoAktualizacja w("Zapamietak");
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        if (sposob < 3) {
            const Kolejnosc k = std::array{Kolejnosc::Klik, Kolejnosc::Mysz, Kolejnosc::PodczasOdmowy}[size_t(sposob)];
            ASSERT_TRUE(WpiszIKliknij(w.eProxyPort, "abc", w.bZamknij, k, warnings));
        } else {
            warnings.clear();
            w.eProxyPort->setFocus(Qt::TabFocusReason);
            w.eProxyPort->selectAll();
            for (char c : {'a', 'b', 'c'}) QTest::keyClick(w.eProxyPort, c);
            if (sposob == 3) {
                QTest::keyClick(w.eProxyPort, Qt::Key_Escape);
            } else if (sposob == 5) {
                w.bZamknij->setFocus(Qt::TabFocusReason);
                QTest::keyClick(w.bZamknij, Qt::Key_Return);
            } else {
                QTest::mousePress(w.bZamknij, Qt::LeftButton);
                QApplication::processEvents();
                QTest::mouseRelease(w.bZamknij, Qt::LeftButton);
            }
            QApplication::processEvents();
        }
        EXPECT_EQ(warnings.texts(), QStringList{odmowa("abc")});
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(bajtySkladu() == sklad)
            << "written: ProxyPort " << ReadSettingString(SekcjaAutoRejestracji, "ProxyPort", "").toStdString();
    }
}

// The ends of the range are ports: typed, they are taken and stored as the page is left, and
// the transfer goes to that proxy. Its name is found nowhere (a label longer than 63
// characters: no resolver is asked), which the failure says.
TEST_F(AktualizacjaTest, APortFrom1To65535IsTakenAndTheProxyIsUsed) {
    const QString nieznany = QString(70, QLatin1Char('a')) + ".invalid";
    zapiszProxy(nieznany, "3128");
    for (const auto& [port, k] : {std::pair{"1", Kolejnosc::Enter}, std::pair{"65535", Kolejnosc::Mysz}}) {
        SCOPED_TRACE(port);
        TeAutoAktualizacja w("Zapamietak");
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(WpiszIKliknij(w.eProxyPort, port, w.Frame()->Next(), k, warnings));
        ASSERT_TRUE(WaitUntil([&] { return warnings.count() > 0 && !w.Zajety(); }, 20000));
        EXPECT_EQ(ReadSettingString(SekcjaAutoRejestracji, "ProxyPort", ""), port);
        ASSERT_EQ(warnings.count(), 1) << warnings.texts().join("|").toStdString();
        EXPECT_TRUE(warnings.lastText().startsWith("Nie udało się pobrać danych!" + CRLF +
                                                   "Nie można odnaleźć serwera proxy " + nieznany +
                                                   ": w sieci nie ma serwera o tej nazwie albo brak połączenia z "
                                                   "siecią. ("))
            << warnings.lastText().toStdString();
        EXPECT_EQ(w.Frame()->PageIndex(), 0);
    }
}

TEST_F(AktualizacjaTest, TheWizardClosedDuringADownloadEndsAtOnce) {
    indeks("[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nduzy.dat=1;Duży;wolny/duzy.dat\r\n"
           "maly.dat=1;Mały;maly.dat\r\n");
    naSerwerze("duzy.dat", "wolny/duzy.dat", "duzy");
    naSerwerze("maly.dat", "maly.dat", "maly");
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
    EXPECT_EQ(warnings.lastText(), "Nie udało się pobrać danych!" + CRLF + Brak404 + CRLF +
                                   "Spróbuj jeszcze raz za jakiś czas lub ściągnij "
                                   "nasze programy wprost z " + PunktyKoncowe().AdresWWWProducenta);
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    EXPECT_EQ(w.Frame()->PageIndex(), 0);
}

// A port of 127.0.0.1 nobody listens on: as offline as a test can be.
static int WolnyPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    if (s >= 0) ::close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

// A failed transfer is told with its cause in Polish words, the technical text after it:
// nothing answers (offline), a certificate nobody vouches for, the server's status. The old
// file stays; the wizard shows the cause too.
TEST_F(AktualizacjaTest, AFailedTransferSaysWhy) {
    const int port = WolnyPort();
    ASSERT_GT(port, 0);
    const QString offline = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    ASSERT_TRUE(CertyfikatTestowy(env->root()));
    TSerwerPython https("serwer_http.py", {m_root, m_log, env->root() + "/cert.pem", env->root() + "/key.pem"});
    ASSERT_GT(https.port(), 0) << https.bledy().constData();
    const QString bezPolaczenia = "Nie można połączyć się z serwerem 127.0.0.1: odmówił połączenia albo jest "
                                  "nieosiągalny (brak połączenia z Internetem?). (";
    const struct {
        QString baza, kod, przyczyna;
    } tabela[] = {
        {offline, "7", bezPolaczenia},
        {QStringLiteral("https://127.0.0.1:%1/").arg(https.port()), "60",
         "Serwer 127.0.0.1 nie potwierdził swojej tożsamości: jego certyfikat jest nieważny albo niezaufany. ("},
        {baza() + "brak/", "404", Brak404},
    };
    przyjmijIndeks();
    naSerwerze("b.dat", "b.dat", "nowe");
    writeFile(dane("b.dat"), "stary");
    for (const auto& c : tabela) {
        SCOPED_TRACE(c.baza.toStdString());
        TAktualizacja a("Zapamietak");
        a.Baza = c.baza;
        const QString tekst = RaisedText([&] { pobierzIndeks(a); });
        EXPECT_TRUE(tekst.startsWith("Nie udało się pobrać danych!" + CRLF + c.przyczyna)) << tekst.toStdString();
        warnings.clear();
        EXPECT_FALSE(a.PobierzPlik("b.dat", "b.dat"));
        EXPECT_TRUE(warnings.lastText().startsWith(c.kod + ": Nie udało się pobrać danych!" + CRLF + c.przyczyna))
            << warnings.lastText().toStdString();
        EXPECT_EQ(readFile(dane("b.dat")), "stary");
    }

    TPunktyKoncowe p = PunktyKoncowe();
    p.AdresSerweraAktualizacji = offline;
    m_punkty.reset();
    m_punkty = std::make_unique<TZmianaPunktowKoncowych>(p);
    warnings.clear();
    TeAutoAktualizacja w("Zapamietak");
    w.show();
    w.Frame()->Next()->click();
    ASSERT_TRUE(WaitUntil([&] { return warnings.count() > 0; }, 20000));
    EXPECT_TRUE(warnings.lastText().startsWith("Nie udało się pobrać danych!" + CRLF + bezPolaczenia))
        << warnings.lastText().toStdString();
    EXPECT_TRUE(warnings.lastText().endsWith(CRLF + "Spróbuj jeszcze raz za jakiś czas lub ściągnij nasze programy "
                                                    "wprost z " + PunktyKoncowe().AdresWWWProducenta));
    EXPECT_EQ(w.Frame()->PageIndex(), 0);
}

// A transfer through a proxy that fails says first, in Polish words, what went wrong with
// the proxy: its name not found, nobody on its port, its refusal of the login (to a request,
// and to the tunnel of an https address), a port or a host that could be no proxy's. The
// library's text comes only after, in brackets; the password is logged nowhere.
TEST_F(AktualizacjaTest, AFailingProxyIsToldAsTheCause) {
    const int wolny = WolnyPort();
    ASSERT_GT(wolny, 0);
    TSerwerPython odmawia("serwer_proxy_407.py", {});
    ASSERT_GT(odmawia.port(), 0) << odmawia.bledy().constData();
    const QString p = QString::number(odmawia.port());
    const QString nieznany = QString(70, QLatin1Char('a')) + ".invalid";
    const QString http = "http://aktualizacje.qmv.example.pl/", https = "https://aktualizacje.qmv.example.pl/";
    const QString bezLoginu = "Serwer proxy 127.0.0.1, port " + p +
                              " odmówił dostępu: wymaga nazwy użytkownika i hasła, a nie zostały podane. "
                              "(HTTP 407 Proxy Authentication Required)";
    const QString zLoginem = "Serwer proxy 127.0.0.1, port " + p +
                             " odmówił dostępu: nie przyjął nazwy użytkownika „jan” lub jej hasła. "
                             "(HTTP 407 Proxy Authentication Required)";
    const struct {
        QString baza;
        TProxy proxy;
        QString przyczyna;
        bool calosc;  // the whole text, else its start
    } tabela[] = {
        {http, {true, nieznany, "8080", "", ""},
         "Nie można odnaleźć serwera proxy " + nieznany +
             ": w sieci nie ma serwera o tej nazwie albo brak połączenia z siecią. (",
         false},
        {http, {true, "127.0.0.1", QString::number(wolny), "", ""},
         QStringLiteral("Nie można połączyć się z serwerem proxy 127.0.0.1, port %1: odmówił połączenia albo jest "
                        "nieosiągalny (błędny adres lub port serwera proxy?). (")
             .arg(wolny),
         false},
        {http, {true, "127.0.0.1", p, "", ""}, bezLoginu, true},
        {https, {true, "127.0.0.1", p, "", ""}, bezLoginu, true},
        {http, {true, "127.0.0.1", p, "jan", "tajne"}, zLoginem, true},
        {https, {true, "127.0.0.1", p, "jan", "tajne"}, zLoginem, true},
        {http, {true, "127.0.0.1", "abc", "", ""},
         "Port serwera proxy „abc” jest nieprawidłowy: w polu „Port” wpisz liczbę całkowitą od 1 do 65535.", true},
        {http, {true, "http://127.0.0.1", p, "", ""},
         "Adres serwera proxy „http://127.0.0.1” jest nieprawidłowy: w polu „Adres serwera proxy” wpisz samą nazwę "
         "albo adres IP serwera, bez „http://”, portu i ukośników.",
         true},
    };
    for (const auto& c : tabela) {
        SCOPED_TRACE((c.baza + " " + c.proxy.host + ":" + c.proxy.port).toStdString());
        TAktualizacja a("Zapamietak");
        a.Baza = c.baza;
        a.Proxy = c.proxy;
        const QString tekst = RaisedText([&] { pobierzIndeks(a); });
        const QString oczekiwany = "Nie udało się pobrać danych!" + CRLF + c.przyczyna;
        if (c.calosc)
            EXPECT_EQ(tekst, oczekiwany);
        else
            EXPECT_TRUE(tekst.startsWith(oczekiwany)) << tekst.toStdString();
    }
    EXPECT_FALSE(cp1250::decode(readFile(dane("aa.rap"))).contains("tajne"));
}

// A proxy's port is a whole number from 1 to 65535 in decimal digits, blanks around it
// allowed; the refusal names the value and the field.
TEST(AutoaktTekstTest, AProxyPortIsAWholeNumberFrom1To65535) {
    const QString wpisz = ": w polu „Port” wpisz liczbę całkowitą od 1 do 65535.";
    for (const QString zly : {"abc", "0", "00", "65536", "-1", "8080x", "+80", "80 80", "0x50", "99999999999", "８０"}) {
        SCOPED_TRACE(zly.toStdString());
        EXPECT_FALSE(PortProxy(zly).has_value());
        EXPECT_EQ(OdmowaPortuProxy(zly), "Port serwera proxy „" + zly + "” jest nieprawidłowy" + wpisz);
    }
    EXPECT_EQ(OdmowaPortuProxy(" "), "Nie podano portu serwera proxy" + wpisz);
    for (const auto& [tekst, port] : {std::pair{"1", 1}, std::pair{"65535", 65535}, std::pair{" 8080 ", 8080},
                                      std::pair{"0080", 80}}) {
        SCOPED_TRACE(tekst);
        EXPECT_EQ(PortProxy(tekst).value_or(-1), port);
        EXPECT_EQ(OdmowaPortuProxy(tekst), "");
    }
}

TEST(AutoaktTekstTest, WhatTheMakerSignsAndTheSignatureFiles) {
    const QByteArray x = QCryptographicHash::hash("x", QCryptographicHash::Sha256);
    EXPECT_EQ(TrescPodpisuPliku(2026121701, "porady.dat", "pliki/porady.dat", x),
              QByteArray("qmv-aktualizacja-plik\n2026121701\nporady.dat\npliki/porady.dat\n"
                         "2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881\n"));
    EXPECT_EQ(TrescPodpisuPliku(7, "żółw.dat", "a b", x).left(40),
              QByteArray("qmv-aktualizacja-plik\n7\n\xc5\xbc\xc3\xb3\xc5\x82w.dat\na b\n"));
    EXPECT_EQ(TrescPodpisuIndeksu(2026121701, x),
              QByteArray("qmv-aktualizacja-indeks\n2026121701\n"
                         "2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881\n"));

    const QByteArray p64 = QByteArray(64, '\x5a').toBase64();  // 88 characters
    const auto i = CzytajPodpisIndeksu("2026121701\n" + p64 + "\n");
    ASSERT_TRUE(i.has_value());
    EXPECT_EQ(i->numer, 2026121701u);
    EXPECT_EQ(i->podpis, QByteArray(64, '\x5a'));
    EXPECT_TRUE(CzytajPodpisIndeksu("7\r\n" + p64).has_value());
    for (const QByteArray& zly : {QByteArray(64, '\x5a'), "\n" + p64, "-1\n" + p64, "+1\n" + p64, " 1\n" + p64,
                                  "1234567890123456789\n" + p64, "1\n" + QByteArray(63, 'a').toBase64(),
                                  "1\n" + p64 + "\n" + p64, "1\n" + p64 + "!", QByteArray()})
        EXPECT_FALSE(CzytajPodpisIndeksu(zly).has_value()) << zly.constData();

    EXPECT_EQ(CzytajPodpisyPliku(p64 + "\n" + p64 + "\r\n").size(), 2u);
    EXPECT_EQ(CzytajPodpisyPliku(p64).size(), 1u);
    EXPECT_TRUE(CzytajPodpisyPliku(QByteArray(64, '\x5a')).empty());  // the bare signature of before
    EXPECT_TRUE(CzytajPodpisyPliku(p64 + "\n\n" + p64).empty());
    EXPECT_TRUE(CzytajPodpisyPliku("").empty());
}

// Genuine signed files of the maker served where they do not belong, and other refusals: each
// ends as a failed download, the old file as it was, no run bits, no run-once entry.
TEST_F(AktualizacjaTest, AFileIsGoodOnlyForTheLineThatAskedForIt) {
    przyjmijIndeks();
    const QByteArray skrypt = "#!/bin/sh\necho obcy\n";
    // A script of the maker, once signed as bytes alone.
    writeFile(m_root + "pliki/kosztomat.dat", skrypt);
    writeFile(m_root + "pliki/kosztomat.dat.sig", m_klucz.podpisz(skrypt));
    // Genuine files of other lines.
    naSerwerze("porady.dat", "pliki/porady.dat", "porady");
    naSerwerze("SETUP.EXE", "pliki/setup.exe", "MZ program");
    writeFile(m_root + "pliki/inne-porady.dat", "porady");
    writeFile(m_root + "pliki/inne-porady.dat.sig", readFile(m_root + "pliki/porady.dat.sig"));
    // A file with bytes added after the signed ones.
    naSerwerze("dluzszy.dat", "pliki/dluzszy.dat", "dane");
    writeFile(m_root + "pliki/dluzszy.dat", "dane i obce bajty");
    // A script signed for a data line.
    naSerwerze("skrypt.dat", "pliki/skrypt.dat", skrypt);
    struct Case {
        const char* co;
        QString nazwa, sciezka;
    } cases[] = {
        {"old signature form", "kosztomat.dat", "pliki/kosztomat.dat"},
        {"another local name", "kosztomat.dat", "pliki/porady.dat"},
        {"a program under a data name", "kosztomat.dat", "pliki/setup.exe"},
        {"another server path", "porady.dat", "pliki/inne-porady.dat"},
        {"a data file under a program name", "SETUP.EXE", "pliki/porady.dat"},
        {"wrong size", "dluzszy.dat", "pliki/dluzszy.dat"},
        {"a program for a data line", "skrypt.dat", "pliki/skrypt.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.co);
        warnings.clear();
        writeFile(dane(c.nazwa), "stary");
        QFile::setPermissions(dane(c.nazwa), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TAktualizacja a("Kosztomierz");
        EXPECT_FALSE(a.PobierzPlik(c.nazwa, c.sciezka));
        EXPECT_EQ(a.Tag, TAktualizacja::TagBlad);
        EXPECT_EQ(warnings.texts(), QStringList{Zle});
        EXPECT_EQ(readFile(dane(c.nazwa)), "stary");
        EXPECT_FALSE(QFileInfo(dane(c.nazwa)).isExecutable());
        EXPECT_FALSE(QFile::exists(dane("Kopia " + c.nazwa)));
        EXPECT_EQ(ReadRegValue(HKCU, KluczRunOnce, c.nazwa, "?"), "?");
        EXPECT_FALSE(QFile::exists(PlikUruchomieniaRaz(c.nazwa)));
    }
    EXPECT_EQ(QDir(KatalogDanych()).entryList({".pobieranie-*"}, QDir::Files | QDir::Hidden).size(), 0);

    // A data file never keeps run bits an old file had; one file offered under two names
    // carries a signature for each.
    writeFile(m_root + "pliki/porady.dat.sig",
              podpisPliku("porady.dat", "pliki/porady.dat", "porady") + podpisPliku("rady.dat", "pliki/porady.dat", "porady"));
    for (const char* nazwa : {"porady.dat", "rady.dat"}) {
        writeFile(dane(nazwa), "stare");
        QFile::setPermissions(dane(nazwa), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TAktualizacja a("Kosztomierz");
        EXPECT_TRUE(a.PobierzPlik(nazwa, "pliki/porady.dat")) << nazwa;
        EXPECT_EQ(readFile(dane(nazwa)), "porady");
        EXPECT_FALSE(QFileInfo(dane(nazwa)).isExecutable());
    }
}

TEST_F(AktualizacjaTest, AnIndexOlderThanTheLastOneAcceptedIsRefused) {
    const QString pierwszy = "[Informacja]\r\nInformacja=pierwszy\r\n[Zapamietak]\r\nb.dat=1;B;b.dat\r\n";
    const QString stary = "[Informacja]\r\nInformacja=stary\r\n[Zapamietak]\r\nb.dat=0;B;stary/b.dat\r\n";
    TAktualizacja a("Zapamietak");
    EXPECT_EQ(a.OstatniNumerIndeksu(), 0u);
    indeks(pierwszy, 2026121701);
    ASSERT_EQ(pobierzIndeks(a).size(), 1u);
    EXPECT_EQ(a.OstatniNumerIndeksu(), 2026121701u);
    const QByteArray zachowany = readFile(dane("a.qmv.sig"));

    indeks(stary, 2026121700);
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), Zle);
    EXPECT_EQ(readFile(dane("a.qmv")), cp1250::encode(pierwszy));
    EXPECT_EQ(readFile(dane("a.qmv.sig")), zachowany);
    // Nor does an index signed as bytes alone pass, however new it claims to be.
    writeFile(m_root + "a.qmv.sig", "2026121799\n" + m_klucz.podpisz(cp1250::encode(stary)).toBase64());
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), Zle);
    // A serial of another index's signature is no serial of this one.
    writeFile(m_root + "a.qmv.sig", "2026121799\n" + podpisIndeksu(cp1250::encode(stary), 2026121700).mid(11));
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), Zle);
    EXPECT_EQ(readFile(dane("a.qmv")), cp1250::encode(pierwszy));
    const QString raport = cp1250::decode(readFile(dane("aa.rap")));
    EXPECT_TRUE(raport.contains("index 2026121700 older than 2026121701")) << raport.toStdString();

    // The same index again, and a newer one, are taken.
    indeks(pierwszy, 2026121701);
    EXPECT_EQ(pobierzIndeks(a).size(), 1u);
    indeks(stary, 2026121702);
    EXPECT_EQ(pobierzIndeks(a).size(), 1u);
    EXPECT_EQ(readFile(dane("a.qmv")), cp1250::encode(stary));
    EXPECT_EQ(TAktualizacja("Zapamietak").OstatniNumerIndeksu(), 2026121702u);
}

TEST_F(AktualizacjaTest, TheDefaultAddressIsHttpsAndThePeerIsVerified) {
    EXPECT_TRUE(PunktyKoncoweKompilacji().AdresSerweraAktualizacji.startsWith("https://"));
    ASSERT_TRUE(CertyfikatTestowy(env->root()));
    const QString cert = env->root() + "/cert.pem";
    TSerwerPython https("serwer_http.py", {m_root, m_log, cert, env->root() + "/key.pem"});
    ASSERT_GT(https.port(), 0) << https.bledy().constData();
    indeks("[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nb.dat=1;B;b.dat\r\n");
    const QString adres = QStringLiteral("https://127.0.0.1:%1/").arg(https.port());
    // A certificate nobody vouches for: nothing is taken.
    TAktualizacja a("Zapamietak");
    a.Baza = adres;
    EXPECT_TRUE(RaisedText([&] { pobierzIndeks(a); })
                    .startsWith("Nie udało się pobrać danych!" + CRLF +
                                "Serwer 127.0.0.1 nie potwierdził swojej tożsamości: jego certyfikat jest nieważny "
                                "albo niezaufany. ("));
    EXPECT_FALSE(QFile::exists(dane("a.qmv")));
    // The same server with its certificate trusted answers.
    QBuffer bufor;
    bufor.open(QIODevice::WriteOnly);
    TZadanieHttp z;
    z.url = adres + "a.qmv";
    z.plikCa = cert;
    EXPECT_TRUE(PobierzHttp(z, bufor).ok());
    EXPECT_EQ(bufor.data(), readFile(m_root + "a.qmv"));
}

// The maker's signing tool and the update agree: a folder it signed is taken whole.
TEST_F(AktualizacjaTest, TheSigningToolSignsWhatTheUpdateChecks) {
    const QString klucz = env->root() + "/klucz.pem";
    QProcess p;
    p.start("openssl", {"genpkey", "-algorithm", "ed25519", "-out", klucz});
    ASSERT_TRUE(p.waitForFinished(20000) && p.exitCode() == 0);
    p.start("openssl", {"pkey", "-in", klucz, "-pubout", "-outform", "DER"});
    ASSERT_TRUE(p.waitForFinished(20000) && p.exitCode() == 0);
    TPunktyKoncowe punkty = PunktyKoncowe();
    punkty.KluczPublicznyAktualizacji = p.readAllStandardOutput().right(32);
    TZmianaPunktowKoncowych zmiana(punkty);

    writeFile(m_root + "a.qmv", cp1250::encode("[Informacja]\r\nInformacja=Nowości\r\n[zapamietak]\r\n"
                                               "<info>=x\r\nporady.dat=2.0;Porady na każdy dzień;pliki/porady ż.dat\r\n"
                                               "SETUP.EXE=3.1;Nowy program;pliki/setup.exe\r\n"
                                               "[Kosztomierz]\r\nrady.dat=1;Te same porady;pliki/porady ż.dat\r\n"));
    writeFile(m_root + "pliki/porady ż.dat", "nowe porady");
    writeFile(m_root + "pliki/setup.exe", "MZ nowy program");
    p.start("/usr/bin/python3", {QStringLiteral(QMV_TEST_SOURCE_DIR "/../../scripts/podpisz-aktualizacje.py"), klucz,
                                 m_root, "2026121701"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    TAktualizacja a("Zapamietak");
    const auto pozycje = pobierzIndeks(a);
    ASSERT_EQ(pozycje.size(), 2u);
    EXPECT_EQ(a.PobierzWybrane({pozycje[0].plik, pozycje[1].plik}), mrOK);
    EXPECT_EQ(readFile(dane("porady.dat")), "nowe porady");
    EXPECT_TRUE(QFileInfo(dane("SETUP.EXE")).isExecutable());
    EXPECT_EQ(a.OstatniNumerIndeksu(), 2026121701u);
    TAktualizacja k("Kosztomierz");
    ASSERT_EQ(pobierzIndeks(k).size(), 1u);
    EXPECT_TRUE(k.PobierzPlik("rady.dat", "pliki/porady ż.dat"));
    EXPECT_EQ(readFile(dane("rady.dat")), "nowe porady");
}

// A stale mirror: release 2's index is taken while the files at its paths are still release
// 1's, genuine and signed. Each is refused, the old file as it was.
TEST_F(AktualizacjaTest, AFileOfAnOlderReleaseIsRefusedWhereTheNewIndexNamesIt) {
    const QString wydanie = "[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nporady.dat=%1;Porady;pliki/porady.dat\r\n"
                            "SETUP.EXE=%1;Program;pliki/setup.exe\r\n";
    naSerwerze("porady.dat", "pliki/porady.dat", "porady 1", 1);
    naSerwerze("SETUP.EXE", "pliki/setup.exe", "MZ program 1", 1);
    indeks(wydanie.arg(2), 2);
    TAktualizacja a("Zapamietak");
    ASSERT_EQ(pobierzIndeks(a).size(), 2u);
    TAktualizacja pozniej("Zapamietak");  // a later run holds to the index accepted last
    for (TAktualizacja* run : {&a, &pozniej}) {
        for (const char* nazwa : {"porady.dat", "SETUP.EXE"}) {
            SCOPED_TRACE(nazwa);
            warnings.clear();
            writeFile(dane(nazwa), "stary");
            EXPECT_FALSE(run->PobierzPlik(nazwa, nazwa == QString("SETUP.EXE") ? "pliki/setup.exe" : "pliki/porady.dat"));
            EXPECT_EQ(run->Tag, TAktualizacja::TagBlad);
            EXPECT_EQ(warnings.texts(), QStringList{Zle});
            EXPECT_EQ(readFile(dane(nazwa)), "stary");
            EXPECT_FALSE(QFile::exists(dane(QStringLiteral("Kopia ") + nazwa)));
            EXPECT_FALSE(QFileInfo(dane(nazwa)).isExecutable());
            EXPECT_EQ(ReadRegValue(HKCU, KluczRunOnce, nazwa, "?"), "?");
        }
    }
    // Release 2's own files are taken.
    naSerwerze("porady.dat", "pliki/porady.dat", "porady 2", 2);
    EXPECT_TRUE(a.PobierzPlik("porady.dat", "pliki/porady.dat"));
    EXPECT_EQ(readFile(dane("porady.dat")), "porady 2");
    // With no index accepted ever, no file is taken.
    writeFile(dane("b.dat"), "stary");
    QFile::remove(dane("a.qmv.sig"));
    WriteRegString(HKCU, "Software\\QMV\\AutoRejestracja", WartoscNumeruIndeksu, "");
    naSerwerze("b.dat", "b.dat", "nowy", 0);
    warnings.clear();
    EXPECT_FALSE(TAktualizacja("Zapamietak").PobierzPlik("b.dat", "b.dat"));
    EXPECT_EQ(warnings.texts(), QStringList{Zle});
    EXPECT_EQ(readFile(dane("b.dat")), "stary");
}

// The serial of the last index accepted lives in the data folder and in the settings store;
// losing either brings no older index back.
TEST_F(AktualizacjaTest, TheLastSerialSurvivesTheLossOfEitherCopy) {
    const QString nowy = "[Informacja]\r\nInformacja=nowy\r\n[Zapamietak]\r\nb.dat=2;B;b.dat\r\n";
    const QString stary = "[Informacja]\r\nInformacja=stary\r\n[Zapamietak]\r\nb.dat=1;B;stary/b.dat\r\n";
    const QString klucz = "Software\\QMV\\AutoRejestracja";
    struct Case {
        const char* co;
        std::function<void()> utrata;
    } cases[] = {
        {"the data folder's serial file deleted", [&] { QFile::remove(dane("a.qmv.sig")); }},
        {"the data folder's serial file damaged", [&] { writeFile(dane("a.qmv.sig"), "zepsuty"); }},
        {"the settings store's value emptied", [&] { WriteRegString(HKCU, klucz, WartoscNumeruIndeksu, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.co);
        indeks(nowy, 2026121702);
        TAktualizacja a("Zapamietak");
        ASSERT_EQ(pobierzIndeks(a).size(), 1u);
        EXPECT_EQ(ReadRegValue(HKCU, klucz, WartoscNumeruIndeksu, "?"), "2026121702");
        c.utrata();
        EXPECT_EQ(a.OstatniNumerIndeksu(), 2026121702u);
        indeks(stary, 2026121701);
        EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), Zle);
        EXPECT_EQ(readFile(dane("a.qmv")), cp1250::encode(nowy));
    }
}

// A build carries its own release's serial: a fresh data folder takes no older index.
TEST_F(AktualizacjaTest, AFreshDataFolderTakesNoIndexOlderThanTheProgram) {
    EXPECT_GE(PunktyKoncoweKompilacji().NumerWydania, 2026121700u);
    TPunktyKoncowe p = PunktyKoncowe();
    p.NumerWydania = 2026121705;
    TZmianaPunktowKoncowych wydanie(p);
    const QString tekst = "[Informacja]\r\nInformacja=x\r\n[Zapamietak]\r\nb.dat=1;B;b.dat\r\n";
    TAktualizacja a("Zapamietak");
    indeks(tekst, 2026121704);
    EXPECT_EQ(RaisedText([&] { pobierzIndeks(a); }), Zle);
    EXPECT_FALSE(QFile::exists(dane("a.qmv")));
    EXPECT_FALSE(QFile::exists(dane("a.qmv.sig")));
    EXPECT_EQ(ReadRegValue(HKCU, "Software\\QMV\\AutoRejestracja", WartoscNumeruIndeksu, "?"), "?");
    indeks(tekst, 2026121705);
    EXPECT_EQ(pobierzIndeks(a).size(), 1u);
    EXPECT_EQ(a.OstatniNumerIndeksu(), 2026121705u);
}

// The program's own pause is not the server's: a reminder whose loop holds the pump (and the
// transfer under it) past the floor's stretch does not end a transfer that keeps above the
// floor, while one that crawls still ends with the pump running free.
TEST_F(AktualizacjaTest, AMessageHeldOpenDoesNotMakeATransferTooSlow) {
    const QByteArray nowe(1000, 'n');
    const QString przypomnienie = QStringLiteral("Przypomnienie");
    const struct {
        QString sciezka;
        bool wiadomosc;  // a message comes up at the first bytes
        bool pobrany;
        QStringList teksty;
    } tabela[] = {
        {"powoli/powoli.dat", true, true,
         {przypomnienie, "Pobrałem plik OK: " + dane("powoli.dat") + ", 1,000 kB" + CRLF +
                             "Uruchom program ponownie, aby zobaczyć zmiany." + CRLF + CRLF +
                             "W razie błędu masz na dysku kopię zapasową w pliku " + dane("Kopia powoli.dat")}},
        {"kapie/powoli.dat", false, false,
         {"Nie udało się pobrać danych!" + CRLF + "Pobieranie pliku " + dane("powoli.dat") +
          " przerwano: serwer przesyła dane zbyt wolno (mniej niż 100 B/s przez 1 s)."}},
    };
    przyjmijIndeks();
    // The reminder stays open for twice the stretch, its own loop running meanwhile, as a
    // modal window's does.
    warnings.whileOpen = [&](const WarningRequest& r) {
        if (r.header != przypomnienie) return;
        QEventLoop petla;
        QTimer::singleShot(2000, &petla, &QEventLoop::quit);
        petla.exec();
    };
    for (const auto& c : tabela) {
        SCOPED_TRACE(c.sciezka.toStdString());
        warnings.clear();
        naSerwerze("powoli.dat", c.sciezka, nowe);
        writeFile(dane("powoli.dat"), "stary");
        TAktualizacja a("Zapamietak");
        a.Predkosc = {100, 1000};
        a.Pompa = [] { QCoreApplication::processEvents(); };
        bool pokazano = !c.wiadomosc;
        a.OnPostep = [&](int64_t otrzymano, int64_t) {
            if (otrzymano == 0 || pokazano) return;
            pokazano = true;
            QTimer::singleShot(0, [przypomnienie] { ShowInformation(przypomnienie); });
        };
        EXPECT_EQ(a.PobierzPlik("powoli.dat", c.sciezka), c.pobrany);
        EXPECT_EQ(warnings.texts(), c.teksty);
        const QByteArray jest = readFile(dane("powoli.dat"));
        EXPECT_TRUE(jest == (c.pobrany ? nowe : QByteArray("stary"))) << jest.left(40).constData();
    }
}

// Servers that drip 2 bytes a second for 10 s, announcing 100,000 bytes, 2^40 (far above any
// cap) or no length at all: each transfer ends long before, with the reason, the old files as
// they were. The floor's stretch is a second here.
TEST_F(AktualizacjaTest, ACrawlingTransferEndsWhateverItAnnounces) {
    const TMinimalnaPredkosc sekunda{1000, 1000};
    const QString zaWolno = " przerwano: serwer przesyła dane zbyt wolno (mniej niż 1 000 B/s przez 1 s).";
    const QString zaDuzy = " jest za duży: serwer zapowiada 1 099 511 627 776 B, a dopuszczalne jest najwyżej ";
    const struct {
        QString tryb;
        QString przed, po, poIndeksu;  // the reason: przed + the file or address + po
    } tabela[] = {
        {"kapie/", "Pobieranie pliku ", zaWolno, zaWolno},
        {"strumien/", "Pobieranie pliku ", zaWolno, zaWolno},
        {"ogromny/", "Plik ", zaDuzy + "268 435 456 B.", zaDuzy + "1 048 576 B."},
    };
    przyjmijIndeks();
    const QByteArray zachowany = readFile(dane("a.qmv"));
    for (const auto& c : tabela) {
        SCOPED_TRACE(c.tryb.toStdString());
        warnings.clear();
        naSerwerze("kapie.dat", c.tryb + "kapie.dat", "nowe dane");
        writeFile(dane("kapie.dat"), "stary");
        TAktualizacja a("Zapamietak");
        a.Predkosc = sekunda;
        EXPECT_FALSE(a.PobierzPlik("kapie.dat", c.tryb + "kapie.dat"));
        EXPECT_EQ(a.Tag, TAktualizacja::TagBlad);
        EXPECT_EQ(warnings.texts(), QStringList{"Nie udało się pobrać danych!" + CRLF + c.przed + dane("kapie.dat") + c.po});
        EXPECT_EQ(readFile(dane("kapie.dat")), "stary");
        EXPECT_FALSE(QFile::exists(dane("Kopia kapie.dat")));
        EXPECT_EQ(QDir(KatalogDanych()).entryList({".pobieranie-*"}, QDir::Files | QDir::Hidden).size(), 0);

        // The index too.
        TAktualizacja b("Zapamietak");
        b.Baza = baza() + c.tryb;
        b.Predkosc = sekunda;
        EXPECT_EQ(RaisedText([&] { pobierzIndeks(b); }),
                  "Nie udało się pobrać danych!" + CRLF + c.przed + b.Baza + "a.qmv" + c.poIndeksu);
        EXPECT_EQ(readFile(dane("a.qmv")), zachowany);
    }
}

// A port typed, then the window left for another (a message) while the focus moves on in it:
// the typing ends there as leaving the edit ends it.
TEST_F(AktualizacjaTest, APortTypedEndsItsTypingWhenTheFocusMovedOnMeanwhile) {
    QWidget okno;
    auto* u = new QHBoxLayout(&okno);
    auto* port = new TEdycjaPortu(&okno);
    port->setText(QStringLiteral("80"));
    auto* inne = new QLineEdit(&okno);
    u->addWidget(port);
    u->addWidget(inne);
    okno.show();
    okno.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&okno));
    QWidget komunikat;
    for (const auto& [wpisane, pokazane, odmowy] :
         {std::tuple{"08080", "8080", 0}, std::tuple{"abc", "8080", 1}}) {
        SCOPED_TRACE(wpisane);
        warnings.clear();
        port->setFocus(Qt::TabFocusReason);
        port->selectAll();
        for (QChar c : QString::fromLatin1(wpisane)) QTest::keyClick(port, c.toLatin1());
        komunikat.show();
        komunikat.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&komunikat));
        inne->setFocus(Qt::OtherFocusReason);
        komunikat.hide();
        okno.windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == okno.windowHandle(); }));
        QApplication::processEvents();
        EXPECT_EQ(port->text(), QString::fromLatin1(pokazane));
        EXPECT_EQ(warnings.count(), odmowy);
        EXPECT_TRUE(port->TakeValue());
    }
}
