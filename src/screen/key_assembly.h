#pragma once
// Keys put together from what curses hands over, one code at a time: the
// codes of an escape sequence wait for the rest of it, until the escape delay
// has passed since the last of them came. No half of a sequence is a key.
#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/key_decoder.h"

constexpr int EscapeDelayMs = 25;

struct KeyAssembly {
  std::array<CursesInput, 2 * LongestSequence> Pending{};
  size_t Count = 0;
  int64_t LastInputMs = 0;  // when the last code came
};

// False when the assembly is full; keys must be taken before more is added.
bool AddInput(KeyAssembly& assembly, CursesInput input, int64_t nowMs);
// The next whole key, if one is ready at nowMs; codes without a meaning are
// dropped on the way.
bool TakeKey(KeyAssembly& assembly, int64_t nowMs, Key& key);
// Milliseconds until the sequence begun settles, 0 when it has; -1 when none is waiting.
int SettlesWithin(const KeyAssembly& assembly, int64_t nowMs);
