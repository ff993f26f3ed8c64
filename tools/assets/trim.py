"""Trims the transparent border off a picture, keeping one transparent pixel around what is left.

Most full-screen layers are a small shape on a transparent 768 x 1024 canvas; drawing and
decoding the whole canvas costs as much as an opaque background. The game keeps each picture's
full size (its sprite's content size) from the table this stage writes, and draws only the part
kept. The one-pixel margin keeps filtered drawing exact at the cut.

PNGs are read and written with libpng's simplified API through ctypes (libpng is already there
for SDL_image), so the pipeline needs no imaging package.

Table (TABLE_FILE in the game's folder), one line per picture, a tab after the name:
    <name>\t<full width> <full height> <left> <top> <width> <height>
"""
import ctypes
import ctypes.util
import os
import threading

TABLE_FILE = "picture_table.txt"
TABLE_HEADER = ("# Full size of every built picture and the part of it its PNG holds (the rest is transparent):\n"
                "# name<TAB>full_width full_height left top width height\n")

_PNG_IMAGE_VERSION = 1
_PNG_FORMAT_RGBA = 3


class _PngImage(ctypes.Structure):
    _fields_ = [("opaque", ctypes.c_void_p), ("version", ctypes.c_uint32), ("width", ctypes.c_uint32),
                ("height", ctypes.c_uint32), ("format", ctypes.c_uint32), ("flags", ctypes.c_uint32),
                ("colormap_entries", ctypes.c_uint32), ("warning_or_error", ctypes.c_uint32),
                ("message", ctypes.c_char * 64)]


_lib = None
_lib_lock = threading.Lock()


def _png():
    global _lib
    with _lib_lock:
        if _lib is None:
            name = ctypes.util.find_library("png16") or "libpng16.so.16"
            lib = ctypes.CDLL(name)
            lib.png_image_begin_read_from_file.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_char_p]
            lib.png_image_finish_read.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_void_p, ctypes.c_void_p,
                                                  ctypes.c_int32, ctypes.c_void_p]
            lib.png_image_write_to_file.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_char_p, ctypes.c_int,
                                                    ctypes.c_void_p, ctypes.c_int32, ctypes.c_void_p]
            lib.png_image_free.argtypes = [ctypes.POINTER(_PngImage)]
            _lib = lib
        return _lib


def read_rgba(path):
    """(width, height, RGBA bytes, rows top to bottom, straight alpha) of a PNG."""
    lib = _png()
    img = _PngImage(version=_PNG_IMAGE_VERSION)
    if not lib.png_image_begin_read_from_file(ctypes.byref(img), path.encode()):
        raise OSError(f"cannot read {path}: {img.message.decode(errors='replace')}")
    img.format = _PNG_FORMAT_RGBA
    w, h = img.width, img.height
    buf = ctypes.create_string_buffer(w * h * 4)
    if not lib.png_image_finish_read(ctypes.byref(img), None, buf, w * 4, None):
        lib.png_image_free(ctypes.byref(img))
        raise OSError(f"cannot decode {path}: {img.message.decode(errors='replace')}")
    return w, h, buf.raw


def write_rgba(path, w, h, pixels):
    lib = _png()
    img = _PngImage(version=_PNG_IMAGE_VERSION, width=w, height=h, format=_PNG_FORMAT_RGBA)
    if not lib.png_image_write_to_file(ctypes.byref(img), path.encode(), 0, pixels, w * 4, None):
        raise OSError(f"cannot write {path}: {img.message.decode(errors='replace')}")


def kept_rect(w, h, pixels):
    """(left, top, width, height) of the part to keep: the pixels with any alpha, grown by one
    transparent pixel on every side that has room. A wholly transparent picture keeps one pixel."""
    alpha = pixels[3::4]
    zero = bytes(w)
    rows = [y for y in range(h) if alpha[y * w:(y + 1) * w] != zero]
    if not rows:
        return 0, 0, 1, 1
    top, bottom = rows[0], rows[-1]
    seen = 0
    for y in range(top, bottom + 1):
        seen |= int.from_bytes(alpha[y * w:(y + 1) * w], "big")
    columns = seen.to_bytes(w, "big")
    left = w - len(columns.lstrip(b"\0"))
    right = len(columns.rstrip(b"\0")) - 1
    x0, y0 = max(0, left - 1), max(0, top - 1)
    x1, y1 = min(w, right + 2), min(h, bottom + 2)
    return x0, y0, x1 - x0, y1 - y0


def trim_file(path):
    """Trims the PNG at `path` in place; returns [full_w, full_h, left, top, width, height]."""
    w, h, pixels = read_rgba(path)
    x, y, cw, ch = kept_rect(w, h, pixels)
    if (cw, ch) != (w, h):
        rows = b"".join(pixels[((y + r) * w + x) * 4:((y + r) * w + x + cw) * 4] for r in range(ch))
        tmp = path + ".trim"
        write_rgba(tmp, cw, ch, rows)
        os.replace(tmp, path)
    return [w, h, x, y, cw, ch]


def write_table(path, entries):
    """entries: {name: [full_w, full_h, left, top, width, height]}."""
    lines = [TABLE_HEADER] + [f"{name}\t{' '.join(str(v) for v in entries[name])}\n" for name in sorted(entries)]
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.writelines(lines)
    os.replace(tmp, path)


def read_table(path):
    """{name: [full_w, full_h, left, top, width, height]}; empty when there is no table."""
    entries = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or "\t" not in line:
                    continue
                name, values = line.rstrip("\n").rsplit("\t", 1)
                entries[name] = [int(v) for v in values.split()]
    except FileNotFoundError:
        pass
    return entries
