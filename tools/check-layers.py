#!/usr/bin/env python3
"""Checks that the program's includes point one way: down the layers of the README's map.

Usage: check-layers.py SOURCE_DIR

Every top folder is one layer and one build target. From the top: the application class
(shell/), the windows opened over the main window (screens/), the main window (mainframe/), the
call records (records/), the controls (controls/), the engine binding (engine/), the sound
devices and mixer lines (mixer/), the app services (app/) and platform/ below them all. The
screens do without the main window's parts and the controls without the engine. The stand-in
engine shares only the engine contract header and platform/audio/ with the program. A file may
include its own folder and the folders (or single headers) its layer lists, nothing else.
Exit status 0 when every include keeps to that, 1 otherwise; every offending line is printed.
"""

import os
import re
import sys

# Each layer and the folders (or single headers) its files may include besides their own.
SERVICES = ["app/", "platform/"]
ALLOWED = {
    "shell": ["screens/", "records/", "mainframe/", "controls/", "engine/", "mixer/"] + SERVICES,
    "screens": ["records/", "controls/", "engine/", "mixer/"] + SERVICES,
    "records": ["engine/", "mixer/"] + SERVICES,
    "mainframe": ["controls/", "engine/", "mixer/"] + SERVICES,
    "controls": ["mixer/"] + SERVICES,
    "engine": ["mixer/"] + SERVICES,
    "mixer": SERVICES,
    "app": SERVICES,
    "platform": ["platform/"],
    "voiceengine": ["voiceengine/", "engine/engine_contract.h", "platform/audio/"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    top = path.split("/", 1)[0]
    return top if top in ALLOWED else None


def allowed(layer, target):
    return target.startswith(layer + "/") or any(target.startswith(p) for p in ALLOWED[layer])


def main():
    root = sys.argv[1]
    problems = []
    for folder in ALLOWED:
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for directory, _, names in os.walk(base):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".c")):
                    continue
                full = os.path.join(directory, name)
                path = os.path.relpath(full, root)
                layer = layer_of(path)
                with open(full, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match or "/" not in match.group(1):
                            continue
                        if not allowed(layer, match.group(1)):
                            problems.append(f"{path}:{number}: {layer} may not include "
                                            f"\"{match.group(1)}\"")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
