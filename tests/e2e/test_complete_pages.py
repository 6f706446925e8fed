"""The complete pages end to end on the virtual D-50: F8 opens them, a typed
value and a step each go out as the one byte's DT1, the envelope picture
follows its times, the synthesizer's temporary area holds the byte (the
editor's receive reads it back), and F8 returns to the page of today.

usage: test_complete_pages.py BINARY FIXTURES
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tvx_term import TvxTerm  # noqa: E402
from e2e_common import (at, expect, leave_editor_keeping, quit_from_main_menu,  # noqa: E402
                        receive_virtual)
from test_editor import sent_messages  # noqa: E402

LOWER_PARTIAL_1 = 192  # the block's first byte in the patch (address 00 01 40)
TVF_TIME_1 = 22        # offset; the line "Time 1" ends at column 59, row 9
TVF_LFO_DEPTH = 33     # offset; line at 5,16


def one_byte_dt1s(log_path, offset):
    """Values of the 11-byte DT1 messages for one byte of lower partial 1."""
    address = LOWER_PARTIAL_1 + offset
    head = bytes([0xF0, 0x41, 0x00, 0x14, 0x12, address // 16384, address // 128 % 128,
                  address % 128])
    return [m[8] for m in sent_messages(log_path) if len(m) == 11 and m[:8] == head]


def picture(term):
    return [term.row_text(row)[45:76] for row in range(16, 22)]


def main(binary, fixtures):
    del fixtures
    work = tempfile.mkdtemp(prefix="tvx-e2e-complete-")
    log_path = os.path.join(work, "midi.log")
    try:
        argv = [binary, "--midi", "virtual", "--virtual-pacing", "off", "--midi-log", log_path]
        with TvxTerm(argv, cwd=work) as t:
            t.wait_for("Please select an option?")
            t.send("p")
            t.wait_for_row(9, " D-50 PATCH BANKS ")
            receive_virtual(t)
            t.send("E")
            t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
            t.type("37")
            t.wait_for_row(3, " D-50 PATCH EDITOR ", col=32)

            # F2, then F8: the first complete page of lower partial 1.
            t.send("F2")
            t.wait_for_row(8, " <F2> = Lower Tone - PARTIAL 1 ", col=3)
            t.send("F8")
            t.wait_for_row(6, " <F8> Lower Tone - PARTIAL 1 - TVF  1/2 ", col=3)
            t.wait_for_row(8, " TIME VARIANT FILTER ", col=3)
            t.wait_for_row(15, "┌" + "─" * 31 + "┐", col=45)
            t.wait_until(lambda: t.cursor() == (35, 9), what="the cursor on the first line")

            # A typed value: seven lines down to LFO Depth, 42, Enter.
            t.send(*["DOWN"] * 7)
            t.wait_until(lambda: t.cursor() == (35, 16), what="the cursor on LFO Depth")
            t.type("42")
            t.wait_for_row(25, "    Value: 42_   (0..100)")
            t.send("ENTER")
            t.wait_until(lambda: at(t, 5, 16, 31) == "LFO Depth" + "42".rjust(22), what="42 shown")
            t.wait_until(lambda: one_byte_dt1s(log_path, TVF_LFO_DEPTH)[-1:] == [42],
                         what="the byte's DT1 in the MIDI log")
            # Out of range: refused on the prompt row, nothing sent.
            sent = len(sent_messages(log_path))
            t.type("101")
            t.send("ENTER")
            t.wait_for_row(25, "    101 is outside 0..100: nothing changed.  Hit any key to continue...")
            t.send("x")
            t.wait_for_row(25, "    Receive   Send")
            expect(at(t, 5, 16, 31) == "LFO Depth" + "42".rjust(22), "42 stays", t)
            expect(len(sent_messages(log_path)) == sent, "nothing sent for a refused value")

            # Time 1 of the envelope set to 0 and then 100 by typing: the
            # picture's line moves, the byte goes out each time.
            t.send("RIGHT")
            t.wait_until(lambda: t.cursor() == (59, 13), what="the cursor on Time 5")
            t.send("PGUP")
            t.wait_until(lambda: t.cursor() == (59, 9), what="the cursor on Time 1")
            t.type("0")
            t.send("ENTER")
            t.wait_until(lambda: at(t, 46, 9, 14) == "Time 1" + "0".rjust(8), what="Time 1 at 0")
            t.settle()
            short = picture(t)
            t.type("100")
            t.send("ENTER")
            t.wait_until(lambda: at(t, 46, 9, 14) == "Time 1" + "100".rjust(8), what="Time 1 at 100")
            t.wait_until(lambda: picture(t) != short, what="the envelope redrawn")
            t.wait_until(lambda: one_byte_dt1s(log_path, TVF_TIME_1)[-2:] == [0, 100],
                         what="both values of Time 1 sent")
            # A step with the minus key: one byte again.
            t.send("-")
            t.wait_until(lambda: at(t, 46, 9, 14) == "Time 1" + "99".rjust(8), what="Time 1 at 99")
            t.wait_until(lambda: one_byte_dt1s(log_path, TVF_TIME_1)[-1:] == [99],
                         what="the step's DT1")

            # The synthesizer's temporary area holds them: receive reads it back.
            t.send("R")
            t.wait_for_row(25, "    Receive   Send")
            t.wait_for_row(6, " <F8> Lower Tone - PARTIAL 1 - TVF  1/2 ", col=3)
            t.wait_until(lambda: at(t, 46, 9, 14) == "Time 1" + "99".rjust(8),
                         what="Time 1 99 read back")
            expect(at(t, 5, 16, 31) == "LFO Depth" + "42".rjust(22), "LFO Depth read back", t)

            # F8 twice more: the second page, then the page of today.
            t.send("F8")
            t.wait_for_row(6, " <F8> Lower Tone - PARTIAL 1 - WG / TVA  2/2 ", col=3)
            t.send("F8")
            t.wait_for_row(8, " <F2> = Lower Tone - PARTIAL 1 ", col=3)
            expect(t.row_text(6).strip("║ ") == "", "row 6 blank on the page of today", t)

            leave_editor_keeping(t)
            t.send("ESC")
            code = quit_from_main_menu(t)
            expect(code == 0, "exit code %d" % code)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("complete pages end to end: ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
