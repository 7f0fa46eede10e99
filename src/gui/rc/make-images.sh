#!/bin/bash
# Rebuilds the image files of this folder: the tools and the window icon from the Tango icon
# theme (Debian package tango-icon-theme, public domain), the About picture from shapes drawn
# here. Not part of the build: the produced files are kept in the
# repository so that every build embeds the same pixels. Needs ImageMagick's convert,
# gdk-pixbuf-thumbnailer (renders the scalable icon through librsvg) and python3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tango=${TANGO_DIR:-/usr/share/icons/Tango}
convert=${CONVERT:-/usr/bin/convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 16x16 PNG tools, used as shipped.
cp "$tango/16x16/apps/help-browser.png" "$here/Help.png"
cp "$tango/16x16/actions/view-refresh.png" "$here/Revert-16x16.png"
cp "$tango/16x16/categories/preferences-system.png" "$here/configure.png"
cp "$tango/16x16/apps/preferences-system-windows.png" "$here/reset-layout_16.png"
cp "$tango/16x16/actions/edit-undo.png" "$here/sc_reload.png"
cp "$tango/16x16/actions/document-save-as.png" "$here/sc_saveastemplate.png"

# 16x15 XPM tools: one row taken out of a stretch of identical rows, alpha made binary (XPM
# knows only "None"), then quantised; the colour counts end at 41 and 4 with this ImageMagick
# (6.9.11).
"$convert" "$tango/16x16/actions/edit-find.png" -chop 0x1+0+2 \
    -channel A -threshold 50% +channel +dither -colors 68 "$work/find.xpm"
sed 's/^static const char \*[a-z_]*\[\]/static const char *find[]/' "$work/find.xpm" >"$here/find.xpm"
"$convert" "$tango/16x16/actions/document-save.png" -chop 0x1+0+8 \
    -channel A -threshold 50% +channel +dither -colors 4 "$work/save.xpm"
sed 's/^static const char \*[a-z_]*\[\]/static const char *save[]/' "$work/save.xpm" >"$here/save.xpm"

# Window icon: one 48x48 image with 24 bits per pixel and a 1-bit transparency mask.
# ImageMagick writes icons with 32 bits per pixel only, so it makes a 24-bit BMP and the
# AND mask, and the icon container is put together below.
gdk-pixbuf-thumbnailer -s 48 "$tango/scalable/apps/utilities-terminal.svg" "$work/term.png"
"$convert" "$work/term.png" -channel A -threshold 50% +channel \
    -background black -alpha remove -type TrueColor BMP3:"$work/term.bmp"
"$convert" "$work/term.png" -alpha extract -threshold 50% -negate -depth 8 gray:"$work/mask.raw"
python3 - "$work/term.bmp" "$work/mask.raw" "$here/Morlax.ico" <<'PY'
import struct, sys
bmp = open(sys.argv[1], "rb").read()
mask = open(sys.argv[2], "rb").read()
off, = struct.unpack_from("<I", bmp, 10)
w, h, planes, bpp = struct.unpack_from("<iiHH", bmp, 18)
assert (w, h, bpp) == (48, 48, 24), (w, h, bpp)
row = (w * 3 + 3) & ~3
pixels = bmp[off:off + row * h]
# AND mask rows, bottom-up like the pixels, each padded to 32 bits; 1 = transparent.
mrow = ((w + 31) // 32) * 4
andmask = bytearray()
for y in range(h - 1, -1, -1):
    line = bytearray(mrow)
    for x in range(w):
        if mask[y * w + x] >= 128:
            line[x // 8] |= 0x80 >> (x % 8)
    andmask += line
header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 24, 0, len(pixels) + len(andmask), 0, 0, 0, 0)
image = header + pixels + bytes(andmask)
icondir = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 24, len(image), 6 + 16)
open(sys.argv[3], "wb").write(icondir + entry + image)
PY

# About picture: not from the theme but drawn here from shapes, a window listing variables in
# the program's default entry colours; 48x48, 8 bits per channel with an alpha channel.
"$convert" -size 48x48 xc:none \
    -fill '#FFFFFF' -stroke '#2E3436' -strokewidth 2 -draw 'roundrectangle 2,4 45,43 4,4' \
    -stroke none -fill '#3465A4' -draw 'roundrectangle 3,5 44,12 3,3' -draw 'rectangle 3,9 44,12' \
    -fill '#EEEEEC' -draw 'circle 40,8 40,6' \
    -fill '#80FF80' -draw 'rectangle 15,16 41,18' \
    -fill '#FFFF80' -draw 'rectangle 15,21 41,23' \
    -fill '#80F880' -draw 'rectangle 15,26 41,28' \
    -fill '#B4D4D6' -draw 'rectangle 15,31 41,33' \
    -fill '#404080' -draw 'rectangle 15,36 41,38' \
    -fill '#555753' -draw 'rectangle 6,16 12,18' -draw 'rectangle 6,21 12,23' \
    -draw 'rectangle 9,26 12,28' -draw 'rectangle 9,31 12,33' -draw 'rectangle 6,36 12,38' \
    -depth 8 -define png:color-type=6 -strip "$here/Morlax.png"
