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

bool ParseAssignment(std::string_view text, Assignment& out, std::string& error) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    error = "'" + std::string(text) + "': give PATH=VALUE";
    return false;
  }
  const std::string_view path = text.substr(0, equals);
  out.Parameter = ParameterByPath(path);
  out.Value = std::string(text.substr(equals + 1));
  if (out.Parameter == nullptr) {
    error = UnknownPathText(path);
    return false;
  }
  PatchImage scratch;
  if (SetParameter(scratch, *out.Parameter, out.Value)) return true;
  error = std::string(path) + ": '" + out.Value + "' is not one of its values (" +
          ValuesText(*out.Parameter) + ")";
  return false;
}
