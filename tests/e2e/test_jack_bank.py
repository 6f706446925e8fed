"""Bank receive and send over a real JACK server, with a D-50 peer process.

Starts a private JACK server (dummy driver, no sound card), the peer of
d50_peer.py on it, and the program on --midi-api jack, first for a D-50 on
basic channel 5 (TORVANELLIX_DEVICE=5) with --send-pause 20, then with the
defaults. Each real bulk dump is played to the program paced and unpaced;
each received bank must be the dump's, and is sent back as the same 136
packets with the program's device number and checksums made afresh, paced to
the wire: each packet starts the send pause after the last byte of the one
before would have left the cable. A handshake transfer must be refused with
the rejection. MIDI Thru must pass notes while the program sits in its menu.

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
from e2e_common import bank_of, expect, messages as packets, real_banks, save_bank, saved  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
BYTE_SECONDS = 10 / 31250
# How far the peer's clock of a message may be from the moment the program
# handed it over: JACK passes it on at the next period (256 frames at 48 kHz),
# and the peer's callback waits for the interpreter.
HANDOVER_SECONDS = 0.012


def rejection(device=0):
    return bytes([0xF0, 0x41, device, 0x14, 0x4F, 0xF7])


def as_sent(packet, device=0):
    """A received packet as the program must send it back: its own device
    number and the checksum over address and data computed afresh."""
    body = packet[5:-2]
    return (bytes([0xF0, 0x41, device, 0x14, 0x12]) + body +
            bytes([(128 - sum(body) % 128) % 128]) + b"\xf7")


class Jack:
    """A private JACK server with the dummy driver; always stopped again.

    Its name comes from a small pool: a server that died uncleanly leaves its
    name registered, and JACK frees such an entry only for a server of the
    same name, so a pool keeps the registry from filling up.

    Synchronous (asked for, or TVX_JACK_SYNC=1 in the environment), each
    period waits for every client to finish instead of dropping what a slow
    one had not written yet: for clients slowed down on purpose, as under
    ThreadSanitizer."""

    NAMES = ["tvx-e2e-jack-%d" % i for i in range(4)]

    def __init__(self, work, synchronous=None):
        self.process = None
        if synchronous is None:
            synchronous = os.environ.get("TVX_JACK_SYNC") == "1"
        self.options = ["--sync"] if synchronous else []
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
            ["jackd", "--no-realtime"] + self.options +
            ["-n", name, "-d", "dummy", "-r", "48000", "-p", "256", "-C", str(captures), "-P", "2"],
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

    def xruns(self):
        """Periods the server has missed so far, as its log tells."""
        self.log.flush()
        with open(self.log.name) as f:
            return sum(1 for line in f if "XRun" in line)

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
    """(seconds, direction, bytes) of each line of the program's MIDI log,
    leaving out the first one, '#' and what it says of the device."""
    out = []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            words = line.split()
            out.append((float(words[0]), words[1], bytes(int(w, 16) for w in words[2:])))
    return out


def log_header(path):
    with open(path) as f:
        return f.readline().rstrip("\n")


def receive(t, jack, peer, dump_path, mode, midi_log):
    """The peer plays the dump into the bank menu's receive; what it said it
    played, and where the receive's lines start in the log. A receive during
    which the server missed periods (their events are dropped) and that came
    incomplete is made once more, as for a send."""
    for attempt in (1, 2):
        xruns = jack.xruns()
        log_start = len(log_lines(midi_log))
        t.send("R")
        t.wait_for_row(20, "Receive D-50 Patches?  (Y/N)", col=20)
        t.send("Y")
        t.wait_for_row(20, "Waiting for PATCHES - * Data Transfer *  [ BULK DUMP.O ]", col=4)
        time.sleep(0.3)  # the user walks to the synthesizer
        played = peer.ask("play %s %s" % (dump_path, mode))
        t.wait_until(lambda: "MIDI DATA RECEIVED!" in t.row_text(20) or
                     "MIDI DATA INCOMPLETE!" in t.row_text(20), 30, "the end of the receive")
        if "MIDI DATA INCOMPLETE!" in t.row_text(20) and attempt == 1 and jack.xruns() > xruns:
            print("a receive came incomplete in %d xruns of the server: made again" %
                  (jack.xruns() - xruns))
            t.send("x")
            t.wait_for("Please select an option?")
            continue
        break
    t.wait_for_row(20, "MIDI DATA RECEIVED!  Hit any key to continue...", col=9)
    return played, log_start


def wire_gaps(got):
    """Between each message and the next as they reached the peer: the time
    from the last byte of the one on the cable to the first of the next. The
    peer sees a message when the program hands it over, at its first byte."""
    return [b[0] - a[0] - len(a[1]) * BYTE_SECONDS for a, b in zip(got, got[1:])]


def send_back(t, jack, peer, work, expected, log, pause):
    """Sends the bank in memory to the peer, which must get exactly expected,
    pause seconds apart on the wire; the median gap and the span, first byte
    to last. A send during which the server missed periods (an xrun drops
    that period's events, on a loaded machine with no real-time scheduling)
    and the peer missed packets is made once more."""
    for attempt in (1, 2):
        xruns = jack.xruns()
        peer.ask("clear")
        t.send("x")
        t.wait_for("Please select an option?")
        t.send("P")
        t.wait_for_row(20, "Send D-50 Patches?  (Y/N)", col=20)
        t.send("Y")
        t.wait_for_row(20, "MIDI DATA SENT!           ", col=20, timeout=60)
        got = peer.received_settled(os.path.join(work, "received.txt"))
        messages = [m for _, m in got]
        missing = [k + 1 for k, want in enumerate(expected) if want not in messages]
        if missing and attempt == 1 and jack.xruns() > xruns:
            print("the peer missed packets %s in %d xruns of the server: sent again" %
                  (missing, jack.xruns() - xruns))
            t.wait_for("Please select an option?", timeout=5)
            continue
        break
    expect(len(messages) == 136, "the peer got %d messages; missing %s; log shows %d out" %
           (len(messages), missing, sum(1 for line in log_lines(log) if line[1] == "out")))
    for k, (m, want) in enumerate(zip(messages, expected)):
        expect(m == want, "packet %d differs: %s vs %s" % (k + 1, m[:12].hex(), want[:12].hex()))
    gaps = wire_gaps(got)
    median = statistics.median(gaps)
    # A sanitized program is slowed at random places, so that one message may
    # reach the peer late and the gap after it look short: there the median
    # holds the pacing, and each gap only the bound above.
    least = 0 if os.environ.get("TVX_E2E_QUICK") else pause - HANDOVER_SECONDS
    expect(min(gaps) >= least and max(gaps) <= pause + 0.2 and
           abs(median - pause) <= HANDOVER_SECONDS / 2,
           "gaps on the wire %.3f..%.3f s, median %.4f s, for a pause of %.3f s" %
           (min(gaps), max(gaps), median, pause))
    t.wait_for("Please select an option?", timeout=5)
    return median, got[-1][0] - got[0][0] + len(got[-1][1]) * BYTE_SECONDS


def received_whole(t, work, dump_packets, name):
    """The bank in memory, saved to a file, is the dump's."""
    t.send("x")
    t.wait_for("Please select an option?")
    save_bank(t, name)
    expect(saved(work, name) == bank_of(dump_packets), "the bank received differs from the dump")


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


def session(t, jack, peer, dumps, midi_log, work, device, pause):
    """The program speaks to device (the basic channel less one) and sends a
    bank pause seconds apart."""
    t.wait_for("Please select an option?")
    expect(log_header(midi_log).endswith("device number %02X" % device),
           "the log's first line: %r" % log_header(midi_log))
    t.send("P")
    t.wait_for_row(9, " D-50 PATCH BANKS ")
    thru(t, peer, work)
    floor = 36048 * BYTE_SECONDS + 135 * pause
    for k, dump_path in enumerate(dumps):
        with open(dump_path, "rb") as f:
            dump = packets(f.read())
        expected = [as_sent(p, device) for p in dump]
        # The synthesizer on the program's basic channel sends its dump with that device number.
        play_path = dump_path
        if device != 0:
            play_path = os.path.join(work, "device%02X-%d.syx" % (device, k))
            with open(play_path, "wb") as f:
                f.write(b"".join(p[:2] + bytes([device]) + p[3:] for p in dump))
        # The sanitized run repeats this test; there the wire-speed half is left out.
        modes = ("fast",) if os.environ.get("TVX_E2E_QUICK") else ("paced", "fast")
        for mode in modes:
            played, log_start = receive(t, jack, peer, play_path, mode, midi_log)
            incoming = [line for line in log_lines(midi_log)[log_start:]
                        if line[1] == "in" and line[2][:1] == b"\xf0"]
            expect(len(incoming) == 136, "the log shows %d packets in" % len(incoming))
            span = incoming[-1][0] - incoming[0][0]
            line = "%s %s: %s; program took it in over %.3f s" % (
                os.path.basename(dump_path)[:24], mode, played, span)
            if mode != modes[0]:
                # Each send is as long as the wire makes it; one each dump is enough.
                received_whole(t, work, dump, "bank%d%s" % (k, mode))
                print(line)
                continue
            gap, total = send_back(t, jack, peer, work, expected, midi_log, pause)
            expect(total >= floor * 0.99, "sent in %.2f s, below the floor of %.2f s" % (total, floor))
            print("%s; sent back in %.2f s (floor %.2f s), median gap on the wire %.4f s" %
                  (line, total, floor, gap))

    # A transfer in handshake mode is refused.
    peer.ask("clear")
    t.send("R")
    t.wait_for_row(20, "Receive D-50 Patches?  (Y/N)", col=20)
    t.send("Y")
    t.wait_for_row(20, "Waiting for PATCHES", col=4)
    time.sleep(0.3)
    peer.ask("wsd %d" % device)
    t.wait_for_row(20, "Incorrect Format - Hold Data Transfer Button for One-Way", col=4)
    t.wait_for_row(21, "Data Dump!  See Roland Adv. Manual Pg.63 - One-Way Mode. ", col=4)
    got = [m for _, m in peer.received_settled(os.path.join(work, "received.txt"))]
    expect(got == [rejection(device)], "the rejection at the peer: %r" % got)
    quit_program(t)


def default_session(t, jack, peer, dumps, midi_log, work):
    """No device or pause given: device 00 and 100 ms on the wire between
    the packets of a bank, 25.0 s in all."""
    t.wait_for("Please select an option?")
    expect(log_header(midi_log).endswith("device number 00"), "the log's first line")
    t.send("P")
    t.wait_for_row(9, " D-50 PATCH BANKS ")
    with open(dumps[0], "rb") as f:
        expected = [as_sent(p) for p in packets(f.read())]
    receive(t, jack, peer, dumps[0], "fast", midi_log)
    gap, total = send_back(t, jack, peer, work, expected, midi_log, 0.100)
    print("defaults: sent back in %.2f s, median gap on the wire %.4f s" % (total, gap))
    quit_program(t)


def quit_program(t):
    t.send("x")
    t.wait_for("Please select an option?")
    t.send("ESC")
    # The title screen's prompt: an Escape and a letter close together would be Alt and the letter.
    t.wait_for_row(18, "Please select an option? ", col=28)
    t.send("Q")
    t.wait_for("Quit this program?")
    t.send("Y")
    expect(t.wait_exit(10) == 0, "the program's exit status")


def run(binary, argv, env, work, body):
    with TvxTerm([binary, *argv], env=env, cwd=work) as t:
        try:
            body(t)
        except BaseException:
            # A killed program leaves a dead client in the server; let it go cleanly.
            if t.alive():
                t.signal(signal.SIGTERM)
                time.sleep(1)
            raise


def main(binary, fixtures):
    work = tempfile.mkdtemp(prefix="tvx-e2e-jack-")
    jack = peer = None
    try:
        jack = Jack(work)
        peer = Peer(jack.env, "d50peer")
        dumps = real_banks(fixtures)
        port_checks(binary, jack)
        port = ["--midi-api", "jack", "--midi", "d50peer"]
        env = {"JACK_DEFAULT_SERVER": jack.name}
        # The device from the environment, the pause from the command line.
        log = os.path.join(work, "midi.log")
        run(binary, port + ["--midi-log", log, "--send-pause", "20"],
            dict(env, TORVANELLIX_DEVICE="5"), work,
            lambda t: session(t, jack, peer, dumps, log, work, 0x04, 0.020))
        log = os.path.join(work, "defaults.log")
        run(binary, port + ["--midi-log", log], env, work,
            lambda t: default_session(t, jack, peer, dumps, log, work))
    finally:
        if peer:
            peer.stop()
        if jack:
            jack.stop()
    shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
