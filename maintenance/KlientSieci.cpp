/*
 * Runs single, blocking libcurl transfers: HTTP GET and HEAD requests, and the sending of one mail
 * over SMTP. Each call builds its own curl handle and a state struct on the stack, and curl hands
 * that struct back to the callbacks while curl_easy_perform runs. The callbacks write the body,
 * read the header lines, keep the caller's pump running and decide whether to stop early, leaving
 * a flag in TWynikSieci that tells why. After an HTTP transfer the flags, curl's code, the HTTP
 * status and the proxy's CONNECT code are turned into a technical text (blad) and a Polish
 * sentence for the user (przyczyna); the SMTP path fills in only the codes and blad.
 */
#include "maintenance/KlientSieci.h"

#include <curl/curl.h>

#include <QStringList>
#include <QUrl>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include "maintenance/KonserwacjaLog.h"
#include "maintenance/PomiarPredkosci.h"

namespace konserwacja {

namespace {

// The function-local static makes curl_global_init run once per process, even when two threads
// make the first call together. It has to come before the first curl_easy_init, so both transfer
// functions call this before they create a TCurl.
void InicjujCurl() {
    static const bool gotowe = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)gotowe;
}

// Owns everything one transfer needs until it ends. Curl keeps only pointers to the lists and to
// the error buffer, so this object must outlive curl_easy_perform. It must not be copied: the
// copy's destructor would free the same handle and lists a second time.
struct TCurl {
    CURL* h = curl_easy_init();
    // Null until the first append; curl_slist_free_all accepts null, so a list that was not used
    // needs no check.
    curl_slist* naglowki = nullptr;
    curl_slist* odbiorcy = nullptr;
    // Zeroed so that an empty first character means curl wrote no message; the callers then fall
    // back on curl_easy_strerror.
    char bledy[CURL_ERROR_SIZE] = {};
    ~TCurl() {
        curl_slist_free_all(naglowki);
        curl_slist_free_all(odbiorcy);
        if (h) curl_easy_cleanup(h);
    }
};

// Milliseconds of the monotonic clock.
int64_t TerazMs() {
    // Only the difference between two readings means anything; the value is not a time of day.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the HTTP callbacks share during one transfer. Members are initialised in the order they are
// declared and pomiar reads zadanie->predkosc, so zadanie has to stay first and must be given, not
// left null.
struct TStanHttp {
    const TZadanieHttp* zadanie = nullptr;
    QIODevice* cel = nullptr;
    TWynikSieci* wynik = nullptr;
    bool bladZapisu = false;
    TPomiarPredkosci pomiar{zadanie->predkosc, TerazMs()};
};

// Curl's body callback; curl passes 1 as the size, so n is the number of bytes. Returning fewer
// than n makes curl end the transfer with CURLE_WRITE_ERROR.
size_t ZapiszCialo(char* dane, size_t, size_t n, void* p) {
    auto* s = static_cast<TStanHttp*>(p);
    const int64_t limit = s->zadanie->limit;
    // Checked before the write, so the target never gets a byte beyond the limit, and a block that
    // would cross it is dropped whole. With a limit of 100 and 80 received, a block of 30 (110 >
    // 100) stops the transfer at 80, while a block of 20 still fits. A limit of 0 or less means
    // none.
    if (limit > 0 && s->wynik->otrzymano + int64_t(n) > limit) {
        s->wynik->zaDuzy = true;
        return 0;
    }
    // A short write counts as a failure. Without a target the bytes are only counted.
    if (s->cel && s->cel->write(dane, qint64(n)) != qint64(n)) {
        s->bladZapisu = true;
        return 0;
    }
    s->wynik->otrzymano += int64_t(n);
    return n;
}

// Curl's header callback, called once for each header line, with its line ending still on. It also
// gets the lines of redirects and of a proxy's answers, so what it stores is overwritten by each
// later response.
size_t CzytajNaglowek(char* dane, size_t, size_t n, void* p) {
    auto* s = static_cast<TStanHttp*>(p);
    QString linia = QString::fromLatin1(dane, qsizetype(n));
    while (linia.endsWith(QLatin1Char('\n')) || linia.endsWith(QLatin1Char('\r'))) linia.chop(1);
    if (linia.startsWith(QStringLiteral("HTTP/"))) {
        // A new response (after a redirect or a proxy's answer): its status line.
        const QStringList czesci = linia.split(QLatin1Char(' '));
        // "HTTP/1.1 404 Not Found" splits into four parts: status 404, and parts 2 and on joined
        // again as "Not Found". HTTP/2 has no reason text, so powod is then empty.
        s->wynik->powod = czesci.size() > 2 ? czesci.mid(2).join(QLatin1Char(' ')) : QString();
        s->wynik->status = czesci.size() > 1 ? czesci[1].toLong() : 0;
    }
    // The caller sees the status lines too, but not the blank line that closes a header block.
    // When it answers false the transfer stops here, before the body; WykonajHttp then clears the
    // write error this return causes.
    if (s->zadanie->naglowek && !linia.isEmpty() && !s->zadanie->naglowek(linia)) {
        s->wynik->zatrzymanyNaglowek = true;
        return 0;
    }
    return n;
}

// Curl's progress callback, called repeatedly, also while no data comes. A non-zero return ends
// the transfer with CURLE_ABORTED_BY_CALLBACK, so the flag set just before it is what tells the
// reasons apart.
int Postep(void* p, curl_off_t dlugosc, curl_off_t otrzymano, curl_off_t, curl_off_t) {
    auto* s = static_cast<TStanHttp*>(p);
    // The caller's time here (a modal window may hold its pump for minutes) is not the server's.
    const int64_t oddano = TerazMs();
    if (s->zadanie->postep) s->zadanie->postep(int64_t(otrzymano), int64_t(dlugosc));
    if (s->zadanie->pompa) s->zadanie->pompa();
    // Asked after the pump, so a cancel the user clicked during this very pump already counts.
    const bool przerwij = s->zadanie->przerwij && s->zadanie->przerwij();
    const int64_t teraz = TerazMs();
    // Takes the time spent in the caller's functions out of the speed measurement. It must come
    // before ZaWolno, or a long modal window would look like a slow server.
    s->pomiar.Wstrzymanie(oddano, teraz);
    if (przerwij) {
        s->wynik->przerwane = true;
        return 1;
    }
    // A size above the cap is not waited for.
    if (s->zadanie->limit > 0 && int64_t(dlugosc) > s->zadanie->limit) {
        s->wynik->zaDuzy = true;
        return 1;
    }
    // Judged last, so a cancel or an oversized file is reported as such even when the transfer was
    // also slow.
    if (s->pomiar.ZaWolno(teraz, int64_t(otrzymano))) {
        s->wynik->zaWolno = true;
        return 1;
    }
    return 0;
}

// The proxy a transfer goes through, as curl is given it.
struct TProxyUzyty {
    QString host;        // as the user wrote it
    // Carries no port; that goes to curl separately through CURLOPT_PROXYPORT.
    QByteArray url;      // "http://" + host, an IPv6 address in brackets
    int port = 80;
    QString uzytkownik;  // empty: no login
};

// "http://" + the proxy host for curl: a name or an IPv4 address as it is, an IPv6 address
// (bare or in brackets) in brackets; empty for anything else (a scheme, a port, a path, a
// user, blanks), which curl would only call bad syntax.
QByteArray UrlHostaProxy(const QString& host) {
    QString h = host;
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) h = h.mid(1, h.size() - 2);
    if (h.isEmpty()) return {};
    if (h.contains(QLatin1Char(':'))) {
        for (QChar ch : h)
            if (!(ch.isDigit() && ch.unicode() < 128) && !QStringLiteral("abcdefABCDEF:.").contains(ch)) return {};
        return (QStringLiteral("http://[") + h + QLatin1Char(']')).toUtf8();
    }
    // Letters outside ASCII pass as well, hence the UTF-8 result. A slash, a blank or an "@" gives
    // the empty result that WykonajHttp reports as a bad address.
    for (QChar ch : h)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('-') && ch != QLatin1Char('.') && ch != QLatin1Char('_'))
            return {};
    return (QStringLiteral("http://") + h).toUtf8();
}

// "127.0.0.1, port 3128"
QString OpisProxy(const TProxyUzyty& p) { return QStringLiteral("%1, port %2").arg(p.host).arg(p.port); }

// The user's words for why a transfer of url failed (TWynikSieci::przyczyna). Through a
// proxy, what the proxy did is told as the proxy's: its name not found, its port closed, its
// refusal of the login (407, to a request or to the tunnel of an https address).
QString PrzyczynaBleduHttp(const TWynikSieci& w, const QString& url, const TProxyUzyty* proxy, long kodTunelu) {
    // The order of the tests matters: the proxy's refusal of the login first, then HTTP error
    // answers (kod 0), then a refused tunnel, and only then curl's own codes, which would not name
    // the proxy as the cause.
    if (w.ok()) return {};
    QString host = QUrl(url).host();
    if (host.isEmpty()) host = url;
    // Trimmed because an empty reason would leave a blank at the end: "404 " becomes "404".
    const QString linia = (QString::number(w.status) + QLatin1Char(' ') + w.powod).trimmed();
    // For an https address the 407 answers the CONNECT, so it shows in kodTunelu while kod is an
    // error. For plain http it is an ordinary answer: kod 0 and status 407.
    if (proxy && (kodTunelu == 407 || (w.kod == 0 && w.status == 407))) {
        const QString t =
            proxy->uzytkownik.isEmpty()
                ? QStringLiteral("Serwer proxy %1 odmówił dostępu: wymaga nazwy użytkownika i hasła, a nie zostały "
                                 "podane.")
                      .arg(OpisProxy(*proxy))
                : QStringLiteral("Serwer proxy %1 odmówił dostępu: nie przyjął nazwy użytkownika „%2” lub jej hasła.")
                      .arg(OpisProxy(*proxy), proxy->uzytkownik);
        return t + QStringLiteral(" (HTTP ") +
               (w.status == 407 ? linia : QStringLiteral("407")) + QLatin1Char(')');
    }
    // Curl itself succeeded, so the status is the fault. A 404 with the reason "Not Found" ends as
    // "...odpowiedział błędem 404: nie ma na nim takiego pliku. (HTTP 404 Not Found)".
    if (w.kod == 0) {
        QString t = QStringLiteral("Serwer %1 odpowiedział błędem %2").arg(host).arg(w.status);
        if (w.status == 404 || w.status == 410)
            t += QStringLiteral(": nie ma na nim takiego pliku");
        else if (w.status == 401 || w.status == 403)
            t += QStringLiteral(": odmowa dostępu");
        else if (w.status == 407)
            t += QStringLiteral(": serwer proxy wymaga poprawnej nazwy użytkownika i hasła");
        else if (w.status >= 500 && w.status < 600)
            t += QStringLiteral(": błąd po stronie serwera");
        else if (w.status < 200)
            t = QStringLiteral("Serwer %1 nie dokończył odpowiedzi").arg(host);
        t += QLatin1Char('.');
        // Status 0 means that no status line was understood, so there is no number to show.
        return w.status ? t + QStringLiteral(" (HTTP ") + linia + QLatin1Char(')') : t;
    }
    QString t;
    // The proxy was reached but refused the tunnel, for example with 503. This has to precede the
    // switch, whose texts would blame the target server or the connection.
    if (proxy && kodTunelu >= 300) {
        t = QStringLiteral("Serwer proxy %1 nie połączył się z serwerem %2 (odpowiedział kodem %3).")
                .arg(OpisProxy(*proxy), host)
                .arg(kodTunelu);
        return w.blad.isEmpty() ? t : t + QStringLiteral(" (") + w.blad + QLatin1Char(')');
    }
    switch (CURLcode(w.kod)) {
    case CURLE_COULDNT_RESOLVE_HOST:
        t = QStringLiteral("Nie można odnaleźć serwera %1: brak połączenia z Internetem albo błędna nazwa serwera.")
                .arg(host);
        break;
    case CURLE_COULDNT_RESOLVE_PROXY:
        t = proxy ? QStringLiteral("Nie można odnaleźć serwera proxy %1: w sieci nie ma serwera o tej nazwie albo brak "
                                   "połączenia z siecią.")
                        .arg(proxy->host)
                  : QStringLiteral("Nie można odnaleźć serwera proxy: brak połączenia z siecią albo błędna nazwa "
                                   "serwera proxy.");
        break;
    case CURLE_COULDNT_CONNECT:
        t = proxy ? QStringLiteral("Nie można połączyć się z serwerem proxy %1: odmówił połączenia albo jest "
                                   "nieosiągalny (błędny adres lub port serwera proxy?).")
                        .arg(OpisProxy(*proxy))
                  : QStringLiteral("Nie można połączyć się z serwerem %1: odmówił połączenia albo jest nieosiągalny "
                                   "(brak połączenia z Internetem?).")
                        .arg(host);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        t = QStringLiteral("Serwer %1 nie odpowiada.").arg(host);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        t = QStringLiteral("Serwer %1 nie potwierdził swojej tożsamości: jego certyfikat jest nieważny "
                           "albo niezaufany.")
                .arg(host);
        break;
    case CURLE_SSL_CONNECT_ERROR:
        t = QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia z serwerem %1.").arg(host);
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        t = QStringLiteral("Połączenie z serwerem %1 zostało przerwane.").arg(host);
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        t = QStringLiteral("Serwer %1 przekierowuje zapytanie zbyt wiele razy.").arg(host);
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        t = QStringLiteral("Adres %1 jest nieprawidłowy.").arg(url);
        break;
    case CURLE_WRITE_ERROR:
        t = QStringLiteral("Nie udało się zapisać pobieranych danych.");
        break;
    case CURLE_OUT_OF_MEMORY:
        t = QStringLiteral("Zabrakło pamięci.");
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        t = QStringLiteral("Pobieranie przerwano.");
        break;
    default:
        t = QStringLiteral("Błąd połączenia z serwerem %1.").arg(host);
        break;
    }
    // Curl's English detail follows in brackets, so the user can pass it on along with the Polish
    // sentence.
    return w.blad.isEmpty() ? t : t + QStringLiteral(" (") + w.blad + QLatin1Char(')');
}

// The common body of PobierzHttp and NaglowekHttp; cel may be null, and then no body is stored. It
// returns only when the transfer has ended, and the callbacks run inside it on the calling thread.
TWynikSieci WykonajHttp(const TZadanieHttp& z, QIODevice* cel, bool head) {
    InicjujCurl();
    TWynikSieci wynik;
    TCurl c;
    if (!c.h) {
        wynik.kod = CURLE_FAILED_INIT;
        wynik.blad = QStringLiteral("libcurl");
        return wynik;
    }
    // Holds pointers to z, cel and wynik, so all three have to live until curl_easy_perform
    // returns. The starting time of the speed measurement is read here.
    TStanHttp stan{&z, cel, &wynik};
    const QByteArray url = z.url.toUtf8();
    curl_easy_setopt(c.h, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, c.bledy);
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "http,https");
    // An https address is never redirected to plain http; the peer is always verified.
    const bool https = z.url.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
    curl_easy_setopt(c.h, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = z.plikCa.toLocal8Bit();
    // With no file given, curl keeps its default set of authorities.
    if (!ca.isEmpty()) curl_easy_setopt(c.h, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c.h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c.h, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, long(z.limitPolaczeniaSekundy));
    // Less than 1 byte a second for limitBezczynnosciSekundy seconds ends the transfer as
    // CURLE_OPERATION_TIMEDOUT. This catches a dead connection; one that trickles is left to the
    // measurement in Postep. There is no limit on the total time.
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_TIME, long(z.limitBezczynnosciSekundy));
    const QByteArray agent = z.agent.toUtf8();
    if (!agent.isEmpty()) curl_easy_setopt(c.h, CURLOPT_USERAGENT, agent.constData());
    // Line breaks are removed because one inside a value would start a new header. "a\r\nX: 1" as
    // the From value goes out as the single line "From: aX: 1".
    auto dodaj = [&c](const QString& nazwa, const QString& wartosc) {
        QString w = wartosc;
        w.remove(QLatin1Char('\r'));
        w.remove(QLatin1Char('\n'));
        c.naglowki = curl_slist_append(c.naglowki, (nazwa + QStringLiteral(": ") + w).toUtf8().constData());
    };
    if (!z.accept.isEmpty()) dodaj(QStringLiteral("Accept"), z.accept);
    if (!z.nadawca.isEmpty()) dodaj(QStringLiteral("From"), z.nadawca);
    curl_easy_setopt(c.h, CURLOPT_HTTPHEADER, c.naglowki);

    // Never a proxy from the environment: only the one the user set, its host and port checked
    // here, where the user can be told what is wrong with them.
    std::optional<TProxyUzyty> proxy;
    QByteArray uzytkownik, haslo;
    if (z.proxy.wlaczony && !z.proxy.host.trimmed().isEmpty()) {
        proxy.emplace();
        proxy->host = z.proxy.host.trimmed();
        proxy->url = UrlHostaProxy(proxy->host);
        // A blank port field means 80.
        const QString port = z.proxy.port.trimmed().isEmpty() ? QStringLiteral("80") : z.proxy.port;
        const std::optional<int> numer = PortProxy(port);
        // When both host and port are bad, the port is the one reported. The function returns
        // before any connection is made, so przyczyna is filled in here and not by
        // PrzyczynaBleduHttp.
        if (proxy->url.isEmpty() || !numer) {
            wynik.kod = CURLE_COULDNT_RESOLVE_PROXY;
            wynik.blad = numer ? QStringLiteral("bad proxy host") : QStringLiteral("bad proxy port");
            wynik.przyczyna =
                numer ? QStringLiteral("Adres serwera proxy „%1” jest nieprawidłowy: w polu „Adres serwera proxy” "
                                       "wpisz samą nazwę albo adres IP serwera, bez „http://”, portu i ukośników.")
                            .arg(proxy->host)
                      : OdmowaPortuProxy(port);
            qCInfo(lcKonserwacja) << "HTTP" << (head ? "HEAD" : "GET") << z.url << "not started:" << wynik.blad;
            return wynik;
        }
        proxy->port = *numer;
        proxy->uzytkownik = z.proxy.uzytkownik;
        curl_easy_setopt(c.h, CURLOPT_PROXY, proxy->url.constData());
        curl_easy_setopt(c.h, CURLOPT_PROXYPORT, long(proxy->port));
        // Without a user name the password is ignored.
        if (!z.proxy.uzytkownik.isEmpty()) {
            uzytkownik = z.proxy.uzytkownik.toUtf8();
            haslo = z.proxy.haslo.toUtf8();
            curl_easy_setopt(c.h, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(c.h, CURLOPT_PROXYUSERNAME, uzytkownik.constData());
            curl_easy_setopt(c.h, CURLOPT_PROXYPASSWORD, haslo.constData());
        }
    } else {
        curl_easy_setopt(c.h, CURLOPT_PROXY, "");
    }
    curl_easy_setopt(c.h, CURLOPT_NOPROXY, "");

    if (head) curl_easy_setopt(c.h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, &ZapiszCialo);
    curl_easy_setopt(c.h, CURLOPT_WRITEDATA, &stan);
    curl_easy_setopt(c.h, CURLOPT_HEADERFUNCTION, &CzytajNaglowek);
    curl_easy_setopt(c.h, CURLOPT_HEADERDATA, &stan);
    // Curl does not call Postep unless this is set to 0, and without Postep the pump, the cancel
    // and the speed check would all stop working.
    curl_easy_setopt(c.h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.h, CURLOPT_XFERINFOFUNCTION, &Postep);
    curl_easy_setopt(c.h, CURLOPT_XFERINFODATA, &stan);

    const CURLcode kod = curl_easy_perform(c.h);
    wynik.kod = int(kod);
    long status = 0;
    curl_easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &status);
    // Curl may report 0 when only the proxy answered; the status CzytajNaglowek read from the
    // header lines is then kept.
    if (status) wynik.status = status;
    curl_off_t dlugosc = -1;
    curl_easy_getinfo(c.h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &dlugosc);
    // Stays -1 when the server gave no length.
    wynik.dlugosc = int64_t(dlugosc);
    wynik.niepelny = kod == CURLE_PARTIAL_FILE;
    // The caller's own stop at a header is not a failure, so the write error is cleared and the
    // result is judged by its HTTP status.
    if (kod == CURLE_WRITE_ERROR && wynik.zatrzymanyNaglowek) wynik.kod = 0;
    if (wynik.kod != 0) {
        // The flags set by the callbacks come first, since curl would only report a failed write
        // or an abort. With a limit of 1000 the text is "more than 1000 bytes".
        wynik.blad = wynik.zaWolno ? QStringLiteral("slower than %1 B/s over %2 ms")
                                         .arg(z.predkosc.bajtowNaSekunde)
                                         .arg(z.predkosc.oknoMs)
                     : wynik.zaDuzy ? QStringLiteral("more than %1 bytes").arg(z.limit)
                     : c.bledy[0]   ? QString::fromUtf8(c.bledy)
                                    : QString::fromUtf8(curl_easy_strerror(kod));
        qCInfo(lcKonserwacja) << "HTTP" << (head ? "HEAD" : "GET") << z.url << "ended:" << wynik.blad;
    }
    long kodTunelu = 0;
    // Stays 0 when no CONNECT was sent, as with a plain http address, so the tunnel branches of
    // PrzyczynaBleduHttp are not taken.
    if (proxy) curl_easy_getinfo(c.h, CURLINFO_HTTP_CONNECTCODE, &kodTunelu);
    wynik.przyczyna = PrzyczynaBleduHttp(wynik, z.url, proxy ? &*proxy : nullptr, kodTunelu);
    return wynik;
}

// The position only grows, so one object serves one sending.
struct TStanSmtp {
    const TZadanieSmtp* zadanie = nullptr;
    qsizetype pozycja = 0;
};

// Curl asks for the message piece by piece until it gets 0. With a buffer of 65536 bytes, a
// message of 100000 goes out as 65536, then 34464, then 0 for the end.
size_t CzytajWiadomosc(char* bufor, size_t rozmiar, size_t n, void* p) {
    auto* s = static_cast<TStanSmtp*>(p);
    const QByteArray& w = s->zadanie->wiadomosc;
    const qsizetype ile = std::min<qsizetype>(qsizetype(rozmiar * n), w.size() - s->pozycja);
    if (ile <= 0) return 0;
    memcpy(bufor, w.constData() + s->pozycja, size_t(ile));
    s->pozycja += ile;
    return size_t(ile);
}

// Only keeps the caller's pump running. It returns 0 every time, so the caller cannot cancel a
// mail once it has started; just an error or the time limits end it early.
int PostepSmtp(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* s = static_cast<TStanSmtp*>(p);
    if (s->zadanie->pompa) s->zadanie->pompa();
    return 0;
}

}  // namespace

TWynikSieci PobierzHttp(const TZadanieHttp& zadanie, QIODevice& cel) { return WykonajHttp(zadanie, &cel, false); }

// HEAD asks for the headers alone, so there is no target to write to.
TWynikSieci NaglowekHttp(const TZadanieHttp& zadanie) { return WykonajHttp(zadanie, nullptr, true); }

// Sends one message to one recipient. The text goes out as the caller built it: no From, To or
// Subject line is added here.
TWynikSieci WyslijPrzezSmtp(const TZadanieSmtp& z) {
    InicjujCurl();
    TWynikSieci wynik;
    TCurl c;
    if (!c.h) {
        wynik.kod = CURLE_FAILED_INIT;
        return wynik;
    }
    TStanSmtp stan{&z, 0};
    // A colon marks an IPv6 address, which needs brackets so that its colons are not taken for the
    // port's. The host must therefore come without them: "::1" becomes "[::1]".
    const QString host = z.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + z.host + QLatin1Char(']') : z.host;
    // For SMTP, curl takes the path of the address as the name it greets the server with. Encoding
    // keeps blanks and slashes from breaking the address: "pc 1" becomes "pc%201".
    const QByteArray url = (QStringLiteral("smtp://") + host + QLatin1Char(':') + QString::number(z.port) + QLatin1Char('/') +
                            QString::fromLatin1(QUrl::toPercentEncoding(z.powitanie)))
                               .toUtf8();
    curl_easy_setopt(c.h, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, c.bledy);
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.h, CURLOPT_PROXY, "");
    // A password never travels in the clear: with a login, no STARTTLS means no mail.
    const bool zLoginem = !z.uzytkownik.isEmpty();
    // Without a login, TRY uses TLS when the server offers it and otherwise sends in plain text.
    curl_easy_setopt(c.h, CURLOPT_USE_SSL, long(zLoginem ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const QByteArray uzytkownik = z.uzytkownik.toUtf8(), haslo = z.haslo.toUtf8();
    if (zLoginem) {
        curl_easy_setopt(c.h, CURLOPT_USERNAME, uzytkownik.constData());
        curl_easy_setopt(c.h, CURLOPT_PASSWORD, haslo.constData());
    }
    const QByteArray ca = z.plikCa.toLocal8Bit();
    if (!ca.isEmpty()) curl_easy_setopt(c.h, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, long(z.limitCzasuSekundy));
    // Limits the wait for each reply of the server, not the whole sending, so the total can be
    // several times longer.
    curl_easy_setopt(c.h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(z.limitCzasuSekundy));
    // The envelope sender, separate from any From line in the message. The brackets are added
    // here, so the address has to come bare.
    const QByteArray od = (QLatin1Char('<') + z.nadawca + QLatin1Char('>')).toUtf8();
    curl_easy_setopt(c.h, CURLOPT_MAIL_FROM, od.constData());
    // The temporary may end with this line, because curl_slist_append copies the string; the list
    // itself stays in c until after the transfer.
    c.odbiorcy = curl_slist_append(c.odbiorcy, (QLatin1Char('<') + z.odbiorca + QLatin1Char('>')).toUtf8().constData());
    curl_easy_setopt(c.h, CURLOPT_MAIL_RCPT, c.odbiorcy);
    // Makes curl send a mail; without it, curl would use the recipient for a command such as VRFY.
    curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);
    // Must equal the number of bytes CzytajWiadomosc delivers, so both take it from wiadomosc.
    curl_easy_setopt(c.h, CURLOPT_INFILESIZE_LARGE, curl_off_t(z.wiadomosc.size()));
    curl_easy_setopt(c.h, CURLOPT_READFUNCTION, &CzytajWiadomosc);
    curl_easy_setopt(c.h, CURLOPT_READDATA, &stan);
    curl_easy_setopt(c.h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.h, CURLOPT_XFERINFOFUNCTION, &PostepSmtp);
    curl_easy_setopt(c.h, CURLOPT_XFERINFODATA, &stan);
    const CURLcode kod = curl_easy_perform(c.h);
    wynik.kod = int(kod);
    long odpowiedz = 0;
    curl_easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &odpowiedz);
    // The last reply code of the SMTP server, or 0 when none came.
    wynik.status = odpowiedz;
    // Lets the caller tell a server that did not provide the TLS a login requires from the other
    // failures.
    wynik.bezTls = zLoginem && kod == CURLE_USE_SSL_FAILED;
    if (kod != CURLE_OK) {
        wynik.blad = c.bledy[0] ? QString::fromUtf8(c.bledy) : QString::fromUtf8(curl_easy_strerror(kod));
        qCWarning(lcKonserwacja) << "SMTP to" << z.host << "failed:" << wynik.blad;
    }
    return wynik;
}

}  // namespace konserwacja
