// The finance key file: its layout, the scrambling, the access code and the password dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include "GroszownikFixture.h"
#include "base/Cp1250.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvModal.h"
#include "finance/hash.h"

namespace {

// The first two bytes are the text's length, low byte first: 0x27 is 39, the 24 characters up to
// plikDanych, the byte A9 and the 14 after it. The explicit 2 is needed because a plain C string
// would end at the zero byte.
const QByteArray kSygnatura = QByteArray("\x27\x00", 2) + QByteArray("WYPELNIAK2000-plikDanych\xA9StudioQMV,2000");

// Replaces the modal runner, so a password dialog is answered by the test's onHash instead of
// waiting for a person. A test sets onHash, directly or through answer(), before the call that
// opens the dialog; without it the dialog is cancelled.
class HashTest : public GroszownikTest {
protected:
    void SetUp() override {
        GroszownikTest::SetUp();
        m_old = SetModalRunner([this](QDialog& d) {
            auto* h = dynamic_cast<TeHash*>(&d);
            // Any other dialog is cancelled and not counted in asked.
            if (!h) return int(mrCancel);
            ++asked;
            // The dialog is really shown, since the checks of isVisible() and focus inside onHash
            // depend on it. No event loop runs: the value from onHash is the dialog's result.
            d.show();
            const int r = onHash ? onHash(*h) : int(mrCancel);
            d.hide();
            return r;
        });
    }
    void TearDown() override {
        // The runner's lambda holds this, so it has to be taken out before the fixture goes away.
        SetModalRunner(m_old);
        GroszownikTest::TearDown();
    }
    // The dialog answered with a user and a password.
    void answer(const QString& user, const QString& password, int result = mrOK) {
        // Captured by value, because the lambda runs after answer() has returned and its reference
        // parameters may be gone.
        onHash = [=](TeHash& h) {
            h.eUser->setText(user);
            h.eHaslo1->setText(password);
            return result;
        };
    }

    std::function<int(TeHash&)> onHash;
    int asked = 0;

private:
    ModalRunner m_old;
};

TEST_F(HashTest, ScramblingAddsTheKeyFromThePositionOnAndMovesNothing) {
    EXPECT_EQ(HashKey(QString()), 0);
    const QString kod = QStringLiteral("pbkdf2-sha256:600000:00ff");
    const uint8_t k = HashKey(kod);
    // With a key of 0 the scrambled and plain bytes would be equal and the comparison below would
    // prove nothing.
    ASSERT_NE(k, 0);
    tQmvStream s(Hex("01 02 FF 80"));
    // Starting at 1 leaves the first byte plain. The others are added to modulo 256: with a key of
    // 3, 02 FF 80 would become 05 02 83.
    s.SetPosition(1);
    HashStream(s, kod);
    EXPECT_EQ(s.Position(), 1);
    EXPECT_EQ(s.Bytes(), QByteArray("\x01", 1) + QByteArray(1, char(uint8_t(2 + k))) +
                             QByteArray(1, char(uint8_t(0xFF + k))) + QByteArray(1, char(uint8_t(0x80 + k))));
    // No seek is needed before this call, as HashStream left the position where it started.
    UnhashStream(s, kod);
    EXPECT_EQ(s.Bytes(), Hex("01 02 FF 80"));
    HashStream(s, QString());
    EXPECT_EQ(s.Bytes(), Hex("01 02 FF 80"));
}

TEST_F(HashTest, AnOpenKeyFileIsStoredByteForByteAndReadWithoutADialog) {
    TKonta konta;
    tQmvStream s;
    konta.Store(s);
    // The summary of a new list is made today (2001-12-31 = day 37256) with the sum 0.
    const QByteArray expected = QByteArray(256, '\0') + kSygnatura + Hex("00 00 00 00 00 00 01") +
                                Hex("00 00 00 00 00 31 E2 40") + QByteArray(8, '\0') + QByteArray(364, '\0') +
                                Hex("00 00");
    // An empty code leaves the 256-byte header all zero, and the signature follows it. The day is
    // a little-endian double: 37256 is 40E2310000000000, hence 00 00 00 00 00 31 E2 40. The two
    // closing zeros are the length of the empty remark.
    EXPECT_EQ(s.Bytes(), expected);
    EXPECT_EQ(s.Position(), s.Size());

    // With a remark and an account, read back and written again unchanged.
    konta.Uwaga = QStringLiteral("Żółw");
    auto* k = new TKonto;
    k->SetNazwa(QStringLiteral("Portfel"));
    konta.Add(k);
    tQmvStream z;
    konta.Store(z);
    // The remark's length counts CP1250 bytes, one for each letter here, so 4; in UTF-8 the same
    // word would take 7.
    EXPECT_EQ(z.Bytes().right(6), Hex("04 00") + cp1250::encode(QStringLiteral("Żółw")));
    // Store leaves the position at the end, so reading needs it set back.
    z.SetPosition(0);
    TKonta wczytane(QmvBlank);
    wczytane.Load(z);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(wczytane.Count(), 1);
    EXPECT_EQ(wczytane.Konto(0)->Nazwa(), QStringLiteral("Portfel"));
    EXPECT_EQ(wczytane.Uwaga, QStringLiteral("Żółw"));
    tQmvStream again;
    wczytane.Store(again);
    EXPECT_EQ(again.Bytes(), z.Bytes());

    // An older file ends after the summary: the remark is empty.
    tQmvStream stary(expected.left(expected.size() - 2));
    TKonta bezUwagi(QmvBlank);
    // Filled beforehand to show that Load clears the remark when the file has none, and does not
    // just leave it alone.
    bezUwagi.Uwaga = QStringLiteral("stara");
    bezUwagi.Load(stary);
    EXPECT_EQ(bezUwagi.Uwaga, QString());
    EXPECT_EQ(bezUwagi.DataPodsumowania(), 37256);
}

TEST_F(HashTest, TheSummaryIsMadeOncePerDayFromTheListStored) {
    TKonta konta;
    auto* k = new TKonto;
    k->SetBiezaceSaldo(zl(10));
    konta.Add(k);
    auto* zamkniete = new TKonto;
    // A closed account stays out of the sum: the first summary is 10, not 109.
    zamkniete->SetZamkniety(true);
    zamkniete->SetBiezaceSaldo(zl(99));
    konta.Add(zamkniete);
    tQmvStream s;
    konta.Store(s);
    EXPECT_EQ(konta.SumaPodsumowania(), zl(10));
    // The second store falls on the same day, so the sum stays at 10 although the balance is now
    // 20. Only after the clock moves on 24 hours is it made again.
    k->SetBiezaceSaldo(zl(20));
    s.Clear();
    konta.Store(s);
    EXPECT_EQ(konta.SumaPodsumowania(), zl(10));
    EXPECT_EQ(konta.DataPodsumowania(), EncodeDate(2001, 12, 31));
    clock.advanceMs(24 * 3600 * 1000);
    s.Clear();
    konta.Store(s);
    EXPECT_EQ(konta.SumaPodsumowania(), zl(20));
    EXPECT_EQ(konta.DataPodsumowania(), EncodeDate(2002, 1, 1));
    // The global list plays no part.
    EXPECT_FALSE(Konta);
}

TEST_F(HashTest, TheAccessCodeIsASlowDerivationWithTheWordOfTheSetting) {
    const QString kod = TKonta::KodHasla(QStringLiteral("jan"), QStringLiteral("tajne"));
    EXPECT_TRUE(kod.startsWith(QStringLiteral("pbkdf2-sha256:600000:")));
    // The prefix pbkdf2-sha256:600000: has 21 characters; 64 hex digits hold the 32 bytes of a
    // SHA-256 result.
    EXPECT_EQ(kod.size(), 21 + 64);
    EXPECT_FALSE(kod.contains(QStringLiteral("tajne")));
    EXPECT_EQ(TKonta::KodHasla(QStringLiteral("jan"), QStringLiteral("tajne")), kod);
    EXPECT_NE(TKonta::KodHasla(QStringLiteral("ewa"), QStringLiteral("tajne")), kod);
    EXPECT_TRUE(TKonta::HasloZgodne(kod, QStringLiteral("jan"), QStringLiteral("tajne")));
    EXPECT_FALSE(TKonta::HasloZgodne(kod, QStringLiteral("jan"), QStringLiteral("Tajne")));
    // The first 30 characters keep the prefix and 9 digits of the result; such a shortened code
    // must not match even with the right pair.
    EXPECT_FALSE(TKonta::HasloZgodne(kod.left(30), QStringLiteral("jan"), QStringLiteral("tajne")));
    // The word is a setting; its default is the program's own word.
    EXPECT_EQ(SlowoKoduDostepu(), QStringLiteral("Groszownik2000-StudioQMV"));
    WriteSettingString(QStringLiteral("Groszownik"), QStringLiteral("SlowoKoduDostepu"), QStringLiteral("inne"));
    EXPECT_EQ(SlowoKoduDostepu(), QStringLiteral("inne"));
    EXPECT_NE(TKonta::KodHasla(QStringLiteral("jan"), QStringLiteral("tajne")), kod);
}

TEST_F(HashTest, AProtectedFileIsScrambledAndOpensOnlyWithTheRightPair) {
    const QString kod = TKonta::KodHasla(QStringLiteral("jan"), QStringLiteral("tajne"));
    TKonta konta;
    auto* k = new TKonto;
    k->SetNazwa(QStringLiteral("Oszczędności"));
    k->SetnetHaslo(QStringLiteral("bank-haslo"));
    konta.Add(k);
    tQmvStream jawny;
    // Stored before the code is set, this is the plain form the saved file is compared with. It
    // also makes the day's summary, so the later save writes the same one.
    konta.Store(jawny);
    konta.SetKodDostepu(kod);
    const QString plik = env->dataDir() + QStringLiteral("Domowa Kasa.gwk");
    ASSERT_TRUE(konta.SaveToFile(plik, false));
    const QByteArray b = readFile(plik);
    ASSERT_EQ(b.size(), jawny.Size());
    // The header stays unscrambled: a length byte of 85, the 85 characters of the code and 170
    // zeros make 256 bytes.
    EXPECT_EQ(uint8_t(b[0]), kod.size());
    EXPECT_EQ(b.mid(1, kod.size()), kod.toLatin1());
    EXPECT_EQ(b.mid(1 + kod.size(), 255 - kod.size()), QByteArray(255 - kod.size(), '\0'));
    const uint8_t klucz = HashKey(kod);
    bool kazdy = true;
    // The sum is cut back to 8 bits before comparing, because the addition is done in int and
    // could pass 255.
    for (qsizetype i = 256; i < b.size(); ++i) kazdy = kazdy && uint8_t(b[i]) == uint8_t(uint8_t(jawny.Bytes()[i]) + klucz);
    EXPECT_TRUE(kazdy);

    // What the list holds before a failed load stays.
    TKonta inne;
    inne.Add(new TKonto);
    inne.Konto(0)->SetNazwa(QStringLiteral("stare"));
    const QString innyKod = QStringLiteral("inny");
    inne.SetKodDostepu(innyKod);
    // Three ways to be refused: a wrong password, a wrong user, and the right pair with the dialog
    // cancelled.
    struct {
        const char* user;
        const char* password;
        int result;
    } odmowy[] = {{"jan", "zle", mrOK}, {"ewa", "tajne", mrOK}, {"jan", "tajne", mrCancel}};
    for (const auto& o : odmowy) {
        warnings.clear();
        answer(QString::fromUtf8(o.user), QString::fromUtf8(o.password), o.result);
        EXPECT_FALSE(inne.LoadFromFile(plik, false));
        // The refusal is shown once for the file in a session, then logged.
        const QStringList t = warnings.texts();
        // The address tells the first round from the others, which works because o refers to the
        // array's own element.
        if (&o == &odmowy[0]) {
            ASSERT_FALSE(t.isEmpty());
        }
        if (!t.isEmpty()) {
            EXPECT_TRUE(t.first().contains(QStringLiteral("\r\nbłąd: !Podano błędne hasło!\r\n"))) << t.first().toStdString();
        }
        ASSERT_EQ(inne.Count(), 1);
        EXPECT_EQ(inne.Konto(0)->Nazwa(), QStringLiteral("stare"));
        EXPECT_EQ(inne.KodDostepu(), innyKod);
    }

    warnings.clear();
    answer(QStringLiteral("jan"), QStringLiteral("tajne"));
    TKonta wczytane(QmvBlank);
    ASSERT_TRUE(wczytane.LoadFromFile(plik, false));
    EXPECT_EQ(warnings.count(), 0);
    ASSERT_EQ(wczytane.Count(), 1);
    EXPECT_EQ(wczytane.Konto(0)->Nazwa(), QStringLiteral("Oszczędności"));
    EXPECT_EQ(wczytane.Konto(0)->netHaslo(), QStringLiteral("bank-haslo"));
    // The list takes over the code of the file it opened, so saving it again gives the same header
    // and the same scrambling.
    EXPECT_EQ(wczytane.KodDostepu(), kod);
    // Written again, byte for byte.
    ASSERT_TRUE(wczytane.SaveToFile(plik, false));
    EXPECT_EQ(readFile(plik), b);
}

TEST_F(HashTest, ADamagedKeyFileIsReportedAndTheListKeepsWhatItHad) {
    TKonta konta;
    for (const char* nazwa : {"Pierwsze", "Drugie"}) {
        auto* k = new TKonto;
        k->SetNazwa(QString::fromLatin1(nazwa));
        konta.Add(k);
    }
    konta.Uwaga = QStringLiteral("plik");
    tQmvStream s;
    // The day, the sum, the 364 bytes after them and the remark with its length make 386 bytes, so
    // cutting 900 goes over 500 bytes into the accounts.
    konta.Store(s);
    // Cut inside the second account.
    const QString plik = writeFile(env->dataDir() + QStringLiteral("Domowa Kasa.gwk"), s.Bytes().left(s.Size() - 900));

    TKonta lista;
    lista.Uwaga = QStringLiteral("moja");
    // Differs from the day in the file, 37256, so a summary taken over from the damaged file would
    // show.
    lista.SetDataPodsumowania(37000);
    EXPECT_FALSE(lista.LoadFromFile(plik, false));
    ASSERT_FALSE(warnings.texts().isEmpty());
    EXPECT_TRUE(warnings.texts().first().startsWith(QStringLiteral("Plik istnieje, ale nie mogę go otworzyć!")));
    EXPECT_EQ(lista.Uwaga, QStringLiteral("moja"));
    EXPECT_EQ(lista.DataPodsumowania(), 37000);
    // What was read before the damage stays, as a list's load keeps it.
    ASSERT_GE(lista.Count(), 1);
    EXPECT_EQ(lista.Konto(0)->Nazwa(), QStringLiteral("Pierwsze"));
}

TEST_F(HashTest, AFileOfAnotherKindHasTheWrongSignature) {
    // The zero header means no code and so no password question; where the signature belongs
    // stands the text abc with its length 3.
    tQmvStream s(QByteArray(256, '\0') + Hex("03 00 61 62 63") + QByteArray(20, '\0'));
    TKonta konta;
    try {
        konta.Load(s);
        // Reached only if Load accepts the stream; without it a missing error would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("!Niewłaściwy format pliku!"));
    }
    EXPECT_EQ(konta.Count(), 0);
}

// Covers both uses of the dialog. SprawdzHaslo asks for one password and hides the second box and
// the remove button; NoweHaslo shows them and changes the code passed to it.
TEST_F(HashTest, ThePasswordDialogChecksItsBoxesAndKeepsOnlyTheUser) {
    onHash = [&](TeHash& h) {
        EXPECT_EQ(h.windowTitle(), QStringLiteral("Hasło dostępu do pliku"));
        EXPECT_FALSE(h.bUsun->isVisible());
        EXPECT_FALSE(h.eHaslo2->isVisible());
        EXPECT_FALSE(h.lbHaslo2->isVisible());
        EXPECT_EQ(h.eHaslo1->echoMode(), QLineEdit::Password);
        // When checking, the focus starts in the password box even though no user is filled in
        // yet; for a new password it starts in the user box.
        EXPECT_EQ(h.focusWidget(), h.eHaslo1);
        EXPECT_FALSE(h.bOK->isEnabled());
        h.eUser->setText(QStringLiteral("jan"));
        EXPECT_FALSE(h.bOK->isEnabled());
        h.eHaslo1->setText(QStringLiteral("tajne"));
        EXPECT_TRUE(h.bOK->isEnabled());
        h.grab().save(TestOutputDir() + QStringLiteral("/haslo-sprawdzenie.png"));
        return int(mrCancel);
    };
    TKonta konta;
    konta.SetKodDostepu(QStringLiteral("x"));
    // Cancelling refuses access, yet the user typed in is still remembered, as the registry check
    // below shows.
    EXPECT_FALSE(konta.SprawdzHaslo());
    EXPECT_EQ(asked, 1);
    // The user's name is kept, never a password.
    EXPECT_EQ(ReadRegValue(HKCU, KluczHasla, QStringLiteral("eUser.Text"), QString()), QStringLiteral("jan"));
    QStringList nazwy;
    ASSERT_TRUE(GetRegValueNames(HKCU, KluczHasla, nazwy));
    // The whole list of names is compared, so one more stored value of the dialog would fail here.
    EXPECT_EQ(nazwy, QStringList{QStringLiteral("eUser.Text")});

    QString kod = QStringLiteral("stary");
    onHash = [&](TeHash& h) {
        EXPECT_TRUE(h.bUsun->isVisible());
        EXPECT_TRUE(h.eHaslo2->isVisible());
        EXPECT_EQ(h.eHaslo2->echoMode(), QLineEdit::Password);
        EXPECT_EQ(h.eUser->text(), QStringLiteral("jan"));  // remembered
        EXPECT_EQ(h.focusWidget(), h.eUser);
        h.eHaslo1->setText(QStringLiteral("nowe"));
        h.eHaslo2->setText(QStringLiteral("now"));
        // Two different passwords, nowe and now, keep OK disabled until the second box matches the
        // first.
        EXPECT_FALSE(h.bOK->isEnabled());
        h.eHaslo2->setText(QStringLiteral("nowe"));
        EXPECT_TRUE(h.bOK->isEnabled());
        h.grab().save(TestOutputDir() + QStringLiteral("/haslo-nowe.png"));
        return int(TeHash::mrUsun);
    };
    // Removing the password counts as success and empties the code, while cancelling returns false
    // and leaves the code as it was.
    EXPECT_TRUE(NoweHaslo(kod));
    EXPECT_EQ(kod, QString());
    onHash = [&](TeHash&) { return int(mrCancel); };
    kod = QStringLiteral("stary");
    EXPECT_FALSE(NoweHaslo(kod));
    EXPECT_EQ(kod, QStringLiteral("stary"));
    onHash = [&](TeHash& h) {
        h.eUser->setText(QStringLiteral("ewa"));
        h.eHaslo1->setText(QStringLiteral("nowe"));
        h.eHaslo2->setText(QStringLiteral("nowe"));
        return int(mrOK);
    };
    EXPECT_TRUE(NoweHaslo(kod));
    EXPECT_TRUE(TKonta::HasloZgodne(kod, QStringLiteral("ewa"), QStringLiteral("nowe")));
    // No password reached the settings store.
    QByteArray magazyn;
    // The pattern also takes in files SQLite may keep beside the database, such as a journal,
    // where written values can stand too.
    for (const QString& f : QDir(env->root()).entryList({QStringLiteral("registry.sqlite*")}, QDir::Files))
        magazyn += readFile(env->root() + u'/' + f);
    // Without any bytes read, the two searches below would succeed without having checked
    // anything.
    ASSERT_FALSE(magazyn.isEmpty());
    EXPECT_FALSE(magazyn.contains("tajne"));
    EXPECT_FALSE(magazyn.contains("nowe"));
}

}  // namespace
