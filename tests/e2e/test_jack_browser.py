"""The library browser over a private JACK server: each patch the cursor stops
on arrives whole in the temporary area of a D-50 peer.

usage: test_jack_browser.py BINARY FIXTURES
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import expect  # noqa: E402
from test_browser import Tree, list_row  # noqa: E402
from test_jack_bank import Jack  # noqa: E402
from test_jack_commands import SynthPeer  # noqa: E402
from tvx_term import TvxTerm  # noqa: E402

PEER = "browsepeer"


def main(binary, fixtures):
    work = tempfile.mkdtemp(prefix="tvx-e2e-jack-browser-")
    jack = None
    try:
        tree = Tree(work, fixtures)
        jack = Jack(work)
        os.environ["JACK_DEFAULT_SERVER"] = jack.name
        peer = SynthPeer(PEER)
        argv = [os.path.abspath(binary), "browse", "tree", "--midi-api", "jack", "--midi", PEER]
        with TvxTerm(argv, cwd=work, env={"JACK_DEFAULT_SERVER": jack.name}) as t:
            t.wait_for("of %d patches" % tree.count(), timeout=20)
            # One patch of each sound: no two rows are the same bytes.
            t.type("e")
            t.send("F4")
            t.wait_for("Find: e ")
            t.wait_for("Sort: name  One")
            t.settle()

            def arrives(row):
                _, patch = tree.patch_at(list_row(t, row))
                deadline = time.monotonic() + 10
                while bytes(peer.temporary) != patch:
                    expect(time.monotonic() < deadline,
                           "row %d's patch in the peer's temporary area" % row, t)
                    time.sleep(0.02)

            arrives(0)
            for row in (1, 2, 3, 4):
                t.send("DOWN")
                arrives(row)
            t.send("UP", "UP")
            arrives(2)
            t.send("ESC")
            expect(t.wait_exit() == 0, "exit code", t)
        peer.midi_in.close_port()
        peer.out.close_port()
        print("jack browser: every patch the cursor stopped on arrived in the peer")
    finally:
        if jack is not None:
            jack.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
