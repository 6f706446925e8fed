#pragma once
// The hidden files that a write makes beside its target (".NAME.tvxPID-N")
// until it renames them over it: remembered while they exist, so that an
// ending signal removes them, and known by name, so that a scan passes over
// one that a killed process left behind.
#include <string_view>

// Remembers a temporary file while it is written; false when every place is
// taken (the file is written all the same, only not removed by a signal).
bool RememberPendingFile(std::string_view path);
void ForgetPendingFile(std::string_view path);
// Removes every remembered file; safe in a signal handler.
void RemovePendingFiles();
// The ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) remove the
// remembered files and then end the process as they would have.
void RemovePendingFilesOnEndingSignals();
// Whether a file's name (without its folder) is that of a temporary file.
bool IsPendingFileName(std::string_view name);
