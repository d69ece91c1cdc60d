#!/usr/bin/env python3
"""The tests' temporary files: test executables that write files, each run
with a private temporary folder of its own (TMPDIR, and gtest's
TEST_TMPDIR), must pass and leave that folder as empty as they found it.

  run_test.py TESTS-BIN-DIR
"""

import os
import subprocess
import sys
import tempfile

# Those that write traces, frames, shots and recordings through temp_dir()
# (run.cpp) or the kit's test hooks, or fork children that do.
WRITERS = ["hotspots_regions_test", "base_outputs_test", "src_trace_test", "src_signals_test",
           "headless_headless_backend_test", "toolkit_screen_test"]


def main():
    bin_dir = sys.argv[1]
    failures = []
    for name in WRITERS:
        with tempfile.TemporaryDirectory() as private:
            env = dict(os.environ, TMPDIR=private, TEST_TMPDIR=private)
            r = subprocess.run([os.path.join(bin_dir, name)], env=env, capture_output=True,
                               text=True, timeout=300)
            left = sorted(os.listdir(private))
            if r.returncode != 0:
                failures.append(f"{name} ended with {r.returncode}: {r.stdout[-300:]}")
            elif left:
                failures.append(f"{name} left {len(left)} files, such as {left[:3]}")
    for f in failures:
        print(f"FAIL {f}")
    print(f"{len(WRITERS)} test executables, {len(failures)} of them failed or left files")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
