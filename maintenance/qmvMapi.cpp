/*
 * Sends a note by e-mail in two ways and turns IP addresses into host names. WyslijMapi builds a
 * mailto link, hands it to the desktop's mail program and expresses the outcome as a MAPI code
 * with its text. WyslijSmtp checks the envelope addresses, builds a complete message with headers
 * and encoded body, and passes it to WyslijPrzezSmtp with the configured server settings. Both
 * paths first bring line ends to CR LF and keep line breaks out of single-line fields. The reverse
 * lookup goes through one replaceable function shared by the whole process, with the system
 * resolver as the default.
 */
#include "maintenance/qmvMapi.h"

#include <arpa/inet.h>
#include <iconv.h>
#include <netdb.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <cerrno>

#include "base/Dpl.h"
#include "base/QmvClock.h"
#include "base/QmvWarning.h"
#include "maintenance/KlientSieci.h"
#include "maintenance/KonserwacjaLog.h"
#include "maintenance/PunktyKoncowe.h"

namespace konserwacja {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Lines of a text as a string list splits them: at CR LF, CR or LF; a break at the end
// adds no line.
QStringList Linie(const QString& tekst) {
    QStringList linie;
    QString biezaca;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar ch = tekst[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            linie << biezaca;
            biezaca.clear();
            // CR LF counts as one break. "a\r\nb" gives "a" and "b", while "a\n\nb" gives "a", an
            // empty line and "b".
            if (ch == QLatin1Char('\r') && i + 1 < tekst.size() && tekst[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            biezaca += ch;
        }
    }
    if (!biezaca.isEmpty()) linie << biezaca;
    return linie;
}

// The last line gets its CR LF too, and an empty list gives an empty text. Applied to the result
// of Linie, this brings mixed line ends to one form.
QString ZLiniami(const QStringList& linie) {
    QString t;
    for (const QString& l : linie) t += l + CRLF;
    return t;
}

// A line break inside a header value would end that header and start another. Each character is
// replaced separately, so CR LF becomes two spaces.
QString BezLamania(QString t) {
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Null when the encoding is unknown, or when iconv reports an error or leaves input over, so a
// partly converted text is never returned.
std::optional<QByteArray> KodujIconv(const QString& tekst, const char* kodowanie) {
    iconv_t cd = iconv_open(kodowanie, "UTF-8");
    if (cd == iconv_t(-1)) return std::nullopt;
    QByteArray wej = tekst.toUtf8();
    // Twice the UTF-8 length is ample for a single-byte target such as ISO-8859-2, which needs at
    // most one byte for each input byte.
    QByteArray wyj(wej.size() * 2 + 16, '\0');
    char* we = wej.data();
    size_t zostalo = size_t(wej.size());
    char* wy = wyj.data();
    size_t miejsce = size_t(wyj.size());
    const size_t r = iconv(cd, &we, &zostalo, &wy, &miejsce);
    iconv_close(cd);
    if (r == size_t(-1) || zostalo != 0) return std::nullopt;
    // miejsce is now the room left over. A two-byte letter gets a buffer of 20; with one byte
    // written 19 remain, and the result is cut to 1.
    wyj.truncate(wyj.size() - qsizetype(miejsce));
    return wyj;
}

bool TylkoAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Quoted-printable of lines ended by CR LF.
QByteArray QuotedPrintable(const QByteArray& tekst) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray wynik;
    const QList<QByteArray> linie = tekst.split('\n');
    for (qsizetype n = 0; n < linie.size(); ++n) {
        QByteArray linia = linie[n];
        // A text that ends with a line break leaves an empty piece after the split, which would
        // add a blank line.
        if (n == linie.size() - 1 && linia.isEmpty()) break;
        if (linia.endsWith('\r')) linia.chop(1);
        QByteArray wyj;
        int dlugosc = 0;
        for (qsizetype i = 0; i < linia.size(); ++i) {
            const auto c = static_cast<unsigned char>(linia[i]);
            const bool ostatni = i == linia.size() - 1;
            QByteArray kod;
            // A space or tab at the end of a line is encoded, as =20 or =09, because mail
            // transport may strip it. The equals sign becomes =3D, since it starts an escape.
            if ((c >= 33 && c <= 126 && c != '=') || (c == ' ' && !ostatni) || (c == '\t' && !ostatni))
                kod = QByteArray(1, char(c));
            else
                kod = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            // 75 leaves room for the "=" of a soft break within the 76 characters allowed. An
            // escape is never split: at length 74 the code =B1 would reach 77, so the break comes
            // first and the new line starts with 3.
            if (dlugosc + kod.size() > 75) {
                wyj += "=\r\n";
                dlugosc = 0;
            }
            wyj += kod;
            dlugosc += int(kod.size());
        }
        wynik += wyj + "\r\n";
    }
    return wynik;
}

// Gives the bare address when there is no name, a quoted name for printable ASCII, and encoded
// words otherwise. Encoded words stay outside quotes, because mail readers do not decode them
// inside a quoted string.
QByteArray AdresWNaglowku(const QString& nazwa, const QString& adres) {
    const QString czysta = BezLamania(nazwa).trimmed();
    const QByteArray a = BezLamania(adres).trimmed().toUtf8();
    if (czysta.isEmpty()) return a;
    QByteArray n;
    bool ascii = true;
    for (QChar ch : czysta)
        if (ch.unicode() < 32 || ch.unicode() > 126) ascii = false;
    if (ascii) {
        QString q = czysta;
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslashes that the quotes receive.
        q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        q.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        n = '"' + q.toLatin1() + '"';
    } else {
        n = KodujNaglowek(czysta);
    }
    return n + " <" + a + ">";
}

// Holds the replacement lookup set by UstawOdwrotnyDns. While it is empty, RozszyfrujAdresIP uses
// the system resolver.
TOdwrotnyDns& Dns() {
    static TOdwrotnyDns dns;
    return dns;
}

// Lets windows repaint and timers run during a long transfer. Clicks and keys stay queued, so the
// user cannot start another action in the middle of it.
void Pompa() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

// An empty line becomes a line of one space. Header "H" with text "a\n\nb" gives the lines "H",
// "a", " " and "b", each ended by CR LF.
QString TekstNotatkiMapi(const QString& Naglowek, const QString& Tresc) {
    const QString zTresci = ZLiniami(Linie(Tresc));
    QStringList linie = Linie(Naglowek + CRLF + zTresci);
    for (QString& l : linie)
        if (l.isEmpty()) l = QStringLiteral(" ");
    return ZLiniami(linie);
}

// The number stays in front of the text, so a code without a case here is still recognisable, as
// in "4: nieznany błąd MAPI".
void OpisBleduMapi(int Kod, QString& Tekst) {
    const char* t = nullptr;
    switch (Kod) {
    case 0: t = "MAPISendMail successfully sent the message."; break;
    case 1: t = "The user canceled the process; no message was sent."; break;
    case 2: t = "One or more unspecified errors occurred; no message was sent."; break;
    case 3:
        t = "There was no default logon, and the user failed to log on successfully when the logon dialog box was "
            "displayed. No message was sent.";
        break;
    case 5: t = "There was insufficient memory to proceed. No message was sent."; break;
    case 9: t = "There were too many file attachments; no message was sent."; break;
    case 10: t = "There were too many recipients; no message was sent."; break;
    case 11: t = "The specified attachment was not found; no message was sent."; break;
    case 12: t = "The specified attachment could not be open; no message was sent."; break;
    case 14: t = "A recipient did not appear in the address list; no message was sent."; break;
    case 15: t = "The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC. No message was sent."; break;
    case 18: t = "The text in the message was too large to sent; the message was not sent."; break;
    case 21:
        t = "A recipient matched more than one of the recipient descriptor structures and MAPI_DIALOG was not set. No "
            "message was sent.";
        break;
    }
    const QString opis = t ? QString::fromLatin1(t) : QStringLiteral("nieznany błąd MAPI");
    Tekst = QString::number(Kod) + QStringLiteral(": ") + opis;
}

QString OpisBleduMapi(int Kod) {
    QString t;
    OpisBleduMapi(Kod, t);
    return t;
}

// Refuses spaces, control characters and the punctuation that delimits addresses, because the
// address is later written unquoted into headers and the SMTP envelope. The length counts UTF-16
// units.
bool PoprawnyAdresKoperty(const QString& adres) {
    if (adres.isEmpty() || adres.size() > 254) return false;
    for (QChar ch : adres) {
        const char16_t u = ch.unicode();
        if (u <= 32 || u == 127 || (u >= 0x80 && u < 0xA0) || u == '<' || u == '>' || u == '"' || u == ',' ||
            u == '(' || u == ')' || u == ';' || u == '\\')
            return false;
    }
    const qsizetype at = adres.lastIndexOf(QLatin1Char('@'));
    // Needs at least one character on each side of the last @: "a@b" passes, "@b" and "a@" do not.
    return at > 0 && at < adres.size() - 1;
}

// Percent-encoding keeps an & or ? in the subject or body from starting a new field of the link.
// Breaks in the body survive as %0D%0A, while those in the subject turn into spaces.
QString AdresMailto(const QString& adres, const QString& temat, const QString& tresc) {
    const QString uri = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(adres, "@")) +
                        QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(BezLamania(temat))) +
                        QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(tresc));
    return uri;
}

QByteArray KodujNaglowek(const QString& wartosc) {
    const QString w = BezLamania(wartosc);
    // Printable ASCII of up to 76 characters goes out unchanged. Longer ASCII is encoded as well,
    // which gives it places to fold.
    bool zwykly = w.size() <= 76;
    for (QChar ch : w)
        if (ch.unicode() < 32 || ch.unicode() > 126) zwykly = false;
    if (zwykly) return w.toLatin1();
    // Encoded words of at most 75 characters, split between whole characters.
    QByteArray wynik;
    QByteArray kawalek;
    auto zamknij = [&] {
        if (kawalek.isEmpty()) return;
        // CR LF and a space fold the header; readers drop this gap when they join neighbouring
        // encoded words.
        if (!wynik.isEmpty()) wynik += "\r\n ";
        wynik += "=?UTF-8?B?" + kawalek.toBase64() + "?=";
        kawalek.clear();
    };
    for (qsizetype i = 0; i < w.size();) {
        // A surrogate pair is taken as one unit, since half of it has no valid UTF-8 form.
        const qsizetype dl = (w[i].isHighSurrogate() && i + 1 < w.size()) ? 2 : 1;
        const QByteArray znak = w.mid(i, dl).toUtf8();
        // 12 is the length of "=?UTF-8?B?" plus "?=", which leaves 63 characters of base64. 45
        // bytes make 60 and fit; 46 make 64, so the word is closed before the character is added.
        if (((kawalek.size() + znak.size() + 2) / 3) * 4 > 75 - 12) zamknij();
        kawalek += znak;
        i += dl;
    }
    zamknij();
    return wynik;
}

QByteArray DataRfc5322(TDateTime data) {
    // Fixed English names, because the mail format requires them whatever the system's language.
    // dayOfWeek counts from 1 for Monday, hence the -1 below.
    static const char* dni[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* miesiace[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int r, mi, d, g, m, s, ms;
    DecodeDateTime(data, r, mi, d, g, m, s, ms);
    const QDateTime dt(QDate(r, mi, d), QTime(g, m, s));
    // The offset is that of the local zone at the given moment, so summer time is respected for
    // past dates too.
    const int przesuniecie = dt.offsetFromUtc() / 60;
    // Sign and size are written separately. An offset of -210 minutes gives 210 / 60 = 3 and 210 %
    // 60 = 30, so "-0330".
    const int bez = std::abs(przesuniecie);
    const QString tekst = QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
                              .arg(QLatin1String(dni[dt.date().dayOfWeek() - 1]))
                              .arg(dt.date().day())
                              .arg(QLatin1String(miesiace[dt.date().month() - 1]))
                              .arg(dt.date().year())
                              .arg(dt.time().toString(QStringLiteral("HH:mm:ss")))
                              .arg(przesuniecie < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                              .arg(bez / 60, 2, 10, QLatin1Char('0'))
                              .arg(bez % 60, 2, 10, QLatin1Char('0'));
    return tekst.toLatin1();
}

QByteArray WiadomoscSmtp(const QString& Naglowek, const QString& Tresc, const QString& Temat,
                         const QString& NazwaOdbiorcy, const QString& AdresOdbiorcy, bool BezPolskichLiter,
                         const QString& nadawca, TDateTime data) {
    QString n = Naglowek, t = Tresc;
    // Only the heading and body lose their Polish letters; the subject and the recipient's name
    // keep theirs and are encoded in the headers.
    if (BezPolskichLiter) {
        n = ConvertPolish(cpWindows, cpNPL, n);
        t = ConvertPolish(cpWindows, cpNPL, t);
    }
    // Every line ends with CR LF, whatever Qt or the caller gave.
    const QString tresc = ZLiniami(Linie(n + CRLF + t));
    QByteArray zestaw = "iso-8859-2";
    // ISO-8859-2 is tried first. If the conversion fails, the whole body goes out as UTF-8, and
    // the charset header follows that choice.
    std::optional<QByteArray> cialo = KodujIconv(tresc, "ISO-8859-2");
    if (!cialo) {
        zestaw = "utf-8";
        cialo = tresc.toUtf8();
    }
    bool dlugie = false;
    // SMTP allows 998 characters in a line before its CR LF. Longer lines need the soft breaks of
    // quoted-printable even when the text is pure ASCII.
    for (const QByteArray& l : cialo->split('\n'))
        if (l.size() > 990) dlugie = true;
    const bool qp = dlugie || !TylkoAscii(*cialo);

    QByteArray w;
    w += "Date: " + DataRfc5322(data) + "\r\n";
    w += "From: " + BezLamania(nadawca).toUtf8() + "\r\n";
    w += "To: " + AdresWNaglowku(NazwaOdbiorcy, AdresOdbiorcy) + "\r\n";
    w += "Subject: " + KodujNaglowek(Temat) + "\r\n";
    w += "MIME-Version: 1.0\r\n";
    w += "Content-Type: text/plain; charset=" + zestaw + "\r\n";
    w += QByteArray("Content-Transfer-Encoding: ") + (qp ? "quoted-printable" : "7bit") + "\r\n";
    // The empty line ends the headers; whatever follows is body.
    w += "\r\n";
    w += qp ? QuotedPrintable(*cialo) : *cialo;
    return w;
}

// Returns MAPI codes, so that OpisBleduMapi can name the result. An empty address is accepted and
// leaves the recipient to be filled in by the user; one that is given must pass the envelope
// check.
int PrzekazDoProgramuPocztowego(const QString& adres, const QString& temat, const QString& tresc) {
    if (!adres.isEmpty() && !PoprawnyAdresKoperty(adres)) {
        qCWarning(lcKonserwacja) << "mail program: refused recipient address";
        return 14;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return 1;
    const QString uri = AdresMailto(adres, temat, tresc);
    // One argument may not pass the system's limit for a single argument.
    if (uri.toUtf8().size() >= 128 * 1024) return 18;
    // On the heap because it may outlive this call. Destroying a QProcess kills a program that is
    // still running.
    auto* proces = new QProcess;
    proces->setProgram(program);
    // The link is one argument passed without a shell, so nothing in it needs quoting.
    proces->setArguments({uri});
    proces->setProcessChannelMode(QProcess::ForwardedChannels);
    proces->start();
    if (!proces->waitForStarted(10000)) {
        qCWarning(lcKonserwacja) << "mail program did not start:" << proces->errorString();
        delete proces;
        return 1;
    }
    if (!proces->waitForFinished(20000)) {
        // Still open with the message: it has it; let it run on.
        QObject::connect(proces, &QProcess::finished, proces, &QObject::deleteLater);
        return 0;
    }
    // A crash has no usable exit code and becomes -1, which ends as result 2 below.
    const int kod = proces->exitStatus() == QProcess::NormalExit ? proces->exitCode() : -1;
    delete proces;
    if (kod == 0) return 0;
    qCWarning(lcKonserwacja) << "xdg-email ended with" << kod;
    // Exit code 3 shares result 1 with a program that is not found or does not start; other
    // failures give 2.
    return kod == 3 ? 1 : 2;
}

// True means the mail program took the message over, not that it was sent. On failure the user
// sees the code and its text before false is returned.
bool WyslijMapi(const QString& Naglowek, const QString& Tresc, const QString& Temat, const QString& NazwaOdbiorcy,
                const QString& AdresOdbiorcy, bool BezPolskichLiter) {
    QString n = Naglowek, t = Tresc;
    if (BezPolskichLiter) {
        n = ConvertPolish(cpWindows, cpNPL, n);
        t = ConvertPolish(cpWindows, cpNPL, t);
    }
    Q_UNUSED(NazwaOdbiorcy);  // a mailto link has no place for a display name
    const int kod = PrzekazDoProgramuPocztowego(AdresOdbiorcy, Temat, TekstNotatkiMapi(n, t));
    if (kod != 0) ShowInformationParts(NaglowekBleduMapi, OpisBleduMapi(kod));
    return kod == 0;
}

bool WyslijSmtp(const QString& Naglowek, const QString& Tresc, const QString& Temat, const QString& NazwaOdbiorcy,
                const QString& AdresOdbiorcy, bool BezPolskichLiter, QString* Powod) {
    // Cleared at the start, so a refused address or bad server setting returns false with no
    // leftover text from an earlier call.
    if (Powod) Powod->clear();
    const TPunktyKoncowe& p = PunktyKoncowe();
    // Both addresses are checked before the message is built or a connection is tried.
    if (!PoprawnyAdresKoperty(AdresOdbiorcy) || !PoprawnyAdresKoperty(p.AdresNadawcySmtp)) {
        qCWarning(lcKonserwacja) << "SMTP: refused envelope address";
        return false;
    }
    TZadanieSmtp z;
    if (!RozbierzHostPort(p.SerwerSmtpProducenta, 25, z.host, z.port)) {
        qCWarning(lcKonserwacja) << "SMTP: bad server setting" << p.SerwerSmtpProducenta;
        return false;
    }
    z.powitanie = p.AdresNadawcySmtp.section(QLatin1Char('@'), -1);
    z.nadawca = p.AdresNadawcySmtp;
    z.odbiorca = AdresOdbiorcy;
    z.wiadomosc = WiadomoscSmtp(Naglowek, Tresc, Temat, NazwaOdbiorcy, AdresOdbiorcy, BezPolskichLiter,
                                p.AdresNadawcySmtp, Now());
    z.limitCzasuSekundy = p.LimitCzasuSmtpSekundy;
    z.plikCa = p.PlikCaSmtp;
    z.uzytkownik = p.UzytkownikSmtp;
    z.haslo = p.HasloSmtp;
    z.pompa = &Pompa;
    const TWynikSieci w = WyslijPrzezSmtp(z);
    // Depends only on bezTls, not on success, so callers must judge the sending by the return
    // value and not by whether Powod is empty.
    if (w.bezTls && Powod) *Powod = TekstSmtpBezTls;
    return w.kod == 0;
}

// IPv4 only: inet_pton takes exactly four decimal numbers, so "1.2.3" gives null. The lookup
// blocks the calling thread until the resolver answers.
std::optional<QString> SystemowyOdwrotnyDns(const QString& adres) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    if (inet_pton(AF_INET, adres.toLatin1().constData(), &sa.sin_addr) != 1) return std::nullopt;
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail; otherwise getnameinfo would return the
    // number itself as text.
    if (getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return QString::fromUtf8(host);
}

// Returns the previous lookup so that the caller can put it back. Passing an empty function
// restores the system resolver.
TOdwrotnyDns UstawOdwrotnyDns(TOdwrotnyDns dns) {
    TOdwrotnyDns stary = std::move(Dns());
    Dns() = std::move(dns);
    return stary;
}

// Nazwa ends up as the host name, as an empty string when the lookup fails, or as Adres unchanged
// when that does not have exactly three dots. It must be a different string from Adres, which is
// read again after Nazwa is written.
void RozszyfrujAdresIP(const QString& Adres, bool Pokaz, QString& Nazwa) {
    Nazwa = Adres;
    if (Adres.count(QLatin1Char('.')) != 3) return;
    const std::optional<QString> nazwa = Dns() ? Dns()(Adres) : SystemowyOdwrotnyDns(Adres);
    Nazwa = nazwa.value_or(QString());
    if (!Pokaz) return;
    // A lookup that merely returns the address counts as not decoded in the message, though Nazwa
    // keeps it.
    if (!Nazwa.isEmpty() && Nazwa != Adres)
        ShowInformation(Adres + CRLF + QStringLiteral("Ten adres to inaczej ") + CRLF + Nazwa);
    else
        ShowInformation(Adres + QStringLiteral(": Nie udało się rozszyfrować tego adresu.") + CRLF +
                        QStringLiteral("Rozszyfrowywanie działa tylko wtedy, gdy jesteś podłączony ") +
                        QStringLiteral("do internetu i aktywny jest serwer DNS."));
}

}  // namespace konserwacja
