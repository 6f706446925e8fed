// Any bytes as a MIDI file: every exclusive byte found is the file's byte at
// the offset given for it, and a file of our own writing gives its messages back.
#include <cstdint>
#include <span>

#include "formats/bank_layouts.h"
#include "formats/midi_file.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const ExclusiveStream stream = MidiFileExclusive(file);
  if (!stream.Ok()) {
    REQUIRE(stream.ErrorOffset <= static_cast<long>(size));
    return 0;
  }
  REQUIRE(stream.Offsets.size() == stream.Bytes.size() && !stream.Bytes.empty());
  for (size_t i = 0; i < stream.Bytes.size(); ++i)
    REQUIRE(stream.Offsets[i] < size && data[stream.Offsets[i]] == stream.Bytes[i]);
  const WriteResult ours = MidiFileBytes(stream.Bytes);
  if (ours.Ok()) REQUIRE(MidiFileExclusive(ours.Bytes).Bytes == stream.Bytes);
  (void)ReadBankBytes(file);  // the whole reader too: only that it returns
  return 0;
}
