/*
 * Gives each test a throw-away environment, and helpers to look at what it wrote or drew.
 * QmvTest::SetUp makes a TempHome, which redirects environment variables into a temporary folder,
 * then installs the fixture's scripted warnings and fake clock as the current services; TearDown
 * undoes this in reverse order. The environment belongs to the whole process, so two such fixtures
 * must not be live at once. The free functions stand apart and serve pictures, hex bytes and
 * waiting.
 */
#include "common/QmvTestEnv.h"

#include "platform/QmvFileLayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

namespace {
// Runs parallel to values in TempHome's constructor: the same index pairs a variable with its
// path, so both lists must change together.
const char* const kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "QMV_REGISTRY", "QMV_DATA_DIR",
                             "QMV_PROGRAM_DIR", "TMPDIR"};
}

TempHome::TempHome() {
    const QString r = m_dir.path();
    const QString values[] = {r + "/home",          r + "/home/.config",     r + "/home/.local/share",
                              r + "/home/.cache",   r + "/home/.local/state", r + "/runtime",
                              r + "/registry.sqlite", r + "/data",           r + "/program",
                              r + "/tmp"};
    for (size_t i = 0; i < std::size(kVars); ++i) {
        // A lone NUL byte marks a variable that was unset. No real environment value can hold one,
        // so a variable set to nothing stays distinct.
        m_saved.emplace_back(kVars[i], qEnvironmentVariableIsSet(kVars[i]) ? qgetenv(kVars[i]) : QByteArray("\0", 1));
        // Index 6 is QMV_REGISTRY, the path of a file, so no folder is made there.
        if (i != 6) QDir().mkpath(values[i]);
        qputenv(kVars[i], QFile::encodeName(values[i]));
    }
    QFile::setPermissions(r + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(r + "/home/Documents");
    QDir().mkpath(r + "/home/Desktop");
}

TempHome::~TempHome() {
    // This body runs before m_dir is destroyed, so the variables are restored while the folder
    // still exists.
    for (const auto& [name, value] : m_saved) {
        if (value == QByteArray("\0", 1))
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

WritableAgain::~WritableAgain() { qmvfs::setAttributes(dir, qmvfs::faNormal); }

void QmvTest::SetUp() {
    env = std::make_unique<TempHome>();
    m_oldWarnings = SetWarningService(&warnings);
    m_oldClock = SetClock(&clock);
}

void QmvTest::TearDown() {
    // Both services are members of this fixture, so the old ones go back before it dies.
    SetClock(m_oldClock);
    SetWarningService(m_oldWarnings);
    env.reset();
}

QString QmvTest::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
    return path;
}

QByteArray QmvTest::readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString TestOutputDir() {
    // <build>/test-output/<test program>
    const QString d = QStringLiteral(QMV_TEST_OUTPUT_ROOT "/") + QCoreApplication::applicationName();
    QDir().mkpath(d);
    return d;
}

QImage SavePicture(QWidget& w, const QString& name) {
    const QImage img = w.grab().toImage();
    const QString path = TestOutputDir() + u'/' + name;
    EXPECT_TRUE(img.save(path)) << path.toStdString();
    return img;
}

QByteArray Hex(const char* text) {
    QByteArray compact(text);
    compact.replace(' ', "");
    compact.replace('\n', "");
    return QByteArray::fromHex(compact);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // done() is asked before the deadline is checked, so a condition that already holds gives true
    // even with a timeout of 0.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

std::pair<int, int> ScrollBarEnds(QScrollBar* bar) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    // A slider option starts out horizontal, so the orientation is set by hand.
    o.orientation = Qt::Vertical;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.pageStep = bar->pageStep();
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar);
    const QImage drawn = bar->grab().toImage();
    return {drawn.pixelColor(groove.center().x(), groove.top() + 4).lightness(),
            drawn.pixelColor(groove.center().x(), groove.bottom() - 4).lightness()};
}
