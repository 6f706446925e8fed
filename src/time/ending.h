#pragma once
// A signal that ends the program (SIGTERM, SIGHUP, ...) is not acted on inside
// its handler, where no port can be closed and no file flushed safely. The
// handler only asks for the end. The program's waits (the key read, the MIDI
// waits, the pauses) see it and return at once, each as it returns when it
// gives up; their callers go back up as they do then, to main, which puts
// everything away and ends the process as the signal would have ended it.
#include <cstdint>

// Asks for the end by this signal; safe in a signal handler. The first one counts.
void RequestEnd(int signal);
// The signal asked for, or 0.
int RequestedEnd();
// Ends the process by the signal, its default action restored, for whoever
// started it to see; for main, once everything is put away.
[[noreturn]] void EndBySignal(int signal);
