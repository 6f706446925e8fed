// MIDI In bytes of any kind through the logging link: the bytes must reach
// the software MPU-401 above it untouched, and the log, on well-formed lines,
// must hold every byte that came in, once and in order. Two liberties the log
// takes are allowed for: a real-time byte is written when it comes, even in
// the middle of a message, and a message sent with running status is written
// with its status byte; only a message still unfinished at the end is not
// written yet.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "midi/logging_link.h"
#include "require.h"
#include "script_link.h"

namespace {
// The bytes without real-time ones and without channel status bytes that
// repeat the running status, which makes the input and the log comparable.
Bytes Comparable(const Bytes& bytes, Bytes& realTime) {
  Bytes out;
  uint8_t running = 0;
  for (uint8_t b : bytes) {
    if (b >= 0xF8) {
      realTime.push_back(b);
      continue;
    }
    if (b >= 0x80 && b < 0xF0) {
      if (b == running) continue;
      running = b;
    } else if (b >= 0xF0) {
      running = 0;
    }
    out.push_back(b);
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeClock clock;
  ScriptLink inner(clock);
  char* text = nullptr;
  size_t length = 0;
  std::FILE* log = open_memstream(&text, &length);
  REQUIRE(log != nullptr);
  std::vector<uint8_t> passed;
  {
    LoggingLink link(inner, clock, log, 0x00);
    inner.Arrive(Bytes(data, data + size));
    // Taken in pieces of uneven size, as the interface asks for them.
    uint8_t buffer[300];
    for (size_t piece = 1; !inner.incoming.empty(); piece = piece * 7 % 300 + 1) {
      const size_t received = link.Receive(buffer, piece, 0);
      passed.insert(passed.end(), buffer, buffer + received);
    }
    const uint8_t end[] = {0xF7};
    link.Send(end, 1);  // a line out closes whatever came in last
  }
  std::fclose(log);
  REQUIRE(passed == Bytes(data, data + size));

  std::vector<uint8_t> logged;
  bool sawOut = false;
  char* first = std::strtok(text, "\n");
  REQUIRE(first != nullptr && first[0] == '#');  // the line that names the device
  for (char* line = std::strtok(nullptr, "\n"); line != nullptr;
       line = std::strtok(nullptr, "\n")) {
    char direction[4] = {};
    int at = 0;
    REQUIRE(std::sscanf(line, "%*d.%*d %3s%n", direction, &at) == 1);
    const bool in = std::strcmp(direction, "in") == 0;
    REQUIRE(in || std::strcmp(direction, "out") == 0);
    sawOut = sawOut || !in;
    unsigned byte = 0;
    int used = 0;
    int count = 0;
    for (const char* p = line + at; std::sscanf(p, " %2X%n", &byte, &used) == 1; p += used, ++count)
      if (in) logged.push_back(static_cast<uint8_t>(byte));
    REQUIRE(count > 0);
  }
  std::free(text);
  REQUIRE(sawOut);
  Bytes realTimeIn, realTimeLogged;
  const Bytes in = Comparable(Bytes(data, data + size), realTimeIn);
  const Bytes out = Comparable(logged, realTimeLogged);
  REQUIRE(realTimeLogged == realTimeIn);
  REQUIRE(out.size() <= in.size() && std::equal(out.begin(), out.end(), in.begin()));
  // What is missing is the one message still being gathered: no status byte in it but its first.
  for (size_t i = out.size() + 1; i < in.size(); ++i) REQUIRE(in[i] < 0x80 || in[i] == 0xF7);
  return 0;
}
