#!/usr/bin/env python3
"""Points the program's installed defaults at the local demo calling service.

Writes "/.default/..." fallbacks of the user's settings file, so that what the user chose in
the settings still wins: the proxy of the demo service.
With --forget, it instead forgets the saved login of the demo account USER (its number, PIN
and the switches that keep them), for a new demo account in its place.
Usage: use-demo-service.py SETTINGS_FILE PORT
       use-demo-service.py --forget USER SETTINGS_FILE
"""
import os
import sys


def defaults(port):
    return {
        "[.default/Network]": {"SipProxy": "127.0.0.1", "SipProxyPort": str(port),
                               "EnableBackupSipProxy": "0"},
    }


LOGIN_GROUP = "[Login]"
SAVED_LOGIN = ("LoginUsername", "LoginPassword", "SaveUsername", "SavePassword")


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def keyed(lines):
    """(group, key, line) of each line; the key is None on a group's own line."""
    group = None
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            group = stripped
            yield group, None, line
        else:
            yield group, stripped.split("=", 1)[0].strip(), line


def forget(path, user):
    """Drops the saved login from the [Login] group when it is USER's."""
    lines = read_lines(path)
    saved = next((line.split("=", 1)[1].strip() for group, key, line in keyed(lines)
                  if group == LOGIN_GROUP and key == "LoginUsername" and "=" in line), None)
    if saved == user:
        write_lines(path, [line for group, key, line in keyed(lines)
                           if group != LOGIN_GROUP or key not in SAVED_LOGIN])


def write_lines(path, out):
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    tmp = path + ".new"
    fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, path)


def main(path, port):
    groups = defaults(port)
    lines = read_lines(path)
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
    write_lines(path, out)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--forget":
        forget(sys.argv[3], sys.argv[2])
    elif len(sys.argv) == 3:
        main(sys.argv[1], int(sys.argv[2]))
    else:
        sys.exit(__doc__)
