// Any bytes as a MIDI file: every exclusive byte found is the file's byte at
// the offset given for it, and a file of our own writing gives its messages back.
#include <cstdint>
#include <span>

#include "formats/bank_layouts.h"
#include "formats/midi_file.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const ExclusiveStream s = MidiFileExclusive(file);
  if (!s.Ok()) {
    REQUIRE(s.ErrorOffset <= static_cast<long>(size));
    return 0;
  }
  REQUIRE(s.Offsets.size() == s.Bytes.size() && !s.Bytes.empty());
  for (size_t i = 0; i < s.Bytes.size(); ++i)
    REQUIRE(s.Offsets[i] < size && data[s.Offsets[i]] == s.Bytes[i]);
  const WriteResult ours = MidiFileBytes(s.Bytes);
  if (ours.Ok()) REQUIRE(MidiFileExclusive(ours.Bytes).Bytes == s.Bytes);
  ReadBankBytes(file);
  return 0;
}
