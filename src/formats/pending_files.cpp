#include "formats/pending_files.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace {
struct PendingSlot {
  std::atomic<bool> Used{false};
  std::array<char, PATH_MAX> Path{};
};
// A few writes at a time at most; a fixed table, since a handler cannot allocate.
std::array<PendingSlot, 8> gSlots;
std::atomic_flag gClaiming = ATOMIC_FLAG_INIT;

void RemoveAndEnd(int signal) {
  RemovePendingFiles();
  // The handler was reset to the default: the signal ends the process once
  // this returns, as if there had been no handler.
  raise(signal);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

bool RememberPendingFile(std::string_view path) {
  if (path.size() >= PATH_MAX) return false;
  while (gClaiming.test_and_set(std::memory_order_acquire)) {
  }
  bool kept = false;
  for (PendingSlot& slot : gSlots) {
    if (slot.Used.load(std::memory_order_relaxed)) continue;
    std::memcpy(slot.Path.data(), path.data(), path.size());
    slot.Path[path.size()] = '\0';
    slot.Used.store(true, std::memory_order_release);
    kept = true;
    break;
  }
  gClaiming.clear(std::memory_order_release);
  return kept;
}

void ForgetPendingFile(std::string_view path) {
  for (PendingSlot& slot : gSlots)
    if (slot.Used.load(std::memory_order_acquire) && path == slot.Path.data())
      slot.Used.store(false, std::memory_order_release);
}

void RemovePendingFiles() {
  for (PendingSlot& slot : gSlots)
    if (slot.Used.load(std::memory_order_acquire)) unlink(slot.Path.data());
}

void RemovePendingFilesOnEndingSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
    sigaction(signal, &action, nullptr);
}

bool IsPendingFileName(std::string_view name) {
  // "." NAME ".tvx" PID "-" N
  const size_t mark = name.rfind(".tvx");
  if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return false;
  const std::string_view tail = name.substr(mark + 4);
  const size_t dash = tail.find('-');
  return dash != std::string_view::npos && AllDigits(tail.substr(0, dash)) &&
         AllDigits(tail.substr(dash + 1));
}
