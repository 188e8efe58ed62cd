#pragma once
// The fixture of the setup tests: a running program of its own in the temporary home (so no
// self-eraser can reach the test binary), a fake system restart, an empty command line, and
// program files carrying a version block.
#include <QFile>
#include <QString>

#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "common/QmvTestEnv.h"
#include "maintenance/AppErase.h"
#include "maintenance/Instalator.h"
#include "maintenance/InstalujSiebieSamego.h"
#include "platform/VersionBlock.h"

class KonserwacjaTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        running = writeFile(env->root() + QStringLiteral("/uruchomiony/sprzatacz"), "running");
        SetProgramFilePath(running);
        restarts = 0;
        oldRestart = konserwacja::UstawRestartSystemu([this] { ++restarts; });
        SetCommandLineArguments({});
    }
    void TearDown() override {
        konserwacja::UstawRestartSystemu(oldRestart);
        konserwacja::UstawZapisDoPliku(nullptr);
        konserwacja::RemovePendingFolders();
        ResetCommandLineArguments();
        SetProgramFilePath(QString());
        QmvTest::TearDown();
    }

    // A program file of ours: some bytes, then a version block; executable.
    QString makeProgram(const QString& path, const QString& product, const QString& comments,
                        const QString& company = QStringLiteral("Studio QMV"), QString description = QString()) {
        if (description.isEmpty()) description = product;
        const uint16_t version[4] = {2, 0, 1, 7};
        QByteArray bytes("\x7f" "ELF program of " + product.toUtf8() + "\n");
        bytes += qmvver::encodeVersionBlock(version, {{QStringLiteral("CompanyName"), company},
                                                      {QStringLiteral("ProductName"), product},
                                                      {QStringLiteral("Comments"), comments},
                                                      {QStringLiteral("FileDescription"), description}});
        writeFile(path, bytes);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        return path;
    }

    QString running;
    int restarts = 0;
    konserwacja::TRestartSystemu oldRestart;
};
