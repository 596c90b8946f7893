#!/usr/bin/env python3
"""Every header of the source tree compiles on its own: included alone into an empty file, with
the compile flags of a source file that includes it (or else of one beside it), and without the
precompiled headers the build puts in front of every source file, so that a header that leans
on what came before it is found even though the build no longer would.

    tools/check-headers.py BUILD_DIR [--jobs N]

BUILD_DIR holds compile_commands.json. Names each header that does not compile, with the
compiler's first lines; exits 1 when there is any.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def headers():
    listing = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard",
                              "--", "*.h"], cwd=SOURCE_DIR, capture_output=True, text=True)
    if listing.returncode == 0:
        return sorted(line for line in listing.stdout.splitlines()
                      if os.path.exists(os.path.join(SOURCE_DIR, line)))
    found = []
    for root, dirs, files in os.walk(SOURCE_DIR):
        dirs[:] = [d for d in dirs if not d.startswith(("build", "."))]
        found += [os.path.relpath(os.path.join(root, f), SOURCE_DIR) for f in files
                  if f.endswith(".h")]
    return sorted(found)


def alone(arguments):
    """The compile command's arguments without its source, output, dependency file and
    precompiled header: what compiling an included file alone needs."""
    kept = []
    skip = 0
    for i, argument in enumerate(arguments):
        if skip:
            skip -= 1
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ", "-c"):
            skip = 1
            continue
        if argument == "-include" and arguments[i + 1].endswith("cmake_pch.hxx"):
            skip = 1
            continue
        if argument in ("-MD", "-MMD", "-Winvalid-pch") or argument.endswith((".cpp", ".cxx")):
            continue
        kept.append(argument)
    return kept


def commands_by_source(build):
    with open(os.path.join(build, "compile_commands.json")) as listing:
        entries = json.load(listing)
    commands = {}
    for entry in entries:
        path = os.path.abspath(os.path.join(entry["directory"], entry["file"]))
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        # A unity build's file stands for the source files it includes.
        sources = [path]
        if os.path.basename(path).startswith("unity_"):
            with open(path) as unity:
                sources = re.findall(r'^#include "([^"]+)"', unity.read(), re.M)
        for source in sources:
            commands.setdefault(os.path.relpath(source, SOURCE_DIR),
                                (entry["directory"], alone(arguments)))
    return commands


def flags_for(header, commands):
    """The flags of a source file that includes the header, else of one of the same name,
    else of one in the same folder or the nearest folder above that has one."""
    folder = os.path.dirname(header)
    include = re.compile(r'^\s*#\s*include\s*"%s"' % re.escape(header), re.M)
    beside = sorted(source for source in commands if os.path.dirname(source) == folder)
    for source in beside:
        with open(os.path.join(SOURCE_DIR, source), errors="replace") as text:
            if include.search(text.read()):
                return commands[source]
    same_name = os.path.splitext(header)[0] + ".cpp"
    if same_name in commands:
        return commands[same_name]
    if beside:
        return commands[beside[0]]
    while folder:
        folder = os.path.dirname(folder)
        nearest = sorted(source for source in commands
                         if not folder or source.startswith(folder + "/"))
        if nearest:
            return commands[nearest[0]]
    return None


def check(header, commands):
    flags = flags_for(header, commands)
    if not flags:
        return header, 1, "no source file to take compile flags from"
    directory, arguments = flags
    done = subprocess.run(arguments + ["-fsyntax-only", "-x", "c++", "-"], cwd=directory,
                          input='#include "%s"\n' % header, capture_output=True, text=True)
    return header, done.returncode, done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    commands = commands_by_source(os.path.abspath(args.build))
    failed = 0
    checked = headers()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for header, status, errors in pool.map(lambda h: check(h, commands), checked):
            if status != 0:
                failed += 1
                print("%s does not compile on its own:" % header)
                print("\n".join("    " + line for line in errors.splitlines()[:12]))
    print("headers: %d of %d compile on their own" % (len(checked) - failed, len(checked)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
