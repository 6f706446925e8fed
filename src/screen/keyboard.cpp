#include "screen/screen.h"

namespace {
Key TakeFirst(Screen& screen) {
  const Key key = screen.TypeAhead[0];
  for (int i = 1; i < screen.KeyCount; ++i)
    screen.TypeAhead[static_cast<size_t>(i - 1)] = screen.TypeAhead[static_cast<size_t>(i)];
  --screen.KeyCount;
  return key;
}

// Keys typed ahead on the terminal come before anything stuffed after them.
void CollectTyped(Screen& screen) {
  if (screen.Term == nullptr) return;
  Key key;
  while (screen.KeyCount < TypeAheadSize && screen.Term->ReadKey(key, 0))
    screen.TypeAhead[static_cast<size_t>(screen.KeyCount++)] = key;
}
}  // namespace

uint8_t GetKey(Screen& screen) {
  return GetWholeKey(screen).Char;
}

Key GetWholeKey(Screen& screen) {
  Key key{EscapeChar, ScanCodes::Escape};
  if (screen.KeyCount > 0) {
    key = TakeFirst(screen);
  } else if (screen.Term != nullptr) {
    Present(screen);
    if (!screen.Term->ReadKey(key, -1)) key = Key{EscapeChar, ScanCodes::Escape};
  }
  screen.ScanCode = key.Scan;
  return key;
}

bool KeyWaiting(Screen& screen, int timeoutMs) {
  if (screen.KeyCount > 0 || screen.Term == nullptr)
    return true;  // with no terminal GetKey answers at once
  Present(screen);
  Key key;
  if (!screen.Term->ReadKey(key, timeoutMs)) return false;
  screen.TypeAhead[static_cast<size_t>(screen.KeyCount++)] = key;
  return true;
}

void FlushKeys(Screen& screen) {
  screen.KeyCount = 0;
  if (screen.Term == nullptr) return;
  Key key;
  while (screen.Term->ReadKey(key, 0)) {
  }
}

int TakeRepeats(Screen& screen, uint8_t scan) {
  int taken = 0;
  for (;;) {
    CollectTyped(screen);
    if (screen.KeyCount == 0 || screen.TypeAhead[0].Scan != scan) return taken;
    TakeFirst(screen);
    ++taken;
  }
}

int StuffKeys(Screen& screen, std::string_view chars) {
  CollectTyped(screen);
  int dropped = 0;
  for (char c : chars) {
    if (screen.KeyCount < TypeAheadSize)
      screen.TypeAhead[static_cast<size_t>(screen.KeyCount++)] = KeyForChar(c);
    else
      ++dropped;
  }
  return dropped;
}
