#pragma once
// The envelopes as pictures: each point a stem as high as its level, standing
// on the base row in a column of its own; each time a run on the base row,
// as wide as the time, from the point before; the held sustain a double line
// after its point. An end level that is a switch (nothing or full) is its
// foot alone, with a mark on the top row when full. One step of a time or a
// level, and the switch, so change one cell. The picture is a grid of code
// page 437 characters (the terminal shows them as ASCII where the frame is
// ASCII).
#include <array>
#include <cstdint>

// One envelope as the synthesizer runs it: from Levels[0], segment i (time
// Times[i]) goes to Levels[i + 1]; the key is held after segment HoldAfter.
struct EnvelopeShape {
  std::array<uint8_t, 5> Times{};
  std::array<uint8_t, 6> Levels{};
  int Segments = 0;
  int HoldAfter = 0;
  uint8_t MaxTime = 100, MaxLevel = 100;
  bool EndIsSwitch = false;  // the last level is nothing or MaxLevel
};

// From the bytes of a partial's block, and of a tone's common block.
EnvelopeShape TvfEnvelope(const uint8_t* partialBlock);
EnvelopeShape TvaEnvelope(const uint8_t* partialBlock);
EnvelopeShape PitchEnvelope(const uint8_t* commonBlock);

constexpr int MaxPictureWidth = 40, MaxPictureHeight = 8;
struct Picture {
  int Width = 0, Height = 0;
  std::array<std::array<uint8_t, MaxPictureWidth>, MaxPictureHeight> Rows{};
};

// The envelope in a width x height area (at most the maxima), blanks
// elsewhere. Column 1 (0 in a narrow area) holds the start level's stem.
Picture DrawEnvelope(const EnvelopeShape& shape, int width, int height);

// CP437 line characters the pictures are made of.
namespace Lines {
constexpr uint8_t Horizontal = 0xC4, Vertical = 0xB3, DownRight = 0xDA, DownLeft = 0xBF,
                  UpRight = 0xC0, UpLeft = 0xD9, Held = 0xCD, TeeRight = 0xC3, TeeDown = 0xC2,
                  TeeUp = 0xC1, FullMark = 0xDF;
}
