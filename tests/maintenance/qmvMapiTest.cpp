#include "maintenance/qmvMapi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/QmvTestEnv.h"
#include "maintenance/PunktyKoncowe.h"
#include "PocztaTestowa.h"
#include "SerwerPython.h"

using namespace konserwacja;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Empty on purpose: it only gives these tests their own suite name, while env and warnings come
// from QmvTest.
class MapiTest : public QmvTest {};

}  // namespace

// An empty line comes out as one space, so "a\r\n\r\nb" gives "a\r\n \r\nb\r\n", and an empty
// header still takes a line of its own. CRLF, LF and a lone CR all count as one break. A break at
// the very end closes the last line and adds no empty one after it.
TEST(MapiTekstTest, NoteTextPutsTheHeaderFirstAndEndsEveryLine) {
    struct Case {
        QString naglowek, tresc, oczekiwany;
    } cases[] = {
        {"Plan", "", "Plan\r\n"},
        {"Plan", "a\r\n\r\nb", "Plan\r\na\r\n \r\nb\r\n"},
        {"Plan", "a\nb\n", "Plan\r\na\r\nb\r\n"},
        {"", "x", " \r\nx\r\n"},
        {"A\rB", "c\r\n", "A\r\nB\r\nc\r\n"},
    };
    // The body is printed with a failure to tell which row it was.
    for (const Case& c : cases) EXPECT_EQ(TekstNotatkiMapi(c.naglowek, c.tresc), c.oczekiwany) << c.tresc.toStdString();
}

// A code without a text of its own, negative ones included, still shows its number before the
// common fallback.
TEST(MapiTekstTest, ResultCodesHaveTheirTexts) {
    EXPECT_EQ(OpisBleduMapi(1), "1: The user canceled the process; no message was sent.");
    EXPECT_EQ(OpisBleduMapi(18), "18: The text in the message was too large to sent; the message was not sent.");
    EXPECT_EQ(OpisBleduMapi(7), "7: nieznany błąd MAPI");
    EXPECT_EQ(OpisBleduMapi(-3), "-3: nieznany błąd MAPI");
}

TEST(MapiTekstTest, MailtoEncodesEverythingOutsideTheUnreservedCharacters) {
    // In the subject CR and LF each become a space, hence %20%20, while the body keeps its break
    // as %0D%0A. The & and = of the body must be encoded, or the mail program would read them as
    // the start of another link field. The letter ą is two UTF-8 bytes, so it gives two escapes,
    // %C4%85.
    EXPECT_EQ(AdresMailto("-x@a.pl", "Plan\r\nBcc: y@z.pl", "ą&b=c?\r\n"),
              "mailto:-x@a.pl?subject=Plan%20%20Bcc%3A%20y%40z.pl&body=%C4%85%26b%3Dc%3F%0D%0A");
    EXPECT_TRUE(PoprawnyAdresKoperty("jan.kowalski@poczta.pl"));
    // Each entry breaks one rule of a single bare address: not empty, no space, no line break, no
    // angle brackets, an @ with something on both sides, and no list.
    for (const char* zly : {"", "a b@c.pl", "a@b.pl\r\nRCPT TO:<x@y>", "<a@b.pl>", "ab.pl", "a@", "@b.pl", "a@b.pl,c@d.pl"})
        EXPECT_FALSE(PoprawnyAdresKoperty(QString::fromUtf8(zly))) << zly;
}

TEST(MapiTekstTest, HeaderValuesNeverCarryLineBreaksAndNonAsciiIsEncoded) {
    EXPECT_EQ(KodujNaglowek("Plan dnia"), "Plan dnia");
    // Each of CR and LF turns into a space, so "Bcc:" stays inside the value and cannot begin a
    // header line. What is left is plain ASCII and goes unencoded.
    EXPECT_EQ(KodujNaglowek("a\r\nBcc: x@y.pl"), "a  Bcc: x@y.pl");
    EXPECT_EQ(KodujNaglowek("Złota Rybka"), "=?UTF-8?B?WsWCb3RhIFJ5Ymth?=");
    // Long text is folded between encoded words, never inside a character.
    const QByteArray dlugi = KodujNaglowek(QString(40, QChar(0x0105)));
    // 75 characters is the limit RFC 2047 sets for one encoded word. Forty ą make 80 bytes and so
    // 108 Base64 characters, which forces a fold; trimming removes the CR and the space that opens
    // a continuation line.
    for (const QByteArray& l : dlugi.split('\n')) EXPECT_LE(l.trimmed().size(), 75);
    QString zlozony;
    for (QByteArray l : dlugi.split('\n')) {
        l = l.trimmed();
        ASSERT_TRUE(l.startsWith("=?UTF-8?B?") && l.endsWith("?="));
        // The prefix =?UTF-8?B? takes 10 characters and the closing ?= takes 2, hence 10 and size
        // - 12. Every word is decoded by itself, so a letter split between two words would come
        // out damaged and fail the comparison below.
        zlozony += QString::fromUtf8(QByteArray::fromBase64(l.mid(10, l.size() - 12)));
    }
    EXPECT_EQ(zlozony, QString(40, QChar(0x0105)));
}

TEST(MapiTekstTest, SmtpMessageLabelsTheBodyWithTheCharsetOfItsBytes) {
    // A fixed moment makes the expected Date line predictable except for the zone offset, which
    // depends on the machine.
    const TDateTime data = EncodeDate(2001, 12, 31) + EncodeTime(12, 0, 0, 0);
    QByteArray w = WiadomoscSmtp("Źródło ąś", "linia\n.\n", "Złota Rybka", "Studio QMV", "pomoc@qmv.example.pl", false,
                                 "program@qmv.example.pl", data);
    // Cuts off the first line, Date, so the rest can be compared exactly; the pattern below checks
    // that line and accepts any offset.
    QByteArray bezDaty = w.mid(w.indexOf("\r\n") + 2);
    EXPECT_TRUE(QRegularExpression("^Date: Mon, 31 Dec 2001 12:00:00 [+-]\\d{4}\r\n").match(QString::fromLatin1(w)).hasMatch());
    // The first argument opens the body and the third is the subject. The line holding a single
    // dot stays as it is here, because doubling leading dots belongs to the SMTP transfer and not
    // to the message.
    EXPECT_EQ(bezDaty,
              "From: program@qmv.example.pl\r\n"
              "To: \"Studio QMV\" <pomoc@qmv.example.pl>\r\n"
              "Subject: =?UTF-8?B?WsWCb3RhIFJ5Ymth?=\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=iso-8859-2\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "\r\n"
              "=ACr=F3d=B3o =B1=B6\r\n"  // ISO-8859-2 bytes, not Windows-1250 ones
              "linia\r\n"
              ".\r\n");
    // A letter ISO-8859-2 lacks: the body goes as UTF-8 and says so.
    w = WiadomoscSmtp("Cena 5 €", "", "x", "", "a@b.pl", false, "p@q.pl", data);
    // With no display name the address stands alone, without quotes or angle brackets.
    EXPECT_TRUE(w.contains("To: a@b.pl\r\n"));
    EXPECT_TRUE(w.contains("charset=utf-8\r\n"));
    EXPECT_TRUE(w.endsWith("\r\n\r\nCena 5 =E2=82=AC\r\n"));
    // Plain letters only: 7bit, as it stands.
    w = WiadomoscSmtp("Źródło", "ąę", "x", "", "a@b.pl", true, "p@q.pl", data);
    // The true argument replaces Polish letters by their base letters, which leaves pure ASCII and
    // so allows 7bit.
    EXPECT_TRUE(w.endsWith("Content-Transfer-Encoding: 7bit\r\n\r\nZrodlo\r\nae\r\n"));
}

TEST_F(MapiTest, TheMailProgramGetsOneMailtoArgument) {
    FakeXdgEmail xdg(0);
    EXPECT_TRUE(WyslijMapi("Plan dnia: źle", "-- a\r\n\r\nb", "Plan dnia", "Jan <x>", "--help@a.pl", true));
    EXPECT_EQ(xdg.ileArgumentow(), 1);
    // The address starts with dashes, but the mailto: before it keeps the program from taking it
    // for an option. The last argument, true, turns "źle" into "zle", and the empty body line
    // travels as %20. The recipient's name is not part of the link.
    EXPECT_EQ(xdg.argumenty(),
              "mailto:--help@a.pl?subject=Plan%20dnia&body=Plan%20dnia%3A%20zle%0D%0A--%20a%0D%0A%20%0D%0Ab%0D%0A\n");
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(MapiTest, MailProgramFailuresAreShownUnderSimpleMapi) {
    struct Case {
        bool jest;
        int wyjscie;
        QString tekst;
    } cases[] = {
        {false, 0, OpisBleduMapi(1)},
        {true, 3, OpisBleduMapi(1)},
        {true, 4, OpisBleduMapi(2)},
    };
    // A program that is absent and one that exits with 3 both count as code 1, and exit code 4 as
    // code 2. Warnings are cleared in each round so that the count of one belongs to that case.
    for (const Case& c : cases) {
        warnings.clear();
        FakeXdgEmail xdg(c.wyjscie, c.jest);
        EXPECT_FALSE(WyslijMapi("a", "b", "c", "d", "e@f.pl", false));
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_EQ(warnings.shown[0].header, NaglowekBleduMapi);
        EXPECT_EQ(warnings.shown[0].body, c.tekst);
        EXPECT_TRUE(warnings.shown[0].information);  // OK alone
    }
    // A recipient with a line break never reaches the mail program; one with link
    // characters reaches it as one encoded address.
    warnings.clear();
    FakeXdgEmail xdg(0);
    EXPECT_FALSE(WyslijMapi("a", "b", "c", "d", "x@y.pl\r\nBcc: z@w.pl", false));
    // -1 stands for no call at all, unlike a call with zero arguments.
    EXPECT_EQ(xdg.ileArgumentow(), -1);
    EXPECT_EQ(warnings.shown.back().body, OpisBleduMapi(14));
    EXPECT_TRUE(WyslijMapi("a", "b", "c", "d", "x@y.pl?cc=z@w.pl&x", false));
    // The ?, = and & in the address are escaped, so cc remains part of the address and does not
    // become a field of the link.
    EXPECT_TRUE(xdg.argumenty().startsWith("mailto:x@y.pl%3Fcc%3Dz@w.pl%26x?subject=c&body="));
    // Too large for one argument.
    EXPECT_FALSE(WyslijMapi(QString(70000, QChar(0x0105)), "", "c", "d", "e@f.pl", false));
    // Each ą takes six characters once escaped (%C4%85), so 70000 of them make 420000, well past
    // the 128 KiB Linux allows for a single argument.
    EXPECT_EQ(warnings.shown.back().body, OpisBleduMapi(18));
}

namespace {

// The server process and the test share one file, m_plik. It is not emptied between servers, so
// within a test the count of received messages adds up.
class SmtpTest : public QmvTest {
protected:
    // The base class goes first, because env is used right after it.
    void SetUp() override {
        QmvTest::SetUp();
        m_plik = env->root() + QStringLiteral("/poczta.jsonl");
    }
    std::unique_ptr<TSerwerPython> uruchom(const QString& tryb, const QStringList& tls = {}) {
        auto s = std::make_unique<TSerwerPython>(QStringLiteral("serwer_smtp.py"),
                                                 QStringList{m_plik, tryb} + tls);
        // EXPECT and not ASSERT, as gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_GT(s->port(), 0) << s->bledy().constData();
        return s;
    }
    // Starts from the built-in endpoints and changes only the server and the time limit, so sender
    // and help addresses remain those of the program.
    TPunktyKoncowe punkty(int port) {
        TPunktyKoncowe p = PunktyKoncoweKompilacji();
        p.SerwerSmtpProducenta = QStringLiteral("127.0.0.1:%1").arg(port);
        p.LimitCzasuSmtpSekundy = 2;
        return p;
    }
    std::vector<TOdebrane> odebrane() { return OdebranePoczta(m_plik); }
    QString m_plik;
};

}  // namespace

TEST_F(SmtpTest, TheServerReceivesTheMessageByteForByte) {
    auto serwer = uruchom("ok");
    TZmianaPunktowKoncowych zmiana(punkty(serwer->port()));
    ASSERT_TRUE(WyslijSmtp("Zapamiętak - Złota Rybka", ".kropka\n..dwie\nźdźbło\n", "Złota\r\nBcc: obcy@x.pl",
                           "Studio QMV", PunktyKoncowe().AdresPomocyTechnicznej, true));
    const auto r = odebrane();
    ASSERT_EQ(r.size(), 1u);
    // The name given in EHLO is the domain of the sender's address, the part after the last @.
    EXPECT_EQ(r[0].ehlo, PunktyKoncowe().AdresNadawcySmtp.section('@', -1));
    EXPECT_EQ(r[0].from, PunktyKoncowe().AdresNadawcySmtp);
    EXPECT_EQ(r[0].rcpt, QStringList{PunktyKoncowe().AdresPomocyTechnicznej});
    EXPECT_FALSE(r[0].tls);
    const QByteArray oczekiwane = WiadomoscSmtp("Zapamiętak - Złota Rybka", ".kropka\n..dwie\nźdźbło\n",
                                                "Złota\r\nBcc: obcy@x.pl", "Studio QMV", PunktyKoncowe().AdresPomocyTechnicznej,
                                                true, PunktyKoncowe().AdresNadawcySmtp, Now());
    // SMTP doubles a dot that opens a line and the receiver takes one away. Without the doubling
    // ".kropka" would arrive as "kropka" and "..dwie" as ".dwie".
    EXPECT_EQ(r[0].data, oczekiwane);
    EXPECT_TRUE(r[0].data.endsWith("\r\n\r\nZapamietak - Zlota Rybka\r\n.kropka\r\n..dwie\r\nzdzblo\r\n"));
    // The line break in the subject became two spaces before encoding, so the Bcc text sits inside
    // the encoded word.
    EXPECT_TRUE(r[0].data.contains("\r\nSubject: =?UTF-8?B?WsWCb3RhICBCY2M6IG9iY3lAeC5wbA==?=\r\n"));
    EXPECT_FALSE(r[0].data.contains("\r\nBcc:"));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(SmtpTest, StartTlsIsUsedWhenTheServerOffersIt) {
    const QString cert = env->root() + "/cert.pem", key = env->root() + "/key.pem";
    ASSERT_TRUE(CertyfikatTestowy(env->root()));
    auto serwer = uruchom("ok", {cert, key});
    TPunktyKoncowe p = punkty(serwer->port());
    // The test certificate is also given as the authority to check against, which is what lets the
    // client accept it.
    p.PlikCaSmtp = cert;
    TZmianaPunktowKoncowych zmiana(p);
    ASSERT_TRUE(WyslijSmtp("a", "b", "c", "d", "e@f.pl", true));
    const auto r = odebrane();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].tls);
    // A certificate nobody vouches for ends the transaction before any data is sent.
    p.PlikCaSmtp.clear();
    TZmianaPunktowKoncowych bezCa(p);
    EXPECT_FALSE(WyslijSmtp("a", "b", "c", "d", "e@f.pl", true));
    // Still the one message from before: the refused certificate left nothing in the file.
    EXPECT_EQ(odebrane().size(), 1u);
}

TEST_F(SmtpTest, EveryFailingStepGivesFalseAndShowsNothing) {
    for (const QString tryb : {"rcpt550", "data554", "cisza"}) {
        auto serwer = uruchom(tryb);
        TPunktyKoncowe p = punkty(serwer->port());
        // Shorter than the two seconds from punkty(), since a mode that makes the sender wait out
        // the limit costs that time.
        p.LimitCzasuSmtpSekundy = 1;
        TZmianaPunktowKoncowych zmiana(p);
        EXPECT_FALSE(WyslijSmtp("a", "b", "c", "d", "e@f.pl", false)) << tryb.toStdString();
    }
    {
        // Nobody listens on the port.
        TPunktyKoncowe p = punkty(1);
        TZmianaPunktowKoncowych zmiana(p);
        EXPECT_FALSE(WyslijSmtp("a", "b", "c", "d", "e@f.pl", false));
        // A recipient that would add a command never reaches the server.
        EXPECT_FALSE(WyslijSmtp("a", "b", "c", "d", "e@f.pl>\r\nRCPT TO:<x@y.pl", false));
    }
    // One check covers all the cases above, as every server here was given the same file.
    EXPECT_TRUE(odebrane().empty());
    // Unlike WyslijMapi, WyslijSmtp leaves telling the user to its caller and only returns false.
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(MapiTest, AddressLookUpOnlyForThreeDots) {
    QStringList pytane;
    // Puts in a look-up that notes each question and knows one address; the former one is returned
    // and kept for the end of the test.
    TOdwrotnyDns stary = UstawOdwrotnyDns([&](const QString& a) -> std::optional<QString> {
        pytane << a;
        if (a == "10.0.0.1") return QStringLiteral("brama.example.pl");
        return std::nullopt;
    });
    QString nazwa;
    // Two dots, four dots and none: the text comes back unchanged, with no question asked and no
    // message, even though messages are switched on.
    for (const char* a : {"10.0", "1.2.3.4.5", "serwer"}) {
        RozszyfrujAdresIP(a, true, nazwa);
        EXPECT_EQ(nazwa, a);
    }
    EXPECT_TRUE(pytane.isEmpty());
    EXPECT_EQ(warnings.count(), 0);

    RozszyfrujAdresIP("10.0.0.1", true, nazwa);
    EXPECT_EQ(nazwa, "brama.example.pl");
    EXPECT_EQ(warnings.lastText(), "10.0.0.1" + CRLF + "Ten adres to inaczej " + CRLF + "brama.example.pl");
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    RozszyfrujAdresIP("10.0.0.2", true, nazwa);
    // A failed look-up empties the name, so the result of the call before does not linger.
    EXPECT_EQ(nazwa, "");
    EXPECT_EQ(warnings.lastText(), "10.0.0.2: Nie udało się rozszyfrować tego adresu." + CRLF +
                                       "Rozszyfrowywanie działa tylko wtedy, gdy jesteś podłączony do internetu i "
                                       "aktywny jest serwer DNS.");
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    warnings.clear();
    // With false the name is still found, only the message is left out.
    RozszyfrujAdresIP("10.0.0.1", false, nazwa);
    EXPECT_EQ(nazwa, "brama.example.pl");
    EXPECT_EQ(warnings.count(), 0);
    // Has to happen before the test returns, since the replacement refers to the local list
    // pytane.
    UstawOdwrotnyDns(stary);
}

// The system's look-up gives what the system's resolver gives (asked through getent), for the
// loopback address only, so that no test waits on a DNS server.
TEST_F(MapiTest, TheSystemLookUpAnswersAsTheSystemResolver) {
    EXPECT_FALSE(SystemowyOdwrotnyDns("1.2.3").has_value());
    EXPECT_FALSE(SystemowyOdwrotnyDns("").has_value());
    QProcess getent;
    getent.start("getent", {"hosts", "127.0.0.1"});
    if (!getent.waitForFinished(20000) || getent.exitStatus() != QProcess::NormalExit)
        GTEST_SKIP() << "getent cannot be run here";
    // "127.0.0.1       localhost": the name after the address; exit code 2 when there is none.
    const QStringList pola = QString::fromUtf8(getent.readAllStandardOutput()).simplified().split(' ');
    // Splitting empty output still gives one empty field, so fewer than two fields means there is
    // no name to compare.
    if (getent.exitCode() != 0 || pola.size() < 2)
        GTEST_SKIP() << "this system gives no name for 127.0.0.1 (no hosts entry), so there is nothing to compare";
    // The "?" makes a missing answer fail as an ordinary mismatch; pola[0] is the address and
    // pola[1] the first name.
    EXPECT_EQ(SystemowyOdwrotnyDns("127.0.0.1").value_or("?"), pola[1]);
}

TEST_F(SmtpTest, ALoginIsSentOnlyAfterStartTls) {
    ASSERT_TRUE(CertyfikatTestowy(env->root()));
    const QString cert = env->root() + "/cert.pem";
    const QString loginy = m_plik + ".auth";
    // Reads the login attempts the server noted, one JSON object a line. A file that cannot be
    // opened, as when no login was tried, gives an empty list.
    auto probowane = [&] {
        QStringList w;
        QFile f(loginy);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.isEmpty()) w << QString::fromUtf8(l);
        return w;
    };
    {
        // A server that would take the login in the clear: nothing is sent, the reason is told.
        auto serwer = uruchom("haslo");
        TPunktyKoncowe p = punkty(serwer->port());
        p.UzytkownikSmtp = "jan";
        p.HasloSmtp = "tajne hasło";
        TZmianaPunktowKoncowych zmiana(p);
        // A value that neither outcome leaves behind, so the checks prove the call wrote to it:
        // the reason on failure, an empty text on success.
        QString powod = "?";
        EXPECT_FALSE(WyslijSmtp("a", "b", "c", "d", "e@f.pl", true, &powod));
        EXPECT_EQ(powod, TekstSmtpBezTls);
        EXPECT_TRUE(odebrane().empty());
        EXPECT_TRUE(probowane().isEmpty());
        // Without a login the same server gets the mail as before.
        p.UzytkownikSmtp.clear();
        p.HasloSmtp.clear();
        TZmianaPunktowKoncowych bezLoginu(p);
        EXPECT_TRUE(WyslijSmtp("a", "b", "c", "d", "e@f.pl", true, &powod));
        EXPECT_EQ(powod, "");
        ASSERT_EQ(odebrane().size(), 1u);
        EXPECT_FALSE(odebrane()[0].tls);
        EXPECT_TRUE(probowane().isEmpty());
    }
    // With STARTTLS the login goes inside it.
    auto serwer = uruchom("haslo", {cert, env->root() + "/key.pem"});
    TPunktyKoncowe p = punkty(serwer->port());
    p.UzytkownikSmtp = "jan";
    p.HasloSmtp = "tajne hasło";
    p.PlikCaSmtp = cert;
    TZmianaPunktowKoncowych zmiana(p);
    EXPECT_TRUE(WyslijSmtp("a", "b", "c", "d", "e@f.pl", true));
    // Two, because the message sent without a login is still in the same file; the new one is at
    // index 1.
    ASSERT_EQ(odebrane().size(), 2u);
    EXPECT_TRUE(odebrane()[1].tls);
    const QStringList l = probowane();
    // One attempt over the whole test: neither of the sends without TLS produced any.
    ASSERT_EQ(l.size(), 1);
    const QJsonObject o = QJsonDocument::fromJson(l[0].toUtf8()).object();
    EXPECT_EQ(o["user"].toString(), "jan");
    EXPECT_EQ(o["password"].toString(), "tajne hasło");
    EXPECT_TRUE(o["tls"].toBool());
    EXPECT_EQ(warnings.count(), 0);
}
