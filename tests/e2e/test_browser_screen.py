"""The browser's screen on the real binary: the terminal bytes of every kind of
move in the list (a step within the rows, a step that scrolls, PgUp and PgDn,
Home and End, at the ends), at 80 x 25 and at 120 x 40; the list at the larger
size and a terminal resized while the browser is open, both ways; the editor
opened from the larger size and the list back at it. bench/browser.py takes the
same figures for bench/RESULTS.md.

usage: test_browser_screen.py BINARY FIXTURES
"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
from browser import move_bytes_in  # noqa: E402
from e2e_common import at, expect, real_banks  # noqa: E402
from measure import PAGE_REDRAW_BUDGET  # noqa: E402
from tvx_term import TvxTerm  # noqa: E402

MOVE_BUDGET = 256
LIST_TOP = 4
# A page turn, Home, End and Tab put other patches in every row: the list is
# drawn anew, held to the budget of a page redrawn.
REDRAWN = ("pgdn_page", "pgup_page", "end", "home", "tab_to_collection", "tab_to_list")
STILL = ("down_at_end", "up_at_start")


def check_moves(t, size):
    # In the files' order the first pages are a bank of names all different.
    t.send("F3")
    t.wait_for("Sort: file")
    t.send("HOME")
    moves = move_bytes_in(t)
    print("moves at %s: %s" % (size, moves))
    for kind, figures in moves.items():
        expect(figures, "%s measured at %s" % (kind, size), t)
        if kind in STILL:
            expect(max(figures) == 0, "%s at %s wrote %s" % (kind, size, figures), t)
        elif kind in REDRAWN:
            expect(0 < max(figures) < PAGE_REDRAW_BUDGET,
                   "%s at %s took %s bytes, the budget is under %d" %
                   (kind, size, figures, PAGE_REDRAW_BUDGET), t)
        else:
            expect(0 < min(figures) and max(figures) < MOVE_BUDGET,
                   "%s at %s took %s bytes, the budget is under %d" %
                   (kind, size, figures, MOVE_BUDGET), t)


def check_layout(t, cols, rows):
    """The frame at the terminal's edges, the list in every row between, the
    keys on the last row."""
    t.wait_until(lambda: t.row_text(rows).startswith(" F1 Help  Enter Add"),
                 what="the keys on row %d" % rows)
    t.wait_until(lambda: t.row_text(rows - 1)[cols - 1] == "\u255d",
                 what="the frame's corner at %d,%d" % (cols, rows - 1))
    expect(at(t, cols - 22, 3, 15) == "Collection 0/64", "the count at the right", t)
    listed = [at(t, 2, r, cols - 2) for r in range(LIST_TOP, rows - 2)]
    expect(len(listed) == rows - 6 and all(r[20:22].isdigit() for r in listed),
           "a patch in each of the %d rows" % (rows - 6), t)
    expect(not at(t, 2, rows - 2, cols - 2).strip(), "the status row empty", t)


def main(binary, fixtures):
    work = tempfile.mkdtemp(prefix="tvx-e2e-browser-screen-")
    try:
        tree = os.path.join(work, "tree")
        os.makedirs(tree)
        for source in real_banks(fixtures):
            shutil.copy(source, tree)
        count = 64 * len(real_banks(fixtures))
        expect(count >= 120, "at least three pages of patches at 120 x 40: %d" % count)
        argv = [os.path.abspath(binary), "browse", "tree", "--virtual-pacing", "off"]
        shown = "%d of %d patches" % (count, count)

        with TvxTerm(argv, cwd=work) as t:
            t.wait_for(shown)
            check_layout(t, 80, 25)
            check_moves(t, "80x25")
            # Larger while open: the list takes the rows and the width...
            t.send("DOWN", "DOWN")
            t.settle()
            t.resize(120, 40)
            check_layout(t, 120, 40)
            expect(t.cell(2, LIST_TOP + 2).pc_bg == 7, "the cursor on its patch", t)
            # ...and back; below 80 x 25 the notice, and the list again after it.
            t.resize(80, 25)
            check_layout(t, 80, 25)
            t.resize(70, 20)
            t.wait_for("Please make the terminal at least 80 x 25")
            t.resize(80, 25)
            check_layout(t, 80, 25)
            t.send("ESC")
            expect(t.wait_exit() == 0, "exit code", t)

        with TvxTerm(argv, cols=120, rows=40, cwd=work) as t:
            t.wait_for(shown)
            check_layout(t, 120, 40)
            check_moves(t, "120x40")
            # The editor has its 80 x 25; the list comes back at the terminal's size.
            t.send("F6")
            t.wait_for("D-50 PATCH EDITOR")
            expect(not t.row_text(30).strip() and not t.row_text(1)[80:].strip(),
                   "nothing of the list beside the editor", t)
            t.send("ESC")
            t.wait_for("<Esc> = Exit Editor and Save Changes.")
            t.send("ESC")
            check_layout(t, 120, 40)
            t.send("ESC")
            expect(t.wait_exit() == 0, "exit code", t)
        print("browser screen: every move's bytes, 80 x 25, 120 x 40, resized both ways")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
