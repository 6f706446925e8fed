"""Keys that come as Escape and more bytes, through real terminals: tmux in
application keypad mode (the keypad sends ESC O x, Alt and a letter ESC and the
letter, Ctrl-C its control code), and a pty that splits a sequence or sends the
forms an xterm's terminfo names.

usage: test_keys.py BINARY FIXTURES
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_common  # noqa: E402,F401  (for TVX_INJECT_HANG)
from tvx_term import TvxTerm  # noqa: E402

BINARY = None
PROMPT_LINE = ("    Receive   Send   Name   Pick   F1-F3 Lower Tone   F5-F7 Upper Tone   Esc"
               .ljust(80))
EXIT_PROMPT = "<Esc> = Exit Editor and Save Changes.  Or (C)ancel Edit. "
LOWER_PAGE = " <F1> = Lower Tone Common Parameters "
UPPER_PAGE = " <F5> = Upper Tone Common Parameters "
HOME = (35, 12)  # the start cell, Bender Range


class Tmux:
    """The program in a pane of a private tmux server of the given TERM."""

    def __init__(self, term, argv, cwd):
        self.socket = "tvx-keys-%d-%s" % (os.getpid(), term)
        self.status_file = os.path.join(cwd, "status-" + term)
        command = "%s; echo $? >%s" % (" ".join(shlex.quote(a) for a in argv),
                                       shlex.quote(self.status_file))
        self._tmux("-f", "/dev/null", "start-server", ";",
                   "set", "-g", "default-terminal", term, ";",
                   "set", "-g", "remain-on-exit", "on", ";",
                   "new-session", "-d", "-s", "t", "-x", "80", "-y", "25", "-c", cwd, command)

    def _tmux(self, *args):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
               "LC_ALL": "C.UTF-8"}
        return subprocess.run(["tmux", "-L", self.socket, *args], env=env, check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def send(self, *keys):
        """Key names as tmux knows them: KP8, KPEnter, M-n, C-c, F1, Escape."""
        for key in keys:
            self._tmux("send-keys", "-t", "t", key)

    def rows(self):
        """The 25 rows, 80 columns each (capture-pane leaves off trailing blanks)."""
        return [r.ljust(80) for r in self._tmux("capture-pane", "-p", "-t", "t").split("\n")]

    def cursor(self):
        x, y = self._tmux("display", "-p", "-t", "t", "#{cursor_x} #{cursor_y}").split()
        return int(x) + 1, int(y) + 1

    def exit_status(self):
        """The program's exit status once it has ended, else None."""
        try:
            with open(self.status_file) as f:
                text = f.read()
        except FileNotFoundError:
            return None
        return int(text) if text.endswith("\n") else None

    def wait_until(self, predicate, what, timeout=5.0):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s\n%s\ncursor %s"
                                     % (what, "\n".join(self.rows()), self.cursor()))
            time.sleep(0.02)

    def wait_for_row(self, row, text, col=1):
        def found():
            rows = self.rows()
            return len(rows) >= row and rows[row - 1][col - 1:col - 1 + len(text)] == text
        self.wait_until(found, "%r at %d,%d" % (text, col, row))

    def wait_cursor(self, where):
        self.wait_until(lambda: self.cursor() == where, "the cursor at %s" % (where,))


class KeysInApplicationKeypadMode(unittest.TestCase):
    def setUp(self):
        if shutil.which("tmux") is None:
            self.fail("tmux is needed (Debian package tmux)")
        self.work = tempfile.mkdtemp(prefix="tvx-e2e-keys-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def bender_range(self, t):
        return t.rows()[11][19:35].strip()

    def test_keypad_alt_and_ctrl_c_through_tmux(self):
        for term in ("screen", "tmux-256color"):
            with self.subTest(term=term):
                t = Tmux(term, [BINARY, "--virtual-pacing", "off"], self.work)
                self.addCleanup(t.close)
                t.wait_for_row(18, "Please select an option? ", col=28)
                t.send("KPEnter")  # as Enter: the bank menu
                t.wait_for_row(9, " D-50 PATCH BANKS ", col=23)
                t.send("e")
                t.wait_for_row(12, "Select Patch to (E)dit  (11 to 88) __? ", col=9)
                t.send("Enter")
                t.wait_for_row(3, " D-50 PATCH EDITOR ", col=32)
                t.wait_cursor(HOME)

                # The keypad's digits are the cursor keys they carry, on page 0
                # (where a stray Escape would open the exit prompt).
                for key, where in (("KP2", (35, 13)), ("KP8", HOME), ("KP3", (35, 22)),
                                   ("KP9", (23, 9)), ("KP6", (49, 9)), ("KP4", (23, 9)),
                                   ("KP1", (76, 22)), ("KP7", HOME)):
                    t.send(key)
                    t.wait_cursor(where)
                    self.assertEqual(t.rows()[24], PROMPT_LINE, "after " + key)
                t.send("KP+")
                t.wait_until(lambda: self.bender_range(t) == "1", "Bender Range 1")
                t.send("KP-")
                t.wait_until(lambda: self.bender_range(t) == "0", "Bender Range 0")

                # Page 1 stays page 1 under the keypad.
                t.send("F1")
                t.wait_for_row(6, LOWER_PAGE, col=3)
                t.send("KP8")
                t.wait_cursor((23, 9))
                self.assertEqual(t.rows()[5][2:2 + len(LOWER_PAGE)], LOWER_PAGE)

                # Alt-N on page 2 names the upper tone; Enter alone keeps it.
                t.send("F5")
                t.wait_for_row(6, UPPER_PAGE, col=40)
                t.send("M-n")
                t.wait_for_row(25, "Enter Upper Tone Name (10 Characters and/or spaces)? ", col=5)
                t.send("Enter")
                t.wait_for_row(25, PROMPT_LINE)

                # Ctrl-C backs out as Escape does, up to the quit question.
                t.send("C-c")
                t.wait_until(lambda: UPPER_PAGE not in t.rows()[5], "page 0")
                t.send("C-c")
                t.wait_for_row(25, EXIT_PROMPT, col=5)
                t.send("Escape")
                t.wait_for_row(18, "Please select an option?", col=20)
                t.send("C-c")
                t.wait_for_row(18, "Please select an option? ", col=28)
                t.send("C-c")
                t.wait_for_row(18, "Quit this program?  (Y/N) ", col=28)
                t.send("y")
                t.wait_until(lambda: t.exit_status() is not None, "the end")
                self.assertEqual(t.exit_status(), 0)


class SequencesInAPty(unittest.TestCase):
    def test_split_and_terminfo_named_sequences(self):
        # xterm's terminfo names the keypad's corners (ESC O w is KEY_A1) and
        # Ctrl+Up; ncurses hands over what it does not name as bytes.
        t = TvxTerm([BINARY, "--virtual-pacing", "off"], term="xterm-256color")
        self.addCleanup(t.close)
        t.wait_for("Please select an option?")
        t.send("P")
        t.wait_for_row(9, " D-50 PATCH BANKS ")
        t.send("E")
        t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
        t.send("ENTER")
        t.wait_for_row(3, " D-50 PATCH EDITOR ", col=32)
        t.send("F1")
        t.wait_for_row(6, LOWER_PAGE, col=3)
        t.wait_until(lambda: t.cursor() == HOME, what="the start cell")

        # Keypad 8 in two writes, 10 ms apart: one key.
        t.write(b"\x1bO")
        time.sleep(0.01)
        t.write(b"x")
        t.wait_until(lambda: t.cursor() == (23, 9), what="keypad 8 as Up")
        for sequence, where in ((b"\x1bOq", (76, 22)),      # keypad 1, KEY_C1: End
                                (b"\x1bOw", HOME),          # keypad 7, KEY_A1: Home
                                (b"\x1b[1;5A", HOME),       # Ctrl+Up: no use, and no Escape
                                (b"\x1bOB", (35, 13))):     # Down
            t.write(sequence)
            t.wait_until(lambda: t.cursor() == where, what="%r to %s" % (sequence, where))
        t.settle(quiet=0.2)
        self.assertEqual(t.row_text(6)[2:2 + len(LOWER_PAGE)], LOWER_PAGE, "left page 1")
        # A lone Escape is Escape once the delay has passed: page 0.
        t.send("ESC")
        t.wait_until(lambda: LOWER_PAGE not in t.row_text(6), what="page 0")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
