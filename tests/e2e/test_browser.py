"""The library browser end to end on the virtual D-50: a tree of the real banks
and made files (an image of a real bank, a single patch, a damaged bank, a text
file), filtered as typed, each patch the cursor stops on arriving in the
temporary area, the refused files listed, a collection made (an edited patch
among them) and saved in two layouts, and both files read back byte for byte.

usage: test_browser.py BINARY FIXTURES
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tvx_term import TvxTerm  # noqa: E402
from e2e_common import (DUMP_SIZE, PATCH, PATCH_AREA, REVERB, at, bank_file, d50_text,  # noqa: E402
                        common_blocks, dt1_packets, expect, messages, real_banks,  # noqa: E402
                        log_lines, sent_messages)  # noqa: E402

LIST_TOP = 4
COMMON = 384  # the patch block within a patch
TEMPORARY = (b"\x00\x00\x00", b"\x00\x02\x00")  # the two DT1 of a whole-patch send


def dump_areas(dump):
    """The patch area and the reverb area of a bulk dump."""
    data = b"".join(d for _, d in dt1_packets(dump))
    return data[:PATCH_AREA], data[PATCH_AREA:PATCH_AREA + REVERB]


def patch_name(patch):
    return d50_text(patch[COMMON:COMMON + 18]).rstrip()


def temporary_patches(log_path):
    """Each whole patch the program sent to the temporary area, in order."""
    out, first = [], None
    for m in sent_messages(log_path):
        if m[:5] != b"\xf0\x41\x00\x14\x12":
            continue
        if m[5:8] == TEMPORARY[0] and len(m) == 8 + 256 + 2:
            first = m[8:-2]
        elif m[5:8] == TEMPORARY[1] and len(m) == 8 + 192 + 2 and first is not None:
            out.append(first + m[8:-2])
            first = None
    return out


class Tree:
    """The files under tree/ and the patches each holds."""

    def __init__(self, work, fixtures):
        self.root = os.path.join(work, "tree")
        self.patches = {}  # path as listed -> [patch bytes]
        self.reverb = {}
        real = os.path.join(self.root, "real")
        made = os.path.join(self.root, "made")
        os.makedirs(real)
        os.makedirs(made)
        for source in real_banks(fixtures):
            path = os.path.join(real, os.path.basename(source))
            shutil.copy(source, path)
            with open(source, "rb") as f:
                area, reverb = dump_areas(f.read())
            self.add(path, area, reverb)
        first = real_banks(fixtures)[0]
        with open(first, "rb") as f:
            dump = f.read()
        area, reverb = dump_areas(dump)
        # The same bank as an image: each of its sounds twice in the library.
        self.write(os.path.join(made, "copy.D50"), bank_file(dump))
        self.add(os.path.join(made, "copy.D50"), area, reverb)
        # One patch, as the synthesizer answers a request (two DT1 of 256 and 192 bytes).
        vibes = os.path.join(fixtures, "real-syx", "knobkraft__vibraphone_edit_buffer.syx")
        with open(vibes, "rb") as f:
            single = b"".join(m[8:-2] for m in messages(f.read()))
        shutil.copy(vibes, os.path.join(made, "vibes.syx"))
        self.patches[self.listed(os.path.join(made, "vibes.syx"))] = [single]
        # Refused: a bank cut short, and a text.
        self.write(os.path.join(made, "short.syx"), dump[:DUMP_SIZE // 2])
        self.write(os.path.join(made, "notes.txt"), b"not a bank\n")

    @staticmethod
    def write(path, data):
        with open(path, "wb") as f:
            f.write(data)

    def listed(self, path):
        return os.path.relpath(path, os.path.dirname(self.root))

    def add(self, path, area, reverb):
        listed = self.listed(path)
        self.patches[listed] = [area[i * PATCH:(i + 1) * PATCH] for i in range(64)]
        self.reverb[listed] = reverb

    def count(self):
        return sum(len(p) for p in self.patches.values())

    def patch_at(self, row_text):
        """The patch a list row names: its file (by the end of the path) and slot."""
        slot, file = row_text[20:22], row_text[23:].rstrip()
        matches = [p for p in self.patches if p.endswith(file.lstrip("."))]
        expect(len(matches) == 1, "row %r names one file: %r" % (row_text, matches))
        patches = self.patches[matches[0]]
        return matches[0], (patches[0] if slot == "--" else
                            patches[(int(slot[0]) - 1) * 8 + int(slot[1]) - 1])


def list_row(t, index):
    return at(t, 2, LIST_TOP + index, 78)


def slot_row(t, index):
    """Name, slot and file of a row of the collection (shown in the list's rows)."""
    row = list_row(t, index)
    return row[1:19].rstrip(), row[20:22], row[23:].rstrip()


def wait_for_log(predicate, what, t, timeout=10.0):
    """Polls the MIDI log, which changes without a byte on the screen."""
    deadline = time.monotonic() + timeout
    while not predicate():
        expect(time.monotonic() < deadline, "timed out waiting for " + what, t)
        time.sleep(0.02)


def check_arrives(t, tree, log, row):
    """The patch of the list's row is the last one sent to the temporary area."""
    _, patch = tree.patch_at(list_row(t, row))
    wait_for_log(lambda: temporary_patches(log)[-1:] == [patch],
                 "%r in the temporary area" % patch_name(patch), t)


def main(binary, fixtures):
    work = tempfile.mkdtemp(prefix="tvx-e2e-browser-")
    try:
        tree = Tree(work, fixtures)
        log = os.path.join(work, "midi.log")
        argv = [os.path.abspath(binary), "browse", "tree", "--virtual-pacing", "off", "--midi-log", log]
        with TvxTerm(argv, cwd=work) as t:
            t.wait_for_row(1, " D-50 PATCH LIBRARY ")
            files = len(tree.patches)
            t.wait_for("%d of %d patches, %d files, 2 refused" % (tree.count(), tree.count(), files))
            t.wait_for("2 files refused: F9 lists them")
            title = t.cell(31, 1)
            expect((title.pc_fg, title.pc_bg) == (14, 1), "title colours %r" % (title,), t)

            # The refused files, each with its reason on one line.
            t.send("F9")
            t.wait_for_row(3, "tree/made/notes.txt ", col=4)
            t.wait_for_row(4, "  11 bytes of no D-50 layout: ", col=4)
            t.wait_for("  packet 68 is short: 193 data bytes")
            t.send("ESC")
            t.wait_until(lambda: "tree/made/notes.txt" not in t.text(), what="the list back")

            # By name in any case: the real Descent and its copy, both marked as one sound.
            t.type("DESCENT")
            t.wait_for("Find: DESCENT")
            t.wait_for("2 of %d patches" % tree.count())
            for row in range(2):
                expect(list_row(t, row).startswith("=The Descent        11 "), "row %d" % row, t)
            check_arrives(t, tree, log, 0)
            # The copy is the same sound, but moving onto it sends it all the same.
            sent = len(temporary_patches(log))
            t.send("DOWN")
            wait_for_log(lambda: len(temporary_patches(log)) == sent + 1, "the copy sent", t)
            check_arrives(t, tree, log, 1)
            # One of each sound leaves one of them.
            t.send("F4")
            t.wait_for("1 of %d patches" % tree.count())
            expect("One" in at(t, 58, 2, 22), "one-of-each shown", t)
            t.send("F4")
            t.wait_for("2 of %d patches" % tree.count())

            # Moving: each patch the cursor stops on arrives in the temporary area.
            for _ in "DESCENT":
                t.send("BACKSPACE")
            t.type("an")
            t.wait_for("Find: an ")
            t.settle()
            rows = [list_row(t, i) for i in range(4)]
            expect(all(r.strip() for r in rows), "four patches listed", t)
            check_arrives(t, tree, log, 0)
            for row in (1, 2, 3):
                t.send("DOWN")
                check_arrives(t, tree, log, row)
            t.send("UP")
            check_arrives(t, tree, log, 2)

            # Another order keeps the cursor on its patch, and sends nothing new.
            _, under = tree.patch_at(list_row(t, 2))
            sent = len(temporary_patches(log))
            for order in ("file", "sound", "name"):
                t.send("F3")
                t.wait_for("Sort: %s " % order)
                t.settle()
                rows = [r for r in range(19) if t.cell(2, LIST_TOP + r).pc_bg == 7]
                expect(len(rows) == 1, "one row under the cursor: %r" % rows, t)
                expect(tree.patch_at(list_row(t, rows[0]))[1] == under, "the same patch", t)
            time.sleep(0.3)
            expect(len(temporary_patches(log)) == sent, "nothing sent again", t)

            # F5 plays the test note on the basic channel, and ends it.
            def notes():
                return [m for _, d, m in log_lines(log) if d == "out" and m[:1] in (b"\x90", b"\x80")]
            t.send("F5")
            wait_for_log(lambda: len(notes()) == 2, "the test note and its end", t)
            expect(notes()[0] == b"\x90\x3c\x64" and notes()[1][:2] in (b"\x80\x3c", b"\x90\x3c"),
                   "C4 on channel 1, then off: %r" % notes(), t)

            # The collection: two from the list, then one edited (sent block by block as edited).
            t.send("ENTER")
            first_file, first = tree.patch_at(list_row(t, 2))
            t.wait_for("%s in slot 11" % patch_name(first))
            t.send("HOME")
            t.send("ENTER")
            _, second = tree.patch_at(list_row(t, 0))
            t.wait_for("%s in slot 12" % patch_name(second))
            t.send("F6")
            t.wait_for("D-50 PATCH EDITOR")
            blocks = len(common_blocks(log))
            t.send("=")
            wait_for_log(lambda: len(common_blocks(log)) == blocks + 1, "the edit sent", t)
            edited = second[:COMMON] + common_blocks(log)[-1]
            expect(edited != second, "the edit changed the patch", t)
            t.send("ESC")
            t.wait_for("<Esc> = Exit Editor and Save Changes.")
            t.send("ESC")
            t.wait_for("Put the edited patch into the collection?  (Y/N)")
            t.send("y")
            t.wait_for("The edited patch is in slot 13")
            expect(at(t, 58, 3, 22).startswith("Collection 3/64 *"), "three slots", t)
            # Tab shows the collection in the list's rows, each slot with the file
            # its patch came from; reordered: slot 11 moved below 12.
            t.send("TAB")
            t.wait_for(" F1 Help  Tab List  - + Move  Del Empty  F6 Edit  F10 Save  Esc")
            expect(slot_row(t, 0) == (patch_name(first), "11", first_file), "slot 11", t)
            t.send("HOME", "+")
            t.wait_until(lambda: slot_row(t, 0)[:2] == (patch_name(second), "11"),
                         what="slot 11 moved down")
            expect(slot_row(t, 1) == (patch_name(first), "12", first_file), "slot 12", t)
            expect(slot_row(t, 2)[1] == "13" and slot_row(t, 2)[0], "the edited patch in 13", t)
            # Into a chosen slot (88, at the collection's cursor), then emptied again.
            t.send("END")
            t.wait_until(lambda: slot_row(t, 18)[1] == "88", what="slot 88 shown")
            t.send("TAB", "INSERT")
            t.wait_for("%s in slot 88" % patch_name(second))
            t.wait_for("Collection 4/64 *")
            t.send("TAB")
            t.wait_until(lambda: slot_row(t, 18)[0] == patch_name(second), what="slot 88 filled")
            t.send("DELETE")
            t.wait_for("Collection 3/64 *")
            expect(slot_row(t, 18)[:2] == ("", "88"), "slot 88 empty", t)
            t.send("TAB")
            t.wait_for(" F1 Help  Enter Add  Tab Collection")

            # Leaving asks while the collection is not saved.
            t.send("ESC")
            t.wait_for("The collection is not saved.  Leave and lose it?  (Y/N)")
            t.send("n")
            t.wait_until(lambda: "Leave and lose it" not in t.text(), what="the question gone")

            # Saved as a bulk dump (by the name) and as singles (chosen).
            for name, layout in (("coll.syx", ""), ("coll-singles.syx", "singles")):
                t.send("F10")
                t.wait_for("Save the collection as: ")
                t.type(name)
                t.send("ENTER")
                t.wait_for("Layout (bulk or singles; Enter: by the name): ")
                t.type(layout)
                t.send("ENTER")
                t.wait_for("Saved 3 patches to %s" % name)
            expect(at(t, 58, 3, 22).rstrip() == "Collection 3/64", "saved", t)
            t.send("ESC")
            expect(t.wait_exit() == 0, "exit code", t)

        empty = bytes(PATCH)
        wanted = second + first + edited + empty * 61
        with open(os.path.join(work, "coll.syx"), "rb") as f:
            dump = f.read()
        expect(len(dump) == DUMP_SIZE, "a whole bulk dump: %d bytes" % len(dump))
        area, reverb = dump_areas(dump)
        expect(area == wanted, "the bulk dump's patches, byte for byte")
        # The reverb data of the first slot's bank.
        source = tree.listed(os.path.join(tree.root, "..", first_file))
        expect(reverb == tree.reverb[os.path.normpath(source)], "reverb of %s" % first_file)
        for m in messages(dump):
            expect(sum(m[5:-1]) % 128 == 0, "checksum of %s" % m[:8].hex())
        with open(os.path.join(work, "coll-singles.syx"), "rb") as f:
            singles = messages(f.read())
        expect(len(singles) == 64 * 7, "64 singles of 7 messages: %d" % len(singles))
        expect(b"".join(m[8:-2] for m in singles) == wanted, "the singles' patches")

        # A collection from a file of one patch has no reverb data: the bulk dump is
        # refused with the way out, and singles are written.
        argv = [os.path.abspath(binary), "browse", "tree/made/vibes.syx", "--virtual-pacing", "off"]
        with TvxTerm(argv, cwd=work) as t:
            t.wait_for("1 of 1 patch, 1 file")
            t.send("ENTER")
            t.wait_for("Vibraphone in slot 11")
            t.send("F8")
            t.wait_for("tree/made/vibes.syx has no reverb data")
            for layout, said in (("", "The bulk layout needs reverb data: F8 picks a bank, or save"
                                      " as singles"),
                                 ("singles", "Saved 1 patch to v.syx")):
                t.send("F10")
                t.wait_for("Save the collection as: ")
                t.type("v.syx")
                t.send("ENTER")
                t.wait_for("Layout (bulk or singles; Enter: by the name): ")
                t.type(layout)
                t.send("ENTER")
                t.wait_for(said)
            t.send("ESC")
            expect(t.wait_exit() == 0, "left at once once saved", t)
        with open(os.path.join(work, "v.syx"), "rb") as f:
            singles = messages(f.read())
        expect(b"".join(m[8:-2] for m in singles[:7]) == tree.patches["tree/made/vibes.syx"][0],
               "the single patch in slot 11")
        print("browser: tree, filter, moves, collection and both files byte for byte")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
