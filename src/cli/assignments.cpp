#include "cli/assignments.h"

namespace {
constexpr size_t MaxPathsListed = 8;
}  // namespace

std::string UnknownPathText(std::string_view path) {
  const std::string prefix = std::string(path) + ".";
  std::string under;
  size_t count = 0;
  for (const PatchParameter& p : Parameters()) {
    if (!p.Path.starts_with(prefix)) continue;
    if (count++ < MaxPathsListed) under += (under.empty() ? "" : ", ") + std::string(p.Path);
  }
  std::string text = "no parameter '" + std::string(path) + "'";
  if (count == 0) return text + " (torvanellix params lists them)";
  if (count > MaxPathsListed) under += ", ... (" + std::to_string(count) + " in all)";
  return text + "; under it: " + under;
}

Outcome<Assignment> ParseAssignment(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return {.Error = "'" + std::string(text) + "': give PATH=VALUE"};
  const std::string_view path = text.substr(0, equals);
  Outcome<Assignment> out{
      .Value = {.Parameter = ParameterByPath(path), .Value = std::string(text.substr(equals + 1))}};
  const Assignment& assignment = out.Value;
  if (assignment.Parameter == nullptr) {
    out.Error = UnknownPathText(path);
  } else if (PatchImage scratch; !SetParameter(scratch, *assignment.Parameter, assignment.Value)) {
    out.Error = std::string(path) + ": '" + assignment.Value + "' is not one of its values (" +
                ValuesText(*assignment.Parameter) + ")";
  }
  return out;
}
