#pragma once
// Every test runs in a fresh temporary home: HOME, the XDG folders, QMV_REGISTRY,
// QMV_DATA_DIR and QMV_PROGRAM_DIR point into it, so nothing reaches the real home.
// QmvTest also installs a scripted message service and a fake clock.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include <utility>

#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "common/QtPrinters.h"
#include "common/ScriptedWarnings.h"

class QScrollBar;
class QWidget;

class TempHome {
public:
    TempHome();
    ~TempHome();
    QString root() const { return m_dir.path(); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString programDir() const { return m_dir.path() + QStringLiteral("/program/"); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data/"); }
    QString registryFile() const { return m_dir.path() + QStringLiteral("/registry.sqlite"); }

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<QByteArray, QByteArray>> m_saved;  // variable, old value ("\0" = unset)
};

class QmvTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file (folders made as needed); returns the path.
    QString writeFile(const QString& path, const QByteArray& bytes);
    QByteArray readFile(const QString& path);

    std::unique_ptr<TempHome> env;
    ScriptedWarnings warnings;
    FakeClock clock{EncodeDate(2001, 12, 31) + EncodeTime(12, 0, 0, 0), 1000000};

private:
    IWarningService* m_oldWarnings = nullptr;
    IClock* m_oldClock = nullptr;
};

// Where a test writes pictures and other output to look at.
// A folder a test made read-only gets its owner's write bit back when this ends.
struct WritableAgain {
    QString dir;
    ~WritableAgain();
};

QString TestOutputDir();
// The widget as drawn now, saved under TestOutputDir() as `name`.
QImage SavePicture(QWidget& w, const QString& name);
// The lightness of a vertical scroll bar as drawn now, near its groove's top and bottom.
std::pair<int, int> ScrollBarEnds(QScrollBar* bar);

// "00 01 fF" -> bytes (spaces ignored).
QByteArray Hex(const char* text);

// Handles events until done() holds, for at most timeoutMs; returns done(). What another
// process or a queued event brings is waited for this way, never for a fixed time.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// The message of the error f raises; empty when it raises none.
template <class F>
QString RaisedText(F&& f) {
    try {
        f();
    } catch (const QmvError& e) {
        return e.message();
    }
    return QString();
}
