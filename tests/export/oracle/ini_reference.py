#!/usr/bin/python3
"""Reads and writes ini texts with Python's configparser, as an independent
check of the stored form of the project's ini blocks (UTF-16LE with a
byte-order mark).

  ini_reference.py dump FILE        prints {section: {key: value}} as JSON
  ini_reference.py write FILE JSON  writes the sections of a JSON file
"""
import configparser
import json
import sys


def parser():
    p = configparser.ConfigParser(interpolation=None, strict=True)
    p.optionxform = str  # keep the case of keys
    return p


if sys.argv[1] == "dump":
    raw = open(sys.argv[2], "rb").read()
    if raw[:2] != b"\xff\xfe":
        sys.exit("no UTF-16LE byte-order mark")
    p = parser()
    p.read_string(raw[2:].decode("utf-16-le"))
    print(json.dumps({s: dict(p[s]) for s in p.sections()}, ensure_ascii=False))
elif sys.argv[1] == "write":
    p = parser()
    p.read_dict(json.load(open(sys.argv[3], encoding="utf-8")))
    with open(sys.argv[2], "w", encoding="utf-16") as f:
        p.write(f)
else:
    sys.exit("unknown command")
