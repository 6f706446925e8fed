// MIDI In bytes of any kind arriving at the software MPU-401, with the
// program's commands and reads interleaved. The first input byte chooses:
//   even: exclusive input on throughout; what the computer is handed must be
//         exactly each exclusive message of the input, marker first, with
//         every other message and every real-time byte left out;
//   odd:  the rest is a script of operations (MIDI bytes, commands, data
//         writes, reads); every command is acknowledged, nothing is lost, what
//         is handed over is well formed and what the program writes goes out as whole messages.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "midi/midi_link.h"
#include "midi/soft_mpu.h"
#include "require.h"
#include "script_link.h"

namespace {
// Checks the stream handed to the computer as it comes.
struct HandedStream {
  enum { Between, AfterMarker, InMessage } state = Between;
  int acknowledges = 0;
  // The command now being acknowledged. 0x96 and a reset end the message
  // being handed over; a reset also throws away what was still waiting, so
  // its acknowledge can follow a marker. Other acknowledges may land inside
  // a message that goes on.
  uint8_t command = 0;
  std::vector<uint8_t> bytes;

  void Take(uint8_t byte) {
    bytes.push_back(byte);
    if (byte == MpuAcknowledge) {
      ++acknowledges;
      REQUIRE(state != AfterMarker || command == MpuCommands::Reset);
      if (command == MpuCommands::ExclusiveOff || command == MpuCommands::Reset) state = Between;
      return;
    }
    if (byte == MpuExclusiveMarker) {
      REQUIRE(state != AfterMarker);
      state = AfterMarker;
      return;
    }
    switch (state) {
      case Between:
        REQUIRE(!"a byte outside a message");
      case AfterMarker:
        REQUIRE(byte == 0xF0);
        state = InMessage;
        return;
      case InMessage:
        if (byte == 0xF7)
          state = Between;
        else
          REQUIRE(byte < 0x80);
        return;
    }
  }
};

// Reads up to most bytes; an empty status with MIDI bytes still on the way is
// only a poll that found nothing yet.
// The script link hands its bytes over as they are polled for, so polls that
// keep finding nothing mean that no more will come (the exclusive input is off).
void Drain(SoftMpu& mpu, const ScriptLink& link, HandedStream& out, size_t most) {
  int idle = 0;
  for (size_t n = 0; n < most;) {
    if ((mpu.ReadStatus() & MpuStatus::NoData) == 0) {
      out.Take(mpu.ReadData());
      ++n;
      idle = 0;
    } else if (link.incoming.empty() || ++idle > 1000) {
      return;
    }
  }
}

std::vector<uint8_t> ExpectedExclusive(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  bool inside = false;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = data[i];
    if (byte >= 0xF8) continue;
    if (byte == 0xF0) {
      out.push_back(MpuExclusiveMarker);
      out.push_back(0xF0);
      inside = true;
    } else if (byte >= 0x80) {
      if (inside && byte == 0xF7) out.push_back(0xF7);
      inside = false;
    } else if (inside) {
      out.push_back(byte);
    }
  }
  return out;
}

// What the program wrote after each 0xDF, up to its 0xF7, must go out as one
// message, in order; anything else sent is a channel message passed through.
struct Outgoing {
  bool collecting = false;
  std::vector<uint8_t> message;
  std::vector<std::vector<uint8_t>> expected;

  void Command(uint8_t command) {
    collecting = command == MpuCommands::SendSystemMessage;
    message.clear();
  }
  void Data(uint8_t byte) {
    if (!collecting) return;
    message.push_back(byte);
    if (byte != 0xF7) return;
    if (message.size() <= SoftMpu::OutgoingCapacity) expected.push_back(message);
    collecting = false;
  }
};

void CheckSent(const ScriptLink& link, const Outgoing& outgoing) {
  size_t next = 0;
  for (const std::vector<uint8_t>& m : link.sent) {
    if (next < outgoing.expected.size() && m == outgoing.expected[next]) {
      ++next;
      continue;
    }
    REQUIRE(m[0] >= 0x80 && m[0] < 0xF0);
    const size_t length = (m[0] & 0xF0) == 0xC0 || (m[0] & 0xF0) == 0xD0 ? 2 : 3;
    REQUIRE(m.size() == length);
    for (size_t i = 1; i < m.size(); ++i) REQUIRE(m[i] < 0x80);
  }
  REQUIRE(next == outgoing.expected.size());
}

constexpr std::array<uint8_t, 7> CommandBytes{0x97, 0x96, 0xFF, 0x88, 0x89, 0xDF, 0x32};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FakeClock clock;
  ScriptLink link(clock);
  SoftMpu mpu(link, clock);
  HandedStream handed;

  if ((data[0] & 1) == 0) {
    mpu.WriteCommand(MpuCommands::ExclusiveIn);
    Drain(mpu, link, handed, 1);
    REQUIRE(handed.acknowledges == 1);
    handed.bytes.clear();
    link.incoming.assign(data + 1, data + size);
    Drain(mpu, link, handed, SIZE_MAX);
    REQUIRE(link.incoming.empty());
    REQUIRE(handed.bytes == ExpectedExclusive(data + 1, size - 1));
    REQUIRE(mpu.DroppedMessages() == 0);
    return 0;
  }

  int commands = 0;
  Outgoing outgoing;
  for (size_t i = 1; i < size;) {
    const uint8_t op = data[i++];
    if (op < 0xC0) {
      for (size_t n = (op & 0x3F) + 1u; n > 0 && i < size; --n) link.incoming.push_back(data[i++]);
    } else if (op < 0xD0) {
      const size_t pick = op & 0x0F;
      uint8_t command = pick < CommandBytes.size() ? CommandBytes[pick] : 0;
      if (pick >= CommandBytes.size()) {
        if (i >= size) break;
        command = data[i++];
        // This target follows exclusive traffic; channel messages in (0x8B)
        // and out (0xD0) have their own unit tests.
        if (command == MpuCommands::ChannelIn || command == MpuCommands::SendChannelMessage)
          continue;
      }
      handed.command = command;
      mpu.WriteCommand(command);
      outgoing.Command(command);
      ++commands;
      // The acknowledge is there at once, behind whatever was waiting.
      Drain(mpu, link, handed, SIZE_MAX);
      REQUIRE(handed.acknowledges == commands);
    } else if (op < 0xE0) {
      if (i >= size) break;
      outgoing.Data(data[i]);
      mpu.WriteData(data[i++]);
    } else if (op < 0xF0) {
      Drain(mpu, link, handed, (op & 0x0F) + 1u);
    } else {
      Drain(mpu, link, handed, SIZE_MAX);
    }
  }
  Drain(mpu, link, handed, SIZE_MAX);
  REQUIRE(handed.acknowledges == commands);
  REQUIRE(mpu.DroppedMessages() == 0);
  CheckSent(link, outgoing);
  return 0;
}
