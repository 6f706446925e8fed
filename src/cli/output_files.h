#pragma once
// The files the commands write: the layout chosen by the name's extension
// (.D50 the image, .syx exclusive messages, .mid those as a MIDI file) and by
// --layout, always written beside the target and renamed over it.
#include <array>
#include <cstdint>
#include <string>

#include "formats/bank_layouts.h"
#include "time/outcome.h"

struct OutputChoice {
  BankLayout Layout = BankLayout::Bulk;
  bool MidiFile = false;  // the messages as a MIDI file for a sequencer
};

// The choice, or a usage error when the name's extension or the layout asked
// for does not fit what is written (a whole bank, or one patch).
Outcome<OutputChoice> ChooseOutput(const std::string& path, const std::string& layout,
                                   bool wholeBank);

// What a bank written as a file carries, besides the patches.
struct BankExtras {
  bool HasReverb = false;
  std::array<uint8_t, BankRecordSize> ImageTail{};  // the 128 bytes behind an image's bank
};

// What the bank of a file read carries besides its patches.
BankExtras ExtrasOf(const ReadResult& read);

// The bank in the chosen layout; the image and the bulk dump are refused
// without reverb data (never zeros in their place), with the hint for --reverb.
WriteResult BankOutputBytes(const OutputChoice& choice, PatchBank bank, const BankExtras& extras,
                            uint8_t device);
WriteResult PatchOutputBytes(const OutputChoice& choice, const PatchImage& patch, uint8_t device);
// Whether the file could be written there now (a file beside it made and
// removed again), so that a transfer is not waited for in vain; the reason
// as "PATH: reason".
Outcome<> CanWriteOutput(const std::string& path);
// Writes beside the target and renames; the reason as "PATH: reason".
Outcome<> WriteOutput(const std::string& path, const WriteResult& bytes);
// The reverb data of the bank to be written: those of reverbFile (--reverb)
// when one is named. The reason when that file has none, or when
// the layout carries reverb data and the bank has none (the reason begins
// with lacking: "FILE has no reverb data"): never zeros in their place.
Outcome<> SettleReverb(const std::string& reverbFile, ReadOptions options, BankLayout layout,
                       const std::string& lacking, PatchBank& bank, BankExtras& extras);
