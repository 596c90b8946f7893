#!/usr/bin/env python3
"""Points the program's installed defaults at the local demo calling service.

Writes the "/.default/Network" fallbacks of the user's settings file, so that a proxy the
user chose in the settings still wins. Usage: use-demo-service.py SETTINGS_FILE PORT
"""
import os
import sys

GROUP = "[.default/Network]"


def main(path, port):
    values = {"SipProxy": "127.0.0.1", "SipProxyPort": str(port), "EnableBackupSipProxy": "0"}
    lines = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    out, in_group, seen_group = [], False, False
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            if in_group:
                out.extend(f"{k}={v}" for k, v in values.items())
                values = {}
            in_group = stripped == GROUP
            seen_group = seen_group or in_group
        elif in_group and stripped.split("=", 1)[0].strip() in values:
            continue
        out.append(line)
    if values:
        if not seen_group:
            out.append(GROUP)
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
