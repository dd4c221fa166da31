#!/usr/bin/python3
"""Version-1 text sample files, written from the format's description.

  text_samples.py builtin OUT                  the six built-in samples, the
                                               first one shown
  text_samples.py file OUT INDEX TITLE TEXT [SAMPLE_TITLE SAMPLE_TEXT]...
                                               any file; texts are split at
                                               CR LF, LF or CR and stored as
                                               lines each followed by CR LF

All integers big-endian; a string is a u16 byte length and UTF-16BE.
"""
import struct
import sys


def string(text):
    data = text.encode("utf-16-be")
    return struct.pack(">H", len(data)) + data


def stored(text):
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return "".join(line + "\r\n" for line in lines)


def write(path, index, title, text, samples):
    out = struct.pack(">Hh", 1, index) + string(title) + string(stored(text))
    out += struct.pack(">H", len(samples))
    for sample_title, sample_text in samples:
        out += string(sample_title) + string(stored(sample_text))
    with open(path, "wb") as f:
        f.write(out)


def builtin():
    default = ("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nabcdefghijklmnopqrstuvwxyz\r\n0123456789!\"#$%&<=>?@©®\r\n"
               "*+-~:;[],.'^_`(){}/|\\\r\nÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß\r\n"
               "àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ\r\n¡¢£¤¥¦§¨ª«¬¯°±²³´µ¶·¸¹º»¼½¾¿\r\n"
               "ˆ–—‘’‚“”„†‡•…‹›€™")
    assert len(default) == 219
    lorem = ("Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor incididunt ut "
             "labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris "
             "nisi ut aliquip ex ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit "
             "esse cillum dolore eu fugiat nulla pariatur. Excepteur sint occaecat cupidatat non proident, sunt "
             "in culpa qui officia deserunt mollit anim id est laborum.")
    assert len(lorem) == 446
    pangrams = ("The quick brown fox jumps over the lazy dog.\r\nJackdaws love my big sphinx of quartz.\r\n"
                "Cozy lummox gives smart squid who asks for job pen.\r\n"
                "How razorback-jumping frogs can level six piqued gymnasts!\r\n"
                "Pack my box with five dozen liquor jugs.")
    zanily = ("Any Bloke Can Define Eternity Formally Given a Humongous Identity Juxtaposed with Klutzy  "
              "Libations Meritoriously Notarized Openly in Portentous yet Quizzically Rambunctious Stupefying "
              "Tantrums Undulating Visually While Xylophones Yammer Zanily.")
    greek = "\u037e"
    for c in range(0x384, 0x3CF):
        if c in (0x38B, 0x38D, 0x3A2):
            continue
        greek += chr(c)
        if (c - 899) % 16 == 0:
            greek += "\r\n"
    shapes = "".join(chr(c) for c in range(0x25A0, 0x25E7))
    samples = [("Default", default), ("Lorem Ipsum", lorem), ("Pangrams", pangrams),
               ("From Any to Zanily", zanily), ("Greek", greek), ("Geometric Shapes", shapes)]
    return samples


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "builtin":
        samples = builtin()
        write(path, 0, samples[0][0], samples[0][1], samples)
    elif kind == "file":
        rest = sys.argv[6:]
        write(path, int(sys.argv[3]), sys.argv[4], sys.argv[5], list(zip(rest[0::2], rest[1::2])))
    else:
        sys.exit("unknown command " + kind)


if __name__ == "__main__":
    main()
