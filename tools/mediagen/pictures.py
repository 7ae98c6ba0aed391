"""The editor's backgrounds (1410 x 708, the 200 % editor size) and the game's About picture.

Everything is drawn from code: gradients, glows and shapes composited in floating point,
with a fixed-seed ordered dither before 8-bit output so the dark gradients show no bands.

Geometry that must meet the editor's own drawing (at 200 %, 3 pixels per design unit):
- Quibolt: the audition orb is drawn without a body of its own, so the background carries
  the orb's sphere, centred at (705, 315), 372 pixels across.
- Mewlark and the game: the orb sits at (705, 217) and lights its eyes at about
  (635.3, 197) and (774.7, 197); the background's cat face has its eyes exactly there."""

import os

import numpy as np
from PIL import Image, ImageDraw
from scipy import ndimage

from .icons import CAT_OUTLINE

W, H = 1410, 708
SS = 2  # supersampling of the drawn masks

PANEL = np.array([0x0C, 0x11, 0x1D]) / 255.0
ACCENT = np.array([0x4B, 0xE0, 0xFF]) / 255.0
VIOLET = np.array([0x7E, 0x58, 0xFF]) / 255.0
TEXT = np.array([0xE2, 0xEB, 0xFF]) / 255.0
MAGENTA = np.array([0xFF, 0x2D, 0xD2]) / 255.0

EYE_L = (635.3, 197.0)
EYE_R = (774.7, 197.0)


def _grid(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    return x, y


def _mask(w, h, draw_fn):
    """Anti-aliased coverage mask: draw_fn(ImageDraw, scale) on a supersampled canvas."""
    im = Image.new("L", (w * SS, h * SS), 0)
    draw_fn(ImageDraw.Draw(im), SS)
    im = im.resize((w, h), Image.LANCZOS)
    return np.asarray(im, dtype=np.float64) / 255.0


def _over(img, colour, alpha):
    a = np.clip(alpha, 0, 1)[..., None]
    img[:] = img * (1 - a) + np.asarray(colour)[None, None, :] * a


def _add(img, colour, amount):
    img[:] = img + np.asarray(colour)[None, None, :] * np.clip(amount, 0, None)[..., None]


def _glow(mask, radius):
    return ndimage.gaussian_filter(mask, radius)


def _radial(w, h, cx, cy, r):
    x, y = _grid(w, h)
    return np.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * r * r))


def _dither(img):
    # 8 x 8 Bayer matrix: reproducible and PNG-friendly.
    b = np.array([[0, 32, 8, 40, 2, 34, 10, 42], [48, 16, 56, 24, 50, 18, 58, 26],
                  [12, 44, 4, 36, 14, 46, 6, 38], [60, 28, 52, 20, 62, 30, 54, 22],
                  [3, 35, 11, 43, 1, 33, 9, 41], [51, 19, 59, 27, 49, 17, 57, 25],
                  [15, 47, 7, 39, 13, 45, 5, 37], [63, 31, 55, 23, 61, 29, 53, 21]]) / 64.0 - 0.5
    h, w = img.shape[:2]
    t = np.tile(b, (h // 8 + 1, w // 8 + 1))[:h, :w]
    out = np.clip(np.round(np.clip(img, 0, 1) * 255.0 + t[..., None]), 0, 255)
    return out.astype(np.uint8)


def _path_points(d, scale, ox, oy, steps=24):
    """Flattens an M/L/C/Z path (as in icons.py) into polygons."""
    import re
    toks = re.findall(r"[MCLZ]|-?[\d.]+", d)
    polys, cur, pos, cmd, i = [], [], (0.0, 0.0), None, 0
    while i < len(toks):
        t = toks[i]
        if t in "MCLZ":
            cmd = t
            i += 1
            if t == "Z":
                polys.append(cur)
                cur = []
            continue
        if cmd in "ML":
            pos = (float(toks[i]), float(toks[i + 1]))
            cur.append(pos)
            i += 2
        else:
            p = [float(v) for v in toks[i:i + 6]]
            i += 6
            p0, p1, p2, p3 = np.array(pos), np.array(p[0:2]), np.array(p[2:4]), np.array(p[4:6])
            for s in np.linspace(0, 1, steps)[1:]:
                q = (1 - s) ** 3 * p0 + 3 * (1 - s) ** 2 * s * p1 + 3 * (1 - s) * s * s * p2 + s ** 3 * p3
                cur.append((q[0], q[1]))
            pos = (p3[0], p3[1])
    return [[(ox + x * scale, oy + y * scale) for x, y in poly] for poly in polys]


def _base(tint, w=W, h=H):
    """Dark panel with soft coloured light, a faint dot grid and a vignette."""
    x, y = _grid(w, h)
    img = np.zeros((h, w, 3))
    top = PANEL * 1.15
    bottom = PANEL * 0.45
    v = (y / h)[..., None]
    img[:] = top * (1 - v) + bottom * v
    _add(img, tint[0], 0.12 * _radial(w, h, 0.12 * w, 0.1 * h, 0.35 * w))
    _add(img, tint[1], 0.11 * _radial(w, h, 0.9 * w, 0.95 * h, 0.35 * w))
    _add(img, tint[0], 0.06 * _radial(w, h, 0.5 * w, 0.45 * h, 0.3 * w))
    # Dot grid every 30 px (10 design units), brighter toward the middle.
    gx = np.abs(((x + 15) % 30) - 15)
    gy = np.abs(((y + 15) % 30) - 15)
    dots = np.clip(1.6 - np.sqrt(gx * gx + gy * gy), 0, 1)
    _add(img, TEXT, 0.035 * dots * (0.4 + 0.6 * _radial(w, h, 0.5 * w, 0.5 * h, 0.45 * w)))
    # Vignette.
    r = np.sqrt(((x - w / 2) / (w / 2)) ** 2 + ((y - h / 2) / (h / 2)) ** 2)
    img *= (1 - 0.45 * np.clip(r - 0.55, 0, 1) ** 1.5)[..., None]
    return img


def _drop_curves(img, colours, seed, w=W, h=H, strength=1.0):
    """A few glowing pitch-drop curves sweeping across the lower half."""
    rng = np.random.default_rng(seed)
    for i in range(5):
        y0 = h * rng.uniform(0.55, 0.75)
        y1 = h * rng.uniform(0.85, 1.05)
        k = rng.uniform(2.5, 5.0)
        xs = np.linspace(-20, w + 20, 400)
        u = (xs + 20) / (w + 40)
        ys = y1 + (y0 - y1) * np.exp(-k * u) + 18 * np.sin(u * 6.28 * rng.uniform(0.5, 1.5) + rng.uniform(0, 6))
        pts = [(a * SS, b * SS) for a, b in zip(xs, ys)]
        m = _mask(w, h, lambda dr, s, pts=pts: dr.line(pts, fill=255, width=int(2 * s)))
        c = colours[i % len(colours)]
        a = strength * rng.uniform(0.25, 0.5)
        _add(img, c, a * 0.35 * m + a * 0.8 * _glow(m, 6))


def _orb_sphere(img, cx, cy, r):
    """The Quibolt orb's body: a dark glass sphere with a cyan rim and a soft highlight."""
    x, y = _grid(W, H)
    d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2) / r
    disc = _mask(W, H, lambda dr, s: dr.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=255))
    _add(img, ACCENT, 0.35 * _glow(disc, 28) * (1 - disc))
    body = PANEL * 0.55 + (VIOLET * 0.25 + ACCENT * 0.1) * np.clip(1 - d, 0, 1)[..., None] ** 0.8
    shade = np.clip(1 - 0.55 * np.clip((x - cx + (y - cy)) / (2 * r), -1, 1) - 0.1, 0, 1)[..., None]
    sphere = body * shade
    img[:] = img * (1 - disc[..., None]) + sphere * disc[..., None]
    rim = np.clip(1 - np.abs(d - 0.97) / 0.035, 0, 1) * disc
    _add(img, ACCENT, 0.55 * rim * (0.6 + 0.4 * np.clip((cy - y) / r + 0.3, 0, 1)))
    hl = np.exp(-(((x - (cx - 0.35 * r)) / (0.42 * r)) ** 2 + ((y - (cy - 0.45 * r)) / (0.25 * r)) ** 2))
    _add(img, TEXT, 0.16 * hl * disc)
    _add(img, VIOLET, 0.18 * np.exp(-((d - 0.75) ** 2) / 0.02) * disc * np.clip((y - cy) / r, 0, 1))


def quib_background():
    img = _base((ACCENT, VIOLET))
    _drop_curves(img, (ACCENT, VIOLET, ACCENT), 12)
    _orb_sphere(img, 705.0, 315.0, 186.0)
    return img


def _cat_face(img, colours, line=1.0, fill=0.5, eye_colour=None):
    """The Mewlark cat: the knob's head silhouette, scaled so its eyes sit under the orb's."""
    scale = (EYE_R[0] - EYE_L[0]) / (83.0 - 38.6)
    ox = EYE_L[0] - 38.6 * scale
    oy = EYE_L[1] - 72.5 * scale
    outline = _path_points(CAT_OUTLINE, scale, ox, oy)[0]
    head = _mask(W, H, lambda dr, s: dr.polygon([(a * s, b * s) for a, b in outline], fill=255))
    edge = _mask(W, H, lambda dr, s: dr.line([(a * s, b * s) for a, b in outline + outline[:1]],
                                              fill=255, width=int(3 * s), joint="curve"))
    x, y = _grid(W, H)
    grad = np.clip((y - oy) / (121.6 * scale), 0, 1)[..., None]
    face = PANEL * 1.5 * (1 - grad) + PANEL * 0.7 * grad + colours[1] * 0.07
    img[:] = img * (1 - fill * head[..., None]) + face * fill * head[..., None]
    _add(img, colours[0], 0.25 * _glow(edge, 14) + 0.6 * edge * line)
    _add(img, colours[1], 0.18 * _glow(head, 40) * (1 - head))
    # Eyes: dark almonds with a faint iris ring, lit by the orb in the editor.
    for ex, ey in (EYE_L, EYE_R):
        eye = _mask(W, H, lambda dr, s, ex=ex, ey=ey: dr.ellipse(
            [(ex - 34) * s, (ey - 22) * s, (ex + 34) * s, (ey + 22) * s], fill=255))
        ring = _mask(W, H, lambda dr, s, ex=ex, ey=ey: dr.ellipse(
            [(ex - 34) * s, (ey - 22) * s, (ex + 34) * s, (ey + 22) * s], outline=255, width=int(3 * s)))
        pupil = _mask(W, H, lambda dr, s, ex=ex, ey=ey: dr.ellipse(
            [(ex - 6) * s, (ey - 19) * s, (ex + 6) * s, (ey + 19) * s], fill=255))
        _over(img, np.array([0.01, 0.015, 0.03]), 0.92 * eye)
        _add(img, eye_colour if eye_colour is not None else colours[1], 0.22 * eye * (1 - pupil) * _radial(W, H, ex, ey, 24))
        _add(img, colours[0], 0.5 * ring + 0.2 * _glow(ring, 5))
    # Nose, mouth and whiskers.
    nx, ny = 705.0, oy + 90 * scale
    nose = _mask(W, H, lambda dr, s: dr.polygon([((nx - 17) * s, (ny - 8) * s), ((nx + 17) * s, (ny - 8) * s),
                                                 (nx * s, (ny + 12) * s)], fill=255))
    _over(img, colours[1] * 0.8 + MAGENTA * 0.2, 0.85 * ndimage.gaussian_filter(nose, 1.2))

    def mouth(dr, s):
        for sign in (-1, 1):
            pts = [(nx * s, (ny + 12) * s)]
            for t in np.linspace(0, 1, 20)[1:]:
                pts.append(((nx + sign * 26 * t) * s, (ny + 12 + 16 * np.sin(np.pi * t) - 4 * t) * s))
            dr.line(pts, fill=255, width=int(3 * s))
        for sign in (-1, 1):
            for j, (dy, tilt) in enumerate(((-8, -22), (4, 0), (16, 22))):
                x0 = nx + sign * 70
                x1 = nx + sign * 250
                dr.line([(x0 * s, (ny + dy) * s), (((x0 + x1) / 2) * s, (ny + dy + tilt * 0.4 - 4) * s),
                         (x1 * s, (ny + dy + tilt) * s)], fill=160, width=int(2 * s), joint="curve")

    m = _mask(W, H, mouth)
    _add(img, colours[0], 0.55 * m + 0.25 * _glow(m, 4))


def mewlark_background():
    img = _base((VIOLET, ACCENT))
    _drop_curves(img, (VIOLET, ACCENT), 22, strength=0.8)
    # Paw-print sparkles scattered in the free corners.
    rng = np.random.default_rng(23)
    x, y = _grid(W, H)
    stars = np.zeros((H, W))
    for _ in range(70):
        sx, sy = rng.uniform(0, W), rng.uniform(0, H)
        if 420 < sx < 990 and sy < 460:
            continue
        stars += rng.uniform(0.3, 1.0) * _radial(W, H, sx, sy, rng.uniform(1.0, 2.2))
    _add(img, TEXT, 0.5 * stars)
    _add(img, VIOLET, 0.16 * _radial(W, H, 705, 217, 210))
    _cat_face(img, (ACCENT, VIOLET))
    return img


def torvex_background():
    """The game mode: a neon arcade floor under a magenta sky, with the same cat face."""
    x, y = _grid(W, H)
    img = np.zeros((H, W, 3))
    v = (y / H)[..., None]
    sky_top = np.array([0.03, 0.01, 0.08])
    sky_low = np.array([0.22, 0.03, 0.24])
    horizon = 0.6 * H
    img[:] = sky_top * (1 - v) + sky_low * v
    # Sun ring behind the face.
    sun = _radial(W, H, 705, 260, 300)
    _add(img, MAGENTA * 0.6 + VIOLET * 0.4, 0.35 * sun)
    # Stars.
    rng = np.random.default_rng(31)
    stars = np.zeros((H, W))
    for _ in range(160):
        sx, sy = rng.uniform(0, W), rng.uniform(0, horizon)
        stars += rng.uniform(0.2, 1.0) * _radial(W, H, sx, sy, rng.uniform(0.8, 1.8))
    _add(img, TEXT, 0.7 * stars)
    # Perspective floor.
    floor = (y > horizon).astype(float)
    img[:] = img * (1 - 0.85 * floor[..., None]) + np.array([0.02, 0.0, 0.05]) * 0.85 * floor[..., None]

    def grid_lines(dr, s):
        for i in range(-24, 25):
            dr.line([((705 + i * 22) * s, horizon * s), ((705 + i * 170) * s, (H + 5) * s)], fill=255, width=int(2 * s))
        z = 1.0
        while True:
            yy = horizon + 220.0 / z
            if yy > H + 5:
                z += 0.6
                continue
            if yy < horizon + 3:
                break
            dr.line([(0, yy * s), (W * s, yy * s)], fill=255, width=int(2 * s))
            z += 0.6
            if z > 60:
                break

    g = _mask(W, H, grid_lines) * floor
    fade = np.clip((y - horizon) / (H - horizon), 0, 1) ** 0.7
    _add(img, ACCENT, 0.55 * g * fade + 0.35 * _glow(g, 4) * fade)
    _add(img, MAGENTA, 0.6 * np.exp(-((y - horizon) ** 2) / 30.0))
    # Scanlines.
    img *= (1 - 0.07 * ((y.astype(int) // 2) % 2))[..., None]
    _cat_face(img, (MAGENTA, ACCENT), line=1.0, fill=0.7, eye_colour=ACCENT)
    r = np.sqrt(((x - W / 2) / (W / 2)) ** 2 + ((y - H / 2) / (H / 2)) ** 2)
    img *= (1 - 0.4 * np.clip(r - 0.6, 0, 1) ** 1.5)[..., None]
    return img


# 5 x 7 pixel letters for the About picture's title.
FONT = {
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "X": ["10001", "01010", "00100", "00100", "00100", "01010", "10001"],
}


def torvex_about():
    """512 x 512: the game's emblem, a neon cat head over the arcade floor, pixel title."""
    global W, H
    saved = (W, H)
    W, H = 512, 512
    try:
        x, y = _grid(W, H)
        img = np.zeros((H, W, 3))
        v = (y / H)[..., None]
        img[:] = np.array([0.03, 0.01, 0.08]) * (1 - v) + np.array([0.16, 0.02, 0.2]) * v
        _add(img, MAGENTA * 0.6 + VIOLET * 0.4, 0.4 * _radial(W, H, 256, 230, 170))
        horizon = 360.0
        floor = (y > horizon).astype(float)
        img[:] = img * (1 - 0.85 * floor[..., None]) + np.array([0.02, 0.0, 0.05]) * 0.85 * floor[..., None]

        def grid_lines(dr, s):
            for i in range(-14, 15):
                dr.line([((256 + i * 14) * s, horizon * s), ((256 + i * 80) * s, 515 * s)], fill=255, width=int(2 * s))
            for k in range(1, 30):
                yy = horizon + 150.0 / (1 + 0.5 * (30 - k))
                dr.line([(0, yy * s), (W * s, yy * s)], fill=255, width=int(2 * s))

        g = _mask(W, H, grid_lines) * floor
        _add(img, ACCENT, 0.6 * g + 0.3 * _glow(g, 3))
        _add(img, MAGENTA, 0.7 * np.exp(-((y - horizon) ** 2) / 12.0))
        scale = 2.1
        ox, oy = 256 - 60.8 * scale, 70
        polys = _path_points(CAT_OUTLINE, scale, ox, oy)
        head = _mask(W, H, lambda dr, s: dr.polygon([(a * s, b * s) for a, b in polys[0]], fill=255))
        edge = _mask(W, H, lambda dr, s: dr.line([(a * s, b * s) for a, b in polys[0] + polys[0][:1]],
                                                  fill=255, width=int(3 * s), joint="curve"))
        img[:] = img * (1 - 0.9 * head[..., None]) + np.array([0.05, 0.02, 0.1]) * 0.9 * head[..., None]
        _add(img, MAGENTA, 0.9 * edge + 0.5 * _glow(edge, 8))
        for ex in (38.6, 83.0):
            cx, cy = ox + ex * scale, oy + 72.5 * scale
            eye = _mask(W, H, lambda dr, s, cx=cx, cy=cy: dr.ellipse(
                [(cx - 15) * s, (cy - 12) * s, (cx + 15) * s, (cy + 12) * s], fill=255))
            _add(img, ACCENT, 0.9 * eye + 0.7 * _glow(eye, 10))
            _add(img, TEXT, 0.8 * _radial(W, H, cx, cy, 4))
        # Title in pixel letters.
        text = "TORVEX"
        px = 9
        tw = len(text) * 6 * px - px
        x0, y0 = (W - tw) // 2, 392

        def letters(dr, s):
            for i, ch in enumerate(text):
                for r, row in enumerate(FONT[ch]):
                    for c, bit in enumerate(row):
                        if bit == "1":
                            lx = x0 + (i * 6 + c) * px
                            ly = y0 + r * px
                            dr.rectangle([lx * s, ly * s, (lx + px - 1) * s, (ly + px - 1) * s], fill=255)

        t = _mask(W, H, letters)
        _over(img, np.array([0.02, 0.0, 0.05]), 0.7 * _glow(t, 3))
        _add(img, MAGENTA, 0.6 * _glow(t, 7))
        _over(img, TEXT * 0.6 + ACCENT * 0.4, t)
        img *= (1 - 0.08 * ((y.astype(int) // 2) % 2))[..., None]
        return img
    finally:
        W, H = saved


def make_all(folder):
    for name, fn in (("QuibBackground.png", quib_background), ("MewlarkBackground.png", mewlark_background),
                     ("TorvexMaxBackground.png", torvex_background)):
        im = Image.fromarray(_dither(fn()), "RGB")
        path = os.path.join(folder, name)
        im.save(path, optimize=True)
        print("%-24s %dx%d %8d bytes" % (name, im.width, im.height, os.path.getsize(path)))
    im = Image.fromarray(_dither(torvex_about()), "RGB")
    path = os.path.join(folder, "TorvexAbout.jpg")
    im.save(path, quality=90, optimize=True, subsampling=0)
    print("%-24s %dx%d %8d bytes" % ("TorvexAbout.jpg", im.width, im.height, os.path.getsize(path)))
