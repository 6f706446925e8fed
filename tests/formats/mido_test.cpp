// Our MIDI file as an independent reader sees it: mido (Debian's
// python3-mido) reads it as a format-0 file of the dump's messages, paced for
// the wire.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats_support.h"

namespace {
constexpr const char* Python = "/usr/bin/python3";
// Exit 3: no mido here.
constexpr const char* Check = R"(
import math, sys
try:
    import mido
except ImportError:
    sys.exit(3)
song = mido.MidiFile(sys.argv[1])
dump = open(sys.argv[2], "rb").read()
pause = int(sys.argv[3])
sent = [b"\xf0" + m + b"\xf7" for m in dump[1:-1].split(b"\xf7\xf0")]
assert song.type == 0 and len(song.tracks) == 1, (song.type, len(song.tracks))
assert song.ticks_per_beat == 500, song.ticks_per_beat
events = list(song.tracks[0])
assert events[0].type == "set_tempo" and events[0].tempo == 500000, events[0]
sysex = [e for e in events if e.type == "sysex"]
assert [b"\xf0" + bytes(e.data) + b"\xf7" for e in sysex] == sent, "messages differ"
for before, after in zip(sent, sysex[1:]):
    wire = math.ceil(len(before) * 0.32)
    assert after.time >= wire + pause, (after.time, wire, pause)
seconds = song.length
floor = sum(math.ceil(len(m) * 0.32) for m in sent) / 1000 + (len(sent) - 1) * pause / 1000
assert floor - 1e-6 <= seconds < floor + 0.01, (seconds, floor)
)";
}  // namespace

using MidiFilesReadByMido = TempDir;

TEST_F(MidiFilesReadByMido, MidoReadsOursAsTheDumpPacedForTheWire) {
  if (access(Python, X_OK) != 0) GTEST_SKIP() << "no " << Python;
  const Bytes dump = Take(BulkBytes(MadeBank(11), 0x03));
  for (int pause : {100, 20}) {
    WriteFile(dir / "dump.syx", dump);
    WriteFile(dir / "dump.mid", Take(MidiFileBytes(dump, pause)));
    WriteFile(dir / "check.py", Bytes(Check, Check + std::char_traits<char>::length(Check)));
    const std::string command = std::string(Python) + " " + (dir / "check.py").string() + " " +
                                (dir / "dump.mid").string() + " " + (dir / "dump.syx").string() +
                                " " + std::to_string(pause);
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "no mido";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pause " << pause;
  }
}
