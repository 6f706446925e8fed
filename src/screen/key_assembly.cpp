#include "screen/key_assembly.h"

#include <algorithm>

namespace {
bool StartsSequence(const CursesInput& input) {
  return !input.FunctionKey && input.Code == EscapeChar;
}

void Drop(KeyAssembly& a, size_t count) {
  count = std::min(count, a.Count);
  std::copy(a.Pending.begin() + static_cast<std::ptrdiff_t>(count),
            a.Pending.begin() + static_cast<std::ptrdiff_t>(a.Count), a.Pending.begin());
  a.Count -= count;
}
}  // namespace

bool AddInput(KeyAssembly& a, CursesInput input, int64_t nowMs) {
  if (a.Count == a.Pending.size()) return false;
  a.Pending[a.Count++] = input;
  a.LastInputMs = nowMs;
  return true;
}

bool TakeKey(KeyAssembly& a, int64_t nowMs, Key& key) {
  while (a.Count > 0) {
    const CursesInput first = a.Pending[0];
    if (!StartsSequence(first)) {
      Drop(a, 1);
      if (DecodeCursesKey(first.Code, first.FunctionKey, key)) return true;
      continue;
    }
    // A full assembly holds more than the longest sequence: it is settled.
    const bool moreMayCome = nowMs - a.LastInputMs < EscapeDelayMs && a.Count < a.Pending.size();
    const Sequence s = DecodeEscapeSequence({a.Pending.data(), a.Count}, moreMayCome);
    if (s.Status == SequenceStatus::Incomplete) return false;
    Drop(a, std::max<size_t>(s.Length, 1));
    if (s.Status == SequenceStatus::Whole) {
      key = s.Decoded;
      return true;
    }
  }
  return false;
}

int SettlesWithin(const KeyAssembly& a, int64_t nowMs) {
  if (a.Count == 0) return -1;
  return static_cast<int>(
      std::clamp<int64_t>(a.LastInputMs + EscapeDelayMs - nowMs, 0, EscapeDelayMs));
}
