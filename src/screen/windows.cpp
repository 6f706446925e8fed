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
Area Covered(const ScreenWindow& window) {
  if (!window.Framed) return {window.Left, window.Top, window.Right, window.Bottom};
  return {window.Left - 1, window.Top - 1, window.Right + 1, window.Bottom + 1};
}

void DrawFrame(Screen& screen, const ScreenWindow& window) {
  const FrameChars& frame = window.FrameStyle == FrameStyles::Single ? SingleFrame : DoubleFrame;
  const uint8_t attr = Attribute(window.FrameFg, window.FrameBg);
  const Area area = Covered(window);
  auto put = [&](int column, int row, uint8_t ch) { CellAt(screen, column, row) = Cell{ch, attr}; };
  for (int column = area.Left + 1; column < area.Right; ++column) {
    put(column, area.Top, frame.h);
    put(column, area.Bottom, frame.h);
  }
  for (int row = area.Top + 1; row < area.Bottom; ++row) {
    put(area.Left, row, frame.v);
    put(area.Right, row, frame.v);
  }
  put(area.Left, area.Top, frame.tl);
  put(area.Right, area.Top, frame.tr);
  put(area.Left, area.Bottom, frame.bl);
  put(area.Right, area.Bottom, frame.br);
}
}  // namespace

ScreenWindow* CreateWindow(Screen& screen, int left, int top, int right, int bottom, uint8_t textFg,
                           uint8_t textBg, uint8_t frameStyle, uint8_t frameFg, uint8_t frameBg) {
  left = std::clamp(left, 1, screen.Columns);
  right = std::clamp(right, left, screen.Columns);
  top = std::clamp(top, 1, screen.Rows);
  bottom = std::clamp(bottom, top, screen.Rows);
  for (ScreenWindow& w : screen.Pool) {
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
    const bool touchesEdge =
        left == 1 || top == 1 || right == screen.Columns || bottom == screen.Rows;
    w.Framed = frameStyle != FrameStyles::None && !touchesEdge;
    w.InUse = true;
    return &w;
  }
  return nullptr;
}

void ShowWindow(Screen& screen, ScreenWindow* window) {
  if (window == nullptr || window->Shown || screen.Depth == MaxWindows) return;
  ScreenWindow& target = *window;
  const Area area = Covered(target);
  target.Saved.resize(screen.Cells.size());
  for (int row = area.Top; row <= area.Bottom; ++row)
    for (int column = area.Left; column <= area.Right; ++column)
      target.Saved[static_cast<size_t>((row - 1) * screen.Columns + column - 1)] =
          CellAt(screen, column, row);
  target.Below = screen.Console;
  target.Shown = true;
  screen.Stack[static_cast<size_t>(screen.Depth++)] = &target;
  if (target.Framed) DrawFrame(screen, target);
  screen.Console.Fg = target.TextFg;
  screen.Console.Bg = target.TextBg;
  ClearWindow(screen);
}

void RemoveWindow(Screen& screen) {
  if (screen.Depth == 0) return;
  ScreenWindow& window = *screen.Stack[static_cast<size_t>(--screen.Depth)];
  const Area area = Covered(window);
  for (int row = area.Top; row <= area.Bottom; ++row)
    for (int column = area.Left; column <= area.Right; ++column)
      CellAt(screen, column, row) =
          window.Saved[static_cast<size_t>((row - 1) * screen.Columns + column - 1)];
  screen.Console = window.Below;
  window.Shown = false;
  ++screen.Revision;
}

void DisposeWindow(Screen& screen, ScreenWindow*& window) {
  if (window == nullptr) return;
  if (window->Shown) {
    if (screen.Depth > 0 && screen.Stack[static_cast<size_t>(screen.Depth - 1)] == window) {
      RemoveWindow(screen);
    } else {
      // Shown under another window: take it out of the stack without
      // repainting; the stack shrinks by what was taken out, never below it.
      const auto kept =
          std::remove(screen.Stack.begin(), screen.Stack.begin() + screen.Depth, window);
      screen.Depth = static_cast<int>(kept - screen.Stack.begin());
    }
  }
  window->Shown = false;
  window->InUse = false;
  window = nullptr;
}
