#pragma once
// The synthesizer's memory moved with its handshake (DATA TRANSFER, its Bulk
// Dump and Bulk Load modes): every packet acknowledged before the next, a
// damaged one sent again, either side able to end it. No screen: the bank
// menu and the commands show what these report, as for the one-way dump.
#include <cstdint>
#include <span>

#include "d50/handshake.h"
#include "midi/transfers.h"

// Times one packet may be asked for again (ERR) before the transfer gives up.
constexpr int HandshakeRetries = 3;

// Asks for the range with RQD, or takes the WSD the synthesizer sends when
// the user starts its Bulk Dump there (the same range, or it is refused), and
// takes each DAT into into (range.Size bytes) after checking its checksum and
// its place: a damaged one is asked for again with ERR, one out of place ends
// the transfer with RJC. Complete only once EOD closes a whole, good
// transfer; the caller keeps into only then. Statuses as for the dump:
// NoAnswer (nothing came), Incomplete (it stopped, was refused or rejected:
// Rejected says the synthesizer did), Damaged (a packet would not come good),
// NotResponding (the port went).
TransferResult ReceiveHandshake(MpuPort& port, uint8_t device, const D50::MemoryRange& range,
                                std::span<uint8_t> into, const TransferHooks& hooks);
// Offers the range with WSD to a synthesizer in its Bulk Load mode, then each
// DAT after its ACK and EOD at the end; an ERR has the packet again. NoAnswer:
// the offer was not answered; Incomplete: a packet was not acknowledged or
// the synthesizer rejected it (Rejected); Damaged: a packet stayed in error.
TransferResult SendHandshake(MpuPort& port, uint8_t device, const D50::MemoryRange& range,
                             std::span<const uint8_t> from, const TransferHooks& hooks);

// The whole memory into scratch's patch and reverb areas, with the packet
// addresses a dump of it carries; scratch is kept only when Complete.
TransferResult ReceiveHandshakeBank(MpuPort& port, uint8_t device, PatchBank& scratch,
                                    const TransferHooks& hooks);
// The bank's patch and reverb areas as the whole memory.
TransferResult SendHandshakeBank(MpuPort& port, uint8_t device, const PatchBank& bank,
                                 const TransferHooks& hooks);
