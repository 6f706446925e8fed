#include "d50/parameter_model.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "d50/name_codec.h"

namespace {
constexpr std::array<std::string_view, 7> BlockNames = {
    "upper-partial-1", "upper-partial-2", "upper-common", "lower-partial-1",
    "lower-partial-2", "lower-common",    "patch"};

constexpr std::array<std::string_view, 22> GroupNames = {"wg-pitch",
                                                         "wg-form",
                                                         "tvf",
                                                         "tvf-envelope",
                                                         "tva",
                                                         "tva-envelope",
                                                         "pitch-envelope",
                                                         "pitch-modulation",
                                                         "lfo1",
                                                         "lfo2",
                                                         "lfo3",
                                                         "eq",
                                                         "chorus",
                                                         "structure",
                                                         "play-mode",
                                                         "control",
                                                         "output",
                                                         "chase",
                                                         "tone-detune",
                                                         "midi",
                                                         "name",
                                                         "unused"};
static_assert(GroupNames.size() == static_cast<size_t>(ParameterGroup::Unused) + 1);

// The path's rows, sorted once, for a lookup by path.
std::vector<const PatchParameter*> ByPath() {
  std::vector<const PatchParameter*> out;
  for (const PatchParameter& p : Parameters())
    if (!p.Path.empty()) out.push_back(&p);
  std::ranges::sort(out, {}, &PatchParameter::Path);
  return out;
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Lower case, without the blanks around it and with one blank for a run of
// them: how a typed label is compared.
std::string Folded(std::string_view text) {
  std::string out;
  for (char c : Trim(text)) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::vector<std::string_view> LabelList(std::string_view labels) {
  std::vector<std::string_view> out;
  while (true) {
    const size_t bar = labels.find('|');
    out.push_back(labels.substr(0, bar));
    if (bar == std::string_view::npos) return out;
    labels.remove_prefix(bar + 1);
  }
}

std::string Signed(int value) {
  return (value > 0 ? "+" : "") + std::to_string(value);
}

// C0 is 0; spelled as the editor spells notes, the octave in full.
std::string NoteText(int semitones) {
  return std::string(Trim(NoteNameTable[static_cast<size_t>(semitones % 12)])) +
         std::to_string(semitones / 12);
}

// "-12", "+3", "40": a whole number with an optional sign, nothing else.
std::optional<int> Integer(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// "C4", "c#4", "Db4" -> semitones above C0.
std::optional<int> Note(std::string_view text) {
  static constexpr std::array<int, 7> Steps = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (text.size() < 2) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitones = Steps[static_cast<size_t>(letter - 'A')];
  text.remove_prefix(1);
  if (text[0] == '#' || text[0] == 'b' || text[0] == 'B') {
    semitones += text[0] == '#' ? 1 : -1;
    text.remove_prefix(1);
  }
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  const std::optional<int> octave = Integer(text);
  if (!octave) return std::nullopt;
  return semitones + 12 * *octave;
}

std::optional<uint8_t> InRange(const PatchParameter& parameter, std::optional<int> byte) {
  if (!byte || *byte < 0 || *byte > parameter.Maximum) return std::nullopt;
  return static_cast<uint8_t>(*byte);
}

std::optional<uint8_t> Label(const PatchParameter& parameter, std::string_view text) {
  const std::string wanted = Folded(text);
  const std::vector<std::string_view> labels = LabelList(parameter.Labels);
  for (size_t i = 0; i < labels.size(); ++i)
    if (Folded(labels[i]) == wanted) return InRange(parameter, static_cast<int>(i));
  if (parameter.Screen != nullptr)
    for (size_t i = 0; i < parameter.Screen->Entries.size(); ++i)
      if (Folded(parameter.Screen->Entries[i]) == wanted)
        return InRange(parameter, static_cast<int>(i));
  return std::nullopt;
}
}  // namespace

const PatchParameter* ParameterByPath(std::string_view path) {
  static const std::vector<const PatchParameter*> sorted = ByPath();
  const auto at = std::ranges::lower_bound(sorted, path, {}, &PatchParameter::Path);
  return at != sorted.end() && (*at)->Path == path ? *at : nullptr;
}

std::string_view BlockName(PatchBlock block) {
  return BlockNames[static_cast<size_t>(block)];
}

std::string_view GroupName(ParameterGroup group) {
  return GroupNames[static_cast<size_t>(group)];
}

std::optional<ParameterGroup> GroupByName(std::string_view name) {
  for (size_t i = 0; i < GroupNames.size(); ++i)
    if (GroupNames[i] == name) return static_cast<ParameterGroup>(i);
  return std::nullopt;
}

std::vector<std::string_view> GroupPaths(ParameterGroup group) {
  std::vector<std::string_view> out;
  for (const PatchParameter& p : Parameters())
    if (p.Group == group && !p.Path.empty()) out.push_back(p.Path);
  return out;
}

std::string ParameterText(const PatchParameter& parameter, uint8_t byte) {
  const int adjusted = byte + parameter.Adjust;
  switch (parameter.Display) {
    case DisplayKind::Number:
    case DisplayKind::Unused:
      return std::to_string(adjusted);
    case DisplayKind::Signed:
      return Signed(adjusted);
    case DisplayKind::Labels: {
      const std::vector<std::string_view> labels = LabelList(parameter.Labels);
      return byte < labels.size() ? std::string(labels[byte]) : "?";
    }
    case DisplayKind::ZeroLabel:
      return byte == 0 ? std::string(parameter.Labels) : std::to_string(byte);
    case DisplayKind::Note:
      return NoteText(adjusted);
    case DisplayKind::BiasPoint:
      return std::string(1, byte < 64 ? '<' : '>') + NoteText(byte < 64 ? adjusted : adjusted - 64);
    case DisplayKind::Name:
      break;
  }
  return std::string(1, D50::CharToAscii(byte));
}

std::string ParameterText(const PatchParameter& parameter, const PatchImage& patch) {
  if (!parameter.IsName()) return ParameterText(parameter, patch.At(parameter.Position()));
  std::string text;
  for (int i = 0; i < parameter.Length; ++i)
    text += D50::CharToAscii(patch.At(parameter.Position() + i));
  return text.erase(text.find_last_not_of(' ') + 1);
}

std::optional<uint8_t> ParseParameter(const PatchParameter& parameter, std::string_view text) {
  text = Trim(text);
  switch (parameter.Display) {
    case DisplayKind::Number:
    case DisplayKind::Signed: {
      const std::optional<int> number = Integer(text);
      return InRange(parameter,
                     number ? std::optional<int>(*number - parameter.Adjust) : std::nullopt);
    }
    case DisplayKind::Labels:
      return Label(parameter, text);
    case DisplayKind::ZeroLabel:
      if (Folded(text) == Folded(parameter.Labels)) return 0;
      if (const std::optional<int> number = Integer(text); number && *number > 0)
        return InRange(parameter, number);
      return std::nullopt;
    case DisplayKind::Note: {
      const std::optional<int> semitones = Note(text);
      return InRange(parameter,
                     semitones ? std::optional<int>(*semitones - parameter.Adjust) : std::nullopt);
    }
    case DisplayKind::BiasPoint: {
      if (text.empty() || (text[0] != '<' && text[0] != '>')) return std::nullopt;
      const std::optional<int> semitones = Note(text.substr(1));
      if (!semitones || *semitones < parameter.Adjust || *semitones - parameter.Adjust > 63)
        return std::nullopt;
      return InRange(parameter, *semitones - parameter.Adjust + (text[0] == '>' ? 64 : 0));
    }
    case DisplayKind::Name:
    case DisplayKind::Unused:
      break;
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ParseName(const PatchParameter& parameter,
                                              std::string_view text) {
  if (!parameter.IsName() || text.size() > parameter.Length) return std::nullopt;
  std::vector<uint8_t> codes(parameter.Length, 0);
  for (size_t i = 0; i < text.size(); ++i) {
    const D50::CharCode code = D50::AsciiToChar(text[i]);
    if (D50::CharToAscii(code) != text[i]) return std::nullopt;
    codes[i] = code;
  }
  return codes;
}

bool SetParameter(PatchImage& patch, const PatchParameter& parameter, std::string_view text) {
  if (parameter.IsName()) {
    const std::optional<std::vector<uint8_t>> codes = ParseName(parameter, text);
    if (!codes) return false;
    std::ranges::copy(*codes, patch.Block(parameter.Block) + parameter.Offset);
    return true;
  }
  const std::optional<uint8_t> byte = ParseParameter(parameter, text);
  if (byte) patch.At(parameter.Position()) = *byte;
  return byte.has_value();
}

std::string ValuesText(const PatchParameter& parameter) {
  switch (parameter.Display) {
    case DisplayKind::Number:
    case DisplayKind::Note:
      return ParameterText(parameter, 0) + ".." + ParameterText(parameter, parameter.Maximum);
    case DisplayKind::Signed:
      return ParameterText(parameter, 0) + ".." + Signed(parameter.Maximum + parameter.Adjust);
    case DisplayKind::Labels: {
      std::string out;
      for (int i = 0; i <= parameter.Maximum; ++i)
        out += (i > 0 ? ", " : "") + ParameterText(parameter, static_cast<uint8_t>(i));
      return out;
    }
    case DisplayKind::ZeroLabel:
      return std::string(parameter.Labels) + ", 1.." + std::to_string(parameter.Maximum);
    case DisplayKind::BiasPoint:
      return ParameterText(parameter, 0) + ".." + ParameterText(parameter, 63) + ", " +
             ParameterText(parameter, 64) + ".." + ParameterText(parameter, parameter.Maximum);
    case DisplayKind::Name:
      return "up to " + std::to_string(parameter.Length) + " characters (A-Z, a-z, 0-9, -, blank)";
    case DisplayKind::Unused:
      break;
  }
  return "none (an unused byte)";
}
