"""Measures the browser's budgets on the real binary in a terminal: reading
1,000 bank files into the list against cat of the same files, the CPU of
each key typed into the filter with 100,000 patches listed, and the terminal
bytes of one move of the cursor. Writes the figures as JSON.

usage: browser.py BINARY FIXTURES OUT.json
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import commands  # noqa: E402
from measure import bytes_for, cpu_seconds  # noqa: E402
from tvx_term import TvxTerm  # noqa: E402

ROUNDS = 7
BIG_FILES = 1563  # 100,032 patches
FAST = ["--virtual-pacing", "off"]


def browse(binary, root, patches):
    argv = [binary, "browse", root] + FAST
    return TvxTerm(argv), "%d of %d patches" % (patches, patches)


def read_time(binary, root, patches):
    """Seconds from fork to the list's count of every patch on the screen."""
    start = time.perf_counter()
    t, shown = browse(binary, root, patches)
    with t:
        t.wait_for(shown, timeout=60)
        took = time.perf_counter() - start
        t.send("ESC")
        t.wait_exit()
    return took


def cat_time(files):
    start = time.perf_counter()
    subprocess.run(["cat"] + files, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def filter_keys(binary, root, patches):
    """CPU of the program for each key of the filter texts, from the key sent
    until the screen has settled (the patch it lands on sent too)."""
    t, shown = browse(binary, root, patches)
    out = {}
    with t:
        t.wait_for(shown, timeout=120)
        for text in ("dream", "structure=3", "waveform=saw e"):
            keys = []
            for n, c in enumerate(text):
                t.settle(quiet=0.3)
                before = sum(cpu_seconds(t.pid).values())
                t.type(c)
                t.wait_for("Find: " + text[:n + 1])
                t.settle(quiet=0.3)
                keys.append(1000 * (sum(cpu_seconds(t.pid).values()) - before))
            out[text] = [round(k, 2) for k in keys]
            for _ in text:
                t.send("BACKSPACE")
        t.send("ESC")
        t.wait_exit()
    return out


# Each kind of move in the list and the keys that make it, from the top of a
# list of at least three pages, in this order.
MOVES = (
    ("down_within", ["DOWN"] * 5),
    ("up_within", ["UP"] * 3),
    ("pgdn_to_last_row", ["PGDN"]),
    ("down_scrolls", ["DOWN"] * 5),
    ("up_within_after", ["UP"]),
    ("pgup_to_first_row", ["PGUP"]),
    ("up_scrolls", ["UP"] * 3),
    ("pgdn_page", ["PGDN", "PGDN"]),
    ("pgup_page", ["PGUP", "PGUP"]),
    ("end", ["END"]),
    ("down_at_end", ["DOWN"]),
    ("home", ["HOME"]),
    ("up_at_start", ["UP"]),
    ("tab_to_collection", ["TAB"]),
    ("collection_down_scrolls", ["PGDN", "DOWN", "DOWN"]),
    ("tab_to_list", ["TAB"]),
)


def move_bytes_in(t):
    """Terminal bytes of each move of MOVES in the browser open in t, the
    first key of a kind that sets up the next left out of the figures where
    it is not of the kind (the PgDn before the scrolling Downs, say)."""
    out = {}
    for kind, keys in MOVES:
        figures = []
        for key in keys:
            # A move at an end moves nothing: it only settles.
            still = kind.endswith(("_at_end", "_at_start"))
            t.settle(quiet=0.3)
            before = len(t.raw_output())
            figures.append(bytes_for(t, lambda: t.send(key),
                                     lambda: still or len(t.raw_output()) > before))
        if kind == "pgdn_page":
            figures = figures[1:]  # the first PgDn reaches the last row
        if kind == "pgup_page":
            figures = figures[1:]
        if kind == "collection_down_scrolls":
            figures = figures[1:]
        out[kind] = figures
    return out


def move_bytes(binary, root, patches):
    """Terminal bytes of every kind of move in the list (and the collection)."""
    t, shown = browse(binary, root, patches)
    with t:
        t.wait_for(shown, timeout=60)
        moves = move_bytes_in(t)
        t.send("ESC")
        t.wait_exit()
    return moves


def main(binary, fixtures, out_path):
    root = tempfile.mkdtemp(prefix="tvx-bench-browser-")
    big = tempfile.mkdtemp(prefix="tvx-bench-browser-big-")
    try:
        # The banks of the commands' benchmark, and the few files it passes over.
        files = commands.make_collection(fixtures, root)
        patches = 64 * commands.FILES
        read_time(binary, root, patches)
        cat_time(files)  # the page cache warm for both
        reads, cats = [], []
        for _ in range(ROUNDS):
            cats.append(cat_time(files))
            reads.append(read_time(binary, root, patches))
        moves = move_bytes(binary, root, patches)
        commands.FILES = BIG_FILES
        commands.make_collection(fixtures, big)
        keys = filter_keys(binary, big, 64 * BIG_FILES)
        result = {
            "files": len(files), "banks": patches // 64,
            "bytes": sum(os.path.getsize(f) for f in files),
            "rounds": ROUNDS,
            "read_median_s": statistics.median(reads), "cat_median_s": statistics.median(cats),
            "read_over_cat": statistics.median(reads) / statistics.median(cats),
            "big_patches": 64 * BIG_FILES,
            "filter_key_cpu_ms": keys,
            "filter_key_cpu_ms_worst": max(max(v) for v in keys.values()),
            "move_bytes": moves,
        }
    finally:
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(big, ignore_errors=True)
    with open(out_path, "w") as f:
        json.dump(result, f, indent=2)
    print(json.dumps(result, indent=2))


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3])
