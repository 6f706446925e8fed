#pragma once
// The synthesizer's transfers as the protocol alone, with no screen: a bulk
// dump received and sent, the current patch requested and a whole patch
// sent. The dialogs above show what these report; the command line calls
// them directly.
#include <cstdint>
#include <functional>
#include <string>

#include "midi/exclusive.h"
#include "patch/patch_image.h"

enum class [[nodiscard]] TransferStatus{
    Complete,
    WrongFormat,    // the synthesizer's first message was not a DT1: a handshake transfer
    Incomplete,     // it stopped part-way
    NoAnswer,       // nothing came within the wait
    NotResponding,  // the interface stopped taking bytes, or its port went away before a byte came
    Damaged,        // all came, but packets failed their checksum or came broken
    NotSevenBit,    // data to send had bytes of 0x80 or more: nothing was sent
    NotSent,  // a request could not be sent (the interface took no byte, its port there): nothing
              // asked
};

struct [[nodiscard]] TransferResult {
  TransferStatus Status = TransferStatus::Complete;
  int Packets = 0;           // packets received (broken ones too) or sent in full
  int ChecksumFailures = 0;  // of the packets received
  // Packets of a dump that came cut short, of another size or to an address
  // out of place: their data is never taken.
  int BrokenPackets = 0;
  // Exclusive messages of another maker, model or device passed over.
  int SkippedMessages = 0;
  // The device number of the last D-50 message passed over for carrying
  // another, or -1: a dump that came short of all its packets for this
  // reason came from another unit (or one set to another basic channel).
  int OtherDevice = -1;
  int Device = -1;  // the device number of the first packet received; -1: none
  // Messages the port behind the interface dropped, its buffer full, while
  // the transfer waited or read: what a dump that stopped short lost.
  size_t DroppedMessages = 0;
  // Messages that did not go out while it ran: what the link could not send,
  // and a rejection the interface would not take.
  size_t UnsentMessages = 0;
  // A handshake transfer: the synthesizer ended it with a rejection, and
  // packets it had again after an error (checksum failures mended on the way).
  bool Rejected = false;
  int Resent = 0;
};

// Why a transfer came short when the port dropped messages on the way:
// "3 MIDI messages were dropped: the input buffer was full".
std::string DroppedMessagesText(size_t count);
// "2 MIDI messages could not be sent".
std::string UnsentMessagesText(size_t count);

// What the port lost both ways while a transfer ran, counted from when this
// is made, into the transfer's result.
struct LinkCounts {
  explicit LinkCounts(MpuPort& port);
  void Into(MpuPort& port, TransferResult& result) const;
  size_t Dropped, Unsent;
};
// Closes the exclusive input of a transfer; an interface that did not
// acknowledge it fails a transfer that had not failed already.
void CloseTransferInput(MpuPort& port, TransferResult& result);

struct TransferHooks {
  // Packets done of the whole; 0 of the whole once the first byte is in.
  std::function<void(int done, int total)> Progress = {};
  IdleHook Idle = {};
};

// How long each wait may run: about 30 seconds for the user to start a dump,
// 30,000 unpaused polls for the answer to a request.
constexpr int DumpPolls = 30000;
constexpr int DumpPollPauseMs = 1;
constexpr int AnswerPolls = 30000;
// The pause between the halves of a patch, and between the packets of a bank
// unless the user chooses another (the synthesizer needs 20 ms at least).
constexpr int PatchHalvesPauseMs = 100;
constexpr int DefaultBankPauseMs = 100, MinBankPauseMs = 20, MaxBankPauseMs = 1000;

// How the program talks to the synthesizer, set once at start.
struct MidiSettings {
  uint8_t Device = D50::DefaultDevice;  // in every message sent: the basic channel less one
  int BankPauseMs = DefaultBankPauseMs;
  bool Handshake = false;  // the bank menu's receive and send use the handshake
};

// Every transfer below speaks to the synthesizer of the given device number.

// Waits for a one-way bulk dump and takes it into scratch: its packets, in the
// patch and reverb areas, and their addresses, in the table. Only whole D-50
// messages of the device count; every other exclusive message on the cable is
// passed over. The caller keeps scratch only when it is Complete: a dump with
// a packet that fails its checksum or came broken is Damaged. A dump in
// another mode is answered with a rejection.
TransferResult ReceiveBulkDump(MpuPort& port, uint8_t device, PatchBank& scratch,
                               const TransferHooks& hooks);
// The bank as 136 DT1 to the synthesizer's memory, pauseMs apart, at the dump
// plan's addresses (a bank's own table of addresses is not used: one written
// by another tool may hold zeros). A bank with any byte above 127 in its data
// is NotSevenBit and nothing is sent.
TransferResult SendBulkDump(MpuPort& port, uint8_t device, const PatchBank& bank, int pauseMs,
                            const TransferHooks& hooks);
// Asks for the temporary patch, in two halves, into received; the caller keeps
// it only when it is Complete (Damaged: a half failed its checksum). The
// answers are taken of whatever device they carry; other makers' and models'
// messages are passed over.
TransferResult RequestTemporaryPatch(MpuPort& port, uint8_t device, PatchImage& received,
                                     const TransferHooks& hooks);
// The patch into the temporary area as two DT1, a pause apart; a patch with a
// byte above 127 is NotSevenBit and nothing is sent.
TransferResult SendTemporaryPatch(MpuPort& port, uint8_t device, const PatchImage& patch,
                                  const TransferHooks& hooks);
