#include "midi/virtual_d50.h"

#include <gtest/gtest.h>

#include <set>

#include "d50/name_codec.h"
#include "editor/catalogues.h"
#include "fakes.h"
#include "fixtures.h"

namespace {
struct Arrival {
  int64_t Time;
  uint8_t Byte;
};

struct D50Bench {
  explicit D50Bench(VirtualD50Options options = {.Paced = false}) : d50(clock, options) {}
  FakeClock clock;
  VirtualD50 d50;

  // Everything that arrives during the next span of clock time, with when it came.
  std::vector<Arrival> Listen(int64_t micros) {
    std::vector<Arrival> got;
    const int64_t end = clock.now + micros;
    uint8_t buffer[512];
    while (clock.now < end) {
      const size_t received = d50.Receive(buffer, sizeof buffer, end - clock.now);
      for (size_t i = 0; i < received; ++i) got.push_back({clock.now, buffer[i]});
    }
    return got;
  }
  std::vector<Bytes> Messages(int64_t micros) {
    Bytes stream;
    for (const Arrival& a : Listen(micros)) stream.push_back(a.Byte);
    return ExclusiveMessages(stream);
  }
  void Send(const Bytes& bytes) { d50.Send(bytes.data(), bytes.size()); }
};

Bytes Rq1(int address, int size, uint8_t device = 0x00) {
  auto seven = [](int v) {
    return Bytes{uint8_t(v / 16384 & 0x7F), uint8_t(v / 128 & 0x7F), uint8_t(v & 0x7F)};
  };
  return RolandMessage(0x11, seven(address), seven(size), device);
}

Bytes Temporary(const VirtualD50& d50, int from, int count) {
  return Bytes(d50.TemporaryArea().begin() + from, d50.TemporaryArea().begin() + from + count);
}

TEST(VirtualD50, AnswersRequestsForTheTemporaryAreaWithDataSets) {
  struct Case {
    int Address, Size;
    std::vector<size_t> DataSizes;
  } cases[] = {{0, 256, {256}}, {256, 192, {192}}, {0, 448, {256, 192}}, {384, 200, {64}}};
  for (const Case& c : cases) {
    D50Bench bench;
    bench.Send(Rq1(c.Address, c.Size));
    const std::vector<Bytes> got = bench.Messages(100'000);
    ASSERT_EQ(got.size(), c.DataSizes.size()) << c.Address;
    int address = c.Address;
    for (size_t i = 0; i < got.size(); ++i) {
      const int dataSize = static_cast<int>(c.DataSizes[i]);
      const Bytes expected =
          RolandMessage(0x12, {0, uint8_t(address / 128), uint8_t(address % 128)},
                        Temporary(bench.d50, address, dataSize));
      EXPECT_EQ(got[i], expected) << c.Address << " answer " << i;
      address += dataSize;
    }
  }
  // The program's own two requests carry these checksums.
  EXPECT_EQ(Rq1(0, 256)[11], 0x7E);
  EXPECT_EQ(Rq1(256, 192)[11], 0x3D);
}

TEST(VirtualD50, DataSetWritesWhatARequestReadsBack) {
  D50Bench bench;
  Bytes block(64);
  for (int i = 0; i < 64; ++i) block[static_cast<size_t>(i)] = uint8_t(i + 1);
  bench.Send(RolandMessage(0x12, {0, 2, 0x40}, block));
  EXPECT_EQ(Temporary(bench.d50, 320, 64), block);
  bench.Send(Rq1(320, 64));
  const std::vector<Bytes> got = bench.Messages(100'000);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(Bytes(got[0].begin() + 8, got[0].end() - 2), block);
}

TEST(VirtualD50, IgnoresOtherDevicesAndBadChecksumsAndTakesRejections) {
  D50Bench bench;
  const Bytes before = Temporary(bench.d50, 0, 448);
  bench.Send(RolandMessage(0x12, {0, 0, 0}, Bytes(64, 0x11), 0x01));
  Bytes bad = RolandMessage(0x12, {0, 0, 0}, Bytes(64, 0x11));
  bad[bad.size() - 2] ^= 0x01;
  bench.Send(bad);
  bench.Send(Rq1(0, 256, 0x10));
  bench.Send({0xF0, 0x41, 0x00, 0x14, 0x4F, 0xF7});
  bench.Send({0x90, 0x3C, 0x40});
  EXPECT_EQ(Temporary(bench.d50, 0, 448), before);
  EXPECT_TRUE(bench.Messages(100'000).empty());
  EXPECT_EQ(bench.d50.Counts().BadChecksums, 1);
  EXPECT_EQ(bench.d50.Counts().Rejections, 1);
  EXPECT_EQ(bench.d50.Counts().Ignored, 3);
  EXPECT_EQ(bench.d50.Counts().DataSets, 0);
}

// The 136 packets of a one-way dump, checked against the memory they carry.
void ExpectDumpOf(const std::vector<Bytes>& packets, const VirtualD50& d50) {
  ASSERT_EQ(packets.size(), 136u);
  size_t total = 0;
  for (size_t k = 0; k < packets.size(); ++k) {
    const Bytes& bytes = packets[k];
    const int address = 32768 + static_cast<int>(k) * 256;
    const size_t size = k < 135 ? 256 : 128;
    ASSERT_EQ(bytes.size(), size + 10) << k;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8),
              (Bytes{0xF0, 0x41, 0x00, 0x14, 0x12, uint8_t(address / 16384),
                     uint8_t(address / 128 % 128), uint8_t(address % 128)}))
        << k;
    EXPECT_EQ(RolandChecksum(bytes.data() + 5, bytes.size() - 6), 0) << k;
    EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.end() - 2, d50.Memory().begin() + k * 256))
        << k;
    total += bytes.size();
  }
  EXPECT_EQ(total, 36048u);
  EXPECT_EQ(packets.back()[5], 0x04);
  EXPECT_EQ(packets.back()[6], 0x0E);
}

TEST(VirtualD50, DumpsItsMemoryAsTheSynthesizerDoes) {
  D50Bench bench;
  bench.d50.ExclusiveInputChanged(true);
  ExpectDumpOf(bench.Messages(2'000'000), bench.d50);
  EXPECT_EQ(bench.d50.Counts().DumpsStarted, 1);
}

TEST(VirtualD50, DumpStartsAboutASecondAfterExclusiveInputUnlessAnAnswerIsAwaited) {
  {
    D50Bench bench;
    bench.clock.now = 5'000'000;
    bench.d50.ExclusiveInputChanged(true);
    for (const Arrival& a : bench.Listen(3'000'000))
      if (a.Byte == 0xF0) {
        EXPECT_EQ(a.Time, 6'000'000);
        break;
      }
    EXPECT_EQ(bench.d50.Counts().DumpsStarted, 1);
  }
  {
    D50Bench bench;  // a request just answered: the computer waits for that
    bench.Send(Rq1(0, 256));
    bench.d50.ExclusiveInputChanged(true);
    EXPECT_EQ(bench.Messages(3'000'000).size(), 1u);
    bench.d50.ExclusiveInputChanged(false);
    bench.Send(Rq1(256, 192));
    bench.d50.ExclusiveInputChanged(true);
    EXPECT_EQ(bench.Messages(3'000'000).size(), 1u);
    EXPECT_EQ(bench.d50.Counts().DumpsStarted, 0);
  }
  {
    D50Bench bench;  // switched off before the dump began
    bench.d50.ExclusiveInputChanged(true);
    bench.Listen(500'000);
    bench.d50.ExclusiveInputChanged(false);
    EXPECT_TRUE(bench.Messages(3'000'000).empty());
  }
}

TEST(VirtualD50, SentBankReplacesTheMemoryAndComesBackTheSame) {
  const Bytes dump = RealBank(DescentDump);
  D50Bench bench;
  const std::vector<Bytes> sent = ExclusiveMessages(dump);
  for (const Bytes& m : sent) bench.Send(m);
  EXPECT_EQ(bench.d50.Counts().DataSets, 136);
  bench.d50.ExclusiveInputChanged(true);
  EXPECT_EQ(bench.Messages(2'000'000), sent);
}

TEST(VirtualD50, LoadedMemoryReplacesItsStartAndTheDumpPlaysIt) {
  D50Bench bench;
  const auto own = bench.d50.Memory();
  Bytes patches(PatchAreaSize);
  for (size_t i = 0; i < patches.size(); ++i) patches[i] = uint8_t(i % 101);
  bench.d50.LoadMemory(patches);
  EXPECT_TRUE(std::equal(patches.begin(), patches.end(), bench.d50.Memory().begin()));
  EXPECT_TRUE(std::equal(own.begin() + PatchAreaSize, own.end(),
                         bench.d50.Memory().begin() + PatchAreaSize));  // its own reverb data
  bench.d50.StartDump();
  Bytes dumped;
  for (const Bytes& m : bench.Messages(20'000'000))
    dumped.insert(dumped.end(), m.begin() + 8, m.end() - 2);
  ASSERT_EQ(dumped.size(), 34688u);
  EXPECT_TRUE(std::equal(dumped.begin(), dumped.end(), bench.d50.Memory().begin()));
}

TEST(VirtualD50, PacedDumpAndSendTakeWireTime) {
  D50Bench bench({.Paced = true});
  bench.d50.StartDump();
  int64_t lastEnd = 0;
  int sensingInside = 0;
  bool inside = false;
  for (const Arrival& a : bench.Listen(13'000'000)) {
    if (a.Byte == 0xF0) inside = true;
    if (a.Byte == 0xFE && inside) ++sensingInside;
    if (a.Byte == 0xF7) {
      inside = false;
      lastEnd = a.Time;
    }
  }
  // 36,048 bytes at 320 us, and the sensing bytes that went between them.
  EXPECT_EQ(lastEnd, (36048 + sensingInside) * 320);
  EXPECT_GT(sensingInside, 30);
  EXPECT_EQ(bench.d50.Counts().DumpsStarted, 1);

  const int64_t before = bench.clock.now;
  bench.Send(RolandMessage(0x12, {2, 0, 0}, Bytes(256, 0)));
  EXPECT_EQ(bench.clock.now - before, 266 * 320);
}

TEST(VirtualD50, SendsActiveSensingEvery300Milliseconds) {
  D50Bench bench;
  std::vector<int64_t> times;
  for (const Arrival& a : bench.Listen(1'000'000)) {
    EXPECT_EQ(a.Byte, 0xFE);
    times.push_back(a.Time);
  }
  EXPECT_EQ(times, (std::vector<int64_t>{300'000, 600'000, 900'000}));
}

TEST(VirtualD50, FaultKnobsCutTheDumpSilenceRequestsOrOfferAHandshake) {
  {
    D50Bench bench({.Paced = false, .DumpPackets = 10});
    bench.d50.StartDump();
    EXPECT_EQ(bench.Messages(2'000'000).size(), 10u);
  }
  {
    D50Bench bench({.Paced = false, .AnswerFirstRequestOnly = true});
    bench.Send(Rq1(0, 256));
    bench.Send(Rq1(256, 192));
    EXPECT_EQ(bench.Messages(2'000'000).size(), 1u);
  }
  {
    D50Bench bench({.Paced = false, .HandshakeDump = true});
    bench.d50.ExclusiveInputChanged(true);
    const std::vector<Bytes> got = bench.Messages(2'000'000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Bytes(got[0].begin(), got[0].begin() + 5), (Bytes{0xF0, 0x41, 0x00, 0x14, 0x40}));
    EXPECT_EQ(RolandChecksum(got[0].data() + 5, got[0].size() - 6), 0);
  }
}

// Checks one block against an editor catalogue: every shown parameter within its range.
template <size_t N>
void ExpectInRange(const uint8_t* block, const std::array<ParameterRow, N>& catalogue, int patch) {
  for (const ParameterRow& row : catalogue)
    EXPECT_LE(block[row.Offset], row.Maximum) << "patch " << patch << " offset " << int(row.Offset);
}

std::string Name(const uint8_t* at, int width) {
  std::string text;
  for (int i = 0; i < width; ++i) text += D50::CharToAscii(at[i]);
  return text;
}

TEST(VirtualD50, OwnMemoryHoldsNamedPatchesWithinRange) {
  D50Bench bench;
  std::set<std::string> names;
  for (int i = 0; i < 64; ++i) {
    PatchImage patch;
    std::copy_n(bench.d50.Memory().begin() + i * 448, 448, patch.Bytes.begin());
    const std::string name = Name(patch.Block(PatchBlock::PatchCommon), 18);
    EXPECT_EQ(name.find_first_not_of(" "), 0u) << i;  // starts with a letter
    names.insert(name);
    for (uint8_t c :
         Bytes(patch.Block(PatchBlock::PatchCommon), patch.Block(PatchBlock::PatchCommon) + 18))
      EXPECT_LE(c, 63);
    ExpectInRange(patch.Block(PatchBlock::PatchCommon), PatchCommonCatalogue, i);
    for (PatchBlock tone : {PatchBlock::UpperCommon, PatchBlock::LowerCommon}) {
      ExpectInRange(patch.Block(tone), ToneCommonCatalogue, i);
      EXPECT_NE(Name(patch.Block(tone), 10).find_first_not_of(' '), std::string::npos);
    }
    for (PatchBlock partial : {PatchBlock::UpperPartial1, PatchBlock::UpperPartial2,
                               PatchBlock::LowerPartial1, PatchBlock::LowerPartial2})
      ExpectInRange(patch.Block(partial), PartialCatalogue, i);
  }
  EXPECT_EQ(names.size(), 64u);
  EXPECT_EQ(names.count("Glass Pad         "), 1u);
}
}  // namespace
