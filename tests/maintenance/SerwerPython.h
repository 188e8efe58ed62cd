#pragma once
// A helper server in its own /usr/bin/python3 process on 127.0.0.1: started with a script of
// this folder and its arguments, it prints its port on the first line; stopped with the test.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "common/QmvTestEnv.h"

// A self-signed certificate for 127.0.0.1 (cert.pem, key.pem in the folder); false when
// openssl failed.
inline bool CertyfikatTestowy(const QString& katalog) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   katalog + "/key.pem", "-out", katalog + "/cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1"});
    return openssl.waitForFinished(20000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

class TSerwerPython {
public:
    TSerwerPython(const QString& skrypt, const QStringList& argumenty) {
        m_proces.setProgram(QStringLiteral("/usr/bin/python3"));
        m_proces.setArguments(QStringList{QStringLiteral(QMV_TEST_SOURCE_DIR "/") + skrypt} + argumenty);
        m_proces.setProcessChannelMode(QProcess::SeparateChannels);
        m_proces.start();
        if (!m_proces.waitForStarted(10000)) return;
        WaitUntil([this] { return m_proces.canReadLine() || m_proces.state() == QProcess::NotRunning; }, 20000);
        m_port = m_proces.readLine().trimmed().toInt();
    }
    ~TSerwerPython() {
        if (m_proces.state() != QProcess::NotRunning) {
            m_proces.kill();
            m_proces.waitForFinished(5000);
        }
    }
    int port() const { return m_port; }
    QByteArray bledy() { return m_proces.readAllStandardError(); }

private:
    QProcess m_proces;
    int m_port = 0;
};
