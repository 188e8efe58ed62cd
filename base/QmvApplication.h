#pragma once
// The application object of both programs and its exception handler: no exception crosses
// the event loop. An exception that reaches the loop (from an event handler, a slot run by an
// event, a timer) has its message shown through the message service, and the program goes
// on. Slots connected to signals that Qt emits outside an event (a timer's timeout, a
// button's click) are wrapped with Guarded so their exceptions take the same road.
#include <QApplication>
#include <exception>
#include <type_traits>
#include <utility>

class TQmvApplication : public QApplication {
    Q_OBJECT
public:
    TQmvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The text shown for an exception: the message of the system's errors, the text of any
// other standard exception, "Out of memory" for a failed allocation, and a general text for
// anything else.
QString ExceptionMessage(const std::exception_ptr& error);
// Shows the message of an exception through the message service (never raises). A halt
// request (EHalt) ends the event loop instead. While the message of one exception is on the
// screen, the same message raised again is written to the error output, not shown again.
void HandleException(const std::exception_ptr& error) noexcept;

// Calls fn with the arguments when it takes them, else with none. (A function of its own, so
// the call that does not apply is never compiled.)
template <class F, class... A>
void CallWithOrWithoutArguments(F& fn, A&&... args) {
    if constexpr (std::is_invocable_v<F&, A&&...>)
        fn(std::forward<A>(args)...);
    else
        fn();
}

// A slot that hands any exception of fn to HandleException. fn takes the signal's arguments
// or none.
template <class F>
auto Guarded(F fn) {
    return [fn = std::move(fn)](auto&&... args) mutable {
        try {
            CallWithOrWithoutArguments(fn, std::forward<decltype(args)>(args)...);
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
}

// The program's main window (none until the program block has made it).
QWidget* ApplicationMainForm();
void SetApplicationMainForm(QWidget* form);

// Loads Qt's Polish translations (qtbase_pl), so the standard dialogs speak Polish. False
// when they are not installed.
bool InstallPolishTranslations();
