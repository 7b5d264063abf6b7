"""Writes the seed corpus of the fuzz targets (committed; rerun after changing it here).

Usage: python3 make_seeds.py   (from this folder)
"""
import os
import struct


def chunk(name, data):
    return name + struct.pack(">I", len(data)) + data + (b" " if len(data) % 2 else b"")


def form(kind, children=b""):
    return b"FORM" + struct.pack(">I", 4 + len(children)) + kind + children


def table(*texts):
    return form(b"DATA", form(b"LANG", chunk(b"TEXT", b"".join(t + b"\0" for t in texts))))


SEEDS = {
    "iff": {
        "text_table": table(b"Install", b"", b"C:\\Games\\Dark Tide\\"),
        "siblings": form(b"DATA", chunk(b"HEAD", b"abc") + form(b"EMPT") +
                         chunk(b"LIST", form(b"LANG")) + chunk(b"TAIL", b"")),
        "nested": form(b"ONE ", form(b"TWO ", form(b"THRE", chunk(b"DEEP", b"\x01\x02")))),
        "trailing_bytes": form(b"DATA", chunk(b"TEXT", b"x\0")) + b"FORM\0\0\0\x04",
        "truncated": form(b"DATA", chunk(b"TEXT", b"cut short"))[:-4],
    },
    "text_table": {
        "english_like": table(b"", b"Use This Directory?", b"Starlance Dark Tide", b"",
                              b"Start Menu\\Programs"),
        "empty_texts": form(b"DATA", form(b"LANG", chunk(b"TEXT", b"A\0\0B\0"))),
        "beside": form(b"DATA", chunk(b"NOTE", b"n") + form(b"INFO") +
                       form(b"LANG", chunk(b"NAME", b"en") + chunk(b"TEXT", b"first\0") +
                            chunk(b"TEXT", b"second\0"))),
        "no_final_nul": form(b"DATA", form(b"LANG", chunk(b"TEXT", b"open"))),
    },
}

for target, seeds in SEEDS.items():
    folder = os.path.join("seeds", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as seed:
            seed.write(data)
