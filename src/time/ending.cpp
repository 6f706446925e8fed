#include "time/ending.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <utility>

namespace {
std::atomic<int> gRequested{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler stores into it");

// Set while static objects are made, which is on the main thread.
const std::thread::id gMainThread = std::this_thread::get_id();
bool gEnding = false;

std::function<void()>& Steps() {
  static std::function<void()> steps;
  return steps;
}

[[noreturn]] void EndBySignal(int signal) {
  // The default action, so that whoever started us sees the signal's end.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default is not to end
}
}  // namespace

void RequestEnd(int signal) {
  int none = 0;
  gRequested.compare_exchange_strong(none, signal);
}

int RequestedEnd() {
  return gRequested.load(std::memory_order_relaxed);
}

void SetEndSteps(std::function<void()> steps) {
  Steps() = std::move(steps);
}

void EndIfRequested() {
  const int signal = RequestedEnd();
  if (signal == 0 || gEnding || std::this_thread::get_id() != gMainThread) return;
  gEnding = true;
  if (Steps()) Steps()();
  EndBySignal(signal);
}
