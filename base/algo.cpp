/*
 * Checks sort codes by a weighted digit sum, and account numbers by turning the text into one long
 * digit string that is then reduced mod 97 in pieces.
 */
#include "base/algo.h"

#include "base/DsystemText.h"
#include "base/QmvError.h"
#include "base/SysFormat.h"

void DigitsOnly(QString& text) { ZostawCyfry(text); }

bool IsValidBankCode(const QString& text) {
    QString d = text;
    DigitsOnly(d);
    if (d.size() < 8) return false;
    static constexpr int weights[7] = {7, 1, 3, 9, 7, 11, 3};
    int sum = 0;
    for (int i = 0; i < 7; ++i) sum += (d[i].unicode() - u'0') * weights[i];
    // For 1234567 the sum is 176, so the eighth digit must be 6.
    return d[7].unicode() - u'0' == sum % 10;
}

int Mod97(const QString& digits) {
    QString rest;
    qsizetype at = 0;
    while (at < digits.size()) {
        // The carried remainder has at most two digits, so every pass moves forward and a chunk
        // never exceeds eight digits, which fits an int.
        const qsizetype take = qMin<qsizetype>(8 - rest.size(), digits.size() - at);
        const QString chunk = rest + digits.mid(at, take);
        at += take;
        int value = 0;
        for (const QChar c : chunk) {
            if (c < u'0' || c > u'9') throw EConvertError(InvalidIntegerMessage(chunk));
            value = value * 10 + (c.unicode() - u'0');
        }
        rest = QString::number(value % 97);
    }
    return rest.isEmpty() ? 0 : rest.toInt();
}

QString IBANToDigits(const QString& text) {
    const QString moved = text.mid(4) + text.left(4);
    QString r;
    r.reserve(moved.size() * 2);
    for (const QChar c : moved) {
        if (c >= u'0' && c <= u'9')
            r += c;
        else if (c >= u'A' && c <= u'Z')
            r += QString::number(c.unicode() - u'A' + 10);
    }
    return r;
}

bool IsValidIBAN(const QString& text) {
    // With "PL" in front, the first two digits move to the end behind 2521.
    return Mod97(IBANToDigits(text)) == 1 || Mod97(IBANToDigits(QStringLiteral("PL") + text)) == 1;
}
