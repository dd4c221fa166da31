#!/usr/bin/python3
"""An independent reader and writer of project files (.vlp), for the tests.

  vlp_reference.py parse FILE
      Checks the container and prints one JSON object: the versions and, per
      block, tag, flags, stored size, CRC (stored and of the content), for a
      packed block its chunk size K, count C and table, and the content as
      hexadecimal. Exits 1 with a message when the file breaks the format.

  vlp_reference.py write FILE SPEC.json
      Writes a project file from a JSON spec:
      {"format": [21, 0], "seed": 7,
       "blocks": [{"tag": "META", "file": "/path", "packed": true,
                   "k": 3000 (optional, forces a chunk size)}]}
      Packed blocks get a random chunk order (last chunk last).
"""
import binascii
import json
import random
import struct
import sys
import zlib

SIGNATURE = b"\x89VLP\r\n\x1a\n"


def chunk_size(length):
    for limit, k in ((10240, 1024), (51200, 2048), (102400, 8192), (1024000, 32768)):
        if length < limit:
            return k
    return 524288


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def parse(path):
    data = open(path, "rb").read()
    if len(data) < 20 or data[:8] != SIGNATURE:
        fail("bad header")
    prog_major, prog_minor, fmt_major, fmt_minor, count = struct.unpack_from("<HHHHI", data, 8)
    if not 1 <= count <= 12:
        fail("bad block count %d" % count)
    out = {"program": [prog_major, prog_minor], "format": [fmt_major, fmt_minor], "blocks": []}
    end_of_directory = 20 + 17 * count
    expected_offset = end_of_directory
    for i in range(count):
        tag, crc, flags, size, offset = struct.unpack_from("<4sIBII", data, 20 + 17 * i)
        if offset != expected_offset or offset + size > len(data):
            fail("block %d misplaced" % i)
        expected_offset += size
        stored = data[offset:offset + size]
        block = {"tag": tag.decode("ascii"), "flags": flags, "size": size, "crc": crc}
        if flags & 1:
            c, k = struct.unpack_from("<II", stored, 0)
            table = list(struct.unpack_from("<%dI" % c, stored, 8))
            s = size - 8 - 4 * c
            if k != chunk_size(s) or c != (s + k - 1) // k:
                fail("block %s: K %d / C %d do not fit the length %d" % (block["tag"], k, c, s))
            if sorted(table) != list(range(c)) or table[-1] != c - 1:
                fail("block %s: table is no permutation with the last chunk last" % block["tag"])
            chunks = stored[8 + 4 * c:]
            rebuilt = bytearray(s)
            for place, number in enumerate(table):
                piece = chunks[place * k:(place + 1) * k]
                rebuilt[number * k:number * k + len(piece)] = piece
            content = zlib.decompress(bytes(rebuilt))
            block.update({"k": k, "c": c, "table": table})
        else:
            content = stored
        block["content_crc"] = binascii.crc32(content) & 0xFFFFFFFF
        block["content"] = content.hex()
        out["blocks"].append(block)
    if expected_offset != len(data):
        fail("trailing bytes")
    print(json.dumps(out))


def write(path, spec_path):
    spec = json.load(open(spec_path))
    rng = random.Random(spec.get("seed", 1))
    blocks = spec["blocks"]
    fmt = spec.get("format", [21, 0])
    header = SIGNATURE + struct.pack("<HHHHI", 16, 0, fmt[0], fmt[1], len(blocks))
    directory = b""
    body = b""
    offset = 20 + 17 * len(blocks)
    for b in blocks:
        content = open(b["file"], "rb").read()
        crc = binascii.crc32(content) & 0xFFFFFFFF
        if b.get("packed"):
            # "flush_at": content offsets ending pieces with a full flush
            # (one zlib stream whose pieces inflate on their own).
            co = zlib.compressobj()
            z, start = b"", 0
            for end in b.get("flush_at", []):
                z += co.compress(content[start:end]) + co.flush(zlib.Z_FULL_FLUSH)
                start = end
            z += co.compress(content[start:]) + co.flush()
            k = b.get("k", chunk_size(len(z)))
            c = (len(z) + k - 1) // k
            order = list(range(c - 1))
            rng.shuffle(order)
            table = order + [c - 1]
            stored = struct.pack("<II", c, k) + struct.pack("<%dI" % c, *table)
            stored += b"".join(z[n * k:(n + 1) * k] for n in table)
            flags = 1
        else:
            stored = content
            flags = 0
        directory += struct.pack("<4sIBII", b["tag"].encode("ascii"), crc, flags, len(stored), offset)
        body += stored
        offset += len(stored)
    open(path, "wb").write(header + directory + body)


if __name__ == "__main__":
    if sys.argv[1] == "parse":
        parse(sys.argv[2])
    elif sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3])
    else:
        fail("unknown command")
