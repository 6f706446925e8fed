"""MIDI ports as a user meets them.

With no MIDI system running, the MIDI libraries print nothing: what shows on
the terminal is exactly the program's own lines (one per MIDI system, then its
ports), for --midi list and for a port that is not there.

Over a private JACK server with the D-50 peer, a port that goes away under the
program is noticed at once: the peer's port gone while a menu waits, the server
stopped while the program waits for a dump, and stopped in the middle of one.
The message comes within a second or so, a menu says the port is gone, the MIDI
log says so, and the program stays usable and ends cleanly.

usage: test_ports.py BINARY FIXTURES
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tvx_term import TvxTerm  # noqa: E402
from e2e_common import Jack, Peer, expect, log_lines, real_banks  # noqa: E402

FOOTER = [
    "--midi N opens input port N and output port N; --midi NAME opens the first input",
    "and the first output port whose names contain NAME (upper or lower case alike).",
]
SYSTEM_LINE = re.compile(r"^(ALSA|JACK) \(--midi-api (alsa|jack)\): "
                         r"(available(, no ports)?|not available: \S.*)$")
PORT_LINE = re.compile(r"^  (input |output) \d+  \S.*$")
GONE_NOTICE = "MIDI PORT GONE!  Check the cable or server."
NOT_RESPONDING = "MIDI INTERFACE NOT RESPONDING!  The MIDI port has gone away."
INCOMPLETE = "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way."
# What ALSA, JACK and RtMidi print when left to themselves.
NOISE = ["ALSA lib", "Cannot connect", "Cannot read socket", "jack server", "JackShm",
         "JackSocket", "CheckRes", "Server is not running", "MidiIn", "MidiOut", "RtMidi"]
# Within a second or so of the port going: far below the 2 s bound of a byte
# and the 30 s wait for a dump, which ran out before.
PROMPTLY = 1.5


def system_lines(lines):
    """The systems' part of a listing: each a system line and its port lines."""
    systems = {}
    for line in lines:
        m = SYSTEM_LINE.match(line)
        if m:
            systems[m.group(1)] = line
        else:
            expect(PORT_LINE.match(line) and systems, "not a line of ours: %r in\n%s"
                   % (line, "\n".join(lines)))
    return systems


def quiet_without_servers(binary):
    """No JACK server by that name, and here no ALSA sequencer either (a machine
    with one lists it): nothing on the terminal but the program's lines."""
    server = "tvx-none-%d" % os.getpid()
    env = dict(os.environ, JACK_DEFAULT_SERVER=server)
    jack_line = 'JACK (--midi-api jack): not available: no JACK server "%s" is running' % server

    listed = subprocess.run([binary, "--midi", "list"], env=env, capture_output=True, text=True,
                            timeout=20)
    expect(listed.returncode == 0, "--midi list: exit %d" % listed.returncode)
    expect(listed.stderr == "", "--midi list wrote to stderr:\n" + listed.stderr)
    lines = listed.stdout.splitlines()
    expect(lines[-2:] == FOOTER, "the listing's end:\n" + listed.stdout)
    systems = system_lines(lines[:-2])
    expect(sorted(systems) == ["ALSA", "JACK"] and systems["JACK"] == jack_line,
           "one line per system:\n" + listed.stdout)

    only = subprocess.run([binary, "--midi", "list", "--midi-api", "jack"], env=env,
                          capture_output=True, text=True, timeout=20)
    expect(only.stdout.splitlines() == [jack_line] + FOOTER and only.stderr == "",
           "--midi-api jack --midi list:\n%s%s" % (only.stdout, only.stderr))

    # A port that is not there: the interface cannot start, and the reason names
    # the port and what the systems have. Nothing before the screen opens.
    with TvxTerm([binary, "--midi", "NoSuchPort"], env={"JACK_DEFAULT_SERVER": server}) as t:
        smcup, rmcup = t.cap("smcup"), t.cap("rmcup")
        expect(t.wait_exit(20) == 1, "a missing port must not start the program")
        out = t.raw_output()
    opened, closed = out.find(smcup), out.rfind(rmcup)
    expect(0 <= opened < closed, "the screen was opened and given back")
    expect(out[:opened] == b"", "written before the screen: %r" % out[:opened])
    # The terminal modes given back (keypad off) come after the screen; what
    # the program then says is plain text.
    after = re.sub(r"\x1b(\[[0-9;?]*[A-Za-z]|[=>])", "",
                   out[closed + len(rmcup):].decode(errors="replace")).replace("\r", "")
    lines = [line for line in after.split("\n") if line]
    expect(lines[:2] == ["Can't Initialize the MPU MIDI Interface!",
                         'torvanellix: no MIDI port "NoSuchPort"; the MIDI systems have:'],
           "the reason:\n" + after)
    expect(system_lines(lines[2:]).get("JACK") == jack_line, "the systems:\n" + after)


def expect_quiet(t, what):
    said = t.raw_output().decode(errors="replace")
    found = [n for n in NOISE if n in said]
    expect(not found, "%s: library noise on the terminal: %s" % (what, found), t)


def to_bank_menu(t):
    t.wait_for("Please select an option?")
    t.send("P")
    t.wait_for_row(9, " D-50 PATCH BANKS ")


def quit_promptly(t):
    """From the bank menu: the main menu says the port is gone too; the
    directory still works; Q and Y end the program cleanly."""
    t.send("ESC")
    t.wait_for_row(19, GONE_NOTICE, col=28)
    t.send("D")
    t.wait_for("Directory of Drive")
    t.send("ESC")
    t.wait_for_row(19, GONE_NOTICE, col=28)
    t.send("Q")
    t.wait_for("Quit this program?")
    t.send("Y")
    expect(t.wait_exit(10) == 0, "the exit status")


def stop_server(jack):
    """The server ends as when its user stops it; returns when it was told."""
    os.killpg(jack.process.pid, signal.SIGTERM)
    return time.monotonic()


def peer_gone_in_menu(binary, work):
    jack = Jack(work)
    peer = Peer(jack.env, "d50peer")
    try:
        # No --midi-api: ALSA is asked first, quietly, then JACK has the port.
        with TvxTerm([binary, "--midi", "d50peer"], env={"JACK_DEFAULT_SERVER": jack.name}) as t:
            to_bank_menu(t)
            t.settle()
            expect(t.row_text(19)[1:63].strip() == "", "row 19 before anything went", t)
            peer.stop()
            start = time.monotonic()
            t.wait_for_row(19, GONE_NOTICE, col=20, timeout=5)
            took = time.monotonic() - start
            expect(took < PROMPTLY, "the menu said it %.2f s after the peer went" % took, t)
            quit_promptly(t)
            expect_quiet(t, "the peer's port gone")
            print("peer's port gone: the bank menu said so after %.2f s" % took)
    finally:
        peer.stop()
        jack.stop()


def server_stops(binary, work, dump=None):
    """The server stops while the program waits for a dump, or in the middle of
    one (dump given): the receive ends at once with its message."""
    jack = Jack(work)
    peer = Peer(jack.env, "d50peer")
    midi_log = os.path.join(work, "gone.log")
    try:
        argv = [binary, "--midi-api", "jack", "--midi", "d50peer", "--midi-log", midi_log]
        with TvxTerm(argv, env={"JACK_DEFAULT_SERVER": jack.name}) as t:
            to_bank_menu(t)
            t.send("R")
            t.wait_for_row(20, "Receive D-50 Patches?  (Y/N)", col=20)
            t.send("Y")
            t.wait_for_row(20, "Waiting for PATCHES", col=4)
            if dump:
                # The peer plays at wire speed (11 s); its answer is not waited for.
                peer.process.stdin.write("play %s paced\n" % dump)
                peer.process.stdin.flush()
                t.wait_for_row(20, "Receiving D-50 PATCH BANK...", col=20, timeout=10)
                time.sleep(1.5)
            start = stop_server(jack)
            message = INCOMPLETE if dump else NOT_RESPONDING
            t.wait_for_row(20, message, col=4, timeout=10)
            took = time.monotonic() - start
            expect(took < PROMPTLY, "%r came %.2f s after the server stopped" % (message, took), t)
            t.wait_for_row(21, "Nothing was changed.  Hit any key to continue...", col=4)
            t.send("x")
            t.wait_for_row(19, GONE_NOTICE, col=20, timeout=3)
            quit_promptly(t)
            expect_quiet(t, "the server stopped")
        lines = log_lines(midi_log)
        packets = sum(1 for _, direction, data in lines if direction == "in" and data[:1] == b"\xf0")
        expect(lines and lines[-1][1] == "gone", "the log's last line: %r" % (lines[-1:],))
        expect(0 < packets < 136 if dump else packets == 0, "%d packets in the log" % packets)
        print("server stopped %s: %r after %.2f s, %d packets in" %
              ("in mid-dump" if dump else "during the wait", message, took, packets))
    finally:
        # The peer lost its server too: it is not asked, only ended.
        try:
            os.killpg(peer.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        peer.process.wait()
        jack.stop()


def main(binary, fixtures):
    work = tempfile.mkdtemp(prefix="tvx-e2e-ports-")
    try:
        quiet_without_servers(binary)
        dump = real_banks(fixtures)[0]
        peer_gone_in_menu(binary, work)
        server_stops(binary, work)
        server_stops(binary, work, dump)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
