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


def complete_pages(out):
    steps = list(zip(out["complete_value_change_bytes"], out["complete_value_change_reshaped"],
                     out["complete_value_change_end_switch"]))
    print("complete pages: value changes (bytes, reshaped, end switch) %s; page redraws %s; "
          "wire bytes %s, page of today %d" %
          (steps, out["complete_page_redraw_bytes"], out["complete_change_wire_bytes"],
           out["today_change_wire_bytes"]))
    kept = [b for b, reshaped, end in steps if not reshaped]
    moved = [b for b, reshaped, end in steps if reshaped]
    switched = [b for b, reshaped, end in steps if end and reshaped]
    expect(len(kept) > 20 and min(kept) > 0, "value changes on a complete page: %s" % steps)
    expect(len(moved) >= 4, "the steps include ones that reshape the envelope line: %s" % steps)
    expect(switched, "the steps include the End level switched: %s" % steps)
    expect(max(kept + moved) < VALUE_CHANGE_BUDGET,
           "a value change on a complete page took %d bytes, the budget is under %d" %
           (max(kept + moved), VALUE_CHANGE_BUDGET))
    for page, count in out["complete_page_redraw_bytes"].items():
        expect(0 < count < PAGE_REDRAW_BUDGET,
               "the %s page's redraw took %d bytes, the budget is under %d" %
               (page, count, PAGE_REDRAW_BUDGET))
    expect(set(out["complete_change_wire_bytes"]) == {11},
           "each change on a complete page is one byte's DT1: %s" % out["complete_change_wire_bytes"])
    expect(out["today_change_wire_bytes"] == 74,
           "a change on a page of today sends the block: %d" % out["today_change_wire_bytes"])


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
    complete_pages(out)
    expect(0 < out["editor_entry_bytes"] < PAGE_REDRAW_BUDGET,
           "entering the editor took %d bytes, the budget is under %d" %
           (out["editor_entry_bytes"], PAGE_REDRAW_BUDGET))
    print("ok")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]))
