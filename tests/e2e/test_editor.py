"""The patch editor end to end on the virtual D-50: receive its bank, open
patch 37, change a value and see the line and the DT1 in the MIDI log, rename
the patch, leave keeping the changes, and find them in the bank display and in
a saved bank file.

usage: test_editor.py BINARY FIXTURES
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tvx_term import TvxTerm  # noqa: E402
from e2e_common import (PATCH, at, common_blocks, d50_codes, d50_text, expect,  # noqa: E402
                        log_lines, quit_from_main_menu, receive_virtual, save_bank,  # noqa: E402
                        sent_messages)  # noqa: E402

BANK = 35200
SLOT_37 = 2 * 3584 + 6 * PATCH  # 9,856
COMMON = 384                    # PatchCommon within a patch
BENDER_RANGE = 26               # offset in PatchCommon; cell 34,11, line at 5,12
PROMPT_LINE = ("    Receive   Send   Name   Pick   F1-F3 Lower Tone   F5-F7 Upper Tone   Esc"
               .ljust(80))
NEW_NAME = "E2E Edit"


def sent_times(log_path):
    """(seconds, bytes) of each message the log shows going out."""
    return [(seconds, m) for seconds, direction, m in log_lines(log_path) if direction == "out"]


def checksum_ok(message):
    return sum(message[5:-1]) % 128 == 0


def bender_range(term):
    return int(at(term, 20, 12, 16))


def main(binary, fixtures):
    del fixtures  # the virtual D-50 brings its own bank
    work = tempfile.mkdtemp(prefix="tvx-e2e-editor-")
    log_path = os.path.join(work, "midi.log")
    try:
        argv = [binary, "--midi", "virtual", "--virtual-pacing", "off", "--midi-log", log_path]
        with TvxTerm(argv, cwd=work) as t:
            t.wait_for("Please select an option?")
            t.send("p")
            t.wait_for_row(9, " D-50 PATCH BANKS ")

            # The virtual D-50 dumps its bank once the program waits for it.
            receive_virtual(t)
            save_bank(t, "before")
            with open(os.path.join(work, "before.D50"), "rb") as f:
                before = f.read()
            expect(len(before) == 35328, "saved size %d" % len(before))

            # Patch 37, page 0, the cursor on Bender Range.
            t.send("E")
            t.wait_for("Select Patch to (E)dit  (11 to 88) __? ")
            t.type("37")
            t.wait_for_row(3, " D-50 PATCH EDITOR ", col=32)
            t.wait_for_row(5, "Patch Number:  37", col=60)
            t.wait_for_row(25, PROMPT_LINE)
            slot = before[SLOT_37:SLOT_37 + PATCH]
            old_name = d50_text(slot[COMMON:COMMON + 18])
            expect(at(t, 5, 5, 31) == "Patch Name:  " + old_name, "the received name", t)
            expect(at(t, 5, 12, 15) == "Bender Range   ", "Bender Range line", t)
            old = bender_range(t)
            expect(old == slot[COMMON + BENDER_RANGE], "Bender Range %d on screen" % old, t)
            t.wait_until(lambda: t.cursor() == (35, 12), what="the cursor on 34,11")

            # One step up (or down at the top); the line changes, the block goes out.
            blocks_before = len(common_blocks(log_path))
            new = old + 1 if old < 12 else old - 1
            t.send("=" if new > old else "-")
            t.wait_until(lambda: bender_range(t) == new, what="Bender Range %d" % new)
            expect(at(t, 5, 12, 31) == "Bender Range   " + ("%d" % new).rjust(16), "line", t)
            t.wait_until(lambda: len(common_blocks(log_path)) == blocks_before + 1,
                         what="the PatchCommon DT1 in the MIDI log")
            block = common_blocks(log_path)[-1]
            expect(block[BENDER_RANGE] == new, "the sent Bender Range %d" % block[BENDER_RANGE])
            expect(block[:BENDER_RANGE] == slot[COMMON:COMMON + BENDER_RANGE], "sent block head")
            expect(all(checksum_ok(m) for m in sent_messages(log_path)
                       if m[4] == 0x12), "DT1 checksums")

            # Steps typed faster than the wire takes them, as a held key repeats:
            # each block starts 20 ms after the one before has left the cable.
            steps = ("-=" if new > 0 else "=-") * 4
            blocks_before = len(common_blocks(log_path))
            t.type(steps)
            t.wait_until(lambda: len(common_blocks(log_path)) == blocks_before + len(steps),
                         what="a block for each step in the MIDI log")
            starts = [when for when, message in sent_times(log_path)
                      if message[:8] == b"\xf0\x41\x00\x14\x12\x00\x03\x00"][-len(steps):]
            apart = [b - a for a, b in zip(starts, starts[1:])]
            # 74 bytes at 320 us and the gap; the log counts whole milliseconds.
            expect(min(apart) >= 0.0425, "blocks %.3f..%.3f s apart" % (min(apart), max(apart)))
            expect(bender_range(t) == new, "Bender Range back at %d" % new, t)

            # Rename the patch; the block with the new name goes out too.
            t.send("N")
            t.wait_for_row(25, "Enter Patch Name (18 Characters and/or spaces)? ", col=5)
            t.wait_until(lambda: t.cursor() == (53, 25), what="the cursor behind the prompt")
            t.type(NEW_NAME)
            t.send("ENTER")
            t.wait_for_row(5, "Patch Name:  " + NEW_NAME.ljust(18), col=5)
            t.wait_for_row(25, PROMPT_LINE)
            name_codes = d50_codes(NEW_NAME.ljust(18))
            t.wait_until(lambda: common_blocks(log_path)[-1][:18] == name_codes,
                         what="the new name in the MIDI log")

            # Esc, Esc: leave and keep.
            t.send("ESC")
            t.wait_for_row(25, "<Esc> = Exit Editor and Save Changes.  Or (C)ancel Edit. ", col=5)
            t.send("ESC")
            t.wait_for_row(9, " D-50 PATCH BANKS ")
            expect(t.row_text(25).strip() == "", "row 25 wiped", t)

            # The bank display shows the new name at 37.
            t.send("B")
            t.wait_for_row(3, " D-50 BANK DISPLAY ", col=32)
            t.wait_for_row(11, "37 " + NEW_NAME.ljust(14), col=23)
            t.send("q")
            t.wait_for_row(18, "Please select an option?")

            # In the saved bank only patch 37's two changes differ.
            save_bank(t, "after")
            with open(os.path.join(work, "after.D50"), "rb") as f:
                after = f.read()
            expected = bytearray(before[:BANK])
            expected[SLOT_37 + COMMON + BENDER_RANGE] = new
            expected[SLOT_37 + COMMON:SLOT_37 + COMMON + 18] = name_codes
            differ = [i for i in range(BANK) if after[i] != expected[i]]
            expect(not differ, "saved bank differs at %s" % differ[:10])

            t.send("ESC")
            code = quit_from_main_menu(t)
            expect(code == 0, "exit code %d" % code)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("editor end to end: ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
