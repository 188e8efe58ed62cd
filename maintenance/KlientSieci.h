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

namespace konserwacja {

// A proxy the user set: HTTP proxy with basic authentication when a user name is given.
struct TProxy {
    bool wlaczony = false;
    QString host;
    QString port = QStringLiteral("80");
    QString uzytkownik;
    QString haslo;
};

// The outcome of one transfer.
struct TWynikSieci {
    int kod = 0;           // libcurl's result, 0 when the transfer ended well
    long status = 0;       // the HTTP status or the last SMTP reply code
    QString powod;         // the HTTP reason phrase of the status line
    QString blad;          // libcurl's text for the result
    int64_t dlugosc = -1;  // the announced content length, -1 when none
    int64_t otrzymano = 0; // bytes of the body received
    bool przerwane = false;  // stopped by the caller's question
    bool zaDuzy = false;     // more bytes than the cap
    bool niepelny = false;   // the peer closed before the announced length
    bool zatrzymanyNaglowek = false;  // the header callback asked to stop (HEAD)
    bool bezTls = false;     // a login was to be sent and the server offered no STARTTLS
    bool poTerminie = false; // ended at its deadline (TTerminPobierania)
    int64_t terminMs = 0;    // that deadline
    // The transfer ended and the server said 2xx.
    bool ok() const { return kod == 0 && status >= 200 && status < 300; }
};

// The overall deadline of a transfer: its announced size (else its cap) at the given rate,
// never less than the floor. A slow modem's rate by default.
struct TTerminPobierania {
    int64_t bajtowNaSekunde = 1000;
    int64_t minimumMs = 60000;
    // The deadline for a body of that many bytes.
    int64_t TerminMs(int64_t bajty) const {
        const int64_t rate = bajtowNaSekunde > 0 ? bajtowNaSekunde : 1;
        const int64_t ms = bajty > INT64_MAX / 1000 ? INT64_MAX / rate : bajty * 1000 / rate;
        return std::max(ms, minimumMs);
    }
};

struct TZadanieHttp {
    QString url;
    QString agent;
    QString nadawca;  // the From header; none when empty
    QString accept = QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    TProxy proxy;
    int64_t limit = 0;  // the most body bytes accepted; 0: no cap
    int limitPolaczeniaSekundy = 30;
    int limitBezczynnosciSekundy = 60;  // a transfer that moves nothing for that long ends
    TTerminPobierania termin;           // a transfer still running at its deadline ends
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
