#pragma once
// HTTP(S) and SMTP transfers through libcurl, run in the caller's thread. While a transfer
// waits, a pump given by the caller processes events, so the calling window stays painted;
// a stop question asked as it runs ends the transfer. Proxies come only from the caller:
// the environment's proxy variables are never used.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

namespace konserwacja {

// A proxy the user set: HTTP proxy with basic authentication when a user name is given.
struct TProxy {
    bool wlaczony = false;
    QString host;
    QString port = QStringLiteral("80");  // empty: 80
    QString uzytkownik;
    QString haslo;
};

// A proxy's port as typed: a whole number from 1 to 65535 in decimal digits alone (blanks
// around it allowed); none for anything else.
inline std::optional<int> PortProxy(const QString& tekst) {
    const QString t = tekst.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int port = 0;
    for (QChar ch : t) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
        port = port * 10 + (ch.unicode() - '0');
        if (port > 65535) return std::nullopt;
    }
    if (port < 1) return std::nullopt;
    return port;
}

// Why a typed proxy port cannot be taken, naming its field "Port"; empty when it can.
inline QString OdmowaPortuProxy(const QString& tekst) {
    if (PortProxy(tekst)) return {};
    const QString co = tekst.trimmed().isEmpty()
                           ? QStringLiteral("Nie podano portu serwera proxy")
                           : QStringLiteral("Port serwera proxy „%1” jest nieprawidłowy").arg(tekst.trimmed());
    return co + QStringLiteral(": w polu „Port” wpisz liczbę całkowitą od 1 do 65535.");
}

// The outcome of one transfer.
struct TWynikSieci {
    int kod = 0;           // libcurl's result, 0 when the transfer ended well
    long status = 0;       // the HTTP status or the last SMTP reply code
    QString powod;         // the HTTP reason phrase of the status line
    QString blad;          // libcurl's text for the result
    int64_t dlugosc = -1;  // the announced content length, -1 when none
    int64_t otrzymano = 0; // bytes of the body received
    // Why an HTTP transfer failed, in Polish words for the user (a name that does not
    // resolve, a refused connection, an untrusted certificate, the server's status...), with
    // libcurl's text or the status line after it; empty when it ended well. Through a proxy,
    // the proxy's part is told as such (its name, its port, its refusal of the login), and a
    // proxy host or port that can be none is told before anything is sent. The floor and
    // the cap are the caller's to tell (zaWolno, zaDuzy).
    QString przyczyna;
    bool przerwane = false;  // stopped by the caller's question
    bool zaDuzy = false;     // more bytes than the cap, announced or received
    bool niepelny = false;   // the peer closed before the announced length
    bool zatrzymanyNaglowek = false;  // the header callback asked to stop (HEAD)
    bool bezTls = false;     // a login was to be sent and the server offered no STARTTLS
    bool zaWolno = false;    // ended for going slower than its floor (TMinimalnaPredkosc)
    // The transfer ended and the server said 2xx.
    bool ok() const { return kod == 0 && status >= 200 && status < 300; }
};

// The floor of a transfer's rate: one that brings fewer bytes than bajtowNaSekunde on average
// over a stretch of oknoMs (connecting and headers included) ends, whatever size it announced.
// The time the caller's callbacks take (its pump, a modal window's loop inside it) does not
// count. A slow modem's rate by default; 0 in either field: no floor.
struct TMinimalnaPredkosc {
    int64_t bajtowNaSekunde = 1000;
    int64_t oknoMs = 60000;
};

struct TZadanieHttp {
    QString url;
    QString agent;
    QString nadawca;  // the From header; none when empty
    QString accept = QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    TProxy proxy;
    int64_t limit = 0;  // the most body bytes accepted (a larger announced size ends it at once); 0: no cap
    int limitPolaczeniaSekundy = 30;
    int limitBezczynnosciSekundy = 60;  // a transfer that moves nothing for that long ends
    TMinimalnaPredkosc predkosc;        // a transfer slower than that ends
    std::function<bool()> przerwij;     // true ends the transfer
    std::function<void(int64_t otrzymano, int64_t dlugosc)> postep;
    // Each header line as it arrives (without its line break); false ends the transfer.
    std::function<bool(const QString& linia)> naglowek;
    std::function<void()> pompa;
    QString plikCa;  // extra certificate authority file for https; empty: the system's
};

// GET into cel. Every byte received is written there, whatever the status: the caller
// keeps the body only for a result that is ok().
TWynikSieci PobierzHttp(const TZadanieHttp& zadanie, QIODevice& cel);
// HEAD; a stop asked by the header callback counts as a good end.
TWynikSieci NaglowekHttp(const TZadanieHttp& zadanie);

struct TZadanieSmtp {
    QString host;
    int port = 25;
    QString powitanie;  // the EHLO/HELO name
    QString nadawca;    // envelope sender
    QString odbiorca;   // envelope recipient
    QByteArray wiadomosc;  // header lines, an empty line, the body; CR LF line ends
    int limitCzasuSekundy = 15;
    QString plikCa;     // extra certificate authority file; empty: the system's
    // A login for the server: with a user name, STARTTLS is required before it is sent.
    QString uzytkownik;
    QString haslo;
    std::function<void()> pompa;
};

// One mail transaction: greeting, STARTTLS when the server offers it (required with a
// login: a server without it ends the transaction before anything is sent, bezTls set),
// the login, MAIL FROM, RCPT TO, DATA. True for an accepted message.
TWynikSieci WyslijPrzezSmtp(const TZadanieSmtp& zadanie);

// "host" or "host:port" (or "[v6]:port"); false for an empty host or a bad port.
bool RozbierzHostPort(const QString& tekst, int domyslnyPort, QString& host, int& port);

}  // namespace konserwacja
