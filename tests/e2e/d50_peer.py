"""A D-50 stand-in on a JACK MIDI port, for the end-to-end tests.

usage: d50_peer.py NAME

Opens the JACK client NAME with the ports "out" and "in", records every
message that arrives, and takes one command per line on stdin, answering each
with one line on stdout:

  play FILE paced|fast|mixed
                        plays the bulk dump in FILE: paced at 31,250 baud, or
                        as fast as JACK takes it; active sensing between packets;
                        mixed: as fast, with what else shares a cable between
                        the packets (clock bytes, other makers' and models'
                        exclusive messages) and a clock byte inside some
  wsd                   offers a handshake transfer (a WSD message)
  note                  plays one note: note on, note off
  clear                 forgets what was received
  save FILE             writes what was received as lines "seconds hex"
  quit
"""

import sys
import threading
import time

import rtmidi

from e2e_common import checksum, messages

# The input callback runs in JACK's process thread and needs the interpreter
# lock; hand it over quickly so the thread does not miss a period.
sys.setswitchinterval(0.0005)

BYTE_SECONDS = 10 / 31250
SENSING_SECONDS = 0.3
# What one JACK period (256 frames at 48 kHz) takes in without dropping events.
BURST_BYTES = 8000
PERIOD_SECONDS = 0.006
# What a mixed play puts between the packets, in turn: a Yamaha message (a
# keyboard on a merger), a Roland message of another model, clock bytes.
FOREIGN = [[0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7],
           [0xF0, 0x41, 0x10, 0x16, 0x12, 0x00, 0x00, 0x00, 0x01, 0x7F, 0xF7],
           [0xF8], [0xF8]]


class Peer:
    def __init__(self, name):
        self.out = rtmidi.MidiOut(rtmidi.API_UNIX_JACK, name=name)
        self.out.open_virtual_port("out")
        self.midi_in = rtmidi.MidiIn(rtmidi.API_UNIX_JACK, name=name, queue_size_limit=4096)
        self.midi_in.ignore_types(sysex=False, timing=True, active_sense=True)
        self.lock = threading.Lock()
        self.received = []
        self.midi_in.set_callback(self.arrived)
        self.midi_in.open_virtual_port("in")

    def arrived(self, event, _data):
        with self.lock:
            self.received.append((time.monotonic(), bytes(event[0])))

    def play(self, path, mode):
        with open(path, "rb") as f:
            packets = [list(m) for m in messages(f.read())]
        start = time.monotonic()
        wire = start  # when the wire would be free again
        last_sensing = start
        burst = 0
        for k, packet in enumerate(packets):
            if mode == "paced":
                if wire - last_sensing >= SENSING_SECONDS:
                    self.out.send_message([0xFE])
                    last_sensing = wire
                    wire += BYTE_SECONDS
                self.out.send_message(packet)
                wire += len(packet) * BYTE_SECONDS
                delay = wire - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
            else:
                if mode == "mixed":
                    extra = FOREIGN[k % len(FOREIGN)]
                    if k % 10 == 5:
                        packet = packet[:20] + [0xF8] + packet[20:]
                    self.out.send_message(extra)
                    burst += len(extra)
                if burst + len(packet) + 1 > BURST_BYTES:
                    time.sleep(PERIOD_SECONDS)
                    burst = 0
                if burst == 0:
                    self.out.send_message([0xFE])
                    burst += 1
                self.out.send_message(packet)
                burst += len(packet)
        return "played %d packets in %.3f s" % (len(packets), time.monotonic() - start)

    def wsd(self, device="0"):
        body = [0x02, 0x00, 0x00, 0x02, 0x0F, 0x00]
        self.out.send_message([0xF0, 0x41, int(device), 0x14, 0x40] + body +
                              [checksum(body), 0xF7])
        return "sent WSD"

    def note(self):
        self.out.send_message([0x90, 0x3C, 0x40])
        self.out.send_message([0x80, 0x3C, 0x00])
        return "played a note"

    def save(self, path):
        with self.lock:
            got = list(self.received)
        with open(path, "w") as f:
            for t, m in got:
                f.write("%.6f %s\n" % (t, m.hex()))
        return "saved %d messages" % len(got)

    def clear(self):
        with self.lock:
            self.received.clear()
        return "cleared"


def main(name):
    peer = Peer(name)
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command, args = words[0], words[1:]
        if command == "quit":
            break
        try:
            answer = {"play": lambda: peer.play(*args), "wsd": lambda: peer.wsd(*args), "note": peer.note, "clear": peer.clear,
                      "save": lambda: peer.save(*args)}[command]()
        except (KeyError, TypeError, OSError, ValueError) as e:
            answer = "error %s" % e
        print(answer, flush=True)
    peer.midi_in.close_port()
    peer.out.close_port()
    print("bye", flush=True)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "d50peer")
