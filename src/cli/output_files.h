#pragma once
// The files the commands write: the layout chosen by the name's extension
// (.D50 the image, .syx exclusive messages, .mid those as a MIDI file) and by
// --layout, always written beside the target and renamed over it.
#include <array>
#include <cstdint>
#include <string>

#include "formats/bank_layouts.h"

struct OutputChoice {
  BankLayout Layout = BankLayout::Bulk;
  bool MidiFile = false;  // the messages as a MIDI file for a sequencer
};

// False with a usage error when the name's extension or the layout asked for
// does not fit what is written (a whole bank, or one patch).
bool ChooseOutput(const std::string& path, const std::string& layout, bool wholeBank,
                  OutputChoice& choice, std::string& error);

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
// removed again), so that a transfer is not waited for in vain; false with
// "PATH: reason".
bool CanWriteOutput(const std::string& path, std::string& error);
// Writes beside the target and renames; false with "PATH: reason".
bool WriteOutput(const std::string& path, const WriteResult& bytes, std::string& error);
// The reverb data of the bank to be written: those of reverbFile (--reverb)
// when one is named. False with the reason when that file has none, or when
// the layout carries reverb data and the bank has none (the reason begins
// with lacking: "FILE has no reverb data"): never zeros in their place.
bool SettleReverb(const std::string& reverbFile, ReadOptions options, BankLayout layout,
                  const std::string& lacking, PatchBank& bank, BankExtras& extras,
                  std::string& error);
