#include "screen/key_assembly.h"

#include <algorithm>

namespace {
bool StartsSequence(const CursesInput& input) {
  return !input.FunctionKey && input.Code == EscapeChar;
}

void Drop(KeyAssembly& assembly, size_t count) {
  count = std::min(count, assembly.Count);
  std::copy(assembly.Pending.begin() + static_cast<std::ptrdiff_t>(count),
            assembly.Pending.begin() + static_cast<std::ptrdiff_t>(assembly.Count),
            assembly.Pending.begin());
  assembly.Count -= count;
}
}  // namespace

bool AddInput(KeyAssembly& assembly, CursesInput input, int64_t nowMs) {
  if (assembly.Count == assembly.Pending.size()) return false;
  assembly.Pending[assembly.Count++] = input;
  assembly.LastInputMs = nowMs;
  return true;
}

bool TakeKey(KeyAssembly& assembly, int64_t nowMs, Key& key) {
  while (assembly.Count > 0) {
    const CursesInput first = assembly.Pending[0];
    if (!StartsSequence(first)) {
      Drop(assembly, 1);
      if (DecodeCursesKey(first.Code, first.FunctionKey, key)) return true;
      continue;
    }
    // A full assembly holds more than the longest sequence: it is settled.
    const bool moreMayCome =
        nowMs - assembly.LastInputMs < EscapeDelayMs && assembly.Count < assembly.Pending.size();
    const Sequence sequence =
        DecodeEscapeSequence({assembly.Pending.data(), assembly.Count}, moreMayCome);
    if (sequence.Status == SequenceStatus::Incomplete) return false;
    Drop(assembly, std::max<size_t>(sequence.Length, 1));
    if (sequence.Status == SequenceStatus::Whole) {
      key = sequence.Decoded;
      return true;
    }
  }
  return false;
}

int SettlesWithin(const KeyAssembly& assembly, int64_t nowMs) {
  if (assembly.Count == 0) return -1;
  return static_cast<int>(
      std::clamp<int64_t>(assembly.LastInputMs + EscapeDelayMs - nowMs, 0, EscapeDelayMs));
}
