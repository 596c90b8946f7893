#!/usr/bin/env python3
"""Deciphers a trace log file of the softphone and writes its plain text to standard output.

The log is Blowfish in ECB under the log key (the LOG_CIPHER_KEY global setting), the last
block filled with zero bytes, which are dropped here. The key is used at its own length.

    decipher-log.py [--key KEY | --settings Settings.xrc] GUI1308650000.log

Needs pycryptodome (Debian: python3-pycryptodome, for the system's python3).
"""
import argparse
import sys
import xml.etree.ElementTree as ElementTree

try:
    from Cryptodome.Cipher import Blowfish
except ImportError:
    from Crypto.Cipher import Blowfish


def key_from_settings(path):
    for element in ElementTree.parse(path).getroot():
        if element.get("name") == "LOG_CIPHER_KEY":
            return element.text or ""
    raise SystemExit(f"{path}: no LOG_CIPHER_KEY")


def decipher(key, data):
    if len(data) % Blowfish.block_size:
        # A log whose writer ended abruptly still holds whole blocks only.
        data = data[: len(data) - len(data) % Blowfish.block_size]
    plain = Blowfish.new(key, Blowfish.MODE_ECB).decrypt(data)
    return plain.rstrip(b"\0")


def main():
    parser = argparse.ArgumentParser(description="Decipher a softphone trace log.")
    source = parser.add_mutually_exclusive_group()
    source.add_argument("--key", help="the log key")
    source.add_argument("--settings", default="Settings.xrc",
                        help="global settings file holding LOG_CIPHER_KEY (default: %(default)s)")
    parser.add_argument("log", help="the enciphered log file")
    args = parser.parse_args()
    key = (args.key if args.key is not None else key_from_settings(args.settings)).encode("utf-8")
    with open(args.log, "rb") as log:
        data = log.read()
    sys.stdout.buffer.write(decipher(key, data))


if __name__ == "__main__":
    main()
