#pragma once
// The end of a program on an end signal (SIGTERM at a shutdown or logout, SIGHUP, SIGINT): the
// program ends as the close of its main window ends it, without waiting for anyone. From the
// signal on nobody answers (NobodyAnswers): every message and question ends at once as one
// nobody answered, an editor open keeps what was typed in it as its OK would, every other
// modal window open ends unanswered, and once the event loop is back at its top the main
// window is closed the way its menu closes it; then the program ends as after that close (the
// last saves, the kept copies handed over, the units shut down). A signal during the start-up
// ends it after the unit that runs. A second signal changes nothing; an end not over 10 s
// after the first one is cut short by it (InstallEndSignals).
#include <functional>

class QWidget;

// Watches the end signals (after InstallEndSignals and the application object). closeMain
// closes the main window as its menu's close does (empty: the window's close()).
void WatchProgramEnd(std::function<void(QWidget* mainWindow)> closeMain);
// Runs the program's event loop (QApplication::exec): the main window is closed on an end
// signal only from within it.
int RunProgramLoop();
// Begins the end (what an end signal starts; tests call it). A second call does nothing.
void BeginProgramEnd();
// Whether the end has begun, or an end signal came that the event loop has not heard of yet.
bool ProgramEnding();
// Forgets an end begun (tests).
void ResetProgramEnd();
// Ends every modal window open as if nobody answered it: one that knows how (an invokable
// leaveUnanswered(), as the message dialog has) that way, any other as closed by its frame.
// An editor of the user's data (an invokable endKeepingTyped()) ends first, its own way: as
// its OK ends it when something in it changed and every value is valid, else unanswered. An
// open menu closes too.
void LeaveModalWindowsUnanswered();
