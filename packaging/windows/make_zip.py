"""Packs a folder into the players' zip, the same bytes from the same files: entries sorted by name, each dated on
the given day at midnight, with fixed attributes and no extra fields; names in UTF-8, flagged as such for Explorer.

    python3 make_zip.py STAGE FOLDER OUT.zip YYYY-MM-DD     (packs STAGE/FOLDER as FOLDER/...)
"""
import os
import sys
import zipfile

stage, folder, out, day = sys.argv[1:5]
date = tuple(int(part) for part in day.split('-')) + (0, 0, 0)
files = sorted(os.path.relpath(os.path.join(root, name), stage).replace(os.sep, '/')
               for root, _, names in os.walk(os.path.join(stage, folder)) for name in names)
with zipfile.ZipFile(out, 'w') as archive:
    for name in files:
        entry = zipfile.ZipInfo(name, date)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.create_system = 3  # Unix, so that unzip on Linux reads the names as UTF-8 too
        entry.external_attr = 0o644 << 16
        with open(os.path.join(stage, name), 'rb') as source:
            archive.writestr(entry, source.read(), compresslevel=9)
