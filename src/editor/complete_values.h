#pragma once
// How a parameter of the complete pages shows its byte, and how a typed
// number is taken back. The rules of the pages of today do the numbers,
// notes and tables; two more shapes exist only here: the bias point (a
// direction and a note) and a number whose zero has a name (BASIC, OFF).
#include <cstdint>
#include <optional>
#include <string_view>

#include "d50/value_formats.h"

struct CellRule {
  enum Kind : uint8_t { Plain, BiasPoint, ZeroLabel } Shape = Plain;
  DisplayRule Display{};        // Plain: the rule of the pages of today
  std::string_view ZeroText{};  // ZeroLabel: the text of a stored 0
  constexpr bool TakesNumbers() const {
    return Shape == ZeroLabel || (Shape == Plain && Display.Rule == DisplayRule::Number);
  }
};

constexpr CellRule Plain(DisplayRule rule) {
  return {CellRule::Plain, rule, {}};
}
constexpr CellRule Number(int offset = 0) {
  return Plain(NumberRule(offset, 1));
}
constexpr CellRule Labels(const ValueTable& table) {
  return Plain(TableRule(table));
}
constexpr CellRule Bias() {
  return {CellRule::BiasPoint, {}, {}};
}
constexpr CellRule ZeroNamed(std::string_view zero) {
  return {CellRule::ZeroLabel, {}, zero};
}

namespace value_tables {
inline constexpr std::string_view EnvelopeMode[] = {"OFF", "(+)", "(-)"};
inline constexpr std::string_view LfoSelect[] = {"+1", "-1", "+2", "-2", "+3", "-3"};
inline constexpr std::string_view EndLevel[] = {"  0", "100"};
}  // namespace value_tables

inline constexpr ValueTable EnvelopeModeTable{value_tables::EnvelopeMode, "  ?"};
inline constexpr ValueTable LfoSelectTable{value_tables::LfoSelect, " ?"};
inline constexpr ValueTable EndLevelTable{value_tables::EndLevel, "  ?"};
static_assert(EntriesFit(EnvelopeModeTable) && EntriesFit(LfoSelectTable) &&
              EntriesFit(EndLevelTable));

// The value as shown: numbers without padding, table entries as they are.
ValueText FormatCell(const CellRule& rule, uint8_t byte);

// The shown numbers a typed value may take: stored 0..maximum moved by the
// rule's offset.
struct ShownRange {
  int Low, High;
};
ShownRange ShownRangeOf(const CellRule& rule, uint8_t maximum);

// The stored byte for a typed number, or nothing when the rule takes no
// numbers or the number lies outside the range.
std::optional<uint8_t> StoredForTyped(const CellRule& rule, uint8_t maximum, int typed);
