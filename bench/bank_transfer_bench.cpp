// The bank's way in and out: receive throughput from an unpaced peer (every
// byte checked), the send at wire speed against its floor, and a soak of
// receive and send cycles with the process's memory watched.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "bank_rig.h"
#include "fixtures.h"
#include "librarian/bank_transfer.h"
#include "midi/handshake_transfers.h"
#include "midi/transfers.h"
#include "midi/virtual_d50.h"
#include "script_link.h"

namespace {
using Steady = std::chrono::steady_clock;

double Seconds(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The bank a dump must leave: each packet's address and data, in order.
PatchBank BankOfDump(const std::vector<uint8_t>& dump) {
  PatchBank bank{};
  const std::vector<Bytes> packets = ExclusiveMessages(dump);
  size_t patch = 0, reverb = 0;
  for (size_t k = 0; k < packets.size() && k < PacketCount; ++k) {
    const Bytes& m = packets[k];
    std::memcpy(&bank.PacketAddressTable[k * 3], &m[5], 3);
    const size_t length = m.size() - 10;
    if (k < 112) {
      std::memcpy(&bank.PatchArea[patch], &m[8], length);
      patch += length;
    } else {
      std::memcpy(&bank.ReverbArea[reverb], &m[8], length);
      reverb += length;
    }
  }
  return bank;
}

bool SameAreas(const PatchBank& bank, const std::array<uint8_t, VirtualD50::MemorySize>& memory) {
  return std::memcmp(bank.PatchArea.data(), memory.data(), PatchAreaSize) == 0 &&
         std::memcmp(bank.ReverbArea.data(), memory.data() + PatchAreaSize, ReverbAreaSize) == 0;
}

bool Receive(BankRig& rig) {
  rig.terminal.Type("Y ");
  rig.p.patch.BankFilled = false;
  ReceiveBank(rig.p.screen, rig.p.mpu, rig.p.midi, rig.p.patch);
  return rig.p.patch.BankFilled;
}

// A peer with no wire: the whole dump is there the moment exclusive input
// goes on, as fast as the link can hand it over.
class MemoryDumpLink final : public MidiLink {
 public:
  explicit MemoryDumpLink(const Bytes& dump) : dump_(dump) {}
  void Send(const uint8_t*, size_t) override {}
  size_t Receive(uint8_t* buffer, size_t max, int64_t) override {
    size_t n = 0;
    while (n < max && at_ < pending_) buffer[n++] = dump_[at_++];
    return n;
  }
  void ExclusiveInputChanged(bool on) override {
    if (on) pending_ = dump_.size();
  }

 private:
  const Bytes& dump_;
  size_t at_ = 0, pending_ = 0;
};

// The dump with active sensing between the packets, as a real synthesizer sends it.
void ReceiveFromMemory(benchmark::State& state) {
  const std::vector<uint8_t> dump = ReadFile(RealSyxPath(DescentDump));
  if (dump.size() != RealBankBytes) return state.SkipWithError("no real dump in the fixtures");
  Bytes stream;
  for (const Bytes& m : ExclusiveMessages(dump)) {
    stream.push_back(0xFE);
    stream.insert(stream.end(), m.begin(), m.end());
  }
  const PatchBank expected = BankOfDump(dump);
  SkippingClock clock;
  for (auto _ : state) {
    MemoryDumpLink link(stream);
    auto rig = std::make_unique<BankRig>(link, clock);
    const auto start = Steady::now();
    const bool filled = Receive(*rig);
    state.SetIterationTime(Seconds(start, Steady::now()));
    if (!filled || std::memcmp(&rig->p.patch.Bank, &expected, sizeof expected) != 0 ||
        rig->mpu.DroppedMessages() != 0)
      return state.SkipWithError("the bank received differs from the dump");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dump.size()));
}
BENCHMARK(ReceiveFromMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The built-in virtual D-50 unpaced: its own dump, started by itself, with its
// active sensing; the pause before it starts is skipped, the work is not.
void ReceiveFromUnpacedVirtualD50(benchmark::State& state) {
  SkippingClock clock;
  VirtualD50 synthesizer(clock, VirtualD50Options{.Paced = false});
  for (auto _ : state) {
    auto rig = std::make_unique<BankRig>(synthesizer, clock);
    const auto start = Steady::now();
    const bool filled = Receive(*rig);
    state.SetIterationTime(Seconds(start, Steady::now()));
    if (!filled || !SameAreas(rig->p.patch.Bank, synthesizer.Memory()) ||
        rig->mpu.DroppedMessages() != 0)
      return state.SkipWithError("the bank received differs from the synthesizer's memory");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 36048));
}
BENCHMARK(ReceiveFromUnpacedVirtualD50)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Notes when the first message went into the synthesizer.
class TimingLink final : public MidiLink {
 public:
  explicit TimingLink(MidiLink& inner) : inner_(inner) {}
  void Send(const uint8_t* bytes, size_t count) override {
    if (messages++ == 0) first = Steady::now();
    inner_.Send(bytes, count);
    sentBytes += count;
  }
  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override {
    return inner_.Receive(buffer, max, timeoutMicros);
  }
  void ExclusiveInputChanged(bool on) override { inner_.ExclusiveInputChanged(on); }
  int messages = 0;
  size_t sentBytes = 0;
  Steady::time_point first;

 private:
  MidiLink& inner_;
};

// The whole bank through the software MPU-401 in real time, the pause between
// packets range(0) ms, into the virtual D-50 paced at the wire itself
// (range(1) 1) or taking each message at once like a port that buffers
// (range(1) 0): the interface's own pacing must hold either way. Timed from the
// start of the first message to the return of the send, which comes when the
// last byte has left the cable; its floor is 135 pauses and 36,048 bytes at 320 us.
void SendBankAtWireSpeed(benchmark::State& state) {
  const std::vector<uint8_t> dump = ReadFile(RealSyxPath(DescentDump));
  if (dump.size() != RealBankBytes) return state.SkipWithError("no real dump in the fixtures");
  const int pauseMs = static_cast<int>(state.range(0));
  const double floor = 135 * pauseMs / 1000.0 + 36048 * 320e-6;
  SystemClock clock;
  for (auto _ : state) {
    VirtualD50 synthesizer(clock, VirtualD50Options{.Paced = state.range(1) != 0});
    TimingLink link(synthesizer);
    auto rig = std::make_unique<BankRig>(link, clock);
    const PatchBank bank = BankOfDump(dump);
    const TransferResult result = SendBulkDump(rig->p.mpu, rig->p.midi.Device, bank, pauseMs, {});
    const double took = Seconds(link.first, Steady::now());
    state.SetIterationTime(took);
    if (result.Status != TransferStatus::Complete || link.messages != 136 ||
        link.sentBytes != 36048 || synthesizer.Counts().DataSets != 136 ||
        !SameAreas(bank, synthesizer.Memory()))
      return state.SkipWithError("the synthesizer did not get the whole bank");
    state.counters["seconds"] = took;
    state.counters["floor_seconds"] = floor;
    state.counters["over_floor_percent"] = (took / floor - 1) * 100;
  }
}
BENCHMARK(SendBankAtWireSpeed)
    ->ArgNames({"pause_ms", "paced_d50"})
    ->Args({100, 1})
    ->Args({20, 1})
    ->Args({100, 0})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The whole memory with the handshake, received (range(0) 0) or sent (1),
// through the software MPU-401 in real time and the virtual D-50 paced at the
// wire: every packet acknowledged, the next one after the ACK with no pause.
// Timed from the start of the first message to the return of the transfer;
// its floor is the 36,048 bytes of the packets at 320 us, and the budget a
// tenth above it (the acknowledgements, 137 of six bytes, are 0.26 s of that).
void HandshakeBankAtWireSpeed(benchmark::State& state) {
  const std::vector<uint8_t> dump = ReadFile(RealSyxPath(DescentDump));
  if (dump.size() != RealBankBytes) return state.SkipWithError("no real dump in the fixtures");
  const bool send = state.range(0) != 0;
  const double floor = 36048 * 320e-6;
  SystemClock clock;
  for (auto _ : state) {
    VirtualD50 synthesizer(clock, VirtualD50Options{.Paced = true});
    TimingLink link(synthesizer);
    auto rig = std::make_unique<BankRig>(link, clock);
    PatchBank bank = BankOfDump(dump);
    if (!send) {
      Bytes memory(bank.PatchArea.begin(), bank.PatchArea.end());
      memory.insert(memory.end(), bank.ReverbArea.begin(), bank.ReverbArea.end());
      synthesizer.LoadMemory(memory);
      bank = PatchBank{};
    }
    const TransferResult result = send ? SendHandshakeBank(rig->p.mpu, 0, bank, {})
                                       : ReceiveHandshakeBank(rig->p.mpu, 0, bank, {});
    const double took = Seconds(link.first, Steady::now());
    state.SetIterationTime(took);
    const int packets = send ? synthesizer.Counts().PacketsTaken : synthesizer.Counts().PacketsSent;
    if (result.Status != TransferStatus::Complete || packets != 136 ||
        !SameAreas(bank, synthesizer.Memory()))
      return state.SkipWithError("the bank did not move whole");
    state.counters["seconds"] = took;
    state.counters["floor_seconds"] = floor;
    state.counters["over_floor_percent"] = (took / floor - 1) * 100;
  }
}
BENCHMARK(HandshakeBankAtWireSpeed)
    ->ArgNames({"send"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Receive and send cycles against the unpaced virtual D-50. Each cycle
// changes the bank before sending it, so the next receive proves the round
// trip; every byte must arrive, and the process must not grow.
void SoakReceiveAndSend(benchmark::State& state) {
  const int cycles = static_cast<int>(state.range(0));
  SkippingClock clock;
  for (auto _ : state) {
    VirtualD50 synthesizer(clock, VirtualD50Options{.Paced = false});
    auto rig = std::make_unique<BankRig>(synthesizer, clock);
    long rss10 = 0, rssLast = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
      rig->terminal.atKeyRead.clear();  // the scripted terminal's records, not the program's
      rig->terminal.cursorAtKeyRead.clear();
      if (!Receive(*rig) || !SameAreas(rig->p.patch.Bank, synthesizer.Memory()))
        return state.SkipWithError("a receive lost bytes");
      uint8_t& name =
          rig->p.patch.Bank.PatchArea[static_cast<size_t>((cycle % 64) * PatchSize + 384)];
      name = static_cast<uint8_t>((name + 1) % 64);
      rig->terminal.Type("Y");
      SendBank(rig->p.screen, rig->p.mpu, rig->p.midi, rig->p.patch);
      if (!SameAreas(rig->p.patch.Bank, synthesizer.Memory()) ||
          synthesizer.Counts().DataSets != 136 * cycle || synthesizer.Counts().BadChecksums != 0 ||
          rig->mpu.DroppedMessages() != 0 || rig->mpu.UnsentMessages() != 0)
        return state.SkipWithError("a send lost bytes");
      if (cycle == 10) rss10 = ResidentKilobytes();
      rssLast = ResidentKilobytes();
    }
    state.counters["cycles"] = cycles;
    state.counters["rss_kB_at_10"] = static_cast<double>(rss10);
    state.counters["rss_kB_at_end"] = static_cast<double>(rssLast);
    state.counters["dumps_started"] = synthesizer.Counts().DumpsStarted;
  }
}
BENCHMARK(SoakReceiveAndSend)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);
}  // namespace
