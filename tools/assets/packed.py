"""Writes each built picture a second time, as the game uploads it: premultiplied RGBA, zstd.

Decoding a PNG (inflate, unfiltering, widening RGB to RGBA, premultiplying) is most of what a
scene switch waits for; these files skip all of it and inflate about ten times faster. The PNG
stays beside its packed copy (the game falls back to it, and the proofs read it).

File "<picture>.png.premul", little-endian:
    magic b"PMA1", width u32, height u32, flags u32 (bit 0: every pixel opaque),
    then one zstd frame of width * height * 4 bytes, rows top to bottom.
The premultiplication rounds as the game's own does: c' = (c * a + 127) // 255.
"""
import ctypes
import ctypes.util
import os
import re
import struct
import threading

SUFFIX = ".premul"
MAGIC = b"PMA1"
FLAG_OPAQUE = 1
HEADER = struct.Struct("<4sIII")
# Level 12 makes files as small as the PNGs; higher levels cost build time and gain little.
LEVEL = 12
_C_COMPRESSION_LEVEL = 100  # ZSTD_c_compressionLevel
_C_CHECKSUM_FLAG = 201  # ZSTD_c_checksumFlag

_lib = None
_lib_lock = threading.Lock()


def _zstd():
    global _lib
    with _lib_lock:
        if _lib is None:
            lib = ctypes.CDLL(ctypes.util.find_library("zstd") or "libzstd.so.1")
            lib.ZSTD_compressBound.argtypes = [ctypes.c_size_t]
            lib.ZSTD_compressBound.restype = ctypes.c_size_t
            lib.ZSTD_createCCtx.restype = ctypes.c_void_p
            lib.ZSTD_freeCCtx.argtypes = [ctypes.c_void_p]
            lib.ZSTD_CCtx_setParameter.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
            lib.ZSTD_CCtx_setParameter.restype = ctypes.c_size_t
            lib.ZSTD_compress2.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p,
                                           ctypes.c_size_t]
            lib.ZSTD_compress2.restype = ctypes.c_size_t
            lib.ZSTD_decompress.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t]
            lib.ZSTD_decompress.restype = ctypes.c_size_t
            lib.ZSTD_isError.argtypes = [ctypes.c_size_t]
            lib.ZSTD_isError.restype = ctypes.c_uint
            _lib = lib
        return _lib


_PARTIAL = re.compile(b"[\x01-\xfe]")
_CLEAR = re.compile(b"\x00+")


def premultiply(pixels):
    """Premultiplied copy of straight-alpha RGBA bytes. Flat art is nearly all fully clear or fully
    opaque pixels, so only the edge pixels in between are worked on one by one."""
    out = bytearray(pixels)
    alpha = pixels[3::4]
    for run in _CLEAR.finditer(alpha):
        start, end = run.start() * 4, run.end() * 4
        out[start:end] = bytes(end - start)
    for m in _PARTIAL.finditer(alpha):
        i = m.start() * 4
        a = pixels[i + 3]
        out[i] = (pixels[i] * a + 127) // 255
        out[i + 1] = (pixels[i + 1] * a + 127) // 255
        out[i + 2] = (pixels[i + 2] * a + 127) // 255
    return bytes(out)


def write_packed(path, w, h, pixels):
    """Writes `pixels` (straight-alpha RGBA, w x h) to `path` premultiplied and compressed."""
    lib = _zstd()
    data = premultiply(pixels)
    opaque = pixels[3::4].count(b"\xff") == w * h
    bound = lib.ZSTD_compressBound(len(data))
    buf = ctypes.create_string_buffer(bound)
    ctx = lib.ZSTD_createCCtx()
    if not ctx:
        raise OSError(f"cannot compress {path}")
    try:
        # With the frame's checksum a damaged file is found out, not drawn as noise.
        lib.ZSTD_CCtx_setParameter(ctx, _C_COMPRESSION_LEVEL, LEVEL)
        lib.ZSTD_CCtx_setParameter(ctx, _C_CHECKSUM_FLAG, 1)
        n = lib.ZSTD_compress2(ctx, buf, bound, data, len(data))
    finally:
        lib.ZSTD_freeCCtx(ctx)
    if lib.ZSTD_isError(n):
        raise OSError(f"cannot compress {path}")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(HEADER.pack(MAGIC, w, h, FLAG_OPAQUE if opaque else 0))
        f.write(buf.raw[:n])
    os.replace(tmp, path)


def read_packed(path):
    """(width, height, opaque, premultiplied RGBA bytes) of a packed picture."""
    with open(path, "rb") as f:
        raw = f.read()
    magic, w, h, flags = HEADER.unpack_from(raw)
    if magic != MAGIC:
        raise OSError(f"{path} is not a packed picture")
    size = w * h * 4
    buf = ctypes.create_string_buffer(size)
    body = raw[HEADER.size:]
    lib = _zstd()
    n = lib.ZSTD_decompress(buf, size, body, len(body))
    if lib.ZSTD_isError(n) or n != size:
        raise OSError(f"{path} is damaged")
    return w, h, bool(flags & FLAG_OPAQUE), buf.raw
