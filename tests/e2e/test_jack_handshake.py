"""Handshake transfers over a private JACK server, against a peer that speaks
the D-50's DATA TRANSFER: receive and send of the whole memory, get and put
of one of its patches, and the faults, each leaving the files as they were.

usage: test_jack_handshake.py BINARY FIXTURES
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import PATCH, messages, real_banks  # noqa: E402
from handshake_peer import HandshakePeer  # noqa: E402
from test_jack_bank import Jack  # noqa: E402

BINARY = FIXTURES = None
PEER = "hspeer"
# The bytes of a bank on the cable at 31,250 baud, and the budget above it.
FLOOR_SECONDS = 36048 * 10 / 31250
BUDGET_SECONDS = FLOOR_SECONDS * 1.1


def memory_of(dump):
    with open(dump, "rb") as f:
        return b"".join(m[8:-2] for m in messages(f.read()))


class JackHandshake(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tvx-e2e-jack-handshake-")
        cls.jack = Jack(cls.work)
        cls.env = dict(os.environ, JACK_DEFAULT_SERVER=cls.jack.name)
        os.environ["JACK_DEFAULT_SERVER"] = cls.jack.name
        cls.dumps = real_banks(FIXTURES)
        assert len(cls.dumps) >= 2, "two real bulk dumps"
        cls.memory = memory_of(cls.dumps[0])
        cls.peer = HandshakePeer(PEER, cls.memory)
        cls.peers = [cls.peer]

    @classmethod
    def tearDownClass(cls):
        for peer in cls.peers:
            peer.stop()
            peer.midi_in.close_port()
            peer.out.close_port()
        cls.jack.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.peer.faults = {}
        self.peer.log.clear()
        self.peer.memory[:] = self.memory

    def path(self, name):
        return os.path.join(self.work, name)

    def run_command(self, *args, peer=PEER, timeout=90):
        start = time.monotonic()
        r = subprocess.run([BINARY] + list(args) + ["--midi-api", "jack", "--midi", peer],
                           env=self.env, capture_output=True, text=True, timeout=timeout)
        return r, time.monotonic() - start

    def test_receive_takes_the_whole_memory_within_the_budget(self):
        self.peer.clear()
        out = self.path("received.syx")
        r, took = self.run_command("receive", "--handshake", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(out, "rb") as f:
            written = messages(f.read())
        self.assertEqual(len(written), 136)
        self.assertEqual(b"".join(m[8:-2] for m in written), self.memory)
        self.assertEqual(written[1][5:8], b"\x02\x02\x00")
        self.assertEqual(self.peer.log[-1], ("eod", True))
        transfer = self.transfer_seconds()
        self.assertLess(transfer, BUDGET_SECONDS)
        print("receive --handshake over JACK: %.2f s, %.2f s in all (floor %.2f s)" %
              (transfer, took, FLOOR_SECONDS))

    def transfer_seconds(self):
        """From the program's first message to its last, as the peer saw them."""
        with self.peer.lock:
            times = [t for t, m in self.peer.received if m[:2] == b"\xf0\x41"]
        return times[-1] - times[0]

    def test_send_puts_the_bank_into_the_memory_within_the_budget(self):
        bank = memory_of(self.dumps[1])
        self.peer.clear()
        r, took = self.run_command("send", "--handshake", self.dumps[1])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(bytes(self.peer.memory), bank)
        self.assertEqual(self.peer.log[-1], ("eod", True))
        with self.peer.lock:
            dat = [t for t, m in self.peer.received if m[4] == 0x42]
        self.assertEqual(len(dat), 136)
        # No 20 ms pause after an acknowledged packet: the next follows its ACK.
        gaps = [b - a for a, b in zip(dat, dat[1:])]
        self.assertLess(sorted(gaps)[len(gaps) // 2], 0.085 + 0.015, (min(gaps), max(gaps)))
        transfer = self.transfer_seconds()
        self.assertLess(transfer, BUDGET_SECONDS)
        print("send --handshake over JACK: %.2f s, %.2f s in all (floor %.2f s)" %
              (transfer, took, FLOOR_SECONDS))

    def test_a_receive_that_fails_leaves_the_file_as_it_was(self):
        cases = [
            ({"damage": 5}, 0, None),
            ({"stop": 40}, 1, "the transfer stopped after 39 of 136 packets; nothing written"),
            ({"reject": 70}, 1,
             "the synthesizer rejected the transfer after 69 of 136 packets; nothing written"),
        ]
        for faults, code, message in cases:
            with self.subTest(faults=faults):
                self.setUp()
                self.peer.faults = faults
                out = self.path("kept.syx")
                with open(out, "wb") as f:
                    f.write(b"before")
                r, _ = self.run_command("receive", "--handshake", out)
                self.assertEqual(r.returncode, code, r.stderr)
                with open(out, "rb") as f:
                    content = f.read()
                if code == 0:
                    self.assertEqual(b"".join(m[8:-2] for m in messages(content)), self.memory)
                else:
                    self.assertEqual(content, b"before")
                    self.assertIn(message, r.stderr)

    def test_a_send_that_fails_says_how_far_it_came(self):
        bank = memory_of(self.dumps[1])
        cases = [
            ({"error": 5}, 0, None, 136),
            ({"silent": 30}, 1, "the transfer stopped after 29 of 136 packets", 29),
            ({"reject": 60}, 1, "the synthesizer rejected the transfer after 59 of 136 packets", 59),
        ]
        for faults, code, message, taken in cases:
            with self.subTest(faults=faults):
                self.setUp()
                self.peer.faults = faults
                r, _ = self.run_command("send", "--handshake", self.dumps[1])
                self.assertEqual(r.returncode, code, r.stderr)
                if message:
                    self.assertIn(message + "; the synthesizer's memory holds part of it",
                                  r.stderr)
                self.assertEqual(len([e for e in self.peer.log if e[0] == "took"]), taken)
                self.assertEqual(bytes(self.peer.memory[:taken * 256]), bank[:taken * 256])

    def test_the_port_gone_midway(self):
        for command in ("receive", "send"):
            with self.subTest(command=command):
                name = "hsgone" + command
                peer = HandshakePeer(name, self.memory)
                self.peers.append(peer)
                peer.faults = {"vanish": 20}
                out = self.path("gone.syx")
                with open(out, "wb") as f:
                    f.write(b"before")
                args = [out] if command == "receive" else [self.dumps[1]]
                r, took = self.run_command(command, "--handshake", *args, peer=name)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn("the MIDI port went away after 19 of 136 packets", r.stderr)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b"before")
                self.assertLess(took, 19 * 0.09 + 3)  # noticed, not waited out

    def test_put_and_get_one_patch_of_the_memory(self):
        with open(self.dumps[1], "rb") as f:
            other = b"".join(m[8:-2] for m in messages(f.read()))
        patch = other[22 * PATCH:23 * PATCH]  # patch 37 of the other bank
        single = self.path("p37.syx")
        r, _ = self.run_command("get", "--memory", "37", single)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(single, "rb") as f:
            self.assertEqual(b"".join(m[8:-2] for m in messages(f.read())),
                             self.memory[22 * PATCH:23 * PATCH])
        r, _ = self.run_command("put", "--memory", "12", self.dumps[1] + ":37")
        self.assertEqual(r.returncode, 0, r.stderr)
        expected = bytearray(self.memory)
        expected[PATCH:2 * PATCH] = patch
        self.assertEqual(bytes(self.peer.memory), bytes(expected))


if __name__ == "__main__":
    BINARY, FIXTURES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
