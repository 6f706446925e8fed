"""The exchange layouts end to end: load a real bulk dump (.syx) and a MIDI file
made by mido, save a .syx that is the dump byte for byte, list the drive with
names in UTF-8 (one beyond code page 437) and one cut to fit, load both by the
names shown, refuse a single patch; and --virtual-bank refuses a FIFO at once.

usage: test_exchange.py BINARY FIXTURES
"""

import os
import shutil
import subprocess
import sys
import tempfile

import mido

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tvx_term import TvxTerm  # noqa: E402
from e2e_common import PATCH, at, d50_text, expect, messages, quit_from_main_menu  # noqa: E402

DESCENT = "knobkraft__D50_sound_bank_Descent_into_Madness_by_Carl_Johnson.syx"
ROBS = "knobkraft__RobsColl.syx"
VIBES = "knobkraft__vibraphone_edit_buffer.syx"


def patch_names(dump):
    """The 64 names of a bulk dump, as the bank display shows them."""
    area = b"".join(m[8:-2] for m in messages(dump)[:112])
    return [d50_text(area[i * PATCH + 384:i * PATCH + 398]) for i in range(64)]


def load(t, name):
    t.send("L")
    t.wait_for_row(9, "What filename do you want to LOAD?", col=4)
    t.type(name)
    t.send("ENTER")


def loads(t, name, names):
    """The file loads, and the bank display shows its names."""
    load(t, name)
    t.wait_for_row(17, " %s  Loaded from Disk. " % name, col=4)
    t.send("x")
    show_bank(t, names)


def show_bank(t, names):
    t.wait_for_row(18, "Please select an option?")
    t.send("b")
    t.wait_for_row(24, "Select an option?", col=32)
    for i, name in enumerate(names):
        text = "%d%d %s" % (i // 8 + 1, i % 8 + 1, name)
        expect(at(t, 4 + 19 * (i // 16), 5 + i % 16, 17) == text, "entry %r" % text, t)
    t.send("q")
    t.wait_for_row(18, "Please select an option?")


def midi_file_by_mido(dump, path):
    """A format-1 file as a sequencer would keep it: tempo in one track, the dump in another."""
    song = mido.MidiFile(type=1, ticks_per_beat=480)
    tempo = mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=500000)])
    data = mido.MidiTrack([mido.Message("program_change", program=3)])
    for m in messages(dump):
        data.append(mido.Message("sysex", data=m[1:-1], time=96))
    song.tracks += [tempo, data]
    song.save(path)


def refuses_a_fifo_at_once(binary, work):
    fifo = os.path.join(work, "pipe.syx")
    os.mkfifo(fifo)
    run = subprocess.run([binary, "--virtual-bank", fifo], capture_output=True, text=True,
                         timeout=5)
    expect(run.returncode == 2, "exit code %d" % run.returncode)
    expect("pipe.syx: a FIFO (named pipe), not a file" in run.stderr, run.stderr)


def main(binary, fixtures):
    real = os.path.join(fixtures, "real-syx")
    with open(os.path.join(real, DESCENT), "rb") as f:
        descent = f.read()
    with open(os.path.join(real, ROBS), "rb") as f:
        robs = f.read()
    work = tempfile.mkdtemp(prefix="tvx-e2e-exchange-")
    try:
        refuses_a_fifo_at_once(binary, work)
        drive = os.path.join(work, "floppy")
        os.mkdir(drive)
        shutil.copy(os.path.join(real, DESCENT), os.path.join(drive, "descent.syx"))
        shutil.copy(os.path.join(real, VIBES), os.path.join(drive, "vibes.syx"))
        shutil.copy(os.path.join(real, ROBS), os.path.join(drive, "a-very-long-bank-name.syx"))
        midi_file_by_mido(robs, os.path.join(drive, "robs.mid"))
        with open(os.path.join(drive, "Größe.D50"), "wb") as f:
            f.write(b"\0" * 35328)
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        with TvxTerm([binary, "--drive", "A=" + drive], cwd=work, env=env) as t:
            t.wait_for("Please select an option?")
            t.send("p")
            t.wait_for_row(9, " D-50 PATCH BANKS ")

            # A name without an extension finds the .syx when there is no .D50.
            loads(t, "A:descent", patch_names(descent))

            # Saved under a .syx name: the bulk dump, byte for byte as the synthesizer sent it.
            t.send("S")
            t.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: ", col=4)
            t.type("A:copy.syx")
            t.send("ENTER")
            t.wait_for_row(16, " A:copy.syx  Saved to Disk. ", col=4)
            t.send("x")
            with open(os.path.join(drive, "copy.syx"), "rb") as f:
                expect(f.read() == descent, "the saved dump differs from the real one")

            # A MIDI file that mido wrote.
            t.wait_for_row(18, "Please select an option?")
            loads(t, "A:robs.mid", patch_names(robs))

            # One patch is no bank: refused, the bank stays.
            load(t, "A:vibes.syx")
            t.wait_for_row(15, "ONE PATCH, NOT A BANK! - data not loaded.", col=4)
            t.wait_for_row(16, "Send it with torvanellix put, or make a bank with build.", col=4)
            t.wait_for_row(17, "Hit any key to continue...", col=4)
            t.send("x")
            show_bank(t, patch_names(robs))

            # A name with a character that code page 437 lacks, typed as the terminal sends it.
            t.send("S")
            t.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: ", col=4)
            t.type("A:Bänk€")
            t.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: A:Bänk€", col=4)
            t.send("ENTER")
            t.wait_for_row(16, " A:Bänk€  Saved to Disk. ", col=4)
            t.send("x")
            expect(os.path.exists(os.path.join(drive, "Bänk€.D50")), "Bänk€.D50 not saved")

            # The listing: .syx beside .D50, names in the terminal's characters, a cut name
            # with its extension.
            t.send("d")
            t.wait_for_row(1, "Directory of Drive: (A) (B) or (C)?", col=1)
            t.send("a")
            t.wait_for_row(24, "Hit any key to continue...", col=2)
            listed = [at(t, 2, 3 + i, 26).rstrip() for i in range(6)]
            expect(listed == [" 1  a-very-long-ban~.syx", " 2  Bänk€.D50", " 3  copy.syx",
                              " 4  descent.syx", " 5  Größe.D50", " 6  vibes.syx"],
                   "listing %r" % listed, t)
            t.send("x")
            t.wait_for_row(9, " D-50 PATCH BANKS ")

            # Both load by the names the listing shows (each over another bank).
            loads(t, "A:descent", patch_names(descent))
            loads(t, "A:Bänk€", patch_names(robs))
            loads(t, "A:descent", patch_names(descent))
            loads(t, "A:a-very-long-ban~.syx", patch_names(robs))
            t.send("ESC")
            code = quit_from_main_menu(t)
            expect(code == 0, "exit code %d" % code)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("exchange layouts end to end: ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
