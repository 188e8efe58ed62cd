/*
 * Lets a test see which mail went out, by two separate routes. A shell script in a temporary
 * folder takes the mail program's place on PATH for the life of its object, and writes the
 * arguments and their count to files the accessors read back. A free function turns a log with one
 * JSON object a line into records.
 */
#pragma once
// Mail in tests: a fake `xdg-email` on PATH that records its arguments, and the messages the
// loopback mail server (serwer_smtp.py) received.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// Puts a folder with a fake `xdg-email` in front of PATH (or an empty one: no mail program).
class FakeXdgEmail {
public:
    explicit FakeXdgEmail(int kodWyjscia, bool jest = true) : m_staraSciezka(qgetenv("PATH")) {
        m_args = m_dir.path() + QStringLiteral("/args");
        if (jest) {
            QFile f(m_dir.path() + QStringLiteral("/xdg-email"));
            f.open(QIODevice::WriteOnly);
            // The count goes to a file of its own, as an argument holding a newline takes several
            // lines in the args file.
            f.write(QStringLiteral("#!/bin/sh\n: > '%1'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n"
                                   "echo \"$#\" > '%1.n'\nexit %2\n")
                        .arg(m_args)
                        .arg(kodWyjscia)
                        .toUtf8());
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // With jest false PATH is the empty folder alone, so other programs are not found by name
        // either.
        qputenv("PATH", m_dir.path().toUtf8() + (jest ? ":" + m_staraSciezka : QByteArray()));
    }
    ~FakeXdgEmail() { qputenv("PATH", m_staraSciezka); }
    // Gives -1 while the script has not run, and 0 once it ran without arguments.
    int ileArgumentow() const {
        QFile f(m_args + QStringLiteral(".n"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : -1;
    }
    QString argumenty() const {
        QFile f(m_args);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_staraSciezka;
    QString m_args;
};


struct TOdebrane {
    QString ehlo, from;
    QStringList rcpt;
    bool tls = false;
    QByteArray data;
};


inline std::vector<TOdebrane> OdebranePoczta(const QString& plik) {
    std::vector<TOdebrane> wynik;
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) return wynik;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (l.isEmpty()) continue;
        const QJsonObject o = QJsonDocument::fromJson(l).object();
        TOdebrane r;
        r.ehlo = o["ehlo"].toString();
        r.from = o["from"].toString();
        for (const auto& v : o["rcpt"].toArray()) r.rcpt << v.toString();
        r.tls = o["tls"].toBool();
        // The message travels as base64 inside the JSON, so its bytes come back unchanged.
        r.data = QByteArray::fromBase64(o["data"].toString().toLatin1());
        wynik.push_back(r);
    }
    return wynik;
}
