"""Minimal, deterministic RIFF/WAVE writer and reader (PCM 16/24-bit, IEEE float 32-bit)."""

import struct

import numpy as np


def write_wav(path, data, rate, bits, is_float=False):
    """Writes data (frames x channels, or frames for mono, floats in -1..1) to path.

    Integer formats are rounded to the nearest step and clipped; no dither, so the
    output is byte-for-byte reproducible."""
    x = np.asarray(data, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    frames, channels = x.shape
    if is_float:
        if bits != 32:
            raise ValueError("float WAV must be 32-bit")
        payload = np.clip(x, -1.0, 1.0).astype("<f4").tobytes()
        fmt_tag = 3
    else:
        scale = float(2 ** (bits - 1))
        q = np.clip(np.round(x * scale), -scale, scale - 1).astype(np.int64)
        if bits == 16:
            payload = q.astype("<i2").tobytes()
        elif bits == 24:
            u = (q & 0xFFFFFF).astype("<u4").reshape(-1)
            b = u.view(np.uint8).reshape(-1, 4)[:, :3]
            payload = b.tobytes()
        else:
            raise ValueError("unsupported bit depth")
        fmt_tag = 1
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block, block, bits)
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if is_float:
        # Non-PCM formats carry a fact chunk with the frame count.
        chunks += b"fact" + struct.pack("<II", 4, frames)
    chunks += b"data" + struct.pack("<I", len(payload)) + payload
    if len(payload) % 2:
        chunks += b"\0"
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)


def read_wav(path):
    """Reads a PCM 8/16/24/32 or float 32 WAV; returns (float array frames x channels, rate)."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError("not a WAV file: " + str(path))
    pos = 12
    fmt = None
    data = None
    while pos + 8 <= len(raw):
        cid = raw[pos:pos + 4]
        size = struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE and len(body) >= 26:
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif cid == b"data":
            data = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, _, _, bits = fmt
    if tag == 3:
        x = np.frombuffer(data, dtype="<f4").astype(np.float64)
    elif bits == 16:
        x = np.frombuffer(data, dtype="<i2") / 32768.0
    elif bits == 24:
        b = np.frombuffer(data, dtype=np.uint8).reshape(-1, 3).astype(np.int32)
        v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
        v = np.where(v >= 1 << 23, v - (1 << 24), v)
        x = v / float(1 << 23)
    elif bits == 32:
        x = np.frombuffer(data, dtype="<i4") / float(1 << 31)
    elif bits == 8:
        x = (np.frombuffer(data, dtype=np.uint8).astype(np.float64) - 128.0) / 128.0
    else:
        raise ValueError("unsupported WAV format")
    return x.reshape(-1, channels), rate
