"""Faults on the MIDI side, end to end over a private JACK server: a peer in
this process plays what a D-50 and a bad cable can do. In each case the
program must not crash or hang, must show where it stands, and the bank in
memory (seen through a saved bank file) must change only by a whole dump.

  - a dump cut off half-way (the cable pulled)
  - a dump, and an answer to a request, with a packet that fails its checksum
  - requests that only the synthesizer of the program's device answers
  - real-time bytes between and inside the exclusive messages of a dump
  - channel messages between the packets of a dump
  - a flood of random exclusive messages while no dump is awaited
  - a synthesizer that answers the first request of the editor, not the second
  - SIGHUP and SIGTERM in the middle of a dump

usage: test_faults.py BINARY FIXTURES
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import d50_peer  # noqa: E402
from e2e_common import (Jack, bank_of, may_retry, messages as packets, real_banks,  # noqa: E402
                        save_bank, saved)
from tvx_term import TvxTerm  # noqa: E402

BINARY = FIXTURES = None
PEER = "faultpeer"
INCOMPLETE = "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way."
# The program's bound on a byte that does not come, and what the test allows.
BYTE_BOUND_SECONDS = 2
HANG_SECONDS = BYTE_BOUND_SECONDS + 8


class FaultPeer(d50_peer.Peer):
    """The D-50 peer, driven from the test: any bytes out, and answers to as
    many data requests as it is told to answer."""

    def __init__(self, name):
        self.answers_left = 0
        self.answer_fill = 0x05
        self.device = 0x00  # answers requests for this device only, as a D-50 does
        self.damage_answers = False  # answers with a checksum one off
        super().__init__(name)

    def arrived(self, event, data):
        super().arrived(event, data)
        m = bytes(event[0])
        header = bytes([0xF0, 0x41, self.device, 0x14])
        if m[:4] == header and m[4] == 0x11 and len(m) == 13 and self.answers_left > 0:
            self.answers_left -= 1
            size = m[8] * 16384 + m[9] * 128 + m[10]
            body = m[5:8] + bytes([self.answer_fill]) * size
            checksum = (128 - sum(body) % 128 + (1 if self.damage_answers else 0)) % 128
            self.out.send_message(list(header + b"\x12" + body + bytes([checksum, 0xF7])))

    def send_all(self, events):
        """Sends each event as fast as JACK takes them, a period's worth at a time."""
        burst = 0
        for e in events:
            if burst + len(e) > d50_peer.BURST_BYTES:
                time.sleep(d50_peer.PERIOD_SECONDS)
                burst = 0
            self.out.send_message(list(e))
            burst += len(e)


def real_dumps():
    out = []
    for path in real_banks(FIXTURES):
        with open(path, "rb") as f:
            out.append(packets(f.read()))
    return out


class MidiFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tvx-e2e-faults-")
        cls.jack = Jack(cls.work)
        os.environ["JACK_DEFAULT_SERVER"] = cls.jack.name
        cls.peer = FaultPeer(PEER)
        cls.dumps = real_dumps()
        assert len(cls.dumps) >= 2, "two real bulk dumps"

    @classmethod
    def tearDownClass(cls):
        cls.peer.midi_in.close_port()
        cls.peer.out.close_port()
        cls.jack.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.peer.device, self.peer.damage_answers, self.peer.answers_left = 0, False, 0

    def start(self, *args):
        t = TvxTerm([BINARY, "--midi-api", "jack", "--midi", PEER, *args],
                    env={"JACK_DEFAULT_SERVER": self.jack.name}, cwd=self.work)
        self.addCleanup(t.close)
        t.wait_for("Please select an option?")
        t.send("P")
        t.wait_for_row(9, " D-50 PATCH BANKS ")
        return t

    def await_dump(self, t):
        t.send("R")
        t.wait_for_row(20, "Receive D-50 Patches?  (Y/N)", col=20)
        t.send("Y")
        t.wait_for_row(20, "Waiting for PATCHES", col=4)
        time.sleep(0.2)

    def back_to_menu(self, t):
        t.send("x")
        t.wait_for_row(18, "Please select an option?")

    def receive(self, t, events):
        self.await_dump(t)
        self.peer.send_all(events)
        t.wait_for_row(20, "MIDI DATA RECEIVED!  Hit any key to continue...", col=9, timeout=30)
        self.back_to_menu(t)

    def with_base(self, t):
        """Receives the first dump whole and saves it; returns what it left."""
        self.receive(t, self.dumps[0])
        save_bank(t, "base")
        base = saved(self.work, "base")
        self.assertEqual(base, bank_of(self.dumps[0]))
        return base

    def test_dump_cut_off_half_way(self):
        t = self.start()
        base = self.with_base(t)
        self.await_dump(t)
        started = time.monotonic()
        self.peer.send_all(self.dumps[1][:68])
        t.wait_for_row(20, INCOMPLETE, col=4, timeout=HANG_SECONDS)
        self.assertLess(time.monotonic() - started, HANG_SECONDS)
        self.back_to_menu(t)
        save_bank(t, "cut")
        self.assertEqual(saved(self.work, "cut"), base, "a cut dump changed the bank")
        # The next whole dump goes in as if nothing had happened.
        self.receive(t, self.dumps[1])
        save_bank(t, "after")
        self.assertEqual(saved(self.work, "after"), bank_of(self.dumps[1]))

    def test_dump_with_a_packet_that_fails_its_checksum(self):
        t = self.start()
        base = self.with_base(t)
        damaged = list(self.dumps[1])
        p = bytearray(damaged[60])
        p[-2] = (p[-2] + 1) % 128
        damaged[60] = bytes(p)
        self.await_dump(t)
        self.peer.send_all(damaged)
        t.wait_for_row(20, "MIDI DATA DAMAGED!  1 packets failed their checksum.", col=4, timeout=30)
        t.wait_for_row(21, "Nothing was changed.  Hit any key to continue...", col=4)
        self.back_to_menu(t)
        save_bank(t, "damaged")
        self.assertEqual(saved(self.work, "damaged"), base, "a damaged dump changed the bank")

    def open_editor_on_11(self, t):
        t.send("E")
        t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
        t.type("11")
        t.wait_for_row(5, "Patch Number:  11", col=60)
        t.settle(quiet=0.3)

    def test_answer_that_fails_its_checksum_leaves_the_edit_buffer(self):
        t = self.start()
        self.open_editor_on_11(t)
        page = [t.row_text(r) for r in range(1, 25)]
        self.peer.answers_left, self.peer.damage_answers = 2, True
        t.send("R")
        t.wait_for_row(25, "MIDI DATA DAMAGED!  Bad checksum - Edit Buffer unchanged.  Hit any key...",
                       col=5, timeout=HANG_SECONDS)
        t.send("x")
        t.settle(quiet=0.3)
        self.assertEqual([t.row_text(r) for r in range(1, 25)], page,
                         "the page after a damaged answer\n" + t.dump())

    def test_only_the_synthesizer_of_the_device_answers(self):
        # The program for a D-50 on basic channel 7: device number 06.
        t = self.start("--device", "7")
        self.open_editor_on_11(t)
        for device, answered in ((0x00, False), (0x06, True)):
            self.peer.device, self.peer.answers_left = device, 2
            xruns = self.jack.xruns()
            t.send("R")
            if answered:
                # The fill, 5, shows in the page's values; the name is all "E".
                t.wait_until(lambda: "EEEEEEEEEEEEEEEEEE" in t.row_text(5) or
                             "NOT RECEIVING PATCH!" in t.row_text(25), HANG_SECONDS, "an answer")
                if ("NOT RECEIVING PATCH!" in t.row_text(25) and
                        may_retry("a patch request went unanswered", self.jack, xruns, t)):
                    t.send("x")
                    t.wait_for_row(25, "    Receive", col=1)
                    self.peer.answers_left = 2
                    t.send("R")
                t.wait_for_row(5, "Patch Name:  EEEEEEEEEEEEEEEEEE", col=5, timeout=HANG_SECONDS)
            else:
                t.wait_for("NOT RECEIVING PATCH!", timeout=HANG_SECONDS)
                t.send("x")
                t.wait_for_row(25, "    Receive", col=1)
            self.assertEqual(self.peer.answers_left, 0 if answered else 2)

    def test_real_time_bytes_between_and_inside_messages(self):
        t = self.start()
        events = []
        for k, p in enumerate(self.dumps[1]):
            events.append(b"\xfe" if k % 2 else b"\xf8")
            # Active sensing and a clock in the middle of the packet, as a
            # merger in the cable would put them.
            events.append(p[:3] + b"\xfe" + p[3:100] + b"\xf8\xfa" + p[100:])
        self.receive(t, events)
        save_bank(t, "realtime")
        self.assertEqual(saved(self.work, "realtime"), bank_of(self.dumps[1]))

    def test_channel_messages_during_a_dump(self):
        t = self.start()
        events = []
        for k, p in enumerate(self.dumps[1]):
            events += [bytes([0x90, 60 + k % 12, 100]), bytes([0xB0, 7, k % 128]),
                       bytes([0xC0, k % 64]), bytes([0xE0, 0, 64]), bytes([0x80, 60 + k % 12, 0])]
            events.append(p)
        self.receive(t, events)
        save_bank(t, "channel")
        self.assertEqual(saved(self.work, "channel"), bank_of(self.dumps[1]))

    def test_flood_of_exclusive_messages_while_no_dump_is_awaited(self):
        t = self.start()
        base = self.with_base(t)
        rng = random.Random(50)
        flood = []
        for _ in range(3000):
            body = bytes(rng.randrange(128) for _ in range(rng.randrange(0, 400)))
            flood.append(b"\xf0" + body + b"\xf7")
        self.peer.send_all(flood)
        # Still at its menu and answering keys; the bank is what it was.
        t.send("B")
        t.wait_for_row(3, " D-50 BANK DISPLAY ", col=32)
        t.send("q")
        t.wait_for_row(18, "Please select an option?")
        save_bank(t, "flooded")
        self.assertEqual(saved(self.work, "flooded"), base)
        # Nothing of the flood is left waiting to spoil the next dump.
        self.receive(t, self.dumps[1])
        save_bank(t, "after_flood")
        self.assertEqual(saved(self.work, "after_flood"), bank_of(self.dumps[1]))

    def test_request_answered_once_then_never(self):
        t = self.start()
        base = self.with_base(t)
        t.send("E")
        t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
        t.type("11")
        t.wait_for_row(5, "Patch Number:  11", col=60)
        t.settle(quiet=0.3)
        page = [t.row_text(r) for r in range(1, 25)]
        self.peer.answers_left = 1
        started = time.monotonic()
        t.send("R")
        t.wait_for("PATCH NOT RECEIVED COMPLETELY!", timeout=HANG_SECONDS)
        self.assertLess(time.monotonic() - started, HANG_SECONDS)
        self.assertEqual(self.peer.answers_left, 0, "the first request was not made")
        t.send("x")
        t.settle(quiet=0.3)
        self.assertEqual([t.row_text(r) for r in range(1, 25)], page,
                         "the page after a half answer\n" + t.dump())
        # Leave keeping the edit buffer: half an answer must not reach the bank.
        t.send("ESC")
        t.wait_for("<Esc> = Exit Editor and Save Changes.")
        t.send("ESC")
        t.wait_for_row(9, " D-50 PATCH BANKS ")
        save_bank(t, "half_answer")
        self.assertEqual(saved(self.work, "half_answer"), base)

    def test_resize_while_waiting_for_a_dump(self):
        t = self.start()
        self.await_dump(t)
        t.resize(60, 20)
        t.wait_for("Please make the terminal at least 80 x 25", timeout=1)
        t.resize(80, 25)
        # Repainted within the wait, not only when it ends.
        t.wait_for_row(20, "Waiting for PATCHES", col=4, timeout=1)
        t.wait_for_row(9, " D-50 PATCH BANKS ", timeout=1)
        self.peer.send_all(self.dumps[0])
        t.wait_for_row(20, "MIDI DATA RECEIVED!  Hit any key to continue...", col=9, timeout=30)
        self.back_to_menu(t)

    # The end comes at the program's next wait, here the wait for the next byte
    # of a dump half in: within a moment, not after the byte's bound, with the
    # JACK client gone from the graph and every packet that came in the log.
    def test_signals_in_the_middle_of_a_dump(self):
        for sig in (signal.SIGHUP, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                log = os.path.join(self.work, "midi-%s.log" % sig.name)
                t = self.start("--midi-log", log)
                self.await_dump(t)
                self.peer.send_all(self.dumps[0][:40])
                t.wait_for_row(20, "Receiving D-50 PATCH BANK...", col=20)
                time.sleep(0.3)
                mark = len(t.raw_output())
                signalled = time.monotonic()
                t.signal(sig)
                status = t.wait_exit(timeout=HANG_SECONDS)
                self.assertEqual(status, -sig, "exit status %d" % status)
                self.assertLess(time.monotonic() - signalled, 1.0)
                ports = subprocess.run(["jack_lsp"], env=self.jack.env, capture_output=True,
                                       text=True).stdout
                self.assertNotIn("torvanellix", ports, "the JACK client stayed")
                lflag = t.tty_modes()[3]
                self.assertTrue(lflag & termios.ICANON and lflag & termios.ECHO,
                                "the terminal modes were not given back")
                tail = t.raw_output()[mark:]
                self.assertIn(t.cap("rmcup"), tail, "the screen was not given back")
                self.assertFalse(t.cursor_hidden(), "the cursor was left hidden")
                with open(log) as f:
                    text = f.read()
                self.assertTrue(text.endswith("\n"), "the log's last line is cut")
                received = [line for line in text.splitlines()
                            if line.split()[1:3] == ["in", "F0"]]
                self.assertEqual(len(received), 40, "packets in the log")


if __name__ == "__main__":
    BINARY, FIXTURES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
