"""Faults on the terminal and disk side, end to end on the virtual D-50: the
terminal resized in the editor and in the bank display, a save onto a full
disk and into a read-only directory. The program must not crash, must repair
its screen, and must leave the bank in memory and on disk as it was unless
the operation completed.

usage: test_faults_terminal.py BINARY FIXTURES
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import receive_virtual, save_bank  # noqa: E402
from tvx_term import TvxTerm  # noqa: E402

BINARY = None
NOTICE = "Please make the terminal at least 80 x 25"
WRITE_ERROR = "Disk Write Error! - data not saved."
BANK_FILE = 35328
# Python ignores SIGXFSZ and its children inherit that; a program started from
# a shell gets the default, which ends it at the file size limit.
DEFAULT_XFSZ = ("/usr/bin/python3", "-c", "import os, signal, sys; "
                "signal.signal(signal.SIGXFSZ, signal.SIG_DFL); os.execvp(sys.argv[1], sys.argv[1:])")


def seen(t):
    """The screen as a user sees it: characters, colours and the cursor. The
    terminal's default colours count as the grey on black they stand for."""
    cells, cursor, hidden = t.snapshot()
    colours = {"default": None}

    def cell(c):
        char, fg, bg, bold, reverse = c
        return char, colours.get(fg, fg) or "white", colours.get(bg, bg) or "black", bold, reverse
    return tuple(tuple(cell(c) for c in row) for row in cells), cursor, hidden


class TerminalAndDiskFaults(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tvx-e2e-faults-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def start(self, prefix=(), args=()):
        t = TvxTerm([*prefix, BINARY, "--virtual-pacing", "off", *args], cwd=self.work)
        self.addCleanup(t.close)
        t.wait_for("Please select an option?")
        t.send("P")
        t.wait_for_row(9, " D-50 PATCH BANKS ")
        receive_virtual(t)
        return t

    def bank_display(self, t):
        t.send("B")
        t.wait_for_row(3, " D-50 BANK DISPLAY ", col=32)
        t.settle(quiet=0.3)
        rows = [t.row_text(r) for r in range(1, 26)]
        t.send("q")
        t.wait_for_row(18, "Please select an option?")
        return rows

    def assert_repaired_after_resizes(self, t):
        t.settle(quiet=0.3)
        before = seen(t)
        for cols, rows in ((100, 30), (60, 20), (80, 24), (132, 50), (80, 25)):
            t.resize(cols, rows)
            t.settle(quiet=0.2)
            if cols < 80 or rows < 25:
                t.wait_for(NOTICE)
        t.wait_until(lambda: seen(t) == before, what="the screen as it was")

    def test_resize_in_the_editor(self):
        t = self.start()
        t.send("E")
        t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
        t.type("37")
        t.wait_for_row(5, "Patch Number:  37", col=60)
        t.send("F1")
        t.wait_for_row(6, "<F1> = Lower Tone Common Parameters", col=4)
        self.assert_repaired_after_resizes(t)
        # And it still edits: Esc goes back to the first page.
        t.send("ESC")
        t.wait_for_row(5, "Patch Number:  37", col=60)
        self.assert_repaired_after_resizes(t)

    def test_resize_in_the_bank_display(self):
        t = self.start()
        t.send("B")
        t.wait_for_row(3, " D-50 BANK DISPLAY ", col=32)
        self.assert_repaired_after_resizes(t)
        t.send("q")
        t.wait_for_row(18, "Please select an option?")

    # SIGXFSZ at its default would end the program on the first write past the
    # limit; the program ignores it so that the write fails with EFBIG.
    def test_save_onto_a_full_disk(self):
        # An earlier save of the same name, which a failed save must not touch.
        old = bytes(range(256)) * (BANK_FILE // 256)
        with open(os.path.join(self.work, "FULL.D50"), "wb") as f:
            f.write(old)
        t = self.start(prefix=DEFAULT_XFSZ + ("prlimit", "--fsize=20000", "--"))
        shown = self.bank_display(t)
        t.send("S")
        t.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: ", col=4)
        t.type("FULL")
        t.send("ENTER")
        t.wait_for_row(16, WRITE_ERROR, col=4)
        t.send("x")
        t.wait_for_row(18, "Please select an option?")
        self.assertTrue(t.alive(), "the program died on a full disk")
        with open(os.path.join(self.work, "FULL.D50"), "rb") as f:
            self.assertEqual(f.read(), old, "the earlier file was destroyed")
        self.assertEqual(sorted(os.listdir(self.work)), ["FULL.D50"], "left behind")
        self.assertEqual(self.bank_display(t), shown, "the bank in memory changed")

    def test_save_into_a_read_only_directory(self):
        locked = os.path.join(self.work, "locked")
        open_dir = os.path.join(self.work, "open")
        os.mkdir(locked)
        os.mkdir(open_dir)
        os.chmod(self.work, 0o755)
        os.chmod(locked, 0o555)
        os.chmod(open_dir, 0o777)
        # Root may write anywhere; the program runs as nobody then.
        prefix = (("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")
                  if os.geteuid() == 0 else ())
        t = self.start(prefix=prefix, args=("--drive", "A=" + locked, "--drive", "B=" + open_dir))
        save_bank(t, "B:before")
        t.send("S")
        t.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: ", col=4)
        t.type("A:BANK")
        t.send("ENTER")
        # The name cannot be created: the prompt comes again, with no message.
        t.settle(quiet=0.3)
        t.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: ", col=4)
        self.assertNotIn("Saved to Disk", t.text())
        t.send("ENTER")
        t.wait_for_row(18, "Please select an option?")
        self.assertEqual(os.listdir(locked), [], "something was written into the locked directory")
        save_bank(t, "B:after")
        with open(os.path.join(open_dir, "before.D50"), "rb") as f:
            before = f.read()
        with open(os.path.join(open_dir, "after.D50"), "rb") as f:
            self.assertEqual(f.read(), before, "the bank changed")
        self.assertEqual(len(before), BANK_FILE)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
