#include "cli/json_output.h"

#include <algorithm>
#include <cstdio>

#include "cli/patch_refs.h"

void PrintJson(const Json& document) {
  const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

Json PatchNumberJson(int index) {
  return index < 0 ? Json() : Json(PatchNumberName(index));
}

namespace {
// Names and most paths need no escaping; the rest goes through the library.
void AppendJsonString(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (plain)
    out.append(1, '"').append(text).append(1, '"');
  else
    out.append(Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
}
}  // namespace

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

void AppendPlaceJson(std::string& out, int depth, std::string_view fileJson, int index,
                     std::string_view name) {
  const std::string_view pad = "                ";
  const auto at = [&](int level) { return pad.substr(0, static_cast<size_t>(2 * level)); };
  out.append(at(depth)).append("{\n");
  out.append(at(depth + 1)).append("\"file\": ").append(fileJson).append(",\n");
  out.append(at(depth + 1)).append("\"number\": ");
  if (index < 0)
    out.append("null");
  else
    out.append(1, '"').append(PatchNumberName(index)).append(1, '"');
  out.append(",\n").append(at(depth + 1)).append("\"name\": ");
  AppendJsonString(out, name);
  out.append("\n").append(at(depth)).append("}");
}
