#!/usr/bin/python3
"""A stand-in for outside console programs in the runner's tests.

What it does is chosen by the environment variable FAKE_PROGRAM_MODE; each
piece of output is written unbuffered, then the program pauses, so that the
runner reads it as a chunk of its own.

  progress42     "42%", then a line end
  progress10     "1", "0%", then a line end
  progress100    "100%", then a line end
  ttfautohint    ttfautohint's --verbose form: a glyph count line, then
                 " 10%" ... " 90%" on one line; with two file arguments the
                 last one becomes a copy of the one before, plus "HINTED!!"
  chunks         five 1000-character chunks "a" ... "e", exit code 3
  fail           "x", exit code 1
  sleep          sleeps for a minute
  ignoreterm     ignores SIGTERM, says "ready" and its process id, sleeps
                 for a minute
  grandchild     "x", leaves a sleeping child holding the output, exit code 3
  args           one line of JSON: the arguments, the open descriptors and
                 the current folder
  echo           copies its standard input to its output until end of file

With FAKE_PROGRAM_LOG set, every start first appends its arguments as one
line of JSON to that file.
"""
import json
import os
import signal
import sys
import time

PAUSE = 0.25


def out(text, fd=1):
    os.write(fd, text.encode())
    time.sleep(PAUSE)


def main():
    mode = os.environ.get("FAKE_PROGRAM_MODE", "")
    args = sys.argv[1:]
    log = os.environ.get("FAKE_PROGRAM_LOG")
    if log:
        with open(log, "a") as f:
            f.write(json.dumps(args) + "\n")
    if mode == "progress42":
        out("42%")
        out("\n")
    elif mode == "progress10":
        out("1")
        out("0%")
        out("\n")
    elif mode == "progress100":
        out("100%")
        out("\n")
    elif mode == "ttfautohint":
        out("  200 glyphs\n", 2)
        for p in range(10, 100, 10):
            os.write(2, (" %d%%" % p).encode())
            time.sleep(0.02)
        out("\n", 2)
        if len(args) >= 2:
            with open(args[-2], "rb") as f:
                data = f.read()
            with open(args[-1], "wb") as f:
                f.write(data + b"HINTED!!")
    elif mode == "chunks":
        for c in "abcde":
            out(c * 1000)
        return 3
    elif mode == "fail":
        out("x")
        return 1
    elif mode == "sleep":
        time.sleep(60)
    elif mode == "ignoreterm":
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        out("ready %d" % os.getpid())
        time.sleep(60)
    elif mode == "grandchild":
        out("x")
        if os.fork() == 0:
            time.sleep(10)
            os._exit(0)
        return 3
    elif mode == "args":
        fds = sorted(int(n) for n in os.listdir("/proc/self/fd"))
        # listdir's own descriptor is closed again by now
        fds = [fd for fd in fds if os.path.exists("/proc/self/fd/%d" % fd)]
        os.write(1, (json.dumps({"args": args, "fds": fds, "cwd": os.getcwd()}) + "\n").encode())
    elif mode == "echo":
        while True:
            data = os.read(0, 4096)
            if not data:
                break
            os.write(1, data)
    else:
        os.write(2, ("unknown FAKE_PROGRAM_MODE %r\n" % mode).encode())
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
