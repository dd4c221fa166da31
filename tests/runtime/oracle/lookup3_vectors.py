#!/usr/bin/python3
"""Prints lookup3 hashlittle values for the prefixes of a fixed text.

A second, independent form of the hash: the tail is taken the way the
reference describes it (a fall-through over the remaining byte count, each
byte shifted into its word), rather than by the word reader of the C++ code.
"""

M = 0xFFFFFFFF


def rot(x, k):
    return ((x << k) | (x >> (32 - k))) & M


def mix(a, b, c):
    a = (a - c) & M; a ^= rot(c, 4); c = (c + b) & M
    b = (b - a) & M; b ^= rot(a, 6); a = (a + c) & M
    c = (c - b) & M; c ^= rot(b, 8); b = (b + a) & M
    a = (a - c) & M; a ^= rot(c, 16); c = (c + b) & M
    b = (b - a) & M; b ^= rot(a, 19); a = (a + c) & M
    c = (c - b) & M; c ^= rot(b, 4); b = (b + a) & M
    return a, b, c


def final(a, b, c):
    c ^= b; c = (c - rot(b, 14)) & M
    a ^= c; a = (a - rot(c, 11)) & M
    b ^= a; b = (b - rot(a, 25)) & M
    c ^= b; c = (c - rot(b, 16)) & M
    a ^= c; a = (a - rot(c, 4)) & M
    b ^= a; b = (b - rot(a, 14)) & M
    c ^= b; c = (c - rot(b, 24)) & M
    return a, b, c


def hashlittle(data, initval=0):
    a = b = c = (0xDEADBEEF + len(data) + initval) & M
    k = data
    n = len(data)
    while n > 12:
        a = (a + k[0] + (k[1] << 8) + (k[2] << 16) + (k[3] << 24)) & M
        b = (b + k[4] + (k[5] << 8) + (k[6] << 16) + (k[7] << 24)) & M
        c = (c + k[8] + (k[9] << 8) + (k[10] << 16) + (k[11] << 24)) & M
        a, b, c = mix(a, b, c)
        k = k[12:]
        n -= 12
    if n == 0:
        return c
    shifts = [(0, 0), (0, 8), (0, 16), (0, 24), (1, 0), (1, 8), (1, 16), (1, 24), (2, 0), (2, 8), (2, 16), (2, 24)]
    words = [a, b, c]
    for i in range(n - 1, -1, -1):
        w, s = shifts[i]
        words[w] = (words[w] + (k[i] << s)) & M
    a, b, c = final(*words)
    return c


if __name__ == "__main__":
    text = b"Four score and seven years ago"
    for length in range(0, 14):
        print("{%d, 0x%08xu}," % (length, hashlittle(text[:length])))
    print("full 0x%08x initval1 0x%08x" % (hashlittle(text), hashlittle(text, 1)))
