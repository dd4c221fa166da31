"""Single characters drawn by hb-view, for coverage comparisons.

    /usr/bin/python3 hb_view_glyphs.py FONT FACE SIZE CODEPOINT...

Each code point (hexadecimal) is drawn alone by hb-view with the fallback
shaper at SIZE pixels, the glyph origin at (64, 64) of an image 86 pixels
high (no top or bottom margin, ascent 64, descent 22, 64 pixels left and
right). Prints one line per code point: the code point and the PNG file
hb-view wrote, base64-encoded.
"""
import base64
import concurrent.futures
import os
import subprocess
import sys
import tempfile


def draw(folder, font, face, size, cp):
    out = os.path.join(folder, cp + ".png")
    subprocess.run(["hb-view", f"--face-index={face}", f"--font-size={size}", "--margin=0,64,0,64",
                    "--font-extents=64,22,0", "--shapers=fallback", "-O", "png", "-o", out, font, "-u", cp],
                   check=True)
    with open(out, "rb") as f:
        return base64.b64encode(f.read()).decode("ascii")


def main(font, face, size, *codepoints):
    with tempfile.TemporaryDirectory() as folder:
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            pngs = pool.map(lambda cp: draw(folder, font, face, size, cp), codepoints)
            for cp, png in zip(codepoints, pngs):
                print(cp, png)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
