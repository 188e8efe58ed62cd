#pragma once
// The programs' own signal dispositions. None is ignored: what must not end a program is
// caught by a handler that does nothing. exec() gives a caught signal its default back but
// keeps an ignored one ignored, so every child the programs start, by whatever road (pppd,
// the mail and address openers of the desktop, a program started again after an update),
// begins with the system's defaults.
#include <functional>

class QObject;

// At the program's start, before any thread: a write past the file size limit (ulimit -f)
// fails with EFBIG and is told as a file too large, instead of SIGXFSZ ending the program, and
// a write to a pipe whose reader is gone (the error output piped to a "tee" closed with its
// terminal) fails with EPIPE and is dropped, instead of SIGPIPE ending it. Whatever
// disposition or block of them the program was started with is replaced.
void InstallProgramSignals();

// The signals that end a program from outside: SIGTERM (a shutdown, a logout), SIGHUP (its
// terminal or session gone) and SIGINT (Ctrl+C). Once InstallEndSignals ran they no longer end
// the process at once: the handler notes the first one and writes a byte to a pipe, and the
// program ends in its own time (WatchEndSignals). Every later one is noted the same way and
// changes nothing. The orderly end has 10 s from the first one: then (SIGALRM of a timer no
// child inherits) the first one's default action ends the process, whatever call it is held
// in. A signal started ignored (nohup, a script's background job) stays ignored; any other
// disposition or block of them is replaced. In a child between fork and exec the handlers do
// nothing.
void InstallEndSignals();
// The first end signal caught since InstallEndSignals (0: none yet). Safe from any thread.
int EndSignalCaught();
// Calls onSignal in the event loop of parent's thread for every end signal caught, with its
// number; one caught before this call is delivered as soon as the loop runs. The watcher is a
// child of parent; deleting it stops the calls.
QObject* WatchEndSignals(QObject* parent, std::function<void(int signal)> onSignal);
