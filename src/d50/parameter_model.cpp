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

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Lower case, without the blanks around it and with one blank for a run of
// them: how a typed label is compared.
std::string Folded(std::string_view s) {
  std::string out;
  for (char c : Trim(s)) {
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
std::optional<int> Integer(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// "C4", "c#4", "Db4" -> semitones above C0.
std::optional<int> Note(std::string_view s) {
  static constexpr std::array<int, 7> Steps = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (s.size() < 2) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitones = Steps[static_cast<size_t>(letter - 'A')];
  s.remove_prefix(1);
  if (s[0] == '#' || s[0] == 'b' || s[0] == 'B') {
    semitones += s[0] == '#' ? 1 : -1;
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] == '+' || s[0] == '-') return std::nullopt;
  const std::optional<int> octave = Integer(s);
  if (!octave) return std::nullopt;
  return semitones + 12 * *octave;
}

std::optional<uint8_t> InRange(const PatchParameter& p, std::optional<int> byte) {
  if (!byte || *byte < 0 || *byte > p.Maximum) return std::nullopt;
  return static_cast<uint8_t>(*byte);
}

std::optional<uint8_t> Label(const PatchParameter& p, std::string_view text) {
  const std::string wanted = Folded(text);
  const std::vector<std::string_view> labels = LabelList(p.Labels);
  for (size_t i = 0; i < labels.size(); ++i)
    if (Folded(labels[i]) == wanted) return InRange(p, static_cast<int>(i));
  if (p.Screen != nullptr)
    for (size_t i = 0; i < p.Screen->Entries.size(); ++i)
      if (Folded(p.Screen->Entries[i]) == wanted) return InRange(p, static_cast<int>(i));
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

std::string ParameterText(const PatchParameter& p, uint8_t byte) {
  const int adjusted = byte + p.Adjust;
  switch (p.Display) {
    case DisplayKind::Number:
    case DisplayKind::Unused:
      return std::to_string(adjusted);
    case DisplayKind::Signed:
      return Signed(adjusted);
    case DisplayKind::Labels: {
      const std::vector<std::string_view> labels = LabelList(p.Labels);
      return byte < labels.size() ? std::string(labels[byte]) : "?";
    }
    case DisplayKind::ZeroLabel:
      return byte == 0 ? std::string(p.Labels) : std::to_string(byte);
    case DisplayKind::Note:
      return NoteText(adjusted);
    case DisplayKind::BiasPoint:
      return std::string(1, byte < 64 ? '<' : '>') + NoteText(byte < 64 ? adjusted : adjusted - 64);
    case DisplayKind::Name:
      break;
  }
  return std::string(1, D50::CharToAscii(byte));
}

std::string ParameterText(const PatchParameter& p, const PatchImage& patch) {
  if (!p.IsName()) return ParameterText(p, patch.At(p.Position()));
  std::string text;
  for (int i = 0; i < p.Length; ++i) text += D50::CharToAscii(patch.At(p.Position() + i));
  return text.erase(text.find_last_not_of(' ') + 1);
}

std::optional<uint8_t> ParseParameter(const PatchParameter& p, std::string_view text) {
  text = Trim(text);
  switch (p.Display) {
    case DisplayKind::Number:
    case DisplayKind::Signed: {
      const std::optional<int> n = Integer(text);
      return InRange(p, n ? std::optional<int>(*n - p.Adjust) : std::nullopt);
    }
    case DisplayKind::Labels:
      return Label(p, text);
    case DisplayKind::ZeroLabel:
      if (Folded(text) == Folded(p.Labels)) return 0;
      if (const std::optional<int> n = Integer(text); n && *n > 0) return InRange(p, n);
      return std::nullopt;
    case DisplayKind::Note: {
      const std::optional<int> n = Note(text);
      return InRange(p, n ? std::optional<int>(*n - p.Adjust) : std::nullopt);
    }
    case DisplayKind::BiasPoint: {
      if (text.empty() || (text[0] != '<' && text[0] != '>')) return std::nullopt;
      const std::optional<int> n = Note(text.substr(1));
      if (!n || *n < p.Adjust || *n - p.Adjust > 63) return std::nullopt;
      return InRange(p, *n - p.Adjust + (text[0] == '>' ? 64 : 0));
    }
    case DisplayKind::Name:
    case DisplayKind::Unused:
      break;
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ParseName(const PatchParameter& p, std::string_view text) {
  if (!p.IsName() || text.size() > p.Length) return std::nullopt;
  std::vector<uint8_t> codes(p.Length, 0);
  for (size_t i = 0; i < text.size(); ++i) {
    const D50::CharCode code = D50::AsciiToChar(text[i]);
    if (D50::CharToAscii(code) != text[i]) return std::nullopt;
    codes[i] = code;
  }
  return codes;
}

bool SetParameter(PatchImage& patch, const PatchParameter& p, std::string_view text) {
  if (p.IsName()) {
    const std::optional<std::vector<uint8_t>> codes = ParseName(p, text);
    if (!codes) return false;
    std::ranges::copy(*codes, patch.Block(p.Block) + p.Offset);
    return true;
  }
  const std::optional<uint8_t> byte = ParseParameter(p, text);
  if (byte) patch.At(p.Position()) = *byte;
  return byte.has_value();
}

std::string ValuesText(const PatchParameter& p) {
  switch (p.Display) {
    case DisplayKind::Number:
    case DisplayKind::Note:
      return ParameterText(p, 0) + ".." + ParameterText(p, p.Maximum);
    case DisplayKind::Signed:
      return ParameterText(p, 0) + ".." + Signed(p.Maximum + p.Adjust);
    case DisplayKind::Labels: {
      std::string out;
      for (int i = 0; i <= p.Maximum; ++i)
        out += (i > 0 ? ", " : "") + ParameterText(p, static_cast<uint8_t>(i));
      return out;
    }
    case DisplayKind::ZeroLabel:
      return std::string(p.Labels) + ", 1.." + std::to_string(p.Maximum);
    case DisplayKind::BiasPoint:
      return ParameterText(p, 0) + ".." + ParameterText(p, 63) + ", " + ParameterText(p, 64) +
             ".." + ParameterText(p, p.Maximum);
    case DisplayKind::Name:
      return "up to " + std::to_string(p.Length) + " characters (A-Z, a-z, 0-9, -, blank)";
    case DisplayKind::Unused:
      break;
  }
  return "none (an unused byte)";
}
