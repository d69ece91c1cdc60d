#!/usr/bin/env python3
"""KIT_INPUT_RECORD headless: what a run took in, written as an input script
that replays to the same frames. Each case runs a program on a script with
the input recorded and its frames kept, checks the recorded lines, then
replays the recording and compares the frames file by file.

Usage: input_recorder_test.py PROGRAM-DIR TESTS-BIN-DIR
"""

import filecmp
import os
import subprocess
import sys
import tempfile

# (program, whether it is one of the tests' own, script, lines the recording holds)
CASES = [
    # keys during the motion and after it
    ("ticker", False, "20 key x\n90 key Enter\n", ["20 key x", "90 key Enter"]),
    # modifiers held: the kit check draws fg_getshift's answer
    ("kitcheck", True, "0 key a\n0 hold RShift\n0 hold Ctrl\n",
     ["0 key a", "0 hold RShift", "0 hold Ctrl"]),
    # each mouse event one line, however it moves the pointer and the buttons
    ("hotspots", False, "5 mouse 10 20 0\n6 mouse 30 40 0\n7 mouse 30 40 1\n8 mouse 50 60 0\n"
     "8 mouse 70 80 2\n30 key Esc\n",
     ["5 mouse 10 20 0", "6 mouse 30 40 0", "7 mouse 30 40 1", "8 mouse 50 60 0",
      "8 mouse 70 80 2", "30 key Esc"]),
]


def run(program, work, name, script_path, record=None):
    frames = os.path.join(work, name)
    os.mkdir(frames)
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    env.update(KIT_VIDEO="headless", KIT_INPUT=script_path, KIT_FRAMES=frames)
    if record:
        env["KIT_INPUT_RECORD"] = record
    r = subprocess.run([program], env=env, cwd=work, capture_output=True, text=True, timeout=60)
    return r, frames


def main():
    programs, tests_bin = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = 0
    for name, own, script, lines in CASES:
        program = os.path.join(tests_bin, name) if own else os.path.join(programs, "pelkit-" + name)
        if not os.path.exists(program):  # the kit check comes with the DOS build's tests
            print(f"skipped {name}: not built")
            continue
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "in.txt"), "w") as f:
                f.write(script)
            recorded = os.path.join(work, "rec.txt")
            first, frames = run(program, work, "live", os.path.join(work, "in.txt"), recorded)
            replay, again = run(program, work, "replay", recorded)
            with open(recorded) as f:
                got = [line.rstrip("\n") for line in f if not line.startswith("#")]
            same = filecmp.dircmp(frames, again)
            problems = []
            if first.returncode != 0 or replay.returncode != 0:
                problems.append(f"statuses {first.returncode} and {replay.returncode}: "
                                f"{first.stderr}{replay.stderr}")
            if got != lines:
                problems.append(f"recorded {got}, not {lines}")
            if same.diff_files or same.left_only or same.right_only or not os.listdir(frames):
                problems.append("the replay's frames differ from the run's")
            for p in problems:
                print(f"FAIL {name}: {p}")
            failures += bool(problems)
    print(f"input_recorder_test: {len(CASES) - failures} of {len(CASES)} cases replay as recorded")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
