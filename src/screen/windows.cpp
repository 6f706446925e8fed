#include <algorithm>

#include "screen/screen.h"

namespace {
// Code page 437 frame characters: corners top-left, top-right, bottom-left,
// bottom-right, then horizontal and vertical lines.
struct FrameChars {
  uint8_t tl, tr, bl, br, h, v;
};
constexpr FrameChars SingleFrame{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr FrameChars DoubleFrame{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// The rectangle a window covers, its frame included.
Area Covered(const ScreenWindow& w) {
  if (!w.Framed) return {w.Left, w.Top, w.Right, w.Bottom};
  return {w.Left - 1, w.Top - 1, w.Right + 1, w.Bottom + 1};
}

void DrawFrame(Screen& s, const ScreenWindow& w) {
  const FrameChars& f = w.FrameStyle == FrameStyles::Single ? SingleFrame : DoubleFrame;
  const uint8_t attr = Attribute(w.FrameFg, w.FrameBg);
  const Area a = Covered(w);
  auto put = [&](int column, int row, uint8_t ch) { CellAt(s, column, row) = Cell{ch, attr}; };
  for (int column = a.Left + 1; column < a.Right; ++column) {
    put(column, a.Top, f.h);
    put(column, a.Bottom, f.h);
  }
  for (int row = a.Top + 1; row < a.Bottom; ++row) {
    put(a.Left, row, f.v);
    put(a.Right, row, f.v);
  }
  put(a.Left, a.Top, f.tl);
  put(a.Right, a.Top, f.tr);
  put(a.Left, a.Bottom, f.bl);
  put(a.Right, a.Bottom, f.br);
}
}  // namespace

ScreenWindow* CreateWindow(Screen& s, int left, int top, int right, int bottom, uint8_t textFg,
                           uint8_t textBg, uint8_t frameStyle, uint8_t frameFg, uint8_t frameBg) {
  left = std::clamp(left, 1, s.Columns);
  right = std::clamp(right, left, s.Columns);
  top = std::clamp(top, 1, s.Rows);
  bottom = std::clamp(bottom, top, s.Rows);
  for (ScreenWindow& w : s.Pool) {
    if (w.InUse) continue;
    w = ScreenWindow{};
    w.Left = left;
    w.Top = top;
    w.Right = right;
    w.Bottom = bottom;
    w.TextFg = textFg;
    w.TextBg = textBg;
    w.FrameStyle = frameStyle;
    w.FrameFg = frameFg;
    w.FrameBg = frameBg;
    const bool touchesEdge = left == 1 || top == 1 || right == s.Columns || bottom == s.Rows;
    w.Framed = frameStyle != FrameStyles::None && !touchesEdge;
    w.InUse = true;
    return &w;
  }
  return nullptr;
}

void ShowWindow(Screen& s, ScreenWindow* window) {
  if (window == nullptr || window->Shown || s.Depth == MaxWindows) return;
  ScreenWindow& w = *window;
  const Area a = Covered(w);
  w.Saved.resize(s.Cells.size());
  for (int row = a.Top; row <= a.Bottom; ++row)
    for (int column = a.Left; column <= a.Right; ++column)
      w.Saved[static_cast<size_t>((row - 1) * s.Columns + column - 1)] = CellAt(s, column, row);
  w.Below = s.Console;
  w.Shown = true;
  s.Stack[static_cast<size_t>(s.Depth++)] = &w;
  if (w.Framed) DrawFrame(s, w);
  s.Console.Fg = w.TextFg;
  s.Console.Bg = w.TextBg;
  ClearWindow(s);
}

void RemoveWindow(Screen& s) {
  if (s.Depth == 0) return;
  ScreenWindow& w = *s.Stack[static_cast<size_t>(--s.Depth)];
  const Area a = Covered(w);
  for (int row = a.Top; row <= a.Bottom; ++row)
    for (int column = a.Left; column <= a.Right; ++column)
      CellAt(s, column, row) = w.Saved[static_cast<size_t>((row - 1) * s.Columns + column - 1)];
  s.Console = w.Below;
  w.Shown = false;
  ++s.Revision;
}

void DisposeWindow(Screen& s, ScreenWindow*& window) {
  if (window == nullptr) return;
  if (window->Shown) {
    if (s.Depth > 0 && s.Stack[static_cast<size_t>(s.Depth - 1)] == window) {
      RemoveWindow(s);
    } else {
      // Shown under another window: take it out of the stack without
      // repainting; the stack shrinks by what was taken out, never below it.
      const auto kept = std::remove(s.Stack.begin(), s.Stack.begin() + s.Depth, window);
      s.Depth = static_cast<int>(kept - s.Stack.begin());
    }
  }
  window->Shown = false;
  window->InUse = false;
  window = nullptr;
}
