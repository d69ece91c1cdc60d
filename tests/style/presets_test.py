#!/usr/bin/env python3
"""Every configure preset of CMakePresets.json configures the tree.

Each preset is configured into a temporary folder of its own (-B in place of
its binaryDir, and the web pages' folder there too, so that the source
tree stays as it is),
and must configure without an error and without a variable the project does
not use (a misspelt option). The web preset is skipped where Emscripten's
toolchain file is missing.

Usage: presets_test.py SOURCE-DIR CMAKE
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    top, cmake = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(os.path.join(top, 'CMakePresets.json')) as f:
        presets = json.load(f)['configurePresets']
    failed = []
    temp = tempfile.mkdtemp(prefix='presets_test-')
    try:
        for preset in presets:
            name = preset['name']
            toolchain = preset.get('toolchainFile', '').replace('${sourceDir}', top)
            if toolchain and not os.path.exists(toolchain):
                print('%s: skipped, no %s' % (name, toolchain))
                continue
            into = os.path.join(temp, name)
            command = [cmake, '--preset', name, '-B', into]
            # The web pages' folder is written as the tree configures: here, one of the test's.
            if 'KIT_WEB_SITE' in preset.get('cacheVariables', {}):
                command.append('-DKIT_WEB_SITE=' + os.path.join(into, 'site'))
            run = subprocess.run(command, cwd=top, capture_output=True, text=True)
            out = run.stdout + run.stderr
            if run.returncode != 0:
                failed.append('%s: configuring failed (status %d):\n%s' %
                              (name, run.returncode, out))
            elif 'Manually-specified variables were not used' in out:
                failed.append('%s: sets a variable the project does not use:\n%s' % (name, out))
            else:
                print('%s: configures' % name)
    finally:
        shutil.rmtree(temp)
    for f in failed:
        print(f)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
