/*
 * Checks the contact wizard: how its report is built, and how it leaves by fax, mail program,
 * direct SMTP or printed post. The first tests call the text functions alone; the rest step a real
 * wizard to its last page, pick a way and read the outcome at the far end: the text on a fake
 * printer, the argument given to a fake mail program, or the mail a local server wrote to a file.
 * The fixture swaps the printer for each test and puts the old one back. Changes of endpoints last
 * as long as their TZmianaPunktowKoncowych object, so that object must outlive the sending.
 */
#include "maintenance/KontaktTechniczny.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QUrl>
#include <QRadioButton>
#include <QTableWidget>

#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvTabSet.h"
#include "controls/QmvWizardFrame.h"
#include "documents/dprinter.h"
#include "documents/dprinter_opcje.h"
#include "maintenance/PunktyKoncowe.h"
#include "maintenance/qmvMapi.h"
#include "platform/QmvFakePrinter.h"
#include "PocztaTestowa.h"
#include "SerwerPython.h"

using namespace konserwacja;

namespace {

const QString CRLF = QStringLiteral("\r\n");
// One text for several risks: characters HTML must escape, marks the report might fill in, a line
// break, and Polish letters that some routes keep and others fold to ASCII.
const QString Notatka = QStringLiteral("wynik < 5 i > 3 & [DATA] #UKOD [mTresc]\nżółw");

// Runs each test with a fake printer in place of the program's own, so printed text can be read
// back.
class KontaktTest : public QmvTest {
protected:
    // The build's addresses with the maker's mail server at a local test server.
    static TPunktyKoncowe PunktyZSerwerem(const TSerwerPython& serwer) {
        // Starts from the build's values so that only the server differs. The port comes from the
        // running test server, so the server must be up first. The result is only a value; tests
        // put it in force with TZmianaPunktowKoncowych.
        TPunktyKoncowe p = PunktyKoncoweKompilacji();
        p.SerwerSmtpProducenta = QStringLiteral("127.0.0.1:%1").arg(serwer.port());
        return p;
    }
    void SetUp() override {
        QmvTest::SetUp();
        dokumenty::ResetujDrukowanie();
        auto p = std::make_unique<qmvprint::FakePrinter>(300);
        // The raw pointer is taken before the move because ownership goes to SetPrinter. It is for
        // looking only and must not be used once TearDown has put the old printer back.
        printer = p.get();
        m_old = qmvprint::SetPrinter(std::move(p));
    }
    void TearDown() override {
        // Printing state is reset and released while the fake is still installed; the previous
        // printer returns only after that.
        dokumenty::ResetujDrukowanie();
        dokumenty::ZwolnijDrukowanie();
        qmvprint::SetPrinter(std::move(m_old));
        QmvTest::TearDown();
    }
    // Steps to the last page with a kind and a message.
    void doKonca(TeKontaktTechniczny& w) {
        w.rbZlotaRybka->setChecked(true);
        w.mTresc->setPlainText(Notatka);
        // Expects a wizard on page 0; four clicks lead to page 4. The kind is set first because
        // page 0 refuses to be left without one. A failed ASSERT here ends only this helper, not
        // the calling test.
        for (int i = 0; i < 4; ++i) w.Frame()->Next()->click();
        ASSERT_EQ(w.Frame()->PageIndex(), 4);
    }
    qmvprint::FakePrinter* printer = nullptr;
    std::unique_ptr<qmvprint::IPrinter> m_old;
};

}  // namespace

TEST(KontaktTekstTest, WhatWasTypedIsEscapedAndNeverFilledIn) {
    TempHome dom;
    // Values with markup and empty values: the first must be escaped, the second must still keep
    // their rows.
    const std::vector<TWierszRaportu> dane = {{"Imię", "Jan <b>"}, {"Nazwisko", ""}};
    const std::vector<TWierszRaportu> info = {{"program", "Zapamietak [DATA]"}, {"komputer", ""}};
    const QString r = RaportKontaktu(rkZlotaRybka, Notatka, dane, info, nullptr);
    EXPECT_TRUE(r.contains("Studio QMV: Złota Rybka")) << r.toStdString();
    EXPECT_TRUE(r.contains("wygenerowano dnia: <b>"));
    EXPECT_FALSE(r.contains("<b>[DATA]</b>"));  // the header's mark is filled in
    // The typed newline becomes a break and the special characters become entities, while the
    // typed [DATA] stays as it is, unlike the mark in the header.
    EXPECT_TRUE(r.contains("<b>Treść wiadomości:</b><br>wynik &lt; 5 i &gt; 3 &amp; [DATA] #UKOD [mTresc]<br>żółw<hr>"));
    EXPECT_TRUE(r.contains("Imię:   <b>Jan &lt;b&gt;</b>\r\nNazwisko:   <b></b>\r\n"));
    EXPECT_TRUE(r.contains("program:   <b>Zapamietak [DATA]</b>\r\nkomputer:   <b></b>\r\n"));
    const QString t = RaportTekstem(r);
    EXPECT_TRUE(t.contains("wynik < 5 i > 3 & [DATA] #UKOD [mTresc]\r\nżółw\r\n")) << t.toStdString();
    // The name was escaped in the report, so its literal tag must survive the turn to plain text.
    // Decoding entities before dropping tags would lose it.
    EXPECT_TRUE(t.contains("Imię: Jan <b>\r\n"));
    EXPECT_EQ(TematKontaktu("Zapamietak", rkInne), "Zapamietak - Kontakt ogólny");
}

TEST(KontaktTekstTest, FactsOfTheComputer) {
    // Available memory is exactly half of the total (12582912 of 25165824 kB), hence 50%. Counting
    // from MemFree, 1 kB, would give nearly 100%, so the figure shows which field is used.
    const QString meminfo = "MemTotal:       25165824 kB\nMemFree: 1 kB\nMemAvailable:   12582912 kB\nSwapTotal: 2097152 kB\n";
    const QString ram = OpisPamieci(meminfo);
    EXPECT_TRUE(ram.endsWith(", wykorzystane 50%")) << ram.toStdString();
    EXPECT_TRUE(ram.contains("wirtualnie ")) << ram.toStdString();
    EXPECT_EQ(OpisPamieci("nic"), "-");
    const auto faksy = DrukarkiFaksowe({"HP LaserJet", "Faks biurowy", "WinFAX Pro", "BitWare", "Plik PDF"});
    ASSERT_EQ(faksy.size(), 3u);
    // The first member is the position in the list passed in, not among the matches: "Faks
    // biurowy" stands second, so 1.
    EXPECT_EQ(faksy[0].first, 1);
    EXPECT_EQ(faksy[2].second, "BitWare");
    EXPECT_TRUE(OpisSystemu().contains(": "));
}

// An error of the last step is told with OK alone, and the wizard stays for another try.
TEST_F(KontaktTest, AnErrorOfTheLastStepIsToldWithOkAlone) {
    TeKontaktTechniczny w("Kosztomierz");
    w.show();
    doKonca(w);
    w.rbPoczta->setChecked(true);
    printer->refuseBegin = true;
    // Clears earlier messages so that the count covers this one click, which on the last page does
    // the sending.
    warnings.clear();
    w.Frame()->Next()->click();
    ASSERT_EQ(warnings.count(), 1) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(warnings.lastText(), "!Drukarka testowa nie drukuje.");
    EXPECT_TRUE(warnings.shown[0].information);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(KontaktTest, TheInformationRowsNameTheSystemAndNoWindowsPrograms) {
    QStringList etykiety;
    QString system;
    for (const TWierszRaportu& r : InformacjeTechniczne()) {
        etykiety << r.etykieta;
        if (r.etykieta == "System") system = r.wartosc;
    }
    // The comparison covers order and number as well: a row added, dropped or moved fails here.
    EXPECT_EQ(etykiety, (QStringList{"program", "wersja", "data", "System", "komputer", "RAM i dysk", "modem",
                                     "internet", "grafika", "drukarka", "media", "sieć", "perf enum"}));
    EXPECT_EQ(system, OpisSystemu());
}

TEST_F(KontaktTest, AKindMustBeChosenAndWithoutAFaxPrinterFaxIsOff) {
    TeKontaktTechniczny w("Zapamietak");
    w.show();
    // The fake printer's default names include no fax, so this choice is off and mail is the
    // preset one.
    EXPECT_FALSE(w.rbFaksem->isEnabled());
    EXPECT_TRUE(w.rbMailem->isChecked());
    SavePicture(w, "kontakt-0.png");
    w.Frame()->Next()->click();
    EXPECT_EQ(w.Frame()->PageIndex(), 0);
    EXPECT_EQ(warnings.lastText(), "Wybierz rodzaj wiadomości!" + CRLF + "Jeśli nie wiesz, na co się zdecydować, wybierz INNE.");
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    w.rbInne->setChecked(true);
    w.Frame()->Next()->click();
    EXPECT_EQ(w.Frame()->PageIndex(), 1);
    SavePicture(w, "kontakt-1.png");
    w.Frame()->Next()->click();
    SavePicture(w, "kontakt-2.png");
    w.Frame()->Next()->click();
    w.mTresc->setPlainText(Notatka);
    SavePicture(w, "kontakt-3.png");
    w.Frame()->Next()->click();
    SavePicture(w, "kontakt-4.png");
    // Fax chosen where it cannot be: no usable way.
    w.rbFaksem->setChecked(true);
    // Qt lets code check a disabled button, so Wyslij has to refuse by itself. It raises an error
    // here, whereas a failed direct send returns mrNone.
    EXPECT_EQ(RaisedText([&] { w.Wyslij(); }),
              "Wybierz formę przesłania informacji do QMV!" + CRLF + "Masz do wyboru kilka opcji, najszybciej będzie internetem.");
}

TEST_F(KontaktTest, TheFaxIsPrintedOnTheFaxPrinterWithItsLetters) {
    printer->names = {"Drukarka testowa", "Faks QMV", "Plik PDF"};
    // The fax printer is at 1 and the current one at 0, so a selection left switched after sending
    // would show.
    printer->index = 0;
    TeKontaktTechniczny w("Zapamietak");
    w.show();
    ASSERT_TRUE(w.rbFaksem->isEnabled());
    doKonca(w);
    w.rbFaksem->setChecked(true);
    EXPECT_EQ(w.Wyslij(), mrOK);
    EXPECT_EQ(printer->index, 0);  // the previous printer again
    ASSERT_FALSE(printer->documents.empty());
    const QString tekst = printer->allText();
    EXPECT_TRUE(tekst.contains("WYSŁAĆ FAKSEM!")) << tekst.toStdString();
    // Print keeps the Polish letters; both mail routes fold them in the body.
    EXPECT_TRUE(tekst.contains("żółw"));
    EXPECT_TRUE(tekst.contains("wynik < 5 i > 3 & [DATA] #UKOD [mTresc]"));
    EXPECT_TRUE(warnings.lastText().startsWith("Numer faksu: " + PunktyKoncowe().NumeryFaksuProducenta));
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
}

TEST_F(KontaktTest, TheMailProgramGetsTheReportWithoutDiacritics) {
    FakeXdgEmail xdg(0);
    TeKontaktTechniczny w("Zapamietak");
    w.show();
    doKonca(w);
    w.rbMailem->setChecked(true);
    EXPECT_EQ(w.Wyslij(), mrOK);
    // The argument is percent-encoded UTF-8; it is decoded so that the checks can read plain text.
    const QString arg = QUrl::fromPercentEncoding(xdg.argumenty().trimmed().toUtf8());
    // The subject keeps its diacritics (Złota) although the body is folded (Zlota).
    EXPECT_TRUE(arg.startsWith("mailto:" + PunktyKoncowe().AdresPomocyTechnicznej + "?subject=Zapamietak - Złota Rybka&body="))
        << arg.toStdString();
    EXPECT_TRUE(arg.contains("wynik < 5 i > 3 & [DATA] #UKOD [mTresc]\r\nzolw\r\n"));
    EXPECT_TRUE(arg.contains("Studio QMV: Zlota Rybka"));
    EXPECT_TRUE(warnings.lastText().startsWith("Wiadomość została przekazana do Twojego programu pocztowego."));
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
}

TEST_F(KontaktTest, DirectSendingReachesTheMailServer) {
    const QString plik = env->root() + "/poczta.jsonl";
    TSerwerPython serwer("serwer_smtp.py", {plik, "ok"});
    ASSERT_GT(serwer.port(), 0);
    TPunktyKoncowe p = PunktyZSerwerem(serwer);
    // In force until the end of the test, so the expected recipient below is read from the same
    // endpoints the wizard uses.
    TZmianaPunktowKoncowych zmiana(p);
    TeKontaktTechniczny w("Zapamietak");
    w.show();
    doKonca(w);
    w.rbInternetem->setChecked(true);
    w.sgInformacje->item(0, 1)->setText("");  // a cleared cell
    EXPECT_EQ(w.Wyslij(), mrOK);
    const auto r = OdebranePoczta(plik);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].rcpt, QStringList{PunktyKoncowe().AdresPomocyTechnicznej});
    const QByteArray d = r[0].data;
    // The subject travels as a base64 encoded word because it is not ASCII. Its 25 UTF-8 bytes
    // give 36 base64 characters, 48 with the wrapping, which fits the limit of 75 for one encoded
    // word.
    EXPECT_TRUE(d.contains("\r\nSubject: =?UTF-8?B?" + QStringLiteral("Zapamietak - Złota Rybka").toUtf8().toBase64() + "?=\r\n"));
    EXPECT_TRUE(d.contains("\r\nwynik < 5 i > 3 & [DATA] #UKOD [mTresc]\r\nzolw\r\n")) << d.constData();
    // The cleared cell belongs to the "program" row: its label still goes out, with or without a
    // trailing space.
    EXPECT_TRUE(d.contains("\r\nprogram:\r\n") || d.contains("\r\nprogram: \r\n")) << d.constData();
    EXPECT_TRUE(warnings.lastText().startsWith("Wiadomość została przekazana do naszego serwera pocztowego."));
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone

    // A dead server: the wizard stays for another try.
    warnings.clear();
    p.SerwerSmtpProducenta = "127.0.0.1:1";
    // A second change laid over the first; being declared later, it is undone first.
    TZmianaPunktowKoncowych martwy(p);
    EXPECT_EQ(w.Wyslij(), mrNone);
    EXPECT_EQ(warnings.lastText(), "Nie udało się wysłać!");
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
}

TEST_F(KontaktTest, PostIsPrintedWithTheAddressAndTheChoicesAreRemembered) {
    {
        TeKontaktTechniczny w("Kosztomierz");
        w.show();
        doKonca(w);
        w.rbPoczta->setChecked(true);
        EXPECT_EQ(w.Wyslij(), mrOK);
        const QString tekst = printer->allText();
        // Whitespace is collapsed so that an address wrapped over several printed lines still
        // matches.
        EXPECT_TRUE(tekst.simplified().contains("lub pocztą: " + PunktyKoncowe().AdresPocztowyProducenta))
            << tekst.toStdString();
        EXPECT_EQ(printer->documents.back().title, "Wiadomość dla QMV");
        EXPECT_EQ(warnings.lastText(), "Wyślij wydruk do QMV faksem lub pocztą. Adres i numer faksu znajdziesz na górze "
                                       "wydruku." + CRLF + "Odpowiedź prześlemy tą samą drogą w ciągu kilku dni.");
        EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    }
    // The first window is already destroyed, so these choices can only come from what was stored.
    // Mail is the preset way, so finding it unchecked shows that the stored one won.
    TeKontaktTechniczny w("Kosztomierz");
    EXPECT_TRUE(w.rbZlotaRybka->isChecked());
    EXPECT_TRUE(w.rbPoczta->isChecked());
    EXPECT_FALSE(w.rbMailem->isChecked());
}

TEST_F(KontaktTest, TypedLinesKeepTheirLeadingDotOrUnderscoreInBothMailRoutes) {
    const QString notatka = "wynik\n.kropka\n_podkreślenie\n..dwie\n__dwa";
    // The expected lines after folding are pure ASCII, which is why fromLatin1 is enough below.
    // SMTP ends a message with a lone dot and doubles leading dots in transit, so ".kropka" and
    // "..dwie" must arrive with exactly the dots typed.
    const QByteArray linie = "\r\nwynik\r\n.kropka\r\n_podkreslenie\r\n..dwie\r\n__dwa\r\n";
    TeKontaktTechniczny w("Zapamietak");
    w.show();
    doKonca(w);
    // Replaces the note doKonca typed; sending must take the text as it stands now.
    w.mTresc->setPlainText(notatka);
    {
        FakeXdgEmail xdg(0);
        w.rbMailem->setChecked(true);
        EXPECT_EQ(w.Wyslij(), mrOK);
        const QString arg = QUrl::fromPercentEncoding(xdg.argumenty().trimmed().toUtf8());
        EXPECT_TRUE(arg.contains(QString::fromLatin1(linie))) << arg.toStdString();
    }
    const QString plik = env->root() + "/poczta.jsonl";
    TSerwerPython serwer("serwer_smtp.py", {plik, "ok"});
    ASSERT_GT(serwer.port(), 0);
    TPunktyKoncowe p = PunktyZSerwerem(serwer);
    TZmianaPunktowKoncowych zmiana(p);
    w.rbInternetem->setChecked(true);
    // The same window sends a second time, now by the other route, with the same text.
    EXPECT_EQ(w.Wyslij(), mrOK);
    const auto r = OdebranePoczta(plik);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].data.contains(linie)) << r[0].data.constData();
}

TEST_F(KontaktTest, ALoginWithoutStartTlsSendsNothingAndSaysWhy) {
    const QString plik = env->root() + "/poczta.jsonl";
    TSerwerPython serwer("serwer_smtp.py", {plik, "haslo"});
    ASSERT_GT(serwer.port(), 0);
    TPunktyKoncowe p = PunktyZSerwerem(serwer);
    // A user name and password make a login necessary, which this server setup offers no encrypted
    // way for.
    p.UzytkownikSmtp = "jan";
    p.HasloSmtp = "tajne";
    TZmianaPunktowKoncowych zmiana(p);
    TeKontaktTechniczny w("Zapamietak");
    w.show();
    doKonca(w);
    w.rbInternetem->setChecked(true);
    EXPECT_EQ(w.Wyslij(), mrNone);
    EXPECT_EQ(warnings.lastText(), "Nie udało się wysłać!" + CRLF + TekstSmtpBezTls);
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    // Both traces on the server's side are looked at: no mail recorded, and no .auth file beside
    // it.
    EXPECT_TRUE(OdebranePoczta(plik).empty());
    EXPECT_FALSE(QFile::exists(plik + ".auth"));
}
