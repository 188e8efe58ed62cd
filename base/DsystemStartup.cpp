#include "base/DsystemStartup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/BaseLog.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/EndOnSignal.h"
#include "base/KopieZapasowe.h"
#include "base/NazwaAplikacji.h"
#include "base/PrivateFonts.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvCursorTable.h"
#include "base/QmvError.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SaveLedger.h"
#include "platform/LocalZone.h"
#include "platform/QmvInstanceMarker.h"
#include "platform/QmvShell.h"
#include "platform/QmvSignals.h"
#include "platform/QmvUrlOpener.h"

namespace {

std::optional<QStringList> g_arguments;
std::function<void()> g_installer, g_uninstaller;
int g_screenBits = 0;

struct RecolourEntry {
    const QMetaObject* cls;
    RecolourRule rule;
};
std::vector<RecolourEntry>& recolourRules();

// Recolours every window that becomes active, when it should; other filters still see the
// event.
class ColourHook : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && RecolourNeeded()) RecolourWindow(w);
        }
        return false;
    }
};

struct DsystemState {
    int starts = 0;
    std::unique_ptr<qmvinstance::InstanceMarker> marker;
    QPointer<ColourHook> hook;
    UrlOpener previousOpener;
    QString helpFile;
    bool showMainForm = true;
};
DsystemState g;

void setColour(QWidget* w, QPalette::ColorRole role, QPalette::ColorRole systemRole) {
    QPalette p = w->palette();
    p.setColor(role, QApplication::palette().color(systemRole));
    w->setPalette(p);
}

void registerBuiltInRules() {
    static bool done = false;
    if (done) return;
    done = true;
    // List box: window colour.
    RegisterRecolourRule(&QAbstractItemView::staticMetaObject, [](QWidget* w) {
        setColour(w, QPalette::Base, QPalette::Base);
    });
    // Tab set: button face, button text.
    RegisterRecolourRule(&QTabBar::staticMetaObject, [](QWidget* w) {
        setColour(w, QPalette::Window, QPalette::Button);
        setColour(w, QPalette::Button, QPalette::Button);
        setColour(w, QPalette::WindowText, QPalette::ButtonText);
        setColour(w, QPalette::ButtonText, QPalette::ButtonText);
    });
    // Label that paints its own background: button shadow, window-coloured text.
    RegisterRecolourRule(&QLabel::staticMetaObject, [](QWidget* w) {
        if (!w->autoFillBackground()) return;
        setColour(w, QPalette::Window, QPalette::Dark);
        setColour(w, QPalette::WindowText, QPalette::Base);
    });
    // Edit box: window, window text.
    RegisterRecolourRule(&QLineEdit::staticMetaObject, [](QWidget* w) {
        setColour(w, QPalette::Base, QPalette::Base);
        setColour(w, QPalette::Text, QPalette::Text);
    });
}

std::vector<RecolourEntry>& recolourRules() {
    static std::vector<RecolourEntry> rules;
    return rules;
}

// Frames 1 to 10 of the animations, then the single cursors ("KELN10" goes to 150 and is
// replaced by "DRAGSONG").
void registerAnimatedAndSingleCursors() {
    for (int frame = 1; frame <= 10; ++frame) {
        const QString nn = QString::number(frame).rightJustified(2, u'0');
        RegisterCursor(110 + frame, QStringLiteral("CRD_") + nn);
        RegisterCursor(130 + frame, QStringLiteral("HP") + nn);
        RegisterCursor(120 + frame, QStringLiteral("PAP_") + nn);
        RegisterCursor(140 + frame, QStringLiteral("KELN") + nn);
        RegisterCursor(210 + frame, QStringLiteral("DUPEK") + nn);
        RegisterCursor(220 + frame, QStringLiteral("SKEJT") + nn);
    }
    RegisterCursor(crDRAGSONG, QStringLiteral("DRAGSONG"));
    RegisterCursor(crDRAGSONGS, QStringLiteral("DRAGSONGS"));
    RegisterCursor(crGLOSNIK, QStringLiteral("GLOSNIK"));
    RegisterCursor(crHELP, QStringLiteral("HELP"));
    RegisterCursor(crMONITOR, QStringLiteral("MONITOR"));
    RegisterCursor(crREAD, QStringLiteral("READ"));
    RegisterCursor(crSAVE, QStringLiteral("SAVE"));
}

// Runs an installer or uninstaller hook; its errors are its own business.
void runModeHook(const std::function<void()>& hook) {
    g.showMainForm = false;
    if (!hook) return;
    try {
        hook();
    } catch (const EHalt&) {
    } catch (...) {
        HandleException(std::current_exception());
    }
}

}  // namespace

QString CommandLineText() {
    QStringList args;
    if (g_arguments) args = *g_arguments;
    else if (QCoreApplication::instance()) args = QCoreApplication::arguments().mid(1);
    QString text;
    for (const QString& a : args) text += u' ' + a;
    return text;
}

void SetCommandLineArguments(const QStringList& arguments) { g_arguments = arguments; }
void ResetCommandLineArguments() { g_arguments.reset(); }

bool CommandLineHas(const QString& sw) { return ZawieraBezWielkosci(sw, CommandLineText()); }

void Halt() { throw EHalt(); }

void SetInstallerHook(std::function<void()> hook) { g_installer = std::move(hook); }
void SetUninstallerHook(std::function<void()> hook) { g_uninstaller = std::move(hook); }

QString SecondCopyQuestion(const QString& programPath, const QString& productName) {
    return QStringLiteral("<IMG src=\"lsys:") + programPath + QStringLiteral("\"><b> ") + productName +
           QStringLiteral(":<br>Przynajmniej jedna kopia tego programu jest lub była przed chwilą uruchomiona. "
                          "Czy jesteś pewien, że chcesz uruchomić KOLEJNĄ kopię tego samego programu?") +
           CRLF + CRLF +
           QStringLiteral("Zignoruj to ostrzeżenie, jeśli poprzednia kopia programu niespodziewanie zakończyła pracę.");
}

bool DsystemStartup() {
    if (g.starts++ > 0) return true;
    g.showMainForm = true;

    // The application-wide hooks: colours at activation, the don't-show-again answers, the
    // desktop behind the address opener.
    if (QCoreApplication::instance()) {
        g.hook = new ColourHook(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(g.hook);
    }
    InstallDontShowAgainReader();
    g.previousOpener = SetUrlOpener(nullptr);
    if (g.previousOpener) SetUrlOpener(g.previousOpener);
    else InstallDesktopUrlOpener();

    // A second copy of the same program file asks before it runs.
    const QString program = ProgramFilePath();
    TNazwaAplikacji info;
    GetAppNameInfo(program, info);
    const QString product = info.ProductName;
    g.marker = std::make_unique<qmvinstance::InstanceMarker>(program);
    if (g.marker->acquire() == qmvinstance::InstanceMarker::HeldElsewhere &&
        !ShowWarning(SecondCopyQuestion(program, product)))
        return false;
    // What killed sessions left empty in the temporary folder goes.
    RemoveAbandonedTempFolders();

    const QFileInfo fi(program);
    const QString help = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".hlp");
    g.helpFile = !program.isEmpty() && QFileInfo(help).isFile() ? help : QString();

    // Money and date formats are the formatter's fixed Polish ones ("zł", "dd/mm/yyyy", "-").
    WriteRegString(HKLM, QmvPathsRegKey, product, program);

    RegisterCursor(crHand, QStringLiteral("HAND"));
    RegisterCursor(crItem, QStringLiteral("ITEM"));
    if (CommandLineHas(SwPierwszyRaz)) {
        try {
            SprawdzSkrotyProgramu();
        } catch (const EHalt&) {
            throw;
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    registerAnimatedAndSingleCursors();

    if (CommandLineHas(SwInstaluj)) {
        runModeHook(g_installer);
        return false;
    }
    if (CommandLineHas(SwSprzatator)) {
        runModeHook(g_uninstaller);
        return false;
    }
    return true;
}

void DsystemShutdown() {
    if (g.starts == 0) return;
    g.starts = 0;
    // A copy that never held the marker leaves the running copy's marker alone.
    g.marker.reset();
    if (g.hook) {
        QCoreApplication::instance()->removeEventFilter(g.hook);
        delete g.hook;
    }
    SetDontShowAgainReader(nullptr);
    SetUrlOpener(g.previousOpener);
    g.previousOpener = nullptr;
}

QString ApplicationHelpFile() { return g.helpFile; }
bool ApplicationShowMainForm() { return g.showMainForm; }

void RegisterRecolourRule(const QMetaObject* cls, RecolourRule rule) {
    registerBuiltInRules();
    recolourRules().push_back({cls, std::move(rule)});
}

bool RecolourNeeded() { return ScreenBitsPerPixel() < 16 || CommandLineHas(SwKoloryStandardowe); }

void RecolourWindow(QWidget* window) {
    if (!window) return;
    registerBuiltInRules();
    setColour(window, QPalette::Window, QPalette::Button);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow()) continue;
        for (const RecolourEntry& e : recolourRules())
            if (w->metaObject()->inherits(e.cls)) e.rule(w);
    }
}

int ScreenBitsPerPixel() {
    if (g_screenBits > 0) return g_screenBits;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* s = app ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->depth() : 32;
}

void SetScreenBitsPerPixel(int bits) { g_screenBits = bits; }

void TQmvStartup::run(const TStartupUnit& unit) {
    if (!unit.status.isEmpty() && m_program.splashText) m_program.splashText(unit.status);
    m_started << unit.name;
    if (unit.fini) m_finis.push_back(unit.fini);
    if (unit.init) unit.init();
    // An end signal ends the start-up as a halt does.
    if (ProgramEnding()) {
        qCInfo(lcBase) << "The start-up ends on an end signal after" << unit.name;
        Halt();
    }
}

bool TQmvStartup::start() {
    if (!m_program.name.isEmpty()) SetApplicationTitle(m_program.name);
    try {
        if (m_program.services) run({QStringLiteral("services"), {}, m_program.services, {}});
        run({QStringLiteral("splash"), {}, m_program.splash, m_program.splashFini});
        if (m_program.fonts || m_program.fontsFini)
            run({QStringLiteral("fonts"), {}, m_program.fonts, m_program.fontsFini});
        else
            run({QStringLiteral("fonts"), {}, &InstallPrivateFonts, &RemovePrivateFonts});
        bool go = true;
        // The hourglass from the base unit to the end of the loading.
        run({QStringLiteral("Dsystem"), {}, [&go] {
                 go = DsystemStartup();
                 SetScreenCursor(crHourGlass);
             }, &DsystemShutdown});
        if (!go) {
            SetScreenCursor(crDefault);
            return false;
        }
        run({QStringLiteral("backup settings"), {}, &WczytajUstawieniaKopii, &ZapiszUstawieniaKopii});
        run({QStringLiteral("base classes"), {}, [] {
                 RegisterQmvListTypes();
                 RegisterQmvGenericListTypes();
             }, {}});
        for (const TStartupUnit& u : m_program.registrations) run(u);
        {
            // A read-only data folder is told once for every file the units could not make.
            const ListSaveBatch together;
            for (const TStartupUnit& u : m_program.dataUnits) run(u);
        }
        if (m_program.splashPreparing) m_program.splashPreparing();
    } catch (const EHalt&) {
        SetScreenCursor(crDefault);
        return false;
    } catch (...) {
        SetScreenCursor(crDefault);
        HandleException(std::current_exception());
        return false;
    }
    SetScreenCursor(crDefault);
    return true;
}

void TQmvStartup::finish() {
    while (!m_finis.empty()) {
        std::function<void()> f = std::move(m_finis.back());
        m_finis.pop_back();
        try {
            f();
        } catch (...) {
            qCWarning(lcBase) << "Finishing a start-up unit failed:" << ExceptionMessage(std::current_exception());
        }
    }
}

int QmvMain(int& argc, char** argv, TQmvProgram& program) {
    // The one write of TZ, while no thread runs yet.
    qmvtz::FixLocalZone();
    // A write past the file size limit fails with EFBIG, one to a pipe whose reader is gone
    // with EPIPE, instead of ending the program; the children still start with the defaults.
    InstallProgramSignals();
    // SIGTERM, SIGHUP and SIGINT end the program as its close does, within 10 s.
    InstallEndSignals();
    TQmvApplication app(argc, argv);
    WatchProgramEnd(program.closeMainWindow);
    // What the routines that only format or describe log on every failure stays out of the log
    // unless QT_LOGGING_RULES asks for it.
    QLoggingCategory::setFilterRules(QStringLiteral("qmv.*.debug=false"));
    InstallPolishTranslations();
    InstallScreenCursorService();
    int rc = 0;
    {
        TQmvStartup startup(program);
        if (startup.start() && ApplicationShowMainForm()) {
            if (!program.title.isEmpty()) SetApplicationTitle(program.title);
            std::unique_ptr<QWidget> window;
            try {
                if (program.mainWindow) window.reset(program.mainWindow());
            } catch (const EHalt&) {
            } catch (...) {
                HandleException(std::current_exception());
                rc = 1;
            }
            if (window) {
                SetApplicationMainForm(window.get());
                window->show();
                qCDebug(lcBase) << "The main window is shown";
                rc = RunProgramLoop();
                SaveRefusedListsAtClose();
            }
            SetApplicationClosingDown(true);
        }
        SetApplicationClosingDown(true);
    }
    return rc;
}
