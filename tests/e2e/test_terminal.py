"""The terminal under the program: terminals with fewer colours or none, a
locale without Unicode, a larger terminal, one too small, terminals it cannot
use, input that ends, and signals that end it.

usage: test_terminal.py BINARY FIXTURES
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_common  # noqa: E402,F401  (for TVX_INJECT_HANG)
from tvx_term import TvxTerm  # noqa: E402

BINARY = None


class Terminal(unittest.TestCase):
    def start(self, *args, **kwargs):
        t = TvxTerm([BINARY, *args], **kwargs)
        self.addCleanup(t.close)
        t.wait_for_row(18, "Please select an option? ", col=28)
        t.wait_until(lambda: t.cursor() == (53, 18), what="the cursor at 53,18")
        t.settle()
        return t

    def test_frames_in_ascii_without_a_unicode_locale(self):
        t = self.start(locale="C")
        self.assertEqual(t.row_text(1)[9:71], "+" + "=" * 60 + "+")
        self.assertEqual(t.row_text(22)[9:71], "+" + "=" * 60 + "+")
        self.assertEqual(t.row_text(4)[9:71], "|" + " " * 21 + " TORVANELLIX PLUS " + " " * 21 + "|")
        t.send("P")
        t.wait_for_row(5, "+" + "=" * 62 + "+", col=1)
        t.settle()
        self.assertEqual(t.cell(1, 12).char, "|")

    def test_eight_colours_make_bright_foregrounds_bold(self):
        t = self.start(term="xterm")
        title = t.cell(32, 4)
        self.assertEqual((title.fg, title.bg, title.bold), ("brown", "blue", True))
        self.assertEqual((t.cell(10, 1).pc_fg, t.cell(10, 1).pc_bg), (3, 0))
        plain = t.cell(25, 7)
        self.assertEqual((plain.pc_fg, plain.pc_bg, plain.bold), (7, 0, False))

    def test_a_terminal_without_colours_gets_the_monochrome_scheme(self):
        t = self.start(term="vt100")
        for col in range(32, 50):
            self.assertTrue(t.cell(col, 4).reverse, col)
        self.assertEqual(t.cell(10, 1).fg, "default")
        self.assertFalse(t.cell(25, 7).reverse)

    def test_a_larger_terminal_shows_the_screen_at_the_top_left(self):
        t = self.start(cols=100, rows=30)
        self.assertEqual(t.cell(10, 1).char, "╔")
        self.assertEqual(t.cell(71, 22).char, "╝")
        for row in range(1, 31):
            self.assertEqual(t.row_text(row)[80:], " " * 20, row)
        for row in range(26, 31):
            self.assertEqual(t.row_text(row), " " * 100, row)

    def test_the_end_of_input_ends_the_program_like_a_hangup(self):
        with TvxTerm(["/bin/sh", "-c", 'exec "$0" </dev/null', BINARY]) as t:
            self.assertEqual(t.wait_exit(), -signal.SIGHUP)
            out = t.raw_output()
            self.assertGreater(out.rfind(t.cap("rmcup")), out.rfind(t.cap("smcup")))

    def assert_restored(self, t):
        """The screen, the cursor and the tty modes given back, Ctrl-C the interrupt again."""
        out = t.raw_output()
        self.assertGreater(out.rfind(t.cap("rmcup")), out.rfind(t.cap("smcup")))
        self.assertGreater(out.rfind(t.cap("cnorm")), out.rfind(t.cap("civis")))
        modes = t.tty_modes()
        self.assertTrue(modes[3] & termios.ICANON and modes[3] & termios.ECHO, "tty left raw")
        self.assertEqual(modes[6][termios.VINTR], b"\x03")

    # The program ends at its next wait, not inside the handler: promptly, by
    # the signal, with the terminal given back and the MIDI log whole. SIGTERM
    # comes in the middle of a bank arriving at wire speed (some 11 seconds).
    def test_ending_signals_end_cleanly(self):
        line = re.compile(r"\d+\.\d{3} (in|out)( [0-9A-F]{2})+\n")
        for sig, receiving in ((signal.SIGTERM, True), (signal.SIGHUP, False)):
            with self.subTest(signal=sig.name):
                work = tempfile.mkdtemp(prefix="tvx-e2e-ending-")
                self.addCleanup(shutil.rmtree, work, True)
                log = os.path.join(work, "midi.log")
                t = self.start("--midi-log", log)
                if receiving:
                    t.send("P")
                    t.wait_for_row(9, " D-50 PATCH BANKS ")
                    t.send("R")
                    t.wait_for("Receive D-50 Patches?  (Y/N)")
                    t.send("Y")
                    t.wait_for("Receiving D-50 PATCH BANK...")
                    time.sleep(0.5)
                signalled = time.monotonic()
                t.signal(sig)
                self.assertEqual(t.wait_exit(timeout=3), -sig)
                self.assertLess(time.monotonic() - signalled, 1.0)
                self.assert_restored(t)
                with open(log) as f:
                    lines = f.readlines()
                self.assertTrue(lines and lines[0].startswith("# "), "the log's device line")
                lines = lines[1:]
                for n, text in enumerate(lines):
                    self.assertRegex(text, line, "line %d" % (n + 1))
                if receiving:
                    self.assertGreater(sum(text.startswith("in F0", text.index(" ") + 1)
                                           for text in lines), 3, "no dump in the log")

    def test_keys_reach_the_editor_as_the_keys_of_a_pc(self):
        t = self.start()
        t.send("P")
        t.wait_for_row(18, "Please select an option?", col=20)
        t.send("E")
        t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
        t.type("11")
        t.wait_for_row(3, " D-50 PATCH EDITOR ", col=32)
        home = (35, 12)  # Bender Range, the start cell
        t.wait_until(lambda: t.cursor() == home, what="the cursor on the start cell")
        t.settle()
        page0 = t.snapshot()

        def bender_range():
            return t.row_text(12)[19:35].strip()
        self.assertEqual(bender_range(), "0")
        t.send("KP_PLUS")
        t.wait_until(lambda: bender_range() == "1", what="Bender Range 1")
        t.send("KP_MINUS")
        t.wait_until(lambda: bender_range() == "0", what="Bender Range 0")
        for key in ("END", "DOWN", "RIGHT", "PGDN"):
            t.send(key)
            t.wait_until(lambda: t.cursor() != home, what="the cursor moved by " + key)
            t.send("HOME")
            t.wait_until(lambda: t.cursor() == home, what="the cursor back home")
        t.send("F2")
        t.wait_until(lambda: t.snapshot()[0] != page0[0], what="another page")
        t.send("ESC")
        t.wait_until(lambda: t.snapshot() == page0, what="page 0 as it was")

    def test_a_terminal_it_cannot_use_is_refused_with_a_message(self):
        for term, why in (("no-such-terminal", b""), ("dumb", b": it cannot place the cursor")):
            with self.subTest(term=term), TvxTerm([BINARY], env={"TERM": term}) as t:
                self.assertEqual(t.wait_exit(), 2)
                self.assertEqual(t.raw_output(),
                                 b"torvanellix: cannot use the terminal (TERM=%s)%s\r\n"
                                 % (term.encode(), why))

    # Without a terminal the screen once went as escape codes into the file and
    # the program died by SIGHUP.
    def test_no_terminal_is_refused_with_one_line(self):
        message = b"torvanellix: the full screen needs a terminal on standard output\n"
        with tempfile.TemporaryDirectory() as d:
            out_path = os.path.join(d, "out.txt")
            for name, stdin in (("no input", subprocess.DEVNULL), ("a file", "file")):
                with self.subTest(stdin=name), open(out_path, "wb") as out:
                    source = open(out_path + ".in", "wb+") if stdin == "file" else stdin
                    r = subprocess.run([BINARY], stdin=source, stdout=out,
                                       stderr=subprocess.PIPE, timeout=20,
                                       env=dict(os.environ, TERM="xterm"))
                    if stdin == "file":
                        source.close()
                    self.assertEqual(r.returncode, 2)
                    self.assertEqual(r.stderr, message)
                    self.assertEqual(os.path.getsize(out_path), 0)

    # Keys typed while the notice shows would act unseen: "q" "y" would quit, "p"
    # open the bank menu.
    def test_a_terminal_too_small_says_its_size_and_takes_no_keys(self):
        t = TvxTerm([BINARY], rows=24)
        self.addCleanup(t.close)
        t.wait_for("Please make the terminal at least 80 x 25")
        t.wait_for_row(2, "This one is 80 x 24.")
        t.type("qy")
        t.type("p")
        t.settle(quiet=0.3)
        self.assertTrue(t.alive(), "the keys quit the program")
        t.resize(80, 25)
        t.wait_for_row(18, "Please select an option? ", col=28)
        t.settle(quiet=0.3)
        self.assertNotIn("D-50 PATCH BANKS", t.text())


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
