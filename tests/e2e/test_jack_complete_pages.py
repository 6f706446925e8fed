"""A change on a complete page reaches the synthesizer's temporary area as
the right byte, over a private JACK server, against a D-50 peer in this
process that keeps a temporary area.

usage: test_jack_complete_pages.py BINARY FIXTURES
"""

import os
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import PATCH, Jack, at, expect, leave_editor_keeping  # noqa: E402
from test_jack_bank import quit_program  # noqa: E402
from test_jack_commands import SynthPeer  # noqa: E402
from tvx_term import TvxTerm  # noqa: E402

PEER = "pagespeer"
UPPER_PARTIAL_2, UPPER_COMMON = 64, 128  # where the blocks start in the area
TVA_LFO_DEPTH, LFO2_WAVEFORM = 52, 29


def settled(peer, count):
    """What the peer got, once it holds count messages and nothing more comes."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        with peer.lock:
            got = [m for _, m in peer.received]
        if len(got) >= count:
            time.sleep(0.3)
            with peer.lock:
                return [m for _, m in peer.received]
        time.sleep(0.05)
    raise AssertionError("the peer got %d messages, not %d" % (len(got), count))


def session(t, peer):
    t.wait_for("Please select an option?")
    t.send("p")
    t.wait_for_row(9, " D-50 PATCH BANKS ")
    t.send("E")
    t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
    t.send("ENTER")
    t.wait_for_row(3, " D-50 PATCH EDITOR ", col=32)
    # The whole (empty) patch first, so the area is known; then the changes.
    t.send("S")
    t.wait_for_row(25, "    Receive   Send")
    settled(peer, 2)
    expected = bytearray(PATCH)
    expect(bytes(peer.temporary) == bytes(expected), "the area after the whole patch")
    peer.clear()

    # Upper partial 2, second complete page, TVA LFO Depth: typed, then one step.
    t.send("F7", "F8", "F8")
    t.wait_for_row(6, " <F8> Upper Tone - PARTIAL 2 - WG / TVA  2/2 ", col=3)
    t.send("PGDN", "UP")
    t.wait_until(lambda: t.cursor() == (35, 21), what="the cursor on LFO Depth")
    t.type("77")
    t.send("ENTER")
    t.wait_until(lambda: at(t, 5, 21, 31).endswith(" 77"), what="77 shown")
    t.send("=")
    t.wait_until(lambda: at(t, 5, 21, 31).endswith(" 78"), what="78 shown")
    # The upper tone's page: LFO 2's waveform one step on.
    t.send("F5", "F8", "RIGHT", "=")
    t.wait_until(lambda: at(t, 46, 9, 31).endswith(" SAW"), what="LFO 2 SAW")

    got = settled(peer, 3)
    expect([len(m) for m in got] == [11, 11, 11], "three one-byte DT1: %s" % [m.hex() for m in got])
    expected[UPPER_PARTIAL_2 + TVA_LFO_DEPTH] = 78
    expected[UPPER_COMMON + LFO2_WAVEFORM] = 1
    differ = [i for i in range(PATCH) if peer.temporary[i] != expected[i]]
    expect(not differ, "the temporary area differs at %s" % differ)

    leave_editor_keeping(t)
    quit_program(t)


def main(binary, fixtures):
    del fixtures
    work = tempfile.mkdtemp(prefix="tvx-e2e-jack-pages-")
    jack = peer = None
    try:
        jack = Jack(work)
        os.environ["JACK_DEFAULT_SERVER"] = jack.name
        peer = SynthPeer(PEER)
        with TvxTerm([binary, "--midi-api", "jack", "--midi", PEER],
                     env={"JACK_DEFAULT_SERVER": jack.name}, cwd=work) as t:
            try:
                session(t, peer)
            except BaseException:
                if t.alive():
                    t.signal(signal.SIGTERM)
                    time.sleep(1)
                raise
    finally:
        if peer is not None:
            peer.midi_in.close_port()
            peer.out.close_port()
        if jack is not None:
            jack.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("complete pages over JACK: ok")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
