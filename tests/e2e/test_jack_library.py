"""serve and listen over a private JACK server, against a peer that picks
patches on its panel: it sends program changes (serve plays the bank's patch
into its temporary area) and its temporary area as DT1 (listen keeps them).

usage: test_jack_library.py BINARY FIXTURES
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import d50_peer  # noqa: E402
from e2e_common import PATCH, messages, real_banks  # noqa: E402
from test_jack_bank import Jack  # noqa: E402

BINARY = FIXTURES = None
PEER = "libpeer"


def checksum(body):
    return (128 - sum(body) % 128) % 128


def dt1(address, data):
    body = [(address >> 7) & 0x7F, address & 0x7F]
    body = [0] + body + list(data)
    return [0xF0, 0x41, 0x00, 0x14, 0x12] + body + [checksum(body), 0xF7]


class PanelPeer(d50_peer.Peer):
    """Keeps what is written into its temporary area, whole patches in order."""

    def __init__(self, name):
        self.temporary = bytearray(PATCH)
        self.patches = []
        super().__init__(name)

    def arrived(self, event, data):
        super().arrived(event, data)
        m = bytes(event[0])
        if m[:5] != b"\xf0\x41\x00\x14\x12" or len(m) < 10:
            return
        address = m[5] * 16384 + m[6] * 128 + m[7]
        self.temporary[address:address + len(m) - 10] = m[8:-2]
        if address + len(m) - 10 == PATCH:
            self.patches.append(bytes(self.temporary))

    def choose(self, program, channel=0):
        self.out.send_message([0xC0 | channel, program])

    def send_patch(self, patch):
        self.out.send_message(dt1(0, patch[:256]))
        time.sleep(0.1)
        self.out.send_message(dt1(256, patch[256:]))


class JackLibrary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tvx-e2e-jack-library-")
        cls.jack = Jack(cls.work)
        cls.env = dict(os.environ, JACK_DEFAULT_SERVER=cls.jack.name)
        os.environ["JACK_DEFAULT_SERVER"] = cls.jack.name
        cls.peer = PanelPeer(PEER)
        cls.dump = real_banks(FIXTURES)[0]
        with open(cls.dump, "rb") as f:
            cls.patches = b"".join(m[8:-2] for m in messages(f.read())[:112])

    @classmethod
    def tearDownClass(cls):
        cls.peer.midi_in.close_port()
        cls.peer.out.close_port()
        cls.jack.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def patch(self, index):
        return self.patches[index * PATCH:(index + 1) * PATCH]

    def start(self, *args):
        p = subprocess.Popen([BINARY] + list(args) + ["--midi-api", "jack", "--midi", PEER],
                             env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: p.poll() is None and p.kill())
        line = p.stderr.readline()
        self.assertTrue(line.startswith(args[0] + ": "), line)
        time.sleep(0.3)
        return p

    def names(self, path):
        r = subprocess.run([BINARY, "names", path], capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.splitlines()

    def test_serve_plays_the_patch_of_each_program_change_until_escape(self):
        self.peer.patches.clear()
        p = self.start("serve", self.dump)
        for program, channel in ((0, 0), (22, 0), (5, 1), (63, 0), (70, 0)):
            self.peer.choose(program, channel)
            time.sleep(0.5)
        p.stdin.write("\x1b")
        p.stdin.flush()
        out, err = p.communicate(timeout=10)
        self.assertEqual(p.returncode, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 4, out)
        self.assertTrue(lines[0].startswith("program 0: 11  "), lines)
        self.assertTrue(lines[1].startswith("program 22: 37  "), lines)
        self.assertTrue(lines[2].startswith("program 63: 88  "), lines)
        self.assertEqual(lines[3], "program 70: no patch (0-63 play 11-88)")
        # Channel 2's program change is another synthesizer's.
        self.assertEqual(self.peer.patches, [self.patch(0), self.patch(22), self.patch(63)])

    def test_serve_loses_no_change_that_comes_while_it_sends(self):
        self.peer.patches.clear()
        p = self.start("serve", self.dump)
        for program in (1, 2, 3):  # picked faster than a patch goes out
            self.peer.choose(program)
            time.sleep(0.03)
        time.sleep(1.0)
        p.stdin.write("\x1b")
        p.stdin.flush()
        out, err = p.communicate(timeout=10)
        self.assertEqual(p.returncode, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 3, out)
        self.assertTrue(lines[0].startswith("program 1: 12  "), lines)
        self.assertTrue(lines[1].startswith("program 2: 13  ") and
                        lines[1].endswith(" (passed over for a later change)"), lines)
        self.assertTrue(lines[2].startswith("program 3: 14  "), lines)
        self.assertEqual(self.peer.patches, [self.patch(1), self.patch(3)])

    def test_serve_ends_on_a_signal_with_its_port_closed(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig):
                p = self.start("serve", self.dump)
                self.assertIn("torvanellix", self.jack_ports())
                p.send_signal(sig)
                p.communicate(timeout=10)
                self.assertEqual(p.returncode, -sig)
                self.assertNotIn("torvanellix", self.jack_ports())

    def test_listen_keeps_the_patches_and_writes_them_at_the_end(self):
        out = self.path("heard.syx")
        p = self.start("listen", out)
        for index in (4, 30):
            self.peer.send_patch(self.patch(index))
            time.sleep(0.4)
        p.stdin.write("\x1b")
        p.stdin.flush()
        stdout, err = p.communicate(timeout=10)
        self.assertEqual(p.returncode, 0, err)
        names = self.names(out)
        self.assertEqual(stdout.splitlines(), names[:2])
        self.assertEqual(len(names), 64)
        with open(out, "rb") as f:
            written = messages(f.read())
        # Singles: seven blocks of 64 bytes a patch, the slots after them empty.
        self.assertEqual(b"".join(m[8:-2] for m in written[:14]), self.patch(4) + self.patch(30))
        self.assertEqual(set(b"".join(m[8:-2] for m in written[14:])), {0})

    def test_listen_writes_what_came_before_a_signal_ends_it(self):
        out = self.path("signalled.syx")
        p = self.start("listen", out)
        self.peer.send_patch(self.patch(9))
        time.sleep(0.5)
        p.send_signal(signal.SIGTERM)
        stdout, err = p.communicate(timeout=10)
        self.assertEqual(p.returncode, -signal.SIGTERM, err)
        self.assertIn("listen: 1 patches written to", err)
        with open(out, "rb") as f:
            self.assertEqual(b"".join(m[8:-2] for m in messages(f.read())[:7]), self.patch(9))

    def path(self, name):
        return os.path.join(self.work, name)

    def jack_ports(self):
        return subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True).stdout


if __name__ == "__main__":
    BINARY, FIXTURES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
