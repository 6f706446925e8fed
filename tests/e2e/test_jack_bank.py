"""Bank receive and send over a real JACK server, with a D-50 peer process.

Starts a private JACK server (dummy driver, no sound card), the peer of
d50_peer.py on it, and the program on --midi-api jack. Each real bulk dump is
played to the program paced and unpaced; each received bank is sent back and
must arrive as the same 136 packets, device 0x00, checksums made afresh,
about 100 ms apart. A handshake transfer must be refused with the rejection.
MIDI Thru must pass notes while the program sits in its menu.

usage: test_jack_bank.py BINARY FIXTURES
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tvx_term import TvxTerm  # noqa: E402
from e2e_common import expect, messages as packets  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
DUMP_SIZE = 36048
REJECTION = bytes([0xF0, 0x41, 0x00, 0x14, 0x4F, 0xF7])


def as_sent(packet):
    """A received packet as the program must send it back: device 0x00 and
    the checksum over address and data computed afresh."""
    body = packet[5:-2]
    return (b"\xf0\x41\x00\x14\x12" + body +
            bytes([(128 - sum(body) % 128) % 128]) + b"\xf7")


class Jack:
    """A private JACK server with the dummy driver; always stopped again.

    Its name comes from a small pool: a server that died uncleanly leaves its
    name registered, and JACK frees such an entry only for a server of the
    same name, so a pool keeps the registry from filling up."""

    NAMES = ["tvx-e2e-jack-%d" % i for i in range(4)]

    def __init__(self, work):
        self.process = None
        if shutil.which("jackd") is None or shutil.which("jack_lsp") is None:
            raise AssertionError("jackd and jack_lsp are needed (Debian package jackd2)")
        self.log = open(os.path.join(work, "jackd.log"), "w")
        for name in self.NAMES:
            if self._start(name):
                return
        self.log.close()
        raise AssertionError("no JACK server could start, see %s" % self.log.name)

    def _start(self, name):
        """True once a server of ours answers under name. Another test may run
        a server of the same name; ours is told apart by its number of capture
        ports, which only this run chooses."""
        self.name = name
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=name, JACK_NO_AUDIO_RESERVATION="1")
        captures = 3 + os.getpid() % 13
        if self._captures() is not None:
            return False  # taken by a running server
        self.process = subprocess.Popen(
            ["jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "256",
             "-C", str(captures), "-P", "2"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False  # someone else took the name first
            found = self._captures()
            if found == captures:
                return True
            if found is not None:
                break  # another run's server answered
            time.sleep(0.2)
        self.stop()
        return False

    def _captures(self):
        """How many capture ports the server under our name has; None: no server."""
        probe = subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True)
        if probe.returncode != 0:
            return None
        return sum(1 for line in probe.stdout.splitlines() if line.startswith("system:capture_"))

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        if not self.log.closed:
            self.log.close()


class Peer:
    def __init__(self, env, name):
        self.process = subprocess.Popen([PYTHON, os.path.join(HERE, "d50_peer.py"), name],
                                        env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, start_new_session=True)
        expect(self.process.stdout.readline().strip() == "ready", "the peer did not start")

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        expect(answer and not answer.startswith("error"), "peer: %s -> %r" % (line, answer))
        return answer

    def received(self, path):
        self.ask("save " + path)
        out = []
        with open(path) as f:
            for line in f:
                t, data = line.split()
                out.append((float(t), bytes.fromhex(data)))
        return out

    def received_settled(self, path):
        """What was received once nothing more has come for half a second."""
        got = self.received(path)
        while True:
            time.sleep(0.5)
            more = self.received(path)
            if len(more) == len(got):
                return got
            got = more

    def stop(self):
        if self.process.poll() is None:
            try:
                self.ask("quit")
                self.process.wait(5)
            except Exception:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def log_lines(path):
    """(seconds, direction, bytes) of each line of the program's MIDI log."""
    out = []
    with open(path) as f:
        for line in f:
            words = line.split()
            out.append((float(words[0]), words[1], bytes(int(w, 16) for w in words[2:])))
    return out


def receive(t, peer, dump_path, mode):
    t.send("R")
    t.wait_for_row(20, "Receive D-50 Patches?  (Y/N)", col=20)
    t.send("Y")
    t.wait_for_row(20, "Waiting for PATCHES - * Data Transfer *  [ BULK DUMP.O ]", col=4)
    time.sleep(0.3)  # the user walks to the synthesizer
    played = peer.ask("play %s %s" % (dump_path, mode))
    t.wait_for_row(20, "MIDI DATA RECEIVED!  Hit any key to continue...", col=9, timeout=30)
    return played


def send_back(t, peer, work, expected, log):
    peer.ask("clear")
    t.send("x")
    t.wait_for("Please select an option?")
    t.send("P")
    t.wait_for_row(20, "Send D-50 Patches?  (Y/N)", col=20)
    t.send("Y")
    t.wait_for_row(20, "MIDI DATA SENT!           ", col=20, timeout=40)
    got = peer.received_settled(os.path.join(work, "received.txt"))
    messages = [m for _, m in got]
    missing = [k + 1 for k, want in enumerate(expected) if want not in messages]
    expect(len(messages) == 136, "the peer got %d messages; missing %s; log shows %d out" %
           (len(messages), missing, sum(1 for line in log_lines(log) if line[1] == "out")))
    for k, (m, want) in enumerate(zip(messages, expected)):
        expect(m == want, "packet %d differs: %s vs %s" % (k + 1, m[:12].hex(), want[:12].hex()))
    gaps = [b[0] - a[0] for a, b in zip(got, got[1:])]
    expect(all(0.085 <= g <= 0.3 for g in gaps), "pauses %.3f..%.3f s" % (min(gaps), max(gaps)))
    t.wait_for("Please select an option?", timeout=5)
    return statistics.median(gaps), got[-1][0] - got[0][0]


def port_checks(binary, jack):
    """The port list shows the peer; a port that is not there is named in the failure."""
    listed = subprocess.run([binary, "--midi", "list", "--midi-api", "jack"], env=jack.env,
                            capture_output=True, text=True, timeout=20)
    expect(listed.returncode == 0, "--midi list: exit %d" % listed.returncode)
    lines = listed.stdout.splitlines()
    expect(lines[0] == "JACK (--midi-api jack): available" and "  input  0  d50peer:out" in lines,
           "the peer's output in the list:\n" + listed.stdout)
    expect(any(line.startswith("  output ") and line.endswith(":in") and "d50peer" in line
               for line in lines), "the peer's input in the list:\n" + listed.stdout)
    with TvxTerm([binary, "--midi-api", "jack", "--midi", "NoSuchPort"],
                 env={"JACK_DEFAULT_SERVER": jack.name}) as t:
        code = t.wait_exit(10)
        said = t.raw_output().decode(errors="replace")
    expect(code != 0, "a missing port must not start the program")
    expect('no MIDI port "NoSuchPort"; the MIDI systems have:' in said and "d50peer:out" in said,
           "the reason, with the ports there are: %r" % said[-300:])
    # By number: on this server the peer's ports are the only ones, number 0 each way.
    with TvxTerm([binary, "--midi-api", "jack", "--midi", "0"],
                 env={"JACK_DEFAULT_SERVER": jack.name}) as t:
        t.wait_for("Please select an option?")
        t.send("Q")
        t.wait_for("Quit this program?")
        t.send("Y")
        expect(t.wait_exit(10) == 0, "--midi 0: the exit status")


def thru(t, peer, work):
    """MIDI Thru passes the synthesizer's notes back out while the program
    only waits for a key in its menu; switched off, nothing passes."""
    notes = [bytes([0x90, 0x3C, 0x40]), bytes([0x80, 0x3C, 0x00])]
    for state, passed in ((" ON", notes), ("OFF", [])):
        t.send("M")
        t.wait_for("(M)IDI Thru : " + state)
        peer.ask("clear")
        peer.ask("note")
        got = [m for _, m in peer.received_settled(os.path.join(work, "received.txt"))]
        expect(got == passed, "with Thru%s the peer got back %r" % (state, got))


def session(t, peer, dumps, midi_log, work):
    t.wait_for("Please select an option?")
    t.send("P")
    t.wait_for_row(9, " D-50 PATCH BANKS ")
    thru(t, peer, work)
    for dump_path in dumps:
        with open(dump_path, "rb") as f:
            expected = [as_sent(p) for p in packets(f.read())]
        # The sanitized run repeats this test; there the wire-speed half is left out.
        modes = ("fast",) if os.environ.get("TVX_E2E_QUICK") else ("paced", "fast")
        for mode in modes:
            log_start = len(log_lines(midi_log))
            played = receive(t, peer, dump_path, mode)
            incoming = [line for line in log_lines(midi_log)[log_start:]
                        if line[1] == "in" and line[2][:1] == b"\xf0"]
            expect(len(incoming) == 136, "the log shows %d packets in" % len(incoming))
            span = incoming[-1][0] - incoming[0][0]
            gap, total = send_back(t, peer, work, expected, midi_log)
            print("%s %s: %s; program took it in over %.3f s; sent back in %.2f s, "
                  "median pause %.3f s" % (os.path.basename(dump_path)[:24], mode, played,
                                          span, total, gap))

    # A transfer in handshake mode is refused.
    peer.ask("clear")
    t.send("R")
    t.wait_for_row(20, "Receive D-50 Patches?  (Y/N)", col=20)
    t.send("Y")
    t.wait_for_row(20, "Waiting for PATCHES", col=4)
    time.sleep(0.3)
    peer.ask("wsd")
    t.wait_for_row(20, "Incorrect Format - Hold Data Transfer Button for One-Way", col=4)
    t.wait_for_row(21, "Data Dump!  See Roland Adv. Manual Pg.63 - One-Way Mode. ", col=4)
    got = [m for _, m in peer.received_settled(os.path.join(work, "received.txt"))]
    expect(got == [REJECTION], "the rejection at the peer: %r" % got)
    t.send("x")
    t.wait_for("Please select an option?")
    t.send("ESC")
    t.wait_for("Please select an option?")
    t.send("Q")
    t.wait_for("Quit this program?")
    t.send("Y")
    expect(t.wait_exit(10) == 0, "the program's exit status")


def main(binary, fixtures):
    work = tempfile.mkdtemp(prefix="tvx-e2e-jack-")
    jack = peer = None
    try:
        jack = Jack(work)
        peer = Peer(jack.env, "d50peer")
        folder = os.path.join(fixtures, "real-syx")
        dumps = sorted(os.path.join(folder, n) for n in os.listdir(folder)
                       if n.endswith(".syx") and os.path.getsize(os.path.join(folder, n)) == DUMP_SIZE)
        expect(len(dumps) == 3, "three real bulk dumps, found %d" % len(dumps))
        port_checks(binary, jack)
        midi_log = os.path.join(work, "midi.log")
        env = {"JACK_DEFAULT_SERVER": jack.name}
        argv = [binary, "--midi-api", "jack", "--midi", "d50peer", "--midi-log", midi_log]
        with TvxTerm(argv, env=env, cwd=work) as t:
            try:
                session(t, peer, dumps, midi_log, work)
            except BaseException:
                # A killed program leaves a dead client in the server; let it go cleanly.
                if t.alive():
                    t.signal(signal.SIGTERM)
                    time.sleep(1)
                raise
    finally:
        if peer:
            peer.stop()
        if jack:
            jack.stop()
    shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
