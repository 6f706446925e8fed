"""Runs a program in a pseudo terminal behind a pyte terminal emulator.

End-to-end tests drive the real binary with keys and check what a user would
see: characters, colours and the cursor of every cell.

    with TvxTerm([binary]) as t:
        t.wait_for("Please select an option?")
        t.send("P")
        t.wait_for_row(9, " D-50 PATCH BANKS ", col=23)
        t.wait_until(lambda: t.cursor() == (45, 18))
        t.settle()                     # the whole update is in
        assert t.cell(23, 9).pc_fg == 14

ncurses sends one update in several writes, so check what comes last (wait_for,
wait_until) or settle() before looking at the whole screen.
"""

import collections
import curses
import fcntl
import os
import select
import signal as signals
import struct
import termios
import threading
import time

import pyte

# fg and bg are pyte's colour names ("brown", "brightbrown", "default"); pc_fg
# and pc_bg the PC colour numbers they stand for (bold counts as bright).
Cell = collections.namedtuple("Cell", "char fg bg bold reverse pc_fg pc_bg")

# Key names for send(); each is looked up in the terminal type's terminfo, so
# the program receives exactly what a terminal of that type would send.
_TERMINFO_KEYS = {
    "BACKSPACE": "kbs",
    "UP": "kcuu1",
    "DOWN": "kcud1",
    "LEFT": "kcub1",
    "RIGHT": "kcuf1",
    "HOME": "khome",
    "END": "kend",
    "PGUP": "kpp",
    "PGDN": "knp",
    "INSERT": "kich1",
    "DELETE": "kdch1",
    "KP_PLUS": "kpADD",
    "KP_MINUS": "kpSUB",
    "KP_ENTER": "kent",
    **{"F%d" % n: "kf%d" % n for n in range(1, 13)},
}
_FIXED_KEYS = {"ENTER": b"\r", "ESC": b"\x1b", "TAB": b"\t", "SPACE": b" "}
# Where terminfo has no entry: what a VT100 in application keypad mode sends.
_FALLBACK_KEYS = {"KP_PLUS": b"\x1bOk", "KP_MINUS": b"\x1bOm", "KP_ENTER": b"\x1bOM"}

_key_tables = {}


class _Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_last", S="scroll_up", T="scroll_down")


def _key_table(term, fd):
    if term not in _key_tables:
        curses.setupterm(term, fd)
        table = dict(_FIXED_KEYS)
        for name, cap in _TERMINFO_KEYS.items():
            seq = curses.tigetstr(cap) or _FALLBACK_KEYS.get(name)
            if seq:
                table[name] = seq
        _key_tables[term] = table
    return _key_tables[term]


_PC_COLOURS = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5,
               "brown": 6, "white": 7}


def pc_colour(name, bold=False):
    """The PC colour number (0-15) of a pyte colour name; None for the default."""
    bright = name.startswith("bright")
    base = _PC_COLOURS.get(name[6:] if bright else name)
    if base is None:
        return None
    return base + 8 if bright or bold else base


class _Screen(pyte.Screen):
    """A pyte screen that answers status queries, keeps the bright colours
    (SGR 90-97, 100-107) apart from bold, and knows the sequences that ncurses
    sends an xterm and pyte lacks: repeat (REP) and scroll up and down (SU, SD)."""

    def __init__(self, columns, lines, answer):
        super().__init__(columns, lines)
        self._answer = answer
        self._last = " "

    def draw(self, data):
        if data:
            self._last = data[-1]
        super().draw(data)

    def repeat_last(self, count=1, *args, **kwargs):
        super().draw(self._last * max(count, 1))

    def _scroll(self, count, at_bottom):
        top, bottom = self.margins or (0, self.lines - 1)
        x, y = self.cursor.x, self.cursor.y
        self.cursor.y = bottom if at_bottom else top
        for _ in range(max(count, 1)):
            if at_bottom:
                self.index()
            else:
                self.reverse_index()
        self.cursor.x, self.cursor.y = x, y

    def scroll_up(self, count=1, *args, **kwargs):
        self._scroll(count, True)

    def scroll_down(self, count=1, *args, **kwargs):
        self._scroll(count, False)

    def write_process_input(self, data):
        self._answer(data.encode())

    def select_graphic_rendition(self, *attrs, **kwargs):
        from pyte import graphics as g
        plain = []
        bright = {}
        params = list(attrs)
        while params:
            a = params.pop(0)
            if a in (g.FG_256, g.BG_256) and params:
                take = {5: 2, 2: 4}.get(params[0], 1)
                plain += [a] + params[:take]
                params = params[take:]
            elif a in g.FG_AIXTERM:
                bright["fg"] = "bright" + g.FG_AIXTERM[a]
            elif a in g.BG_AIXTERM:
                bright["bg"] = "bright" + g.BG_AIXTERM[a]
            else:
                if a in g.FG_ANSI or a == 0:
                    bright.pop("fg", None)
                if a in g.BG_ANSI or a == 0:
                    bright.pop("bg", None)
                plain.append(a)
        if plain or not attrs:
            super().select_graphic_rendition(*plain)
        if bright:
            self.cursor.attrs = self.cursor.attrs._replace(**bright)


class TvxTerm:
    def __init__(self, argv, cols=80, rows=25, env=None, term="xterm-256color",
                 locale="C.UTF-8", cwd=None):
        """Starts argv in a pty of cols x rows. env adds to (None: removes from)
        a clean copy of the environment."""
        self.argv = [str(a) for a in argv]
        self.term = term
        self._raw = bytearray()
        self._cond = threading.Condition()
        self._eof = False
        self._status = None

        child_env = {k: v for k, v in os.environ.items()
                     if not k.startswith("LC_") and k not in
                     ("LANG", "LANGUAGE", "NO_COLOR", "COLUMNS", "LINES", "TERM")}
        child_env.update(TERM=term, LANG=locale, LC_ALL=locale)
        for k, v in (env or {}).items():
            if v is None:
                child_env.pop(k, None)
            else:
                child_env[k] = str(v)

        master, slave = os.openpty()
        self._set_size(slave, cols, rows)
        pid = os.fork()
        if pid == 0:  # child: the pty becomes its controlling terminal
            try:
                os.close(master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if slave > 2:
                    os.close(slave)
                if cwd:
                    os.chdir(cwd)
                os.execvpe(self.argv[0], self.argv, child_env)
            finally:
                os._exit(127)
        os.close(slave)
        self.pid = pid
        self.master = master
        self._keys = _key_table(term, master)
        self.screen = _Screen(cols, rows, self._answer)
        self._stream = _Stream(self.screen)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    # -- plumbing ---------------------------------------------------------------

    @staticmethod
    def _set_size(fd, cols, rows):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def _answer(self, data):
        try:
            os.write(self.master, data)
        except OSError:
            pass

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:  # EIO: every holder of the pty's other side is gone
                data = b""
            with self._cond:
                if not data:
                    self._eof = True
                    self._cond.notify_all()
                    return
                self._raw += data
                self._stream.feed(data)
                self._cond.notify_all()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        """Kills the child if it still runs and releases the pty."""
        if self._status is None:
            try:
                os.kill(self.pid, signals.SIGKILL)
            except ProcessLookupError:
                pass
            self._reap(blocking=True)
        self._reader.join(timeout=5)
        if self.master is not None:
            os.close(self.master)
            self.master = None

    def _reap(self, blocking):
        if self._status is None:
            pid, status = os.waitpid(self.pid, 0 if blocking else os.WNOHANG)
            if pid:
                self._status = os.waitstatus_to_exitcode(status)
        return self._status

    # -- input ------------------------------------------------------------------

    def key(self, name):
        """The bytes a key sends: a key name or a single character."""
        if len(name) == 1:
            return name.encode()
        try:
            return self._keys[name]
        except KeyError:
            raise ValueError("no such key: %r" % name) from None

    def send(self, *keys):
        """Sends keys: names such as ENTER, ESC, F1, UP, KP_PLUS or single characters."""
        self.write(b"".join(self.key(k) for k in keys))

    def type(self, text):
        """Sends text as typed."""
        self.write(text.encode())

    def write(self, data):
        os.write(self.master, data)

    # -- the screen -------------------------------------------------------------

    def row_text(self, row):
        """The text of a row, 1-based, the full width."""
        with self._cond:
            return self.screen.display[row - 1]

    def text(self):
        with self._cond:
            return "\n".join(self.screen.display)

    def cell(self, col, row):
        """A cell, 1-based."""
        with self._cond:
            c = self.screen.buffer[row - 1][col - 1]
            return Cell(c.data, c.fg, c.bg, c.bold, c.reverse,
                        pc_colour(c.fg, c.bold), pc_colour(c.bg))

    def cursor(self):
        """The cursor position (col, row), 1-based."""
        with self._cond:
            return self.screen.cursor.x + 1, self.screen.cursor.y + 1

    def cursor_hidden(self):
        with self._cond:
            return self.screen.cursor.hidden

    def snapshot(self):
        """Every cell and the cursor, for comparing whole screens."""
        with self._cond:
            s = self.screen
            cells = tuple(tuple((c.data, c.fg, c.bg, c.bold, c.reverse)
                                for c in (s.buffer[y][x] for x in range(s.columns)))
                          for y in range(s.lines))
            return cells, (s.cursor.x + 1, s.cursor.y + 1), s.cursor.hidden

    def dump(self):
        with self._cond:
            x, y = self.screen.cursor.x + 1, self.screen.cursor.y + 1
            rows = ["%2d|%s|" % (i + 1, line) for i, line in enumerate(self.screen.display)]
        return "\n".join(rows + ["cursor %d,%d" % (x, y)])

    def cap(self, name):
        """A terminfo string of the terminal type, as bytes (b"" when it has none)."""
        curses.setupterm(self.term, self.master)
        return curses.tigetstr(name) or b""

    def tty_modes(self):
        """The pty's termios attributes (lflag is [3]), to see the modes given back."""
        return termios.tcgetattr(self.master)

    def raw_output(self):
        """Every byte the program wrote so far."""
        with self._cond:
            return bytes(self._raw)

    # -- waiting ----------------------------------------------------------------

    def wait_until(self, predicate, timeout=5.0, what="the condition"):
        """Waits until predicate() holds on the screen; fails with a dump."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                if predicate():
                    return
                left = deadline - time.monotonic()
                if left <= 0 or (self._eof and not predicate()):
                    break
                self._cond.wait(left)
        raise AssertionError("timed out waiting for %s\n%s" % (what, self.dump()))

    def settle(self, quiet=0.05, timeout=5.0):
        """Waits until the program has written nothing for quiet seconds: ncurses
        sends one screen update in several writes, so a whole-screen check waits
        for the last of them."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while not self._eof:
                seen = len(self._raw)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("the output did not settle\n" + self.dump())
                self._cond.wait(min(quiet, left))
                if len(self._raw) == seen:
                    return

    def wait_for(self, text, timeout=5.0):
        """Waits until text shows anywhere on the screen."""
        self.wait_until(lambda: any(text in line for line in self.screen.display),
                        timeout, repr(text))

    def wait_for_row(self, row, text, timeout=5.0, col=None):
        """Waits until row (1-based) holds text, at column col when given."""
        def found():
            line = self.screen.display[row - 1]
            if col is None:
                return text in line
            return line[col - 1:col - 1 + len(text)] == text
        self.wait_until(found, timeout, "%r on row %d" % (text, row))

    def wait_for_output(self, data, timeout=5.0, start=0):
        """Waits until the raw output from byte start on holds data."""
        self.wait_until(lambda: self._raw.find(data, start) >= 0, timeout, "output %r" % (data,))

    # -- the process ------------------------------------------------------------

    def resize(self, cols, rows):
        """Gives the terminal a new size; the program gets SIGWINCH."""
        with self._cond:
            self.screen.resize(rows, cols)
        self._set_size(self.master, cols, rows)
        self.signal(signals.SIGWINCH)

    def signal(self, sig):
        if self._status is None:
            os.kill(self.pid, sig)

    def alive(self):
        return self._reap(blocking=False) is None

    def wait_exit(self, timeout=5.0):
        """Waits for the program to end and for its last output; returns the exit
        code (minus the signal number when a signal ended it)."""
        if self._status is not None:
            return self._status
        fd = os.pidfd_open(self.pid)
        try:
            if not select.select([fd], [], [], timeout)[0]:
                raise AssertionError("the program did not end within %gs\n%s"
                                     % (timeout, self.dump()))
        finally:
            os.close(fd)
        status = self._reap(blocking=True)
        self._reader.join(timeout=5)
        return status
