#pragma once
// The shared fixtures beside the repository: real bulk dumps of the
// synthesizer. CMake's TVX_FIXTURES_DIR names their folder and checks it when
// configuring; a fixture that is missing or short still ends its test with
// an exception that names the file, never with a read past an empty vector.
#include <string>
#include <vector>

#include "messages.h"

inline constexpr const char* DescentDump =
    "knobkraft__D50_sound_bank_Descent_into_Madness_by_Carl_Johnson.syx";
inline constexpr const char* DigitalDreamsDump = "knobkraft__Roland_D50_DIGITAL_DREAMS.syx";
inline constexpr const char* RobsCollDump = "knobkraft__RobsColl.syx";
inline constexpr const char* VibraphoneEditBuffer = "knobkraft__vibraphone_edit_buffer.syx";

// A whole one-way bulk dump: 136 DT1, as the real banks are.
inline constexpr size_t RealBankBytes = 36048;

// The file's bytes; empty when it cannot be read.
Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);

// The path of a file in the fixtures' real-syx folder.
std::string RealSyxPath(const std::string& name);
// The bytes of a real-syx file; throws when it is missing or empty.
Bytes RealSyx(const std::string& name);
// A real bank's bytes, or its 136 packets each from 0xF0 to 0xF7; throws
// when the file is not a whole bulk dump.
Bytes RealBank(const std::string& name);
std::vector<Bytes> RealBankPackets(const std::string& name);
// The names of every real bank (each .syx of 36,048 bytes), or of every real
// file (each .syx), sorted; throws when there is none.
std::vector<std::string> RealBanks();
std::vector<std::string> RealSyxFiles();
