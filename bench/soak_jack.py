"""Soak of the real binary over JACK: N bank receive and send cycles against
the D-50 peer, which plays each real bulk dump with what else shares a cable
mixed in (other makers' and models' exclusive messages, active sensing,
clock bytes between the packets and inside some). Every bank must arrive
whole: the 136 packets the program sends back are the dump's, every byte.
Reports the process's resident memory after each cycle and its growth.
Not part of CI: bench/run.sh or by hand.

usage: soak_jack.py BINARY FIXTURES [CYCLES] [OUT.json]   (1000 cycles by default)
"""

import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_common import (Jack, Peer, as_sent, expect, messages as packets,  # noqa: E402
                        quit_from_main_menu, real_banks)
from test_soak import cycle, resident_kb  # noqa: E402
from tvx_term import TvxTerm  # noqa: E402


def main(binary, fixtures, cycles, out_path):
    work = tempfile.mkdtemp(prefix="tvx-soak-jack-")
    jack = peer = None
    rss, failure, started = [], None, time.monotonic()
    try:
        jack = Jack(work)
        peer = Peer(jack.env, "d50peer")
        dumps = real_banks(fixtures)
        expected = {}
        for d in dumps:
            with open(d, "rb") as f:
                expected[d] = [as_sent(p) for p in packets(f.read())]
        # No MIDI log: over a thousand cycles it would grow by 200 kB each.
        # The shortest send pause, so that a thousand cycles fit in an hour.
        argv = [binary, "--midi-api", "jack", "--midi", "d50peer", "--wire-pacing", "off",
                "--send-pause", "20"]
        with TvxTerm(argv, env={"JACK_DEFAULT_SERVER": jack.name}, cwd=work) as t:
            t.wait_for("Please select an option?")
            t.send("P")
            t.wait_for_row(9, " D-50 PATCH BANKS ")
            for k in range(cycles):
                dump = dumps[k % len(dumps)]
                try:
                    cycle(t, peer, work, dump, expected[dump], None, mode="mixed")
                except AssertionError as e:
                    print(t.dump())
                    failure = "cycle %d (%s): %s; the program said \"%s\"" % (
                        k + 1, os.path.basename(dump), str(e).splitlines()[0],
                        " ".join(t.row_text(r).strip("║ ") for r in (20, 21)).strip())
                    break
                rss.append(resident_kb(t.pid))
                if k % 10 == 0 or k == cycles - 1:
                    print("cycle %d: resident %d kB (own %d kB)" %
                          (k + 1, rss[-1]["VmRSS"], rss[-1]["RssAnon"]), flush=True)
            if failure is None:
                t.send("ESC")
                expect(quit_from_main_menu(t) == 0, "exit code")
    finally:
        if peer:
            peer.stop()
        if jack:
            jack.stop()
        shutil.rmtree(work, ignore_errors=True)
    # The first cycles settle what the program keeps for good.
    ref = min(9, len(rss) - 1)
    figures = {"cycles": cycles, "done": len(rss), "failure": failure,
               "seconds": round(time.monotonic() - started, 1),
               "rss_kB": [r["VmRSS"] for r in rss], "anon_kB": [r["RssAnon"] for r in rss]}
    if rss:
        figures["growth_kB"] = {"from_cycle": ref + 1, "VmRSS": rss[-1]["VmRSS"] - rss[ref]["VmRSS"],
                                "RssAnon": rss[-1]["RssAnon"] - rss[ref]["RssAnon"]}
    if out_path:
        with open(out_path, "w") as f:
            json.dump(figures, f)
    print("%d of %d cycles whole in %.0f s%s%s" % (
        len(rss), cycles, figures["seconds"],
        "; resident growth from cycle %(from_cycle)d: %(VmRSS)+d kB (own %(RssAnon)+d kB)" %
        figures["growth_kB"] if rss else "", "; stopped at " + failure if failure else ""))
    return 1 if failure else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), sys.argv[2],
                  int(sys.argv[3]) if len(sys.argv) > 3 else 1000,
                  sys.argv[4] if len(sys.argv) > 4 else None))
