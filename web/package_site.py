#!/usr/bin/env python3
"""Packs the site folder into the web page's zip, the same bytes for the same files: its files in
sorted order under one top folder, each with the time of SOURCE_DATE_EPOCH where it is set (else
the first time a zip can hold), mode 0644, deflated.

  package_site.py SITE NAME ZIP
"""
import os
import pathlib
import sys
import time
import zipfile

FIRST_ZIP_TIME = (1980, 1, 1, 0, 0, 0)


def main():
    site, name, archive = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    when = time.gmtime(int(epoch))[:6] if epoch else FIRST_ZIP_TIME
    when = max(when, FIRST_ZIP_TIME)
    archive.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(archive, "w") as zipped:
        for path in sorted(p for p in site.rglob("*") if p.is_file()):
            info = zipfile.ZipInfo(f"{name}/{path.relative_to(site).as_posix()}", when)
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            zipped.writestr(info, path.read_bytes())


if __name__ == "__main__":
    main()
