/*
 * Turns a typed phone number into a "tel:" address and hands it to the installed opener, or to the
 * desktop when there is none. A number that gives no address ends the call before either is asked.
 */
#include "scheduler/Telefonia.h"

#include <QDesktopServices>

namespace zapamietak {

namespace {

TelefonOpener& Opener() {
    static TelefonOpener opener;
    return opener;
}

}  // namespace

TelefonOpener SetTelefonOpener(TelefonOpener opener) {
    TelefonOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

QUrl AdresTelefonu(const QString& numer) {
    QString n;
    bool cyfra = false;
    for (QChar c : numer) {
        if (c.isDigit() && c.unicode() < 128) {
            n += c;
            cyfra = true;
        } else if (c == u'+' || c == u'*' || c == u'#' || c == u',' || c == u';') {
            n += c;
        } else if (c == u' ' || c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u'/' || c == u'\t') {
            continue;
        } else {
            // One unexpected character rejects the whole number, letters and non-ASCII digits
            // alike: "(12) 34-56" gives 123456, "12a" an empty address.
            return QUrl();
        }
    }
    // Signs alone, such as "+" or "*#", make no number.
    if (!cyfra) return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(n);
    return url;
}

bool ZadzwonPodNumer(const QString& numer, const QString& aplikacja, const QString& komentarz) {
    // The desktop's telephony takes only the number; the application name and the comment
    // have no place in a "tel:" address.
    (void)aplikacja;
    (void)komentarz;
    const QUrl url = AdresTelefonu(numer);
    if (!url.isValid() || url.isEmpty()) return false;
    if (Opener()) return Opener()(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace zapamietak
