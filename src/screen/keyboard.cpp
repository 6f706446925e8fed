#include "screen/screen.h"

namespace {
Key TakeFirst(Screen& s) {
  const Key key = s.TypeAhead[0];
  for (int i = 1; i < s.KeyCount; ++i)
    s.TypeAhead[static_cast<size_t>(i - 1)] = s.TypeAhead[static_cast<size_t>(i)];
  --s.KeyCount;
  return key;
}

// Keys typed ahead on the terminal come before anything stuffed after them.
void CollectTyped(Screen& s) {
  if (s.Term == nullptr) return;
  Key key;
  while (s.KeyCount < TypeAheadSize && s.Term->ReadKey(key, 0))
    s.TypeAhead[static_cast<size_t>(s.KeyCount++)] = key;
}
}  // namespace

uint8_t GetKey(Screen& s) {
  return GetWholeKey(s).Char;
}

Key GetWholeKey(Screen& s) {
  Key key{EscapeChar, ScanCodes::Escape};
  if (s.KeyCount > 0) {
    key = TakeFirst(s);
  } else if (s.Term != nullptr) {
    Present(s);
    if (!s.Term->ReadKey(key, -1)) key = Key{EscapeChar, ScanCodes::Escape};
  }
  s.ScanCode = key.Scan;
  return key;
}

bool KeyWaiting(Screen& s, int timeoutMs) {
  if (s.KeyCount > 0 || s.Term == nullptr) return true;  // with no terminal GetKey answers at once
  Present(s);
  Key key;
  if (!s.Term->ReadKey(key, timeoutMs)) return false;
  s.TypeAhead[static_cast<size_t>(s.KeyCount++)] = key;
  return true;
}

void FlushKeys(Screen& s) {
  s.KeyCount = 0;
  if (s.Term == nullptr) return;
  Key key;
  while (s.Term->ReadKey(key, 0)) {
  }
}

int TakeRepeats(Screen& s, uint8_t scan) {
  int taken = 0;
  for (;;) {
    CollectTyped(s);
    if (s.KeyCount == 0 || s.TypeAhead[0].Scan != scan) return taken;
    TakeFirst(s);
    ++taken;
  }
}

int StuffKeys(Screen& s, std::string_view chars) {
  CollectTyped(s);
  int dropped = 0;
  for (char c : chars) {
    if (s.KeyCount < TypeAheadSize)
      s.TypeAhead[static_cast<size_t>(s.KeyCount++)] = KeyForChar(c);
    else
      ++dropped;
  }
  return dropped;
}
