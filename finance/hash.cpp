/*
 * Guards and serialises the key file. TKonta::Store writes the access code in the clear, then the
 * signature, the accounts, the summary and the remark, and scrambles what follows the code with a
 * key made from it. Load goes the other way: it reads the code, asks for the user and password
 * through TeHash, unscrambles the rest and checks the signature before the entries are read.
 * KodHasla derives the code for both sides, for NoweHaslo when a password is set and for
 * HasloZgodne when one is checked. An empty code means no password and no scrambling.
 */
#include "finance/hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>

#include "base/Cp1250.h"
#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvModal.h"
#include "finance/qmv_dm_Groszownik.h"

namespace groszownik {

namespace {

// The signature after the access code, and the texts of a failed load.
const QString SygnaturaPlikuKont = QStringLiteral("WYPELNIAK2000-plikDanych©StudioQMV,2000");
const QString TekstBledneHaslo = QStringLiteral("Podano błędne hasło!");
const QString TekstNiewlasciwyFormat = QStringLiteral("Niewłaściwy format pliku!");
const QString kSekcjaSlowa = QStringLiteral("Groszownik");
const QString kSlowo = QStringLiteral("SlowoKoduDostepu");
// The program's own word, used while the setting does not name another.
const QString kSlowoProgramu = QStringLiteral("Groszownik2000-StudioQMV");
const QString kPrefiksKodu = QStringLiteral("pbkdf2-sha256:");
const QString kWartoscUzytkownika = QStringLiteral("eUser.Text");

void przesun(tQmvStream& s, uint8_t k) {
    if (k == 0) return;
    // Works straight on the stream's memory, so the stream must hold its whole content there.
    auto* p = reinterpret_cast<uint8_t*>(s.Memory());
    for (qint64 i = s.Position(); i < s.Size(); ++i) p[i] = uint8_t(p[i] + k);
}

}  // namespace

// ---- scrambling ---------------------------------------------------------------------------------

uint8_t HashKey(const QString& Code) {
    uint32_t suma = 0;
    for (QChar c : Code) {
        const int b = cp1250::toByte(c);
        // Worked through for "A1": 65 * 7 + 3 = 458 leaves 207, 49 * 7 + 3 = 346 leaves 95, and
        // their sum 302 cut to a byte is 46. A character outside Windows-1250 counts as a question
        // mark.
        suma += uint32_t((b < 0 ? '?' : b) * 7 + 3) % 251;
    }
    return uint8_t(suma);
}

void HashStream(tQmvStream& Stream, const QString& Code) {
    if (!Code.isEmpty()) przesun(Stream, HashKey(Code));
}

void UnhashStream(tQmvStream& Stream, const QString& Code) {
    // Adding 256 minus the key undoes adding the key, modulo 256: 46 is undone by 210. For a key
    // of 0 the cast turns 256 back into 0.
    if (!Code.isEmpty()) przesun(Stream, uint8_t(256 - HashKey(Code)));
}

// ---- the access code ----------------------------------------------------------------------------

QString SlowoKoduDostepu() {
    const QString s = ReadSettingString(kSekcjaSlowa, kSlowo, QString());
    return s.isEmpty() ? kSlowoProgramu : s;
}

QString TKonta::KodHasla(const QString& User, const QString& Password) {
    const QByteArray haslo = Password.toUtf8();
    // The separator keeps word and user apart: word "ab" with user "c" gives another salt than
    // word "a" with user "bc". If the word in the settings changes, codes made earlier stop
    // matching.
    const QByteArray sol = (SlowoKoduDostepu() + QChar(0x1F) + User).toUtf8();
    unsigned char klucz[32];
    if (PKCS5_PBKDF2_HMAC(haslo.constData(), int(haslo.size()), reinterpret_cast<const unsigned char*>(sol.constData()),
                          int(sol.size()), IteracjeKoduDostepu, EVP_sha256(), int(sizeof klucz), klucz) != 1)
        throw EqmvException(QStringLiteral("Nie udało się wyznaczyć kodu dostępu."));
    const QString kod = kPrefiksKodu + QString::number(IteracjeKoduDostepu) + u':' +
                        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(klucz), sizeof klucz).toHex());
    // Wipes the raw key from the stack; unlike a plain memset, this call is not optimised away.
    OPENSSL_cleanse(klucz, sizeof klucz);
    return kod;
}

bool TKonta::HasloZgodne(const QString& Code, const QString& User, const QString& Password) {
    const QByteArray oczekiwany = Code.toLatin1();
    // The whole code is derived again and compared as text, iteration count included, so a changed
    // IteracjeKoduDostepu makes stored codes fail. The sizes are compared first because
    // CRYPTO_memcmp takes one length for both sides.
    const QByteArray podany = KodHasla(User, Password).toLatin1();
    return oczekiwany.size() == podany.size() &&
           CRYPTO_memcmp(oczekiwany.constData(), podany.constData(), size_t(podany.size())) == 0;
}

QString TKonta::KodDostepu() const { return cp1250::decode(reinterpret_cast<const char*>(Kod) + 1, Kod[0]); }

void TKonta::SetKodDostepu(const QString& code) {
    // A full code has 14 + 6 + 1 + 64 = 85 characters, so KodSize must be at least 86; a cut code
    // would match no password.
    const QByteArray b = cp1250::encode(code.left(KodSize - 1));
    // Zeros the whole block so that no tail of a longer earlier code is saved.
    std::memset(Kod, 0, sizeof Kod);
    Kod[0] = uint8_t(b.size());
    std::memcpy(Kod + 1, b.constData(), size_t(b.size()));
}

bool TKonta::SprawdzHaslo() const {
    const QString kod = KodDostepu();
    // Without a code there is nothing to ask for, so no dialog appears.
    if (kod.isEmpty()) return true;
    TeHash f(false);
    // Cancelling counts as a failed check, so Load answers it with the same warning as a wrong
    // password.
    if (ExecModal(f) != mrOK) return false;
    const bool zgodne = HasloZgodne(kod, f.eUser->text(), f.eHaslo1->text());
    f.eHaslo1->clear();
    return zgodne;
}

// ---- the summary --------------------------------------------------------------------------------

TDateTime TKonta::DataPodsumowania() const {
    TDateTime d;
    // Podsumowanie packs two values: the date at its start and the sum from byte 8. memcpy avoids
    // reading the byte buffer through a pointer of another type.
    std::memcpy(&d, Podsumowanie, sizeof d);
    return d;
}

void TKonta::SetDataPodsumowania(TDateTime d) { std::memcpy(Podsumowanie, &d, sizeof d); }

TMoney TKonta::SumaPodsumowania() const {
    TMoney m;
    std::memcpy(&m, Podsumowanie + 8, sizeof m);
    return m;
}

void TKonta::SetSumaPodsumowania(TMoney m) { std::memcpy(Podsumowanie + 8, &m, sizeof m); }

// ---- the key file -------------------------------------------------------------------------------

void TKonta::Load(tQmvStream& S) {
    // The code, the summary and the remark of the list change only when the file gives them.
    TKonta plik(QmvBlank);
    // The code must be read first: it stands unscrambled, and both the password check and the key
    // for the rest depend on it.
    S.ReadBuffer(plik.Kod, sizeof plik.Kod);
    // Load counts on RaiseWarning not returning; up to the signature check only the temporary plik
    // has been filled.
    if (!plik.SprawdzHaslo()) RaiseWarning(TekstBledneHaslo);
    UnhashStream(S, plik.KodDostepu());
    if (S.ReadStr() != SygnaturaPlikuKont) RaiseWarning(TekstNiewlasciwyFormat);
    std::memcpy(Kod, plik.Kod, sizeof Kod);
    tQmvSortedList::Load(S);
    // Every file has the whole summary: a file that ends before it was cut short.
    S.ReadBuffer(plik.Podsumowanie, sizeof plik.Podsumowanie);
    // The remark may be absent: a file that ends right after the summary gives an empty one.
    plik.Uwaga = S.Position() < S.Size() ? S.ReadStr() : QString();
    std::memcpy(Podsumowanie, plik.Podsumowanie, sizeof Podsumowanie);
    Uwaga = plik.Uwaga;
}

void TKonta::Store(tQmvStream& S) {
    S.Write(Kod, sizeof Kod);
    // Marks where the scrambling starts, just behind the code.
    const qint64 p = S.Position();
    S.WriteStr(SygnaturaPlikuKont);
    tQmvSortedList::Store(S);
    const TDateTime dzis = Date();
    // Refreshed at most once a day, so a second save on the same day keeps the date and sum of the
    // first.
    if (DateOf(DataPodsumowania()) < DateOf(dzis)) {
        SetDataPodsumowania(dzis);
        SetSumaPodsumowania(SumaSald());
    }
    S.Write(Podsumowanie, sizeof Podsumowanie);
    S.WriteStr(Uwaga);
    // HashStream works from the position to the end, so the stream goes back to p. It does not
    // move the position either, so the last line puts the stream at its end again.
    S.SetPosition(p);
    HashStream(S, KodDostepu());
    S.SetPosition(S.Size());
}

// ---- the dialog ---------------------------------------------------------------------------------

TeHash::TeHash(bool nowe, QWidget* parent) : QDialog(parent), m_nowe(nowe) {
    setWindowTitle(QStringLiteral("Hasło dostępu do pliku"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    lbInfo = new TqmvHtmlLabel(QStringLiteral("<b>Podaj identyfikator użytkownika i hasło.</b> Musisz podać tę parę "
                                              "danych, aby otworzyć plik w programie Groszownik 2000."),
                               this);
    lbOstrzezenie = new TqmvHtmlLabel(QStringLiteral("<font color=\"clRed\"><b>Ostrzeżenie:</font></b> Jeśli "
                                                     "zapomnisz tych danych, nie będziemy w stanie Ci pomóc - nie są "
                                                     "one nigdzie rejestrowane."),
                                      this);
    lbUser = new QLabel(QStringLiteral("Użytkownik:"), this);
    lbHaslo = new QLabel(QStringLiteral("Hasło:"), this);
    lbHaslo2 = new QLabel(QStringLiteral("Jeszcze raz:"), this);
    eUser = new QLineEdit(this);
    eHaslo1 = new QLineEdit(this);
    eHaslo2 = new QLineEdit(this);
    for (QLineEdit* e : {eHaslo1, eHaslo2}) {
        e->setEchoMode(QLineEdit::Password);
        // Nothing of a password box reaches the clipboard or an input method's memory.
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
        e->setContextMenuPolicy(Qt::NoContextMenu);
    }
    bOK = new TqmvColorButton(bkOK, this);
    bOK->SetCaption(QStringLiteral("&OK"));
    bOK->SetDefault(true);
    bAnuluj = new TqmvColorButton(bkCancel, this);
    bAnuluj->SetCaption(QStringLiteral("&Anuluj"));
    bUsun = new TqmvColorButton(QStringLiteral("Usuń ochronę hasłem"), this);
    bUsun->SetModalResult(mrUsun);
    bUsun->setMinimumWidth(bUsun->fontMetrics().horizontalAdvance(bUsun->Caption()) + 24);

    auto* pola = new QGridLayout;
    pola->addWidget(lbUser, 0, 0);
    pola->addWidget(eUser, 0, 1);
    pola->addWidget(lbHaslo, 1, 0);
    pola->addWidget(eHaslo1, 1, 1);
    pola->addWidget(lbHaslo2, 2, 0);
    pola->addWidget(eHaslo2, 2, 1);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(bUsun);
    przyciski->addStretch();
    przyciski->addWidget(bOK);
    przyciski->addWidget(bAnuluj);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lbInfo);
    main->addWidget(lbOstrzezenie);
    main->addLayout(pola);
    main->addLayout(przyciski);
    setFixedWidth(400);
    // The texts wrap at the dialog's width; their height follows.
    const int szerokosc = 400 - main->contentsMargins().left() - main->contentsMargins().right();
    for (TqmvHtmlLabel* l : {lbInfo, lbOstrzezenie}) l->setFixedHeight(l->heightForWidth(szerokosc));

    for (QWidget* w : {static_cast<QWidget*>(bUsun), static_cast<QWidget*>(eHaslo2), static_cast<QWidget*>(lbHaslo2)})
        w->setVisible(m_nowe);

    // Filled in before the signals are connected, hence the direct eUserChange below, which gives
    // the OK button its first state.
    eUser->setText(ReadRegValue(HKCU, KluczHasla, kWartoscUzytkownika, QString()));
    for (QLineEdit* e : {eUser, eHaslo1, eHaslo2}) connect(e, &QLineEdit::textChanged, this, [this] { eUserChange(); });
    eUserChange();
    adjustSize();
}

// The name is saved however the dialog was closed, by cancelling too.
TeHash::~TeHash() {
    // Only the user's name is kept.
    WriteRegString(HKCU, KluczHasla, kWartoscUzytkownika, eUser->text());
}

void TeHash::eUserChange() {
    bool ok = !eUser->text().isEmpty() && !eHaslo1->text().isEmpty();
    // In a plain check the second box is hidden and stays empty, so it is compared only for a new
    // password.
    if (m_nowe) ok = ok && eHaslo2->text() == eHaslo1->text();
    bOK->setEnabled(ok);
}

void TeHash::FormShow() {
    eUserChange();
    // For a check the cursor starts in the password box, as the user's name is filled in from the
    // registry.
    if (m_nowe)
        eUser->setFocus();
    else
        eHaslo1->setFocus();
}

void TeHash::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

bool NoweHaslo(QString& Code, QWidget* parent) {
    TeHash f(true, parent);
    const int r = ExecModal(f);
    if (r == mrOK) {
        Code = TKonta::KodHasla(f.eUser->text(), f.eHaslo1->text());
    } else if (r == TeHash::mrUsun) {
        Code.clear();
    } else {
        return false;
    }
    f.eHaslo1->clear();
    f.eHaslo2->clear();
    return true;
}

}  // namespace groszownik
