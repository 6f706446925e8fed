#include "midi/virtual_d50.h"

#include <algorithm>
#include <string_view>

#include "d50/exclusive_codec.h"
#include "d50/handshake.h"
#include "d50/name_codec.h"

namespace {
using D50::Acknowledge, D50::CommunicationError, D50::EndOfData, D50::RequestData;
using D50::DataSet, D50::Rejection, D50::Request, D50::WantToSend;
constexpr uint8_t ActiveSensing = 0xFE;
constexpr int PacketData = D50::DumpPacketData;

// The made-up sounds the instrument holds at start: a name from two short
// lists, every parameter inside its range, varied by a fixed rule.
struct Setting {
  uint8_t Offset, Max, Typical;
};
constexpr Setting PartialSettings[] = {
    {0, 72, 36},   {1, 100, 50},  {2, 16, 11},   {3, 3, 0},     {5, 2, 1},   {6, 1, 0},
    {7, 99, 20},   {8, 100, 0},   {13, 100, 60}, {14, 30, 4},   {15, 14, 9}, {35, 100, 90},
    {36, 100, 50}, {39, 100, 10}, {43, 100, 40}, {47, 100, 80},
};
constexpr Setting ToneCommonSettings[] = {
    {10, 6, 2},    {22, 100, 0},  {23, 100, 20}, {24, 100, 10}, {25, 3, 0},
    {26, 100, 60}, {27, 100, 20}, {28, 2, 1},    {37, 15, 6},   {38, 24, 12},
    {39, 21, 12},  {40, 8, 3},    {41, 24, 12},  {42, 7, 1},    {43, 100, 40},
    {44, 100, 50}, {45, 100, 50}, {46, 3, 0},    {47, 100, 50},
};
constexpr Setting PatchCommonSettings[] = {
    {18, 8, 1},    {19, 60, 24},  {20, 2, 2},    {21, 2, 2},    {22, 48, 24},
    {23, 48, 24},  {24, 100, 50}, {25, 100, 50}, {26, 12, 2},   {27, 24, 12},
    {28, 100, 0},  {29, 3, 0},    {30, 31, 4},   {31, 100, 40}, {32, 100, 80},
    {33, 100, 50}, {34, 2, 0},    {35, 100, 0},  {36, 100, 0},
};
constexpr std::string_view Adjectives[8] = {"Glass", "Warm",   "Bright", "Dark",
                                            "Soft",  "Hollow", "Silver", "Deep"};
constexpr std::string_view Nouns[8] = {"Pad",   "Brass", "Strings", "Bell",
                                       "Choir", "Piano", "Bass",    "Lead"};

void PutName(uint8_t* at, int width, std::string_view first, std::string_view second) {
  D50::StoreNameText({at, static_cast<size_t>(width)},
                     std::string(first).append(" ").append(second));
}

void Apply(uint8_t* block, const Setting* settings, size_t count, int seed) {
  for (size_t i = 0; i < count; ++i) {
    const Setting& setting = settings[i];
    const int value = setting.Typical + (seed * 5 + setting.Offset) % 7 - 3;
    block[setting.Offset] = static_cast<uint8_t>(value < 0             ? 0
                                                 : value > setting.Max ? setting.Max
                                                                       : value);
  }
}

template <size_t N>
void Apply(uint8_t* block, const Setting (&settings)[N], int seed) {
  Apply(block, settings, N, seed);
}

void MakeOwnPatch(int index, uint8_t* patch) {
  PatchImage image;
  Apply(image.Block(PatchBlock::PatchCommon), PatchCommonSettings, index);
  PutName(image.Block(PatchBlock::PatchCommon), 18, Adjectives[index / 8], Nouns[index % 8]);
  const PatchBlock commons[] = {PatchBlock::UpperCommon, PatchBlock::LowerCommon};
  for (int tone = 0; tone < 2; ++tone) {
    uint8_t* common = image.Block(commons[tone]);
    Apply(common, ToneCommonSettings, index + tone);
    PutName(common, 10, Nouns[index % 8], tone == 0 ? "Hi" : "Lo");
  }
  const PatchBlock partials[] = {PatchBlock::UpperPartial1, PatchBlock::UpperPartial2,
                                 PatchBlock::LowerPartial1, PatchBlock::LowerPartial2};
  for (int p = 0; p < 4; ++p) Apply(image.Block(partials[p]), PartialSettings, index + 3 * p);
  for (int i = 0; i < PatchSize; ++i) patch[i] = image.Bytes[static_cast<size_t>(i)];
}
}  // namespace

VirtualD50::VirtualD50(Clock& clock, VirtualD50Options options) : clock_(clock), options_(options) {
  for (int i = 0; i < PatchCount; ++i)
    MakeOwnPatch(i, &memory_[static_cast<size_t>(i) * PatchSize]);
  for (int i = 0; i < ReverbAreaSize; ++i)
    memory_[static_cast<size_t>(PatchAreaSize + i)] = static_cast<uint8_t>((i * 7) & 0x3F);
  MakeOwnPatch(0, temporary_.data());
  const int64_t now = clock_.NowMicros();
  sensingDue_ = now + SensingMicros;
  outWireFree_ = inWireFree_ = now;
}

void VirtualD50::LoadMemory(std::span<const uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), memory_.size()), memory_.begin());
}

void VirtualD50::Send(const uint8_t* bytes, size_t count) {
  if (options_.Paced) {
    // The message takes its time on the wire into the instrument.
    const int64_t now = clock_.NowMicros();
    inWireFree_ =
        (inWireFree_ > now ? inWireFree_ : now) + static_cast<int64_t>(count) * D50::ByteMicros;
    if (inWireFree_ > now) clock_.SleepMicros(inWireFree_ - now);
  }
  Handle(bytes, count);
}

void VirtualD50::Handle(const uint8_t* bytes, size_t count) {
  // Channel and real-time messages play no part here.
  const D50::ParsedMessage parsed = D50::ParseMessage({bytes, count});
  if (parsed.Kind != D50::MessageKind::ThisModel) {
    ++counts_.Ignored;
    return;
  }
  if (parsed.Device != options_.Device) {
    // A request for another unit still tells the user the computer is not
    // waiting for a dump from this one.
    if (parsed.Command == Request) requestSeen_ = true;
    ++counts_.Ignored;
    return;
  }
  if (HandleHandshake(parsed)) return;
  if ((parsed.Command != DataSet && parsed.Command != Request) || !parsed.Addressed) {
    ++counts_.Ignored;
    return;
  }
  if (!parsed.ChecksumRight) {
    ++counts_.BadChecksums;
    return;
  }
  if (parsed.Command == DataSet) {
    ++counts_.DataSets;
    Write(D50::LinearAddress(parsed.At), parsed.Body.data(), parsed.Body.size());
    return;
  }
  if (parsed.Body.size() != D50::AddressBytes) {  // a request's size is an address's three bytes
    ++counts_.Ignored;
    return;
  }
  ++counts_.Requests;
  requestSeen_ = true;
  if (options_.AnswerFirstRequestOnly && counts_.Requests > 1) return;
  Answer(D50::LinearAddress(parsed.At), D50::LinearAddress(parsed.Body.data()));
}

bool VirtualD50::HandleHandshake(const D50::ParsedMessage& parsed) {
  const uint8_t command = parsed.Command;
  const bool signal = command == Rejection || command == Acknowledge || command == EndOfData ||
                      command == CommunicationError;
  const bool range = command == WantToSend || command == RequestData;
  if (!(signal && !parsed.Addressed) &&
      !(range && parsed.Addressed && parsed.Body.size() == D50::AddressBytes) &&
      !(command == D50::Data && parsed.Addressed && !parsed.Body.empty()))
    return false;
  if (parsed.Addressed && !parsed.ChecksumRight) {
    ++counts_.BadChecksums;
    // A damaged packet is asked for again; a damaged offer or request is not understood.
    if (command == D50::Data && taking_) Signal(CommunicationError);
    return true;
  }
  // A computer that offers or asks is not waiting for the dump button; one
  // that asks while the user is about to press ENTER gets the offer then.
  if (dumping_ && dumpNext_ == 0 && range && !(options_.HandshakeDump && command == RequestData))
    dumping_ = false;
  switch (command) {
    case Rejection:
      ++counts_.Rejections;
      taking_ = giving_ = false;
      break;
    case WantToSend: {
      const int address = D50::LinearAddress(parsed.At),
                size = D50::LinearAddress(parsed.Body.data());
      if (!InMemory(address, size)) {
        Signal(Rejection);
        break;
      }
      taking_ = true;
      takingEnd_ = address + size;
      packetsTaken_ = 0;
      errorsLeft_ = options_.ErrorTimes;
      Signal(Acknowledge);
      break;
    }
    case D50::Data:
      if (taking_)
        TakePacket(parsed);
      else
        ++counts_.Ignored;
      break;
    case EndOfData:
      if (!taking_) {
        ++counts_.Ignored;
        break;
      }
      taking_ = false;
      ++counts_.EndsOfData;
      Signal(Acknowledge);
      break;
    case RequestData: {
      if (options_.HandshakeDump) break;  // not yet in its mode: the offer comes at ENTER
      const int address = D50::LinearAddress(parsed.At),
                size = D50::LinearAddress(parsed.Body.data());
      if (!InMemory(address, size)) {
        Signal(Rejection);
        break;
      }
      ++counts_.DumpsStarted;
      StartGiving(address, size);
      offered_ = false;
      GiveNext();
      break;
    }
    case Acknowledge:
      ++counts_.Acknowledges;
      if (giving_) {
        offered_ = false;
        GiveNext();
      }
      break;
    default:  // CommunicationError: the last packet again
      ++counts_.ErrorsReceived;
      if (giving_ && !offered_ && givingNext_ > 0) {
        --givingNext_;
        GiveNext();
      }
      break;
  }
  return true;
}

bool VirtualD50::InMemory(int address, int size) const {
  return address >= MemoryAddress && size > 0 && address + size <= MemoryAddress + MemorySize;
}

void VirtualD50::Signal(uint8_t command) {
  const D50::Message message = D50::SignalMessage(command, options_.Device);
  QueueMessage(message.Bytes.data(), static_cast<size_t>(message.Length),
               clock_.NowMicros() + HandshakeReplyMicros);
}

void VirtualD50::TakePacket(const D50::ParsedMessage& parsed) {
  const int packet = packetsTaken_ + 1;
  if (packet == options_.RejectPacket) {
    taking_ = false;
    Signal(Rejection);
    return;
  }
  if (packet == options_.UnansweredPacket) {
    taking_ = false;  // lost on the way in: the sender waits in vain
    return;
  }
  if (packet == options_.ErrorPacket && errorsLeft_ > 0) {
    --errorsLeft_;
    Signal(CommunicationError);
    return;
  }
  const int address = D50::LinearAddress(parsed.At);
  const int length = static_cast<int>(parsed.Body.size());
  if (address < MemoryAddress || address + length > takingEnd_) {
    taking_ = false;
    Signal(Rejection);
    return;
  }
  Write(address, parsed.Body.data(), parsed.Body.size());
  ++packetsTaken_;
  ++counts_.PacketsTaken;
  Signal(Acknowledge);
}

void VirtualD50::StartGiving(int address, int size) {
  giving_ = offered_ = true;
  givingAddress_ = address;
  givingSize_ = size;
  givingNext_ = 0;
  damagedOnce_ = false;
}

void VirtualD50::GiveNext() {
  const D50::MemoryRange range{givingAddress_, givingSize_};
  const int total = D50::HandshakePackets(range);
  if (givingNext_ > total) {  // the end acknowledged
    giving_ = false;
    return;
  }
  if (givingNext_ == total) {
    ++givingNext_;
    Signal(EndOfData);
    return;
  }
  if (givingNext_ + 1 == options_.RejectPacket) {
    giving_ = false;
    Signal(Rejection);
    return;
  }
  if (givingNext_ >= options_.DumpPackets) {  // the cable pulled: nothing more
    giving_ = false;
    return;
  }
  const int offset = givingNext_ * PacketData;
  const bool damaged = givingNext_ + 1 == options_.DamagedPacket && !damagedOnce_;
  damagedOnce_ = damagedOnce_ || damaged;
  QueueDataSet(givingAddress_ + offset,
               &memory_[static_cast<size_t>(givingAddress_ - MemoryAddress + offset)],
               static_cast<size_t>(D50::HandshakePacketSize(range, givingNext_)),
               clock_.NowMicros() + HandshakeReplyMicros, damaged, D50::Data);
  ++givingNext_;
  ++counts_.PacketsSent;
}

void VirtualD50::Write(int address, const uint8_t* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int target = address + static_cast<int>(i);
    if (target < TemporarySize)
      temporary_[static_cast<size_t>(target)] = data[i];
    else if (target >= MemoryAddress && target < MemoryAddress + MemorySize)
      memory_[static_cast<size_t>(target - MemoryAddress)] = data[i];
  }
}

void VirtualD50::Answer(int address, int size) {
  // Only the temporary area answers requests; a request beyond it gets what lies inside.
  if (address >= TemporarySize) return;
  if (address + size > TemporarySize) size = TemporarySize - address;
  const int64_t readyAt = clock_.NowMicros() + AnswerDelayMicros;
  for (int done = 0; done < size; done += PacketData) {
    const int packetSize = size - done < PacketData ? size - done : PacketData;
    QueueDataSet(address + done, &temporary_[static_cast<size_t>(address + done)],
                 static_cast<size_t>(packetSize), readyAt);
    ++counts_.Answers;
  }
}

void VirtualD50::QueueMessage(const uint8_t* bytes, size_t count, int64_t readyAt) {
  if (out_.Empty()) outReadyAt_ = readyAt;
  out_.Push(bytes, count);
}

void VirtualD50::QueueDataSet(int address, const uint8_t* data, size_t count, int64_t readyAt,
                              bool damaged, uint8_t command) {
  D50::Message message = D50::BuildMessage({.Device = options_.Device,
                                            .Command = command,
                                            .At = D50::SevenBitAddress(address),
                                            .Body = {data, count}});
  if (damaged) message.Bytes[static_cast<size_t>(message.Length - 2)] ^= 0x01;  // the checksum
  QueueMessage(message.Bytes.data(), static_cast<size_t>(message.Length), readyAt);
}

void VirtualD50::ExclusiveInputChanged(bool on) {
  exclusiveIn_ = on;
  if (!on) {
    // Left before the user got to the button: no dump.
    if (dumping_ && dumpNext_ == 0) dumping_ = false;
    return;
  }
  // A computer that has just asked for something waits for the answer, not a dump.
  const bool asked = requestSeen_;
  requestSeen_ = false;
  if (asked || dumping_) return;
  dumping_ = true;
  dumpNext_ = 0;
  dumpStartAt_ = clock_.NowMicros() + DumpDelayMicros;
}

void VirtualD50::StartDump() {
  dumping_ = true;
  dumpNext_ = 0;
  dumpStartAt_ = clock_.NowMicros();
}

void VirtualD50::NextDumpPacket() {
  if (dumpNext_ == 0) ++counts_.DumpsStarted;
  const int64_t readyAt = dumpNext_ == 0 ? dumpStartAt_ : 0;
  if (options_.HandshakeDump) {
    // A handshake transfer opens with "want to send" and waits for an answer.
    const D50::Address size = D50::SevenBitAddress(MemorySize);
    const D50::Message message = D50::BuildMessage({.Device = options_.Device,
                                                    .Command = D50::WantToSend,
                                                    .At = D50::SevenBitAddress(MemoryAddress),
                                                    .Body = size});
    QueueMessage(message.Bytes.data(), static_cast<size_t>(message.Length), readyAt);
    dumping_ = false;
    StartGiving(MemoryAddress, MemorySize);  // once the offer is acknowledged
    return;
  }
  const int length = D50::DumpPacketSize(dumpNext_);
  const int offset = dumpNext_ * PacketData;
  ++dumpNext_;
  QueueDataSet(MemoryAddress + offset, &memory_[static_cast<size_t>(offset)],
               static_cast<size_t>(length), readyAt, dumpNext_ == options_.DamagedPacket);
  if (dumpNext_ >= PacketCount || dumpNext_ >= options_.DumpPackets) dumping_ = false;
}

size_t VirtualD50::Advance(int64_t now, uint8_t* out, size_t max) {
  const int64_t byteTime = options_.Paced ? D50::ByteMicros : 0;
  // After a long silence on our side, sensing bytes nobody took are gone.
  if (out_.Empty() && now - sensingDue_ > SensingMicros)
    sensingDue_ = now - (now - sensingDue_) % SensingMicros;
  size_t written = 0;
  for (;;) {
    if (out_.Empty() && dumping_ && (dumpNext_ > 0 || now >= dumpStartAt_)) NextDumpPacket();
    const int64_t free = outWireFree_;
    const int64_t sensingStart = sensingDue_ > free ? sensingDue_ : free;
    int64_t start = sensingStart;
    bool sensing = true;
    if (!out_.Empty()) {
      const int64_t messageStart = outReadyAt_ > free ? outReadyAt_ : free;
      if (messageStart < sensingStart) {
        start = messageStart;
        sensing = false;
      }
    } else if (dumping_ && dumpStartAt_ < sensingStart) {
      start = dumpStartAt_;  // only to wake at the right time; the packet is built then
      sensing = false;
    }
    const int64_t arrives = start + byteTime;
    if (arrives > now || written == max || (!sensing && out_.Empty())) {
      nextEvent_ = arrives;
      return written;
    }
    outWireFree_ = arrives;
    if (sensing) {
      out[written++] = ActiveSensing;
      sensingDue_ += SensingMicros;
    } else {
      out[written++] = out_.Pop();
    }
  }
}

size_t VirtualD50::Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) {
  const int64_t deadline = clock_.NowMicros() + (timeoutMicros > 0 ? timeoutMicros : 0);
  for (;;) {
    const int64_t now = clock_.NowMicros();
    const size_t delivered = Advance(now, buffer, max);
    if (delivered > 0 || now >= deadline || max == 0) return delivered;
    const int64_t wake = nextEvent_ < deadline ? nextEvent_ : deadline;
    clock_.SleepMicros(wake > now ? wake - now : 1);
  }
}
