#!/usr/bin/env python3
"""What morla -s is measured against: every variable of the environment with its kind, each
entry of a list and whether each path exists, every distinct path asked of the file system once."""
import os
import sys

known = {}


def exists(path):
    if path not in known:
        known[path] = os.path.exists(path)
    return known[path]


lines = []
for name, value in os.environ.items():
    if value.startswith(("http://", "https://")):
        lines.append(f"{name} url")
    elif ":" in value and any(piece.startswith("/") for piece in value.split(":")):
        lines.append(f"{name} list")
        lines.extend(f"  {entry} {exists(entry)}" for entry in value.split(":"))
    elif value.startswith("/"):
        lines.append(f"{name} path {exists(value)}")
    else:
        lines.append(f"{name} text")
sys.stdout.write("\n".join(lines) + "\n")
