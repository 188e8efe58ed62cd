#pragma once
// Opening an address from a text. Only http, https, ftp and mailto addresses are ever
// handed on, and only to the opener that the shell layer installs (tests install a fake).
#include <QString>
#include <QUrl>
#include <functional>

using UrlOpener = std::function<bool(const QUrl& url)>;

// Installs the opener; returns the previous one. Without one nothing is opened.
UrlOpener SetUrlOpener(UrlOpener opener);

// True for a link that names a web or mail address ("://" or "mailto:" in it); other links
// are the program's own commands.
bool IsWebOrMailLink(const QString& link);

// True when the address parses and its scheme is http, https, ftp or mailto; a mailto
// query may name a subject and a body only.
bool IsAllowedUrl(const QUrl& url);

// Opens a web or mail link through the opener when its scheme is allowed; false otherwise.
bool OpenWebLink(const QString& link);
