#pragma once
// The common start-up and shut-down of both programs.
//
// A program runs QmvMain with its TQmvProgram. The units start in this order:
//   1. the program's services (message dialog, cursors on the screen ...);
//   2. the splash window (its hooks show it and take the status texts);
//   3. the private fonts;
//   4. the base unit (DsystemStartup): colour hook, the question before a second copy of the
//      same program file runs, the program's path in the registry under its product name,
//      the cursors, and the switches "/pierwszyraz" (shortcut check), "/instaluj" and
//      "/sprzatator" (installer and uninstaller hooks, then the end);
//   5. the backup settings;
//   6. the class-id registrations (the base's own, then the program's);
//   7. the data units, each announcing itself on the splash window's status line;
// then the program block sets the title, creates the main window and runs the event loop.
// A halt (a refused second copy, the installer, the uninstaller, Halt()) ends the program
// before the main window; in every case the units that started are shut down, last first.
// An end signal (SIGTERM, SIGHUP, SIGINT) ends the start-up after the unit that runs, and
// the running program as its main window's close does (base/EndOnSignal.h).
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <vector>

class QMetaObject;
class QWidget;

// The command-line switches.
inline const QString SwPierwszyRaz = QStringLiteral("/pierwszyraz");
inline const QString SwInstaluj = QStringLiteral("/instaluj");
inline const QString SwSprzatator = QStringLiteral("/sprzatator");
inline const QString SwKoloryStandardowe = QStringLiteral("/kolorystandardowe");

// The arguments after the program itself, each with a blank in front (" /auto -o x"); the
// program's own path never takes part in a switch test.
QString CommandLineText();
// Sets the arguments (after the program itself) for tests; Reset goes back to the real ones.
void SetCommandLineArguments(const QStringList& arguments);
void ResetCommandLineArguments();
// Whether the arguments hold the switch anywhere, without regard to letter case.
bool CommandLineHas(const QString& sw);

// Ending the program early: thrown by Halt, caught by the start-up (and by the application's
// exception handler, which ends the event loop).
class EHalt : public std::exception {
public:
    const char* what() const noexcept override { return "halt"; }
};
[[noreturn]] void Halt();

// What "/instaluj" and "/sprzatator" run before the program ends (the installer and the
// uninstaller register themselves here).
void SetInstallerHook(std::function<void()> hook);
void SetUninstallerHook(std::function<void()> hook);

// The base unit's start-up. Runs once (a second call does nothing and gives true). False
// when the program must end now (after the shut-down).
bool DsystemStartup();
// The base unit's shut-down: gives up the running-copy marker, removes the colour hook.
void DsystemShutdown();
// The program's help file (its path with ".hlp" when that file exists, else "").
QString ApplicationHelpFile();
// False once the installer or the uninstaller ran: no main window is shown.
bool ApplicationShowMainForm();

// The question before a second copy of the program runs.
QString SecondCopyQuestion(const QString& programPath, const QString& productName);

// The colour hook: at each activation of a window, when the screen has fewer than 16 bits
// per pixel or the command line holds "/kolorystandardowe", the window and every widget in
// it take the system's colours (rules by class; a rule also applies to derived classes).
using RecolourRule = std::function<void(QWidget*)>;
void RegisterRecolourRule(const QMetaObject* cls, RecolourRule rule);
bool RecolourNeeded();
void RecolourWindow(QWidget* window);
// The screen's colour depth; a value set for tests (0 = the screen's own).
int ScreenBitsPerPixel();
void SetScreenBitsPerPixel(int bits);

// One unit of the start-up.
struct TStartupUnit {
    QString name;
    // Shown on the splash window's status line before init runs (nothing when empty).
    QString status;
    std::function<void()> init;
    std::function<void()> fini;
};

// A program: its hooks and units.
struct TQmvProgram {
    // The program's Polish name: the title of the messages shown while the units start (none
    // shows the executable's name).
    QString name;
    // The application's title, set once the units have started (empty: the name stays).
    QString title;
    // Installs the services of the upper libraries (message dialog, cursors on the screen).
    std::function<void()> services;
    // The splash window: shows it, takes a status text, announces the end of the loading
    // ("Przygotowuję program..."), and closes it at the end.
    std::function<void()> splash;
    std::function<void(const QString&)> splashText;
    std::function<void()> splashPreparing;
    std::function<void()> splashFini;
    // The private fonts (default: InstallPrivateFonts and RemovePrivateFonts).
    std::function<void()> fonts;
    std::function<void()> fontsFini;
    // The class ids of the program's units, then its data units.
    std::vector<TStartupUnit> registrations;
    std::vector<TStartupUnit> dataUnits;
    // Creates the main window (owned by the caller).
    std::function<QWidget*()> mainWindow;
    // Closes the main window as its menu's close does, when an end signal ends the program
    // (empty: the window's close()).
    std::function<void(QWidget*)> closeMainWindow;
};

// The start-up sequence of a program (without the application object and the event loop).
class TQmvStartup {
public:
    explicit TQmvStartup(TQmvProgram& program) : m_program(program) {}
    ~TQmvStartup() { finish(); }
    TQmvStartup(const TQmvStartup&) = delete;
    TQmvStartup& operator=(const TQmvStartup&) = delete;

    // Starts the units in order; false when the program must end (a halt, or a unit that
    // raised: its message is shown). finish() still has to run, and runs from the destructor.
    bool start();
    // Shuts the started units down, last first (once).
    void finish();
    // The names of the units started so far, in order.
    const QStringList& started() const { return m_started; }

private:
    void run(const TStartupUnit& unit);

    TQmvProgram& m_program;
    QStringList m_started;
    std::vector<std::function<void()>> m_finis;
};

// The whole program: the application object, the start-up, the main window and the event
// loop, the shut-down. Returns the exit code.
int QmvMain(int& argc, char** argv, TQmvProgram& program);
