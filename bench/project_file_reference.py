#!/usr/bin/python3
"""The work of packing and unpacking one project block done by Python's
zlib and binascii, timed: prints "pack_seconds unpack_seconds" into the
output file. Packing is compress + crc32, unpacking decompress + crc32."""
import binascii
import sys
import time
import zlib

data = open(sys.argv[1], "rb").read()
start = time.perf_counter()
packed = zlib.compress(data)
binascii.crc32(data)
pack = time.perf_counter() - start
start = time.perf_counter()
binascii.crc32(zlib.decompress(packed))
unpack = time.perf_counter() - start
with open(sys.argv[2], "w") as f:
    f.write("%.6f %.6f\n" % (pack, unpack))
