#include "cli/patch_parameters.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editor/catalogues.h"
#include "patch/d50_char.h"

namespace {
std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// "Tone Name (10 characters)" -> "Tone Name": the remark explains the table, not the patch.
std::string WithoutRemark(std::string_view name) {
  if (name.ends_with(')')) {
    const size_t open = name.rfind(" (");
    if (open != std::string_view::npos) name = name.substr(0, open);
  }
  return std::string(name);
}

const EditorPage* PageOf(PatchBlock block) {
  for (const EditorPage& page : EditorPages)
    if (page.Block == block) return &page;
  return nullptr;
}

// The label of a page's row as a name: without the blanks and the colon that
// place it on the screen, and with its section's title where the label alone
// could be taken for another parameter of the block: a label the page shows
// twice, or the end of another parameter's name ("Rate" beside "LFO-2 Rate").
std::string EditorName(const EditorPage& page, size_t row) {
  const PageLayout& layout = *page.Layout;
  auto label = [&](size_t i) {
    std::string_view text = Trim(layout.Parameters[i].Label);
    if (text.ends_with(':')) text.remove_suffix(1);
    return Trim(text);
  };
  const std::string_view name = label(row);
  bool ambiguous = false;
  for (size_t i = 0; i < layout.Parameters.size(); ++i)
    ambiguous = ambiguous || (i != row && label(i) == name);
  for (const TableParameter& other : ParameterTable()) {
    const size_t rest = other.Name.size() - std::min(other.Name.size(), name.size());
    const bool mistaken = other.Name.ends_with(name) && (rest == 0 || other.Name[rest - 1] == ' ');
    ambiguous = ambiguous || (other.Block == page.Block &&
                              other.Offset != layout.Parameters[row].Offset && mistaken);
  }
  if (!ambiguous) return std::string(name);
  size_t first = 0;
  for (const PageSection& section : layout.Sections) {
    if (row < first + section.Lines)
      return std::string(name) + " (" + std::string(Trim(section.Title)) + ")";
    first += section.Lines;
  }
  return std::string(name);
}

std::vector<PatchParameter> Build() {
  std::vector<PatchParameter> out;
  for (const TableParameter& row : ParameterTable()) {
    PatchParameter p{row.Block, row.Offset, row.Length, row.Maximum, WithoutRemark(row.Name), &row};
    // The unused bytes share one name in the table; diff tells them apart.
    if (row.Rule == TableDisplay::Unused)
      p.Name = "(unused byte " + std::to_string(row.Offset) + ")";
    const EditorPage* page = PageOf(row.Block);
    for (size_t i = 0; page != nullptr && row.Length == 1 && i < page->Layout->Parameters.size();
         ++i) {
      const ParameterRow& shown = page->Layout->Parameters[i];
      if (shown.Offset != row.Offset) continue;
      p.Name = EditorName(*page, i);
      p.Shown = &shown.Display;
    }
    out.push_back(std::move(p));
  }
  return out;
}

std::string NoteText(int semitones) {
  const ValueText note = NoteField(static_cast<uint8_t>(semitones), 0);
  return std::string(Trim(note.View()));
}

std::string Label(std::string_view labels, int index) {
  for (int i = 0; i < index; ++i) {
    const size_t bar = labels.find('|');
    if (bar == std::string_view::npos) return "?";
    labels.remove_prefix(bar + 1);
  }
  return std::string(labels.substr(0, labels.find('|')));
}
}  // namespace

std::span<const PatchParameter> PatchParameters() {
  static const std::vector<PatchParameter> parameters = Build();
  return parameters;
}

std::string TableValue(const TableParameter& row, uint8_t byte) {
  const int adjusted = byte + row.Adjust;
  switch (row.Rule) {
    case TableDisplay::Number:
    case TableDisplay::Unused:
      return std::to_string(adjusted);
    case TableDisplay::Signed:
      return std::string(adjusted > 0 ? "+" : "").append(std::to_string(adjusted));
    case TableDisplay::Labels:
      return Label(row.Labels, byte);
    case TableDisplay::ZeroLabel:
      return byte == 0 ? std::string(row.Labels) : std::to_string(byte);
    case TableDisplay::Note:
      return NoteText(adjusted);
    case TableDisplay::BiasPoint:
      return std::string(1, byte < 64 ? '<' : '>')
          .append(NoteText(byte < 64 ? adjusted : adjusted - 64));
    case TableDisplay::Name:
      break;
  }
  return std::string(1, D50CharToAscii(byte));
}

std::string ShownValue(const PatchParameter& parameter, const PatchImage& patch) {
  if (parameter.IsName()) {
    std::string text;
    for (int i = 0; i < parameter.Length; ++i)
      text += D50CharToAscii(patch.At(parameter.Position() + i));
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  const uint8_t byte = RawValue(parameter, patch);
  if (parameter.Shown != nullptr)
    return std::string(Trim(FormatValue(*parameter.Shown, byte).View()));
  return TableValue(*parameter.Row, byte);
}
