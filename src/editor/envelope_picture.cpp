#include "editor/envelope_picture.h"

#include <algorithm>

namespace {
constexpr int HoldWidth = 3;

uint8_t Clamp(uint8_t value, uint8_t maximum) {
  return std::min(value, maximum);
}

// End levels of the filter and the amplifier are 0 or 1 (0 or 100).
EnvelopeShape FiveTimes(const uint8_t* partialBlock, int firstTime, int firstLevel) {
  EnvelopeShape shape;
  shape.Segments = 5;
  shape.HoldAfter = 4;
  shape.EndIsSwitch = true;
  for (int i = 0; i < 5; ++i) shape.Times[static_cast<size_t>(i)] = partialBlock[firstTime + i];
  shape.Levels[0] = 0;
  for (int i = 0; i < 4; ++i)
    shape.Levels[static_cast<size_t>(i + 1)] = partialBlock[firstLevel + i];
  shape.Levels[5] = partialBlock[firstLevel + 4] == 0 ? 0 : 100;
  return shape;
}
}  // namespace

EnvelopeShape TvfEnvelope(const uint8_t* partialBlock) {
  return FiveTimes(partialBlock, 22, 27);
}

EnvelopeShape TvaEnvelope(const uint8_t* partialBlock) {
  return FiveTimes(partialBlock, 39, 44);
}

EnvelopeShape PitchEnvelope(const uint8_t* commonBlock) {
  EnvelopeShape shape;
  shape.Segments = 4;
  shape.HoldAfter = 3;
  shape.MaxTime = 50;
  for (int i = 0; i < 4; ++i) shape.Times[static_cast<size_t>(i)] = commonBlock[13 + i];
  for (int i = 0; i < 5; ++i) shape.Levels[static_cast<size_t>(i)] = commonBlock[17 + i];
  return shape;
}

Picture DrawEnvelope(const EnvelopeShape& shape, int width, int height) {
  Picture pic;
  pic.Width = std::clamp(width, 1, MaxPictureWidth);
  pic.Height = std::clamp(height, 2, MaxPictureHeight);
  for (auto& row : pic.Rows) row.fill(' ');

  // Every point of the envelope has a column of its own that no time moves,
  // so that one step of a parameter changes one cell: a level the top of its
  // point's stem, a time one cell of its segment's run on the base row (the
  // rest of the segment's share left blank, so that the run is the time
  // alone). Redrawing the line that a step moved cost up to twice the bytes
  // of the value change itself.
  const int segments = std::max(1, shape.Segments);
  // A blank column before the start keeps its stem off the box's side.
  const int start = pic.Width > 1 + HoldWidth + 2 * segments ? 1 : 0;
  const int share = std::max(1, (pic.Width - start - 1 - HoldWidth) / segments - 1);
  const int base = pic.Height - 1;
  auto put = [&](int row, int column, uint8_t glyph) {
    if (column < pic.Width) pic.Rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = glyph;
  };
  auto stem = [&](int column, uint8_t level, uint8_t foot) {
    const int clamped = Clamp(level, shape.MaxLevel);
    const int top = ((shape.MaxLevel - clamped) * base + shape.MaxLevel / 2) / shape.MaxLevel;
    for (int r = top; r < base; ++r) put(r, column, Lines::Vertical);
    put(base, column, foot);
  };
  int pointColumn = start;
  stem(pointColumn, shape.Levels[0], Lines::UpRight);
  for (int i = 0; i < shape.Segments; ++i) {
    const int time = Clamp(shape.Times[static_cast<size_t>(i)], shape.MaxTime);
    const int run = (time * share + shape.MaxTime / 2) / shape.MaxTime;
    for (int k = 1; k <= run; ++k) put(base, pointColumn + k, Lines::Horizontal);
    pointColumn += share + 1;
    const uint8_t level = shape.Levels[static_cast<size_t>(i + 1)];
    const bool last = i + 1 == shape.Segments;
    // An end that is a switch drawn as a stem would come or go whole, a cell
    // on every row (about 90 terminal bytes for one key): its foot alone,
    // and the mark on the top row when full, change one cell.
    const bool switchedEnd = last && shape.EndIsSwitch;
    stem(pointColumn, switchedEnd ? 0 : level, last ? Lines::UpLeft : Lines::TeeUp);
    if (switchedEnd && level != 0) put(0, pointColumn, Lines::FullMark);
    if (i + 1 == shape.HoldAfter) {
      for (int k = 1; k <= HoldWidth; ++k) put(base, pointColumn + k, Lines::Held);
      pointColumn += HoldWidth;
    }
  }
  return pic;
}
