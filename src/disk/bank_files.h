#pragma once
#include <cstdint>
#include <string_view>

#include "shell/program.h"

void SaveBank(Program& p, std::string_view description, std::string_view extension,
              uint8_t* start, int records);
void LoadBank(Program& p, std::string_view description, std::string_view extension,
              uint8_t* start, int records);
