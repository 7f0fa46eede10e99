#!/usr/bin/python3
"""A small window offering the files named on the command line for drag and drop, as a file
manager does (text/uri-list). The whole window is the drag source; it prints "ready" once
shown and ends after the drag or after 60 seconds."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

paths = sys.argv[1:]
uris = [GLib.filename_to_uri(p, None) for p in paths]

win = Gtk.Window(title="morla-drag-source")
win.set_default_size(200, 150)
win.move(0, 0)
box = Gtk.EventBox()
box.add(Gtk.Label(label="drag me"))
win.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
box.drag_source_add_uri_targets()


def on_get(_widget, _context, data, _info, _time):
    data.set_uris(uris)


box.connect("drag-data-get", on_get)
box.connect("drag-end", lambda *_: GLib.timeout_add(500, Gtk.main_quit))
win.connect("destroy", Gtk.main_quit)
win.show_all()
GLib.timeout_add_seconds(60, Gtk.main_quit)
GLib.idle_add(lambda: (print("ready", flush=True), False)[1])
Gtk.main()
