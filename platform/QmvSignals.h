#pragma once
// The programs' own signal dispositions. None is ignored: what must not end a program is
// caught by a handler that does nothing. exec() gives a caught signal its default back but
// keeps an ignored one ignored, so every child the programs start, by whatever road (pppd,
// the mail and address openers of the desktop, a program started again after an update),
// begins with the system's defaults.

// At the program's start, before any thread: a write past the file size limit (ulimit -f)
// fails with EFBIG and is told as a file too large, instead of SIGXFSZ ending the program.
// Whatever disposition or block of SIGXFSZ the program was started with is replaced.
void InstallProgramSignals();
