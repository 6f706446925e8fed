"""The program's spine in a real terminal: the title screen and main menu, the
bank menu with the MIDI Thru switch, quitting, monochrome, a missing MIDI
interface, signals and resizing.

usage: test_spine.py BINARY FIXTURES
"""

import os
import signal
import sys
import termios
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_common  # noqa: E402,F401  (for TVX_INJECT_HANG)
from tvx_term import TvxTerm  # noqa: E402

BINARY = None

TITLE_SCREEN = [  # row, column, text
    (4, 32, " TORVANELLIX PLUS "),
    (7, 25, "D-50 Patch Editor and Librarian"),
    (12, 30, "(P)atch Banks  <Enter>"),
    (13, 30, "(D)isk Directory"),
    (14, 30, "(Q)uit  <Escape>"),
    (18, 28, "Please select an option? "),
]
BANK_MENU = [
    (9, 23, " D-50 PATCH BANKS "),
    (12, 8, "(R)eceive D-50 Patches"),
    (12, 35, "Send D-50 (P)atches"),
    (13, 8, "(S)ave Bank to Disk"),
    (13, 35, "(L)oad Bank from Disk"),
    (14, 8, "(D)irectory of Banks"),
    (14, 35, "(M)IDI Thru : OFF"),
    (15, 8, "(B)ank Display  <Enter>"),
    (15, 35, "(E)dit Patch"),
    (16, 8, "(Q)uit  <Escape>"),
    (18, 20, "Please select an option?"),
]
NOTICE = "Please make the terminal at least 80 x 25"


def start(*args, **kwargs):
    return TvxTerm([BINARY, *args], **kwargs)


class Spine(unittest.TestCase):
    def wait_title(self, t):
        t.wait_for_row(18, "Please select an option? ", col=28)
        self.wait_cursor(t, 53, 18)
        t.settle()

    def wait_cursor(self, t, col, row):
        t.wait_until(lambda: t.cursor() == (col, row), what="the cursor at %d,%d" % (col, row))

    def assert_texts(self, t, texts):
        for row, col, text in texts:
            self.assertEqual(t.row_text(row)[col - 1:col - 1 + len(text)], text,
                             "row %d column %d\n%s" % (row, col, t.dump()))

    def assert_colours(self, t, col, row, length, fg, bg):
        for c in range(col, col + length):
            cell = t.cell(c, row)
            self.assertEqual((cell.pc_fg, cell.pc_bg), (fg, bg), "cell %d,%d %s" % (c, row, cell))

    def assert_restored(self, t):
        """The screen, the cursor, the keypad and the tty modes were given back."""
        out = t.raw_output()
        self.assertGreater(out.rfind(t.cap("rmcup")), out.rfind(t.cap("smcup")))
        self.assertGreater(out.rfind(t.cap("rmkx")), out.rfind(t.cap("smkx")))
        civis = out.rfind(t.cap("civis"))
        if civis >= 0:
            self.assertGreater(out.rfind(t.cap("cnorm")), civis)
        lflag = t.tty_modes()[3]
        self.assertTrue(lflag & termios.ICANON and lflag & termios.ECHO, "tty left raw")

    def test_title_screen_texts_colours_and_cursor(self):
        with start() as t:
            self.wait_title(t)
            self.assert_texts(t, TITLE_SCREEN)
            self.assert_colours(t, 32, 4, 18, 14, 1)  # TitleColours
            self.assert_colours(t, 25, 7, 31, 7, 0)  # the window's colours
            self.assert_colours(t, 11, 2, 60, 7, 0)
            # The double frame around columns 11-70, rows 2-21, in BorderColours.
            for col, row, char in [(10, 1, "╔"), (71, 1, "╗"), (10, 22, "╚"), (71, 22, "╝"),
                                   (40, 1, "═"), (40, 22, "═"), (10, 12, "║"), (71, 12, "║")]:
                cell = t.cell(col, row)
                self.assertEqual((cell.char, cell.pc_fg, cell.pc_bg), (char, 3, 0), (col, row))
            self.assertFalse(t.cursor_hidden())

    def test_bank_menu_thru_switch_and_escape_back(self):
        with start() as t:
            self.wait_title(t)
            title = t.snapshot()
            t.send("P")
            t.wait_for_row(18, "Please select an option?", col=20)
            self.wait_cursor(t, 45, 18)
            t.settle()
            self.assert_texts(t, BANK_MENU)
            self.assert_colours(t, 23, 9, 18, 14, 1)
            self.assertEqual(t.cell(1, 5).char, "╔")
            t.send("M")
            t.wait_for_row(14, "(M)IDI Thru :  ON", col=35)
            t.send("m")
            t.wait_for_row(14, "(M)IDI Thru : OFF", col=35)
            self.wait_cursor(t, 45, 18)
            t.send("ESC")
            t.wait_until(lambda: t.snapshot() == title, what="the main menu as it was")
            t.send("ENTER")  # Enter opens the bank menu too
            t.wait_for_row(9, " D-50 PATCH BANKS ", col=23)

    def test_quit_question(self):
        with start() as t:
            self.wait_title(t)
            t.send("Q")
            t.wait_for_row(18, "Quit this program?  (Y/N) ", col=28)
            self.wait_cursor(t, 54, 18)
            t.send("N")
            t.wait_for_row(18, "Please select an option?  ", col=28)
            self.wait_cursor(t, 53, 18)
            t.send("ESC")
            t.wait_for_row(18, "Quit this program?  (Y/N) ", col=28)
            t.send("ENTER")  # only Y quits
            t.wait_for_row(18, "Please select an option?  ", col=28)
            self.assertTrue(t.alive())
            t.send("q", "y")
            self.assertEqual(t.wait_exit(), 0)
            self.assert_restored(t)

    def test_monochrome(self):
        for args, env in [((), {"NO_COLOR": "1"}), (("--mono",), {})]:
            with self.subTest(args=args, env=env), start(*args, env=env) as t:
                self.wait_title(t)
                self.assert_texts(t, TITLE_SCREEN)
                # Black on light grey shows as reverse video, the rest plain.
                for col in range(32, 50):
                    cell = t.cell(col, 4)
                    self.assertTrue(cell.reverse, cell)
                    self.assertEqual((cell.fg, cell.bg), ("default", "default"), cell)
                for col, row in [(10, 1), (25, 7), (40, 12)]:
                    cell = t.cell(col, row)
                    self.assertFalse(cell.reverse, cell)
                    self.assertEqual((cell.fg, cell.bg), ("default", "default"), cell)

    def test_midi_interface_missing(self):
        with start("--midi", "no-such-port-anywhere") as t:
            self.assertEqual(t.wait_exit(), 1)
            t.wait_for("Can't Initialize the MPU MIDI Interface!")
            # Written after the terminal was given back, so the primary screen keeps it.
            out = t.raw_output()
            rmcup = out.rfind(t.cap("rmcup"))
            self.assertGreaterEqual(rmcup, 0)
            self.assertIn(b"Can't Initialize the MPU MIDI Interface!", out[rmcup:])
            self.assert_restored(t)

    def test_ending_signals_give_the_terminal_back(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name), start() as t:
                self.wait_title(t)
                t.signal(sig)
                self.assertEqual(t.wait_exit(), -sig)  # ended by the signal, after the cleanup
                self.assert_restored(t)

    def test_resize(self):
        with start() as t:
            self.wait_title(t)
            title = t.snapshot()
            t.resize(60, 20)
            t.wait_for(NOTICE)
            self.assertNotIn("Please select", t.text())
            t.resize(80, 25)
            t.wait_until(lambda: t.snapshot() == title, what="the main menu repainted")
            # Keys typed while the terminal is too small would act unseen: they are dropped.
            t.resize(70, 25)
            t.wait_for(NOTICE)
            t.send("P")
            t.settle(quiet=0.2)
            t.resize(100, 30)
            t.wait_for_row(18, "Please select an option? ", col=28)
            t.send("P")
            t.wait_for_row(9, " D-50 PATCH BANKS ", col=23)
            self.wait_cursor(t, 45, 18)
            self.assertEqual(t.row_text(9)[80:], " " * 20)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
