#!/usr/bin/python3
"""Regenerates every embedded clip, picture and icon under resources/.

Run from anywhere with Debian's python (numpy, scipy, PIL; espeak-ng and sox on PATH):

    /usr/bin/python3 tools/make_media.py            # everything
    /usr/bin/python3 tools/make_media.py clips      # or: cats, oneshots, voices, images, icons

All randomness uses fixed seeds, so a run rebuilds the same files. The cat rows are
checked against their roots (YIN, tools/mediagen/pitch.py); the run fails when one is
more than 3 cents off or a clip has the wrong length."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.dirname(HERE)
CLIPS = os.path.join(ROOT, "resources", "clips")
IMAGES = os.path.join(ROOT, "resources", "images")
ICONS = os.path.join(ROOT, "resources", "icons")

from mediagen import cats, oneshots, pitch, voices, wavio  # noqa: E402

# name, generator, rate, bits, float, channels, frames
ONE_SHOTS = [
    ("Hobnix", oneshots.hobnix, 44100, 16, False, 2, 22226),
    ("MewlarkPurr", oneshots.mewlark_purr, 44100, 24, False, 2, 58323),
    ("MewlarkEngaged", oneshots.mewlark_engaged, 44100, 32, True, 2, 90480),
    ("MewlarkDisengaged", oneshots.mewlark_disengaged, 44100, 32, True, 2, 105456),
    ("TorvexEntering", oneshots.torvex_entering, 22050, 16, False, 1, 100930),
    ("TorvexExiting", oneshots.torvex_exiting, 22050, 16, False, 1, 103949),
]

VOICE_OVERS = [
    ("TorvexWinning", "Winning!", 11327),
    ("TorvexHighScore", "High score!", 15792),
    ("TorvexGameOver", "Game over.", 24709),
    ("TorvexReallyWinning", "You're really winning!", 57515),
]


def without_dc(x, rate, cutoff=10.0):
    """The clip without offset: a zero-phase high-pass far below anything audible, then the
    remaining mean of each channel subtracted. The media test holds every clip's mean under
    0.01 % of full scale."""
    import numpy as np
    from scipy import signal
    sos = signal.butter(2, cutoff / (rate / 2), btype="high", output="sos")
    y = signal.sosfiltfilt(sos, np.asarray(x, dtype=np.float64), axis=0)
    return y - y.mean(axis=0)


def check(name, x, channels, frames):
    got_ch = 1 if x.ndim == 1 else x.shape[1]
    if len(x) != frames or got_ch != channels:
        sys.exit("%s: %d frames x %d channels, expected %d x %d" % (name, len(x), got_ch, frames, channels))


def make_one_shots():
    for name, fn, rate, bits, is_float, channels, frames in ONE_SHOTS:
        x = without_dc(fn(), rate)
        check(name, x, channels, frames)
        wavio.write_wav(os.path.join(CLIPS, name + ".wav"), x, rate, bits, is_float)
        print("%-22s %6d frames  %d-bit%s %d ch %d Hz" % (name, frames, bits, " float" if is_float else "",
                                                         channels, rate))


def make_voices():
    for name, text, frames in VOICE_OVERS:
        y, (speed, gap) = voices.voice_over(text, frames)
        y = without_dc(y, voices.RATE)
        check(name, y, 1, frames)
        wavio.write_wav(os.path.join(CLIPS, name + ".wav"), y, voices.RATE, 16)
        print("%-22s %6d frames  \"%s\" espeak-ng -s %d -g %d" % (name, frames, text, speed, gap))


def make_cats():
    bad = []
    for row in cats.ROWS:
        r, name, voice, frames, root, bits = row[:6]
        x, measured, pulse = cats.make_row(row)
        check(name, x, 1, frames)
        wavio.write_wav(os.path.join(CLIPS, name + ".wav"), x, cats.RATE, bits)
        err = pitch.cents(measured, root)
        extra = "" if pulse is None else "  pulses %.3f Hz" % pulse
        print("row %2d %-12s %-8s %7d frames  root %7.1f  measured %8.3f (%+.2f cents)%s"
              % (r, name, voice, frames, root, measured, err, extra))
        if abs(err) > 3.0:
            bad.append(name)
    if bad:
        sys.exit("pitch check failed: " + ", ".join(bad))


def make_images():
    from mediagen import pictures
    pictures.make_all(IMAGES)


def make_icons():
    from mediagen import icons
    icons.make_all(ICONS)


def main(argv):
    parts = argv or ["cats", "oneshots", "voices", "images", "icons"]
    if "clips" in parts:
        parts = [p for p in parts if p != "clips"] + ["cats", "oneshots", "voices"]
    for d in (CLIPS, IMAGES, ICONS):
        os.makedirs(d, exist_ok=True)
    table = {"cats": make_cats, "oneshots": make_one_shots, "voices": make_voices,
             "images": make_images, "icons": make_icons}
    for p in parts:
        if p not in table:
            sys.exit("unknown part: " + p)
        table[p]()


if __name__ == "__main__":
    main(sys.argv[1:])
