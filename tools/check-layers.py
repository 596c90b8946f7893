#!/usr/bin/env python3
"""Checks that the program's includes point one way: down the layers of the README's map.

Usage: check-layers.py SOURCE_DIR

The application class (app/gui.*, app/main.cpp) sits above everything; below it records,
mainframe, controls, engine and the app services, in that order; platform/ below them all.
The stand-in engine shares only the engine contract header and platform/audio/ with the
program. A file may include its own folder and the folders below its layer, nothing else.
Exit status 0 when every include keeps to that, 1 otherwise; every offending line is printed.
"""

import os
import re
import sys

# Each layer and the folders (or single headers) its files may include besides their own.
SERVICES = ["app/", "platform/"]
ALLOWED = {
    "shell": ["app/", "records/", "mainframe/", "controls/", "engine/", "platform/"],
    "records": ["mainframe/", "controls/", "engine/"] + SERVICES,
    "mainframe": ["controls/", "engine/"] + SERVICES,
    "controls": ["engine/"] + SERVICES,
    "engine": SERVICES,
    "app": SERVICES,
    "platform": ["platform/"],
    "voiceengine": ["voiceengine/", "engine/engine_contract.h", "platform/audio/"],
}
SHELL_FILES = {"app/gui.h", "app/gui.cpp", "app/main.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    if path in SHELL_FILES:
        return "shell"
    top = path.split("/", 1)[0]
    return top if top in ALLOWED else None


def allowed(layer, path, target):
    if target in SHELL_FILES:
        return layer == "shell"
    own = path.split("/", 1)[0] + "/"
    return target.startswith(own) or any(target.startswith(p) for p in ALLOWED[layer])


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
                        if not allowed(layer, path, match.group(1)):
                            problems.append(f"{path}:{number}: {layer} may not include "
                                            f"\"{match.group(1)}\"")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
