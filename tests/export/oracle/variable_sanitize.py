"""Checks that a variable font keeps its variations through ots-sanitize,
and instantiates it with fontTools' instancer:

    variable_sanitize.py FONT LOCATION

LOCATION is "wght=900" (axis=value joined by commas). Lines:
  "ots: ok" or "ots: <what ots-sanitize printed>"
  "dropped: TAG ..."        the tables of FONT missing from the sanitised
                            copy (empty when nothing was dropped)
  "instance: NAME=VALUE ..." the instancer's OS/2 and post metrics at
                            LOCATION
"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def main(path, location):
    with tempfile.TemporaryDirectory() as folder:
        sanitized = os.path.join(folder, "sanitized.ttf")
        ots = subprocess.run(["ots-sanitize", path, sanitized], capture_output=True, text=True)
        text = (ots.stdout + ots.stderr).strip().replace("\n", " | ")
        ok = ots.returncode == 0 and text == "File sanitized successfully!"
        print("ots:", "ok" if ok else f"{ots.returncode} {text}")
        ours = set(TTFont(path).reader.keys())
        kept = set(TTFont(sanitized).reader.keys()) if os.path.exists(sanitized) else set()
        print("dropped:", " ".join(sorted(ours - kept)))

    font = TTFont(path)
    limits = {}
    for part in location.split(","):
        tag, value = part.split("=")
        limits[tag] = float(value)
    static = instancer.instantiateVariableFont(font, limits)
    os2, post = static["OS/2"], static["post"]
    values = {
        "sTypoAscender": os2.sTypoAscender,
        "sTypoDescender": os2.sTypoDescender,
        "sxHeight": os2.sxHeight,
        "sCapHeight": os2.sCapHeight,
        "underlinePosition": post.underlinePosition,
        "fvar": int("fvar" in static),
    }
    print("instance:", " ".join(f"{k}={v}" for k, v in values.items()))


if __name__ == "__main__":
    main(*sys.argv[1:])
