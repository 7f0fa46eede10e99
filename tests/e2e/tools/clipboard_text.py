#!/usr/bin/python3
"""Prints the text on the clipboard (CLIPBOARD, not the primary selection), or nothing when it
holds none; waits at most two seconds for the owner to answer."""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
result = []


def received(_clipboard, text):
    result.append(text or "")
    Gtk.main_quit()


clipboard.request_text(received)
GLib.timeout_add_seconds(2, Gtk.main_quit)
Gtk.main()
sys.stdout.write(result[0] if result else "")
