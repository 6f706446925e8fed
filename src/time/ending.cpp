#include "time/ending.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<int> gRequested{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler stores into it");
}  // namespace

void RequestEnd(int signal) {
  int none = 0;
  gRequested.compare_exchange_strong(none, signal);
}

int RequestedEnd() {
  return gRequested.load(std::memory_order_relaxed);
}

void EndBySignal(int signal) {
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
