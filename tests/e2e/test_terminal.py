"""The terminal under the program: terminals with fewer colours or none, a
locale without Unicode, a larger terminal, and input that ends.

usage: test_terminal.py BINARY FIXTURES
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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
            self.assertEqual(t.wait_exit(), 129)
            out = t.raw_output()
            self.assertGreater(out.rfind(t.cap("rmcup")), out.rfind(t.cap("smcup")))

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

    def test_an_unknown_terminal_type_is_refused_with_a_message(self):
        with TvxTerm([BINARY], env={"TERM": "no-such-terminal"}) as t:
            self.assertEqual(t.wait_exit(), 2)
            self.assertIn(b"cannot use the terminal (TERM=no-such-terminal)", t.raw_output())
            self.assertNotIn(t.cap("smcup"), t.raw_output())


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
