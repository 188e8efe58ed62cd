/*
 * Keeps one process-wide opener and hands it the links that pass a check of scheme and content.
 * OpenWebLink parses the text, asks IsAllowedUrl and only then calls the opener. Until
 * SetUrlOpener has installed one, OpenWebLink returns false.
 */
#include "platform/QmvUrlOpener.h"

#include <QUrlQuery>

namespace {

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

}  // namespace

UrlOpener SetUrlOpener(UrlOpener opener) {
    UrlOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

bool IsWebOrMailLink(const QString& link) {
    return link.contains(QLatin1String("://")) || link.contains(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

bool IsAllowedUrl(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) {
        if (url.path().isEmpty()) return false;
        // A query may fill in the subject and the text, nothing else (no attachments, no
        // further addresses).
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            if (key.compare(QLatin1String("subject"), Qt::CaseInsensitive) != 0 &&
                key.compare(QLatin1String("body"), Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return !url.host().isEmpty();
    return false;
}

bool OpenWebLink(const QString& link) {
    // Strict mode marks a malformed link invalid instead of repairing it, so IsAllowedUrl refuses
    // it.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!IsAllowedUrl(url) || !Opener()) return false;
    return Opener()(url);
}
