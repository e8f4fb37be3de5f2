#!/usr/bin/env python3
"""Lists what a command wrote under a folder: every folder and file by its path (bytes shown as
Python escapes), a file with its size and checksum, and any time older than a day, which the
program gave it (a FAT12 entry's); a newer one is shown as now."""
import hashlib
import os
import sys
import time

top = os.fsencode(sys.argv[1])
day_ago = time.time() - 86400
lines = []
for folder, folders, files in os.walk(top):
    for name in folders + files:
        path = os.path.join(folder, name)
        shown = repr(os.path.relpath(path, top))[2:-1]
        info = os.lstat(path)
        when = "now" if info.st_mtime > day_ago else time.strftime(
            "%Y-%m-%dT%H:%M:%S", time.gmtime(info.st_mtime))
        if os.path.isdir(path) and not os.path.islink(path):
            lines.append(f"folder {shown} {when}")
        else:
            with open(path, "rb") as f:
                digest = hashlib.md5(f.read()).hexdigest()
            lines.append(f"file {shown} {info.st_size} {digest} {when}")
print("\n".join(sorted(lines)))
