"""The commands on sounds end to end: mutate, blend, init and copy on the
real dumps, their files read back by the binary's own show and by the bytes,
their exit codes and error lines.

usage: test_sound_commands.py BINARY FIXTURES
"""

import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_commands  # noqa: E402
from e2e_common import PATCH  # noqa: E402
from test_commands import DREAMS, ROBS, VIBES, areas, messages, name_of, patch_of, run  # noqa: E402

INIT_SYX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "sound",
                        "init.syx")


def single(data):
    """The 448 bytes of a file of one patch as DT1 messages."""
    return b"".join(m[8:-2] for m in messages(data))


class SoundCommands(test_commands.Commands):
    """The helpers and the files of the commands' tests; their tests run there, not here."""

    def test_mutate_prints_its_seeds_and_a_seed_makes_the_same_bytes(self):
        src = self.path(ROBS) + ":23"
        r = self.ok("mutate", src, "--amount", "25", "--seed", "4242", self.path("m1.syx"))
        self.assertEqual(r.stdout, self.path("m1.syx") + " seed 4242\n")
        self.ok("mutate", src, "--amount", "25", "--seed", "4242", self.path("m2.syx"))
        self.assertEqual(self.read("m1.syx"), self.read("m2.syx"))
        original = patch_of(self.dumps[ROBS], 10)
        mutated = single(self.read("m1.syx"))
        self.assertNotEqual(mutated, original)
        self.assertEqual(mutated[NAME_AT:NAME_AT + 18], original[NAME_AT:NAME_AT + 18])
        self.assertIn(": sound\n", self.ok("check", self.path("m1.syx")).stdout)
        # No seed: one from the clock, printed, and that seed gives the file again.
        r = self.ok("mutate", src, "--amount", "25", self.path("m3.syx"), "--json")
        seed = json.loads(r.stdout)["seed"]
        self.ok("mutate", src, "--amount", "25", "--seed", str(seed), self.path("m4.syx"))
        self.assertEqual(self.read("m3.syx"), self.read("m4.syx"))

    def test_mutate_count_writes_a_bank_or_slots_of_one(self):
        src = self.path(DREAMS) + ":11"
        r = self.ok("mutate", src, "--amount", "10", "--seed", "9", "--count", "64",
                    self.path("variants.syx"), "--json")
        doc = json.loads(r.stdout)
        self.assertEqual([v["seed"] for v in doc["variants"]], list(range(9, 73)))
        self.assertEqual(doc["variants"][63]["patch"], self.path("variants.syx") + ":88")
        bank = self.read("variants.syx")
        self.assertEqual(len(bank), len(self.dumps[DREAMS]))
        patches, reverb = areas(bank)
        self.assertEqual(reverb, areas(self.dumps[DREAMS])[1])
        # Variant 12 made alone from its own seed is slot 12's patch.
        self.ok("mutate", src, "--amount", "10", "--seed", "20", self.path("alone.syx"))
        self.assertEqual(single(self.read("alone.syx")), patches[11 * PATCH:12 * PATCH])
        self.assertEqual(len({patches[i * PATCH:(i + 1) * PATCH] for i in range(64)}), 64)
        # Into slots of a bank that exists: only those change.
        shutil.copy(self.path(ROBS), self.path("slots.syx"))
        self.ok("mutate", src, "--amount", "10", "--seed", "9", "--count", "3",
                self.path("slots.syx") + ":86")
        new, old = areas(self.read("slots.syx"))[0], areas(self.dumps[ROBS])[0]
        self.assertEqual(new[:61 * PATCH], old[:61 * PATCH])
        self.assertEqual(new[61 * PATCH:], patches[:3 * PATCH])

    def test_blend_ends_and_middle(self):
        a, b = self.path(ROBS) + ":11", self.path(DREAMS) + ":14"
        for ratio, expected in (("0", patch_of(self.dumps[ROBS], 0)),
                                ("100", patch_of(self.dumps[DREAMS], 3))):
            self.ok("blend", a, b, "--ratio", ratio, self.path("blend.syx"))
            self.assertEqual(single(self.read("blend.syx")), expected)
        r = self.ok("blend", a, b, "--ratio", "60", self.path("blend.syx"), "--json")
        self.assertEqual(json.loads(r.stdout), {"written": self.path("blend.syx")})
        middle = single(self.read("blend.syx"))
        self.assertEqual(name_of(middle), name_of(patch_of(self.dumps[DREAMS], 3)))
        x, y = patch_of(self.dumps[ROBS], 0)[13], patch_of(self.dumps[DREAMS], 3)[13]
        self.assertEqual(middle[13], (x * 40 + y * 60 + 50) // 100)  # upper partial 1 cutoff

    def test_init_writes_the_starting_sound_and_parts_of_it(self):
        self.ok("init", self.path("init.syx"))
        with open(INIT_SYX, "rb") as f:
            self.assertEqual(self.read("init.syx"), f.read())
        shown = self.ok("show", self.path("init.syx"), "upper.partial1.wg.waveform",
                        "upper.partial1.tvf.cutoff", "lower.common.chorus.balance",
                        "patch.reverb-balance").stdout.split("\n")[1:-1]
        self.assertEqual([line.split()[-1] for line in shown], ["SAW", "100", "0", "0"])
        init = single(self.read("init.syx"))
        # One partial of a patch in a bank: that block alone, the tone's name kept.
        shutil.copy(self.path(ROBS), self.path("init-bank.syx"))
        self.ok("init", self.path("init-bank.syx") + ":42", "--tone", "lower", "--partial", "2")
        old = patch_of(self.dumps[ROBS], 25)
        new = patch_of(self.read("init-bank.syx"), 25)
        self.assertEqual(new, old[:256] + init[256:320] + old[320:])
        # A tone of a file of one patch, rewritten in its own layout.
        shutil.copy(self.path(VIBES), self.path("vibes.syx"))
        self.ok("init", self.path("vibes.syx"), "--tone", "upper")
        new = self.read("vibes.syx")
        self.assertEqual(len(new), len(self.read(VIBES)))
        self.assertEqual(single(new), init[:192] + single(self.read(VIBES))[192:])

    def test_copy_tones_and_partials_between_patches(self):
        shutil.copy(self.path(ROBS), self.path("copy.syx"))
        robs = self.dumps[ROBS]
        self.ok("copy", self.path(DREAMS) + ":12.upper", self.path("copy.syx") + ":13.lower")
        source, old = patch_of(self.dumps[DREAMS], 1), patch_of(robs, 2)
        self.assertEqual(patch_of(self.read("copy.syx"), 2),
                         old[:192] + source[:192] + old[384:])
        self.ok("copy", self.path("copy.syx") + ":11.upper.partial2",
                self.path("copy.syx") + ":11.lower.partial1")
        first = patch_of(robs, 0)
        self.assertEqual(patch_of(self.read("copy.syx"), 0),
                         first[:192] + first[64:128] + first[256:])
        self.ok("copy", self.path(DREAMS) + ":88", self.path("copy.syx") + ":88")
        self.assertEqual(patch_of(self.read("copy.syx"), 63), patch_of(self.dumps[DREAMS], 63))

    def test_refusals_leave_the_files(self):
        shutil.copy(self.path(ROBS), self.path("refuse.syx"))
        target = self.path("refuse.syx")
        for code, needle, args in (
                (2, "upper goes onto a part of its kind, not onto lower.partial1",
                 ["copy", target + ":11.upper", target + ":12.lower.partial1"]),
                (2, "--amount is required", ["mutate", target + ":11", target + ":12"]),
                (2, "no group 'name' to mutate",
                 ["mutate", target + ":11", "--amount", "5", "--groups", "tvf,name",
                  target + ":12"]),
                (2, "--seed takes a whole number",
                 ["mutate", target + ":11", "--amount", "5", "--seed", "-1", target + ":12"]),
                (2, "run past slot 88",
                 ["mutate", target + ":11", "--amount", "5", "--count", "2", target + ":88"]),
                (2, "--ratio takes 0 to 100",
                 ["blend", target + ":11", target + ":12", "--ratio", "101", target + ":13"]),
                (2, "name its tone with --tone", ["init", target + ":11", "--partial", "1"]),
                (2, "a bank of 64 patches; name the slot to write as", ["init", target]),
                (2, "a bank of 64 patches; name the slot to write as",
                 ["mutate", target + ":11", "--amount", "5", "--count", "3", target]),
                (2, "--test-note: a test note's velocity is 1-127",
                 ["play", "--test-note", "C4,0"]),
                (1, "no-such.syx", ["copy", self.path("no-such.syx") + ":11",
                                    target + ":11"])):
            self.fails(code, needle, *args)
        self.assertEqual(self.read("refuse.syx"), self.dumps[ROBS])


NAME_AT = 384


def load_tests(loader, _tests, _pattern):
    names = sorted(n for n in SoundCommands.__dict__ if n.startswith("test_"))
    return unittest.TestSuite(SoundCommands(n) for n in names)


if __name__ == "__main__":
    test_commands.BINARY, test_commands.FIXTURES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
