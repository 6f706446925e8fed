"""mutate --count 64 of the real binary: fork to exit, median of 40 runs.

usage: sound_commands.py BINARY FIXTURES
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time


def main(binary, fixtures):
    bank = os.path.join(fixtures, "real-syx", "knobkraft__Roland_D50_DIGITAL_DREAMS.syx")
    with tempfile.TemporaryDirectory(prefix="tvx-bench-sound-") as work:
        out = os.path.join(work, "variants.syx")
        args = [binary, "mutate", bank + ":11", "--amount", "30", "--seed", "1", "--count", "64",
                out]
        subprocess.run(args, check=True, capture_output=True)  # warm-up
        times = []
        for _ in range(40):
            start = time.perf_counter()
            subprocess.run(args, check=True, capture_output=True)
            times.append((time.perf_counter() - start) * 1000)
    times.sort()
    print("mutate --count 64, fork to exit (40 runs): median %.1f ms, p90 %.1f ms, min %.1f ms"
          % (statistics.median(times), times[int(len(times) * 0.9)], times[0]))


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
