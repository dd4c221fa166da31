#!/usr/bin/python3
"""Adds kerning groups, kerning and lib data to a UFO written by
make_ufo.py and builds the oracle font from it with ufo2ft.

    kerned_ufo.py IN.ufo ORACLE.ttf

The groups are UFO 3 kerning groups (public.kern1.* / public.kern2.*) and a
plain group; the kerning mixes group pairs, glyph pairs and the two kinds
of exception (glyph against group, group against glyph), with one real
value. Only names the UFO has are used. The UFO is saved in place, then
compiled by ufo2ft.compileTTF (its kern feature writer) into ORACLE.ttf.
"""

import sys

import ufo2ft
import ufoLib2


def main():
    path, oracle = sys.argv[1], sys.argv[2]
    ufo = ufoLib2.Font.open(path)
    have = set(ufo.keys())

    def only(names):
        return [n for n in names if n in have]

    ufo.groups.update({
        "public.kern1.O": only(["O", "Q", "D"]),
        "public.kern1.T": only(["T"]),
        "public.kern1.V": only(["V", "W"]),
        "public.kern2.V": only(["V", "W", "Y"]),
        "public.kern2.o": only(["o", "e", "c", "a"]),
        "public.kern2.A": only(["A"]),
        "round": only(["O", "C"]),
    })
    ufo.kerning.update({
        ("public.kern1.O", "public.kern2.V"): -40,
        ("public.kern1.T", "public.kern2.o"): -90.5,
        ("public.kern1.V", "public.kern2.A"): -70,
        ("A", "V"): -80,
        ("A", "T"): -60,
        ("T", "public.kern2.A"): -50,
        ("public.kern1.V", "o"): -30,
        ("W", "A"): -20,
    })
    ufo.lib["public.openTypeCategories"] = {"A": "base"}
    ufo.save(path, overwrite=True)
    font = ufo2ft.compileTTF(ufo)
    font.save(oracle)


if __name__ == "__main__":
    main()
