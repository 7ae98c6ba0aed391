"""The twenty cat rows of the sample bank, each voiced by one of our generator's cats.

Every row is a list of calls (meows) or a purr, placed in a clip of the exact frame count
the program expects. Meows are calibrated: the whole pitch contour is scaled until the
YIN estimate of the loud frames (pitch.py) sits on the row's root."""

import numpy as np
from scipy import signal

from . import pitch, synth

RATE = 44100

# Pitch contours, cents re the root over the call's normalised time: every one rises, then falls.
CLASSIC = [(0, -380), (0.12, -130), (0.35, 60), (0.55, 20), (0.75, -60), (0.9, -260), (1, -520)]
LONGING = [(0, -450), (0.15, -160), (0.3, 30), (0.5, 60), (0.7, 0), (0.88, -200), (1, -560)]
KITTEN = [(0, -260), (0.2, 40), (0.45, 90), (0.7, 10), (0.9, -180), (1, -420)]
SHORT = [(0, -220), (0.25, 40), (0.4, 25), (0.6, 0), (0.8, -60), (1, -320)]
HAPPY = [(0, -520), (0.2, -160), (0.45, 110), (0.7, 40), (0.88, -110), (1, -330)]
FLAT = [(0, -70), (0.15, 0), (0.5, 8), (0.85, 0), (1, -130)]
ANNOYED = [(0, -280), (0.25, 70), (0.42, -30), (0.62, 70), (0.85, -160), (1, -620)]
ANGRY = [(0, -650), (0.22, -90), (0.5, 40), (0.72, 20), (0.87, -220), (1, -700)]
TOM = [(0, -420), (0.2, -100), (0.45, 40), (0.65, 10), (0.85, -240), (1, -600)]

# Loudness shapes over the call.
AMP_CLASSIC = [(0, 0), (0.06, 0.28), (0.18, 0.85), (0.4, 1.0), (0.7, 0.85), (0.9, 0.4), (1, 0)]
AMP_SHORT = [(0, 0), (0.1, 0.6), (0.3, 1.0), (0.65, 0.8), (1, 0)]
AMP_FLAT = [(0, 0), (0.08, 0.7), (0.2, 1.0), (0.8, 0.95), (1, 0)]
AMP_ANGRY = [(0, 0), (0.1, 0.35), (0.3, 0.8), (0.5, 1.0), (0.75, 0.9), (0.92, 0.45), (1, 0)]
AMP_ANNOYED = [(0, 0), (0.08, 0.5), (0.25, 0.9), (0.42, 0.6), (0.6, 1.0), (0.85, 0.6), (1, 0)]

# Formants (t, F1, F2, F3, F4): "m" -> "ee" -> "a" -> "ow".
MEOW_F = [(0, 700, 2300, 3900, 5600), (0.15, 1000, 2250, 3800, 5600),
          (0.4, 1500, 2000, 3600, 5500), (0.7, 1250, 1700, 3400, 5400), (1, 800, 1300, 3200, 5200)]
MEW_F = [(0, 900, 2500, 4000, 5800), (0.35, 1400, 2200, 3800, 5600), (1, 900, 1500, 3400, 5300)]
FLAT_F = [(0, 800, 2100, 3700, 5500), (0.3, 1250, 1900, 3600, 5500),
          (0.8, 1200, 1800, 3500, 5400), (1, 900, 1500, 3300, 5300)]
ANGRY_F = [(0, 600, 1500, 3300, 5200), (0.3, 1300, 1800, 3500, 5400),
           (0.55, 1600, 2000, 3600, 5500), (0.8, 1100, 1500, 3300, 5200), (1, 700, 1200, 3100, 5000)]
HAPPY_F = [(0, 800, 2400, 4000, 5800), (0.3, 1500, 2400, 3900, 5700),
           (0.7, 1400, 2000, 3700, 5600), (1, 1000, 1600, 3500, 5400)]


def call(at, dur, contour, amp=AMP_CLASSIC, formants=MEOW_F, **kw):
    return dict(at=at, dur=dur, contour=contour, amp=amp, formants=formants, kw=kw)


# Row table: (row, resource name, voice, frames, root Hz, bits, description, content)
ROWS = [
    (0, "MewlarkMeow", "Mewlark", 77175, 579.0, 24, "the Mewlark cat's signature meow: warm, round, mid-length",
     [call(0.05, 1.38, CLASSIC, tilt=0.95)]),
    (1, "CatSample01", "Ada", 221991, 530.8, 16, "two long, pleading meows",
     [call(0.08, 2.05, LONGING, tilt=1.0, size=1.0),
      call(2.55, 2.2, CLASSIC, tilt=1.05, size=1.0, vibrato=(5.0, 18.0))]),
    (2, "CatSample02", "Bram", 45304, 879.2, 16, "a young cat's clear meow",
     [call(0.03, 0.88, KITTEN, formants=MEW_F, tilt=0.9, size=1.22)]),
    (3, "CatSample03", "Motor", 349225, 94.7, 16, "a loud, buzzy purr (pulses at 23.675 Hz, 4th harmonic on the root)",
     dict(purr=True, k=4, buzz=1.0, tone=1.0, loud=1.0)),
    (4, "CatSample04", "Cosmo", 496951, 39.9, 16, "a deep, slow purr (pulses at 19.95 Hz, 2nd harmonic on the root)",
     dict(purr=True, k=2, buzz=0.55, tone=1.2, loud=1.0)),
    (5, "CatSample05", "Dot", 20672, 696.7, 16, "a short mew",
     [call(0.02, 0.4, SHORT, amp=AMP_SHORT, formants=MEW_F, tilt=0.95, size=1.15, vibrato=(6.0, 0.0))]),
    (6, "CatSample06", "Echo", 1869704, 50.8, 16, "a long, contented purr (pulses at 25.4 Hz, 2nd harmonic on the root)",
     dict(purr=True, k=2, buzz=0.65, tone=1.0, loud=1.0)),
    (7, "CatSample07", "Fig", 314502, 39.9, 16, "a rolling purr (pulses at 19.95 Hz, 2nd harmonic on the root)",
     dict(purr=True, k=2, buzz=0.8, tone=1.1, loud=1.0)),
    (8, "CatSample08", "Gus", 77175, 579.0, 16, "a short meow with room tail",
     [call(0.04, 0.64, SHORT, amp=AMP_SHORT, tilt=1.0, size=1.0, vibrato=(6.0, 6.0))]),
    (9, "CatSample09", "Hazel", 37427, 592.4, 16, "a happy, bright trill-meow",
     [call(0.02, 0.76, HAPPY, formants=HAPPY_F, tilt=0.62, size=1.05, growl=0.35, growl_rate=27.0,
           growl_until=0.22)]),
    (10, "CatSample10", "Iris", 68113, 605.6, 16, "a friendly meow",
     [call(0.05, 1.3, CLASSIC, tilt=0.95, size=1.05)]),
    (11, "CatSample11", "Juno", 40425, 928.8, 16, "a kitten's new meow",
     [call(0.03, 0.8, KITTEN, formants=MEW_F, tilt=0.85, size=1.3)]),
    (12, "CatSample12", "Kit", 130120, 339.6, 16, "an angry, growling yowl",
     [call(0.05, 2.7, ANGRY, amp=AMP_ANGRY, formants=ANGRY_F, tilt=0.8, size=0.92, growl=0.6,
           growl_rate=38.0, breath=0.14, vibrato=(4.5, 25.0), jitter=14.0)]),
    (13, "CatSample13", "Luna", 98219, 661.4, 16, "an annoyed, complaining meow",
     [call(0.04, 2.0, ANNOYED, amp=AMP_ANNOYED, tilt=0.9, size=1.0, growl=0.25, growl_rate=33.0, jitter=10.0)]),
    (14, "CatSample14", "Milo", 44100, 494.9, 16, "a flat, deadpan meow",
     [call(0.03, 0.9, FLAT, amp=AMP_FLAT, formants=FLAT_F, tilt=1.1, size=0.98, vibrato=(5.0, 0.0), jitter=3.0)]),
    (15, "CatSample15", "Nell", 24076, 765.8, 16, "a small kitty meow",
     [call(0.02, 0.48, KITTEN, amp=AMP_SHORT, formants=MEW_F, tilt=0.9, size=1.3, vibrato=(6.0, 5.0))]),
    (16, "CatSample16", "Otto", 101430, 438.6, 16, "a big tomcat's meow",
     [call(0.05, 2.0, TOM, tilt=1.05, size=0.85, vibrato=(5.0, 16.0))]),
    (17, "CatSample17", "Pip", 51450, 530.9, 16, "a curious meow",
     [call(0.04, 1.02, CLASSIC, tilt=0.95, size=1.1)]),
    (18, "CatSample18", "Rex", 86457, 734.3, 16, "a demanding meow",
     [call(0.04, 1.7, CLASSIC, tilt=0.9, size=1.0, growl=0.12, growl_rate=35.0)]),
    (19, "CatSample19", "Sage", 308700, 440.0, 16, "three calm, conversational meows",
     [call(0.1, 1.9, CLASSIC, tilt=1.0, size=0.95),
      call(2.55, 1.6, SHORT, amp=AMP_CLASSIC, tilt=1.05, size=0.95),
      call(4.6, 2.2, LONGING, tilt=1.0, size=0.95, vibrato=(5.0, 15.0))]),
]


def render_calls(calls, frames, root, seed, scale):
    out = np.zeros(frames)
    for i, c in enumerate(calls):
        kw = dict(c["kw"])
        growl_until = kw.pop("growl_until", None)
        x = synth.meow(RATE, c["dur"], c["contour"], root * scale, c["amp"], c["formants"],
                       seed * 100 + i, **kw)
        if growl_until is not None and kw.get("growl", 0) > 0:
            # Trill only at the onset: crossfade to the same call without roughness.
            kw2 = dict(kw)
            kw2["growl"] = 0.0
            y = synth.meow(RATE, c["dur"], c["contour"], root * scale, c["amp"], c["formants"],
                           seed * 100 + i, **kw2)
            u = np.arange(len(x)) / len(x)
            w = np.clip((u - growl_until) / 0.08, 0.0, 1.0)
            x = x * (1 - w) + y * w
        s = int(round(c["at"] * RATE))
        e = min(frames, s + len(x))
        out[s:e] += x[: e - s]
    return out


def breaths_for(dur, rng):
    out = []
    t = 0.06
    exhale = True
    while True:
        length = rng.uniform(1.3, 1.8) if exhale else rng.uniform(0.9, 1.25)
        if t + length > dur - 0.08:
            length = dur - 0.08 - t
            if length > 0.5:
                out.append((t, length, 1.0 if exhale else 0.62, not exhale))
            break
        out.append((t, length, rng.uniform(0.9, 1.0) if exhale else rng.uniform(0.55, 0.7), not exhale))
        t += length + rng.uniform(0.06, 0.14)
        exhale = not exhale
    return out


# The purrs' high-pass: below the lowest pulse rate (19.95 Hz), gentle (two poles, run forward
# and back so that the pulses keep their shape and place).
PURR_HIGH_PASS_HZ = 15.0


def high_pass(x):
    """A purr's pulses each push the air one way (their body tone starts at a zero crossing and
    decays), so the raw train carries an offset that follows the breathing: a slow drift that a
    drop pitched down from the clip carries into the file. A zero-phase high-pass below the
    pulse rates takes it out and softens the lowest pulse line a little, leaving the lines on
    and around the root as they were; the remaining mean is subtracted."""
    sos = signal.butter(2, PURR_HIGH_PASS_HZ / (RATE / 2), btype="high", output="sos")
    y = signal.sosfiltfilt(sos, x)
    return y - np.mean(y)


def finish(x, rng, frames, bits, peak=0.9, dc_free=False):
    """Room, fades, peak level, and the rounding of the file's bit depth, so the pitch is
    measured on exactly the samples that are written."""
    x = synth.room(x, RATE, rng)[:frames]
    fade = int(0.01 * RATE)
    x[:32] *= np.linspace(0, 1, 32)
    x[-fade:] *= np.linspace(1, 0, fade)
    if dc_free:
        x = x - np.mean(x)
    x = x * (peak / np.max(np.abs(x)))
    q = float(2 ** (bits - 1))
    return np.clip(np.round(x * q), -q, q - 1) / q


def strongest_harmonic(x, pulse_rate, count):
    """Index (1-based) of the pulse rate's loudest harmonic among the first count."""
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x))))
    freqs = np.fft.rfftfreq(len(x), 1.0 / RATE)
    levels = []
    for h in range(1, count + 1):
        band = np.abs(freqs - h * pulse_rate) < 0.25 * pulse_rate
        levels.append(spectrum[band].max())
    return int(np.argmax(levels)) + 1


def make_row(row):
    r, name, voice, frames, root, bits, desc, content = row
    seed = 7000 + r
    if isinstance(content, dict):
        k = content["k"]
        dur = frames / RATE
        scale = 1.0
        best = None
        for _ in range(5):
            rng = np.random.default_rng(seed)
            f = root * scale
            x = synth.purr(RATE, dur, f / k, f, seed, breaths_for(dur, rng), loud=content["loud"],
                           buzz=content["buzz"], tone=content["tone"])
            x = np.pad(x, (0, max(0, frames - len(x))))[:frames]
            x = high_pass(x)
            x = finish(x, np.random.default_rng(seed + 1), frames, bits, dc_free=True)
            p = pitch.estimate(x, RATE, "purr")
            measured = p * round(root / p)
            err = abs(pitch.cents(measured, root))
            if best is None or err < best[0]:
                best = (err, x, measured, p)
            if err < 0.5:
                break
            scale *= root / measured
        if strongest_harmonic(best[1], best[3], 2 * k) != k:
            raise RuntimeError("%s: the root is not the purr's strongest harmonic" % name)
        return best[1], best[2], best[3]
    scale = 1.0
    best = None
    for i in range(12):
        x = render_calls(content, frames, root, seed, scale)
        x = finish(x, np.random.default_rng(seed + 1), frames, bits)
        measured = pitch.estimate(x, RATE, "meow")
        err = abs(pitch.cents(measured, root))
        if best is None or err < best[0]:
            best = (err, x, measured)
        if err < 0.5:
            break
        scale *= (root / measured) ** (0.7 if i < 4 else 0.4)
    return best[1], best[2], None
