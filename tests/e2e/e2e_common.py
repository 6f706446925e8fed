"""What the end-to-end tests share: checks, the synthesizer's character code,
exclusive messages and bank images, the real banks among the fixtures, the
program's MIDI log and common key sequences, a private JACK server and the
D-50 peer process on it, and the count of transfers made again.

TVX_INJECT_HANG=NAME makes the script NAME (test_soak, say) hang at its
start, to show that its time bound fails the run and names it."""

import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"

PATCH = 448
PATCH_AREA = 64 * PATCH
REVERB = 6016
ADDRESSES = 512
DUMP_SIZE = 36048  # a whole one-way bulk dump: 136 DT1
PACKET_ADDRESSES = 136 * 3


def hang_if_asked(script):
    if os.environ.get("TVX_INJECT_HANG") == script:
        print("hanging as TVX_INJECT_HANG asks", flush=True)
        while True:
            time.sleep(60)


hang_if_asked(os.path.splitext(os.path.basename(sys.argv[0]))[0])


def expect(condition, what, term=None):
    if not condition:
        raise AssertionError(what + ("\n" + term.dump() if term else ""))


def at(term, column, row, length):
    """The text of a row from a column on, both 1-based."""
    return term.row_text(row)[column - 1:column - 1 + length]


def d50_codes(text):
    def one(c):
        if "A" <= c <= "Z":
            return ord(c) - 64
        if "a" <= c <= "z":
            return ord(c) - 70
        if "1" <= c <= "9":
            return ord(c) + 4
        return {"0": 62, "-": 63}.get(c, 0)
    return bytes(one(c) for c in text)


def d50_text(codes):
    def one(c):
        if c == 0 or c > 63:
            return " "
        if c <= 26:
            return chr(c + 64)
        if c <= 52:
            return chr(c + 70)
        if c <= 61:
            return chr(c - 4)
        return "0" if c == 62 else "-"
    return "".join(one(c) for c in codes)


def messages(data):
    """The exclusive messages, F0 to F7, in a run of bytes."""
    out, i = [], 0
    while True:
        start = data.find(b"\xf0", i)
        if start < 0:
            return out
        end = data.find(b"\xf7", start)
        if end < 0:
            return out
        out.append(bytes(data[start:end + 1]))
        i = end + 1


def sent_messages(log_path):
    """Every exclusive message the program sent, in order, from the MIDI log."""
    return messages(b"".join(m for _, direction, m in log_lines(log_path) if direction == "out"))


def common_blocks(log_path):
    """The data of every DT1 of the PatchCommon block (address 00 03 00) sent."""
    return [m[8:-2] for m in sent_messages(log_path)
            if m[:8] == b"\xf0\x41\x00\x14\x12\x00\x03\x00" and len(m) == 8 + 64 + 2]


def real_banks(fixtures):
    """Every real bulk dump among the fixtures (each .syx of a whole dump's
    size), sorted by name; a missing folder or none at all fails the test."""
    folder = os.path.join(fixtures, "real-syx")
    expect(os.path.isdir(folder), "no fixture folder %s" % folder)
    paths = sorted(os.path.join(folder, n) for n in os.listdir(folder)
                   if n.endswith(".syx") and os.path.getsize(os.path.join(folder, n)) == DUMP_SIZE)
    expect(paths, "no real bulk dump of %d bytes in %s" % (DUMP_SIZE, folder))
    return paths


def dt1_packets(dump):
    """The address and data of each DT1 message of a bulk dump."""
    out = []
    for message in messages(dump):
        assert message[:5] == b"\xf0\x41\x00\x14\x12", message[:5].hex()
        out.append((message[5:8], message[8:-2]))
    return out


def bank_file(dump):
    """The 35,328-byte image: patches, reverb, packet addresses, 128 bytes after."""
    found = dt1_packets(dump)
    assert len(found) == 136, len(found)
    patches = b"".join(data for _, data in found[:112])
    reverb = b"".join(data for _, data in found[112:])
    table = b"".join(address for address, _ in found).ljust(ADDRESSES, b"\0")
    assert len(patches) == PATCH_AREA and len(reverb) == REVERB
    tail = bytes(range(128))
    return patches + reverb + table + tail


def bank_of(dump_packets):
    """The bank areas and the addresses in the table that a whole dump leaves."""
    data = b"".join(p[8:-2] for p in dump_packets)
    table = b"".join(p[5:8] for p in dump_packets)
    return data, table


def saved(work, name):
    """The bank areas and the packet addresses of a saved bank file."""
    with open(os.path.join(work, name + ".D50"), "rb") as f:
        content = f.read()
    areas = PATCH_AREA + REVERB
    return content[:areas], content[areas:areas + PACKET_ADDRESSES]


def quit_from_main_menu(term):
    """Q and Y at the title screen; the exit code."""
    term.wait_for("(D)isk Directory")
    term.send("q")
    term.wait_for("Quit this program?")
    term.send("y")
    return term.wait_exit()


def leave_editor_keeping(term):
    """Esc to the patch page, Esc for the exit prompt, Esc to keep; back at the bank menu."""
    term.send("ESC")
    term.wait_for_row(8, " PLAY MODE ", col=3)
    term.send("ESC")
    term.wait_for_row(25, "<Esc> = Exit Editor and Save Changes.  Or (C)ancel Edit. ", col=5)
    term.send("ESC")
    term.wait_for_row(9, " D-50 PATCH BANKS ")


def save_bank(term, name):
    """S in the bank menu, the name, Enter; back at the menu."""
    term.send("S")
    term.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: ", col=4)
    term.type(name)
    term.send("ENTER")
    term.wait_for(" %s  Saved to Disk. " % name)
    term.send("x")
    term.wait_for_row(18, "Please select an option?")


def receive_virtual(term):
    """R and Y in the bank menu: the virtual D-50 dumps its bank; back at the menu."""
    term.send("R")
    term.wait_for("Receive D-50 Patches?  (Y/N)")
    term.send("Y")
    term.wait_for("MIDI DATA RECEIVED!  Hit any key to continue...", timeout=60)
    term.send("x")
    term.wait_for_row(18, "Please select an option?")


def checksum(body):
    """The Roland checksum: address and data plus it make a multiple of 128."""
    return (128 - sum(body) % 128) % 128


def dt1(address, data, device=0):
    body = bytes(address) + bytes(data)
    return b"\xf0\x41" + bytes([device]) + b"\x14\x12" + body + bytes([checksum(body), 0xF7])


def rejection(device=0):
    return bytes([0xF0, 0x41, device, 0x14, 0x4F, 0xF7])


def as_sent(packet, device=0):
    """A received packet as the program must send it back: its own device
    number and the checksum over address and data computed afresh."""
    return dt1(packet[5:8], packet[8:-2], device)


def log_lines(path):
    """(seconds, direction, bytes) of each line of the program's MIDI log,
    leaving out the first one, '#' and what it says of the device. A line
    of messages the port dropped has the direction "dropped"."""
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


class Jack:
    """A private JACK server with the dummy driver; always stopped again.

    Its name comes from a small pool: a server that died uncleanly leaves its
    name registered, and JACK frees such an entry only for a server of the
    same name, so a pool keeps the registry from filling up. A name another
    server answers under (another run's, or one another program left) is
    passed over, and the server is taken as ours only once our own jackd
    process holds the socket of that name: nothing else can.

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
        raise AssertionError("no JACK server could start under %s, see %s" %
                             (", ".join(self.NAMES), self.log.name))

    def _start(self, name):
        """True once our own server answers under name."""
        self.name = name
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=name, JACK_NO_AUDIO_RESERVATION="1")
        if self._answers():
            return False  # taken by a running server
        self.process = subprocess.Popen(
            ["jackd", "--no-realtime"] + self.options +
            ["-n", name, "-d", "dummy", "-r", "48000", "-p", "256", "-P", "2"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False  # someone else took the name first
            if self._ours() and self._answers():
                return True
            time.sleep(0.2)
        self.stop()
        return False

    def _answers(self):
        return subprocess.run(["jack_lsp"], env=self.env, capture_output=True).returncode == 0

    def _ours(self):
        """Whether our jackd holds the socket that clients of the name reach:
        the server's socket is bound at .../jack_NAME_UID_0."""
        ending = "/jack_%s_%d_0" % (self.name, os.getuid())
        try:
            held = {os.readlink("/proc/%d/fd/%s" % (self.process.pid, fd))
                    for fd in os.listdir("/proc/%d/fd" % self.process.pid)}
            with open("/proc/net/unix") as f:
                bound = {"socket:[%s]" % words[6] for words in (line.split() for line in f)
                         if len(words) >= 8 and words[7].endswith(ending)}
        except OSError:
            return False  # the process ended meanwhile
        return bool(held & bound)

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
    """The D-50 peer of d50_peer.py, in a process of its own."""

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


# Transfers made again in one run: one is a loaded machine, two a fault.
RETRIES_ALLOWED = 1
_retries = []


def may_retry(what, jack, xruns, term=None, midi_log=None, log_start=0, said=""):
    """Whether a transfer that came short may be made once more: only when
    the server missed periods since it had xruns (an xrun drops a period's
    events, on a loaded machine with no real-time scheduling) and the
    program's own counters are clean, no drop notice on its screen or in
    what a command said (said), and no "dropped" line in its MIDI log from
    log_start on; what the program
    dropped itself is a fault to see, not to retry. Each retry is printed
    and counted, in TVX_RETRY_LOG across a run when it names a file; more
    than RETRIES_ALLOWED fails."""
    missed = jack.xruns() - xruns
    if missed <= 0:
        return False
    if "dropped" in said or (term is not None and "dropped" in term.text()):
        return False
    if midi_log is not None and any(d == "dropped" for _, d, _ in log_lines(midi_log)[log_start:]):
        return False
    line = "%s: %s in %d xruns of the server: made again" % (
        os.path.basename(sys.argv[0]), what, missed)
    print(line, flush=True)
    _retries.append(line)
    count = len(_retries)
    if os.environ.get("TVX_RETRY_LOG"):
        with open(os.environ["TVX_RETRY_LOG"], "a+") as f:
            f.write(line + "\n")
            f.seek(0)
            count = len(f.read().splitlines())
    expect(count <= RETRIES_ALLOWED, "%d transfers made again in this run, %d allowed" %
           (count, RETRIES_ALLOWED))
    return True
