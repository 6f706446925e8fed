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
from e2e_common import quit_from_main_menu, receive_virtual  # noqa: E402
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
    with TvxTerm([binary, "--virtual-pacing", "off"], cwd=work) as t:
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
        leave_editor(t)
        quit_program(t)
    return out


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
