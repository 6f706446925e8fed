"""The editor's terminal output against its budgets: one value change under
64 bytes, a page redraw and the entry into the editor under 4 KB. The bytes
the real binary writes to its pty do not depend on the machine's speed, so
they are checked on every run; bench/measure.py takes them the same way for
bench/RESULTS.md.

usage: test_terminal_bytes.py BINARY FIXTURES
"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
from e2e_common import expect  # noqa: E402
from measure import PAGE_REDRAW_BUDGET, VALUE_CHANGE_BUDGET, terminal_output  # noqa: E402


def main(binary):
    work = tempfile.mkdtemp(prefix="tvx-e2e-bytes-")
    try:
        out = terminal_output(binary, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    steps, pages = out["value_change_bytes"], out["page_redraw_bytes"]
    print("value changes %s; page redraws %s; entering the editor %d" %
          (steps, pages, out["editor_entry_bytes"]))
    expect(len(steps) == 10 and min(steps) > 0, "ten value changes, each with output: %s" % steps)
    expect(max(steps) < VALUE_CHANGE_BUDGET,
           "a value change took %d bytes, the budget is under %d" % (max(steps), VALUE_CHANGE_BUDGET))
    for key, count in pages.items():
        expect(0 < count < PAGE_REDRAW_BUDGET,
               "the page redraw on %s took %d bytes, the budget is under %d" %
               (key, count, PAGE_REDRAW_BUDGET))
    expect(0 < out["editor_entry_bytes"] < PAGE_REDRAW_BUDGET,
           "entering the editor took %d bytes, the budget is under %d" %
           (out["editor_entry_bytes"], PAGE_REDRAW_BUDGET))
    print("ok")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]))
