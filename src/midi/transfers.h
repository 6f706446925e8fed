#pragma once
// The synthesizer's transfers as the protocol alone, with no screen: a bulk
// dump received and sent, the current patch requested and a whole patch
// sent. The dialogs above show what these report; the command line calls
// them directly.
#include <functional>

#include "midi/exclusive.h"
#include "patch/patch_image.h"

enum class TransferStatus {
  Complete,
  WrongFormat,    // the first packet was not a DT1: a handshake transfer, not a one-way dump
  Incomplete,     // it stopped part-way
  NoAnswer,       // nothing came within the wait
  NotResponding,  // the interface stopped taking bytes, or its port went away before a byte came
};

struct TransferResult {
  TransferStatus Status = TransferStatus::Complete;
  int Packets = 0;           // messages received or sent in full
  int ChecksumFailures = 0;  // of the packets received
  // Messages the port behind the interface dropped, its buffer full, while
  // the transfer waited or read: what a dump that stopped short lost.
  size_t DroppedMessages = 0;
};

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
// The pause between the packets of a bank and between the halves of a patch.
constexpr int SendPauseMs = 100;

// Waits for a one-way bulk dump and takes it into scratch: its packets, in the
// patch and reverb areas, and their addresses, in the table. The caller keeps
// scratch only when it is Complete. A dump in another mode is answered with a
// rejection.
TransferResult ReceiveBulkDump(MpuPort& port, PatchBank& scratch, const TransferHooks& hooks);
// The bank as 136 DT1 to the addresses its table holds, pauseMs apart.
TransferResult SendBulkDump(MpuPort& port, const PatchBank& bank, int pauseMs,
                            const TransferHooks& hooks);
// Asks for the temporary patch, in two halves, into received; the caller keeps
// it only when it is Complete.
TransferResult RequestTemporaryPatch(MpuPort& port, PatchImage& received,
                                     const TransferHooks& hooks);
// The patch into the temporary area as two DT1, a pause apart.
TransferResult SendTemporaryPatch(MpuPort& port, const PatchImage& patch,
                                  const TransferHooks& hooks);
