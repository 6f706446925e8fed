"""Measures the budgets that need the real binary in a terminal: start-up
time to the title screen, peak memory, CPU while waiting for a key, an answer
and a dump, and the terminal bytes of one value change and of a page redraw.
Writes the figures as JSON.

usage: measure.py BINARY OUT.json
"""

import fcntl
import json
import os
import re
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from e2e_common import log_lines, quit_from_main_menu, receive_virtual  # noqa: E402
from tvx_term import TvxTerm  # noqa: E402

TITLE = b"Please select an option?"
# The budgets of the editor's terminal output, in bytes: one value change,
# and a whole page drawn (a page change, or entering the editor).
VALUE_CHANGE_BUDGET = 64
PAGE_REDRAW_BUDGET = 4096


def cpu_seconds(pid):
    """CPU time of each thread of the process, in seconds, from the scheduler's
    nanosecond counts; the main thread under its own id."""
    out = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                out[int(tid)] = int(f.read().split()[0]) / 1e9
        except FileNotFoundError:
            pass
    return out


def cpu_percent(pid, seconds):
    """CPU of the process over a wall interval, in percent of one core: all
    threads, and the main thread (the program's own loop) alone."""
    c0, w0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    c1, w1 = cpu_seconds(pid), time.monotonic()
    wall = w1 - w0
    total = sum(c1[t] - c0.get(t, 0.0) for t in c1)
    main = c1.get(pid, 0.0) - c0.get(pid, 0.0)
    return {"all_threads": round(100.0 * total / wall, 3), "main_thread": round(100.0 * main / wall, 3)}


def startup_once(argv):
    """Seconds from fork to the title screen's last line in the terminal output."""
    start = time.perf_counter()
    pid, fd = os.forkpty()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    out = bytearray()
    took = None
    try:
        deadline = start + 5
        while took is None and time.perf_counter() < deadline:
            if select.select([fd], [], [], 0.5)[0]:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                out += chunk
                if TITLE in out:
                    took = time.perf_counter() - start
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)
    if took is None:
        raise AssertionError("no title screen: %r" % bytes(out[-300:]))
    return took


def startup(binary, runs=40):
    argv = [binary, "--virtual-pacing", "off"]
    startup_once(argv)  # warm the page cache
    times = sorted(startup_once(argv) for _ in range(runs))
    return {"runs": runs, "median_ms": 1000 * statistics.median(times),
            "min_ms": 1000 * times[0], "p90_ms": 1000 * times[int(runs * 0.9)]}


def to_bank_menu(t):
    t.wait_for("Please select an option?")
    t.send("P")
    t.wait_for_row(9, " D-50 PATCH BANKS ")


def open_editor(t, number):
    t.send("E")
    t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
    t.type(number)
    t.wait_for_row(5, "Patch Number:  %s" % number, col=60)
    t.settle(quiet=0.3)


def leave_editor(t):
    t.send("ESC")
    t.wait_for("<Esc> = Exit Editor and Save Changes.")
    t.send("ESC")
    t.wait_for_row(9, " D-50 PATCH BANKS ")


def quit_program(t):
    t.send("ESC")
    return quit_from_main_menu(t)


def peak_memory(binary, work):
    """Maximum resident set over a session: receive, bank display, editor on
    every page, leave, quit."""
    report = os.path.join(work, "time.txt")
    argv = ["/usr/bin/time", "-v", "-o", report, binary, "--virtual-pacing", "off"]
    with TvxTerm(argv, cwd=work) as t:
        to_bank_menu(t)
        receive_virtual(t)
        t.send("B")
        t.wait_for_row(3, " D-50 BANK DISPLAY ", col=32)
        t.send("q")
        t.wait_for_row(18, "Please select an option?")
        open_editor(t, "37")
        for key in ("F1", "F2", "F3", "F5", "F6", "F7", "ESC"):
            t.send(key)
            t.settle(quiet=0.2)
        leave_editor(t)
        code = quit_program(t)
    with open(report) as f:
        text = f.read()
    kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
    return {"max_rss_kB": kb, "exit_code": code}


def bytes_for(t, action, done, quiet=0.3):
    """Terminal bytes the program writes for one action, once it has settled."""
    t.settle(quiet=quiet)
    before = len(t.raw_output())
    action()
    t.wait_until(done, what="the change on screen")
    t.settle(quiet=quiet)
    return len(t.raw_output()) - before


def terminal_output(binary, work):
    out = {}
    log = os.path.join(work, "terminal-midi.log")
    with TvxTerm([binary, "--virtual-pacing", "off", "--midi-log", log], cwd=work) as t:
        to_bank_menu(t)
        receive_virtual(t)
        start = len(t.raw_output())
        open_editor(t, "37")
        out["editor_entry_bytes"] = len(t.raw_output()) - start

        # Bender Range, under the cursor at the start: up and down in turn.
        def value():
            return int(t.row_text(12)[19:35])
        steps = []
        for k in range(10):
            old = value()
            key = "=" if (k % 2 == 0 and old < 12) or old == 0 else "-"
            new = old + 1 if key == "=" else old - 1
            steps.append(bytes_for(t, lambda: t.send(key), lambda: value() == new))
        out["value_change_bytes"] = steps

        pages = {}
        for key, title in (("F1", "LOWER"), ("F5", "UPPER"), ("F2", "LOWER"), ("F6", "UPPER"),
                           ("F3", "LOWER"), ("F7", "UPPER"), ("ESC", None)):
            before_screen = t.text()
            pages[key] = bytes_for(t, lambda: t.send(key), lambda: t.text() != before_screen)
        out["page_redraw_bytes"] = pages
        complete_pages(t, out, log)
        leave_editor(t)
        quit_program(t)
    return out


def wire_bytes(log_path):
    """Bytes of every message the program sent, from the MIDI log."""
    return sum(len(m) for _, direction, m in log_lines(log_path) if direction == "out")


def complete_pages(t, out, log):
    """The complete pages: each one's redraw, value changes with the envelope
    redrawn (the TVA times and levels of upper partial 1, the pitch envelope's
    first time and level, each also across a step that reshapes the line),
    and the bytes on the wire per change there and on a page of today."""
    redraws = {}
    for keys, name in ((("F8",), "patch MIDI"), (("F5", "F8"), "tone"), (("F6", "F8"), "partial TVF"),
                       (("F8",), "partial WG/TVA")):
        for key in keys[:-1]:
            t.send(key)
            t.settle(quiet=0.2)
        before_screen = t.text()
        redraws[name] = bytes_for(t, lambda: t.send(keys[-1]), lambda: t.text() != before_screen)
    out["complete_page_redraw_bytes"] = redraws

    # On the WG / TVA page: Time 1 to Time 5 and Level 1 to End of the TVA
    # envelope, each stepped once up or down, the picture redrawn each time.
    def value(column, row):
        return t.row_text(row)[column - 1:column + 2].strip()
    def picture():
        return [t.row_text(row)[45:76] for row in range(16, 22)]
    steps, reshaped, wire, ends = [], [], [], []
    t.send("RIGHT")
    for column, rows in ((57, range(9, 14)), (74, range(9, 14))):
        for row in rows:
            t.wait_until(lambda: t.cursor()[1] == row, what="the cursor on row %d" % row)
            old, shape = value(column, row), picture()
            key = "-" if old not in ("0", "") else "="
            sent = wire_bytes(log)
            steps.append(bytes_for(t, lambda: t.send(key), lambda: value(column, row) != old))
            wire.append(wire_bytes(log) - sent)
            reshaped.append(picture() != shape)
            ends.append((column, row) == (74, 13))
            t.send("DOWN")
        t.send("RIGHT")
        t.settle(quiet=0.2)
    def walk(cursor, column, row, start, keys, picture):
        """Types the start value into the line under the cursor, then steps it
        key by key, the picture compared before and after each."""
        t.wait_until(lambda: t.cursor() == cursor, what="the cursor at %s" % (cursor,))
        t.type(start)
        t.send("ENTER")
        t.wait_until(lambda: value(column, row).lstrip("+") == start,
                     what="the line at %s" % start)
        for key in keys:
            old, shape = value(column, row), picture()
            steps.append(bytes_for(t, lambda: t.send(key), lambda: value(column, row) != old,
                                   quiet=0.15))
            reshaped.append(picture() != shape)
            ends.append(False)

    # Time 1 stepped from 0 to 25: its run on the base row grows by a cell
    # at 13 (the share is 4 cells for 100). Level 1 stepped over 90, where
    # its stem reaches the top row, and back.
    t.send("HOME")
    t.send("RIGHT")
    walk((59, 9), 57, 9, "0", "=" * 25, picture)
    t.send("RIGHT")
    walk((76, 9), 74, 9, "88", "===--", picture)
    out["complete_value_change_bytes"] = steps
    out["complete_value_change_reshaped"] = reshaped
    out["complete_value_change_end_switch"] = ends
    out["complete_change_wire_bytes"] = wire

    # A step on the page of today, for the wire: the block of 74 bytes.
    t.send("F8")
    t.wait_for_row(8, " <F6> = Upper Tone - PARTIAL 1 ", col=44)
    t.settle(quiet=0.3)
    sent = wire_bytes(log)
    level = lambda: t.row_text(12)[60:76]  # noqa: E731
    old = level()
    t.send("PGUP")
    bytes_for(t, lambda: t.send("-" if old.strip() != "0" else "="), lambda: True)
    t.wait_until(lambda: wire_bytes(log) > sent, what="the block in the MIDI log")
    out["today_change_wire_bytes"] = wire_bytes(log) - sent

    # The pitch envelope on the tone's page: Level 0 over +12 (its stem a
    # row higher at +13), Time 1 over 5 (a cell of its run, the share being 5
    # for 50).
    t.send("F5")
    t.settle(quiet=0.2)
    t.send("F8")
    t.wait_for_row(8, " PITCH ENVELOPE ", col=3)
    def pitch_picture():
        return [t.row_text(row)[4:35] for row in range(17, 22)]
    t.send("HOME")
    t.send("DOWN")
    t.send("DOWN")
    walk((35, 11), 33, 11, "10", "====", pitch_picture)
    t.send("LEFT")
    walk((18, 11), 16, 11, "3", "===-", pitch_picture)
    t.send("ESC")
    t.settle(quiet=0.3)


def idle_cpu(binary, work, seconds):
    """At the title screen, waiting for a key."""
    with TvxTerm([binary, "--virtual-pacing", "off"], cwd=work) as t:
        t.wait_for("Please select an option?")
        t.settle(quiet=0.5)
        key_wait = cpu_percent(t.pid, seconds)
        t.send("P")
        t.wait_for_row(9, " D-50 PATCH BANKS ")
        t.settle(quiet=0.5)
        bank_menu = cpu_percent(t.pid, seconds)
        # The virtual D-50 starts its dump a second after the wait begins.
        t.send("R")
        t.wait_for("Receive D-50 Patches?  (Y/N)")
        t.send("Y")
        t.wait_for("Waiting for PATCHES")
        time.sleep(0.1)
        dump = cpu_percent(t.pid, 0.7)
        t.wait_for("MIDI DATA RECEIVED!", timeout=10)
        t.send("x")
        t.wait_for_row(18, "Please select an option?")
        quit_program(t)
    return {"title_screen": key_wait, "bank_menu": bank_menu, "window_seconds": seconds,
            "virtual_d50_dump_wait_0.7s": dump}


def jack_waits(binary, work, seconds):
    """Waiting for an answer and for a dump from a JACK peer that stays silent."""
    try:
        from e2e_common import Jack, Peer
    except ImportError as e:
        return {"skipped": "no JACK test helpers: %s" % e}
    jack = peer = None
    try:
        jack = Jack(work)
        peer = Peer(jack.env, "d50peer")
        argv = [binary, "--midi-api", "jack", "--midi", "d50peer"]
        with TvxTerm(argv, env={"JACK_DEFAULT_SERVER": jack.name}, cwd=work) as t:
            to_bank_menu(t)
            t.settle(quiet=0.5)
            key_wait = cpu_percent(t.pid, seconds)
            # The editor's request for the current patch, unanswered (about 3 s).
            open_editor(t, "11")
            t.send("R")
            time.sleep(0.2)
            answer = cpu_percent(t.pid, 2.0)
            t.wait_for("NOT RECEIVING PATCH!", timeout=30)
            t.send("x")
            t.settle(quiet=0.3)
            leave_editor(t)
            # The bulk dump wait (30 s when nothing comes).
            t.send("R")
            t.wait_for("Receive D-50 Patches?  (Y/N)")
            t.send("Y")
            t.wait_for("Waiting for PATCHES")
            time.sleep(0.5)
            dump = cpu_percent(t.pid, seconds)
        return {"key_wait": key_wait, "answer_wait_2s": answer, "dump_wait": dump,
                "window_seconds": seconds}
    finally:
        if peer:
            peer.stop()
        if jack:
            jack.stop()


def main(binary, out_path):
    work = tempfile.mkdtemp(prefix="tvx-bench-")
    figures = {}
    for name, run in (("startup", lambda: startup(binary)),
                      ("peak_memory", lambda: peak_memory(binary, work)),
                      ("terminal_output", lambda: terminal_output(binary, work)),
                      ("idle_cpu", lambda: idle_cpu(binary, work, 10.0)),
                      ("jack_waits", lambda: jack_waits(binary, work, 10.0))):
        try:
            figures[name] = run()
        except Exception as e:  # one failed measurement must not lose the others
            figures[name] = {"error": "%s: %s" % (type(e).__name__, str(e)[:2000])}
        print(name, json.dumps(figures[name]), flush=True)
    with open(out_path, "w") as f:
        json.dump(figures, f, indent=2)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
