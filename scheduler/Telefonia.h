#pragma once
// Dialing a number: the number goes to the desktop as a "tel:" address, never through a shell.
// Where no program takes such addresses nothing happens. Tests install their own opener.
#include <QString>
#include <QUrl>
#include <functional>

namespace zapamietak {

using TelefonOpener = std::function<bool(const QUrl& url)>;
// Installs the opener (nullptr: the desktop's); returns the previous one.
TelefonOpener SetTelefonOpener(TelefonOpener opener);

// The "tel:" address of a number: digits, "+", "*", "#", "," and ";" kept, the usual
// separators (blanks, "-", ".", "(", ")", "/") dropped; empty when anything else is in it or
// no digit is left.
QUrl AdresTelefonu(const QString& numer);

// Asks for a call to the number on behalf of the application, with a comment. True when the
// request was handed on.
bool ZadzwonPodNumer(const QString& numer, const QString& aplikacja, const QString& komentarz);

}  // namespace zapamietak
