"""The editor's keys for programming sounds in a terminal, over a private
JACK server, against a D-50 peer that keeps a temporary area: undo sends the
restored block (or the whole patch), compare sends the saved patch and back,
and the test note goes out on the basic channel and is ended.

usage: test_jack_sound.py BINARY FIXTURES
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import PATCH, Jack, messages, real_banks  # noqa: E402
from test_jack_commands import SynthPeer  # noqa: E402
from tvx_term import TvxTerm  # noqa: E402

BINARY = FIXTURES = None
PEER = "soundpeer"


class EditorSounds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tvx-e2e-jack-sound-")
        cls.jack = Jack(cls.work)
        os.environ["JACK_DEFAULT_SERVER"] = cls.jack.name
        cls.peer = SynthPeer(PEER)
        with open(real_banks(FIXTURES)[0], "rb") as f:
            area = b"".join(m[8:-2] for m in messages(f.read())[:112])
        cls.real = area[5 * PATCH:6 * PATCH]

    @classmethod
    def tearDownClass(cls):
        cls.peer.midi_in.close_port()
        cls.peer.out.close_port()
        cls.jack.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def received(self):
        """What the peer got, once nothing more has come for half a second."""
        count = -1
        while True:
            with self.peer.lock:
                got = [m for _, m in self.peer.received]
            if len(got) == count:
                return got
            count = len(got)
            time.sleep(0.5)

    def after(self, t, keys):
        """The messages the peer gets for the keys."""
        self.received()
        self.peer.clear()
        t.send(*keys)
        t.settle(quiet=0.3)
        return self.received()

    def assertWhole(self, got, patch):
        self.assertEqual([m[5:8] for m in got], [b"\x00\x00\x00", b"\x00\x02\x00"])
        self.assertEqual(b"".join(m[8:-2] for m in got), patch)
        self.assertEqual(bytes(self.peer.temporary), patch)

    def test_undo_compare_and_the_test_note(self):
        t = TvxTerm([BINARY, "--midi-api", "jack", "--midi", PEER, "--device", "5"],
                    env={"JACK_DEFAULT_SERVER": self.jack.name}, cwd=self.work)
        self.addCleanup(t.close)
        t.wait_for("Please select an option?")
        t.send("P")
        t.wait_for_row(9, " D-50 PATCH BANKS ")
        t.send("E")
        t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
        t.type("11")
        t.wait_for_row(5, "Patch Number:  11", col=60)
        saved = bytes(PATCH)  # slot 11 of a bank never filled
        # The peer's program answers for device 5 too: it reads the address only.
        self.peer.temporary[:] = self.real
        t.send("R")
        t.wait_for_row(2, "Undo 1 ", timeout=10)

        # A value on the upper partial 1 page, then its undo: the block as it was.
        t.send("F6")
        t.wait_for_row(8, "<F6> = Upper Tone - PARTIAL 1")
        got = self.after(t, ["="])
        self.assertEqual(len(got), 1)
        self.assertNotEqual(got[0][8:-2], self.real[:64])
        got = self.after(t, ["z"])
        self.assertEqual([m[:8] for m in got], [b"\xf0\x41\x04\x14\x12\x00\x00\x00"])
        self.assertEqual(got[0][8:-2], self.real[:64])
        self.assertEqual(bytes(self.peer.temporary), self.real)
        t.wait_for_row(2, "Undo 1  Redo 1 ")

        # The receive undone changed every block: the whole patch goes.
        self.assertWhole(self.after(t, ["z"]), saved)
        self.assertWhole(self.after(t, ["y"]), self.real)

        # Compare: the saved patch sounds, then the edit again; the screen says which.
        self.assertWhole(self.after(t, ["a"]), saved)
        t.wait_for_row(2, "SAVED PATCH SOUNDS")
        self.assertWhole(self.after(t, ["a"]), self.real)
        t.wait_for_row(2, "Edit sounds")
        # A key that changes a value first switches back: the edit whole, then the block.
        self.after(t, ["a"])
        got = self.after(t, ["-"])
        self.assertEqual([m[5:8] for m in got], [b"\x00\x00\x00", b"\x00\x02\x00", b"\x00\x00\x00"])
        self.assertEqual(b"".join(m[8:-2] for m in got[:2]), self.real)
        t.wait_for_row(2, "Edit sounds")

        # The test note, on basic channel 5, and its end.
        got = self.after(t, ["t"])
        self.assertEqual(got, [b"\x94\x3c\x64", b"\x84\x3c\x40"])


if __name__ == "__main__":
    BINARY, FIXTURES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
