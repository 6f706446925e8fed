"""The commands end to end: the real binary on the real dumps and on small
made files, with their output, exit codes and error lines; convert's MIDI file
read back by mido; receive, send, get and put against the virtual D-50.

usage: test_commands.py BINARY FIXTURES
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import mido

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import PATCH, PATCH_AREA, REVERB, checksum, d50_codes, d50_text, dt1, messages  # noqa: E402

BINARY = FIXTURES = None
DESCENT = "knobkraft__D50_sound_bank_Descent_into_Madness_by_Carl_Johnson.syx"
ROBS = "knobkraft__RobsColl.syx"
DREAMS = "knobkraft__Roland_D50_DIGITAL_DREAMS.syx"
VIBES = "knobkraft__vibraphone_edit_buffer.syx"
NAME = 384  # the patch name's first byte in a patch
FAST = ["--virtual-pacing", "off"]


def run(*args, cwd=None, timeout=60, env=None):
    return subprocess.run([BINARY] + list(args), capture_output=True, text=True, cwd=cwd,
                          timeout=timeout, env=None if env is None else dict(os.environ, **env))


def areas(dump):
    """Patch area and reverb area of a bulk dump."""
    data = b"".join(m[8:-2] for m in messages(dump))
    return data[:PATCH_AREA], data[PATCH_AREA:]


def patch_of(dump, index):
    return areas(dump)[0][index * PATCH:(index + 1) * PATCH]


def name_of(patch):
    return d50_text(patch[NAME:NAME + 18]).rstrip()


def singles(patches, device=0):
    """64 patches as 7 DT1 of 64 bytes each, to the temporary area."""
    out = b""
    for p in patches:
        for block in range(7):
            out += dt1([0, block // 2, (block % 2) * 64], p[block * 64:(block + 1) * 64], device)
    return out


class Commands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tvx-e2e-commands-")
        real = os.path.join(FIXTURES, "real-syx")
        for name in (DESCENT, ROBS, DREAMS, VIBES):
            shutil.copy(os.path.join(real, name), cls.work)
        cls.dumps = {}
        for name in (DESCENT, ROBS, DREAMS):
            with open(os.path.join(cls.work, name), "rb") as f:
                cls.dumps[name] = f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.work, name)

    def write(self, name, data):
        with open(self.path(name), "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def ok(self, *args, **kw):
        r = run(*args, **kw)
        self.assertEqual(r.returncode, 0, "%s: %s" % (args, r.stderr))
        return r

    def fails(self, code, needle, *args):
        """Exit code as given, and one line on stderr that holds needle."""
        r = run(*args)
        self.assertEqual(r.returncode, code, "%s: %s%s" % (args, r.stdout, r.stderr))
        lines = r.stderr.splitlines()
        self.assertEqual(len(lines), 1, "one error line: %r" % r.stderr)
        self.assertTrue(lines[0].startswith("torvanellix: "), lines[0])
        self.assertIn(needle, lines[0])
        return r

    def test_names_of_banks_and_singles(self):
        r = self.ok("names", self.path(DREAMS))
        lines = r.stdout.splitlines()
        self.assertEqual(len(lines), 64)
        self.assertEqual(lines[0], "11  SOUNDTRACK II")
        self.assertEqual(lines[63], "88  EQUILIBRIUM")
        expected = [name_of(patch_of(self.dumps[DREAMS], i)) for i in range(64)]
        self.assertEqual([line[4:] for line in lines], expected)
        self.assertEqual(self.ok("names", self.path(VIBES)).stdout, "Vibraphone\n")
        # Several files: each list headed by its file; an unreadable one is
        # named on stderr and the others still listed.
        missing = self.path("missing.syx")
        r = run("names", self.path(DESCENT), missing, self.path(VIBES))
        self.assertEqual(r.returncode, 1)
        self.assertIn(self.path(DESCENT) + ":\n11  The Descent\n", r.stdout)
        self.assertIn("\n" + self.path(VIBES) + ":\nVibraphone\n", r.stdout)
        self.assertEqual(r.stderr, "torvanellix: %s: cannot open: No such file or directory\n"
                         % missing)
        doc = json.loads(self.ok("names", "--json", self.path(ROBS), self.path(VIBES)).stdout)
        self.assertEqual([f["layout"] for f in doc["files"]], ["bulk", "single-518"])
        self.assertEqual(doc["files"][0]["patches"][0], {"number": "11", "name": "A Bright Day"})
        self.assertEqual(doc["files"][1]["patches"], [{"number": None, "name": "Vibraphone"}])
        self.assertEqual(doc["files"][0]["device"], 0)

    def test_show_every_parameter(self):
        r = self.ok("show", self.path(DREAMS) + ":11")
        lines = r.stdout.splitlines()
        self.assertEqual(lines[0], self.path(DREAMS) + ":11  SOUNDTRACK II")
        self.assertEqual(len(lines), 1 + 317)
        self.assertIn("patch            Patch Name", r.stdout)
        key_mode = [line for line in lines if line.startswith("patch") and " Key Mode " in line]
        self.assertEqual(len(key_mode), 1)
        self.assertTrue(key_mode[0].endswith(" Whole"), key_mode[0])
        doc = json.loads(self.ok("show", "--json", self.path(VIBES)).stdout)
        self.assertEqual(doc["name"], "Vibraphone")
        by_name = {(p["block"], p["name"]): p for p in doc["parameters"]}
        with open(self.path(VIBES), "rb") as f:
            vibes = b"".join(m[8:-2] for m in messages(f.read()))
        coarse = by_name[("upper-partial-1", "WG Pitch Coarse")]
        self.assertEqual(coarse["raw"], vibes[0])
        self.assertEqual(by_name[("patch", "Patch Name")]["raw"], list(vibes[NAME:NAME + 18]))
        # Patch numbers as on the synthesizer, and a bank is not one patch.
        self.fails(2, "patch 19 does not exist", "show", self.path(DREAMS) + ":19")
        self.fails(1, "name one as", "show", self.path(DREAMS))
        self.fails(1, "so no patch 11", "show", self.path(VIBES) + ":11")

    def test_show_chosen_parameters_with_their_paths(self):
        r = self.ok("show", "--path", self.path(DREAMS) + ":11")
        lines = r.stdout.splitlines()
        self.assertEqual(len(lines), 1 + 317)
        self.assertIn(" Key Mode ", lines[-22])
        self.assertIn(" patch.key-mode ", lines[-22])
        self.assertTrue(lines[-22].endswith(" Whole"), lines[-22])
        # Only those named, in the order named.
        r = self.ok("show", self.path(DREAMS) + ":11", "patch.split-point", "upper.common.name")
        lines = r.stdout.splitlines()
        self.assertEqual(len(lines), 3)
        self.assertTrue(lines[1].startswith("patch            Split Point "), lines[1])
        self.assertTrue(lines[2].startswith("upper-common     Tone Name "), lines[2])
        doc = json.loads(self.ok("show", "--json", self.path(VIBES), "upper.partial1.wg.coarse")
                         .stdout)
        with open(self.path(VIBES), "rb") as f:
            vibes = b"".join(m[8:-2] for m in messages(f.read()))
        self.assertEqual([(p["path"], p["raw"]) for p in doc["parameters"]],
                         [("upper.partial1.wg.coarse", vibes[0])])
        self.fails(2, "no parameter 'upper.partial1.tvf'; under it: upper.partial1.tvf.cutoff,",
                   "show", self.path(DREAMS) + ":11", "upper.partial1.tvf")

    def test_params_lists_the_model(self):
        doc = json.loads(self.ok("params", "--json").stdout)["parameters"]
        self.assertEqual(len(doc), 317)
        self.assertEqual(len({p["path"] for p in doc}), 317)
        cutoff = [p for p in doc if p["path"] == "upper.partial1.tvf.cutoff"][0]
        self.assertEqual(cutoff, {"block": "upper-partial-1", "offset": 13, "position": 14,
                                  "name": "TVF Cutoff Frequency",
                                  "path": "upper.partial1.tvf.cutoff", "short_name": "Cutoff",
                                  "group": "tvf", "length": 1, "range": [0, 100],
                                  "values": "0..100"})
        lines = self.ok("params").stdout.splitlines()
        self.assertEqual([line.split()[0] for line in lines], [p["path"] for p in doc])
        mode = [line for line in lines if line.startswith("patch.key-mode ")][0]
        self.assertIn(" patch 18 ", mode)
        self.assertTrue(mode.endswith(" 0..8    Whole, Dual, Split, Separate, Whole-S, Dual-S, "
                                      "Split-US, Split-LS, Separate-S"), mode)

    def test_set_changes_a_patch_in_the_files_own_layout(self):
        shutil.copy(self.path(ROBS), self.path("set.syx"))
        r = self.ok("set", self.path("set.syx") + ":16", "upper.partial2.tvf.cutoff=64",
                    "patch.key-mode=split", "lower.common.name=Glass", "--json")
        changes = json.loads(r.stdout)["changes"]
        self.assertEqual([(c["path"], c["to"]["value"]) for c in changes],
                         [("upper.partial2.tvf.cutoff", "64"), ("patch.key-mode", "Split"),
                          ("lower.common.name", "Glass")])
        old, new = self.dumps[ROBS], self.read("set.syx")
        self.assertEqual(len(new), len(old))
        self.assertEqual(new[:8], old[:8])  # the same device, the same first address
        (old_patches, old_reverb), (new_patches, new_reverb) = areas(old), areas(new)
        self.assertEqual(new_reverb, old_reverb)
        expected = bytearray(old_patches)
        at = 5 * PATCH
        expected[at + 64 + 13] = 64
        expected[at + 384 + 18] = 2
        expected[at + 320:at + 330] = d50_codes("Glass") + bytes(5)
        self.assertEqual(bytes(new_patches), bytes(expected))
        self.assertIn(": sound\n", self.ok("check", self.path("set.syx")).stdout)
        # A value set to what it is already rewrites the file as it was, in
        # each layout: a bulk dump, a single patch, a MIDI file.
        self.ok("convert", self.path(ROBS), self.path("set.mid"))
        for name, ref in ((ROBS, ":11"), (VIBES, ""), ("set.mid", ":12")):
            shutil.copy(self.path(name), self.path("same-" + name))
            before = self.read("same-" + name)
            shown = self.ok("show", self.path("same-" + name) + ref, "patch.tone-balance")
            value = shown.stdout.split()[-1]
            self.ok("set", self.path("same-" + name) + ref, "patch.tone-balance=" + value)
            self.assertEqual(self.read("same-" + name), before, name)
        # Elsewhere with -o, in the layout its name chooses; the file stays.
        self.ok("set", self.path(VIBES), "patch.output-mode=4", "-o", self.path("vibes.mid"))
        self.assertEqual(self.read(VIBES), self.read("same-" + VIBES))
        doc = json.loads(self.ok("show", "--json", self.path("vibes.mid"), "patch.output-mode")
                         .stdout)
        self.assertEqual(doc["parameters"][0]["raw"], 3)

    def test_set_refuses_what_the_model_lacks_and_leaves_the_file(self):
        shutil.copy(self.path(ROBS), self.path("refuse.syx"))
        target = self.path("refuse.syx") + ":11"
        for args, needle in (
                (["upper.partial1.tvf.cutoff=101"],
                 "upper.partial1.tvf.cutoff: '101' is not one of its values (0..100)"),
                (["patch.key-mode=Triple"], "(Whole, Dual, Split, Separate, Whole-S,"),
                (["upper.partial1.wg.coarse=C8"], "(C1..C7)"),
                (["patch.name=Far too long for a name"], "(up to 18 characters"),
                (["patch.key-mode=Split", "patch.keymode=Split"], "no parameter 'patch.keymode'"),
                (["patch.key-mode"], "'patch.key-mode': give PATH=VALUE")):
            self.fails(2, needle, "set", target, *args)
        self.fails(2, "a bank of 64 patches; name the patch", "set", self.path("refuse.syx"),
                   "patch.key-mode=Split")
        self.fails(2, "PATH=VALUE is required", "set", target)
        self.assertEqual(self.read("refuse.syx"), self.dumps[ROBS])

    def test_set_copies_every_parameter_of_one_patch_onto_another(self):
        # Every parameter's value as show prints it, set by its path onto a
        # patch of another bank, leaves the two differing in no parameter.
        shutil.copy(self.path(DREAMS), self.path("copy.syx"))
        source, target = self.path(DESCENT) + ":88", self.path("copy.syx") + ":11"
        doc = json.loads(self.ok("show", "--json", source).stdout)
        changes = ["%s=%s" % (p["path"], p["value"]) for p in doc["parameters"]]
        self.assertEqual(len(changes), 317)
        before = run("diff", source, target).stdout.splitlines()
        self.assertGreater(len(before), 200)  # two sounds far apart
        self.ok("set", target, *changes)
        r = run("diff", "--json", source, target)
        differences = json.loads(r.stdout)["patches"]
        left = [d["path"] for p in differences for d in p["differences"]]
        self.assertEqual([path for path in left if path is not None], [])

    def test_diff_patches_and_banks(self):
        r = run("diff", self.path(ROBS) + ":11", self.path(ROBS) + ":12")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertTrue(r.stdout.startswith("--- %s:11  A Bright Day\n+++ %s:12  Digital Clavi\n"
                                            % (self.path(ROBS), self.path(ROBS))), r.stdout)
        self.assertIn("patch  Patch Name: A Bright Day -> Digital Clavi\n", r.stdout)
        self.assertEqual(self.ok("diff", self.path(ROBS) + ":11", self.path(ROBS) + ":11").stdout, "")
        # A bank against itself in another layout, then with one byte and one name changed.
        self.ok("convert", self.path(ROBS), self.path("robs.D50"))
        self.assertEqual(self.ok("diff", self.path(ROBS), self.path("robs.D50")).stdout, "")
        image = bytearray(self.read("robs.D50"))
        image[5 * PATCH + 64 + 13] ^= 1        # patch 16, upper partial 2, TVF cutoff
        image[40 * PATCH + NAME] = d50_codes("Z")[0]  # patch 61's name
        self.write("changed.D50", bytes(image))
        r = run("diff", "--json", self.path(ROBS), self.path("changed.D50"))
        self.assertEqual(r.returncode, 1)
        doc = json.loads(r.stdout)
        self.assertTrue(doc["differ"])
        self.assertEqual([p["a"][-2:] for p in doc["patches"]], ["16", "61"])
        first = doc["patches"][0]["differences"]
        self.assertEqual([(d["block"], d["offset"]) for d in first], [("upper-partial-2", 13)])
        self.assertEqual(first[0]["a"]["raw"] ^ 1, first[0]["b"]["raw"])
        self.assertEqual(doc["reverb"], {"compared": True, "differing_bytes": 0})
        self.fails(2, "a bank, compared with one patch", "diff", self.path(ROBS), self.path(VIBES))

    def test_check_sound_and_damaged_files(self):
        r = self.ok("check", *[self.path(n) for n in (DESCENT, ROBS, DREAMS, VIBES)])
        self.assertEqual(r.stdout.count(": sound\n"), 4, r.stdout)
        self.assertIn("  device      00h (basic channel 1)\n", r.stdout)
        self.assertIn("  addresses   136 packets from 02-00-00 to 04-0E-00, in order\n", r.stdout)
        dump = bytearray(self.dumps[DESCENT])
        self.write("cut.syx", bytes(dump[:20000]))
        dump[266 * 3 + 100] = 0x7F ^ dump[266 * 3 + 100]  # a data byte of packet 4
        self.write("checksum.syx", bytes(dump))
        other = b"\xf0\x41\x00\x16\x12" + bytes(dump[5:])  # another model
        self.write("other.syx", other)
        r = run("check", self.path("cut.syx"), self.path("checksum.syx"), self.path("other.syx"),
                self.path(VIBES))
        self.assertEqual(r.returncode, 1)
        self.assertIn(self.path("cut.syx") + ": damaged\n  layout      packet 76 ", r.stdout)
        self.assertIn("  checksums   wrong in 1 of 136\n", r.stdout)
        self.assertIn("              packet 4 has ", r.stdout)
        self.assertIn("(model 16h), not a D-50", r.stdout)
        self.assertIn(self.path(VIBES) + ": sound\n", r.stdout)
        # Accepted checksums are still reported.
        r = self.ok("check", "--accept-checksums", self.path("checksum.syx"))
        self.assertIn("wrong in 1 of 136 (accepted)", r.stdout)
        doc = json.loads(run("check", "--json", self.path("cut.syx")).stdout)
        self.assertEqual(doc["files"][0]["break"]["packet"], 76)
        self.assertTrue(doc["files"][0]["damaged"])
        # Reading refuses what check reports, and --accept-checksums keeps the data.
        self.fails(1, "wrong checksum in 1 of 136 packets", "names", self.path("checksum.syx"))
        self.ok("names", "--accept-checksums", self.path("checksum.syx"))
        # ... and says so every time: one line on stderr, and in the JSON documents.
        kept = self.path("checksum.syx")
        said = (kept + ": wrong checksum in 1 of 136 packets (packet 4 has %02Xh where %02Xh "
                "belongs); kept, as --accept-checksums asks" %
                (dump[266 * 4 - 2], checksum(dump[266 * 3 + 5:266 * 4 - 2])))
        for args in (["names", kept], ["show", kept + ":11"], ["find", "zz", kept],
                     ["dupes", kept], ["convert", kept, self.path("kept.D50")],
                     ["build", self.path("built.syx"), kept + ":12", "--reverb", kept]):
            with self.subTest(args[0]):
                r = self.ok(*args, "--accept-checksums")
                self.assertIn("torvanellix: " + said + "\n", r.stderr)
        entry = {"file": kept, "packet": 4, "expected": checksum(dump[266 * 3 + 5:266 * 4 - 2]),
                 "found": dump[266 * 4 - 2]}
        for args, entries in ((["names", kept, self.path(ROBS)], [entry]),
                              (["show", kept + ":11"], [entry]),
                              (["diff", kept + ":11", self.path(ROBS) + ":11"], [entry]),
                              (["find", "zz", kept], [entry]),
                              (["dupes", kept], [entry]),
                              (["names", self.path(ROBS)], [])):
            with self.subTest(args[0] + " --json"):
                doc = json.loads(run(*args, "--json", "--accept-checksums").stdout)
                self.assertEqual(doc["checksums_kept"], entries)

    def test_a_file_of_several_single_patches_is_that_many_patches(self):
        # Three answers to patch requests kept in one file: each 256 + 192 bytes.
        dreams = self.dumps[DREAMS]
        picked = [patch_of(dreams, i) for i in (3, 0, 9)]
        several = self.write("several.syx", b"".join(
            dt1([0, 0, 0], p[:256]) + dt1([0, 2, 0], p[256:PATCH]) for p in picked))
        names = [name_of(p) for p in picked]
        self.assertEqual(self.ok("names", several).stdout,
                         "".join("%d  %s\n" % (11 + i, n) for i, n in enumerate(names)))
        doc = json.loads(self.ok("names", "--json", several).stdout)["files"][0]
        self.assertEqual((doc["layout"], [p["number"] for p in doc["patches"]]),
                         ("patches-468", ["11", "12", "13"]))
        self.assertIn(names[1], self.ok("show", several + ":12").stdout)
        self.fails(1, "3 patches (patches-468), so no patch 14 (11-13)", "show", several + ":14")
        self.fails(1, "3 patches (patches-468); name one as %s:NN (11-13)" % several,
                   "show", several)
        found = self.ok("find", names[2], several).stdout
        self.assertIn("%s:13 %s\n" % (several, names[2]), found)
        alike = self.ok("dupes", several, self.path(DREAMS)).stdout
        self.assertIn("2 patches alike:\n  %s:11 %s\n  %s:14 %s\n"
                      % (several, names[0], self.path(DREAMS), names[0]), alike)
        out = self.path("third.syx")
        self.ok("convert", several + ":13", out, "--layout", "single-458")
        self.assertEqual(messages(self.read("third.syx"))[0][8:-2], picked[2])
        check = self.ok("check", several).stdout
        self.assertIn("patches-468 (binary), 3 patches", check)
        self.assertIn("right in all 6", check)

    def test_convert_round_trips_and_refusals(self):
        robs = self.dumps[ROBS]
        self.ok("convert", self.path(ROBS), self.path("r.d50"))
        self.assertEqual(len(self.read("r.d50")), 35328)
        self.ok("convert", self.path("r.d50"), self.path("back.syx"))
        self.assertEqual(self.read("back.syx"), robs)
        self.ok("convert", "--layout", "singles", self.path(ROBS), self.path("singles.syx"))
        self.assertEqual(self.read("singles.syx"),
                         singles([patch_of(robs, i) for i in range(64)]))
        # Singles carry no reverb data: a bulk dump of them needs --reverb.
        before = self.read("back.syx")
        self.fails(1, "has no reverb data, which the bulk layout carries: give --reverb FILE",
                   "convert", self.path("singles.syx"), self.path("back.syx"))
        self.assertEqual(self.read("back.syx"), before, "a refused convert changed its target")
        self.ok("convert", "--reverb", self.path(ROBS), self.path("singles.syx"),
                self.path("again.syx"))
        self.assertEqual(self.read("again.syx"), robs)
        # One patch, in each single layout, and the single file as it came.
        self.ok("convert", self.path(DESCENT) + ":88", self.path("one.syx"))
        one = self.read("one.syx")
        self.assertEqual(len(one), 518)
        self.assertEqual(b"".join(m[8:-2] for m in messages(one)), patch_of(self.dumps[DESCENT], 63))
        self.ok("convert", "--layout", "single-468", self.path("one.syx"), self.path("two.syx"))
        self.assertEqual([len(m) for m in messages(self.read("two.syx"))], [266, 202])
        self.ok("convert", self.path(VIBES), self.path("vibes.syx"))
        self.assertEqual(self.read("vibes.syx"), self.read(VIBES))
        # Hex text in, an image out.
        hex_text = "\n".join(" ".join("%02X" % b for b in m) for m in messages(robs)) + "\n"
        self.write("robs.txt", hex_text)
        self.ok("convert", self.path("robs.txt"), self.path("hex.D50"))
        self.assertEqual(self.read("hex.D50")[:PATCH_AREA + REVERB], self.read("r.d50")[:PATCH_AREA + REVERB])
        self.fails(2, "the name's extension chooses the layout", "convert", self.path(ROBS),
                   self.path("x.wav"))
        self.fails(2, "one patch cannot be written as bulk", "convert", "--layout", "bulk",
                   self.path(VIBES), self.path("x.syx"))
        self.fails(1, "cannot create", "convert", self.path(ROBS),
                   self.path("no-such-dir/x.syx"))
        leftovers = [n for n in os.listdir(self.work) if n.startswith(".") and ".tvx" in n]
        self.assertEqual(leftovers, [])

    def test_convert_to_a_midi_file_a_sequencer_plays(self):
        robs = self.dumps[ROBS]
        self.ok("convert", self.path(ROBS), self.path("robs.mid"))
        song = mido.MidiFile(self.path("robs.mid"))
        self.assertEqual(song.type, 0)
        sysex = [m for m in song.tracks[0] if m.type == "sysex"]
        self.assertEqual([bytes([0xF0] + list(m.data) + [0xF7]) for m in sysex], messages(robs))
        # Each message waits for the one before to leave the wire, and 100 ms more.
        seconds = []
        now = 0.0
        for m in song:
            now += m.time
            if m.type == "sysex":
                seconds.append(now)
        gaps = [b - a for a, b in zip(seconds, seconds[1:])]
        wire = 266 * 320e-6
        self.assertTrue(all(abs(g - (wire + 0.1)) < 0.002 for g in gaps), (min(gaps), max(gaps)))
        # And the program reads it back as the dump.
        self.ok("convert", self.path("robs.mid"), self.path("from-mid.syx"))
        self.assertEqual(self.read("from-mid.syx"), robs)

    def test_find_and_dupes_through_directories(self):
        tree = self.path("tree")
        os.makedirs(os.path.join(tree, "a", "deep"), exist_ok=True)
        shutil.copy(self.path(ROBS), os.path.join(tree, "a", "robs.syx"))
        shutil.copy(self.path(VIBES), os.path.join(tree, "a", "deep", "vibes.syx"))
        shutil.copy(self.path(DREAMS), os.path.join(tree, "dreams.syx"))
        with open(os.path.join(tree, "notes.txt"), "w") as f:
            f.write("not a bank\n")
        # The first patch of DREAMS again under another name, as a single.
        twin = bytearray(patch_of(self.dumps[DREAMS], 0))
        twin[NAME:NAME + 18] = d50_codes("Twin Soundtrack".ljust(18))
        with open(os.path.join(tree, "a", "twin.syx"), "wb") as f:
            f.write(b"".join(dt1([0, b // 2, (b % 2) * 64], twin[b * 64:(b + 1) * 64])
                             for b in range(7)))
        # A write's temporary file that a killed command left behind is no bank.
        shutil.copy(self.path(DREAMS), os.path.join(tree, "a", ".dreams.syx.tvx4321-1"))
        r = self.ok("find", "SoundTrack", tree)
        self.assertEqual(r.stdout, "%s/a/twin.syx Twin Soundtrack\n%s/dreams.syx:11 SOUNDTRACK II\n"
                         % (tree, tree))
        passed = ("torvanellix: passed over 1 file that could not be read as a D-50 bank or "
                  "patch%s\n")
        self.assertEqual(r.stderr, passed % " (--verbose names them)")
        for command in (["find", "x"], ["dupes"]):
            r = self.ok(*command, "--verbose", tree)
            self.assertEqual(r.stderr, "torvanellix: %s/notes.txt: passed over: %s\n%s"
                             % (tree, "11 bytes of no D-50 layout: neither exclusive messages, "
                                "hex text, a MIDI file nor a bank image",
                                passed % ""), command)
        with open(os.path.join(tree, "a", "deep", "cut.syx"), "wb") as f:
            f.write(self.dumps[DREAMS][:1000])
        r = self.ok("dupes", "--json", tree)
        self.assertEqual(r.stderr, "torvanellix: passed over 2 files that could not be read as a "
                                   "D-50 bank or patch (--verbose names them)\n")
        os.remove(os.path.join(tree, "a", "deep", "cut.syx"))
        r = self.ok("find", "vibraPHONE", tree, "--json")
        doc = json.loads(r.stdout)
        self.assertEqual(doc["files"], 4)
        self.assertEqual(doc["matches"], [{"file": tree + "/a/deep/vibes.syx", "number": None,
                                           "name": "Vibraphone"}])
        self.fails(1, "no such file or directory", "find", "x", self.path("nothing-here"))

        r = self.ok("dupes", tree)
        self.assertIn("2 patches alike:\n  %s/a/twin.syx Twin Soundtrack\n  %s/dreams.syx:11 "
                      "SOUNDTRACK II\n" % (tree, tree), r.stdout)
        doc = json.loads(self.ok("dupes", "--json", tree).stdout)
        self.assertEqual(doc["files"], 4)
        self.assertEqual(doc["patches"], 64 + 1 + 1 + 64)
        twins = [g for g in doc["groups"] if any(m["name"] == "Twin Soundtrack" for m in g)]
        self.assertEqual(len(twins), 1)
        # RobsColl's 42 empty slots are alike too.
        self.assertIn(42, [len(g) for g in doc["groups"]])
        # A file reached twice is read once: its patches are not their own twins.
        dreams = os.path.join(tree, "dreams.syx")
        os.symlink(dreams, os.path.join(tree, "a", "link.syx"))
        for paths in ([dreams, dreams], [dreams, tree], [os.path.join(tree, "a")] * 2):
            doc = json.loads(self.ok("dupes", "--json", *paths).stdout)
            everywhere = [m for g in doc["groups"] for m in g]
            self.assertEqual(len(everywhere), len({(m["file"], m["number"]) for m in everywhere}),
                             paths)
            self.assertFalse([g for g in doc["groups"]
                              if len({os.path.realpath(m["file"]) for m in g}) == 1
                              and len({m["number"] for m in g}) < len(g)], paths)
        doc = json.loads(self.ok("dupes", "--json", dreams, dreams).stdout)
        self.assertEqual((doc["files"], doc["patches"], doc["groups"]), (1, 64, []))
        os.remove(os.path.join(tree, "a", "link.syx"))

    # A dump of device 01 was written back as 00: the source's own number is
    # kept unless one is chosen.
    def test_convert_keeps_the_device_number_of_its_source(self):
        dump = b"".join(m[:2] + b"\x01" + m[3:] for m in messages(self.dumps[DREAMS]))
        source = self.write("device1.syx", dump)
        out = self.path("d.syx")
        cases = [([source, out], None, 1), ([source, out, "--device", "1"], None, 0),
                 ([source, out], {"TORVANELLIX_DEVICE": "4"}, 3),
                 ([source + ":11", out], None, 1),
                 ([source, out, "--layout", "singles"], None, 1)]
        for args, env, device in cases:
            with self.subTest(args=args[1:], env=env):
                self.ok("convert", *args, env=env)
                self.assertEqual({m[2] for m in messages(self.read("d.syx"))}, {device})
        # An image has no device number: the default, or the one chosen.
        self.ok("convert", source, self.path("d.D50"))
        for args, device in (([], 0), (["--device", "9"], 8)):
            self.ok("convert", self.path("d.D50"), self.path("d.syx"), *args)
            self.assertEqual({m[2] for m in messages(self.read("d.syx"))}, {device})

    # A bad TORVANELLIX_DEVICE once stopped even names and check.
    def test_a_bad_device_variable_stops_only_what_uses_the_device(self):
        bad = {"TORVANELLIX_DEVICE": "17"}
        message = "torvanellix: TORVANELLIX_DEVICE must be a basic channel from 1 to 16, not '17'\n"
        for args in (["names", self.path(DREAMS)], ["check", self.path(DREAMS)],
                     ["find", "x", self.path(DREAMS)]):
            r = run(*args, env=bad)
            self.assertEqual((r.returncode, r.stderr), (0, ""), args)
        for args in (["convert", self.path(DREAMS), self.path("x.syx")],
                     ["send", self.path(DREAMS)], ["get", self.path("x.syx")]):
            r = run(*args, env=bad)
            self.assertEqual((r.returncode, r.stderr), (2, message), args)
        r = run("--device", "2", "convert", self.path(DREAMS), self.path("x.syx"), env=bad)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = subprocess.run([BINARY], env=dict(os.environ, **bad), capture_output=True, text=True,
                           timeout=20, stdin=subprocess.DEVNULL)
        self.assertEqual((r.returncode, r.stderr), (2, message))

    # "-" was taken as a file of that name.
    def test_a_dash_reads_standard_input(self):
        dump = self.dumps[DREAMS]

        def piped(*args, data=dump):
            return subprocess.run([BINARY, *args], input=data, capture_output=True, timeout=30)

        r = piped("names", "-")
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(r.stdout, run("names", self.path(DREAMS)).stdout.encode())
        r = piped("check", "--json", "-")
        self.assertEqual(json.loads(r.stdout)["files"][0]["layout"], "bulk")
        r = piped("find", "soundtrack", "-")
        self.assertEqual(r.stdout, b"-:11 SOUNDTRACK II\n")
        r = piped("convert", "-", self.path("piped.D50"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.ok("convert", self.path(DREAMS), self.path("direct.D50"))
        self.assertEqual(self.read("piped.D50"), self.read("direct.D50"))
        r = piped("names", "-", data=b"")
        self.assertEqual((r.returncode, r.stderr), (1, b"torvanellix: -: an empty file\n"))

    def test_build_a_bank_from_patches(self):
        self.ok("build", self.path("built.syx"), self.path(DREAMS) + ":88", self.path(VIBES),
                self.path(ROBS) + ":11")
        built = self.read("built.syx")
        self.assertEqual([name_of(patch_of(built, i)) for i in range(4)],
                         ["EQUILIBRIUM", "Vibraphone", "A Bright Day", ""])
        self.assertEqual(areas(built)[1], areas(self.dumps[DREAMS])[1], "the first bank's reverb")
        self.ok("build", "--reverb", self.path(ROBS), self.path("built2.syx"),
                self.path(DREAMS) + ":88")
        self.assertEqual(areas(self.read("built2.syx"))[1], areas(self.dumps[ROBS])[1])
        self.fails(1, "none of its sources has reverb data", "build", self.path("x.D50"),
                   self.path(VIBES))
        self.ok("build", "--layout", "singles", self.path("vibes4.syx"), *[self.path(VIBES)] * 4)
        self.assertEqual(len(self.read("vibes4.syx")), 33152)
        self.fails(2, "65 patches given; a bank holds 64", "build", self.path("x.syx"),
                   *[self.path(VIBES)] * 65)
        self.fails(1, "name one as", "build", self.path("x.syx"), self.path(ROBS))

    def test_usage_errors_and_help(self):
        for args, needle in ((["--mono=yes"], "option --mono takes no value"),
                             (["--help=x"], "option --help takes no value"),
                             (["--virtual-bank", "--version"], "needs a value, not the option"),
                             (["names"], "FILE is required"),
                             (["names", "--bogus", "x.syx"], "--bogus"),
                             (["frobnicate"], "frobnicate"),
                             (["browze", self.work], "unknown command 'browze'"),
                             (["browze", "--help"], "unknown command 'browze'")):
            self.fails(2, needle, *args)
        # Output that cannot be written is a failure, not a result: the help too.
        for args in (["names", self.path(DREAMS)], ["--help"], ["names", "--help"], ["--version"]):
            with open("/dev/full", "w") as full:
                r = subprocess.run([BINARY, *args], stdout=full,
                                   stderr=subprocess.PIPE, text=True, timeout=30)
            self.assertEqual(r.returncode, 1, args)
            self.assertIn("cannot write the output", r.stderr)
        r = self.ok("names", "--help")
        self.assertIn("--json", r.stdout)
        self.assertIn("--midi", r.stdout)
        self.assertIn("names", self.ok("--help").stdout)
        self.assertEqual(self.ok("--version").stdout.split()[0], "torvanellix")

    def test_virtual_synthesizer_receive_send_get_put(self):
        # Its memory from a real bank, received whole as the bank was.
        r = self.ok("receive", self.path("got.syx"), "--virtual-bank", self.path(DESCENT), *FAST)
        self.assertEqual(self.read("got.syx"), self.dumps[DESCENT])
        progress = [line for line in r.stderr.splitlines() if line.startswith("receive: ")]
        self.assertEqual(progress[-1], "receive: 136 of 136 packets")
        self.assertGreaterEqual(len(progress), 136)
        # A bank sent: its 136 packets out, as the log shows them, with their pauses.
        log = self.path("send.log")
        r = self.ok("send", self.path(DREAMS), "--midi-log", log, *FAST)
        with open(log) as f:
            out = [line.split() for line in f if " out F0" in line]
        self.assertEqual([bytes(int(w, 16) for w in line[2:]) for line in out],
                         messages(self.dumps[DREAMS]))
        times = [float(line[0]) for line in out]
        self.assertTrue(all(b - a >= 0.099 for a, b in zip(times, times[1:])))
        self.assertIn("send: 136 of 136 packets", r.stderr)
        # One patch in, the current patch out: two DT1 each way.
        log = self.path("put.log")
        self.ok("put", self.path(ROBS) + ":12", "--midi-log", log, *FAST)
        with open(log) as f:
            sent = [bytes(int(w, 16) for w in line.split()[2:]) for line in f if " out F0" in line]
        self.assertEqual(b"".join(m[8:-2] for m in sent), patch_of(self.dumps[ROBS], 1))
        self.ok("get", self.path("current.syx"), *FAST)
        self.assertEqual(len(self.read("current.syx")), 518)
        self.ok("names", self.path("current.syx"))
        # A file that could not be written is known before the dump is waited for.
        started = time.monotonic()
        self.fails(1, "cannot create", "receive", self.path("no-such-dir/x.syx"))
        self.assertLess(time.monotonic() - started, 5)
        # A single file is not a bank to send, and a bank without reverb data is not sent.
        self.fails(1, "not a bank (put sends one patch)", "send", self.path(VIBES), *FAST)
        self.ok("convert", "--layout", "singles", self.path(ROBS), self.path("s.syx"))
        self.fails(1, "give --reverb FILE", "send", self.path("s.syx"), *FAST)


if __name__ == "__main__":
    BINARY, FIXTURES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
