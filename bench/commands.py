"""Measures the commands on a large collection: find and dupes, as text and as
JSON, over 1,000 bank files (36 MB, the real dumps varied, a quarter of them
renamed) and a few files they pass over, against cat of the same files into
/dev/null, side by side in one run, and names of one file from start to end.
Writes the figures as JSON.

usage: commands.py BINARY FIXTURES OUT.json
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FILES = 1000
FOLDERS = 10
ROUNDS = 9
NAMES_RUNS = 40
DUMP_SIZE = 36048
PATCH = 448
VOLUME = 384 + 32  # the patch common block's total volume, in a patch
NAME, NAME_LENGTH = 384, 18  # the patch name, in a patch
RENAMED_EVERY = 4  # every fourth bank copy a renamed variant


def packets(dump):
    out, i = [], 0
    while i < len(dump):
        end = dump.index(0xF7, i)
        out.append(bytearray(dump[i:end + 1]))
        i = end + 1
    return out


def varied(dump, k, renamed=False):
    """The dump with every patch's total volume moved by k, checksums made afresh:
    files k and k + 101 share their sounds, so dupes has groups to find. A
    renamed variant gives every patch another name (each character code moved
    by one), the same sound under a name find does not know."""
    out = packets(dump)

    def move(at, by, modulo):
        packet, offset = out[at // 256], 8 + at % 256
        packet[offset] = (packet[offset] + by) % modulo

    for p in range(64):
        move(p * PATCH + VOLUME, k, 101)
        for c in range(NAME_LENGTH) if renamed else ():
            move(p * PATCH + NAME + c, 1, 64)
    for packet in out:
        body = packet[5:-2]
        packet[-2] = (128 - sum(body) % 128) % 128
    return b"".join(bytes(p) for p in out)


def make_collection(fixtures, root):
    folder = os.path.join(fixtures, "real-syx")
    dumps = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.getsize(path) == DUMP_SIZE:
            with open(path, "rb") as f:
                dumps.append(f.read())
    files = []
    for i in range(FILES):
        sub = os.path.join(root, "set%02d" % (i % FOLDERS))
        os.makedirs(sub, exist_ok=True)
        path = os.path.join(sub, "bank%04d.syx" % i)
        with open(path, "wb") as f:
            f.write(varied(dumps[i % len(dumps)], i % 101, i % RENAMED_EVERY == 1))
        files.append(path)
    # Files a scan reads and passes over: no D-50 data, a dump cut short, a
    # bank too large, noise, an empty file, another maker's exclusive message.
    refused = {"notes.txt": b"not a bank\n" * 40,
               "cut.syx": dumps[0][:DUMP_SIZE // 2],
               "huge.syx": dumps[0] * 40,
               "noise.bin": bytes((i * 7919) % 251 for i in range(DUMP_SIZE)),
               "empty.syx": b"",
               "other.syx": b"\xf0\x43\x00\x09\x20\x00" + bytes(4096) + b"\xf7",
               "cover.jpg": b"\xff\xd8\xff\xe0" + bytes(200000)}
    for i, (name, data) in enumerate(sorted(refused.items())):
        path = os.path.join(root, "set%02d" % (i % FOLDERS), name)
        with open(path, "wb") as f:
            f.write(data)
        files.append(path)
    return files


def wall(argv):
    start = time.perf_counter()
    r = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    took = time.perf_counter() - start
    if r.returncode != 0:
        raise RuntimeError("%s: exit %d %s" % (argv[:3], r.returncode, r.stderr[-200:]))
    return took


def main(binary, fixtures, out_path):
    root = tempfile.mkdtemp(prefix="tvx-bench-commands-")
    try:
        files = make_collection(fixtures, root)
        total = sum(os.path.getsize(f) for f in files)
        runs = {"cat": ["cat"] + files,
                "find": [binary, "find", "brass", root],
                "find_json": [binary, "find", "--json", "brass", root],
                "dupes": [binary, "dupes", root],
                "dupes_json": [binary, "dupes", "--json", root]}
        for argv in runs.values():  # the page cache warm for all three
            wall(argv)
        times = {name: [] for name in runs}
        for _ in range(ROUNDS):  # side by side, round after round
            for name, argv in runs.items():
                times[name].append(wall(argv))
        found = subprocess.run(runs["find"], capture_output=True, text=True).stdout.count("\n")
        groups = json.loads(subprocess.run([binary, "dupes", "--json", root], capture_output=True,
                                           text=True).stdout)["groups"]
        median = {name: statistics.median(t) for name, t in times.items()}
        one = files[0]
        names = sorted(wall([binary, "names", one]) for _ in range(NAMES_RUNS))
        result = {
            "files": len(files), "bytes": total, "rounds": ROUNDS,
            "median_s": median,
            "over_cat": {name: median[name] / median["cat"] for name in runs if name != "cat"},
            "find_matches": found, "dupes_groups": len(groups),
            "names_runs": NAMES_RUNS,
            "names_median_ms": 1000 * statistics.median(names),
            "names_p90_ms": 1000 * names[int(0.9 * (len(names) - 1))],
        }
    finally:
        shutil.rmtree(root, ignore_errors=True)
    with open(out_path, "w") as f:
        json.dump(result, f, indent=2)
    print(json.dumps(result, indent=2))


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3])
