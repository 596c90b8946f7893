#!/usr/bin/env python3
"""Points the program's installed defaults at the local demo calling service.

Writes "/.default/..." fallbacks of the user's settings file, so that what the user chose in
the settings still wins: the proxy of the demo service.
Usage: use-demo-service.py SETTINGS_FILE PORT
"""
import os
import sys


def defaults(port):
    return {
        "[.default/Network]": {"SipProxy": "127.0.0.1", "SipProxyPort": str(port),
                               "EnableBackupSipProxy": "0"},
    }


def main(path, port):
    groups = defaults(port)
    lines = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    out, group = [], None
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            if group in groups:
                out.extend(f"{k}={v}" for k, v in groups.pop(group).items())
            group = stripped
        elif group in groups and stripped.split("=", 1)[0].strip() in groups[group]:
            continue
        out.append(line)
    if group in groups:
        out.extend(f"{k}={v}" for k, v in groups.pop(group).items())
    for name, values in groups.items():
        out.append(name)
        out.extend(f"{k}={v}" for k, v in values.items())
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    tmp = path + ".new"
    fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]))
