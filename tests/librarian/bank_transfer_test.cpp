#include "librarian/bank_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "d50/name_codec.h"
#include "fakes.h"
#include "fixtures.h"
#include "formats/bank_file.h"
#include "messages.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"

namespace {
// The 136 DT1 packets of a real bulk dump, each from 0xF0 to 0xF7.
std::vector<Bytes> RealDump(const char* name = DigitalDreamsDump) {
  return RealBankPackets(name);
}

// As the interface hands a dump over: a marker before each packet.
Bytes AsDelivered(const std::vector<Bytes>& packets) {
  Bytes bytes;
  for (const Bytes& p : packets) {
    bytes.push_back(0xFF);
    bytes.insert(bytes.end(), p.begin(), p.end());
  }
  return bytes;
}

Bytes Data(const Bytes& packet) {
  return Bytes(packet.begin() + 8, packet.end() - 2);
}

// A bank menu with a bank in memory that a failed receive must leave alone.
struct BankMenu {
  BankMenu() {
    ShowWindow(t.p.screen, t.p.shell.BankMenuWindow);
    PatchData& data = t.p.patch;
    data.Bank.PatchArea.fill(0x11);
    data.Bank.ReverbArea.fill(0x22);
    data.Bank.PacketAddressTable.fill(0x33);
    data.CurrentPatchNumber = {3, 4};
  }
  void Receive(const Bytes& dump, const char* keys) {
    if (!dump.empty()) t.mpu.AfterCommand(0x97, dump);
    t.terminal.Type(keys);
    before = t.p.patch;
    ReceiveBank(t.p.screen, t.p.mpu, t.p.midi, t.p.patch);
  }
  void ExpectUnchanged() const {
    const PatchData& data = t.p.patch;
    EXPECT_EQ(data.Bank.PatchArea, before.Bank.PatchArea);
    EXPECT_EQ(data.Bank.ReverbArea, before.Bank.ReverbArea);
    EXPECT_EQ(data.Bank.PacketAddressTable, before.Bank.PacketAddressTable);
    EXPECT_EQ(data.BankFilled, before.BankFilled);
    EXPECT_EQ(data.CurrentPatchNumber, before.CurrentPatchNumber);
  }
  std::string Row(int key, int row) const {
    return GridRow(t.terminal.atKeyRead.at(key), row, 4, 60);
  }
  TestProgram t;
  PatchData before;
};

std::string Padded(std::string text, size_t width = 60) {
  return text.append(width - text.size(), ' ');
}
}  // namespace

TEST(ReceiveBank, AnyKeyButYesLeavesEverythingAlone) {
  for (const char* key : {"N", "n", "\x1b", "x", "\r"}) {
    BankMenu menu;
    menu.Receive(AsDelivered(RealDump()), key);
    EXPECT_TRUE(menu.t.mpu.events.empty()) << key;
    menu.ExpectUnchanged();
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 1u);
    EXPECT_EQ(GridRow(menu.t.terminal.atKeyRead[0], 20, 20, 28), "Receive D-50 Patches?  (Y/N)");
    EXPECT_EQ(menu.t.terminal.cursorAtKeyRead[0], (std::pair{49, 20}));
  }
}

TEST(ReceiveBank, CompleteDumpFillsTheBankInArrivalOrder) {
  const std::vector<Bytes> dump = RealDump();
  ASSERT_EQ(dump.size(), 136u);
  for (const char* yes : {"Yk", "yk"}) {
    BankMenu menu;
    int bellsAtKey = -1;
    menu.t.terminal.onKeyRead = [&](const Screen&) { bellsAtKey = menu.t.terminal.bells; };
    menu.Receive(AsDelivered(dump), yes);

    Bytes patches, reverb, addresses;
    for (size_t i = 0; i < dump.size(); ++i) {
      const Bytes data = Data(dump[i]);
      ASSERT_EQ(data.size(), i == 135 ? 128u : 256u);
      (i < 112 ? patches : reverb)
          .insert((i < 112 ? patches : reverb).end(), data.begin(), data.end());
      addresses.insert(addresses.end(), dump[i].begin() + 5, dump[i].begin() + 8);
    }
    const PatchBank& bank = menu.t.p.patch.Bank;
    EXPECT_EQ(Bytes(bank.PatchArea.begin(), bank.PatchArea.end()), patches);
    EXPECT_EQ(Bytes(bank.ReverbArea.begin(), bank.ReverbArea.end()), reverb);
    EXPECT_EQ(Bytes(bank.PacketAddressTable.begin(), bank.PacketAddressTable.begin() + 408),
              addresses);
    EXPECT_EQ(Bytes(bank.PacketAddressTable.begin() + 408, bank.PacketAddressTable.end()),
              Bytes(104, 0x33));
    EXPECT_TRUE(menu.t.p.patch.BankFilled);
    EXPECT_EQ(menu.t.p.patch.CurrentPatchNumber, (PatchNumber{1, 1}));
    std::string name;
    for (int i = 384; i < 384 + 13; ++i)
      name += D50::CharToAscii(bank.PatchArea[static_cast<size_t>(i)]);
    EXPECT_EQ(name, "SOUNDTRACK II");

    EXPECT_TRUE(menu.t.mpu.SentMessageBytes().empty());
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 20), Padded("     MIDI DATA RECEIVED!  Hit any key to continue...    "));
    EXPECT_EQ(bellsAtKey, 1);
    EXPECT_FALSE(menu.t.p.mpu.InterruptsMasked);
  }
}

TEST(ReceiveBank, NoDumpGivesUpAfterAboutThirtySeconds) {
  BankMenu menu;
  std::vector<int64_t> keyReadAt;
  menu.t.terminal.onKeyRead = [&](const Screen&) { keyReadAt.push_back(menu.t.clock.now); };
  menu.Receive({}, "Yk");
  menu.ExpectUnchanged();
  EXPECT_TRUE(menu.t.mpu.SentMessageBytes().empty());
  // From the Y to the message: the wait's polls (each an empty status read
  // of 100 us in the fake and a 1 ms pause), not a moment less, nor a minute.
  ASSERT_EQ(keyReadAt.size(), 2u);
  EXPECT_GE(keyReadAt[1] - keyReadAt[0], 30'000'000);
  EXPECT_LT(keyReadAt[1] - keyReadAt[0], 35'000'000);
  ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
  EXPECT_EQ(menu.Row(1, 20), Padded("NOT RECEIVING MIDI DATA!  Are the MIDI Cables Connected?"));
  EXPECT_EQ(menu.Row(1, 21), Padded("Did you initiate a Bulk Dump from the D-50?  (See P.63) "));
  EXPECT_TRUE(menu.t.terminal.keys.empty());
}

TEST(ReceiveBank, DumpInAnotherModeIsRejectedAndNothingStored) {
  for (uint8_t device : {0x00, 0x07}) {
    SCOPED_TRACE(device);
    std::vector<Bytes> dump = RealDump();
    dump[0][4] = 0x40;  // the first packet of a handshake transfer
    for (Bytes& p : dump) p[2] = device;
    BankMenu menu;
    menu.t.p.midi.Device = device;
    menu.Receive(AsDelivered(dump), "Yk");
    menu.ExpectUnchanged();
    EXPECT_EQ(menu.t.mpu.SentMessageBytes(),
              (std::vector<Bytes>{{0xF0, 0x41, device, 0x14, 0x4F, 0xF7}}));
    EXPECT_FALSE(menu.t.p.mpu.InterruptsMasked);
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 20), Padded("Incorrect Format - Hold Data Transfer Button for One-Way"));
    EXPECT_EQ(menu.Row(1, 21), Padded("Data Dump!  See Roland Adv. Manual Pg.63 - One-Way Mode. "));
  }
}

TEST(ReceiveBank, DumpWithPacketsThatFailTheirChecksumLeavesTheBankAsItWas) {
  struct Case {
    std::vector<size_t> damaged;  // packets whose checksum is one off
    const char* message;
  } cases[] = {
      {{0}, "MIDI DATA DAMAGED!  1 packets failed their checksum."},
      {{135}, "MIDI DATA DAMAGED!  1 packets failed their checksum."},
      {{3, 112, 120}, "MIDI DATA DAMAGED!  3 packets failed their checksum."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<Bytes> dump = RealDump();
    for (size_t k : c.damaged) {
      uint8_t& checksum = dump[k][dump[k].size() - 2];
      checksum = static_cast<uint8_t>((checksum + 1) % 128);
    }
    BankMenu menu;
    menu.t.p.patch.BankFilled = true;
    menu.Receive(AsDelivered(dump), "Yk");
    menu.ExpectUnchanged();
    EXPECT_TRUE(menu.t.mpu.SentMessageBytes().empty());
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 20), Padded(c.message));
    EXPECT_EQ(menu.Row(1, 21), Padded("Nothing was changed.  Hit any key to continue..."));
    EXPECT_EQ(menu.t.terminal.bells, 0);
  }
}

namespace {
// Exclusive messages that other instruments on a merged cable send.
const Bytes YamahaMessage = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
const Bytes MT32Message = RolandMessage(0x12, {0x10, 0x00, 0x16}, {0x01}, 0x10);
const Bytes OtherD50 = [] {
  Bytes message = RolandMessage(0x12, {0x02, 0x00, 0x00}, Bytes(256, 0x05), 0x09);  // device 10
  return message;
}();
const Bytes LongMessage = [] {
  Bytes message = {0xF0, 0x7D};
  message.insert(message.end(), 400, 0x11);
  message.push_back(0xF7);
  return message;
}();

std::vector<Bytes> With(std::vector<Bytes> dump, size_t before, const Bytes& message) {
  dump.insert(dump.begin() + static_cast<long>(before), message);
  return dump;
}
}  // namespace

TEST(ReceiveBank, OtherInstrumentsMessagesOnTheCableArePassedOver) {
  const std::vector<Bytes> dump = RealDump();
  const Bytes cutYamaha(YamahaMessage.begin(), YamahaMessage.end() - 1);  // no F7
  struct Case {
    const char* name;
    std::vector<Bytes> packets;
  } cases[] = {
      {"a Yamaha message first", With(dump, 0, YamahaMessage)},
      {"a Roland message of another model first", With(dump, 0, MT32Message)},
      {"a Yamaha message after packet 40", With(dump, 40, YamahaMessage)},
      {"another D-50's packet after packet 40", With(dump, 40, OtherD50)},
      {"a message longer than any packet after packet 111", With(dump, 111, LongMessage)},
      {"another maker's message cut short after the last packet but one",
       With(dump, 135, cutYamaha)},
      {"one of each", With(With(With(dump, 0, MT32Message), 3, YamahaMessage), 100, OtherD50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankMenu menu;
    menu.Receive(AsDelivered(c.packets), "Yk");
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 20), Padded("     MIDI DATA RECEIVED!  Hit any key to continue...    "));
    EXPECT_TRUE(menu.t.mpu.SentMessages().empty());  // no rejection
    const PatchData& data = menu.t.p.patch;
    for (size_t k = 0; k < 136; ++k) {
      const uint8_t* at =
          k < 112 ? &data.Bank.PatchArea[k * 256] : &data.Bank.ReverbArea[(k - 112) * 256];
      ASSERT_TRUE(std::equal(at, at + Data(dump[k]).size(), Data(dump[k]).begin())) << k;
    }
  }
}

TEST(ReceiveBank, APacketCutShortOrOutOfPlaceIsDamage) {
  std::vector<Bytes> cut = RealDump();
  cut[20].resize(100);  // the next packet's marker comes before its F7
  std::vector<Bytes> twice = RealDump();
  twice.insert(twice.begin() + 130, twice[129]);  // 129 again: 130-135 come one late
  std::vector<Bytes> moved = RealDump();
  moved[7][7] = 0x01;  // to 02-0E-01: inside the patch area, but not where packet 8 goes
  moved[7][moved[7].size() - 2] = static_cast<uint8_t>((moved[7][moved[7].size() - 2] + 127) % 128);
  struct Case {
    const char* name;
    std::vector<Bytes> packets;
    const char* message;
  } cases[] = {
      {"cut short", cut, "MIDI DATA DAMAGED!  1 packet cut short or out of place."},
      {"one packet twice", twice, "MIDI DATA DAMAGED!  6 packets cut short or out of place."},
      {"to another address", moved, "MIDI DATA DAMAGED!  1 packet cut short or out of place."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankMenu menu;
    menu.t.p.patch.BankFilled = true;
    menu.Receive(AsDelivered(c.packets), "Yk");
    menu.ExpectUnchanged();
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 20), Padded(c.message));
    EXPECT_EQ(menu.Row(1, 21), Padded("Nothing was changed.  Hit any key to continue..."));
  }
}

TEST(ReceiveBank, ADumpOfAnotherDeviceIsNamedAndNothingStored) {
  std::vector<Bytes> dump = RealDump();
  for (Bytes& p : dump) p[2] = 0x05;  // basic channel 6
  BankMenu menu;
  menu.t.p.patch.BankFilled = true;
  menu.Receive(AsDelivered(dump), "Yk");
  menu.ExpectUnchanged();
  ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
  EXPECT_EQ(menu.Row(1, 20), Padded("WRONG DEVICE!  The Bulk Dump came on BasicCH: 06, not 01."));
  EXPECT_EQ(menu.Row(1, 21), Padded("Nothing was changed.  Hit any key to continue..."));
}

TEST(ReceiveBank, DumpThatStopsShortLeavesTheBankAsItWas) {
  const Bytes whole = AsDelivered(RealDump());
  struct Case {
    const char* name;
    size_t length;
  } cases[] = {
      {"inside the first header", 4},
      {"after packet 70", 70 * 267},
      {"inside packet 113, the first of the reverb data", 112 * 267 + 100},
      {"without the final 0xF7", whole.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankMenu menu;
    menu.t.p.patch.BankFilled = true;
    menu.Receive(Bytes(whole.begin(), whole.begin() + static_cast<long>(c.length)), "Yk");
    menu.ExpectUnchanged();
    EXPECT_TRUE(menu.t.mpu.SentMessageBytes().empty());
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 20), Padded("MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way."));
    EXPECT_EQ(menu.Row(1, 21), Padded("Nothing was changed.  Hit any key to continue..."));
    EXPECT_FALSE(menu.t.p.mpu.InterruptsMasked);
  }
}

TEST(ReceiveBank, APortThatGoesAwayEndsTheWaitOrTheDumpAtOnce) {
  const Bytes whole = AsDelivered(RealDump());
  struct Case {
    const char* name;
    size_t length;  // of the dump before the port goes; 0: gone from the start
    const char* message;
  } cases[] = {
      {"gone while the program waits for the dump", 0,
       "MIDI INTERFACE NOT RESPONDING!  The MIDI port has gone away."},
      {"gone after packet 70", 70 * 267, "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankMenu menu;
    menu.t.p.patch.BankFilled = true;
    int64_t goneAt = menu.t.clock.now, shownAt = -1;
    menu.t.mpu.gone = c.length == 0;
    menu.t.mpu.whenDrained = [&] {
      menu.t.mpu.gone = true;
      goneAt = menu.t.clock.now;
    };
    menu.t.terminal.onKeyRead = [&](const Screen&) { shownAt = menu.t.clock.now; };
    menu.Receive(Bytes(whole.begin(), whole.begin() + static_cast<long>(c.length)), "Yk");
    menu.ExpectUnchanged();
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 20), Padded(c.message));
    EXPECT_EQ(menu.Row(1, 21), Padded("Nothing was changed.  Hit any key to continue..."));
    // Not the 30 seconds of the wait, nor the 2 of a byte's bound.
    EXPECT_LT(shownAt - goneAt, 10'000);
    EXPECT_FALSE(menu.t.p.mpu.InterruptsMasked);
  }
}

TEST(ReceiveBank, MessagesTheLinkDroppedAreCountedAboveTheIncompleteMessage) {
  const Bytes whole = AsDelivered(RealDump());
  struct Case {
    size_t dropped;
    const char* line;
  } cases[] = {
      {0, ""},
      {1, "1 MIDI message was dropped: the input buffer was full."},
      {37, "37 MIDI messages were dropped: the input buffer was full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    BankMenu menu;
    menu.t.mpu.dropped = 5;  // before the receive: not counted
    menu.t.mpu.whenDrained = [&] { menu.t.mpu.dropped += c.dropped; };
    menu.Receive(Bytes(whole.begin(), whole.begin() + 70 * 267), "Yk");
    menu.ExpectUnchanged();
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 19), Padded(c.line));
    EXPECT_EQ(menu.Row(1, 20), Padded("MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way."));
    EXPECT_EQ(menu.Row(1, 21), Padded("Nothing was changed.  Hit any key to continue..."));
  }
}

TEST(SendBank, AnyKeyButYesSendsNothing) {
  for (const char* key : {"N", "\x1b", "q"}) {
    BankMenu menu;
    menu.t.p.patch.BankFilled = true;
    menu.t.terminal.Type(key);
    SendBank(menu.t.p.screen, menu.t.p.mpu, menu.t.p.midi, menu.t.p.patch);
    EXPECT_TRUE(menu.t.mpu.events.empty()) << key;
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 1u);
    EXPECT_EQ(GridRow(menu.t.terminal.atKeyRead[0], 20, 20, 25), "Send D-50 Patches?  (Y/N)");
    EXPECT_EQ(menu.t.terminal.cursorAtKeyRead[0], (std::pair{46, 20}));
  }
}

TEST(SendBank, EmptyBankIsNotSent) {
  BankMenu menu;
  menu.t.terminal.Type("yk");
  SendBank(menu.t.p.screen, menu.t.p.mpu, menu.t.p.midi, menu.t.p.patch);
  EXPECT_TRUE(menu.t.mpu.events.empty());
  ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
  EXPECT_EQ(menu.Row(1, 20), Padded("Patch Bank Buffer is empty!  Hit any key to continue..."));
}

TEST(SendBank, ABankWithoutReverbDataIsNotSent) {
  BankMenu menu;
  // Patches loaded as singles into a bank that never had reverb data or addresses.
  menu.t.p.patch.Bank.ReverbArea.fill(0);
  menu.t.p.patch.Bank.PacketAddressTable.fill(0);
  menu.t.p.patch.BankFilled = true;
  menu.t.terminal.Type("yk");
  SendBank(menu.t.p.screen, menu.t.p.mpu, menu.t.p.midi, menu.t.p.patch);
  EXPECT_TRUE(menu.t.mpu.events.empty());
  ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
  EXPECT_EQ(menu.Row(1, 20), Padded("NO REVERB DATA IN THE BANK!  Nothing was sent."));
  EXPECT_EQ(menu.Row(1, 21), Padded("Load a whole bank first.  Hit any key to continue..."));
}

TEST(SendBank, ReplaysAReceivedDumpWithItsDeviceFreshChecksumsAndItsPause) {
  const std::vector<Bytes> original = RealDump(RobsCollDump);
  std::vector<Bytes> received = original;
  // A dump of device 05h, received as device 05h.
  for (Bytes& p : received) p[2] = 0x05;
  BankMenu menu;
  menu.t.p.midi.Device = 0x05;
  menu.Receive(AsDelivered(received), "Yk");
  ASSERT_TRUE(menu.t.p.patch.BankFilled);
  TestProgram& t = menu.t;
  // An edit after the receive: its packet goes out with a checksum made afresh.
  t.p.patch.Bank.PatchArea[4 * 256 + 10] = static_cast<uint8_t>((original[4][18] + 3) % 128);
  std::vector<Bytes> expected = original;
  expected[4][18] = t.p.patch.Bank.PatchArea[4 * 256 + 10];
  expected[4][expected[4].size() - 2] =
      static_cast<uint8_t>((expected[4][expected[4].size() - 2] + 125) % 128);
  for (Bytes& p : expected) p[2] = 0x0C;  // the program's device: basic channel 13
  t.p.midi = {.Device = 0x0C, .BankPauseMs = 250};
  t.mpu.events.clear();
  t.mpu.eventTimes.clear();
  t.mpu.idleReadMicros = 0;  // the clock moves only with pauses
  ClearWindow(t.p.screen);   // as the bank menu does after each operation
  const int64_t start = t.clock.now;
  t.terminal.bells = 0;
  t.terminal.atKeyRead.clear();
  t.terminal.Type("Y");
  SendBank(t.p.screen, t.p.mpu, t.p.midi, t.p.patch);

  const auto sent = t.mpu.SentMessages();
  ASSERT_EQ(sent.size(), 136u);
  size_t bytes = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].bytes, expected[i]) << "packet " << i + 1;
    EXPECT_EQ(sent[i].at - start, static_cast<int64_t>(i) * 250'000) << "packet " << i + 1;
    bytes += sent[i].bytes.size();
  }
  EXPECT_EQ(bytes, 36048u);
  EXPECT_EQ(t.mpu.Commands(), Bytes(136, 0xDF));
  // No pause after the last packet; then the beep and the closing second.
  EXPECT_EQ(t.clock.now - start, 135 * 250'000 + 100'000 + 1'000'000);
  EXPECT_EQ(t.terminal.bells, 1);
  EXPECT_EQ(RowText(t.p.screen, 20, 4, 60), Padded("                MIDI DATA SENT!           "));
  EXPECT_EQ(t.p.screen.Console.CursorColumn, 35);
  EXPECT_EQ(t.p.screen.Console.CursorRow, 20);
  EXPECT_EQ(t.terminal.atKeyRead.size(), 1u);  // the question only: no key wait after the send
}

TEST(SendBank, BankWithBytesAbove127SendsNothingAndSaysSo) {
  struct Case {
    const char* name;
    size_t offset;  // into the bank's memory: areas, then the address table
  } cases[] = {
      {"first patch byte", 0},
      {"last reverb byte", 34'687},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankMenu menu;
    PatchData& data = menu.t.p.patch;
    data.BankFilled = true;
    std::fill(data.Bank.PacketAddressTable.begin(), data.Bank.PacketAddressTable.end(), 0x02);
    BankMemory(data)[c.offset] = 0xF7;
    menu.t.terminal.Type("Yk");
    SendBank(menu.t.p.screen, menu.t.p.mpu, menu.t.p.midi, data);
    EXPECT_TRUE(menu.t.mpu.events.empty());
    EXPECT_EQ(menu.t.terminal.bells, 0);
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 20), Padded("BANK DATA DAMAGED!  Bytes above 127 - nothing was sent."));
    EXPECT_EQ(menu.Row(1, 21), Padded("Hit any key to continue..."));
    EXPECT_TRUE(menu.t.terminal.keys.empty());
  }
}

TEST(SendBank, PacketsGoToTheMemoryWhateverTheTableHolds) {
  // An image written by another tool keeps zeros (or anything) in its table;
  // the synthesizer's memory addresses go out all the same, as send does.
  struct Case {
    const char* name;
    uint8_t (*tableByte)(size_t);
  } cases[] = {
      {"all zeros", [](size_t) -> uint8_t { return 0; }},
      {"other addresses", [](size_t i) { return static_cast<uint8_t>(i % 127); }},
      {"bytes above 127", [](size_t i) -> uint8_t { return i % 5 == 0 ? 0xF7 : 0x02; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankMenu menu;
    PatchData& data = menu.t.p.patch;
    data.BankFilled = true;
    for (size_t i = 0; i < data.Bank.PacketAddressTable.size(); ++i)
      data.Bank.PacketAddressTable[i] = c.tableByte(i);
    data.Bank.ReverbArea.back() = 0x7F;
    menu.t.terminal.Type("Y");
    SendBank(menu.t.p.screen, menu.t.p.mpu, menu.t.p.midi, data);
    const auto sent = menu.t.mpu.SentMessages();
    ASSERT_EQ(sent.size(), 136u);
    for (size_t i = 0; i < sent.size(); ++i) {
      const size_t address = 0x8000 + 256 * i;  // 02-00-00 on, 256 bytes apart
      EXPECT_EQ(
          Bytes(sent[i].bytes.begin() + 5, sent[i].bytes.begin() + 8),
          (Bytes{static_cast<uint8_t>(address >> 14), static_cast<uint8_t>(address >> 7 & 0x7F),
                 static_cast<uint8_t>(address & 0x7F)}))
          << "packet " << i + 1;
    }
    EXPECT_EQ(sent.back().bytes.size(), 138u);
    EXPECT_EQ(sent.back().bytes[135], 0x7F);  // the last byte of the reverb data
    EXPECT_EQ(RowText(menu.t.p.screen, 20, 4, 60),
              Padded("                MIDI DATA SENT!           "));
  }
}

TEST(SendBank, InterfaceThatStopsAnsweringEndsTheSendWithAMessage) {
  BankMenu menu;
  menu.t.p.patch.BankFilled = true;
  menu.t.mpu.acknowledge = false;
  menu.t.terminal.Type("Yk");
  SendBank(menu.t.p.screen, menu.t.p.mpu, menu.t.p.midi, menu.t.p.patch);
  EXPECT_EQ(menu.t.mpu.Commands(), Bytes{0xDF});
  EXPECT_TRUE(menu.t.mpu.DataBytes().empty());
  EXPECT_EQ(menu.t.terminal.bells, 0);
  ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
  EXPECT_EQ(menu.Row(1, 20), Padded("MIDI INTERFACE NOT RESPONDING!  The bank was not all sent."));
  EXPECT_EQ(menu.Row(1, 21), Padded("Hit any key to continue..."));
}

// The interface took every byte, but the port behind it could not send some
// messages: the send says so instead of "sent".
TEST(SendBank, MessagesThePortCouldNotSendAreCountedAndTheSendIsNotCalledDone) {
  struct Case {
    size_t unsent;
    const char* line;
  } cases[] = {
      {1, "1 MIDI message could not be sent."},
      {12, "12 MIDI messages could not be sent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unsent);
    BankMenu menu;
    menu.t.p.patch.BankFilled = true;
    menu.t.mpu.unsent = 3;  // before the send: not counted
    menu.t.mpu.whenDrained = [&] { menu.t.mpu.unsent += c.unsent; };
    menu.t.terminal.Type("Yk");
    SendBank(menu.t.p.screen, menu.t.p.mpu, menu.t.p.midi, menu.t.p.patch);
    EXPECT_EQ(menu.t.mpu.SentMessages().size(), 136u);
    EXPECT_EQ(menu.t.terminal.bells, 0);
    ASSERT_EQ(menu.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(menu.Row(1, 19), Padded(c.line));
    EXPECT_EQ(menu.Row(1, 20), Padded("MIDI DATA NOT ALL SENT!  The port could not send it all."));
    EXPECT_EQ(menu.Row(1, 21), Padded("Hit any key to continue..."));
  }
}

namespace {
// The bank menu over the software MPU-401 and the built-in synthesizer.
struct WithVirtualD50 : BankMenu {
  explicit WithVirtualD50(VirtualD50Options options) : d50(t.clock, options) {
    t.p.mpu.Device = &mpu;
    EXPECT_TRUE(MpuReset(t.p.mpu));
  }
  VirtualD50 d50;
  SoftMpu mpu{d50, t.clock};
};
}  // namespace

TEST(BankTransferWithVirtualD50, ReceivesItsMemoryAndSendsABankInto) {
  const std::string dump = RealSyxPath(DescentDump);
  WithVirtualD50 from({});
  const ReadResult file = ReadBankFile(dump);
  ASSERT_TRUE(file.Ok()) << file.Error;
  Bytes contents(file.Bank.PatchArea.begin(), file.Bank.PatchArea.end());
  contents.insert(contents.end(), file.Bank.ReverbArea.begin(), file.Bank.ReverbArea.end());
  from.d50.LoadMemory(contents);
  from.Receive({}, "Yk");
  ASSERT_TRUE(from.t.p.patch.BankFilled);
  const PatchBank& bank = from.t.p.patch.Bank;
  const auto& memory = from.d50.Memory();
  EXPECT_TRUE(std::equal(bank.PatchArea.begin(), bank.PatchArea.end(), memory.begin()));
  EXPECT_TRUE(
      std::equal(bank.ReverbArea.begin(), bank.ReverbArea.end(), memory.begin() + PatchAreaSize));
  EXPECT_EQ(from.mpu.DroppedMessages(), 0u);

  WithVirtualD50 to({});
  to.t.p.patch = from.t.p.patch;
  to.t.terminal.Type("Y");
  SendBank(to.t.p.screen, to.t.p.mpu, to.t.p.midi, to.t.p.patch);
  EXPECT_EQ(to.d50.Counts().DataSets, 136);
  EXPECT_EQ(to.d50.Counts().BadChecksums, 0);
  EXPECT_TRUE(to.d50.Memory() == memory);
}

TEST(BankTransferWithVirtualD50, DumpThatFailsChangesNothing) {
  struct Case {
    const char* name;
    VirtualD50Options options;
    const char* message;
    int rejections;
  } cases[] = {
      {"cable pulled after packet 70",
       {.DumpPackets = 70},
       "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way.",
       0},
      {"handshake transfer",
       {.HandshakeDump = true},
       "Incorrect Format - Hold Data Transfer Button for One-Way",
       1},
      {"packet 100 damaged on the way",
       {.DamagedPacket = 100},
       "MIDI DATA DAMAGED!  1 packets failed their checksum.",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithVirtualD50 m(c.options);
    m.Receive({}, "Yk");
    m.ExpectUnchanged();
    ASSERT_EQ(m.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(m.Row(1, 20), Padded(c.message));
    EXPECT_EQ(m.d50.Counts().Rejections, c.rejections);
  }
}

// Started with --handshake, the bank menu's receive and send move the memory
// with the handshake behind the same screens.
TEST(BankTransferWithVirtualD50, HandshakeReceiveAndSendBehindTheSameScreens) {
  WithVirtualD50 from({});
  from.t.p.midi.Handshake = true;
  from.Receive({}, "Yk");
  ASSERT_TRUE(from.t.p.patch.BankFilled);
  ASSERT_EQ(from.t.terminal.atKeyRead.size(), 2u);
  EXPECT_EQ(GridRow(from.t.terminal.atKeyRead[1], 20, 9, 47),
            "MIDI DATA RECEIVED!  Hit any key to continue...");
  const PatchBank& bank = from.t.p.patch.Bank;
  EXPECT_TRUE(std::equal(bank.PatchArea.begin(), bank.PatchArea.end(), from.d50.Memory().begin()));
  EXPECT_EQ(from.d50.Counts().PacketsSent, 136);
  EXPECT_EQ(from.d50.Counts().DataSets, 0);  // nothing one-way

  WithVirtualD50 to({});
  to.t.p.midi.Handshake = true;
  to.t.p.patch = from.t.p.patch;
  to.t.terminal.Type("Y");
  SendBank(to.t.p.screen, to.t.p.mpu, to.t.p.midi, to.t.p.patch);
  EXPECT_EQ(to.d50.Counts().PacketsTaken, 136);
  EXPECT_EQ(to.d50.Counts().DataSets, 0);
  EXPECT_TRUE(to.d50.Memory() == from.d50.Memory());
  EXPECT_EQ(to.t.terminal.bells, 1);
}

TEST(BankTransferWithVirtualD50, AHandshakeThatFailsChangesNothingAndSaysSo) {
  struct Case {
    const char* name;
    VirtualD50Options options;
    bool send;
    const char* message;
  } cases[] = {
      {"rejected at packet 70",
       {.RejectPacket = 70},
       false,
       "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way."},
      {"packet 9 damaged and damaged again",
       {.ErrorPacket = 9, .ErrorTimes = 99},
       true,
       "MIDI INTERFACE NOT RESPONDING!  The bank was not all sent."},
      {"an acknowledgement missing",
       {.UnansweredPacket = 3},
       true,
       "MIDI INTERFACE NOT RESPONDING!  The bank was not all sent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithVirtualD50 m(c.options);
    m.t.p.midi.Handshake = true;
    if (c.send) {
      m.t.p.patch.BankFilled = true;
      m.t.terminal.Type("Yk");
      m.before = m.t.p.patch;
      SendBank(m.t.p.screen, m.t.p.mpu, m.t.p.midi, m.t.p.patch);
    } else {
      m.Receive({}, "Yk");
    }
    m.ExpectUnchanged();
    ASSERT_EQ(m.t.terminal.atKeyRead.size(), 2u);
    EXPECT_EQ(m.Row(1, 20), Padded(c.message));
  }
}
