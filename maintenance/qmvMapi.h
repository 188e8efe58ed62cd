#pragma once
// One plain-text message, sent through the user's mail program (handed over with
// `xdg-email`) or straight to the maker's mail server by SMTP; the texts of the mail
// program's result codes; the host name of a dotted IPv4 address.
//
// The mail program is reached with one `mailto:` argument given to `xdg-email` as an argument
// list, never through a shell; its outcome is told in the result codes of the mail program
// interface (0 sent, 1 no mail program, 2 failed, 18 too large).
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "base/SysDate.h"

namespace konserwacja {

// The header of the mail program's error messages and the originator's name.
inline const QString NaglowekBleduMapi = QStringLiteral("Simple Mapi");
inline const QString NazwaNadawcyMapi = QStringLiteral("Studio QMV");

// Sends through the user's mail program; a failure is shown under "Simple Mapi". True when
// the mail program took the message.
bool WyslijMapi(const QString& Naglowek, const QString& Tresc, const QString& Temat, const QString& NazwaOdbiorcy,
                const QString& AdresOdbiorcy, bool BezPolskichLiter);
// Sends straight to the maker's mail server; shows nothing. True when the server accepted
// the message. Powod, when given, gets the text for the user of a failure that has one (a
// server without STARTTLS while a login is set: TekstSmtpBezTls).
bool WyslijSmtp(const QString& Naglowek, const QString& Tresc, const QString& Temat, const QString& NazwaOdbiorcy,
                const QString& AdresOdbiorcy, bool BezPolskichLiter, QString* Powod = nullptr);
inline const QString TekstSmtpBezTls = QStringLiteral(
    "Serwer pocztowy nie zapewnia szyfrowanego połączenia (STARTTLS), więc wiadomość nie została wysłana, aby hasło "
    "nie trafiło do sieci otwartym tekstem.");
// "%d: %s" with the code's text.
void OpisBleduMapi(int Kod, QString& Tekst);
QString OpisBleduMapi(int Kod);
// Nazwa := the host name of a dotted IPv4 address ("" when the look-up fails); any other text
// comes back unchanged. With Pokaz the outcome of a look-up is shown.
void RozszyfrujAdresIP(const QString& Adres, bool Pokaz, QString& Nazwa);

// ---- the parts the routines are made of ---------------------------------------------------

// The mail program's note text: Naglowek as the first line, then Tresc; every line ends with
// CR LF and an empty line holds one blank.
QString TekstNotatkiMapi(const QString& Naglowek, const QString& Tresc);
// The one argument given to the mail program: "mailto:" + address + subject and body, every
// byte outside the unreserved characters percent-encoded (UTF-8). Line breaks of the subject
// become blanks.
QString AdresMailto(const QString& adres, const QString& temat, const QString& tresc);
// An address that may stand in the envelope (and in a mailto link): local part "@" domain,
// no blanks, control characters, angle brackets, quotes or commas.
bool PoprawnyAdresKoperty(const QString& adres);

// A header value as RFC 2047 words (UTF-8, base64) when it is not plain printable ASCII;
// CR and LF never reach the header.
QByteArray KodujNaglowek(const QString& wartosc);
// The whole message for SMTP: header lines (Date, From, To, Subject, MIME), an empty line and
// the body, all lines ended with CR LF. The body is ISO-8859-2 when it fits, else UTF-8,
// labelled as it is; quoted-printable when it holds 8-bit bytes or long lines.
QByteArray WiadomoscSmtp(const QString& Naglowek, const QString& Tresc, const QString& Temat,
                         const QString& NazwaOdbiorcy, const QString& AdresOdbiorcy, bool BezPolskichLiter,
                         const QString& nadawca, TDateTime data);
// "Mon, 31 Dec 2001 12:00:00 +0100" for a local moment.
QByteArray DataRfc5322(TDateTime data);

// The mail program's hand-off: the result code of the mail program interface.
int PrzekazDoProgramuPocztowego(const QString& adres, const QString& temat, const QString& tresc);

// The reverse look-up: the host name of a dotted IPv4 address, none when it fails.
using TOdwrotnyDns = std::function<std::optional<QString>(const QString& adres)>;
// The system's look-up (getnameinfo).
std::optional<QString> SystemowyOdwrotnyDns(const QString& adres);
// Installs a look-up (an empty one: the system's); returns the previous one.
TOdwrotnyDns UstawOdwrotnyDns(TOdwrotnyDns dns);

}  // namespace konserwacja
