"""Receive and send cycles of the real binary over JACK against an unpaced
peer: each cycle receives one of the real bulk dumps as fast as JACK takes it
and sends the bank back, with the program's wire pacing off; the peer must get
the 136 packets of that dump, every byte, and the process's resident memory
must not grow from cycle to cycle.

usage: test_soak.py BINARY FIXTURES
  TVX_SOAK_CYCLES  cycles to run (2 here; bench/run.sh runs 100)
  TVX_SOAK_JSON    file for the resident memory after each cycle
"""

import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import (Jack, Peer, as_sent, expect, log_lines, messages as packets,  # noqa: E402
                        quit_from_main_menu, real_banks)
from tvx_term import TvxTerm  # noqa: E402

# Memory the program may still take on after its first cycles: allocator
# slack, not a leak. A bank lost each cycle would be 35 kB.
GROWTH_ALLOWED_KB = 16


def resident_kb(pid):
    """Resident memory in kB: all of it, and the process's own (anonymous)
    part without the JACK server's shared segments and the mapped files."""
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssShmem"):
                fields[key] = int(value.split()[0])
    return fields


def sent_out(log_path, start):
    """The exclusive messages the program's log shows going out from line start on."""
    return [m for _, direction, m in log_lines(log_path)[start:]
            if direction == "out" and m[:1] == b"\xf0"]


def cycle(t, peer, work, dump_path, expected, log_path, mode="fast"):
    """One receive of the dump as the peer plays it in mode, and the send back;
    without a MIDI log (None) a failure cannot say which side lost a packet."""
    t.send("R")
    t.wait_for_row(20, "Receive D-50 Patches?  (Y/N)", col=20)
    t.send("Y")
    t.wait_for_row(20, "Waiting for PATCHES", col=4)
    peer.ask("play %s %s" % (dump_path, mode))
    t.wait_for_row(20, "MIDI DATA RECEIVED!  Hit any key to continue...", col=9, timeout=30)
    t.send("x")
    t.wait_for_row(18, "Please select an option?")
    peer.ask("clear")
    log_start = len(log_lines(log_path)) if log_path else 0
    t.send("P")
    t.wait_for_row(20, "Send D-50 Patches?  (Y/N)", col=20)
    t.send("Y")
    t.wait_for_row(20, "MIDI DATA SENT!", col=20, timeout=40)
    t.wait_for_row(18, "Please select an option?", timeout=5)
    got = [m for _, m in peer.received_settled(os.path.join(work, "received.txt"))]
    if got != expected:
        # Which side lost it: the program's own log of what it sent tells.
        out = sent_out(log_path, log_start) if log_path else None
        missing = [k + 1 for k, want in enumerate(expected) if want not in got]
        raise AssertionError("the peer got %d packets, %s; missing %s; the program's log shows "
                             "%s sent, %s" % (len(got), "in order" if got == [m for m in expected
                                                                          if m in got] else "out of order",
                                              missing, len(out) if log_path else "nothing",
                                              "all as expected" if out == expected else "not as expected"))


def record(rss, cycles, failure=None):
    """The figures so far, for the benchmark report."""
    if os.environ.get("TVX_SOAK_JSON"):
        with open(os.environ["TVX_SOAK_JSON"], "w") as f:
            json.dump({"cycles": cycles, "rss_kB": [r["VmRSS"] for r in rss],
                       "anon_kB": [r["RssAnon"] for r in rss], "failure": failure}, f)


def main(binary, fixtures):
    cycles = int(os.environ.get("TVX_SOAK_CYCLES", "2"))
    work = tempfile.mkdtemp(prefix="tvx-e2e-soak-")
    jack = peer = None
    try:
        jack = Jack(work)
        peer = Peer(jack.env, "d50peer")
        dumps = real_banks(fixtures)
        expect(len(dumps) >= 2, "at least two real bulk dumps")
        expected = {}
        for d in dumps:
            with open(d, "rb") as f:
                expected[d] = [as_sent(p) for p in packets(f.read())]
        rss = []
        log_path = os.path.join(work, "midi.log")
        # The soak is after losses and growth over many cycles, not the wire's
        # speed, which would make each send 25 s.
        argv = [binary, "--midi-api", "jack", "--midi", "d50peer", "--midi-log", log_path,
                "--wire-pacing", "off"]
        with TvxTerm(argv, env={"JACK_DEFAULT_SERVER": jack.name}, cwd=work) as t:
            t.wait_for("Please select an option?")
            t.send("P")
            t.wait_for_row(9, " D-50 PATCH BANKS ")
            for k in range(cycles):
                dump = dumps[k % len(dumps)]
                try:
                    cycle(t, peer, work, dump, expected[dump], log_path)
                except AssertionError as e:
                    record(rss, cycles, "cycle %d: %s" % (k + 1, str(e).splitlines()[0]))
                    raise
                rss.append(resident_kb(t.pid))
                print("cycle %d: %s, resident %d kB (own %d kB, JACK shared %d kB)" %
                      (k + 1, os.path.basename(dump)[:30], rss[-1]["VmRSS"], rss[-1]["RssAnon"],
                       rss[-1]["RssShmem"]), flush=True)
                record(rss, cycles)
            t.send("ESC")
            expect(quit_from_main_menu(t) == 0, "exit code")
        # The first cycles settle what the program keeps for good; from then on nothing grows.
        ref = 9 if cycles >= 20 else 1 if cycles >= 3 else 0
        for key in ("VmRSS", "RssAnon") if cycles >= 2 else ():
            expect(rss[-1][key] - rss[ref][key] <= GROWTH_ALLOWED_KB,
                   "%s grew from %d kB (cycle %d) to %d kB (cycle %d)" %
                   (key, rss[ref][key], ref + 1, rss[-1][key], cycles))
    finally:
        if peer:
            peer.stop()
        if jack:
            jack.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
