#pragma once
#include <cstdint>
#include <string_view>

#include "app/program.h"

// The save and load dialogs for a memory area of 128-byte records (at most
// BankFileRecords), written and read as a raw image. Both run inside the
// current window, the bank menu's.
void SaveBank(Program& p, std::string_view description, std::string_view extension, uint8_t* start,
              int records);
void LoadBank(Program& p, std::string_view description, std::string_view extension, uint8_t* start,
              int records);
