#!/usr/bin/env python3
"""Writes the sample inputs of fuzz_ini and fuzz_saved_layout that reach the readers' limits.

The targets stretch their input (see Stretch in FuzzSupport.h): the mark 0xF5 '*' and a
two-byte little-endian count make the text since the previous mark stand there count times.
So a few bytes here become a 64 KiB line or a 1 MiB file there. Run from anywhere; the
files go to tests/fuzz/inputs/.
"""
import pathlib
import struct

INPUTS = pathlib.Path(__file__).resolve().parent / "inputs"
MAX_LINE = 64 * 1024
MAX_FILE = 1024 * 1024
MAX_LINES = 10000


def mark(count):
    return b"\xf5*" + struct.pack("<H", count)


def repeat(piece, times):
    """piece standing there `times` times, as marks of at most 65535 each."""
    out = b""
    while times > 0:
        n = min(times, 0xFFFF)
        out += piece + mark(n)
        times -= n
    return out


def stretched(*parts):
    """Joins plain text and repeat() pieces; plain text is closed by a mark of 1 so that the
    next repeat takes only its own piece."""
    return b"".join(p if p.startswith(b"\xf5") or b"\xf5*" in p else p + mark(1) for p in parts)


def ini_inputs():
    head = b"PrefVersion=3\n[Perspective]\nSaved="
    line_at = stretched(head, repeat(b"v", MAX_LINE - len(b"Saved=")), b"\n[MainFrame]\nw=555\n")
    line_past = stretched(head, repeat(b"v", MAX_LINE - len(b"Saved=") + 1), b"\n")
    # 9,000 lines of one key, then a comment that makes up the rest: within the line count limit.
    keys_head = b"PrefVersion=3\n[MainFrame]\n"
    key_line = b"w=" + b"5" * 113 + b"\n"
    comment = MAX_FILE - len(keys_head) - 9000 * len(key_line) - 2
    keys_at = stretched(keys_head, repeat(key_line, 9000), b";", repeat(b"x", comment), b"\n")
    keys_past = stretched(keys_head, repeat(key_line, 9000), b";", repeat(b"x", comment + 1), b"\n")
    short_lines = stretched(b"PrefVersion=3\n", repeat(b"k=1\n", MAX_LINES - 1))
    empty_at = stretched(b"PrefVersion=3\n", repeat(b"\n", MAX_FILE - len(b"PrefVersion=3\n")))
    long_twice = stretched(b"PrefVersion=3\n[G]\nk=", repeat(b"v", 60000), b"\nk=1\nK=2\n")
    return {
        "stretched-line-at-the-limit": line_at,
        "stretched-line-past-the-limit": line_past,
        "stretched-repeated-key-file-at-the-limit": keys_at,
        "stretched-repeated-key-file-past-the-limit": keys_past,
        "stretched-empty-lines-file-at-the-limit": empty_at,
        "stretched-short-lines-at-the-count-limit": short_lines,
        "stretched-long-value-key-repeated": long_twice,
    }


BUILT = (
    b"layout2|"
    b"name=TbEdit;caption=;state=2108156;dir=1;layer=10;row=0;pos=0;prop=100000;bestw=41;"
    b"besth=23;minw=20;minh=20;maxw=100;maxh=100;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    b"name=Main;caption=caption;state=768;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=100;"
    b"besth=100;minw=100;minh=100;maxw=100;maxh=100;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    b"name=logPanel;caption=Log;state=2044;dir=3;layer=0;row=0;pos=0;prop=100000;bestw=100;"
    b"besth=100;minw=100;minh=100;maxw=100;maxh=100;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    b"dock_size(1,10,0)=38|dock_size(5,0,0)=102|dock_size(3,0,0)=119|"
)


def layout_inputs():
    size_800x600 = struct.pack("<HH", 800, 600)
    unknown_size = struct.pack("<HH", 0, 0)
    head, rest = BUILT.split(b"caption=Log", 1)
    long_caption = size_800x600 + stretched(head + b"caption=", repeat(b"Log\\|", 16000), rest)
    many_docks = size_800x600 + stretched(BUILT, repeat(b"dock_size(3,0,0)=900|", 3000))
    return {
        "built-800x600": size_800x600 + BUILT,
        "built-size-unknown": unknown_size + BUILT,
        "huge-numbers": size_800x600
        + BUILT.replace(b"layer=0;row=0;pos=0", b"layer=99999999999;row=-5;pos=1e9")
        .replace(b"=119|", b"=99999999999999999999|"),
        "unknown-keys-before-the-centre": size_800x600
        + BUILT.replace(b"name=Main;", b"colour=red|name=Main;"),
        "stretched-long-caption": long_caption,
        "stretched-many-docks": many_docks,
    }


def main():
    for target, inputs in (("fuzz_ini", ini_inputs()), ("fuzz_saved_layout", layout_inputs())):
        folder = INPUTS / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in inputs.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
