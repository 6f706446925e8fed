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
from e2e_common import (Jack, Peer, as_sent, bank_of, expect, log_header, log_lines,  # noqa: E402
                        may_retry, messages as packets, real_banks, rejection, save_bank, saved)

BYTE_SECONDS = 10 / 31250
# How far the peer's clock of a message may be from the moment the program
# handed it over: JACK passes it on at the next period (256 frames at 48 kHz),
# and the peer's callback waits for the interpreter.
HANDOVER_SECONDS = 0.012


def receive(t, jack, peer, dump_path, mode, midi_log):
    """The peer plays the dump into the bank menu's receive; what it said it
    played, and where the receive's lines start in the log. A receive that
    came incomplete may be made once more, as may_retry allows."""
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
        if ("MIDI DATA INCOMPLETE!" in t.row_text(20) and attempt == 1 and
                may_retry("a bank receive came incomplete", jack, xruns, t, midi_log, log_start)):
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
    to last. A send of which the peer missed packets may be made once more,
    as may_retry allows."""
    for attempt in (1, 2):
        xruns = jack.xruns()
        log_start = len(log_lines(log))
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
        if missing and attempt == 1 and may_retry("the peer missed packets %s of a bank send" % missing,
                                                  jack, xruns, t, log, log_start):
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
