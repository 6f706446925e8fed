"""Runs a command beside a private JACK server (dummy driver, no sound card),
started for it and stopped after; JACK_DEFAULT_SERVER names the server.
The server is synchronous: a test of a client is not a test of whether the
machine kept up with JACK's periods. Exits with the command's status.

usage: with_jack.py COMMAND [ARG...]
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import Jack  # noqa: E402


def main(argv):
    work = tempfile.mkdtemp(prefix="tvx-with-jack-")
    code = 1
    try:
        jack = Jack(work, synchronous=True)
        try:
            code = subprocess.call(argv, env=jack.env)
        finally:
            jack.stop()
    finally:
        if code != 0:
            with open(os.path.join(work, "jackd.log")) as f:
                sys.stderr.write("JACK server log:\n" + f.read()[-3000:])
        shutil.rmtree(work, ignore_errors=True)
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
