# SPDX-License-Identifier: GPL-3.0-or-later
"""Waits until the game has run MS milliseconds of its own time: usage gametime.py DUMP OFFSET MS.

DUMP is the client's --dump file, one JSON line a step with the step's length in "ms"; the steps
counted are the whole lines written after byte OFFSET (a line in writing at OFFSET is not counted).
Exits 0 once enough steps are written, 1 when the game has not run that long within a minute.
"""
import json
import sys
import time

dump, offset, wanted = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
deadline = time.monotonic() + 60
done = 0
pending = b""
with open(dump, "rb") as f:
    # A line that began before OFFSET is not a step of this wait.
    if offset > 0:
        f.seek(offset - 1)
        pending = b"" if f.read(1) == b"\n" else None
    while time.monotonic() < deadline:
        chunk = f.read()
        if chunk:
            if pending is None:
                cut = chunk.find(b"\n")
                if cut < 0:
                    continue
                chunk, pending = chunk[cut + 1 :], b""
            lines = (pending + chunk).split(b"\n")
            pending = lines.pop()
            done += sum(json.loads(line)["ms"] for line in lines if line)
            if done >= wanted:
                sys.exit(0)
        else:
            time.sleep(0.005)
sys.exit(1)
