#include "cli/json_output.h"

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
