#include "editor/envelope_picture.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kHoldWidth = 3;

uint8_t Clamp(uint8_t value, uint8_t maximum) {
  return std::min(value, maximum);
}

// End levels of the filter and the amplifier are 0 or 1 (0 or 100).
EnvelopeShape FiveTimes(const uint8_t* b, int firstTime, int firstLevel) {
  EnvelopeShape e;
  e.Segments = 5;
  e.HoldAfter = 4;
  for (int i = 0; i < 5; ++i) e.Times[static_cast<size_t>(i)] = b[firstTime + i];
  e.Levels[0] = 0;
  for (int i = 0; i < 4; ++i) e.Levels[static_cast<size_t>(i + 1)] = b[firstLevel + i];
  e.Levels[5] = b[firstLevel + 4] == 0 ? 0 : 100;
  return e;
}
}  // namespace

EnvelopeShape TvfEnvelope(const uint8_t* partialBlock) {
  return FiveTimes(partialBlock, 22, 27);
}

EnvelopeShape TvaEnvelope(const uint8_t* partialBlock) {
  return FiveTimes(partialBlock, 39, 44);
}

EnvelopeShape PitchEnvelope(const uint8_t* commonBlock) {
  EnvelopeShape e;
  e.Segments = 4;
  e.HoldAfter = 3;
  e.MaxTime = 50;
  for (int i = 0; i < 4; ++i) e.Times[static_cast<size_t>(i)] = commonBlock[13 + i];
  for (int i = 0; i < 5; ++i) e.Levels[static_cast<size_t>(i)] = commonBlock[17 + i];
  return e;
}

Picture DrawEnvelope(const EnvelopeShape& shape, int width, int height) {
  Picture pic;
  pic.Width = std::clamp(width, 1, MaxPictureWidth);
  pic.Height = std::clamp(height, 2, MaxPictureHeight);
  for (auto& row : pic.Rows) row.fill(' ');

  // Each segment gets the same share of the width at its longest time, so
  // that a change of one time moves the rest of the line by its own share only.
  const int share = std::max(1, (pic.Width - 2 - kHoldWidth) / std::max(1, shape.Segments));
  auto rowOf = [&](uint8_t level) {
    const int l = Clamp(level, shape.MaxLevel);
    return ((shape.MaxLevel - l) * (pic.Height - 1) + shape.MaxLevel / 2) / shape.MaxLevel;
  };
  struct Column {
    int Row;
    bool Held;
  };
  std::vector<Column> columns{{rowOf(shape.Levels[0]), false}, {rowOf(shape.Levels[0]), false}};
  int target = columns.back().Row;
  for (int i = 0; i < shape.Segments; ++i) {
    const int from = target;
    target = rowOf(shape.Levels[static_cast<size_t>(i + 1)]);
    const int time = Clamp(shape.Times[static_cast<size_t>(i)], shape.MaxTime);
    const int w = (time * share + shape.MaxTime / 2) / shape.MaxTime;
    // No time: the line jumps where it stands (a held column keeps its mark).
    if (w == 0) {
      if (columns.back().Held)
        columns.push_back({target, false});
      else
        columns.back().Row = target;
    }
    for (int k = 1; k <= w; ++k) {
      const int row = from + ((target - from) * k + (target > from ? w / 2 : -(w / 2))) / w;
      columns.push_back({row, false});
    }
    if (i + 1 == shape.HoldAfter)
      for (int k = 0; k < kHoldWidth; ++k) columns.push_back({target, true});
  }
  if (columns.back().Row != target) columns.push_back({target, false});

  const int count = std::min(static_cast<int>(columns.size()), pic.Width);
  for (int x = 0; x < count; ++x) {
    const Column c = columns[static_cast<size_t>(x)];
    auto& put = pic.Rows;
    if (x == 0 || columns[static_cast<size_t>(x - 1)].Row == c.Row) {
      put[static_cast<size_t>(c.Row)][static_cast<size_t>(x)] =
          c.Held ? Lines::Held : Lines::Horizontal;
      continue;
    }
    // A step: a corner where the line comes in, a corner where it goes on.
    const int before = columns[static_cast<size_t>(x - 1)].Row;
    const bool rises = c.Row < before;
    put[static_cast<size_t>(before)][static_cast<size_t>(x)] =
        rises ? Lines::UpLeft : Lines::DownLeft;
    for (int r = std::min(before, c.Row) + 1; r < std::max(before, c.Row); ++r)
      put[static_cast<size_t>(r)][static_cast<size_t>(x)] = Lines::Vertical;
    put[static_cast<size_t>(c.Row)][static_cast<size_t>(x)] =
        rises ? Lines::DownRight : Lines::UpRight;
  }
  return pic;
}
