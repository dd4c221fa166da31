#!/usr/bin/python3
"""Generates the built-in reference data of the reference data module.

Writes into src/fontdata/resources/:
  ompl.txt               mirrored pairs, from the Unicode file BidiMirroring.txt
                         (Debian package unicode-data)
  aglfn.txt              the Adobe Glyph List For New Fonts (from fontTools)
  glyphnameslegacy.txt   legacy AGL names with their AGLFN names (from fontTools)
  vendor.txt             the vendor IDs of scripts/data/vendor_ids.txt
  codepages/*.dat        the repertoire of each code page, one "byte(s);code
                         point" line per character, converted with glibc's iconv
                         (Mac Roman with Python's codec: see code_page_lines)

Text files are UTF-8 with a byte-order mark. Run with Debian's python3 from the
top of the checkout: /usr/bin/python3 scripts/gen_reference_data.py
"""
import ctypes
import ctypes.util
import os
import sys

from fontTools import agl

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "src", "fontdata", "resources")
UNICODE = "/usr/share/unicode"
BOM = "\ufeff"

# Data file -> iconv name.
CODE_PAGES = {
    "MCROMAN": "mac_roman",
    "OEM": "CP437",
    "MSWC437": "CP437", "MSWC708": "ASMO-708", "MSWC737": "CP737", "MSWC775": "CP775",
    "MSWC850": "CP850", "MSWC852": "CP852", "MSWC855": "CP855", "MSWC857": "CP857",
    "MSWC860": "CP860", "MSWC861": "CP861", "MSWC862": "CP862", "MSWC863": "CP863",
    "MSWC864": "CP864", "MSWC865": "CP865", "MSWC866": "CP866", "MSWC869": "CP869",
    "MSWC874": "CP874", "MSWC932": "CP932", "MSWC936": "CP936", "MSWC949": "CP949",
    "MSWC950": "CP950", "MSWC1250": "CP1250", "MSWC1251": "CP1251", "MSWC1252": "CP1252",
    "MSWC1253": "CP1253", "MSWC1254": "CP1254", "MSWC1255": "CP1255", "MSWC1256": "CP1256",
    "MSWC1257": "CP1257", "MSWC1258": "CP1258", "MSWC1361": "JOHAB",
}
DOUBLE_BYTE = {"CP932", "CP936", "CP949", "CP950", "JOHAB"}


def write_text(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(BOM + "\n".join(lines) + "\n")


class Iconv:
    """glibc's iconv through ctypes, converting to UTF-32LE."""

    def __init__(self, name):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.libc.iconv_open.restype = ctypes.c_void_p
        self.libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.libc.iconv.restype = ctypes.c_size_t
        self.libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                                    ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
        self.libc.iconv_close.argtypes = [ctypes.c_void_p]
        self.handle = self.libc.iconv_open(b"UTF-32LE", name.encode())
        if self.handle in (None, ctypes.c_void_p(-1).value):
            raise SystemExit(f"iconv does not know {name}")

    def convert(self, data):
        """The code points of data, or None when iconv rejects it or leaves
        bytes over."""
        self.libc.iconv(self.handle, None, None, None, None)
        inbuf = ctypes.create_string_buffer(data, len(data))
        outbuf = ctypes.create_string_buffer(64)
        inptr = ctypes.c_char_p(ctypes.addressof(inbuf))
        outptr = ctypes.c_char_p(ctypes.addressof(outbuf))
        inleft = ctypes.c_size_t(len(data))
        outleft = ctypes.c_size_t(64)
        r = self.libc.iconv(self.handle, ctypes.byref(inptr), ctypes.byref(inleft), ctypes.byref(outptr),
                            ctypes.byref(outleft))
        if r == ctypes.c_size_t(-1).value or inleft.value != 0:
            return None
        # Flush a stateful converter (CP1258 keeps a pending base letter).
        self.libc.iconv(self.handle, None, None, ctypes.byref(outptr), ctypes.byref(outleft))
        n = 64 - outleft.value
        raw = outbuf.raw[:n]
        return [int.from_bytes(raw[i:i + 4], "little") for i in range(0, n, 4)]

    def close(self):
        self.libc.iconv_close(self.handle)


def python_code_page_lines(codec):
    lines = []
    for b in range(256):
        try:
            s = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        lines.append(f"{b:02X};{ord(s):04X}")
    return lines


def code_page_lines(name):
    if name == "mac_roman":
        # glibc's MACINTOSH is an older Mac Roman (C6 and F0 differ from
        # Windows code page 10000); Python's codec follows the current table.
        return python_code_page_lines(name)
    conv = Iconv(name)
    lines = []
    for b in range(256):
        cps = conv.convert(bytes([b]))
        if cps is not None and len(cps) == 1:
            lines.append(f"{b:02X};{cps[0]:04X}")
    if name in DOUBLE_BYTE:
        for lead in range(0x81, 0xFF):
            for trail in range(0x40, 0xFF):
                cps = conv.convert(bytes([lead, trail]))
                if cps is not None and len(cps) == 1:
                    lines.append(f"{lead:02X}{trail:02X};{cps[0]:04X}")
    conv.close()
    return lines


def gen_code_pages():
    folder = os.path.join(OUT, "codepages")
    os.makedirs(folder, exist_ok=True)
    for file, name in CODE_PAGES.items():
        source = "Python codec" if name == "mac_roman" else "glibc iconv"
        lines = [f"# {file}: code page {name} ({source})", "# bytes;code point"] + code_page_lines(name)
        with open(os.path.join(folder, file + ".dat"), "w", encoding="ascii", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


def gen_ompl():
    lines = ["# OpenType Mirroring Pairs List",
             "# The Bidi_Mirroring_Glyph pairs of the Unicode Character Database (BidiMirroring.txt)"]
    with open(os.path.join(UNICODE, "BidiMirroring.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            a, b = [x.strip() for x in data.split(";")]
            comment = line.split("#", 1)[1].strip() if "#" in line else ""
            lines.append(f"{a}; {b} # {comment}")
    write_text(os.path.join(OUT, "ompl.txt"), lines)


def gen_aglfn():
    write_text(os.path.join(OUT, "aglfn.txt"), agl._aglfnText.strip("\n").split("\n"))


def gen_legacy():
    aglfn = {}
    for line in agl._aglfnText.split("\n"):
        if line and not line.startswith("#"):
            cp, name = line.split(";")[:2]
            aglfn.setdefault(int(cp, 16), name)
    lines = ["# Legacy glyph names of the Adobe Glyph List with their current names",
             "# current name;legacy name"]
    seen = set()
    for line in agl._aglText.split("\n"):
        if not line or line.startswith("#"):
            continue
        name, codes = line.split(";")
        codes = codes.split()
        if len(codes) != 1:
            continue
        cp = int(codes[0], 16)
        current = aglfn.get(cp)
        if current and current != name and name not in seen:
            seen.add(name)
            lines.append(f"{current};{name}")
    write_text(os.path.join(OUT, "glyphnameslegacy.txt"), lines)


def gen_vendors():
    lines = ["; Registered font vendor IDs"]
    with open(os.path.join(ROOT, "scripts", "data", "vendor_ids.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("; Date:"):
                lines.append(line)
            elif line and not line.startswith(";"):
                lines.append(line)
    write_text(os.path.join(OUT, "vendor.txt"), lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    gen_ompl()
    gen_aglfn()
    gen_legacy()
    gen_vendors()
    gen_code_pages()
    return 0


if __name__ == "__main__":
    sys.exit(main())
