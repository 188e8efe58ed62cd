#pragma once
// Check digits of the numbers users type in: Polish bank sort codes and account numbers in
// the international form (IBAN, mod 97), where a 26-digit Polish number without "PL" counts.
#include <QString>

// Removes every character that is not a digit 0-9.
void DigitsOnly(QString& text);
// Eight digits (others ignored) whose eighth is the weighted sum 7 1 3 9 7 11 3 of the
// first seven, mod 10.
bool IsValidBankCode(const QString& text);
// The remainder of a long decimal number divided by 97 (0 for an empty text); raises
// EConvertError for a character that is no digit.
int Mod97(const QString& digits);
// The first four characters moved to the end; capital letters A..Z become 10..35, digits
// stay, everything else (small letters, blanks, dashes) is dropped.
QString IBANToDigits(const QString& text);
// Mod 97 of the digits is 1, as given or with "PL" in front.
bool IsValidIBAN(const QString& text);
