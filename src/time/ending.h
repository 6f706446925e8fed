#pragma once
// A signal that ends the program (SIGTERM, SIGHUP, ...) is not acted on inside
// its handler, where no port can be closed and no file flushed safely. The
// handler only asks for the end; the program acts on it at its next wait (a
// key read, a screen update, the clock read or slept on by every pause and
// every MIDI wait), in its own flow: the steps it was given put everything
// away, then the process ends as the signal would have ended it.
#include <functional>

// Asks for the end by this signal; safe in a signal handler. The first one counts.
void RequestEnd(int signal);
// The signal asked for, or 0.
int RequestedEnd();
// What to put away before the end: ports, files, the terminal.
void SetEndSteps(std::function<void()> steps);
// At a wait: when an end has been asked for, runs the steps once and ends the
// process. Only on the program's main thread; elsewhere, and inside the steps,
// it returns at once.
void EndIfRequested();
