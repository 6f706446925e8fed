"""The librarian end to end: load a bank file made from a real bulk dump, show
it, exchange two patches, save it under a new name and list the drive.

usage: test_librarian.py BINARY FIXTURES
"""

import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tvx_term import TvxTerm  # noqa: E402
from e2e_common import PATCH, PATCH_AREA, at, bank_file, d50_text, expect, quit_from_main_menu  # noqa: E402


def entries(area):
    """(column, row, text) of the 64 entries of the bank display."""
    out = []
    for i in range(64):
        name = d50_text(area[i * PATCH + 384:i * PATCH + 398])
        text = "%d%d %s" % (i // 8 + 1, i % 8 + 1, name)
        out.append((4 + 19 * (i // 16), 5 + i % 16, text))
    return out


def main(binary, fixtures):
    dump_path = os.path.join(fixtures, "real-syx",
                             "knobkraft__D50_sound_bank_Descent_into_Madness_by_Carl_Johnson.syx")
    with open(dump_path, "rb") as f:
        image = bank_file(f.read())
    work = tempfile.mkdtemp(prefix="tvx-e2e-librarian-")
    try:
        drive = os.path.join(work, "floppy")
        os.mkdir(drive)
        with open(os.path.join(drive, "descent.D50"), "wb") as f:
            f.write(image)
        with TvxTerm([binary, "--drive", "A=" + drive], cwd=work) as t:
            t.wait_for("Please select an option?")
            t.send("p")
            t.wait_for_row(9, " D-50 PATCH BANKS ")

            # Load through the drive letter.
            t.send("L")
            t.wait_for_row(9, "What filename do you want to LOAD?", col=4)
            t.type("A:descent")
            t.send("ENTER")
            t.wait_for_row(17, " A:descent  Loaded from Disk. ", col=4)
            expect(at(t, 4, 15, 24) == "Loading D-50 PATCH BANK.", "loading line", t)
            expect(t.cell(5, 17).pc_fg == 0 and t.cell(5, 17).pc_bg == 7, "name colours", t)
            t.wait_for_row(19, "Hit any key to continue...", col=4)
            t.send("x")

            # The table of the loaded bank.
            t.wait_for_row(18, "Please select an option?")
            t.send("b")
            t.wait_for_row(3, " D-50 BANK DISPLAY ", col=32)
            t.wait_for_row(24, "Select an option?", col=32)
            for column, row, text in entries(image):
                expect(at(t, column, row, 17) == text, "entry %r" % text, t)
            expect(at(t, 4, 5, 17) == "11 The Descent   ", "patch 11's name", t)
            title = t.cell(32, 3)
            expect((title.pc_fg, title.pc_bg) == (14, 1), "title colours %r" % (title,), t)

            # Exchange 11 with 88.
            t.send("e")
            t.wait_for_row(23, "EXCHANGE:  Patch  (11 - 88) __? ", col=26)
            t.type("11")
            t.wait_for_row(24, "WITH:      Patch  (11 - 88) __? ", col=26)
            t.type("88")
            swapped = bytearray(image)
            swapped[0:PATCH] = image[63 * PATCH:PATCH_AREA]
            swapped[63 * PATCH:PATCH_AREA] = image[0:PATCH]
            new = entries(swapped)
            t.wait_until(lambda: at(t, 4, 5, 17) == new[0][2], what="the swapped names")
            expect(at(t, 61, 20, 17) == new[63][2] == "88 The Descent   ", "patch 88", t)
            t.wait_for_row(24, "Select an option?", col=32)
            expect(at(t, 26, 24, 6).strip() == "" and at(t, 49, 24, 12).strip() == "",
                   "prompts blanked", t)
            t.send("q")

            # Save under a new name; the EditBuffer, which the exchange left
            # holding the patch now at 88, supplies the last 128 bytes.
            t.wait_for_row(18, "Please select an option?")
            t.send("S")
            t.wait_for_row(8, "Current Filename: A:descent", col=4)
            t.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: ", col=4)
            t.type("Swapped")
            t.send("ENTER")
            t.wait_for_row(16, " Swapped  Saved to Disk. ", col=4)
            t.send("x")
            saved_path = os.path.join(work, "Swapped.D50")
            with open(saved_path, "rb") as f:
                saved = f.read()
            expected = bytes(swapped[:35200]) + bytes(swapped[63 * PATCH:63 * PATCH + 128])
            expect(len(saved) == 35328, "saved size %d" % len(saved))
            expect(saved == expected, "saved bytes differ at %s" % next(
                (i for i in range(min(len(saved), len(expected))) if saved[i] != expected[i]), "end"))
            shutil.copy(saved_path, os.path.join(drive, "swapped.d50"))
            with open(os.path.join(drive, "notes.txt"), "w") as f:
                f.write("not a bank")

            # List drive A: both banks, whatever the case of the extension.
            t.wait_for_row(18, "Please select an option?")
            t.send("d")
            t.wait_for_row(1, "Directory of Drive: (A) (B) or (C)?", col=1)
            t.send("a")
            t.wait_for_row(1, "Directory of Drive A:*.D50", col=3)
            t.wait_for_row(24, "Hit any key to continue...", col=2)
            expect(at(t, 2, 3, 15) == " 1  descent.D50", "entry 1", t)
            expect(at(t, 2, 4, 15) == " 2  swapped.d50", "entry 2", t)
            expect(at(t, 2, 5, 15).strip() == "", "nothing else", t)
            expect(re.fullmatch(r" \d+ bytes free\. *", t.row_text(1)[53:]) is not None,
                   "free space", t)
            t.send("x")
            t.wait_for_row(9, " D-50 PATCH BANKS ")

            # Pick 35: the queued keys leave the display and open it in the editor.
            t.send("B")
            t.wait_for_row(24, "Select an option?", col=32)
            t.send("P")
            t.wait_for_row(23, "PICK:  Patch  (11 - 88) __? ", col=26)
            t.type("35")
            t.wait_for("Patch Number:  35", timeout=10)
            t.wait_for(d50_text(swapped[20 * PATCH + 384:20 * PATCH + 402]).rstrip())
            t.send("ESC")
            t.wait_for("<Esc> = Exit Editor and Save Changes.")
            t.send("ESC")
            t.wait_for_row(9, " D-50 PATCH BANKS ")
            t.send("ESC")
            code = quit_from_main_menu(t)
            expect(code == 0, "exit code %d" % code)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("librarian end to end: ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
