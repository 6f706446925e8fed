"""receive, send, get and put over a private JACK server, against a D-50 peer
in this process that keeps a temporary area: what it is sent there, and
what it answers a patch request from.

usage: test_jack_commands.py BINARY FIXTURES
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import d50_peer  # noqa: E402
from e2e_common import PATCH, Jack, as_sent, dt1, may_retry, messages, real_banks, rejection  # noqa: E402

BINARY = FIXTURES = None
PEER = "cmdpeer"


class SynthPeer(d50_peer.Peer):
    """The D-50 peer with a temporary area: DT1 messages to it are kept, and
    a request is answered from it as one DT1."""

    def __init__(self, name):
        self.temporary = bytearray(PATCH)
        super().__init__(name)

    def arrived(self, event, data):
        super().arrived(event, data)
        m = bytes(event[0])
        if m[:4] != b"\xf0\x41\x00\x14" or m[-1] != 0xF7 or len(m) < 10:
            return
        address = m[5] * 16384 + m[6] * 128 + m[7]
        if m[4] == 0x12 and address + len(m) - 10 <= PATCH:
            self.temporary[address:address + len(m) - 10] = m[8:-2]
        elif m[4] == 0x11 and len(m) == 13:
            size = m[8] * 16384 + m[9] * 128 + m[10]
            self.out.send_message(list(dt1(m[5:8], self.temporary[address:address + size])))


class JackCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tvx-e2e-jack-commands-")
        cls.jack = Jack(cls.work)
        cls.env = dict(os.environ, JACK_DEFAULT_SERVER=cls.jack.name)
        os.environ["JACK_DEFAULT_SERVER"] = cls.jack.name
        cls.peer = SynthPeer(PEER)
        cls.dumps = real_banks(FIXTURES)
        assert len(cls.dumps) >= 2, "two real bulk dumps"

    @classmethod
    def tearDownClass(cls):
        cls.peer.midi_in.close_port()
        cls.peer.out.close_port()
        cls.jack.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.work, name)

    def command(self, *args):
        return [BINARY] + list(args) + ["--midi-api", "jack", "--midi", PEER]

    def run_command(self, *args, timeout=60):
        return subprocess.run(self.command(*args), env=self.env, capture_output=True, text=True,
                              timeout=timeout)

    def start(self, *args):
        """The command running, once it says it waits."""
        p = subprocess.Popen(self.command(*args), env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: p.poll() is None and p.kill())
        self.assertEqual(p.stderr.readline(), "receive: waiting for the bulk dump\n")
        time.sleep(0.2)
        return p

    def received(self):
        """(time, message) of what the peer got, once nothing more has come for half a second."""
        count = -1
        while True:
            with self.peer.lock:
                got = list(self.peer.received)
            if len(got) == count:
                return got
            count = len(got)
            time.sleep(0.5)

    def test_receive_writes_the_dump_as_it_came(self):
        for dump, mode in zip(self.dumps, ("paced", "fast", "fast")):
            with self.subTest(dump=os.path.basename(dump), mode=mode):
                out = self.path("got-%s.syx" % mode)
                p = self.start("receive", out)
                self.peer.play(dump, mode)
                _, err = p.communicate(timeout=60)
                self.assertEqual(p.returncode, 0, err)
                with open(dump, "rb") as f, open(out, "rb") as g:
                    self.assertEqual(g.read(), f.read())
                progress = [line for line in err.splitlines() if line.startswith("receive: ")]
                self.assertEqual(progress[-1], "receive: 136 of 136 packets")

    def test_receive_on_a_merged_cable_and_kept_checksums(self):
        with open(self.dumps[0], "rb") as f:
            dump = f.read()
        packets = messages(dump)
        yamaha = bytes([0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7])
        mt32 = bytes([0xF0, 0x41, 0x10, 0x16, 0x12, 0x10, 0x00, 0x16, 0x01, 0x59, 0xF7])
        merged = (yamaha + mt32 + b"".join(packets[:40]) + yamaha + mt32 +
                  b"".join(packets[40:]))
        other = b"".join(m[:2] + b"\x05" + m[3:] for m in packets)  # basic channel 6
        damaged = bytearray(dump)
        damaged[266 * 9 + 50] ^= 0x01  # a data byte of packet 10: its checksum is wrong
        cases = (("merged", merged, (), 0, None),
                 ("another unit's", other, (), 1,
                  "torvanellix: the dump came from basic channel 6, not 1 (give --device 6); "
                  "nothing written"),
                 ("damaged", bytes(damaged), (), 1,
                  "torvanellix: 1 of 136 packets came with wrong checksums; nothing written "
                  "(--accept-checksums keeps them)"),
                 ("kept", bytes(damaged), ("--accept-checksums",), 0,
                  "torvanellix: 1 of 136 packets came with wrong checksums; kept, "
                  "as --accept-checksums asks"))
        for name, played, options, code, said in cases:
            with self.subTest(name):
                source = self.path("play-%s.syx" % name)
                with open(source, "wb") as f:
                    f.write(played)
                out = self.path("got-%s.syx" % name)
                p = self.start("receive", *options, out)
                self.peer.play(source, "fast")
                _, err = p.communicate(timeout=60)
                self.assertEqual(p.returncode, code, err)
                if said is not None:
                    self.assertIn(said + "\n", err)
                if code != 0:
                    self.assertFalse(os.path.exists(out))
                    continue
                with open(out, "rb") as g:
                    got = g.read()
                if name == "merged":
                    self.assertEqual(got, dump)
                else:  # the data as it came, with a checksum made afresh
                    self.assertEqual(messages(got)[9][8:-2], messages(bytes(damaged))[9][8:-2])

    def test_a_handshake_transfer_is_refused(self):
        self.peer.clear()
        out = self.path("never.syx")
        p = self.start("receive", out)
        self.peer.wsd()
        _, err = p.communicate(timeout=30)
        self.assertEqual(p.returncode, 1)
        self.assertIn("a handshake transfer came, not a one-way dump", err)
        self.assertFalse(os.path.exists(out))
        self.assertEqual([m for _, m in self.received()], [rejection()])

    def test_send_plays_the_bank_with_its_pauses(self):
        with open(self.dumps[1], "rb") as f:
            expected = [as_sent(m) for m in messages(f.read())]
        self.peer.clear()
        r = self.run_command("send", self.dumps[1])
        self.assertEqual(r.returncode, 0, r.stderr)
        got = self.received()
        self.assertEqual([m for _, m in got], expected)
        gaps = [b[0] - a[0] for a, b in zip(got, got[1:])]
        self.assertTrue(all(0.085 <= g <= 0.3 for g in gaps), (min(gaps), max(gaps)))
        self.assertIn("send: 136 of 136 packets", r.stderr)

    def test_put_then_get_the_temporary_patch(self):
        with open(self.dumps[0], "rb") as f:
            area = b"".join(m[8:-2] for m in messages(f.read())[:112])
        patch = area[22 * PATCH:23 * PATCH]  # patch 37
        self.peer.clear()
        r = self.run_command("put", self.dumps[0] + ":37")
        self.assertEqual(r.returncode, 0, r.stderr)
        got = [m for _, m in self.received()]
        self.assertEqual([m[5:8] for m in got], [b"\x00\x00\x00", b"\x00\x02\x00"])
        self.assertEqual(b"".join(m[8:-2] for m in got), patch)
        self.assertEqual(bytes(self.peer.temporary), patch)

        out = self.path("current.syx")
        xruns = self.jack.xruns()
        r = self.run_command("get", out)
        if r.returncode != 0 and may_retry("a get's answer came short (%s)" % r.stderr.strip(),
                                           self.jack, xruns, said=r.stderr):
            r = self.run_command("get", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(out, "rb") as f:
            written = messages(f.read())
        self.assertEqual(len(written), 7)
        self.assertEqual(b"".join(m[8:-2] for m in written), patch)

    def test_a_missing_port_is_named(self):
        r = subprocess.run([BINARY, "get", self.path("x.syx"), "--midi-api", "jack", "--midi",
                            "NoSuchPort"], env=self.env, capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 1)
        self.assertIn('no MIDI port "NoSuchPort"', r.stderr)
        self.assertFalse(os.path.exists(self.path("x.syx")))


if __name__ == "__main__":
    BINARY, FIXTURES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
