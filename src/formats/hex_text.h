#pragma once
// Exclusive messages written as hex text: "F0 41 00 14 12 ...", bytes of two
// hex digits (either case, "0x" before them allowed) between blanks, line
// ends or commas; runs of digits without blanks are read in pairs.
#include <cstdint>
#include <span>

#include "formats/exclusive_stream.h"

// True when the text starts (after blanks and a byte-order mark) with F0.
bool LooksLikeHexText(std::span<const uint8_t> text);
ExclusiveStream DecodeHexText(std::span<const uint8_t> text);
