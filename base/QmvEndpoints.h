/*
 * Gathers the fixed mail, server, web, fax and postal texts as inline constants, so all units that
 * include them share one object of each. The forms differ: the update address ends with a slash
 * and the web address does not, which matters to code that appends a path.
 */
#pragma once
// The maker's fixed endpoints: settings of the build, never stored or edited by the user.
#include <QString>

inline const QString AdresNadawcyMapi = QStringLiteral("kosztomierz@qmv.example.pl");
inline const QString SerwerSmtpProducenta = QStringLiteral("poczta.qmv.example.pl");
inline const QString AdresNadawcySmtp = QStringLiteral("program@qmv.example.pl");
inline const QString AdresPomocyTechnicznej = QStringLiteral("pomoc@qmv.example.pl");
inline const QString AdresPocztyProducenta = QStringLiteral("qmv@qmv.example.pl");
inline const QString AdresSerweraAktualizacji = QStringLiteral("https://aktualizacje.qmv.example.pl/");
inline const QString AdresWWWProducenta = QStringLiteral("http://www.qmv.example.pl");
inline const QString NumeryFaksuProducenta = QStringLiteral("(0-22) 555-01-01, (0-22) 555-01-02");
inline const QString AdresPocztowyProducenta =
    QStringLiteral("Studio QMV, skr. poczt. 1, 00-950 Warszawa");
