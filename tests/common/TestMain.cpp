// The main() of every test program: offscreen Qt, a throw-away home, GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/LocalZone.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing a test does may reach the real home, also outside a fixture.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/.cache"));
    qputenv("QMV_REGISTRY", QFile::encodeName(home.path() + "/registry.sqlite"));
    qputenv("QMV_DATA_DIR", QFile::encodeName(home.path() + "/data"));
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(home.path() + "/program"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    // As the programs do: TZ written once, before any thread.
    qmvtz::FixLocalZone();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
