"""The D-50 peer in its DATA TRANSFER mode, for the end-to-end tests: it
gives its memory when asked with RQD, takes the range a WSD offers, sends
each message at wire speed and waits for the answer to each packet as the
synthesizer does, with the faults a test asks for.

Faults (a dict, set before a transfer, packets counted from 1):
  damage N   its packet N goes once with a wrong checksum
  stop N     it sends nothing from packet N on (the cable pulled)
  reject N   it ends the transfer with RJC at packet N, either way
  silent N   it takes packet N and never acknowledges it
  error N    it answers packet N once with ERR
  vanish N   its ports close at packet N, either way
"""

import queue
import threading
import time

import d50_peer

MEMORY_ADDRESS = 2 * 16384
MEMORY_SIZE = 34688
WSD, RQD, DAT, ACK, EOD, ERR, RJC = 0x40, 0x41, 0x42, 0x43, 0x45, 0x4E, 0x4F
REPLY_SECONDS = 3


def checksum(body):
    return (128 - sum(body) % 128) % 128


def linear(three):
    return three[0] * 16384 + three[1] * 128 + three[2]


def seven_bit(n):
    return [(n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F]


class HandshakePeer(d50_peer.Peer):
    def __init__(self, name, memory):
        self.memory = bytearray(memory)
        self.faults = {}
        self.inbox = queue.Queue()
        self.log = []  # what it did: ("took", n), ("gave", n), ("eod",), ("rjc",), ...
        super().__init__(name)
        self.worker = threading.Thread(target=self.serve, daemon=True)
        self.worker.start()

    def arrived(self, event, data):
        super().arrived(event, data)
        self.inbox.put(bytes(event[0]))

    def stop(self):
        self.inbox.put(None)
        self.worker.join(timeout=5)

    def vanish(self):
        self.log.append(("vanished",))
        self.midi_in.close_port()
        self.out.close_port()

    def send(self, message):
        """An answer to what just came: it has arrived when its last byte
        would have, counted from when what it answers was seen."""
        time.sleep(len(message) * d50_peer.BYTE_SECONDS)
        self.out.send_message(list(message))

    def send_packet(self, message):
        """A packet handed over at once, its cable busy for its bytes after;
        returns when its last byte has left."""
        self.out.send_message(list(message))
        end = time.monotonic() + len(message) * d50_peer.BYTE_SECONDS
        time.sleep(max(0.0, end - time.monotonic()))
        return end

    def signal(self, command):
        self.send([0xF0, 0x41, 0x00, 0x14, command, 0xF7])

    def next_message(self):
        """The next handshake message for device 0, or None after the wait."""
        deadline = time.monotonic() + REPLY_SECONDS
        while True:
            try:
                m = self.inbox.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                return None
            if m is None:
                raise SystemExit
            if m[:4] == b"\xf0\x41\x00\x14" and m[-1] == 0xF7 and len(m) >= 6:
                return m

    def serve(self):
        try:
            while True:
                m = self.inbox.get()
                if m is None:
                    return
                if m[:4] != b"\xf0\x41\x00\x14" or len(m) != 13:
                    continue
                address, size = linear(m[5:8]), linear(m[8:11])
                inside = MEMORY_ADDRESS <= address and address + size <= MEMORY_ADDRESS + MEMORY_SIZE
                if m[4] in (RQD, WSD) and not inside:
                    self.signal(RJC)
                elif m[4] == RQD:
                    self.give(address, size)
                elif m[4] == WSD:
                    self.take(address, size)
        except SystemExit:
            return

    def give(self, address, size):
        offset, packet, damaged = 0, 1, False
        while offset < size:
            if packet == self.faults.get("reject"):
                self.log.append(("rjc",))
                return self.signal(RJC)
            if packet == self.faults.get("stop"):
                return self.log.append(("stopped",))
            if packet == self.faults.get("vanish"):
                return self.vanish()
            n = min(256, size - offset)
            body = seven_bit(address + offset) + list(self.memory[address - MEMORY_ADDRESS + offset:][:n])
            sum_byte = checksum(body)
            if packet == self.faults.get("damage") and not damaged:
                damaged, sum_byte = True, sum_byte ^ 1
            end = self.send_packet([0xF0, 0x41, 0x00, 0x14, DAT] + body + [sum_byte, 0xF7])
            reply = self.next_message()
            # The answer cannot have come before the packet's last byte and its own six.
            time.sleep(max(0.0, end + 6 * d50_peer.BYTE_SECONDS - time.monotonic()))
            if reply is None or reply[4] == RJC:
                return self.log.append(("ended",))
            if reply[4] == ACK:
                self.log.append(("gave", packet))
                offset, packet = offset + n, packet + 1
        self.signal(EOD)
        reply = self.next_message()
        self.log.append(("eod", reply is not None and reply[4] == ACK))

    def take(self, address, size):
        self.signal(ACK)
        packet, errored = 1, False
        while True:
            m = self.next_message()
            if m is None or m[4] == RJC:
                return self.log.append(("ended",))
            if m[4] == EOD:
                self.log.append(("eod", True))
                return self.signal(ACK)
            if m[4] != DAT:
                continue
            if packet == self.faults.get("vanish"):
                return self.vanish()
            if packet == self.faults.get("reject"):
                self.log.append(("rjc",))
                return self.signal(RJC)
            if packet == self.faults.get("silent"):
                return self.log.append(("silent",))
            if checksum(m[5:-2]) != m[-2] or (packet == self.faults.get("error") and not errored):
                errored = True
                self.signal(ERR)
                continue
            at = linear(m[5:8]) - MEMORY_ADDRESS
            self.memory[at:at + len(m) - 10] = m[8:-2]
            self.log.append(("took", packet))
            packet += 1
            self.signal(ACK)
