// Whatever code wget_wch hands over, the decoder either refuses it or gives a
// key the program can dispatch on.
#include <cstdint>
#include <cstring>

#include "require.h"
#include "screen/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + 5 <= size; at += 5) {
    int code = 0;
    std::memcpy(&code, data + at, sizeof code);
    const bool function = (data[at + 4] & 1) != 0;
    Key key{'\x7f', 0x7f};
    if (!DecodeCursesKey(code, function, key)) continue;
    // Every decoded key has a scan code; a plain character keeps its own code.
    REQUIRE(key.Scan != 0);
    REQUIRE(function || code < 0x20 || code >= 0x7f || key.Char == static_cast<uint8_t>(code));
  }
  return 0;
}
